#!/usr/bin/env python3
"""Writes the regression seeds of the picture, icon, metafile and rich-text
readers and of page objects: small files whose headers promise far more
than their bytes hold, icons whose PNG images claim more than their
directory lists, metafiles whose text would reach the glyph rasteriser at
absurd sizes or in many scripts, one whose hairlines vanished when it was
stretched, rich text whose table cells and default font's code page were
read wrongly, page objects of every kind whose bounds reach beyond the
range of an int or to the ends of what an object holds, a super text
with a caption of 70,000 letters, and component streams in the format's
less common forms.

    scripts/make-reader-seeds.py <repository root>

Each file goes into fuzz/corpus/<target>/ (replayed by the fuzz targets in
every test run) and the tests read them from there."""
import importlib.util
import os
import struct
import sys
import zlib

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


def select(index):
    return struct.pack('<III', EMR_SELECTOBJECT, 12, index)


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
               [font(1, -12, 450), select(1),
                text(10, 0, 'Border', 8)])


MIXED_SCRIPTS = ('Calendar \u00e9t\u00e9 \u0393\u03b5\u03b9\u03ac \u041f\u0440\u0438\u0432\u0435\u0442 '
                 '\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u0e2a\u0e27\u0e31\u0e2a '
                 '\u65e5\u672c\u8a9e\u6587\u5b57 \ud55c\uad6d\uc5b4 \u0928\u092e\u0938\u094d\u0924\u0947 '
                 '\u10d2\u10d0\u10db\u10d0\u10e0 \u0531\u0562\u0563 \u2603\u2665')


def huge_font_emf():
    """One font of height -2147483647 and 88 characters of several scripts."""
    chars = MIXED_SCRIPTS[:88].ljust(88, '.')
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240),
               [font(1, -2147483647, 0), select(1),
                text(5, 5, chars, 3)])


# One letter of each of 94 Unicode blocks, from Latin-1 to the fullwidth
# forms: each block after the first makes the font search for a fallback.
BLOCK_LETTERS = (
    '\u00e9\u0151\u0180\u0250\u02c6\u03b1\u0436\u0500\u0561\u05d0\u0628\u0710\u0750\u0780'
    '\u07ca\u0800\u0840\u0915\u0995\u0a15\u0a95\u0b15\u0b95\u0c15\u0c95\u0d15\u0d95\u0e01'
    '\u0e81\u0f40\u1000\u10d0\u1100\u12a0\u13a0\u1401\u1681\u16a0\u1700\u1720\u1740\u1760'
    '\u1780\u1820\u1901\u1950\u1980\u19e0\u1a00\u1a20\u1b05\u1b83\u1bc0\u1c00\u1c50\u1d00'
    '\u1e00\u1f00\u2030\u2074\u20ac\u2103\u216b\u2192\u2211\u2318\u2400\u2440\u2460\u2500'
    '\u2588\u25a0\u2603\u2708\u2801\u2c00\u2c80\u2d00\u2d30\u2e80\u2f00\u3004\u3042'
    '\u30a2\u3105\u3131\u3200\u3300\u3400\u65e5\ua000\ua4d0\ua500\ua640')


def text_without_advances(x, y, chars):
    """An ExtTextOutW record whose letters take the font's own advances."""
    units = chars.encode('utf-16-le')
    body = struct.pack('<4i', 0, 0, 100, 100)           # bounds
    body += struct.pack('<Iff', 1, 1.0, 1.0)            # graphics mode, scales
    body += struct.pack('<ii', x, y)
    body += struct.pack('<III', len(units) // 2, 76, 0)  # count, string offset, options
    body += struct.pack('<4i', 0, 0, 0, 0)              # no rectangle
    body += struct.pack('<I', 0)                        # no advances
    return emf_record(EMR_EXTTEXTOUTW, body + units)


def many_scripts_emf():
    """488 bytes: 94 letters of 94 Unicode blocks in one line."""
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240),
               [font(1, -12, 0), select(1), text_without_advances(2, 2, BLOCK_LETTERS)])


