"""The analyser as a user sees it: first start, the three modes, and the keys."""

import time

import pytest

from harness import wait_until
from analyser_helpers import (SOLID, curve_peak, help_shown, labels_shown, lit_rows,
                              red_pixels, ridge_present, scheme_of_curve, scope_baseline_row,
                              scope_trace, solid_row, spectrogram_tone, tone_at, tone_column)

GREEN, BLUE, RED, HEAT = 1, 2, 0, 3
WIDE_1K = tone_column(1000, wide=True)      # 180
NARROW_1K = tone_column(1000, wide=False)   # 352


def test_first_start_shows_the_green_waterfall_with_the_tone(app):
    img = app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the 1 kHz peak at x 180")
    h = img.shape[0]
    app.check(scheme_of_curve(img) == GREEN, "newest curve drawn in solid green only", img)
    app.check(abs(solid_row(img, GREEN) - (h - 20)) <= 2, "newest row 20 px above the bottom", img)
    app.check(labels_shown(img), "frequency labels in the bottom strip", img)
    app.check(help_shown(img), "help line at the top left", img)
    # Older curves recede one pixel right and one up per row.
    app.wait_for(lambda img: ridge_present(img, GREEN, [5, 10, 20]), 60, "receding older curves")


def test_wide_spectrum_key_halves_the_frequency_scale_and_back(app):
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the peak at x 180")
    app.key("w")
    app.wait_for(lambda img: tone_at(img, GREEN, NARROW_1K), 30, "the peak at x 352 after W")
    app.key("w")
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 30, "the peak back at x 180")


def is_spectrogram(img):
    return curve_peak(img, GREEN) is None and lit_rows(img) >= 3


def is_scope(img):
    rows, spread = scope_trace(img, GREEN)
    base = scope_baseline_row(img.shape[0])
    return any(abs(r - base) <= 1 for r in rows) and spread > 100


def test_space_cycles_spectrogram_scope_waterfall(app):
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the waterfall")

    app.key("space")
    img = app.wait_for(is_spectrogram, 30, "the spectrogram")
    first = lit_rows(img)
    img = app.wait_for(lambda img: lit_rows(img) >= first + 5, 30, "spectrogram rows stacking up")
    column, channel = spectrogram_tone(img)
    app.check(abs(column - WIDE_1K) <= 4 and channel == 1,
              f"tone bright at x 180 in green (found x {column}, channel {channel})", img)
    app.check(labels_shown(img), "frequency labels under the spectrogram", img)

    app.key("space")
    img = app.wait_for(is_scope, 30, "the oscilloscope trace over its baseline")
    base = scope_baseline_row(img.shape[0])
    app.check(red_pixels(img, (0, base, img.shape[1], base + 22)) >= 15,
              "time labels hanging below the baseline", img)

    app.key("space")
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 30, "the waterfall again")


def quick_keys(app, *keys):
    """The keys with 20 ms between one and the next: faster than a frame."""
    app.focus()
    app.env.xdotool("key", "--delay", "20", *keys)


def test_keys_pressed_in_quick_succession_are_each_taken(app):
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the waterfall")
    quick_keys(app, "space", "c")
    img = app.wait_for(is_spectrogram, 30, "the spectrogram after space and C")
    first = lit_rows(img)
    app.wait_for(lambda img: is_spectrogram(img) and lit_rows(img) >= first + 5, 30,
                 "spectrogram rows stacking up after space and C")

    quick_keys(app, "space", "space")
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 30,
                 "the waterfall, two modes on from the spectrogram")

    # A held bar is one press, however long the keyboard repeats it (the
    # screen's keyboard repeats after 660 ms).
    app.focus()
    app.env.xdotool("keydown", "space")
    time.sleep(1.5)
    app.env.xdotool("keyup", "space")
    img = app.wait_for(is_spectrogram, 30, "the spectrogram after the held bar")
    first = lit_rows(img)
    img = app.wait_for(lambda img: lit_rows(img) >= first + 5, 30, "spectrogram rows stacking up")
    app.check(is_spectrogram(img), "still the spectrogram after the held bar", img)


def test_clear_restarts_the_display_in_the_same_mode(app):
    app.key("space")
    app.wait_for(lambda img: is_spectrogram(img) and lit_rows(img) >= 40, 60,
                 "40 spectrogram rows")
    app.key("c")
    app.wait_for(lambda img: lit_rows(img) < 20, 15, "the spectrogram restarting empty")
    img = app.wait_for(lambda img: lit_rows(img) >= 25, 30, "new rows after the clear")
    app.check(is_spectrogram(img), "still the spectrogram after C", img)

    app.key("space")
    app.wait_for(is_scope, 30, "the oscilloscope")
    app.key("c")
    # Keys are handled in order: once H shows, C has been handled too.
    app.key("h")
    app.wait_for(lambda img: not help_shown(img), 30, "the help line hidden by H after C")
    app.wait_for(is_scope, 30, "the oscilloscope again after C")


def test_hide_text_cycles_help_labels_nothing(app):
    app.wait_for(lambda img: help_shown(img) and labels_shown(img), 30, "help line and labels")
    app.key("h")
    app.wait_for(lambda img: not help_shown(img) and labels_shown(img), 15, "labels only")
    app.key("h")
    app.wait_for(lambda img: not help_shown(img) and not labels_shown(img), 15, "no text")
    app.key("h")
    app.wait_for(lambda img: help_shown(img) and labels_shown(img), 15, "all text again")


def test_skin_key_cycles_green_blue_heat_red(app):
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the green curve")
    for scheme, name in [(BLUE, "blue"), (HEAT, "heat's yellow"), (RED, "red"), (GREEN, "green")]:
        app.key("s")
        app.wait_for(lambda img: scheme_of_curve(img) == scheme
                     and tone_at(img, scheme, WIDE_1K), 30,
                     f"the newest curve in solid {name} #{''.join(f'{c:02X}' for c in SOLID[scheme])}")


@pytest.mark.parametrize("closing_key", ["Return", "Escape"])
def test_a_new_tone_shows_while_the_about_box_is_open(app, closing_key):
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 60, "the 1 kHz peak")
    app.key("a")
    about = app.env.find_window("About", timeout=30)
    app.env.start_tone(2000)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(2000, wide=True)), 30,
                 "the 2 kHz peak while the About box is open")
    app.env.xdotool("windowfocus", "--sync", about)
    app.env.xdotool("key", closing_key)
    wait_until(lambda: not app.env.xdotool("search", "--onlyvisible", "--name",
                                           "^About$").stdout.strip(),
               30, message="the About box to close")
    app.env.start_tone(1000)
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 30, "the 1 kHz peak after the box")
    app.key("a")
    app.env.find_window("About", timeout=30)
