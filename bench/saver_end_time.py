"""How long the screen saver's full-screen run takes to end after a pointer move,
on one monitor and on a desktop of two (harness.TwoMonitorEnv: a Xephyr with two
screens), with a 1000 Hz tone playing: from the move (xdotool) to the process's
end, each run started afresh once its picture shows the tone. With --before
DIR, the saver of DIR runs first in each case. A figure, not a test.

Run: /usr/bin/python3 bench/saver_end_time.py [RUNS] [--before DIR]
"""

import argparse
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402
from analyser_helpers import Analyser, tone_at, tone_column  # noqa: E402

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
WIDTH, HEIGHT = harness.MONITOR


def end_times(env, saver, runs, rest):
    times = []
    for run in range(runs):
        env.xdotool("mousemove", *rest)
        program = Analyser(env, f"saver-end-{run}").launch(saver, "/s")
        env.find_window("Varnelscope", timeout=180)
        harness.wait_until(lambda: tone_at(env.screenshot()[:, :WIDTH], GREEN, WIDE_1K), 120,
                           interval=0.3, message="the tone on the primary monitor")
        start = time.monotonic()
        env.xdotool("mousemove", rest[0] + 5, rest[1])
        code = program.proc.wait(timeout=60)
        times.append(time.monotonic() - start)
        env.wait_idle()
        if code != 0:
            raise SystemExit(f"the saver ended with {code}")
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runs", nargs="?", type=int, default=5)
    parser.add_argument("--before", type=Path, help="a folder holding the saver.scr to compare")
    args = parser.parse_args()
    savers = ([("before", args.before / "saver.scr")] if args.before else []) + [("this tree", harness.SAVER)]
    with harness.TemplatePrefix() as template:
        for monitors, make, rest in [
                ("one monitor", lambda: harness.WinEnv(template, screen=harness.MONITOR), (600, 600)),
                ("two monitors", lambda: harness.TwoMonitorEnv(template), (WIDTH + 800, 600))]:
            with make() as env:
                env.start_tone(1000)
                for name, saver in savers:
                    times = end_times(env, saver, args.runs, rest)
                    print(f"{monitors}, {name}: median {statistics.median(times):.2f} s, "
                          f"{min(times):.2f} to {max(times):.2f} s over {len(times)} runs", flush=True)


if __name__ == "__main__":
    main()
