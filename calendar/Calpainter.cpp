#include "calendar/Calpainter.h"

#include "calendar/Calrender.h"
#include "framework/KGraphc.h"
#include "platform/Report.h"

#include <QPainter>
#include <algorithm>

namespace {

// Rectangles that can take text or a picture: at least one pixel each way.
bool isBox(const TRect &r) { return r.Right > r.Left && r.Bottom > r.Top; }

bool hasCellText(const TCalendarDocument &doc, int i)
{
    return !doc.CellStorage(i)->RtfText().Data().isEmpty();
}

} // namespace

void TPagePainter::DrawBackground(QImage &image, const TCalendarDocument &doc,
                                  const TPageGeometry &screen, double zoom)
{
    if (doc.BorderDrawn() && isBox(screen.Border)) {
        const TRect &r = screen.Border;
        QPainter p(&image);
        try {
            doc.BorderMetafile()->Draw(p, QRectF(r.Left, r.Top, r.Width(), r.Height()));
        } catch (const std::exception &) {
            // A border that fails to draw leaves the rest of the page.
        }
    }
    if (screen.CalendarLaidOut) {
        m_cellPainter.SetZooming(int(zoom * 100));
        m_textZoom = zoom;
        switch (screen.Calendar) {
        case TCalendarKind::Month: PaintMonth(image, doc, screen); break;
        case TCalendarKind::Week: PaintWeek(image, doc, screen); break;
        case TCalendarKind::Day: PaintDay(image, doc, screen); break;
        case TCalendarKind::None: break;
        }
    }
    PaintMiniCalendars(image, screen);
}

void TPagePainter::PaintMonth(QImage &image, const TCalendarDocument &doc,
                              const TPageGeometry &screen)
{
    {
        QPainter p(&image);
        TCanvas canvas(&p);
        DrawMonthCalendar(canvas, screen.Main, screen.MonthFrame, doc.Settings().UserTitle);
    }
    // A month's texts are painted with no paint option set.
    m_cellPainter.SetPaintOptions(0);
    drawCellTexts(image, doc, screen);
}

void TPagePainter::PaintWeek(QImage &image, const TCalendarDocument &doc,
                             const TPageGeometry &screen)
{
    {
        QPainter p(&image);
        TCanvas canvas(&p);
        DrawPlannerGrid(canvas, screen.Main, screen.PlannerFrame, screen.Planner);
    }
    drawCellTexts(image, doc, screen);
}

void TPagePainter::PaintDay(QImage &image, const TCalendarDocument &doc,
                            const TPageGeometry &screen)
{
    // The hours' rows and labels are the geometry's: a day draws as a week.
    PaintWeek(image, doc, screen);
}

void TPagePainter::PaintMiniCalendars(QImage &image, const TPageGeometry &screen)
{
    if (screen.Minis.empty())
        return;
    QPainter p(&image);
    TCanvas canvas(&p);
    for (int k = 1; k <= int(screen.Minis.size()); ++k)
        if (const std::optional<TMonthFrame> &frame = screen.Minis[k - 1].Frame)
            DrawMonthCalendar(canvas, screen.MiniRecord(k), *frame, QString());
}

void TPagePainter::drawCellTexts(QImage &image, const TCalendarDocument &doc,
                                 const TPageGeometry &screen)
{
    // Each text goes over its cell as the calendar drew it, as on paper:
    // the cell is the calendar's white body, nothing is cleared first.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 1; i <= screen.CellCount; ++i) {
        const TRect r = screen.Main.Cells[i].rFree;
        // An empty or inverted box (a large cell font in a small cell)
        // has no room for text.
        if (!isBox(r) || !hasCellText(doc, i))
            continue;
        // The text is laid out one pixel wider and higher than the box it
        // shows in, as the cell's own bitmap is.
        const int w = r.Right - r.Left + 1;
        const int h = r.Bottom - r.Top + 1;
        m_cellPainter.SetRtfText(doc.CellStorage(i)->RtfText());
        p.save();
        p.setClipRect(r.ToQRect());
        p.translate(r.Left, r.Top);
        p.scale(double(r.Width()) / w, double(r.Height()) / h);
        m_cellPainter.PaintTo(p, QRectF(0, 0, w, h));
        p.restore();
    }
}

