"""Telling a leak from the ups and downs of a process's resident memory.

Under Wine the analyser's resident size after a round of resizes goes up and
down by several MiB in a pattern that repeats from run to run (the allocator's
arenas and the renderer's threads follow the cores the process is given), so a
bound on two single readings falls or passes on whichever round happens to be
last. A leak is a steady rise under that noise: it moves the middle of the
readings, and it moves the slope through all of them, where one high round
moves neither much.
"""

import statistics


def halves_growth(readings):
    """Median of the second half of the readings minus the median of the first
    half (an odd middle reading is left out)."""
    half = len(readings) // 2
    return statistics.median(readings[-half:]) - statistics.median(readings[:half])


def median_slope(readings):
    """The Theil-Sen slope: the median of the slopes between every pair of
    readings, per reading."""
    slopes = [(readings[j] - readings[i]) / (j - i)
              for i in range(len(readings)) for j in range(i + 1, len(readings))]
    return statistics.median(slopes)
