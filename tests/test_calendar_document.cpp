// The calendar document apart from any widget: read, written and changed
// without one; and the page's geometry asked before anything was painted.
#include "testsupport.h"
#include "calendar_testsupport.h"
#include "pageobject_fixture.h"

#include "calendar/Caldocument.h"
#include "calendar/Calfiles.h"
#include "calendar/Calpainter.h"
#include "calendar/Calpanel32.h"
#include "platform/Report.h"

#include <QDir>
#include <QLocale>

Q_DECLARE_METATYPE(TRect)

namespace {

QString seedPath(const QString &name)
{
    return QStringLiteral(DW_TEST_DATA "/../../fuzz/corpus/document/") + name;
}

// The seeds' objects are of the fuzz target's own class: a test box stands in.
struct TFuzzBoxStandIn {
    TTypeInfo info = [] {
        TTypeInfo i = TTestBox::StaticTypeInfo();
        i.ClassName = QStringLiteral("TFuzzBox");
        return i;
    }();
    TFuzzBoxStandIn() { RegisterClass(info, std::type_index(typeid(int))); }
    ~TFuzzBoxStandIn() { UnregisterClass(info); }
};

const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dentist\\par Lunch\\par}";

} // namespace

class TestCalendarDocument : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void initTestCase() { RegisterTestClasses(); }
    void readAndWrittenWithoutWidgets();
    void fixturesRoundTrip_data();
    void fixturesRoundTrip();
    void changesRaiseOneNotice_data();
    void changesRaiseOneNotice();
    void neverPaintedPageAnswersHitTests();
    void neverPaintedPagePrintsItsTexts();
    void paperGridLinesLikeTheScreen();
    void objectsPlacedOnEachTarget();
};

void TestCalendarDocument::readAndWrittenWithoutWidgets()
{
    const TFuzzBoxStandIn box;
    QObject owner;
    TCalendarDocument doc;
    const TDocumentLoadResult r = ReadDocumentFile(doc, seedPath(QStringLiteral("v4_month.dwf")), &owner);
    QVERIFY(r.ObjectsComplete);
    // What the seed holds (its script writes it).
    QCOMPARE(doc.Settings().Style.CalendarLayout, loFullCalendar);
    QCOMPARE(doc.Settings().UserTitle, QStringLiteral("Family calendar"));
    QCOMPARE(doc.Settings().WMFBorderFile, QStringLiteral("Frame"));
    QCOMPARE(doc.Settings().MainCalMonth, 3);
    QCOMPARE(doc.Settings().Style.RightMarginInch, 0.29f);
    QCOMPARE(doc.CellStorage(5)->RtfText().PlainText(), QStringLiteral("Dentist\nLunch"));
    // The objects are in the document's list, owned by the owner given.
    QCOMPARE(doc.Objects().Count(), 2);
    QCOMPARE(doc.Objects().Object(0)->parent(), &owner);
    QCOMPARE(doc.Objects().Object(0)->BoundsRect(), (TRect{100, 50, 300, 200}));
    QVERIFY(!doc.Objects().Object(0)->Panel());

    // Written and read again, the same bytes.
    const QByteArray written = CalendarDocumentBytes(doc);
    // (Another owner, so that the objects are named as in the first.)
    QObject otherOwner;
    TCalendarDocument again;
    ReadCalendarDocument(again, written, &otherOwner);
    QCOMPARE(CalendarDocumentBytes(again), written);
    // All of it without a widget.
    QVERIFY(QApplication::allWidgets().isEmpty());

    // A page showing a document read the same way writes the same.
    QObject pageOwner;
    TCalendarPanel32 page;
    page.LoadFromFile(seedPath(QStringLiteral("v4_month.dwf")), &pageOwner);
    QCOMPARE(CalendarDocumentBytes(page.Document()), written);
}

void TestCalendarDocument::fixturesRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    // Whether the seed's bytes are what the writer writes for it: seeds
    // of version 4 without objects (objects are renamed when read).
    QTest::addColumn<bool>("canonical");
    const QDir seeds(seedPath(QString()));
    for (const QString &name : seeds.entryList(QDir::Files, QDir::Name)) {
        const bool canonical = name == QLatin1String("v4_week.dwf") ||
                               name == QLatin1String("long_title.dwf") ||
                               name == QLatin1String("regress_hostile_metafiles.dwf") ||
                               name == QLatin1String("style.dws");
        QTest::newRow(qPrintable(name)) << name << canonical;
    }
}

