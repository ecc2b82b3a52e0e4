// The flat glyph button as the user sees it: its frame, glyph and caption
// in each look, and what the mouse does to it.

#include "testsupport.h"

#include "framework/Wispbtn.h"

#include <QEnterEvent>

class TestWispButton : public QObject {
    Q_OBJECT
private slots:
    void frameAndGlyphLooks_data();
    void frameAndGlyphLooks();
    void disabledGlyphGreyBands();
    void emptiedGlyphLeavesNoGreyOne();
    void glyphOffAndOn();
    void captionLooks();
    void underlineOnlyWhileHot();
    void captionWrapsCentred();
    void notShowingPaintsOnlyBackground();
    void mouseAndEvents();
};

namespace {

const QRgb kBack = qRgb(255, 255, 225);    // the parent's colour
const QRgb kKey = qRgb(0, 255, 0);         // the glyph's top-left pixel
const QRgb kGlyphInk = qRgb(200, 10, 0);   // sum 210: white when greyed
const QRgb kBorder = qRgb(0, 0, 0);        // BorderColor: black
const QRgb kShadow = qRgb(128, 128, 128);  // ShadowColor: $808080

QRgb sysRgb(TColor c) { return ToQColor(c).rgb(); }

// A 10 x 10 glyph of kGlyphInk on the key colour.
TBitmap glyph(QRgb ink = kGlyphInk)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(ink);
    img.setPixel(0, 0, kKey);
    return TBitmap(img);
}

// A button of 100 x 25 on a parent of colour kBack.
struct Fixture {
    QWidget parent;
    TWispButton *b;
    explicit Fixture(THighlightStyle style, const QString &caption = QString())
    {
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(kBack));
        parent.setPalette(pal);
        parent.resize(200, 100);
        b = new TWispButton(&parent);
        b->SetHighlightStyle(style);
        b->SetCaption(caption);
        b->SetBitmapOn(glyph());
    }
    void enter()
    {
        QEnterEvent e(QPointF(50, 12), QPointF(50, 12), QPointF(50, 12));
        QCoreApplication::sendEvent(b, &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(b, &e);
    }
    QImage image() const { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

enum TLook { Normal, Hot, Pressed, Disabled };

void setLook(Fixture &f, TLook look)
{
    switch (look) {
    case Normal: break;
    case Hot: f.enter(); break;
    case Pressed:
        f.enter();
        QTest::mousePress(f.b, Qt::LeftButton, {}, QPoint(50, 12));
        break;
    case Disabled: f.b->SetEnabled(false); break;
    }
}

// Darkest pixel (by the sum of its channels) in a rectangle.
int darkest(const QImage &img, const QRect &r)
{
    int dark = 765;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            dark = std::min(dark, qRed(p) + qGreen(p) + qBlue(p));
        }
    return dark;
}

int countDark(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qRed(p) + qGreen(p) + qBlue(p) < 300;
        }
    return n;
}

// First and last rows holding dark caption pixels right of the glyph.
QPair<int, int> inkRows(const QImage &img, int fromX)
{
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = fromX; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 300) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

} // namespace

Q_DECLARE_METATYPE(THighlightStyle)
Q_DECLARE_METATYPE(TLook)

// Expected pixels from the frame rectangles of each look, drawn with the
// platform's rules (outline inside the box, right and bottom exclusive), on
// a 100 x 25 button: mid-top (50,0) and (50,1), mid-bottom (50,23) and
// (50,24), mid-left (0,12) and (1,12), mid-right (98,12) and (99,12); and
// where the glyph's first inked pixel lands.
void TestWispButton::frameAndGlyphLooks_data()
{
    QTest::addColumn<THighlightStyle>("style");
    QTest::addColumn<TLook>("look");
    QTest::addColumn<QList<QRgb>>("edges");  // the eight probes above in order
    QTest::addColumn<QPoint>("glyphAt");     // top-left corner of the glyph
    const QRgb B = kBack, F = kBorder, S = kShadow;
    const QList<QRgb> clear{B, B, B, B, B, B, B, B};
    // The glyph: x = 10 + press offset, y = (25 - 10) div 2 + press offset,
    // both one less under the pointer.
    const QPoint rest(10, 7), hot(9, 6), pressed(10, 7);
    QTest::newRow("ellipse normal") << wbhEllipse << Normal << clear << rest;
    QTest::newRow("ellipse hot") << wbhEllipse << Hot << QList<QRgb>{F, B, F, S, F, B, F, S} << hot;
    QTest::newRow("ellipse pressed")
        << wbhEllipse << Pressed << QList<QRgb>{B, F, B, F, B, F, B, F} << pressed;
    QTest::newRow("ellipse disabled") << wbhEllipse << Disabled << clear << rest;
    for (THighlightStyle style : {wbhUnderline, wbhNone}) {
        const QByteArray name = style == wbhUnderline ? "underline" : "none";
        QTest::newRow(name + " normal") << style << Normal << clear << rest;
        QTest::newRow(name + " hot") << style << Hot << clear << hot;
        QTest::newRow(name + " pressed") << style << Pressed << clear << pressed;
        QTest::newRow(name + " disabled") << style << Disabled << clear << rest;
    }
}

