"""The dBFS level scale (key D) as a user sees it: three tones at -6, -40 and
-80 dBFS, each at a bin centre of the narrow spectrum's 8192-point transform,
stand at their levels' heights once D is pressed; the floor's keys ([ and ]) move them; the
pointer's readout reads a tone's level; the spectrogram grows brighter with the
level, in the heat scheme up to yellow and white, beside its colour key; the
choices are stored, kept over a restart, and work in the saver."""

import re

import numpy as np

import harness
from analyser_helpers import (labels_shown, newest_curve_mask, red_pixels, start_analyser, tone_at)
from test_analyser_readout import frame_texts, pointer_at, text_log  # noqa: F401 (text_log is a fixture)
from test_saver_fullscreen import escaped_and_stored, start_saver, still_running

GREEN, HEAT = 1, 3
# (bin of the narrow spectrum's 8192-point transform, level in dBFS); the tone
# of bin k lies at x = 10 + 2k. The narrow spectrum's whole Hamming window leaks
# nothing from a tone at a bin centre beyond the bins beside it; W's half-window
# ends in a step, and its leakage from the -6 dBFS tone (about -55 dBFS a
# thousand hertz away) would hide the -80 dBFS one.
TONES = ((100, -6.0), (200, -40.0), (300, -80.0))
# The height of a 0 dBFS curve above its row.
FULL_HEIGHT = 254000 / 1024
DBFS = re.compile(r"  (-?\d+\.\d) dBFS$")


def column_of(bin_):
    return 10 + 2 * bin_


def write_tones(path, seconds=30):
    """A mono 48 kHz wave of the three tones together, each at its level (a sine
    of amplitude 32768 is 0 dBFS)."""
    t = np.arange(48000 * seconds) / 48000.0
    signal = sum(32767 * 10 ** (dbfs / 20) * np.sin(2 * np.pi * bin_ * 48000 / 8192 * t) for bin_, dbfs in TONES)
    return harness.write_wave(path, np.round(signal))


def play_tones(env):
    env.start_tone(wav=write_tones(env.root / "three-levels.wav"))


def rise_at(img, scheme, column, tol=3):
    """How far the newest (solid) curve rises above its row, 20 px over the
    bottom, within tol columns of column; None where it is not there."""
    h = img.shape[0]
    part = newest_curve_mask(img, scheme)[:, max(column - tol, 0):column + tol + 1]
    rows = np.nonzero(part.any(axis=1))[0]
    return (h - 20) - int(rows.min()) if len(rows) else None


def heights(img, scheme, floor_depth):
    """(measured rise, expected rise) of each tone on a scale floor_depth dB deep."""
    return [(rise_at(img, scheme, column_of(bin_)), FULL_HEIGHT * (dbfs + floor_depth) / floor_depth)
            for bin_, dbfs in TONES]


def at_levels(img, scheme, floor_depth, tol=8):
    return all(got is not None and abs(got - want) <= tol for got, want in heights(img, scheme, floor_depth))


def level_labels_shown(img):
    """Red label text at the newest curve's left edge, over its row."""
    h = img.shape[0]
    return red_pixels(img, (10, h - 20 - 280, 60, h - 20)) >= 60


