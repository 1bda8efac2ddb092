"""A source that stops delivering is said on the status line: this test's own
audio server is stopped (SIGSTOP, by its process id) with the tone playing, the
line gains " - no sound for N s" once a second has gone by without a buffer and
counts up, and once the server goes on (SIGCONT) the line goes back to the
plain name and the picture moves again.

The line is read from the screen as its pixels (source_helpers.py); its exact
words, frame by frame, from the program's text log (render/FrameLog.h)."""

import re
import signal
from contextlib import contextmanager

import numpy as np
import pytest

import harness
from analyser_helpers import lit_rows, start_analyser
from source_helpers import begins_with, right_end, same_text, status_line
from test_exit_audio_server_hung import process_state

TEXT_LOG_VARIABLE = "VARNELSCOPE_TEXT_LOG"
DEFAULT_LINE = "Input ('i'): default recording device"
NO_SOUND = re.compile(r"^Input \('i'\): default recording device - no sound for (\d+) s$")
# Far longer than any step takes; what the program said and when is read from
# its own counts, not from how fast the screen is polled.
STEP_TIMEOUT = 30


@pytest.fixture
def text_log(tone):
    path = tone.root / "text.log"
    tone.env[TEXT_LOG_VARIABLE] = "Z:" + str(path)
    return path


def status_texts(log):
    """The status line's text of every frame presented so far, oldest first."""
    if not log.exists():
        return []
    texts = []
    for frame in log.read_text().splitlines():
        texts += [t for t in frame.split("\t")[1:] if t.startswith("Input (")]
    return texts


def counts_said(texts):
    """The seconds each "no sound" line gave, in order."""
    return [int(m.group(1)) for m in map(NO_SOUND.match, texts) if m]


@contextmanager
def stopped_audio_server(env):
    """The audio server stopped until the block ends, then let go on; the tone
    player, left running, goes on with it."""
    env.pulse.send_signal(signal.SIGSTOP)
    try:
        harness.wait_until(lambda: process_state(env.pulse.pid) == "T", 10, message="the audio server stopped")
        yield
    finally:
        env.pulse.send_signal(signal.SIGCONT)


def picture(img):
    """The picture area: below the overlay's lines, above the label strip."""
    return img[110:img.shape[0] - 20]


def test_a_stopped_audio_server_is_said_on_the_status_line_until_sound_comes_again(tone, text_log, request):
    app = start_analyser(tone, request)
    img = app.wait_for(lambda img: lit_rows(img) >= 3 and status_line(img) is not None, 60,
                       "the tone's rows and the status line")
    plain = status_line(img)
    assert status_texts(text_log)[-1] == DEFAULT_LINE
    said_before = len(status_texts(text_log))

    with stopped_audio_server(tone):
        def counting(img):
            line = status_line(img)
            return line is not None and begins_with(line, plain) and right_end(line) > right_end(plain) + 40
        first = app.wait_for(counting, STEP_TIMEOUT, "the line saying there is no sound")
        # It counts up: the words past the name change as the seconds go by.
        app.wait_for(lambda img: counting(img) and not same_text(status_line(img), status_line(first)),
                     STEP_TIMEOUT, "the count going up on screen")
        harness.wait_until(lambda: len(set(counts_said(status_texts(text_log)[said_before:]))) >= 3,
                           STEP_TIMEOUT, message="three counts in the text log")
        during = status_texts(text_log)[said_before:]

    counts = counts_said(during)
    # The first count within 3 s of the last buffer, then one second at a time
    # (a second may go by unseen on a busy machine, never backwards).
    assert 1 <= counts[0] <= 3, during
    assert counts == sorted(counts) and len(set(counts)) >= 3, counts
    # A stalled source is not a device error: it is never said to be waited for.
    assert not any("waiting for the device" in t for t in during), during

    back = app.wait_for(lambda img: same_text(status_line(img), plain), STEP_TIMEOUT,
                        "the plain line once the server went on")
    app.wait_for(lambda img: not np.array_equal(picture(img), picture(back)), STEP_TIMEOUT,
                 "the picture moving again")
    assert status_texts(text_log)[-1] == DEFAULT_LINE
    assert app.close() == 0
