#!/usr/bin/python3
"""measure_source_switch.py [ROUNDS]
Prints the time from a press of I to the new source's first block on screen:
under the sources of test_sources.py (a silent default, two monitors carrying
1000 and 3000 Hz), the analyser is taken round its cycle ROUNDS times, and for
each press that lands on a monitor, the time until its tone's peak is seen in
a screenshot is printed, with the screenshot's own time as the resolution.
Not a test: figures. Run pinned, for example:
  flock /work/bench.lock taskset -c 11-14 /usr/bin/python3 tests/e2e/measure_source_switch.py 3
"""

import statistics
import sys
import time

import harness
from analyser_helpers import Analyser
from source_helpers import set_up_sources, status_line, tone_a, tone_b


def measure(rounds):
    times, shots = [], []
    with harness.TemplatePrefix() as template, harness.WinEnv(template) as env:
        set_up_sources(env)
        app = Analyser(env, "measure-source-switch").start(180)
        app.wait_for(lambda img: status_line(img) is not None, 30, "the status line")
        for _ in range(rounds * 4):
            before_a, before_b = tone_a(app.shot()), tone_b(app.last)
            app.key("i")
            pressed = time.monotonic()
            deadline = pressed + 10
            while time.monotonic() < deadline:
                taken = time.monotonic()
                img = app.shot()
                shots.append(time.monotonic() - taken)
                if (tone_a(img) and not before_a) or (tone_b(img) and not before_b):
                    times.append(time.monotonic() - pressed)
                    break
        assert app.close() == 0
    return times, shots


def main(argv):
    rounds = int(argv[0]) if argv else 3
    times, shots = measure(rounds)
    ms = sorted(round(t * 1000) for t in times)
    print(f"I to the new monitor's tone on screen, {len(ms)} switches: median {statistics.median(ms)} ms, "
          f"min {ms[0]} ms, max {ms[-1]} ms; all {ms}")
    print(f"one screenshot takes {statistics.median(shots) * 1000:.0f} ms (median), the resolution of these figures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
