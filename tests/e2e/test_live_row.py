"""The live row: with a tone playing, the newest row is drawn again from the
latest samples between two history rows, in the waterfall, the spectrogram and
the oscilloscope, and each still shows the tone where it belongs; a frame that
only redraws the live row presents its rectangle alone. Counted in the frame log
(render/device/FrameLog.h), never timed."""

import subprocess

import pytest

from harness import wait_until
from analyser_helpers import scope_trace, spectrogram_tone, start_analyser, tone_at, tone_column

GREEN = 1
# Live frames wanted between two history rows: a history row comes every 8
# short buffers, so a live row at most buffers shows several.
LIVE_BETWEEN_ROWS = 3


@pytest.fixture
def app(tone, frame_log, request):
    return start_analyser(tone, request)


def frames(log):
    """Each presented frame's fields, as numbers by name."""
    lines = log.read_text().splitlines() if log.exists() else []
    found = []
    for line in lines:
        words = line.split()
        found.append({words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)})
    return found


def most_live_between_rows(log, since):
    """The most frames with a new live row and no history row that came between
    two frames with history rows, among the frames after the first `since`."""
    best, run, opened = 0, 0, False
    for frame in frames(log)[since:]:
        if frame.get("rows", 0) > 0:
            if opened:
                best = max(best, run)
            opened, run = True, 0
        elif frame.get("live", 0):
            run += 1
    return best


def test_the_waterfall_and_the_spectrogram_redraw_their_newest_row_between_history_rows(app, frame_log):
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 60, "the tone in the waterfall")
    start = len(frames(frame_log))
    wait_until(lambda: most_live_between_rows(frame_log, start) >= LIVE_BETWEEN_ROWS, 60,
               message="live rows between two history rows in the waterfall")
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 30, "the tone in the live curve")

    app.key("space")
    column = tone_column(1000, True)
    app.wait_for(lambda img: abs(spectrogram_tone(img)[0] - column) <= 4, 60, "the tone in the spectrogram")
    start = len(frames(frame_log))
    wait_until(lambda: most_live_between_rows(frame_log, start) >= LIVE_BETWEEN_ROWS, 60,
               message="live rows between two history rows in the spectrogram")
    # A frame whose only change is the live row presents that row's rectangle,
    # a few pixel rows at the bottom, not the whole client area.
    height = app.geometry()[3]
    wait_until(lambda: sum(1 for f in frames(frame_log)[start:]
                           if f.get("live") and not f.get("rows") and f.get("height", height) < height // 4)
               >= LIVE_BETWEEN_ROWS, 60, message="live frames presenting the live row's rectangle alone")
    app.wait_for(lambda img: abs(spectrogram_tone(img)[0] - column) <= 4, 30, "the tone after partial frames")
    assert app.close() == 0


def test_a_quiet_room_owes_the_waterfall_no_live_frame_and_the_spectrogram_its_colour_steps(winenv, frame_log,
                                                                                             request):
    """Noise of 3 LSB moves the waterfall's newest curve by a few levels of the
    1024 a pixel holds: the history rows come on and no live row between them
    owes a frame. The spectrogram draws the same noise in colours a step or two
    apart, which change from buffer to buffer: its live rows owe frames."""
    noise = winenv.root / "noise.wav"
    subprocess.run(["sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", str(noise), "synth", "30",
                    "whitenoise", "vol", f"{3 / 32768:.8f}"], check=True)
    log = frame_log
    winenv.start_tone(wav=noise)
    app = start_analyser(winenv, request)
    start = len(frames(log))
    wait_until(lambda: sum(f.get("rows", 0) for f in frames(log)[start:]) >= 12, 60,
               message="12 history rows in the waterfall")
    assert sum(f.get("live", 0) for f in frames(log)[start:]) == 0, "live frames for noise below a pixel"

    app.key("space")
    start = len(frames(log))
    wait_until(lambda: sum(f.get("live", 0) for f in frames(log)[start:]) >= 2 * LIVE_BETWEEN_ROWS, 60,
               message="live frames for the spectrogram's colours")
    assert app.close() == 0


def test_the_oscilloscope_follows_the_latest_samples(app, frame_log):
    app.key("space", "space")
    # The 1 kHz tone at half scale spans far more than a flat trace.
    app.wait_for(lambda img: scope_trace(img, GREEN)[1] > 40, 60, "the tone's trace")
    start = len(frames(frame_log))
    # No history row is pushed in the oscilloscope: every new trace is live.
    wait_until(lambda: sum(f.get("live", 0) for f in frames(frame_log)[start:]) >= 2 * LIVE_BETWEEN_ROWS * 8, 60,
               message="the trace drawn again at the short buffers")
    assert all(f.get("rows", 0) == 0 for f in frames(frame_log)[start:])
    assert app.close() == 0
