"""Ten kills and restarts of the audio server under one analyser run: the
display resumes every time, and memory, threads and open files stay flat.
Marked "soak"; deselect with -m 'not soak' for a quick run."""

import os
import statistics

import pytest

from analyser_helpers import start_analyser
from resume_helpers import kill_and_bring_back_audio, tone_shown

CYCLES = 10
ALLOWED_GROWTH_MIB = 4


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def open_files(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


@pytest.mark.soak
def test_ten_audio_server_restarts_resume_the_display_with_nothing_growing(winenv, request):
    winenv.start_tone(1000)
    app = start_analyser(winenv, request)
    assert app.is_program_process(), "the started process is analyser.exe itself"
    app.wait_for(tone_shown, 60, "the tone")
    # One cycle first: the first reopen loads what every later one reuses.
    kill_and_bring_back_audio(winenv, app, dead_seconds=2)
    baseline = (app.rss_kib(), threads(app.pid), open_files(app.pid))
    resumed, readings = [], []
    for _ in range(CYCLES):
        resumed.append(kill_and_bring_back_audio(winenv, app, dead_seconds=2))
        readings.append((app.rss_kib(), threads(app.pid), open_files(app.pid)))
    print(f"\nresume after the server's return: median {statistics.median(resumed):.2f} s, "
          f"all {[round(r, 2) for r in resumed]} s")
    print(f"baseline RSS {baseline[0] / 1024:.1f} MiB, {baseline[1]} threads, {baseline[2]} fds; "
          f"after each cycle {[(round(r / 1024, 1), t, f) for r, t, f in readings]}")
    growth = (readings[-1][0] - baseline[0]) / 1024
    assert growth <= ALLOWED_GROWTH_MIB, f"memory grew by {growth:.1f} MiB"
    # A leak is in every late reading; a thread or file of the moment is not.
    late = readings[-3:]
    assert min(t for _, t, _ in late) <= baseline[1], "threads grew"
    assert min(f for _, _, f in late) <= baseline[2], "open files grew"
    assert app.close(timeout=10) == 0
