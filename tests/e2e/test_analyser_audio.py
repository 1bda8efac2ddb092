"""The analyser without an input, when its audio server goes away, and when
the server comes back."""

import time

from harness import wait_until
from analyser_helpers import (curve_height, help_shown, labels_shown, solid_row, start_analyser,
                              tone_at, tone_column)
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
    # A mode change alone leaves the old rows until the next rebuild; with no
    # blocks coming, the clear key brings that rebuild. It must come after the
    # switch has been installed (seen by a frame taking the H key after it), or
    # it would ask for the old mode again.
    app.key("space", "h")
    app.wait_for(lambda img: not help_shown(img), 30, "the frame after the switch")
    app.key("c")
    app.wait_for(lambda img: solid_row(img, GREEN) is None and labels_shown(img), 30,
                 "the empty spectrogram")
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
