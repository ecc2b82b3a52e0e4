/*
 * Checks the page arithmetic of TCalendarPanel32: page size, margins, the main rectangle, the
 * rectangles of the small months and the dates they show. A typical test gives a panel a layout,
 * date, paper or border and reads the results back through its getters; nothing is rendered.
 * Table-driven tests take their rows from the matching _data slot. The expected pixels depend on a
 * global screen resolution, which init() sets to 96 and some tests raise to 120 before they
 * measure. Small months are numbered from 1 up to MiniCount().
 */
#include "testsupport.h"
#include "calendar_testsupport.h"

#include "calendar/Calpanel32.h"
#include "platform/ScreenInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

// Qt Test can pass a type through addColumn and QFETCH only after it has been declared as a
// metatype.
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TCalendarLayout)

namespace {
// Stands for "no rectangle" in the table. In the main column it means that the layout leaves the
// main rectangle as it was; in the first column it means that no small months are shown.
const TRect kNone{-1, -1, -1, -1};
} // namespace

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included at the end of the
// file. A slot ending in _data supplies rows to the slot of the same name without the ending.
class TestCalendarGeometry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a resolution
    // of 120 set by one test or row does not leak into the next.
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void workedValues_data();
    void workedValues();
    void pageSizes_data();
    void pageSizes();
    void borderInsetMovesCalendarNotMargins();
    void zoomSizesControl();
    void januaryRollsBackIntoPreviousYear_data();
    void januaryRollsBackIntoPreviousYear();
    void decemberRollsForward();
    void miniCountKeptByLayoutsWithoutSmallMonths();
    void miniFontsKeptWithoutReset();
    void plannersArePortrait_data();
    void plannersArePortrait();
    void addMonths_data();
    void addMonths();
    void gridCoversAreaEdges_data();
    void gridCoversAreaEdges();
    void inchesTruncate();
    void everyLayoutOnA4At120Ppi();
};

void TestCalendarGeometry::workedValues_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<TRect>("margin");
    QTest::addColumn<TRect>("main");
    QTest::addColumn<TRect>("first");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<TRect>("last");
    QTest::addColumn<int>("lastMonth");
    QTest::addColumn<int>("lastYear");

    // The margin is half an inch, 48 pixels at 96 per inch, on a Letter page of 816 by 1056. The
    // usable area starts two pixels further in, at 50, and ends at 816 - 50 = 766. lm is the same
    // page turned on its side.
    const TRect pm{48, 48, 768, 1008}, lm{48, 48, 1008, 768};
    QTest::newRow("loFullCalendar") << loFullCalendar << 816 << 1056 << pm << TRect{50, 50, 766, 1006}
                                    << kNone << 0 << 0 << kNone << 0 << 0;
    QTest::newRow("loFCMinisInTitleLS")
        << loFCMinisInTitleLS << 1056 << 816 << lm << TRect{50, 50, 1006, 766}
        << TRect{62, 62, 182, 182} << 2 << 1998 << TRect{874, 62, 994, 182} << 4 << 1998;
    // Six months before March 1998 is September 1997, six after is September 1998. The upper small
    // months end at 170 and the main calendar starts four pixels lower at 174; at the foot 882 and
    // 886 repeat that gap.
    QTest::newRow("loFC6Before6After")
        << loFC6Before6After << 816 << 1056 << pm << TRect{50, 174, 766, 882}
        << TRect{50, 50, 163, 170} << 9 << 1997 << TRect{653, 886, 766, 1006} << 9 << 1998;
    QTest::newRow("loFC6Before6AfterLS")
        << loFC6Before6AfterLS << 1056 << 816 << lm << TRect{176, 50, 880, 766}
        << TRect{50, 50, 172, 163} << 9 << 1997 << TRect{886, 653, 1006, 766} << 9 << 1998;
    QTest::newRow("loFC12After")
        << loFC12After << 816 << 1056 << pm << TRect{50, 50, 766, 728}
        << TRect{50, 742, 163, 872} << 4 << 1998 << TRect{653, 874, 766, 1004} << 3 << 1999;
    QTest::newRow("loFC12AfterLS")
        << loFC12AfterLS << 1056 << 816 << lm << TRect{50, 50, 738, 766}
        << TRect{742, 50, 872, 163} << 4 << 1998 << TRect{874, 653, 1004, 766} << 3 << 1999;
    QTest::newRow("lopMC6Month")
        << lopMC6Month << 816 << 1056 << pm << kNone
        << TRect{50, 50, 404, 362} << 3 << 1998 << TRect{412, 694, 766, 1006} << 8 << 1998;
    QTest::newRow("loMC12MonthLS")
        << loMC12MonthLS << 1056 << 816 << lm << kNone
        << TRect{50, 50, 282, 284} << 3 << 1998 << TRect{774, 532, 1006, 766} << 2 << 1999;
    // Here the first small month is the page's own March 1998, so the sixtieth lies 59 months
    // later, in February 2003.
    QTest::newRow("loMC60Month")
        << loMC60Month << 816 << 1056 << pm << kNone
        << TRect{50, 50, 163, 137} << 3 << 1998 << TRect{653, 919, 766, 1006} << 2 << 2003;
    QTest::newRow("loWeek") << loWeek << 816 << 1056 << pm << TRect{50, 50, 766, 1006}
                            << kNone << 0 << 0 << kNone << 0 << 0;
}

