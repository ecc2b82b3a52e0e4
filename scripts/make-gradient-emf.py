#!/usr/bin/env python3
"""Writes enhanced metafiles drawn only with gradient fills (rectangles and
triangles) and masked blits, for checking by hand that page borders and
clip art show them:

    scripts/make-gradient-emf.py <folder>

writes Gradients.wpo and Gradients.wls (a page border, portrait and
landscape: put them in the per-user data folder's Borders/) and
"Gradient Star.wmf" (clip art for the picture dialog). Each corner of the
border is a red, green and blue triangle under a disc of stripes whose
square corners the mask leaves out; the clip art is a triangle under the
same disc and a blue band."""
import struct, sys

def rec(kind, body):
    return struct.pack('<II', kind, 8 + len(body)) + body

def rectl(l, t, r, b):
    return struct.pack('<iiii', l, t, r, b)

def vertex(x, y, rgb):
    r, g, b = rgb
    return struct.pack('<iiHHHH', x, y, r << 8, g << 8, b << 8, 0)

def gradient_rects(bands, vertical):
    # bands: [(l, t, r, b, colour_a, colour_b)]
    verts = b''; shapes = b''
    for i, (l, t, r, b, ca, cb) in enumerate(bands):
        verts += vertex(l, t, ca) + vertex(r, b, cb)
        shapes += struct.pack('<II', 2 * i, 2 * i + 1)
    bound = rectl(min(x[0] for x in bands), min(x[1] for x in bands),
                  max(x[2] for x in bands), max(x[3] for x in bands))
    return rec(118, bound + struct.pack('<III', 2 * len(bands), len(bands), 1 if vertical else 0)
               + verts + shapes)

def gradient_triangle(points, colours):
    verts = b''.join(vertex(x, y, c) for (x, y), c in zip(points, colours))
    xs = [p[0] for p in points]; ys = [p[1] for p in points]
    return rec(118, rectl(min(xs), min(ys), max(xs), max(ys)) +
               struct.pack('<III', 3, 1, 2) + verts + struct.pack('<III', 0, 1, 2))

def dib24(w, h, pixel):
    hdr = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, 0, 0, 0, 0, 0)
    stride = (w * 3 + 3) & ~3
    rows = b''
    for y in range(h - 1, -1, -1):     # bottom-up
        row = b''.join(bytes(reversed(pixel(x, y))) for x in range(w))
        rows += row + b'\0' * (stride - len(row))
    return hdr, rows

def dib1(w, h, bit):
    hdr = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 1, 0, 0, 0, 0, 2, 0) + \
          struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    stride = ((w + 31) // 32) * 4
    rows = b''
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if bit(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows += bytes(row)
    return hdr, rows

def maskblt(xd, yd, cxd, cyd, src, mask):
    sh, sb = src; mh, mb = mask
    fixed = 128
    off_bmi = fixed; off_bits = off_bmi + len(sh)
    off_mbmi = off_bits + len(sb); off_mbits = off_mbmi + len(mh)
    body = rectl(xd, yd, xd + cxd - 1, yd + cyd - 1)
    body += struct.pack('<iiii', xd, yd, cxd, cyd)
    body += struct.pack('<I', 0xAACC0020)             # SRCCOPY where the mask is set, else keep
    body += struct.pack('<ii', 0, 0)
    body += struct.pack('<ffffff', 1, 0, 0, 1, 0, 0)
    body += struct.pack('<II', 0xFFFFFF, 0)
    body += struct.pack('<IIII', off_bmi, len(sh), off_bits, len(sb))
    body += struct.pack('<iiI', 0, 0, 0)
    body += struct.pack('<IIII', off_mbmi, len(mh), off_mbits, len(mb))
    assert len(body) + 8 == fixed
    return rec(78, body + sh + sb + mh + mb)

def emf(w, h, records):
    body = b''.join(records)
    eof = rec(14, struct.pack('<III', 0, 16, 20))
    n = 2 + len(records)
    mm_w, mm_h = w * 254 // 1000, h * 254 // 1000
    size = 108 + len(body) + len(eof)
    head = rectl(0, 0, w - 1, h - 1) + rectl(0, 0, mm_w * 100, mm_h * 100)
    head += struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, size, n, 1, 0, 0, 0, 0)
    head += struct.pack('<iiii', w, h, mm_w, mm_h)
    head += struct.pack('<III', 0, 0, 0) + struct.pack('<ii', mm_w * 1000, mm_h * 1000)
    return rec(1, head) + body + eof

def disc(size):
    c = (size - 1) / 2
    return lambda x, y: (x - c) ** 2 + (y - c) ** 2 <= c * c

def star_bitmap(size):
    # Stripes, red to yellow down the bitmap, between purple ones; the mask
    # keeps only the disc.
    src = dib24(size, size, lambda x, y: (255, (y * 255) // size, 0) if (x // 6) % 2 else (200, 0, 160))
    mask = dib1(size, size, disc(size))
    return src, mask

def border(w, h):
    t = 60
    recs = [
        gradient_rects([(0, 0, w, t, (0, 60, 200), (0, 200, 120)),
                        (0, h - t, w, h, (0, 200, 120), (0, 60, 200))], False),
        gradient_rects([(0, t, t, h - t, (200, 40, 40), (240, 200, 0)),
                        (w - t, t, w, h - t, (240, 200, 0), (200, 40, 40))], True),
    ]
    for (x, y) in ((0, 0), (w - 120, 0), (0, h - 120), (w - 120, h - 120)):
        recs.append(gradient_triangle([(x, y), (x + 120, y), (x, y + 120)],
                                      [(255, 0, 0), (0, 255, 0), (0, 0, 255)]))
    src, mask = star_bitmap(100)
    for (x, y) in ((10, 10), (w - 110, 10), (10, h - 110), (w - 110, h - 110)):
        recs.append(maskblt(x, y, 100, 100, src, mask))
    return emf(w, h, recs)

def clipart():
    s = 400
    recs = [gradient_triangle([(s // 2, 0), (s, s), (0, s)],
                              [(255, 0, 0), (0, 160, 255), (255, 220, 0)]),
            gradient_rects([(120, 300, 280, 380, (0, 0, 120), (120, 220, 255))], False)]
    src, mask = star_bitmap(160)
    recs.append(maskblt(120, 110, 160, 160, src, mask))
    return emf(s, s, recs)

if __name__ == '__main__':
    out = sys.argv[1]
    open(out + '/Gradients.wpo', 'wb').write(border(850, 1100))
    open(out + '/Gradients.wls', 'wb').write(border(1100, 850))
    open(out + '/Gradient Star.wmf', 'wb').write(clipart())
