/*
 * Checks how a calendar page carries its settings into the picture on screen and the printed
 * sheet. A test builds a TCalendarPanel32, usually lets dwSetUpTablePage choose the layout, and
 * then calls RenderToBitmap or PrintTo. Results are read from ScreenGeometry after a screen
 * drawing, and from PrintGeometry or the text log of a TRecordingReport for paper. Many expected
 * figures follow from a page of 816 by 1056 pixels at 96 pixels an inch.
 */
#include "testsupport.h"
#include "calendar_testsupport.h"
#include "pageobject_fixture.h"

#include "calendar/Calpanel32.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QImage>
#include <QLocale>
#include <functional>
#include <limits>

Q_DECLARE_METATYPE(TRect)

// How the page hands its settings and geometry to the renderer on the
// screen and on paper.
class TestCalendarPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterTestClasses(); }
    // Qt Test calls this before each test function. Two tests switch to 120 pixels an inch and do
    // not switch back, so the reset keeps their setting out of the next test.
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void screenRecordAtZoom();
    void titleBandAtLeastInchAndHalf();
    void centredNumbersLeaveNoTextArea();
    void miniRecordsOnScreen();
    void printedInchRectangle();
    void printedAtOffsetAnd120Ppi();
    void printedSmallMonthsOnePixelLarger();
    void printingTwiceGivesSamePage();
    void plannersPaintAndPrint();
    void paintingNeverThrows();
    void screenAt120Ppi();
    void startTimeKeptToTimeOfDay();
    void backgroundDrawnAgainOnlyWhenThePageChanges();
};

// Each step changes one thing on a shown page, then checks that the window matches a fresh drawing
// and whether the count of background builds rose. Changes to an object must leave the count
// alone; changes to the page must raise it. Nothing is undone between steps.
void TestCalendarPage::backgroundDrawnAgainOnlyWhenThePageChanges()
{
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    window.resize(page->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *box = new TTestBox(&window);
    box->Loaded();
    page->AddObject(box, {100, 300, 220, 380});
    // Lets pending paints run now, so that adding the box is not counted against the first step.
    QCoreApplication::processEvents();

    struct Step {
        const char *what;
        std::function<void()> change;
        bool pageChanged;
    };
    // The order matters: the third step deletes the box, so no later step may touch it. The month
    // step turns 3 into 4 and wraps 12 to 1, so it lands on another valid month.
    const Step steps[] = {
        {"object moved", [&] { box->SetLeft(400); }, false},
        {"object recoloured", [&] { box->SetColor(clRed); box->Invalidate(); }, false},
        {"object gone", [&] { delete box; }, false},
        {"title font colour", [&] { page->TitleFont().SetColor(clGreen); }, true},
        {"month", [&] { page->SetMainCalMonth(page->MainCalMonth() % 12 + 1); }, true},
        {"cell text through the page", [&] { page->SetCellRtf(9, TWPRTFTextIo(QByteArray("{\\rtf1 Dentist\\par}"))); }, true},
        // The cell editor writes its cell's storage, then asks for a paint.
        {"cell text on its storage", [&] { page->GetCellRtf(10)->SetData("{\\rtf1 Swim\\par}"); page->update(); }, true},
        {"cells cleared", [&] { page->ClearAllCells(); }, true},
        {"zoom", [&] { page->SetZoom(0.75f); }, true},
    };
    for (const Step &step : steps) {
        // Taken before the change, so that a rebuild inside the setter counts as well as one in
        // the later paint.
        const int builds = page->BackgroundBuilds();
        step.change();
        QCoreApplication::processEvents();
        // What the screen shows is what a fresh drawing of the page shows.
        const QImage shown = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown == page->RenderToBitmap(), step.what);
        // RenderToBitmap has run by now, so in the steps marked false neither the grab nor that
        // fresh drawing may have rebuilt the background.
        QVERIFY2((page->BackgroundBuilds() > builds) == step.pageChanged, step.what);
    }
    // The boxes of the cleared cells came back with the drawing.
    QVERIFY(page->CellAtPoint(page->ScreenGeometry().Main.Cells[15].rFree.Left + 2,
                              page->ScreenGeometry().Main.Cells[15].rFree.Top + 2) != 0);
}

