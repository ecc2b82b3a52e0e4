// The page with typed text, a border and objects: the screen, the bitmap
// and the print (onto a report and into a PDF) show the same page.
#include "testsupport.h"
#include "pageobject_fixture.h"

#include "calendar/Calpanel32.h"
#include "platform/AppDir.h"
#include "platform/Report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// A page object that says when it prints.
class TPrintLogBox : public TTestBox {
public:
    // The log is borrowed, not owned, so the list has to outlive the box. Here it is the test
    // object's m_log, which outlives the window that owns the boxes.
    explicit TPrintLogBox(QObject *owner, QStringList *log) : TTestBox(owner), m_log(log) {}
    // The entry is written before the base class draws, so the order of entries is the order in
    // which the page calls its objects.
    void PrintObject(TBaseReport &report, double xInch, double yInch) override
    {
        *m_log << QStringLiteral("object %1").arg(Caption());
        TTestBox::PrintObject(report, xInch, yInch);
    }

private:
    QStringList *m_log;
};

// Gives three paragraphs that look different: plain with the day number, bold red, and italic in
// the second font. A cell holding this text should therefore show exactly three lines, the number
// the tests expect from textLines. The text is plain ASCII, so Latin-1 loses nothing.
QByteArray dayText(int day)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 Meeting %1\\par \\b\\cf2 Lunch\\b0\\cf1\\par \\f1\\i Gym\\i0\\par}")
        .arg(day)
        .toLatin1();
}

// Rows of a box that hold ink, grouped into text lines: (top, bottom) each.
QList<QPair<int, int>> textLines(const QImage &img, const TRect &r)
{
    // Each pair is half open: ink in rows 10 to 14 gives (10, 15). A single blank row is enough to
    // split two lines.
    QList<QPair<int, int>> lines;
    // -1 means that no line is open; 0 would not do, as it is a valid row.
    int start = -1;
    for (int y = r.Top; y < r.Bottom; ++y) {
        bool ink = false;
        // A row counts as soon as one pixel is darker than gray 170. The red of the second
        // paragraph has a gray value of 200 * 11 / 32 = 68, so coloured text counts as ink too,
        // while faint smoothed edges do not.
        for (int x = r.Left; x < r.Right && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 170;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            lines << qMakePair(start, y);
            start = -1;
        }
    }
    // Ink that reaches the last row meets no blank row to end it, so the line is closed at the
    // bottom of the box.
    if (start >= 0)
        lines << qMakePair(start, r.Bottom);
    return lines;
}

// A report that keeps the size of every picture stretched onto it.
class TSizeReport : public TRecordingReport {
public:
    using TRecordingReport::TRecordingReport;
    // Size of the picture first, then the box on the device it was stretched into, in the order of
    // the calls.
    QList<QPair<QSize, TRect>> Pictures;
    void StretchDrawDevice(const TRect &device, const TGraphic &graphic) override
    {
        Pictures << qMakePair(QSize(graphic.Width(), graphic.Height()), device);
        TRecordingReport::StretchDrawDevice(device, graphic);
    }
};

} // namespace

// Qt calls init before and cleanup after each test function, once per data row, so no test sees
// the folder or the log of another.
class TestCalendarPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void screenEqualsBitmap();
    void printLogOrder();
    void hitTestsSurvivePrinting();
    void cellTextsKeepScreenBoxes_data();
    void cellTextsKeepScreenBoxes();
    void emptyAndTinyTextBoxesSkipped();
    void pdfMatchesBitmap();
    void renderToBitmapIgnoresSuppression();
    void printerQueue();
    void zoomedPages_data();
    void zoomedPages();

private:
    void preparePage(TCalendarPanel32 &p);
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_log;
};

void TestCalendarPrint::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir(QStringLiteral("Borders"));
    // QFile::copy creates no folders, so the Borders folder has to be made first. The application
    // folder is set before a page asks for the border, because preparePage names it only as
    // "Frame".
    QFile::copy(dwTestData(QStringLiteral("Borders/Frame.wpo")),
                m_dir->filePath(QStringLiteral("Borders/Frame.wpo")));
    SetAppDir(m_dir->path());
    m_log.clear();
}

void TestCalendarPrint::cleanup()
{
    // The setting is taken back before the folder is deleted, so it does not point at a folder
    // that is gone.
    SetAppDir(QString());
    m_dir.reset();
}

