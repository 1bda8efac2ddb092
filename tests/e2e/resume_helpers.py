"""The audio server killed under a running program and started again: what the
analyser's and the saver's tests of a device that comes back share."""

import time

from analyser_helpers import curve_height, tone_at, tone_column

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)


def tone_shown(img):
    return tone_at(img, GREEN, WIDE_1K)


def kill_and_bring_back_audio(env, app, dead_seconds=4):
    """With the 1 kHz peak on screen: kills the audio server as a crash would,
    checks that the picture keeps the peak while there is no device, starts the
    server again with silence and waits for new blocks to flatten the curve, then
    plays the tone again and waits for its peak. Returns the seconds from the
    server's return to the first picture drawn from a new block."""
    env.kill_audio()
    dead_until = time.monotonic() + dead_seconds
    while time.monotonic() < dead_until:
        img = app.shot()
        app.check(tone_shown(img), "the last picture kept while there is no device", img)
        time.sleep(0.5)
    env.start_audio()
    back = time.monotonic()
    app.wait_for(lambda img: curve_height(img, GREEN) <= 1, 30, "a flat curve from the reopened device")
    resumed = time.monotonic() - back
    env.start_tone(1000)
    app.wait_for(tone_shown, 30, "the tone's peak again")
    return resumed
