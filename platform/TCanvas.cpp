/*
 * Draws lines, shapes, text, pictures and outlines on a QPainter, using the pen, brush, font and
 * text settings held by the canvas. Methods that draw with the pen set it just before and put the
 * composition mode back to source-over after, so later drawing does not inherit the pen's mode.
 * Text goes through fontEntry(), which keeps fonts, metrics and laid-out texts for each thread and
 * device resolution. Between BeginPath and EndPath, TextOut collects outlines instead of painting;
 * FillPath or StrokePath then uses the path up. Without a painter nothing is drawn, but text can
 * still be measured.
 */
#include "platform/TCanvas.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QStaticText>
#include <QThreadStorage>
#include <algorithm>
#include <cmath>
#include <utility>

// The source is the pen's colour, the destination what is already on the page. Drawing the same
// line twice with pmXor brings the old pixels back. Modes not listed, pmCopy among them, simply
// paint over.
QPainter::CompositionMode ToCompositionMode(TPenMode mode)
{
    switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QPen ToQPen(const TPen &pen, double widthScale)
{
    if (pen.Style == psClear)
        return QPen(Qt::NoPen);
    QPen p(ToQColor(pen.Color));
    // A width of 0 or less counts as 1, so the pen never vanishes by its width alone; only psClear
    // hides it.
    const double w = std::max(1, pen.Width) * widthScale;
    p.setWidthF(w);
    // A cosmetic pen is not scaled by the painter's transform: thin lines stay thin at any zoom,
    // while wider ones grow with the page.
    p.setCosmetic(pen.Width <= 1);
    switch (pen.Style) {
    case psDash: p.setStyle(Qt::DashLine); break;
    case psDot: p.setStyle(Qt::DotLine); break;
    case psDashDot: p.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    // Flat caps end a line at its end point instead of beyond it, and mitred joins keep the
    // corners of rectangles sharp.
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// The pen for stroking outlines. Dashes are kept for widths up to 1 only; a thicker pen is always
// solid. The pen's mode is not part of the result, so StrokePath sets it on the painter itself.
QPen PathPen(TColor color, TPenStyle style, double width)
{
    if (style == psClear)
        return QPen(Qt::NoPen);
    const bool thin = width <= 1;
    TPen pen{color, thin ? style : psSolid, thin ? 1 : int(width), pmCopy};
    QPen p = ToQPen(pen);
    // ToQPen was given a whole number, so the true width is put back: 2.5 went in as 2. The
    // cosmetic flag is set again for the same reason, as 1.5 went in as 1 and came back cosmetic.
    p.setWidthF(std::max(1.0, width));
    p.setCosmetic(thin);
    // Replaces the mitred joins of ToQPen, which would throw long spikes at the sharp corners of
    // letters.
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

bool DrawsOnWholePixels(const QPainter &painter)
{
    const QTransform &t = painter.transform();
    // An inactive painter has no engine and fails the test. So does a zoom, a turn, or a shift
    // such as 10.5 that would put pixel edges between device pixels.
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

void DrawImageInBands(QPainter &painter, QPoint at, const QImage &image)
{
    constexpr int kBandLines = 64;
    // The last band takes what is left: 150 lines are drawn as 64, 64 and 22. An image of no
    // height draws nothing.
    for (int y = 0; y < image.height(); y += kBandLines) {
        const QRect band(0, y, image.width(), std::min(kBandLines, image.height() - y));
        painter.drawImage(at + band.topLeft(), image, band);
    }
}

void RemovePainterClip(QPainter &painter)
{
    // With NoClip the rectangle does not matter. This switches off whatever clip is in force, not
    // just one set by the caller; DrawText's single-line path therefore calls it only when there
    // was none before.
    painter.setClipRect(QRect(), Qt::NoClip);
}

namespace {

// The painter's transform to device dots and back, when its device is
// fine paper and the transform can be undone.
bool wholeDotsTransforms(const QPainter &painter, QTransform *toDots, QTransform *back)
{
    // Printers and PDF writers are paged devices; screens and images are not and keep their
    // coordinates. The coarser of the two directions decides, so 600 by 200 dots an inch is
    // refused.
    const QPaintDevice *device = painter.device();
    if (!device || !dynamic_cast<const QPagedPaintDevice *>(device) ||
        std::min(device->logicalDpiX(), device->logicalDpiY()) < 300)
        return false;
    *toDots = painter.combinedTransform();
    bool invertible = false;
    *back = toDots->inverted(&invertible);
    // A transform that flattens everything, such as a zoom of 0, has no way back. The outputs may
    // be used only when this is true.
    return invertible;
}

// A point moved onto the nearest whole dot. It lands a billionth of a dot
// further from 0 than the dot, so that the rounding errors of the way
// back and forth never leave it just short of the whole number, which the
// PDF writer would spell out in all its digits.
QPointF onWholeDot(QPointF at, const QTransform &toDots, const QTransform &back)
{
    const QPointF d = toDots.map(at);
    // 12.4 becomes 12.000000001 and -12.4 becomes -12.000000001: copysign makes the push point
    // away from 0 on both sides. 0 itself stays exact, since it has no digits to spare.
    auto whole = [](qreal v) {
        const qreal n = std::round(v);
        return n == 0 ? 0.0 : n + std::copysign(1e-9, n);
    };
    return back.map(QPointF(whole(d.x()), whole(d.y())));
}

} // namespace

QPainterPath OnWholeDots(const QPainter &painter, const QPainterPath &path)
{
    QTransform toDots, back;
    if (path.isEmpty() || !wholeDotsTransforms(painter, &toDots, &back))
        return path;
    // Works on a copy, element by element. The control points of curves are moved as well, while
    // the number and kind of elements stay the same.
    QPainterPath moved = path;
    for (int i = 0; i < moved.elementCount(); ++i) {
        const QPointF at = onWholeDot(moved.elementAt(i), toDots, back);
        moved.setElementPositionAt(i, at.x(), at.y());
    }
    return moved;
}

QPolygonF OnWholeDots(const QPainter &painter, const QPolygonF &polygon)
{
    QTransform toDots, back;
    if (polygon.isEmpty() || !wholeDotsTransforms(painter, &toDots, &back))
        return polygon;
    // Points less than a dot apart may fall onto the same dot; the number of points does not
    // change.
    QPolygonF moved = polygon;
    for (QPointF &at : moved)
        at = onWholeDot(at, toDots, back);
    return moved;
}

QBrush ToQBrush(const TBrush &brush)
{
    // A bitmap goes before style and colour, even before bsClear. SetBrushColor has to drop it for
    // that reason, or the new colour would not show.
    if (brush.Bitmap && !brush.Bitmap->isNull())
        return QBrush(*brush.Bitmap);
    const QColor c = ToQColor(brush.Color);
    switch (brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

TCanvas::TCanvas(QPainter *painter) : m_painter(painter)
{
    // The hints stay set on the painter. FillPath asks for the antialiasing hint, so smooth
    // outlines need it switched on again on the painter after the canvas is made.
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
}

void TCanvas::SetBrush(const TBrush &brush)
{
    m_brush = brush;
    // The background mode follows the brush: only a solid one fills behind text. A mode chosen
    // earlier is overwritten by each change of the brush.
    m_bkMode = brush.Style == bsSolid ? bkOpaque : bkTransparent;
}

void TCanvas::SetBrushColor(TColor color)
{
    TBrush b = m_brush;
    b.Color = color;
    b.Bitmap = nullptr;
    if (b.Style == bsClear)
        b.Style = bsSolid; // the platform makes a cleared brush solid again
    // Goes through SetBrush, so that a brush made solid again also makes the text background
    // opaque again.
    SetBrush(b);
}

void TCanvas::SetBrushStyle(TBrushStyle style)
{
    // Colour and bitmap are kept; a bitmap still decides what ToQBrush returns, whatever the
    // style.
    TBrush b = m_brush;
    b.Style = style;
    SetBrush(b);
}

// Needs a painter, which the callers check. Each of them must put the mode back to source-over
// afterwards, or text and fills drawn later would be mixed with the page in the pen's mode.
void TCanvas::applyPen()
{
    m_painter->setPen(ToQPen(Pen));
    m_painter->setCompositionMode(ToCompositionMode(Pen.Mode));
}

void TCanvas::applyBrush() { m_painter->setBrush(ToQBrush(m_brush)); }

// A font as drawn on one kind of device, with the short texts laid out in
// it (day numbers, names, titles): a page draws the same few thousand of
// them with the same few fonts at every paint.
struct TCanvas::FontEntry {
    QFont font;
    QFontMetrics metrics;
    struct Text {
        QStaticText text;
        int advance = 0;
        QRect glyphs; // the inked pixels, from the baseline's origin
    };
    QHash<QString, Text> texts;
    // Glyph outlines of the texts drawn as paths (super text draws the
    // same outline for its shadow, its letters and their outline, at
    // every paint).
    QHash<QString, QPainterPath> outlines;

    // Metrics are taken for the device, because the same font measures differently on a screen and
    // on a printer.
    FontEntry(const QFont &f, const QPaintDevice *device) : font(f), metrics(f, device) {}

    // The outline of a text whose cell has its top-left corner at (0, 0).
    const QPainterPath &outline(const QString &s)
    {
        return kept(outlines, s, 256, [&] {
            QPainterPath glyphs;
            // addText() takes the baseline, so the ascent is added to bring the top of the cell to
            // 0.
            glyphs.addText(QPointF(0, metrics.ascent()), font, s);
            return glyphs;
        });
    }

    const Text &laidOut(const QString &s)
    {
        return kept(texts, s, 2048, [&] {
            Text t;
            t.text = QStaticText(s);
            // Without this Qt would guess the format, and a name containing something like <b>
            // could be taken for rich text.
            t.text.setTextFormat(Qt::PlainText);
            t.text.setPerformanceHint(QStaticText::AggressiveCaching);
            // Lays the text out now for this font. The painter must carry the same font when the
            // text is drawn, or Qt lays it out again.
            t.text.prepare(QTransform(), font);
            t.advance = metrics.horizontalAdvance(s);
            t.glyphs = metrics.tightBoundingRect(s);
            return t;
        });
    }

private:
    // What `make` gives for a text, made once; a full cache starts again.
    template <class Value, class Make>
    static const Value &kept(QHash<QString, Value> &cache, const QString &s, qsizetype most, Make make)
    {
        // The reference returned points into the hash and holds only until another text is added
        // to the same cache, so it must not be stored.
        auto it = cache.constFind(s);
        if (it != cache.constEnd())
            return *it;
        // The cache is emptied before the new text goes in, as clearing afterwards would destroy
        // the value being returned. With a limit of 256 it holds up to 257 texts.
        if (cache.size() > most)
            cache.clear();
        return *cache.insert(s, make());
    }
};

TCanvas::FontEntry &TCanvas::fontEntry() const
{
    // The short way for the font used last, which saves building the key. The device is not
    // compared, so the remembered entry fits only as long as the painter stays on a device of the
    // same resolution.
    FontCache &c = m_fontCache;
    if (c.valid && c.name == Font.Name() && c.height == Font.Height() &&
        c.style == Font.Style() && c.pitch == Font.Pitch())
        return *c.entry;
    // Entries live as long as their thread (a document uses only a
    // handful); the main thread's go with the application, while the
    // fonts they hold still may. Each thread has its own: fonts and their
    // laid-out texts are not shared between threads.
    struct Entries {
        QHash<QString, FontEntry *> byKey;
        ~Entries() { qDeleteAll(byKey); }
    };
    // QThreadStorage deletes a thread's Entries when that thread ends, and their destructor
    // deletes the fonts.
    static QThreadStorage<Entries *> perThread;
    if (!perThread.hasLocalData())
        perThread.setLocalData(new Entries);
    QHash<QString, FontEntry *> &entries = perThread.localData()->byKey;
    const QPaintDevice *device = m_painter ? m_painter->device() : nullptr;
    // The resolution is part of the key, so a page at 96 dots an inch and its print at 600 get
    // separate metrics. The colour is left out, because it goes into the painter's pen at drawing
    // time.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(Font.Name())
                            .arg(Font.Height())
                            .arg(Font.Style())
                            .arg(int(Font.Pitch()))
                            .arg(device ? device->logicalDpiX() : 0)
                            .arg(device ? device->logicalDpiY() : 0);
    // For a new key this puts a null pointer into the hash, which is then filled through the
    // reference. The entries themselves lie on the heap, so references to them stay good when the
    // hash grows.
    FontEntry *&e = entries[key];
    if (!e)
        e = new FontEntry(Font.ToQFont(), device);
    c.name = Font.Name();
    c.height = Font.Height();
    c.style = Font.Style();
    c.pitch = Font.Pitch();
    c.entry = e;
    c.valid = true;
    return *e;
}

QFont TCanvas::qfont() const { return fontEntry().font; }

const QFontMetrics &TCanvas::metrics() const { return fontEntry().metrics; }

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = m_penPos;
    // The position moves before the tests, so a line that is not drawn, for a clear pen or no
    // painter, still carries the pen on.
    m_penPos = QPoint(x, y);
    if (!m_painter || from == m_penPos || Pen.Style == psClear)
        return;
    applyPen();
    // The end point itself is not drawn. Qt leaves out the lower end of
    // an axis-aligned line whatever its direction, so those are filled.
    const bool thinSolid = Pen.Width <= 1 && Pen.Style == psSolid;
    if (thinSolid && (from.y() == y || from.x() == x)) {
        // From (10, 5) to (4, 5) the step is -1 and the last pixel (5, 5), so x 5 to 10 is filled
        // and 4 left out. min and max are needed because the line may run either way.
        const int step = from.y() == y ? (x > from.x() ? 1 : -1) : (y > from.y() ? 1 : -1);
        const QPoint last = from.y() == y ? QPoint(x - step, y) : QPoint(x, y - step);
        const QRect span(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                         QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y())));
        // fillRect() obeys the composition mode set by applyPen(), so pen modes work here as they
        // do for drawLine().
        m_painter->fillRect(span, ToQColor(Pen.Color));
    } else {
        m_painter->drawLine(from, QPoint(x, y));
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Polyline(const QPolygon &points)
{
    if (points.isEmpty())
        return;
    // A single point only moves the pen. Each segment is drawn on its own, so a dash pattern
    // starts afresh at every corner, and the pen ends at the last point.
    MoveTo(points.first().x(), points.first().y());
    for (int i = 1; i < points.size(); ++i)
        LineTo(points[i].x(), points[i].y());
}

void TCanvas::Polygon(const QPolygon &points)
{
    if (!m_painter || points.size() < 2)
        return;
    applyPen();
    applyBrush();
    // Qt closes the shape itself and fills by the odd-even rule, so an outline that crosses itself
    // can leave holes. The pen position is not moved.
    m_painter->drawPolygon(points);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Rectangle(int l, int t, int r, int b)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    // Right and bottom lie just outside the shape, while Qt's one-pixel outline reaches one pixel
    // beyond the rectangle it is given. For l = 0 and r = 10 the width passed is 9, and the
    // outline covers pixels 0 to 9.
    m_painter->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::RoundRect(int l, int t, int r, int b, int rx, int ry)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    // rx and ry are the full width and height of the corner ellipse, and Qt wants radii: 10
    // becomes 5.
    m_painter->drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), rx / 2.0, ry / 2.0);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(int l, int t, int r, int b)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    // One less in both directions for the same reason as in Rectangle.
    m_painter->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::FillRect(const TRect &r)
{
    // A clear brush stops here, before ToQBrush could pick its bitmap.
    if (!m_painter || r.IsEmpty() || m_brush.Style == bsClear)
        return;
    // Without an outline no pixel has to be taken off: exactly the area up to, but not including,
    // right and bottom is filled.
    m_painter->fillRect(r.ToQRect(), ToQBrush(m_brush));
}

void TCanvas::FrameRect(const TRect &r)
{
    if (!m_painter || r.IsEmpty())
        return;
    // The frame is one pixel wide, lies inside the rectangle and is drawn with the brush; the pen
    // plays no part.
    const QBrush b = ToQBrush(m_brush);
    m_painter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
    m_painter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
    m_painter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
    m_painter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
}

void TCanvas::fillTextBackground(const QRect &r)
{
    // Only the brush's colour is used, never its hatching or bitmap.
    if (m_bkMode == bkOpaque && m_brush.Style != bsClear)
        m_painter->fillRect(r, ToQColor(m_brush.Color));
}

QTransform TCanvas::turnedAt(int x, int y) const
{
    // Counter-clockwise on the page is a negative angle for Qt, whose y
    // axis points down.
    QTransform t;
    // The angle is in tenths of a degree: 900 gives a turn of -90, and the text runs upwards.
    // Moving comes before turning, so the text turns about (x, y); the other way round, that point
    // would itself swing about the origin.
    t.translate(x, y);
    t.rotate(-m_escapement / 10.0);
    return t;
}

QTransform TCanvas::textFrame(int x, int y) const
{
    // The turn applies first and the painter's own transform after it, so turned text still
    // follows the zoom and shift of the page.
    return turnedAt(x, y) * m_painter->transform();
}

void TCanvas::drawTextAt(int x, int y, const QString &text, const QFont &f, const QFontMetrics &fm)
{
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    // 0 and whole turns such as 3600 or -3600 take the direct way, without touching the transform.
    if (m_escapement % 3600 == 0) {
        // y is the top of the text cell, but Qt draws from the baseline, hence the ascent.
        m_painter->drawText(QPoint(x, y + fm.ascent()), text);
        return;
    }
    const QTransform saved = m_painter->transform();
    m_painter->setTransform(textFrame(x, y));
    m_painter->drawText(QPoint(0, fm.ascent()), text);
    m_painter->setTransform(saved);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    if (!m_painter || text.isEmpty())
        return;
    const QFont f = qfont();
    const QFontMetrics &fm = metrics();
    const int advance = fm.horizontalAdvance(text);
    if (m_pathOpen) {
        // While a path is open nothing is painted, not even the background. The painter's
        // transform is left out here, because it applies when the path is filled or stroked.
        m_path.addPath(turnedAt(x, y).map(fontEntry().outline(text)));
        m_penPos = QPoint(x + advance, y);
        return;
    }
    const QRect cell(0, 0, advance, fm.ascent() + fm.descent());
    if (m_escapement % 3600 == 0) {
        fillTextBackground(cell.translated(x, y));
    } else {
        // The background is filled in the same turned frame as the glyphs, and before them, so it
        // lies exactly beneath the text.
        const QTransform saved = m_painter->transform();
        m_painter->setTransform(textFrame(x, y));
        fillTextBackground(cell);
        m_painter->setTransform(saved);
    }
    drawTextAt(x, y, text, f, fm);
    // The pen moves to the right by the text's advance, for turned text too.
    m_penPos = QPoint(x + advance, y);
}

void TCanvas::TextRect(const TRect &r, int x, int y, const QString &text)
{
    if (!m_painter)
        return;
    m_painter->save();
    // The whole rectangle gets the background, not just the cell of the text, and it does so for
    // an empty text as well. The pen position stays where it was.
    fillTextBackground(r.ToQRect());
    m_painter->setClipRect(r.ToQRect(), Qt::IntersectClip);
    drawTextAt(x, y, text, qfont(), metrics());
    m_painter->restore();
}

int TCanvas::DrawText(const QString &text, TRect &r, unsigned flags)
{
    const QFont f = qfont();
    const QFontMetrics &fm = metrics();
    // Vertical centring and bottom alignment count for single lines only, and word wrapping only
    // for the others. The escapement is not used: this text runs straight.
    const bool single = flags & DT_SINGLELINE;
    int qflags = 0;
    if (flags & DT_CENTER)
        qflags |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        qflags |= Qt::AlignRight;
    else
        qflags |= Qt::AlignLeft;
    if (single && (flags & DT_VCENTER))
        qflags |= Qt::AlignVCenter;
    else if (single && (flags & DT_BOTTOM))
        qflags |= Qt::AlignBottom;
    else
        qflags |= Qt::AlignTop;
    if (single)
        qflags |= Qt::TextSingleLine;
    if ((flags & DT_WORDBREAK) && !single)
        qflags |= Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS)
        qflags |= Qt::TextExpandTabs;
    if (!(flags & DT_NOPREFIX))
        qflags |= Qt::TextShowMnemonic;
    if (flags & DT_NOCLIP)
        qflags |= Qt::TextDontClip;

    QString shown = text;
    // "a\r\nb" becomes "a b": a line break turns into a blank and the carriage return goes.
    if (single)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));

    if (flags & DT_CALCRECT) {
        // Measuring only: nothing is drawn, and the box keeps its left and top. Without word
        // wrapping, or with a box of no width, about a million units stand for unlimited room.
        // Vertical alignment is forced to the top, and since only the size of the result is used,
        // sideways alignment does no harm.
        const int width = (flags & DT_WORDBREAK) && r.Width() > 0 ? r.Width() : 1 << 20;
        const QRect b = fm.boundingRect(QRect(r.Left, r.Top, width, 1 << 20),
                                        (qflags & ~(Qt::AlignVCenter | Qt::AlignBottom)) | Qt::AlignTop,
                                        shown);
        r.Right = r.Left + b.width();
        r.Bottom = r.Top + b.height();
        return b.height();
    }
    // An empty text has no height and gets no background. Without a painter the answer is the
    // height of one line, however long the text.
    if (!m_painter || shown.isEmpty())
        return shown.isEmpty() ? 0 : fm.height();
    // The quick way draws the text as it stands, so it is open only when neither & marks nor tabs
    // need treatment.
    if (single && !(flags & DT_EXPANDTABS) && (flags & DT_NOPREFIX))
        return drawSingleLine(shown, r, flags, f, fm);
    QRect bounds;
    const QRect box = r.ToQRect();
    const QRect measured = fm.boundingRect(box, qflags, shown);
    // Even with DT_NOCLIP, where letters may leave the box, the background stays inside it.
    fillTextBackground(measured.intersected(box));
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    m_painter->drawText(box, qflags, shown, &bounds);
    return bounds.height();
}

// One line placed the way the platform places it: the box's left, centre
// or right, its top, middle or bottom, cut at the box unless DT_NOCLIP.
int TCanvas::drawSingleLine(const QString &text, const TRect &r, unsigned flags, const QFont &f,
                            const QFontMetrics &fm)
{
    // Points into the text cache, so no other text may be laid out in this font until the drawing
    // below is done.
    const FontEntry::Text &shaped = fontEntry().laidOut(text);
    const int w = shaped.advance;
    const int h = fm.ascent() + fm.descent();
    int x = r.Left;
    // In a box 100 wide a text of 40 starts 30 in. One of 120 starts 10 before the left edge and
    // sticks out equally on both sides.
    if (flags & DT_CENTER)
        x = r.Left + (r.Width() - w) / 2;
    else if (flags & DT_RIGHT)
        x = r.Right - w;
    int y = r.Top;
    if (flags & DT_VCENTER)
        y = r.Top + (r.Height() - h) / 2;
    else if (flags & DT_BOTTOM)
        y = r.Bottom - h;
    const QRect box = r.ToQRect();
    const QRect ink(x, y, w, h);
    fillTextBackground(box.contains(ink) ? ink : ink.intersected(box));
    // Cutting at the box only matters where glyphs reach beyond it; the
    // empty leading and descent of a digit may stick out harmlessly.
    const bool clip = !(flags & DT_NOCLIP) &&
                      !box.contains(shaped.glyphs.translated(x, y + fm.ascent()));
    // Without a clip of its own the painter is cut to the box and freed
    // again directly, which is much cheaper than saving its whole state.
    const bool hadClip = clip && m_painter->hasClipping();
    if (hadClip)
        m_painter->save();
    if (clip)
        m_painter->setClipRect(box, hadClip ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    // drawStaticText() takes the top-left corner, not the baseline, so no ascent is added here.
    m_painter->drawStaticText(QPoint(x, y), shaped.text);
    if (hadClip)
        m_painter->restore();
    else if (clip)
        RemovePainterClip(*m_painter);
    return h;
}

int TCanvas::TextWidth(const QString &text) const
{
    const QFont f = qfont();
    const QFontMetrics &fm = metrics();
    return fm.horizontalAdvance(text);
}

// The text does not matter: each gets the height of one cell, without leading, and line breaks are
// not counted.
int TCanvas::TextHeight(const QString &) const
{
    return TextAscent() + TextDescent();
}

int TCanvas::TextAscent() const
{
    const QFont f = qfont();
    const QFontMetrics &fm = metrics();
    return fm.ascent();
}

int TCanvas::TextDescent() const
{
    const QFont f = qfont();
    const QFontMetrics &fm = metrics();
    return fm.descent();
}

TTextMetric TCanvas::TextMetrics() const
{
    const QFont &f = fontEntry().font;
    const QFontMetrics &fm = metrics();
    TTextMetric m;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = m.Ascent + m.Descent;
    // Qt sizes fonts by their em; the rest of the cell is the leading
    // inside it.
    m.InternalLeading = std::max(0, m.Height - f.pixelSize());
    m.ExternalLeading = std::max(0, fm.leading());
    return m;
}

void TCanvas::Draw(int x, int y, const TGraphic &graphic)
{
    if (!m_painter || graphic.Empty())
        return;
    graphic.Draw(*m_painter, QRectF(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect &r, const TGraphic &graphic)
{
    if (!m_painter || graphic.Empty() || r.Width() == 0 || r.Height() == 0)
        return;
    graphic.Draw(*m_painter, QRectF(r.Left, r.Top, r.Width(), r.Height()));
}

void TCanvas::BeginPath()
{
    // A path collected earlier and never used is dropped.
    m_path = QPainterPath();
    m_pathOpen = true;
}

// The path is kept; FillPath and StrokePath refuse to work until this has been called.
void TCanvas::EndPath() { m_pathOpen = false; }

const QImage &TCanvas::coverageOf(const QPainterPath &path, const QRect &box)
{
    // Moved by whole pixels, an outline keeps its place inside its box's
    // pixels, and so its coverage.
    QPainterPath outline = path.translated(-box.topLeft());
    // Only the last outline is remembered. Letters at (10, 10) and their shadow at (12, 12) are
    // the same outline once each is moved to its own box, so the second is not rasterised again.
    if (m_coverage.layer.size() == box.size() && m_coverage.outline == outline)
        return m_coverage.layer;
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, true);
    // Only the alpha of this layer counts, as FillPath replaces the black with the fill.
    lp.fillPath(outline, Qt::black);
    // The painter has to be finished before the image it paints on is moved away.
    lp.end();
    m_coverage = {std::move(outline), std::move(layer)};
    return m_coverage.layer;
}

bool TCanvas::FillPath(const QBrush &fill)
{
    // False leaves the path as it was; after true it is used up, so filling and then stroking the
    // same text means collecting it twice.
    if (!m_painter || m_pathOpen || m_path.isEmpty())
        return false;
    // Rounded outwards, so partly covered pixels at the edge are included: 2.3 to 7.6 becomes 2 to
    // 8.
    const QRect box = m_path.boundingRect().toAlignedRect();
    // The limit equals 4096 by 4096 pixels, 64 MiB at four bytes each; larger outlines are filled
    // directly. The product is taken in 64 bits because it could overflow an int.
    const bool smooth = m_painter->testRenderHint(QPainter::Antialiasing) && !box.isEmpty() &&
                        qint64(box.width()) * box.height() <= 16 * 1024 * 1024;
    const bool onPixels = DrawsOnWholePixels(*m_painter);
    // A smooth texture fill is much quicker as a layer: the outline's
    // coverage first, then the texture through it. On pixels, unscaled, a
    // colour is laid the same way, so that a second fill of the outline
    // elsewhere (super text's shadow and letters) rasterises it no more.
    if (smooth && (fill.style() == Qt::TexturePattern || onPixels)) {
        // Painted on a copy, so the remembered coverage stays good for the next fill.
        QImage layer = coverageOf(m_path, box).copy();
        QPainter lp(&layer);
        lp.translate(-box.topLeft());
        // SourceIn keeps the fill only where the outline has coverage and in that proportion: an
        // edge pixel half covered gets the fill at half strength.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // With the origin taken over and the layer shifted by its box, a texture falls on the same
        // places as if it were filled on the page directly.
        lp.setBrushOrigin(m_painter->brushOrigin());
        lp.fillRect(box, fill);
        lp.end();
        m_painter->drawImage(box.topLeft(), layer);
        m_path = QPainterPath();
        return true;
    }
    m_painter->fillPath(m_path, fill);
    m_path = QPainterPath();
    return true;
}

void TCanvas::StrokePath()
{
    if (!m_painter || m_pathOpen)
        return;
    // An empty path or a clear pen draws nothing, but the path is dropped all the same.
    if (!m_path.isEmpty() && Pen.Style != psClear) {
        m_painter->setCompositionMode(ToCompositionMode(Pen.Mode));
        m_painter->strokePath(m_path, PathPen(Pen.Color, Pen.Style, Pen.Width));
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    m_path = QPainterPath();
}

void TCanvas::SetClipRect(const TRect &r)
{
    if (m_painter)
        m_painter->setClipRect(r.ToQRect(), Qt::ReplaceClip);
}

void TCanvas::IntersectClipRect(const TRect &r)
{
    if (!m_painter)
        return;
    // With clipping switched off there is nothing to cut against, so the rectangle itself becomes
    // the clip.
    m_painter->setClipRect(r.ToQRect(), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::SetClipPath(const QPainterPath &path)
{
    if (m_painter)
        m_painter->setClipPath(path, Qt::ReplaceClip);
}

void TCanvas::RemoveClip()
{
    if (m_painter)
        RemovePainterClip(*m_painter);
}

TRect TCanvas::ClipRect() const
{
    if (!m_painter)
        return {};
    // For a clip that is not a rectangle this is the box around it, rounded outwards, in the
    // painter's coordinates. Without a clip the answer is the whole device in its own units,
    // whatever transform the painter has.
    if (m_painter->hasClipping())
        return TRect::FromQRect(m_painter->clipBoundingRect().toAlignedRect());
    const QPaintDevice *d = m_painter->device();
    return d ? TRect{0, 0, d->width(), d->height()} : TRect{};
}
