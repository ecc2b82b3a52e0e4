#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(TCalendarLayout)

// Renders every layout the way the screen shows it and the way it prints;
// with DW_RENDER_DIR set the pictures are also written there to look at.
class TestCalendarLook : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void everyLayoutDraws_data();
    void everyLayoutDraws();
    void printedMonthMatchesScreen();
    void monthToPdf();

private:
    static void preparePage(TCalendarPanel32 &p, TCalendarLayout layout, int paper);
    static QString outDir() { return qEnvironmentVariable("DW_RENDER_DIR"); }
};

void TestCalendarLook::preparePage(TCalendarPanel32 &p, TCalendarLayout layout, int paper)
{
    // The settings both windows give a page, then a new calendar.
    TFont title(QStringLiteral("Times New Roman"), 26, fsBold, clBlack);
    TFont body(QStringLiteral("Times New Roman"), 16, fsBold, clBlack);
    p.SetTitleFont(&title);
    p.SetHeadersFont(&body);
    p.SetCellFont(&body);
    p.SetHeadersStyle(dsWhole);
    p.ResetToDefaults();
    p.SetMainCalYear(1998);
    p.SetMainCalMonth(3);
    p.SetMainCalDay(2);
    p.SetPaperSize(uint8_t(paper));
    p.SetCalendarLayout(layout);
    p.RecalcLayout(true);
}

void TestCalendarLook::everyLayoutDraws_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::addColumn<int>("paper");
    for (int paper = 0; paper <= 1; ++paper)
        for (int l = 0; l < kCalendarLayoutCount; ++l)
            QTest::newRow(qPrintable(CalendarLayoutName(TCalendarLayout(l)) +
                                     (paper ? QStringLiteral("-A4") : QStringLiteral("-Letter"))))
                << TCalendarLayout(l) << paper;
}

void TestCalendarLook::everyLayoutDraws()
{
    QFETCH(TCalendarLayout, layout);
    QFETCH(int, paper);
    TCalendarPanel32 p;
    preparePage(p, layout, paper);
    const QImage img = p.RenderToBitmap();
    QCOMPARE(img.width(), p.PageWidth());
    QCOMPARE(img.height(), p.PageHeight());

    // Margins stay white; the calendar parts put ink on the paper.
    auto dark = [&](const TRect &r) {
        int n = 0;
        for (int y = std::max(0, r.Top); y < std::min(img.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(img.width(), r.Right); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    QCOMPARE(dark({0, 0, img.width(), p.MarginRect().Top}), 0);
    QCOMPARE(dark({0, p.MarginRect().Bottom, img.width(), img.height()}), 0);
    if (p.ShowMonthCalendar() || p.IsPlanner())
        QVERIFY(dark(p.MainCalendarRect()) > 2000);
    for (int k = 1; p.ShowMiniCalendars() && k <= p.MiniCount(); ++k)
        QVERIFY2(dark(p.MiniRects()[k]) > 20, qPrintable(QString::number(k)));

    if (!outDir().isEmpty()) {
        QDir().mkpath(outDir());
        img.save(QDir(outDir()).filePath(QString::fromLatin1(QTest::currentDataTag()) +
                                         QStringLiteral(".png")));
    }
}

namespace {
int inkOf(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

// Columns that are ink over most of the band [top, bottom): the vertical lines.
QList<int> verticalLines(const QImage &img, int top, int bottom)
{
    QList<int> xs;
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = top; y < bottom && y < img.height(); ++y)
            n += qGray(img.pixel(x, y)) < 128;
        if (n > (bottom - top) * 9 / 10 && (xs.isEmpty() || xs.last() < x - 1))
            xs << x;
    }
    return xs;
}

// A printed page agrees with the screen when its vertical lines stand
// within three pixels of the screen's (the screen's whole-pixel column
// width leaves its remainder in the last column) and it carries about as much ink.
void compareWithScreen(const QImage &screen, const QImage &printed, int top, int bottom,
                       const QString &what)
{
    const QList<int> a = verticalLines(screen, top, bottom);
    const QList<int> b = verticalLines(printed, top, bottom);
    QVERIFY2(!a.isEmpty(), qPrintable(what));
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i)
        QVERIFY2(std::abs(a[i] - b[i]) <= 3, qPrintable(QStringLiteral("%1: line %2 at %3, printed at %4")
                                                             .arg(what).arg(i).arg(a[i]).arg(b[i])));
    const double ratio = double(inkOf(printed)) / inkOf(screen);
    QVERIFY2(ratio > 0.6 && ratio < 1.6, qPrintable(QStringLiteral("%1: ink ratio %2").arg(what).arg(ratio)));
}
} // namespace

// The same page printed onto a 96-dpi picture lays its lines where the
// screen draws them; text and bands may sit a few pixels apart.
void TestCalendarLook::printedMonthMatchesScreen()
{
    for (TCalendarLayout layout : {loFullCalendar, loFC6Before6After, loWeek, loDay15}) {
        TCalendarPanel32 p;
        preparePage(p, layout, 0);
        const QImage screen = p.RenderToBitmap();
        const TRect grid = p.IsPlanner() ? p.ScreenGeometry().Main.Cells[2].rFree
                                       : p.ScreenGeometry().Main.Cells[36].rTotal;
        QImage printed(p.PageWidth(), p.PageHeight(), QImage::Format_RGB32);
        {
            auto report = TBaseReport::OnImage(printed, 96);
            p.PrintTo(*report, 0, 0);
        }
        if (!outDir().isEmpty())
            printed.save(QDir(outDir()).filePath(CalendarLayoutName(layout) + QStringLiteral("-printed96.png")));
        compareWithScreen(screen, printed, grid.Top, grid.Bottom, CalendarLayoutName(layout));
    }
}

void TestCalendarLook::monthToPdf()
{
    QTemporaryDir tmp;
    const QString file = outDir().isEmpty() ? tmp.filePath(QStringLiteral("month.pdf"))
                                            : QDir(outDir()).filePath(QStringLiteral("month.pdf"));
    TCalendarPanel32 p;
    preparePage(p, loFCMinisInTitleLS, 0);
    TCalendarAttributes printed;
    dwWritePdf(
        file,
        [&](TBaseReport &report) {
            p.PrintTo(report, 0, 0);
            printed = p.PrintGeometry(report, 0, 0).Main;
        },
        QPageSize::Letter, QPageLayout::Landscape);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(5);
    QCOMPARE(head, QByteArray("%PDF-"));
    QVERIFY(f.size() > 2000);
    // The printer's rectangles: 600 dpi, title band at least 1.5 inches.
    QCOMPARE(printed.CalendarRect.Left, 313);
    QVERIFY(printed.DayNamesRect.Top - printed.TitleRect.Top >= 900);

    // Turned back into a 96-dpi picture the print matches the screen.
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    const QImage fromPdf = dwPdfPicture(file);
    QVERIFY(!fromPdf.isNull());
    const QImage screen = p.RenderToBitmap();
    QCOMPARE(fromPdf.size(), screen.size());
    const TRect grid = p.ScreenGeometry().Main.Cells[36].rTotal;
    compareWithScreen(screen, fromPdf, grid.Top,
                      grid.Bottom, QStringLiteral("pdf"));
}

DW_TEST_MAIN(TestCalendarLook)
#include "test_calendar_look.moc"