def many_scripts_sizes_emf():
    """The same line at five sizes, each in a font of its own."""
    records = []
    for n, height in enumerate((-9, -12, -16, -20, -28), start=1):
        records += [font(n, height, 0), select(n), text_without_advances(2, 2 + 18 * n, BLOCK_LETTERS)]
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240), records)


EMR_MASKBLT, EMR_PLGBLT, EMR_TRANSPARENTBLT, EMR_GRADIENTFILL = 78, 79, 116, 118
IDENTITY = struct.pack('<6f', 1, 0, 0, 1, 0, 0)


def dib24(rows):
    """A bottom-up 24-bit DIB of rows of (r, g, b), the top row first."""
    width, height = len(rows[0]), len(rows)
    head = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    bits = b''
    for row in reversed(rows):
        line = b''.join(bytes((b, g, r)) for r, g, b in row)
        bits += line + b'\0' * (-len(line) % 4)
    return head, bits


def mask_dib(rows):
    """A bottom-up monochrome DIB (black 0, white 1) of rows of bits."""
    width, height = len(rows[0]), len(rows)
    head = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 1, 0, 0, 0, 0, 2, 0) + b'\0\0\0\0\xff\xff\xff\0'
    bits = b''
    for row in reversed(rows):
        value = int(''.join(str(b) for b in row).ljust(32, '0'), 2)
        bits += struct.pack('>I', value)
    return head, bits


def with_bitmaps(rtype, fields, bitmaps):
    """A record of fixed fields (None marks where each bitmap's four
    offset and size words go) followed by the bitmaps' headers and bits."""
    fixed = 8 + sum(16 if f is None else len(f) for f in fields)
    tail, words = b'', []
    for head, bits in bitmaps:
        at = fixed + len(tail)
        words.append(struct.pack('<IIII', at, len(head), at + len(head), len(bits)))
        tail += head + bits
    body = b''.join(words.pop(0) if f is None else f for f in fields)
    return emf_record(rtype, body + tail)


def gradient(mode, vertices, indexes):
    """EMR_GRADIENTFILL: vertices (x, y, (r, g, b)), 8-bit colours."""
    body = struct.pack('<4iIII', 0, 0, 0, 0, len(vertices), len(indexes), mode)
    for x, y, (r, g, b) in vertices:
        body += struct.pack('<iiHHHH', x, y, r << 8, g << 8, b << 8, 0)
    for shape in indexes:
        body += struct.pack('<%dI' % len(shape), *shape) + (b'\0' * 4 if mode != 2 else b'')
    return emf_record(EMR_GRADIENTFILL, body)


def blits_and_gradients_emf():
    """Each of the records drawing gradients, masks, parallelograms and a
    transparent colour, over an inch."""
    source = dib24([[(255, 0, 0), (255, 255, 255)], [(0, 0, 255), (0, 255, 0)]])
    mask = mask_dib([[1, 0], [0, 1]])
    no_mask = (b'', b'')
    bounds = struct.pack('<4i', 0, 0, 100, 100)
    source_fields = [IDENTITY, struct.pack('<II', 0, 0), None]
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240), [
        gradient(0, [(0, 0, (0, 0, 0)), (100, 50, (255, 255, 255))], [(0, 1)]),
        gradient(2, [(0, 50, (255, 0, 0)), (100, 50, (0, 255, 0)), (50, 100, (0, 0, 255))], [(0, 1, 2)]),
        with_bitmaps(EMR_MASKBLT, [bounds, struct.pack('<4iI', 10, 10, 30, 30, 0xAACC0020), struct.pack('<ii', 0, 0)]
                     + source_fields + [struct.pack('<iiI', 0, 0, 0), None], [source, mask]),
        with_bitmaps(EMR_PLGBLT, [bounds, struct.pack('<6i', 90, 10, 60, 10, 90, 40), struct.pack('<4i', 0, 0, 2, 2)]
                     + source_fields + [struct.pack('<iiI', 0, 0, 0), None], [source, no_mask]),
        with_bitmaps(EMR_TRANSPARENTBLT, [bounds, struct.pack('<4iI', 40, 60, 20, 20, 0xFFFFFF), struct.pack('<ii', 0, 0)]
                     + source_fields + [struct.pack('<ii', 2, 2)], [source])])


