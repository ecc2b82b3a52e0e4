#include "calendar/Calrender.h"

#include <QLocale>
#include <cmath>

namespace {

// Titles, names and numbers go through a text buffer of this many
// characters on the screen; longer texts are cut rather than overflowing.
constexpr int kTextBuffer = 255;

QString buffered(const QString &text) { return text.left(kTextBuffer); }

TRect shrunk(const TRect &r) { return {r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }

// The weekday column of the 1st: Sunday-first weeks count 1 = Sunday,
// any other start counts 1 = Monday ... 7 = Sunday.
int weekOffset(const TCalendarAttributes &a)
{
    const int dow = DayOfWeek(EncodeDate(a.Year, a.Month, 1));
    if (a.StartOfWeek == 1)
        return dow;
    return dow == 1 ? 7 : dow - 1;
}

int weekdayOfColumn(int column, int startOfWeek)
{
    if (startOfWeek == 1)
        return column + 1;
    return column < 6 ? column + 2 : 1;
}

QString monthName(const TCalendarAttributes &a, int month)
{
    return month >= 1 && month <= 12 ? a.MonthNames[month] : QString();
}

QString dayName(const TCalendarAttributes &a, int day)
{
    return day >= 1 && day <= 7 ? a.DayNames[day] : QString();
}

QString monthTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    if (!userTitle.isEmpty())
        return userTitle;
    QString t = monthName(a, a.Month);
    if (a.ShowYear)
        t += QLatin1Char(' ') + QString::number(a.Year);
    return t;
}

void drawTextIn(TCanvas &canvas, const QString &text, TRect r, unsigned flags)
{
    canvas.SetBkMode(bkTransparent);
    canvas.DrawText(buffered(text), r, flags | DT_SINGLELINE | DT_NOPREFIX);
}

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

// Day number of a planner row, read from the first two characters of its
// date line ("5 Mar", "28 Dec"); 0 for the rows without a date.
int rowDay(const QString &lower)
{
    if (lower.isEmpty())
        return 0;
    bool ok = false;
    const int n = lower.left(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString shortened(TBaseReport &report, const TRect &r, QString text)
{
    const double room = (r.Right - r.Left + 1) / report.XDPI();
    while (!text.isEmpty() && report.TextWidth(text) > room)
        text.chop(1);
    return text;
}

double middleColumn(TBaseReport &report, const TRect &r)
{
    return report.XD2I(r.Left + (r.Right - r.Left) / 2);
}

} // namespace

QString CalendarLayoutName(TCalendarLayout layout)
{
    static const char *const names[kCalendarLayoutCount] = {
        "loFullCalendar", "LOFullCalendarLS", "loFCMinisInTitle", "loFCMinisInTitleLS",
        "loFC6Before6After", "loFC6Before6AfterLS", "loFC12After", "loFC12AfterLS",
        "lopMC6Month", "lopMC6MonthLS", "loMC12Month", "loMC12MonthLS", "loMC24Month",
        "loMC24MonthLS", "loMC48Month", "loMC48MonthLS", "loMC60Month", "loMC60MonthLS",
        "loWeek", "lo2Week", "loDay10", "loDay15"};
    const int i = int(layout);
    return i < kCalendarLayoutCount ? QString::fromLatin1(names[i]) : QString();
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

TDateTime AddMinutes(int minutes, TDateTime time)
{
    const TDateTime t = time + minutes * 0.000694445;
    return t < 0 ? 0 : t;
}

QString HeaderText(const QString &dayName, TCalHeadersStyle style)
{
    switch (style) {
    case dsFirstChar: return dayName.left(1);
    case dsThreeChars: return dayName.left(3);
    default: return dayName;
    }
}

void SetCanvasFont(TCanvas &canvas, const QString &name, int size, TFontStyles style,
                   TColor color)
{
    canvas.Font.SetName(name);
    canvas.Font.SetSize(size);
    canvas.Font.SetStyle(style);
    canvas.Font.SetColor(color);
}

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

void SetReportFont(TBaseReport &report, const QString &name, int size, TFontStyles style,
                   TColor color)
{
    report.SetFont(name, size);
    report.SetFontColor(color);
    report.SetBold(style & fsBold);
    report.SetItalic(style & fsItalic);
    report.SetUnderline(style & fsUnderline);
}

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

void PrintTextTopRight(TBaseReport &report, const TRect &r, const QString &text)
{
    const QString shown = shortened(report, r, text);
    report.SetFontTop(report.YD2I(r.Top));
    report.PrintRight(shown, report.XD2I(r.Right) - 0.05);
}

// --- month calendars --------------------------------------------------------

namespace {

// The rectangles of one month calendar, shared by every way of drawing
// it. The bands below the title depend on the fonts the target measures,
// so they are placed one after the other as the drawing sets its fonts.
struct MonthFrame {
    int offset;    // column of the 1st, counted from 1
    int days;      // days of the month
    int bandGap;   // rows between a band and what lies above it
    TRect R;       // the calendar rectangle less its right and bottom pixel
    int W;         // column width
    TRect T;       // title band as drawn
    TRect D;       // day-name band
    TRect A;       // grid of the day cells
    int H = 0;     // row height

    // Throws EConvertError for a month or year that gives no date, before
    // anything is drawn or written.
    MonthFrame(const TCalendarAttributes &a, int gap)
        : offset(weekOffset(a)), days(DaysInMonth(a.Year, a.Month)), bandGap(gap),
          R(shrunk(a.CalendarRect)), W((R.Right - R.Left) / 7)
    {
    }

    // 17 % of the height, grown to `minHeight`; the record keeps the 17 %.
    void placeTitle(TCalendarAttributes &a, int minHeight)
    {
        T = {R.Left, R.Top + bandGap, R.Right, 0};
        T.Bottom = T.Top + int((R.Bottom - R.Top) * 0.17);
        a.TitleRect = T;
        if (minHeight > T.Bottom - T.Top)
            T.Bottom = T.Top + minHeight;
    }

    void placeDayNames(TCalendarAttributes &a, int height)
    {
        D = {R.Left, T.Bottom + bandGap, R.Right, 0};
        D.Bottom = D.Top + height;
        a.DayNamesRect = D;
        A = {R.Left, D.Bottom, R.Right, R.Bottom};
        H = (A.Bottom - A.Top) / 6;
    }

    TRect dayNameBox(int c) const
    {
        return {R.Left + c * W + 1, D.Top, R.Left + c * W + W - 1, D.Bottom};
    }

    // Grid line k of the rows (0..6) and of the columns (0..7); the last
    // lies on the calendar's last pixel.
    int rowLine(int k) const { return k == 6 ? R.Bottom : A.Top + k * H; }
    int columnLine(int k) const { return k == 7 ? R.Right : A.Left + k * W; }

    // The cell's frame as the report outlines it.
    TRect cellFrame(int r, int c) const
    {
        return {columnLine(c), rowLine(r), columnLine(c + 1), rowLine(r + 1)};
    }

    // The box a day number stands in; `bottomInset` pixels above the next row.
    TRect numberBox(int r, int c, TCalendarNumberPosition position, int bottomInset) const
    {
        TRect B{A.Left + c * W + 1, A.Top + r * H + 1, A.Left + c * W + W - 1,
                A.Top + r * H + H - bottomInset};
        if (position == cnpUpperRight) {
            B.Left += 4;
            B.Right -= 5;
        }
        return B;
    }

    // The day shown in a cell, 0 for none.
    int dayAt(int r, int c) const
    {
        const int n = 7 * r + c + 2 - offset;
        return n >= 1 && n <= days ? n : 0;
    }
};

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
    return {1, 0};
}

// Writes all 42 cells: each gets its box and day, and `drawNumber` runs
// for the cells with a day. `freeTop` is how far below the box's top the
// text area of an upper-right number starts.
template <class DrawNumber>
void layCells(TCalendarAttributes &a, const MonthFrame &f, int bottomInset, int freeTop,
              DrawNumber drawNumber)
{
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const TRect B = f.numberBox(r, c, a.NumberPosition, bottomInset);
            const int n = f.dayAt(r, c);
            if (n)
                drawNumber(B, QString::number(n));
            TDayCell &cell = a.Cells[1 + c + 7 * r];
            cell.iDay = n;
            cell.rTotal = B;
            cell.rFree = a.NumberPosition == cnpUpperRight
                             ? TRect{B.Left, B.Top + freeTop, B.Right, B.Bottom}
                             : TRect{};
        }
    }
}

QString dayNameOfColumn(const TCalendarAttributes &a, int c)
{
    return HeaderText(dayName(a, weekdayOfColumn(c, a.StartOfWeek)), a.HeadersStyle);
}

// How a month is drawn on a canvas: the page's calendars, or the floating
// calendar of a page object, which has no gaps above its bands, measures
// its least title height on "Wy", fills its own way (or not at all when
// transparent) and lets its day boxes reach one pixel lower.
struct CanvasMonthStyle {
    bool floating = false;
    bool transparent = false;
};

void drawMonth(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle,
               CanvasMonthStyle style)
{
    MonthFrame f(a, style.floating ? 0 : 1);
    const bool filled = !style.transparent;

    blackPen(canvas);
    if (!style.floating) {
        fill(canvas, a.BodyColor, a.CalendarRect);
        canvas.FillRect(f.R);
    } else if (filled) {
        fill(canvas, clWhite, a.CalendarRect);
    }

    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    if (style.floating)
        a.MinTitleHeight = canvas.TextHeight(QStringLiteral("Wy"));
    f.placeTitle(a, a.MinTitleHeight);
    if (!style.floating)
        fill(canvas, a.TitleColor, {f.T.Left, f.T.Top, f.T.Right, f.T.Bottom + 1});
    else if (filled)
        fill(canvas, a.TitleColor, {f.T.Left, f.T.Top, f.R.Right + 1, f.T.Bottom});
    drawTextIn(canvas, monthTitle(a, userTitle), f.T, DT_CENTER | DT_VCENTER);

    SetCanvasFont(canvas, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    f.placeDayNames(a, int(std::abs(canvas.Font.Height()) * 1.5));
    if (filled)
        fill(canvas, a.HeadersBGColor, {f.D.Left, f.D.Top, f.D.Right, f.D.Bottom + 1});
    if (style.floating && filled)
        fill(canvas, a.BodyColor,
             {f.R.Left, f.D.Bottom, a.CalendarRect.Right, a.CalendarRect.Bottom});
    DrawBorderLines(canvas, f.D, a.HeadersBorder);
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});

