/*
 * Tests how one month is laid out and drawn, on a screen canvas by DrawMonthCalendar and on paper
 * by PrintMonthCalendar. englishMonth() prepares a TCalendarAttributes, the drawing call writes
 * rectangles and day numbers back into it, and the tests compare those with worked values. Screen
 * lines and digits are also looked for as dark pixels in the picture, while TRecordingReport keeps
 * a text log of print operations that the tests search. Cells run from 1 to 42, seven to a row,
 * and a day of 0 marks a cell without a date. Header cutting, month lengths and text placement are
 * tested directly.
 */
#include "testsupport.h"
#include "calendar_testsupport.h"

#include "calendar/Calrender.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TCalBorderStyle)

namespace {

// Gives a month ready to draw. Borders, header style and title height stay at the defaults of
// TCalendarAttributes, so a test sets only the fields it is about.
TCalendarAttributes englishMonth(int month, int year, const TRect &r)
{
    TCalendarAttributes a;
    dwSetEnglishNames(a);
    a.Month = month;
    a.Year = year;
    a.CalendarRect = r;
    a.TitleFontName = a.HeadersFontName = a.CellFontName = QStringLiteral("Times New Roman");
    a.TitleFontSize = 20;
    a.HeadersFontSize = 12; // 16 pixels high at 96 pixels per inch
    a.CellFontSize = 12;
    // Centred numbers leave rFree empty; tests that need a free text area switch to cnpUpperRight.
    a.NumberPosition = cnpCenter;
    return a;
}

// The right and bottom edges are exclusive: the outermost lines fall on 709 and 519. Columns are
// 699 / 7 = 99 pixels apart with 6 left over, and the last column line takes up that remainder.
const TRect kExample{10, 20, 710, 520};

// The attributes go in by reference because drawing fills them. The painter ends when this
// function returns, so the picture is complete by the time the caller reads its pixels.
void draw(QImage &image, TCalendarAttributes &a, const QString &title = QString())
{
    QPainter p(&image);
    TCanvas c(&p);
    DrawMonthCalendar(c, a, title);
}

// The cell holding each date as an independent count from the 1st.
int expectedDay(int year, int month, int startOfWeek, int cell)
{
    // QDate counts Monday as 1 and Sunday as 7. For a Sunday start the remainder by 7 turns Sunday
    // into 0 leading cells; for a Monday start subtracting 1 does the same for Monday.
    const QDate first(year, month, 1);
    const int lead = startOfWeek == 1 ? first.dayOfWeek() % 7 : first.dayOfWeek() - 1;
    // June 1997 begins on a Sunday, so with a Monday start there are 6 leading cells: cell 7 is
    // the 1st, while cell 6 falls on 31 May and yields 0.
    const QDate d = first.addDays(cell - 1 - lead);
    return d.month() == month ? d.day() : 0;
}

// Returns the first word printed by each logged operation of the given name. A title such as
// "March 1998" comes back as "March", so titles() looks at the whole log line instead.
QStringList printed(const TRecordingReport &r, const QString &op)
{
    QStringList out;
    for (const QString &line : r.Log)
        if (line.startsWith(op + QLatin1Char(' ')))
            out << line.mid(op.size() + 1).section(QLatin1Char(' '), 0, 0);
    return out;
}

} // namespace

class TestCalendarMonth : public QObject {
    Q_OBJECT
private slots:
    // Point sizes become pixels through this resolution, so the worked rectangles hold for 96
    // only.
    void init() { SetScreenPixelsPerInch(96); }
    void workedExampleRectangles();
    void upperRightNumberBoxAndFreeArea();
    void gridLines_data();
    void gridLines();
    void everyMonthOfTwoCenturies();
    void thirtyOneDaysStartingSaturday();
    void februaryLength_data();
    void februaryLength();
    void mondayFirst_data();
    void mondayFirst();
    void enlargedTitleBandKeepsTitleRect();
    void titles_data();
    void titles();
    void headersStyleCuts_data();
    void headersStyleCuts();
    void invalidMonthThrowsBeforeDrawing_data();
    void invalidMonthThrowsBeforeDrawing();
    void longTitleIsSafe();
    void leapYearsAndMonthLengths_data();
    void leapYearsAndMonthLengths();
    void reportMatchesScreenCells();
    void reportGridLines_data();
    void reportGridLines();
    void reportTitleFillOnlyWhenColoured();
    void reportTextShortensToFit();
    void reportTextPlacement();
};

