#!/usr/bin/env python3
"""Draws the program icon (resource 107) and writes it as an .ico file.

The icon holds three images, 16, 32 and 48 pixels square, each 8 bits per
pixel with its own 256-colour palette and a 1-bit transparency mask: a dark
display panel with an axis, faint grid lines, green-to-yellow spectrum bars
and a bright peak-hold mark over each bar.

Usage: make_icon.py [OUTPUT]   (default: app.ico beside this script)
Python 3 standard library only; the output is the same on every run.
"""

import math
import os
import struct
import sys

SIZES = (16, 32, 48)

# Pixel layout of each image: axis column and row, thickness of the axis, the
# first bar's left column, bar count, bar width and gap. Whole pixels keep the
# small images crisp.
LAYOUTS = {
    16: dict(axis_x=2, axis_y=13, axis=1, first=4, count=4, width=2, gap=1, top=2),
    32: dict(axis_x=4, axis_y=26, axis=2, first=7, count=7, width=2, gap=1, top=4),
    48: dict(axis_x=6, axis_y=39, axis=2, first=10, count=8, width=3, gap=1, top=6),
}


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def spectrum_level(x):
    """Bar height, 0..1 of the plot, at x = 0 (low) .. 1 (high frequency)."""
    low = 0.78 * math.exp(-((x - 0.18) / 0.20) ** 2)
    mid = 0.62 * math.exp(-((x - 0.62) / 0.14) ** 2)
    floor = 0.30 * (1.0 - x) + 0.14
    return min(0.80, max(low, mid, floor))


class Layout:
    """The icon's parts for one image size, in pixels, y downward."""

    def __init__(self, size):
        self.size = size
        self.radius = size * 0.16
        for key, value in LAYOUTS[size].items():
            setattr(self, key, value)
        self.plot_h = self.axis_y - self.top
        self.cap = 1 if size < 40 else 2
        self.heights = [
            max(2, round(spectrum_level(i / (self.count - 1)) * self.plot_h)) for i in range(self.count)
        ]

    def inside_panel(self, x, y):
        """True inside the rounded square that forms the icon's outline."""
        r, s = self.radius, self.size
        cx = min(max(x, r), s - r)
        cy = min(max(y, r), s - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def colour(self, x, y):
        """Colour of the artwork at the point (x, y)."""
        background = mix((18, 30, 52), (6, 10, 20), y / self.size)
        right = self.first + self.count * (self.width + self.gap)
        vertical_axis = self.axis_x <= x < self.axis_x + self.axis and self.top <= y < self.axis_y + self.axis
        horizontal_axis = self.axis_y <= y < self.axis_y + self.axis and self.axis_x <= x < right
        if vertical_axis or horizontal_axis:
            return (188, 198, 212)
        if not (self.axis_x + self.axis <= x < right and self.top <= y < self.axis_y):
            return background

        height = self.axis_y - y  # pixels above the axis
        colour = background
        if self.size >= 24 and any(int(height) == round(self.plot_h * g) for g in (0.25, 0.5, 0.75, 1.0)):
            colour = (30, 48, 72)
        offset = x - self.first
        slot = int(offset // (self.width + self.gap))
        if offset >= 0 and slot < self.count and offset - slot * (self.width + self.gap) < self.width:
            bar = self.heights[slot]
            peak = bar + 1 + self.cap
            if height < bar:
                colour = mix((16, 150, 56), (246, 228, 44), height / (0.85 * self.plot_h))
            elif bar + 1 <= height < peak and peak <= self.plot_h:
                colour = (255, 248, 214)
        return colour


def render(size):
    """Antialiased artwork: a list of rows of (r, g, b) and of opacity flags."""
    layout = Layout(size)
    grid = 4
    pixels, opaque = [], []
    for py in range(size):
        row, mask_row = [], []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(grid):
                for sx in range(grid):
                    x = px + (sx + 0.5) / grid
                    y = py + (sy + 0.5) / grid
                    if layout.inside_panel(x, y):
                        c = layout.colour(x, y)
                        total = [t + v for t, v in zip(total, c)]
                        hits += 1
            if hits * 2 >= grid * grid:
                row.append(tuple(int(round(t / hits)) for t in total))
                mask_row.append(True)
            else:
                row.append((0, 0, 0))
                mask_row.append(False)
        pixels.append(row)
        opaque.append(mask_row)
    return pixels, opaque


def median_cut(colours, limit):
    """A palette of at most `limit` colours for the counted colours given."""
    boxes = [sorted(colours.items())]
    while len(boxes) < limit:
        best, best_range = None, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spread = max(max(c[k] for c, _ in box) - min(c[k] for c, _ in box) for k in range(3))
            if spread > best_range:
                best, best_range = i, spread
        if best is None:
            break
        box = boxes.pop(best)
        channel = max(range(3), key=lambda k: max(c[k] for c, _ in box) - min(c[k] for c, _ in box))
        box.sort(key=lambda item: (item[0][channel], item[0]))
        half = sum(n for _, n in box) / 2
        running, cut = 0, 1
        for j, (_, n) in enumerate(box[:-1]):
            running += n
            cut = j + 1
            if running >= half:
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        weight = sum(n for _, n in box)
        palette.append(tuple(int(round(sum(c[k] * n for c, n in box) / weight)) for k in range(3)))
    return palette


def quantise(pixels, opaque):
    """Palette (index 0 black, for the transparent pixels) and index rows."""
    counts = {}
    for row, mask_row in zip(pixels, opaque):
        for c, visible in zip(row, mask_row):
            if visible:
                counts[c] = counts.get(c, 0) + 1
    palette = [(0, 0, 0)] + median_cut(counts, 255)
    palette += [(0, 0, 0)] * (256 - len(palette))
    nearest = {}

    def index_of(c):
        if c not in nearest:
            nearest[c] = min(range(1, 256), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, palette[i])))
        return nearest[c]

    rows = [[index_of(c) if visible else 0 for c, visible in zip(row, mask_row)] for row, mask_row in zip(pixels, opaque)]
    return palette, rows


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def icon_image(size):
    """One image of the icon file: header, palette, pixels, mask (bottom-up)."""
    pixels, opaque = render(size)
    palette, rows = quantise(pixels, opaque)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    xor = b"".join(padded(bytes(row)) for row in reversed(rows))
    mask = b""
    for mask_row in reversed(opaque):
        bits = bytearray((size + 7) // 8)
        for x, visible in enumerate(mask_row):
            if not visible:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += padded(bytes(bits))
    return header + colours + xor + mask


def icon_file(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        # A colour count of 0 in the directory means 256 colours.
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "app.ico")
    with open(target, "wb") as f:
        f.write(icon_file(SIZES))


if __name__ == "__main__":
    main()
