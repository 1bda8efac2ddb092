"""The averaged curve (V) and the peak trace (M) as a user meets them: a short
burst stays in the yellow peak-hold trace after it has ended and then falls,
and stays put under max hold; under a gated tone the averaged curve holds
still where the live one jumps; both choices are stored and come back, in the
analyser and in the screen saver, where their keys keep the run going."""

import re

import numpy as np
import pytest

import harness
from analyser_helpers import (Analyser, colour_mask, labels_shown, newest_curve_mask, start_analyser,
                              tone_at, tone_column, without_meter)
from harness import wait_until

GREEN = 1
YELLOW = (255, 255, 0)
RATE = 48000
BURST_COLUMN = tone_column(3000, wide=True)


def burst_wav(path, seconds_before=1.0, burst=0.3, after=6.0):
    """Silence, a 3 kHz burst at half of full scale, silence."""
    t = np.arange(int(burst * RATE)) / RATE
    tone = np.round(16384 * np.sin(2 * np.pi * 3000 * t))
    return harness.write_wave(path, np.concatenate([np.zeros(int(seconds_before * RATE)), tone,
                                                    np.zeros(int(after * RATE))]))


def gated_wav(path, hz=1000, amplitude=100, seconds=30):
    """A tone switched on for 100 ms and off for 100 ms. Quiet enough (a peak
    below the gain normalisation's quiet limit, its bin below the ceiling) that
    the curve's height is the tone's magnitude itself."""
    t = np.arange(int(seconds * RATE)) / RATE
    gate = (np.floor(t / 0.1) % 2 == 0)
    return harness.write_wave(path, np.round(amplitude * np.sin(2 * np.pi * hz * t)) * gate)


def play_once(env, wav):
    return harness.subprocess.Popen(["paplay", "-d", "out", str(wav)], env=env.env,
                                    stdout=harness.subprocess.DEVNULL, stderr=harness.subprocess.DEVNULL)


def trace_top(img, column, tol=3):
    """Height in pixels above the newest curve's flat part of the yellow trace's
    highest pixel near column, or None without yellow there."""
    mask = colour_mask(without_meter(img), YELLOW, tol=8)
    mask[:40, :] = False
    part = mask[:, max(column - tol, 0):column + tol + 1]
    ys = np.nonzero(part.any(axis=1))[0]
    if len(ys) == 0:
        return None
    flat = np.bincount(np.nonzero(mask)[0]).argmax()
    return int(flat - ys.min())


def curve_top(img, column, tol=3, scheme=GREEN):
    """Height above its flat part of the newest (solid) curve near column, or
    0 where only its flat part (or the trace over it) shows."""
    mask = newest_curve_mask(img, scheme) | colour_mask(without_meter(img), YELLOW, tol=8)
    mask[:40, :] = False
    rows = np.nonzero(mask)[0]
    if len(rows) == 0:
        return 0
    flat = np.bincount(rows).argmax()
    solid = newest_curve_mask(img, scheme)[:, max(column - tol, 0):column + tol + 1]
    ys = np.nonzero(solid.any(axis=1))[0]
    return int(flat - ys.min()) if len(ys) else 0


def burst_held(img):
    """The burst has ended (the live curve is flat at 3 kHz) and the trace still
    stands high over it there."""
    top = trace_top(img, BURST_COLUMN)
    return top is not None and top >= 60 and curve_top(img, BURST_COLUMN) <= 8


def test_a_burst_stays_in_the_peak_hold_trace_then_falls_and_stays_under_max_hold(winenv, request):
    app = start_analyser(winenv, request)
    app.key("m")
    burst = burst_wav(winenv.root / "burst.wav")
    player = play_once(winenv, burst)
    held = app.wait_for(burst_held, 60, "the burst held in the yellow trace after it ended")
    height = trace_top(held, BURST_COLUMN)
    # Peak hold lets it fall: a tenth of the curve's full height (about 25 px) a second.
    app.wait_for(lambda img: (trace_top(img, BURST_COLUMN) or 0) <= height - 20, 60,
                 "the peak-hold trace falling")
    player.wait(timeout=60)

    app.key("m")   # max hold, started again empty
    app.wait_for(lambda img: (trace_top(img, BURST_COLUMN) or 0) < 20, 30, "the max hold starting empty")
    player = play_once(winenv, burst)
    held = app.wait_for(burst_held, 60, "the burst held under max hold")
    height = trace_top(held, BURST_COLUMN)
    # Longer than peak hold takes to bring it down by a third: max hold keeps it.
    start = harness.time.monotonic()
    while harness.time.monotonic() - start < 4.0:
        img = app.shot()
        app.check(abs((trace_top(img, BURST_COLUMN) or 0) - height) <= 2, "max hold keeping the burst", img)
    player.wait(timeout=60)

    app.key("m")   # none
    app.wait_for(lambda img: trace_top(img, BURST_COLUMN) is None, 30, "no trace")
    assert app.close() == 0


def tone_heights(app, column, shots=40):
    """The newest curve's height at column over a run of pictures."""
    return np.array([curve_top(app.shot(), column) for _ in range(shots)])


