"""The screen saver's full-screen run on a desktop of two monitors side by side,
the second smaller than the primary: the live display on each monitor, laid
out at that monitor's own size, nothing of the desktop showing on either, the
display keys acting on both, and a pointer move on the second ends the run as
on the primary."""

import subprocess

import numpy as np
import pytest
from PIL import Image

import harness
from analyser_helpers import Analyser, log_x, solid_row, tone_at, tone_column

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
FIRST = harness.MONITOR
SECOND = (800, 600)
# Another program's window on the second monitor, and where the pointer rests
# there, beside that window.
OTHER_WINDOW = (FIRST[0] + 200, 150, 400, 300)   # x, y, width, height
REST = (FIRST[0] + 700, 550)
YELLOW = (255, 255, 0)


@pytest.fixture
def two_monitors(template_prefix):
    with harness.TwoMonitorEnv(template_prefix, second=SECOND) as env:
        yield env


def monitors(img):
    """The screenshot cut into the primary monitor's part and the second one's."""
    return img[:FIRST[1], :FIRST[0]], img[:SECOND[1], FIRST[0]:FIRST[0] + SECOND[0]]


def yellow_pixels(img):
    diff = np.abs(img.astype(np.int16) - np.array(YELLOW, dtype=np.int16))
    return int(np.all(diff <= 8, axis=2).sum())


def laid_out_at(img, size):
    """The newest row's flat part lies 20 pixels above the bottom of a picture of
    that height: one laid out at another monitor's height lies elsewhere, or
    beyond the monitor's edge. The width shows in the log axis's columns."""
    row = solid_row(img, GREEN)
    return row is not None and abs(row - (size[1] - 20)) <= 3


def open_other_window(env):
    """An X program's yellow window on the second monitor, once it shows."""
    picture = env.root / "other.png"
    Image.new("RGB", OTHER_WINDOW[2:], YELLOW).save(picture)
    x, y = OTHER_WINDOW[:2]
    other = subprocess.Popen(["display", "-title", "other", "-geometry", f"+{x}+{y}", str(picture)],
                             env=env.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env.procs.append(other)
    harness.wait_until(lambda: yellow_pixels(monitors(env.screenshot())[1]) > 0.9 * OTHER_WINDOW[2] * OTHER_WINDOW[3],
                       60, message="the other program's window on the second monitor")


def test_each_monitor_shows_the_tone_at_its_own_size_and_a_move_on_the_second_ends_the_run(two_monitors, request):
    env = two_monitors
    open_other_window(env)
    env.xdotool("mousemove", *REST)
    env.start_tone(1000)
    saver = Analyser(env, "saver-" + request.node.name).launch(harness.SAVER, "/s")
    env.find_window("Varnelscope", timeout=180)

    def both_show(columns):
        def shown():
            if saver.proc.poll() is not None:
                raise AssertionError(f"the saver ended with {saver.proc.returncode}")
            parts = monitors(env.screenshot())
            return all(tone_at(part, GREEN, column) and laid_out_at(part, size) and yellow_pixels(part) == 0
                       for part, size, column in zip(parts, (FIRST, SECOND), columns))
        return shown

    def wait_both(columns, what):
        try:
            harness.wait_until(both_show(columns), 120, interval=0.3, message=what)
        except TimeoutError:
            saver.save(env.screenshot(), "not-shown")
            raise

    # The linear axis puts the tone at the same column at every width.
    wait_both((WIDE_1K, WIDE_1K), "the tone on both monitors, each picture at its monitor's height")
    # The log axis spreads 20 Hz - 20 kHz over each monitor's own width: the
    # tone moves to a column of its own on each.
    env.key("l")
    wait_both([round(log_x(1000, size[0])) for size in (FIRST, SECOND)],
              "the tone on the log axis of each monitor's width")

    # A move of a few pixels on the second monitor ends the run.
    env.xdotool("mousemove", REST[0] + 5, REST[1])
    try:
        assert saver.proc.wait(timeout=30) == 0
    except subprocess.TimeoutExpired:
        saver.save(env.screenshot(), "did-not-end")
        raise
