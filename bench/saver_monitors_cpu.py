"""The screen saver's whole Wine session's processor time on one monitor and on a
desktop of two (harness.TwoMonitorEnv: a Xephyr with two screens of the same
size), with a 1000 Hz tone playing: what drawing the display on the second
monitor costs. Each run starts the saver afresh, waits until the tone shows on
every monitor that draws it, lets it settle and counts the session's CPU
(bench/session_cpu.py: every process Wine runs for the run's own prefix); the X
servers' share (the Xvfb, and the Xephyr inside it) is printed apart, and the
primary window's frames a second from its frame log. With --before DIR the
saver of DIR (whose second monitor stays black) runs too, in both cases. The
cases are interleaved, --repeat rounds; medians are printed. A figure, not a test.

Run: flock /work/bench.lock taskset -c 9-14 /usr/bin/python3 bench/saver_monitors_cpu.py
       [SECONDS] [--repeat N] [--before DIR]
"""

import argparse
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
import harness  # noqa: E402
from analyser_helpers import Analyser, tone_at, tone_column  # noqa: E402
from session_cpu import SessionClock  # noqa: E402

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
WIDTH, HEIGHT = harness.MONITOR
SETTLE = 3.0
# Where the pointer rests: on the primary monitor, below the picture's text.
REST = (600, 600)


def monitor_parts(img, count):
    return [img[:HEIGHT, i * WIDTH:(i + 1) * WIDTH] for i in range(count)]


def logged_frames(path):
    try:
        return len(path.read_text().splitlines())
    except OSError:
        return 0


def measure(template, saver, monitors, draws_second, seconds):
    """One run: (session %, X servers %, primary frames a second)."""
    make = (lambda: harness.TwoMonitorEnv(template)) if monitors == 2 else \
        (lambda: harness.WinEnv(template, screen=harness.MONITOR))
    with make() as env:
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        env.start_tone(1000)
        env.xdotool("mousemove", *REST)
        program = Analyser(env, "saver-cpu").launch(saver, "/s")
        env.find_window("Varnelscope", timeout=180)
        showing = monitors if draws_second else 1

        def shown():
            if program.proc.poll() is not None:
                raise RuntimeError(f"the saver ended with {program.proc.returncode}")
            return all(tone_at(part, GREEN, WIDE_1K) for part in monitor_parts(env.screenshot(), showing))
        harness.wait_until(shown, 120, interval=0.3, message="the tone on every monitor that draws it")
        time.sleep(SETTLE)
        servers = [env.xvfb.pid] + ([env.xephyr.pid] if monitors == 2 else [])
        clock = SessionClock(env.prefix, servers)
        frames0 = logged_frames(log)
        t0 = time.monotonic()
        session, extra = clock.run_for(seconds)
        fps = (logged_frames(log) - frames0) / (time.monotonic() - t0)
        if program.proc.poll() is not None:
            raise RuntimeError(f"the saver ended with {program.proc.returncode} while measured")
        env.xdotool("mousemove", REST[0] + 20, REST[1])
        program.proc.wait(timeout=60)
        return session, sum(extra.values()), fps


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1])
    parser.add_argument("seconds", nargs="?", type=float, default=15.0)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--before", type=Path, help="a folder holding the saver.scr to compare")
    args = parser.parse_args()
    savers = ([("before", args.before / "saver.scr", False)] if args.before else []) + \
        [("this tree", harness.SAVER, True)]
    cases = [(name, saver, monitors, draws and monitors == 2)
             for monitors in (1, 2) for name, saver, draws in savers]
    results = {(name, monitors): [] for name, _, monitors, _ in cases}
    print(f"saver_monitors_cpu: {args.seconds:.0f} s a run, {args.repeat} rounds, "
          f"{WIDTH} x {HEIGHT} a monitor", flush=True)
    with harness.TemplatePrefix() as template:
        for round_ in range(args.repeat):
            for name, saver, monitors, draws_second in cases:
                row = measure(template, saver, monitors, draws_second, args.seconds)
                results[(name, monitors)].append(row)
                print(f"  round {round_ + 1}, {name}, {monitors} monitor(s): session {row[0]:.1f} %, "
                      f"X servers {row[1]:.1f} %, {row[2]:.1f} frames a second", flush=True)
    for (name, monitors), rows in results.items():
        med = [statistics.median(r[i] for r in rows) for i in range(3)]
        spread = [r[0] for r in rows]
        print(f"{name}, {monitors} monitor(s): session median {med[0]:.1f} % of a core "
              f"({min(spread):.1f} to {max(spread):.1f}), X servers {med[1]:.1f} %, "
              f"{med[2]:.1f} frames a second, over {len(rows)} runs", flush=True)


if __name__ == "__main__":
    main()
