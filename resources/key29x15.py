#!/usr/bin/env python3
"""Draws the key picture of the HTML report (29 x 15 pixels) and writes it as key29x15.gif.

Run it again after changing the drawing; the GIF beside it is what the build installs.
"""
import math
import struct
import sys

WIDTH, HEIGHT = 29, 15
# 0 background (transparent), 1 outline, 2 gold, 3 light gold (highlight)
PALETTE = [(0xFF, 0xFF, 0xFF), (0x40, 0x30, 0x00), (0xE0, 0xA8, 0x10), (0xFF, 0xE0, 0x70)]


def shape(x, y):
    d = math.hypot(x - 6, y - 7)
    if 2.3 <= d <= 6.4:
        return True  # the bow, a ring
    if 11 <= x <= 27 and 5 <= y <= 9:
        return True  # the shaft
    if 19 <= x <= 21 and 9 <= y <= 12:
        return True  # first tooth
    if 24 <= x <= 27 and 9 <= y <= 13:
        return True  # second tooth
    return False


def pixels():
    inside = [[shape(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    out = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if not inside[y][x]:
                out.append(0)
                continue
            edge = any(not (0 <= x + dx < WIDTH and 0 <= y + dy < HEIGHT and inside[y + dy][x + dx])
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                out.append(1)
            elif y == 6 or (y < 7 and math.hypot(x - 6, y - 7) > 4.5):
                out.append(3)
            else:
                out.append(2)
    return out


def lzw(data, min_code_size=2):
    """LZW data with a clear code before every pair of pixels, so the code width stays fixed."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    codes = []
    for i, value in enumerate(data):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(value)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes([min_code_size]) + bytes(blocks) + b"\x00"


def gif():
    head = b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0x81, 0, 0)  # 4-colour global table
    table = b"".join(bytes(c) for c in PALETTE)
    transparency = b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # colour 0 transparent
    image = b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
    return head + table + transparency + image + lzw(pixels()) + b"\x3B"


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "key29x15.gif"
    with open(target, "wb") as f:
        f.write(gif())