// Builds the page the tests share. 1 March 1998 was a Sunday and the week starts on Sunday, so
// cell numbers and day numbers agree. A failing QVERIFY in here leaves only this helper; the
// calling test runs on.
void TestCalendarPrint::preparePage(TCalendarPanel32 &p)
{
    p.SetCalendarLayout(loFullCalendar);
    p.SetMainCalYear(1998);
    p.SetMainCalMonth(3);
    p.SetStartOfWeek(1);
    p.CellFont().SetSize(12);
    p.SetWMFBorderFile(QStringLiteral("Frame"));
    QVERIFY(p.BorderMetafile());
    // Fills cells 2, 6, 10 and so on up to 30. These are the eight texts that the other tests
    // count, and they loop over the same numbers.
    for (int d = 2; d <= 30; d += 4)
        p.SetCellRtf(d, TWPRTFTextIo(dayText(d)));
}

void TestCalendarPrint::screenEqualsBitmap()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    preparePage(*p);
    p->SetZoom(0.601f);
    auto *box = new TTestBox(&window);
    p->AddObject(box, {200, 300, 260, 340});
    box->SetColor(clRed);
    window.resize(p->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QImage treats images of different formats as unequal whatever their pixels, so the grabbed
    // picture is converted to RGB32 before the comparison.
    const QImage screen = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bitmap = p->RenderToBitmap();
    QCOMPARE(screen.size(), bitmap.size());
    QCOMPARE(screen, bitmap);
    // The object is there, over the calendar.
    QCOMPARE(QColor(bitmap.pixel(230, 320)), QColor(Qt::red));
    // Text was painted in a filled cell.
    const TRect r = p->ScreenGeometry().Main.Cells[6].rFree;
    QCOMPARE(textLines(bitmap, r).size(), 3);
}

void TestCalendarPrint::printLogOrder()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    preparePage(*p);
    p->RenderToBitmap();
    auto *a = new TPrintLogBox(&window, &m_log);
    a->SetCaption(QStringLiteral("bottom"));
    auto *b = new TPrintLogBox(&window, &m_log);
    b->SetCaption(QStringLiteral("top"));
    p->AddObject(a, {10, 10, 50, 50});
    p->AddObject(b, {20, 20, 60, 60});
    // The report needs a surface, but this test reads the calls it logs and not the pixels, so
    // eight by eight is enough. The tests with a tiny image all work this way.
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    p->PrintTo(report, 0, 0);
    QCOMPARE(m_log, (QStringList{"object bottom", "object top"}));
    const QStringList draws = report.Log.filter(QStringLiteral("StretchDrawDevice"));
    // The border into the margins, then the eight filled cells into their boxes.
    QCOMPARE(draws.size(), 1 + 8);
    // MarginRect is in screen pixels at 96 to the inch, so dividing by 96 gives the inches the
    // report converts: 48 pixels are half an inch, or 300 dots at 600 per inch.
    const TRect margins = report.InchRectToDevice(p->MarginRect().Left / 96.0, p->MarginRect().Top / 96.0,
                                                  p->MarginRect().Right / 96.0, p->MarginRect().Bottom / 96.0);
    QCOMPARE(draws[0], QStringLiteral("StretchDrawDevice %1,%2,%3,%4")
                           .arg(margins.Left).arg(margins.Top).arg(margins.Right).arg(margins.Bottom));
    const TRect cell = p->PrintGeometry(report, 0, 0).Main.Cells[6].rFree;
    QVERIFY(draws.contains(QStringLiteral("StretchDrawDevice %1,%2,%3,%4")
                               .arg(cell.Left).arg(cell.Top).arg(cell.Right).arg(cell.Bottom)));
    // No border name, no border on paper.
    p->SetWMFBorderFile(QString());
    // Without clearing, the nine pictures of the first print would be counted again.
    report.Log.clear();
    p->PrintTo(report, 0, 0);
    QCOMPARE(report.Log.filter(QStringLiteral("StretchDrawDevice")).size(), 8);
}

void TestCalendarPrint::hitTestsSurvivePrinting()
{
    TCalendarPanel32 p;
    preparePage(p);
    p.RenderToBitmap();
    // This copy is taken before printing, so the geometry read afterwards can be compared with it.
    // Printing lays the same page out at 600 dots per inch, and clicks must still be tested
    // against the screen's boxes.
    const TCalendarAttributes screen = p.ScreenGeometry().Main;
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    p.PrintTo(report, 0, 0);
    const TRect r = screen.Cells[17].rTotal;
    QCOMPARE(p.CellAtPoint(r.Left + 1, r.Top + 1), 17);
    QCOMPARE(p.ScreenGeometry().Main.TitleRect, screen.TitleRect);
    // 600 / 96 is 6.25, so the printed cell must start well beyond five times its screen position.
    // Cell 17 is in the third column, so its left edge is not zero and the comparison means
    // something.
    QVERIFY(p.PrintGeometry(report, 0, 0).Main.Cells[17].rTotal.Left > r.Left * 5);
}

