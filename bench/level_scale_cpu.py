"""The whole Wine session's processor time with the dBFS level scale against the
automatic scale: the analyser listening to the same three tones, in the waterfall
and the spectrogram, at 800 x 600 and 1920 x 1080, the two scales run back to back
(interleaved, --repeat times each) in fresh prefixes whose registry holds the
scale (LevelScale 0 or 1); medians are printed, with the frames presented a
second and the pixels they presented (millions a second, from the frame log).
With --before DIR each round runs DIR's analyser and then this tree's, both
scales each, so that the load of the machine falls on both alike. A figure,
not a test.

Run: flock /work/bench.lock taskset -c 9-14 /usr/bin/python3 bench/level_scale_cpu.py
       [SECONDS] [--repeat N] [--size WxH] [--before DIR]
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
sys.path.insert(0, str(HERE))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown  # noqa: E402
from session_cpu import SessionClock  # noqa: E402
from test_level_scale import write_tones  # noqa: E402

SIZES = [((800, 600), (1280, 1024)), ((1920, 1080), (2000, 1200))]
MODES = {"waterfall": 1, "spectrogram": 0}
SCALES = {"automatic": 0, "dBFS": 1}
SETTLE = 3.0


def measure(template, program, client, screen, mode, scale, seconds):
    """(session CPU %, frames a second, presented Mpx a second) of one run."""
    env = harness.WinEnv(template, screen=screen)
    env.__enter__()
    try:
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        env.reg_add("WorkMode", mode)
        env.reg_add("LevelScale", scale)
        env.start_tone(wav=write_tones(env.root / "three-levels.wav", seconds=60))
        app = Analyser(env, "level-scale-cpu")
        app.start(program=program, ready=labels_shown)
        app.resize(*client)
        app.wait_size(*client)
        app.wait_for(lambda img: img.shape[1] == client[0] and labels_shown(img), 120, "the picture at its size")
        time.sleep(SETTLE)
        clock = SessionClock(env.prefix, [env.xvfb.pid, env.pulse.pid])
        frames0 = len(log.read_text().splitlines()) if log.exists() else 0
        t0 = time.monotonic()
        session, _ = clock.run_for(seconds)
        span = time.monotonic() - t0
        frames = log.read_text().splitlines()[frames0:]
        app.close(timeout=120)
        return session, len(frames) / span, sum(presented_pixels(line) for line in frames) / span / 1e6
    finally:
        env.close()


def presented_pixels(line):
    """The width times the height a frame log line says its frame presented."""
    words = line.split()
    fields = dict(zip(words[0::2], words[1::2]))
    return int(fields.get("width", 0)) * int(fields.get("height", 0))


def median_of(runs, field):
    return statistics.median(run[field] for run in runs)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1].split("(")[0])
    parser.add_argument("seconds", nargs="?", type=float, default=15.0)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--size", help="only this client size, e.g. 1920x1080")
    parser.add_argument("--before", type=Path, help="a directory holding the analyser to compare with")
    args = parser.parse_args()
    sizes = [(client, screen) for client, screen in SIZES if args.size in (None, f"{client[0]}x{client[1]}")]
    if not sizes:
        parser.error(f"no case at {args.size}; sizes: " + ", ".join(f"{c[0]}x{c[1]}" for c, _ in SIZES))
    builds = ([("before", args.before)] if args.before else []) + [("after" if args.before else "", harness.BIN)]
    print(f"level_scale_cpu: {', '.join(str(b) for _, b in builds)}, {args.seconds:.0f} s a run, {args.repeat} runs a case, "
          f"{len(os.sched_getaffinity(0))} of {os.cpu_count()} cores ({sorted(os.sched_getaffinity(0))})", flush=True)
    table = []
    with harness.TemplatePrefix() as template:
        for client, screen in sizes:
            for mode_name, mode in MODES.items():
                runs = {(build, name): [] for build, _ in builds for name in SCALES}
                for _ in range(args.repeat):
                    for build, directory in builds:
                        for scale_name, scale in SCALES.items():
                            run = measure(template, directory / "analyser.exe", client, screen, mode, scale,
                                          args.seconds)
                            runs[(build, scale_name)].append(run)
                            print(f"  {client[0]}x{client[1]} {mode_name} {build} {scale_name}: {run[0]:.1f}% at "
                                  f"{run[1]:.2f} fps, {run[2]:.1f} Mpx/s presented", flush=True)
                for build, _ in builds:
                    table.append((f"{client[0]}x{client[1]} {mode_name} {build}".strip(),
                                  runs[(build, "automatic")], runs[(build, "dBFS")]))
    print()
    print(f"{'case':<31} {'automatic':>10} {'fps':>6} {'Mpx/s':>6} {'dBFS':>8} {'fps':>6} {'Mpx/s':>6} "
          f"{'difference':>11} {'goal':>5}")
    for name, auto, dbfs in table:
        print(f"{name:<31} {median_of(auto, 0):>9.1f}% {median_of(auto, 1):>6.2f} {median_of(auto, 2):>6.1f} "
              f"{median_of(dbfs, 0):>7.1f}% {median_of(dbfs, 1):>6.2f} {median_of(dbfs, 2):>6.1f} "
              f"{median_of(dbfs, 0) - median_of(auto, 0):>+10.1f} {'+2':>5}")
    print("Whole Wine session in % of one core, medians of the runs; the same tones, sizes and cores for both.")


if __name__ == "__main__":
    main()
