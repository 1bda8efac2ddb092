"""What the analyser's frames cost when little or nothing visible changes: the
whole Wine session's processor time and the frames presented a second (from the
frame log) at 800 x 600 in the waterfall, for

  - digital silence, and noise of 3 LSB (a quiet room): a live row that changes
    nothing visible owes no frame (about 5.9 frames a second, the history
    rows');
  - a 1000 Hz tone, and music (made up here: plucked notes over a bass), which
    stay live; the music with the pointer moved over the window 2, 60, 250 and
    1000 times a second (real X pointer motion, XTest): the moves ride on the
    live frames; under the fastest stream the time from the H key to the first
    frame drawn without the help line is measured too (the text log);
  - the music with the window minimised (a window manager runs for it): no
    frames at all;
  - the same streams of moves over a window that does nothing with them
    (idle_window.exe, no sound): what Wine and the X server cost for the moves
    alone, which any window pays; "reads pointer" has that window read the
    pointer's place and the window under it at each move, "paced" has it look
    at input again only 16 ms after a pass that took a move. The moves the
    window took a second are printed too.

The session's figure is the Wine processes of the run's own prefix; the X
server's share is printed apart, and the program making the moves (this
script) is in neither.

With --before DIR each run of a case is made with DIR's programs and then with
this tree's, back to back, --repeat times (the idle window's cases once, with
this tree's); medians are printed. Besides the
frames and the live frames a second, the frames that show the level meter's bar
alone ("bar/s": no live row, no history row; only from a frame log that names
the bar, else "-"). A figure, not a test.

Run: flock /work/bench.lock taskset -c 0-5 /usr/bin/python3 bench/frame_pacing_cpu.py
       [SECONDS] [--repeat N] [--before DIR] [--only WORD...]
"""

import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown, tone_at, tone_column  # noqa: E402
from session_cpu import SessionClock  # noqa: E402

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
SETTLE = 3.0
HELP_WORD = "'h'"   # in the help line only

# name: (signal, pointer moves a second, minimised)
CASES = [
    ("digital silence", "silence", 0, False),
    ("noise of 3 LSB", "noise", 0, False),
    ("1000 Hz tone", "tone", 0, False),
    ("music", "music", 0, False),
    ("music + 2 moves/s", "music", 2, False),
    ("music + 60 moves/s", "music", 60, False),
    ("music + 250 moves/s", "music", 250, False),
    ("music + 1000 moves/s", "music", 1000, False),
    ("music, minimised", "music", 0, True),
    ("idle window", "window", 0, False),
    ("idle window + 60 moves/s", "window", 60, False),
    ("idle window + 250 moves/s", "window", 250, False),
    ("idle window + 1000 moves/s", "window", 1000, False),
    ("idle window, reads pointer + 1000 moves/s", "window cursor", 1000, False),
    ("idle window, paced + 1000 moves/s", "window paced", 1000, False),
]
IDLE_WINDOW = HERE.parent / "build" / "windows" / "bin" / "idle_window.exe"


def make_noise(path, lsb=3, seconds=30):
    """White noise of peak lsb LSB, written without dither."""
    subprocess.run(["sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", str(path), "synth", str(seconds),
                    "whitenoise", "vol", f"{lsb / 32768:.8f}"], check=True)