void TestCalendarPrint::cellTextsKeepScreenBoxes_data()
{
    // The layout travels as int and is cast back in the test. The zoom is streamed as a float
    // literal because QFETCH needs the exact type of the column.
    QTest::addColumn<int>("layout");
    QTest::addColumn<float>("zoom");
    QTest::newRow("month at 60 %") << int(loFullCalendar) << 0.601f;
    QTest::newRow("week with its notes row") << int(loWeek) << 1.0f;
}

// Each cell's text goes to paper laid out in its own screen box, so the
// lines break where the screen breaks them (the taller notes row too).
void TestCalendarPrint::cellTextsKeepScreenBoxes()
{
    QFETCH(int, layout);
    QFETCH(float, zoom);
    TCalendarPanel32 p;
    preparePage(p);
    // With the border gone, every picture on the report is a cell's text, so each one must match a
    // cell box below.
    p.SetWMFBorderFile(QString());
    p.SetCalendarLayout(TCalendarLayout(layout));
    p.SetZoom(zoom);
    for (int i = 1; i <= 8; ++i)
        p.SetCellRtf(i, TWPRTFTextIo(dayText(i)));
    p.RenderToBitmap();
    const TCalendarAttributes screen = p.ScreenGeometry().Main;
    QImage tiny(8, 8, QImage::Format_RGB32);
    TSizeReport report(tiny, 600);
    p.PrintTo(report, 0, 0);
    const TCalendarAttributes printed = p.PrintGeometry(report, 0, 0).Main;
    // The number differs by layout, since the month also keeps texts that preparePage put in cells
    // after the eighth. Hence a lower limit and no exact count.
    QVERIFY(report.Pictures.size() >= 8);
    for (const auto &pic : report.Pictures) {
        // Cells count from 1, so 0 can stand for "no cell has this box".
        int cell = 0;
        for (int i = 1; i <= 42; ++i)
            if (printed.Cells[i].rFree == pic.second)
                cell = i;
        QVERIFY(cell > 0);
        const TRect s = screen.Cells[cell].rFree;
        // The picture is one pixel larger than the box each way: a box 100 wide gives a picture
        // 101 wide. It is the size of the screen box, not the paper box, and that keeps the line
        // breaks.
        QCOMPARE(pic.first, QSize(s.Width() + 1, s.Height() + 1));
    }
    QCOMPARE(p.CellPainter()->Zooming(), int(zoom * 100));
}

void TestCalendarPrint::emptyAndTinyTextBoxesSkipped()
{
    // A cell font taller than the cell leaves an inverted text box.
    TCalendarPanel32 p;
    preparePage(p);
    p.SetWMFBorderFile(QString());
    p.CellFont().SetSize(200);
    const QImage withText = p.RenderToBitmap();
    int inverted = 0;
    for (int d = 2; d <= 30; d += 4) {
        const TRect r = p.ScreenGeometry().Main.Cells[d].rFree;
        inverted += r.Bottom <= r.Top;
    }
    QCOMPARE(inverted, 8);
    // Nothing of the texts shows: the page is the page without them.
    TCalendarPanel32 bare;
    bare.SetCalendarLayout(loFullCalendar);
    bare.SetMainCalYear(1998);
    bare.SetMainCalMonth(3);
    bare.CellFont().SetSize(200);
    QCOMPARE(withText, bare.RenderToBitmap());
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 300);
    p.PrintTo(report, 0, 0);
    QCOMPARE(report.Log.filter(QStringLiteral("StretchDrawDevice")).size(), 0);
}

