#!/usr/bin/env python3
"""Draws the texture pictures Datewright ships in Textures/ for super text.

Each is a small 24-bit BMP that tiles without seams. Run from the source
root; the pictures are committed, so this only runs when they change:

    python3 scripts/make-textures.py
"""
import math
import os
import struct


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def clamp(v):
    return max(0, min(255, int(v)))


def bricks(x, y):
    # 64 x 32 tile: two rows of bricks, mortar lines 2 pixels wide.
    row = y // 16
    offset = 16 if row % 2 else 0
    if y % 16 < 2 or (x + offset) % 32 < 2:
        return (200, 196, 186)
    shade = 8 * math.sin((x * 7 + y * 13) * 0.37)
    return (clamp(168 + shade), clamp(72 + shade), clamp(52 + shade))


def marble(x, y):
    v = math.sin((x + 12 * math.sin(y * 2 * math.pi / 64)) * 2 * math.pi / 32)
    t = (v + 1) / 2
    return (clamp(150 + 90 * t), clamp(150 + 90 * t), clamp(165 + 80 * t))


def weave(x, y):
    cell = (x // 8 + y // 8) % 2
    stripe = (y if cell else x) % 8
    base = 110 + 12 * stripe
    return (clamp(base * 0.5), clamp(base * 0.8), clamp(base))


def gold(x, y):
    t = (math.sin(x * 2 * math.pi / 32) * math.cos(y * 2 * math.pi / 32) + 1) / 2
    return (clamp(190 + 60 * t), clamp(140 + 70 * t), clamp(30 + 40 * t))


def main():
    folder = "Textures"
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "Bricks.bmp"), 64, 32, bricks)
    write_bmp(os.path.join(folder, "Marble.bmp"), 64, 64, marble)
    write_bmp(os.path.join(folder, "Weave.bmp"), 32, 32, weave)
    write_bmp(os.path.join(folder, "Gold.bmp"), 32, 32, gold)


if __name__ == "__main__":
    main()
