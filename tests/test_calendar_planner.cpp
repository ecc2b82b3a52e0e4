/*
 * Checks the week and day planners: their titles, row labels, rectangles and day numbers, on a
 * canvas and on a recording report. A test fills a TCalendarAttributes through englishPlanner,
 * adds the days, hours or start time it needs, and calls a drawing, printing or label function.
 * Drawing and printing write the geometry they work out back into that record, so the tests read
 * TitleRect and Cells from it afterwards. Rows use the cells from 1 on, and the last row is for
 * notes.
 */
#include "testsupport.h"
#include "calendar_testsupport.h"

#include "calendar/Calrender.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

Q_DECLARE_METATYPE(TRect)

namespace {

// PlannerDays, PlannerHours and StartTime keep their defaults here, so a test that needs certain
// values sets them on the returned record.
TCalendarAttributes englishPlanner(int year, int month, int day, const TRect &r)
{
    TCalendarAttributes a;
    dwSetEnglishNames(a);
    a.Year = year;
    a.Month = month;
    a.Day = day;
    a.CalendarRect = r;
    a.HeadersStyle = dsWhole;
    a.TitleFontSize = 14;
    a.HeadersFontSize = 10;
    return a;
}

// Size 0 means no match, and the default member values give an empty TitleFont that mark.
struct TitleFont {
    QString name;
    int size = 0;
    TFontStyles style = 0;
};

// A title font whose text height of "Weekly Planner" is `px`; size 0 if none.
TitleFont titleFontFor(int px)
{
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    // Tries bold before plain and small before large, and stops at the first exact match. Text
    // heights vary with the installed fonts, so the search goes by measured height, not by a fixed
    // size.
    for (const char *name : {"Times New Roman", "Arial", "Courier New", "DejaVu Sans"})
        for (TFontStyles style : {TFontStyles(fsBold), TFontStyles(0)})
            for (int size = 4; size <= 40; ++size) {
                SetCanvasFont(c, QString::fromLatin1(name), size, style, clBlack);
                if (c.TextHeight(QStringLiteral("Weekly Planner")) == px)
                    return {QString::fromLatin1(name), size, style};
            }
    return {};
}

} // namespace

// Qt Test pairs a slot ending in _data with the test of the same name and runs that test once for
// each row.
class TestCalendarPlanner : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void workedExample();
    void weekTitles_data();
    void weekTitles();
    void weekRowsAndDays();
    void weekLabelsFollowHeadersStyle();
    void dayPlannerTitleAndHours();
    void dayPlannerPastMidnight();
    void userTitleReplacesBoth();
    void cellsAfterLastRowUntouched();
    void invalidDateThrowsBeforeDrawing_data();
    void invalidDateThrowsBeforeDrawing();
    void addMinutes_data();
    void addMinutes();
    void reportPlannerBands();
};

