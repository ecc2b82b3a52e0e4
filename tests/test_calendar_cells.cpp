// Day cells of the page: hit tests, stepping, click routing and object
// creation by the drawing tools.
#include "testsupport.h"
#include "pageobject_fixture.h"

#include "calendar/Calpanel32.h"

#include <QWidget>
#include <stdexcept>

namespace {

// One call of ClickedInCellEvent, with its arguments copied so that they can be compared after the
// handler has returned. `storage` keeps only the pointer, so the test can check it by identity.
struct CellCall {
    TRect total, free;
    int cell = 0, day = 0;
    TWPRtfStorage *storage = nullptr;
};

// A page showing `month` of `year` with Sunday-first weeks, drawn once so
// that its cells have their rectangles.
void drawnMonth(TCalendarPanel32 &p, int month, int year, TCalendarLayout layout = loFullCalendar)
{
    // The settings come first and the drawing last, so that the boxes match them. The day of the
    // month is not set here; a caller that needs one sets it and draws again.
    p.SetCalendarLayout(layout);
    p.SetMainCalYear(year);
    p.SetMainCalMonth(month);
    p.SetStartOfWeek(1);
    p.RenderToBitmap();
}

// The callbacks hold `log` by pointer, so the list must live for as long as the kind can be used.
TPageObjectKind boxKind(QStringList *log)
{
    TPageObjectKind k;
    k.Create = [log](QObject *owner, TCalendarPanel32 &page) -> TKGraphicControl * {
        *log << QStringLiteral("create %1").arg(page.PanelState());
        return new TTestBox(owner);
    };
    k.AfterAdd = [log](TKGraphicControl *o) {
        *log << QStringLiteral("after %1 in panel %2").arg(o->objectName()).arg(o->Panel() != nullptr);
    };
    return k;
}

// Stand-ins for the super-text class the page asks about.
class TSuperStandIn : public TTestBox {
public:
    using TTestBox::TTestBox;
    static const TTypeInfo &StaticTypeInfo()
    {
        // Registered under the name TKSuperText, not the C++ name. The static local gives the same
        // info object on each call, so registering and unregistering refer to the same entry.
        static const TTypeInfo info = TClassBuilder<TSuperStandIn>(QStringLiteral("TKSuperText"))
                                          .Inherits<TTestBox>(TTestBox::StaticTypeInfo())
                                          .Build();
        return info;
    }
};
class TSuperChild : public TSuperStandIn {
public:
    using TSuperStandIn::TSuperStandIn;
    static const TTypeInfo &StaticTypeInfo()
    {
        // The name here is an ordinary one; only the inherited info ties this class to
        // TKSuperText. It lets `queries` check that a derived object counts too.
        static const TTypeInfo info = TClassBuilder<TSuperChild>(QStringLiteral("TSuperChild"))
                                          .Inherits<TSuperStandIn>(TSuperStandIn::StaticTypeInfo())
                                          .Build();
        return info;
    }
};

} // namespace

// Each test builds its own page, so what they share is the registries of classes and object kinds;
// tests that add entries there remove them again at their end. A slot ending in `_data` fills the
// table for the slot it is named after, which Qt Test then runs once per row.
class TestCalendarCells : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterTestClasses(); }
    void hitTestsUseLastDrawing();
    void cellOfDay_data();
    void cellOfDay();
    void cellOfDate_data();
    void cellOfDate();
    void clearAllCellsKeepsDays();
    void cellAccessOutOfRange();
    void cellEventParameters();
    void steppingNeedsTextAreas();
    void undrawnCellsHaveNoDayOrBox_data();
    void undrawnCellsHaveNoDayOrBox();
    void clickRouting_data();
    void clickRouting();
    void clickOnObjectOverCell();
    void createObjectMinimumSize();
    void createObjectReentryAndErrors();
    void queries();
};

