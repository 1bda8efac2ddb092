"""Resizing, maximising, minimising and extreme sizes of the analyser's window."""

import time

from harness import wait_until
from analyser_helpers import (curve_peak, labels_shown, lit_rows, solid_row, start_analyser,
                              tone_at, tone_column)

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)


def is_spectrogram(img):
    return curve_peak(img, GREEN) is None and lit_rows(img) >= 3


def fills_client(app, width, height):
    """The display has been set up again for a width x height client area: the
    labels hang in the new bottom strip."""
    return lambda img: img.shape[:2] == (height, width) and labels_shown(img)


def test_resize_resets_to_the_new_size_and_restarts_empty(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the tone in the waterfall")

    app.resize(640, 400)
    app.wait_size(640, 400)
    img = app.wait_for(lambda img: fills_client(app, 640, 400)(img)
                       and tone_at(img, GREEN, WIDE_1K), 60, "the waterfall at 640x400")
    app.check(abs(solid_row(img, GREEN) - 380) <= 2, "newest row 20 px above the new bottom", img)

    app.key("space")
    app.wait_for(lambda img: is_spectrogram(img) and lit_rows(img) >= 30, 60, "30 spectrogram rows")
    app.resize(900, 700)
    app.wait_size(900, 700)
    app.wait_for(lambda img: fills_client(app, 900, 700)(img) and lit_rows(img) < 20, 30,
                 "the spectrogram restarting empty at 900x700")
    img = app.wait_for(lambda img: lit_rows(img) >= 25, 30, "new rows at 900x700")
    # The reset installs the mode asked for last, which the space bar set.
    app.check(is_spectrogram(img), "still the spectrogram after the resize", img)
    assert app.close() == 0


def test_tiny_and_huge_client_areas_do_not_stop_it(winenv_large_screen, request):
    winenv_large_screen.start_tone(1000)
    app = start_analyser(winenv_large_screen, request)
    for width, height in [(30, 30), (10, 10), (1, 1), (2400, 2400), (23, 600), (800, 2)]:
        app.resize(width, height)
        app.wait_size(width, height)
        if width >= 200 and height >= 200:
            app.wait_for(lambda img: fills_client(app, width, height)(img)
                         and tone_at(img, GREEN, WIDE_1K), 120,
                         f"the waterfall at {width}x{height}")
        # Back to a usual size: the loop must have lived through it.
        app.resize(640, 400)
        app.wait_size(640, 400)
        app.wait_for(lambda img: fills_client(app, 640, 400)(img)
                     and tone_at(img, GREEN, WIDE_1K), 60,
                     f"the waterfall at 640x400 after {width}x{height}")
    assert app.close() == 0


def visible(app):
    return app.window in app.env.xdotool("search", "--onlyvisible", "--name",
                                         "^Varnelscope$").stdout.split()


def presented(log):
    """Frames presented so far, by the lines of the frame log."""
    return len(log.read_text().splitlines()) if log.exists() else 0


def test_maximise_minimise_restore(winenv, window_manager, frame_log, request):
    winenv.start_tone(1000)
    log = frame_log
    app = start_analyser(winenv, request)
    app.key("space")
    app.wait_for(lambda img: is_spectrogram(img) and lit_rows(img) >= 30, 60, "30 spectrogram rows")
    before = app.geometry()

    # Maximise from the window's own system menu, as from its caption button.
    app.key("alt+space", "x")
    wait_until(lambda: app.geometry()[2] > before[2] + 200, 30, message="a maximised window")
    _, _, width, height = app.geometry()
    app.wait_for(lambda img: fills_client(app, width, height)(img) and lit_rows(img) < 20, 30,
                 f"the spectrogram restarting empty at {width}x{height}")
    app.wait_for(lambda img: lit_rows(img) >= 30, 60, "30 rows in the maximised window")

    # Minimised from the system menu as well: the window is minimised before the
    # window manager hides it. Restored as from a task bar, by the manager.
    # Minimised, it draws nothing while the tone plays on (shown, the live row
    # draws about 47 frames a second); one frame may have been under way as the
    # window went.
    app.key("alt+space", "n")
    wait_until(lambda: not visible(app), 30, message="the window minimised")
    hidden = presented(log)
    time.sleep(2)
    assert presented(log) - hidden <= 1, "frames drawn while minimised"
    assert app.alive()
    app.env.xdotool("windowactivate", app.window)
    wait_until(lambda: visible(app), 30, message="the window restored")
    wait_until(lambda: presented(log) > hidden + 1, 10, message="a frame at once after the restore")
    app.wait_for(lambda img: fills_client(app, width, height)(img) and lit_rows(img) < 20, 30,
                 "the spectrogram restarting empty after the restore")
    img = app.wait_for(lambda img: lit_rows(img) >= 25, 30, "new rows after the restore")
    app.check(is_spectrogram(img), "still the spectrogram", img)
    assert app.close() == 0
