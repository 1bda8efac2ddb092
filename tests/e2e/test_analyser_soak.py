"""Minutes of running with sound and resizes: no crash, and no memory growth
beyond noise. Marked "soak"; deselect with -m 'not soak' for a quick run."""

import time

import pytest

from analyser_helpers import start_analyser, tone_at, tone_column

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
SOAK_SECONDS = 180
SIZES = [(640, 400), (1000, 720), (798, 598)]
# The first rounds may still add what Wine's and Mesa's own caches keep of the
# render targets of each size; a leak goes on growing, so the second half of the
# run may add next to nothing.
ALLOWED_GROWTH_MIB = 32
ALLOWED_LATE_GROWTH_MIB = 4


def settle(app, size):
    app.resize(*size)
    app.wait_size(*size)
    app.wait_for(lambda img: img.shape[:2] == (size[1], size[0])
                 and tone_at(img, GREEN, WIDE_1K), 60, f"the tone at {size[0]}x{size[1]}")


@pytest.mark.soak
def test_soak_with_tone_and_resizes_keeps_memory_flat(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    assert app.is_program_process(), "the started process is analyser.exe itself"
    # One full round first: the allocator keeps what the largest size needed.
    # Under Wine the resident size drops by up to 130 MiB for a moment while the
    # device is reset after a resize, so every reading comes after a steady stretch.
    for size in SIZES:
        settle(app, size)
        time.sleep(5)
    baseline = app.rss_kib()
    start = time.monotonic()
    samples = []
    while time.monotonic() - start < SOAK_SECONDS:
        for size in SIZES:
            settle(app, size)
            time.sleep(5)  # a steady stretch at each size: blocks and frames run on
        samples.append(app.rss_kib())
    growth = (samples[-1] - baseline) / 1024
    late_growth = (samples[-1] - samples[len(samples) // 2]) / 1024
    print(f"soak: {time.monotonic() - start:.0f} s, RSS baseline {baseline / 1024:.1f} MiB, "
          f"after each round {[round(s / 1024, 1) for s in samples]} MiB")
    assert app.alive()
    assert growth <= ALLOWED_GROWTH_MIB, f"memory grew by {growth:.1f} MiB"
    assert late_growth <= ALLOWED_LATE_GROWTH_MIB, f"memory still grew by {late_growth:.1f} MiB in the second half"
    assert app.close() == 0