void TestCalendarCells::hitTestsUseLastDrawing()
{
    TCalendarPanel32 p;
    drawnMonth(p, 3, 1998);
    const TRect r = p.ScreenGeometry().Main.Cells[10].rTotal;
    QVERIFY(!r.IsEmpty());
    // Boxes are half open: left and top belong to the cell, right and bottom do not. The last
    // pixel inside is therefore (Right - 1, Bottom - 1).
    QCOMPARE(p.CellAtPoint(r.Left, r.Top), 10);
    QCOMPARE(p.CellAtPoint(r.Right - 1, r.Bottom - 1), 10);
    QVERIFY(p.CellAtPoint(r.Right, r.Top) != 10);
    QVERIFY(p.IsPointInCell(r.Left, r.Top));
    // Cells are numbered from 1, so 0 means that the point is in no cell.
    QCOMPARE(p.CellAtPoint(0, 0), 0);
    QVERIFY(!p.IsPointInCell(0, 0));
    // At another zoom the next drawing moves the boxes with it.
    p.SetZoom(0.5f);
    p.RenderToBitmap();
    const TRect half = p.ScreenGeometry().Main.Cells[10].rTotal;
    // Shows that the box really moved; otherwise the next check could pass with the old
    // rectangles.
    QVERIFY(half.Left < r.Left);
    QCOMPARE(p.CellAtPoint(half.Left, half.Top), 10);
}

void TestCalendarCells::cellOfDay_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("cell");
    // March 1998 and June 2025 begin on a Sunday.
    QTest::newRow("31 days, no day") << 3 << 1998 << 0 << 32;
    // Day 0 asks for the first cell without a day. These months start in cell 1, so day n is in
    // cell n and the first free cell follows the last day: 30 + 1 = 31 here, 31 + 1 = 32 above.
    QTest::newRow("30 days, no day") << 6 << 2025 << 0 << 31;
    QTest::newRow("the 5th") << 3 << 1998 << 5 << 5;
    // A day the month does not have gives -1, unlike a point outside the cells, which gives 0.
    QTest::newRow("day 32") << 3 << 1998 << 32 << -1;
}

void TestCalendarCells::cellOfDay()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, day);
    QFETCH(int, cell);
    TCalendarPanel32 p;
    drawnMonth(p, month, year);
    QCOMPARE(p.CellOfDay(day), cell);
}

void TestCalendarCells::cellOfDate_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("firstDay");  // of December 1997
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("cell");
    // The week from Sunday 28 December 1997 shows 28-31 Dec and 1-3 Jan.
    QTest::newRow("week, first row") << int(loWeek) << 28 << QDate(1997, 12, 28) << 1;
    QTest::newRow("week, next year") << int(loWeek) << 28 << QDate(1998, 1, 1) << 5;
    // The date is in the month the page is set to, but not in the row of days shown.
    QTest::newRow("week, day not shown") << int(loWeek) << 28 << QDate(1997, 12, 1) << -1;
    // 4 January is 28 December plus seven days, the first date past the row.
    QTest::newRow("week, after its span") << int(loWeek) << 28 << QDate(1998, 1, 4) << -1;
    // 28 December is cell 1, so 10 January, 13 days later, is cell 14.
    QTest::newRow("two weeks, last row") << int(lo2Week) << 28 << QDate(1998, 1, 10) << 14;
    // December 1997 begins on a Monday.
    QTest::newRow("month") << int(loFullCalendar) << 1 << QDate(1997, 12, 31) << 31 + 1;
    // The month layout has blank cells after the 31st, but they do not stand for dates of the next
    // month.
    QTest::newRow("month, next month") << int(loFullCalendar) << 1 << QDate(1998, 1, 1) << -1;
    // The answer is -1 even for the very day the page is set to.
    QTest::newRow("day planner") << int(loDay10) << 28 << QDate(1997, 12, 28) << -1;
    QTest::newRow("invalid date") << int(loWeek) << 28 << QDate() << -1;
}

void TestCalendarCells::cellOfDate()
{
    QFETCH(int, layout);
    QFETCH(int, firstDay);
    QFETCH(QDate, date);
    QFETCH(int, cell);
    TCalendarPanel32 p;
    drawnMonth(p, 12, 1997, TCalendarLayout(layout));
    // drawnMonth leaves the day alone, and the week layouts start from it, so it is set here and
    // the page drawn again.
    p.SetMainCalDay(firstDay);
    p.RenderToBitmap();
    QCOMPARE(p.CellOfDate(date), cell);
    // The way back from cell to date must agree; rows that expect -1 have no cell to ask.
    if (cell > 0) QCOMPARE(p.CellDate(cell), date);
}

