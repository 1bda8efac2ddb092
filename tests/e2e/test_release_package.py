"""The release download as a user gets it: scripts/package gives the same bytes
each time; the zip holds the two programs, Web.url, the read-me and the
checksums; unpacked into a fresh folder, both programs run from there, and the
About box's "Web page..." asks the shell to open the Web.url beside them.

The shell's handler for .url files is replaced, in the test's own prefix, by
about_open_probe.exe, which records the document it is asked to open.
about_layout_probe.exe reads the open About box from outside: the programs'
manifest gives it the version 6 common controls, and it must still be laid out
as its template says.
"""

import hashlib
import subprocess
import zipfile
from pathlib import Path

import pytest

import harness
from harness import wait_until
from analyser_helpers import Analyser, tone_at, tone_column

PACKAGE = harness.ROOT / "scripts" / "package"
PACKED = harness.ROOT / "build" / "windows" / "bin"  # what scripts/package packs
PROBE = harness.BIN / "about_open_probe.exe"
LAYOUT_PROBE = harness.BIN / "about_layout_probe.exe"
CONTENTS = ["analyser.exe", "saver.scr", "Web.url", "README.txt", "SHA256SUMS"]
GREEN = 1
WIDE_1K = tone_column(1000, wide=True)


def run_package(out_dir):
    """scripts/package into out_dir; the path of the zip it wrote."""
    r = subprocess.run([str(PACKAGE), str(out_dir)], capture_output=True, text=True, timeout=3600)
    assert r.returncode == 0, r.stdout + r.stderr
    return Path(r.stdout.split()[-1])


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    return run_package(tmp_path_factory.mktemp("dist"))


def project_version():
    cache = (harness.ROOT / "build" / "windows" / "CMakeCache.txt").read_text()
    return next(line.split("=", 1)[1] for line in cache.splitlines()
                if line.startswith("CMAKE_PROJECT_VERSION:"))


def test_two_runs_give_the_same_bytes(package, tmp_path):
    assert package.name == f"varnelscope-{project_version()}-win64.zip"
    # The second run links both programs anew, as a build of the same tree
    # elsewhere would.
    for program in ["analyser.exe", "saver.scr"]:
        (PACKED / program).unlink()
    again = run_package(tmp_path)
    assert again.read_bytes() == package.read_bytes()


def test_the_zip_holds_the_programs_their_files_and_checksums(package):
    with zipfile.ZipFile(package) as archive:
        infos = archive.infolist()
        assert [i.filename for i in infos] == CONTENTS
        assert archive.testzip() is None
        data = {i.filename: archive.read(i) for i in infos}
    # One date for every entry, and no attributes of the machine that made it.
    assert len({i.date_time for i in infos}) == 1
    assert {(i.create_system, i.external_attr) for i in infos} == {(0, 0x20)}  # DOS, archive

    for name in ["analyser.exe", "saver.scr", "Web.url", "README.txt"]:
        assert data[name] == (PACKED / name).read_bytes(), name
    assert data["analyser.exe"][:2] == data["saver.scr"][:2] == b"MZ"

    sums = data["SHA256SUMS"].decode("ascii").splitlines()
    assert sums == [f"{hashlib.sha256(data[n]).hexdigest()}  {n}" for n in CONTENTS[:4]]

    for name in ["Web.url", "README.txt"]:
        text = data[name]
        assert text.endswith(b"\r\n") and b"\n" not in text.replace(b"\r\n", b""), \
            f"{name}: every line ends in CR LF"
        text.decode("ascii")
    assert data["Web.url"].startswith(b"[InternetShortcut]\r\nURL=https://")
    readme = data["README.txt"].decode("ascii")
    for topic in ["Keys", "The screen saver", "Without a recording device", project_version()]:
        assert topic in readme


@pytest.fixture
def unpacked(package, winenv):
    """The zip unpacked into a fresh folder of the test's environment."""
    folder = winenv.root / "Varnelscope"
    with zipfile.ZipFile(package) as archive:
        archive.extractall(folder)
    return folder


