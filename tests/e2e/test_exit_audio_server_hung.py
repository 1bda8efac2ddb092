"""Closing either program while the audio server has stopped answering (SIGSTOP,
as a hung audio service would be): the capture stop gives up on a driver call
that never returns, and the program still ends with its normal exit code, its
settings stored."""

import signal
from contextlib import contextmanager

import harness
from analyser_helpers import lit_rows, start_analyser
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


def spectrogram_with_the_tone(img):
    return lit_rows(img) >= 3


def test_the_analyser_closed_while_the_audio_server_hangs_ends_with_zero(tone, request):
    app = start_analyser(tone, request)
    app.key("space")   # waterfall -> spectrogram, stored at the exit
    app.wait_for(spectrogram_with_the_tone, 60, "the spectrogram")
    with hung_audio_server(tone):
        assert_ended_normally(app.close())   # Alt+F4
    assert tone.reg_dword("WorkMode") == 0, "the settings were not stored"
    assert "WindowPlacement" in tone.reg_query(), "the window placement was not stored"


def test_the_saver_ended_by_a_key_while_the_audio_server_hangs_ends_with_zero(tone, request):
    saver = start_saver(tone, request, "/s")
    saver.key("space")   # a display key: the run goes on, the mode is stored at the exit
    saver.wait_for(spectrogram_with_the_tone, 60, "the spectrogram")
    with hung_audio_server(tone):
        saver.key("Escape")
        assert_ended_normally(ended_with(saver, timeout=60))
    tone.wait_idle()
    assert tone.reg_dword("WorkMode") == 0, "the settings were not stored"