    for (int c = 0; c < 7; ++c)
        drawTextIn(canvas, dayNameOfColumn(a, c), f.dayNameBox(c), DT_CENTER | DT_VCENTER);

    SetCanvasFont(canvas, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    const LineRange rows = rowLines(a.CellBorder);
    for (int k = rows.first; k <= rows.last; ++k) {
        canvas.MoveTo(f.A.Left, f.rowLine(k));
        canvas.LineTo(f.A.Right, f.rowLine(k));
    }
    if (a.CellBorder == cbAll) {
        for (int k = 0; k <= 7; ++k) {
            canvas.MoveTo(f.columnLine(k), f.A.Top);
            canvas.LineTo(f.columnLine(k), f.A.Bottom);
        }
    }

    const unsigned numberFlags =
        a.NumberPosition == cnpCenter ? DT_CENTER | DT_VCENTER : DT_RIGHT | DT_TOP;
    layCells(a, f, style.floating ? 0 : 1, canvas.TextHeight(QStringLiteral("9")),
             [&](const TRect &B, const QString &n) { drawTextIn(canvas, n, B, numberFlags); });

    DrawBorderLines(canvas, f.R, a.CalendarBorder);
}

} // namespace

void DrawMonthCalendar(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    drawMonth(canvas, a, userTitle, {});
}