def blit_extent_emf():
    """Found by fuzzing: a mask blit and a parallelogram blit whose source
    extents are -2^31, where a corner plus an extent overflows 32 bits."""
    source = dib24([[(255, 0, 0), (255, 255, 255)], [(0, 0, 255), (0, 255, 0)]])
    mask = mask_dib([[1, 0], [0, 1]])
    bounds = struct.pack('<4i', 0, 0, 100, 100)
    source_fields = [IDENTITY, struct.pack('<II', 0, 0), None]
    low = -2 ** 31
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240), [
        with_bitmaps(EMR_MASKBLT, [bounds, struct.pack('<4iI', 10, 10, low, low, 0xAACC0020), struct.pack('<ii', 0, 0)]
                     + source_fields + [struct.pack('<iiI', 2 ** 31 - 1, 0, 0), None], [source, mask]),
        with_bitmaps(EMR_PLGBLT, [bounds, struct.pack('<6i', 90, 10, 60, 10, 90, 40), struct.pack('<4i', 0, 0, low, low)]
                     + source_fields + [struct.pack('<iiI', 0, 0, 0), None], [source, mask])])


def turned_text_emf():
    """Found by fuzzing: text in a font turned by -2^31 tenths of a degree,
    an angle whose negation overflows 32 bits."""
    return emf((0, 0, 2540, 2540), (1024, 768), (320, 240),
               [font(1, -12, -2 ** 31), select(1), text(10, 10, 'Turned', 8)])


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


def gapped_mask_dib():
    """A 2 x 1 16-bit bitmap whose red bit field has a gap: the bits above
    the gap once indexed past the channel's table of widened values."""
    dib = struct.pack('<IiiHHIIiiII', 40, 2, 1, 1, 16, 3, 4, 0, 0, 0, 0)
    dib += struct.pack('<III', 0xF00F, 0x0F00, 0x00F0)   # red, green, blue
    return dib + struct.pack('<HH', 0xFFFF, 0x1234)


def png_chunk(kind, data, length=None):
    """A PNG chunk; `length` overrides the length field."""
    return (struct.pack('>I', len(data) if length is None else length) + kind + data
            + struct.pack('>I', zlib.crc32(kind + data)))


def png_rgba(width, height, chunks):
    """A PNG signature and header of 8-bit RGBA, then the given chunks."""
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + b''.join(chunks)


def ico_of(width, height, image):
    """A one-image .ICO whose directory lists width x height (256 as 0)."""
    entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(image), 22)
    return struct.pack('<HHH', 0, 1, 1) + entry + image


def png_text_chunk_ico():
    """72 bytes: a 16 x 16 PNG icon whose text chunk claims 673 MB."""
    text = struct.pack('>I', 673 * 1024 * 1024) + b'tEXtComment\0x'
    return ico_of(16, 16, png_rgba(16, 16, []) + text)


def png_larger_than_listed_ico():
    """A directory listing 256 x 256 over a blank 5000 x 5000 PNG."""
    row = b'\0' * (1 + 5000 * 4)
    packer = zlib.compressobj(9)
    pixels = b''.join(packer.compress(row) for _ in range(5000)) + packer.flush()
    return ico_of(256, 256, png_rgba(5000, 5000, [png_chunk(b'IDAT', pixels), png_chunk(b'IEND', b'')]))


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


def hex_escaped(text, codec):
    """`text` in a code page, every byte above 127 and every trail byte
    that is one of RTF's own characters written as \\'hh."""
    return b''.join(b"\\'%02x" % c if c > 127 or c in b'\\{}' else bytes([c])
                    for c in text.encode(codec))


