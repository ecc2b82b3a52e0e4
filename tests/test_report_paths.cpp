#include "testsupport.h"

#include "platform/Report.h"
#include "platform/TPicture.h"

#include <QFontMetricsF>
#include <QPainterPath>

// Outline text, clipping to it, stroking it and stretching a picture into
// inches, on an image, in a PDF and on a printer that cannot reach the
// outer half inch: each page is looked at as 96-dpi pixels of the paper.
class TestReportPaths : public QObject {
    Q_OBJECT
private slots:
    void clipStrokeAndPictureOnEveryDevice_data();
    void clipStrokeAndPictureOnEveryDevice();
    void pathsAreConsumedAndEmptyOnesRefused();
};

namespace {

enum Device { OnImage, OnPdf, OnPrinter };

// The drawing: "II" in 72-point Liberation Sans Bold from (1, 1) inch,
// clipped red fill over (0.5, 0.5)-(4, 3); after the clip is gone a green
// picture in (1, 4)-(2, 4.5); a 0.05-inch dashed stroke of the same
// outline moved to y 5.
void draw(TBaseReport &r)
{
    r.SetFont(QStringLiteral("Liberation Sans"), 72);
    r.SetBold(true);
    r.SetYPos(1 + r.FontAscent());
    r.BeginPath();
    r.PrintLeft(QStringLiteral("I  I"), 1);
    r.EndPath();
    QVERIFY(r.SelectClipPath());
    r.SetBrush(clRed, bsSolid);
    r.FillRect(r.InchRectToDevice(0.5, 0.5, 4, 3));
    r.RemoveClip();
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    r.StretchDraw(1, 4, 2, 4.5, TBitmap(green));
    r.SetPen(clBlue, psDash, -5, pmCopy);
    r.SetYPos(5 + r.FontAscent());
    r.BeginPath();
    r.PrintLeft(QStringLiteral("I"), 1);
    r.EndPath();
    r.StrokePath();
}

} // namespace

void TestReportPaths::clipStrokeAndPictureOnEveryDevice_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("image") << int(OnImage);
    QTest::newRow("pdf") << int(OnPdf);
    QTest::newRow("printer with margins") << int(OnPrinter);
}

void TestReportPaths::clipStrokeAndPictureOnEveryDevice()
{
    QFETCH(int, device);
    QImage page;
    if (device == OnImage) {
        page = QImage(816, 1056, QImage::Format_RGB32);
        auto r = TBaseReport::OnImage(page, 96);
        draw(*r);
    } else {
        if (!dwCanRasterisePdf())
            QSKIP("pdftoppm is not installed");
        if (device == OnPdf) {
            page = dwPrintedThroughPdf(QStringLiteral("report-paths"), draw);
        } else {
            double waste = 0;
            page = dwPrintedThroughPdfPrinter(QStringLiteral("report-paths-printer"), 0.5, [&](TBaseReport &r) {
                waste = r.LeftWaste();
                draw(r);
            });
            QVERIFY(std::abs(waste - 0.5) < 0.01);
        }
    }
    QCOMPARE(page.size(), QSize(816, 1056));
    // Where the letters stand, from the font's own outline at 96 dpi.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(96);
    f.setBold(true);
    QPainterPath letters;
    letters.addText(QPointF(96, 96 + QFontMetricsF(f).ascent()), f, QStringLiteral("I  I"));
    const QRectF first = QPainterPath().united(letters).boundingRect();
    const QPoint insideFirst(int(first.left()) + 13, int(first.center().y()));
    const QPoint between(int(first.center().x()), int(first.center().y()));
    // PDF rasterisers may be off by a unit in a channel.
    auto rgb = [&](QPoint p) {
        const QRgb c = page.pixel(p);
        auto snap = [](int v) { return v < 8 ? 0 : v > 247 ? 255 : v; };
        return uint(snap(qRed(c)) << 16 | snap(qGreen(c)) << 8 | snap(qBlue(c)));
    };
    QVERIFY2(letters.contains(QPointF(insideFirst)) && !letters.contains(QPointF(between)), "reference points");
    QCOMPARE(rgb(insideFirst), 0xFF0000u);          // the fill shows inside the letters
    QCOMPARE(rgb(between), 0xFFFFFFu);              // and nowhere else
    QCOMPARE(rgb(QPoint(60, 60)), 0xFFFFFFu);       // not even in the fill's own box
    QCOMPARE(rgb(QPoint(144, 408)), 0x00FF00u);     // the picture, clip removed
    QCOMPARE(rgb(QPoint(90, 408)), 0xFFFFFFu);
    // A pen of 5 hundredths of an inch draws solid: the stem's left edge.
    const int stemLeft = int(std::lround(letters.boundingRect().left()));
    QCOMPARE(rgb(QPoint(stemLeft, 480 + 48)), 0x0000FFu);
    QCOMPARE(rgb(QPoint(stemLeft + 7, 480 + 48)), 0xFFFFFFu); // stroked, not filled
}

void TestReportPaths::pathsAreConsumedAndEmptyOnesRefused()
{
    QImage img(200, 200, QImage::Format_RGB32);
    auto r = TBaseReport::OnImage(img, 96);
    QVERIFY(!r->SelectClipPath()); // no path yet
    r->BeginPath();
    QVERIFY(r->PathOpen());
    r->PrintLeft(QStringLiteral("X"), 0.1);
    QVERIFY(!r->SelectClipPath()); // still open
    r->EndPath();
    QVERIFY(r->SelectClipPath());
    QVERIFY(!r->SelectClipPath()); // the first use took it
    r->RemoveClip();
    r->SetBrush(clRed, bsSolid);
    r->FillRect({0, 0, 200, 200});
    QCOMPARE(img.pixel(199, 199) & 0xFFFFFF, 0xFF0000u);
}

DW_TEST_MAIN(TestReportPaths)
#include "test_report_paths.moc"
