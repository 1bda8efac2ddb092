"""Prints the processor time that capture takes under Wine with no audio server
(the capture thread retrying on its back-off) beside the same with a server and
silence (a device delivering), each over the same stretch: for the analyser as a
whole (which draws all the while), and for capture_probe.exe, which does nothing
but capture and a status file, thread by thread. A figure, not a test.

Run: VARNELSCOPE_BIN=<windows build>/bin /usr/bin/python3 bench/capture_idle_cpu.py [SECONDS]
"""

import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402
from analyser_helpers import Analyser  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid, task=None):
    path = f"/proc/{pid}/stat" if task is None else f"/proc/{pid}/task/{task}/stat"
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def thread_cpu(pid):
    return {task: cpu_seconds(pid, task) for task in os.listdir(f"/proc/{pid}/task")}


def measure(template, audio, seconds):
    with harness.WinEnv(template, audio=audio) as env:
        app = Analyser(env, "bench").start()
        time.sleep(5)  # past the start-up's own work
        before, start = cpu_seconds(app.pid), time.monotonic()
        time.sleep(seconds)
        used = cpu_seconds(app.pid) - before
        elapsed = time.monotonic() - start
        app.close()
        return 100 * used / elapsed


def measure_probe(template, audio, seconds):
    """Per cent of one core over the stretch: the whole probe, and its busiest
    thread other than the main one (whose own loop polls a stop file)."""
    with harness.WinEnv(template, audio=audio) as env:
        status = env.root / "status"
        probe = env.start(harness.BIN / "capture_probe.exe", f"Z:{status}")
        harness.wait_until(status.exists, 120, message="the probe's status")
        time.sleep(5)
        before, tasks, start = cpu_seconds(probe.pid), thread_cpu(probe.pid), time.monotonic()
        time.sleep(seconds)
        used = cpu_seconds(probe.pid) - before
        after = thread_cpu(probe.pid)
        elapsed = time.monotonic() - start
        others = [after[t] - tasks[t] for t in after if t in tasks and int(t) != probe.pid]
        (env.root / "status.stop").touch()
        probe.wait(timeout=60)
        return 100 * used / elapsed, 100 * max(others, default=0) / elapsed


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 30
    root = Path(tempfile.mkdtemp(prefix="vs-bench."))
    try:
        template = root / "prefix"
        harness.make_template_prefix(template)
        without = measure(template, False, seconds)
        with_device = measure(template, True, seconds)
        probe_without = measure_probe(template, False, seconds)
        probe_with = measure_probe(template, True, seconds)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"analyser.exe over {seconds:.0f} s: no audio server {without:.1f} % of one core, "
          f"a device delivering silence {with_device:.1f} %")
    print(f"capture_probe.exe over {seconds:.0f} s: no audio server {probe_without[0]:.1f} % "
          f"(busiest other thread {probe_without[1]:.1f} %), a device delivering silence "
          f"{probe_with[0]:.1f} % (busiest other thread {probe_with[1]:.1f} %)")


if __name__ == "__main__":
    main()
