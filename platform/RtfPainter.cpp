/*
 * Turns a document, a page setup and an area in pixels into one painted page. The setup converts
 * the area into a line width, a visible height and a scale, and PaintRtfDocument draws with these
 * inside the margins. RtfPagePicture stores the same values in a graphic that can be drawn later
 * at another size, sharing the document instead of copying it. TRtfPainter applies both to its own
 * text and setup.
 */
#include "platform/RtfPainter.h"

#include "platform/RtfDocument.h"
#include "platform/ScreenInfo.h"

#include <QPainter>
#include <QTextDocument>
#include <algorithm>

namespace {

QPointF marginOffset(const TRtfPageSetup &s)
{
    return QPointF(TwipsToReference(s.Margins[0]), TwipsToReference(s.Margins[1]));
}

// The painted document as a picture: a reference to the laid-out document,
// drawn at whatever size it is stretched to.
class TRtfGraphic : public TGraphic {
public:
    TRtfGraphic(std::shared_ptr<QTextDocument> doc, int w, int h, double scale, double widthRef,
                double heightRef, QPointF marginRef)
        : m_doc(std::move(doc)), m_w(w), m_h(h), m_scale(scale), m_widthRef(widthRef),
          m_heightRef(heightRef), m_margin(marginRef)
    {
    }
    bool Empty() const override { return !m_doc || m_w <= 0 || m_h <= 0; }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Draw(QPainter &painter, const QRectF &target) const override
    {
        if (Empty() || target.isEmpty())
            return;
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        // The page of m_w x m_h pixels is mapped onto the target: 200 pixels drawn 600 wide are
        // scaled by 3. The margin offset comes after it and so is stretched as well, and the line
        // breaks stay as they were.
        painter.scale(target.width() / m_w, target.height() / m_h);
        painter.translate(m_margin * m_scale);
        PaintRtfDocument(painter, *m_doc, m_widthRef, m_scale, m_heightRef);
        painter.restore();
    }

private:
    std::shared_ptr<QTextDocument> m_doc;
    int m_w, m_h;
    double m_scale, m_widthRef, m_heightRef;
    QPointF m_margin;
};

} // namespace

// At 120 pixels per inch and a zoom of 200 percent this is 2 x 120 / 96 = 2.5.
double TRtfPageSetup::ZoomScale() const
{
    return Zoom / 100.0 * ScreenPixelsPerInch() / double(RtfReferencePPI);
}

double TRtfPageSetup::LayoutWidth(double widthPx) const
{
    const double margins = TwipsToReference(Margins[0] + Margins[2]);
    // With word wrap, 300 pixels at a scale of 1.5 leave 200 reference pixels less the margins;
    // without it, a page of 12240 twips gives 816 less the margins. The floor of 1 matters because
    // PaintRtfDocument draws nothing at a width of 0.
    const double w = WordWrap ? widthPx / ZoomScale() - margins : TwipsToReference(PageWidth) - margins;
    return std::max(1.0, w);
}

double TRtfPageSetup::LayoutHeight(double heightPx) const
{
    // The bottom margin counts only against the page height below. The result can be zero or
    // negative when the top margin fills the area, and callers have to deal with that.
    double h = heightPx / ZoomScale() - TwipsToReference(Margins[1]);
    if (!WordWrap)
        h = std::min(h, TwipsToReference(PageHeight - Margins[1] - Margins[3]));
    return h;
}

void PaintRtfPage(QPainter &painter, QTextDocument &doc, const TRtfPageSetup &setup,
                  const QRectF &area)
{
    if (area.isEmpty())
        return;
    const double heightRef = setup.LayoutHeight(area.height());
    // PaintRtfDocument would take such a height as no limit and paint the full text.
    if (heightRef <= 0)
        return;
    const double k = setup.ZoomScale();
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.translate(area.topLeft() + marginOffset(setup) * k);
    PaintRtfDocument(painter, doc, setup.LayoutWidth(area.width()), k, heightRef);
    painter.restore();
}

std::unique_ptr<TGraphic> RtfPagePicture(std::shared_ptr<QTextDocument> doc,
                                         const TRtfPageSetup &setup, int w, int h)
{
    if (!doc)
        return {};
    // For the same reason a page without room for text gets a height of 0.001 instead of 0.
    return std::make_unique<TRtfGraphic>(std::move(doc), w, h, setup.ZoomScale(),
                                         setup.LayoutWidth(w),
                                         std::max(0.001, setup.LayoutHeight(h)),
                                         marginOffset(setup));
}

void TRtfPainter::SetZooming(int percent)
{
    // The layout sizes are divided by the zoom, so it must not reach 0.
    m_setup.Zoom = std::clamp(percent, 1, 1000);
}

void TRtfPainter::PaintTo(QPainter &painter, const QRectF &area) const
{
    // The local pointer keeps the document alive while it is painted.
    if (const std::shared_ptr<QTextDocument> doc = m_text.SharedDocumentPtr())
        PaintRtfPage(painter, *doc, m_setup, area);
}

std::unique_ptr<TGraphic> TRtfPainter::CreateMetafile(int w, int h) const
{
    return RtfPagePicture(m_text.SharedDocumentPtr(), m_setup, w, h);
}