void TestCalendarCells::clearAllCellsKeepsDays()
{
    TCalendarPanel32 p;
    drawnMonth(p, 3, 1998);
    p.SetCellRtf(5, TWPRTFTextIo(QByteArray("{\\rtf1 hello\\par}")));
    QVERIFY(p.HasCellContents());
    // Taken before clearing, which empties the rectangle; the same point is tested again after the
    // redraw.
    const TRect r = p.ScreenGeometry().Main.Cells[5].rTotal;
    p.ClearAllCells();
    QVERIFY(!p.HasCellContents());
    QVERIFY(!p.IsPointInCell(r.Left + 1, r.Top + 1));
    QCOMPARE(p.CellOfDay(5), 5);
    // The storage object itself stays after clearing; only its text is gone.
    QVERIFY(p.CellStorage(5)->RtfBytes().isEmpty());
    // The page's record shows the cells as the hit tests see them.
    QCOMPARE(p.MainAttributes().Cells[5].rTotal, TRect{});
    QCOMPARE(p.MainAttributes().Cells[5].iDay, 5);
    p.RenderToBitmap();
    QVERIFY(p.IsPointInCell(r.Left + 1, r.Top + 1));
    QCOMPARE(p.MainAttributes().Cells[5].rTotal, r);
}

void TestCalendarCells::cellAccessOutOfRange()
{
    TCalendarPanel32 p;
    // Valid cells are 1 to 42, so 0 and 43 are the nearest numbers outside. Reading them gives
    // null, and writing to them below is ignored.
    QVERIFY(!p.GetCellRtf(43));
    QVERIFY(!p.GetCellRtf(0));
    QCOMPARE(p.CellDay(-1), 0);
    p.SetCellRtf(0, TWPRTFTextIo(QByteArray("{\\rtf1 x\\par}")));
    p.SetCellRtf(43, TWPRTFTextIo(QByteArray("{\\rtf1 x\\par}")));
    QVERIFY(!p.HasCellContents());
    // The live content object.
    p.GetCellRtf(2)->SetData("{\\rtf1 live\\par}");
    // Text set through the pointer from GetCellRtf is seen through CellStorage without any call to
    // store it.
    QCOMPARE(p.CellStorage(2)->RtfText().PlainText(), QStringLiteral("live"));
}

void TestCalendarCells::cellEventParameters()
{
    TCalendarPanel32 p;
    p.SetZoom(0.601f);
    drawnMonth(p, 3, 1998);
    // A screen paint gives the page canvas the cell font at the zoom.
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    // repaint() paints before it returns, so the canvas has its font by the time the events are
    // fired.
    p.repaint();
    QList<CellCall> calls;
    QStringList fonts;
    p.ClickedInCellEvent = [&](TCanvas &canvas, TRect total, TRect free, int cell, int day,
                               TWPRtfStorage *&storage) {
        fonts << QStringLiteral("%1 %2").arg(canvas.Font.Name()).arg(canvas.Font.Size());
        calls << CellCall{total, free, cell, day, storage};
    };
    const TRect r = p.ScreenGeometry().Main.Cells[9].rTotal;
    p.FireCellEventAt(r.Left + 2, r.Top + 2);
    // Cell 40 lies after the 31st and still raises the event, with day 0. Number 43 and the point
    // (-5, -5) name no cell and raise nothing, which leaves two calls.
    p.FireCellEvent(40);
    p.FireCellEvent(43);
    p.FireCellEventAt(-5, -5);
    // Checked before the indexing below, since a failed QCOMPARE leaves the function.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(fonts.value(0), QStringLiteral("Times New Roman 9"));
    QCOMPARE(calls[0].cell, 9);
    QCOMPARE(calls[0].day, 9);
    QCOMPARE(calls[0].total, r);
    QCOMPARE(calls[0].free, p.ScreenGeometry().Main.Cells[9].rFree);
    QCOMPARE(calls[0].storage, p.CellStorage(9));
    QCOMPARE(calls[1].cell, 40);
    QCOMPARE(calls[1].day, 0);
}