void TPagePainter::DrawObjects(QImage &image, const TPageObjectList &objects)
{
    QPainter p(&image);
    TCanvas canvas(&p);
    const QList<TKGraphicControl *> list = objects.Objects();
    // Painting an object throws nothing, as on the screen; a failure
    // would reach the caller (the picture export tells it).
    for (TKGraphicControl *o : list)
        if (o->Visible())
            o->PaintToCanvas(canvas, o->Left(), o->Top());
}

QImage TPagePainter::Render(const TCalendarDocument &doc, double zoom)
{
    const TPageLayout &layout = doc.Layout();
    QImage image(std::max(1, int(layout.PageWidth * zoom)), std::max(1, int(layout.PageHeight * zoom)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawBackground(image, doc, doc.ScreenGeometry(zoom), zoom);
    DrawObjects(image, doc.Objects());
    return image;
}

void TPagePainter::Print(TBaseReport &report, const TCalendarDocument &doc, double xInch, double yInch)
{
    const TPageGeometry paper = doc.ReportGeometry(report, xInch, yInch);
    if (doc.BorderDrawn() && isBox(paper.Border))
        report.StretchDrawDevice(paper.Border, *doc.BorderMetafile());
    report.SetPen(clBlack, psSolid, -1, pmCopy);
    report.SetBrush(clWhite, bsSolid);
    if (paper.CalendarLaidOut) {
        switch (paper.Calendar) {
        case TCalendarKind::Month: PrintMonth(report, doc, paper); break;
        case TCalendarKind::Week: PrintWeek(report, doc, paper); break;
        case TCalendarKind::Day: PrintDay(report, doc, paper); break;
        case TCalendarKind::None: break;
        }
    }
    PrintMiniCalendars(report, paper);
    for (TKGraphicControl *o : QList<TKGraphicControl *>(doc.Objects().Objects()))
        o->PrintObject(report, xInch, yInch);
}

void TPagePainter::PrintMonth(TBaseReport &report, const TCalendarDocument &doc,
                              const TPageGeometry &paper)
{
    PrintMonthCalendar(report, paper.Main, paper.MonthFrame, doc.Settings().UserTitle);
    printCellTexts(report, doc, paper);
}

void TPagePainter::PrintWeek(TBaseReport &report, const TCalendarDocument &doc,
                             const TPageGeometry &paper)
{
    PrintPlannerGrid(report, paper.Main, paper.PlannerFrame, paper.Planner);
    printCellTexts(report, doc, paper);
}

void TPagePainter::PrintDay(TBaseReport &report, const TCalendarDocument &doc,
                            const TPageGeometry &paper)
{
    PrintWeek(report, doc, paper);
}

void TPagePainter::PrintMiniCalendars(TBaseReport &report, const TPageGeometry &paper)
{
    for (int k = 1; k <= int(paper.Minis.size()); ++k)
        if (const std::optional<TMonthFrame> &frame = paper.Minis[k - 1].Frame)
            PrintMonthCalendar(report, paper.MiniRecord(k), *frame, QString());
}

void TPagePainter::printCellTexts(TBaseReport &report, const TCalendarDocument &doc,
                                  const TPageGeometry &paper)
{
    // Each text is laid out in the box it has on the screen, at the zoom
    // of the last screen drawing, and that picture is stretched into the
    // printed cell: paper shows the screen's line breaks. A cell without a
    // box on the screen takes the first cell's.
    bool any = false;
    for (int i = 1; i <= paper.CellCount && !any; ++i)
        any = !doc.CellStorage(i)->IsEmpty();
    if (!any)
        return;
    const TPageGeometry screen = doc.ScreenGeometry(m_textZoom);
    const TRect first = screen.Main.Cells[1].rFree;
    for (int i = 1; i <= paper.CellCount; ++i) {
        const TRect r = paper.Main.Cells[i].rFree;
        if (!isBox(r) || doc.CellStorage(i)->IsEmpty())
            continue;
        const TRect &box = isBox(screen.Main.Cells[i].rFree) ? screen.Main.Cells[i].rFree : first;
        const int w = box.Right - box.Left + 1;
        const int h = box.Bottom - box.Top + 1;
        if (w <= 1 || h <= 1)
            continue;
        m_cellPainter.SetRtfText(doc.CellStorage(i)->RtfText());
        if (const std::unique_ptr<TGraphic> m = CellToMetafile(w, h))
            report.StretchDrawDevice(r, *m);
    }
}

std::unique_ptr<TGraphic> TPagePainter::CellToMetafile(int width, int height)
{
    // The option set of metafile output.
    m_cellPainter.SetPaintOptions(4);
    return m_cellPainter.CreateMetafile(width, height);
}
