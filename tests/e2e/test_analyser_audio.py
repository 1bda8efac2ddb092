"""The analyser without an input, when its audio server goes away, and when
the server comes back."""

import time

from harness import wait_until
from analyser_helpers import (curve_height, help_shown, labels_shown, scope_baseline_row, scope_trace,
                              solid_row, start_analyser, tone_at, tone_column)
from resume_helpers import kill_and_bring_back_audio, tone_shown

GREEN = 1


def test_runs_without_an_audio_server(winenv_noaudio, request):
    app = start_analyser(winenv_noaudio, request)
    img = app.wait_for(lambda img: labels_shown(img) and help_shown(img), 30, "labels and help")
    h = img.shape[0]
    # No block ever arrives: the newest row lies flat 20 px above the bottom.
    app.check(solid_row(img, GREEN) is not None and abs(solid_row(img, GREEN) - (h - 20)) <= 2,
              "a flat newest row", img)
    app.check(curve_height(img, GREEN) <= 1, "no peak without sound", img)
    # With no blocks coming, each switch of mode still draws the new mode at once,
    # empty: nothing of the old mode stays on the screen.
    def baseline_shown(img):
        base = scope_baseline_row(img.shape[0])
        return any(abs(row - base) <= 1 for row in scope_trace(img, GREEN)[0])

    # (Frequency labels show under the spectra; the oscilloscope's time labels
    # hang below its baseline instead.)
    steps = [("the empty spectrogram",
              lambda img: solid_row(img, GREEN) is None and not baseline_shown(img) and labels_shown(img)),
             ("the oscilloscope's grey baseline", baseline_shown),
             ("the empty waterfall's flat row",
              lambda img: solid_row(img, GREEN) is not None and abs(solid_row(img, GREEN) - (h - 20)) <= 2
              and not baseline_shown(img) and labels_shown(img)),
             ("the empty spectrogram again", lambda img: solid_row(img, GREEN) is None and labels_shown(img))]
    for what, shown in steps:
        app.key("space")
        app.wait_for(shown, 15, what)
    assert app.close() == 0
    assert winenv_noaudio.reg_dword("WorkMode") == 0


def test_audio_server_dying_neither_hangs_nor_crashes(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(1000, True)), 60, "the tone")
    winenv.kill_audio()
    # Still drawing and still taking keys.
    app.key("h")
    app.wait_for(lambda img: not help_shown(img) and labels_shown(img), 30, "the help line hidden")
    app.key("h", "h")
    app.wait_for(lambda img: help_shown(img), 30, "the help line back")
    assert app.close() == 0
    wait_until(lambda: winenv.reg_dword("WorkMode") == 1, 30, message="settings stored")


def test_display_resumes_by_itself_when_the_audio_server_comes_back(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    app.wait_for(tone_shown, 60, "the tone")
    resumed = kill_and_bring_back_audio(winenv, app)
    print(f"\nanalyser: new blocks on screen {resumed:.2f} s after the audio server came back")
    closing = time.monotonic()
    assert app.close(timeout=10) == 0
    print(f"analyser: Alt+F4 to exit {time.monotonic() - closing:.2f} s")