// One week planner followed in pixels. The box 0, 0, 602, 801 has its last pixels at 601 and 800.
// The title takes 1 to 21 and the table starts at 22, so eight rows get (800 - 22) / 8 = 97 pixels
// each. The label column is 601 x 0.15 = 90 wide.
void TestCalendarPlanner::workedExample()
{
    // The expected figures hold only for a title 20 pixels high, so without such a font the test
    // is skipped, not failed.
    const TitleFont title = titleFontFor(20);
    if (!title.size)
        QSKIP("no installed font gives a 20-pixel text height");
    QImage img(610, 810, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCalendarAttributes a = englishPlanner(1998, 3, 1, {0, 0, 602, 801});
    a.TitleFontName = title.name;
    a.TitleFontSize = title.size;
    a.TitleFontStyle = title.style;
    a.PlannerDays = 7;
    {
        QPainter p(&img);
        TCanvas c(&p);
        DrawWeekPlanner(c, a, QString());
    }
    QCOMPARE(a.TitleRect, (TRect{5, 1, 596, 21}));
    QCOMPARE(a.Cells[1].rFree, (TRect{94, 26, 597, 115}));
    QCOMPARE(a.Cells[1].rTotal, a.Cells[1].rFree);
    // Row 8 starts at 22 + 7 x 97 = 701, and its text area 4 lower. It ends at 800 - 4 = 796, not
    // 794, because the last row takes the pixels left over by the division.
    QCOMPARE(a.Cells[8].rFree, (TRect{94, 705, 597, 796}));
    // Row separators and the table's outline, down a line clear of the labels.
    QList<int> rows;
    // Starts below the title, so that its letters are not taken for lines.
    for (int y = a.TitleRect.Bottom; y < 810; ++y)
        if (qGray(img.pixel(300, y)) < 128)
            rows << y;
    QCOMPARE(rows, (QList<int>{22, 119, 216, 313, 410, 507, 604, 701, 799}));
    // The label column's edge and the table's sides.
    QList<int> cols;
    for (int x = 0; x < 610; ++x)
        if (qGray(img.pixel(x, 150)) < 128)
            cols << x;
    QCOMPARE(cols, (QList<int>{0, 90, 600}));
}

// Column names and types must match the QFETCH lines in weekTitles. A title names both years if
// the year changes, both months if only the month does, and otherwise just a range of days.
void TestCalendarPlanner::weekTitles_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("title");
    QTest::newRow("across years") << 1997 << 12 << 28 << 7 << "December 28, 1997 - January 3, 1998";
    QTest::newRow("across months") << 1998 << 3 << 30 << 7 << "March 30 - April 5, 1998";
    QTest::newRow("inside a month") << 1998 << 3 << 2 << 7 << "March 2-8, 1998";
    QTest::newRow("two weeks inside") << 1998 << 3 << 1 << 14 << "March 1-14, 1998";
    QTest::newRow("two weeks across years") << 2099 << 12 << 25 << 14 << "December 25, 2099 - January 7, 2100";
    // Seven days from 23 February end on the 29th in 2000, a leap year, but on 1 March in 1900,
    // which is not one.
    QTest::newRow("leap February") << 2000 << 2 << 23 << 7 << "February 23-29, 2000";
    QTest::newRow("February 1900") << 1900 << 2 << 23 << 7 << "February 23 - March 1, 1900";
}

void TestCalendarPlanner::weekTitles()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, days);
    QFETCH(QString, title);
    TCalendarAttributes a = englishPlanner(year, month, day, {0, 0, 602, 801});
    a.PlannerDays = days;
    QCOMPARE(WeekPlannerTitle(a, QString()), title);
    // And the report prints that very title.
    QImage img(10, 10, QImage::Format_RGB32);
    TRecordingReport report(img, 96);
    PrintWeekPlanner(report, a, QString());
    const QStringList centred = report.Log.filter(QRegularExpression(QStringLiteral("^PrintCenter ")));
    QVERIFY(!centred.isEmpty());
    // The space after the title is part of the check: a longer title that merely begins the same
    // way fails.
    QVERIFY2(centred[0].startsWith(QStringLiteral("PrintCenter ") + title + QLatin1Char(' ')),
             qPrintable(centred[0]));
}

void TestCalendarPlanner::weekRowsAndDays()
{
    QImage img(610, 810, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    TCalendarAttributes a = englishPlanner(1997, 12, 28, {0, 0, 602, 801});
    a.PlannerDays = 7;
    QStringList upper, lower;
    WeekPlannerLabels(a, upper, lower);
    QCOMPARE(upper, (QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                 "Saturday", "Notes"}));
    QCOMPARE(lower, (QStringList{"28 Dec", "29 Dec", "30 Dec", "31 Dec", "1 Jan", "2 Jan", "3 Jan", ""}));
    DrawWeekPlanner(c, a, QString());
    const int expected[] = {28, 29, 30, 31, 1, 2, 3, 0};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(a.Cells[i + 1].iDay, expected[i]);

    // The same record is drawn again, so values from the first drawing must be overwritten. Cell
    // 14 is 28 December plus 13 days, 10 January, and the notes row moves from cell 8 to 15.
    a.PlannerDays = 14;
    DrawWeekPlanner(c, a, QString());
    QCOMPARE(a.Cells[14].iDay, 10);
    QCOMPARE(a.Cells[15].iDay, 0);
    QCOMPARE(a.Cells[15].rFree.Bottom, 796);
}