void TestCalendarPage::screenAt120Ppi()
{
    SetScreenPixelsPerInch(120);
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    const QImage img = p.RenderToBitmap();
    QCOMPARE(img.size(), QSize(1020, 1320));
    QCOMPARE(p.ScreenGeometry().Main.MinTitleHeight, 180);
    // 50, 766 and 1006 at 96 pixels an inch become 62.5, 957.5 and 1257.5 here, and the halves go
    // to the even number. The outer parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(p.ScreenGeometry().Main.CalendarRect, (TRect{62, 62, 958, 1258}));
    QVERIFY(p.ScreenGeometry().Main.DayNamesRect.Top - p.ScreenGeometry().Main.TitleRect.Top >= 180);
    // Fonts keep their point sizes: 16 points are 21 pixels at 96 but 27 here.
    QCOMPARE(p.CellFont().Height(), -27);
    QCOMPARE(p.ScreenGeometry().Main.Cells[1].iDay, 1);
}

void TestCalendarPage::startTimeKeptToTimeOfDay()
{
    TCalendarPanel32 p;
    p.SetStartTime(-0.5);
    QCOMPARE(p.StartTime(), 0.0);
    // NaN compares false with every number, so a plain test for being below zero would let it
    // through.
    p.SetStartTime(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(p.StartTime(), 0.0);
    p.SetStartTime(9.0 / 24);
    QCOMPARE(p.StartTime(), 9.0 / 24);
}

// Zoomed sizes are cut, not rounded: 816 x 0.601 = 490.4 gives 490 and 1056 x 0.601 = 634.7 gives
// 634. Fonts go the same way, from 16 points to 9.6 and then 9, and from 26 to 15.6 and then 15.
void TestCalendarPage::screenRecordAtZoom()
{
    TCalendarPanel32 p;
    p.SetZoom(0.601f);
    dwSetUpTablePage(p, loFullCalendar);
    const QImage img = p.RenderToBitmap();
    QCOMPARE(img.size(), QSize(490, 634));
    const TCalendarAttributes &a = p.ScreenGeometry().Main;
    QCOMPARE(a.CellFontSize, 9);
    QCOMPARE(a.HeadersFontSize, 9);
    QCOMPARE(a.TitleFontSize, 15);
    QCOMPARE(a.MinTitleHeight, 86);
    QCOMPARE(a.CalendarRect, (TRect{30, 30, 460, 604}));
    QCOMPARE(a.Month, 3);
    QCOMPARE(a.Year, 1998);
    QCOMPARE(a.MonthNames[3], QStringLiteral("March"));
    QCOMPARE(a.Cells[1].iDay, 1);
    // The first cell's text area, a little larger, sizes printed cell texts.
    QCOMPARE(p.CellPrintRect().Left, a.Cells[1].rFree.Left);
    QCOMPARE(p.CellPrintRect().Right, a.Cells[1].rFree.Right + 5);
    QCOMPARE(p.CellPrintRect().Bottom, a.Cells[1].rFree.Bottom + 5);
}

// The title band's lower limit is 1.5 inches at the resolution in use: 144 pixels on a 96-pixel
// screen, 900 dots on a 600-dot printer.
void TestCalendarPage::titleBandAtLeastInchAndHalf()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, LOFullCalendarLS);
    p.RenderToBitmap();
    QCOMPARE(p.ScreenGeometry().Main.MinTitleHeight, 144);
    QVERIFY(p.ScreenGeometry().Main.DayNamesRect.Top - p.ScreenGeometry().Main.TitleRect.Top >= 144);

    // The picture can be tiny because the test reads geometry, not pixels; the report's 600 dots
    // an inch sets the scale.
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes printed = p.PrintGeometry(report, 0, 0).Main;
    QCOMPARE(printed.MinTitleHeight, 900);
    QCOMPARE(printed.DayNamesRect.Top - printed.TitleRect.Top, 901);
}

