"""Closing the analyser stores its settings and placement; the next start brings them back."""

import struct

from analyser_helpers import (curve_peak, labels_shown, lit_rows, placement, spectrogram_tone,
                              start_analyser, tone_at, tone_column)

GREEN, BLUE = 1, 2


def test_first_close_stores_the_first_run_defaults(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 60, "the tone")
    assert winenv.reg_query() == {}, "nothing stored before the first close"
    assert app.close() == 0
    assert winenv.reg_dword("WorkMode") == 1
    assert winenv.reg_dword("LargeSpectrum") == 1
    assert winenv.reg_dword("ColorMode") == 1
    length, _, show, normal = placement(winenv)
    assert (length, show) == (44, 1)
    left, top, right, bottom = normal
    assert (left, top) == (0, 0), "the window opened at the top-left corner"
    assert right - left > 790 and bottom - top > 590


def is_blue_narrow_spectrogram(img):
    if curve_peak(img, BLUE) is not None or lit_rows(img, channel=2) < 5:
        return False
    column, channel = spectrogram_tone(img)
    return channel == 2 and abs(column - tone_column(1000, False)) <= 4


def test_mode_scheme_width_and_place_come_back(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 60, "the tone")
    app.key("space", "s", "w")
    app.move(120, 90)
    app.resize(700, 450)
    app.wait_size(700, 450)
    app.wait_for(lambda img: img.shape[:2] == (450, 700) and is_blue_narrow_spectrogram(img), 60,
                 "a blue spectrogram of the narrow spectrum at 700x450")
    where = app.geometry()
    assert app.close() == 0
    assert winenv.reg_dword("WorkMode") == 0
    assert winenv.reg_dword("ColorMode") == 2
    assert winenv.reg_dword("LargeSpectrum") == 0
    assert placement(winenv)[:3:2] == (44, 1)

    again = start_analyser(winenv, request)
    assert again.geometry() == where, "the window is back where it was closed"
    again.wait_for(is_blue_narrow_spectrogram, 60, "the blue narrow spectrogram again")
    # The loaded mode is also the one a resize installs.
    again.resize(640, 400)
    again.wait_size(640, 400)
    again.wait_for(lambda img: img.shape[:2] == (400, 640) and is_blue_narrow_spectrogram(img),
                   60, "the blue spectrogram after a resize")
    assert again.close() == 0


def test_maximised_at_exit_is_stored_but_not_applied(winenv, window_manager, request):
    app = start_analyser(winenv, request)
    normal = app.geometry()
    app.key("alt+space", "x")
    app.wait_for(lambda img: img.shape[1] > normal[2] + 200 and labels_shown(img), 30,
                 "the maximised window")
    assert app.close() == 0
    assert placement(winenv)[2] == 3, "show state maximised"

    again = start_analyser(winenv, request)
    assert again.geometry()[2:] == normal[2:], "opened at its default size"
    assert again.close() == 0


def placement_record(normal, show=1):
    """A whole WINDOWPLACEMENT as REG_BINARY hex: length, flags, show state, the
    minimised and maximised positions left at -1, and the normal rectangle."""
    return struct.pack("<11i", 44, 0, show, -1, -1, -1, -1, *normal).hex()


def test_unusable_stored_placements_open_and_store_the_default_window(winenv, request):
    first = start_analyser(winenv, request)
    default = first.geometry()
    assert first.close() == 0
    default_normal = placement(winenv)[3]

    unusable = {
        "zero": (0, 0, 0, 0),
        "inverted": (600, 500, 100, 100),
        "at the 32-bit limits": (-2**31, -2**31, 2**31 - 1, 2**31 - 1),
        "mostly off the screen": (-724, -576, 76, 24),
    }
    for what, normal in unusable.items():
        winenv.reg_add("WindowPlacement", placement_record(normal), kind="REG_BINARY")
        app = start_analyser(winenv, request)
        assert app.geometry() == default, f"{what}: the window opens at its default place and size"
        assert app.close() == 0
        assert placement(winenv)[3] == default_normal, f"{what}: the default placement is stored"

    # A usable one is still applied as it was stored.
    moved = (150, 120, 150 + default_normal[2], 120 + default_normal[3])
    winenv.reg_add("WindowPlacement", placement_record(moved), kind="REG_BINARY")
    app = start_analyser(winenv, request)
    assert app.geometry()[:2] != default[:2] and app.geometry()[2:] == default[2:]
    assert app.close() == 0
    assert placement(winenv)[3] == moved