def test_d_stands_each_tone_at_its_level_and_the_floor_keys_move_them(winenv, text_log, request):
    play_tones(winenv)
    app = start_analyser(winenv, request)
    app.key("w")
    app.wait_for(lambda img: tone_at(img, GREEN, column_of(100)), 60, "the -6 dBFS tone on the automatic scale")

    app.key("d")
    img = app.wait_for(lambda img: at_levels(img, GREEN, 120), 60,
                       "the three tones at (level + 120) / 120 of the full height, within 8 px")
    app.check(level_labels_shown(img), "level labels at the newest curve's left edge", img)

    app.key("bracketleft", "bracketleft")
    img = app.wait_for(lambda img: at_levels(img, GREEN, 140), 60,
                       "the three tones at (level + 140) / 140 of the full height after [ twice")
    got, want = heights(img, GREEN, 140)[2]
    app.check(abs(want - FULL_HEIGHT * 60 / 140) < 1e-9 and abs(got - want) <= 8,
              f"the -80 dBFS tone at 60/140 of the full height: {got} px", img)

    h = app.geometry()[3]
    pointer_at(app, column_of(200), h // 2)
    texts = frame_texts(app, text_log, lambda t: t and DBFS.search(t[-1]) and t[-1].startswith("1172 Hz"), 30,
                        "the pointer's readout over the -40 dBFS tone")
    level = float(DBFS.search(texts[-1]).group(1))
    assert abs(level + 40) <= 2, texts[-1]

    app.key("bracketright", "bracketright")
    app.wait_for(lambda img: at_levels(img, GREEN, 120), 60, "the tones back at their heights over -120 dBFS")
    assert app.close() == 0


def brightness(img, column):
    """The brightest pixel of the spectrogram rows in the tone's column (sum of
    its channels), and that pixel."""
    h = img.shape[0]
    rows = img[120:h - 20, column - 1:column + 2].astype(int).reshape(-1, 3)
    best = rows[rows.sum(axis=1).argmax()]
    return int(best.sum()), tuple(int(c) for c in best)


def louder_is_brighter(img):
    levels = [brightness(img, column_of(bin_))[0] for bin_, _ in TONES]
    return levels[0] > levels[1] > levels[2] > 0


def key_run(img):
    """The longest run of lit pixels (channel sum over 20) in the colour key's
    column at the top right, as (length, brightness at its top, at its bottom),
    or None. The key runs from near-white down to black; its darkest few pixels
    fall under the threshold."""
    w = img.shape[1]
    column = img[:img.shape[0] // 2, w - 46].astype(int).sum(axis=1)
    best, start = None, None
    for y, lit in enumerate(list(column > 20) + [False]):
        if lit and start is None:
            start = y
        elif not lit and start is not None:
            if best is None or y - start > best[1] - best[0]:
                best = (start, y)
            start = None
    return (best[1] - best[0], int(column[best[0]]), int(column[best[1] - 1])) if best else None


def key_shown(img):
    run = key_run(img)
    return run is not None and 110 <= run[0] <= 123 and run[1] > 600 and run[2] < 120


def heat_spectrogram(img):
    """A dBFS spectrogram in heat: the loudest tone yellow to white, the others
    darker by level."""
    _, (r, g, b) = brightness(img, column_of(100))
    return r >= 240 and g >= 180 and louder_is_brighter(img)


def test_the_spectrogram_in_heat_on_the_dbfs_scale_comes_back_after_a_restart(winenv, request):
    play_tones(winenv)
    app = start_analyser(winenv, request)
    app.key("w", "space", "d", "s", "s")   # narrow, the spectrogram, dBFS, green -> blue -> heat
    img = app.wait_for(heat_spectrogram, 60, "the loudest tone yellow to white, the others darker by level")
    app.check(key_shown(img), f"a colour key 120 px high from near-white down to black at the top right: "
              f"{key_run(img)}", img)
    w = img.shape[1]
    app.check(red_pixels(img, (w - 140, 40, w - 52, 300)) >= 40, "the key's labels left of it", img)
    assert app.close() == 0
    assert (winenv.reg_dword("WorkMode"), winenv.reg_dword("LargeSpectrum"), winenv.reg_dword("ColorMode"),
            winenv.reg_dword("LevelScale"), winenv.reg_dword("LevelFloor")) == (0, 0, 3, 1, 120)

    again = start_analyser(winenv, request)
    again.wait_for(heat_spectrogram, 60, "the heat spectrogram on the dBFS scale after the restart")
    again.key("d")
    again.wait_for(lambda img: brightness(img, column_of(100))[0] > 0 and not key_shown(img), 60,
                   "the automatic scale: no colour key")
    assert again.close() == 0
    assert winenv.reg_dword("LevelScale") == 0


def test_the_level_keys_keep_the_saver_running_and_are_stored(winenv, request):
    play_tones(winenv)
    saver = start_saver(winenv, request, "/s", ready=labels_shown, what="the first frame")
    saver.key("w", "d")
    saver.wait_for(lambda img: at_levels(img, GREEN, 120), 60, "the tones at their levels in the saver")
    saver.key("bracketleft", "bracketleft", "bracketright")
    saver.wait_for(lambda img: at_levels(img, GREEN, 130), 60, "the tones over a floor at -130 dBFS")
    assert still_running(saver)
    assert escaped_and_stored(saver, winenv, "LevelScale", "LevelFloor") == (1, 130)
