"""The arithmetic of the sound-to-picture measurement (bench/measure_latency.py),
kept apart from the processes so that it can be checked on made-up readings.

Arrival: a recorder hands over its samples in pieces; each piece is stamped with
the clock when it was read. Every sample of a piece had reached the device by
then, and the device runs in real time, so sample s arrived no later than
t_k - (S_k - s) / rate for every piece k read at t_k holding samples up to S_k.
The tightest such bound is the arrival time: the pieces read with the least
delay set it, and a piece read late does not move it.
"""

import statistics

import numpy as np


class OnsetFinder:
    """Finds tone onsets in a recorder's stream: a sample whose magnitude reaches
    threshold after at least quiet_samples below it. arrivals() gives each
    onset's arrival time on the clock the pieces were stamped with."""

    def __init__(self, rate=48000, threshold=2000, quiet_samples=14400, bound_span=96000):
        self.rate = rate
        self.threshold = threshold
        self.quiet_samples = quiet_samples
        self.bound_span = bound_span   # pieces that far past an onset still bound it
        self.count = 0                 # samples seen so far
        self.quiet = 0                 # samples below the threshold, ending at count
        self.onsets = []               # sample index of each onset
        self.pieces = []               # (read time, samples up to and including this piece)

    def feed(self, samples, read_time):
        samples = np.asarray(samples)
        loud = np.nonzero(np.abs(samples.astype(np.int32)) >= self.threshold)[0]
        previous = -1
        for i in loud:
            run = self.quiet + i if previous < 0 else i - previous - 1
            if run >= self.quiet_samples:
                self.onsets.append(self.count + int(i))
            previous = int(i)
        self.quiet = self.quiet + len(samples) if previous < 0 else len(samples) - previous - 1
        self.count += len(samples)
        self.pieces.append((read_time, self.count))

    def arrival(self, sample):
        bounds = [t - (end - sample) / self.rate for t, end in self.pieces
                  if sample < end <= sample + self.bound_span]
        return min(bounds) if bounds else None

    def arrivals(self):
        return [a for a in (self.arrival(s) for s in self.onsets) if a is not None]


def first_showing(reads, arrival, horizon=2.0):
    """Latency of one onset: reads are (time, shows) in time order, one per screen
    read; the first read at or after arrival that shows the tone, within horizon
    seconds. None when no read does, or when the read just before arrival already
    showed it (the picture was not in its silent state, so the onset cannot be
    told apart)."""
    before = None
    for t, shows in reads:
        if t < arrival:
            before = shows
            continue
        if before:
            return None
        if t > arrival + horizon:
            return None
        if shows:
            return t - arrival
    return None


def read_intervals(times):
    """(median, share over 15 ms, maximum) of the gaps between consecutive screen
    reads, in seconds (the share as a fraction)."""
    gaps = np.diff(np.asarray(times))
    if len(gaps) == 0:
        return float("nan"), float("nan"), float("nan")
    return float(np.median(gaps)), float(np.mean(gaps > 0.015)), float(gaps.max())


def spread(values):
    """(min, median, max) of the figures, or three NaNs with none."""
    if not values:
        return float("nan"), float("nan"), float("nan")
    return min(values), statistics.median(values), max(values)
