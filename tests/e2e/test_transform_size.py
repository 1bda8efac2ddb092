"""The transform size (key F): with the wide spectrum off, on the log axis, two bass
notes 4 Hz apart near 50 Hz are one hump at 8192 points and two peaks with a dip
between them at 32768; the size is stored and kept, in the analyser and in the saver,
whose run F leaves going.

At 32768 points the bins are 1.46 Hz apart, so the notes lie 2.7 bins apart and the
two bins between them each lie 0.87 bin from the nearer note, where the Hamming
window's response is 5.5 dB down: the dip the bins can show is 5.5 dB at most. The
test asks for 4.4 dB (a magnitude of 0.6), and for no dip deeper than 1.9 dB (0.8)
at 8192 points."""


import numpy as np

import harness
from analyser_helpers import log_x, newest_curve_mask, start_analyser
from test_saver_fullscreen import escaped_and_stored, start_saver, still_running

GREEN = 1
LOW, HIGH = 50, 54


def write_pair(path, seconds=60, volume=0.3):
    """A mono 48 kHz wave of LOW and HIGH Hz together."""
    t = np.arange(48000 * seconds) / 48000.0
    signal = (np.sin(2 * np.pi * LOW * t) + np.sin(2 * np.pi * HIGH * t)) * volume * 32767
    return harness.write_wave(path, signal)


def curve_heights(img):
    """The newest waterfall curve's height above its flat part at each column,
    -1 where the column holds none of it."""
    mask = newest_curve_mask(img, GREEN)
    ys, _ = np.nonzero(mask)
    if len(ys) == 0:
        return None
    flat = np.bincount(ys).argmax()
    heights = np.full(mask.shape[1], -1)
    for x in range(mask.shape[1]):
        column = np.nonzero(mask[:, x])[0]
        if len(column):
            heights[x] = flat - column.min()
    return heights


def dip_ratio(img):
    """(the lower of the two notes' peaks, the lowest point between them over
    it), on the log axis of this width; None without a curve there. The
    waterfall's curve stands as high as the magnitude."""
    heights = curve_heights(img)
    if heights is None:
        return None
    w = len(heights)
    low, high = round(log_x(LOW, w)), round(log_x(HIGH, w))
    peak_low = heights[low - 2:low + 3].max()
    peak_high = heights[high - 2:high + 3].max()
    between = heights[low + 2:high - 1]
    if min(peak_low, peak_high) < 40 or len(between) == 0 or between.min() < 0:
        return None
    return min(peak_low, peak_high), between.min() / min(peak_low, peak_high)


def one_hump(img):
    found = dip_ratio(img)
    return found is not None and found[1] > 0.8


def two_peaks(img):
    found = dip_ratio(img)
    return found is not None and found[1] <= 0.6


def play_pair(env):
    env.start_tone(wav=write_pair(env.root / "bass-pair.wav"))


def at_800x600(app):
    app.resize(800, 600)
    app.wait_size(800, 600)
    return app


def narrow_log_waterfall(env):
    env.reg_add("WorkMode", 1)
    env.reg_add("LargeSpectrum", 0)
    env.reg_add("FrequencyScale", 1)


def test_two_bass_notes_are_one_hump_at_8192_points_and_two_peaks_at_32768(winenv, request):
    narrow_log_waterfall(winenv)
    play_pair(winenv)
    app = at_800x600(start_analyser(winenv, request))
    img = app.wait_for(lambda img: img.shape[1] == 800 and one_hump(img), 60, "50 and 54 Hz as one hump")
    app.save(img, "one-hump-8192")
    app.key("f", "f")
    img = app.wait_for(two_peaks, 60, "50 and 54 Hz as two peaks over a dip at 32768 points")
    app.save(img, "two-peaks-32768")
    assert app.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("TransformSize") == 32768

    again = at_800x600(start_analyser(winenv, request))
    again.wait_for(lambda img: img.shape[1] == 800 and two_peaks(img), 60, "two peaks again after a restart")
    assert again.close() == 0


def test_the_saver_keeps_the_stored_size_and_f_leaves_it_running(winenv, request):
    narrow_log_waterfall(winenv)
    winenv.reg_add("TransformSize", 32768)
    play_pair(winenv)
    saver = start_saver(winenv, request, "/s", ready=two_peaks, what="two peaks at 32768 points")
    saver.key("f")
    saver.wait_for(one_hump, 60, "one hump at 4096 points after F")
    assert still_running(saver)
    assert escaped_and_stored(saver, winenv, "TransformSize") == (4096,)


def test_a_damaged_stored_size_reads_as_the_default(winenv, request):
    narrow_log_waterfall(winenv)
    winenv.reg_add("TransformSize", 12345)
    play_pair(winenv)
    app = at_800x600(start_analyser(winenv, request))
    app.wait_for(lambda img: img.shape[1] == 800 and one_hump(img), 60, "one hump at 8192 points")
    assert app.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("TransformSize") == 8192
