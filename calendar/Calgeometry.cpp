/*
 * Works out where everything on a calendar page goes, first in pixels at 100 % and then on a
 * screen or a report. LayoutPage turns the settings into page rectangles and the months of the
 * small calendars. ScreenGeometry and ReportGeometry take that layout and hand it to pageGeometry
 * with a target, which places rectangles, sizes fonts and measures text for its device. From the
 * placed rectangles, LayMonth and LayPlanner build frames, whose WriteTo methods put the title and
 * cell rectangles into the main record. The geometry keeps its target, so page objects can be
 * placed and hit-tested later by the same rules.
 */
#include "calendar/Calgeometry.h"

#include "framework/KGraphc.h"
#include "framework/ObjectList.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"
#include "platform/TCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A margin plus an inset or a strip width, held as single precision the
// way the page stores its inches.
float inchSum(float a, double b) { return float(double(a) + b); }

// Inches added to all four margins when a border is drawn, so that the calendars keep clear of it.
// A 0.5 inch margin becomes 0.97, which is 93 pixels at 96 per inch.
constexpr float kBorderInset = 0.47f;

// Takes one pixel off the right and bottom, so that lines drawn at the result's Right and Bottom
// stay inside the calendar's rectangle.
TRect shrunk(const TRect &r) { return {r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }

// The weekday column of the 1st: Sunday-first weeks count 1 = Sunday,
// any other start counts 1 = Monday ... 7 = Sunday.
int weekOffset(const TCalendarAttributes &a)
{
    // EncodeDate throws EConvertError for a month it cannot represent. That error passes out
    // through LayMonth, and pageGeometry relies on it to leave such a calendar off the page.
    const int dow = DayOfWeek(EncodeDate(a.Year, a.Month, 1));
    if (a.StartOfWeek == 1)
        return dow;
    // DayOfWeek counts from 1 = Sunday, so a Monday-first week moves each day down by one and
    // Sunday to the end: a Wednesday gives 3 instead of 4, a Sunday 7 instead of 1.
    return dow == 1 ? 7 : dow - 1;
}

// The horizontal grid lines a cell border style draws: rows first..last.
struct LineRange {
    int first, last;
};
LineRange rowLines(TCalBorderStyle style)
{
    switch (style) {
    case cbAll:
    case cbTopBottom: return {0, 6};
    case cbTop: return {0, 5};
    case cbBottom: return {1, 6};
    case cbNone: break;
    }
    // An empty range: first is greater than last, so the loop in GridLines draws no row line.
    return {1, 0};
}

// Day number of a planner row, read from the first two characters of its
// date line ("5 Mar", "28 Dec"); 0 for the rows without a date.
int rowDay(const QString &lower)
{
    if (lower.isEmpty())
        return 0;
    bool ok = false;
    // Two characters cover both forms: "5 Mar" gives "5 ", trimmed to 5, and "28 Dec" gives 28.
    // Text that does not start with a number fails the conversion and counts as no date.
    const int n = lower.left(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// --- the page at 100 % -------------------------------------------------------------

int InchesToPixels(float inches, int ppi)
{
    // The product is cut off, not rounded. Callers add up the inches before converting, so that
    // only one fraction of a pixel is lost.
    return int(ppi * double(inches));
}

// At 96 pixels per inch, paper 1 gives 793 x 1122 and any other value 816 x 1056. The sides are
// swapped after truncation, so both orientations use the same two numbers.
void ComputePageSize(TPageLayout &layout, uint8_t paperSize, TCalendarOrientation orientation,
                     int ppi)
{
    int w, h;
    if (paperSize == 1) {
        w = int(ppi * 8.27);
        h = int(ppi * 11.69);
    } else {
        w = int(ppi * 8.5);
        h = ppi * 11;
    }
    if (orientation == coLandscape)
        std::swap(w, h);
    layout.PageWidth = w;
    layout.PageHeight = h;
}

// Steps one month at a time and carries into the year; `month` must start within 1 to 12. January
// 2024 with n = -1 becomes December 2023, and n = 0 changes nothing.
void AddMonths(int &month, int &year, int n)
{
    for (; n > 0; --n) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    for (; n < 0; ++n) {
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
}

// Fills MiniRects row by row from firstIndex, with gaps of 1 % of the area's height and width.
// Entries that are not reached keep what they held, as they do when rows or columns is not
// positive.
void LayoutMiniGrid(TPageLayout &layout, int rows, int columns, int firstIndex, int lastIndex,
                    const TRect &area)
{
    if (rows <= 0 || columns <= 0)
        return;
    const int h = area.Bottom - area.Top;
    const int w = area.Right - area.Left;
    const int gy = int(h * 0.01);
    const int gx = int(w * 0.01);
    const int ch = int(double(h - (rows - 1) * gy) / rows);
    const int cw = int(double(w - (columns - 1) * gx) / columns);
    int index = firstIndex;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // MiniRects is numbered from 1 to 60 here; an index outside that range ends the
            // filling before anything is written.
            if (index < 1 || index > 60)
                return;
            // The last column is set against the right edge, so pixels lost in the divisions go
            // into the last gap. For 700 pixels and six columns, the gap is 7 and the width 110:
            // the last column starts at 590, not at 585. The last row is treated alike.
            const int left = c == columns - 1 ? area.Right - cw : area.Left + c * (gx + cw);
            const int top = r == rows - 1 ? area.Bottom - ch : area.Top + r * (gy + ch);
            layout.MiniRects[index] = {left, top, left + cw, top + ch};
            if (r * columns + c + 1 == rows * columns)
                return;
            if (++index > lastIndex)
                return;
        }
    }
}

namespace {

// The page's measures the layouts are written in: its size, and its
// margins each plus the border inset, held in single precision; and the
// layouts of the pages with small months over them.
struct TLayoutFrame {
    // The page size is in whole pixels, while the four margins stay in inches until P converts
    // them.
    int ppi, W, H;
    float L, T, R, B;
    int M, Y; // the main calendar's month and year

    int P(float inches) const { return InchesToPixels(inches, ppi); }
    // The page inside the inset margins, less two pixels each side.
    TRect Standard() const { return {P(L) + 2, P(T) + 2, W - P(R) - 2, H - P(B) - 2}; }
    // Small months first.. show the count months from the main one + `fromOffset`.
    void SetMonths(TPageLayout &g, int first, int count, int fromOffset) const
    {
        // Each month is counted afresh from the main one. With January 2024 and an offset of -6,
        // the first small month is July 2023.
        for (int i = 0; i < count; ++i) {
            int m = M, y = Y;
            AddMonths(m, y, fromOffset + i);
            g.MiniMonths[first + i] = {m, y};
        }
    }

    // The month with the months before and after it in its title's corners.
    void MinisInTitle(TPageLayout &g) const
    {
        // Each small month sits in a 1.5 inch square at a top corner, an eighth of an inch inside
        // it: 120 pixels wide at 96 per inch. The targets' MinTitleHeight uses the same 1.5
        // inches, so changing one calls for changing the other.
        g.MainCalendarRect = Standard();
        const TRect &C = g.MainCalendarRect;
        const int Q = int(ppi * double(1.5f));
        const int e = ppi / 8;
        g.MiniRects[1] = {C.Left + e, C.Top + e, C.Left + Q - e, C.Top + Q - e};
        g.MiniRects[2] = {C.Right - Q + e, C.Top + e, C.Right - e, C.Top + Q - e};
        g.MiniCount = 2;
        SetMonths(g, 1, 1, -1);
        SetMonths(g, 2, 1, 1);
    }

    // The month between strips of the six months before and the six
    // after: above and below it, on the left and right of a landscape page.
    void SixBeforeSixAfter(TPageLayout &g, bool landscape) const
    {
        // The strips take 1.3 inches beyond each margin. The small pixel offsets keep the main
        // calendar 4 to 6 pixels away from them.
        if (landscape) {
            g.MainCalendarRect = {P(inchSum(L, 1.3)) + 4, P(T) + 2, W - P(inchSum(R, 1.3)) - 4,
                                  H - P(B) - 2};
            LayoutMiniGrid(g, 6, 1, 1, 6, {P(L) + 2, P(T) + 2, P(inchSum(L, 1.3)), H - P(B) - 2});
            LayoutMiniGrid(g, 6, 1, 7, 12,
                           {W - P(inchSum(R, 1.3)) + 2, P(T) + 2, W - P(R) - 2, H - P(B) - 2});
        } else {
            g.MainCalendarRect = {P(L) + 2, P(inchSum(T, 1.3)) + 2, W - P(R) - 2,
                                  H - P(inchSum(B, 1.3)) - 2};
            LayoutMiniGrid(g, 1, 6, 1, 6,
                           {P(L) + 2, P(T) + 2, W - P(R) - 2, P(inchSum(T, 1.3)) - 2});
            LayoutMiniGrid(g, 1, 6, 7, 12,
                           {P(L) + 2, H - P(inchSum(B, 1.3)) + 2, W - P(R) - 2, H - P(B) - 2});
        }
        // Strip one ends with the month before the main one and strip two starts with the month
        // after it, so the main month is not repeated.
        g.MiniCount = 12;
        SetMonths(g, 1, 6, -6);
        SetMonths(g, 7, 6, 1);
    }

    // The month with the twelve after it in a strip of 2 x 6 below it, or
    // of 6 x 2 on its right on a landscape page.
    void TwelveAfter(TPageLayout &g, bool landscape) const
    {
        // The strip is 2.8 inches deep but the calendar leaves 2.9. The extra tenth is a gap of 9
        // or 10 pixels at 96 per inch, and on a landscape page the 8 added here narrows it to 3 or
        // 4.
        if (landscape) {
            g.MainCalendarRect = {P(L) + 2, P(T) + 2, W - P(inchSum(R, 2.9)) + 8, H - P(B) - 2};
            LayoutMiniGrid(g, 6, 2, 1, 12,
                           {W - P(inchSum(R, 2.8)) + 2, P(T) + 2, W - P(R) - 4, H - P(B) - 2});
        } else {
            g.MainCalendarRect = {P(L) + 2, P(T) + 2, W - P(R) - 2, H - P(inchSum(B, 2.9)) - 2};
            LayoutMiniGrid(g, 2, 6, 1, 12,
                           {P(L) + 2, H - P(inchSum(B, 2.8)) + 2, W - P(R) - 2, H - P(B) - 4});
        }
        g.MiniCount = 12;
        SetMonths(g, 1, 12, 1);
    }

    // Pages of small months (layouts 8..17): rows x columns for portrait,
    // swapped for landscape.
    void MonthPages(TPageLayout &g, int layout, bool landscape) const
    {
        // Each entry holds the portrait rows, the portrait columns and the number of months, which
        // must equal their product.
        static const int grid[5][3] = {{3, 2, 6}, {4, 3, 12}, {6, 4, 24}, {8, 6, 48}, {10, 6, 60}};
        // An even layout and the odd one after it share an entry. Layout 13 gives k = 2, and as a
        // landscape page it has 4 rows of 6 columns for 24 months.
        const int k = (layout - 8) / 2;
        const int rows = landscape ? grid[k][1] : grid[k][0];
        const int cols = landscape ? grid[k][0] : grid[k][1];
        LayoutMiniGrid(g, rows, cols, 1, grid[k][2], Standard());
        g.MiniCount = grid[k][2];
        // Offset 0 makes the main month itself the first on the page.
        SetMonths(g, 1, g.MiniCount, 0);
    }
};

} // namespace

// Works on the layout passed in as `kept`, so whatever the chosen layout does not set comes
// through as it was: a page of small months leaves MainCalendarRect alone, and a single calendar
// leaves MiniCount and the small rectangles.
TPageLayout LayoutPage(const TCalendarSettings &settings, bool borderDrawn, int ppi,
                       TPageLayout kept)
{
    TPageLayout g = std::move(kept);
    const TCalendarStyle &s = settings.Style;
    const float inset = borderDrawn ? kBorderInset : 0.0f;
    const int layout = int(s.CalendarLayout);
    // Up to 17, odd layout numbers are landscape pages. Planners, from 18 on, are portrait whether
    // their number is odd or even.
    const bool landscape = layout <= 17 && layout % 2 == 1;
    ComputePageSize(g, s.PaperSize, landscape ? coLandscape : coPortrait, ppi);
    const TLayoutFrame f{ppi,
                         g.PageWidth,
                         g.PageHeight,
                         inchSum(s.LeftMarginInch, inset),
                         inchSum(s.TopMarginInch, inset),
                         inchSum(s.RightMarginInch, inset),
                         inchSum(s.BottomMarginInch, inset),
                         settings.MainCalMonth,
                         settings.MainCalYear};
    // Uses the plain margins, without the inset, so the border lies on the margin itself and the
    // contents start further in.
    g.MarginRect = {f.P(s.LeftMarginInch), f.P(s.TopMarginInch), f.W - f.P(s.RightMarginInch),
                    f.H - f.P(s.BottomMarginInch)};
    // These flags depend on the numeric order of the layouts: 0 to 7 have a large month, 2 to 17
    // have small months, so 2 to 7 have both, and planners have neither.
    g.ShowMonthCalendar = layout <= 7;
    g.ShowMiniCalendars = layout >= 2 && layout <= 17;
    g.IsPlanner = layout >= 18;

    switch (s.CalendarLayout) {
    case loFullCalendar:
    case LOFullCalendarLS:
    case loWeek:
    case lo2Week:
    case loDay10:
    case loDay15: g.MainCalendarRect = f.Standard(); break;
    case loFCMinisInTitle:
    case loFCMinisInTitleLS: f.MinisInTitle(g); break;
    case loFC6Before6After:
    case loFC6Before6AfterLS: f.SixBeforeSixAfter(g, landscape); break;
    case loFC12After:
    case loFC12AfterLS: f.TwelveAfter(g, landscape); break;
    // Only layouts 8 to 17 may arrive here, because MonthPages indexes its table with the number.
    // A new layout needs its own case.
    default: f.MonthPages(g, layout, landscape); break;
    }
    return g;
}

// --- fonts and metrics ----------------------------------------------------------------

void SetCanvasFont(TCanvas &canvas, const QString &name, int size, TFontStyles style,
                   TColor color)
{
    canvas.Font.SetName(name);
    canvas.Font.SetSize(size);
    canvas.Font.SetStyle(style);
    canvas.Font.SetColor(color);
}

void SetReportFont(TBaseReport &report, const QString &name, int size, TFontStyles style,
                   TColor color)
{
    report.SetFont(name, size);
    report.SetFontColor(color);
    // Each style is set to on or off, so none is carried over from the font used before.
    report.SetBold(style & fsBold);
    report.SetItalic(style & fsItalic);
    report.SetUnderline(style & fsUnderline);
}

TCalendarMetrics MeasureOnScreen(const TCalendarAttributes &a)
{
    // Font metrics do not depend on what is painted on: a canvas without
    // a painter measures what the drawing's canvas will.
    TCanvas canvas(nullptr);
    TCalendarMetrics m;
    SetCanvasFont(canvas, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle, a.HeadersFontColor);
    // A font height can be negative by the platform's convention, hence the absolute value. A
    // height of -16 gives a band of 24 pixels.
    m.DayNamesHeight = int(std::abs(canvas.Font.Height()) * 1.5);
    SetCanvasFont(canvas, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    // One digit is enough, as only the height is wanted; it becomes the FreeTop of the month
    // frame.
    m.NumberHeight = canvas.TextHeight(QStringLiteral("9"));
    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    m.PlannerTitleHeight = canvas.TextHeight(QStringLiteral("Weekly Planner"));
    return m;
}

TCalendarMetrics MeasureOnReport(TBaseReport &report, const TCalendarAttributes &a)
{
    // Remembers the report's font and puts it back in the destructor, so measuring leaves the
    // report as it was even if a call throws. `r` must stay the first member, since the
    // initialisers after it read from it.
    struct KeptFont {
        TBaseReport &r;
        QString name = r.FontName();
        double size = r.FontSize();
        bool bold = r.Bold(), italic = r.Italic(), underline = r.Underline();
        TColor color = r.FontColor();
        ~KeptFont()
        {
            r.SetFont(name, size);
            r.SetBold(bold);
            r.SetItalic(italic);
            r.SetUnderline(underline);
            r.SetFontColor(color);
        }
    } kept{report};
    TCalendarMetrics m;
    SetReportFont(report, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle, a.HeadersFontColor);
    // The report gives heights in inches, which YDPI turns into device dots: 0.25 inch at 600 per
    // inch gives a band of 225.
    m.DayNamesHeight = int(report.FontHeight() * 1.5 * report.YDPI());
    SetReportFont(report, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    // The descent is added here and not in the other two measures, so the free area of a cell
    // starts below the whole line of the number.
    m.NumberHeight = int((report.FontHeight() + report.FontDescent()) * report.YDPI());
    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    m.PlannerTitleHeight = int(report.FontHeight() * report.YDPI() * 1.6);
    return m;
}

// --- month calendars -------------------------------------------------------------------

TRect TMonthFrame::DayNameBox(int c) const
{
    // Column c counts from 0. The box stays one pixel inside the column on both sides, leaving
    // room for the vertical lines.
    return {R.Left + c * W + 1, D.Top, R.Left + c * W + W - 1, D.Bottom};
}

int TMonthFrame::RowLine(int k) const { return k == 6 ? R.Bottom : A.Top + k * H; }
int TMonthFrame::ColumnLine(int k) const { return k == 7 ? R.Right : A.Left + k * W; }

std::vector<TGridLine> TMonthFrame::GridLines(TCalBorderStyle cellBorder) const
{
    std::vector<TGridLine> lines;
    const LineRange rows = rowLines(cellBorder);
    for (int k = rows.first; k <= rows.last; ++k)
        lines.push_back({A.Left, RowLine(k), A.Right, RowLine(k)});
    // Vertical lines belong to the full grid only; the other styles draw rows alone.
    if (cellBorder == cbAll)
        for (int k = 0; k <= 7; ++k)
            lines.push_back({ColumnLine(k), A.Top, ColumnLine(k), A.Bottom});
    return lines;
}

// In the upper-right position the box is narrowed by 4 pixels on the left and 5 on the right,
// which keeps the number off the grid line.
TRect TMonthFrame::NumberBox(int r, int c) const
{
    TRect B{A.Left + c * W + 1, A.Top + r * H + 1, A.Left + c * W + W - 1,
            A.Top + r * H + H - BottomInset};
    if (Position == cnpUpperRight) {
        B.Left += 4;
        B.Right -= 5;
    }
    return B;
}

int TMonthFrame::DayAt(int r, int c) const
{
    // Offset is the column of the 1st, counted from 1, while r and c count from 0. With Offset 4,
    // row 0 column 3 gives 1 and column 2 gives 0, a blank cell; in a month of 31 days the last is
    // at row 4, column 5.
    const int n = 7 * r + c + 2 - Offset;
    return n >= 1 && n <= Days ? n : 0;
}

TDayCell TMonthFrame::Cell(int r, int c) const
{
    const TRect B = NumberBox(r, c);
    TDayCell cell;
    // Cells before the 1st and after the last day get day 0 but keep their rectangles, so CellAt
    // finds them too.
    cell.iDay = DayAt(r, c);
    cell.rTotal = B;
    // Only upper-right numbers leave free space, the part below the number's height; for the other
    // positions rFree is empty.
    cell.rFree = Position == cnpUpperRight ? TRect{B.Left, B.Top + FreeTop, B.Right, B.Bottom}
                                           : TRect{};
    return cell;
}

// Cells are numbered from 1 to 42 by rows, so row 2, column 3 is cell 18.
void TMonthFrame::WriteTo(TCalendarAttributes &a) const
{
    a.TitleRect = TitleRect;
    a.DayNamesRect = D;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            a.Cells[1 + c + 7 * r] = Cell(r, c);
}

// Stacks the title, the day names and the grid from top to bottom, each starting from the bottom
// of the one before. CalendarRect, MinTitleHeight, NumberPosition and the date must be in the
// record beforehand.
TMonthFrame LayMonth(const TCalendarAttributes &a, const TCalendarMetrics &m, TMonthSpacing spacing)
{
    TMonthFrame f;
    f.Offset = weekOffset(a);
    f.Days = DaysInMonth(a.Year, a.Month);
    f.R = shrunk(a.CalendarRect);
    f.W = (f.R.Right - f.R.Left) / 7;
    // 17 % of the height, grown to the least title height; the record
    // keeps the 17 %.
    f.T = {f.R.Left, f.R.Top + spacing.BandGap, f.R.Right, 0};
    f.T.Bottom = f.T.Top + int((f.R.Bottom - f.R.Top) * 0.17);
    f.TitleRect = f.T;
    if (a.MinTitleHeight > f.T.Bottom - f.T.Top)
        f.T.Bottom = f.T.Top + a.MinTitleHeight;
    // Comes after the title has grown, or the day names would overlap a title raised to its least
    // height.
    f.D = {f.R.Left, f.T.Bottom + spacing.BandGap, f.R.Right, 0};
    f.D.Bottom = f.D.Top + m.DayNamesHeight;
    f.A = {f.R.Left, f.D.Bottom, f.R.Right, f.R.Bottom};
    // There are six rows whatever the month, as 31 days starting in the seventh column reach cell
    // 37.
    f.H = (f.A.Bottom - f.A.Top) / 6;
    f.Position = a.NumberPosition;
    f.BottomInset = spacing.BottomInset;
    f.FreeTop = m.NumberHeight;
    return f;
}

// --- planners ---------------------------------------------------------------------------

TRect TPlannerFrame::UpperLabelBox(int i) const
{
    // Each label takes half the row, rounded down: a row of 61 pixels gives two boxes of 30.
    const int top = A.Top + 1 + i * H;
    return {L.Left, top, L.Right, top + H / 2};
}

TRect TPlannerFrame::LowerLabelBox(int i) const
{
    const TRect u = UpperLabelBox(i);
    return {L.Left, u.Bottom, L.Right, u.Bottom + H / 2};
}

std::vector<TGridLine> TPlannerFrame::Lines() const
{
    // The first line divides the labels from the writing space. The row lines start at 1 and stop
    // before Rows, so the outer edges are not among them.
    std::vector<TGridLine> lines{{L.Right, A.Top, L.Right, A.Bottom}};
    for (int k = 1; k < Rows; ++k)
        lines.push_back({A.Left, A.Top + k * H, A.Right, A.Top + k * H});
    return lines;
}

TDayCell TPlannerFrame::Cell(int i, const QString &lowerLabel) const
{
    TDayCell cell;
    cell.iDay = rowDay(lowerLabel);
    // The free area starts 4 pixels right of the labels and keeps 4 from the row lines. The last
    // row runs to the bottom of the area and takes the pixels left over by the division.
    cell.rFree = {L.Right + 4, A.Top + i * H + 4, A.Right - 4,
                  i == Rows - 1 ? A.Bottom - 4 : A.Top + (i + 1) * H - 4};
    cell.rTotal = cell.rFree;
    return cell;
}

void TPlannerFrame::WriteTo(TCalendarAttributes &a, const QStringList &lowerLabels) const
{
    a.TitleRect = T;
    // The record has 42 cells, so further rows are not recorded. For a row past the end of the
    // labels, value() gives an empty string and thus day 0.
    for (int i = 0; i < Rows && i < 42; ++i)
        a.Cells[i + 1] = Cell(i, lowerLabels.value(i));
}

TPlannerFrame LayPlanner(const TCalendarAttributes &a, int rows, int titleHeight)
{
    TPlannerFrame f;
    f.Rows = rows;
    f.R = shrunk(a.CalendarRect);
    f.T = {f.R.Left + 5, f.R.Top + 1, f.R.Right - 5, f.R.Top + 1 + titleHeight};
    f.A = {f.R.Left, f.T.Bottom + 1, f.R.Right, f.R.Bottom};
    // No rows gives a height of 0 instead of a division by zero.
    f.H = rows > 0 ? (f.A.Bottom - f.A.Top) / rows : 0;
    // The labels take 15 % of the width, cut to whole pixels: 106 of 710.
    f.L = {f.A.Left + 1, f.A.Top + 1, f.A.Left + int((f.A.Right - f.A.Left) * 0.15), f.A.Bottom - 1};
    return f;
}

// --- the page on a target ------------------------------------------------------------

int TPageGeometry::CellAt(int x, int y) const
{
    for (int i = 1; i <= 42; ++i)
        if (Main.Cells[i].rTotal.Contains(x, y))
            return i;
    return 0;
}

// k counts from 1. The common look is copied and completed with the month, year and rectangle of
// that small calendar; for a k out of range, the look comes back without them.
TCalendarAttributes TPageGeometry::MiniRecord(int k) const
{
    TCalendarAttributes a = MiniLook;
    if (k >= 1 && k <= int(Minis.size())) {
        const TMiniGeometry &m = Minis[k - 1];
        a.Month = m.Month;
        a.Year = m.Year;
        a.CalendarRect = m.CalendarRect;
    }
    return a;
}

// What differs between the screen and paper: where page rectangles and
// page objects land, how font sizes and the least title height scale, and
// how fonts measure.
class TPageTarget {
public:
    virtual ~TPageTarget() = default;
    virtual TRect Place(const TRect &pageRect) const = 0;
    // Small months on paper are one screen pixel wider and taller.
    virtual TRect PlaceMini(const TRect &pageRect) const = 0;
    virtual TRect PlaceObject(const TKGraphicControl &object) const = 0;
    virtual int FontSize(const TFont &font) const = 0;
    virtual int MinTitleHeight() const = 0;
    virtual TCalendarMetrics Measure(const TCalendarAttributes &a) const = 0;
};

TRect TPageGeometry::ObjectRect(const TKGraphicControl &object) const
{
    // A geometry that has not been given a target falls back on the object's own bounds.
    return Target ? Target->PlaceObject(object) : object.BoundsRect();
}

const TKGraphicControl *TPageGeometry::ObjectAt(const TPageObjectList &objects, int x, int y) const
{
    const QList<TKGraphicControl *> &list = objects.Objects();
    // Searches from the end, so where objects overlap the later one in the list is found. The
    // index is signed, so an empty list starts at -1 and skips the loop.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (ObjectRect(*list[i]).Contains(x, y))
            return list[i];
    return nullptr;
}

namespace {

class TScreenTarget : public TPageTarget {
public:
    explicit TScreenTarget(double zoom) : m_zoom(zoom) {}
    TRect Place(const TRect &r) const override
    {
        // Scales each edge by itself and not the width, so rectangles that share an edge still
        // share it afterwards. At a zoom of 0.75, an edge at 101 lands on 75 for both.
        return {int(r.Left * m_zoom), int(r.Top * m_zoom), int(r.Right * m_zoom),
                int(r.Bottom * m_zoom)};
    }
    TRect PlaceMini(const TRect &r) const override { return Place(r); }
    TRect PlaceObject(const TKGraphicControl &object) const override
    {
        return object.BoundsAtZoom(float(m_zoom));
    }
    int FontSize(const TFont &font) const override { return int(font.Size() * m_zoom); }
    int MinTitleHeight() const override { return int(ScreenPixelsPerInch() * 1.5 * m_zoom); }
    // The zoom is not applied again: the record's font sizes have already gone through FontSize.
    TCalendarMetrics Measure(const TCalendarAttributes &a) const override { return MeasureOnScreen(a); }

private:
    double m_zoom;
};

// Turns page pixels back into inches and adds the offset of the page on paper. The layout must
// therefore have been made with ScreenPixelsPerInch, or everything is scaled wrongly.
class TReportTarget : public TPageTarget {
public:
    TReportTarget(TBaseReport &report, double xInch, double yInch)
        : m_report(report), m_x(xInch), m_y(yInch)
    {
    }
    TRect Place(const TRect &r) const override
    {
        const double ppi = ScreenPixelsPerInch();
        return m_report.InchRectToDevice(r.Left / ppi + m_x, r.Top / ppi + m_y,
                                         r.Right / ppi + m_x, r.Bottom / ppi + m_y);
    }
    TRect PlaceMini(const TRect &r) const override
    {
        return Place({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
    }
    TRect PlaceObject(const TKGraphicControl &object) const override
    {
        const TInchRect r = object.PrintRect(m_x, m_y);
        return m_report.InchRectToDevice(r.X1, r.Y1, r.X2, r.Y2);
    }
    int FontSize(const TFont &font) const override { return font.Size(); }
    int MinTitleHeight() const override { return int(m_report.XDPI() * 1.5); }
    TCalendarMetrics Measure(const TCalendarAttributes &a) const override
    {
        return MeasureOnReport(m_report, a);
    }

private:
    // Held by reference, while the geometry keeps the target: the report must outlive each
    // geometry made from it.
    TBaseReport &m_report;
    double m_x, m_y;
};

// The part of a record that main and small calendars fill alike: the
// three fonts, the three line styles and the day-name look.
struct TCalendarLook {
    // References into the style, good only while the style lives; both uses pass the look straight
    // to fillLook. It is filled by position, so the order of the members must match the lists in
    // mainRecord and miniRecord.
    const TFont &Title, &Headers, &Cell;
    TCalBorderStyle CalendarBorder, HeadersBorder, CellBorder;
    TCalHeadersStyle HeadersStyle;
    TColor HeadersBGColor;
    bool ShowYear;
};

void fillLook(TCalendarAttributes &a, const TCalendarLook &look, const TCalendarStyle &s,
              const TPageTarget &target)
{
    auto size = [&](const TFont &f) { return target.FontSize(f); };
    a.CalendarBorder = look.CalendarBorder;
    a.TitleFontName = look.Title.Name();
    a.TitleFontSize = size(look.Title);
    a.TitleFontStyle = look.Title.Style();
    a.TitleFontColor = look.Title.Color();
    a.ShowYear = look.ShowYear;
    a.HeadersFontName = look.Headers.Name();
    a.HeadersFontSize = size(look.Headers);
    a.HeadersFontStyle = look.Headers.Style();
    a.HeadersFontColor = look.Headers.Color();
    a.HeadersBorder = look.HeadersBorder;
    a.HeadersStyle = look.HeadersStyle;
    a.HeadersBGColor = look.HeadersBGColor;
    a.CellFontName = look.Cell.Name();
    a.CellFontSize = size(look.Cell);
    a.CellFontStyle = look.Cell.Style();
    a.CellFontColor = look.Cell.Color();
    a.CellBorder = look.CellBorder;
    a.MonthNames = s.MonthNames;
    a.DayNames = s.DayNames;
}

TCalendarAttributes mainRecord(const TCalendarSettings &settings, const TPageTarget &target)
{
    const TCalendarStyle &s = settings.Style;
    TCalendarAttributes a;
    fillLook(a,
             {s.TitleFont, s.HeadersFont, s.CellFont, s.CalendarBorder, s.HeadersBorder,
              s.CellBorder, s.HeadersStyle, s.HeadersBGColor, s.TitleShowYear},
             s, target);
    a.BodyColor = clWhite;
    a.TitleColor = s.TitleBGColor;
    a.Month = settings.MainCalMonth;
    a.Year = settings.MainCalYear;
    // A day of 0 or less becomes the 1st, so that the record holds a day that exists.
    a.Day = std::max(1, settings.MainCalDay);
    a.NumberPosition = s.NumberPosition;
    a.StartOfWeek = settings.StartOfWeek;
    return a;
}

TCalendarAttributes miniRecord(const TCalendarSettings &settings, const TPageTarget &target)
{
    const TCalendarStyle &s = settings.Style;
    TCalendarAttributes a;
    fillLook(a,
             {s.MiniTitleFont, s.MiniHeadersFont, s.MiniCellFont, s.MiniCalBorder,
              s.MiniHeadersBorder, s.MiniCellBorder, s.MiniHeadersStyle, s.MiniHeadersBGColor,
              s.MiniShowYear},
             s, target);
    a.BodyColor = s.MiniCalBGColor;
    a.TitleColor = s.MiniCalBGColor;
    // No least height, so LayMonth leaves a small month's title at 17 %.
    a.MinTitleHeight = 0;
    a.NumberPosition = cnpCenter;
    a.StartOfWeek = settings.StartOfWeek;
    return a;
}

TCalendarKind calendarKind(const TCalendarStyle &s, const TPageLayout &layout)
{
    switch (s.CalendarLayout) {
    case loWeek:
    case lo2Week: return TCalendarKind::Week;
    case loDay10:
    case loDay15: return TCalendarKind::Day;
    default: return layout.ShowMonthCalendar ? TCalendarKind::Month : TCalendarKind::None;
    }
}

// Completes the main record in the order the steps need: the placed rectangle, the values special
// to the kind, then the frame. CalendarLaidOut is set last, so a throw or a page without a main
// calendar never reaches it.
void layMainCalendar(TPageGeometry &g, const TCalendarSettings &settings, const TPageLayout &layout,
                     const TPageTarget &target)
{
    const TCalendarLayout kind = settings.Style.CalendarLayout;
    TCalendarAttributes &a = g.Main;
    a.CalendarRect = target.Place(layout.MainCalendarRect);
    switch (g.Calendar) {
    case TCalendarKind::None: return;
    case TCalendarKind::Month:
        a.MinTitleHeight = target.MinTitleHeight();
        g.MonthFrame = LayMonth(a, target.Measure(a));
        g.MonthFrame.WriteTo(a);
        g.CellCount = 42;
        break;
    case TCalendarKind::Week:
        a.PlannerDays = kind == lo2Week ? 14 : 7;
        g.Planner = WeekPlannerContent(a, settings.UserTitle);
        break;
    case TCalendarKind::Day:
        a.PlannerHours = kind == loDay15 ? 15 : 10;
        a.StartTime = settings.StartTime;
        g.Planner = DayPlannerContent(a, settings.UserTitle);
        break;
    }
    if (g.Calendar == TCalendarKind::Week || g.Calendar == TCalendarKind::Day) {
        // The content comes first because it decides the number of rows, by which LayPlanner
        // divides the height.
        g.PlannerFrame = LayPlanner(a, g.Planner.Rows, target.Measure(a).PlannerTitleHeight);
        g.PlannerFrame.WriteTo(a, g.Planner.Lower);
        g.CellCount = std::min(g.Planner.Rows, 42);
    }
    g.CalendarLaidOut = true;
}

TPageGeometry pageGeometry(const TCalendarSettings &settings, const TPageLayout &layout,
                           std::shared_ptr<const TPageTarget> on)
{
    TPageGeometry g;
    // Taken before the pointer is moved into the geometry; the object itself stays put, so the
    // reference remains good.
    const TPageTarget &target = *on;
    g.Target = std::move(on);
    g.Border = target.Place(layout.MarginRect);
    g.Calendar = calendarKind(settings.Style, layout);
    g.Main = mainRecord(settings, target);
    try {
        layMainCalendar(g, settings, layout, target);
    } catch (const EConvertError &) {
        // A planner whose first day gives no date stays off the page;
        // nothing of it was laid out.
        g.CalendarLaidOut = false;
    }
    g.MiniLook = miniRecord(settings, target);
    if (!layout.ShowMiniCalendars)
        return g;
    // Measured once, as all small months share the fonts of MiniLook.
    const TCalendarMetrics metrics = target.Measure(g.MiniLook);
    // Sixty is the highest index that LayoutMiniGrid fills.
    const int count = std::clamp(layout.MiniCount, 0, 60);
    g.Minis.resize(count);
    for (int k = 1; k <= count; ++k) {
        TMiniGeometry &m = g.Minis[k - 1];
        m.Month = layout.MiniMonths[k].Month;
        m.Year = layout.MiniMonths[k].Year;
        m.CalendarRect = target.PlaceMini(layout.MiniRects[k]);
        try {
            // MiniRecord reads back the month, year and rectangle stored just above, so these must
            // be set first. Each month has its own try, so one that fails does not stop the rest.
            m.Frame = LayMonth(g.MiniRecord(k), metrics);
        } catch (const EConvertError &) {
            // A small month beyond the last drawable year is left blank.
        }
    }
    return g;
}

} // namespace

TPageGeometry ScreenGeometry(const TCalendarSettings &settings, const TPageLayout &layout, double zoom)
{
    // Copies of the geometry share this one target, which lives until the last of them is gone.
    return pageGeometry(settings, layout, std::make_shared<TScreenTarget>(zoom));
}

TPageGeometry ReportGeometry(const TCalendarSettings &settings, const TPageLayout &layout,
                             TBaseReport &report, double xInch, double yInch)
{
    return pageGeometry(settings, layout, std::make_shared<TReportTarget>(report, xInch, yInch));
}
