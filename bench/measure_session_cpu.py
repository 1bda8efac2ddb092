"""The whole Wine session's processor time of the analyser with a tone against the
floor under any Direct3D 9 program's frames (present_reference.exe: one clear and
one present a frame, at the rate the analyser presented in the run just before),
with Wine's command-stream thread on (Wine's default) and off (HKCU\\Software\\Wine\\
Direct3D, csmt = 0, set in the test's own prefix), at 800 x 600, 1920 x 1080 and
3840 x 2160; and the idle analyser's session with no audio server. Each pair runs
--repeat times, interleaved; medians are printed. A figure, not a test.

The session is every process Wine runs for the test's own prefix (bench/session_cpu.py);
the X server's share is printed apart. The reference presents what the analyser's frame
log says it presented over the same stretch: where the log gives frame sizes and some
frames were bands under the client's height, bands of their median height (ending 20
rows above the bottom, where the newest row lies) with every K-th frame whole, K the
frames per whole frame; otherwise whole frames. --rows N forces bands of N rows (--top T
puts their top at client row T).

--row-step N starts the analyser at that many samples a history row (RowStep) and
--mode 0 or 1 in the spectrogram or the waterfall; the rows the frame log counts over
the stretch are then printed against the rows the sound taken makes (SECONDS x 48000 /
N): every row made is drawn when they are equal.

Run: flock /work/bench.lock taskset -c 9-14 /usr/bin/python3 bench/measure_session_cpu.py
       [SECONDS] [--repeat N] [--rows N [--top T]] [--only WORD...] [--label L]
       [--row-step N] [--mode M]
(VARNELSCOPE_BIN, default build/windows/bin, holds the analyser measured, called L,
"after" by default; present_reference.exe is taken from this tree's build.)
"""

import argparse
import os
import re
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
import harness  # noqa: E402
from analyser_helpers import Analyser, labels_shown, tone_at, tone_column  # noqa: E402
from session_cpu import SessionClock  # noqa: E402

REFERENCE = HERE.parent / "build" / "windows" / "bin" / "present_reference.exe"
GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
SIZES = [((800, 600), (1280, 1024)), ((1920, 1080), (2000, 1200)), ((3840, 2160), (4000, 2300))]
CSMT_KEY = r"HKCU\Software\Wine\Direct3D"
SETTLE = 3.0
FRAME_HEIGHT = re.compile(r"\bheight (\d+)")
FRAME_ROWS = re.compile(r"\brows (\d+)")
# Goals: the analyser's session over the reference's, in points of one core.
ALLOWANCE = {(800, 600): 30, (1920, 1080): 40, (3840, 2160): 60}


def logged_frames(path):
    """The frame log's lines so far (one per presented frame)."""
    try:
        return path.read_text().splitlines()
    except OSError:
        return []


