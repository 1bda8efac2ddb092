"""The screen saver's full-screen run as Windows starts it ("/s"): the live
spectrum over the whole screen, the display keys that keep it running, the
input that ends it, and the settings it shares with the analyser."""

import re

import pytest

import harness
from analyser_helpers import (Analyser, curve_peak, help_shown,
                              labels_shown, lit_rows, spectrogram_tone, start_analyser, tone_at, tone_column)
from resume_helpers import kill_and_bring_back_audio

GREEN, BLUE = 1, 2
WIDE_1K = tone_column(1000, wide=True)
NARROW_1K = tone_column(1000, wide=False)
# Where the pointer rests when the run starts.
REST = (640, 512)


def first_start_tone(img):
    return tone_at(img, GREEN, WIDE_1K)


def start_saver(env, request, *args, ready=first_start_tone, timeout=90,
                what="the 1 kHz peak at x 180"):
    """saver.scr started with args, with the pointer at rest, once ready holds for
    its picture (by default: the first start's green waterfall shows the tone)."""
    env.xdotool("mousemove", *REST)
    saver = Analyser(env, "saver-" + re.sub(r"\W+", "-", request.node.name))
    return saver.start(timeout, program=harness.SAVER, args=args, ready=ready, what=what)


def text_state(img):
    """The text level as the picture shows it: (help line, labels) differ at
    each of the three levels."""
    return help_shown(img), labels_shown(img)


def still_running(saver):
    """True when everything sent to the run so far has been handled without
    ending it. H goes after it: input is handled in order, and a run that is
    ending draws no further frame, so the text level the key shows is proof
    that nothing before it ended the run. No guess at how long handling takes."""
    shown = text_state(saver.shot())
    saver.key("h")
    try:
        saver.wait_for(lambda img: text_state(img) != shown, 30, "the text level the H key gives")
    except AssertionError:
        if not saver.alive():
            return False
        raise
    return saver.alive()


def ended_with(saver, timeout=30):
    """The exit code, once the process has ended of itself."""
    try:
        return saver.proc.wait(timeout=timeout)
    except harness.subprocess.TimeoutExpired:
        saver.save(saver.shot(), "did-not-end")
        raise


def escaped_and_stored(saver, env, *names):
    """Escape ends the run of itself with exit code 0; then, once the prefix has
    written its registry out, the REG_DWORD values the run stored under names."""
    saver.key("Escape")
    assert ended_with(saver) == 0
    env.wait_idle()
    return tuple(env.reg_dword(name) for name in names)


def newest_tone(img):
    """(column, channel) of the brightest point of the newest spectrogram rows,
    those just above the label strip: older rows may still hold lines of the
    other spectrum width."""
    return spectrogram_tone(img[-80:])


def near(tone_found, column, channel, tol=4):
    return abs(tone_found[0] - column) <= tol and tone_found[1] == channel


