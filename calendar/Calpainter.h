#pragma once

// Draws a calendar document apart from any widget: the page background
// (border, calendar, the day cells' texts) into an image at a zoom, the
// page objects over it, or the whole page onto a report. Every rectangle
// comes from the page's geometry; only how each part looks differs
// between the screen and paper.

#include "calendar/Caldocument.h"
#include "calendar/Calgeometry.h"
#include "platform/RtfPainter.h"

#include <QImage>
#include <memory>

class TBaseReport;

class TPagePainter {
public:
    // The page background into `image`, the page at the geometry's zoom
    // (filled white by the caller). `screen` is the document's geometry at
    // that zoom.
    void DrawBackground(QImage &image, const TCalendarDocument &doc, const TPageGeometry &screen,
                        double zoom);
    // The visible page objects over it, in z-order, each at its place.
    static void DrawObjects(QImage &image, const TPageObjectList &objects);
    // The whole page at `zoom` as the screen shows it, in a picture of the
    // page's size at that zoom.
    QImage Render(const TCalendarDocument &doc, double zoom);
    // The whole page onto a report with its top-left corner at (xInch, yInch).
    void Print(TBaseReport &report, const TCalendarDocument &doc, double xInch, double yInch);

    // The one painter of the day cells' texts. It keeps the zoom of the
    // last screen drawing: paper lays each text out in its screen box at
    // that zoom, so printed lines break where the screen breaks them.
    const TRtfPainter &CellPainter() const { return m_cellPainter; }

private:
    // The screen's steps, each drawing its part of the page as `screen`
    // lays it out: the main month, a week or two-week planner, a day
    // planner of 10 or 15 hours (the days, hours and first hour are the
    // geometry's record's), each with its day texts; the small months.
    void PaintMonth(QImage &image, const TCalendarDocument &doc, const TPageGeometry &screen);
    void PaintWeek(QImage &image, const TCalendarDocument &doc, const TPageGeometry &screen);
    void PaintDay(QImage &image, const TCalendarDocument &doc, const TPageGeometry &screen);
    static void PaintMiniCalendars(QImage &image, const TPageGeometry &screen);
    // Paper's steps, the same parts as `paper` lays them out on a report.
    void PrintMonth(TBaseReport &report, const TCalendarDocument &doc, const TPageGeometry &paper);
    void PrintWeek(TBaseReport &report, const TCalendarDocument &doc, const TPageGeometry &paper);
    void PrintDay(TBaseReport &report, const TCalendarDocument &doc, const TPageGeometry &paper);
    static void PrintMiniCalendars(TBaseReport &report, const TPageGeometry &paper);
    // The painter's document as a new metafile of width x height.
    std::unique_ptr<TGraphic> CellToMetafile(int width, int height);

    void drawCellTexts(QImage &image, const TCalendarDocument &doc, const TPageGeometry &screen);
    void printCellTexts(TBaseReport &report, const TCalendarDocument &doc,
                        const TPageGeometry &paper);

    TRtfPainter m_cellPainter;
    // The zoom the day texts were last laid out at on the screen.
    double m_textZoom = 1.0;
};
