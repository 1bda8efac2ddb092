"""Sound sources: the analyser starts on the silent default input, the input key
goes through every recording device the system lists and back, the status
line names the source in use, the choice is stored by name and opened again
at the next start, a device that goes away is waited for with the picture
kept, and the saver listens to the stored device and changes it with the key
without ending its run."""

import re
import subprocess

import harness
from analyser_helpers import Analyser, start_analyser, tone_at, tone_column
from source_helpers import (GREEN, NAME_A, NAME_B, DESCRIPTION_B, SINK_A, SINK_B, glyphs, load_tone_sink,
                            names_default, names_server_default, names_silent_device, no_tone,
                            right_end, same_glyph, same_text,
                            set_up_sources, status_line, tone_a, tone_b, waiting_form_of)

STEP_TIMEOUT = 60
WIDE_2K = tone_column(2000, wide=True)


def shown_line(app, what="the status line"):
    return status_line(app.wait_for(lambda img: status_line(img) is not None, 30, what))


def press_input_key(app, before, default_line, seen):
    """Presses I and waits until the picture shows where it went: a monitor's
    tone with a new line, one of the silent devices named without the waiting
    words (the one-letter source, "PulseAudio"), or the default's line.
    Kinds already seen in this round do not count, so the picture of the
    source just left cannot be taken for the next one. Returns (kind, picture)."""
    app.key("i")

    def arrived(img):
        line = status_line(img)
        if line is None or same_text(line, before):
            return None
        if "A" not in seen and tone_a(img):
            return "A"
        if "B" not in seen and tone_b(img):
            return "B"
        if "S" not in seen and names_silent_device(line, default_line):
            return "S"
        if "PulseAudio" not in seen and names_server_default(line, default_line):
            return "PulseAudio"
        if seen and names_default(line, default_line):
            return "default"
        return None

    img = app.wait_for(lambda img: arrived(img) is not None, STEP_TIMEOUT,
                       f"the source after {len(seen) + 1} presses of I")
    return arrived(img), img


def go_round(app, default_line, stop_at=None):
    """Presses I until the default comes back (or stop_at is reached); returns
    the kinds in the order met and the line seen for each."""
    seen, lines = [], {}
    before = default_line
    for _ in range(8):
        kind, img = press_input_key(app, before, default_line, seen)
        seen.append(kind)
        lines[kind] = status_line(img)
        before = lines[kind]
        if kind in ("default", stop_at):
            break
    return seen, lines


def test_the_key_goes_through_each_device_and_back_to_the_default(winenv, request):
    set_up_sources(winenv)
    app = start_analyser(winenv, request)
    default_line = shown_line(app, "the status line on the default input")
    app.check(no_tone(app.last), "the default input is silent", app.last)

    seen, lines = go_round(app, default_line)
    print(f"\nthe input key's round: {' -> '.join(seen)}")
    # Every device once (Wine's own "PulseAudio" where it lists one), then the default.
    assert sorted(set(seen[:-1]) - {"PulseAudio"}) == ["A", "B", "S"] and len(set(seen)) == len(seen), seen
    assert seen[-1] == "default", seen
    # Each monitor's line names it: the longer name reaches further right.
    assert right_end(lines["S"]) < right_end(lines["A"]) < right_end(lines["B"]), \
        [right_end(lines[k]) for k in ("S", "A", "B")]
    assert app.close() == 0
    assert winenv.reg_dword("InputKind") == 0, "the default input is stored as such"


def test_the_chosen_device_is_stored_by_name_and_opened_at_the_next_start(winenv, request):
    set_up_sources(winenv)
    app = start_analyser(winenv, request)
    default_line = shown_line(app)
    seen, lines = go_round(app, default_line, stop_at="B")
    assert seen[-1] == "B", seen
    assert app.close() == 0
    assert winenv.reg_dword("InputKind") == 1
    # The full name, not the wave-in name cut at 31 characters.
    assert winenv.reg_text("InputName") == NAME_B

    again = Analyser(winenv, re.sub(r"\W+", "-", request.node.name) + "-again")
    again.start(180, ready=lambda img: tone_b(img) and status_line(img) is not None,
                what="the stored device's tone, without a key")
    img = again.last
    again.check(same_text(status_line(img), lines["B"]), "the status line names the stored device", img)
    assert again.close() == 0
    assert winenv.reg_text("InputName") == NAME_B

    # Found by its identifier under the name it had before: the line shows, and
    # the settings store, the name the system gives it now.
    assert winenv.reg_text("InputId"), "the device's identifier is stored"
    winenv.reg_add("InputName", "Monitor of the name it had before", kind="REG_SZ")
    renamed = Analyser(winenv, re.sub(r"\W+", "-", request.node.name) + "-renamed")
    renamed.start(180, ready=lambda img: tone_b(img) and same_text(status_line(img), lines["B"]),
                  what="the device found by its identifier, named as the system names it now")
    assert renamed.close() == 0
    assert winenv.reg_text("InputName") == NAME_B


