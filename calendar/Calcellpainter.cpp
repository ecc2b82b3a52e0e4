/*
 * Paints a cell's rich text straight into an area, or hands out a picture that paints the same
 * text at another size. Either way the layout width is the box width divided by the scale, in
 * reference pixels, so a picture's line breaks do not depend on the size it is stretched to.
 */
#include "calendar/Calcellpainter.h"

#include "platform/RtfDocument.h"
#include "platform/ScreenInfo.h"

#include <QPainter>
#include <QTextDocument>

namespace {

// A laid-out document drawn at whatever size it is stretched to. It keeps
// its own copy of the document value, so later edits of the cell do not
// reach a picture already handed out.
class TCellPicture : public TGraphic {
public:
    TCellPicture(const TWPRTFTextIo &text, int w, int h, double scale)
        : m_text(text), m_w(w), m_h(h), m_scale(scale)
    {
    }
    bool Empty() const override { return m_w <= 0 || m_h <= 0 || m_text.Data().isEmpty(); }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Draw(QPainter &painter, const QRectF &target) const override
    {
        if (Empty() || target.isEmpty())
            return;
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        // The stretch lies on top of the layout: a 100 x 50 picture drawn into 300 x 100 gets
        // factors 3 and 2, while the layout width stays m_w / m_scale.
        painter.scale(target.width() / m_w, target.height() / m_h);
        PaintRtfDocument(painter, *m_text.SharedDocument(), m_w / m_scale, m_scale, m_h / m_scale);
        painter.restore();
    }

private:
    TWPRTFTextIo m_text;
    int m_w, m_h;
    double m_scale;
};

} // namespace

double TCellPainter::ZoomScale() const
{
    // At 100 percent on a 144 PPI screen this gives 1.5 against 96 reference pixels per inch.
    return m_zoom / 100.0 * ScreenPixelsPerInch() / double(RtfReferencePPI);
}

void TCellPainter::PaintTo(QPainter &painter, const QRectF &area) const
{
    if (area.width() <= 0 || area.height() <= 0 || m_text.Data().isEmpty())
        return;
    const double k = ZoomScale();
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.translate(area.topLeft());
    PaintRtfDocument(painter, *m_text.SharedDocument(), area.width() / k, k, area.height() / k);
    painter.restore();
}

std::unique_ptr<TGraphic> TCellPainter::CreateMetafile() const
{
    if (m_width <= 0 || m_height <= 0 || m_text.Data().isEmpty())
        return nullptr;
    return std::make_unique<TCellPicture>(m_text, m_width, m_height, ZoomScale());
}
