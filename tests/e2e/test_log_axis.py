"""The logarithmic frequency axis (key L): three tones at once land where a log
axis from 20 Hz to 20 kHz puts them, the history on screen is drawn again at the
new axis, the choice is stored and shared with the saver, a damaged stored value
starts linear, and the linear axis labels a wide window across its whole width."""


import numpy as np

import harness
from analyser_helpers import (log_x, newest_curve_mask, red_pixels, start_analyser, tone_at,
                              tone_column)
from test_saver_fullscreen import escaped_and_stored, start_saver, still_running

GREEN = 1
TONES = (50, 1000, 15000)
# Below the help line (two lines where it is longer than the client) and the status lines.
TEXT_BOTTOM = 100


def write_tones(path, tones=TONES, seconds=30, volume=0.3):
    """A mono 48 kHz wave of the tones together, each at volume of full scale."""
    t = np.arange(48000 * seconds) / 48000.0
    signal = sum(np.sin(2 * np.pi * hz * t) for hz in tones) * volume * 32767
    return harness.write_wave(path, signal)


def play_tones(env):
    env.start_tone(wav=write_tones(env.root / "three-tones.wav"))


def rises_at(img, scheme, column, tol, rise=20):
    """The newest (solid) waterfall curve stands at least rise pixels above its
    flat part somewhere within tol columns of column."""
    mask = newest_curve_mask(img, scheme)
    ys, _ = np.nonzero(mask)
    if len(ys) == 0:
        return False
    flat = np.bincount(ys).argmax()
    part = mask[:, max(column - tol, 0):column + tol + 1]
    rows = np.nonzero(part.any(axis=1))[0]
    return len(rows) > 0 and flat - rows.min() >= rise


def log_peaks(img, scheme=GREEN):
    """All three tones on the log axis of this client's width."""
    w = img.shape[1]
    return all(rises_at(img, scheme, round(log_x(hz, w)), 10 if hz < 100 else 4) for hz in TONES)


def label_at(img, x, half=14):
    """Red label text in the strip under x."""
    h = img.shape[0]
    return red_pixels(img, (max(x - half, 0), h - 20, x + half, h)) >= 8


def lit_columns(img, columns, rows, tol=3, channel=GREEN):
    """Of the screen rows given, those where each of the columns (within tol) holds a
    bright pixel of the scheme's doubled channel."""
    part = img.astype(np.int16)
    main = part[..., channel]
    others = np.delete(part, channel, axis=2)
    lit = (main >= 100) & np.all(main[..., None] * 2 >= others * 3, axis=2)
    found = []
    for y in rows:
        if all(lit[y, max(c - tol, 0):c + tol + 1].any() for c in columns):
            found.append(y)
    return found


def at_800x600(app):
    app.resize(800, 600)
    app.wait_size(800, 600)
    return app


def test_three_tones_on_the_log_axis_are_stored_and_come_back(winenv, request):
    play_tones(winenv)
    app = at_800x600(start_analyser(winenv, request))
    app.wait_for(lambda img: rises_at(img, GREEN, tone_column(1000, True), 4), 60, "the linear axis's 1 kHz")
    app.key("l")
    img = app.wait_for(lambda img: img.shape[1] == 800 and log_peaks(img), 60,
                       "50 Hz, 1 kHz and 15 kHz at x 113, 451 and 756")
    for hz in (200, 1000, 5000):
        app.check(label_at(img, round(log_x(hz, 800))), f"a label under {hz} Hz", img)
    app.save(img, "log-waterfall")
    assert app.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("FrequencyScale") == 1

    again = start_analyser(winenv, request)
    again.wait_for(lambda img: img.shape[1] == 800 and log_peaks(img), 60, "the log axis again after a restart")
    again.key("l")
    again.wait_for(lambda img: rises_at(img, GREEN, tone_column(1000, True), 4)
                   and not rises_at(img, GREEN, round(log_x(15000, 800)), 4), 60, "the linear axis after L")
    assert again.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("FrequencyScale") == 0


def test_the_history_on_screen_is_drawn_again_at_the_new_axis(winenv, request):
    """The tones stop before L, so every row that shows them after it is one that was
    on screen before it. 15 kHz lies off an 800-pixel linear axis altogether."""
    winenv.reg_add("WorkMode", 0)
    play_tones(winenv)
    app = at_800x600(start_analyser(winenv, request))
    linear = [tone_column(1000, True)]
    app.wait_for(lambda img: len(lit_columns(img, linear, range(TEXT_BOTTOM, img.shape[0] - 18))) >= 60, 90,
                 "sixty spectrogram rows of the 1 kHz line at x 180")
    winenv.stop_tone()
    # The newest rows go dark: the sound has stopped reaching the picture.
    app.wait_for(lambda img: not lit_columns(img, linear, range(img.shape[0] - 30, img.shape[0] - 21)), 60,
                 "silent rows at the bottom")
    app.key("l")
    logs = [round(log_x(hz, 800)) for hz in (1000, 15000)]
    img = app.wait_for(lambda img: len(lit_columns(img, logs, range(TEXT_BOTTOM, img.shape[0] - 18))) >= 40, 30,
                       "the rows held before L at x 451 and 756")
    app.check(label_at(img, round(log_x(1000, 800))), "the 1k label", img)
    app.save(img, "log-spectrogram")
    assert app.close() == 0


def test_the_saver_draws_the_log_axis_and_l_keeps_it_running(winenv, request):
    play_tones(winenv)
    # Three peaks of about one height: the topmost need not be the 1 kHz one.
    saver = start_saver(winenv, request, "/s", ready=lambda img: rises_at(img, GREEN, tone_column(1000, True), 4),
                        what="the 1 kHz peak at x 180")
    saver.key("l")
    saver.wait_for(log_peaks, 60, "the three tones on the saver's log axis")
    assert still_running(saver)
    assert escaped_and_stored(saver, winenv, "FrequencyScale") == (1,)


def test_a_damaged_stored_axis_starts_linear(winenv, request):
    winenv.reg_add("FrequencyScale", 7)
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 60, "1 kHz at x 180, linear")
    assert app.close() == 0


def test_linear_labels_go_on_across_a_wide_window(winenv_large_screen, request):
    app = start_analyser(winenv_large_screen, request)
    app.resize(1900, 600)
    app.wait_size(1900, 600)
    # Wide spectrum: 1000 Hz a label, 170 pixels apart; the twelfth, 11000, at x 1880.
    img = app.wait_for(lambda img: img.shape[1] == 1900 and all(label_at(img, 10 + 170 * k, 20)
                                                                 for k in range(1, 12)), 60,
                       "labels every 170 pixels up to x 1880")
    app.save(img, "linear-labels-1900")
    app.key("w")
    app.wait_for(lambda img: all(label_at(img, 10 + 170 * k, 20) for k in range(6, 12)), 30,
                 "the narrow spectrum's labels past 2500 too")
    assert app.close() == 0
