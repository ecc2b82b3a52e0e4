/*
 * Paints month calendars and planner tables from a calendar record, with one set of functions for
 * a canvas and a parallel set for a report page. The overloads that may change the record measure
 * on the target, lay out a frame, draw it and then write the frame back; those given a frame only
 * draw. Within a band the colour goes down before the text and lines, because later steps paint
 * over earlier ones. Font, pen and brush are state held by the target, so they must be set before
 * the step that uses them. Report drawing converts device pixels to inches at the last moment.
 */
#include "calendar/Calrender.h"

#include <cmath>

namespace {

// Titles, names and numbers go through a text buffer of this many
// characters on the screen; longer texts are cut rather than overflowing.
constexpr int kTextBuffer = 255;

// Cuts without an ellipsis; a text of 300 characters keeps its first 255.
QString buffered(const QString &text) { return text.left(kTextBuffer); }

// Maps a column, 0 to 6 from the left, to a weekday number where 1 is Sunday. With weeks starting
// on Sunday, column 0 gives 1; otherwise column 0 gives 2 (Monday), column 5 gives 7 and column 6
// wraps round to 1.
int weekdayOfColumn(int column, int startOfWeek)
{
    if (startOfWeek == 1)
        return column + 1;
    return column < 6 ? column + 2 : 1;
}

// The names are indexed from 1, so a month outside 1 to 12 gives an empty string instead of an
// index the list does not mean.
QString monthName(const TCalendarAttributes &a, int month)
{
    return month >= 1 && month <= 12 ? a.MonthNames[month] : QString();
}

QString dayName(const TCalendarAttributes &a, int day)
{
    return day >= 1 && day <= 7 ? a.DayNames[day] : QString();
}

// A user title replaces the month and the year together, even when ShowYear is set. Without one,
// month 3 of 2024 gives the third month name, then a space and "2024" if the year is shown.
QString monthTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    if (!userTitle.isEmpty())
        return userTitle;
    QString t = monthName(a, a.Month);
    if (a.ShowYear)
        t += QLatin1Char(' ') + QString::number(a.Year);
    return t;
}

QString dayNameOfColumn(const TCalendarAttributes &a, int c)
{
    return HeaderText(dayName(a, weekdayOfColumn(c, a.StartOfWeek)), a.HeadersStyle);
}

// DT_SINGLELINE is what lets the vertical flags DT_VCENTER and DT_BOTTOM take effect, and
// DT_NOPREFIX keeps an ampersand in a title as a plain character. The transparent background mode
// leaves the band's colour visible behind the letters.
void drawTextIn(TCanvas &canvas, const QString &text, TRect r, unsigned flags)
{
    canvas.SetBkMode(bkTransparent);
    canvas.DrawText(buffered(text), r, flags | DT_SINGLELINE | DT_NOPREFIX);
}

// Leaves its brush selected afterwards; callers use that to fill a further rectangle in the same
// colour.
void fill(TCanvas &canvas, TColor color, const TRect &r)
{
    canvas.SetBrush({color, bsSolid, nullptr});
    canvas.FillRect(r);
}

void blackPen(TCanvas &canvas) { canvas.Pen = TPen{clBlack, psSolid, 1, pmCopy}; }

void blackPen(TBaseReport &report) { report.SetPen(clBlack, psSolid, 1, pmCopy); }

void fill(TBaseReport &report, TColor color, const TRect &r)
{
    report.SetBrush(color, bsSolid);
    report.FillRect(r);
}

void drawLines(TCanvas &canvas, const std::vector<TGridLine> &lines)
{
    for (const TGridLine &l : lines) {
        canvas.MoveTo(l.X1, l.Y1);
        canvas.LineTo(l.X2, l.Y2);
    }
}

// Grid lines come in device pixels, the same as for a canvas, and each end is converted separately
// for the report.
void printLines(TBaseReport &report, const std::vector<TGridLine> &lines)
{
    for (const TGridLine &l : lines) {
        report.MoveTo(report.XD2I(l.X1), report.YD2I(l.Y1));
        report.LineTo(report.XD2I(l.X2), report.YD2I(l.Y2));
    }
}

