"""Reading the picture: the strongest peak named under the status line, the
readout beside the pointer, the held picture, and the help text on screen
whole. What a frame's text says is read from the program's text log (every
presented frame's lines, render/device/FrameLog.h); where it stands and that the
picture holds still are read from the screenshots."""

import re
import subprocess
import time

import numpy as np
import pytest

from harness import wait_until
from analyser_helpers import (HELP_GREEN, WINDOW_TITLE, WINDOW_TIMEOUT, Analyser, colour_mask, lit_rows, log_x,
                              readout_shown, start_analyser, text_lines, tone_at, tone_column)

TEXT_LOG_VARIABLE = "VARNELSCOPE_TEXT_LOG"
GREEN = 1
HELP = ("Keyboard controls: 'space' - switch mode, 'c' - clear, 'w' - wide spectrum, 'h' - hide text, "
        "'s' - skin change, 'a' - about")
HOLD_LINE = "Held - 'p' to go on"
FREQUENCY = re.compile(r"^(\d+(?:\.\d+)?) (k?Hz)  ")


@pytest.fixture
def text_log(winenv):
    path = winenv.root / "text.log"
    winenv.env[TEXT_LOG_VARIABLE] = "Z:" + str(path)
    return path


def last_texts(log):
    """The lines of text of the last frame presented, or []."""
    if not log.exists():
        return []
    frames = log.read_text().splitlines()
    return frames[-1].split("\t")[1:] if frames else []


def frame_texts(app, log, condition, timeout, what):
    """Waits for a presented frame whose texts meet condition; returns them."""
    found = []

    def met():
        if not app.alive():
            raise AssertionError(f"the analyser ended while waiting for {what}")
        texts = last_texts(log)
        if texts and condition(texts):
            found[:] = texts
            return True
        return False
    wait_until(met, timeout, interval=0.2, message=f"{what} (last texts: {last_texts(log)})")
    return found


def peak_of(texts):
    line = next((t for t in texts if t.startswith("Peak: ")), None)
    m = re.match(r"Peak: (\d+\.\d) Hz  (\S+) ([+-]\d+) cents  \S+ dBFS$", line or "")
    return (float(m.group(1)), m.group(2), int(m.group(3))) if m else None


def readout_hertz(texts):
    """The frequency the pointer's readout (the frame's last text) reads, or None."""
    m = FREQUENCY.match(texts[-1]) if texts else None
    if not m:
        return None
    return float(m.group(1)) * (1000 if m.group(2) == "kHz" else 1)


def test_the_peak_line_names_a_440_hz_tone(winenv, text_log, request):
    winenv.start_tone(440)
    app = start_analyser(winenv, request)
    texts = frame_texts(app, text_log, lambda t: peak_of(t) is not None and abs(peak_of(t)[0] - 440) <= 0.3,
                        60, "a peak line of 440.0 +- 0.3 Hz")
    hertz, note, cents = peak_of(texts)
    assert note == "A4" and abs(cents) <= 1, texts
    # On screen it is the line under the status line, with the level line last.
    img = app.shot()
    lines = text_lines(img)
    help_lines = texts.index(next(t for t in texts if t.startswith("Input (")))
    app.check(len(lines) == help_lines + 3,
              f"{help_lines} help lines, the status, the peak and the level line: {lines}", img)
    # Silence: the line says there is no peak.
    winenv.stop_tone()
    frame_texts(app, text_log, lambda t: "Peak: -" in t, 60, "the peak line of a quiet block")
    assert app.close() == 0


def pointer_at(app, column, row):
    x, y, w, h = app.geometry()
    app.env.xdotool("mousemove", x + column, y + row)