void TestCalendarCells::steppingNeedsTextAreas()
{
    TCalendarPanel32 p;
    QList<int> cells;
    p.ClickedInCellEvent = [&](TCanvas &, TRect, TRect, int cell, int, TWPRtfStorage *&) { cells << cell; };
    drawnMonth(p, 3, 1998);
    p.FireNextCellEvent(31);   // into day-less cell 32
    p.FirePreviousCellEvent(1);
    p.FirePreviousCellEvent(2);
    p.FireNextCellEvent(42);
    // Cell 1 would be a valid target, but the starting cell must be valid as well. Of the five
    // steps only 31 to 32 and 2 to 1 raise an event.
    p.FireNextCellEvent(0);
    QCOMPARE(cells, (QList<int>{32, 1}));
    cells.clear();
    // With the number in the centre, stepping raises nothing. Cells 4 and 6 both exist and have
    // days, so the number's position alone explains the empty list.
    p.SetNumberPosition(cnpCenter);
    p.RenderToBitmap();
    p.FireNextCellEvent(5);
    p.FirePreviousCellEvent(5);
    QVERIFY(cells.isEmpty());
}

void TestCalendarCells::undrawnCellsHaveNoDayOrBox_data()
{
    QTest::addColumn<int>("layout");
    // `drawn` is the highest cell number the layout fills, 0 if it fills none. A week has 8: its
    // seven dates and one more.
    QTest::addColumn<int>("drawn");
    QTest::newRow("week") << int(loWeek) << 8;
    QTest::newRow("two weeks") << int(lo2Week) << 15;
    QTest::newRow("ten hours") << int(loDay10) << 11;
    QTest::newRow("small months") << int(loMC12Month) << 0;
}

void TestCalendarCells::undrawnCellsHaveNoDayOrBox()
{
    QFETCH(int, layout);
    QFETCH(int, drawn);
    TCalendarPanel32 p;
    drawnMonth(p, 3, 1998);
    // A full month is drawn first so that the higher cells hold days and boxes which the change of
    // layout has to clear. Cell 30 has a day now and must have none in any of the layouts tested.
    QCOMPARE(p.CellDay(40), 0);
    QCOMPARE(p.CellDay(30), 30);
    p.SetCalendarLayout(TCalendarLayout(layout));
    p.RenderToBitmap();
    for (int i = drawn + 1; i <= 42; ++i) {
        QCOMPARE(p.CellDay(i), 0);
        QCOMPARE(p.ScreenGeometry().Main.Cells[i].rTotal, TRect{});
        QCOMPARE(p.ScreenGeometry().Main.Cells[i].rFree, TRect{});
    }
    // The loop shows that nothing lies beyond `drawn`; this shows that `drawn` itself is filled.
    // Together they fix the boundary from both sides.
    if (drawn)
        QVERIFY(!p.ScreenGeometry().Main.Cells[drawn].rFree.IsEmpty());
    // Printing does the same with its own records and leaves the screen's.
    const TCalendarAttributes screen = p.ScreenGeometry().Main;
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes printed = p.PrintGeometry(report, 0, 0).Main;
    for (int i = drawn + 1; i <= 42; ++i)
        QCOMPARE(printed.Cells[i].rTotal, TRect{});
    for (int i = 1; i <= 42; ++i)
        QCOMPARE(p.ScreenGeometry().Main.Cells[i].rTotal, screen.Cells[i].rTotal);
}