void TestCalendarPrint::pdfMatchesBitmap()
{
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    TCalendarPanel32 p;
    preparePage(p);
    const QImage bitmap = p.RenderToBitmap();
    TCalendarAttributes paper;
    // The paper geometry is taken inside the callback, from the very report that is being printed
    // on, as it depends on the device.
    const QImage printed = dwPrintedThroughPdf(QStringLiteral("page"), [&](TBaseReport &report) {
        p.PrintTo(report, 0, 0);
        paper = p.PrintGeometry(report, 0, 0).Main;
    });
    QVERIFY(!printed.isNull());
    const QString out = qEnvironmentVariable("DW_RENDER_DIR");
    if (!out.isEmpty())
        bitmap.save(out + QStringLiteral("/page-bitmap.png"));
    QCOMPARE(printed.size(), bitmap.size());
    int compared = 0;
    for (int d = 2; d <= 30; d += 4) {
        // Each text sits in its cell as on the screen, with the same lines.
        const TRect r = p.ScreenGeometry().Main.Cells[d].rFree;
        const TRect pr = paper.Cells[d].rFree;
        // Converts 600 dots per inch to the 96 per inch of the bitmap: 1200 dots become row 192.
        const int printedTop = pr.Top * 96 / 600;
        const int printedLeft = pr.Left * 96 / 600;
        // The box is drawn in at the left, right and bottom, because rounding can move a cell line
        // by a pixel and textLines would take it for text.
        const TRect around{printedLeft + 1, printedTop, printedLeft + r.Width() - 2,
                           printedTop + r.Height() - 3};
        const auto a = textLines(bitmap, r);
        const auto b = textLines(printed, around);
        QCOMPARE(a.size(), 3);
        QCOMPARE(b.size(), a.size());
        for (int k = 0; k < a.size(); ++k) {
            // Line tops are measured from the top of their own cell, so a shift of the whole cell
            // is not charged to its lines. That shift has its own, wider limits below.
            const int da = a[k].first - r.Top, db = b[k].first - printedTop;
            QVERIFY2(std::abs(da - db) <= 2,
                     qPrintable(QStringLiteral("cell %1 line %2: %3 vs %4").arg(d).arg(k).arg(da).arg(db)));
        }
        // The cell itself is within a few pixels of the screen's.
        QVERIFY(std::abs(printedTop - r.Top) <= 8);
        QVERIFY(std::abs(printedLeft - r.Left) <= 5);
        ++compared;
    }
    QCOMPARE(compared, 8);
    // The border's corner disc is where the screen has it.
    const TRect m = p.MarginRect();
    const int x = m.Left + (m.Right - m.Left) * 6 / 100, y = m.Top + (m.Bottom - m.Top) * 6 / 100;
    QVERIFY(qGray(bitmap.pixel(x, y)) < 128);
    QVERIFY(qGray(printed.pixel(x, y)) < 128);
}

void TestCalendarPrint::renderToBitmapIgnoresSuppression()
{
    TCalendarPanel32 p;
    preparePage(p);
    p.PaintSuppressed = true;
    const QImage img = p.RenderToBitmap();
    const TRect r = p.ScreenGeometry().Main.Cells[2].rFree;
    QCOMPARE(textLines(img, r).size(), 3);
}

// The same page through the printer path (a printer spooling to a file).
void TestCalendarPrint::printerQueue()
{
    TCalendarPanel32 p;
    preparePage(p);
    p.RenderToBitmap();
    const QString file = m_dir->filePath(QStringLiteral("queue.pdf"));
    // The QVERIFY in the callback leaves only the callback. Nothing would be printed then, and the
    // page count at the end would fail.
    dwWritePdfOnPrinter(file, [&p](TBaseReport &report) {
        QVERIFY(report.Active());
        p.PrintTo(report, 0, 0);
        report.NewPage();
        p.PrintTo(report, 0, 0);
    });
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // The character after the word is part of the pattern, so the page tree's "/Type /Pages" is
    // not counted as a page.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

void TestCalendarPrint::zoomedPages_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("name");
    QTest::newRow("60 %") << 0.601f << "page-060";
    QTest::newRow("100 %") << 1.0f << "page-100";
}

// The screen's page at a zoom: the text scales with the cells and keeps
// its lines; with DW_RENDER_DIR set the page is saved for a look.
void TestCalendarPrint::zoomedPages()
{
    QFETCH(float, zoom);
    QFETCH(QString, name);
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    preparePage(*p);
    p->SetZoom(zoom);
    window.resize(p->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = p->grab().toImage();
    // 816 is 8.5 inches at 96 pixels each. The fraction is cut off: at 0.601 the page is 490 wide
    // and the painter's zoom is 60.
    QCOMPARE(shot.width(), int(816 * zoom));
    QCOMPARE(p->CellPainter()->Zooming(), int(zoom * 100));
    for (int d = 2; d <= 30; d += 4)
        QCOMPARE(textLines(shot, p->ScreenGeometry().Main.Cells[d].rFree).size(), 3);
    const QString out = qEnvironmentVariable("DW_RENDER_DIR");
    if (!out.isEmpty())
        shot.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

DW_TEST_MAIN(TestCalendarPrint)
#include "test_calendar_print.moc"
