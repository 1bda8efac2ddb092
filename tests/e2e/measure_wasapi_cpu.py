#!/usr/bin/python3
"""measure_wasapi_cpu.py [SECONDS]
Prints the processor time of the thread that reads the audio engine's source
(wasapi_probe.exe: the reader, the conversion and the analysis of each block),
with a 1000 Hz tone playing into the private server's sink, for each server
rate and each of the engine or the program converting. Not a test: figures.
Run pinned and alone, for example:
  flock /work/bench.lock taskset -c 11-14 /usr/bin/python3 tests/e2e/measure_wasapi_cpu.py 30
"""

import sys
import time

import harness
from test_wasapi_source import serve_at, start_probe


def measure(template, rate, program_converts, seconds):
    with harness.WinEnv(template) as env:
        serve_at(env, rate)
        probe = start_probe(env, program_converts)
        probe.wait_for("blocks", 2, 60, "the first blocks")
        start = probe.read()
        time.sleep(seconds)
        end = probe.read()
        assert probe.close() == 0
    cpu = int(end["cpu_ms"]) - int(start["cpu_ms"])
    run = int(end["run_ms"]) - int(start["run_ms"])
    blocks = int(end["blocks"]) - int(start["blocks"])
    mode = "program converts" if program_converts else "engine asked"
    print(f"server {rate} Hz, {mode:16s} (stream {end['stream_rate']} Hz, {end['stream_channels']} ch): "
          f"reader thread {cpu} ms over {run} ms = {100.0 * cpu / run:.2f} % of one core, "
          f"{blocks} blocks ({blocks / (run / 1000.0):.2f}/s)")


def main(argv):
    seconds = float(argv[0]) if argv else 30.0
    with harness.TemplatePrefix() as template:
        for rate in (48000, 44100):
            for program_converts in (False, True):
                measure(template, rate, program_converts, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