// HeadersStyle shortens the day names only; the word Notes and the dates stay as they are.
void TestCalendarPlanner::weekLabelsFollowHeadersStyle()
{
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {0, 0, 602, 801});
    a.HeadersStyle = dsFirstChar;
    QStringList upper, lower;
    WeekPlannerLabels(a, upper, lower);
    QCOMPARE(upper.mid(0, 3), (QStringList{"M", "T", "W"}));
    QCOMPARE(upper.last(), QStringLiteral("Notes"));
    QCOMPARE(lower[0], QStringLiteral("2 Mar"));
    a.HeadersStyle = dsThreeChars;
    WeekPlannerLabels(a, upper, lower);
    QCOMPARE(upper[0], QStringLiteral("Mon"));
    // The day planner's title always carries the whole name.
    QCOMPARE(DayPlannerTitle(a, QString()), QStringLiteral("Monday, March 2, 1998"));
}

void TestCalendarPlanner::dayPlannerTitleAndHours()
{
    QImage img(610, 810, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {0, 0, 602, 801});
    a.PlannerHours = 15;
    a.StartTime = 8.0 / 24;
    QStringList upper, lower;
    DayPlannerLabels(a, upper, lower);
    QCOMPARE(upper.size(), 16);
    QCOMPARE(upper.first(), QStringLiteral("8:00 AM"));
    QCOMPARE(upper[4], QStringLiteral("12:00 PM"));
    QCOMPARE(upper[5], QStringLiteral("1:00 PM"));
    QCOMPARE(upper[14], QStringLiteral("10:00 PM"));
    QCOMPARE(upper[15], QStringLiteral("Notes"));
    for (const QString &l : lower)
        QVERIFY(l.isEmpty());
    // The 9 is a marker: the 15 hour rows and the notes row must reset it to 0, and cell 17 must
    // keep it.
    for (int i = 1; i <= 42; ++i)
        a.Cells[i].iDay = 9;
    DrawDayPlanner(c, a, QString());
    for (int i = 1; i <= 16; ++i)
        QCOMPARE(a.Cells[i].iDay, 0);
    QCOMPARE(a.Cells[17].iDay, 9);
}

// Hours past midnight wrap to the start of the day: row 10 is 23:00 plus 9 hours, 8:00 AM. A start
// at half past keeps its minutes in later rows.
void TestCalendarPlanner::dayPlannerPastMidnight()
{
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {0, 0, 602, 801});
    a.PlannerHours = 10;
    a.StartTime = 23.0 / 24;
    QStringList upper, lower;
    DayPlannerLabels(a, upper, lower);
    QCOMPARE(upper.mid(0, 3), (QStringList{"11:00 PM", "12:00 AM", "1:00 AM"}));
    QCOMPARE(upper[9], QStringLiteral("8:00 AM"));
    a.StartTime = 8.5 / 24;
    DayPlannerLabels(a, upper, lower);
    QCOMPARE(upper[1], QStringLiteral("9:30 AM"));
}

void TestCalendarPlanner::userTitleReplacesBoth()
{
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {0, 0, 602, 801});
    QCOMPARE(WeekPlannerTitle(a, QStringLiteral("Trip")), QStringLiteral("Trip"));
    QCOMPARE(DayPlannerTitle(a, QStringLiteral("Trip")), QStringLiteral("Trip"));
}

void TestCalendarPlanner::cellsAfterLastRowUntouched()
{
    QImage img(610, 810, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {0, 0, 602, 801});
    a.DayNamesRect = {1, 2, 3, 4};
    // Each cell gets its own number in its rectangles, so a value copied from another cell would
    // show.
    for (int i = 1; i <= 42; ++i)
        a.Cells[i] = {{i, i, i, i}, 99, {i, i, i, i}};
    DrawWeekPlanner(c, a, QString());
    for (int i = 9; i <= 42; ++i) {
        QCOMPARE(a.Cells[i].iDay, 99);
        QCOMPARE(a.Cells[i].rFree, (TRect{i, i, i, i}));
    }
    QCOMPARE(a.DayNamesRect, (TRect{1, 2, 3, 4}));
}

