/*
 * Draws text through a TCanvas onto small white images and judges the result by the pixels that
 * turned dark. The placement, cutting and turning tests take the bounding rectangle of the ink and
 * hold it against a cell worked out from the canvas's own TextWidth and TextHeight, so they do not
 * depend on the exact font installed. The outline test instead compares two pages pixel by pixel,
 * one filled directly and one played back from a QPicture. In each drawing test the painter has to
 * end before its image is read.
 */
#include "testsupport.h"

#include "platform/TCanvas.h"

#include <QImage>
#include <QPicture>

#include <functional>

// Single-line text placement and cutting of the canvas, which the page's
// renderer leans on for every title, name and number.
class TestCanvasText : public QObject {
    Q_OBJECT
private slots:
    void placesByFlags_data();
    void placesByFlags();
    void cutsAtBoxUnlessNoClip();
    void followsFontChanges();
    void turnsTextByTheEscapement_data();
    void turnsTextByTheEscapement();
    void smoothOutlineFillsLookLikeQtsOwn_data();
    void smoothOutlineFillsLookLikeQtsOwn();
};

namespace {
// Scans the whole image and unites the single-pixel rectangles of every pixel darker than grey
// 160, so the faint edges of smoothed letters do not count. An image without such a pixel gives a
// null rectangle, which is why the callers check isEmpty() before they look at the edges.
QRect inkOf(const QImage &img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                r |= QRect(x, y, 1, 1);
    return r;
}
} // namespace

// side and level state the expected place apart from the flags, so the test does not decode the
// flags it is checking.
void TestCanvasText::placesByFlags_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("side"); // 0 left, 1 centre, 2 right
    QTest::addColumn<int>("level"); // 0 top, 1 middle, 2 bottom
    QTest::newRow("left top") << unsigned(DT_LEFT | DT_TOP) << 0 << 0;
    QTest::newRow("centre middle") << unsigned(DT_CENTER | DT_VCENTER) << 1 << 1;
    QTest::newRow("right top") << unsigned(DT_RIGHT | DT_TOP) << 2 << 0;
    QTest::newRow("centre bottom") << unsigned(DT_CENTER | DT_BOTTOM) << 1 << 2;
}

void TestCanvasText::placesByFlags()
{
    QFETCH(unsigned, flags);
    QFETCH(int, side);
    QFETCH(int, level);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The canvas draws through this painter and holds no image of its own, so the painter has to
    // outlive the drawing calls below.
    TCanvas c(&p);
    c.Font = TFont(QStringLiteral("Times New Roman"), 12, 0, clBlack);
    c.SetBkMode(bkTransparent);
    TRect box{20, 10, 180, 90};
    c.DrawText(QStringLiteral("88"), box, flags | DT_SINGLELINE | DT_NOPREFIX);
    p.end();
    const QRect ink = inkOf(img);
    QVERIFY(!ink.isEmpty());
    const int w = c.TextWidth(QStringLiteral("88"));
    const int h = c.TextHeight(QStringLiteral("88"));
    // The box is 160 wide and 80 high, and its right and bottom edges lie just outside it. For a
    // text 20 wide the left edge is expected at 20, at 20 + (160 - 20) / 2 = 90 or at 180 - 20 =
    // 160.
    const int left = side == 0 ? 20 : side == 1 ? 20 + (160 - w) / 2 : 180 - w;
    const int top = level == 0 ? 10 : level == 1 ? 10 + (80 - h) / 2 : 90 - h;
    // The ink may be smaller than the cell, since letters have blank margins, but it must not
    // leave it. QRect::right() is the last column inside, hence "less than left + w".
    QVERIFY2(ink.left() >= left && ink.right() < left + w, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.top() >= top && ink.bottom() < top + h, qPrintable(QString::number(ink.top())));
}

