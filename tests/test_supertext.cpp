#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "framework/TickCount.h"
#include "objects/ObjectPreview.h"
#include "objects/PageObjects.h"
#include "objects/ksstext.h"
#include "objects/kstprop.h"
#include "objects/kstpropGetSym.h"
#include "objects/kstpropGetTexture.h"
#include "pageobject_fixture.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/WhatsThis.h"
#include "ui_kstprop.h"
#include "ui_kstpropGetSym.h"
#include "ui_kstpropGetTexture.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QPainterPath>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <optional>

namespace {

QRgb rgbOf(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }
QRgb pixel(const QImage &img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }

// The object drawn on white into an image of its own size, or of `size`.
QImage render(TKSuperText &t, QSize size = {})
{
    QImage img(size.isEmpty() ? QSize(t.Width(), t.Height()) : size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvas canvas(&p);
    t.PaintToCanvas(canvas, 0, 0);
    return img;
}

// The glyph outline of a text as Qt lays it out, top-left at `at`: the
// reference the rendered letters are checked against.
QPainterPath glyphs(const TKSuperText &t, const QString &text, QPoint at)
{
    const QFont f = t.Font().ToQFont();
    QPainterPath path;
    path.addText(QPointF(at.x(), at.y() + QFontMetrics(f).ascent()), f, text);
    return path;
}

// A point of `box` whose whole neighbourhood of `margin` pixels lies
// inside (or outside) the path.
std::optional<QPoint> pointWhere(const QPainterPath &path, const QRect &box, bool inside, int margin = 3)
{
    for (int y = box.top() + margin; y < box.bottom() - margin; ++y)
        for (int x = box.left() + margin; x < box.right() - margin; ++x) {
            bool ok = true;
            for (int dy = -margin; ok && dy <= margin; ++dy)
                for (int dx = -margin; ok && dx <= margin; ++dx)
                    ok = path.contains(QPointF(x + dx + 0.5, y + dy + 0.5)) == inside;
            if (ok)
                return QPoint(x, y);
        }
    return std::nullopt;
}

// A framed white object without shadow or outline, 600 x 150.
void boxed(TKSuperText &t, const QString &caption)
{
    t.SetBounds(0, 0, 600, 150);
    t.SetControlTransparent(false);
    t.SetBGColor(clWhite);
    t.SetBorderStyle(bsNone);
    t.SetCaption(caption);
    t.SetOutlineStyle(psClear);
    t.SetLayoutDirty();
}

TBitmap texture(int w, int h, QRgb fill, QRgb mark)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    for (int y = 0; y < 4 && y < h; ++y)
        for (int x = 0; x < 4 && x < w; ++x)
            img.setPixel(x, y, mark);
    return TBitmap(img);
}

// Letters filled with solid blue tiles of 32 x 32 pixels.
void blueTiles(TKSuperText &t)
{
    t.SetSurfaceType(stBrushImage);
    const TBitmap tex = texture(32, 32, qRgb(0, 0, 255), qRgb(0, 0, 255));
    t.SetImage(&tex);
}

// Keeps a rendering for a person to look at when DW_RENDER_DIR is set.
void keep(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("DW_RENDER_DIR");
    if (!dir.isEmpty())
        img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QByteArray streamOf(const TKSuperText &t)
{
    QByteArray bytes;
    TWriter w(bytes);
    w.AppendRootComponent(t);
    return bytes;
}

// Property names in a component stream, in order.
QStringList storedNames(const QByteArray &bytes, const QStringList &candidates)
{
    QList<QPair<qsizetype, QString>> found;
    for (const QString &name : candidates) {
        QByteArray key;
        key.append(char(name.size()));
        key.append(name.toLatin1());
        const qsizetype at = bytes.indexOf(key);
        if (at >= 0)
            found << qMakePair(at, name);
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto &f : found)
        names << f.second;
    return names;
}

// Runs every super-text dialog through `body` instead of exec.
struct DialogRunner {
    explicit DialogRunner(std::function<int(QDialog &)> body) { SetSuperTextDialogRunner(std::move(body)); }
    ~DialogRunner() { SetSuperTextDialogRunner({}); }
};

// A super text on a host panel that counts the change notices.
struct OnPanel {
    QWidget window;
    TKBasePanel panel{&window};
    TKSuperText *t = new TKSuperText(&window);
    int changes = 0;
    OnPanel()
    {
        panel.DeleteClipboardOnDestroy = false;
        panel.LabelChangedEvent = [this] { ++changes; };
        t->Loaded();
        panel.AddObject(t, {10, 10, 300, 100});
    }
};

// Throws while filling, as a damaged texture might.
class TThrowingSuperText : public TKSuperText {
public:
    using TKSuperText::TKSuperText;
    bool Throw = true;
    int Fills = 0;
    void FillSurface(TCanvas &canvas) override
    {
        ++Fills;
        if (Throw)
            throw std::runtime_error("fill failed");
        TKSuperText::FillSurface(canvas);
    }
};

// A super text whose look uses every kind of derived drawing: the
// gradient, a shadow and an outline, over an opaque box.
void lookingObject(TKSuperText &t)
{
    t.SetBounds(0, 0, 320, 90);
    t.SetControlTransparent(false);
    t.SetBorderStyle(bsSingle);
    t.SetCaption(QStringLiteral("Gradient"));
    t.SetShadowDepth(3);
    t.SetOutlineWidth(1);
}

// One input of the look and a change of it; `before` readies the object
// when the input only shows with another surface.
struct LookChange {
    const char *name;
    std::function<void(TKSuperText &)> before;
    std::function<void(TKSuperText &)> change;
};

const std::vector<LookChange> &lookChanges()
{
    static const TBitmap stripes = TKSuperText::DefaultTexture();
    static const TBitmap squares = texture(24, 24, qRgb(20, 160, 40), qRgb(250, 250, 0));
    auto textured = [](TKSuperText &t) {
        t.SetSurfaceType(stBrushImage);
        t.SetImage(&stripes);
    };
    auto font = [](std::function<void(TFont &)> edit) {
        return [edit](TKSuperText &t) {
            TFont f(t.Font());
            edit(f);
            t.ApplyFont(f);
        };
    };
    static const std::vector<LookChange> changes = {
        {"caption", {}, [](TKSuperText &t) { t.SetCaption(QStringLiteral("Gradual")); }},
        {"font name", {}, font([](TFont &f) { f.SetName(QStringLiteral("Times New Roman")); })},
        {"font size", {}, font([](TFont &f) { f.SetSize(36); })},
        {"font style", {}, font([](TFont &f) { f.SetStyle(fsItalic); })},
        {"font colour", [](TKSuperText &t) { t.SetSurfaceType(stNormal); },
         font([](TFont &f) { f.SetColor(clRed); })},
        {"width", {}, [](TKSuperText &t) { t.SetWidth(200); }},
        {"height", [](TKSuperText &t) { t.SetFillDirection(gdDown); },
         [](TKSuperText &t) { t.SetHeight(120); }},
        {"zoom", {}, [](TKSuperText &t) { t.SetObjectZoom(0.601f); }},
        {"gradient from", {}, [](TKSuperText &t) { t.SetGradientFromColor(clRed); }},
        {"gradient to", {}, [](TKSuperText &t) { t.SetGradientToColor(clLime); }},
        {"direction", {}, [](TKSuperText &t) { t.SetFillDirection(gdDown); }},
        {"gradient to texture", {}, textured},
        {"texture to gradient", textured, [](TKSuperText &t) { t.SetSurfaceType(stGradientFill); }},
        {"texture", textured, [](TKSuperText &t) { t.SetImage(&squares); }},
        {"texture at a zoom", textured, [](TKSuperText &t) { t.SetObjectZoom(0.601f); }},
        {"no fill", {}, [](TKSuperText &t) { t.SetSurfaceType(stBrushTransparent); }},
        {"shadow depth", {}, [](TKSuperText &t) { t.SetShadowDepth(8); }},
        {"shadow direction", {}, [](TKSuperText &t) { t.SetShadowOrientation(TShadowOrientation::sdLeft); }},
        {"shadow colour", {}, [](TKSuperText &t) { t.SetShadowcolor(clRed); }},
        {"outline colour", {}, [](TKSuperText &t) { t.SetOutlineColor(clRed); }},
        {"outline width", {}, [](TKSuperText &t) { t.SetOutlineWidth(3); }},
        {"outline style", {}, [](TKSuperText &t) { t.SetOutlineStyle(psClear); }},
        {"background", {}, [](TKSuperText &t) { t.SetBGColor(clAqua); }},
        {"transparent", [](TKSuperText &t) { t.SetBGColor(clAqua); },
         [](TKSuperText &t) { t.SetControlTransparent(true); }},
        {"border", {}, [](TKSuperText &t) { t.SetBorderStyle(bsNone); }},
    };
    return changes;
}

} // namespace

class TestSuperText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void newObjectDefaults();
    void mulDivRounds_data();
    void mulDivRounds();
    void gradientBands_data();
    void gradientBands();
    void textureTiles_data();
    void textureTiles();
    void tilesRepeatFromTheCorner();
    void hugeGradientStretchesItsBitmap();
    void shadowPlacesTheLetters_data();
    void shadowPlacesTheLetters();
    void heightFollowsTheText_data();
    void heightFollowsTheText();
    void fitToText_data();
    void fitToText();
    void captionCutToTheRoom();
    void longCaptionsCutInFewMeasurements_data();
    void longCaptionsCutInFewMeasurements();
    void lettersFillOnlyTheirOutlines_data();
    void lettersFillOnlyTheirOutlines();
    void shadowUnderLettersOutlineOnTop();
    void paintErrorDoesNotStopPainting();
    void repaintAfterAChangeLooksLikeANewObject_data();
    void repaintAfterAChangeLooksLikeANewObject();
    void readingADocumentMakesNoGradient();
    void surfaceTypeWriterRules();
    void menuAndDialogChangesMarkModified();
    void streamRoundTripWithTexture();
    void defaultsStoreWhatTheyMust();
    void copyAndPasteThroughTheClipboard();
    void printsPathsInOrder();
    void printedTexturesAndGradient();
    void hugeTexturePrintsWhatLiesOnThePaper();
    void printedGradientUnderLettersWithMargins();
    void printedGradientLooksLikeTheScreen_data();
    void printedGradientLooksLikeTheScreen();
    void printedInkStandsWhereTheScreenHasIt_data();
    void printedInkStandsWhereTheScreenHasIt();
    void editPropertiesTakesBackOnlyOnOk();
    void propertiesDialogRules();
    void textureBrowserStartsInTextureFolders();
    void textureBrowserLoadsAndReportsFiles();
    void symbolPicker();
    void superTextToolPlacesAnObject();
    void repaintShowsEveryChange();
    void objectsSharingAGradientEachShowTheirOwn();

private:
    QTemporaryDir m_dir;
};

