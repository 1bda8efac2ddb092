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
from harness import wait_until

HELPER = harness.BIN / "preview_parent.exe"


def helper(env, *args, timeout=60):
    return env.run(HELPER, *map(str, args), timeout=timeout)


def read_line(path, timeout=60):
    wait_until(lambda: path.exists() and path.read_text().endswith("\n"), timeout,
               message=f"{path.name} written")
    return path.read_text().split()


class Parent:
    """One preview_parent window: its handle, client origin and size."""

    def __init__(self, env, width=200, height=150, x=100, y=100):
        self.env = env
        out = env.root / f"parent-{width}x{height}.txt"
        self.proc = env.start(HELPER, *map(str, ["window", out, width, height, x, y]))
        fields = read_line(out)
        self.handle = int(fields[0])
        self.origin = (int(fields[1]), int(fields[2]))
        self.size = (int(fields[3]), int(fields[4]))

    def child(self, seconds):
        """(visible, (left, top, right, bottom), class, title) of its first child, or None."""
        out = self.env.root / f"child-{self.handle}.txt"
        out.unlink(missing_ok=True)
        if helper(self.env, "child", self.handle, out, seconds) != 0:
            return None
        f = out.read_text().rstrip("\n").split(" ", 7)
        return int(f[1]) == 1, tuple(map(int, f[2:6])), f[6], f[7]

    def focus(self):
        window = self.env.find_window("Preview parent")
        self.env.xdotool("windowfocus", "--sync", window)

    def close(self):
        return helper(self.env, "close", self.handle)

    def alive(self):
        return self.proc.poll() is None


def start_saver(env, *args):
    return env.start(harness.SAVER, *map(str, args))


def ended_with(proc, timeout=30):
    return proc.wait(timeout=timeout)


@pytest.fixture
def parent(winenv_noaudio):
    p = Parent(winenv_noaudio)
    yield p
    if p.alive():
        p.close()
        p.proc.wait(timeout=30)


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


@pytest.mark.parametrize("form", ["/p", "/p:{live}", "/p 0", "/p {stale}", "/p -{live}"])
def test_unusable_handles_end_at_once(parent, form):
    env = parent.env
    stale_file = env.root / "stale.txt"
    assert helper(env, "stale", stale_file) == 0
    stale = int(read_line(stale_file)[0])
    # Ends by itself, with no key pressed and the window left alone.
    saver = start_saver(env, *form.format(live=parent.handle, stale=stale).split())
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