// Every document fixture read without a widget and written again is read
// back to the same bytes; a style sheet likewise.
void TestCalendarDocument::fixturesRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(bool, canonical);
    const TFuzzBoxStandIn box;
    QFile f(seedPath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const bool sheet = file.endsWith(QLatin1String(".dws"));
    auto read = [&](TCalendarDocument &doc, const QByteArray &from) {
        if (sheet)
            ReadStyleSheet(doc, from);
        else
            ReadCalendarDocument(doc, from, &doc);
        return sheet ? StyleSheetBytes(doc) : CalendarDocumentBytes(doc);
    };
    TCalendarDocument first;
    QByteArray written;
    try {
        written = read(first, bytes);
    } catch (const EStreamError &) {
        QVERIFY(file.startsWith(QLatin1String("truncated")));
        return;
    }
    TCalendarDocument second;
    QCOMPARE(read(second, written), written);
    if (canonical)
        QCOMPARE(written, bytes);
}

void TestCalendarDocument::changesRaiseOneNotice_data()
{
    QTest::addColumn<std::function<void(TCalendarDocument &)>>("change");
    QTest::addColumn<QList<int>>("notices");
    using Change = std::function<void(TCalendarDocument &)>;
    const QList<int> layout{pcLayout}, look{pcLook};
    QTest::newRow("paper") << Change([](TCalendarDocument &d) { d.SetPaperSize(1); }) << layout;
    QTest::newRow("margin") << Change([](TCalendarDocument &d) { d.SetTopMarginInch(1.0f); }) << layout;
    QTest::newRow("month") << Change([](TCalendarDocument &d) { d.SetMainCalMonth(7); }) << layout;
    QTest::newRow("start time") << Change([](TCalendarDocument &d) { d.SetStartTime(0.5); }) << layout;
    QTest::newRow("layout") << Change([](TCalendarDocument &d) { d.SetCalendarLayout(loWeek); }) << layout;
    QTest::newRow("line layout") << Change([](TCalendarDocument &d) { d.SetCalendarLineLayout(llCellsOnly); })
                                 << look;
    QTest::newRow("cell border") << Change([](TCalendarDocument &d) { d.SetCellBorder(cbTop); }) << look;
    QTest::newRow("colour") << Change([](TCalendarDocument &d) { d.SetTitleBGColor(clYellow); }) << look;
    QTest::newRow("title") << Change([](TCalendarDocument &d) { d.SetUserTitle(QStringLiteral("Ours")); }) << look;
    QTest::newRow("week start") << Change([](TCalendarDocument &d) { d.SetStartOfWeek(2); }) << look;
    QTest::newRow("font size") << Change([](TCalendarDocument &d) { d.CellFont().SetSize(20); }) << look;
    QTest::newRow("cell text") << Change([](TCalendarDocument &d) { d.SetCellRtf(3, TWPRTFTextIo(kRtf)); })
                               << QList<int>{pcCells};
    // Names ask for no drawing of their own.
    QTest::newRow("month name") << Change([](TCalendarDocument &d) { d.SetMonthName(3, QStringLiteral("Mars")); })
                                << QList<int>{};
}

// Each change is raised once with what it changed, and the page's
// revision moves on; the same value again changes and raises nothing.
void TestCalendarDocument::changesRaiseOneNotice()
{
    QFETCH(std::function<void(TCalendarDocument &)>, change);
    QFETCH(QList<int>, notices);
    TCalendarDocument doc;
    QList<int> raised;
    doc.OnChanged = [&](TPageChange what) { raised << what; };
    const int revision = doc.Revision();
    change(doc);
    QCOMPARE(raised, notices);
    QVERIFY(doc.Revision() > revision);
    raised.clear();
    const int after = doc.Revision();
    change(doc);
    if (!notices.contains(pcCells))
        QCOMPARE(raised, QList<int>{});
    if (!notices.contains(pcCells))
        QCOMPARE(doc.Revision(), after + (notices.isEmpty() ? 1 : 0));
}