void TestCalendarGeometry::workedValues()
{
    QFETCH(TCalendarLayout, layout);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(TRect, margin);
    QFETCH(TRect, main);
    QFETCH(TRect, first);
    QFETCH(int, firstMonth);
    QFETCH(int, firstYear);
    QFETCH(TRect, last);
    QFETCH(int, lastMonth);
    QFETCH(int, lastYear);

    TCalendarPanel32 p;
    // A sentinel shows that pages of small months leave the rectangle
    // alone: it stays the one of the layout before them.
    const TRect sentinel{50, 174, 766, 882}; // loFC6Before6After's, in the table
    p.SetCalendarLayout(loFC6Before6After);
    dwSetUpTablePage(p, layout);
    // Taken before RecalcLayout(false), so the rectangle is checked twice: as the setup left it
    // and after one more calculation, which must not move it.
    const TRect computed = p.MainCalendarRect();
    p.RecalcLayout(false);
    if (main != kNone)
        QCOMPARE(computed, main);
    QCOMPARE(p.PageWidth(), w);
    QCOMPARE(p.PageHeight(), h);
    QCOMPARE(p.MarginRect(), margin);
    if (main == kNone)
        QCOMPARE(p.MainCalendarRect(), sentinel);
    else
        QCOMPARE(p.MainCalendarRect(), main);
    // Rows without small months hold zeros as months and years, so the test has to end before it
    // compares them.
    if (first == kNone) {
        QVERIFY(!p.ShowMiniCalendars());
        return;
    }
    QVERIFY(p.ShowMiniCalendars());
    QCOMPARE(p.MiniRects()[1], first);
    QCOMPARE(p.MiniMonths()[1].Month, firstMonth);
    QCOMPARE(p.MiniMonths()[1].Year, firstYear);
    QCOMPARE(p.MiniRects()[p.MiniCount()], last);
    QCOMPARE(p.MiniMonths()[p.MiniCount()].Month, lastMonth);
    QCOMPARE(p.MiniMonths()[p.MiniCount()].Year, lastYear);
}

void TestCalendarGeometry::pageSizes_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("paper");
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    // The A4 numbers agree with 8.27 by 11.69 inches with the fraction dropped: 8.27 * 96 = 793.92
    // gives 793 and 11.69 * 120 = 1402.8 gives 1402. Rounding to nearest would break these rows.
    QTest::newRow("A4 portrait 96") << 96 << 1 << loFullCalendar << 793 << 1122;
    QTest::newRow("A4 landscape 96") << 96 << 1 << LOFullCalendarLS << 1122 << 793;
    QTest::newRow("Letter portrait 120") << 120 << 0 << loFullCalendar << 1020 << 1320;
    QTest::newRow("Letter landscape 120") << 120 << 0 << loMC60MonthLS << 1320 << 1020;
    QTest::newRow("A4 portrait 120") << 120 << 1 << loWeek << 992 << 1402;
}

void TestCalendarGeometry::pageSizes()
{
    QFETCH(int, ppi);
    QFETCH(int, paper);
    QFETCH(TCalendarLayout, layout);
    QFETCH(int, w);
    QFETCH(int, h);
    // Has to come before the page is set up, because the pixel sizes are worked out from this
    // resolution.
    SetScreenPixelsPerInch(ppi);
    TCalendarPanel32 p;
    dwSetUpTablePage(p, layout, uint8_t(paper));
    QCOMPARE(p.PageWidth(), w);
    QCOMPARE(p.PageHeight(), h);
    QCOMPARE(p.MarginRect(), (TRect{ppi / 2, ppi / 2, w - ppi / 2, h - ppi / 2}));
}