void TestCalendarPage::centredNumbersLeaveNoTextArea()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    p.SetNumberPosition(cnpCenter);
    p.RenderToBitmap();
    for (int i = 1; i <= 42; ++i)
        QCOMPARE(p.ScreenGeometry().Main.Cells[i].rFree, TRect{});
    // The 5 pixels on the right and bottom are added even to an empty area, so four zeros become
    // 0, 0, 5, 5.
    QCOMPARE(p.CellPrintRect(), (TRect{0, 0, 5, 5}));
}

void TestCalendarPage::miniRecordsOnScreen()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFC12After);
    p.SetMiniCalBGColor(clYellow);
    p.SetMiniHeadersBGColor(clBlack);
    p.SetMiniShowYear(false);
    p.RenderToBitmap();
    // The last one drawn is month +12.
    const TCalendarAttributes m = p.ScreenGeometry().MiniRecord(12);
    QCOMPARE(m.BodyColor, clYellow);
    QCOMPARE(m.TitleColor, clYellow);
    QCOMPARE(m.HeadersBGColor, clBlack);
    QCOMPARE(m.NumberPosition, cnpCenter);
    // The limit of 1.5 inches for the title band holds for the main calendar, not for a small
    // month.
    QCOMPARE(m.MinTitleHeight, 0);
    QVERIFY(!m.ShowYear);
    QCOMPARE(m.CalendarBorder, p.MiniCalBorder());
    QCOMPARE(m.HeadersFontColor, p.MiniHeadersFont().Color());
    QCOMPARE(m.Month, 3);
    QCOMPARE(m.Year, 1999);
    QCOMPARE(m.CalendarRect, p.MiniRects()[12]);
    // The main calendar keeps its own white body.
    QCOMPARE(p.ScreenGeometry().Main.BodyColor, clWhite);
}

void TestCalendarPage::printedInchRectangle()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    QCOMPARE(p.MainCalendarRect(), (TRect{50, 50, 766, 1006}));
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes printed = p.PrintGeometry(report, 0, 0).Main;
    // 50 / 96 x 600 = 312.5, 766 / 96 x 600 = 4787.5, 1006 / 96 x 600 =
    // 6287.5, rounded up.
    QCOMPARE(printed.CalendarRect, (TRect{313, 313, 4788, 6288}));
    // Plain point sizes on paper.
    QCOMPARE(printed.CellFontSize, 16);
    QCOMPARE(printed.TitleFontSize, 26);
    QVERIFY(report.Log.contains(QStringLiteral("SetPen 0 0 -1 4")));
}

// Paper positions come from the screen rectangle as already rounded at 120 pixels an inch, plus
// offsets in inches. Starting from 50 / 96 instead would give 156 dots before the offset, where 62
// / 120 gives 155.
void TestCalendarPage::printedAtOffsetAnd120Ppi()
{
    SetScreenPixelsPerInch(120);
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    QCOMPARE(p.MainCalendarRect(), (TRect{62, 62, 958, 1258}));
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    p.PrintTo(report, 0.25, 1.0);
    // At 300 dots an inch: (62 / 120 + 0.25) x 300 = 155 + 75, (62 / 120 +
    // 1) x 300 = 155 + 300, (958 / 120 + 0.25) x 300 = 2395 + 75 and
    // (1258 / 120 + 1) x 300 = 3145 + 300.
    QCOMPARE(p.PrintGeometry(report, 0.25, 1.0).Main.CalendarRect, (TRect{230, 455, 2470, 3445}));
}

void TestCalendarPage::printedSmallMonthsOnePixelLarger()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loMC24Month);
    QImage tiny(8, 8, QImage::Format_RGB32);
    // At 96 dots an inch paper and screen share one scale, so the extra pixel on the right and
    // bottom is the only difference left.
    TRecordingReport report(tiny, 96);
    p.PrintTo(report, 0, 0);
    const TPageGeometry printed = p.PrintGeometry(report, 0, 0);
    // No main calendar on a page of small months.
    QCOMPARE(printed.Calendar, TCalendarKind::None);
    QCOMPARE(printed.CellCount, 0);
    const TRect &r = p.MiniRects()[24];
    const TCalendarAttributes last = printed.MiniRecord(24);
    QCOMPARE(last.CalendarRect, (TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1}));
    // Number 1 is the main month itself in this layout, so number 24 lies 23 months after March
    // 1998.
    QCOMPARE(last.Month, 2);
    QCOMPARE(last.Year, 2000);
    QCOMPARE(last.TitleFontSize, p.MiniTitleFont().Size());
}

