#include "platform/MetafileDevice.h"

#include <QLinearGradient>
#include <cmath>

namespace Metafile {

// Returns an ARGB copy in which each pixel of exactly this colour is fully transparent; alpha is
// left out of the comparison.
QImage withoutColour(const QImage &source, QColor colour)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return img;
}

namespace {

// Whether a monochrome mask bitmap is set (white, index 1 of the usual
// black-and-white table) at a pixel; outside it counts as clear.
bool maskSet(const QImage &mask, qint64 x, qint64 y)
{
    // The position stays 64-bit until it is known to lie inside the mask, so the narrowing to int
    // cannot lose anything.
    return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && qGray(mask.pixel(int(x), int(y))) >= 128;
}

}  // namespace

// The part of a source rectangle that lies inside a bitmap of this size, or an empty rectangle. A
// negative width or height runs backwards: x 10 with width -4 covers columns 6 to 9. A start
// outside is cut: x -3 with width 8 leaves columns 0 to 4.
QRect sourceArea(qint64 x, qint64 y, qint64 width, qint64 height, QSize size)
{
    const qint64 left = std::max<qint64>(std::min(x, x + width), 0);
    const qint64 right = std::min<qint64>(std::max(x, x + width), size.width());
    const qint64 top = std::max<qint64>(std::min(y, y + height), 0);
    const qint64 bottom = std::min<qint64>(std::max(y, y + height), size.height());
    if (left >= right || top >= bottom)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// Copies the area and clears the pixels whose mask state differs from `set`. (maskX, maskY) is the
// mask pixel that lies over the area's top left corner. Calls with true and with false divide the
// area between them without overlap.
QImage maskedPart(const QImage &source, QRect area, const QImage &mask, qint64 maskX, qint64 maskY, bool set)
{
    QImage part = source.copy(area).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (maskSet(mask, maskX + x, maskY + y) != set)
                line[x] = 0;
    }
    return part;
}