void DrawFloatingMonth(TCanvas &canvas, TCalendarAttributes &a, bool transparent)
{
    a.NumberPosition = cnpCenter;
    drawMonth(canvas, a, QString(), {true, transparent});
}

void PrintMonthCalendar(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    MonthFrame f(a, 1);
    blackPen(report);
    report.SetTextBKMode(bkTransparent);
    fill(report, a.BodyColor, f.R);

    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    f.placeTitle(a, a.MinTitleHeight);
    if (a.TitleColor != clWhite)
        fill(report, a.TitleColor, {f.T.Left, f.T.Top, f.T.Right, f.T.Bottom + 1});
    PrintTextCentered(report, f.T, monthTitle(a, userTitle));

    SetReportFont(report, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    f.placeDayNames(a, int(report.FontHeight() * 1.5 * report.YDPI()));
    fill(report, a.HeadersBGColor, {f.D.Left, f.D.Top, f.D.Right, f.D.Bottom + 1});
    PrintBorderLines(report, f.D, a.HeadersBorder);
    report.SetBrush(a.BodyColor, bsSolid);

    for (int c = 0; c < 7; ++c)
        PrintTextCentered(report, f.dayNameBox(c), dayNameOfColumn(a, c));

    SetReportFont(report, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    // Each cell outlined on its own draws the same lines as whole rows and
    // columns would.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            PrintBorderLines(report, f.cellFrame(r, c), a.CellBorder);

    const int freeTop = int((report.FontHeight() + report.FontDescent()) * report.YDPI());
    layCells(a, f, 1, freeTop, [&](const TRect &B, const QString &n) {
        if (a.NumberPosition == cnpCenter)
            PrintTextTopCentered(report, B, n);
        else
            PrintTextTopRight(report, B, n);
    });

    PrintBorderLines(report, f.R, a.CalendarBorder);
}

// --- planners -------------------------------------------------------------

QString WeekPlannerTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    const TDateTime first = EncodeDate(a.Year, a.Month, a.Day);
    if (!userTitle.isEmpty())
        return userTitle;
    int ly, lm, ld;
    DecodeDate(first + a.PlannerDays - 1, ly, lm, ld);
    const QString month = monthName(a, a.Month);
    if (ly != a.Year)
        return QStringLiteral("%1 %2, %3 - %4 %5, %6")
            .arg(month).arg(a.Day).arg(a.Year).arg(monthName(a, lm)).arg(ld).arg(ly);
    if (lm != a.Month)
        return QStringLiteral("%1 %2 - %3 %4, %5")
            .arg(month).arg(a.Day).arg(monthName(a, lm)).arg(ld).arg(ly);
    return QStringLiteral("%1 %2-%3, %4").arg(month).arg(a.Day).arg(ld).arg(a.Year);
}

void WeekPlannerLabels(const TCalendarAttributes &a, QStringList &upper, QStringList &lower)
{
    const TDateTime first = EncodeDate(a.Year, a.Month, a.Day);
    upper.clear();
    lower.clear();
    for (int i = 0; i < a.PlannerDays; ++i) {
        int y, m, d;
        DecodeDate(first + i, y, m, d);
        upper << HeaderText(dayName(a, DayOfWeek(first + i)), a.HeadersStyle);
        lower << QString::number(d) + QLatin1Char(' ') + monthName(a, m).left(3);
    }
    upper << QStringLiteral("Notes");
    lower << QString();
}

QString DayPlannerTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    const TDateTime date = EncodeDate(a.Year, a.Month, a.Day);
    if (!userTitle.isEmpty())
        return userTitle;
    return QStringLiteral("%1, %2 %3, %4")
        .arg(dayName(a, DayOfWeek(date)), monthName(a, a.Month))
        .arg(a.Day)
        .arg(a.Year);
}

