# Makes the pictures the Bitmap tests show: numbered animation frames x.1,
# x.2, x.3 (an 8-bit BMP, an RLE8 BMP, a 24-bit BMP), a PNG, a GIF, and
# halves.bmp (two palette values side by side).
#   python3 pictures.py FOLDER
import os
import struct
import sys
import zlib

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)


def bmp(name, w, h, bpp, rows_bottom_up, table=b'', compression=0):
    data = b''.join(rows_bottom_up)
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bpp, compression, len(data), 2835, 2835,
                         len(table) // 4, 0)
    offset = 14 + len(header) + len(table)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset) + header + table + data)


def pad(row):
    return row + b'\0' * (-len(row) % 4)


grey_table = b''.join(bytes([i, i, i, 0]) for i in range(256))
# x.1: 8-bit rings around the centre.
bmp('x.1', 40, 30, 8, [pad(bytes(((x - 20) ** 2 + (y - 15) ** 2) // 4 % 230 for x in range(40))) for y in range(30)],
    grey_table)
# x.2: RLE8 stripes, with runs, an absolute run and a delta.
stream = b''
for y in range(30):
    stream += bytes([10, 40 + y, 10, 120, 0, 3, 7, 8, 9, 0, 0, 2, 3, 0, 4, 200]) + b'\0\0'
stream += b'\0\1'
bmp('x.2', 40, 30, 8, [stream], grey_table, compression=1)
# x.3: 24-bit diagonal ramp.
bmp('x.3', 40, 30, 24, [pad(b''.join(bytes([(x + y) * 3, (x * 5) % 256, y * 8]) for x in range(40))) for y in range(30)])
# halves.bmp: palette value 60 on the left, 150 on the right, 100 x 60.
bmp('halves.bmp', 100, 60, 8, [bytes([60] * 50 + [150] * 50) for _ in range(60)], grey_table)


def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)


rows = b''.join(b'\0' + b''.join(bytes([x * 8, y * 10, 128]) for x in range(32)) for y in range(24))
with open(os.path.join(folder, 'photo.png'), 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 32, 24, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))

# A GIF of 16 x 16, 9-bit LZW codes with a clear code every 200 pixels.
w = h = 16
palette = b''.join(bytes([i, 255 - i, (i * 7) % 256]) for i in range(256))
pixels = [(x * 16 + y * 3) % 256 for y in range(h) for x in range(w)]
bits = count = 0
codes = bytearray()


def emit(code):
    global bits, count
    bits |= code << count
    count += 9
    while count >= 8:
        codes.append(bits & 255)
        bits >>= 8
        count -= 8


for i, p in enumerate(pixels):
    if i % 200 == 0:
        emit(256)
    emit(p)
emit(257)
if count:
    codes.append(bits & 255)
blocks = b''.join(bytes([len(codes[i:i + 255])]) + bytes(codes[i:i + 255]) for i in range(0, len(codes), 255))
with open(os.path.join(folder, 'pic.gif'), 'wb') as f:
    f.write(b'GIF89a' + struct.pack('<HHBBB', w, h, 0xF7, 0, 0) + palette + b'\x2c' +
            struct.pack('<HHHHB', 0, 0, w, h, 0) + b'\x08' + blocks + b'\x00\x3b')
