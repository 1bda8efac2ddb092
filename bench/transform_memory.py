"""The analyser's resident size at each transform size (TransformSize), in the
waterfall at 1920 x 1080 with a 1000 Hz tone, once the picture has filled: the
history keeps the bins of the largest size whatever the size, so a longer
transform costs only its own buffers. --repeat runs a size, interleaved;
medians are printed. A figure, not a test.

Run: flock /work/bench.lock taskset -c 9-14 /usr/bin/python3 bench/transform_memory.py
       [--repeat N] [--settle SECONDS]
(VARNELSCOPE_BIN, default build/windows/bin, holds the analyser measured.)
"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown  # noqa: E402

SIZES = (8192, 32768)
CLIENT = (1920, 1080)
SCREEN = (2000, 1200)


def resident_mib(template, size, settle):
    with harness.WinEnv(template, screen=SCREEN) as env:
        env.reg_add("TransformSize", size)
        env.start_tone(1000)
        app = Analyser(env, f"memory-{size}")
        app.start(program=harness.BIN / "analyser.exe", ready=labels_shown)
        app.resize(*CLIENT)
        app.wait_size(*CLIENT)
        app.wait_for(lambda img: img.shape[1] == CLIENT[0] and labels_shown(img), 120, "the picture at its size")
        time.sleep(settle)
        readings = []
        for _ in range(5):
            readings.append(app.rss_kib() / 1024.0)
            time.sleep(1.0)
        app.close(timeout=120)
        return max(readings)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1].split("(")[0])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--settle", type=float, default=8.0)
    args = parser.parse_args()
    print(f"transform_memory: {harness.BIN}, {args.repeat} runs a size, {len(os.sched_getaffinity(0))} of "
          f"{os.cpu_count()} cores ({sorted(os.sched_getaffinity(0))})", flush=True)
    found = {size: [] for size in SIZES}
    with harness.TemplatePrefix() as template:
        for _ in range(args.repeat):
            for size in SIZES:
                mib = resident_mib(template, size, args.settle)
                found[size].append(mib)
                print(f"  {size} points: {mib:.1f} MiB", flush=True)
    base = statistics.median(found[SIZES[0]])
    for size in SIZES:
        m = statistics.median(found[size])
        print(f"{size:>6} points at {CLIENT[0]} x {CLIENT[1]}: {m:.1f} MiB resident (median), {m - base:+.1f} MiB")


if __name__ == "__main__":
    main()
