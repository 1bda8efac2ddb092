"""The soak test's judge of memory readings, on readings taken here: the noise
of a run with no leak passes, and the same run with a steady leak added fails."""

import pytest

from memory_trend import median_slope
from test_analyser_soak import ALLOWED_SLOPE_MIB_PER_ROUND

# Rounds of three resizes, resident MiB after each, from runs with no leak.
NO_LEAK = {
    # every fourth round high, the last one highest (three runs on a loaded machine)
    "high last round": [296.4, 298.4, 294.1, 300.5, 298.0, 298.5, 298.1, 303.2, 294.8, 294.8, 297.3, 304.1],
    "high last round, higher middle": [296.0, 298.0, 298.9, 300.4, 298.8, 300.3, 298.7, 303.9, 300.2, 300.2,
                                       300.2, 304.1],
    # rounds 21 to 60 of 300 resets with 15 cores and other Wine sessions running:
    # memory handed back, then a climb of 12 MiB to a new level
    "step up in the second half": [299.5, 299.4, 299.4, 299.5, 299.7, 299.3, 299.2, 303.3, 299.3, 294.2,
                                   294.2, 294.2, 295.8, 295.8, 296.3, 296.4, 296.3, 296.3, 296.3, 296.3,
                                   297.8, 298.5, 300.3, 302.8, 304.2] + [306.2] * 15,
}


@pytest.mark.parametrize("readings", NO_LEAK.values(), ids=NO_LEAK.keys())
def test_noise_passes_and_a_leak_of_1_mib_a_round_fails(readings):
    assert median_slope(readings) <= ALLOWED_SLOPE_MIB_PER_ROUND
    leaking = [r + i for i, r in enumerate(readings)]
    assert median_slope(leaking) > ALLOWED_SLOPE_MIB_PER_ROUND


def test_one_high_reading_does_not_move_the_slope():
    flat = [300.0] * 20
    assert median_slope(flat[:-1] + [330.0]) == 0
    assert median_slope([330.0] + flat[1:]) == 0