def make_music(path, seconds=30, rate=48000):
    """Plucked notes of a pentatonic scale, four a second, each with its
    harmonics and a decay, over a bass note a bar: a stand-in for music."""
    t = np.arange(int(0.25 * rate)) / rate
    scale = [261.6, 293.7, 329.6, 392.0, 440.0, 523.3, 587.3, 659.3]
    rng = np.random.default_rng(7)
    notes = []
    for i in range(seconds * 4):
        f = scale[rng.integers(len(scale))]
        bass = scale[(i // 4) % 4] / 4
        note = sum(np.sin(2 * np.pi * k * f * t) / k for k in range(1, 5)) * np.exp(-6 * t)
        note += 0.6 * np.sin(2 * np.pi * bass * t)
        notes.append(note)
    signal = np.concatenate(notes)
    pcm = (0.25 * 32767 * signal / np.abs(signal).max()).astype("<i2")
    harness.write_wave(path, pcm, rate)


class PointerMover:
    """Moves the X pointer to and fro between two points RATE times a second
    through XTest, as a mouse over the window would, until stopped."""

    def __init__(self, display, rate, point):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.rate, self.point = rate, point
        self.moves = 0
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        start = time.monotonic()
        x, y = self.point
        while not self.stopping:
            due = int((time.monotonic() - start) * self.rate)
            while self.moves < due:
                self.moves += 1
                self.xtst.XTestFakeMotionEvent(self.display, -1, x + self.moves % 2, y, 0)
            self.x11.XFlush(self.display)
            time.sleep(0.0005)

    def stop(self):
        self.stopping = True
        self.thread.join()
        self.x11.XCloseDisplay(self.display)


def logged(path):
    try:
        return path.read_text().splitlines()
    except OSError:
        return []


def help_key_latency(app, text_log):
    """Seconds from pressing H to the first frame logged without the help line."""
    app.focus()
    first = len(logged(text_log))
    t0 = time.monotonic()
    app.env.xdotool("key", "h")
    while time.monotonic() < t0 + 10:
        if any(HELP_WORD not in line for line in logged(text_log)[first:]):
            return time.monotonic() - t0
        time.sleep(0.002)
    return float("inf")


def visible(app):
    return app.window in app.env.xdotool("search", "--onlyvisible", "--name", "^Varnelscope$").stdout.split()


def client_geometry(env, window):
    """(x, y, width, height) of a window's client area on the screen."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=env.env, capture_output=True, text=True).stdout
    fields = {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}
    return tuple(int(fields[name]) for name in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def start_moves(env, moves, geometry):
    """A stream of moves a second over a third of the way across the client
    area, middle height (none for 0), then the settling time."""
    x, y, w, h = geometry
    mover = PointerMover(env.env["DISPLAY"], moves, (x + w // 3, y + h // 2)) if moves else None
    time.sleep(SETTLE)
    return mover


def clock_moves(env, mover, seconds):
    """The session's and the X server's CPU over seconds, the moves a second
    made meanwhile and the stretch's length."""
    clock = SessionClock(env.prefix, [env.xvfb.pid])
    moved0 = mover.moves if mover else 0
    t0 = time.monotonic()
    session, extra = clock.run_for(seconds)
    span = time.monotonic() - t0
    return session, extra[env.xvfb.pid], ((mover.moves - moved0) / span if mover else 0.0), span


def read_count(path):
    try:
        return int(path.read_text())
    except (OSError, ValueError):
        return None


def next_write(path):
    """The count the idle window writes next, and when it came. With no moves
    taken the count stays the same: then the deadline of a little over a
    second of waiting stands for the write."""
    last = read_count(path)
    try:
        harness.wait_until(lambda: read_count(path) not in (None, last), 1.2, interval=0.005)
    except TimeoutError:
        pass
    return read_count(path) or 0, time.monotonic()


def measure_idle_window(template, signal, moves, seconds):
    with harness.WinEnv(template, audio=False) as env:
        count = env.root / "moves-taken.txt"
        options = signal.split()[1:] + ["count=Z:" + str(count).replace("/", "\\")]
        proc = env.start(IDLE_WINDOW, *options)
        window = env.find_window("Idle window", process=proc)
        mover = start_moves(env, moves, client_geometry(env, window))
        # The count is written once a second: the stretch's ends are taken at
        # its writes.
        taken0, t0 = next_write(count)
        session, xvfb, moved, _ = clock_moves(env, mover, seconds)
        taken1, t1 = next_write(count)
        taken = (taken1 - taken0) / (t1 - t0)
        if mover:
            mover.stop()
        return {"cpu": session, "xvfb": xvfb, "fps": 0.0, "live": 0.0, "bar": None, "moves": moved,
                "taken": taken, "h": None}


def measure(template, bin_dir, signal, moves, minimised, seconds):
    if signal.startswith("window"):
        return measure_idle_window(template, signal, moves, seconds)
    with harness.WinEnv(template) as env:
        if minimised:
            env.start_window_manager()
        if signal == "tone":
            env.start_tone(1000)
        elif signal in ("noise", "music"):
            wav = env.root / f"{signal}.wav"
            (make_noise if signal == "noise" else make_music)(wav)
            env.start_tone(wav=wav)
        log, text_log = env.root / "frames.log", env.root / "text.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        env.env["VARNELSCOPE_TEXT_LOG"] = "Z:" + str(text_log)
        app = Analyser(env, "frame-pacing")
        ready = (lambda img: tone_at(img, GREEN, WIDE_1K)) if signal == "tone" else labels_shown
        app.start(program=bin_dir / "analyser.exe", ready=ready)
        app.resize(800, 600)
        app.wait_size(800, 600)
        app.wait_for(lambda img: img.shape[1] == 800 and ready(img), 120, "the picture at its size")
        geometry = app.geometry()
        if minimised:
            app.key("alt+space", "n")
            harness.wait_until(lambda: not visible(app), 30, message="the window minimised")
        mover = start_moves(env, moves, geometry)
        lines0 = len(logged(log))
        session, xvfb, moved, span = clock_moves(env, mover, seconds)
        lines = logged(log)[lines0:]
        fields = [dict(zip(line.split()[0::2], line.split()[1::2])) for line in lines]
        live = sum(int(f.get("live", 0)) for f in fields)
        bar = (sum(1 for f in fields if f["meter"] == "1" and f["live"] == "0" and f["rows"] == "0")
               if fields and all("meter" in f for f in fields) else None)
        latency = help_key_latency(app, text_log) if moves >= 1000 else None
        if mover:
            mover.stop()
        if minimised:
            env.xdotool("windowactivate", app.window)
            harness.wait_until(lambda: visible(app), 30, message="the window restored")
        app.close(timeout=120)
        return {"cpu": session, "xvfb": xvfb, "fps": len(lines) / span, "live": live / span,
                "bar": None if bar is None else bar / span, "moves": moved, "h": latency}


def builds_of(signal, builds):
    """The builds a case runs with: the idle window is this tree's alone."""
    return [("window", IDLE_WINDOW.parent)] if signal.startswith("window") else builds


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1])
    parser.add_argument("seconds", nargs="?", type=float, default=10.0)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--before", type=Path)
    parser.add_argument("--only", nargs="+", default=[])
    args = parser.parse_args()
    builds = ([("before", args.before)] if args.before else []) + [("after", harness.BIN)]
    # A word that names a case whole takes that case alone ("music"); any other
    # takes every case whose name holds it ("moves").
    def chosen(name):
        return any(w == name or (w not in names and w in name) for w in args.only)
    names = {c[0] for c in CASES}
    cases = [c for c in CASES if not args.only or chosen(c[0])]
    print(f"frame_pacing_cpu: {args.seconds:.0f} s a run, {args.repeat} runs a case and build, "
          f"{len(os.sched_getaffinity(0))} of {os.cpu_count()} cores ({sorted(os.sched_getaffinity(0))}), "
          f"load average {os.getloadavg()[0]:.1f}", flush=True)
    results = {}
    with harness.TemplatePrefix() as template:
        for _ in range(args.repeat):
            for name, signal, moves, minimised in cases:
                for label, bin_dir in builds_of(signal, builds):
                    r = measure(template, bin_dir, signal, moves, minimised, args.seconds)
                    results.setdefault((name, label), []).append(r)
                    h = f", H answered in {r['h'] * 1000:.0f} ms" if r["h"] is not None else ""
                    bar = f", {r['bar']:.1f} bar/s" if r["bar"] is not None else ""
                    taken = f", {r['taken']:.0f} taken/s" if "taken" in r else ""
                    print(f"  {name}, {label}: {r['cpu']:.1f}% (Xvfb {r['xvfb']:.1f}%) at {r['fps']:.1f} fps, "
                          f"{r['live']:.1f} live/s{bar}, {r['moves']:.0f} moves/s{taken}{h}", flush=True)
    width = max(len(c[0]) for c in cases)
    print(f"\n{'case':<{width}} {'build':<7} {'CPU':>7} {'Xvfb':>6} {'fps':>6} {'live/s':>7} {'bar/s':>6} {'H, ms':>6}"
          "  CPU per run")
    for name, signal, _, _ in cases:
        for label, _ in builds_of(signal, builds):
            rows = results[(name, label)]
            hs = [r["h"] for r in rows if r["h"] is not None]
            h = f"{statistics.median(hs) * 1000:>6.0f}" if hs else f"{'':>6}"
            bars = [r["bar"] for r in rows if r["bar"] is not None]
            bar = f"{statistics.median(bars):>6.1f}" if bars else f"{'-':>6}"
            print(f"{name:<{width}} {label:<7} {statistics.median(r['cpu'] for r in rows):>6.1f}% "
                  f"{statistics.median(r['xvfb'] for r in rows):>5.1f}% "
                  f"{statistics.median(r['fps'] for r in rows):>6.1f} "
                  f"{statistics.median(r['live'] for r in rows):>7.1f} {bar} {h}  "
                  + ", ".join(f"{r['cpu']:.1f}" for r in rows))
    print("Whole Wine session (wineserver, the program, Wine's helpers) in % of one core, the X server apart; "
          "medians of the runs.")


if __name__ == "__main__":
    main()
