#include "testsupport.h"

#include "platform/Cp1252.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"
#include "platform/Together.h"
#include "platform/Types.h"

#include <QImage>
#include <QThread>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

class TestDrawingLayer : public QObject {
    Q_OBJECT
private slots:
    void cp1252_data();
    void cp1252();
    void cp1252Unmappable();
    void fontSizeAndHeight_data();
    void fontSizeAndHeight();
    void fontPixelsOfAnyHeight_data();
    void fontPixelsOfAnyHeight();
    void colorIdents();
    void rectangleKeepsInsideItsBox();
    void lineLeavesOutLastPixel();
    void fillRectExclusiveEdges();
    void textOutPlacesTopAndMeasures();
    void reportConvertsInchesAndPens();
    void pathsOnWholeDotsOfFinePaper_data();
    void pathsOnWholeDotsOfFinePaper();
    void imagesInBandsLikeOneDraw_data();
    void imagesInBandsLikeOneDraw();
    void worksRunTogetherOnceEach_data();
    void worksRunTogetherOnceEach();
};

void TestDrawingLayer::cp1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Abc 1") << QStringLiteral("Abc 1");
    QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
    QTest::newRow("quotes") << QByteArray("\x93x\x94") << QStringLiteral("\u201Cx\u201D");
    QTest::newRow("latin1 accents") << QByteArray("\xE9\xE8\xFC") << QStringLiteral("\u00E9\u00E8\u00FC");
    QTest::newRow("undefined 0x81") << QByteArray("\x81") << QStringLiteral("\u0081");
    QTest::newRow("z caron") << QByteArray("\x9E") << QStringLiteral("\u017E");
}

void TestDrawingLayer::cp1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCp1252(bytes), text);
    QCOMPARE(EncodeCp1252(text), bytes);
}

void TestDrawingLayer::cp1252Unmappable()
{
    QCOMPARE(EncodeCp1252(u"a\u4E2Db"), QByteArray("a?b"));
}

void TestDrawingLayer::fontSizeAndHeight_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("height");
    QTest::newRow("26pt@96") << 96 << 26 << -35;
    QTest::newRow("16pt@96") << 96 << 16 << -21;
    QTest::newRow("10pt@96") << 96 << 10 << -13;
    QTest::newRow("8pt@96") << 96 << 8 << -11;
    QTest::newRow("48pt@96") << 96 << 48 << -64;
    QTest::newRow("26pt@120") << 120 << 26 << -43;
    QTest::newRow("8pt@120") << 120 << 8 << -13;
}

void TestDrawingLayer::fontSizeAndHeight()
{
    QFETCH(int, ppi);
    QFETCH(int, points);
    QFETCH(int, height);
    SetScreenPixelsPerInch(ppi);
    TFont f(QStringLiteral("Times New Roman"), points, fsBold);
    QCOMPARE(f.Height(), height);
    QCOMPARE(f.Size(), points);
    SetScreenPixelsPerInch(96);
}

// A height from a file may be any int: the font's pixel size is its size
// in pixels, never below one and at most the largest int.
void TestDrawingLayer::fontPixelsOfAnyHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixels");
    QTest::newRow("13 pixels high") << -13 << 13;
    QTest::newRow("no height") << 0 << 1;
    QTest::newRow("the smallest int") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
}

void TestDrawingLayer::fontPixelsOfAnyHeight()
{
    QFETCH(int, height);
    QFETCH(int, pixels);
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetHeight(height);
    QCOMPARE(f.ToQFont().pixelSize(), pixels);
}

void TestDrawingLayer::colorIdents()
{
    QCOMPARE(ColorToIdent(clWhite).value_or(QString()), QStringLiteral("clWhite"));
    QCOMPARE(ColorToIdent(clWindowText).value_or(QString()), QStringLiteral("clWindowText"));
    QVERIFY(!ColorToIdent(0x123456).has_value());
    QCOMPARE(IdentToColor(QStringLiteral("CLBTNFACE")).value_or(0), clBtnFace);
    QCOMPARE(CursorToIdent(crDrag).value_or(QString()), QStringLiteral("crDrag"));
    QCOMPARE(IdentToCursor(QStringLiteral("crHandPoint")).value_or(0), int(crHandPoint));
    QCOMPARE(ToQColor(clRed), QColor(255, 0, 0));
}

namespace {
QImage whiteImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
bool isBlack(const QImage &img, int x, int y) { return img.pixelColor(x, y) == QColor(Qt::black); }
} // namespace

void TestDrawingLayer::rectangleKeepsInsideItsBox()
{
    QImage img = whiteImage(20, 20);
    {
        QPainter p(&img);
        TCanvas c(&p);
        c.SetBrushStyle(bsClear);
        c.Rectangle(2, 3, 10, 12);
    }
    QVERIFY(isBlack(img, 2, 3));
    QVERIFY(isBlack(img, 9, 11));
    QVERIFY(!isBlack(img, 10, 11));
    QVERIFY(!isBlack(img, 9, 12));
    QVERIFY(!isBlack(img, 5, 6)); // clear brush: inside untouched
}

