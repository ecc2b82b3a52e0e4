#pragma once

// The page's one hidden renderer of day-cell texts: it holds one cell's
// document at a time, a zoom in percent and the paint options, and paints
// the document into an area of a canvas or records it as a picture that a
// report stretches into the printed cell. Lines break at the area's width
// at the zoom (area width / (zoom x screen PPI / 96) reference pixels), so
// the same box gives the same line breaks on the screen, in a bitmap and
// on paper.

#include "platform/TCanvas.h"
#include "platform/WPRtfStorage.h"

#include <QRectF>
#include <memory>

class QPainter;

class TCellPainter {
public:
    void SetRtfText(const TWPRTFTextIo &text) { m_text = text; }
    const TWPRTFTextIo &RtfText() const { return m_text; }
    int Zooming() const { return m_zoom; }
    void SetZooming(int percent) { m_zoom = percent > 0 ? percent : 1; }
    unsigned PaintOptions() const { return m_options; }
    void SetPaintOptions(unsigned options) { m_options = options; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // Device pixels per reference pixel at the zoom on the screen.
    double ZoomScale() const;

    // Paints the first page of the document into `area`; nothing is filled
    // behind the text. Does nothing for an empty document or area.
    void PaintTo(QPainter &painter, const QRectF &area) const;
    // The painted document, Width() x Height() pixels, as a vector picture
    // that keeps its line breaks whatever it is stretched to; nullptr when
    // there is nothing to draw.
    std::unique_ptr<TGraphic> CreateMetafile() const;

private:
    TWPRTFTextIo m_text;
    int m_zoom = 100;
    unsigned m_options = 0;
    int m_width = 50;
    int m_height = 50;
};
