"""The latency benchmark's arithmetic on made-up readings: where an onset is found,
when it arrived, and which screen read first showed it. No Wine is started."""

import sys
from pathlib import Path

import numpy as np
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from latency_judge import OnsetFinder, first_showing  # noqa: E402

RATE = 48000


def recorded(onsets, total, delays, piece=480):
    """A stream of total samples, loud from each onset for 0.2 s, handed over in
    pieces; piece k is read delays[k % len(delays)] s after its last sample
    arrived, the stream's first sample arriving at time 10."""
    stream = np.zeros(total, dtype=np.int16)
    for s in onsets:
        stream[s:s + RATE // 5] = 10000
    finder = OnsetFinder(RATE, threshold=2000, quiet_samples=RATE // 2)
    for k, start in enumerate(range(0, total, piece)):
        end = min(start + piece, total)
        finder.feed(stream[start:end], 10 + end / RATE + delays[k % len(delays)])
    return finder


@pytest.mark.parametrize("onsets, found", [
    ([RATE, 3 * RATE + 123], [RATE, 3 * RATE + 123]),
    # Too soon after the one before: the same burst going on, not an onset.
    ([RATE, RATE + RATE // 4], [RATE]),
    # Loud from the first sample: no silence before it.
    ([0, 2 * RATE], [2 * RATE]),
])
def test_onsets_follow_silence(onsets, found):
    assert recorded(onsets, 4 * RATE, [0.0]).onsets == found


def test_arrival_is_set_by_the_pieces_read_soonest():
    # Most pieces read late and unevenly; one in five at once.
    finder = recorded([RATE + 7], 3 * RATE, [0.0, 0.030, 0.012, 0.045, 0.020])
    assert finder.arrivals() == [pytest.approx(10 + (RATE + 7) / RATE, abs=1e-9)]


def test_arrival_inside_a_piece():
    # An onset in the middle of a piece arrived before the piece was read whole.
    finder = recorded([RATE + 240], 2 * RATE, [0.0])
    assert finder.arrivals()[0] == pytest.approx(10 + (RATE + 240) / RATE)


@pytest.mark.parametrize("reads, arrival, latency", [
    ([(0.9, False), (1.01, False), (1.05, True), (1.06, True)], 1.0, 0.05),
    # A read at the very moment of arrival counts.
    ([(0.9, False), (1.0, True)], 1.0, 0.0),
    # Showing already before the arrival: the picture was not silent.
    ([(0.95, True), (1.02, True)], 1.0, None),
    # Never shown within the horizon.
    ([(0.9, False), (1.5, False), (3.5, True)], 1.0, None),
])
def test_first_showing_read(reads, arrival, latency):
    result = first_showing(reads, arrival, horizon=2.0)
    assert result == (latency if latency is None else pytest.approx(latency))
