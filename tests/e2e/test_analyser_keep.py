"""Keeping what the analyser shows: Ctrl+C puts the picture on the clipboard
(read back through the X clipboard, where Wine offers it as image/bmp), Ctrl+S
writes NAME.png and NAME.csv to the name typed into the Save As dialog, and a
save that cannot be written is told in a message box while the display goes on.
Under a window manager, as on a desktop."""

import io
import subprocess
from pathlib import Path

import numpy as np
import pytest
from PIL import Image

from harness import wait_until
from analyser_helpers import colour_mask, readout_shown, start_analyser, tone_at, tone_column, without_meter

GREEN = 1
YELLOW = (255, 255, 0)
TONE = 1000
# Half a bin of the wide spectrum's transform (4096 points at 48 kHz) and more.
TONE_SLACK_HZ = 12


@pytest.fixture
def app(winenv, frame_log, request):
    winenv.start_window_manager()
    winenv.start_tone(TONE)
    app = start_analyser(winenv, request)
    app.wait_for(lambda img: tone_at(img, GREEN, tone_column(TONE, wide=True)), 60, "the 1 kHz peak")
    return app


def clipboard(env, target):
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=env.env,
                          capture_output=True, timeout=30)


def clipboard_bitmap(app):
    """The clipboard's bitmap once Wine offers one, as an RGB array."""
    env = app.env
    def offered():
        return b"image/bmp" in clipboard(env, "TARGETS").stdout
    try:
        wait_until(offered, 30, message="a bitmap on the clipboard")
    except TimeoutError:
        raise AssertionError(f"no bitmap on the clipboard; screen: {app.save(env.screenshot(), 'no-copy')}") from None
    return np.asarray(Image.open(io.BytesIO(clipboard(env, "image/bmp").stdout)).convert("RGB"))


def presented(app):
    log = app.env.root / "frames.log"
    return len(log.read_text().splitlines()) if log.exists() else 0


def frames_keep_coming(app, what, count=10):
    first = presented(app)
    wait_until(lambda: presented(app) >= first + count, 30, message=f"{count} frames {what}")