void TestSuperText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterPageObjects();
}

void TestSuperText::newObjectDefaults()
{
    TKSuperText t;
    QCOMPARE(t.Width(), 142);
    QCOMPARE(t.Height(), 33);
    QCOMPARE(t.GradientBitmap().Width(), 142);
    QCOMPARE(t.GradientBitmap().Height(), 33);
    QCOMPARE(t.Caption(), QStringLiteral("Text"));
    QCOMPARE(t.Font().Name(), QStringLiteral("Arial"));
    QCOMPARE(t.Font().Size(), 48);
    QVERIFY(t.Font().Has(fsBold));
    QCOMPARE(t.SurfaceType(), stGradientFill);
    QCOMPARE(t.ShadowDepth(), 0);
    QVERIFY(t.ControlTransparent());
    QCOMPARE(t.BorderStyle(), bsNone);
    std::unique_ptr<TKSuperText> boxed(TKSuperText::CreateBoxed(nullptr));
    QCOMPARE(boxed->BorderStyle(), bsSingle);
    QVERIFY(!boxed->ControlTransparent());
    QCOMPARE(boxed->BGColor(), clWhite);
}

void TestSuperText::mulDivRounds_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    QTest::newRow("exact") << 128 << 100 << 256 << 50;
    QTest::newRow("below half") << 129 << 100 << 256 << 50;   // 50.39
    QTest::newRow("above half") << 130 << 100 << 256 << 51;   // 50.78
    QTest::newRow("half up") << 1 << 1 << 2 << 1;
    QTest::newRow("half away from zero") << -1 << 1 << 2 << -1;
    QTest::newRow("falling channel") << 128 << -1 << 255 << -1; // -0.502
    QTest::newRow("falling, under half") << 127 << -1 << 255 << 0; // -0.498
    QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
    QTest::newRow("no divisor") << 5 << 7 << 0 << -1;
}

void TestSuperText::mulDivRounds()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(MulDiv(a, b, c), expected);
}

void TestSuperText::gradientBands_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected");
    // 100 pixels wide, black to red. Bands 0, 128 and 255 are empty there:
    // pixel 0 is band 1 (red 1), pixel 50 band 129, pixel 99 band 254.
    QTest::newRow("right first") << int(gdRight) << 100 << 10 << 0x000000 << 0x0000FF << QPoint(0, 5) << 0x000001;
    QTest::newRow("right last") << int(gdRight) << 100 << 10 << 0x000000 << 0x0000FF << QPoint(99, 5) << 0x0000FE;
    QTest::newRow("right middle") << int(gdRight) << 100 << 10 << 0x000000 << 0x0000FF << QPoint(50, 5) << 0x000081;
    // The default blue to yellow: gdUp is yellow at the top, gdLeft at the left.
    QTest::newRow("up top") << int(gdUp) << 20 << 300 << clBlue << clYellow << QPoint(10, 0) << clYellow;
    QTest::newRow("up bottom") << int(gdUp) << 20 << 300 << clBlue << clYellow << QPoint(10, 299) << clBlue;
    QTest::newRow("down top") << int(gdDown) << 20 << 300 << clBlue << clYellow << QPoint(10, 0) << clBlue;
    QTest::newRow("down bottom") << int(gdDown) << 20 << 300 << clBlue << clYellow << QPoint(10, 299) << clYellow;
    QTest::newRow("left left") << int(gdLeft) << 300 << 20 << clBlue << clYellow << QPoint(0, 10) << clYellow;
    QTest::newRow("left right") << int(gdLeft) << 300 << 20 << clBlue << clYellow << QPoint(299, 10) << clBlue;
    // 512 pixels: every band two pixels; band 100 at x 200..201 is
    // blue 255 + MulDiv(100, -255, 255) = 155 = 0x9B, red and green 100.
    QTest::newRow("wide band") << int(gdRight) << 512 << 4 << clBlue << clYellow << QPoint(201, 2) << 0x9B6464;
    // 100 rows, blue to yellow downwards: row 50 is band 129, red and
    // green 129 (0x81), blue 255 - 129 = 126 (0x7E).
    QTest::newRow("down middle") << int(gdDown) << 10 << 100 << clBlue << clYellow << QPoint(5, 50) << 0x7E8181;
    // 3 pixels wide, black to red: pixel 0 is band 42 (the first whose end
    // rounds to 1), pixel 2 band 213 (the first starting at 2.496 -> 2).
    QTest::newRow("narrow first") << int(gdRight) << 3 << 8 << 0x000000 << 0x0000FF << QPoint(0, 4) << 0x00002A;
    QTest::newRow("narrow last") << int(gdRight) << 3 << 8 << 0x000000 << 0x0000FF << QPoint(2, 4) << 0x0000D5;
}

void TestSuperText::gradientBands()
{
    QFETCH(int, direction);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    TKSuperText t;
    t.SetBounds(0, 0, w, h);
    t.SetGradientFromColor(from);
    t.SetGradientToColor(to);
    t.SetFillDirection(TFillDirection(direction));
    QCOMPARE(t.GradientBitmap().Width(), w);
    QCOMPARE(pixel(t.GradientBitmap().Image(), at), rgbOf(expected));
    if (w == 100) {
        // Band 0 has exactly the start colour, band 255 exactly the end colour.
        QCOMPARE(TKSuperText::GradientBandColor(0, from, to, gdRight), from);
        QCOMPARE(TKSuperText::GradientBandColor(255, from, to, gdRight), to);
        QCOMPARE(TKSuperText::GradientBandColor(128, from, to, gdRight), 0x000080);
        QVERIFY(TKSuperText::GradientBand(0, w, h, gdRight).IsEmpty());
        QVERIFY(TKSuperText::GradientBand(128, w, h, gdRight).IsEmpty());
        QVERIFY(TKSuperText::GradientBand(255, w, h, gdRight).IsEmpty());
        QCOMPARE(TKSuperText::GradientBand(129, w, h, gdRight), (TRect{50, 0, 51, h}));
    }
}

void TestSuperText::textureTiles_data()
{
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QSize>("tile");
    // 32-pixel tiles at 100 %, Trunc(32 x 0.601) = 19 at 60 %.
    QTest::newRow("32 at 1.0") << int(stBrushImage) << 32 << 1.0f << QSize(32, 32);
    QTest::newRow("32 at 0.6") << int(stBrushImage) << 32 << 0.601f << QSize(19, 19);
    QTest::newRow("120 at 0.6") << int(stBrushImage) << 120 << 0.601f << QSize(72, 72);
    // A one-pixel texture below 100 % would truncate to 0: one-pixel tiles.
    QTest::newRow("1 at 0.6") << int(stBrushImage) << 1 << 0.601f << QSize(1, 1);
    // The gradient is one tile of the 142 x 33 object, at any zoom.
    QTest::newRow("gradient at 0.6") << int(stGradientFill) << 32 << 0.601f << QSize(142, 33);
}

void TestSuperText::textureTiles()
{
    QFETCH(int, surface);
    QFETCH(int, size);
    QFETCH(float, zoom);
    QFETCH(QSize, tile);
    TKSuperText t;
    t.SetSurfaceType(stBrushImage);
    const TBitmap tex = texture(size, size, qRgb(255, 255, 255), qRgb(255, 0, 0));
    t.SetImage(&tex);
    t.SetSurfaceType(TSurfaceType(surface));
    t.AssignZoom(zoom);
    QCOMPARE(t.TileSize(tex), tile);
}