def cells_rtf():
    """Table cells whose text is all \\'hh bytes, empty cells at a row's
    end, and a quarter-em space: the tabs between cells once landed in
    the wrong place or went missing."""
    row = b'\\trowd\\cellx1000\\cellx2000\\cellx3000 '
    return (b'{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}'
            + row + hex_escaped('\u0430\u0431', 'cp1251') + b'\\cell ' + hex_escaped('\u0432\u0433', 'cp1251')
            + b'\\cell ' + hex_escaped('\u0434', 'cp1251') + b'\\row '
            + row + b'A\\cell\\cell\\cell\\row '
            + b'\\pard a\\qmspace b\\par}')


def default_font_rtf(charset, text, codec):
    """Text before any \\f, in a default font whose charset is not the
    document's code page."""
    return (b'{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset%d Default;}{\\f1 Arial;}}'
            % charset + b'\\pard ' + hex_escaped(text, codec) + b' \\f1 Arial\\par}')


def short(text):
    return bytes([len(text)]) + text.encode('ascii')


INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
# The farthest a page object's bounds may reach either way from 0.
FARTHEST = 2 ** 24

# Bounds (Left, Top, Width, Height) at the ends of the range of an int:
# edges beyond it, the whole range, negative sizes.
BEYOND_INT = [(2147483000, 10, 1000, 20), (INT_MIN, 10, INT_MAX, 20), (INT_MAX, INT_MAX, INT_MAX, INT_MAX),
              (100, 10, INT_MIN, INT_MIN), (INT_MIN, INT_MIN, INT_MIN, INT_MIN), (INT_MIN, INT_MIN, 50, 50),
              (INT_MAX - 10, INT_MAX - 10, 50, 50), (10, 10, INT_MAX, INT_MAX), (-100, -100, INT_MIN + 1, 30)]
# The same shapes at the ends of what a page object may hold.
AT_THE_ENDS = [(FARTHEST, 10, FARTHEST, 20), (-FARTHEST, 10, FARTHEST, 20),
               (FARTHEST, FARTHEST, FARTHEST, FARTHEST), (100, 10, -FARTHEST, -FARTHEST),
               (-FARTHEST, -FARTHEST, -FARTHEST, -FARTHEST), (-FARTHEST, -FARTHEST, 50, 50),
               (FARTHEST - 10, FARTHEST - 10, 50, 50), (10, 10, FARTHEST, FARTHEST),
               (-100, -100, -FARTHEST + 1, 30)]

PAGE_OBJECT_CLASSES = ['TKImage', 'TKPLabel', 'TKPRichBaseLabel', 'TKFlatCalendar', 'TKSuperText',
                       'TKGraphicControl', 'TKBaseLabel']


def ident(text):
    return b'\x07' + short(text)


def page_object(cls, bounds, own=b'', name='Far'):
    """One page object of a list with the given bounds and its own
    properties after the common ones."""
    d = document_seeds()
    b = b'TPF0' + short(cls) + short(name)
    for prop, v in zip(('Left', 'Top', 'Width', 'Height'), bounds):
        b += short(prop) + d.i(v)
    return b + short('Locked') + b'\x08' + short('Unselectable') + b'\x08' + own + b'\x00\x00'


def own_properties(cls, variant=0):
    """What each kind shows: a caption, a rich text, and for the super text
    a gradient or the texture, which are tiled over its whole size."""
    d = document_seeds()
    if cls in ('TKPLabel', 'TKBaseLabel'):
        return short('Caption') + d.s('Happy Birthday')
    if cls == 'TKSuperText':
        surface = ('stGradientFill', 'stBrushImage')[variant % 2]
        return short('Caption') + d.s('Happy Birthday') + short('SurfaceType') + ident(surface)
    if cls == 'TKPRichBaseLabel':
        rtf = b'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Happy \\b Birthday\\b0\\par}'
        return short('RTFText.Data') + b'\x0a' + struct.pack('<I', len(rtf)) + rtf
    return b''