void TestCalendarPlanner::invalidDateThrowsBeforeDrawing_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("day 0") << 1998 << 3 << 0;
    QTest::newRow("30 February") << 1998 << 2 << 30;
    QTest::newRow("month 13") << 1998 << 13 << 1;
}

// The date has to be checked before the first stroke or logged call, so a bad one leaves picture
// and log as they were.
void TestCalendarPlanner::invalidDateThrowsBeforeDrawing()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QImage img(610, 810, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QImage blank = img.copy();
    TCalendarAttributes a = englishPlanner(year, month, day, {0, 0, 602, 801});
    {
        QPainter p(&img);
        TCanvas c(&p);
        QVERIFY_THROWS_EXCEPTION(EConvertError, DrawWeekPlanner(c, a, QString()));
        QVERIFY_THROWS_EXCEPTION(EConvertError, DrawDayPlanner(c, a, QString()));
    }
    QCOMPARE(img, blank);
    TRecordingReport report(img, 96);
    QVERIFY_THROWS_EXCEPTION(EConvertError, PrintWeekPlanner(report, a, QString()));
    QVERIFY(report.Log.isEmpty());
}

// The factor 0.000694445 is slightly more than 1 / 1440, one minute as a fraction of a day.
// AddMinutes is held to it: with 1 / 1440, an hour would miss by more than QCOMPARE allows.
void TestCalendarPlanner::addMinutes_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("expected");
    QTest::newRow("an hour") << 60 << 0.25 << 0.25 + 60 * 0.000694445;
    QTest::newRow("none") << 0 << 0.5 << 0.5;
    QTest::newRow("below zero") << -600 << 0.25 << 0.0;
    QTest::newRow("back a little") << -30 << 0.25 << 0.25 - 30 * 0.000694445;
}

void TestCalendarPlanner::addMinutes()
{
    QFETCH(int, minutes);
    QFETCH(double, time);
    QFETCH(double, expected);
    QCOMPARE(AddMinutes(minutes, time), expected);
}

void TestCalendarPlanner::reportPlannerBands()
{
    QImage img(10, 10, QImage::Format_RGB32);
    TRecordingReport report(img, 600);
    TCalendarAttributes a = englishPlanner(1998, 3, 2, {300, 300, 4800, 6300});
    a.PlannerDays = 7;
    PrintWeekPlanner(report, a, QString());
    // FontHeight depends on the font now set, and printing may have left another, so the title
    // font is set again before measuring. The height is in inches, hence the factor 600.
    SetReportFont(report, a.TitleFontName, a.TitleFontSize, a.TitleFontStyle, 0);
    const int band = int(report.FontHeight() * 600 * 1.6);
    QCOMPARE(a.TitleRect, (TRect{305, 301, 4794, 301 + band}));
    const int top = 301 + band + 1;
    // Whole-number division; the remainder goes to the last row, whose text area ends at 6299 - 4
    // = 6295.
    const int H = (6299 - top) / 8;
    const int label = 300 + int(4499 * 0.15);
    QCOMPARE(a.Cells[1].rFree, (TRect{label + 4, top + 4, 4795, top + H - 4}));
    QCOMPARE(a.Cells[8].rFree.Bottom, 6295);
    QCOMPARE(a.Cells[5].iDay, 6);
    // The label column is filled one device pixel lower than its box.
    QVERIFY(report.Log.contains(QStringLiteral("FillRect %1,%2,%3,%4").arg(301).arg(top + 1).arg(label).arg(6299)));
    // Row separators at the table's top plus whole rows.
    const QString sep = QStringLiteral("MoveTo 0.5000 %1").arg(top / 600.0 + 3 * H / 600.0, 0, 'f', 4);
    // The log gives positions in inches with four decimals; 0.5000 is the left edge, 300 / 600.
    QVERIFY2(report.Log.contains(sep), qPrintable(sep));
}

DW_TEST_MAIN(TestCalendarPlanner)
#include "test_calendar_planner.moc"
