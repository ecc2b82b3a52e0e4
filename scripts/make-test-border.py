#!/usr/bin/env python3
"""Writes the small placeable Windows metafiles the page tests use as page
borders: a double frame with corner discs, 1000 x 1000 logical units."""
import struct
import sys


def record(function, *params):
    words = len(params) + 3
    return struct.pack('<IH', words, function) + b''.join(struct.pack('<h', p) for p in params)


def metafile(colour):
    r, g, b = colour
    body = b''
    body += record(0x020B, 0, 0)          # SetWindowOrg(y, x)
    body += record(0x020C, 1000, 1000)    # SetWindowExt(y, x)
    # CreatePenIndirect: style, width (x, y), colour (two words)
    body += record(0x02FA, 0, 12, 0, r | (g << 8), b)
    body += record(0x012D, 0)             # SelectObject(pen)
    # CreateBrushIndirect: style 1 = hollow, colour, hatch
    body += record(0x02FC, 1, 0, 0, 0)
    body += record(0x012D, 1)             # SelectObject(brush)
    body += record(0x041B, 990, 990, 10, 10)   # Rectangle(bottom, right, top, left)
    body += record(0x041B, 960, 960, 40, 40)
    body += record(0x02FC, 0, r | (g << 8), b, 0)  # solid brush
    body += record(0x012D, 2)
    for (x, y) in ((60, 60), (940, 60), (60, 940), (940, 940)):
        body += record(0x0418, y + 30, x + 30, y - 30, x - 30)  # Ellipse(b, r, t, l)
    body += record(0x0000)                # end of file
    size_words = (18 + len(body)) // 2
    max_record = 9
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, size_words, 3, max_record, 0)
    place = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 1000, 1000, 1000, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack('<H', place[i:i + 2])[0]
    return place + struct.pack('<H', checksum) + header + body


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'tests/data/Borders'
    with open(out + '/Frame.wpo', 'wb') as f:
        f.write(metafile((0, 0, 160)))
    with open(out + '/Frame.wls', 'wb') as f:
        f.write(metafile((160, 0, 0)))
