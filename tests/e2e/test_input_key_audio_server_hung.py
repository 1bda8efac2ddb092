"""The input key while the audio server has stopped answering (SIGSTOP of this
test's own PulseAudio, by its process id): the key only picks the next of the
sources the capture thread listed and hands it over, so the window goes on
answering, its status line names the new source at once, and the program
still ends within the capture stop's bound. The times are printed; the
assertions only ask that each happened while the server was still stopped."""

import time

import pytest

from analyser_helpers import help_shown, start_analyser
from source_helpers import names_default, status_line, waiting_form_of
from test_exit_audio_server_hung import hung_audio_server
from test_saver_fullscreen import ended_with, start_saver

# Far longer than the capture stop's bound (about 2 s) and than any step here.
STEP_TIMEOUT = 20


def default_line(app):
    img = app.wait_for(lambda img: status_line(img) is not None and help_shown(img), 60,
                       "the status line on the default input")
    return status_line(img)


def names_another_source(img, default):
    """The status line names a source other than the default input, whose line
    may have gained the waiting words since the server stopped."""
    line = status_line(img)
    return line is not None and not names_default(line, default) and not waiting_form_of(line, default)


def press_i_then_h(app, default):
    """I, then H: the status line names another source, then the help line goes."""
    started = time.monotonic()
    app.key("i")
    app.wait_for(lambda img: names_another_source(img, default), STEP_TIMEOUT,
                 "the status line naming the next source")
    named = time.monotonic() - started
    app.key("h")
    app.wait_for(lambda img: not help_shown(img), STEP_TIMEOUT, "the help line hidden by H")
    hidden = time.monotonic() - started
    print(f"\nwith the audio server stopped: the next source named after {named:.2f} s, "
          f"H shown after {hidden:.2f} s")


def start_saver_run(env, request):
    return start_saver(env, request, "/s")


# Each program with the key its user ends it by.
PROGRAMS = [
    pytest.param(start_analyser, "alt+F4", id="analyser"),
    pytest.param(start_saver_run, "Escape", id="saver"),
]


@pytest.mark.parametrize("start, end_key", PROGRAMS)
def test_the_input_key_is_answered_and_the_program_ends_while_the_server_hangs(
        tone, request, start, end_key):
    app = start(tone, request)
    default = default_line(app)
    with hung_audio_server(tone):
        press_i_then_h(app, default)
        started = time.monotonic()
        app.key(end_key)
        ended_with(app, timeout=STEP_TIMEOUT)
        print(f"{end_key} after I ended the program in {time.monotonic() - started:.2f} s")
