#include "objects/DrawnLook.h"

#include "platform/TCanvas.h"
#include "platform/TPicture.h"

#include <QPainter>
#include <QThreadStorage>


namespace {

constexpr qint64 kMaxKeptPixels = 4096 * 4096;

// The smallest rectangle holding every pixel of `image` (premultiplied
// ARGB) that is not fully transparent; empty when there is none.
QRect inkRect(const QImage &image)
{
    const int w = image.width(), h = image.height();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < w && qAlpha(row[x]) == 0)
            ++x;
        if (x == w)
            continue;
        int last = w - 1;
        while (qAlpha(row[last]) == 0)
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where a look is drawn before it is cut to its ink: for the usual sizes
// one surface for each thread, kept and lent to each object in turn, since
// the first touch of fresh memory costs more than the drawing; a larger
// one is made for the object alone. The image returned shares the kept
// pixels: it is drawn on and copied from, then dropped, before the
// thread makes its next look.
QImage lookSurface(QSize size)
{
    constexpr qint64 kKeptPixels = 512 * 512;
    const auto format = QImage::Format_ARGB32_Premultiplied;
    if (qint64(size.width()) * size.height() > kKeptPixels)
        return QImage(size, format);
    static QThreadStorage<QImage> perThread;
    QImage &kept = perThread.localData();
    if (kept.width() < size.width() || kept.height() < size.height()) {
        const QSize grown = size.expandedTo(kept.size());
        if (qint64(grown.width()) * grown.height() > kKeptPixels)
            return QImage(size, format);
        kept = QImage(grown, format);
    }
    return QImage(kept.bits(), size.width(), size.height(), kept.bytesPerLine(), format);
}

} // namespace

bool IsPixelSurface(const QPainter *painter, QSize size)
{
    return painter && DrawsOnWholePixels(*painter) && painter->opacity() == 1.0 && painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
           size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxKeptPixels;
}

void TDrawnLook::DrawOn(QPainter &painter) const { DrawImageInBands(painter, at, image); }

TDrawnLook DrawLook(QSize size, QPoint origin, int hints, const std::function<void(QPainter &)> &draw)
{
    QImage image = lookSurface(size);
    image.fill(Qt::transparent);
    {
        QPainter own(&image);
        // The page's hints exactly: a hint the page lacks stays off here.
        own.setRenderHints(~QPainter::RenderHints(), false);
        own.setRenderHints(QPainter::RenderHints(hints));
        own.translate(origin);
        draw(own);
    }
    const QRect ink = inkRect(image);
    if (ink.isEmpty())
        return {};
    QImage look = image.copy(ink);
    // An opaque look (a label with its background) is copied onto the
    // page line by line, with no blending of each pixel.
    if (!HasTranslucentPixel(look))
        look.reinterpretAsFormat(QImage::Format_RGB32);
    return {std::move(look), ink.topLeft() - origin};
}