// The rectangles of a month worked out by hand from the page's rules:
// Letter at 96 pixels per inch, half-inch margins, March 1998 (the 1st a
// Sunday), the 16-point day-name font 21 pixels high. The calendar stands
// in (50, 50, 766, 1006) less its last pixel: columns of 715 / 7 = 102
// pixels from x = 50; a title band of Trunc(955 x 0.17) = 162 from y = 51;
// day names from 214, Trunc(21 x 1.5) = 31 high; six rows of 760 / 6 =
// 126 from 245. Cell 10 (row 1, column 2) is day 10, its number box
// (255 + 4, 372, 355 - 5, 496).
void TestCalendarDocument::neverPaintedPageAnswersHitTests()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    p.SetStartOfWeek(1);
    QList<int> cells;
    QList<TRect> boxes;
    p.ClickedInCellEvent = [&](TCanvas &, TRect total, TRect, int cell, int, TWPRtfStorage *&) {
        cells << cell;
        boxes << total;
    };
    int headers = 0;
    p.OnClickedHeader = [&](TCalendarPanel32 *) { ++headers; };
    // Never shown, never drawn.
    QVERIFY(!p.isVisible());
    QCOMPARE(p.MainAttributes().TitleRect, (TRect{50, 51, 765, 213}));
    QCOMPARE(p.MainAttributes().DayNamesRect, (TRect{50, 214, 765, 245}));
    QCOMPARE(p.CellAtPoint(259, 372), 10);
    QCOMPARE(p.CellAtPoint(349, 495), 10);
    QVERIFY(p.CellAtPoint(258, 372) != 10);
    QVERIFY(p.CellAtPoint(350, 372) != 10);
    QCOMPARE(p.CellDay(10), 10);
    QCOMPARE(p.CellOfDay(31), 31);
    p.FireCellEventAt(300, 400);
    QCOMPARE(cells, QList<int>{10});
    QCOMPARE(boxes, QList<TRect>{(TRect{259, 372, 350, 496})});
    p.Click(400, 100);
    QCOMPARE(headers, 1);

    // A page drawn the same way puts its lines where those boxes end.
    TCalendarPanel32 drawn;
    dwSetUpTablePage(drawn, loFullCalendar);
    drawn.SetStartOfWeek(1);
    const QImage img = drawn.RenderToBitmap();
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    for (int y : {380, 450})
        QVERIFY(dark(254, y) && dark(356, y) && !dark(257, y) && !dark(353, y));
    for (int x : {280, 340})
        QVERIFY(dark(x, 371) && dark(x, 497) && !dark(x, 373) && !dark(x, 494));
    // The day number stands in the box's top right corner.
    const QRect ink = dwInkBounds(img, QRect(259, 372, 350 - 259, 496 - 372));
    QVERIFY(!ink.isNull());
    QVERIFY(ink.right() <= 349 && ink.right() >= 340 && ink.top() < 390);
}

void TestCalendarDocument::neverPaintedPagePrintsItsTexts()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    for (int cell : {3, 17, 30})
        p.SetCellRtf(cell, TWPRTFTextIo(kRtf));
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes paper = p.PrintGeometry(report, 0, 0).Main;
    const QStringList draws = report.Log.filter(QStringLiteral("StretchDrawDevice"));
    QCOMPARE(draws.size(), 3);
    for (int cell : {3, 17, 30}) {
        const TRect r = paper.Cells[cell].rFree;
        QVERIFY(draws.contains(QStringLiteral("StretchDrawDevice %1,%2,%3,%4")
                                   .arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)));
    }
}

namespace {

// Long straight lines a drawing holds: the columns of ink over most of
// a band of rows, and the rows of ink over most of a band of columns.
QList<int> inkColumns(const QImage &img, int top, int bottom)
{
    QList<int> xs;
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            n += qGray(img.pixel(x, y)) < 128;
        if (n > (bottom - top) * 9 / 10)
            xs << x;
    }
    return xs;
}

QList<int> inkRows(const QImage &img, int left, int right)
{
    QList<int> ys;
    for (int y = 0; y < img.height(); ++y) {
        int n = 0;
        for (int x = left; x < right; ++x)
            n += qGray(img.pixel(x, y)) < 128;
        if (n > (right - left) * 9 / 10)
            ys << y;
    }
    return ys;
}

// The straight segments a report drew, in its device pixels.
struct TSegment {
    int x1, y1, x2, y2;
};
QList<TSegment> printedSegments(const QStringList &log, double dpi)
{
    QList<TSegment> segments;
    QPointF at;
    for (const QString &line : log) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.size() != 3 || (w[0] != QLatin1String("MoveTo") && w[0] != QLatin1String("LineTo")))
            continue;
        const QPointF p(w[1].toDouble() * dpi, w[2].toDouble() * dpi);
        if (w[0] == QLatin1String("LineTo"))
            segments.append({int(std::lround(at.x())), int(std::lround(at.y())), int(std::lround(p.x())),
                             int(std::lround(p.y()))});
        at = p;
    }
    return segments;
}

} // namespace