@pytest.mark.parametrize("line", [["/s"], ["/S"], ["/p", "123", "/s"]])
def test_run_covers_the_screen_with_the_spectrum_and_the_savers_help_line(tone, request, line):
    saver = start_saver(tone, request, *line)
    x, y, w, h = saver.geometry()
    assert (x, y, w, h) == (0, 0, *harness.SCREEN), "the window covers the whole screen"
    img = saver.wait_for(help_shown, 30, "the help line")
    assert img.shape[:2] == (harness.SCREEN[1], harness.SCREEN[0])
    # The newest curve sits 20 px above the bottom of the screen, not of a window.
    peak = curve_peak(img, GREEN)
    saver.check(peak is not None and peak[1] > h // 2, "the curve in the lower half", img)
    assert still_running(saver)
    saver.key("Escape")
    assert ended_with(saver) == 0


def help_lines_drawn(log):
    """The help text's lines of the newest frame the program has presented, as it
    drew them (its text log: one line a frame, the frame's texts after tabs)."""
    frames = log.read_text().splitlines() if log.exists() else []
    for frame in reversed(frames):
        texts = frame.split("\t")[1:]
        if texts and texts[0].startswith("Keyboard controls:"):
            return texts[:next(i for i, t in enumerate(texts) if t.startswith("Input ("))]
    return []


def test_help_line_names_no_about_key(tone, request):
    """Both help texts are long enough to wrap at the screen's width, so the text
    the screen shows is read from what each program drew while its help line showed."""
    log = tone.root / "text.log"
    tone.env["VARNELSCOPE_TEXT_LOG"] = "Z:" + str(log)
    saver = start_saver(tone, request, "/s")
    saver.wait_for(help_shown, 30, "the help line")
    harness.wait_until(lambda: help_lines_drawn(log), 30, message="the saver's help lines in its text log")
    saver_help = " ".join(help_lines_drawn(log))
    saver.key("Escape")
    assert ended_with(saver) == 0

    log.unlink()
    analyser = start_analyser(tone, request)
    analyser.wait_for(help_shown, 30, "the analyser's help line")
    harness.wait_until(lambda: help_lines_drawn(log), 30, message="the analyser's help lines in its text log")
    analyser_help = " ".join(help_lines_drawn(log))
    analyser.close()
    # The saver has neither the About box nor a hold; everything else is the same.
    assert "'i' - input" in saver_help and "'a' - about" not in saver_help and "'p' - hold" not in saver_help, saver_help
    assert "'a' - about" in analyser_help and "'p' - hold" in analyser_help, analyser_help


def test_a_still_pointer_keeps_it_running_and_a_one_pixel_move_ends_it(tone, request):
    saver = start_saver(tone, request, "/s")
    # Moves to where the pointer already rests record the position and nothing more.
    tone.xdotool("mousemove", *REST)
    assert still_running(saver)
    tone.xdotool("mousemove", REST[0] + 1, REST[1])
    assert ended_with(saver) == 0


@pytest.mark.parametrize("button", ["1", "3"])
def test_left_or_right_button_ends_it(tone, request, button):
    saver = start_saver(tone, request, "/s")
    # Neither the middle button nor the wheel ends the run.
    for other in ["2", "4", "5"]:
        tone.xdotool("click", other)
        assert still_running(saver), f"button {other} ended the run"
    tone.xdotool("click", button)
    assert ended_with(saver) == 0


@pytest.mark.parametrize("key", ["a", "Escape", "Return", "q", "Shift_L", "F1", "KP_5"])
def test_any_other_key_ends_it(tone, request, key):
    saver = start_saver(tone, request, "/s")
    saver.key(key)
    assert ended_with(saver) == 0
    # A ends the run like any other key; it opens no About box.
    about = tone.xdotool("search", "--onlyvisible", "--name", "^About$").stdout.split()
    assert about == []


def test_display_keys_keep_it_running_and_their_choices_carry_over_to_the_analyser(tone, request):
    assert tone.reg_dword("WorkMode") is None, "a fresh prefix holds no settings"
    saver = start_saver(tone, request, "/s")

    saver.key("space")   # waterfall (1) -> spectrogram (0)
    saver.wait_for(lambda img: curve_peak(img, GREEN) is None and lit_rows(img) >= 3, 30,
                   "the spectrogram")
    saver.key("w")       # narrow spectrum
    saver.key("s")       # colour scheme 1 -> 2
    saver.wait_for(lambda img: lit_rows(img, channel=BLUE) >= 3
                   and near(newest_tone(img), NARROW_1K, BLUE), 30,
                   "blue spectrogram rows with the tone at x 352")
    saver.key("h")       # help line off
    saver.wait_for(lambda img: not help_shown(img), 15, "the help line hidden")
    saver.key("c")
    saver.key("alt+x")   # a system key: default processing only
    assert still_running(saver)

    assert escaped_and_stored(saver, tone, "WorkMode", "LargeSpectrum", "ColorMode") == (0, 0, 2)

    # The analyser starts where the saver left off: spectrogram, narrow, blue.
    analyser = start_analyser(tone, request)
    img = analyser.wait_for(lambda img: lit_rows(img, channel=BLUE) >= 3, 60,
                            "the analyser's blue spectrogram")
    column, channel = newest_tone(img)
    analyser.check(abs(column - NARROW_1K) <= 4 and channel == BLUE,
                   f"tone at x 352 in blue (found x {column}, channel {channel})", img)
    assert analyser.close() == 0


def test_settings_stored_by_the_analyser_are_the_savers_starting_state(tone, request):
    tone.reg_add("WorkMode", 0)
    tone.reg_add("ColorMode", 2)
    tone.reg_add("LargeSpectrum", 0)
    saver = start_saver(tone, request, "/s", ready=lambda img: lit_rows(img, channel=BLUE) >= 3,
                        timeout=60, what="a blue spectrogram")
    img = saver.last   # the picture that showed the blue spectrogram
    column, channel = newest_tone(img)
    saver.check(abs(column - NARROW_1K) <= 4 and channel == BLUE,
                f"tone at x 352 in blue (found x {column}, channel {channel})", img)
    saver.key("Escape")
    assert ended_with(saver) == 0


def test_the_spectrum_resumes_by_itself_when_the_audio_server_comes_back(tone, request):
    saver = start_saver(tone, request, "/s")
    resumed = kill_and_bring_back_audio(tone, saver)
    print(f"\nsaver: new blocks on screen {resumed:.2f} s after the audio server came back")
    assert saver.alive(), "the run ended while the device was away"
    assert saver.close(timeout=10) == 0