def test_a_device_that_goes_away_is_waited_for_and_resumes_when_it_is_back(winenv, request):
    modules = set_up_sources(winenv)
    app = start_analyser(winenv, request)
    default_line = shown_line(app)
    seen, lines = go_round(app, default_line, stop_at="B")
    assert seen[-1] == "B", seen
    settled = lines["B"]

    winenv.stop_playing(SINK_B)
    winenv.unload_module(modules[SINK_B])
    img = app.wait_for(lambda img: waiting_form_of(status_line(img), settled), STEP_TIMEOUT,
                       "the line to end ' - waiting for the device'")
    app.check(tone_b(img), "the last picture is kept while the device is away", img)

    # Back under the same description, playing another tone: the new peak can
    # only come from the device opened again.
    load_tone_sink(winenv, SINK_B, DESCRIPTION_B)
    winenv.play_into(SINK_B, 2000)
    img = app.wait_for(lambda img: tone_at(img, GREEN, WIDE_2K) and same_text(status_line(img), settled),
                       STEP_TIMEOUT, "the device's new tone, and its name without the waiting words")
    assert app.close() == 0
    assert winenv.reg_text("InputName") == NAME_B, "a device that was away stays the choice"


def test_the_saver_listens_to_the_stored_device_and_the_key_changes_it(winenv, request):
    set_up_sources(winenv)
    winenv.reg_add("InputKind", 1)
    winenv.reg_add("InputName", NAME_A, kind="REG_SZ")
    winenv.xdotool("mousemove", 640, 512)
    saver = Analyser(winenv, "saver-" + re.sub(r"\W+", "-", request.node.name))
    saver.start(90, program=harness.SAVER, args=("/s",),
                ready=lambda img: tone_a(img) and status_line(img) is not None,
                what="the stored device's 1 kHz tone")
    img = saver.last
    line_a = status_line(img)

    saver.key("i")
    img = saver.wait_for(lambda img: status_line(img) is not None and not same_text(status_line(img), line_a)
                         and not waiting_form_of(status_line(img), line_a) and not tone_a(img),
                         STEP_TIMEOUT, "another source named, without the stored device's tone")
    assert saver.alive(), "the input key does not end the run"

    saver.key("Escape")
    assert saver.proc.wait(timeout=30) == 0
    saver.env.wait_idle()
    stored = (winenv.reg_dword("InputKind"), winenv.reg_text("InputName"))
    assert stored != (1, NAME_A), f"the changed source is stored at the end of the run: {stored}"


def test_a_device_named_in_cyrillic_is_drawn_in_its_letters(winenv, request):
    """A device named in the user's language reads as such on the status line.
    "Микрофон" has eight letters, the two о alike and the others each unlike
    every other: drawn as question marks or as boxes, all eight would be alike."""
    description = "Микрофон"
    set_up_sources(winenv, {SINK_A: description})
    app = start_analyser(winenv, request)
    default_line = shown_line(app)
    seen, lines = go_round(app, default_line, stop_at="A")
    assert seen[-1] == "A", seen
    line = lines["A"]
    letters = glyphs(line)[-len(description):]
    app.check(len(letters) == len(description), "the name's letters stand apart", app.last)
    app.check(same_glyph(letters[4], letters[6]), "its two о are drawn alike", app.last)
    others = [letters[i] for i in (0, 1, 2, 3, 4, 5, 7)]
    unlike = all(not same_glyph(a, b) for i, a in enumerate(others) for b in others[i + 1:])
    app.check(unlike, "each other letter is drawn in a glyph of its own", app.last)
    assert app.close() == 0
    assert stored_text(winenv, "InputName") == f"Monitor of {description}"


def stored_text(env, name):
    """A REG_SZ setting's text as stored, read from the key's export (UTF-16):
    reg query writes it in the Unix locale's character set, '?' for the rest."""
    exported = env.root / "settings.reg"
    subprocess.run(["wine", "reg", "export", harness.SETTINGS_KEY, str(exported), "/y"], env=env.env,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for line in exported.read_text(encoding="utf-16").splitlines():
        if line.startswith(f'"{name}"="'):
            return line[len(name) + 4:-1]
    return None
