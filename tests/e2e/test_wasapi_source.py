"""The audio engine's reader on a real capture endpoint (the monitor of the
private server's sink, with a 1000 Hz tone playing into it): the tone lands on
its bin with the server at 48000 Hz and at 44100 Hz, whether the engine or the
program converts the stream, and reading comes back by itself after the server
is killed and started again. A small Windows probe (wasapi_probe.exe) reads the
endpoint through the source the programs use and reports in a status file.

Run: VARNELSCOPE_BIN=<windows build>/bin /usr/bin/python3 -m pytest tests/e2e/test_wasapi_source.py
"""

import harness
import pytest
from probe_helpers import StatusProbe

PROBE = harness.BIN / "wasapi_probe.exe"

# A 1000 Hz tone in an 8192-point transform at 48000 Hz.
TONE_BIN = 171

pytestmark = pytest.mark.skipif(not PROBE.exists(), reason=f"{PROBE} is not built")


def start_probe(env, program_converts=False):
    args = ["program-converts"] if program_converts else []
    return StatusProbe(env, PROBE, "wasapi-status", *args)


def serve_at(env, rate):
    """Restarts the environment's audio server with every stream at rate."""
    env.kill_audio()
    config = env.root / ".config" / "pulse"
    config.mkdir(parents=True, exist_ok=True)
    (config / "daemon.conf").write_text(f"default-sample-rate = {rate}\nalternate-sample-rate = {rate}\n")
    env.start_audio()
    sinks = env.pactl("list", "sinks", "short").stdout
    assert f"{rate}Hz" in sinks, sinks
    env.start_tone(1000)


@pytest.mark.parametrize("program_converts", [False, True], ids=["engine-asked", "program-converts"])
@pytest.mark.parametrize("rate", [48000, 44100])
def test_the_tone_lands_on_its_bin_at_either_server_rate(winenv, rate, program_converts):
    serve_at(winenv, rate)
    probe = start_probe(winenv, program_converts)
    # The first blocks may hold the stream's silent start.
    probe.wait_for("blocks", 4, 60, "four analysed blocks")
    status = probe.read()
    assert probe.close() == 0
    print(f"\nserver at {rate} Hz: stream tag {status['stream_tag']}, {status['stream_rate']} Hz, "
          f"{status['stream_channels']} channels, {status['stream_bits']} bits, "
          f"engine converts: {status['engine_converts']}, peak bin {status['peak_bin']}")
    assert int(status["peak_bin"]) == TONE_BIN
    if program_converts:
        assert status["engine_converts"] == "0"
    if status["engine_converts"] == "1":
        assert (status["stream_rate"], status["stream_channels"], status["stream_bits"]) == ("48000", "1", "16")


def test_reading_comes_back_by_itself_after_the_server_restarts(winenv):
    winenv.start_tone(1000)
    probe = start_probe(winenv)
    probe.wait_for("blocks", 3, 60, "three analysed blocks")
    winenv.kill_audio()
    probe.wait_for("give_ups", 1, 60, "the dead endpoint given up")
    blocks_dead = probe.number("blocks")
    winenv.start_audio()
    winenv.start_tone(1000)
    probe.wait_for("blocks", blocks_dead + 4, 60, "blocks from the endpoint opened again")
    status = probe.read()
    assert probe.close() == 0
    print(f"\nopens {status['opens']}, failed opens {status['failed_opens']}, give-ups {status['give_ups']} "
          f"({status['faults']} for a reported fault)")
    assert int(status["opens"]) >= 2
    assert int(status["peak_bin"]) == TONE_BIN
