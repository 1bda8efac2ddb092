#!/usr/bin/python3
"""measure_live_frames.py [SECONDS]
Prints, from the analyser's frame log (render/device/FrameLog.h), how often the live
row is drawn while a 1000 Hz tone plays, in the waterfall, the spectrogram and
the oscilloscope at 800 x 600: frames, live updates and history rows a second,
the presented rectangle's median height, and the whole session's processor
time (the analyser process). Not a test: figures.
Run pinned and alone, for example:
  flock /work/bench.lock taskset -c 9-14 /usr/bin/python3 tests/e2e/measure_live_frames.py 20
"""

import os
import statistics
import sys
import time

import harness
from analyser_helpers import Analyser, tone_at, tone_column

TICKS = os.sysconf("SC_CLK_TCK")
MODES = ("waterfall", "spectrogram", "oscilloscope")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def frames(log):
    found = []
    for line in (log.read_text().splitlines() if log.exists() else []):
        words = line.split()
        found.append({words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)})
    return found


def measure(template, seconds):
    with harness.WinEnv(template) as env:
        env.start_tone(1000)
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        app = Analyser(env, "live-frames")
        app.start(ready=lambda img: tone_at(img, 1, tone_column(1000, wide=True)))
        app.resize(800, 600)
        app.wait_size(800, 600)
        for mode in MODES:
            time.sleep(3)
            first, cpu0, t0 = len(frames(log)), cpu_seconds(app.pid), time.monotonic()
            time.sleep(seconds)
            taken, cpu1, t1 = frames(log)[first:], cpu_seconds(app.pid), time.monotonic()
            span = t1 - t0
            live = sum(f.get("live", 0) for f in taken)
            rows = sum(f.get("rows", 0) for f in taken)
            partial = [f["height"] for f in taken if f.get("height", 600) < 600]
            height = statistics.median(partial) if partial else 600
            print(f"{mode:12s} 800 x 600: {len(taken) / span:5.1f} frames/s, {live / span:5.1f} live updates/s, "
                  f"{rows / span:4.2f} history rows/s, {len(partial)} of {len(taken)} frames presented a "
                  f"rectangle (median height {height} rows), analyser process {100 * (cpu1 - cpu0) / span:.0f} %")
            app.key("space")
        assert app.close(timeout=120) == 0


def main(argv):
    seconds = float(argv[0]) if argv else 20.0
    print(f"{len(os.sched_getaffinity(0))} cores")
    with harness.TemplatePrefix() as template:
        measure(template, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
