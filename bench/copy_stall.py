"""How long Ctrl+C holds up the display: the analyser runs with the tone
playing (a live frame at every short buffer, about 21 ms) and its frame log
watched; Ctrl+C is pressed PRESSES times, a second apart. For each press the
longest gap between two frames logged in the half second after it is set
against the longest gap in the half second before the next press, with no
copy. Medians and maxima over the presses, and the median gap between any two
frames of the run. A figure, not a test.

Run: flock /work/benchB.lock taskset -c 6-11 /usr/bin/python3 bench/copy_stall.py [PRESSES]
"""

import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown  # noqa: E402

WINDOW = 0.5


def watch(log, arrivals, stop):
    """The time each frame line appears in the log, polled every millisecond."""
    seen = 0
    while not stop.is_set():
        try:
            count = len(log.read_text().splitlines())
        except OSError:
            count = 0
        now = time.monotonic()
        arrivals.extend([now] * (count - seen))
        seen = max(seen, count)
        time.sleep(0.001)


def longest_gap(arrivals, start, end):
    inside = [t for t in arrivals if start <= t <= end]
    return max((b - a for a, b in zip(inside, inside[1:])), default=float("nan"))


def main():
    presses = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    with harness.TemplatePrefix() as template, harness.WinEnv(template) as env:
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        env.start_tone(1000)
        app = Analyser(env, "copy-stall").start(180, ready=labels_shown)
        time.sleep(3)
        arrivals, stop = [], threading.Event()
        watcher = threading.Thread(target=watch, args=(log, arrivals, stop))
        watcher.start()
        app.focus()
        times = []
        for _ in range(presses):
            times.append(time.monotonic())
            env.xdotool("key", "ctrl+c")
            time.sleep(1.0)
        stop.set()
        watcher.join()
        # A figure for presses that copied nothing would say nothing.
        targets = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], env=env.env,
                                 capture_output=True, timeout=30).stdout
        app.close()
    if b"image/bmp" not in targets:
        sys.exit("no bitmap on the clipboard after the presses: Ctrl+C did not copy")
    after = [longest_gap(arrivals, t, t + WINDOW) * 1000 for t in times]
    before = [longest_gap(arrivals, t + 1.0 - WINDOW, t + 1.0) * 1000 for t in times]
    print(f"{presses} presses of Ctrl+C, the longest gap between frames in {WINDOW} s (ms):")
    print(f"  after a copy : median {statistics.median(after):6.1f}  max {max(after):6.1f}")
    print(f"  without copy : median {statistics.median(before):6.1f}  max {max(before):6.1f}")
    excess = [a - b for a, b in zip(after, before)]
    print(f"  after - without, press by press: median {statistics.median(excess):+6.1f}  max {max(excess):+6.1f}")
    gaps = [(b - a) * 1000 for a, b in zip(arrivals, arrivals[1:])]
    print(f"  every gap    : median {statistics.median(gaps):6.1f}  over {len(gaps)} gaps")
    # A stall longer than a frame shows as a gap of more than two.
    long = 2 * statistics.median(gaps) + 1.0
    print(f"  spans with a gap over {long:.1f} ms: after a copy {sum(g > long for g in after)} of {presses},"
          f" without {sum(g > long for g in before)} of {presses}")


if __name__ == "__main__":
    main()
