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
from test_capture_audio_server import PROBE

DEVICE = "Monitor of Null Output"


class NamedProbe:
    def __init__(self, env, device):
        self.status = env.root / "capture-status"
        self.stop_file = env.root / "capture-status.stop"
        args = [f"Z:{self.status}"] + ([device] if device else [])
        self.process = env.start(PROBE, *args)

    def read(self):
        try:
            text = self.status.read_text()
        except FileNotFoundError:
            return {}
        return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)

    def close(self):
        self.stop_file.touch()
        return self.process.wait(timeout=60)


def measure(template, device, seconds):
    with harness.WinEnv(template) as env:
        env.start_tone(1000)
        probe = NamedProbe(env, device)
        harness.wait_until(lambda: int(probe.read().get("blocks", 0)) >= 3, 60, message="the first blocks")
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
