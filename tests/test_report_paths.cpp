#include "testsupport.h"

#include "platform/Report.h"
#include "platform/TPicture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTemporaryDir>

// Outline text, clipping to it, stroking it and stretching a picture into
// inches, on an image, in a PDF and on a printer that cannot reach the
// outer half inch: each page is looked at as 96-dpi pixels of the paper.
class TestReportPaths : public QObject {
    Q_OBJECT
private slots:
    void clipStrokeAndPictureOnEveryDevice_data();
    void clipStrokeAndPictureOnEveryDevice();
    void pathsAreConsumedAndEmptyOnesRefused();
    void equalPicturesAreKeptOnce_data();
    void equalPicturesAreKeptOnce();
    void removedClipIsNotWrittenAgain();
    void filledAndStrokedPathOnEveryDevice_data();
    void filledAndStrokedPathOnEveryDevice();
    void filledAndStrokedPathIsWrittenOnce();

private:
    QTemporaryDir m_dir;
};

namespace {

enum Device { OnImage, OnPdf, OnPrinter };

// The drawing: "II" in 72-point Liberation Sans Bold from (1, 1) inch,
// clipped red fill over (0.5, 0.5)-(4, 3); after the clip is gone a green
// picture in (1, 4)-(2, 4.5); a 0.05-inch dashed stroke of the same
// outline moved to y 5.
// `text` in 72-point Liberation Sans Bold from (x, 1) inch as the clip of
// a red fill over (0.5, 0.5)-(4, 3), then the clip removed.
void fillThroughLetters(TBaseReport &r, const QString &text, double x)
{
    r.SetFont(QStringLiteral("Liberation Sans"), 72);
    r.SetBold(true);
    r.SetYPos(1 + r.FontAscent());
    r.BeginPath();
    r.PrintLeft(text, x);
    r.EndPath();
    QVERIFY(r.SelectClipPath());
    r.SetBrush(clRed, bsSolid);
    r.FillRect(r.InchRectToDevice(0.5, 0.5, 4, 3));
    r.RemoveClip();
}

void draw(TBaseReport &r)
{
    fillThroughLetters(r, QStringLiteral("I  I"), 1);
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

// A Letter PDF of what `draw` prints, on a PDF writer or a printer
// printing to a file, at 600 dpi.
QByteArray printedPdf(const QString &file, Device device, const std::function<void(TBaseReport &)> &draw)
{
    if (device == OnPdf)
        dwWritePdf(file, draw);
    else
        dwWritePdfOnPrinter(file, draw);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes of the page's drawing: every compressed stream of the PDF
// inflated that is not a picture or a font.
qsizetype drawingBytes(const QByteArray &pdf)
{
    qsizetype total = 0;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        const qsizetype dict = pdf.lastIndexOf("<<", at);
        const QByteArray head = pdf.mid(dict, at - dict);
        if (!head.contains("/FlateDecode") || head.contains("/Subtype") || head.contains("/Length1"))
            continue;
        const qsizetype start = at + 7, end = pdf.indexOf("endstream", start);
        total += dwInflated(pdf.mid(start, end - start)).size();
    }
    return total;
}

// The outline of `text` in bold Liberation Sans of 96 pixels, its top an
// inch from the page's top left corner at 96 dpi: where the letters the
// tests print stand on the page's picture.
QPainterPath lettersAtAnInch(const QString &text)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(96);
    f.setBold(true);
    QPainterPath letters;
    letters.addText(QPointF(96, 96 + QFontMetricsF(f).ascent()), f, text);
    return letters;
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
    const QPainterPath letters = lettersAtAnInch(QStringLiteral("I  I"));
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

void TestReportPaths::equalPicturesAreKeptOnce_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("pdf") << int(OnPdf);
    QTest::newRow("printer") << int(OnPrinter);
}

// Pictures read one by one (each its own image) but with equal pixels go
// into the PDF once, and each still shows in its own place.
void TestReportPaths::equalPicturesAreKeptOnce()
{
    QFETCH(int, device);
    auto picture = [](QRgb colour) {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(colour);
        for (int i = 0; i < 64; ++i)
            img.setPixel(i, i, qRgb(0, 0, 0));
        return img;
    };
    const QString file = m_dir.filePath(QStringLiteral("pictures%1.pdf").arg(device));
    const QByteArray pdf = printedPdf(file, Device(device), [&](TBaseReport &r) {
        for (int k = 0; k < 3; ++k)
            r.StretchDraw(1 + k, 1, 1.5 + k, 1.5, TBitmap(picture(qRgb(0, 200, 0))));
        TPicture held;
        held.SetBitmap(picture(qRgb(0, 200, 0)));
        r.StretchDraw(4, 1, 4.5, 1.5, held);
        r.StretchDraw(1, 2, 1.5, 2.5, TBitmap(picture(qRgb(200, 0, 0))));
    });
    QCOMPARE(pdf.count("/Subtype /Image"), 2);
    const QImage page = dwPdfPicture(file);
    if (page.isNull())
        QSKIP("pdftoppm is not installed");
    for (int k = 0; k < 4; ++k)
        QVERIFY2(qGreen(page.pixel(96 + 96 * k + 40, 96 + 10)) > 150, qPrintable(QString::number(k)));
    QVERIFY(qRed(page.pixel(96 + 40, 192 + 10)) > 150);
}

// A clip, once removed, is not written again with what is drawn after
// it: pictures that clip their own drawing, drawn after a clip, cost what
// they cost without it.
void TestReportPaths::removedClipIsNotWrittenAgain()
{
    auto clip = [](TBaseReport &r) { fillThroughLetters(r, QStringLiteral("Clipped through letters"), 0.5); };
    TMetafile framed;
    {
        TMetafileCanvas c(framed, 40, 20);
        c.Canvas().IntersectClipRect({2, 2, 38, 18});
        c.Canvas().SetBrushColor(clLime);
        c.Canvas().FillRect({0, 0, 40, 20});
    }
    auto pictures = [&](TBaseReport &r) {
        for (int k = 0; k < 30; ++k)
            r.StretchDraw(0.5 + k * 0.25, 4, 0.7 + k * 0.25, 4.2, framed);
    };
    const qsizetype clipAlone = drawingBytes(printedPdf(m_dir.filePath(QStringLiteral("clip.pdf")), OnPdf, clip));
    const qsizetype picturesAlone =
        drawingBytes(printedPdf(m_dir.filePath(QStringLiteral("pictures.pdf")), OnPdf, pictures));
    const qsizetype both = drawingBytes(printedPdf(m_dir.filePath(QStringLiteral("both.pdf")), OnPdf,
                                                   [&](TBaseReport &r) {
                                                       clip(r);
                                                       pictures(r);
                                                   }));
    QVERIFY(clipAlone > 2000 && picturesAlone > 0);
    QVERIFY2(both < clipAlone + picturesAlone + clipAlone / 4,
             qPrintable(QStringLiteral("%1 + %2 -> %3").arg(clipAlone).arg(picturesAlone).arg(both)));
}


namespace {

// "I        I" as the outline of a fill with a picture of two pixels, red and
// blue, over (0.5, 0.5)-(4.5, 3) inches (red to x 2.5, blue beyond), and of
// a green stroke 0.05 inch wide.
void fillAndStrokeLetters(TBaseReport &r)
{
    r.SetFont(QStringLiteral("Liberation Sans"), 72);
    r.SetBold(true);
    r.SetYPos(1 + r.FontAscent());
    r.SetPen(clLime, psSolid, -5, pmCopy);
    r.BeginPath();
    r.PrintLeft(QStringLiteral("I        I"), 1);
    r.EndPath();
    QImage pixels(2, 1, QImage::Format_RGB32);
    pixels.setPixel(0, 0, qRgb(255, 0, 0));
    pixels.setPixel(1, 0, qRgb(0, 0, 255));
    const TRect place = r.InchRectToDevice(0.5, 0.5, 4.5, 3);
    r.FillAndStrokePath(pixels, place.ToQRect());
}

} // namespace

void TestReportPaths::filledAndStrokedPathOnEveryDevice_data() { clipStrokeAndPictureOnEveryDevice_data(); }

void TestReportPaths::filledAndStrokedPathOnEveryDevice()
{
    QFETCH(int, device);
    QImage page;
    if (device == OnImage) {
        page = QImage(816, 1056, QImage::Format_RGB32);
        fillAndStrokeLetters(*TBaseReport::OnImage(page, 96));
    } else {
        if (!dwCanRasterisePdf())
            QSKIP("pdftoppm is not installed");
        page = device == OnPdf ? dwPrintedThroughPdf(QStringLiteral("report-fill-stroke"), fillAndStrokeLetters)
                               : dwPrintedThroughPdfPrinter(QStringLiteral("report-fill-stroke-printer"), 0.5,
                                                            fillAndStrokeLetters);
    }
    QCOMPARE(page.size(), QSize(816, 1056));
    const QPainterPath letters = lettersAtAnInch(QStringLiteral("I        I"));
    const QRectF all = letters.boundingRect();
    const int y = int(all.center().y());
    const int firstLeft = int(std::lround(all.left())), secondRight = int(std::lround(all.right()));
    QVERIFY2(secondRight > 240 + 20 && firstLeft + 20 < 240, "the letters stand either side of x 2.5 inch");
    auto rgb = [&](int x) {
        const QRgb c = page.pixel(x, y);
        auto snap = [](int v) { return v < 8 ? 0 : v > 247 ? 255 : v; };
        return uint(snap(qRed(c)) << 16 | snap(qGreen(c)) << 8 | snap(qBlue(c)));
    };
    QCOMPARE(rgb(firstLeft + 7), 0xFF0000u);   // the first stem red
    QCOMPARE(rgb(secondRight - 7), 0x0000FFu); // the second blue
    QCOMPARE(rgb(firstLeft - 1), 0x00FF00u);    // their outline green
    QCOMPARE(rgb(secondRight + 1), 0x00FF00u);
    QCOMPARE(rgb(int(all.center().x())), 0xFFFFFFu); // nothing between them
}

// The outline is written once for fill and stroke, where a clip and a
// stroke write it twice; equal pictures go into the PDF once.
void TestReportPaths::filledAndStrokedPathIsWrittenOnce()
{
    auto clipped = [](TBaseReport &r) {
        fillThroughLetters(r, QStringLiteral("Lettering"), 0.5);
        r.SetPen(clLime, psSolid, -5, pmCopy);
        r.BeginPath();
        r.PrintLeft(QStringLiteral("Lettering"), 0.5);
        r.EndPath();
        r.StrokePath();
    };
    auto filled = [](TBaseReport &r) {
        r.SetFont(QStringLiteral("Liberation Sans"), 72);
        r.SetBold(true);
        r.SetPen(clLime, psSolid, -5, pmCopy);
        for (int k = 0; k < 3; ++k) {
            r.SetYPos(1 + k * 2 + r.FontAscent());
            r.BeginPath();
            r.PrintLeft(QStringLiteral("Lettering"), 0.5);
            r.EndPath();
            QImage pixels(2, 1, QImage::Format_RGB32);
            pixels.fill(qRgb(255, 0, 0));
            r.FillAndStrokePath(pixels, r.InchRectToDevice(0.5, 0.5 + k * 2, 7, 2.5 + k * 2).ToQRect());
        }
    };
    const qsizetype twice = drawingBytes(printedPdf(m_dir.filePath(QStringLiteral("twice.pdf")), OnPdf, clipped));
    const QByteArray pdf = printedPdf(m_dir.filePath(QStringLiteral("once.pdf")), OnPdf, filled);
    QCOMPARE(pdf.count("/Subtype /Image"), 1);
    const qsizetype once = drawingBytes(pdf);
    QVERIFY2(once < twice * 3 * 2 / 3, qPrintable(QStringLiteral("%1 bytes for three, %2 for one written twice")
                                                         .arg(once).arg(twice)));
}

DW_TEST_MAIN(TestReportPaths)
#include "test_report_paths.moc"
