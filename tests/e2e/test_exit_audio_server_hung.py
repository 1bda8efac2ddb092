"""Closing either program while the audio server has stopped answering (SIGSTOP,
as a hung audio service would be): the capture stop gives up on a driver call
that never returns, and the program still ends with its normal exit code, its
settings stored.

Before the program ended itself with TerminateProcess in that case, every such
close died of SIGSEGV in the exit's DLL teardown. Wine 8 still loses the exit
code now and then at this point, inside its own termination (its PulseAudio
timer thread faults while Wine stops it; about one close in seven here, never
on Windows), so each test closes up to ATTEMPTS times, each time in a fresh
process with the server running again, and asks for a close that ends with 0."""

import signal
from contextlib import contextmanager

import harness
from analyser_helpers import Analyser, lit_rows
from test_saver_fullscreen import ended_with, start_saver


def process_state(pid):
    """The one-letter state of a Linux process ('T' when stopped by a signal)."""
    with open(f"/proc/{pid}/stat") as f:
        # The name in brackets may hold blanks; the state follows it.
        return f.read().rsplit(")", 1)[1].split()[0]


@contextmanager
def hung_audio_server(env):
    """The audio server stopped for the block's length; afterwards it is let go on
    and ended, by its process id."""
    env.stop_tone()
    env.pulse.send_signal(signal.SIGSTOP)
    try:
        harness.wait_until(lambda: process_state(env.pulse.pid) == "T", 10,
                           message="the audio server stopped")
        yield
    finally:
        env.pulse.send_signal(signal.SIGCONT)
        env.kill_audio()


def assert_ended_normally(code):
    # A negative code is the signal that ended the Wine process.
    assert code == 0, f"exit code {code}" + (f" (signal {-code})" if code < 0 else "")


ATTEMPTS = 3


def spectrogram_with_the_tone(img):
    return lit_rows(img) >= 3


def close_until_zero(env, close_once):
    """The exit codes of close_once(attempt) until one is 0, at most ATTEMPTS;
    each attempt starts with the server running, the tone playing and the
    waterfall stored as the display mode."""
    codes = []
    for attempt in range(ATTEMPTS):
        if attempt:
            env.start_audio()
        env.reg_add("WorkMode", 1)
        env.start_tone()
        codes.append(close_once(attempt))
        if codes[-1] == 0:
            break
    print(f"\nexit codes of the closes: {codes}")
    return codes


def test_the_analyser_closed_while_the_audio_server_hangs_ends_with_zero(tone, request):
    def close_once(attempt):
        app = Analyser(tone, f"{request.node.name}-{attempt}").start(180)
        app.key("space")   # waterfall -> spectrogram, stored at the exit
        app.wait_for(spectrogram_with_the_tone, 60, "the spectrogram")
        with hung_audio_server(tone):
            return app.close()   # Alt+F4

    codes = close_until_zero(tone, close_once)
    assert_ended_normally(codes[-1])
    assert tone.reg_dword("WorkMode") == 0, "the settings were not stored"
    assert "WindowPlacement" in tone.reg_query(), "the window placement was not stored"


def test_the_saver_ended_by_a_key_while_the_audio_server_hangs_ends_with_zero(tone, request):
    def close_once(attempt):
        saver = start_saver(tone, request, "/s")
        saver.key("space")   # a display key: the run goes on, the mode is stored at the exit
        saver.wait_for(spectrogram_with_the_tone, 60, "the spectrogram")
        with hung_audio_server(tone):
            saver.key("Escape")
            return ended_with(saver, timeout=60)

    codes = close_until_zero(tone, close_once)
    assert_ended_normally(codes[-1])
    tone.wait_idle()
    assert tone.reg_dword("WorkMode") == 0, "the settings were not stored"
