"""The analyser on a screen where Direct3D 9 cannot start: an X screen without
GLX, as a remote session without 3-D support gives one. It says so in one
message box and ends as a failure, storing nothing."""

import subprocess

import pytest

import harness

HELPER = harness.BIN / "preview_parent.exe"
# The exit status a Linux parent sees of a Windows exit code: its low byte.
E_FAIL_LOW_BYTE = 0x80004005 & 0xFF


@pytest.fixture
def winenv_noglx(template_prefix):
    with harness.WinEnv(template_prefix, audio=False, glx=False) as env:
        yield env


def test_no_direct3d_shows_one_error_box_and_ends_with_e_fail(winenv_noglx):
    env = winenv_noglx
    extensions = subprocess.run(["xdpyinfo"], env=env.env, capture_output=True, text=True).stdout
    assert "number of extensions" in extensions and "GLX" not in extensions, \
        "the screen must offer no GLX, or Direct3D would start"

    app = env.start(harness.ANALYSER)
    out = env.root / "box.txt"
    assert env.run(HELPER, "dialog", "Varnelscope", out, "120", timeout=180) == 0, "no message box appeared"
    lines = out.read_text().splitlines()
    box, owner = map(int, lines[0].split())
    children = [line.split(" ", 1) + [""] for line in lines[1:]]
    texts = [text for _, text, *_ in children]
    buttons = [text for cls, text, *_ in children if cls.lower() == "button"]
    assert owner == 0, "the box has no owner"
    assert buttons == ["OK"], f"one OK button, found {buttons}"
    said = " ".join(texts)
    print("the box says:", said)
    assert "Direct3D 9 could not be started" in said, said
    code = said.split("0x", 1)[1][:8] if "0x" in said else ""
    assert len(code) == 8 and int(code, 16) & 0x80000000, f"a failure code in hex: {said!r}"
    with pytest.raises(subprocess.TimeoutExpired):
        app.wait(timeout=2)   # the box waits for its user

    # Nothing else is on the screen: the window that could show nothing is gone.
    shown = env.xdotool("search", "--onlyvisible", "--name", "^Varnelscope$").stdout.split()
    assert len(shown) == 1, f"only the box is shown, found {len(shown)} windows"
    env.xdotool("windowfocus", "--sync", shown[0])
    env.xdotool("key", "Return")
    assert app.wait(timeout=60) == E_FAIL_LOW_BYTE
    env.wait_idle()
    assert env.reg_query() == {}, "neither settings nor placement stored"