void TestDrawingLayer::lineLeavesOutLastPixel()
{
    QImage img = whiteImage(20, 20);
    {
        QPainter p(&img);
        TCanvas c(&p);
        c.MoveTo(2, 5);
        c.LineTo(10, 5);
        c.MoveTo(4, 8);
        c.LineTo(4, 2);
    }
    QVERIFY(isBlack(img, 2, 5));
    QVERIFY(isBlack(img, 9, 5));
    QVERIFY(!isBlack(img, 10, 5));
    QVERIFY(isBlack(img, 4, 8));
    QVERIFY(isBlack(img, 4, 3));
    QVERIFY(!isBlack(img, 4, 2));
}

void TestDrawingLayer::fillRectExclusiveEdges()
{
    QImage img = whiteImage(10, 10);
    {
        QPainter p(&img);
        TCanvas c(&p);
        c.SetBrushColor(clBlack);
        c.FillRect(Rect(1, 1, 4, 4));
    }
    QVERIFY(isBlack(img, 1, 1));
    QVERIFY(isBlack(img, 3, 3));
    QVERIFY(!isBlack(img, 4, 3));
    QVERIFY(!isBlack(img, 3, 4));
}

void TestDrawingLayer::textOutPlacesTopAndMeasures()
{
    QImage img = whiteImage(200, 60);
    QPainter p(&img);
    TCanvas c(&p);
    c.Font.SetName(QStringLiteral("Times New Roman"));
    c.Font.SetHeight(-21);
    const int h = c.TextHeight(QStringLiteral("9"));
    QVERIFY2(h >= 21 && h <= 28, qPrintable(QString::number(h)));
    QVERIFY(c.TextWidth(QStringLiteral("WWW")) > c.TextWidth(QStringLiteral("iii")));
    c.SetBrushStyle(bsClear);
    c.Font.SetColor(clBlack);
    c.TextOut(10, 10, QStringLiteral("Hg"));
    p.end();
    int top = -1;
    for (int y = 0; y < 60 && top < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (img.pixelColor(x, y).lightness() < 128) {
                top = y;
                break;
            }
    QVERIFY2(top >= 10 && top <= 16, qPrintable(QString::number(top)));
}

void TestDrawingLayer::reportConvertsInchesAndPens()
{
    QImage img(850, 1100, QImage::Format_RGB32);
    TRecordingReport report(img, 100);
    QCOMPARE(report.XI2D(0.5), 50);
    QCOMPARE(report.InchRectToDevice(0.5, 1, 2, 3), Rect(50, 100, 200, 300));
    report.SetPen(clBlack, psSolid, -1, pmCopy);
    QCOMPARE(report.PenDots(), 1);
    report.SetPen(clBlack, psSolid, -3, pmCopy);
    QCOMPARE(report.PenDots(), 3);
    report.SetFont(QStringLiteral("Arial"), 72);
    QVERIFY(report.FontHeight() > 0.9 && report.FontHeight() < 1.3);
    report.SetFontTop(1.0);
    QVERIFY(std::abs(report.YPos() - (1.0 + report.FontAscent())) < 1e-9);
    report.PrintCenter(QStringLiteral("X"), 4.25);
    QCOMPARE(report.Log.last().left(13), QStringLiteral("PrintCenter X"));
}

void TestDrawingLayer::pathsOnWholeDotsOfFinePaper_data()
{
    QTest::addColumn<int>("pdfDpi");  // 0: an image
    QTest::addColumn<bool>("snapped");
    QTest::newRow("PDF at 1200 dpi") << 1200 << true;
    QTest::newRow("PDF at 300 dpi") << 300 << true;
    QTest::newRow("PDF at 150 dpi") << 150 << false;
    QTest::newRow("image") << 0 << false;
}

// Shapes on fine paper are moved onto whole dots of the device, through
// whatever transform the painter has, by less than half a dot; on coarse
// paper and on pictures of the screen they stay as they are.
void TestDrawingLayer::pathsOnWholeDotsOfFinePaper()
{
    QFETCH(int, pdfDpi);
    QFETCH(bool, snapped);
    QTemporaryDir dir;
    QImage image(100, 100, QImage::Format_RGB32);
    std::unique_ptr<QPdfWriter> pdf;
    if (pdfDpi) {
        pdf = std::make_unique<QPdfWriter>(dir.filePath(QStringLiteral("dots.pdf")));
        pdf->setResolution(pdfDpi);
    }
    QPainter painter;
    QVERIFY(pdf ? painter.begin(pdf.get()) : painter.begin(&image));
    painter.translate(3.3, 7.7);
    painter.scale(6.25, 6.25);
    painter.rotate(30);
    QPainterPath shape;
    shape.addEllipse(QRectF(10.13, 4.71, 33.3, 17.9));
    shape.addPolygon(QPolygonF({QPointF(1.11, 2.22), QPointF(50.5, 3.03), QPointF(20.07, 40.4)}));
    const QPolygonF line({QPointF(0.37, 0.61), QPointF(77.7, 12.12)});
    const QPainterPath moved = OnWholeDots(painter, shape);
    const QPolygonF movedLine = OnWholeDots(painter, line);
    const QTransform toDots = painter.combinedTransform();
    painter.end();
    if (!snapped) {
        QCOMPARE(moved, shape);
        QCOMPARE(movedLine, line);
        return;
    }
    QCOMPARE(moved.elementCount(), shape.elementCount());
    auto check = [&](QPointF before, QPointF after) {
        const QPointF d = toDots.map(after), wanted = toDots.map(before);
        for (qreal v : {d.x(), d.y()})
            QVERIFY2(std::abs(v - std::round(v)) < 1e-6, qPrintable(QString::number(v, 'f', 9)));
        QVERIFY(std::abs(d.x() - wanted.x()) <= 0.5 + 1e-6 && std::abs(d.y() - wanted.y()) <= 0.5 + 1e-6);
    };
    for (int i = 0; i < shape.elementCount(); ++i) {
        QCOMPARE(moved.elementAt(i).type, shape.elementAt(i).type);
        check(shape.elementAt(i), moved.elementAt(i));
    }
    for (int i = 0; i < line.size(); ++i)
        check(line[i], movedLine[i]);
}


void TestDrawingLayer::imagesInBandsLikeOneDraw_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("clipped");
    for (int h : {1, 63, 64, 65, 200})
        for (bool opaque : {true, false})
            for (bool clipped : {false, true})
                QTest::addRow("%d lines%s%s", h, opaque ? ", opaque" : ", translucent",
                              clipped ? ", through stripes" : "")
                    << h << opaque << clipped;
}

