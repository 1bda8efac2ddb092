"""Capture against the audio server itself: none at all, one that works, one
that dies while capture runs, and one that comes back after it died. A small
Windows probe (capture_probe.exe) opens capture, reports its progress in a
status file, closes when told and exits with a code that says what happened.

Run: VARNELSCOPE_BIN=<windows build>/bin /usr/bin/python3 -m pytest tests/e2e/test_capture_audio_server.py
"""

import time

import harness
import pytest
from probe_helpers import StatusProbe

PROBE = harness.BIN / "capture_probe.exe"

# The probe's exit code when the close returned and released everything.
CLOSED_CLEANLY = 0

pytestmark = pytest.mark.skipif(not PROBE.exists(), reason=f"{PROBE} is not built")


def start_probe(env):
    return StatusProbe(env, PROBE, "capture-status")


def test_without_an_audio_server_capture_keeps_trying_and_still_closes_cleanly(winenv_noaudio):
    probe = start_probe(winenv_noaudio)
    probe.wait_for("failed_opens", 3, 60, "three failed opens")
    status = probe.read()
    assert status["opens"] == "0" and status["blocks"] == "0"
    assert probe.close() == CLOSED_CLEANLY
    assert probe.read()["state"] == "closed"


def test_capture_delivers_blocks_and_closes_on_request(winenv):
    winenv.start_tone()
    probe = start_probe(winenv)
    probe.wait_for("blocks", 5, 60, "five analysed blocks")
    assert probe.close() == CLOSED_CLEANLY
    status = probe.read()
    assert status["state"] == "closed"
    assert int(status["blocks"]) >= 5


def test_audio_server_dying_during_capture_neither_hangs_nor_crashes(winenv):
    winenv.start_tone()
    probe = start_probe(winenv)
    probe.wait_for("blocks", 3, 60, "three analysed blocks")
    winenv.kill_audio()
    blocks_at_kill = probe.number("blocks")
    # Two seconds of the probe's own heartbeat after the server went away: the
    # program keeps running with the device dead under it.
    probe.wait_for("beats", probe.number("beats") + 8, 60, "the probe to keep running")
    blocks_after = probe.number("blocks")

    assert probe.close() == CLOSED_CLEANLY
    status = probe.read()
    assert status["state"] == "closed"
    print(f"\nblocks at the kill: {blocks_at_kill}, two seconds later: {blocks_after}, "
          f"close took {status['close_ms']} ms")


def test_capture_resumes_by_itself_when_the_audio_server_comes_back(winenv):
    winenv.start_tone()
    probe = start_probe(winenv)
    probe.wait_for("blocks", 3, 60, "three analysed blocks")
    winenv.kill_audio()
    probe.wait_for("give_ups", 1, 60, "the dead device given up")
    probe.wait_for("failed_opens", 1, 60, "an open without a server")
    blocks_dead = probe.number("blocks")
    winenv.start_audio()
    back = time.monotonic()
    probe.wait_for("blocks", blocks_dead + 1, 30, "a block from the reopened device")
    print(f"\nfirst new block {time.monotonic() - back:.2f} s after the server came back "
          f"(status polled every 0.1 s)")
    winenv.start_tone()
    probe.wait_for("blocks", blocks_dead + 3, 30, "blocks from the reopened device")
    assert probe.close() == CLOSED_CLEANLY
    assert probe.read()["state"] == "closed"