void TestCalendarMonth::workedExampleRectangles()
{
    QImage img(720, 540, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    draw(img, a);
    // The title ends at 105 and the day names follow at 106. Their lower edge, 130, is also where
    // the first grid line runs.
    QCOMPARE(a.TitleRect, (TRect{10, 21, 709, 105}));
    QCOMPARE(a.DayNamesRect, (TRect{10, 106, 709, 130}));
    // A cell lies inside its grid lines: columns 10 and 109 give 11 to 108, rows 130 and 194 give
    // 131 to 193. The last cell keeps the same 97 by 62 size, so the spare pixels at the right and
    // bottom belong to no cell.
    QCOMPARE(a.Cells[1].rTotal, (TRect{11, 131, 108, 193}));
    QCOMPARE(a.Cells[1].rFree, TRect{});
    // Row 5, column 6: the last cell of the grid.
    QCOMPARE(a.Cells[42].rTotal, (TRect{605, 451, 702, 513}));
    // March 1998 begins on a Sunday.
    QCOMPARE(a.Cells[1].iDay, 1);
    QCOMPARE(a.Cells[31].iDay, 31);
    QCOMPARE(a.Cells[32].iDay, 0);
}

void TestCalendarMonth::upperRightNumberBoxAndFreeArea()
{
    QImage img(720, 540, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    a.NumberPosition = cnpUpperRight;
    draw(img, a);
    // Numbers at the upper right narrow the box from 11..108 to 15..103; its top and bottom stay
    // put.
    QCOMPARE(a.Cells[1].rTotal, (TRect{15, 131, 103, 193}));
    // A separate canvas measures a digit in the cell font, so the expected free area follows the
    // font in use instead of a fixed number.
    QImage probe(4, 4, QImage::Format_RGB32);
    QPainter pp(&probe);
    TCanvas pc(&pp);
    SetCanvasFont(pc, a.CellFontName, a.CellFontSize, a.CellFontStyle, a.CellFontColor);
    const int digit = pc.TextHeight(QStringLiteral("9"));
    QVERIFY(digit > 10);
    QCOMPARE(a.Cells[1].rFree, (TRect{15, 131 + digit, 103, 193}));
    // Day-less cells get their text area too.
    QCOMPARE(a.Cells[40].iDay, 0);
    QCOMPARE(a.Cells[40].rFree.Top, a.Cells[40].rTotal.Top + digit);
    // The number stands at the top right of its box.
    bool inkRight = false, inkLeft = false;
    // Scans only the rows the digit can occupy. Ink has to turn up in the last 13 columns of the
    // box and nowhere in its left part.
    for (int y = 131; y < 131 + digit; ++y) {
        for (int x = 90; x < 103; ++x)
            inkRight |= qGray(img.pixel(x, y)) < 128;
        for (int x = 15; x < 60; ++x)
            inkLeft |= qGray(img.pixel(x, y)) < 128;
    }
    QVERIFY(inkRight);
    QVERIFY(!inkLeft);
}

void TestCalendarMonth::gridLines_data()
{
    QTest::addColumn<TCalBorderStyle>("style");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    // Row lines stand 64 pixels apart from 130 on, but the last one goes to the calendar's edge:
    // 519, not 450 + 64 = 514. In the same way the last column line is at 709, not 703.
    const QList<int> all{130, 194, 258, 322, 386, 450, 519};
    const QList<int> cols{10, 109, 208, 307, 406, 505, 604, 709};
    QTest::newRow("all") << cbAll << all << cols;
    // Top lines leave out the closing line at 519, bottom lines the opening one at 130. Column
    // lines belong to cbAll alone.
    QTest::newRow("top") << cbTop << all.mid(0, 6) << QList<int>{};
    QTest::newRow("bottom") << cbBottom << all.mid(1) << QList<int>{};
    QTest::newRow("top and bottom") << cbTopBottom << all << QList<int>{};
    QTest::newRow("none") << cbNone << QList<int>{} << QList<int>{};
}

void TestCalendarMonth::gridLines()
{
    QFETCH(TCalBorderStyle, style);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    QImage img(720, 540, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    // With the outer and header borders off, the dark pixels met by the two scans come from the
    // cell borders.
    a.CalendarBorder = cbNone;
    a.HeadersBorder = cbNone;
    a.CellBorder = style;
    draw(img, a);
    // Down the left edge of the first column (clear of the centred numbers).
    QList<int> foundRows;
    for (int y = 125; y < 540; ++y)
        if (qGray(img.pixel(12, y)) < 128)
            foundRows << y;
    QCOMPARE(foundRows, rows);
    // Across just below the day names.
    QList<int> foundColumns;
    for (int x = 0; x < 720; ++x)
        if (qGray(img.pixel(x, 135)) < 128)
            foundColumns << x;
    QCOMPARE(foundColumns, columns);
}

void TestCalendarMonth::everyMonthOfTwoCenturies()
{
    // The day numbers do not depend on the size, so one small picture and one canvas serve all 2 *
    // 201 * 12 = 4824 months. What is painted there is not looked at.
    QImage img(150, 120, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    for (int startOfWeek : {1, 2}) {
        for (int year = 1900; year <= 2100; ++year) {
            for (int month = 1; month <= 12; ++month) {
                // Built anew for each month, so that no day number from the month before can
                // remain in a cell.
                TCalendarAttributes a = englishMonth(month, year, {0, 0, 150, 120});
                a.StartOfWeek = startOfWeek;
                a.TitleFontSize = a.HeadersFontSize = a.CellFontSize = 4;
                DrawMonthCalendar(c, a, QString());
                for (int i = 1; i <= 42; ++i) {
                    if (a.Cells[i].iDay != expectedDay(year, month, startOfWeek, i))
                        QFAIL(qPrintable(QStringLiteral("%1-%2 start %3 cell %4: %5")
                                             .arg(year).arg(month).arg(startOfWeek).arg(i)
                                             .arg(a.Cells[i].iDay)));
                }
            }
        }
    }
}

void TestCalendarMonth::thirtyOneDaysStartingSaturday()
{
    QImage img(720, 540, QImage::Format_RGB32);
    // The latest possible start for a long month: the 1st is in cell 7 and the 31st in cell 7 + 30
    // = 37, so the sixth row is needed.
    TCalendarAttributes a = englishMonth(3, 1997, kExample); // 1 March 1997: Saturday
    draw(img, a);
    QCOMPARE(a.Cells[7].iDay, 1);
    QCOMPARE(a.Cells[37].iDay, 31);
    for (int i = 38; i <= 42; ++i)
        QCOMPARE(a.Cells[i].iDay, 0);
}

void TestCalendarMonth::februaryLength_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    QTest::newRow("2000") << 2000 << 29;
    // A century year is a leap year only when 400 divides it, which separates 1900 and 2100 from
    // 2000.
    QTest::newRow("1900") << 1900 << 28;
    QTest::newRow("2004") << 2004 << 29;
    QTest::newRow("2100") << 2100 << 28;
}

void TestCalendarMonth::februaryLength()
{
    QFETCH(int, year);
    QFETCH(int, days);
    QImage img(720, 540, QImage::Format_RGB32);
    TCalendarAttributes a = englishMonth(2, year, kExample);
    draw(img, a);
    // Cells without a date hold 0, so the largest value is the last day of the month.
    int last = 0;
    for (int i = 1; i <= 42; ++i)
        last = std::max(last, a.Cells[i].iDay);
    QCOMPARE(last, days);
}

void TestCalendarMonth::mondayFirst_data()
{
    QTest::addColumn<int>("startOfWeek");
    QTest::newRow("2") << 2;
    // 0 and 7 must act like 2 and start the week on Monday; they are not taken for Sunday.
    QTest::newRow("0") << 0;
    QTest::newRow("7") << 7;
}

void TestCalendarMonth::mondayFirst()
{
    QFETCH(int, startOfWeek);
    QImage img(720, 540, QImage::Format_RGB32);
    img.fill(Qt::white);
    TRecordingReport report(img, 96);
    TCalendarAttributes a = englishMonth(6, 1997, kExample); // 1 June 1997: Sunday
    a.StartOfWeek = startOfWeek;
    // The names are compared in full, so the header style must not cut them.
    a.HeadersStyle = dsWhole;
    PrintMonthCalendar(report, a, QString());
    // Sunday is the last column here, so the 1st closes the first row in cell 7 and the 2nd opens
    // the next row in cell 8.
    QCOMPARE(a.Cells[7].iDay, 1);
    QCOMPARE(a.Cells[6].iDay, 0);
    QCOMPARE(a.Cells[8].iDay, 2);
    const QStringList texts = printed(report, QStringLiteral("PrintCenter"));
    // Title, then the seven day names.
    QCOMPARE(texts.mid(1, 7), (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"}));
}

void TestCalendarMonth::enlargedTitleBandKeepsTitleRect()
{
    QImage img(720, 540, QImage::Format_RGB32);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    // The title band grows from 84 to 144 pixels, which pushes the day names down by 60, from 106
    // to 166. TitleRect keeps its 84 pixels, so it cannot be used to find the lower edge of an
    // enlarged band.
    a.MinTitleHeight = 144;
    draw(img, a);
    QCOMPARE(a.TitleRect, (TRect{10, 21, 709, 105}));
    QCOMPARE(a.DayNamesRect, (TRect{10, 166, 709, 190}));
    // A smaller least height changes nothing.
    a.MinTitleHeight = 50;
    draw(img, a);
    QCOMPARE(a.DayNamesRect.Top, 106);
}

void TestCalendarMonth::titles_data()
{
    QTest::addColumn<QString>("userTitle");
    QTest::addColumn<bool>("showYear");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month and year") << QString() << true << "March 1998";
    QTest::newRow("bare month") << QString() << false << "March";
    // A user title replaces the whole text, year included, even while ShowYear is on.
    QTest::newRow("user title") << "Our Family" << true << "Our Family";
}

void TestCalendarMonth::titles()
{
    QFETCH(QString, userTitle);
    QFETCH(bool, showYear);
    QImage img(720, 540, QImage::Format_RGB32);
    TRecordingReport report(img, 96);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    a.ShowYear = showYear;
    PrintMonthCalendar(report, a, userTitle);
    // The title is printed ahead of the day names, so it is the first centred text in the log.
    const QStringList centred = report.Log.filter(QRegularExpression(QStringLiteral("^PrintCenter ")));
    QVERIFY(!centred.isEmpty());
    QFETCH(QString, expected);
    QVERIFY2(centred[0].startsWith(QStringLiteral("PrintCenter ") + expected + QLatin1Char(' ')),
             qPrintable(centred[0]));
}

void TestCalendarMonth::headersStyleCuts_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // The style travels as an int because this file declares no metatype for TCalHeadersStyle; the
    // test casts it back.
    QTest::newRow("first char") << int(dsFirstChar) << "Sunday" << "S";
    QTest::newRow("three chars") << int(dsThreeChars) << "Sunday" << "Sun";
    // A name shorter than three letters stays whole and is not padded.
    QTest::newRow("three chars of short name") << int(dsThreeChars) << "So" << "So";
    QTest::newRow("whole") << int(dsWhole) << "Sunday" << "Sunday";
    QTest::newRow("empty") << int(dsThreeChars) << "" << "";
}

void TestCalendarMonth::headersStyleCuts()
{
    QFETCH(int, style);
    QFETCH(QString, name);
    QTEST(HeaderText(name, TCalHeadersStyle(style)), "shown");
}

void TestCalendarMonth::invalidMonthThrowsBeforeDrawing_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    // The two month rows lie one step outside 1 to 12, at either end.
    QTest::newRow("month 13") << 13 << 1998;
    QTest::newRow("month 0") << 0 << 1998;
    QTest::newRow("year 0") << 5 << 0;
    QTest::newRow("year 10000") << 1 << 10000;
}

void TestCalendarMonth::invalidMonthThrowsBeforeDrawing()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QImage img(720, 540, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QImage blank = img.copy();
    TCalendarAttributes a = englishMonth(month, year, kExample);
    // No month has a 77th day, so finding this value afterwards shows that the cells were not
    // rewritten.
    a.Cells[5].iDay = 77;
    try {
        draw(img, a);
        QFAIL("no error");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Invalid argument to date encode"));
    }
    // The date has to be checked before the first pixel is painted and before any cell is reset,
    // so that a failed call leaves picture and attributes as they were.
    QCOMPARE(img, blank);
    QCOMPARE(a.Cells[5].iDay, 77);
    TRecordingReport report(img, 96);
    // Printing must refuse the date just as early: not one operation may reach the report.
    QVERIFY_THROWS_EXCEPTION(EConvertError, PrintMonthCalendar(report, a, QString()));
    QVERIFY(report.Log.isEmpty());
}

void TestCalendarMonth::longTitleIsSafe()
{
    QImage img(720, 540, QImage::Format_RGB32);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    // MonthNames is indexed by month number, so 3 is March. The first drawing takes its long title
    // from here and the second from the user title, which covers both sources.
    a.MonthNames[3] = QString(5000, QLatin1Char('M'));
    draw(img, a, QString());
    draw(img, a, QString(3000, QLatin1Char('x')));
    QCOMPARE(a.Cells[1].iDay, 1);
}

void TestCalendarMonth::leapYearsAndMonthLengths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("1996") << 1996 << true;
    QTest::newRow("1997") << 1997 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2100") << 2100 << false;
    QTest::newRow("2400") << 2400 << true;
}

void TestCalendarMonth::leapYearsAndMonthLengths()
{
    QFETCH(int, year);
    QFETCH(bool, leap);
    QCOMPARE(IsLeapYear(year), leap);
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(DaysInMonth(year, m), QDate(year, m, 1).daysInMonth());
    // An impossible month gives 0 here, whereas drawing or printing one throws.
    QCOMPARE(DaysInMonth(year, 13), 0);
}

void TestCalendarMonth::reportMatchesScreenCells()
{
    for (int np : {int(cnpCenter), int(cnpUpperRight)}) {
        QImage img(720, 540, QImage::Format_RGB32);
        TCalendarAttributes screen = englishMonth(8, 2001, kExample);
        screen.NumberPosition = TCalendarNumberPosition(np);
        // Copied before the screen version is drawn, so the paper's rectangles and days come from
        // printing alone.
        TCalendarAttributes paper = screen;
        draw(img, screen);
        TRecordingReport report(img, 96);
        PrintMonthCalendar(report, paper, QString());
        QCOMPARE(paper.TitleRect, screen.TitleRect);
        for (int i = 1; i <= 42; ++i) {
            QCOMPARE(paper.Cells[i].iDay, screen.Cells[i].iDay);
            // Columns agree; rows follow the report's own day-name band.
            QCOMPARE(paper.Cells[i].rTotal.Left, screen.Cells[i].rTotal.Left);
            QCOMPARE(paper.Cells[i].rTotal.Right, screen.Cells[i].rTotal.Right);
            // Cell 8 is directly below cell 1, so the distance between their tops is one row.
            const int rowHeight = paper.Cells[8].rTotal.Top - paper.Cells[1].rTotal.Top;
            // Whole-number division gives the row counted from 0: cell 15 is in row (15 - 1) / 7 =
            // 2. The 1 steps over the line below the day names.
            QCOMPARE(paper.Cells[i].rTotal.Top, paper.DayNamesRect.Bottom + 1 + (i - 1) / 7 * rowHeight);
            QCOMPARE(paper.Cells[i].rFree.IsEmpty(), np == cnpCenter);
        }
        if (np == cnpUpperRight) {
            // The heights read next are those of the report's current font, so the cell font is
            // selected again first.
            SetReportFont(report, paper.CellFontName, paper.CellFontSize, paper.CellFontStyle, 0);
            // Report measures are in inches; 96 turns them into pixels and the cast drops the
            // fraction. Paper adds the descent to the font height.
            const int drop = int((report.FontHeight() + report.FontDescent()) * 96);
            QCOMPARE(paper.Cells[1].rFree.Top, paper.Cells[1].rTotal.Top + drop);
        }
    }
}

void TestCalendarMonth::reportGridLines_data()
{
    QTest::addColumn<TCalBorderStyle>("style");
    QTest::addColumn<int>("lines");
    // Paper draws the grid as the screen does, each line once: the seven
    // row lines 0..6 (top ones 0..5, bottom ones 1..6) and for cbAll the
    // eight column lines 0..7.
    QTest::newRow("all") << cbAll << 7 + 8;
    QTest::newRow("top") << cbTop << 6;
    QTest::newRow("bottom") << cbBottom << 6;
    QTest::newRow("top and bottom") << cbTopBottom << 7;
    QTest::newRow("none") << cbNone << 0;
}

void TestCalendarMonth::reportGridLines()
{
    QFETCH(TCalBorderStyle, style);
    QFETCH(int, lines);
    QImage img(720, 540, QImage::Format_RGB32);
    TRecordingReport report(img, 96);
    TCalendarAttributes a = englishMonth(3, 1998, kExample);
    // Each line leaves one LineTo in the log, so the outer and header borders are switched off to
    // keep them out of the count.
    a.CalendarBorder = cbNone;
    a.HeadersBorder = cbNone;
    a.CellBorder = style;
    PrintMonthCalendar(report, a, QString());
    QCOMPARE(int(report.Log.filter(QRegularExpression(QStringLiteral("^LineTo "))).size()), lines);
    // In inches the left edge is 10 / 96 = 0.1042 and the last pixel row is 519 / 96 = 5.40625,
    // which the log shows with four decimals.
    if (style == cbBottom) {
        // The last row's bottom lies on the calendar's last pixel row.
        QVERIFY(report.Log.contains(QStringLiteral("MoveTo 0.1042 5.4063")));
    }
}

void TestCalendarMonth::reportTitleFillOnlyWhenColoured()
{
    for (TColor colour : {clWhite, clYellow}) {
        QImage img(720, 540, QImage::Format_RGB32);
        TRecordingReport report(img, 96);
        TCalendarAttributes a = englishMonth(3, 1998, kExample);
        a.TitleColor = colour;
        PrintMonthCalendar(report, a, QString());
        // A log entry has to match as a whole. The title fill reaches one row below TitleRect, to
        // 106, and is left out for white; the body fill must appear with either colour.
        QCOMPARE(report.Log.contains(QStringLiteral("FillRect 10,21,709,106")), colour != clWhite);
        // The body is filled once, inside the outline.
        QVERIFY(report.Log.contains(QStringLiteral("FillRect 10,20,709,519")));
        QVERIFY(!report.Log.contains(QStringLiteral("FillRect 10,20,710,520")));
    }
}

void TestCalendarMonth::reportTextShortensToFit()
{
    QImage img(100, 100, QImage::Format_RGB32);
    TRecordingReport report(img, 96);
    // Shortening measures with the report's current font, so the font has to be set before the
    // text is printed.
    SetReportFont(report, QStringLiteral("Times New Roman"), 16, fsBold, clBlack);
    const TRect box{10, 10, 40, 30};
    PrintTextCentered(report, box, QStringLiteral("Wednesday"));
    const QString shown = printed(report, QStringLiteral("PrintCenter")).value(0);
    QVERIFY(!shown.isEmpty());
    QVERIFY(QStringLiteral("Wednesday").startsWith(shown));
    QVERIFY(shown.size() < 9);
    // Both edge pixels count as room: 10 to 40 is 31 pixels, about 0.323 inch.
    const double room = 31 / 96.0;
    QVERIFY(report.TextWidth(shown) <= room);
    // One more letter would no longer fit, so the printed text is the longest beginning that does
    // and not just a short one.
    QVERIFY(report.TextWidth(QStringLiteral("Wednesday").left(shown.size() + 1)) > room);
    // Down to nothing in a box too narrow for one letter.
    report.Log.clear();
    PrintTextTopRight(report, {10, 10, 11, 30}, QStringLiteral("W"));
    QVERIFY(printed(report, QStringLiteral("PrintRight")).value(0).isEmpty());
}

void TestCalendarMonth::reportTextPlacement()
{
    QImage img(100, 100, QImage::Format_RGB32);
    TRecordingReport report(img, 96);
    SetReportFont(report, QStringLiteral("Times New Roman"), 12, 0, clBlack);
    const TRect box{96, 192, 288, 288}; // 1..3 inches across, 2..3 down
    PrintTextCentered(report, box, QStringLiteral("7"));
    // YPos is the baseline. The text is centred as a block of 1.4 font heights: with a height of
    // 0.2 inch the block starts at 2 + (1 - 0.28) / 2 = 2.36, and the ascent leads down to the
    // baseline.
    QCOMPARE(report.YPos(), 2.0 + (1.0 - 1.4 * report.FontHeight()) * 0.5 + report.FontAscent());
    QVERIFY(report.Log.last().startsWith(QStringLiteral("PrintCenter 7 2.0000 ")));
    // The text ends 0.05 inch inside the right edge of the box, at 3 - 0.05 = 2.95, and its top
    // touches the upper edge.
    PrintTextTopRight(report, box, QStringLiteral("7"));
    QCOMPARE(report.YPos(), 2.0 + report.FontAscent());
    QVERIFY(report.Log.last().startsWith(QStringLiteral("PrintRight 7 2.9500 ")));
    // Subtracting the descent from the lower edge at 3 inches keeps the parts below the baseline
    // inside the box.
    PrintTextBottomCentered(report, box, QStringLiteral("7"));
    QCOMPARE(report.YPos(), 3.0 - report.FontDescent());
    PrintTextTopCentered(report, box, QStringLiteral("7"));
    QCOMPARE(report.YPos(), 2.0 + report.FontAscent());
}

DW_TEST_MAIN(TestCalendarMonth)
#include "test_calendar_month.moc"