void TestCalendarGeometry::borderInsetMovesCalendarNotMargins()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Borders");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/GeoTest.wls");
    // QFile::copy does not overwrite, so a file left by a run that stopped early would make the
    // copy fail.
    QFile::remove(file);
    QVERIFY(QFile::copy(dwTestData(QStringLiteral("Borders/Frame.wls")), file));
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFCMinisInTitleLS);
    p.SetWMFBorderFile(QStringLiteral("geotest")); // any case finds the file
    QCOMPARE(p.WMFBorderFile(), QStringLiteral("geotest"));
    // With a border the calendar keeps 95 pixels from each page edge instead of 50: 1056 - 95 =
    // 961 and 816 - 95 = 721. MarginRect() does not show this inset.
    QCOMPARE(p.MainCalendarRect(), (TRect{95, 95, 961, 721}));
    QCOMPARE(p.MarginRect(), (TRect{48, 48, 1008, 768}));

    // No portrait file: the name stays and so does the inset.
    p.SetCalendarLayout(loFullCalendar);
    QCOMPARE(p.WMFBorderFile(), QStringLiteral("geotest"));
    QCOMPARE(p.MainCalendarRect(), (TRect{95, 95, 721, 961}));

    p.SetWMFBorderFile(QString());
    QCOMPARE(p.MainCalendarRect(), (TRect{50, 50, 766, 1006}));

    // A missing border keeps the page without one.
    p.SetWMFBorderFile(QStringLiteral("NoSuchBorder"));
    QCOMPARE(p.WMFBorderFile(), QString());
    QFile::remove(file);
    // rmdir removes only an empty directory, so other borders kept in this folder survive the
    // test.
    QDir().rmdir(folder);
}

void TestCalendarGeometry::zoomSizesControl()
{
    TCalendarPanel32 p;
    p.SetZoom(0.601f);
    dwSetUpTablePage(p, loFullCalendar);
    // The control is the page times the zoom with the fraction dropped: 816 * 0.601 = 490.4 and
    // 1056 * 0.601 = 634.7.
    QCOMPARE(p.width(), 490);
    QCOMPARE(p.height(), 634);
    // The geometry stays at 100 %.
    QCOMPARE(p.MainCalendarRect(), (TRect{50, 50, 766, 1006}));
}

void TestCalendarGeometry::januaryRollsBackIntoPreviousYear_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    // Both rows start from January 1998: one month back is December 1997, six months back is July
    // 1997.
    QTest::newRow("minis in title") << loFCMinisInTitle << 12 << 1997;
    QTest::newRow("6 before 6 after") << loFC6Before6After << 7 << 1997;
}

void TestCalendarGeometry::januaryRollsBackIntoPreviousYear()
{
    QFETCH(TCalendarLayout, layout);
    QFETCH(int, month);
    QFETCH(int, year);
    TCalendarPanel32 p;
    p.SetMainCalMonth(1);
    p.SetMainCalYear(1998);
    p.SetCalendarLayout(layout);
    QCOMPARE(p.MiniMonths()[1].Month, month);
    QCOMPARE(p.MiniMonths()[1].Year, year);
}

void TestCalendarGeometry::decemberRollsForward()
{
    TCalendarPanel32 p;
    p.SetMainCalMonth(12);
    p.SetMainCalYear(1999);
    p.SetCalendarLayout(loFCMinisInTitleLS);
    QCOMPARE(p.MiniMonths()[2].Month, 1);
    QCOMPARE(p.MiniMonths()[2].Year, 2000);
    QCOMPARE(p.MiniMonths()[1].Month, 11);
    p.SetCalendarLayout(loFC12After);
    // Twelve months ahead is the same month again, so only the year shows that the carry took
    // place.
    QCOMPARE(p.MiniMonths()[12].Month, 12);
    QCOMPARE(p.MiniMonths()[12].Year, 2000);
}

