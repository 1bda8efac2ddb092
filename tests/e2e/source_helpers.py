"""The sound sources of the end-to-end tests, and the status line that names
the one in use.

The audio server holds a silent default source and two null sinks whose
monitors carry different tones; Wine lists each of the three as a recording
device, by its description. The descriptions are chosen so that the silent
devices' lines can be told apart by their length alone, with or without the
waiting words: the silent source's name is one letter, Wine's own default
device's ten; the monitors' names are longer than either with the waiting
words, and the second is longer than 31 characters (so the wave-in name, cut
there, is not the full name).

Wine 8 lists one more recording device of its own, "PulseAudio", the audio
server's default; it is silent here, as the default source is.

The status line is read as text pixels in its line below the help text: its
exact green, as the help text's (the programs' text has no smoothed edges). Two lines say the same when their pixels
match; a line that merely adds " - waiting for the device" keeps the pixels
of the line without it and reaches further right.
"""

import numpy as np

from analyser_helpers import HELP_GREEN, colour_mask, text_lines, tone_at, tone_column

GREEN = 1

SILENT_SOURCE = "silence"
SILENT_NAME = "S"
SINK_A, SINK_B = "tone_a", "tone_b"
HZ_A, HZ_B = 1000, 3000
DESCRIPTION_A = "Alpha-Bravo-Charlie"
NAME_A = f"Monitor of {DESCRIPTION_A}"
DESCRIPTION_B = "Delta-Echo-Foxtrot-Golf-Hotel"
NAME_B = f"Monitor of {DESCRIPTION_B}"

# Rows a line of the overlay takes: its text's first row lies two rows below
# the line's top.
LINE_PITCH = 17


def load_tone_sink(env, sink, description):
    """A null sink of that description; returns its module's index."""
    return env.load_module("module-null-sink", f"sink_name={sink}",
                           f"sink_properties=device.description={description}")


def set_up_sources(env, descriptions=None):
    """Replaces the environment's own sink with the sources of these tests and
    plays each tone into its sink (descriptions: {sink: description}, by
    default both tone sinks as named above). Returns {sink: module index}."""
    for line in env.pactl("list", "short", "modules").stdout.splitlines():
        fields = line.split("\t")
        if len(fields) >= 3 and fields[1] == "module-null-sink" and "sink_name=out" in fields[2]:
            env.unload_module(int(fields[0]))
    env.load_module("module-null-source", f"source_name={SILENT_SOURCE}",
                    f"description={SILENT_NAME}")
    descriptions = descriptions or {SINK_A: DESCRIPTION_A, SINK_B: DESCRIPTION_B}
    modules = {sink: load_tone_sink(env, sink, description) for sink, description in descriptions.items()}
    r = env.pactl("set-default-source", SILENT_SOURCE)
    assert r.returncode == 0, r.stderr
    for sink in descriptions:
        env.play_into(sink, {SINK_A: HZ_A, SINK_B: HZ_B}[sink])
    return modules


def tone_a(img):
    return tone_at(img, GREEN, tone_column(HZ_A, wide=True))


def tone_b(img):
    return tone_at(img, GREEN, tone_column(HZ_B, wide=True))


def no_tone(img):
    return not tone_a(img) and not tone_b(img)


# --- the status line --------------------------------------------------------

def status_line(img):
    """The status line's text pixels (a boolean array over the line's rows and
    every column), or None when no text is shown. It is the line above the
    peak and level lines, the last of the overlay's lines (nothing here holds
    the picture)."""
    lines = text_lines(img)
    if len(lines) < 4:
        return None
    y0 = lines[-3][0] - 2
    mask = colour_mask(img[y0:y0 + LINE_PITCH], HELP_GREEN, tol=4)
    return mask if mask.sum() >= 15 else None


def glyphs(line):
    """The line's glyphs from left to right: its pixels in each run of inked
    columns between blank ones."""
    inked = list(line.any(axis=0)) + [False]
    runs, start = [], None
    for x, on in enumerate(inked):
        if on and start is None:
            start = x
        elif not on and start is not None:
            runs.append(line[:, start:x])
            start = None
    return runs


def same_glyph(a, b):
    return a.shape == b.shape and bool((a == b).all())


def right_end(line):
    return int(np.nonzero(line.any(axis=0))[0].max())


def shared_width(a, b):
    """The first column at which two lines' pixels part (a column differing
    in two pixels or more): the width of the text they begin with alike."""
    differing = np.nonzero((a != b).sum(axis=0) >= 2)[0]
    return int(differing.min()) if len(differing) else a.shape[1]


def same_text(a, b):
    """Two lines say the same: they end at the same column and their pixels
    match, but for a few edge pixels over a changing background."""
    if a is None or b is None:
        return False
    return abs(right_end(a) - right_end(b)) <= 1 and int((a != b).sum()) <= max(4, a.sum() // 50)


def begins_with(line, start):
    """line holds the pixels of start and nothing else up to start's end."""
    return line is not None and shared_width(line, start) > right_end(start)


def waiting_form_of(line, settled):
    """line is settled's text with " - waiting for the device" after it: the
    same pixels, and 100 to 260 px more (the words at this font's size)."""
    return (line is not None and begins_with(line, settled)
            and 100 <= right_end(line) - right_end(settled) <= 260)


def names_default(line, default_line):
    """line reads as the line at start-up, on the default input: the same
    text, or the same without the waiting words at its end."""
    return line is not None and (same_text(line, default_line) or begins_with(default_line, line))


def name_width(line, default_line):
    """The width of what line says past the words it shares with the default's
    line ("Input ('i'): "), or None for a line that parts from the default's
    only past its own end (the default's, without the waiting words)."""
    if line is None:
        return None
    parting = shared_width(line, default_line)
    return right_end(line) - parting if parting <= right_end(line) else None


def names_silent_device(line, default_line):
    """line names the one-letter silent source (about 9 px) and says nothing more."""
    width = name_width(line, default_line)
    return width is not None and width <= 24


def names_server_default(line, default_line):
    """line names Wine's "PulseAudio" device (about 80 px) and says nothing
    more; any line with the waiting words is 160 px longer."""
    width = name_width(line, default_line)
    return width is not None and 50 <= width <= 110
