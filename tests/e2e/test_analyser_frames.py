"""Frames drawn only when the picture changes: with no sound no block arrives,
so whatever shows after a cover, a dialog or a key was drawn for that event."""

import subprocess

import numpy as np
import pytest

from harness import wait_until
from analyser_helpers import HELP_GREEN, colour_mask, help_shown, labels_shown, start_analyser


def settled(app):
    """The first picture, once two pictures in a row agree."""
    app.wait_for(lambda img: labels_shown(img) and help_shown(img), 60, "labels and help")
    previous = [app.shot()]

    def same_as_before(img):
        same = img.shape == previous[0].shape and np.array_equal(img, previous[0])
        previous[0] = img
        return same
    return app.wait_for(same_as_before, 30, "a steady picture")


def shows(picture):
    return lambda img: img.shape == picture.shape and np.array_equal(img, picture)


def white_fraction(img):
    return float(np.mean(img.min(axis=2) >= 250))


@pytest.fixture
def app(winenv_noaudio, frame_log, request):
    return start_analyser(winenv_noaudio, request)


def presented(log):
    """Frames presented so far, by the lines of the frame log."""
    return len(log.read_text().splitlines()) if log.exists() else 0


def cover(env, geometry):
    """A plain white X window over geometry (x, y, width, height), placed by
    itself (no window manager runs): a message box with white text on white."""
    x, y, w, h = geometry
    proc = subprocess.Popen(["xmessage", "-geometry", f"{w}x{h}+{x}+{y}", "-bg", "white",
                             "-fg", "white", "-bd", "0", "-xrm", "*borderWidth: 0", " "],
                            env=env.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env.procs.append(proc)
    return proc


def test_a_covered_window_shows_its_picture_again_when_uncovered(app):
    before = settled(app)
    cover_window = cover(app.env, app.geometry())
    app.wait_for(lambda img: white_fraction(img) > 0.9, 60, "the window covered")
    cover_window.terminate()
    cover_window.wait(timeout=30)
    app.wait_for(shows(before), 30, "the picture from before the cover")
    assert app.close() == 0


def test_the_area_under_the_about_box_is_drawn_again_when_it_closes(app):
    before = settled(app)
    app.key("a")
    about = app.env.find_window("About", timeout=30)
    app.wait_for(lambda img: not shows(before)(img), 30, "the About box over the picture")
    app.env.xdotool("windowfocus", "--sync", about)
    app.env.xdotool("key", "Escape")
    wait_until(lambda: not app.env.xdotool("search", "--onlyvisible", "--name",
                                           "^About$").stdout.strip(),
               30, message="the About box to close")
    app.wait_for(shows(before), 30, "the picture from before the About box")
    assert app.close() == 0


def outside(box, origin):
    """A mask test: the picture equals before everywhere but under box (the
    About box's screen rectangle), given the client's screen origin."""
    bx, by, bw, bh = box
    ox, oy = origin

    def same(before):
        def check(img):
            if img.shape != before.shape:
                return False
            differ = np.any(img != before, axis=2)
            x0, y0 = max(bx - ox, 0), max(by - oy, 0)
            differ[y0:max(by + bh - oy, 0), x0:max(bx + bw - ox, 0)] = False
            return not differ.any()
        return check
    return same


def test_the_display_stays_live_under_the_about_box(app):
    before = settled(app)
    x, y, w, h = app.geometry()
    app.key("a")
    about = app.env.find_window("About", timeout=30)
    box = app.env.window_geometry(about)
    app.wait_for(lambda img: not shows(before)(img), 30, "the About box over the picture")

    # Part of the window covered and uncovered again while the box is open.
    cover_window = cover(app.env, (x, y + h // 2, w // 3, h // 3))
    app.wait_for(lambda img: white_fraction(img) > 0.05, 60, "part of the window covered")
    cover_window.terminate()
    cover_window.wait(timeout=30)
    app.wait_for(outside(box, (x, y))(before), 30, "the uncovered part drawn again")

    # The box moved about over the picture leaves nothing behind it.
    for dx, dy in [(-150, -100), (150, 120), (40, 200)]:
        app.env.xdotool("windowmove", "--sync", about, box[0] + dx, box[1] + dy)
    moved = app.env.window_geometry(about)
    app.wait_for(outside(moved, (x, y))(before), 30, "no trail where the box was")

    # A resize under the box is served: the display restarts at the new size.
    app.resize(640, 480)
    app.wait_for(lambda img: img.shape[1] == 640 and labels_shown(img) and help_shown(img), 60,
                 "the picture at 640 x 480 under the About box")
    app.env.xdotool("windowfocus", "--sync", about)
    app.env.xdotool("key", "Escape")
    wait_until(lambda: not app.env.xdotool("search", "--onlyvisible", "--name",
                                           "^About$").stdout.strip(),
               30, message="the About box to close")
    assert app.close() == 0


def test_a_text_key_shows_with_no_block_coming(app):
    settled(app)
    app.key("h")
    app.wait_for(lambda img: not help_shown(img) and labels_shown(img), 30, "labels only")
    app.key("h")
    app.wait_for(lambda img: not help_shown(img) and not labels_shown(img), 30, "no text")
    assert app.close() == 0


def test_only_a_change_of_the_picture_is_presented(app, frame_log):
    settled(app)
    # No text: the pointer's readout is not shown either.
    app.key("h", "h")
    app.wait_for(lambda img: not help_shown(img) and not labels_shown(img), 30, "no text")
    wait_until(lambda: presented(frame_log) > 0, 30, message="the frame log")
    first = presented(frame_log)
    # The pointer moving over the window then changes nothing in the picture.
    x, y, w, h = app.geometry()
    for i in range(20):
        app.env.xdotool("mousemove", x + 50 + 10 * i, y + h // 2)
    # A key that does change it, handled after everything before it: the frame
    # counted is the key's, and a frame drawn for nothing before it would be
    # counted too.
    app.key("h")
    app.wait_for(lambda img: help_shown(img) and labels_shown(img), 30, "all text again")
    wait_until(lambda: presented(frame_log) >= first + 1, 30, message="the frame for the key")
    frames = presented(frame_log) - first
    assert frames == 1, f"{frames} frames presented for one change of the picture"
    assert app.close() == 0


def test_pointer_moves_cost_a_frame_each_at_most(app, frame_log):
    settled(app)
    wait_until(lambda: presented(frame_log) > 0, 30, message="the frame log")
    first = presented(frame_log)
    x, y, w, h = app.geometry()
    moves = 20
    for i in range(moves):
        app.env.xdotool("mousemove", x + 50 + 10 * i, y + h // 2)
    # The readout follows the pointer: the last move's is drawn.
    app.wait_for(lambda img: colour_mask(img[h // 2 + 10:h // 2 + 45, 250:500], HELP_GREEN, tol=4).sum() >= 15,
                 30, "the readout beside the pointer")
    frames = presented(frame_log) - first
    assert 1 <= frames <= moves, f"{frames} frames presented for {moves} pointer moves"
    assert app.close() == 0
