"""The running analyser's processor time and presented frames under Wine, with
the frame loop's three loads: idle with no audio server, a 1000 Hz tone, and the
tone with a stream of 2000 posted messages a second to the window
(message_stream.exe). With --before DIR, each case runs first with the programs
of DIR, then with this tree's, back to back. A figure, not a test.

Run: /usr/bin/python3 bench/frame_loop_cpu.py [SECONDS] [--before DIR]
(pin it, e.g. taskset -c 11-14, and say how many cores it had)
"""

import argparse
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown, tone_at, tone_column  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
BLOCKS_PER_SECOND = 48000 / 8192
STREAM_RATE = 2000


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def presented(log):
    return len(log.read_text().splitlines()) if log.exists() else 0


def measure(template, bin_dir, tone, stream, seconds):
    with harness.WinEnv(template, audio=tone) as env:
        if tone:
            env.start_tone(1000)
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        app = Analyser(env, "bench")
        ready = (lambda img: tone_at(img, 1, tone_column(1000, wide=True))) if tone else labels_shown
        app.start(program=bin_dir / "analyser.exe", ready=ready)
        streamer = None
        if stream:
            # Past the stream's own start-up, then measured while it runs.
            streamer = env.start(harness.BIN / "message_stream.exe", str(STREAM_RATE), str(seconds + 10))
            time.sleep(4)
        else:
            time.sleep(3)
        cpu0, frames0, t0 = cpu_seconds(app.pid), presented(log), time.monotonic()
        time.sleep(seconds)
        cpu1, frames1, t1 = cpu_seconds(app.pid), presented(log), time.monotonic()
        if streamer:
            streamer.wait(timeout=120)
        code = app.close(timeout=120)
        return 100 * (cpu1 - cpu0) / (t1 - t0), (frames1 - frames0) / (t1 - t0), code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("seconds", nargs="?", type=float, default=30.0)
    parser.add_argument("--before", type=Path)
    args = parser.parse_args()
    builds = ([("before", args.before)] if args.before else []) + [("after", harness.BIN)]
    cases = [("idle, no audio server", False, False), ("1000 Hz tone", True, False),
             (f"tone + {STREAM_RATE} posted/s", True, True)]
    print(f"frame_loop_cpu: {args.seconds:.0f} s per case, {len(os.sched_getaffinity(0))} cores; "
          f"a block every {1000 / BLOCKS_PER_SECOND:.1f} ms ({BLOCKS_PER_SECOND:.2f} per second)")
    rows = []
    with harness.TemplatePrefix() as template:
        for name, tone, stream in cases:
            for label, bin_dir in builds:
                rows.append((name, label, *measure(template, bin_dir, tone, stream, args.seconds)))
                print(f"  {name}, {label}: done", flush=True)
    print(f"\n{'case':<24} {'build':<7} {'CPU':>8} {'frames/s':>9} {'exit':>5}")
    for name, label, cpu, fps, code in rows:
        print(f"{name:<24} {label:<7} {cpu:>7.2f}% {fps:>9.2f} {code:>5}")
    print("CPU of the analyser's process in % of one core; frames from its frame log.")


if __name__ == "__main__":
    main()