void TestSuperText::tilesRepeatFromTheCorner()
{
    // Tiles of a white texture with a red 4 x 4 corner, laid from the
    // object's corner: inside the letters every pixel shows the tile's
    // pixel at its place in the grid.
    for (const float zoom : {1.0f, 0.601f}) {
        TKSuperText t;
        boxed(t, QStringLiteral("MWMW"));
        t.SetSurfaceType(stBrushImage);
        const TBitmap tex = texture(32, 32, qRgb(255, 255, 255), qRgb(255, 0, 0));
        t.SetImage(&tex);
        t.SetBGColor(clBlack);
        t.AssignZoom(zoom);
        const int step = zoom == 1.0f ? 32 : 19;
        const int red = zoom == 1.0f ? 4 : 2;
        const QImage img = render(t);
        TFont drawn = t.Font();
        drawn.SetSize(int(48 * zoom));
        const QFont f = drawn.ToQFont();
        QPainterPath path;
        path.addText(QPointF(5, QFontMetrics(f).ascent()), f, QStringLiteral("MWMW"));
        int reds = 0, whites = 0;
        for (int y = 1; y < img.height() - 1; ++y)
            for (int x = 1; x < img.width() - 1; ++x) {
                bool inside = true;
                for (int d = 0; inside && d < 25; ++d)
                    inside = path.contains(QPointF(x + d % 5 - 1.5, y + d / 5 - 1.5));
                if (!inside)
                    continue;
                const int tx = x % step, ty = y % step;
                const QRgb c = pixel(img, QPoint(x, y));
                if (tx < red && ty < red) {
                    QVERIFY2(qRed(c) > 200 && qGreen(c) < 100, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    ++reds;
                } else if (tx > red + 2 && ty > red + 2 && tx < step - 2 && ty < step - 2) {
                    QVERIFY2(qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245, qPrintable(QString::number(c, 16)));
                    ++whites;
                }
            }
        QVERIFY(whites > 10);
        QVERIFY(reds > 0 || zoom != 1.0f); // thin strokes at 60 % may miss every corner
    }
}

// An object 2^24 pixels wide: its first gradient band is 2^24 / 256 =
// 65,536 pixels wide and covers every letter in sight. The tile of the
// object's size would take 9 GiB: the capped bitmap is stretched instead
// (unstretched, its bands would be 16 pixels and the letters would fade
// towards blue within 300 pixels).
void TestSuperText::hugeGradientStretchesItsBitmap()
{
    TKSuperText t;
    boxed(t, QStringLiteral("WWWWWW"));
    t.SetBounds(0, 0, 1 << 24, 150);
    t.SetSurfaceType(stGradientFill);
    t.SetGradientFromColor(clRed);
    t.SetGradientToColor(clBlue);
    t.SetFillDirection(gdRight);
    const QImage img = render(t, QSize(600, 150));
    int reds = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = pixel(img, QPoint(x, y));
            // Red on white, edges blended: the red channel stays full.
            QVERIFY2(qRed(c) == 255, qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(c, 6, 16)));
            reds += c == rgbOf(clRed);
        }
    QVERIFY2(reds > 1000, qPrintable(QString::number(reds)));
}

void TestSuperText::shadowPlacesTheLetters_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("faceLeft");
    QTest::addColumn<QPoint>("shadowShift");
    QTest::newRow("left at 1.0") << int(TShadowOrientation::sdLeft) << 1.0f << QPoint(4, 0) << 9 << QPoint(-4, 0);
    QTest::newRow("down right at 1.0") << int(TShadowOrientation::sdDownRight) << 1.0f << QPoint(0, 0) << 5
                                       << QPoint(4, 4);
    // Trunc(4 x 0.601) = 2.
    QTest::newRow("down left at 0.6") << int(TShadowOrientation::sdDownLeft) << 0.601f << QPoint(2, 0) << 7
                                      << QPoint(-2, 2);
    QTest::newRow("none") << int(TShadowOrientation::sdNone) << 1.0f << QPoint(0, 0) << 5 << QPoint(0, 0);
}

void TestSuperText::shadowPlacesTheLetters()
{
    QFETCH(int, orientation);
    QFETCH(float, zoom);
    QFETCH(QPoint, origin);
    QFETCH(int, faceLeft);
    QFETCH(QPoint, shadowShift);
    TKSuperText t;
    t.SetBounds(0, 0, 300, 100);
    t.SetShadowDepth(4);
    t.SetShadowOrientation(TShadowOrientation(orientation));
    t.AssignZoom(zoom);
    QImage img(1, 1, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    t.CalculateLayout(c);
    QVERIFY(!t.LayoutDirty());
    QCOMPARE(t.TextOrigin(), origin);
    QCOMPARE(t.FaceRect().Left, faceLeft);
    QCOMPARE(t.ShadowPoint() - t.FacePoint(), shadowShift);
    if (zoom != 1.0f)
        QCOMPARE(c.Font.Size(), 28); // Trunc(48 x 0.601)
}

// The new object's font, Arial 48 points bold, is Liberation Sans Bold
// here, 64 pixels to its em of 2048 units: ascent 1854 and descent 434
// units give 57.9 + 13.6, a text line of 58 + 14 = 72 pixels; the
// advances H 1479, e 1139, l 569, o 1251 give "Hello" 46 + 36 + 18 + 18 +
// 39 = 157 pixels, and "Wide letters" (11608 units, each letter rounded)
// 364.

void TestSuperText::heightFollowsTheText_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("height");
    // A shadow 3 down: 75 pixels of text, the object at most 1.2 x 75.
    QTest::newRow("transparent frameless") << true << int(bsNone) << 90;
    QTest::newRow("framed") << true << int(bsSingle) << 200;
    QTest::newRow("opaque") << false << int(bsNone) << 200;
}

void TestSuperText::heightFollowsTheText()
{
    QFETCH(bool, transparent);
    QFETCH(int, border);
    QFETCH(int, height);
    TKSuperText t;
    t.SetBounds(0, 0, 300, 200);
    t.SetControlTransparent(transparent);
    t.SetBorderStyle(TBorderStyle(border));
    t.SetShadowDepth(3);
    QImage img(1, 1, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas c(&p);
    t.CalculateLayout(c);
    QCOMPARE(t.Height(), height);
}

void TestSuperText::fitToText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("widthOfH");
    // Trunc(x0 + 1.2 x width) with the letters 5 pixels in, 9 when a
    // shadow 4 to the left comes first; the height Trunc(1.2 x 72).
    QTest::newRow("no shadow") << "Hello" << int(TShadowOrientation::sdNone) << 193 << 60;
    QTest::newRow("left shadow") << "Wide letters" << int(TShadowOrientation::sdLeft) << 445 << 64;
}

void TestSuperText::fitToText()
{
    QFETCH(QString, caption);
    QFETCH(int, orientation);
    QFETCH(int, width);
    QFETCH(int, widthOfH);
    TKSuperText t;
    t.SetBounds(10, 20, 40, 40);
    t.SetCaption(caption);
    t.SetShadowDepth(4);
    t.SetShadowOrientation(TShadowOrientation(orientation));
    t.FitToText();
    QCOMPARE(t.Left(), 10);
    QCOMPARE(t.Top(), 20);
    QCOMPARE(t.Width(), width);
    QCOMPARE(t.Height(), 86);
    // And it shrinks as well as grows.
    t.SetCaption(QStringLiteral("H"));
    t.FitToText();
    QCOMPARE(t.Width(), widthOfH);
}

void TestSuperText::captionCutToTheRoom()
{
    // Ten letters where six fit draw exactly as the six letters do.
    TKSuperText ten, six;
    boxed(ten, QStringLiteral("ABCDEFGHIJ"));
    ten.SetSurfaceType(stNormal);
    const QFontMetrics fm(ten.Font().ToQFont());
    const int w = 5 + fm.horizontalAdvance(QStringLiteral("ABCDEF")) + 2;
    ten.SetWidth(w);
    boxed(six, QStringLiteral("ABCDEF"));
    six.SetSurfaceType(stNormal);
    six.SetWidth(w);
    QCOMPARE(render(ten), render(six));
    // Narrower than the first letter: the crossed frame.
    ten.SetBounds(0, 0, 40, 100);
    const QImage crossed = render(ten);
    QCOMPARE(pixel(crossed, QPoint(20, 50)), 0u);
    QCOMPARE(pixel(crossed, QPoint(0, 70)), 0u);
    QCOMPARE(pixel(crossed, QPoint(30, 40)), 0xFFFFFFu);
}

void TestSuperText::longCaptionsCutInFewMeasurements_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("fits whole") << "Happy Birthday" << 600;
    QTest::newRow("four of ten") << "ABCDEFGHIJ" << 230;
    QTest::newRow("no letter fits") << "WWW" << 20;
    QTest::newRow("wide and narrow letters") << "iWiiWWiWiiiWWiWiilWWmi.,WW" << 333;
    QTest::newRow("letters of other scripts") << QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u03B1\u03B2") << 180;
    QTest::newRow("70,000 letters") << QStringLiteral("Calendar ").repeated(7778).left(70000) << 600;
}

