"""The peak line's level and the level meter: the peak line reads the
strongest tone's level in dBFS, the level line under it the input's RMS in
AES17 terms and its held sample peak, and says "clipped" while a sample at
full scale is held, when the bar at the client's right edge is red. Real sound
played into the analyser; the text from the program's text log
(render/device/FrameLog.h), the bar from screenshots."""

import re

import numpy as np

import harness
from analyser_helpers import start_analyser
from test_analyser_readout import frame_texts, text_log  # noqa: F401 (text_log is a fixture)

RATE = 48000
BLOCK = 8192
# Bin 171 of the 8192-point transform: a whole number of periods in a block.
BIN_CENTRE_HZ = 171 * RATE / BLOCK
LEVEL = re.compile(r"^Level: (\S+) dBFS  peak (\S+) dBFS(  clipped)?$")
PEAK = re.compile(r"^Peak: (\d+\.\d) Hz  .*  (\S+) dBFS$")
# The bar's lit colour when clipped (render/overlay/MeterLayout.h).
CLIPPED = (0xFF, 0x30, 0x30)
METER_WIDTH = 12


def level_of(texts):
    """(RMS, peak, clipped) the level line reads, or None."""
    line = next((t for t in texts if t.startswith("Level: ")), None)
    m = LEVEL.match(line or "")
    return (m.group(1), m.group(2), m.group(3) is not None) if m else None


def peak_of(texts):
    """(frequency, level) the peak line reads, or None."""
    line = next((t for t in texts if t.startswith("Peak: ")), None)
    m = PEAK.match(line or "")
    return (float(m.group(1)), float(m.group(2))) if m else None


def clipped_bar_pixels(img):
    h, w, _ = img.shape
    bar = img[:h - 20, w - METER_WIDTH:].astype(int)
    return int(np.all(np.abs(bar - np.array(CLIPPED)) <= 8, axis=2).sum())


def test_a_tone_at_minus_6_dbfs_reads_minus_6_in_the_peak_and_level_lines(winenv, text_log, request):
    # 176 whole blocks loop without a seam.
    t = np.arange(176 * BLOCK)
    amplitude = 32768 * 10 ** (-6 / 20)
    wav = winenv.root / "minus6.wav"
    harness.write_wave(wav, np.round(amplitude * np.sin(2 * np.pi * BIN_CENTRE_HZ * t / RATE + 0.4)))
    winenv.start_tone(wav=wav)
    app = start_analyser(winenv, request)
    texts = frame_texts(app, text_log, lambda t: level_of(t) is not None and level_of(t)[0] == "-6.0", 60,
                        "a level line of -6.0 dBFS")
    rms, peak, clipped = level_of(texts)
    assert abs(float(peak) + 6.0) <= 0.1 and not clipped, texts
    hertz, level = peak_of(texts)
    assert abs(hertz - BIN_CENTRE_HZ) <= 0.3 and abs(level + 6.0) <= 0.3, texts
    # It stands under the peak line.
    assert texts.index(next(t for t in texts if t.startswith("Level: "))) == \
        texts.index(next(t for t in texts if t.startswith("Peak: "))) + 1, texts
    assert app.close() == 0


def test_a_full_scale_square_wave_says_clipped_and_the_bar_turns_red(winenv, text_log, request):
    # 1 kHz, from rail to rail, in whole periods.
    t = np.arange(58 * 24576)
    wav = winenv.root / "square.wav"
    harness.write_wave(wav, np.where((t // 24) % 2 == 0, 32767, -32768))
    winenv.start_tone(wav=wav)
    app = start_analyser(winenv, request)
    texts = frame_texts(app, text_log, lambda t: level_of(t) is not None and level_of(t)[2], 60,
                        "a level line saying clipped")
    rms, peak, _ = level_of(texts)
    # A square at full scale has twice a sine's power: +3.0 dBFS in AES17 terms.
    assert abs(float(rms) - 3.0) <= 0.1 and peak == "0.0", texts
    app.wait_for(lambda img: clipped_bar_pixels(img) >= METER_WIDTH * 100, 30, "the bar red at the right edge")
    # Two seconds after the last full-scale sample the bar and the line let go.
    winenv.stop_tone()
    frame_texts(app, text_log, lambda t: level_of(t) is not None and not level_of(t)[2], 30,
                "a level line without clipped")
    app.wait_for(lambda img: clipped_bar_pixels(img) == 0, 30, "the bar no longer red")
    assert app.close() == 0