QString FormatPlannerTime(TDateTime time)
{
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const QLocale locale;
    return QStringLiteral("%1:%2 %3")
        .arg(h12)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? locale.amText() : locale.pmText());
}

void DayPlannerLabels(const TCalendarAttributes &a, QStringList &upper, QStringList &lower)
{
    upper.clear();
    lower.clear();
    TDateTime time = a.StartTime;
    for (int i = 0; i < a.PlannerHours; ++i) {
        if (i > 0)
            time = AddMinutes(60, time);
        upper << FormatPlannerTime(time);
        lower << QString();
    }
    upper << QStringLiteral("Notes");
    lower << QString();
}

namespace {

struct PlannerFrame {
    TRect R, A, L;
    int H = 0;
};

PlannerFrame plannerFrame(const TCalendarAttributes &a, const TRect &T, int rows)
{
    PlannerFrame f;
    f.R = shrunk(a.CalendarRect);
    f.A = {f.R.Left, T.Bottom + 1, f.R.Right, f.R.Bottom};
    f.H = rows > 0 ? (f.A.Bottom - f.A.Top) / rows : 0;
    f.L = {f.A.Left + 1, f.A.Top + 1, f.A.Left + int((f.A.Right - f.A.Left) * 0.15),
           f.A.Bottom - 1};
    return f;
}

TRect upperLabelBox(const PlannerFrame &f, int i)
{
    const int top = f.A.Top + 1 + i * f.H;
    return {f.L.Left, top, f.L.Right, top + f.H / 2};
}

TRect lowerLabelBox(const PlannerFrame &f, int i)
{
    const TRect u = upperLabelBox(f, i);
    return {f.L.Left, u.Bottom, f.L.Right, u.Bottom + f.H / 2};
}

void writePlannerCells(TCalendarAttributes &a, const PlannerFrame &f, int rows,
                       const QStringList &lower)
{
    for (int i = 0; i < rows && i < 42; ++i) {
        TDayCell &cell = a.Cells[i + 1];
        cell.iDay = rowDay(lower.value(i));
        cell.rFree = {f.L.Right + 4, f.A.Top + i * f.H + 4, f.A.Right - 4,
                      i == rows - 1 ? f.A.Bottom - 4 : f.A.Top + (i + 1) * f.H - 4};
        cell.rTotal = cell.rFree;
    }
}

} // namespace

