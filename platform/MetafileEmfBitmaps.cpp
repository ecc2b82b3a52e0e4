/*
 * Draws the bitmap and gradient records of an enhanced metafile. Each handler reads its record's
 * fields in file order, checks the reader for failure, decodes bitmaps from offsets within the
 * record and passes the result to the device's drawing helpers. A handler returns false just for a
 * type it does not own; a damaged record of its own still counts as handled and draws nothing.
 */
#include "platform/MetafileEmf.h"

#include "platform/Dib.h"

#include <QPainter>

namespace Metafile {

QImage dibAt(QByteArrayView rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits)
{
    const auto end = uint32_t(rec.size());
    // Each length is compared with the room after its offset, not added to it, because 32-bit sums
    // wrap: offset 100 with length 0xFFFFFFF0 would add up to 84 and seem to fit. A zero header
    // length means no bitmap, while empty bits are passed on to the decoder.
    if (!cbBmi || offBmi > end || cbBmi > end - offBmi || offBits > end || cbBits > end - offBits)
        return {};
    return DecodeDib(rec.sliced(offBmi, cbBmi), rec.sliced(offBits, cbBits));
}

bool TEmfPlayer::bitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    switch (type) {
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: {
        // The bounds are not used, but reading them moves the reader on to the destination.
        readRectL(r);
        const int32_t xd = r.I32(), yd = r.I32(), cxd = r.I32(), cyd = r.I32();
        const uint32_t rop = r.U32();
        const int32_t xs = r.I32(), ys = r.I32();
        r.Skip(24);  // source transform
        r.U32();     // source background
        r.U32();     // usage
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        // A plain blit stores no source extents, so it draws unscaled from an area of the
        // destination's size.
        int32_t cxs = cxd, cys = cyd;
        if (type != EMR_BITBLT) {
            cxs = r.I32();
            cys = r.I32();
        }
        if (r.Failed())
            break;
        // Without a bitmap only a plain blit has something to draw, a pattern fill by its raster
        // operation.
        if (!cbBmi) {
            if (type == EMR_BITBLT)
                patBlt(QRectF(xd, yd, cxd, cyd), rop);
            break;
        }
        QImage img = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
        if (img.isNull())
            break;
        if (type == EMR_TRANSPARENTBLT) {
            // The "rop" holds the colour left out.
            image(withoutColour(img, colorRef(rop)), QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), SRCCOPY);
            break;
        }
        if (type == EMR_ALPHABLEND) {
            // The "rop" holds the blend function: constant alpha and
            // whether the pixels carry their own.
            const int constAlpha = int((rop >> 16) & 0xFF);
            const bool perPixel = (rop >> 24) & 1;
            img = img.convertToFormat(perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
            if (perPixel)
                img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            // The constant alpha is applied by painting onto a transparent image at that opacity,
            // so 128 of 255 leaves about half of each pixel's own alpha. The result can then be
            // drawn as an ordinary copy.
            QImage faded(img.size(), QImage::Format_ARGB32_Premultiplied);
            faded.fill(Qt::transparent);
            {
                QPainter fp(&faded);
                fp.setOpacity(constAlpha / 255.0);
                fp.drawImage(0, 0, img);
            }
            image(faded, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), SRCCOPY);
            break;
        }
        image(img, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), rop);
        break;
    }
    case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS: {
        readRectL(r);
        const int32_t xd = r.I32(), yd = r.I32(), xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        r.U32();  // usage
        uint32_t rop = SRCCOPY;
        // The unstretched record has neither a destination size nor an operation, so it takes the
        // source's size and a plain copy.
        int32_t cxd = cxs, cyd = cys;
        if (type == EMR_STRETCHDIBITS) {
            rop = r.U32();
            cxd = r.I32();
            cyd = r.I32();
        }
        if (r.Failed())
            break;
        if (!cbBmi) {
            patBlt(QRectF(xd, yd, cxd, cyd), rop);
            break;
        }
        const QImage img = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
        if (img.isNull())
            break;
        const bool topDown = int32_t(PeekU32(rec, offBmi + 8)) < 0;
        // A positive header height means rows stored bottom up, with the source's y counted from
        // the bottom edge. The decoded image counts from its top: in 100 rows, a source at 10 that
        // is 30 high starts at row 60.
        const double top = topDown ? ys : img.height() - ys - cys;
        image(img, QRectF(xd, yd, cxd, cyd), QRectF(xs, top, cxs, cys), rop);
        break;
    }
    default: return false;
    }
    return true;
}

namespace {

// The mask's pixel (one coordinate) under the first source pixel drawn:
// the mask lies over the source rectangle (from `at`, `extent` long, in
// a bitmap `side` long) from its own `maskAt`.
qint64 maskStart(qint64 at, qint64 extent, qint64 maskAt, int side)
{
    // A negative extent runs back from its start, so the lower end comes first. What the bitmap's
    // edge cuts off is skipped in the mask too: a source from -5, 20 long, with the mask at 0
    // gives 5. The 64-bit sums cannot overflow on 32-bit fields.
    const qint64 first = std::min(at, at + extent);
    return maskAt + std::clamp<qint64>(first, 0, side) - first;
}

}  // namespace