// Drops characters from the end until the text fits, measured in the report's current font, so the
// font must be set first. Both edge pixels count: Left 100 and Right 399 at 300 dots per inch give
// 300 pixels, or 1 inch of room. A box too narrow for a single character yields an empty string,
// which also ends the loop.
QString shortened(TBaseReport &report, const TRect &r, QString text)
{
    const double room = (r.Right - r.Left + 1) / report.XDPI();
    while (!text.isEmpty() && report.TextWidth(text) > room)
        text.chop(1);
    return text;
}

// The halving is done in whole pixels before the conversion, so an odd width rounds down: Left 100
// and Right 205 give pixel 152.
double middleColumn(TBaseReport &report, const TRect &r)
{
    return report.XD2I(r.Left + (r.Right - r.Left) / 2);
}

} // namespace

// Uses whatever pen is current and leaves the inside untouched, so it can go over finished
// content. The lines run on Right and Bottom themselves, which is why callers fill bands one pixel
// further than Bottom.
void DrawBorderLines(TCanvas &canvas, const TRect &r, TCalBorderStyle style)
{
    switch (style) {
    case cbAll:
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
        canvas.LineTo(r.Left, r.Bottom);
        canvas.LineTo(r.Left, r.Top);
        break;
    case cbTop:
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        break;
    case cbBottom:
        canvas.MoveTo(r.Left, r.Bottom);
        canvas.LineTo(r.Right, r.Bottom);
        break;
    case cbTopBottom:
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        canvas.MoveTo(r.Left, r.Bottom);
        canvas.LineTo(r.Right, r.Bottom);
        break;
    case cbNone: break;
    }
}

// The same line paths as DrawBorderLines, with the four edges converted once up front so that
// lines sharing a corner use identical coordinates.
void PrintBorderLines(TBaseReport &report, const TRect &r, TCalBorderStyle style)
{
    const double l = report.XD2I(r.Left), t = report.YD2I(r.Top);
    const double rt = report.XD2I(r.Right), b = report.YD2I(r.Bottom);
    switch (style) {
    case cbAll:
        report.MoveTo(l, t);
        report.LineTo(rt, t);
        report.LineTo(rt, b);
        report.LineTo(l, b);
        report.LineTo(l, t);
        break;
    case cbTop:
        report.MoveTo(l, t);
        report.LineTo(rt, t);
        break;
    case cbBottom:
        report.MoveTo(l, b);
        report.LineTo(rt, b);
        break;
    case cbTopBottom:
        report.MoveTo(l, t);
        report.LineTo(rt, t);
        report.MoveTo(l, b);
        report.LineTo(rt, b);
        break;
    case cbNone: break;
    }
}

// Centres a line taken as 1.4 times the font height. In a box 1 inch high with a font height of
// 0.5, the line counts as 0.7, so the top moves down by half of the remaining 0.3, that is 0.15.
// When the line is taller than the box the offset turns negative and the text starts above it. The
// current font decides both the cut and the position.
void PrintTextCentered(TBaseReport &report, const TRect &r, const QString &text)
{
    const QString shown = shortened(report, r, text);
    const double top = report.YD2I(r.Top);
    const double height = (r.Bottom - r.Top) / report.YDPI();
    report.SetFontTop(top + (height - 1.4 * report.FontHeight()) * 0.5);
    report.PrintCenter(shown, middleColumn(report, r));
}

void PrintTextBottomCentered(TBaseReport &report, const TRect &r, const QString &text)
{
    const QString shown = shortened(report, r, text);
    report.SetFontBottom(report.YD2I(r.Bottom));
    report.PrintCenter(shown, middleColumn(report, r));
}

void PrintTextTopCentered(TBaseReport &report, const TRect &r, const QString &text)
{
    const QString shown = shortened(report, r, text);
    report.SetFontTop(report.YD2I(r.Top));
    report.PrintCenter(shown, middleColumn(report, r));
}