void TestWispButton::frameAndGlyphLooks()
{
    QFETCH(THighlightStyle, style);
    QFETCH(TLook, look);
    QFETCH(QList<QRgb>, edges);
    QFETCH(QPoint, glyphAt);
    Fixture f(style);
    setLook(f, look);
    const QImage img = f.image();
    QCOMPARE(img.size(), QSize(100, 25));
    const QPoint probes[] = {{50, 0}, {50, 1}, {50, 23}, {50, 24}, {0, 12}, {1, 12}, {98, 12}, {99, 12}};
    for (int i = 0; i < 8; ++i)
        QVERIFY2(img.pixel(probes[i]) == edges[i],
                 qPrintable(QStringLiteral("probe (%1,%2): %3")
                                .arg(probes[i].x())
                                .arg(probes[i].y())
                                .arg(img.pixel(probes[i]), 6, 16)));
    // The key colour stays transparent; the ink lands where the look puts it,
    // white in the grey glyph (its channels add up to more than 205).
    QCOMPARE(img.pixel(glyphAt), kBack);
    const QRgb ink = look == Disabled ? qRgb(255, 255, 255) : kGlyphInk;
    QCOMPARE(img.pixel(glyphAt + QPoint(1, 1)), ink);
    QCOMPARE(img.pixel(glyphAt + QPoint(9, 9)), ink);
    QCOMPARE(img.pixel(glyphAt + QPoint(10, 10)), kBack);
}

void TestWispButton::disabledGlyphGreyBands()
{
    // By the sum of red, green and blue: >= 206 white, 128..205 button
    // highlight, 69..127 button shadow, <= 68 black; the key colour (the
    // top-left pixel, whose sum 255 would otherwise give white) stays.
    struct Case {
        QRgb in, out;
    };
    const Case cases[] = {
        {qRgb(206, 0, 0), qRgb(255, 255, 255)},   {qRgb(100, 100, 5), sysRgb(clBtnHighlight)},
        {qRgb(128, 0, 0), sysRgb(clBtnHighlight)}, {qRgb(0, 127, 0), sysRgb(clBtnShadow)},
        {qRgb(23, 23, 23), sysRgb(clBtnShadow)},   {qRgb(0, 0, 68), qRgb(0, 0, 0)},
        {kKey, kKey},
    };
    QImage src(1 + int(std::size(cases)), 1, QImage::Format_RGB32);
    src.setPixel(0, 0, kKey);
    for (int i = 0; i < int(std::size(cases)); ++i)
        src.setPixel(i + 1, 0, cases[i].in);
    TBitmap grey;
    TWispButton::MakeDisabledGlyph(grey, TBitmap(src));
    QCOMPARE(grey.Image().pixel(0, 0), kKey);
    for (int i = 0; i < int(std::size(cases)); ++i)
        QCOMPARE(grey.Image().pixel(i + 1, 0) | 0xFF000000, cases[i].out);

    // A button given only BitmapOn makes its grey glyph from it, and a
    // disabled glyph of its own replaces that one.
    Fixture f(wbhNone);
    QVERIFY(!f.b->GrayGlyph().Empty());
    f.b->SetEnabled(false);
    QCOMPARE(f.image().pixel(11, 8), qRgb(255, 255, 255));
    f.b->SetBitmapDisabled(glyph(qRgb(0, 0, 200)));
    QCOMPARE(f.image().pixel(11, 8), qRgb(0, 0, 200));
    QCOMPARE(f.image().pixel(10, 7), kBack);
}