def save_as(app, path):
    """Ctrl+S, then the path typed into the dialog's name field and Return."""
    app.key("ctrl+s")
    dialog = app.env.find_window("Save picture and spectrum as", timeout=60)
    app.env.xdotool("windowfocus", "--sync", dialog)
    app.env.xdotool("type", "--delay", "20", path)
    app.env.xdotool("key", "Return")
    return dialog


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def test_ctrl_c_copies_the_picture_as_drawn_without_the_readout(app):
    x, y, w, h = app.geometry()
    # The pointer over the curve: the screen shows its readout, the copy must not.
    column = tone_column(TONE, wide=True)
    moves = []
    def pointer_readout(img):
        # Moved a pixel each time: the readout follows moves, not a resting pointer.
        moves.append(len(moves) % 2)
        app.env.xdotool("mousemove", x + column + moves[-1], y + h // 2)
        return readout_shown(img)
    app.wait_for(pointer_readout, 30, "the pointer's readout")
    # A window of another program over the tone's part of the client area:
    # the copy is read from what the analyser drew, not from the screen.
    cover = subprocess.Popen(["xmessage", "-geometry", f"{column + 60}x{h // 2}+{x}+{y + h // 2}", "cover"],
                             env=app.env.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app.env.procs.append(cover)
    app.wait_for(lambda img: not tone_at(img, GREEN, column), 30, "the tone's curve covered on the screen")
    # Back to the analyser through the window manager, as a click would.
    app.env.xdotool("windowactivate", "--sync", app.window)
    app.key("ctrl+c")
    copied = clipboard_bitmap(app)
    assert copied.shape[:2] == (h, w), f"the bitmap is {copied.shape[1]}x{copied.shape[0]}, the client {w}x{h}"
    app.check(tone_at(copied, GREEN, tone_column(TONE, wide=True)), "the copy shows the 1 kHz curve", copied)
    app.check(not readout_shown(copied), "the copy has no readout", copied)
    cover.terminate()
    cover.wait(timeout=30)
    frames_keep_coming(app, "after the copy")
    assert app.close() == 0


def csv_table(csv_text):
    """The header's names and the rows as numbers, a row a bin from 0 Hz up."""
    lines = csv_text.strip().splitlines()
    rows = [tuple(float(v) for v in line.split(",")) for line in lines[1:]]
    assert rows[0][0] == 0.0 and all(b[0] > a[0] for a, b in zip(rows, rows[1:]))
    return lines[0].split(","), rows


def loudest_frequency(csv_text):
    header, rows = csv_table(csv_text)
    assert header == ["frequency_hz", "level_dbfs"]
    return max(rows, key=lambda r: r[1])[0]


def kept_files(app, folder, name):
    save_as(app, windows_path(folder / name))
    png, csv = folder / f"{name}.png", folder / f"{name}.csv"
    wait_until(lambda: png.exists() and csv.exists(), 60, message=f"{name}.png and {name}.csv")
    return png, csv


def test_ctrl_s_writes_the_png_and_the_csv_of_the_tone(app, tmp_path):
    folder = tmp_path / "kept"
    folder.mkdir()
    _, _, w, h = app.geometry()
    png, csv = kept_files(app, folder, "tone")
    picture = np.asarray(Image.open(png).convert("RGB"))
    assert picture.shape[:2] == (h, w)
    app.check(tone_at(picture, GREEN, tone_column(TONE, wide=True)), "the PNG shows the 1 kHz curve", picture)
    assert abs(loudest_frequency(csv.read_text()) - TONE) <= TONE_SLACK_HZ
    assert sorted(p.name for p in folder.iterdir()) == ["tone.csv", "tone.png"], "no temporary file left"
    # The next save opens where this one went.
    assert app.env.reg_text("SaveFolder").rstrip("\\") == windows_path(folder)
    assert app.close() == 0


def trace_over_tone(img):
    """The yellow peak trace stands over the curve at the tone."""
    column = tone_column(TONE, wide=True)
    mask = colour_mask(without_meter(img), YELLOW, tol=8)
    mask[:40, :] = False
    return bool(mask[:, column - 4:column + 5].any())


def test_with_the_average_and_the_peak_trace_the_csv_has_both_and_each_peaks_at_the_tone(app, tmp_path):
    app.key("v", "m")
    app.wait_for(trace_over_tone, 60, "the peak trace over the 1 kHz curve")
    folder = tmp_path / "curves"
    folder.mkdir()
    _, csv = kept_files(app, folder, "curves")
    header, rows = csv_table(csv.read_text())
    assert header == ["frequency_hz", "level_dbfs", "average_dbfs", "peak_dbfs"]
    assert all(len(row) == 4 for row in rows)
    for column, name in enumerate(header[1:], start=1):
        loudest = max(rows, key=lambda r: r[column])[0]
        assert abs(loudest - TONE) <= TONE_SLACK_HZ, f"{name} is loudest at {loudest} Hz"
    assert app.close() == 0


@pytest.fixture
def unwritable(tmp_path):
    """A folder no file can be made in, root or not: immutable where the file
    system has the flag; elsewhere the picture's temporary name is taken by a
    folder, which no file can replace."""
    folder = tmp_path / "locked"
    folder.mkdir()
    immutable = subprocess.run(["chattr", "+i", str(folder)], capture_output=True).returncode == 0
    if not immutable:
        (folder / "kept.png.partial").mkdir()
    before = sorted(p.name for p in folder.iterdir())
    yield folder, before
    if immutable:
        subprocess.run(["chattr", "-i", str(folder)], check=True)


def test_a_save_that_cannot_be_written_is_told_and_the_display_goes_on(app, unwritable):
    folder, before = unwritable
    save_as(app, windows_path(folder / "kept"))
    try:
        box = app.env.find_window("Save picture and spectrum", timeout=60)
    except TimeoutError:
        raise AssertionError(f"no message box; screen: {app.save(app.env.screenshot(), 'no-box')}") from None
    frames_keep_coming(app, "under the message box")
    app.env.xdotool("windowfocus", "--sync", box)
    app.env.xdotool("key", "Return")
    wait_until(lambda: not app.env.xdotool("search", "--onlyvisible", "--name",
                                           "^Save picture and spectrum$").stdout.strip(), 30,
               message="the message box to close")
    frames_keep_coming(app, "after the message box")
    assert sorted(p.name for p in folder.iterdir()) == before, "nothing was left in the folder"
    assert app.close() == 0