void TestCalendarGeometry::miniCountKeptByLayoutsWithoutSmallMonths()
{
    TCalendarPanel32 p;
    p.SetCalendarLayout(loMC24Month);
    QCOMPARE(p.MiniCount(), 24);
    p.SetCalendarLayout(loFullCalendar);
    // The count outlives the layout that set it, so it does not tell whether small months are
    // shown. Ask ShowMiniCalendars() before looping up to MiniCount().
    QCOMPARE(p.MiniCount(), 24);
    QVERIFY(!p.ShowMiniCalendars());
    QVERIFY(p.ShowMonthCalendar());
    QVERIFY(!p.IsPlanner());
}

void TestCalendarGeometry::miniFontsKeptWithoutReset()
{
    TCalendarPanel32 p;
    p.SetCalendarLayout(loMC60Month);
    // Passing true resets the small-month fonts to sizes that suit the layout: a title of 8 for
    // sixty months, 18 for six. A change of layout alone keeps the sizes already there.
    p.RecalcLayout(true);
    QCOMPARE(p.MiniTitleFont().Size(), 8);
    QCOMPARE(p.MiniHeadersFont().Size(), 6);
    p.SetCalendarLayout(lopMC6Month);
    QCOMPARE(p.MiniTitleFont().Size(), 8);
    QCOMPARE(p.MiniHeadersFont().Size(), 6);
    QCOMPARE(p.MiniCellFont().Size(), 6);
    p.RecalcLayout(true);
    QCOMPARE(p.MiniTitleFont().Size(), 18);
    QCOMPARE(p.MiniCellFont().Size(), 14);
}

void TestCalendarGeometry::plannersArePortrait_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::newRow("week") << loWeek;
    QTest::newRow("two weeks") << lo2Week;
    QTest::newRow("day 10") << loDay10;
    QTest::newRow("day 15") << loDay15;
}

void TestCalendarGeometry::plannersArePortrait()
{
    QFETCH(TCalendarLayout, layout);
    TCalendarPanel32 p;
    // Starting from a landscape layout makes the planner turn the page upright itself. The later
    // request for landscape must then have no effect, which leaves Letter's short side, 816, as
    // the width.
    p.SetCalendarLayout(loMC12MonthLS);
    p.SetCalendarLayout(layout);
    p.SetCalendarOrientation(coLandscape);
    QCOMPARE(p.CalendarOrientation(), coPortrait);
    QCOMPARE(p.PageWidth(), 816);
    QVERIFY(p.IsPlanner());
    QVERIFY(!p.ShowMonthCalendar());
    QVERIFY(!p.ShowMiniCalendars());
}

void TestCalendarGeometry::addMonths_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("em");
    QTest::addColumn<int>("ey");
    QTest::newRow("zero") << 5 << 2001 << 0 << 5 << 2001;
    QTest::newRow("forward in year") << 3 << 1998 << 5 << 8 << 1998;
    QTest::newRow("past December") << 11 << 1998 << 2 << 1 << 1999;
    QTest::newRow("back past January") << 2 << 1998 << -3 << 11 << 1997;
    QTest::newRow("59 forward") << 3 << 1998 << 59 << 2 << 2003;
    // Counted in months, 2000 * 12 + 0 - 25 = 23975 = 1997 * 12 + 11, which is December 1997.
    QTest::newRow("25 back") << 1 << 2000 << -25 << 12 << 1997;
}

void TestCalendarGeometry::addMonths()
{
    QFETCH(int, m);
    QFETCH(int, y);
    QFETCH(int, n);
    // AddMonths changes m and y in place; QTEST then compares them with the em and ey columns of
    // the current row.
    TCalendarPanel32::AddMonths(m, y, n);
    QTEST(m, "em");
    QTEST(y, "ey");
}

void TestCalendarGeometry::gridCoversAreaEdges_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    // Walks the enum by value, so the layouts from lopMC6Month to loMC60MonthLS must stay next to
    // each other with nothing but pages of small months between them.
    for (int l = lopMC6Month; l <= loMC60MonthLS; ++l)
        QTest::newRow(qPrintable(CalendarLayoutName(TCalendarLayout(l)))) << TCalendarLayout(l);
}