void TestSuperText::longCaptionsCutInFewMeasurements()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    TKSuperText t;
    boxed(t, caption);
    t.SetSurfaceType(stNormal);
    t.SetWidth(width);
    const QFontMetrics fm(t.Font().ToQFont());
    const int room = width - 5; // the letters start 5 pixels in
    // The rule as written: drop the last character while the rest is too
    // wide. Kerning is off, so a prefix is as wide as its letters' advances
    // and any caption longer than 200 letters is cut within its first 200.
    QString expected = caption.left(200);
    QVERIFY(caption.size() <= 200 || fm.horizontalAdvance(expected) > room);
    while (!expected.isEmpty() && fm.horizontalAdvance(expected) > room)
        expected.chop(1);

    // A few dozen measurements at most, however long the caption: past
    // them everything "fits", so a search that needs more ends with a
    // wrong cut instead of measuring for minutes.
    const int allowed = int(2 * std::log2(caption.size())) + 2;
    int measured = 0;
    const QString cut = TKSuperText::CutCaption(caption, [&](const QString &s) {
        return ++measured > allowed || fm.horizontalAdvance(s) <= room;
    });
    QCOMPARE(cut, expected);
    QVERIFY(measured <= allowed);

    // The object paints the same cut.
    TKSuperText shown;
    boxed(shown, expected.isEmpty() ? QString() : expected);
    shown.SetSurfaceType(stNormal);
    shown.SetWidth(width);
    QCOMPARE(render(t), render(shown));
}

void TestSuperText::lettersFillOnlyTheirOutlines_data()
{
    QTest::addColumn<int>("surface");
    QTest::newRow("font colour") << int(stNormal);
    QTest::newRow("texture") << int(stBrushImage);
    QTest::newRow("gradient") << int(stGradientFill);
    QTest::newRow("transparent") << int(stBrushTransparent);
}

void TestSuperText::lettersFillOnlyTheirOutlines()
{
    QFETCH(int, surface);
    for (const float zoom : {1.0f, 0.601f}) {
        TKSuperText t;
        boxed(t, QStringLiteral("H I M"));
        t.SetSurfaceType(TSurfaceType(surface));
        t.Font().SetColor(clRed);
        t.SetGradientFromColor(clGreen);
        t.SetGradientToColor(clGreen);
        if (surface == stBrushImage) {
            const TBitmap tex = texture(16, 16, qRgb(0, 0, 255), qRgb(0, 0, 255));
            t.SetImage(&tex);
        }
        t.AssignZoom(zoom);
        t.SetShadowDepth(5);
        t.SetShadowOrientation(TShadowOrientation::sdDown);
        t.SetShadowcolor(clSilver);
        const QImage img = render(t);
        keep(img, QStringLiteral("surface%1-zoom%2").arg(surface).arg(int(zoom * 100)));
        TFont drawn = t.Font();
        if (zoom != 1.0f)
            drawn.SetSize(int(48 * zoom));
        const QFont f = drawn.ToQFont();
        QPainterPath path;
        path.addText(QPointF(5, QFontMetrics(f).ascent()), f, QStringLiteral("H I M"));
        const QRect box = path.boundingRect().toAlignedRect();
        const int margin = zoom == 1.0f ? 2 : 1;
        // Between the letters and off their silver shadow (5 pixels down,
        // Trunc(5 x 0.601) = 3 at 60 %).
        const int sd = zoom == 1.0f ? 5 : 3;
        const auto out = pointWhere(path.united(path.translated(0, sd)), box, false, margin);
        // Inside a letter, off its shadow (which transparent letters show).
        const auto in = pointWhere(path.subtracted(path.translated(0, sd)), box, true, margin);
        QVERIFY(in && out);
        const QRgb expected = surface == stNormal        ? 0xFF0000u
                              : surface == stBrushImage   ? 0x0000FFu
                              : surface == stGradientFill ? 0x008000u
                                                          : 0xFFFFFFu;
        QCOMPARE(pixel(img, *in), expected);
        QCOMPARE(pixel(img, *out), 0xFFFFFFu);
    }
}

void TestSuperText::shadowUnderLettersOutlineOnTop()
{
    TKSuperText t;
    boxed(t, QStringLiteral("HI"));
    t.SetSurfaceType(stNormal);
    t.Font().SetColor(clRed);
    t.SetShadowDepth(8);
    t.SetShadowOrientation(TShadowOrientation::sdDown);
    t.SetShadowcolor(clLime);
    t.SetOutlineStyle(psSolid);
    t.SetOutlineWidth(3);
    t.SetOutlineColor(clBlue);
    const QImage img = render(t);
    keep(img, QStringLiteral("shadow-outline"));
    const QPainterPath face = glyphs(t, QStringLiteral("HI"), t.FacePoint());
    const QPainterPath shadow = glyphs(t, QStringLiteral("HI"), t.ShadowPoint());
    const QRect box = shadow.boundingRect().toAlignedRect();
    // Shadow only where the letters are not.
    const auto shadowOnly = pointWhere(shadow.subtracted(face), box, true, 2);
    QVERIFY(shadowOnly);
    QCOMPARE(pixel(img, *shadowOnly), 0x00FF00u);
    // The letters cover the shadow where both lie.
    const auto both = pointWhere(face.intersected(shadow), box, true, 2);
    QVERIFY(both);
    QCOMPARE(pixel(img, *both), 0xFF0000u);
    // The outline lies on the letters' edge: the left edge of the H's stem.
    const QRectF hBox = glyphs(t, QStringLiteral("H"), t.FacePoint()).boundingRect();
    const QPoint edge(int(std::lround(hBox.left())), int(hBox.center().y()));
    QCOMPARE(pixel(img, edge), 0x0000FFu);
}

void TestSuperText::paintErrorDoesNotStopPainting()
{
    TThrowingSuperText t;
    boxed(t, QStringLiteral("Text"));
    QImage img(600, 150, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas canvas(&p);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, t.PaintToCanvas(canvas, 0, 0));
    QVERIFY(!t.InPaint());
    t.Throw = false;
    t.PaintToCanvas(canvas, 0, 0);
    QCOMPARE(t.Fills, 2);
}

void TestSuperText::repaintAfterAChangeLooksLikeANewObject_data()
{
    QTest::addColumn<int>("change");
    for (size_t i = 0; i < lookChanges().size(); ++i)
        QTest::newRow(lookChanges()[i].name) << int(i);
}

void TestSuperText::repaintAfterAChangeLooksLikeANewObject()
{
    // An object painted once keeps what it derived for the paint; after a
    // change it must paint exactly what an object made with the final
    // settings paints.
    QFETCH(int, change);
    const LookChange &c = lookChanges()[size_t(change)];
    TKSuperText shown;
    lookingObject(shown);
    if (c.before)
        c.before(shown);
    const QImage before = PaintedObject(&shown, qRgb(255, 255, 255));
    c.change(shown);
    const QImage after = PaintedObject(&shown, qRgb(255, 255, 255));

    TKSuperText fresh;
    lookingObject(fresh);
    if (c.before)
        c.before(fresh);
    c.change(fresh);
    const QImage expected = PaintedObject(&fresh, qRgb(255, 255, 255));
    keep(after, QStringLiteral("changed-%1").arg(change));
    QVERIFY2(after != before, "the change does not show at all");
    QCOMPARE(after, expected);
}