def far_bounds_objects():
    """Every page-object kind with each bounds beyond the range of an int
    (one file each: the first such value ends the read), and with the same
    shapes at the ends of what a page object holds (one file a kind, every
    shape an object of it)."""
    seeds = {}
    for cls in PAGE_OBJECT_CLASSES:
        for n, bounds in enumerate(BEYOND_INT):
            seeds['page_objects/regress_far_%s_%d.bin' % (cls, n)] = (
                b'\x01' + page_object(cls, bounds, own_properties(cls)) + b'\x00')
        seeds['page_objects/regress_farthest_%s.bin' % cls] = (
            b'\x01' + b''.join(page_object(cls, bounds, own_properties(cls, n), 'Far%d' % n)
                             for n, bounds in enumerate(AT_THE_ENDS)) + b'\x00')
    return seeds


def long_caption_super_text():
    """A super text whose caption of 70,000 letters was once cut one letter
    at a time, measuring the rest at each step."""
    d = document_seeds()
    words = ('Happy Birthday ' * 5000)[:70000]
    return b'\x01' + page_object('TKSuperText', (10, 10, 300, 60), short('Caption') + d.s(words), 'Long') + b'\x00'


def stream_seeds():
    """Component streams in the format's less common forms: a record of the
    page-object base class itself, a defined property named in another
    case, and object values given as a component name and as an empty
    collection (and one with an item, which is refused)."""
    d = document_seeds()
    fuzz = b'TPF0' + short('TFuzzObject')
    return {
        'stream/base_class_record': b'\x01' + page_object('TKGraphicControl', (10, 20, 30, 40), name='Base') + b'\x00',
        'stream/defined_name_any_case': (b'\x01' + fuzz + short('Blob') + short('DATA') + b'\x0a'
                                         + struct.pack('<I', 5) + b'bytes' + b'\x00\x00\x00'),
        'stream/object_values': (b'\x01' + fuzz + short('ByName') + short('Font') + ident('Form1.Font1') + b'\x00\x00'
                                 + fuzz + short('Empty') + short('Font') + b'\x0e\x00' + b'\x00\x00'
                                 + fuzz + short('Item') + short('Font') + b'\x0e\x01' + short('Color') + d.i(1)
                                 + b'\x00\x00' + b'\x00\x00' + b'\x00'),
    }


def main(root):
    seeds = {
        'page_objects/regress_long_caption.bin': long_caption_super_text(),
        'metafile/regress_stretched_text.emf': stretched_text_emf(),
        'metafile/regress_huge_font.emf': huge_font_emf(),
        'metafile/regress_hairline.wmf': hairline_wmf(),
        'metafile/regress_many_scripts.emf': many_scripts_emf(),
        'metafile/regress_many_scripts_sizes.emf': many_scripts_sizes_emf(),
        'metafile/blits_and_gradients.emf': blits_and_gradients_emf(),
        'metafile/regress_blit_extent.emf': blit_extent_emf(),
        'metafile/regress_turned_text.emf': turned_text_emf(),
        'icons/regress_png_text_chunk.ico': png_text_chunk_ico(),
        'icons/regress_png_larger_than_listed.ico': png_larger_than_listed_ico(),
        'tga/regress_huge_header.tga': huge_tga(),
        'tga/regress_huge_rle.tga': huge_rle_tga(),
        'pcx/regress_huge_header.pcx': huge_pcx(),
        'dib/regress_huge_rle8.dib': huge_rle8(),
        'dib/regress_gapped_mask.dib': gapped_mask_dib(),
        'document/regress_hostile_metafiles.dwf': hostile_document(),
        'rtf/regress_cells_in_hex.rtf': cells_rtf(),
        'rtf/regress_default_font_cyrillic.rtf': default_font_rtf(
            204, '\u041f\u0440\u0438\u0432\u0435\u0442', 'cp1251'),
        'rtf/regress_default_font_japanese.rtf': default_font_rtf(
            128, '\u65e5\u672c\u8a9e\u306e\u4e88\u5b9a', 'shift_jis'),
    }
    seeds.update(far_bounds_objects())
    seeds.update(stream_seeds())
    for name, data in seeds.items():
        path = os.path.join(root, 'fuzz', 'corpus', name)
        with open(path, 'wb') as f:
            f.write(data)
        print('%s: %d bytes' % (name, len(data)))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
