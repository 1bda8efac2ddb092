"""Sound to picture: from the moment a tone reaches the analyser's recording device
to the first frame on screen that shows it, in the waterfall, the spectrogram and
the oscilloscope, at 800 x 600 and 1920 x 1080 client areas. A figure, not a test.

The tone is written by this script, paced by the clock in 10 ms pieces, into the
private audio server's sink "out" (pacat); the analyser records the sink's monitor,
its default source. A native recorder on the same monitor (parec, 5 ms latency,
read in 10 ms pieces) marks when each onset arrives (bench/latency_judge.py).
Each onset follows at least 1.5 s of silence and falls at a random point of an
8,192-sample block. The screen is read in a small box where the mode first shows
the tone (the newest curve's rise at the 1 kHz column, the spectrogram's row 0 at
that column, the oscilloscope's trace off its baseline; detector() says how much
counts) through one X connection kept open; the achieved interval between reads
is printed.

--csmt-off turns Wine's Direct3D command-stream thread off in the test's own prefix
(HKCU\\Software\\Wine\\Direct3D, csmt = 0), to tell the present's share.
With --capture it measures instead how soon Wine's wave-in hands a program each onset
(wavein_onsets.exe with 16 buffers of 1,024 samples and with 4 of 8,192), the audio
server's and Wine's share of the latency, with and without the buffer's own filling.

Run: /usr/bin/python3 bench/measure_latency.py [--onsets N] [--before DIR] [--only WORD...] [--label L]
       [--csmt-off] [--capture]
(VARNELSCOPE_BIN, default build/windows/bin, holds the programs measured "after", or L;
with --before DIR each size runs first with DIR's programs.) Pin it under the bench
lock, e.g. flock /work/bench.lock taskset -c 9-14 ..., and say how many cores.
"""

import argparse
import os
import random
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
from analyser_helpers import (SOLID, Analyser, colour_mask, curve_peak, lit_rows,  # noqa: E402
                              scope_baseline_row, scope_trace, solid_row, spectrogram_tone, tone_at,
                              tone_column)
from latency_judge import OnsetFinder, first_showing, read_intervals, spread  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

RATE = 48000
BLOCK = 8192
PIECE = 480                 # 10 ms
GREEN = 1                   # the colour scheme a fresh prefix starts in
TONE_HZ = 1000
AMPLITUDE = 16384           # half of full scale
TONE_SAMPLES = RATE * 6 // 10
QUIET_SAMPLES = RATE * 3 // 2
COLUMN = tone_column(TONE_HZ, wide=True)
MODES = ["waterfall", "spectrogram", "oscilloscope"]   # space steps through them in this order
SIZES = [((800, 600), (1280, 1024)), ((1920, 1080), (2000, 1200))]
CSMT_KEY = r"HKCU\Software\Wine\Direct3D"