// Small months fill the standard rectangle row by row: same sizes, no
// overlaps, the last row and column on the area's edges.
void TestCalendarGeometry::gridCoversAreaEdges()
{
    QFETCH(TCalendarLayout, layout);
    TCalendarPanel32 p;
    dwSetUpTablePage(p, layout);
    // The fixed 50 is the 48-pixel margin plus two and holds only at the 96 pixels per inch set by
    // init().
    const TRect S{50, 50, p.PageWidth() - 50, p.PageHeight() - 50};
    const TRect &a = p.MiniRects()[1];
    const TRect &z = p.MiniRects()[p.MiniCount()];
    QCOMPARE(a.Left, S.Left);
    QCOMPARE(a.Top, S.Top);
    QCOMPARE(z.Right, S.Right);
    QCOMPARE(z.Bottom, S.Bottom);
    for (int i = 1; i <= p.MiniCount(); ++i) {
        const TRect &r = p.MiniRects()[i];
        // Equal sizes mean that spare pixels go into the gaps. For lopMC6Month two columns of 354
        // in a width of 716 leave a gap of 8: 50 to 404, then 412 to 766.
        QCOMPARE(r.Width(), a.Width());
        QCOMPARE(r.Height(), a.Height());
        if (i > 1) {
            const TRect &prev = p.MiniRects()[i - 1];
            // A month further right than its predecessor is in the same row and may touch its
            // right edge but not cross it. Otherwise a new row has begun, which must start at or
            // below the predecessor's bottom.
            QVERIFY(r.Left > prev.Left ? r.Left >= prev.Right : r.Top >= prev.Bottom);
        }
        // Fresh copies in each pass, because AddMonths overwrites its arguments. Month i lies i -
        // 1 months after March 1998.
        int m = 3, y = 1998;
        TCalendarPanel32::AddMonths(m, y, i - 1);
        QCOMPARE(p.MiniMonths()[i].Month, m);
        QCOMPARE(p.MiniMonths()[i].Year, y);
    }
}

void TestCalendarGeometry::inchesTruncate()
{
    TCalendarPanel32 p;
    QCOMPARE(p.InchesToPixels(0.5f), 48);
    // The fraction is dropped: 1.8 * 96 = 172.8 gives 172 and 3.4 * 96 = 326.4 gives 326.
    QCOMPARE(p.InchesToPixels(1.8f), 172);
    QCOMPARE(p.InchesToPixels(3.4f), 326);
    QCOMPARE(p.InchesToPixels(0.97f), 93);
    // The existing panel must follow the new resolution at once. Further down, 1.8f * 120 is about
    // 215.999994; a product held in single precision would round to 216, so the multiplication has
    // to keep more digits than that.
    SetScreenPixelsPerInch(120);
    QCOMPARE(p.InchesToPixels(0.5f), 60);
    // 1.8 held in single precision is a hair below 1.8.
    QCOMPARE(p.InchesToPixels(1.8f), 215);
}

void TestCalendarGeometry::everyLayoutOnA4At120Ppi()
{
    SetScreenPixelsPerInch(120);
    for (int l = 0; l < kCalendarLayoutCount; ++l) {
        // A new panel for each layout, so that no rectangle or count from the layout before can
        // satisfy the checks.
        TCalendarPanel32 p;
        dwSetUpTablePage(p, TCalendarLayout(l), 1);
        // Up to 17 the odd layout values are landscape and the even ones portrait; above 17 the
        // page is expected upright. A layout inserted below 18 would upset this rule.
        const bool land = l <= 17 && l % 2 == 1;
        QCOMPARE(p.PageWidth(), land ? 1402 : 992);
        QCOMPARE(p.PageHeight(), land ? 992 : 1402);
        const TRect page{0, 0, p.PageWidth(), p.PageHeight()};
        if (p.ShowMonthCalendar() || p.IsPlanner()) {
            // 60 pixels is the half-inch margin at 120 per inch.
            QVERIFY(p.MainCalendarRect().Left >= 60 && p.MainCalendarRect().Right <= page.Right - 60);
            QVERIFY(p.MainCalendarRect().Top >= 60 && p.MainCalendarRect().Bottom <= page.Bottom - 60);
        }
        for (int k = 1; p.ShowMiniCalendars() && k <= p.MiniCount(); ++k) {
            const TRect &r = p.MiniRects()[k];
            // An empty rectangle could still lie within the margins, hence the separate IsEmpty()
            // check.
            QVERIFY2(r.Left >= 60 && r.Top >= 60 && r.Right <= page.Right - 60 &&
                         r.Bottom <= page.Bottom - 60 && !r.IsEmpty(),
                     qPrintable(QStringLiteral("layout %1 mini %2").arg(l).arg(k)));
        }
    }
}

DW_TEST_MAIN(TestCalendarGeometry)
#include "test_calendar_geometry.moc"