void TestCalendarCells::clickRouting_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("tool");
    // The handlers' log in order. An area's own handler comes before OnClick, a cell raises its
    // event without OnClick, and a drawing tool silences them all.
    QTest::addColumn<QStringList>("events");
    const int month = loFullCalendar;
    QTest::newRow("title band") << month << "title" << int(psPointing)
                                << QStringList{"header", "click"};
    QTest::newRow("day names") << month << "days" << int(psPointing)
                               << QStringList{"days", "click"};
    QTest::newRow("cell") << month << "cell" << int(psPointing) << QStringList{"cell 3"};
    QTest::newRow("small months") << int(loMC12Month) << "middle" << int(psPointing)
                                  << QStringList{"click"};
    QTest::newRow("planner row") << int(loWeek) << "cell" << int(psPointing)
                                 << QStringList{"cell 3"};
    QTest::newRow("drawing tool") << month << "cell" << int(psLabel) << QStringList{};
}

void TestCalendarCells::clickRouting()
{
    QFETCH(int, layout);
    QFETCH(QString, where);
    QFETCH(int, tool);
    QFETCH(QStringList, events);
    TCalendarPanel32 p;
    drawnMonth(p, 3, 1998, TCalendarLayout(layout));
    QStringList log;
    // A failed QCOMPARE in here leaves only the lambda, so "header" would then be missing from the
    // log as well.
    p.OnClickedHeader = [&](TCalendarPanel32 *s) { QCOMPARE(s, &p); log << "header"; };
    p.OnClickedDaysArea = [&](TCalendarPanel32 *) { log << "days"; };
    p.OnClick = [&](TCalendarPanel32 *) { log << "click"; };
    p.ClickedInCellEvent = [&](TCanvas &, TRect, TRect, int cell, int, TWPRtfStorage *&) {
        log << QStringLiteral("cell %1").arg(cell);
    };
    p.SetPanelState(TLPanelState(tool));
    TRect r;
    if (where == QLatin1String("title"))
        r = p.ScreenGeometry().Main.TitleRect;
    else if (where == QLatin1String("days"))
        r = p.ScreenGeometry().Main.DayNamesRect;
    else if (where == QLatin1String("cell"))
        r = p.ScreenGeometry().Main.Cells[3].rTotal;
    else
        r = {p.width() / 2, p.height() / 2, p.width() / 2 + 1, p.height() / 2 + 1};
    // For "middle" the rectangle is one pixel wide and high, so integer halving gives back its
    // left and top: with a width of 800, (400 + 401) / 2 = 400.
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    // Press and release as the mouse gives them.
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(x, y));
    QCOMPARE(log, events);
}

void TestCalendarCells::clickOnObjectOverCell()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    drawnMonth(*p, 3, 1998);
    int cells = 0;
    p->ClickedInCellEvent = [&](TCanvas &, TRect, TRect, int, int, TWPRtfStorage *&) { ++cells; };
    const TRect r = p->ScreenGeometry().Main.Cells[5].rTotal;
    auto *box = new TTestBox(&window);
    // The box covers only the cell's top left corner. The first click lands on it and must not
    // reach the cell; the second is in the same cell but clear of the box.
    p->AddObject(box, {r.Left, r.Top, r.Left + 30, r.Top + 30});
    p->Click(r.Left + 5, r.Top + 5);
    QCOMPARE(cells, 0);
    p->Click(r.Right - 2, r.Bottom - 2);
    QCOMPARE(cells, 1);
}