def spread(heights):
    """How far the curve moves: the range of the middle 80 % of its heights."""
    return float(np.percentile(heights, 90) - np.percentile(heights, 10))


def test_under_a_gated_tone_the_averaged_curve_moves_a_third_as_much_as_the_live_one(winenv, request):
    column = tone_column(1000, wide=True)
    winenv.start_tone(wav=gated_wav(winenv.root / "gated.wav"))
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: curve_top(img, column) >= 40, 60, "the gated tone in the live curve")
    live = tone_heights(app, column)
    app.key("v")
    # The average settles within a few time constants; until then it still rises.
    app.wait_for(lambda img: curve_top(img, column) >= 20, 30, "the averaged curve")
    wait_until(lambda: spread(tone_heights(app, column, 10)) <= 10, 60, message="the averaged curve settling")
    averaged = tone_heights(app, column)
    app.check(spread(live) >= 30, f"the live curve jumping with the gate (heights {sorted(live)})")
    app.check(np.median(averaged) >= 20, f"the averaged curve showing the tone (heights {sorted(averaged)})")
    app.check(spread(averaged) <= spread(live) / 3,
              f"averaged spread {spread(averaged)} against live {spread(live)}")
    assert app.close() == 0


@pytest.fixture
def text_log(tone):
    """Every presented frame's lines of text (render/device/FrameLog.h)."""
    path = tone.root / "text.log"
    tone.env["VARNELSCOPE_TEXT_LOG"] = "Z:" + str(path)
    return path


def last_readout(log):
    """The last presented frame's last text (the pointer's readout when shown)."""
    lines = log.read_text().splitlines() if log.exists() else []
    texts = lines[-1].split("\t")[1:] if lines else []
    return texts[-1] if texts else ""


LEVELS = re.compile(r"  ([-+]?\d+\.\d) dB(?:FS)?  peak ([-+]?\d+\.\d) dB(?:FS)?$")


def test_the_pointer_readout_names_the_trace_level_while_a_trace_is_shown(tone, text_log, request):
    column = tone_column(1000, wide=True)
    app = start_analyser(tone, request)
    app.wait_for(lambda img: tone_at(img, GREEN, column), 60, "the tone")
    app.key("m")
    x, y, w, h = app.geometry()
    tone.xdotool("mousemove", x + column, y + h // 2)
    wait_until(lambda: LEVELS.search(last_readout(text_log)), 30,
               message=f"a readout with the peak trace's level (last: {last_readout(text_log)!r})")
    level, peak = (float(v) for v in LEVELS.search(last_readout(text_log)).groups())
    # A steady tone: the trace lies on the curve's peak, never under it.
    assert peak >= level - 0.1 and peak - level <= 1.0, last_readout(text_log)
    app.key("m", "m")   # max hold, then none
    wait_until(lambda: " dB" in last_readout(text_log) and "peak" not in last_readout(text_log), 30,
               message=f"the readout without the trace (last: {last_readout(text_log)!r})")
    assert app.close() == 0


def test_the_choices_are_stored_and_come_back_in_the_analyser(tone, request):
    column = tone_column(1000, wide=True)
    app = start_analyser(tone, request)
    app.wait_for(lambda img: tone_at(img, GREEN, column), 60, "the tone")
    app.key("v", "m", "m")
    # A steady tone: the max-hold trace lies over the curve's peak.
    app.wait_for(lambda img: (trace_top(img, column) or 0) >= 40, 30, "the max-hold trace over the tone")
    assert app.close() == 0
    tone.wait_idle()
    assert (tone.reg_dword("Average"), tone.reg_dword("PeakTrace")) == (1, 2)

    again = start_analyser(tone, request)
    again.wait_for(lambda img: (trace_top(img, column) or 0) >= 40, 60, "the max-hold trace again")
    assert again.close() == 0
    tone.wait_idle()
    # Read back, not just kept: a value the start had missed would be stored as its default.
    assert (tone.reg_dword("Average"), tone.reg_dword("PeakTrace")) == (1, 2)


def test_in_the_saver_v_and_m_keep_the_run_going_and_are_stored(tone, request):
    column = tone_column(1000, wide=True)
    tone.xdotool("mousemove", 640, 512)
    saver = Analyser(tone, "saver-traces").start(90, program=harness.SAVER, args=("/s",),
                                                 ready=lambda img: tone_at(img, GREEN, column),
                                                 what="the tone in the saver")
    saver.key("m", "v")
    saver.wait_for(lambda img: (trace_top(img, column) or 0) >= 40, 30, "the peak-hold trace in the saver")
    assert saver.alive()
    saver.key("Escape")
    assert saver.proc.wait(timeout=30) == 0
    tone.wait_idle()
    assert (tone.reg_dword("Average"), tone.reg_dword("PeakTrace")) == (1, 1)

    tone.xdotool("mousemove", 640, 512)
    again = Analyser(tone, "saver-traces-again").start(
        90, program=harness.SAVER, args=("/s",), ready=lambda img: (trace_top(img, column) or 0) >= 40,
        what="the stored peak-hold trace in the saver")
    again.key("Escape")
    assert again.proc.wait(timeout=30) == 0