// The 0.05 inch holds the text off the box's right edge, where a grid line may run; at 300 dots
// per inch that is 15 pixels.
void PrintTextTopRight(TBaseReport &report, const TRect &r, const QString &text)
{
    const QString shown = shortened(report, r, text);
    report.SetFontTop(report.YD2I(r.Top));
    report.PrintRight(shown, report.XD2I(r.Right) - 0.05);
}

// --- month calendars --------------------------------------------------------

namespace {

// How a month is drawn on a canvas: the page's calendars, or the floating
// calendar of a page object, which fills its own way (or not at all when
// transparent).
struct CanvasMonthStyle {
    // Chooses which rectangles are filled and in what colours; layout differences are settled
    // earlier, in the frame.
    bool floating = false;
    // Only has its full effect together with `floating`: a page calendar fills its body and title
    // regardless.
    bool transparent = false;
};

// Draws one month from a finished frame without changing the record. The rectangles come from both
// the frame and the record's CalendarRect, so the frame must have been laid out from this same
// record.
void drawMonth(TCanvas &canvas, const TCalendarAttributes &a, const TMonthFrame &f,
               const QString &userTitle, CanvasMonthStyle style)
{
    const bool filled = !style.transparent;

    blackPen(canvas);
    if (!style.floating) {
        // The second fill has no colour of its own: it relies on the body brush that the first one
        // left selected.
        fill(canvas, a.BodyColor, a.CalendarRect);
        canvas.FillRect(f.R);
    } else if (filled) {
        fill(canvas, clWhite, a.CalendarRect);
    }

    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    // On a page the title colour covers the band's own width and one row below it. A floating
    // calendar instead carries the colour to one pixel past the month's right edge and stops at
    // the band's bottom.
    if (!style.floating)
        fill(canvas, a.TitleColor, {f.T.Left, f.T.Top, f.T.Right, f.T.Bottom + 1});
    else if (filled)
        fill(canvas, a.TitleColor, {f.T.Left, f.T.Top, f.R.Right + 1, f.T.Bottom});
    drawTextIn(canvas, monthTitle(a, userTitle), f.T, DT_CENTER | DT_VCENTER);

    SetCanvasFont(canvas, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    if (filled)
        fill(canvas, a.HeadersBGColor, {f.D.Left, f.D.Top, f.D.Right, f.D.Bottom + 1});
    // This fill begins on the row at f.D.Bottom, where the day-name band's lower line goes, so it
    // has to come before DrawBorderLines or it would wipe that line out.
    if (style.floating && filled)
        fill(canvas, a.BodyColor,
             {f.R.Left, f.D.Bottom, a.CalendarRect.Right, a.CalendarRect.Bottom});
    DrawBorderLines(canvas, f.D, a.HeadersBorder);
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});

    for (int c = 0; c < 7; ++c)
        drawTextIn(canvas, dayNameOfColumn(a, c), f.DayNameBox(c), DT_CENTER | DT_VCENTER);

    SetCanvasFont(canvas, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    drawLines(canvas, f.GridLines(a.CellBorder));

    // Every position other than cnpCenter is treated as the upper right corner.
    const unsigned numberFlags =
        a.NumberPosition == cnpCenter ? DT_CENTER | DT_VCENTER : DT_RIGHT | DT_TOP;
    // Six rows are needed for the longest case: a 31-day month whose first day falls in the last
    // column puts the 30th and 31st in the sixth row. DayAt gives 0 for a box without a day, and
    // such a box stays blank.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (const int n = f.DayAt(r, c))
                drawTextIn(canvas, QString::number(n), f.NumberBox(r, c), numberFlags);

    // The outer border comes last so that no band fill or grid line covers it.
    DrawBorderLines(canvas, f.R, a.CalendarBorder);
}

} // namespace

void DrawMonthCalendar(TCanvas &canvas, const TCalendarAttributes &a, const TMonthFrame &frame,
                       const QString &userTitle)
{
    drawMonth(canvas, a, frame, userTitle, {});
}

// Laying out comes before the first stroke, so a date that cannot be laid out leaves the canvas as
// it was. The record receives its new bands and cells only after drawing.
void DrawMonthCalendar(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    const TMonthFrame frame = LayMonth(a, MeasureOnScreen(a));
    drawMonth(canvas, a, frame, userTitle, {});
    frame.WriteTo(a);
}

