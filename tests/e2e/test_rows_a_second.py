"""Rows a second (key T): a short burst once a second stands a second's rows apart
in the spectrogram, 5.86 of them by default and 46.9 after T three times, with no
row lost at either step; the step is stored and kept, in the analyser and in the
saver, whose run T leaves going."""


import numpy as np

import harness
from analyser_helpers import start_analyser, tone_column
from test_saver_fullscreen import escaped_and_stored, start_saver, still_running

GREEN = 1
BURST_HZ = 2000
# Below the help and status lines.
TEXT_BOTTOM = 100


def write_bursts(path, seconds=150, hz=BURST_HZ, burst=0.060, volume=0.5):
    """A mono 48 kHz wave: a burst of hz for `burst` seconds at the start of every
    second, silence between; long enough that the player's loop never restarts
    while a test reads the picture (a restart would move the bursts' phase)."""
    t = np.arange(48000 * seconds) / 48000.0
    signal = np.where((t % 1.0) < burst, np.sin(2 * np.pi * hz * t), 0.0) * volume * 32767
    return harness.write_wave(path, signal)


def burst_starts(img, channel=GREEN):
    """Screen rows (top down) where a run of lit spectrogram rows at the burst's
    column begins, oldest first: the newest rows are at the bottom, so a run
    begins at its lowest row when read upward."""
    x = tone_column(BURST_HZ, True)
    h = img.shape[0]
    part = img[TEXT_BOTTOM:h - 22, x - 6:x + 7].astype(np.int16)
    main = part[..., channel]
    others = np.delete(part, channel, axis=2)
    lit = ((main >= 100) & np.all(main[..., None] * 2 >= others * 3, axis=2)).any(axis=1)
    # Upward from the newest row: a run starts where a lit row has a dark one below it.
    starts = [y for y in range(len(lit) - 1) if lit[y] and not lit[y + 1]]
    return starts


def mean_spacing(img, runs):
    """The mean distance in rows from one burst to the next, once at least `runs`
    of them are on screen; None before that. The first run from the top may be
    cut by the text, so it is left out. Rows that do not overlap miss a burst
    that falls across two of them (the window's edges weigh it down to nothing),
    so a distance may span two seconds or more: each counts as the whole number
    of seconds nearest to it in units of the median distance."""
    starts = burst_starts(img)[1:]
    if len(starts) < runs:
        return None
    gaps = np.diff(starts)
    seconds = np.maximum(np.rint(gaps / np.median(gaps)), 1)
    return gaps.sum() / seconds.sum()


def spaced(expected, runs, tol):
    def condition(img):
        spacing = mean_spacing(img, runs)
        return spacing is not None and abs(spacing - expected) <= tol
    return condition


def play_bursts(env):
    env.start_tone(wav=write_bursts(env.root / "bursts.wav"))


def test_a_burst_a_second_stands_a_seconds_rows_apart_at_either_step(winenv, request):
    winenv.reg_add("WorkMode", 0)
    play_bursts(winenv)
    app = start_analyser(winenv, request)
    app.resize(800, 600)
    app.wait_size(800, 600)
    img = app.wait_for(spaced(5.86, 12, 0.3), 120, "twelve bursts 5.86 rows apart")
    app.save(img, "bursts-8192")
    app.key("t", "t", "t")
    # The history restarts empty: every run on screen is of the new step.
    img = app.wait_for(spaced(46.9, 8, 0.5), 90, "eight bursts 46.9 rows apart")
    app.save(img, "bursts-1024")
    assert app.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("RowStep") == 1024

    # Kept: the next start makes rows at the stored step.
    again = start_analyser(winenv, request)
    again.resize(800, 600)
    again.wait_size(800, 600)
    again.wait_for(spaced(46.9, 8, 0.5), 90, "the stored step after a restart")
    assert again.close() == 0


def test_the_saver_keeps_the_stored_step_and_t_leaves_it_running(winenv, request):
    winenv.reg_add("WorkMode", 0)
    winenv.reg_add("RowStep", 2048)
    play_bursts(winenv)
    saver = start_saver(winenv, request, "/s", ready=spaced(23.4, 8, 0.5), what="bursts 23.4 rows apart")
    saver.key("t")
    saver.wait_for(spaced(46.9, 8, 0.5), 90, "bursts 46.9 rows apart after T")
    assert still_running(saver)
    assert escaped_and_stored(saver, winenv, "RowStep") == (1024,)


def test_a_damaged_stored_step_reads_as_the_default(winenv, request):
    winenv.reg_add("WorkMode", 0)
    winenv.reg_add("RowStep", 3000)
    play_bursts(winenv)
    app = start_analyser(winenv, request)
    app.resize(800, 600)
    app.wait_size(800, 600)
    app.wait_for(spaced(5.86, 8, 0.35), 120, "bursts 5.86 rows apart")
    assert app.close() == 0
    winenv.wait_idle()
    assert winenv.reg_dword("RowStep") == 8192