void TestSuperText::readingADocumentMakesNoGradient()
{
    // Gradients are made by the first paint that shows them, once: not
    // while the document is read, nor as the page zooms.
    QWidget writerWindow;
    auto *source = new TCalendarPanel32(&writerWindow);
    source->DeleteClipboardOnDestroy = false;
    for (int k = 0; k < 3; ++k) {
        auto *t = new TKSuperText(&writerWindow);
        source->AddObject(t, {40 + 200 * k, 60, 200 + 200 * k, 110});
        t->SetFillDirection(k == 1 ? gdDown : gdRight);
    }
    const QString file = m_dir.filePath(QStringLiteral("gradients.DWF"));
    source->SaveToFile(file);

    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->DeleteClipboardOnDestroy = false;
    window.resize(page->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    page->PaintSuppressed = true;
    QVERIFY(page->LoadFromFileEx(file, &window).ObjectsComplete);
    page->AttachObjects();
    page->SetZoom(0.601f);
    QCOMPARE(page->ObjectCount(), 3);
    auto made = [&] {
        QList<int> builds;
        for (int i = 0; i < page->ObjectCount(); ++i)
            builds << qobject_cast<TKSuperText *>(page->Object(i))->GradientBuilds();
        return builds;
    };
    QCOMPARE(made(), (QList<int>{0, 0, 0}));
    page->PaintSuppressed = false;
    page->repaint();
    QCOMPARE(made(), (QList<int>{1, 1, 1}));
    page->repaint();
    QCOMPARE(made(), (QList<int>{1, 1, 1}));
}

void TestSuperText::surfaceTypeWriterRules()
{
    TKSuperText t;
    t.SetSurfaceType(stBrushImage);
    const TBitmap tex = texture(8, 8, qRgb(1, 2, 3), qRgb(1, 2, 3));
    t.SetImage(&tex);
    t.SetSurfaceType(stNormal);
    QVERIFY(t.Image().Empty()); // leaving "Texture" loses the texture
    t.SetOutlineStyle(psClear);
    t.SetSurfaceType(stBrushTransparent);
    QCOMPARE(t.OutlineStyle(), psSolid);
    t.SetOutlineStyle(psClear); // accepted afterwards
    QCOMPARE(t.OutlineStyle(), psClear);
    t.SetOutlineStyle(psDash);
    t.SetSurfaceType(stGradientFill);
    QCOMPARE(t.OutlineStyle(), psDash);
}

void TestSuperText::menuAndDialogChangesMarkModified()
{
    OnPanel f;
    TKSuperText *t = f.t;
    int &changes = f.changes;
    QMenu *menu = t->ObjectMenu();
    auto action = [&](const QString &caption) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    QCOMPARE(captions.mid(12), (QStringList{"", "Font", "Transparent", "Background Color", "Border", "Properties"}));

    DialogKit::SetChooseColorHook([](TColor, QWidget *, bool) { return std::optional<TColor>(clAqua); });
    DialogKit::SetChooseFontHook([](TFont &f, QWidget *, TFontDialogOptions) {
        f.SetName(QStringLiteral("Liberation Serif"));
        return true;
    });
    const struct {
        const char *caption;
        std::function<bool()> done;
    } steps[] = {
        {"Transparent", [&] { return !t->ControlTransparent(); }},
        {"Border", [&] { return t->BorderStyle() == bsSingle; }},
        {"Background Color", [&] { return t->BGColor() == clAqua; }},
        {"Font", [&] { return t->Font().Name() == QStringLiteral("Liberation Serif"); }},
    };
    for (const auto &s : steps) {
        changes = 0;
        action(QString::fromLatin1(s.caption))->trigger();
        QVERIFY2(s.done(), s.caption);
        QVERIFY2(changes > 0, s.caption);
    }
    t->UpdatePopupMenu();
    QVERIFY(t->BorderMenuItem()->isChecked());
    QVERIFY(!t->TransparentMenuItem()->isChecked());
    DialogKit::SetChooseColorHook({});
    DialogKit::SetChooseFontHook({});
}

void TestSuperText::streamRoundTripWithTexture()
{
    TKSuperText a;
    a.setObjectName(QStringLiteral("Special1"));
    a.SetBounds(100, 50, 300, 90);
    a.SetSurfaceType(stBrushImage);
    const TBitmap tex = texture(24, 16, qRgb(10, 200, 30), qRgb(250, 0, 0));
    a.SetImage(&tex);
    a.SetShadowDepth(5);
    a.SetShadowOrientation(TShadowOrientation::sdLeft);
    a.SetCaption(QStringLiteral("Caf\u00e9"));
    a.LastBitmapFileNameandPath = QStringLiteral("/home/me/textures/stone.bmp");
    const QByteArray first = streamOf(a);
    QVERIFY(first.contains("\x0AImage.Data"));
    TKSuperText b;
    TReader r(first);
    r.TakeRootComponent(b);
    QCOMPARE(b.Image().Image().convertToFormat(QImage::Format_RGB32), tex.Image());
    QCOMPARE(b.ShadowOrientation(), TShadowOrientation::sdLeft);
    QCOMPARE(b.LastBitmapFileNameandPath, a.LastBitmapFileNameandPath);
    QCOMPARE(streamOf(b), first);
}

void TestSuperText::defaultsStoreWhatTheyMust()
{
    TKSuperText t;
    const QStringList all = {"ShadowDepth", "ShadowOrientation", "Shadowcolor", "BorderStyle",
                             "ControlTransparent", "BGColor", "Caption", "Font.Color", "Font.Height",
                             "Font.Name", "Font.Style", "FillDirection", "GradientToColor",
                             "GradientFromColor", "Image.Data", "OutlineColor", "OutlineStyle",
                             "OutlineWidth", "SurfaceType", "LastBitmapFileNameandPath"};
    QCOMPARE(storedNames(streamOf(t), all),
             (QStringList{"BorderStyle", "ControlTransparent", "BGColor", "Caption", "Font.Color",
                          "Font.Height", "Font.Name", "Font.Style", "FillDirection", "GradientToColor",
                          "GradientFromColor", "OutlineColor", "OutlineStyle", "OutlineWidth", "SurfaceType"}));
    // The enumerations go by their names, the default colours by theirs.
    const QByteArray bytes = streamOf(t);
    QVERIFY(bytes.contains("\x07\x06" "bsNone"));
    QVERIFY(bytes.contains("\x07\x0E" "stGradientFill"));
    QVERIFY(bytes.contains("\x07\x07" "gdRight"));
    QVERIFY(bytes.contains("\x0FGradientToColor\x07\x08" "clYellow"));
}

void TestSuperText::copyAndPasteThroughTheClipboard()
{
    SetTickCountSource([] { return int64_t(100000); });
    QWidget window;
    TKBasePanel panel(&window);
    panel.resize(800, 600);
    auto *t = new TKSuperText(&window);
    t->Loaded();
    panel.AddObject(t, {20, 30, 320, 130});
    t->SetSurfaceType(stBrushImage);
    const TBitmap tex = texture(20, 20, qRgb(0, 0, 255), qRgb(255, 255, 0));
    t->SetImage(&tex);
    t->SetCaption(QStringLiteral("Copied"));
    panel.ObjectCommand(t, 1);
    panel.SelectionCommand(2);
    QCOMPARE(panel.ObjectCount(), 2);
    auto *copy = qobject_cast<TKSuperText *>(panel.Object(1));
    QVERIFY(copy);
    QCOMPARE(copy->Caption(), QStringLiteral("Copied"));
    QCOMPARE(copy->Left(), 35);
    QCOMPARE(copy->Image().Image().convertToFormat(QImage::Format_RGB32), tex.Image());
    QCOMPARE(copy->SurfaceType(), stBrushImage);
    SetTickCountSource({});
}

void TestSuperText::printsPathsInOrder()
{
    TKSuperText t;
    t.SetBounds(96, 48, 300, 100);
    t.SetSurfaceType(stNormal);
    t.SetShadowDepth(3);
    t.SetOutlineWidth(2);
    QImage img(1200, 1200, QImage::Format_RGB32);
    TRecordingReport report(img, 600);
    t.PrintObject(report, 0.5, 0.25);
    QStringList calls;
    for (const QString &line : report.Log)
        calls << line.section(QLatin1Char(' '), 0, 0);
    calls.removeAll(QStringLiteral("SetPen"));
    calls.removeAll(QStringLiteral("SetBrush"));
    // The shadow is plain text; the letters a clip; the outline a stroke.
    QCOMPARE(calls, (QStringList{"PrintLeft", "BeginPath", "PrintLeft", "EndPath", "SelectClipPath", "FillRect",
                                 "RemoveClip", "BeginPath", "PrintLeft", "EndPath", "StrokePath"}));
    // OutlineWidth 2 is 2 hundredths of an inch: 12 dots at 600 dpi.
    QVERIFY(report.Log.last() == QStringLiteral("StrokePath 12"));
    // The shadow is 3 pixels right of the letters: 3/96 inch.
    const double shadowX = report.Log.filter(QStringLiteral("PrintLeft"))[0].section(' ', 2, 2).toDouble();
    const double faceX = report.Log.filter(QStringLiteral("PrintLeft"))[1].section(' ', 2, 2).toDouble();
    QVERIFY(std::abs(faceX - (1.5 + 5 / 96.0)) < 1e-4);
    QVERIFY(std::abs(shadowX - faceX - 3 / 96.0) < 1e-4);
}

void TestSuperText::printedTexturesAndGradient()
{
    TKSuperText t;
    t.SetBounds(0, 0, 142, 100);
    t.SetControlTransparent(false);
    blueTiles(t);
    QImage img(1200, 600, QImage::Format_RGB32);
    TRecordingReport report(img, 600);
    t.PrintObject(report, 0, 0);
    const QStringList tiles = report.Log.filter(QStringLiteral("StretchDraw"));
    QVERIFY(!tiles.isEmpty());
    // Round(32 x 6.25) = 200 dots a tile, each 0.01 inch larger than its step.
    const QStringList f = tiles.first().split(' ');
    QVERIFY(std::abs(f[3].toDouble() - f[1].toDouble() - (200 / 600.0 + 0.01)) < 1e-3);
    // Up to a tile beyond the box, which is 888 x 625 dots and 0.03 inch
    // (18 dots) more up and left: 6 columns, 5 rows.
    QCOMPARE(tiles.size(), 6 * 5);

    // The gradient's 256 bands lie over the box grown by 0.03 inch up and
    // left: 906 dots from -18, every band 3 or 4 dots wide. Each inked
    // column of the letters has its band's colour, red (255 - i, 0, i)
    // towards blue, give or take a dot at the bands' edges.
    TKSuperText g;
    g.SetBounds(0, 0, 142, 100);
    g.SetCaption(QStringLiteral("MWMW"));
    g.ApplyFont(TFont(QStringLiteral("Arial"), 40, fsBold, clBlack));
    g.SetSurfaceType(stGradientFill);
    g.SetGradientFromColor(clRed);
    g.SetGradientToColor(clBlue);
    g.SetFillDirection(gdRight);
    g.SetShadowDepth(0);
    g.SetOutlineStyle(psClear);
    QImage paper(1200, 600, QImage::Format_RGB32);
    TRecordingReport onPaper(paper, 600);
    g.PrintObject(onPaper, 0, 0);
    auto bandOf = [](int x) {
        int i = 0;
        while (i < 255 && MulDiv(i + 1, 906, 256) <= x + 18)
            ++i;
        return i;
    };
    QSet<int> seen;
    for (int x = 0; x < 888; ++x)
        for (int y = 0; y < 600; ++y) {
            const QRgb c = pixel(paper, QPoint(x, y));
            if (c == 0xFFFFFF)
                continue;
            bool banded = false;
            for (int near : {x - 1, x, x + 1}) {
                const int i = bandOf(near);
                banded = banded || c == (qRgb(255 - i, 0, i) & 0xFFFFFF);
            }
            QVERIFY2(banded, qPrintable(QStringLiteral("%1,%2: %3, band %4").arg(x).arg(y).arg(c, 6, 16).arg(bandOf(x))));
            seen.insert(qBlue(c));
        }
    QVERIFY2(seen.size() > 128, qPrintable(QString::number(seen.size())));
}

// A textured object 2^24 pixels wide and high: only the tiles on the paper
// are laid, the letters show the texture, and no image of the tiles over
// the whole object is made (it would take hundreds of gigabytes, and
// failing that, the letters printed empty).
void TestSuperText::hugeTexturePrintsWhatLiesOnThePaper()
{
    TKSuperText t;
    t.SetBounds(10, 10, 1 << 24, 1 << 24);
    t.SetCaption(QStringLiteral("WWW"));
    t.SetOutlineStyle(psClear);
    blueTiles(t);
    QImage paper(850, 1100, QImage::Format_RGB32);
    TRecordingReport report(paper, 100);
    t.PrintObject(report, 0, 0);
    // Letter paper at 100 dpi in tiles of Round(32 x 100 / 96) = 33 dots,
    // up to one beyond: at most 27 x 35 of them.
    const int tiles = int(report.Log.filter(QStringLiteral("StretchDraw")).size());
    QVERIFY2(tiles > 0 && tiles <= 27 * 35, qPrintable(QString::number(tiles)));
    int blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            blue += pixel(paper, QPoint(x, y)) == rgbOf(clBlue);
    QVERIFY2(blue > 500, qPrintable(QString::number(blue)));
}

void TestSuperText::printedGradientUnderLettersWithMargins()
{
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    TKSuperText t;
    t.SetBounds(120, 120, 600, 150);
    t.SetControlTransparent(false);
    const QString caption(12, QLatin1Char('H'));
    t.SetCaption(caption);
    t.SetGradientFromColor(clRed);
    t.SetGradientToColor(clBlue);
    t.SetOutlineStyle(psClear);
    const QImage screen = render(t);
    // A printer that cannot reach the outer inch of the paper.
    double waste = 0;
    const QImage page = dwPrintedThroughPdfPrinter(QStringLiteral("margins"), 1, [&](TBaseReport &report) {
        waste = report.LeftWaste();
        t.PrintObject(report, 0, 0);
    });
    QVERIFY(std::abs(waste - 1) < 0.01);
    QVERIFY(!page.isNull());
    keep(screen, QStringLiteral("gradient-screen"));
    keep(page.copy(120, 120, 600, 150), QStringLiteral("gradient-paper"));
    // Average red and blue of the inked pixels of one letter's columns.
    auto letterColour = [](const QImage &img, int dx, int dy, int x0, int x1) {
        long r = 0, b = 0, n = 0;
        for (int y = dy; y < dy + 150; ++y)
            for (int x = dx + x0; x < dx + x1; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qRed(c) + qGreen(c) + qBlue(c) < 600) {
                    r += qRed(c);
                    b += qBlue(c);
                    ++n;
                }
            }
        return n ? std::make_tuple(n, r / n, b / n) : std::make_tuple(0L, 0L, 0L);
    };
    const QFontMetrics fm(t.Font().ToQFont());
    const int letters[][2] = {{5, 5 + fm.horizontalAdvance(QStringLiteral("H"))},
                              {5 + fm.horizontalAdvance(caption.left(11)), 5 + fm.horizontalAdvance(caption)}};
    for (const auto &l : letters) {
        const auto [ns, rs, bs] = letterColour(screen, 0, 0, l[0], l[1]);
        const auto [np, rp, bp] = letterColour(page, 120, 120, l[0], l[1]);
        QVERIFY2(np > ns / 2, qPrintable(QStringLiteral("letter at %1 unfilled on paper").arg(l[0])));
        QVERIFY2(std::abs(rp - rs) < 40 && std::abs(bp - bs) < 40,
                 qPrintable(QStringLiteral("letter at %1: paper %2/%3, screen %4/%5").arg(l[0]).arg(rp).arg(bp).arg(rs).arg(bs)));
    }
}

