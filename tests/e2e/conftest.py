"""Fixtures of the end-to-end tests: one pristine Wine prefix per session, and a
fresh private environment (screen, audio server, prefix copy) per test."""

import shutil
import sys
import tempfile
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))
import harness  # noqa: E402


def pytest_configure(config):
    config.addinivalue_line("markers", "soak: minutes-long run; deselect with -m 'not soak'")


@pytest.fixture(scope="session")
def template_prefix():
    root = Path(tempfile.mkdtemp(prefix="vs-e2e-template."))
    prefix = root / "prefix"
    harness.make_template_prefix(prefix)
    yield prefix
    harness.subprocess.run(["wineserver", "-k"], env=dict(harness.os.environ, WINEPREFIX=str(prefix)),
                           stdout=harness.subprocess.DEVNULL, stderr=harness.subprocess.DEVNULL)
    shutil.rmtree(root, ignore_errors=True)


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
