"""The analyser on a high-DPI screen: Wine's DPI set to 144 (150 %) in the
test's own prefix, as the system's scaling setting would, against a run at the
default 96. The text and its margins grow by half, the window's client area is
the size the program asks for in physical pixels, the About box's buttons grow
with the dialog's font, and a tone is still drawn at its place: the picture's
geometry is the same at every DPI. The saver's full-screen run covers the screen at
its physical size, its text scaled as the analyser's is."""

import numpy as np

import harness
from analyser_helpers import (HELP_GREEN, Analyser, colour_mask, help_shown, labels_shown, text_lines, tone_at,
                              tone_column)
from harness import wait_until
from test_release_package import about_closed, about_layout
from test_saver_fullscreen import ended_with, start_saver

GREEN = 1
WIDE_1K = tone_column(1000, wide=True)   # 180, at any DPI
DPI_KEY = r"HKCU\Control Panel\Desktop"


def tone_below_text(img):
    """The 1 kHz peak at its column, looked for below the overlay's lines,
    which reach further down at a high DPI and whose smoothed edges pass
    through the curve's green."""
    below = img.copy()
    lines = text_lines(img)
    below[:max(160, lines[-1][1] + 8 if lines else 0)] = 0
    return tone_at(below, GREEN, WIDE_1K)


def first_text_line(img):
    """(top, height) of the first line of help-green text near the top-left
    corner: its first run of rows holding text pixels."""
    rows = colour_mask(img[:120, :640], HELP_GREEN, tol=4).sum(axis=1) > 0
    top = int(np.argmax(rows))
    height = int(np.argmin(rows[top:]))
    return top, height


def close_button(layout):
    [(_, _, rect, _)] = [w for w in layout["shown"] if w[3] == "Close"]
    left, top, right, bottom = rect
    return right - left, bottom - top


def run_at(template, dpi, request):
    """What one run at dpi shows: the client size, the help line's place and
    height, and the About box's Close button; at 144 the picture is kept for
    the README."""
    with harness.WinEnv(template) as env:
        env.reg_add("LogPixels", dpi, key=DPI_KEY)
        env.start_tone(1000)
        # The overlay's lines reach further down at 144 DPI than the readout's
        # own probe looks, so the pointer is only moved off the window here.
        app = Analyser(env, f"{request.node.name}-{dpi}").launch()
        app.window = env.find_window("Varnelscope", timeout=180)
        app.park_pointer()
        img = app.wait_for(lambda img: tone_below_text(img) and help_shown(img), 180,
                           f"the 1 kHz peak at x {WIDE_1K} at {dpi} DPI")
        app.check(labels_shown(img), f"frequency labels in the bottom strip at {dpi} DPI", img)
        if dpi != 96:
            app.save(img, f"{dpi}-dpi")
        seen = {"client": app.geometry()[2:], "text": first_text_line(img)}
        app.key("a")
        about = env.find_window("About", timeout=30)
        seen["close"] = close_button(about_layout(env, harness.ANALYSER))
        env.xdotool("windowfocus", "--sync", about)
        env.xdotool("key", "Escape")
        wait_until(lambda: about_closed(env), 30, message="the About box to close")
        assert app.close() == 0
        return seen


def test_text_margins_and_about_box_scale_at_144_dpi_and_the_picture_does_not(template_prefix, request):
    normal = run_at(template_prefix, 96, request)
    high = run_at(template_prefix, 144, request)
    print(f"\n96 DPI: {normal}\n144 DPI: {high}")

    # The window asks for the same outer size at every DPI (800 x 600 adjusted
    # for a thin frame) and is not stretched: its client area stays within the
    # pixel a side that the system's thicker frame at 144 DPI takes.
    (cw96, ch96), (cw144, ch144) = normal["client"], high["client"]
    assert abs(cw144 - cw96) <= 4 and abs(ch144 - ch96) <= 4, "the client area asked for, in physical pixels"
    (top96, height96), (top144, height144) = normal["text"], high["text"]
    assert 1.35 <= height144 / height96 <= 1.65, f"help text {height96} px tall at 96 DPI, {height144} at 144"
    # The text starts inside its 10 pixel inset, which grows to 15, below the
    # font's own leading, which grows with it.
    assert 5 <= top144 - top96 <= 10, f"help text from row {top96} at 96 DPI, {top144} at 144"
    (w96, h96), (w144, h144) = normal["close"], high["close"]
    assert w144 >= 1.3 * w96 and h144 >= 1.3 * h96, f"Close button {normal['close']} at 96, {high['close']} at 144"


def saver_at(template, dpi, request):
    """The full-screen saver at dpi: its window's place and size, and its help line."""
    with harness.WinEnv(template) as env:
        env.reg_add("LogPixels", dpi, key=DPI_KEY)
        env.start_tone(1000)
        saver = start_saver(env, request, "/s", ready=lambda img: tone_below_text(img) and help_shown(img),
                            what=f"the saver's 1 kHz peak at x {WIDE_1K} at {dpi} DPI")
        seen = {"window": saver.geometry(), "text": first_text_line(saver.last)}
        saver.key("Escape")
        ended_with(saver)
        return seen


def test_the_saver_covers_the_screen_at_its_physical_size_with_text_scaled_at_144_dpi(template_prefix, request):
    normal = saver_at(template_prefix, 96, request)
    high = saver_at(template_prefix, 144, request)
    print(f"\nsaver at 96 DPI: {normal}\nsaver at 144 DPI: {high}")
    assert normal["window"] == high["window"] == (0, 0, *harness.SCREEN)
    height96, height144 = normal["text"][1], high["text"][1]
    assert 1.35 <= height144 / height96 <= 1.65, f"help text {height96} px tall at 96 DPI, {height144} at 144"
