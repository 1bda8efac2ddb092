"""The screen saver's other command lines: the preview in a window of the
control panel ("/p HANDLE"), the settings ("/c", which shows the About box),
and lines that ask for nothing.

preview_parent.exe stands in for the control panel: a top-level window of a
given client size whose handle it writes to a file; it hands the keyboard focus
to its first child, as the control panel does for the saver's preview.

The picture itself is not read from the screen here: Wine paints no GDI output
of a child window whose top-level window belongs to another process (the
preview's WM_PAINT runs, but it draws into nothing). The picture's pixels,
centring and clipping are checked by saver_preview_test, which runs the same
preview code over a window of its own process.
"""

import subprocess

import pytest

import harness
from preview_parent import Parent, helper, read_line


def start_saver(env, *args):
    return env.start(harness.SAVER, *map(str, args))


def ended_with(proc, timeout=30):
    return proc.wait(timeout=timeout)


# --- the preview -------------------------------------------------------------

@pytest.mark.parametrize("line", ["/p {}", "/P {}", "/p   {}   "])
def test_preview_covers_the_given_window_until_a_key_is_pressed(parent, line):
    env = parent.env
    saver = start_saver(env, line.format(parent.handle))
    child = parent.child(30)
    assert child == (True, (0, 0, *parent.size), "SAVER_PREVIEW", "Varnelscope")
    # A still picture: nothing ends it but a key or its window going away.
    with pytest.raises(subprocess.TimeoutExpired):
        saver.wait(timeout=3)

    parent.focus()
    env.xdotool("key", "x")
    assert ended_with(saver) == 0
    assert parent.alive(), "the control panel's window outlives the preview"
    assert parent.child(0) is None, "the preview window is gone"


def test_preview_ends_when_its_window_is_destroyed(parent):
    saver = start_saver(parent.env, "/p", parent.handle)
    assert parent.child(30) is not None
    assert parent.close() == 0
    assert ended_with(saver) == 0
    parent.proc.wait(timeout=30)


def test_preview_keeps_its_first_size(winenv_noaudio):
    small = Parent(winenv_noaudio, 50, 40)
    saver = start_saver(winenv_noaudio, "/p", small.handle)
    # Smaller than the picture: the window still covers exactly the client area.
    assert small.child(30) == (True, (0, 0, 50, 40), "SAVER_PREVIEW", "Varnelscope")
    assert small.close() == 0
    assert ended_with(saver) == 0


# The desktop never goes away, so a preview in it could never end: it is
# refused like a stale handle.
@pytest.mark.parametrize("form", ["/p", "/p:{live}", "/p 0", "/p {stale}", "/p -{live}",
                                  "/p {desktop}"])
def test_unusable_handles_end_at_once(parent, form):
    env = parent.env
    stale_file, desktop_file = env.root / "stale.txt", env.root / "desktop.txt"
    assert helper(env, "stale", stale_file) == 0
    assert helper(env, "desktop", desktop_file) == 0
    stale = int(read_line(stale_file)[0])
    desktop = int(read_line(desktop_file)[0])
    # Ends by itself, with no key pressed and the window left alone.
    saver = start_saver(env, *form.format(live=parent.handle, stale=stale, desktop=desktop).split())
    assert ended_with(saver) == 0
    assert parent.alive()


# --- settings and nothing -------------------------------------------------------

@pytest.mark.parametrize("line", [["/c"], ["/C"], ["/c:1234"]])
def test_configure_shows_the_about_box_owned_by_the_foreground_window(parent, line):
    env = parent.env
    saver = start_saver(env, *line)
    out = env.root / "owner.txt"
    assert helper(env, "owner", "About", out, 60) == 0, "no About box appeared"
    about, owner = map(int, read_line(out))
    assert owner == parent.handle, "the About box belongs to the window in the foreground"

    env.xdotool("windowfocus", "--sync", env.find_window("About"))
    env.xdotool("key", "Return")
    assert ended_with(saver) == 0


@pytest.mark.parametrize("line", [[], ["/x"], ["screensaver"], ["-s"], ["/ s"]])
def test_lines_that_ask_for_nothing_end_at_once(winenv_noaudio, line):
    env = winenv_noaudio
    saver = start_saver(env, *line)
    assert ended_with(saver) == 0
    shown = env.xdotool("search", "--onlyvisible", "--name", "^(Varnelscope|About)$").stdout.split()
    assert shown == []