void TestWispButton::emptiedGlyphLeavesNoGreyOne()
{
    // A disabled button whose glyph is taken away shows no glyph at all,
    // not the grey one made from the glyph it had.
    Fixture f(wbhNone);
    f.b->SetEnabled(false);
    f.b->SetBitmapOn(TBitmap());
    QVERIFY(f.b->GrayGlyph().Empty());
    const QImage img = f.image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < f.b->CaptionX(); ++x)
            QVERIFY2(img.pixel(x, y) == kBack, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestWispButton::glyphOffAndOn()
{
    // BitmapOff shows while the pointer is elsewhere, BitmapOn under it.
    Fixture f(wbhNone);
    f.b->SetBitmapOff(glyph(qRgb(0, 0, 255)));
    QCOMPARE(f.image().pixel(11, 8), qRgb(0, 0, 255));
    f.enter();
    QCOMPARE(f.image().pixel(10, 7), kGlyphInk);
    f.leave();
    QCOMPARE(f.image().pixel(11, 8), qRgb(0, 0, 255));
}

void TestWispButton::captionLooks()
{
    // Enabled: the font's black. Disabled: embossed in the button highlight
    // and shadow colours, nothing darker than the shadow.
    const QRect caption(25, 0, 75, 25);
    const QRgb shadow = sysRgb(clBtnShadow);
    const int shadowSum = qRed(shadow) + qGreen(shadow) + qBlue(shadow);
    const int backSum = qRed(kBack) + qGreen(kBack) + qBlue(kBack);
    for (THighlightStyle style : {wbhEllipse, wbhUnderline, wbhNone}) {
        Fixture f(style, QStringLiteral("Wisp Button"));
        QVERIFY(darkest(f.image(), caption) < 100);
        f.b->SetEnabled(false);
        const int dark = darkest(f.image(), caption);
        QVERIFY2(dark >= shadowSum && dark < backSum - 150, qPrintable(QString::number(dark)));
    }
}

void TestWispButton::underlineOnlyWhileHot()
{
    Fixture under(wbhUnderline, QStringLiteral("Underlined"));
    Fixture none(wbhNone, QStringLiteral("Underlined"));
    QCOMPARE(under.image(), none.image());
    under.enter();
    none.enter();
    QVERIFY(countDark(under.image()) > countDark(none.image()) + 20);
    under.leave();
    none.leave();
    QCOMPARE(under.image(), none.image());
}

void TestWispButton::captionWrapsCentred()
{
    // A caption wider than its rectangle (CaptionX to W - R div 2) wraps,
    // centred vertically; a short one stays on one line, centred too.
    Fixture f(wbhNone, QStringLiteral("How do I create a new calendar for next year?"));
    f.b->resize(150, 60);
    QImage img = f.image();
    auto [top, bottom] = inkRows(img, 25);
    const int oneLine = QFontMetrics(f.b->Font().ToQFont()).height();
    QVERIFY2(bottom - top > oneLine + 4, qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
    QVERIFY(qAbs(top - (59 - bottom)) <= 4);
    // Nothing beyond the right edge of the caption rectangle (150 - 10 + 1).
    QCOMPARE(darkest(img, QRect(141, 0, 9, 60)), qRed(kBack) + qGreen(kBack) + qBlue(kBack));

    f.b->SetCaption(QStringLiteral("Short"));
    img = f.image();
    std::tie(top, bottom) = inkRows(img, 25);
    QVERIFY(bottom - top < oneLine);
    QVERIFY(qAbs(top - (59 - bottom)) <= 6);
}

void TestWispButton::notShowingPaintsOnlyBackground()
{
    for (TLook look : {Normal, Hot, Pressed, Disabled}) {
        Fixture f(wbhEllipse, QStringLiteral("Hidden"));
        f.b->SetShowing(false);
        setLook(f, look);
        QImage plain(100, 25, QImage::Format_RGB32);
        plain.fill(kBack);
        QCOMPARE(f.image(), plain);
    }
}

void TestWispButton::mouseAndEvents()
{
    Fixture f(wbhEllipse, QStringLiteral("Events"));
    QStringList events;
    f.b->OnClick = [&](TWispButton *) { events << QStringLiteral("click"); };
    f.b->OnMouseEnter = [&](TWispButton *) { events << QStringLiteral("enter"); };
    f.b->OnMouseLeave = [&](TWispButton *) { events << QStringLiteral("leave"); };
    f.b->OnMouseDown = [&](TWispButton *, Qt::MouseButton b) {
        events << QStringLiteral("down%1").arg(int(b));
    };
    f.b->OnMouseUp = [&](TWispButton *, Qt::MouseButton b) {
        events << QStringLiteral("up%1").arg(int(b));
    };

    f.enter();
    QVERIFY(f.b->MouseInside());
    QTest::mouseClick(f.b, Qt::LeftButton, {}, QPoint(50, 12));
    QTest::mouseClick(f.b, Qt::RightButton, {}, QPoint(50, 12));
    // A press released outside the button is no click.
    QTest::mousePress(f.b, Qt::LeftButton, {}, QPoint(50, 12));
    QVERIFY(f.b->Pressed());
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, QPoint(150, 12));
    f.leave();
    QCOMPARE(events, (QStringList{"enter", "down1", "up1", "click", "down2", "up2", "down1", "up1",
                                  "leave"}));

    // Disabled under the pointer: the hover look goes at once, and the
    // mouse raises nothing at all.
    Fixture normal(wbhEllipse, QStringLiteral("Events"));
    normal.b->SetEnabled(false);
    f.enter();
    QTest::mousePress(f.b, Qt::LeftButton, {}, QPoint(50, 12));
    events.clear();
    f.b->SetEnabled(false);
    QVERIFY(!f.b->MouseInside());
    QVERIFY(!f.b->Pressed());
    QCOMPARE(f.image(), normal.image());
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, QPoint(50, 12));
    f.leave();
    f.enter();
    QTest::mouseClick(f.b, Qt::LeftButton, {}, QPoint(50, 12));
    QTest::mouseMove(f.b, QPoint(40, 10));
    QVERIFY(events.isEmpty());
    QVERIFY(!f.b->MouseInside());
}

DW_TEST_MAIN(TestWispButton)
#include "test_wisp_button.moc"
