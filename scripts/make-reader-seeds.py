#!/usr/bin/env python3
"""Writes the regression seeds of the picture and metafile readers: small
files whose headers promise far more than their bytes hold, metafiles
whose text would reach the glyph rasteriser at absurd sizes, and one whose
hairlines vanished when it was stretched; and page objects whose bounds
reach beyond the range of an int.

    scripts/make-reader-seeds.py <repository root>

Each file goes into fuzz/corpus/<target>/ (replayed by the fuzz targets in
every test run) and the tests read them from there."""
import importlib.util
import os
import struct
import sys

EMR_HEADER = 1
EMR_EOF = 14
EMR_SELECTOBJECT = 37
EMR_EXTTEXTOUTW = 84
EMR_EXTCREATEFONTINDIRECTW = 82


def emf_record(rtype, body):
    return struct.pack('<II', rtype, 8 + len(body)) + body


def emf_header(frame, device, millimetres, records, total, handles=2):
    """An 88-byte header; frame in hundredths of a millimetre."""
    body = struct.pack('<4i', 0, 0, 100, 100)          # bounds (device units)
    body += struct.pack('<4i', *frame)                  # frame
    body += struct.pack('<I', 0x464D4520)               # " EMF"
    body += struct.pack('<I', 0x10000)                  # version
    body += struct.pack('<II', total, records)
    body += struct.pack('<HH', handles, 0)
    body += struct.pack('<III', 0, 0, 0)                # description, palette
    body += struct.pack('<ii', *device)
    body += struct.pack('<ii', *millimetres)
    return emf_record(EMR_HEADER, body)


def font(index, height, escapement, face='Arial'):
    body = struct.pack('<I', index)
    body += struct.pack('<5i', height, 0, escapement, escapement, 400)
    body += bytes([0, 0, 0, 0, 0, 0, 0, 0])             # italic .. pitch and family
    body += face.encode('utf-16-le').ljust(64, b'\0')
    return emf_record(EMR_EXTCREATEFONTINDIRECTW, body)


def text(x, y, chars, advance):
    units = chars.encode('utf-16-le')
    n = len(units) // 2
    fixed = 76                                         # record start to the string
    off_string = fixed
    off_dx = off_string + len(units) + (len(units) % 4)
    body = struct.pack('<4i', 0, 0, 100, 100)           # bounds
    body += struct.pack('<Iff', 1, 1.0, 1.0)            # graphics mode, scales
    body += struct.pack('<ii', x, y)
    body += struct.pack('<III', n, off_string, 0)
    body += struct.pack('<4i', 0, 0, 0, 0)              # no rectangle
    body += struct.pack('<I', off_dx)
    body += units.ljust(off_dx - off_string, b'\0')
    body += struct.pack('<%di' % n, *([advance] * n))
    return emf_record(EMR_EXTTEXTOUTW, body)


def emf(frame, device, millimetres, records):
    eof = emf_record(EMR_EOF, struct.pack('<III', 0, 0, 20))
    body = b''.join(records) + eof
    n = len(records) + 2
    head = emf_header(frame, device, millimetres, n, 0)
    total = len(head) + len(body)
    return emf_header(frame, device, millimetres, n, total) + body


def stretched_text_emf():
    """The header says the picture is 3,014,896 mm high: played into a
    page, its y axis is stretched ten thousand times more than its x axis,
    and the text is turned by 45 degrees."""
    return emf((0, 0, 2000, 2000), (1024, 768), (320, 3014896),
               [font(1, -12, 450), struct.pack('<III', EMR_SELECTOBJECT, 12, 1),
                text(10, 0, 'Border', 8)])


MIXED_SCRIPTS = ('Calendar \u00e9t\u00e9 \u0393\u03b5\u03b9\u03ac \u041f\u0440\u0438\u0432\u0435\u0442 '
                 '\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u0e2a\u0e27\u0e31\u0e2a '
                 '\u65e5\u672c\u8a9e\u6587\u5b57 \ud55c\uad6d\uc5b4 \u0928\u092e\u0938\u094d\u0924\u0947 '
                 '\u10d2\u10d0\u10db\u10d0\u10e0 \u0531\u0562\u0563 \u2603\u2665')


def huge_font_emf():
    """One font of height -2147483647 and 88 characters of several scripts."""
    chars = MIXED_SCRIPTS[:88].ljust(88, '.')
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240),
               [font(1, -2147483647, 0), struct.pack('<III', EMR_SELECTOBJECT, 12, 1),
                text(5, 5, chars, 3)])


def wmf_record(function, *words):
    return struct.pack('<IH', 3 + len(words), function) + struct.pack('<%dh' % len(words), *words)


def placeable_wmf(records, width, height):
    """A placeable WMF of width x height units at 96 units per inch."""
    head = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, width, height, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack('<H', head):
        checksum ^= word
    body = b''.join(records) + wmf_record(0x0000)
    largest = max(len(r) for r in records) // 2
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(body) // 2, 1, largest, 0)
    return head + struct.pack('<H', checksum) + header + body


