"""Driving the real analyser.exe under Wine, and reading its window as numbers.

The pictures are read in client pixels with the origin at the top-left corner
(screen rows), while the program places its geometry from the bottom-left
corner upward; the helpers below do the turning over, so the tests can speak
of "20 px above the bottom" as the program does.
"""

import math
import os
import re
import subprocess
import time
from pathlib import Path

import numpy as np
from PIL import Image

import harness
from harness import wait_until

ARTIFACTS = Path(os.environ.get("VARNELSCOPE_E2E_ARTIFACTS", "/tmp/vs-e2e-artifacts"))

# Solid colour of the newest row (and of the scope trace) by ColorMode.
# The newest curve's colour in each scheme: red, green, blue, and heat's yellow.
SOLID = {0: (0xB2, 0x00, 0x00), 1: (0x00, 0xB2, 0x00), 2: (0x00, 0x00, 0xB2), 3: (0xFF, 0xD1, 0x19)}
BASELINE_GREY = (0x7F, 0x7F, 0x7F)
HELP_GREEN = (0x00, 0xCC, 0x00)

# Column of a frequency on row 0: vertex i sits at x = 10 + 2 i, and bin i is
# i * 48000 / n Hz with n = 4096 (wide) or 8192.
def tone_column(hz, wide):
    n = 4096 if wide else 8192
    return 10 + 2 * round(hz * n / 48000)


# Column of a frequency on the log axis (key L): vertex i of n = (width - 20) / 2
# stands for 20 Hz x 1000^(i / (n - 1)), whatever the spectrum width.
def log_x(hz, width):
    n = (width - 20) // 2
    return 10 + 2 * (n - 1) * math.log(hz / 20) / math.log(1000)


# --- picture measures -------------------------------------------------------

# The level meter's bar stands over the picture's right edge at text levels 0
# and 1 (12 px wide at 96 DPI, 18 at 144): the measures of the picture below
# leave those columns out.
METER_COLUMNS = 18


def without_meter(img):
    return img[:, :max(img.shape[1] - METER_COLUMNS, 0)]


def colour_mask(img, rgb, tol=3):
    diff = np.abs(img.astype(np.int16) - np.array(rgb, dtype=np.int16))
    return np.all(diff <= tol, axis=2)


def newest_curve_mask(img, scheme):
    """The pixels in the newest curve's solid colour (also the scope trace's).

    The top 40 rows are left out: the help line there is green too, and its
    smoothed edges can pass through the solid green."""
    mask = colour_mask(without_meter(img), SOLID[scheme])
    mask[:40, :] = False
    return mask


def curve_peak(img, scheme):
    """(x, y) of the topmost pixel of the newest curve (solid colour), or None."""
    ys, xs = np.nonzero(newest_curve_mask(img, scheme))
    if len(ys) == 0:
        return None
    top = ys.min()
    return float(xs[ys == top].mean()), int(top)


def curve_height(img, scheme):
    """Rise in pixels of the newest curve's peak over its own flat part, or 0."""
    ys, _ = np.nonzero(newest_curve_mask(img, scheme))
    if len(ys) == 0:
        return 0
    flat = np.bincount(ys).argmax()
    return int(flat - ys.min())


def solid_row(img, scheme):
    """The screen row holding most pixels of the solid colour (the newest row's
    flat part), or None."""
    counts = newest_curve_mask(img, scheme).sum(axis=1)
    return int(counts.argmax()) if counts.max() > 0 else None


def red_pixels(img, box):
    x0, y0, x1, y1 = box
    part = img[y0:y1, x0:x1].astype(np.int16)
    return int(np.sum((part[..., 0] > 150) & (part[..., 1] < 70) & (part[..., 2] < 70)))


def labels_shown(img):
    """Frequency labels: red text in the 20 px strip at the bottom."""
    h, w, _ = img.shape
    return red_pixels(img, (0, h - 20, w, h)) >= 15


def help_shown(img):
    """The help line: its exact green near the top-left corner."""
    h, w, _ = img.shape
    return int(colour_mask(img[4:34, 0:min(w, 640)], HELP_GREEN, tol=4).sum()) >= 15


def lit_rows(img, level=100, channel=1):
    """Spectrogram rows held: rows between the help line and the label strip
    where some pixel has the scheme's doubled channel (green by default) at
    level or more and at least 1.5 times the other two. Grey dialogs, white
    text, the overlay's own text and the waterfall's muted curves do not count."""
    img = without_meter(img)
    h = img.shape[0]
    part = img[40:h - 18].astype(np.int16)
    main = part[..., channel]
    others = np.delete(part, channel, axis=2)
    lit = (main >= level) & np.all(main[..., None] * 2 >= others * 3, axis=2)
    # The overlay's lines and the pointer's readout are in the help text's green.
    lit &= ~colour_mask(img[40:h - 18], HELP_GREEN, tol=4)
    return int(np.sum(lit.any(axis=1)))


