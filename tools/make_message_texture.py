#!/usr/bin/env python3
"""Writes resources/message_texture.bmp, the texture of the on-screen message
boxes ("MESSAGETEXTURE"): a 64x64 24-bit BMP of soft iridescent marbling that
tiles seamlessly, drawn here so it needs no image editor.

    make_message_texture.py [RESOURCES_DIR]
"""
import math
import os
import struct
import sys

SIZE = 64


def colour(x, y):
    # Whole periods across the tile on both axes, so its edges meet.
    u, v = x / SIZE, y / SIZE
    t = (0.5 + 0.22 * math.sin(2 * math.pi * (2 * u + 3 * v))
         + 0.18 * math.sin(2 * math.pi * (5 * u - v) + 1.3)
         + 0.10 * math.sin(2 * math.pi * (u + 6 * v) + 0.4))
    vein = 0.5 + 0.5 * math.cos(2 * math.pi * (3 * u + 2 * v) + 6 * t)
    rgb = []
    for k in range(3):
        hue = 0.5 + 0.5 * math.cos(2 * math.pi * (t + k / 3.0))
        rgb.append(int(70 + 120 * hue * (0.55 + 0.45 * vein)))
    return rgb


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    row_size = (SIZE * 3 + 3) & ~3
    bits = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        row = bytearray()
        for x in range(SIZE):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        bits += row + bytes(row_size - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(bits), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    with open(os.path.join(folder, "message_texture.bmp"), "wb") as f:
        f.write(header + info + bits)


if __name__ == "__main__":
    main()
