"""The environments themselves: a program of one WinEnv is served by a Wine
server of that environment alone, which ends with it. A server reached from
two environments ends the programs of the one when the other closes."""

import harness


def test_each_environment_has_a_server_of_its_own_that_ends_with_it(template_prefix):
    # Two copies of one template, one after the other and side by side: the
    # second is made once the first is gone, so its prefix may get the file
    # system's number the first one's had, and a third runs beside it.
    seen = []
    with harness.WinEnv(template_prefix, audio=False) as first:
        with first.desktop_held():
            seen.append(first.servers())
    with harness.WinEnv(template_prefix, audio=False) as second, \
            harness.WinEnv(template_prefix, audio=False) as third:
        with second.desktop_held(), third.desktop_held():
            seen.append(second.servers())
            seen.append(third.servers())
    for servers in seen:
        assert len(servers) == 1, f"expected one server under the environment, found {servers}"
    pids = [next(iter(s)) for s in seen]
    directories = [next(iter(s.values())) for s in seen]
    assert len(set(pids)) == 3 and len(set(directories)) == 3, seen
    harness.wait_until(lambda: not set(pids) & set(harness.wineservers()), 60, message="the servers to end")
    assert not any(d.exists() for d in directories)