class Player(threading.Thread):
    """Writes 10 ms pieces into the sink at the pace of the clock: the steady tone,
    silence, or tone bursts starting at given sample counts of the stream."""

    def __init__(self, env):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["pacat", "--playback", "-d", "out", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=10"], stdin=subprocess.PIPE, env=env.env)
        self.steady = True
        self.bursts = []            # (first sample, sample past the end)
        self.written = 0
        self.stopping = False

    def level(self, start):
        """The piece's samples beginning at stream sample start."""
        n = np.arange(start, start + PIECE)
        on = np.full(PIECE, self.steady)
        for first, end in self.bursts:
            on |= (n >= first) & (n < end)
        tone = AMPLITUDE * np.sin(2 * np.pi * TONE_HZ * n / RATE)
        return np.where(on, tone, 0).astype("<i2").tobytes()

    def run(self):
        start = time.monotonic()
        while not self.stopping:
            self.proc.stdin.write(self.level(self.written))
            self.proc.stdin.flush()
            self.written += PIECE
            delay = start + self.written / RATE - time.monotonic()
            if delay > 0:
                time.sleep(delay)

    def plan(self, count, lead=QUIET_SAMPLES):
        """count bursts from about now on, each after QUIET_SAMPLES of silence plus a
        random part of a block; returns when the last burst has been written."""
        at = self.written + lead
        bursts = []
        for _ in range(count):
            at += random.randrange(BLOCK)
            bursts.append((at, at + TONE_SAMPLES))
            at += TONE_SAMPLES + QUIET_SAMPLES
        self.bursts = bursts
        self.steady = False
        return at

    def stop(self):
        self.stopping = True
        self.join(timeout=5)
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


class Recorder(threading.Thread):
    """The native reference: parec on the sink's monitor, its pieces stamped as read."""

    def __init__(self, env):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["parec", "-d", "out.monitor", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=5"], stdout=subprocess.PIPE, env=env.env)
        self.finder = OnsetFinder(RATE, threshold=AMPLITUDE // 8, quiet_samples=QUIET_SAMPLES // 2)
        self.lock = threading.Lock()

    def run(self):
        while True:
            data = self.proc.stdout.read(PIECE * 2)
            if not data:
                return
            t = time.monotonic()
            with self.lock:
                self.finder.feed(np.frombuffer(data[: len(data) // 2 * 2], dtype="<i2"), t)

    def arrivals(self):
        with self.lock:
            return self.finder.arrivals()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.join(timeout=5)


# --- where each mode first shows the tone, in client pixels ----------------------

def solid(part):
    return colour_mask(part, SOLID[GREEN])


def detector(mode, img):
    """(box relative to the client, shows(box pixels)) for a mode, placed from a
    client picture taken while the steady tone plays. What counts as showing the
    tone: the waterfall's newest curve risen 6 px or more within 8 columns of the
    tone's; the spectrogram's row 0 at the tone's column at least a quarter as
    bright (green) as the steady tone makes it; the oscilloscope's trace 5 px or
    more off its baseline anywhere along it."""
    h, w, _ = img.shape
    if mode == "waterfall":
        flat = solid_row(img, GREEN)
        box = (COLUMN - 8, flat - 30, 17, 25)
        return box, lambda part: int(solid(part).sum()) >= 2
    if mode == "spectrogram":
        column, _ = spectrogram_tone(img)
        band = img[:h - 10, column - 2:column + 3].astype(int)
        lit = np.nonzero((band[..., GREEN] >= 100).any(axis=1))[0]
        row0 = int(lit.max())                    # the lowest lit row is the newest
        steady = int(band[row0, :, GREEN].max())
        box = (column - 4, row0, 9, 1)
        return box, lambda part: bool((part[..., GREEN] >= steady // 4).any())
    base = scope_baseline_row(h)
    box = (10, base - 24, w - 20, 49)

    def shows(part):
        mask = solid(part)
        mask[20:29] = False
        return int(mask.sum()) >= 2
    return box, shows


def mode_shown(mode):
    """The mode's picture with the steady tone in it, told apart from the other two."""
    if mode == "waterfall":
        return lambda img: tone_at(img, GREEN, COLUMN)
    if mode == "spectrogram":
        return lambda img: (curve_peak(img, GREEN) is None and lit_rows(img) >= 3
                            and abs(spectrogram_tone(img)[0] - COLUMN) <= 4)

    def scope(img):
        rows, height = scope_trace(img, GREEN)
        return any(abs(r - scope_baseline_row(img.shape[0])) <= 1 for r in rows) and height > 100
    return scope


def watch(reader, box, shows, until, frame_log):
    """Reads the box until the clock passes until: [(time, shows)], and the
    frame log's line counts [(time, frames)] about ten times a second."""
    reads, frames = [], []
    next_count = 0.0
    while True:
        t0 = time.monotonic()
        if t0 > until:
            return reads, frames
        part = reader.read(box)
        t1 = time.monotonic()
        reads.append(((t0 + t1) / 2, shows(part)))
        if t1 >= next_count:
            frames.append((t1, logged_frames(frame_log)))
            next_count = t1 + 0.1
        # Let the recorder and the player threads run; still far under 15 ms.
        time.sleep(0.002)


def logged_frames(path):
    try:
        return path.read_bytes().count(b"\n")
    except OSError:
        return 0


def frame_rate_while_playing(frames, arrivals):
    """Frames per second over the bursts (from 0.1 s after each arrival to its end)."""
    total = span = 0.0
    for a in arrivals:
        inside = [(t, n) for t, n in frames if a + 0.1 <= t <= a + TONE_SAMPLES / RATE]
        if len(inside) >= 2:
            total += inside[-1][1] - inside[0][1]
            span += inside[-1][0] - inside[0][0]
    return total / span if span else float("nan")


def measure_size(template, bin_dir, client, screen, modes, onsets, csmt=True):
    results = []
    with harness.WinEnv(template, screen=screen) as env:
        if not csmt:
            env.reg_add("csmt", 0, key=CSMT_KEY)
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        player = Player(env)
        player.start()
        recorder = Recorder(env)
        recorder.start()
        app = Analyser(env, "latency")
        app.start(program=bin_dir / "analyser.exe", ready=mode_shown("waterfall"))
        app.resize(*client)
        app.wait_size(*client)
        reader = ScreenReader(env.env["DISPLAY"])
        try:
            for index, mode in enumerate(MODES):
                if index > 0:
                    app.key("space")
                if mode not in modes:
                    continue
                player.steady = True
                img = app.wait_for(lambda i: i.shape[1] == client[0] and mode_shown(mode)(i), 120,
                                   f"the {mode} with the tone")
                box, shows = detector(mode, img)
                x, y, _, _ = app.geometry()
                screen_box = (x + box[0], y + box[1], box[2], box[3])
                end = player.plan(onsets)
                first_arrival = len(recorder.arrivals())
                until = time.monotonic() + (end - player.written) / RATE + 2.0
                reads, frames = watch(reader, screen_box, shows, until, log)
                player.steady = True
                arrivals = recorder.arrivals()[first_arrival:]
                lat = [first_showing(reads, a) for a in arrivals]
                results.append({"mode": mode, "latencies": [v for v in lat if v is not None],
                                "missed": sum(v is None for v in lat), "onsets": len(arrivals),
                                "interval": read_intervals([t for t, _ in reads]),
                                "fps": frame_rate_while_playing(frames, arrivals)})
                print(f"    {mode}: {len(arrivals)} onsets, " +
                      ", ".join("-" if v is None else f"{1000 * v:.0f}" for v in lat) + " ms", flush=True)
        finally:
            reader.close()
            app.close(timeout=120)
            player.stop()
            recorder.stop()
    return results


class LineReader(threading.Thread):
    """A program's output lines, each stamped with the clock as it is read."""

    def __init__(self, stream):
        super().__init__(daemon=True)
        self.stream = stream
        self.lines = []

    def run(self):
        for line in self.stream:
            self.lines.append((time.monotonic(), line.decode(errors="replace").split()))


def measure_capture(template, samples, count, onsets):
    """wavein_onsets.exe's report of each onset against the native recorder's:
    (arrival to the buffer's return, the same less the buffer's filling after the
    onset), in seconds, per onset."""
    with harness.WinEnv(template) as env:
        player = Player(env)
        player.steady = False
        player.start()
        recorder = Recorder(env)
        recorder.start()
        probe = subprocess.Popen(["wine", str(harness.BIN / "wavein_onsets.exe"), str(samples), str(count)],
                                 env=env.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        env.procs.append(probe)
        lines = LineReader(probe.stdout)
        lines.start()
        harness.wait_until(lambda: lines.lines, 120, message="wavein_onsets to start")
        time.sleep(3)   # past the device's own start
        end = player.plan(onsets)
        harness.wait_until(lambda: player.written > end + RATE, 120 + 3 * onsets, message="the bursts")
        time.sleep(1)
        reports = [(t, int(words[1])) for t, words in lines.lines if words[:1] == ["onset"]]
        results = []
        for a in recorder.arrivals():
            later = [(t, after) for t, after in reports if a <= t <= a + 1.0]
            if later:
                t, after = later[0]
                results.append((t - a, t - a - after / RATE))
        player.stop()
        recorder.stop()
        return results


def report_capture(onsets):
    print(f"wave-in's return of each onset against the native recorder ({onsets} onsets a case):")
    with harness.TemplatePrefix() as template:
        for samples, count in ((1024, 16), (8192, 4)):
            results = measure_capture(template, samples, count, onsets)
            whole = spread([r[0] for r in results])
            alone = spread([r[1] for r in results])
            print(f"  {count} buffers of {samples} samples: {len(results)} onsets; to the buffer's return "
                  f"{'/'.join(f'{1000 * v:.0f}' for v in whole)} ms (min/median/max), less the buffer's "
                  f"filling after the onset {'/'.join(f'{1000 * v:.0f}' for v in alone)} ms", flush=True)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1].split("(VARNELSCOPE")[0])
    parser.add_argument("--onsets", type=int, default=12)
    parser.add_argument("--before", type=Path)
    parser.add_argument("--only", nargs="+", default=[])
    parser.add_argument("--label", default="after", help="what to call VARNELSCOPE_BIN's programs")
    parser.add_argument("--csmt-off", action="store_true",
                        help="with Wine's command-stream thread off (csmt = 0 in the test's prefix)")
    parser.add_argument("--capture", action="store_true",
                        help="only wave-in's own delay (wavein_onsets.exe), no analyser")
    args = parser.parse_args()
    if args.capture:
        report_capture(args.onsets)
        return
    builds = ([("before", args.before)] if args.before else []) + [(args.label, harness.BIN)]
    print(f"measure_latency: {args.onsets} onsets a case, {len(os.sched_getaffinity(0))} of "
          f"{os.cpu_count()} cores, Wine's csmt {'off' if args.csmt_off else 'on'}", flush=True)
    rows = []
    with harness.TemplatePrefix() as template:
        for client, screen in SIZES:
            size = f"{client[0]}x{client[1]}"
            modes = [m for m in MODES if not args.only or any(w in f"{size} {m}" for w in args.only)]
            if not modes:
                continue
            for label, bin_dir in builds:
                print(f"  {size}, {label} ({bin_dir})", flush=True)
                for r in measure_size(template, bin_dir, client, screen, modes, args.onsets,
                                      csmt=not args.csmt_off):
                    rows.append((size, label, r))
    print()
    print(f"{'size':<10} {'mode':<13} {'build':<7} {'onsets':>6} {'missed':>6} {'min':>7} {'median':>7} "
          f"{'max':>7} {'read every':>22} {'frames/s':>9}")
    for size, label, r in rows:
        lo, mid, hi = (1000 * v for v in spread(r["latencies"]))
        typical, over, worst = r["interval"]
        print(f"{size:<10} {r['mode']:<13} {label:<7} {r['onsets']:>6} {r['missed']:>6} {lo:>5.0f}ms "
              f"{mid:>5.0f}ms {hi:>5.0f}ms {1000 * typical:>5.1f} ({100 * over:.2f}% > 15, "
              f"max {1000 * worst:>3.0f}) {r['fps']:>9.1f}")
    print("Latency: arrival at the recording device (native recorder) to the first screen read showing "
          "the tone; read every: median ms between screen reads (the share of gaps over 15 ms, the "
          "longest); frames/s: the frame log while the tone plays. missed: onsets with no showing read within 2 s.")


if __name__ == "__main__":
    main()