def hairline_wmf():
    """A cross of one-unit pens in a window of 1000 x 1000 units: stretched
    unevenly into a page border, its lines scale below one pixel."""
    META_SETWINDOWORG, META_SETWINDOWEXT = 0x020B, 0x020C
    META_CREATEPENINDIRECT, META_SELECTOBJECT = 0x02FA, 0x012D
    META_MOVETO, META_LINETO = 0x0214, 0x0213
    return placeable_wmf([wmf_record(META_SETWINDOWORG, 0, 0), wmf_record(META_SETWINDOWEXT, 1000, 1000),
                          wmf_record(META_CREATEPENINDIRECT, 0, 1, 0, 0, 0), wmf_record(META_SELECTOBJECT, 0),
                          # y before x: across at y 300, down at x 700
                          wmf_record(META_MOVETO, 300, 100), wmf_record(META_LINETO, 300, 900),
                          wmf_record(META_MOVETO, 100, 700), wmf_record(META_LINETO, 900, 700)], 100, 100)


def huge_tga():
    """A 22-byte true-colour TGA claiming 10000 x 10000 pixels."""
    head = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, 10000, 10000, 24, 0x20)
    return head + b'\x10\x20\x30\x40'


def huge_rle_tga():
    """A run-length TGA claiming 10000 x 10000 pixels with three packets."""
    head = struct.pack('<BBBHHBHHHHBB', 0, 0, 10, 0, 0, 0, 0, 0, 10000, 10000, 24, 0x20)
    return head + b'\xff\x00\x00\xff' * 3


def huge_pcx():
    """A 136-byte PCX header claiming 10000 x 10000 pixels of 24 bits."""
    head = struct.pack('<BBBBHHHHHH', 0x0A, 5, 1, 8, 0, 0, 9999, 9999, 96, 96)
    head += bytes(48) + bytes([0, 3]) + struct.pack('<HH', 10000, 1) + bytes(58)
    return head + b'\xff\x00' * 4


def huge_rle8():
    """A 64-byte RLE8 bitmap claiming 10000 x 10000 pixels (100 MB)."""
    dib = struct.pack('<IiiHHIIiiII', 40, 10000, 10000, 1, 8, 1, 20, 0, 0, 2, 0)
    dib += bytes([0, 0, 255, 0, 255, 255, 255, 0])      # red, white
    dib += b'\xff\x01' * 6 + b'\x00\x00' + b'\x00\x01'   # runs, end of line, end
    return dib


def document_seeds():
    """The document reader's seed builders (make-document-seeds.py)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'make-document-seeds.py')
    spec = importlib.util.spec_from_file_location('document_seeds', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def picture_cell_rtf(emf_bytes):
    return (b'{\\rtf1\\ansi {\\pict\\emfblip\\picwgoal1440\\pichgoal1440 '
            + emf_bytes.hex().encode() + b'}\\par}')


def hostile_document():
    """A document naming the border "Hostile", with the two metafiles as
    pictures in the rich text of days 5 and 17."""
    d = document_seeds()
    b = b'\x01' + d.i(4) + d.i(1) + d.style(0) + d.s('Hostile')
    b += d.i(14) + d.i(3) + d.i(2027) + d.i(1) + d.i(8) + d.i(30)
    for n in range(1, 43):
        if n == 5:
            b += d.cell(picture_cell_rtf(stretched_text_emf()))
        elif n == 17:
            b += d.cell(picture_cell_rtf(huge_font_emf()))
        else:
            b += d.EMPTY_CELL
    return b + d.s('') + b'\x00' + b'\x01\x00'


def short(text):
    return bytes([len(text)]) + text.encode('ascii')


def far_object(cls, left, width):
    """A page object whose right edge lies beyond the range of an int."""
    d = document_seeds()
    b = b'TPF0' + short(cls) + short('Far')
    for prop, v in (('Left', left), ('Top', 10), ('Width', width), ('Height', 20)):
        b += short(prop) + d.i(v)
    return b + short('Locked') + b'\x08' + short('Unselectable') + b'\x08' + b'\x00\x00'


def far_bounds_objects():
    """A picture at Left 2147483000, Width 1000, a label from the smallest
    int over the largest width, and the page-object base class itself."""
    return (b'\x01' + far_object('TKImage', 2147483000, 1000)
            + far_object('TKPLabel', -2147483648, 2147483647)
            + far_object('TKGraphicControl', 2147483647, 2147483647) + b'\x00')


def main(root):
    seeds = {
        'page_objects/regress_far_bounds.bin': far_bounds_objects(),
        'metafile/regress_stretched_text.emf': stretched_text_emf(),
        'metafile/regress_huge_font.emf': huge_font_emf(),
        'metafile/regress_hairline.wmf': hairline_wmf(),
        'tga/regress_huge_header.tga': huge_tga(),
        'tga/regress_huge_rle.tga': huge_rle_tga(),
        'pcx/regress_huge_header.pcx': huge_pcx(),
        'dib/regress_huge_rle8.dib': huge_rle8(),
        'document/regress_hostile_metafiles.dwf': hostile_document(),
    }
    for name, data in seeds.items():
        path = os.path.join(root, 'fuzz', 'corpus', name)
        with open(path, 'wb') as f:
            f.write(data)
        print('%s: %d bytes' % (name, len(data)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
