"""The right-click menu of the analyser: it opens beside the pointer on a right
click in the client area, and at the window's centre from the keyboard
(Shift+F10, the context-menu key); the display goes on while it is open, under
a window manager as on a bare screen, and a choice in it acts as its key does."""

import numpy as np
import pytest

from harness import wait_until
from analyser_helpers import start_analyser, tone_at, tone_column

LIVE_FRAMES = 10
GREEN = 1
# Blue, the third scheme, from the menu's Colours submenu.
BLUE = 2


@pytest.fixture(params=["bare screen", "openbox"])
def app(winenv, frame_log, request):
    if request.param == "openbox":
        winenv.start_window_manager()
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, wide=True)), 60, "the 1 kHz peak")
    return app


def presented(app):
    log = app.env.root / "frames.log"
    return len(log.read_text().splitlines()) if log.exists() else 0


def menu_at(env, x, y):
    """Whether a menu's light face covers the box just right of and below the
    screen point (x, y), where the display shows dark background: most of it
    light, the items' text taking the rest."""
    box = env.screenshot()[y + 2:y + 30, x + 2:x + 80].astype(int)
    return float(np.mean(box.min(axis=2) > 150)) > 0.6


def wait_for_menu(app, x, y, what, shown=True):
    try:
        wait_until(lambda: menu_at(app.env, x, y) == shown, 30, message=what)
    except TimeoutError:
        raise AssertionError(f"{what}; screen: {app.save(app.env.screenshot(), 'menu')}") from None


def frames_keep_coming(app, what):
    first = presented(app)
    wait_until(lambda: presented(app) >= first + LIVE_FRAMES, 30,
               message=f"{LIVE_FRAMES} frames presented {what}")


def test_a_right_click_opens_the_menu_at_the_pointer_and_the_display_goes_on(app):
    x, y, w, h = app.geometry()
    px, py = x + w // 3, y + h // 3
    assert not menu_at(app.env, px, py), "the display is dark where the menu will be"
    app.env.xdotool("mousemove", px, py)
    app.env.xdotool("click", "3")
    wait_for_menu(app, px, py, "the menu beside the pointer")
    frames_keep_coming(app, "while the menu is open")
    assert menu_at(app.env, px, py), "the menu stayed open while the frames came"
    app.env.xdotool("key", "Escape")
    wait_for_menu(app, px, py, "the menu to close", shown=False)
    assert app.close() == 0


@pytest.mark.parametrize("key", ["shift+F10", "Menu"])
def test_the_keyboard_opens_it_at_the_centre_and_a_choice_acts_as_its_key(app, key):
    x, y, w, h = app.geometry()
    cx, cy = x + w // 2, y + h // 2
    app.key(key)
    wait_for_menu(app, cx, cy, "the menu at the window's centre")
    # Colours by its letter; its submenu opens on its first scheme, and blue
    # is the third.
    app.env.xdotool("key", "--delay", "150", "c", "Down", "Down", "Return")
    app.wait_for(lambda img: tone_at(img, BLUE, tone_column(1000, wide=True)), 60,
                 "the 1 kHz peak in the blue scheme")
    assert app.close() == 0
