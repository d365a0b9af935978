#!/usr/bin/env python3
"""Writes resources/lumio.ico: 32x32 and 16x16 images (32-bit, with an AND mask)
of colour rings on black, drawn here so the icon needs no image editor.
With --png SIZE PATH: the same rings as a PNG with alpha (the Linux icon),
its edge smoothed by 4 x 4 samples a pixel."""
import math
import struct
import sys
import zlib


def ring_colour(x, y, size):
    c = (size - 1) / 2.0
    d = math.hypot(x - c, y - c) / (size / 2.0)
    if d > 1.0:
        return None  # transparent corner
    hue = (d * 2.5 + math.atan2(y - c, x - c) / (2 * math.pi)) % 1.0
    r, g, b = (0.5 + 0.5 * math.cos(2 * math.pi * (hue + k / 3.0)) for k in range(3))
    fade = 1.0 if d < 0.9 else (1.0 - d) * 10
    return tuple(int(255 * v * fade) for v in (r, g, b))


def icon_image(paint, size):
    """One image of an icon: `paint(x, y, size)` gives a pixel's colour at its
    centre, or None where the icon is transparent."""
    xor = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = bytearray(mask_row_bytes)
        for x in range(size):
            c = paint(x + 0.5, y + 0.5, size)
            if c is None:
                xor += bytes((0, 0, 0, 0))
                row[x // 8] |= 0x80 >> (x % 8)
            else:
                xor += bytes((c[2], c[1], c[0], 255))
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_icon(path, paint):
    """An .ico of a 32x32 and a 16x16 image of `paint`."""
    images = [(s, icon_image(paint, s)) for s in (32, 16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def main(path):
    write_icon(path, lambda x, y, s: ring_colour(x - 0.5, y - 0.5, s))


def png(size, path):
    n = 4
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no row filter
        for x in range(size):
            total, inside = [0, 0, 0], 0
            for sy in range(n):
                for sx in range(n):
                    c = ring_colour((x * n + sx) / n, (y * n + sy) / n, size - 1 + 1.0 / n)
                    if c is not None:
                        inside += 1
                        total = [t + v for t, v in zip(total, c)]
            rgb = [t // inside for t in total] if inside else [0, 0, 0]
            raw += bytes(rgb + [255 * inside // (n * n)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--png":
        png(int(sys.argv[2]), sys.argv[3])
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else "resources/lumio.ico")