def presented_shape(lines, client):
    """(rows of a partial present, whole frames every K) from the frame log's lines
    over the stretch: a frame whose logged height is under the client's presented a
    band; (0, 0) when every frame was whole (or the log gives no sizes)."""
    heights = [int(m.group(1)) for m in (FRAME_HEIGHT.search(line) for line in lines) if m]
    partial = sorted(h for h in heights if h < client[1])
    if not partial:
        return 0, 0
    whole = len(heights) - len(partial)
    return partial[len(partial) // 2], (round(len(heights) / whole) if whole else 0)


def environment(template, screen, csmt, audio=True):
    env = harness.WinEnv(template, audio=audio, screen=screen)
    env.__enter__()
    if not csmt:
        env.reg_add("csmt", 0, key=CSMT_KEY)
    return env


def built_rows(lines):
    """History rows the frame log counted over its lines."""
    return sum(int(m.group(1)) for m in (FRAME_ROWS.search(line) for line in lines) if m)


def measure_analyser(template, bin_dir, client, screen, csmt, seconds, tone=True, row_step=None, mode=None):
    env = environment(template, screen, csmt, audio=tone)
    try:
        if row_step:
            env.reg_add("RowStep", row_step)
        if mode is not None:
            env.reg_add("WorkMode", mode)
        log = env.root / "frames.log"
        env.env["VARNELSCOPE_FRAME_LOG"] = "Z:" + str(log)
        if tone:
            env.start_tone(1000)
        app = Analyser(env, "session-cpu")
        ready = (lambda img: tone_at(img, GREEN, WIDE_1K)) if tone and mode != 0 else labels_shown
        app.start(program=bin_dir / "analyser.exe", ready=ready)
        app.resize(*client)
        app.wait_size(*client)
        app.wait_for(lambda img: img.shape[1] == client[0] and ready(img), 120, "the picture at its size")
        time.sleep(SETTLE)
        clock = SessionClock(env.prefix, [env.xvfb.pid] + ([env.pulse.pid] if tone else []))
        frames0 = len(logged_frames(log))
        t0 = time.monotonic()
        session, extra = clock.run_for(seconds)
        elapsed = time.monotonic() - t0
        lines = logged_frames(log)[frames0:]
        fps = len(lines) / elapsed
        rows, whole_every = presented_shape(lines, client)
        app.close(timeout=120)
        return {"session": session, "fps": fps, "xvfb": extra[env.xvfb.pid], "rows": rows,
                "whole_every": whole_every, "built": built_rows(lines),
                "made": elapsed * 48000 / (row_step or 8192)}
    finally:
        env.close()


def measure_reference(template, client, screen, csmt, seconds, rate, rows, top, whole_every):
    env = environment(template, screen, csmt, audio=False)
    try:
        args = [str(client[0]), str(client[1]), f"{rate:.3f}"]
        if rows:
            args += [str(rows)] + ([str(top)] if top is not None else [])
            if whole_every:
                args.append(f"whole={whole_every}")
        proc = env.start(REFERENCE, *args)
        env.find_window("Present reference")
        time.sleep(SETTLE)
        if proc.poll() is not None:
            raise RuntimeError(f"present_reference ended with {proc.returncode}")
        clock = SessionClock(env.prefix, [env.xvfb.pid])
        session, extra = clock.run_for(seconds)
        return {"session": session, "fps": rate, "xvfb": extra[env.xvfb.pid]}
    finally:
        env.close()   # ends the program with the prefix's own wineserver


def median(rows, key):
    return statistics.median(r[key] for r in rows)


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Run: ")[1].split("(")[0])
    parser.add_argument("seconds", nargs="?", type=float, default=15.0)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--rows", type=int, default=0)
    parser.add_argument("--top", type=int)
    parser.add_argument("--only", nargs="+", default=[])
    parser.add_argument("--label", default="after")
    parser.add_argument("--row-step", type=int)
    parser.add_argument("--mode", type=int)
    args = parser.parse_args()
    if not REFERENCE.exists():
        sys.exit(f"{REFERENCE} not found: build the windows preset (target present_reference)")
    print(f"measure_session_cpu: {args.label} = {harness.BIN}, {args.seconds:.0f} s a run, "
          f"{args.repeat} runs a case, {len(os.sched_getaffinity(0))} of {os.cpu_count()} cores "
          f"({sorted(os.sched_getaffinity(0))}); reference: "
          f"{'a band of %d rows' % args.rows if args.rows else 'whole frames'}", flush=True)
    cases = [(client, screen, csmt) for client, screen in SIZES for csmt in (True, False)]
    table = []
    with harness.TemplatePrefix() as template:
        for client, screen, csmt in cases:
            name = f"{client[0]}x{client[1]} csmt {'on' if csmt else 'off'}"
            if args.only and not any(w in name for w in args.only):
                continue
            analyser, reference = [], []
            for _ in range(args.repeat):
                a = measure_analyser(template, harness.BIN, client, screen, csmt, args.seconds,
                                     row_step=args.row_step, mode=args.mode)
                rows, whole_every = (args.rows, 0) if args.rows else (a["rows"], a["whole_every"])
                r = measure_reference(template, client, screen, csmt, args.seconds, max(a["fps"], 0.5),
                                      rows, args.top, whole_every)
                analyser.append(a)
                reference.append(r)
                shape = f"{rows}-row bands, whole every {whole_every}" if rows else "whole frames"
                print(f"  {name}: analyser {a['session']:.1f}% at {a['fps']:.2f} fps, reference "
                      f"{r['session']:.1f}% ({shape}; Xvfb {a['xvfb']:.1f}% / {r['xvfb']:.1f}%); "
                      f"rows built {a['built']} of {a['made']:.1f} made", flush=True)
            table.append((name, client, analyser, reference))
        idle_name = "800x600 idle, no audio server"
        if not args.only or any(w in idle_name for w in args.only):
            idle = [measure_analyser(template, harness.BIN, (800, 600), (1280, 1024), True, args.seconds,
                                     tone=False) for _ in range(args.repeat)]
            print(f"  {idle_name}: " + ", ".join(f"{i['session']:.2f}%" for i in idle), flush=True)
        else:
            idle = []
    print()
    print(f"{'case':<26} {'analyser':>9} {'fps':>6} {'reference':>10} {'difference':>11} {'goal':>6} "
          f"{'per run (analyser - reference)':<32}")
    for name, client, analyser, reference in table:
        a, r = median(analyser, "session"), median(reference, "session")
        runs = ", ".join(f"{x['session'] - y['session']:+.1f}" for x, y in zip(analyser, reference))
        print(f"{name:<26} {a:>8.1f}% {median(analyser, 'fps'):>6.2f} {r:>9.1f}% {a - r:>+10.1f} "
              f"{'+' + str(ALLOWANCE[client]):>6} {runs}")
    if idle:
        print(f"{'800x600 idle, no audio':<26} {median(idle, 'session'):>8.2f}% {median(idle, 'fps'):>6.2f} "
              f"{'':>10} {'':>11} {'1.5%':>6}")
    print("Whole Wine session (wineserver, the program, Wine's helpers) in % of one core; medians of the "
          "runs; the reference at the analyser's frame rate and present sizes of the same run.")


if __name__ == "__main__":
    main()
