"""What the averaged curve (V) and the peak trace (M) cost: the whole Wine
session's processor time and the frames presented a second (from the frame
log) in the waterfall, for each choice back to back in the same run:

  - off: no average, no trace (the defaults);
  - average: V on;
  - peak hold: M once, under music, whose notes leave peaks falling;
  - average + peak hold: both.

Each case plays music (plucked notes over a bass: the live curve and the trace
keep moving), and also the tail of a burst followed by digital silence, where
only the falling peak-hold trace asks for frames. The choices are seeded in the
registry before the program starts. With --before DIR each run of a case is
made with DIR's programs and then with this tree's, back to back. Medians over
--repeat runs. A figure, not a test.

Run: flock /work/bench.lock taskset -c 0-5 /usr/bin/python3 bench/traces_cpu.py
       [SECONDS] [--repeat N] [--size WxH] [--before DIR] [--only WORD...]
"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown  # noqa: E402
from frame_pacing_cpu import logged, make_music  # noqa: E402
from session_cpu import SessionClock  # noqa: E402


SETTLE = 3.0
# name: (Average, PeakTrace)
CHOICES = [("off", 0, 0), ("average", 1, 0), ("peak hold", 0, 1), ("average + peak hold", 1, 1)]


def make_bursts(path, seconds=40, rate=48000):
    """A loud 3 kHz burst of 300 ms every 8 s, silence between: after each, the
    peak-hold trace stands a second and falls for several while nothing else moves."""
    t = np.arange(int(0.3 * rate)) / rate
    burst = np.round(16384 * np.sin(2 * np.pi * 3000 * t))
    period = np.concatenate([burst, np.zeros(int(7.7 * rate))])
    return harness.write_wave(path, np.tile(period, seconds // 8))


def measure(template, bin_dir, signal, average, trace, seconds, size):
    with harness.WinEnv(template) as env:
        wav = env.root / f"{signal}.wav"
        make_music(wav) if signal == "music" else make_bursts(wav)
        env.reg_add("Average", average)
        env.reg_add("PeakTrace", trace)
        env.start_tone(wav=wav)
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        app = Analyser(env, "traces-cpu")
        app.start(program=bin_dir / "analyser.exe", ready=labels_shown)
        width, height = size
        app.resize(width, height)
        app.wait_size(width, height)
        app.wait_for(lambda img: img.shape[1] == width and labels_shown(img), 120, "the picture at its size")
        time.sleep(SETTLE)
        clock = SessionClock(env.prefix, [env.xvfb.pid, env.pulse.pid])
        lines0 = len(logged(log))
        t0 = time.monotonic()
        session, _ = clock.run_for(seconds)
        span = time.monotonic() - t0
        frames = len(logged(log)[lines0:]) / span
        app.close(timeout=120)
        return session, frames


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1])
    parser.add_argument("seconds", nargs="?", type=float, default=16.0)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--size", default="800x600")
    parser.add_argument("--before", type=Path)
    parser.add_argument("--only", nargs="+", default=[])
    args = parser.parse_args()
    builds = ([("before", args.before)] if args.before else []) + [("after", harness.BIN)]
    cases = [(signal, *choice) for signal in ("music", "bursts") for choice in CHOICES
             if not args.only or any(w in f"{signal}, {choice[0]}" for w in args.only)]
    size = tuple(int(v) for v in args.size.split("x"))
    print(f"traces_cpu: {args.seconds:.0f} s a run, {args.repeat} runs a case, {args.size}, "
          f"{len(os.sched_getaffinity(0))} of {os.cpu_count()} cores ({sorted(os.sched_getaffinity(0))}), "
          f"load average {os.getloadavg()[0]:.1f}", flush=True)
    results = {}
    with harness.TemplatePrefix() as template:
        for _ in range(args.repeat):
            for signal, name, average, trace in cases:
                for label, bin_dir in builds:
                    r = measure(template, bin_dir, signal, average, trace, args.seconds, size)
                    results.setdefault((signal, name, label), []).append(r)
                    print(f"  {signal}, {name}, {label}: {r[0]:.1f}% at {r[1]:.1f} fps", flush=True)
    print(f"\n{'signal':<8} {'choice':<22} {'build':<7} {'CPU':>7} {'fps':>6}  CPU per run")
    for signal, name, _, _ in cases:
        for label, _ in builds:
            rows = results[(signal, name, label)]
            print(f"{signal:<8} {name:<22} {label:<7} {statistics.median(r[0] for r in rows):>6.1f}% "
                  f"{statistics.median(r[1] for r in rows):>6.1f}  " + ", ".join(f"{r[0]:.1f}" for r in rows))
    print("Whole Wine session (wineserver, the program, Wine's helpers) in % of one core; medians of the runs.")


if __name__ == "__main__":
    main()