// Six wide letters at size 20 cannot fit a box 30 pixels wide. Cut at the box, the ink stays in
// columns 50 to 79; with DT_NOCLIP it has to stick out on at least one side. The single comparison
// at the end covers both cases, as its expected value is noClip itself.
void TestCanvasText::cutsAtBoxUnlessNoClip()
{
    for (bool noClip : {false, true}) {
        QImage img(200, 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        TCanvas c(&p);
        c.Font = TFont(QStringLiteral("Times New Roman"), 20, 0, clBlack);
        c.SetBkMode(bkTransparent);
        TRect box{50, 10, 80, 50};
        c.DrawText(QStringLiteral("WWWWWW"), box,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (noClip ? unsigned(DT_NOCLIP) : 0u));
        p.end();
        const QRect ink = inkOf(img);
        QVERIFY(!ink.isEmpty());
        QCOMPARE(ink.left() < 50 || ink.right() >= 80, noClip);
    }
}

// Changes the canvas's font in place and measures after each change, so a width remembered from an
// earlier size or style would show. Nothing is drawn, which is why the image is not filled.
void TestCanvasText::followsFontChanges()
{
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    c.Font = TFont(QStringLiteral("Times New Roman"), 10, 0);
    const int small = c.TextWidth(QStringLiteral("12345"));
    const int smallHeight = c.TextHeight(QStringLiteral("9"));
    c.Font.SetSize(30);
    // Three times the size should give about three times the width; asking for more than twice
    // leaves room for rounding to whole pixels.
    QVERIFY(c.TextWidth(QStringLiteral("12345")) > 2 * small);
    QVERIFY(c.TextHeight(QStringLiteral("9")) > 2 * smallHeight);
    c.Font.SetStyle(fsBold);
    c.Font.SetSize(10);
    QVERIFY(c.TextWidth(QStringLiteral("12345")) >= small);
    c.Font.SetStyle(0);
    // Back at size 10 and plain style the width must be exactly the first one, with nothing left
    // over from size 30 or bold.
    QCOMPARE(c.TextWidth(QStringLiteral("12345")), small);
}

void TestCanvasText::turnsTextByTheEscapement_data()
{
    // Where the text's cell lies from its reference point (100, 100): the
    // top-left corner of the unturned text, turned counter-clockwise.
    QTest::addColumn<int>("tenths");
    QTest::newRow("0") << 0;
    QTest::newRow("90") << 900;
    QTest::newRow("180") << 1800;
    QTest::newRow("270") << 2700;
}

void TestCanvasText::turnsTextByTheEscapement()
{
    QFETCH(int, tenths);
    for (bool clipped : {false, true}) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        TCanvas c(&p);
        c.Font = TFont(QStringLiteral("Arial"), 14, 0, clBlack);
        c.SetBkMode(bkTransparent);
        c.SetFontEscapement(tenths);
        const QString text = QStringLiteral("HHHHHH");
        const int w = c.TextWidth(text), h = c.TextHeight(text);
        QRect cell;
        switch (tenths) {
        // The corner stays at (100, 100) while the cell swings round it. With w = 60 and h = 20, a
        // quarter turn makes the text run upwards over columns 100 to 119 and rows 40 to 99; a
        // half turn gives columns 40 to 99 and rows 80 to 99; three quarters give columns 80 to 99
        // and rows 100 to 159.
        case 900: cell = QRect(100, 100 - w, h, w); break;
        case 1800: cell = QRect(100 - w, 100 - h, w, h); break;
        case 2700: cell = QRect(100 - h, 100, h, w); break;
        default: cell = QRect(100, 100, w, h); break;
        }
        // The clip is the upper left quarter of the turned cell, while the reference point stays
        // at the corner of the text.
        if (clipped)
            c.TextRect(TRect::FromQRect(cell.adjusted(0, 0, -cell.width() / 2, -cell.height() / 2)), 100, 100, text);
        else
            c.TextOut(100, 100, text);
        QCOMPARE(c.FontEscapement(), tenths);
        p.end();
        const QRect ink = inkOf(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(cell.contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        // Along the text the ink fills most of the cell.
        const int along = tenths % 1800 ? ink.height() : ink.width();
        // At 90 and 270 degrees tenths % 1800 is 900, so the length is read from the height. For w
        // = 60 the whole text must cover more than 45 pixels and the clipped one more than 20, but
        // at most 31, which shows that the clip took effect.
        QVERIFY(along > (clipped ? w / 3 : w * 3 / 4));
        if (clipped)
            QVERIFY(along <= w / 2 + 1);
    }
}

namespace {
struct TOutlineFill {
    QString text;
    QPoint at;
    QColor color;
};

// The fills, each of one text's outline, drawn smoothly through a canvas.
void fillOutlines(QPainter &p, const QList<TOutlineFill> &fills)
{
    TCanvas c(&p);
    p.setRenderHint(QPainter::Antialiasing, true);
    c.Font = TFont(QStringLiteral("Arial"), 16, fsBold, clBlack);
    c.SetBkMode(bkTransparent);
    for (const TOutlineFill &f : fills) {
        // Between BeginPath and EndPath the text goes into the path instead of onto the page;
        // FillPath then lays it down in the given colour.
        c.BeginPath();
        c.TextOut(f.at.x(), f.at.y(), f.text);
        c.EndPath();
        QVERIFY(c.FillPath(QBrush(f.color)));
    }
}

QImage whitePage()
{
    QImage img(160, 70, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}
} // namespace

void TestCanvasText::smoothOutlineFillsLookLikeQtsOwn_data()
{
    QTest::addColumn<QList<TOutlineFill>>("fills");
    // Where a row has two fills, grey comes first and red last, so coverage wrongly carried over
    // from the first shows in the red.
    const QColor grey(128, 128, 128), red(220, 0, 0);
    QTest::newRow("one fill") << QList<TOutlineFill>{{QStringLiteral("Hgw"), {10, 10}, red}};
    // The second fill may reuse the first one's coverage...
    QTest::newRow("the same outline moved by whole pixels")
        << QList<TOutlineFill>{{QStringLiteral("Hgw"), {13, 14}, grey}, {QStringLiteral("Hgw"), {10, 10}, red}};
    QTest::newRow("the same outline in the same place")
        << QList<TOutlineFill>{{QStringLiteral("Hgw"), {10, 10}, grey}, {QStringLiteral("Hgw"), {10, 10}, red}};
    // ...but only when it is the very same outline.
    // ('+' and '=' are equally wide and lie inside the letters' height.)
    QTest::newRow("another outline of the same size")
        << QList<TOutlineFill>{{QStringLiteral("H+H"), {13, 14}, grey}, {QStringLiteral("H=H"), {10, 10}, red}};
    QTest::newRow("another outline in the same place")
        << QList<TOutlineFill>{{QStringLiteral("Hgw"), {10, 10}, grey}, {QStringLiteral("Ho"), {10, 10}, red}};
}

// On pixels the canvas lays smooth fills through the outline's coverage;
// a picture records Qt's own path fill, which is what they must match.
void TestCanvasText::smoothOutlineFillsLookLikeQtsOwn()
{
    QFETCH(QList<TOutlineFill>, fills);
    // Also on a page drawn enlarged, where a layer would show its pixels.
    for (const qreal scale : {1.0, 2.0}) {
        QImage onPixels = whitePage();
        {
            QPainter p(&onPixels);
            p.scale(scale, scale);
            fillOutlines(p, fills);
        }
        QPicture recorded;
        {
            // The scale is recorded with the fills, so the painter that plays the picture back is
            // not scaled again.
            QPainter p(&recorded);
            p.scale(scale, scale);
            fillOutlines(p, fills);
        }
        QImage byQt = whitePage();
        {
            QPainter p(&byQt);
            p.setRenderHint(QPainter::Antialiasing, true);
            recorded.play(&p);
        }
        int worst = 0, inked = 0;
        for (int y = 0; y < byQt.height(); ++y)
            for (int x = 0; x < byQt.width(); ++x) {
                const QRgb a = onPixels.pixel(x, y), b = byQt.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                // Grey has a green value of 128 and white 255, so what counts as inked here is the
                // red of the last fill. A page on which it is missing fails instead of matching
                // another empty page.
                inked += qGreen(b) < 100;
            }
        QVERIFY2(inked > 50, "nothing was filled");
        // Laid as a layer, a colour rounds a level or two otherwise than
        // when filled straight, fills over each other a little more.
        QVERIFY2(worst <= 4, qPrintable(QStringLiteral("at %1 x a pixel differs by %2").arg(scale).arg(worst)));
    }
}

DW_TEST_MAIN(TestCanvasText)
#include "test_canvas_text.moc"