// On paper the grid is the screen's, each line drawn once: the grid's
// column lines, whole, once each where the screen draws them; and
// rasterised from a PDF the same rows and columns of lines and the same
// texts in the cells as the screen shows.
void TestCalendarDocument::paperGridLinesLikeTheScreen()
{
    TCalendarPanel32 p;
    dwSetUpTablePage(p, loFullCalendar);
    p.SetCalendarLineLayout(llHeadersAndCells); // no outline over the outer lines
    for (int cell = 2; cell <= 30; cell += 4)
        p.SetCellRtf(cell, TWPRTFTextIo(kRtf));
    const QImage screen = p.RenderToBitmap();
    // The screen's grid, found in its pixels: the columns of the rows
    // below the day names, the rows across the calendar.
    const TRect grid = p.ScreenGeometry().Main.DayNamesRect;
    const QList<int> columns = inkColumns(screen, grid.Bottom + 10, 990);
    const QList<int> rows = inkRows(screen, grid.Left + 10, grid.Right - 10);
    QCOMPARE(columns.size(), 8);

    // A report at the screen's 96 dots an inch draws whole columns, each
    // once and where the screen has it.
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 96);
    p.PrintTo(report, 0, 0);
    QList<int> printedColumns;
    for (const TSegment &s : printedSegments(report.Log, 96))
        if (s.x1 == s.x2 && std::abs(s.y2 - s.y1) > 600)
            printedColumns << s.x1;
    std::sort(printedColumns.begin(), printedColumns.end());
    QCOMPARE(printedColumns, columns);

    // Through a PDF: the same lines, and each text where the screen has it.
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("grid"), [&](TBaseReport &r) { p.PrintTo(r, 0, 0); });
    if (paper.isNull())
        QSKIP("pdftoppm is not installed");
    QCOMPARE(paper.size(), screen.size());
    auto near = [](const QList<int> &a, const QList<int> &b) {
        // Each line of one within three pixels of a line of the other (the
        // printer's finer pixels carry what the screen's whole-pixel rows
        // and columns drop into the last ones).
        for (int v : a)
            if (std::none_of(b.begin(), b.end(), [v](int w) { return std::abs(v - w) <= 3; }))
                return false;
        return true;
    };
    const QList<int> paperColumns = inkColumns(paper, grid.Bottom + 10, 990);
    const QList<int> paperRows = inkRows(paper, grid.Left + 10, grid.Right - 10);
    QVERIFY(near(columns, paperColumns) && near(paperColumns, columns));
    QVERIFY(near(rows, paperRows) && near(paperRows, rows));
    for (int cell = 2; cell <= 30; cell += 4) {
        const TRect r = p.ScreenGeometry().Main.Cells[cell].rFree;
        const QRect a = dwInkBounds(screen, r.ToQRect(), 170);
        const QRect b = dwInkBounds(paper, r.ToQRect().adjusted(-3, -3, 3, 3), 170);
        QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(QString::number(cell)));
        QVERIFY2(std::abs(a.top() - b.top()) <= 8 && std::abs(a.left() - b.left()) <= 5,
                 qPrintable(QStringLiteral("cell %1").arg(cell)));
    }
}

void TestCalendarDocument::objectsPlacedOnEachTarget()
{
    TCalendarDocument doc;
    auto *below = new TTestBox;
    auto *above = new TTestBox;
    below->SetObjectList(&doc.Objects());
    above->SetObjectList(&doc.Objects());
    // Half an inch in and an inch down at 96 ppi, 1.5 x 0.5 inches.
    below->SetBounds(48, 96, 144, 48);
    above->SetBounds(100, 100, 20, 20);
    const TPageGeometry screen = doc.ScreenGeometry(1.0);
    QCOMPARE(screen.ObjectRect(*below), (TRect{48, 96, 192, 144}));

    // On paper at 300 dpi with the page's corner at (0.25, 0.5) inches.
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    const TPageGeometry paper = doc.ReportGeometry(report, 0.25, 0.5);
    QCOMPARE(paper.ObjectRect(*below), (TRect{225, 450, 675, 600}));
    // Asked again after a move, both answer where the object is now.
    below->SetLeft(96);
    QCOMPARE(screen.ObjectRect(*below), (TRect{96, 96, 240, 144}));
    QCOMPARE(paper.ObjectRect(*below), (TRect{375, 450, 825, 600}));

    // At 150 % left, top, width and height are each scaled and rounded
    // half to even: 7.5 -> 8, 4.5 -> 4, 16.5 -> 16, 10.5 -> 10.
    below->SetBounds(5, 3, 11, 7);
    QCOMPARE(doc.ScreenGeometry(1.5).ObjectRect(*below), (TRect{8, 4, 24, 14}));

    // Hit tests find the topmost object, hidden or not.
    QCOMPARE(screen.ObjectAt(doc.Objects(), 110, 110), above);
    above->Hide();
    QCOMPARE(screen.ObjectAt(doc.Objects(), 110, 110), above);
    below->SetBounds(90, 90, 40, 40);
    above->SendToBack();
    QCOMPARE(screen.ObjectAt(doc.Objects(), 110, 110), below);
    QCOMPARE(screen.ObjectAt(doc.Objects(), 89, 110), nullptr);
}

DW_TEST_MAIN(TestCalendarDocument)
#include "test_calendar_document.moc"
