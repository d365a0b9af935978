#!/usr/bin/env python3
"""Writes the setup wizard's picture (apps/setup/wizard.bmp): a 256-colour
BMP of iridescent waves over a dark ground with its own colour table, which
the pages realise as their palette.

    make_wizard_art.py [OUTPUT]
"""
import math
import struct
import sys

W, H = 120, 290


def colour(i):
    """Entry i of the table: a hue circle of 224 entries, then greys."""
    if i < 224:
        u = i / 224.0
        return tuple(int(40 + 215 * (0.5 + 0.5 * math.cos(2 * math.pi * (u + k / 3.0)))) for k in range(3))
    g = (i - 224) * 8
    return (g, g, g)


def index(x, y):
    u = x / W
    v = y / H
    wave = math.sin(6.0 * v + 3.0 * math.sin(4.0 * u + 2.0 * v)) + math.cos(9.0 * u * v + 5.0 * v)
    glow = 0.5 + 0.5 * math.sin(3.0 * v + 2.0 * u)
    if abs(wave) > 1.6 - 0.4 * glow:
        return 224 + int(31 * (1.0 - v) * 0.35)
    return int((wave + 2.0) / 4.0 * 223 + 40 * v) % 224


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "wizard.bmp"
    row = (W + 3) & ~3
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        line = bytes(index(x, y) for x in range(W))
        pixels += line + b"\0" * (row - W)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (colour(i) for i in range(256)))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    with open(out, "wb") as f:
        f.write(header + info + table + pixels)


if __name__ == "__main__":
    main()
