#!/usr/bin/env python3
"""Writes the seed corpus of the document reader's fuzz target: documents
of versions 1 to 4, a style sheet and a damaged document."""
import struct
import sys


def i(v):
    if -128 <= v <= 127:
        return b'\x02' + struct.pack('<b', v)
    if -32768 <= v <= 32767:
        return b'\x03' + struct.pack('<h', v)
    return b'\x04' + struct.pack('<i', v)


def s(t):
    b = t.encode('cp1252')
    if len(b) <= 255:
        return b'\x06' + bytes([len(b)]) + b
    return b'\x0C' + struct.pack('<I', len(b)) + b


def boolean(v):
    return b'\x09' if v else b'\x08'


def font(name, size, bold=False, italic=False, colour=-2147483640):
    return s(name) + i(size) + boolean(bold) + boolean(italic) + boolean(False) + boolean(False) + i(colour)


MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July',
          'August', 'September', 'October', 'November', 'December']
DAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']


def style(layout=0):
    b = i(0) + i(layout % 2 if layout < 18 else 0) + i(25) + i(25) + i(29) + i(50)
    b += i(layout) + i(1) + i(0)
    b += b''.join(s(m) for m in MONTHS) + b''.join(s(d) for d in DAYS)
    b += i(0xFFFFFF) + font('Times New Roman', 26, True) + boolean(True)
    b += font('Times New Roman', 16, True) + i(1) + i(1) + i(0xFFFFFF)
    b += font('Times New Roman', 16, True) + i(1)
    b += i(1) + i(1) + i(0xFFFFFF) + boolean(True)
    b += font('Times New Roman', 10, True) + font('Times New Roman', 8, colour=0xFFFFFF)
    b += i(0xFFFFFF) + i(0) + i(4) + i(0) + font('Times New Roman', 8) + i(1)
    return b


EMPTY_CELL = b'TPF0\x0DTWPRtfStorage\x00\x00\x00'


def cell(rtf):
    return (b'TPF0\x0DTWPRtfStorage\x00\x0CRtfText.Data\x0A' + struct.pack('<I', len(rtf))
            + rtf + b'\x00\x00')


def box(name, left, top, width, height):
    b = b'TPF0\x08TFuzzBox' + bytes([len(name)]) + name.encode()
    for prop, v in (('Left', left), ('Top', top), ('Width', width), ('Height', height)):
        b += bytes([len(prop)]) + prop.encode() + i(v)
    return b + b'\x06Locked\x08\x00\x00'


def document(version, layout=0, border='Frame', title='Family calendar', objects=b''):
    b = b'\x01' + i(version) + i(1) + style(layout)
    if version > 3:
        b += s(border)
    b += i(14) + i(3) + i(2027) + i(1) + i(8) + i(30)
    for n in range(1, 43):
        if n == 5:
            b += cell(b'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dentist\\par \\b Lunch\\b0\\par}')
        elif n == 17:
            b += cell(b'{\\rtf1\\ansi Party {\\i tonight}\\par}')
        else:
            b += EMPTY_CELL
    if version > 1:
        b += s(title)
    b += b'\x00'
    if version > 2:
        b += b'\x01' + objects + b'\x00'
    return b


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'fuzz/corpus/document'
    seeds = {
        'v4_month.dwf': document(4, objects=box('Special1', 100, 50, 200, 150) + box('Special2', 10, 10, 40, 40)),
        'v4_week.dwf': document(4, layout=18, border=''),
        'v3_objects.dwf': document(3, layout=3, objects=box('Special1', 5, 5, 20, 20)),
        'v2_title.dwf': document(2, layout=10),
        'v1_plain.dwf': document(1, layout=21),
        'style.dws': b'\x01' + i(4) + i(2) + style(5) + s('Frame') + b'\x00',
        'truncated.dwf': document(4)[:700],
        'long_title.dwf': document(4, title='T' * 300),
    }
    for name, data in seeds.items():
        with open(out + '/' + name, 'wb') as f:
            f.write(data)