def ridge_present(img, scheme, steps):
    """Waterfall: older curves recede one pixel right and up per row, so the
    peaks of rows r lie on a diagonal from the newest peak. True when every
    step in steps has something lit near that diagonal."""
    peak = curve_peak(img, scheme)
    if peak is None:
        return False
    x0, y0 = int(round(peak[0])), peak[1]
    h, w, _ = img.shape
    for r in steps:
        x, y = x0 + r, y0 - r
        if not (3 <= x < w - 3 and 3 <= y < h - 3):
            return False
        if img[y - 3:y + 4, x - 3:x + 4].astype(int).sum(axis=2).max() < 40:
            return False
    return True


def scope_baseline_row(h):
    """Screen row of the oscilloscope baseline, 20 px above the middle."""
    return h - (h // 2 + 20)


def scope_trace(img, scheme):
    """(baseline rows found, vertical spread of the trace in px)."""
    h, w, _ = img.shape
    grey = colour_mask(img, BASELINE_GREY)
    rows = [y for y in range(h) if grey[y].sum() > w // 2]
    ys, _ = np.nonzero(newest_curve_mask(img, scheme))
    spread = int(ys.max() - ys.min()) if len(ys) else 0
    return rows, spread


def text_lines(img, bottom=240):
    """The overlay's lines of text at the top (help, status, peak, hold), as the
    first and last screen row of each, top down: bands of rows holding the help
    text's exact green (the text has no smoothed edges)."""
    rows = np.nonzero(colour_mask(img[:bottom], HELP_GREEN, tol=4).any(axis=1))[0]
    bands = []
    for y in rows:
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = int(y)
        else:
            bands.append([int(y), int(y)])
    return [tuple(b) for b in bands]


def overlay_bottom(img):
    """The row below the overlay's top lines (help, status, peak and level): the
    run of rows with the help text's green that starts near the top, where no
    gap between two rows is wider than the space between two lines. A window
    with its caption in the picture, or a help text wrapped to more lines,
    takes them further down."""
    rows = np.nonzero(colour_mask(img, HELP_GREEN, tol=4).any(axis=1))[0]
    if len(rows) == 0 or rows[0] > 60:
        return 0
    end = int(rows[0])
    for row in rows[1:]:
        if row - end > 8:
            break
        end = int(row)
    return end + 1


def readout_shown(img, top=120):
    """Text in the help text's green below the overlay's lines (which end above
    y = 120 at 800 px and more, unless the caption or a narrower client takes
    them lower): the pointer's readout."""
    start = max(top, overlay_bottom(img))
    return int(colour_mask(img[start:], HELP_GREEN, tol=4).sum()) > 0


def lit_fraction(img):
    return float(np.mean(without_meter(img).astype(int).sum(axis=2) > 30))


# --- the running program -------------------------------------------------------

# Both programs' main window has this title, the saver's full-screen one included.
WINDOW_TITLE = "Varnelscope"
WINDOW_TIMEOUT = 180


class Analyser:
    """One run of analyser.exe (or saver.scr, which draws the same picture) in a
    WinEnv: its window, pictures, keys and end."""

    def __init__(self, env, name="analyser"):
        self.env = env
        self.name = name
        self.proc = None
        self.window = None
        self.last = None
        self.reads_pointer = False
        self.shots = 0

    def start(self, timeout=180, *, program=harness.ANALYSER, args=(), ready=labels_shown,
              what="the first frame", wine_debug=None, stderr=None):
        """Starts program with args and returns once its window is up and ready holds
        for its picture: by default the first frame, which is up once the frequency
        labels are drawn."""
        self.launch(program, *args, wine_debug=wine_debug, stderr=stderr)
        self.wait_ready(ready, timeout, what)
        return self

    def launch(self, program=harness.ANALYSER, *args, wine_debug=None, stderr=None):
        """The first half of start(): the process only, for a caller that reads its
        output before the first frame is waited for."""
        self.reads_pointer = Path(program).name.lower() == "analyser.exe"
        self.proc = self.env.start(program, *map(str, args), wine_debug=wine_debug, stderr=stderr)
        return self

    def wait_ready(self, ready=labels_shown, timeout=180, what="the first frame"):
        """The second half of start(): the window, then ready for its picture.
        The analyser reads out what lies under the pointer; Wine takes the pointer
        to be at the screen's middle until it sees it move, so it is moved over
        the window and off it, and the readout waited out."""
        self.window = self.env.find_window(WINDOW_TITLE, timeout=WINDOW_TIMEOUT, process=self.proc)
        if getattr(self, "reads_pointer", False):
            self.park_pointer()
            return self.wait_for(lambda img: ready(img) and not readout_shown(img), timeout,
                                 f"{what} with no readout")
        return self.wait_for(ready, timeout, what)

    def park_pointer(self):
        """The pointer over the window's middle, then in the screen's corner."""
        x, y, w, h = self.geometry()
        self.env.xdotool("mousemove", x + w // 2, y + h // 2)
        self.env.xdotool("mousemove", self.env.screen[0] - 1, self.env.screen[1] - 1)

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def geometry(self):
        """(x, y, width, height) of the client area on the screen. xwininfo's
        absolute position stays right when a window manager has reparented the
        window into a frame."""
        out = subprocess.run(["xwininfo", "-id", str(self.window)], env=self.env.env,
                             capture_output=True, text=True).stdout
        def field(name):
            m = re.search(rf"{name}:\s+(-?\d+)", out)
            if not m:
                raise RuntimeError(f"xwininfo gave no {name} for window {self.window}")
            return int(m.group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def shot(self):
        """The client area as an RGB array (rows, columns, 3)."""
        full = self.env.screenshot()
        x, y, w, h = self.geometry()
        self.last = full[max(y, 0):y + h, max(x, 0):x + w].copy()
        return self.last

    def save(self, img=None, label="shot"):
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        self.shots += 1
        path = ARTIFACTS / f"{self.name}-{self.shots:02d}-{label}.png"
        Image.fromarray(img if img is not None else self.last).save(path)
        return path

    def wait_for(self, condition, timeout, what):
        """Takes pictures until condition(picture) holds; on the deadline saves
        the last picture and fails with its path."""
        deadline = time.monotonic() + timeout
        while True:
            if not self.alive():
                raise AssertionError(f"analyser ended (code {self.proc.returncode}) "
                                     f"while waiting for {what}")
            img = self.shot()
            if condition(img):
                return img
            if time.monotonic() > deadline:
                path = self.save(img, re.sub(r"\W+", "-", what))
                raise AssertionError(f"timed out after {timeout} s waiting for {what}; "
                                     f"last picture: {path}")
            time.sleep(0.2)

    def check(self, ok, what, img=None):
        """assert with the picture saved when it fails."""
        if not ok:
            path = self.save(img, re.sub(r"\W+", "-", what))
            raise AssertionError(f"{what}; picture: {path}")

    def focus(self):
        self.env.xdotool("windowfocus", "--sync", self.window)

    def key(self, *keys):
        self.focus()
        return self.env.xdotool("key", "--delay", "60", *keys)

    def resize(self, width, height):
        self.env.xdotool("windowsize", "--sync", self.window, width, height)

    def move(self, x, y):
        self.env.xdotool("windowmove", "--sync", self.window, x, y)

    def wait_size(self, width, height, timeout=30):
        return wait_until(lambda: self.geometry()[2:] == (width, height), timeout,
                          message=f"client area {width}x{height}")

    def close(self, timeout=60):
        """Alt+F4, as a user closes it; returns the exit code the program ended
        with (the desktop is held meanwhile, so that Wine does not kill a
        program still winding down: harness.WinEnv.desktop_held)."""
        with self.env.desktop_held():
            self.key("alt+F4")
            try:
                code = self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.save(self.shot(), "did-not-close")
                raise
        self.env.wait_idle()
        return code

    def rss_kib(self):
        """Resident memory of the program's process, from /proc."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmRSS")

    def is_program_process(self):
        """True when the started process has become analyser.exe itself (the
        wine loader execs into the program)."""
        with open(f"/proc/{self.pid}/cmdline", "rb") as f:
            return b"analyser.exe" in f.read().lower()


def placement(env):
    """The stored WINDOWPLACEMENT as (length, flags, show, rcNormalPosition), or None."""
    v = env.reg_query().get("WindowPlacement")
    if not v or v[0] != "REG_BINARY":
        return None
    raw = bytes.fromhex(v[1])
    if len(raw) != 44:
        return (len(raw), None, None, None)
    words = np.frombuffer(raw, dtype="<i4")
    return int(words[0]), int(words[1]), int(words[2]), tuple(int(x) for x in words[7:11])


def spectrogram_tone(img):
    """(column, dominant channel) of the brightest point in the spectrogram rows:
    the column of the loudest frequency and which of red (0), green (1) or blue
    (2) the scheme doubles."""
    img = without_meter(img)
    h = img.shape[0]
    rows = img[40:h - 18].astype(int)
    total = rows.sum(axis=2)
    y, x = np.unravel_index(total.argmax(), total.shape)
    return int(x), int(np.argmax(rows[y, x]))


def scheme_of_curve(img):
    """The scheme whose solid colour draws the newest curve, or None."""
    found = [s for s in SOLID if curve_peak(img, s) is not None]
    return found[0] if len(found) == 1 else None


def tone_at(img, scheme, column, tol=4, rise=40):
    """The newest curve has its peak at column and stands out of its flat part."""
    peak = curve_peak(img, scheme)
    return (peak is not None and abs(peak[0] - column) <= tol
            and curve_height(img, scheme) >= rise)


def start_analyser(env, request, timeout=180):
    name = re.sub(r"\W+", "-", request.node.name)
    return Analyser(env, name).start(timeout)
