#pragma once

// Painting a rich-text document as one page, apart from any widget: the
// page's margins and size, the zoom, and where lines break. The editor
// control (TWPRichText) paints through these, and so does TRtfPainter, the
// widget-free painter of the calendar page's day cells.

#include "platform/TCanvas.h"
#include "platform/WPRtfStorage.h"

#include <QRectF>
#include <memory>

class QPainter;
class QTextDocument;

// How a document is laid out as a page. Lines break at the width of the
// painted area at the zoom (WordWrap) or at the page width less the left
// and right margins.
struct TRtfPageSetup {
    int PageWidth = 12240;  // twips
    int PageHeight = 15840; // twips
    int Margins[4] = {0, 0, 0, 0}; // left, top, right, bottom in twips
    int Zoom = 100;         // percent
    bool WordWrap = true;

    // Device pixels per reference pixel on the screen at the zoom.
    double ZoomScale() const;
    // The reference width lines are broken at, for an area `widthPx`
    // screen pixels wide at the zoom.
    double LayoutWidth(double widthPx) const;
    // The reference height of the text an area `heightPx` high shows.
    double LayoutHeight(double heightPx) const;
};

// Paints the document's first page into `area` (pixels of the painter);
// nothing is filled behind the text.
void PaintRtfPage(QPainter &painter, QTextDocument &doc, const TRtfPageSetup &setup,
                  const QRectF &area);
// The first page as a vector picture of w x h pixels, to be stretched onto
// a report or any canvas; it keeps its own reference to the document.
std::unique_ptr<TGraphic> RtfPagePicture(std::shared_ptr<QTextDocument> doc,
                                         const TRtfPageSetup &setup, int w, int h);

// Lays out and paints one document at a time, at a zoom, with no widget.
class TRtfPainter {
public:
    // Takes a copy of `text` (cheap: the parsed form is shared).
    void SetRtfText(const TWPRTFTextIo &text) { m_text = text; }
    int Zooming() const { return m_setup.Zoom; } // percent
    void SetZooming(int percent);
    // Paint options of the period's control (0, or 4 before metafile
    // output); the drawing is the same either way.
    unsigned PaintOptions() const { return m_paintOptions; }
    void SetPaintOptions(unsigned options) { m_paintOptions = options; }

    void PaintTo(QPainter &painter, const QRectF &area) const;
    std::unique_ptr<TGraphic> CreateMetafile(int w, int h) const;

private:
    TWPRTFTextIo m_text;
    TRtfPageSetup m_setup;
    unsigned m_paintOptions = 0;
};