void DrawPlannerGrid(TCanvas &canvas, TCalendarAttributes &a, int rows, const QString &title,
                     const QStringList &upperLabels, const QStringList &lowerLabels)
{
    const TRect R = shrunk(a.CalendarRect);
    blackPen(canvas);
    fill(canvas, a.BodyColor, a.CalendarRect);
    canvas.SetBkMode(bkTransparent);
    canvas.FillRect(R);

    SetCanvasFont(canvas, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    const TRect T{R.Left + 5, R.Top + 1, R.Right - 5,
                  R.Top + 1 + canvas.TextHeight(QStringLiteral("Weekly Planner"))};
    a.TitleRect = T;
    drawTextIn(canvas, title, T, DT_CENTER | DT_VCENTER);

    const PlannerFrame f = plannerFrame(a, T, rows);
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});
    canvas.Rectangle(f.A);
    fill(canvas, a.HeadersBGColor, f.L);
    canvas.SetBrush({a.BodyColor, bsSolid, nullptr});

    SetCanvasFont(canvas, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    for (int i = 0; i < rows; ++i) {
        drawTextIn(canvas, upperLabels.value(i), upperLabelBox(f, i), DT_CENTER | DT_BOTTOM);
        drawTextIn(canvas, lowerLabels.value(i), lowerLabelBox(f, i), DT_CENTER | DT_TOP);
    }

    blackPen(canvas);
    canvas.MoveTo(f.L.Right, f.A.Top);
    canvas.LineTo(f.L.Right, f.A.Bottom);
    for (int k = 1; k < rows; ++k) {
        canvas.MoveTo(f.A.Left, f.A.Top + k * f.H);
        canvas.LineTo(f.A.Right, f.A.Top + k * f.H);
    }

    writePlannerCells(a, f, rows, lowerLabels);
}