// The order matters: "Wy" must be measured in the title font, and the resulting height must be in
// the record before LayMonth reads it. The centred number position and the title height stay in
// the record afterwards. The empty user title makes the heading fall back to the month name.
void DrawFloatingMonth(TCanvas &canvas, TCalendarAttributes &a, bool transparent)
{
    a.NumberPosition = cnpCenter;
    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    a.MinTitleHeight = canvas.TextHeight(QStringLiteral("Wy"));
    const TMonthFrame frame = LayMonth(a, MeasureOnScreen(a), {0, 0});
    drawMonth(canvas, a, frame, QString(), {true, transparent});
    frame.WriteTo(a);
}

// Prints a finished frame, leaving the record alone. Unlike the canvas version it fills only the
// month's frame, not the whole CalendarRect.
void PrintMonthCalendar(TBaseReport &report, const TCalendarAttributes &a, const TMonthFrame &f,
                        const QString &userTitle)
{
    blackPen(report);
    report.SetTextBKMode(bkTransparent);
    fill(report, a.BodyColor, f.R);

    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    // A white title band is not filled, so the colour already beneath it remains.
    if (a.TitleColor != clWhite)
        fill(report, a.TitleColor, {f.T.Left, f.T.Top, f.T.Right, f.T.Bottom + 1});
    PrintTextCentered(report, f.T, monthTitle(a, userTitle));

    SetReportFont(report, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    fill(report, a.HeadersBGColor, {f.D.Left, f.D.Top, f.D.Right, f.D.Bottom + 1});
    PrintBorderLines(report, f.D, a.HeadersBorder);
    report.SetBrush(a.BodyColor, bsSolid);

    for (int c = 0; c < 7; ++c)
        PrintTextCentered(report, f.DayNameBox(c), dayNameOfColumn(a, c));

    SetReportFont(report, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    // The grid as the screen draws it: whole rows and columns, each line once.
    printLines(report, f.GridLines(a.CellBorder));

    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int n = f.DayAt(r, c);
            if (!n)
                continue;
            // Centring here is only across the box: the number starts at the top of its NumberBox,
            // whereas the canvas version centres it vertically too.
            if (a.NumberPosition == cnpCenter)
                PrintTextTopCentered(report, f.NumberBox(r, c), QString::number(n));
            else
                PrintTextTopRight(report, f.NumberBox(r, c), QString::number(n));
        }
    }

    PrintBorderLines(report, f.R, a.CalendarBorder);
}

// Measures with the report's own fonts and resolution, so a frame laid out for the screen cannot
// stand in for this one.
void PrintMonthCalendar(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    const TMonthFrame frame = LayMonth(a, MeasureOnReport(report, a));
    PrintMonthCalendar(report, a, frame, userTitle);
    frame.WriteTo(a);
}

// --- planners -------------------------------------------------------------

void DrawPlannerGrid(TCanvas &canvas, const TCalendarAttributes &a, const TPlannerFrame &f,
                     const TPlannerContent &content)
{
    // Draws a planner from a ready frame and leaves the record unchanged. The black pen set here
    // also outlines the table further down.
    blackPen(canvas);
    fill(canvas, a.BodyColor, a.CalendarRect);
    canvas.SetBkMode(bkTransparent);
    canvas.FillRect(f.R);

    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    drawTextIn(canvas, content.Title, f.T, DT_CENTER | DT_VCENTER);

    // Rectangle fills the table with the body colour and outlines it in one step. The label
    // column's colour must follow it, or the body colour would hide it.
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});
    canvas.Rectangle(f.A);
    fill(canvas, a.HeadersBGColor, f.L);
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});

    SetCanvasFont(canvas, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    // QStringList::value gives an empty string past the end of the list, so a row without labels
    // is drawn blank and the lists may be shorter than the number of rows.
    for (int i = 0; i < f.Rows; ++i) {
        drawTextIn(canvas, content.Upper.value(i), f.UpperLabelBox(i), DT_CENTER | DT_BOTTOM);
        drawTextIn(canvas, content.Lower.value(i), f.LowerLabelBox(i), DT_CENTER | DT_TOP);
    }

    blackPen(canvas);
    drawLines(canvas, f.Lines());
}

