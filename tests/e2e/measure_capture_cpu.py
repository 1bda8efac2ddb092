#!/usr/bin/python3
"""measure_capture_cpu.py [SECONDS]
Prints the processor time of the capture thread (capture_probe.exe: the
supervisor, the wave-in source and the analysis of each block) while a
1000 Hz tone plays, for the default input and for a recording device chosen
by its full name (the monitor of the environment's sink). Not a test: figures.
Run pinned and alone, for example:
  flock /work/bench.lock taskset -c 11-14 /usr/bin/python3 tests/e2e/measure_capture_cpu.py 30
"""

import sys
import time

import harness
from probe_helpers import StatusProbe
from test_capture_audio_server import PROBE

DEVICE = "Monitor of Null Output"


def measure(template, device, seconds):
    with harness.WinEnv(template) as env:
        env.start_tone(1000)
        probe = StatusProbe(env, PROBE, "capture-status", *([device] if device else []))
        probe.wait_for("blocks", 3, 60, "the first blocks")
        start = probe.read()
        time.sleep(seconds)
        end = probe.read()
        assert probe.close() == 0
    cpu = int(end["capture_cpu_ms"]) - int(start["capture_cpu_ms"])
    run = int(end["run_ms"]) - int(start["run_ms"])
    blocks = int(end["blocks"]) - int(start["blocks"])
    name = f"device '{device}'" if device else "default input"
    print(f"wave-in, {name}: capture thread {cpu} ms over {run} ms = {100.0 * cpu / run:.2f} % of one core, "
          f"{blocks} blocks ({blocks / (run / 1000.0):.2f}/s)")


def main(argv):
    seconds = float(argv[0]) if argv else 30.0
    with harness.TemplatePrefix() as template:
        for device in (None, DEVICE):
            measure(template, device, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
