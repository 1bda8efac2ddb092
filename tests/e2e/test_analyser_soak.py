"""Minutes of running with sound and resizes: no crash, and no memory growth
beyond noise. Marked "soak"; deselect with -m 'not soak' for a quick run."""

import statistics
import time

import pytest

from analyser_helpers import start_analyser, tone_at, tone_column
from memory_trend import halves_growth, median_slope

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
SIZES = [(640, 400), (1000, 720), (798, 598)]
# Each size is a device reset. Under Wine the resident size climbs for the first
# ten rounds or so while the Windows heap and the allocators below Wine and Mesa
# settle into the pattern of the three sizes (2 MiB a round, then flat: a run of
# 300 resets stays within a few MiB of where the tenth round left it), so the
# readings start after those.
WARM_UP_ROUNDS = 10
ROUNDS = 40
HOLD_SECONDS = 1  # at each size once its picture is up: blocks and frames run on
# After the warm-up the readings still go up and down by up to 10 MiB in steps
# that repeat from run to run; their median slope stays under 0.33 MiB a round
# even on a machine loaded with other Wine sessions, where leaking one picture
# cache target of the smallest size (1 MiB) a round gives 1.
ALLOWED_SLOPE_MIB_PER_ROUND = 0.5
ALLOWED_GROWTH_MIB = 32


def settle(app, size):
    app.resize(*size)
    app.wait_size(*size)
    app.wait_for(lambda img: img.shape[:2] == (size[1], size[0])
                 and tone_at(img, GREEN, WIDE_1K), 60, f"the tone at {size[0]}x{size[1]}")
    time.sleep(HOLD_SECONDS)


def rounds(app, count):
    """Resident MiB after each of count rounds through the sizes."""
    readings = []
    for _ in range(count):
        for size in SIZES:
            settle(app, size)
        readings.append(app.rss_kib() / 1024)
    return readings


@pytest.mark.soak
def test_soak_with_tone_and_resizes_keeps_memory_flat(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    assert app.is_program_process(), "the started process is analyser.exe itself"
    # Under Wine the resident size drops by up to 130 MiB for a moment while the
    # device is reset after a resize, so every reading comes after a steady stretch.
    baseline = rounds(app, WARM_UP_ROUNDS)[-1]
    start = time.monotonic()
    readings = rounds(app, ROUNDS)
    half = len(readings) // 2
    slope = median_slope(readings)
    growth = statistics.median(readings[-half:]) - baseline
    print(f"soak: {ROUNDS} rounds in {time.monotonic() - start:.0f} s after {WARM_UP_ROUNDS} to warm up; "
          f"RSS baseline {baseline:.1f} MiB, median slope {slope:+.3f} MiB a round, "
          f"medians of the halves {halves_growth(readings):+.1f} MiB apart; "
          f"after each round {[round(r, 1) for r in readings]} MiB")
    assert app.alive()
    assert slope <= ALLOWED_SLOPE_MIB_PER_ROUND, f"memory grows by {slope:.2f} MiB a round"
    assert growth <= ALLOWED_GROWTH_MIB, f"memory grew by {growth:.1f} MiB"
    assert app.close() == 0
