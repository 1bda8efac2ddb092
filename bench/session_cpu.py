"""The processor time of a whole Wine session: every process of one prefix that
Wine runs (its wineserver, the program, Wine's own helpers), summed from
/proc/PID/stat over a stretch of time. Processes that start inside the stretch
count from their start, those that end count up to their last reading: the list
is read again every half second."""

import os
import time
from pathlib import Path

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of a process, in seconds; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICK


def is_wine_process(pid, prefix):
    """A process Wine runs for prefix: its executable is one of Wine's (the loader
    a Windows program runs in, or the wineserver) and its WINEPREFIX is prefix.
    The audio server and the tone players of the same environment are not."""
    try:
        exe = os.readlink(f"/proc/{pid}/exe")
        environ = Path(f"/proc/{pid}/environ").read_bytes()
    except OSError:
        return False
    return "/wine" in exe and f"WINEPREFIX={prefix}".encode() in environ.split(b"\0")


def wine_pids(prefix):
    return [int(e) for e in os.listdir("/proc") if e.isdigit() and is_wine_process(int(e), prefix)]


class SessionClock:
    """Counts the Wine session's CPU seconds from start() to stop()."""

    def __init__(self, prefix, extra=()):
        self.prefix = str(prefix)
        self.extra = list(extra)   # further pids counted apart (the X server, the audio server)
        self.base = {}
        self.last = {}

    def _read(self, pids):
        for pid in pids:
            t = cpu_seconds(pid)
            if t is not None:
                self.last[pid] = t
                self.base.setdefault(pid, 0.0)

    def start(self):
        self.t0 = time.monotonic()
        for pid in wine_pids(self.prefix) + self.extra:
            t = cpu_seconds(pid)
            if t is not None:
                self.base[pid] = self.last[pid] = t

    def run_for(self, seconds):
        """Reads the process list every half second for seconds; returns
        (session %, {extra pid: %}) of one core over the stretch."""
        self.start()
        end = self.t0 + seconds
        while time.monotonic() < end:
            time.sleep(min(0.5, max(0.0, end - time.monotonic())))
            self._read(wine_pids(self.prefix) + self.extra)
        span = time.monotonic() - self.t0
        used = {pid: self.last[pid] - self.base[pid] for pid in self.last}
        session = sum(v for pid, v in used.items() if pid not in self.extra)
        return 100 * session / span, {pid: 100 * used.get(pid, 0.0) / span for pid in self.extra}