def reg_default(env, key, value):
    subprocess.run(["wine", "reg", "add", key, "/ve", "/d", value, "/f"], env=env.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


@pytest.fixture
def url_handler(winenv):
    """Registers the probe as the shell's "open" command of .url files; the file
    it writes, one opened document a line."""
    if not PROBE.exists():
        pytest.skip(f"{PROBE} is not built")
    log = winenv.root / "opened.txt"
    winenv.env["VARNELSCOPE_ABOUT_PROBE_LOG"] = f"Z:{log}"
    reg_default(winenv, r"HKLM\Software\Classes\.url", "VsTest.Shortcut")
    reg_default(winenv, r"HKLM\Software\Classes\VsTest.Shortcut\shell\open\command",
                f'"Z:{PROBE}" "%1"')
    winenv.wait_idle()
    return log


def opened(env, log):
    """The documents the probe was asked to open, as Unix paths."""
    if not log.exists():
        return []
    paths = []
    for line in log.read_text().splitlines():
        r = subprocess.run(["winepath", "-u", line], env=env.env, capture_output=True, text=True)
        paths.append(Path(r.stdout.strip()).resolve())
    return paths


def about_layout(env, program):
    """What about_layout_probe reads of the open About box of program: the
    shown and the template's windows, each as (id, class, rectangle, text), and
    the comctl32.dll files that the box's process has loaded."""
    out = env.root / "about-layout.txt"
    assert env.run(LAYOUT_PROBE, f"Z:{program}", f"Z:{out}", "60", timeout=120) == 0, "no About box read"
    layout = {"shown": [], "template": [], "module": []}
    for line in out.read_text(encoding="latin-1").splitlines():
        kind, rest = line.split(" ", 1)
        if kind == "module":
            layout[kind].append(rest)
        else:
            f = rest.split(" ", 6)
            layout[kind].append((int(f[0]), f[1], tuple(map(int, f[2:6])), f[6]))
    return layout


def about_closed(env):
    return not env.xdotool("search", "--onlyvisible", "--name", "^About$").stdout.strip()


def test_the_analyser_runs_from_the_unpacked_folder_and_opens_its_web_page(winenv, unpacked,
                                                                          url_handler, request):
    winenv.start_tone(1000)
    app = Analyser(winenv, "unpacked-analyser")
    app.proc = winenv.start(unpacked / "analyser.exe")
    app.window = winenv.find_window("Varnelscope", timeout=180)
    app.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 180, "the 1 kHz peak at x 180")

    app.key("a")
    about = winenv.find_window("About", timeout=60)
    layout = about_layout(winenv, unpacked / "analyser.exe")
    # The box of the program, with the version 6 controls, against the same
    # template made by a process with the system's default ones.
    assert layout["shown"] == layout["template"]
    assert [(i, text) for i, _, _, text in layout["shown"]] == [
        (0, "About"), (2, "(icon)"), (-1, "Varnelscope v" + ".".join(project_version().split(".")[:2])),
        (1, "Close"), (1003, "Web page...")]
    [comctl] = layout["module"]
    assert "common-controls_6595b64144ccf1df_6." in comctl.lower(), comctl
    # The focus starts on Close; the next tab stop is "Web page...".
    winenv.xdotool("windowfocus", "--sync", about)
    winenv.xdotool("key", "--delay", "60", "Tab", "space")
    wait_until(lambda: opened(winenv, url_handler), 60, message="the shell asked to open a document")
    assert opened(winenv, url_handler) == [(unpacked / "Web.url").resolve()]

    winenv.xdotool("windowfocus", "--sync", about)
    winenv.xdotool("key", "Escape")
    wait_until(lambda: about_closed(winenv), 30, message="the About box to close")
    assert app.close() == 0


def test_the_saver_runs_from_the_unpacked_folder(winenv, unpacked, request):
    winenv.start_tone(1000)
    winenv.xdotool("mousemove", 640, 512)
    saver = Analyser(winenv, "unpacked-saver")
    saver.proc = winenv.start(unpacked / "saver.scr", "/s")
    saver.window = winenv.find_window("Varnelscope", timeout=180)
    saver.wait_for(lambda img: tone_at(img, GREEN, WIDE_1K), 180, "the 1 kHz peak at x 180")
    assert saver.geometry() == (0, 0, *harness.SCREEN)
    saver.key("Escape")
    assert saver.proc.wait(timeout=60) == 0
