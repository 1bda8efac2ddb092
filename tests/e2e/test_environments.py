"""The environments themselves: a program of one WinEnv is served by a Wine
server of that environment alone, which ends with it. A server reached from
two environments ends the programs of the one when the other closes."""

import os
from pathlib import Path

import harness


def wineservers():
    """{pid: working directory} of every running wineserver; a server works in
    the directory that holds its socket."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if Path(f"/proc/{entry}/comm").read_text().startswith("wineserver"):   # wineserver64 too
                found[int(entry)] = Path(os.readlink(f"/proc/{entry}/cwd"))
        except OSError:
            pass   # ended meanwhile, or not ours to read
    return found


def serving(env):
    """The wineservers working under env's own directory."""
    return {pid: cwd for pid, cwd in wineservers().items() if env.root in cwd.parents}


def test_each_environment_has_a_server_of_its_own_that_ends_with_it(template_prefix):
    # Two copies of one template, one after the other and side by side: the
    # second is made once the first is gone, so its prefix may get the file
    # system's number the first one's had, and a third runs beside it.
    seen = []
    with harness.WinEnv(template_prefix, audio=False) as first:
        with first.desktop_held():
            seen.append(serving(first))
    with harness.WinEnv(template_prefix, audio=False) as second, \
            harness.WinEnv(template_prefix, audio=False) as third:
        with second.desktop_held(), third.desktop_held():
            seen.append(serving(second))
            seen.append(serving(third))
    for servers in seen:
        assert len(servers) == 1, f"expected one server under the environment, found {servers}"
    pids = [next(iter(s)) for s in seen]
    directories = [next(iter(s.values())) for s in seen]
    assert len(set(pids)) == 3 and len(set(directories)) == 3, seen
    harness.wait_until(lambda: not set(pids) & set(wineservers()), 60, message="the servers to end")
    assert not any(d.exists() for d in directories)