void PrintPlannerGrid(TBaseReport &report, TCalendarAttributes &a, int rows,
                      const QString &title, const QStringList &upperLabels,
                      const QStringList &lowerLabels)
{
    const TRect R = shrunk(a.CalendarRect);
    blackPen(report);
    report.SetTextBKMode(bkTransparent);

    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, a.TitleFontColor);
    const TRect T{R.Left + 5, R.Top + 1, R.Right - 5,
                  R.Top + 1 + int(report.FontHeight() * report.YDPI() * 1.6)};
    a.TitleRect = T;
    PrintTextTopCentered(report, T, title);

    const PlannerFrame f = plannerFrame(a, T, rows);
    report.SetBrush(a.BodyColor, bsClear);
    PrintBorderLines(report, f.A, cbAll);
    fill(report, a.HeadersBGColor, {f.L.Left, f.L.Top, f.L.Right, f.L.Bottom + 1});
    report.SetBrush(a.BodyColor, bsClear);

    SetReportFont(report, a.HeadersFontName, a.HeadersFontSize, a.HeadersFontStyle,
                  a.HeadersFontColor);
    for (int i = 0; i < rows; ++i) {
        PrintTextBottomCentered(report, upperLabelBox(f, i), upperLabels.value(i));
        PrintTextTopCentered(report, lowerLabelBox(f, i), lowerLabels.value(i));
    }

    blackPen(report);
    report.MoveTo(report.XD2I(f.L.Right), report.YD2I(f.A.Top));
    report.LineTo(report.XD2I(f.L.Right), report.YD2I(f.A.Bottom));
    PrintBorderLines(report, f.A, cbAll);
    const double top = report.YD2I(f.A.Top);
    for (int k = 1; k < rows; ++k) {
        const double y = top + k * f.H / report.YDPI();
        report.MoveTo(report.XD2I(f.A.Left), y);
        report.LineTo(report.XD2I(f.A.Right), y);
    }

    writePlannerCells(a, f, rows, lowerLabels);
}

namespace {

// What a planner shows, worked out once for the screen and the paper.
struct PlannerContent {
    int rows = 0;
    QString title;
    QStringList upper, lower;
};

using PlannerLabels = void (*)(const TCalendarAttributes &, QStringList &, QStringList &);

PlannerContent plannerContent(const TCalendarAttributes &a, QString title, PlannerLabels labels,
                              int rows)
{
    PlannerContent p;
    p.rows = rows;
    p.title = std::move(title);
    labels(a, p.upper, p.lower);
    return p;
}

PlannerContent weekPlanner(const TCalendarAttributes &a, const QString &userTitle)
{
    return plannerContent(a, WeekPlannerTitle(a, userTitle), WeekPlannerLabels, a.PlannerDays + 1);
}

PlannerContent dayPlanner(const TCalendarAttributes &a, const QString &userTitle)
{
    return plannerContent(a, DayPlannerTitle(a, userTitle), DayPlannerLabels, a.PlannerHours + 1);
}

void drawPlanner(TCanvas &canvas, TCalendarAttributes &a, const PlannerContent &p)
{
    DrawPlannerGrid(canvas, a, p.rows, p.title, p.upper, p.lower);
}

void printPlanner(TBaseReport &report, TCalendarAttributes &a, const PlannerContent &p)
{
    PrintPlannerGrid(report, a, p.rows, p.title, p.upper, p.lower);
}

} // namespace

void DrawWeekPlanner(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    drawPlanner(canvas, a, weekPlanner(a, userTitle));
}

void DrawDayPlanner(TCanvas &canvas, TCalendarAttributes &a, const QString &userTitle)
{
    drawPlanner(canvas, a, dayPlanner(a, userTitle));
}

void PrintWeekPlanner(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    printPlanner(report, a, weekPlanner(a, userTitle));
}

void PrintDayPlanner(TBaseReport &report, TCalendarAttributes &a, const QString &userTitle)
{
    printPlanner(report, a, dayPlanner(a, userTitle));
}
