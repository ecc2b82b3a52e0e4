#include "testsupport.h"

#include "platform/TCanvas.h"

#include <QImage>

// Single-line text placement and cutting of the canvas, which the page's
// renderer leans on for every title, name and number.
class TestCanvasText : public QObject {
    Q_OBJECT
private slots:
    void placesByFlags_data();
    void placesByFlags();
    void cutsAtBoxUnlessNoClip();
    void followsFontChanges();
};

namespace {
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
    const int left = side == 0 ? 20 : side == 1 ? 20 + (160 - w) / 2 : 180 - w;
    const int top = level == 0 ? 10 : level == 1 ? 10 + (80 - h) / 2 : 90 - h;
    QVERIFY2(ink.left() >= left && ink.right() < left + w, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.top() >= top && ink.bottom() < top + h, qPrintable(QString::number(ink.top())));
}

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

void TestCanvasText::followsFontChanges()
{
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    c.Font = TFont(QStringLiteral("Times New Roman"), 10, 0);
    const int small = c.TextWidth(QStringLiteral("12345"));
    const int smallHeight = c.TextHeight(QStringLiteral("9"));
    c.Font.SetSize(30);
    QVERIFY(c.TextWidth(QStringLiteral("12345")) > 2 * small);
    QVERIFY(c.TextHeight(QStringLiteral("9")) > 2 * smallHeight);
    c.Font.SetStyle(fsBold);
    c.Font.SetSize(10);
    QVERIFY(c.TextWidth(QStringLiteral("12345")) >= small);
    c.Font.SetStyle(0);
    QCOMPARE(c.TextWidth(QStringLiteral("12345")), small);
}

DW_TEST_MAIN(TestCanvasText)
#include "test_canvas_text.moc"
