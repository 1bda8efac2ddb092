"""Reading the picture: the strongest peak named under the status line, the
readout beside the pointer, the held picture, and the help text on screen
whole. What a frame's text says is read from the program's text log (every
presented frame's lines, render/device/FrameLog.h); where it stands and that the
picture holds still are read from the screenshots."""

import re
import time

import numpy as np
import pytest

from harness import wait_until
from analyser_helpers import (HELP_GREEN, colour_mask, lit_rows, log_x, start_analyser, text_lines,
                              tone_at, tone_column)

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
    m = re.match(r"Peak: (\d+\.\d) Hz  (\S+) ([+-]\d+) cents$", line or "")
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
    # On screen it is the line under the status line, the last of the lines.
    img = app.shot()
    lines = text_lines(img)
    help_lines = texts.index(next(t for t in texts if t.startswith("Input (")))
    app.check(len(lines) == help_lines + 2, f"{help_lines} help lines, the status and the peak line: {lines}", img)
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
    assert texts[-1].endswith(" dB") and "B5" in texts[-1], texts
    # Beside the pointer, below and right of it (the screen may lag the log a little).
    def readout_pixels(img):
        return colour_mask(img[h // 2 + 10:h // 2 + 45, column:column + 260], HELP_GREEN, tol=4).sum()
    app.wait_for(lambda img: readout_pixels(img) >= 15, 30, "the readout beside the pointer")
    # The pointer leaves the window: the readout goes.
    app.env.xdotool("mousemove", app.env.screen[0] - 1, app.env.screen[1] - 1)
    frame_texts(app, text_log, lambda t: readout_hertz(t) is None, 30, "a frame without the readout")
    app.wait_for(lambda img: readout_pixels(img) == 0, 30, "no readout once the pointer left")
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
    assert " ".join(help_lines).startswith(HELP) and " ".join(help_lines).endswith("'p' - hold"), help_lines
    img = app.shot()
    lines = text_lines(img)
    app.check(len(lines) >= len(help_lines) + 2, f"every line on screen: {lines}", img)
    top = colour_mask(img[:lines[len(help_lines) - 1][1] + 1], HELP_GREEN, tol=4)
    right = int(np.nonzero(top.any(axis=0))[0].max())
    app.check(right < w - 5, f"the help text ends at x {right}, inside the {w}-pixel client", img)
    assert app.close() == 0
