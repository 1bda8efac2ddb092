"""The screen saver's full-screen run on a desktop of two monitors side by side:
the live display on the primary monitor, the other one black over whatever was
on it, and a pointer move there ends the run as on the display."""

import subprocess

import numpy as np
import pytest
from PIL import Image

import harness
from analyser_helpers import Analyser, tone_at, tone_column

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)
WIDTH, HEIGHT = harness.MONITOR
# Another program's window on the second monitor, and where the pointer rests
# there, beside that window.
OTHER_WINDOW = (WIDTH + 200, 150, 400, 300)   # x, y, width, height
REST = (WIDTH + 800, 600)
YELLOW = (255, 255, 0)


@pytest.fixture
def two_monitors(template_prefix):
    with harness.TwoMonitorEnv(template_prefix) as env:
        yield env


def monitors(img):
    """The screenshot cut into the primary monitor's part and the second one's."""
    return img[:, :WIDTH], img[:, WIDTH:]


def yellow_pixels(img):
    diff = np.abs(img.astype(np.int16) - np.array(YELLOW, dtype=np.int16))
    return int(np.all(diff <= 8, axis=2).sum())


def lit_pixels(img):
    return int((img.astype(int).sum(axis=2) > 30).sum())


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


def test_the_run_covers_both_monitors_and_a_move_on_the_second_ends_it(two_monitors, request):
    env = two_monitors
    open_other_window(env)
    env.xdotool("mousemove", *REST)
    env.start_tone(1000)
    saver = Analyser(env, "saver-" + request.node.name).launch(harness.SAVER, "/s")
    env.find_window("Varnelscope", timeout=180)

    def both_covered():
        if saver.proc.poll() is not None:
            raise AssertionError(f"the saver ended with {saver.proc.returncode}")
        first, second = monitors(env.screenshot())
        return tone_at(first, GREEN, WIDE_1K) and lit_pixels(second) == 0

    try:
        harness.wait_until(both_covered, 120, interval=0.3,
                           message="the tone on the first monitor and the second all black")
    except TimeoutError:
        saver.save(env.screenshot(), "not-covered")
        raise

    # A move of a few pixels on the second monitor ends the run.
    env.xdotool("mousemove", REST[0] + 5, REST[1])
    try:
        assert saver.proc.wait(timeout=30) == 0
    except subprocess.TimeoutExpired:
        saver.save(env.screenshot(), "did-not-end")
        raise
