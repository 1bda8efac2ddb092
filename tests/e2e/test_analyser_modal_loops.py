"""The display goes on while one of the system's modal loops runs on the window's
thread: the About box's, the system menu's (Alt+Space), the keyboard move that
the menu starts, and a move by dragging the caption with the mouse. Each is
tried on a bare screen and under a window manager, where the dialog's loop stops
asking its owner to idle once the manager has given the box the focus."""

import pytest

from harness import wait_until
from analyser_helpers import start_analyser, tone_at, tone_column

# Blocks come about six times a second with the tone playing, each shown in a
# frame of its own: ten frames are a couple of seconds of a live display.
LIVE_FRAMES = 10
GREEN = 1
NEW_TONE = tone_column(2000, wide=True)


@pytest.fixture(params=["bare screen", "openbox"])
def desktop(winenv, frame_log, request):
    if request.param == "openbox":
        winenv.start_window_manager()
    winenv.start_tone(1000)
    return winenv


@pytest.fixture
def app(desktop, request):
    return start_analyser(desktop, request)


def presented(app):
    log = app.env.root / "frames.log"
    return len(log.read_text().splitlines()) if log.exists() else 0


def shows_live_display(app, what, tol=4):
    """Frames keep coming, and a new tone shows at its place (within tol columns)."""
    first = presented(app)
    wait_until(lambda: presented(app) >= first + LIVE_FRAMES, 30,
               message=f"{LIVE_FRAMES} frames presented {what}")
    app.env.start_tone(2000)
    app.wait_for(lambda img: tone_at(img, GREEN, NEW_TONE, tol), 30, f"the 2 kHz peak {what}")


def about_closed(env):
    return not env.xdotool("search", "--onlyvisible", "--name", "^About$").stdout.strip()


def give_focus(env, window):
    """As a click on the window would: through the window manager where one
    runs (its focus protocol is what put the dialog's loop to sleep), else
    straight from the X server."""
    if env.xdotool("windowactivate", "--sync", window).returncode != 0:
        env.xdotool("windowfocus", "--sync", window)


def test_the_display_scrolls_under_the_about_box(app):
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, wide=True)), 60, "the 1 kHz peak")
    app.key("a")
    about = app.env.find_window("About", timeout=30)
    give_focus(app.env, about)
    shows_live_display(app, "while the About box is open")
    app.env.xdotool("windowfocus", "--sync", about)
    app.env.xdotool("key", "Escape")
    wait_until(lambda: about_closed(app.env), 30, message="the About box to close")
    assert app.close() == 0


def test_the_display_scrolls_under_the_system_menu_and_its_move(app):
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, wide=True)), 60, "the 1 kHz peak")
    app.key("alt+space")
    shows_live_display(app, "while the system menu is open")
    # The menu's Move item: the window follows the arrow keys until Return.
    app.env.start_tone(1000)
    app.env.xdotool("key", "m")
    app.env.xdotool("key", "--delay", "60", "Right", "Right")
    shows_live_display(app, "while the window is moved by keyboard")
    app.env.xdotool("key", "Return")
    assert app.close() == 0


# Wine draws the caption itself, as Windows does, so that a press on it reaches
# the program's window procedure and Wine's move loop runs on the window's
# thread. Under the window manager's own title bar the manager would move the
# window with no loop in the program at all.
X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"
# With Wine's frame the window's X geometry is its outer rectangle: 10 px below
# its top edge lies in the caption (at least 18 px under a border of at most 4),
# and the client area, and with it the tone's column, lies up to 4 px further
# right than the picture taken of the whole window.
CAPTION_ROW = 10
FRAME_SLACK = 4
DRAG = (40, 30)


def follows_to(app, grab, start, steps):
    """The pointer, button held, goes steps times DRAG from grab, and the window
    goes with it from start."""
    dx, dy = DRAG[0] * steps, DRAG[1] * steps
    app.env.xdotool("mousemove", grab[0] + dx, grab[1] + dy)
    wait_until(lambda: app.geometry()[:2] == (start[0] + dx, start[1] + dy), 30,
               message=f"the window following the held button {dx}, {dy} px")


def test_the_display_scrolls_while_the_caption_is_dragged(desktop, request):
    desktop.reg_add("Decorated", "N", kind="REG_SZ", key=X11_DRIVER_KEY)
    app = start_analyser(desktop, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, wide=True), 4 + FRAME_SLACK), 60,
                 "the 1 kHz peak")
    x, y, w, _ = app.geometry()
    grab = (x + w // 2, y + CAPTION_ROW)
    desktop.xdotool("mousemove", *grab)
    desktop.xdotool("mousedown", 1)
    try:
        follows_to(app, grab, (x, y), 1)
        shows_live_display(app, "while the caption is held after a drag", tol=4 + FRAME_SLACK)
        # The window still follows: the frames came while the move loop ran.
        follows_to(app, grab, (x, y), 2)
    finally:
        desktop.xdotool("mouseup", 1)
    assert app.close() == 0
