"""Fixtures of the end-to-end tests: one pristine Wine prefix per session, a fresh
private environment (screen, audio server, prefix copy) per test, and what tests
add to it: the tone, a running analyser, a window manager, a control panel window."""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))
import harness  # noqa: E402
from analyser_helpers import start_analyser  # noqa: E402
from preview_parent import Parent  # noqa: E402


def pytest_configure(config):
    config.addinivalue_line("markers", "soak: minutes-long run; deselect with -m 'not soak'")


@pytest.fixture(scope="session")
def template_prefix():
    with harness.TemplatePrefix() as prefix:
        yield prefix


@pytest.fixture
def winenv(template_prefix):
    """Screen, audio server (no tone playing yet) and a fresh prefix."""
    with harness.WinEnv(template_prefix) as env:
        yield env


@pytest.fixture
def winenv_noaudio(template_prefix):
    """Screen and a fresh prefix, with no audio server at all."""
    with harness.WinEnv(template_prefix, audio=False) as env:
        yield env


@pytest.fixture
def winenv_large_screen(template_prefix):
    """As winenv, on a 2600 x 2600 screen: room for client areas beyond the usual one."""
    with harness.WinEnv(template_prefix, screen=(2600, 2600)) as env:
        yield env


@pytest.fixture
def tone(winenv):
    """winenv with the 1 kHz tone playing."""
    winenv.start_tone(1000)
    return winenv


@pytest.fixture
def app(tone, request):
    """The analyser at its first frame, listening to the 1 kHz tone."""
    return start_analyser(tone, request)


# The frame log's variable (render/device/FrameLog.h).
FRAME_LOG_VARIABLE = "VARNELSCOPE_FRAME_LOG"


@pytest.fixture
def frame_log(request):
    """The path of the program's frame log, asked for through its variable in the
    test's own environment: winenv's (with or without the tone) or winenv_noaudio's,
    whichever the test's other fixtures made. Programs started afterwards write it."""
    name = next(n for n in ("winenv", "winenv_noaudio") if n in request.fixturenames)
    env = request.getfixturevalue(name)
    path = env.root / "frames.log"
    env.env[FRAME_LOG_VARIABLE] = "Z:" + str(path)
    return path


@pytest.fixture
def window_manager(winenv):
    """A window manager on winenv's screen."""
    return winenv.start_window_manager()


@pytest.fixture
def parent(winenv_noaudio):
    """A control panel window for the saver's preview, closed if a test left it open."""
    p = Parent(winenv_noaudio)
    yield p
    if p.alive():
        p.close()
        p.proc.wait(timeout=30)
