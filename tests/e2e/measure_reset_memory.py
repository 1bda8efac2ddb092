#!/usr/bin/python3
"""measure_reset_memory.py [ROUNDS] [analyser|reference|bare]...
Prints the resident memory of a program after each round of three resizes
(640 x 400, 1000 x 720, 798 x 598, as the soak test does), each one a device
reset, and the trend over the rounds: the least-squares slope per round and
per reset, the median slope the soak test judges by, and how far the median of
the second half lies from the first's.

  analyser   the real analyser.exe, with a 1 kHz tone, each size waited for
             until the tone is drawn at it;
  reference  bench/reset_reference.cpp: the smallest Direct3D 9 program that
             makes, releases and resets what the analyser keeps in the default
             pool at the client's size;
  bare       the same reference with nothing but the device and its resets.

Each size is held for HOLD seconds (1 by default, VARNELSCOPE_RESET_HOLD) after
its first frame. Not a test: figures. Run pinned, for example:
  flock /work/bench.lock taskset -c 11-14 /usr/bin/python3 tests/e2e/measure_reset_memory.py 100 analyser reference
"""

import os
import statistics
import sys
import time

import harness
from analyser_helpers import Analyser, colour_mask, tone_at, tone_column
from memory_trend import halves_growth, median_slope

SIZES = [(640, 400), (1000, 720), (798, 598)]
GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
REFERENCE = harness.BIN / "reset_reference.exe"
REFERENCE_COLOUR = (0x20, 0x60, 0xA0)
HOLD = float(os.environ.get("VARNELSCOPE_RESET_HOLD", "1"))


def drawn_at(size, kind):
    """The picture condition that says a frame at size has come."""
    w, h = size
    def analyser(img):
        return img.shape[:2] == (h, w) and tone_at(img, GREEN, WIDE_1K)
    def reference(img):
        # The bottom-right corner holds the reference's clear colour only once a
        # frame at the new size is presented.
        return img.shape[:2] == (h, w) and colour_mask(img[-4:, -4:], REFERENCE_COLOUR).all()
    return analyser if kind == "analyser" else reference


def start(env, kind):
    app = Analyser(env, f"reset-memory-{kind}")
    if kind == "analyser":
        env.start_tone(1000)
        return app.start(180)
    args = ("bare",) if kind == "bare" else ()
    app.launch(REFERENCE, *args)
    app.window = env.find_window("Reset reference", timeout=180)
    app.wait_for(lambda img: colour_mask(img[-4:, -4:], REFERENCE_COLOUR).all(), 60, "the first frame")
    return app


def run(kind, rounds):
    """RSS in KiB after each round, the first round (warm-up) left out."""
    with harness.TemplatePrefix() as template, harness.WinEnv(template) as env:
        app = start(env, kind)
        readings = []
        for round_index in range(rounds + 1):
            for size in SIZES:
                app.resize(*size)
                app.wait_size(*size)
                app.wait_for(drawn_at(size, kind), 60, f"a frame at {size[0]}x{size[1]}")
                time.sleep(HOLD)
            if round_index:
                readings.append(app.rss_kib() / 1024)
        if kind == "analyser":
            assert app.close() == 0
    return readings


def slope(values):
    n = len(values)
    mean_x, mean_y = (n - 1) / 2, statistics.fmean(values)
    sxx = sum((i - mean_x) ** 2 for i in range(n))
    return sum((i - mean_x) * (v - mean_y) for i, v in enumerate(values)) / sxx


def report(kind, readings):
    per_round = slope(readings)
    print(f"{kind}: {len(readings)} rounds ({len(readings) * len(SIZES)} resets) after one warm-up round")
    print(f"  RSS first {readings[0]:.1f} MiB, last {readings[-1]:.1f} MiB, "
          f"min {min(readings):.1f}, max {max(readings):.1f}")
    print(f"  least-squares slope {per_round:+.3f} MiB a round, "
          f"{per_round / len(SIZES) * 1024:+.1f} KiB a reset")
    print(f"  median slope {median_slope(readings):+.3f} MiB a round (the soak test's judge)")
    print(f"  median of the second half {halves_growth(readings):+.1f} MiB from the first's")
    print(f"  all {[round(r, 1) for r in readings]}")
    sys.stdout.flush()


def main(argv):
    rounds = int(argv[0]) if argv else 100
    kinds = argv[1:] or ["analyser", "reference"]
    for kind in kinds:
        report(kind, run(kind, rounds))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