void TestSuperText::printedGradientLooksLikeTheScreen_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("right") << int(gdRight);
    QTest::newRow("left") << int(gdLeft);
    QTest::newRow("down") << int(gdDown);
    QTest::newRow("up") << int(gdUp);
}

// The printed gradient, read back from the PDF at the screen's pixels,
// has the screen's colours inside the letters: the bands run the same way
// over the same box. The paper's bands span the box grown by 0.03 inch up
// and left (three pixels), so they stand a little apart from the screen's;
// near the top of a box 100 pixels high that is several bands.
void TestSuperText::printedGradientLooksLikeTheScreen()
{
    QFETCH(int, direction);
    TKSuperText t;
    t.SetBounds(96, 96, 560, 100);
    t.SetCaption(QStringLiteral("HMHMHM"));
    t.ApplyFont(TFont(QStringLiteral("Arial"), 54, fsBold, clBlack));
    t.SetSurfaceType(stGradientFill);
    t.SetGradientFromColor(clRed);
    t.SetGradientToColor(clBlue);
    t.SetFillDirection(TFillDirection(direction));
    t.SetShadowDepth(0);
    t.SetOutlineStyle(psClear);
    const QImage screen = PaintedOnPage(&t);
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("supertext-gradient-%1").arg(direction),
                                             [&](TBaseReport &report) { t.PrintObject(report, 0, 0); });
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QVERIFY(!paper.isNull());
    keep(screen.copy(t.BoundsRect().ToQRect()), QStringLiteral("gradient-%1-screen").arg(direction));
    keep(paper.copy(t.BoundsRect().ToQRect()), QStringLiteral("gradient-%1-paper").arg(direction));
    // Inked on both, two pixels from any edge of the letters.
    auto inked = [](const QImage &img, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb c = img.pixel(x + dx, y + dy);
                if (qRed(c) + qGreen(c) + qBlue(c) > 600)
                    return false;
            }
        return true;
    };
    long pixels = 0, total = 0, apart = 0;
    for (int y = t.Top() + 2; y < t.Top() + t.Height() - 2; ++y)
        for (int x = t.Left() + 2; x < t.Left() + t.Width() - 2; ++x) {
            if (!inked(screen, x, y) || !inked(paper, x, y))
                continue;
            const QRgb s = screen.pixel(x, y), p = paper.pixel(x, y);
            const int d = std::max({std::abs(qRed(s) - qRed(p)), std::abs(qGreen(s) - qGreen(p)),
                                    std::abs(qBlue(s) - qBlue(p))});
            apart += d > 12;
            total += d;
            ++pixels;
        }
    QVERIFY2(pixels > 3000, qPrintable(QString::number(pixels)));
    QVERIFY2(apart * 100 <= pixels && total <= 6 * pixels,
             qPrintable(QStringLiteral("%1 of %2 pixels apart, mean difference %3")
                            .arg(apart).arg(pixels).arg(double(total) / pixels)));
}

void TestSuperText::printedInkStandsWhereTheScreenHasIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("shadow");
    QTest::newRow("48 pt letters") << "Typography jg" << 48 << int(stNormal) << 0;
    QTest::newRow("48 pt gradient") << "Typography jg" << 48 << int(stGradientFill) << 0;
    QTest::newRow("20 pt letters") << "Typography jg" << 20 << int(stNormal) << 0;
    QTest::newRow("shadow below the letters") << "Typography jg" << 48 << int(stNormal) << 6;
    // Marks under the letters reach below the font's descent, out of the
    // tightest box the object takes.
    QTest::newRow("marks below the descent") << QStringLiteral("jg\u0326\u0323\u0326") << 48
                                             << int(stGradientFill) << 0;
}

