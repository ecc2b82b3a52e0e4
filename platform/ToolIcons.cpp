#include "platform/ToolIcons.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xFF);

// Five lines of text, set as the alignment sets them (16-pixel grid).
void drawLines(QPainter &p, TToolIcon which)
{
    for (int i = 0; i < 5; ++i) {
        const bool longLine = i % 2 == 0 || which == TToolIcon::Justify;
        const double width = longLine ? 14 : 9;
        double left = 1;
        if (which == TToolIcon::AlignCenter)
            left = (16 - width) / 2;
        else if (which == TToolIcon::AlignRight)
            left = 15 - width;
        p.fillRect(QRectF(left, 2 + i * 2.75, width, 1.5), kInk);
    }
}

void drawSheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void drawScissors(QPainter &p)
{
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
    p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
}

void drawClipboard(QPainter &p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xC8, 0xA0, 0x64));
    p.drawRoundedRect(QRectF(2.5, 2.5, 9, 12), 1, 1);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRect(QRectF(5, 1, 4, 3));
    drawSheet(p, QRectF(7.5, 6.5, 7, 9));
}

// Two chevrons pointing right (or down, turned).
void drawOverflow(QPainter &p, bool down)
{
    if (down) {
        p.translate(16, 0);
        p.rotate(90);
    }
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (double x : {4.0, 8.5})
        p.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 3.5, 8), QPointF(x, 12)}));
}

QPixmap drawn(TToolIcon which, const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-pixel grid, centred in a box that is not square.
    const int side = std::min(size.width(), size.height());
    p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
    p.scale(side / 16.0, side / 16.0);
    switch (which) {
    case TToolIcon::AlignLeft:
    case TToolIcon::AlignCenter:
    case TToolIcon::AlignRight:
    case TToolIcon::Justify:
        drawLines(p, which);
        break;
    case TToolIcon::Copy:
        drawSheet(p, QRectF(1.5, 1.5, 8, 10));
        drawSheet(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case TToolIcon::Cut:
        drawScissors(p);
        break;
    case TToolIcon::Paste:
        drawClipboard(p);
        break;
    case TToolIcon::OverflowRight:
    case TToolIcon::OverflowDown:
        drawOverflow(p, which == TToolIcon::OverflowDown);
        break;
    }
    return pm;
}

// Draws a picture when a button first shows it, at the size it is shown
// in, and keeps it: a window makes its buttons long before it paints them,
// and some (the overflow arrows, a hidden button's) it never paints.
class TDrawnIconEngine : public QIconEngine
{
public:
    explicit TDrawnIconEngine(TToolIcon which) : m_which(which) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return QPixmap();
        const quint64 key = quint64(quint32(size.width())) << 32 | quint32(size.height());
        auto found = m_drawn.constFind(key);
        if (found == m_drawn.cend())
            found = m_drawn.insert(key, drawn(m_which, size));
        if (mode == QIcon::Normal)
            return *found;
        // Disabled and selected looks come from the style, as for any
        // picture.
        return QIcon(*found).pixmap(size, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QIconEngine *clone() const override { return new TDrawnIconEngine(*this); }

private:
    TToolIcon m_which;
    QHash<quint64, QPixmap> m_drawn;
};

} // namespace

QIcon ToolIcon(TToolIcon which)
{
    return QIcon(new TDrawnIconEngine(which));
}
