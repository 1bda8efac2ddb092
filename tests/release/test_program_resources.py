"""The resources of the built programs, read back from the files themselves:
the version resource of each, the screen saver's description string and the
application manifest.

Run: VARNELSCOPE_BIN=<windows build>/bin VARNELSCOPE_VERSION=<project version> /usr/bin/python3 -m pytest tests/release
(ctest of the Windows build does so).
"""

import os
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))
from peresources import RT_STRING, PeFile  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
BIN = Path(os.environ.get("VARNELSCOPE_BIN", ROOT / "build" / "windows" / "bin"))


def project_version():
    if "VARNELSCOPE_VERSION" in os.environ:
        return os.environ["VARNELSCOPE_VERSION"]
    cache = (BIN.parent / "CMakeCache.txt").read_text()
    return next(line.split("=", 1)[1] for line in cache.splitlines()
                if line.startswith("CMAKE_PROJECT_VERSION:"))


VERSION = project_version()
NUMBERS = tuple(int(n) for n in VERSION.split("."))

PROGRAMS = {
    "analyser.exe": ("Varnelscope audio spectrum analyser", "analyser", "Analyser"),
    "saver.scr": ("Varnelscope screen saver", "saver", "Saver"),
}

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}


@pytest.fixture(scope="module", params=sorted(PROGRAMS))
def program(request):
    return request.param, PeFile(BIN / request.param)


def test_version_is_four_numbers():
    assert len(NUMBERS) == 4, VERSION


def test_version_resource(program):
    name, pe = program
    description, internal, _ = PROGRAMS[name]
    fixed, strings = pe.version()
    assert fixed["signature"] == 0xFEEF04BD
    assert fixed["file_version"] == NUMBERS
    assert fixed["product_version"] == NUMBERS
    assert (fixed["os"], fixed["type"], fixed["flags"]) == (0x40004, 1, 0)  # NT Windows, application
    # U.S. English in Unicode, as the one string block says.
    assert fixed["translations"] == [(0x409, 1200)]
    assert strings == {
        ("040904B0", "CompanyName"): "Quorvane",
        ("040904B0", "FileDescription"): description,
        ("040904B0", "FileVersion"): VERSION,
        ("040904B0", "InternalName"): internal,
        ("040904B0", "LegalCopyright"): "Copyright (C) 2026 Quorvane",
        ("040904B0", "OriginalFilename"): name,
        ("040904B0", "ProductName"): "Varnelscope",
        ("040904B0", "ProductVersion"): VERSION,
    }


def test_the_saver_is_listed_by_its_description_string():
    assert PeFile(BIN / "saver.scr").string(1) == "Varnelscope"
    # The analyser is no screen saver and has no string table at all.
    assert not [key for key in PeFile(BIN / "analyser.exe").resources() if key[0] == RT_STRING]


def local(tag):
    return tag.rsplit("}", 1)[-1]


def test_manifest(program):
    name, pe = program
    root = ET.fromstring(pe.manifest())
    assert local(root.tag) == "assembly" and root.get("manifestVersion") == "1.0"
    by_name = {}
    for element in root.iter():
        by_name.setdefault(local(element.tag), []).append(element)

    own, common_controls = by_name["assemblyIdentity"]
    assert own.attrib == {"type": "win32", "name": f"Quorvane.Varnelscope.{PROGRAMS[name][2]}",
                          "version": VERSION, "processorArchitecture": "amd64"}
    assert common_controls.attrib == {
        "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
        "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    assert common_controls in list(root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity"))

    [level] = by_name["requestedExecutionLevel"]
    assert level.attrib == {"level": "asInvoker", "uiAccess": "false"}

    assert {e.get("Id") for e in by_name["supportedOS"]} == SUPPORTED_OS
    assert len(by_name["supportedOS"]) == len(SUPPORTED_OS)

    # Per-monitor v2, with the fallbacks each older Windows reads, in the
    # namespaces that Windows looks for them in.
    [settings] = by_name["windowsSettings"]
    assert settings in list(root.iter("{urn:schemas-microsoft-com:asm.v3}windowsSettings"))
    [aware] = by_name["dpiAware"]
    assert aware.tag == "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware"
    assert aware.text.strip() == "true/pm"
    [awareness] = by_name["dpiAwareness"]
    assert awareness.tag == "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness"
    assert [v.strip() for v in awareness.text.split(",")] == ["PerMonitorV2", "PerMonitor"]


def test_about_box_title_follows_the_version(program):
    _, pe = program
    title = f"Varnelscope v{NUMBERS[0]}.{NUMBERS[1]}".encode("utf-16-le") + b"\0\0"
    assert title in pe.resource(5, 104)  # RT_DIALOG, the About dialog


def test_programs_carry_no_link_time(program):
    # Two builds of one tree give the same bytes only without it.
    _, pe = program
    assert pe.timestamp == 0