void TestSuperText::printedInkStandsWhereTheScreenHasIt()
{
    QFETCH(QString, caption);
    QFETCH(int, points);
    QFETCH(int, surface);
    QFETCH(int, shadow);
    // A transparent frameless object as tight as its text, at one inch from
    // the paper's corner; only fills make ink (no outline).
    TKSuperText t;
    t.SetBounds(96, 96, 640, 5);
    t.SetCaption(caption);
    t.Font().SetSize(points);
    t.SetSurfaceType(TSurfaceType(surface));
    t.SetGradientFromColor(clBlue);
    t.SetGradientToColor(clRed);
    t.SetFillDirection(gdDown);
    t.SetShadowDepth(shadow);
    t.SetShadowOrientation(TShadowOrientation::sdDown);
    t.SetOutlineStyle(psClear);
    t.SetLayoutDirty();
    const QImage screen = PaintedOnPage(&t);
    QVERIFY2(t.Height() < 5 + points * 2, "the box is as tight as the text");
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("supertext-ink"), [&](TBaseReport &report) {
        t.PrintObject(report, 0, 0);
    });
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QVERIFY(!paper.isNull());
    keep(screen.copy(t.Left(), t.Top() - 20, t.Width(), t.Height() + 40), QStringLiteral("supertext-ink-screen"));
    // The ink's top and bottom rows, searched well around the box: on
    // paper within a pixel of the screen's (rounding and smoothing).
    const QRect around(t.Left() - 20, t.Top() - 40, t.Width() + 40, t.Height() + 80);
    const QRect shown = dwInkBounds(screen, around, 160);
    const QRect printed = dwInkBounds(paper, around, 160);
    QVERIFY(shown.top() > around.top() && shown.bottom() < around.bottom());
    QVERIFY2(std::abs(printed.top() - shown.top()) <= 1 && std::abs(printed.bottom() - shown.bottom()) <= 1,
             qPrintable(QStringLiteral("ink rows %1-%2 on screen, %3-%4 on paper")
                            .arg(shown.top()).arg(shown.bottom()).arg(printed.top()).arg(printed.bottom())));
}

void TestSuperText::editPropertiesTakesBackOnlyOnOk()
{
    OnPanel f;
    TKSuperText *t = f.t;
    int &changes = f.changes;
    changes = 0;
    {
        DialogRunner runner([](QDialog &d) {
            auto &dialog = static_cast<TSuperTextProperties &>(d);
            dialog.Preview()->SetSurfaceType(stNormal);
            dialog.Preview()->SetCaption(QStringLiteral("Cancelled"));
            return int(DialogKit::mrCancel);
        });
        t->EditProperties();
    }
    QCOMPARE(t->Caption(), QStringLiteral("Text"));
    QCOMPARE(t->SurfaceType(), stGradientFill);
    QCOMPARE(changes, 0);
    {
        DialogRunner runner([](QDialog &d) {
            auto &dialog = static_cast<TSuperTextProperties &>(d);
            dialog.Preview()->SetSurfaceType(stNormal);
            dialog.Preview()->SetCaption(QStringLiteral("Taken"));
            dialog.Preview()->Font().SetColor(clRed);
            dialog.Preview()->SetShadowDepth(6);
            dialog.Preview()->SetBounds(0, 0, 5, 5); // the size stays the object's
            dialog.LastTextureFile = QStringLiteral("/x/y.bmp");
            return int(DialogKit::mrOk);
        });
        t->EditProperties();
    }
    QCOMPARE(t->Caption(), QStringLiteral("Taken"));
    QCOMPARE(t->SurfaceType(), stNormal);
    QCOMPARE(t->Font().Color(), clRed);
    QCOMPARE(t->ShadowDepth(), 6);
    QCOMPARE(t->Width(), 290);
    QCOMPARE(t->LastBitmapFileNameandPath, QStringLiteral("/x/y.bmp"));
    QVERIFY(changes > 0);
}

void TestSuperText::propertiesDialogRules()
{
    TKSuperText object;
    TSuperTextProperties dialog(&object);
    dialog.Preview()->CopySettingsFrom(object);
    dialog.FormActivate();
    Ui::TSuperTextProperties &u = *dialog.Form();
    QVERIFY(dialog.CaptionDirty); // refilling the text box counts as an edit
    QVERIFY(!u.ImagePanel->isHidden() == false);
    QVERIFY(!u.FillPanel->isHidden());

    // "Texture" before any texture was chosen: the built-in stripes.
    u.SurfaceTypeCombo->setCurrentRow(stBrushImage);
    QCOMPARE(dialog.Preview()->SurfaceType(), stBrushImage);
    QCOMPARE(dialog.Preview()->Image().Width(), 120);
    QCOMPARE(dialog.Preview()->Image().Height(), 84);
    QVERIFY(!u.ImagePanel->isHidden());
    QVERIFY(u.FillPanel->isHidden());

    // Typing is measured once, at the next tick.
    dialog.Timer1Timer();
    const int before = dialog.Preview()->Width();
    u.CaptionText->setText(QStringLiteral("Much longer lettering"));
    QCOMPARE(dialog.Preview()->Width(), before);
    dialog.Timer1Timer();
    QVERIFY(dialog.Preview()->Width() > before);
    QVERIFY(!dialog.CaptionDirty);

    // The size buttons stop at the first size not above 10 / not below 150.
    dialog.Preview()->Font().SetSize(12);
    dialog.RapidChangeFontSizeDownClick();
    QCOMPARE(dialog.Preview()->Font().Size(), 7);
    dialog.RapidChangeFontSizeDownClick();
    QCOMPARE(dialog.Preview()->Font().Size(), 7);
    dialog.Preview()->Font().SetSize(148);
    dialog.RapidChangeFontSizeUpClick();
    QCOMPARE(dialog.Preview()->Font().Size(), 153);
    dialog.RapidChangeFontSizeUpClick();
    QCOMPARE(dialog.Preview()->Font().Size(), 153);

    // An empty caption cannot leave with OK.
    TRecordingMessageService messages;
    TScopedMessageService scope(&messages);
    u.CaptionText->clear();
    u.OKButton->click();
    QCOMPARE(messages.calls.size(), 1);
    QCOMPARE(messages.calls[0].text, QStringLiteral("Please enter some text"));
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(dialog.WhatsThis()->Text(QStringLiteral("RapidChangeFontSize")),
             QStringLiteral("Click the up or down arrow to increase or decrease the font size by 5 points"));
}

void TestSuperText::textureBrowserStartsInTextureFolders()
{
    QTemporaryDir program;
    SetAppDir(program.path());
    TKSuperText object;
    TSuperTextProperties dialog(&object);
    QString opened;
    DialogRunner runner([&](QDialog &d) {
        opened = static_cast<TSuperTextBrushImageBrowser &>(d).Folder();
        return int(DialogKit::mrCancel);
    });
    const struct {
        const char *make;
        const char *expected;
    } cases[] = {{nullptr, ""}, {"Textures", "Textures"}, {"bmbrush", "bmbrush"}};
    for (const auto &c : cases) {
        if (c.make)
            QVERIFY(QDir(program.path()).mkdir(QString::fromLatin1(c.make)));
        dialog.LastTextureFile = program.filePath(QStringLiteral("gone.bmp")); // no longer there
        dialog.LoadImageButtonClick();
        QCOMPARE(opened, QDir::cleanPath(program.filePath(QString::fromLatin1(c.expected))));
    }
    SetAppDir(m_dir.path());
}