void TestCalendarPage::printingTwiceGivesSamePage()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFC6Before6After);
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    p.PrintTo(report, 0, 0);
    const QStringList first = report.Log;
    const TCalendarAttributes firstRecord = p.PrintGeometry(report, 0, 0).Main;
    report.Log.clear();
    p.RenderToBitmap(); // a screen paint in between
    p.PrintTo(report, 0, 0);
    QCOMPARE(report.Log, first);
    const TCalendarAttributes second = p.PrintGeometry(report, 0, 0).Main;
    QCOMPARE(second.DayNamesRect, firstRecord.DayNamesRect);
    QCOMPARE(second.Cells[20].rFree, firstRecord.Cells[20].rFree);
}

void TestCalendarPage::plannersPaintAndPrint()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loWeek);
    // No day chosen yet: the week starts on the 1st.
    QCOMPARE(p.MainCalDay(), 0);
    p.RenderToBitmap();
    QCOMPARE(p.ScreenGeometry().Main.Cells[1].iDay, 1);
    QCOMPARE(p.ScreenGeometry().Main.PlannerDays, 7);
    p.SetMainCalDay(30);
    p.SetCalendarLayout(lo2Week);
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 96);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes printed = p.PrintGeometry(report, 0, 0).Main;
    QCOMPARE(printed.PlannerDays, 14);
    // Row 1 is March 30 and row 2 March 31, so row 3 is April 1. Row 15 follows the 14 days and
    // belongs to no day.
    QCOMPARE(printed.Cells[3].iDay, 1);
    QCOMPARE(printed.Cells[15].iDay, 0);
    QVERIFY(report.Log.filter(QStringLiteral("PrintCenter March 30 - April 12, 1998")).size() == 1);

    p.SetCalendarLayout(loDay15);
    p.SetStartTime(7.0 / 24);
    p.RenderToBitmap();
    QCOMPARE(p.ScreenGeometry().Main.PlannerHours, 15);
    QCOMPARE(p.ScreenGeometry().Main.StartTime, 7.0 / 24);
    QVERIFY(!p.ScreenGeometry().Main.Cells[16].rFree.IsEmpty());
}

void TestCalendarPage::paintingNeverThrows()
{
    TCalendarPanel32 p;
    p.SetMainCalYear(9999);
    p.SetMainCalMonth(12);
    // An exception from either drawing call fails the test by itself. The cast relies on layouts
    // being numbered from 0 without gaps.
    for (int l = 0; l < kCalendarLayoutCount; ++l) {
        p.SetCalendarLayout(TCalendarLayout(l));
        QImage img;
        img = p.RenderToBitmap();
        QVERIFY(!img.isNull());
        QImage tiny(8, 8, QImage::Format_RGB32);
        TRecordingReport report(tiny, 96);
        p.PrintTo(report, 0, 0);
    }
    // The months past the year 9999 stay blank; the first one is drawn.
    p.SetCalendarLayout(loMC12Month);
    const QImage img = p.RenderToBitmap();
    auto ink = [&](const TRect &r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // The first small month is December 9999. The second would be January 10000, so its rectangle
    // has to stay without ink.
    QVERIFY(ink(p.MiniRects()[1]) > 100);
    QCOMPARE(ink(p.MiniRects()[2]), 0);
    // The other end of the range: this layout also asks for six months before January of year 1.
    p.SetMainCalYear(1);
    p.SetMainCalMonth(1);
    p.SetCalendarLayout(loFC6Before6After);
    p.RenderToBitmap();
    QCOMPARE(p.ScreenGeometry().Main.Cells[1].iDay, 0); // 1 January 1 was a Monday
    QCOMPARE(p.ScreenGeometry().Main.Cells[2].iDay, 1);
}

DW_TEST_MAIN(TestCalendarPage)
#include "test_calendar_page.moc"
