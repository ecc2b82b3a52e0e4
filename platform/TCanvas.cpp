#include "platform/TCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>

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
    const double w = std::max(1, pen.Width) * widthScale;
    p.setWidthF(w);
    p.setCosmetic(pen.Width <= 1);
    switch (pen.Style) {
    case psDash: p.setStyle(Qt::DashLine); break;
    case psDot: p.setStyle(Qt::DotLine); break;
    case psDashDot: p.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

QBrush ToQBrush(const TBrush &brush)
{
    if (brush.Bitmap && !brush.Bitmap->isNull())
        return QBrush(*brush.Bitmap);
    const QColor c = ToQColor(brush.Color);
    switch (brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

TCanvas::TCanvas(QPainter *painter) : m_painter(painter)
{
    if (m_painter) {
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
}

void TCanvas::SetBrush(const TBrush &brush)
{
    m_brush = brush;
    m_bkMode = brush.Style == bsSolid ? bkOpaque : bkTransparent;
}

void TCanvas::SetBrushColor(TColor color)
{
    TBrush b = m_brush;
    b.Color = color;
    b.Bitmap = nullptr;
    if (b.Style == bsClear)
        b.Style = bsSolid; // the platform makes a cleared brush solid again
    SetBrush(b);
}

void TCanvas::SetBrushStyle(TBrushStyle style)
{
    TBrush b = m_brush;
    b.Style = style;
    SetBrush(b);
}

void TCanvas::applyPen()
{
    m_painter->setPen(ToQPen(Pen));
    m_painter->setCompositionMode(ToCompositionMode(Pen.Mode));
}

void TCanvas::applyBrush() { m_painter->setBrush(ToQBrush(m_brush)); }

QFont TCanvas::qfont() const { return Font.ToQFont(); }

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = m_penPos;
    m_penPos = QPoint(x, y);
    if (!m_painter || from == m_penPos || Pen.Style == psClear)
        return;
    applyPen();
    // The end point itself is not drawn. Qt leaves out the lower end of
    // an axis-aligned line whatever its direction, so those are filled.
    const bool thinSolid = Pen.Width <= 1 && Pen.Style == psSolid;
    if (thinSolid && (from.y() == y || from.x() == x)) {
        const int step = from.y() == y ? (x > from.x() ? 1 : -1) : (y > from.y() ? 1 : -1);
        const QPoint last = from.y() == y ? QPoint(x - step, y) : QPoint(x, y - step);
        const QRect span(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                         QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y())));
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
    m_painter->drawPolygon(points);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Rectangle(int l, int t, int r, int b)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    m_painter->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::RoundRect(int l, int t, int r, int b, int rx, int ry)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    m_painter->drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), rx / 2.0, ry / 2.0);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(int l, int t, int r, int b)
{
    if (!m_painter || r <= l || b <= t)
        return;
    applyPen();
    applyBrush();
    m_painter->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::FillRect(const TRect &r)
{
    if (!m_painter || r.IsEmpty() || m_brush.Style == bsClear)
        return;
    m_painter->fillRect(r.ToQRect(), ToQBrush(m_brush));
}

void TCanvas::FrameRect(const TRect &r)
{
    if (!m_painter || r.IsEmpty())
        return;
    const QBrush b = ToQBrush(m_brush);
    m_painter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
    m_painter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
    m_painter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
    m_painter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
}

void TCanvas::fillTextBackground(const QRect &r)
{
    if (m_bkMode == bkOpaque && m_brush.Style != bsClear)
        m_painter->fillRect(r, ToQColor(m_brush.Color));
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    if (!m_painter || text.isEmpty())
        return;
    const QFont f = qfont();
    const QFontMetrics fm(f, m_painter->device());
    fillTextBackground(QRect(x, y, fm.horizontalAdvance(text), fm.ascent() + fm.descent()));
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    m_painter->drawText(QPoint(x, y + fm.ascent()), text);
    m_penPos = QPoint(x + fm.horizontalAdvance(text), y);
}

void TCanvas::TextRect(const TRect &r, int x, int y, const QString &text)
{
    if (!m_painter)
        return;
    m_painter->save();
    fillTextBackground(r.ToQRect());
    m_painter->setClipRect(r.ToQRect(), Qt::IntersectClip);
    const QFont f = qfont();
    const QFontMetrics fm(f, m_painter->device());
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    m_painter->drawText(QPoint(x, y + fm.ascent()), text);
    m_painter->restore();
}

int TCanvas::DrawText(const QString &text, TRect &r, unsigned flags)
{
    const QFont f = qfont();
    const QFontMetrics fm = m_painter ? QFontMetrics(f, m_painter->device()) : QFontMetrics(f);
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
    if (single)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));

    if (flags & DT_CALCRECT) {
        const int width = (flags & DT_WORDBREAK) && r.Width() > 0 ? r.Width() : 1 << 20;
        const QRect b = fm.boundingRect(QRect(r.Left, r.Top, width, 1 << 20),
                                        (qflags & ~(Qt::AlignVCenter | Qt::AlignBottom)) | Qt::AlignTop,
                                        shown);
        r.Right = r.Left + b.width();
        r.Bottom = r.Top + b.height();
        return b.height();
    }
    if (!m_painter || shown.isEmpty())
        return shown.isEmpty() ? 0 : fm.height();
    QRect bounds;
    const QRect box = r.ToQRect();
    const QRect measured = fm.boundingRect(box, qflags, shown);
    fillTextBackground(measured.intersected(box));
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(Font.Color()));
    m_painter->drawText(box, qflags, shown, &bounds);
    return bounds.height();
}

int TCanvas::TextWidth(const QString &text) const
{
    const QFont f = qfont();
    const QFontMetrics fm = m_painter ? QFontMetrics(f, m_painter->device()) : QFontMetrics(f);
    return fm.horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) const
{
    return TextAscent() + TextDescent();
}

int TCanvas::TextAscent() const
{
    const QFont f = qfont();
    const QFontMetrics fm = m_painter ? QFontMetrics(f, m_painter->device()) : QFontMetrics(f);
    return fm.ascent();
}

int TCanvas::TextDescent() const
{
    const QFont f = qfont();
    const QFontMetrics fm = m_painter ? QFontMetrics(f, m_painter->device()) : QFontMetrics(f);
    return fm.descent();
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

void TCanvas::SetClipRect(const TRect &r)
{
    if (m_painter)
        m_painter->setClipRect(r.ToQRect(), Qt::ReplaceClip);
}

void TCanvas::IntersectClipRect(const TRect &r)
{
    if (!m_painter)
        return;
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
        m_painter->setClipping(false);
}

TRect TCanvas::ClipRect() const
{
    if (!m_painter)
        return {};
    if (m_painter->hasClipping())
        return TRect::FromQRect(m_painter->clipBoundingRect().toAlignedRect());
    const QPaintDevice *d = m_painter->device();
    return d ? TRect{0, 0, d->width(), d->height()} : TRect{};
}
