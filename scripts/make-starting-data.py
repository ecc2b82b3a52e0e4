#!/usr/bin/env python3
"""Makes the starting data Datewright ships in data/, from public-domain
drawings of Debian's openclipart-svg package:

- the five icon collections activity.icl, events.icl, holiday.icl,
  misc1.icl and misc2.icl (each drawing rasterised by rsvg-convert at
  32 x 32 and 16 x 16, written by the program's own collection writer);
- page borders in Borders/, each as a portrait ".wpo" and a landscape
  ".wls" metafile drawn through the program's metafile recording;
- clip art in ClipArt/, metafiles drawn the same way;
- data/SOURCES.txt, the drawing behind every file, and their licence.

The data is committed, so this only runs when it changes. It needs the
optional data-making packages (bash scripts/install-deps.sh --data) and
builds the tool target make_starting_data. Run from the source root:

    python3 scripts/make-starting-data.py
"""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLIPART = '/usr/share/openclipart/svg'
OUT = os.path.join(ROOT, 'data')
BUILD = os.path.join(ROOT, 'build')
TOOL = os.path.join(BUILD, 'make_starting_data')
PER_COLLECTION = 32
MAX_SVG_BYTES = 60 * 1024

# Where each collection's drawings come from, in the order they are taken.
COLLECTIONS = [
    ('activity', 'Activities', ['recreation/sports', 'recreation/music', 'recreation/games', 'recreation/toys']),
    ('events', 'Events', ['recreation/party', 'recreation/holiday']),
    ('holiday', 'Holidays', ['recreation/holiday/christmas', 'recreation/holiday/easter',
                             'recreation/holiday/thanksgiving', 'recreation/holiday/valentines',
                             'recreation/holiday', 'decorations']),
    ('misc1', 'Miscellaneous 1', ['animals', 'plants']),
    ('misc2', 'Miscellaneous 2', ['food', 'transportation', 'office']),
]

# Name, drawing, frame colour, layout (drawing along the edges, or at the corners).
BORDERS = [
    ('Hearts', 'recreation/holiday/valentines/heart_jon_phillips_01.svg', 'CC0044', 'band'),
    ('Shamrocks', 'recreation/holiday/shamrock_symbol_jonadab__01.svg', '008000', 'band'),
    ('Stars', 'computer/icons/etiquette-theme/stock-star.svg', 'D0A000', 'band'),
    ('Balloons', 'recreation/party/balloon-red-aj.svg', 'C00000', 'corners'),
    ('Evergreens', 'recreation/holiday/christmas/simple_evergreen_with_highlights_01.svg', '006000', 'corners'),
    ('Pumpkins', 'recreation/holiday/pumpkin2_yemu_01.svg', 'E07000', 'corners'),
    ('Blossoms', 'decorations/sakura_01.svg', 'D06090', 'corners'),
    ('Celtic', 'decorations/celtic_triskell_01.svg', '205080', 'corners'),
    ('Sunwheel', 'decorations/sunwheel_vikingdread_01.svg', 'E0A000', 'corners'),
    ('Snowman', 'recreation/holiday/snowman_01.svg', '3060C0', 'corners'),
]

# File name in ClipArt/ and drawing.
CLIP_ART = [
    ('Birthday Cake', 'recreation/holiday/birthday_cake.svg'),
    ('Gift', 'recreation/holiday/gift01.svg'),
    ('Balloons', 'recreation/party/balloons-aj.svg'),
    ('Christmas Tree', 'recreation/holiday/christmas/christmas_tree_01.svg'),
    ('Pumpkin', 'recreation/holiday/pumpkin2_yemu_01.svg'),
    ('Heart', 'recreation/holiday/valentines/heart_highlight_jon_phil_01.svg'),
    ('Party Hat', 'recreation/party/hat_01.svg'),
    ('House', 'buildings/homes/small_house_01.svg'),
    ('Shamrock', 'recreation/holiday/shamrock_for_march_natha_01.svg'),
    ('Snowman', 'recreation/holiday/snowman_01.svg'),
    ('Rainbow', 'recreation/holiday/rainbow_linda_kim_01.svg'),
    ('Cat', 'animals/mammals/cartoon_cat_gerald_g._02.svg'),
]

LICENCE = """The drawings come from Debian's package openclipart-svg (version {version}),
the Open Clip Art Library. Each is dedicated to the public domain by its
author (Creative Commons Public Domain Dedication; see
/usr/share/doc/openclipart-svg/copyright), so the files made from them
carry no copyright either (CC0 / public domain).
"""