void TMetafileDevice::image(const QImage &source, QRectF dest, QRectF src, uint32_t rop)
{
    if (source.isNull() || inPath)
        return;
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    // A negative destination size asks for a mirrored picture; the pixels are turned here and the
    // rectangle made positive.
    const bool mirrorX = dest.width() < 0, mirrorY = dest.height() < 0;
    if (mirrorX || mirrorY) {
        img = img.mirrored(mirrorX, mirrorY);
        // The source rectangle has to follow its pixels: in an image 100 wide, columns from 10 to
        // 30 are found from 70 to 90 after mirroring.
        src = QRectF(mirrorX ? img.width() - src.right() : src.left(),
                     mirrorY ? img.height() - src.bottom() : src.top(), src.width(), src.height());
        dest = dest.normalized();
    }
    src = src.normalized().intersected(QRectF(0, 0, img.width(), img.height()));
    if (src.isEmpty() || dest.isEmpty() || !applyTransform())
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // The operation proper stands in the third byte: SRCCOPY, 0x00CC0020, gives 0xCC. Codes not
    // handled below are painted as a plain copy.
    const uint32_t r = rop >> 16;
    if (r == 0xCC || r == 0) {
        // SRCCOPY
    } else if (r == 0x33) {  // NOTSRCCOPY
        img.invertPixels(QImage::InvertRgb);
    } else if (r == 0x88) {  // SRCAND
        if (blendModes) {
            // Multiplying matches a bitwise AND where the source is black or white: white keeps
            // the page and black blackens it.
            mode = QPainter::CompositionMode_Multiply;
        } else {
            // White leaves the page as it is: the mask trick still works.
            for (int y = 0; y < img.height(); ++y) {
                auto *s = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((s[x] & 0xFFFFFF) == 0xFFFFFF)
                        s[x] = 0;
            }
        }
    } else if (r == 0xEE) {  // SRCPAINT
        if (blendModes) {
            mode = QPainter::CompositionMode_Screen;
        } else {
            // Here black is the colour that leaves the page as it is, so black pixels become
            // transparent and the rest are painted over it.
            for (int y = 0; y < img.height(); ++y) {
                auto *s = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((s[x] & 0xFFFFFF) == 0)
                        s[x] = 0;
            }
        }
    } else if (r == 0x66) {  // SRCINVERT
        // Difference agrees with XOR for a black or white source: black keeps the page, white
        // inverts it. With neither mode the picture is simply painted.
        mode = rasterOps ? QPainter::RasterOp_SourceXorDestination
                         : (blendModes ? QPainter::CompositionMode_Difference : mode);
    } else if (r == 0xAA) {  // the page itself
        return;
    }
    p.setCompositionMode(mode);
    p.drawImage(dest, img, src);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMetafileDevice::patBlt(QRectF r, uint32_t rop)
{
    if (inPath)
        return;
    r = r.normalized();
    if (!applyTransform())
        return;
    switch (rop) {
    case BLACKNESS: p.fillRect(r, Qt::black); break;
    case WHITENESS: p.fillRect(r, Qt::white); break;
    case DSTINVERT:
        if (rasterOps || blendModes) {
            // Difference with white gives 255 minus the page, so 200 becomes 55, the same as NOT.
            // An engine with neither mode skips the operation, since a plain white fill would hide
            // the page.
            p.setCompositionMode(rasterOps ? QPainter::RasterOp_NotDestination
                                           : QPainter::CompositionMode_Difference);
            p.fillRect(r, Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    case PATINVERT:
        if (rasterOps || blendModes) {
            p.setCompositionMode(rasterOps ? QPainter::RasterOp_SourceXorDestination
                                           : QPainter::CompositionMode_Difference);
            p.fillRect(r, qbrush());
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    case DSTCOPY: break;  // the page itself
    default:
        if (dc.brush.style != 1) {
            // A hatch paints only its lines, so in opaque mode the background colour goes
            // underneath first.
            if (dc.brush.style == BS_HATCHED && dc.bkMode == OPAQUE)
                p.fillRect(r, dc.bkColor);
            p.fillRect(r, qbrush());
        }
        break;
    }
}

// Applies one operation where the mask is set (`fore`) and another where it is clear (`back`),
// each given as the third byte of a raster code. With fore 0xCC and back 0xAA the set pixels are
// copied and the page shows through elsewhere.
void TMetafileDevice::maskedImage(const QImage &source, const QImage &mask, QRectF dest, QRect area, qint64 maskX,
                                  qint64 maskY, uint32_t fore, uint32_t back)
{
    if (area.isEmpty())
        return;
    for (const bool set : {true, false}) {
        const uint32_t code = set ? fore : back;
        if (code == 0xAA)  // the page itself
            continue;
        QImage part = maskedPart(source, area, mask, maskX, maskY, set);
        if (code == 0x00 || code == 0xFF) {  // black or white where the part is
            QPainter fill(&part);
            // SourceIn recolours the part but keeps its alpha, so the pixels cleared by
            // maskedPart() stay transparent.
            fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
            fill.fillRect(part.rect(), code ? Qt::white : Qt::black);
        }
        // image() expects a full raster code, hence the shift. A part already made black or white
        // only needs copying.
        image(part, dest, QRectF(part.rect()), (code == 0x00 || code == 0xFF ? 0xCC : code) << 16);
    }
}

void TMetafileDevice::parallelogramImage(const QImage &source, const QPointF corners[3])
{
    if (inPath || source.isNull() || !applyTransform())
        return;
    const double w = source.width(), h = source.height();
    // Maps the bitmap's top left, top right and bottom left to the three corners; the fourth
    // follows. With w = 20 and corner x values 100 and 140, a step of one column moves 2 units, so
    // column 20 lands on 140.
    const QTransform onto((corners[1].x() - corners[0].x()) / w, (corners[1].y() - corners[0].y()) / w,
                          (corners[2].x() - corners[0].x()) / h, (corners[2].y() - corners[0].y()) / h,
                          corners[0].x(), corners[0].y());
    const QTransform t = onto * logicalToDevice();
    // Corners that lie on one line give a matrix without an inverse, and nothing is drawn.
    if (!usableTransform(t))
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setWorldTransform(t);
    p.drawImage(QPointF(0, 0), source);
    // The painter no longer holds the transform noted in `applied`, so applyTransform() must set
    // it again.
    transformDirty = true;
}

void TMetafileDevice::gradientRectangle(QPointF from, QColor fromColour, QPointF to, QColor toColour, bool vertical)
{
    if (inPath || !applyTransform())
        return;
    // The colours run from one corner's edge to the other's, across or down.
    QLinearGradient ramp(from, vertical ? QPointF(from.x(), to.y()) : QPointF(to.x(), from.y()));
    ramp.setColorAt(0, fromColour);
    ramp.setColorAt(1, toColour);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the rectangle is normalized; the ramp keeps the order of the points, so fromColour
    // stays at `from` even when `to` lies above or to the left.
    p.fillRect(QRectF(from, to).normalized(), ramp);
}

void TMetafileDevice::gradientTriangle(const QPointF corner[3], const QColor colour[3])
{
    if (inPath || !applyTransform())
        return;
    // Shaded on the device: each pixel mixes the corners' colours by its
    // barycentric weights, at most kMaxGradientSide pixels across.
    const QTransform t = logicalToDevice();
    const QPointF d[3] = {t.map(corner[0]), t.map(corner[1]), t.map(corner[2])};
    const QRectF box = QPolygonF({d[0], d[1], d[2]}).boundingRect().intersected(visibleDeviceRect());
    // Twice the signed area of the triangle. It is the divisor of the weights below, so corners in
    // one line are turned away.
    const double area = (d[1].y() - d[2].y()) * (d[0].x() - d[2].x()) + (d[2].x() - d[1].x()) * (d[0].y() - d[2].y());
    if (box.isEmpty() || std::abs(area) < 1e-9)
        return;
    // What this picture may still shade, counted over all its triangles; at least 1, so that the
    // scale stays above zero.
    const double budget = double(std::max<qint64>(kMaxShadedPixels - shadedPixels, 1));
    // The tightest limit wins, and the shading is never finer than the device. A box of 4000 x
    // 1000 with a budget of 1,000,000 gives sqrt(0.25) = 0.5 as the budget's limit, a 2000 x 500
    // image.
    const double scale = std::min({1.0, kMaxGradientSide / std::max(box.width(), box.height()),
                                   std::sqrt(budget / (box.width() * box.height()))});
    QImage shade(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)), QImage::Format_ARGB32);
    shadedPixels += qint64(shade.width()) * shade.height();
    shade.fill(Qt::transparent);
    for (int y = 0; y < shade.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shade.scanLine(y));
        // The centre of the shaded row in device coordinates: at scale 0.5, row 0 lies 1 device
        // pixel below the top.
        const double py = box.top() + (y + 0.5) / scale;
        for (int x = 0; x < shade.width(); ++x) {
            const double px = box.left() + (x + 0.5) / scale;
            // w0 is 1 at the first corner and 0 along the opposite edge. Dividing by the signed
            // area makes the signs come out alike for either turning direction of the corners.
            const double w0 = ((d[1].y() - d[2].y()) * (px - d[2].x()) + (d[2].x() - d[1].x()) * (py - d[2].y())) / area;
            const double w1 = ((d[2].y() - d[0].y()) * (px - d[2].x()) + (d[0].x() - d[2].x()) * (py - d[2].y())) / area;
            const double w2 = 1 - w0 - w1;
            // A negative weight means outside the triangle; the pixel stays transparent.
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            auto mix = [&](int (QColor::*channel)() const) {
                return int(std::lround(w0 * (colour[0].*channel)() + w1 * (colour[1].*channel)() +
                                       w2 * (colour[2].*channel)()));
            };
            line[x] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setWorldTransform(QTransform());
    // The size comes from the rounded-up image, not from the box, so that each shaded pixel covers
    // exactly 1/scale device pixels, as the sampling above assumed.
    p.drawImage(QRectF(box.topLeft(), QSizeF(shade.width() / scale, shade.height() / scale)), shade);
    transformDirty = true;
}

}  // namespace Metafile
