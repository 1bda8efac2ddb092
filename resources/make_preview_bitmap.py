#!/usr/bin/env python3
"""Writes preview.bmp, the screen saver's preview picture (bitmap 130).

96 x 96 pixels, 4 bits per pixel with the standard 16-colour palette: black
background, blue axes with three ticks, and a jagged spectrum-like trace in dark
green with one tall narrow peak in the middle. The trace heights come from a
small generator of our own with a fixed seed, so every run writes the same file
whatever the Python version.

Usage: make_preview_bitmap.py [OUTPUT]   (default: preview.bmp beside this script)
"""

import struct
import sys
from pathlib import Path

SIZE = 96

# The usual 16-colour order, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN, BLUE = 0, 2, 12

AXIS_COLUMN = 3
AXIS_ROW = 86
AXIS_RIGHT = 93
TICK_COLUMNS = (26, 49, 72)
TICK_ROWS = range(83, 86)

TRACE_FIRST, TRACE_LAST = 6, 89
TRACE_TOP, TRACE_BOTTOM = 21, 66
PEAK_COLUMN, PEAK_ROW = 49, 1
SEED = 0x5EC7


def heights(count, seed=SEED):
    """count rows in TRACE_TOP..TRACE_BOTTOM from a 32-bit linear congruential generator."""
    state = seed
    span = TRACE_BOTTOM - TRACE_TOP + 1
    for _ in range(count):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield TRACE_TOP + (state >> 16) % span


def trace_points():
    """The corners of the trace, left to right: every third column, with the peak
    narrowed to columns 48..50 around its tip."""
    left = list(range(TRACE_FIRST, PEAK_COLUMN - 3, 3))            # 6 .. 45
    right = list(range(PEAK_COLUMN + 4, TRACE_LAST + 1, 3))        # 53 .. 89
    columns = left + [PEAK_COLUMN - 1, PEAK_COLUMN, PEAK_COLUMN + 1] + right
    rows = list(heights(len(columns)))
    rows[columns.index(PEAK_COLUMN)] = PEAK_ROW
    return list(zip(columns, rows))


def draw_line(pixels, start, end, colour):
    """Bresenham's line from start to end, both ends included."""
    (x0, y0), (x1, y1) = start, end
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    error = dx + dy
    while True:
        pixels[y0][x0] = colour
        if (x0, y0) == (x1, y1):
            return
        twice = 2 * error
        if twice >= dy:
            error += dy
            x0 += sx
        if twice <= dx:
            error += dx
            y0 += sy


def picture():
    """The picture as rows of palette indices, row 0 at the top."""
    pixels = [[BLACK] * SIZE for _ in range(SIZE)]
    points = trace_points()
    for start, end in zip(points, points[1:]):
        draw_line(pixels, start, end, GREEN)
    for row in range(0, AXIS_ROW + 1):
        pixels[row][AXIS_COLUMN] = BLUE
    for column in range(AXIS_COLUMN, AXIS_RIGHT + 1):
        pixels[AXIS_ROW][column] = BLUE
    for column in TICK_COLUMNS:
        for row in TICK_ROWS:
            pixels[row][column] = BLUE
    return pixels


def bmp_bytes(pixels):
    """A bottom-up 4-bit BMP with a 40-byte info header and a 16-entry palette."""
    row_bytes = (SIZE * 4 + 31) // 32 * 4
    image = bytearray()
    for row in reversed(pixels):
        packed = bytearray((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
        image += packed + bytes(row_bytes - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(image), 2835, 2835,
                       len(PALETTE), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + info + palette + bytes(image)


def main(argv):
    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).with_name("preview.bmp")
    out.write_bytes(bmp_bytes(picture()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