bool TEmfPlayer::maskedBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    // The type is tested before anything is read, since the families share one reader and the next
    // one must find it unmoved.
    if (type != EMR_MASKBLT && type != EMR_PLGBLT)
        return false;
    readRectL(r);  // bounds
    QPointF corners[3];
    int32_t xd = 0, yd = 0, cxd = 0, cyd = 0, cxs = 0, cys = 0;
    uint32_t rop4 = 0;
    if (type == EMR_MASKBLT) {
        xd = r.I32(), yd = r.I32(), cxd = r.I32(), cyd = r.I32();
        rop4 = r.U32();
    } else {
        for (QPointF &corner : corners)
            corner = readPointL(r);
    }
    const int32_t xs = r.I32(), ys = r.I32();
    // Only the parallelogram record stores source extents; the masked blit uses its destination's
    // size for both.
    if (type == EMR_PLGBLT)
        cxs = r.I32(), cys = r.I32();
    r.Skip(24);  // source transform
    r.U32();     // source background
    r.U32();     // usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    const int32_t xMask = r.I32(), yMask = r.I32();
    r.U32();  // usage of the mask
    const uint32_t offBmiMask = r.U32(), cbBmiMask = r.U32(), offBitsMask = r.U32(), cbBitsMask = r.U32();
    if (r.Failed())
        return true;
    const QImage source = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
    const QImage mask = dibAt(rec, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask);
    if (type == EMR_MASKBLT) {
        // A quaternary operation: the foreground's code in the third
        // byte, the background's in the fourth.
        const uint32_t fore = (rop4 >> 16) & 0xFF, back = rop4 >> 24;
        if (source.isNull())
            patBlt(QRectF(xd, yd, cxd, cyd), rop4 & 0x00FFFFFF);
        else if (mask.isNull())
            image(source, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxd, cyd), fore << 16);
        else
            maskedImage(source, mask, QRectF(xd, yd, cxd, cyd), sourceArea(xs, ys, cxd, cyd, source.size()),
                        maskStart(xs, cxd, xMask, source.width()), maskStart(ys, cyd, yMask, source.height()),
                        fore, back);
        return true;
    }
    // A parallelogram blit copies the source where its mask is set.
    const QRect area = sourceArea(xs, ys, cxs, cys, source.size());
    // A missing mask lets the whole source area through.
    if (!source.isNull() && !area.isEmpty())
        parallelogramImage(mask.isNull() ? source.copy(area)
                                         : maskedPart(source, area, mask, maskStart(xs, cxs, xMask, source.width()),
                                                      maskStart(ys, cys, yMask, source.height()), true),
                           corners);
    return true;
}

bool TEmfPlayer::gradientRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    if (type != EMR_GRADIENTFILL)
        return false;
    readRectL(r);  // bounds
    const uint32_t vertices = r.U32(), shapes = r.U32(), mode = r.U32();
    const qint64 shapeBytes = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    // The counts are checked against the bytes left before they size the arrays, so a damaged
    // count cannot ask for a huge allocation. Four vertices and two triangles need 64 + 24 = 88
    // bytes. In 64 bits the largest counts still do not overflow.
    if (r.Failed() || mode > GRADIENT_FILL_TRIANGLE ||
        qint64(vertices) * 16 + qint64(shapes) * shapeBytes > rec.size() - r.Pos())
        return true;
    // Each vertex: a point and 16-bit red, green, blue (and alpha, unused).
    std::vector<QPointF> at(vertices);
    std::vector<QColor> colour(vertices);
    for (uint32_t i = 0; i < vertices; ++i) {
        at[i] = readPointL(r);
        // The high byte of each 16-bit channel is kept, so 0xFF00 becomes 255. Separate
        // initialisers keep the reads in file order.
        const int red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
        r.U16();
        colour[i] = QColor(red, green, blue);
    }
    for (uint32_t k = 0; k < shapes; ++k) {
        // All of a shape's indexes are read before any is tested, so skipping a bad shape leaves
        // the reader at the next one. A rectangle has two, and its third stays 0, which passes the
        // test whenever the first does.
        const uint32_t a = r.U32(), b = r.U32(), c = mode == GRADIENT_FILL_TRIANGLE ? r.U32() : 0;
        if (a >= vertices || b >= vertices || c >= vertices)
            continue;
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const QPointF corners[3] = {at[a], at[b], at[c]};
            const QColor colours[3] = {colour[a], colour[b], colour[c]};
            gradientTriangle(corners, colours);
        } else {
            gradientRectangle(at[a], colour[a], at[b], colour[b], mode == GRADIENT_FILL_RECT_V);
        }
    }
    return true;
}

}  // namespace Metafile