void PrintPlannerGrid(TBaseReport &report, const TCalendarAttributes &a, const TPlannerFrame &f,
                      const TPlannerContent &content)
{
    blackPen(report);
    report.SetTextBKMode(bkTransparent);

    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    PrintTextTopCentered(report, f.T, content.Title);

    // On paper the table's body is not filled: the outline is made of separate lines, and the
    // label column gets the only fill.
    report.SetBrush(a.BodyColor, bsClear);
    PrintBorderLines(report, f.A, cbAll);
    fill(report, a.HeadersBGColor, {f.L.Left, f.L.Top, f.L.Right, f.L.Bottom + 1});
    report.SetBrush(a.BodyColor, bsClear);

    SetReportFont(report, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    for (int i = 0; i < f.Rows; ++i) {
        PrintTextBottomCentered(report, f.UpperLabelBox(i), content.Upper.value(i));
        PrintTextTopCentered(report, f.LowerLabelBox(i), content.Lower.value(i));
    }

    blackPen(report);
    // The frame must supply at least one line, since front() is read without a check. With exactly
    // one, the range printed last is empty.
    const std::vector<TGridLine> lines = f.Lines();
    // The label column's edge, the table's outline once more, the rows.
    printLines(report, {lines.front()});
    // The label column's fill came after the first outline and can cover part of it, so the
    // outline is drawn again before the row lines.
    PrintBorderLines(report, f.A, cbAll);
    printLines(report, {lines.begin() + 1, lines.end()});
}

void DrawPlannerGrid(TCanvas &canvas, TCalendarAttributes &a, int rows, const QString &title,
                     const QStringList &upperLabels, const QStringList &lowerLabels)
{
    // Only the title height is taken from the measurements; the row count goes to both the frame
    // and the content so that they agree.
    const TPlannerFrame frame = LayPlanner(a, rows, MeasureOnScreen(a).PlannerTitleHeight);
    DrawPlannerGrid(canvas, a, frame, {rows, title, upperLabels, lowerLabels});
    frame.WriteTo(a, lowerLabels);
}

void PrintPlannerGrid(TBaseReport &report, TCalendarAttributes &a, int rows,
                      const QString &title, const QStringList &upperLabels,
                      const QStringList &lowerLabels)
{
    // The title height is measured on the report, and the call below picks the overload that takes
    // a frame, not this one again.
    const TPlannerFrame frame = LayPlanner(a, rows, MeasureOnReport(report, a).PlannerTitleHeight);
    PrintPlannerGrid(report, a, frame, {rows, title, upperLabels, lowerLabels});
    frame.WriteTo(a, lowerLabels);
}

namespace {

// Unpacks the content for the overload that lays the planner out and writes the frame back.
void drawPlanner(TCanvas &canvas, TCalendarAttributes &a, const TPlannerContent &p)
{
    DrawPlannerGrid(canvas, a, p.Rows, p.Title, p.Upper, p.Lower);
}

void printPlanner(TBaseReport &report, TCalendarAttributes &a, const TPlannerContent &p)
{
    PrintPlannerGrid(report, a, p.Rows, p.Title, p.Upper, p.Lower);
}

} // namespace

// The content is built from the record before the layout writes its cells there.
void DrawWeekPlanner(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    drawPlanner(canvas, a, WeekPlannerContent(a, userTitle));
}

// Differs from the week planner only in the function that supplies rows, title and labels.
void DrawDayPlanner(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    drawPlanner(canvas, a, DayPlannerContent(a, userTitle));
}

// Takes its content from the same function as DrawWeekPlanner, so screen and paper carry the same
// text.
void PrintWeekPlanner(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    printPlanner(report, a, WeekPlannerContent(a, userTitle));
}

void PrintDayPlanner(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    printPlanner(report, a, DayPlannerContent(a, userTitle));
}