@pytest.mark.parametrize("wide, log", [(True, False), (False, False), (True, True)])
def test_the_pointer_over_the_tone_reads_its_frequency(winenv, text_log, request, wide, log):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    if not wide:
        app.key("w")
    if log:
        app.key("l")
    column = round(log_x(1000, app.geometry()[2])) if log else tone_column(1000, wide)
    app.wait_for(lambda img: tone_at(img, GREEN, column), 60, f"the 1 kHz peak at x {column}")
    h = app.geometry()[3]
    pointer_at(app, column, h // 2)
    bin_hertz = 48000 / (4096 if wide else 8192)
    texts = frame_texts(app, text_log,
                        lambda t: readout_hertz(t) is not None and abs(readout_hertz(t) - 1000) <= bin_hertz,
                        30, f"the pointer's readout within {bin_hertz} Hz of 1000 Hz")
    assert texts[-1].endswith(" dBFS") and "B5" in texts[-1], texts
    # Beside the pointer, below and right of it (the screen may lag the log a little).
    def readout_pixels(img):
        return colour_mask(img[h // 2 + 10:h // 2 + 45, column:column + 260], HELP_GREEN, tol=4).sum()
    app.wait_for(lambda img: readout_pixels(img) >= 15, 30, "the readout beside the pointer")
    # The pointer leaves the window: the readout goes.
    app.env.xdotool("mousemove", app.env.screen[0] - 1, app.env.screen[1] - 1)
    frame_texts(app, text_log, lambda t: readout_hertz(t) is None, 30, "a frame without the readout")
    app.wait_for(lambda img: readout_pixels(img) == 0, 30, "no readout once the pointer left")
    assert app.close() == 0


def frame_count(log):
    return len(log.read_text().splitlines()) if log.exists() else 0


def readouts_in(log):
    """The pointer's readouts of every frame presented so far."""
    if not log.exists():
        return []
    return [t for frame in log.read_text().splitlines() for t in frame.split("\t")[1:] if FREQUENCY.match(t)]


def pointer_location(env):
    m = re.match(r"x:(\d+) y:(\d+)", env.xdotool("getmouselocation").stdout)
    return (int(m.group(1)), int(m.group(2))) if m else None


def start_with_the_pointer_at(env, request, place):
    """The analyser started with the pointer resting at place from before its
    window comes, never moved over the window (Analyser.start moves it in and
    out). The screen puts its pointer back in its middle whenever its last
    client leaves, so one stays connected until Wine is."""
    holder = subprocess.Popen(["xprop", "-root", "-spy"], env=env.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: env.xdotool("mousemove", *place) and pointer_location(env) == place, 20,
                   message=f"the pointer at {place}")
        app = Analyser(env, re.sub(r"\W+", "-", request.node.name)).launch()
        app.window = env.find_window(WINDOW_TITLE, timeout=WINDOW_TIMEOUT)
    finally:
        holder.terminate()
        holder.wait()
    assert pointer_location(env) == place
    return app


def test_no_readout_while_the_pointer_rests_outside_and_none_once_the_window_shrinks_away(
        winenv, text_log, request):
    winenv.start_tone(1000)
    corner = (winenv.screen[0] - 1, winenv.screen[1] - 1)
    app = start_with_the_pointer_at(winenv, request, corner)
    x, y, w, h = app.geometry()
    assert x + w < corner[0] and y + h < corner[1], f"the window {w}x{h} at {x}, {y} covers the corner"
    app.wait_for(lambda img: lit_rows(img) >= 3, 60, "the tone's rows")
    # A hundred frames of the tone, two seconds of them, and not one readout.
    shown = frame_count(text_log)
    wait_until(lambda: frame_count(text_log) >= shown + 100, 60, message="a hundred frames more")
    assert readouts_in(text_log) == []
    app.check(not readout_shown(app.shot()), "no readout with the pointer in the screen's corner", app.last)

    # Over the window's lower right part the readout comes; a window that
    # shrinks away from the pointer, which stays where it is, drops it.
    pointer_at(app, 600, 450)
    frame_texts(app, text_log, lambda t: readout_hertz(t) is not None, 30, "the readout with the pointer inside")
    app.resize(400, 300)
    app.wait_size(400, 300)
    frame_texts(app, text_log, lambda t: readout_hertz(t) is None and t[0].startswith("Keyboard"), 30,
                "a frame of the shrunk window without the readout")
    # At 400 px the overlay's lines reach below y = 120; a readout left for the
    # pointer outside would stand clamped in the client's lower right.
    app.wait_for(lambda img: img.shape[1] == 400 and not readout_shown(img, top=img.shape[0] // 2), 30,
                 "no readout in the shrunk window")
    assert app.close() == 0


def test_the_readout_reads_clearly_over_the_help_lines(winenv, text_log, request):
    app = start_analyser(winenv, request)
    texts = frame_texts(app, text_log, lambda t: any(s.startswith("Input (") for s in t), 30, "the status line")
    before = app.shot()
    help_green = colour_mask(before, HELP_GREEN, tol=4)
    # The pointer on the first help line: the readout goes below and right of
    # it, over the lines under it.
    pointer_at(app, 60, 6)
    frame_texts(app, text_log, lambda t: readout_hertz(t) is not None, 30, "the readout over the help lines")
    after = app.wait_for(lambda img: (colour_mask(img, HELP_GREEN, tol=4) & ~help_green)[20:70].sum() >= 30, 30,
                         "the readout's text on screen")
    readout = colour_mask(after, HELP_GREEN, tol=4) & ~help_green
    readout[:20] = False
    readout[70:] = False
    rows, columns = np.nonzero(readout)
    box = (slice(rows.min(), rows.max() + 1), slice(columns.min(), columns.max() + 1))
    under = help_green[box] & ~colour_mask(after[box], HELP_GREEN, tol=4)
    app.check(help_green[box].sum() >= 50, f"help text under the readout ({help_green[box].sum()} px)", after)
    # The help text's pixels under the readout that its own text does not
    # cover are darkened to about a quarter: a black backing at 75 %.
    darkened = after[box][under]
    app.check(under.sum() >= help_green[box].sum() // 2, "most of the help text under the readout off its green", after)
    green = darkened[:, 1].astype(int)
    app.check(np.all(np.abs(green - 0xCC // 4) <= 8) and np.all(darkened[:, [0, 2]] <= 8),
              f"the help text under the readout at a quarter of its green (seen {sorted(set(green))[:8]})", after)
    assert app.close() == 0


def picture(img):
    """The picture area: below the overlay's lines, above the label strip."""
    return img[110:img.shape[0] - 20]


def settled_shot(app):
    """A picture once the screen has caught up with the frames presented: two
    pictures in a row agree."""
    previous = [app.shot()]

    def same(img):
        agree = np.array_equal(img, previous[0])
        previous[0] = img
        return agree
    return app.wait_for(same, 30, "two pictures in a row alike")


def test_p_holds_the_picture_and_p_again_goes_on(winenv, text_log, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.key("space")
    app.wait_for(lambda img: lit_rows(img) >= 5, 60, "spectrogram rows stacking up")
    app.key("p")
    frame_texts(app, text_log, lambda t: HOLD_LINE in t, 30, "the hold line")
    first = settled_shot(app)
    # Blocks go on arriving: over 2 s a dozen of them are analysed and not added.
    time.sleep(2)
    second = app.shot()
    app.check(np.array_equal(picture(first), picture(second)), "the held picture unchanged after 2 s", second)
    assert HOLD_LINE in last_texts(text_log)
    app.key("p")
    app.wait_for(lambda img: not np.array_equal(picture(img), picture(second)), 30, "the picture going on")
    frame_texts(app, text_log, lambda t: HOLD_LINE not in t, 30, "no hold line")
    # C ends a hold and clears, as it does today.
    app.key("p")
    frame_texts(app, text_log, lambda t: HOLD_LINE in t, 30, "the hold line again")
    app.key("c")
    frame_texts(app, text_log, lambda t: HOLD_LINE not in t, 30, "the hold ended by C")
    app.wait_for(lambda img: lit_rows(img) < 20, 30, "the spectrogram restarting empty")
    assert app.close() == 0


def test_the_whole_help_text_is_on_screen_at_800_px(winenv, text_log, request):
    app = start_analyser(winenv, request)
    x, y, w, h = app.geometry()
    texts = frame_texts(app, text_log, lambda t: any(s.startswith("Input (") for s in t), 30, "the status line")
    help_lines = texts[:texts.index(next(t for t in texts if t.startswith("Input (")))]
    assert len(help_lines) >= 2, help_lines
    assert " ".join(help_lines).startswith(HELP) and " ".join(help_lines).endswith("'m' - peak hold"), help_lines
    img = app.shot()
    lines = text_lines(img)
    app.check(len(lines) >= len(help_lines) + 2, f"every line on screen: {lines}", img)
    top = colour_mask(img[:lines[len(help_lines) - 1][1] + 1], HELP_GREEN, tol=4)
    right = int(np.nonzero(top.any(axis=0))[0].max())
    app.check(right < w - 5, f"the help text ends at x {right}, inside the {w}-pixel client", img)
    assert app.close() == 0