void TestSuperText::textureBrowserLoadsAndReportsFiles()
{
    QTemporaryDir folder;
    const TBitmap good = texture(30, 20, qRgb(0, 128, 0), qRgb(0, 128, 0));
    QVERIFY(good.SaveToFile(folder.filePath(QStringLiteral("Good.BMP"))));
    for (const char *bad : {"broken.bmp", "broken.tga"}) {
        QFile f(folder.filePath(QString::fromLatin1(bad)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    TRecordingMessageService messages;
    TScopedMessageService scope(&messages);
    TSuperTextBrushImageBrowser browser;
    browser.OpenFolder(folder.path());
    QCOMPARE(browser.Form()->FileListBox1->count(), 3); // the mask ignores the letter case
    browser.SelectFile(folder.filePath(QStringLiteral("Good.BMP")));
    QCOMPARE(browser.SuperTextExample()->Image().Width(), 30);
    browser.SelectFile(folder.filePath(QStringLiteral("broken.tga")));
    QVERIFY(browser.SuperTextExample()->Image().Empty());
    QCOMPARE(messages.calls.size(), 0); // only a bitmap file reports
    browser.SelectFile(folder.filePath(QStringLiteral("broken.bmp")));
    QVERIFY(browser.SuperTextExample()->Image().Empty());
    QCOMPARE(messages.calls.size(), 1);
    QCOMPARE(messages.calls[0].text, QStringLiteral("Error loading file!"));

    // OK hands the texture and the file to the properties dialog.
    TKSuperText object;
    TSuperTextProperties dialog(&object);
    dialog.Preview()->SetSurfaceType(stBrushImage);
    const TBitmap old = texture(8, 8, qRgb(1, 1, 1), qRgb(1, 1, 1));
    dialog.Preview()->SetImage(&old);
    dialog.LastTextureFile = folder.filePath(QStringLiteral("Good.BMP"));
    int sampleWidth = -1;
    DialogRunner runner([&](QDialog &d) {
        // The sample shows the preview's texture until a file is picked.
        auto &b = static_cast<TSuperTextBrushImageBrowser &>(d);
        sampleWidth = b.SuperTextExample()->Image().Width();
        b.Form()->FileListBox1->setCurrentRow(-1);
        b.SelectFile(folder.filePath(QStringLiteral("Good.BMP")));
        return int(DialogKit::mrOk);
    });
    dialog.LoadImageButtonClick();
    QCOMPARE(sampleWidth, 8);
    QCOMPARE(dialog.Preview()->Image().Width(), 30);
    QCOMPARE(dialog.LastUsedImage.Width(), 30);
    QCOMPARE(dialog.LastTextureFile, folder.filePath(QStringLiteral("Good.BMP")));
}

void TestSuperText::symbolPicker()
{
    QCOMPARE(TSuperTextGetSymbol::InitialFontIndex({"Alpha", "Symbol", "Wingdings", "Wingdings 2"}), 2);
    QCOMPARE(TSuperTextGetSymbol::InitialFontIndex({"Alpha", "Beta"}), 0);
    QCOMPARE(TSuperTextGetSymbol::InitialFontIndex({}), -1);
    const QStringList chars = TSuperTextGetSymbol::SymbolCharacters();
    QCOMPARE(chars.size(), 224);
    QCOMPARE(chars.first(), QStringLiteral(" "));
    QCOMPARE(chars[0x80 - 32], QString(QChar(0x20AC))); // the code page's byte 0x80
    QCOMPARE(chars.last(), QString(QChar(0xFF)));

    const QStringList fonts = TSuperTextGetSymbol::SymbolFonts();
    if (fonts.isEmpty()) {
        TRecordingMessageService messages;
        TScopedMessageService scope(&messages);
        TSuperTextGetSymbol picker;
        QVERIFY(!picker.HasFonts());
        QCOMPARE(messages.calls.value(0).text, QStringLiteral("No Symbol fonts installed"));
        return;
    }
    // The URW faces of Symbol and Dingbats (installed with the program's
    // fonts) are symbol fonts, the text faces beside them are not.
    int known = 0;
    for (const char *symbol : {"Standard Symbols PS", "D050000L"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(symbol))) {
            ++known;
            QVERIFY2(fonts.contains(QString::fromLatin1(symbol)), qPrintable(fonts.join(", ")));
            QVERIFY(IsSymbolFont(QString::fromLatin1(symbol)));
        }
    }
    QVERIFY2(known > 0, qPrintable(fonts.join(", ")));
    for (const char *text : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "Nimbus Roman"}) {
        QVERIFY2(!fonts.contains(QString::fromLatin1(text)), qPrintable(fonts.join(", ")));
        QVERIFY(!IsSymbolFont(QString::fromLatin1(text)));
    }
    // Picking a symbol makes it the whole caption, in the symbol font.
    TKSuperText object;
    TSuperTextProperties dialog(&object);
    dialog.Preview()->CopySettingsFrom(object);
    DialogRunner runner([](QDialog &d) {
        auto &picker = static_cast<TSuperTextGetSymbol &>(d);
        picker.Form()->SymbolList->setCurrentRow('A' - 32);
        picker.CopyCharButtonClick();
        return picker.result();
    });
    dialog.SelectSymbolbuttonClick();
    QCOMPARE(dialog.Preview()->Caption(), QStringLiteral("A"));
    QCOMPARE(dialog.Preview()->Font().Name(), fonts[TSuperTextGetSymbol::InitialFontIndex(fonts)]);
}

void TestSuperText::superTextToolPlacesAnObject()
{
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->DeleteClipboardOnDestroy = false;
    int edits = 0;
    DialogRunner runner([&](QDialog &d) {
        ++edits;
        // The first dialog starts from the boxed white look.
        auto &dialog = static_cast<TSuperTextProperties &>(d);
        return dialog.Preview()->BorderStyle() == bsSingle && !dialog.Preview()->ControlTransparent()
                   ? int(DialogKit::mrCancel)
                   : -1;
    });
    page->SetPanelState(psSuperText);
    page->CreateObjectInRect({100, 100, 110, 105});
    QCOMPARE(edits, 1);
    QCOMPARE(page->PanelState(), psPointing);
    QCOMPARE(page->ObjectCount(), 1);
    auto *t = qobject_cast<TKSuperText *>(page->Object(0));
    QVERIFY(t);
    QCOMPARE(t->Caption(), QStringLiteral("Text")); // cancelled: as created
    QCOMPARE(t->BorderStyle(), bsSingle);
    QCOMPARE(t->Left(), 100);
    QVERIFY(page->HasSuperText());
}

DW_TEST_MAIN(TestSuperText)
#include "test_supertext.moc"

void TestSuperText::repaintShowsEveryChange()
{
    // Each change, made after a first paint, shows as it does on an
    // object that never painted before it.
    struct Change {
        const char *what;
        std::function<void(TKSuperText &)> make;
    };
    const Change changes[] = {
        {"caption", [](TKSuperText &t) { t.SetCaption(QStringLiteral("Moon")); }},
        {"gradient start", [](TKSuperText &t) { t.SetGradientFromColor(clRed); }},
        {"fill direction", [](TKSuperText &t) { t.SetFillDirection(gdDown); }},
        {"font size", [](TKSuperText &t) { t.Font().SetSize(30); }},
        {"font colour", [](TKSuperText &t) { t.SetSurfaceType(stNormal); t.Font().SetColor(clGreen); }},
        {"shadow", [](TKSuperText &t) { t.SetShadowDepth(6); }},
        {"outline", [](TKSuperText &t) { t.SetOutlineWidth(3); }},
        {"background", [](TKSuperText &t) { t.SetControlTransparent(false); t.SetBGColor(clAqua); }},
        {"width", [](TKSuperText &t) { t.SetWidth(80); }},
    };
    auto setUp = [](TKSuperText &t) {
        t.SetBounds(0, 0, 240, 60);
        t.SetCaption(QStringLiteral("Sunrise"));
        t.Font().SetSize(20);
        t.SetSurfaceType(stGradientFill);
        t.SetShadowDepth(2);
    };
    for (const Change &c : changes) {
        TKSuperText painted;
        setUp(painted);
        const QImage before = PaintedObject(&painted, qRgb(255, 255, 255));
        c.make(painted);
        const QImage after = PaintedObject(&painted, qRgb(255, 255, 255));
        // The first paint fits the box to the text: the fresh object
        // starts from the box the painted one has now.
        TKSuperText fresh;
        setUp(fresh);
        c.make(fresh);
        fresh.SetBounds(painted.Left(), painted.Top(), painted.Width(), painted.Height());
        QVERIFY2(after != before, c.what);
        QVERIFY2(after == PaintedObject(&fresh, qRgb(255, 255, 255)), c.what);
    }
}

void TestSuperText::objectsSharingAGradientEachShowTheirOwn()
{
    // Two objects of one size and gradient hold one gradient; after one
    // is given other colours, each shows its own on the page. The
    // gradients run from a colour to itself, so every filled letter pixel
    // is that colour.
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->DeleteClipboardOnDestroy = false;
    window.resize(page->size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TKSuperText *objects[2];
    for (int k = 0; k < 2; ++k) {
        objects[k] = new TKSuperText(&window);
        page->AddObject(objects[k], {60, 100 + 150 * k, 460, 220 + 150 * k});
        objects[k]->SetCaption(QStringLiteral("HI"));
        objects[k]->SetOutlineStyle(psClear);
        objects[k]->SetGradientFromColor(clBlue);
        objects[k]->SetGradientToColor(clBlue);
    }
    // Letter pixels well inside the "H" of each object's caption.
    auto letterColours = [&] {
        page->repaint();
        const QImage shown = page->grab().toImage();
        QList<QRgb> colours;
        for (TKSuperText *t : objects) {
            const QPoint origin(t->Left() + t->FacePoint().x(), t->Top() + t->FacePoint().y());
            const QPainterPath letters = glyphs(*t, QStringLiteral("H"), origin);
            const std::optional<QPoint> inside = pointWhere(letters, letters.boundingRect().toRect(), true);
            colours << (inside ? pixel(shown, *inside) : 0x123456u);
        }
        return colours;
    };
    QCOMPARE(letterColours(), (QList<QRgb>{0x0000FF, 0x0000FF}));
    QCOMPARE(objects[0]->GradientBitmap().Image().constBits(), objects[1]->GradientBitmap().Image().constBits());

    objects[1]->SetGradientFromColor(clRed);
    objects[1]->SetGradientToColor(clRed);
    QCOMPARE(letterColours(), (QList<QRgb>{0x0000FF, 0xFF0000}));
    objects[0]->SetGradientFromColor(clLime);
    objects[0]->SetGradientToColor(clLime);
    QCOMPARE(letterColours(), (QList<QRgb>{0x00FF00, 0xFF0000}));
}