void TestCalendarCells::createObjectMinimumSize()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    QStringList log;
    TPageObjectKind kind = boxKind(&log);
    kind.FirstEdit = [&](TKGraphicControl *o) {
        log << QStringLiteral("edit with tool %1 cursor %2").arg(p->PanelState()).arg(p->ScreenCursor());
        // The new object is owned by the page's parent, not by the page.
        QCOMPARE(o->parent(), &window);
    };
    RegisterPageObjectKind(psFlatCalendar, kind);
    p->SetPanelState(psFlatCalendar);
    QVERIFY(!p->Pointing());
    // A 10 x 5 drag at (100, 100), released with the mouse.
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(p, QPoint(110, 105));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(110, 105));
    QCOMPARE(p->ObjectCount(), 1);
    // The drag is below the minimum both ways, so the width of 10 grows to 50 and the height of 5
    // to 15, while the top left corner stays.
    QCOMPARE(p->Object(0)->BoundsRect(), (TRect{100, 100, 150, 115}));
    // The tool is still selected while the object is made, but tool and cursor are back to 0
    // before FirstEdit runs.
    QCOMPARE(log, (QStringList{"create 5", "after Special1 in panel 1", "edit with tool 0 cursor 0"}));
    QVERIFY(p->Pointing());
    // A large rectangle keeps its size; no tool, nothing created.
    p->CreateObjectInRect({0, 0, 200, 100});
    QCOMPARE(p->ObjectCount(), 1);
    // Creating an object puts the page back to pointing, so the tool has to be chosen again for
    // the next one.
    p->SetPanelState(psFlatCalendar);
    p->CreateObjectInRect({0, 0, 200, 100});
    QCOMPARE(p->Object(1)->BoundsRect(), (TRect{0, 0, 200, 100}));
    // The kind's callbacks refer to locals of this test, so it must not stay registered after they
    // are gone.
    UnregisterPageObjectKind(psFlatCalendar);
}

void TestCalendarCells::createObjectReentryAndErrors()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    QStringList log;
    TPageObjectKind kind = boxKind(&log);
    int nested = 0;
    kind.FirstEdit = [&](TKGraphicControl *) {
        // A mouse release inside the dialog asks again: nothing happens.
        QVERIFY(p->IsCreatingObject());
        // The page has already gone back to pointing here. Choosing the tool again makes sure that
        // the guard, and not a missing tool, is what stops the nested call.
        p->SetPanelState(psImage);
        p->CreateObjectInRect({5, 5, 80, 80});
        ++nested;
        throw std::runtime_error("dialog failed");
    };
    RegisterPageObjectKind(psImage, kind);
    p->SetPanelState(psImage);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, p->CreateObjectInRect({1, 1, 90, 90}));
    // Had the nested call made an object, FirstEdit would have run again and counted more than
    // once.
    QCOMPARE(nested, 1);
    // The object was added before FirstEdit threw, and it stays on the page. The exception reaches
    // the caller.
    QCOMPARE(p->ObjectCount(), 1);
    QVERIFY(!p->IsCreatingObject());
    // The guard is clear again: the next one is made.
    kind.FirstEdit = nullptr;
    RegisterPageObjectKind(psImage, kind);
    // No SetPanelState is needed: FirstEdit chose psImage after the page had reset the tool, and
    // that choice still stands.
    p->CreateObjectInRect({1, 1, 90, 90});
    QCOMPARE(p->ObjectCount(), 2);
    UnregisterPageObjectKind(psImage);
}

void TestCalendarCells::queries()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    p->SetCalendarLayout(loFullCalendar);
    QVERIFY(p->HasDayCells());
    p->SetCalendarLayout(loMC24Month);
    QVERIFY(!p->HasDayCells());
    p->SetCalendarLayout(loDay15);
    QVERIFY(p->HasDayCells());
    p->hide();
    // The layout still has cells; being hidden is enough to make the answer false.
    QVERIFY(!p->HasDayCells());
    QVERIFY(!p->HasObjects());
    p->AddObject(new TTestBox(&window), {0, 0, 40, 40});
    QVERIFY(p->HasObjects());
    QVERIFY(!p->HasSuperText());
    // An object of the super-text class (or of one derived from it).
    RegisterClass<TSuperStandIn>(TSuperStandIn::StaticTypeInfo());
    RegisterClass<TSuperChild>(TSuperChild::StaticTypeInfo());
    p->AddObject(new TSuperChild(&window), {50, 50, 90, 90});
    // An ordinary box goes on last, so the query has to look past the most recently added object.
    p->AddObject(new TTestBox(&window), {60, 60, 90, 90});
    QVERIFY(p->HasSuperText());
    UnregisterClass(TSuperChild::StaticTypeInfo());
    UnregisterClass(TSuperStandIn::StaticTypeInfo());
    // The same objects are still on the page. The answer changes because their classes are no
    // longer registered.
    QVERIFY(!p->HasSuperText());
}

DW_TEST_MAIN(TestCalendarCells)
#include "test_calendar_cells.moc"