void TestDrawingLayer::imagesInBandsLikeOneDraw()
{
    QFETCH(int, height);
    QFETCH(bool, opaque);
    QFETCH(bool, clipped);
    QImage image(37, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7, y % 256, 90, opaque ? 255 : (x * 5 + y) % 256)));
    // A clip of many rectangles, as a repaint of changed areas has.
    QRegion stripes;
    for (int y = 0; y < height + 20; y += 2)
        stripes += QRect(0, y, 3 + (y * 5) % 60, 1);
    auto drawn = [&](const std::function<void(QPainter &)> &draw) {
        QImage page(60, height + 20, QImage::Format_RGB32);
        page.fill(qRgb(200, 220, 240));
        QPainter p(&page);
        if (clipped)
            p.setClipRegion(stripes);
        draw(p);
        return page;
    };
    const QPoint at(11, 7);
    QCOMPARE(drawn([&](QPainter &p) { DrawImageInBands(p, at, image); }),
             drawn([&](QPainter &p) { p.drawImage(at, image); }));
}

void TestDrawingLayer::worksRunTogetherOnceEach_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failing");  // -1: none fails
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("one") << 1 << -1;
    QTest::newRow("two") << 2 << -1;
    QTest::newRow("many") << 500 << -1;
    QTest::newRow("the first of many fails") << 500 << 0;
    QTest::newRow("the last of many fails") << 500 << 499;
    QTest::newRow("the only one fails") << 1 << 0;
}

void TestDrawingLayer::worksRunTogetherOnceEach()
{
    QFETCH(int, count);
    QFETCH(int, failing);
    // Each work counts its runs in a slot of its own and notes its thread.
    std::vector<int> runs(size_t(count), 0);
    std::vector<QThread *> threads(size_t(count), nullptr);
    std::vector<std::function<void()>> works;
    for (int i = 0; i < count; ++i)
        works.push_back([&, i] {
            ++runs[size_t(i)];
            threads[size_t(i)] = QThread::currentThread();
            // Long enough that the other threads find works left to take.
            QThread::usleep(200);
            if (i == failing)
                throw std::runtime_error("work failed");
        });
    // Beside them, works the calling thread itself must run.
    std::vector<QThread *> ownThreads(3, nullptr);
    std::vector<std::function<void()>> own;
    for (size_t i = 0; i < ownThreads.size(); ++i)
        own.push_back([&, i] { ownThreads[i] = QThread::currentThread(); });
    QString thrown;
    try {
        RunTogether(works, own);
    } catch (const std::runtime_error &e) {
        thrown = QString::fromUtf8(e.what());
    }
    for (QThread *thread : ownThreads)
        QCOMPARE(thread, QThread::currentThread());
    // A failure reaches the caller, after every other work has run.
    QCOMPARE(thrown, failing >= 0 ? QStringLiteral("work failed") : QString());
    for (int i = 0; i < count; ++i)
        QCOMPARE(runs[size_t(i)], 1);
    // Of two or more none runs on the calling thread (what it drew before
    // would show in theirs), and many are shared out where there are
    // threads to share them.
    if (count >= 2)
        for (QThread *thread : threads)
            QVERIFY(thread != QThread::currentThread());
    if (count >= 100 && QThread::idealThreadCount() > 1)
        QVERIFY(std::set<QThread *>(threads.begin(), threads.end()).size() > 1);
}

DW_TEST_MAIN(TestDrawingLayer)
#include "test_drawing_layer.moc"