def run(*args):
    subprocess.run(args, check=True)


def png_coverage(path):
    """The share of pixels of a PNG that are not transparent (RGBA only)."""
    with open(path, 'rb') as f:
        data = f.read()
    pos, width, height, idat = 8, 0, 0, b''
    colour = 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, _, colour = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if colour != 6:
        return 1.0
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    opaque = sum(1 for row in rows for x in range(3, stride, 4) if row[x] >= 128)
    return opaque / float(width * height)


def kind_of(name):
    """What a drawing shows, by the first word of its name (\"balloon-red\" and
    \"balloons_01\" are both balloons): one drawing of each kind is taken."""
    word = re.split(r'[-_.0-9]', name.lower())[0]
    return word[:5]


def candidates(folders, taken):
    out = []
    for folder in folders:
        for svg in sorted(glob.glob(os.path.join(CLIPART, folder, '*.svg'))):
            name = os.path.basename(svg)
            if ('bw' in name or name in taken or os.path.getsize(svg) > MAX_SVG_BYTES):
                continue
            out.append(svg)
    return out


def make_collections(tmp, sources):
    taken = set()
    for file, title, folders in COLLECTIONS:
        chosen = []
        kinds = set()
        pool = candidates(folders, taken)
        for svg in pool:
            if len(chosen) == PER_COLLECTION:
                break
            name = os.path.basename(svg)
            if name in taken or kind_of(name) in kinds:
                continue
            base = os.path.join(tmp, '%s-%d' % (file, len(chosen)))
            try:
                for side in (32, 16):
                    run('rsvg-convert', '-a', '-w', str(side), '-h', str(side), '-o', '%s-%d.png' % (base, side), svg)
            except subprocess.CalledProcessError:
                continue
            # A drawing that all but vanishes at icon size is passed over.
            if png_coverage(base + '-32.png') < 0.12:
                continue
            taken.add(name)
            kinds.add(kind_of(name))
            chosen.append((os.path.splitext(name)[0][:24], base, svg))
        listing = os.path.join(tmp, file + '.txt')
        with open(listing, 'w') as f:
            for name, base, _ in chosen:
                f.write('%s\t%s-32.png\t%s-16.png\n' % (name, base, base))
        run(TOOL, 'icl', os.path.join(OUT, file + '.icl'), file.upper(), listing)
        sources.append('%s.icl (%s), %d icons, in order:' % (file, title, len(chosen)))
        sources.extend('  %d  %s' % (i, os.path.relpath(svg, CLIPART)) for i, (_, _, svg) in enumerate(chosen))
        sources.append('')


def make_borders(sources):
    folder = os.path.join(OUT, 'Borders')
    os.makedirs(folder, exist_ok=True)
    sources.append('Borders/ (each NAME.wpo portrait and NAME.wls landscape):')
    for name, svg, colour, layout in BORDERS:
        run(TOOL, 'border', folder, name, os.path.join(CLIPART, svg), colour, layout)
        sources.append('  %-12s %s' % (name, svg))
    sources.append('')


def make_clip_art(sources):
    folder = os.path.join(OUT, 'ClipArt')
    os.makedirs(folder, exist_ok=True)
    sources.append('ClipArt/:')
    for name, svg in CLIP_ART:
        run(TOOL, 'clipart', os.path.join(folder, name + '.wmf'), os.path.join(CLIPART, svg), '200')
        sources.append('  %-18s %s' % (name + '.wmf', svg))
    sources.append('')


def main():
    if not os.path.isdir(CLIPART):
        sys.exit('openclipart-svg is missing: bash scripts/install-deps.sh --data')
    run('cmake', '-S', ROOT, '-B', BUILD, '-G', 'Ninja')
    run('cmake', '--build', BUILD, '--target', 'make_starting_data')
    version = subprocess.run(['dpkg-query', '-W', '-f=${Version}', 'openclipart-svg'],
                             capture_output=True, text=True).stdout.strip()
    os.makedirs(OUT, exist_ok=True)
    sources = []
    with tempfile.TemporaryDirectory() as tmp:
        make_collections(tmp, sources)
    make_borders(sources)
    make_clip_art(sources)
    run(TOOL, 'check', OUT)
    with open(os.path.join(OUT, 'SOURCES.txt'), 'w') as f:
        f.write('Datewright starting data, made by scripts/make-starting-data.py.\n\n')
        f.write(LICENCE.format(version=version))
        f.write('\nDrawings (paths below /usr/share/openclipart/svg):\n\n')
        f.write('\n'.join(sources))


if __name__ == '__main__':
    main()
