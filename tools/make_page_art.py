#!/usr/bin/env python3
"""Writes the configuration program's pictures into resources/: the page icons
(32x32 and 16x16, 32-bit with an AND mask) and the texture of the interactive
preview window's frame (a tileable 64x64 24-bit BMP), drawn here so they need
no image editor.

    make_page_art.py [RESOURCES_DIR]
"""
import math
import os
import struct
import sys

from make_icon import write_icon


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def iridescent(u):
    return tuple(int(255 * (0.5 + 0.5 * math.cos(2 * math.pi * (u + k / 3.0)))) for k in range(3))


def in_rect(x, y, l, t, r, b):
    return l <= x < r and t <= y < b


def monitor(x, y, s, screen):
    """A monitor: grey case, a screen painted by `screen(u, v)`, a foot."""
    if in_rect(x, y, 0.06 * s, 0.1 * s, 0.94 * s, 0.72 * s):
        if in_rect(x, y, 0.14 * s, 0.18 * s, 0.86 * s, 0.64 * s):
            return screen((x - 0.14 * s) / (0.72 * s), (y - 0.18 * s) / (0.46 * s))
        return (150, 150, 160)
    if in_rect(x, y, 0.42 * s, 0.72 * s, 0.58 * s, 0.82 * s) or in_rect(x, y, 0.25 * s, 0.82 * s, 0.75 * s, 0.9 * s):
        return (110, 110, 120)
    return None


def choose_display(x, y, s):
    return monitor(x, y, s, lambda u, v: iridescent(u * 0.8 + v * 0.6))


def video_mode(x, y, s):
    def screen(u, v):
        grid = (int(u * 6) + int(v * 4)) % 2
        return (30, 60, 160) if grid else (70, 130, 230)
    return monitor(x, y, s, screen)


def note(x, y, s):
    """A quaver: the head, the stem and the flag; True where it is."""
    cx, cy, rx, ry = 0.36 * s, 0.74 * s, 0.17 * s, 0.12 * s
    if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
        return True
    if in_rect(x, y, 0.46 * s, 0.14 * s, 0.54 * s, 0.74 * s):
        return True
    return in_rect(x, y, 0.54 * s, 0.14 * s, 0.78 * s, 0.24 * s) or in_rect(x, y, 0.7 * s, 0.24 * s, 0.78 * s, 0.4 * s)


def waves(x, y, s):
    d = math.hypot(x - 0.5 * s, y - 0.55 * s) / (0.5 * s)
    return 0.62 < d < 0.72 or 0.84 < d < 0.94


def sound(x, y, s):
    if note(x, y, s):
        return (20, 120, 40)
    if waves(x, y, s) and x > 0.62 * s:
        return (60, 190, 90)
    return None


def no_sound(x, y, s):
    d1 = abs((x - y) / math.sqrt(2))
    d2 = abs((x + y - s + 1) / math.sqrt(2))
    if (d1 < 0.07 * s or d2 < 0.07 * s) and in_rect(x, y, 0.08 * s, 0.08 * s, 0.92 * s, 0.92 * s):
        return (210, 30, 30)
    if note(x, y, s):
        return (110, 110, 110)
    return None


def gear(x, y, s):
    c = (s - 1) / 2.0
    r = math.hypot(x - c, y - c) / (s / 2.0)
    a = math.atan2(y - c, x - c)
    outer = 0.78 + 0.16 * (1 if math.cos(8 * a) > 0 else 0)
    if r < 0.3:
        return None
    if r <= outer:
        return mix((90, 100, 120), (190, 200, 215), r)
    return None


def brush(x, y, s):
    # A diagonal handle with a coloured tip from the bottom-left to the top-right.
    u = (x + (s - 1 - y)) / (2.0 * (s - 1))       # along the brush
    w = (x - (s - 1 - y)) / math.sqrt(2)           # across it
    if abs(w) < 0.09 * s and 0.08 < u < 0.95:
        if u < 0.34:
            return iridescent(u * 3)
        if u < 0.42:
            return (190, 190, 200)
        return (150, 90, 40)
    return None


def rings(x, y, s):
    c = (s - 1) / 2.0
    d = math.hypot(x - c, y - c) / (s / 2.0)
    if d > 1.0:
        return None
    return iridescent(d * 2.5 + math.atan2(y - c, x - c) / (2 * math.pi))


def write_bmp(path, size, colour_at):
    """A 24-bit BMP of size x size (a multiple of 4 wide, so rows need no padding)."""
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(size):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_texture(path, size=64):
    """A tileable marble of the palette's colours, darkened for a frame."""
    def marble(x, y):
        t = 2 * math.pi / size
        u = 0.25 * (math.sin(t * x) + math.sin(t * 2 * y + math.sin(t * x)) + math.sin(t * (x + y)))
        return mix(iridescent(u), (40, 40, 60), 0.45)
    write_bmp(path, size, marble)


def grid(x, y, s):
    """The custom palette: a 4 x 4 grid of its colours."""
    if x < 1 or y < 1 or x > s - 1 or y > s - 1:
        return None
    cell = int((x - 1) / ((s - 2) / 4)) + 4 * int((y - 1) / ((s - 2) / 4))
    return iridescent(cell / 16.0)


def sliders(x, y, s):
    """The standard palette: three sliders in red, green and blue."""
    for i, colour in enumerate(((200, 40, 40), (40, 160, 40), (40, 40, 200))):
        row = 3 + i * 5
        if abs(y - row) < 1 and 1 < x < s - 1:
            return (90, 90, 90)
        knob = 3 + ((i * 5) % 10)
        if abs(y - row) < 2.5 and abs(x - knob) < 1.5:
            return colour
    return None


def strip(x, y, s):
    """The palette: a band of its colours."""
    return iridescent(x / s) if 0.2 * s < y < 0.8 * s and 0.5 < x < s - 0.5 else None


def write_tree_bitmap(path, paint, size=16):
    """A tree image, white where the picture has nothing."""
    def colour_at(x, y):
        c = paint(x + 0.5, y + 0.5, size)
        return tuple(int(v) for v in c) if isinstance(c, tuple) else (255, 255, 255)
    write_bmp(path, size, colour_at)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, paint in [("sheet", rings), ("choose_display", choose_display), ("video_mode", video_mode),
                        ("sound", sound), ("auxiliary", gear), ("edit_displays", brush), ("no_sound", no_sound)]:
        write_icon(os.path.join(folder, name + ".ico"), paint)
    write_texture(os.path.join(folder, "frame_texture.bmp"))
    # The Edit Displays tree's images: display, palette, standard, custom, modules.
    for name, paint in [("tree_display", rings), ("tree_palette", strip), ("tree_standard", sliders),
                        ("tree_custom", grid), ("tree_modules", gear)]:
        write_tree_bitmap(os.path.join(folder, name + ".bmp"), paint)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/pages")
