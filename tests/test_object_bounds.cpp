// Bounds of page objects from a file: values beyond what an object holds
// are refused as the stream refuses any value beyond its property, and
// objects at the farthest read, paint, print, zoom, move and write back
// with no arithmetic beyond an int and no image of their size.
#include "testsupport.h"

#include "pageobject_fixture.h"

#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"
#include "platform/WPRichText.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// The farthest a page object's bounds reach either way from 0: 2^24.
constexpr qint64 kFar = 16777216;

// One page object of each kind the page reads, with what it shows: a
// caption, a rich text, a gradient or a texture over the whole object.
struct TFarKind {
    const char *name;
    QByteArray cls;
    QByteArray own;
    bool sizesAtLeastOne;  // a label makes a size of 0 or less 1
    bool heightFitsText;   // a super text takes the height of its zoomed letters
};

QList<TFarKind> farKinds()
{
    const QByteArray caption = ss("Caption") + hex("060e") + "Happy Birthday";
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Happy \\b Birthday\\b0\\par}";
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = char(uint32_t(rtf.size()) >> (8 * i));
    return {{"picture", "TKImage", {}, false, false},
            {"3D label", "TKPLabel", caption, true, false},
            {"base label", "TKBaseLabel", caption, true, false},
            {"rich-text label", "TKPRichBaseLabel", ss("RTFText.Data") + hex("0a") + length + rtf, false, false},
            {"floating calendar", "TKFlatCalendar", {}, false, false},
            {"gradient super text", "TKSuperText", caption + ss("SurfaceType") + hex("07") + ss("stGradientFill"),
             false, true},
            {"textured super text", "TKSuperText", caption + ss("SurfaceType") + hex("07") + ss("stBrushImage"),
             false, true},
            {"base object", "TKGraphicControl", {}, false, false}};
}

QByteArray farObjectBytes(const TFarKind &kind, const QList<qint64> &bounds)
{
    QByteArray b = QByteArray("\x01TPF0") + char(kind.cls.size()) + kind.cls + ss("Far");
    const char *names[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        b += ss(names[i]) + hex("04");
        for (int k = 0; k < 4; ++k)
            b += char(uint32_t(bounds[i]) >> (8 * k));
    }
    return b + kind.own + hex("000000");
}

qint64 held(qint64 v)
{
    return std::clamp(v, -kFar, kFar);
}

} // namespace

class TestObjectBounds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterPageObjects(); }
    void farBoundsFromAFile_data();
    void farBoundsFromAFile();
    void farObjectsMoveNoFurtherThanTheFarthest();
};


// Every kind the page reads, with bounds at the ends of the range of an
// int (refused: the first such value ends the read) and the same shapes
// at the farthest a page object holds, which read, paint on a shown page,
// print, zoom, align, clone and write back without an overflow, and
// without an image of the object's size.
void TestObjectBounds::farBoundsFromAFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<qint64>>("bounds");
    QTest::addColumn<QString>("refused");  // the property refused, empty when all are read
    constexpr qint64 minInt = std::numeric_limits<int>::min();
    constexpr qint64 maxInt = std::numeric_limits<int>::max();
    struct Row {
        const char *name;
        QList<qint64> bounds;
        const char *refused;
    };
    const Row rows[] = {
        {"right edge past the largest int", {2147483000, 10, 1000, 20}, "Left"},
        {"from the smallest int over the largest", {minInt, 10, maxInt, 20}, "Left"},
        {"largest int everywhere", {maxInt, maxInt, maxInt, maxInt}, "Left"},
        {"smallest int sizes", {100, 10, minInt, minInt}, "Width"},
        {"smallest int everywhere", {minInt, minInt, minInt, minInt}, "Left"},
        {"at the smallest int", {minInt, minInt, 50, 50}, "Left"},
        {"just inside the largest int", {maxInt - 10, maxInt - 10, 50, 50}, "Left"},
        {"largest int sizes", {10, 10, maxInt, maxInt}, "Width"},
        {"one past the smallest int wide", {-100, -100, minInt + 1, 30}, "Width"},
        {"top one past the farthest", {0, kFar + 1, 10, 10}, "Top"},
        {"height one below the farthest", {0, 0, 10, -kFar - 1}, "Height"},
        {"right edge at twice the farthest", {kFar, 10, kFar, 20}, ""},
        {"from the farthest left to 0", {-kFar, 10, kFar, 20}, ""},
        {"farthest everywhere", {kFar, kFar, kFar, kFar}, ""},
        {"farthest negative sizes", {100, 10, -kFar, -kFar}, ""},
        {"farthest negative everywhere", {-kFar, -kFar, -kFar, -kFar}, ""},
        {"at the farthest negative corner", {-kFar, -kFar, 50, 50}, ""},
        {"just inside the farthest", {kFar - 10, kFar - 10, 50, 50}, ""},
        {"farthest sizes over the page", {10, 10, kFar, kFar}, ""},
        {"one inside the farthest negative width", {-100, -100, -kFar + 1, 30}, ""},
    };
    const QList<TFarKind> kinds = farKinds();
    for (int k = 0; k < kinds.size(); ++k)
        for (const Row &row : rows)
            QTest::addRow("%s, %s", kinds[k].name, row.name) << k << row.bounds << QString::fromLatin1(row.refused);
}

void TestObjectBounds::farBoundsFromAFile()
{
    QFETCH(int, kind);
    QFETCH(QList<qint64>, bounds);
    QFETCH(QString, refused);
    const TFarKind far = farKinds().at(kind);
    const QByteArray bytes = farObjectBytes(far, bounds) + hex("00");
    QWidget window;
    window.resize(400, 300);
    // The rich-text label draws through the window's master rich text.
    MakeMasterRichText(&window);
    TKBasePanel panel(&window);
    panel.DeleteClipboardOnDestroy = false;
    panel.setGeometry(0, 0, 400, 300);
    window.show();
    TKLabelObjectFiler filer;
    if (!refused.isEmpty()) {
        try {
            filer.LoadObjectsFromBytes(&window, &panel, bytes, false);
            QFAIL("read");
        } catch (const EStreamError &e) {
            // The reader names what it reads as a paste does.
            const QString tail = QLatin1Char('.') + refused + QStringLiteral(": Invalid property value");
            QVERIFY2(e.Message().startsWith(QStringLiteral("Error reading Component")) && e.Message().endsWith(tail),
                     qPrintable(e.Message()));
        }
        QCOMPARE(panel.ObjectCount(), 0);
        return;
    }
    filer.LoadObjectsFromBytes(&window, &panel, bytes, false);
    QCOMPARE(panel.ObjectCount(), 1);
    TKGraphicControl *o = panel.Object(0);
    auto size = [&](qint64 v) { return far.sizesAtLeastOne ? std::max<qint64>(v, 1) : v; };
    const qint64 l = bounds[0], t = bounds[1], w = size(bounds[2]), h = size(bounds[3]);
    QCOMPARE((QList<qint64>{o->Left(), o->Top(), o->Width(), o->Height()}), (QList<qint64>{l, t, w, h}));
    QCOMPARE(o->BoundsRect(), (TRect{int(l), int(t), int(l + w), int(t + h)}));

    // On the shown page, as the page's bitmap draws it, and on paper.
    panel.grab();
    QImage shot(400, 300, QImage::Format_RGB32);
    QImage paper(850, 1100, QImage::Format_RGB32);
    {
        QPainter p(&shot);
        TCanvas canvas(&p);
        o->PaintToCanvas(canvas, o->Left(), o->Top());
        auto report = TBaseReport::OnImage(paper, 100);
        o->PrintObject(*report, 0.5, 0.5);
    }

    // A zoom, the alignments and a clone stop at the farthest. (A label
    // fits its height to its text when it paints, a super text when it
    // zooms: the zoom starts from the bounds they have now.)
    const QList<qint64> shown{o->Left(), o->Top(), o->Width(), o->Height()};
    panel.SetZoom(2.0f);
    QCOMPARE((QList<qint64>{o->Left(), o->Top(), o->Width()}),
             (QList<qint64>{held(2 * shown[0]), held(2 * shown[1]), held(2 * shown[2])}));
    if (!far.heightFitsText)
        QCOMPARE(o->Height(), held(2 * shown[3]));
    panel.SelectAllCmd();
    panel.AlignRightCmd();
    panel.AlignBottomsCmd();
    panel.AlignLeftCmd();
    panel.grab();
    o->CloneObject();
    QCOMPARE(panel.ObjectCount(), 2);
    QCOMPARE(panel.Object(1)->Top(), held(o->Top() + 25));
    panel.grab();

    // Whatever stands on the page is written and read back.
    panel.SetZoom(1.0f);
    const QByteArray again = TKLabelObjectFiler::ObjectsToBytes(panel.Objects());
    QWidget otherWindow;
    MakeMasterRichText(&otherWindow);
    TKBasePanel other(&otherWindow);
    other.DeleteClipboardOnDestroy = false;
    TKLabelObjectFiler reader;
    reader.LoadObjectsFromBytes(&otherWindow, &other, again, false);
    QCOMPARE(other.ObjectCount(), 2);
    QCOMPARE(TKLabelObjectFiler::ObjectsToBytes(other.Objects()), again);
}

// A paste moves objects 15 pixels, a clone 25: an object at the farthest
// stays there.
void TestObjectBounds::farObjectsMoveNoFurtherThanTheFarthest()
{
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TKImage") + ss("Far") + ss("Left") + hex("04f6ffff00") +
                             ss("Top") + hex("0400000001") + hex("000000");
    QWidget window;
    TKBasePanel panel(&window);
    panel.DeleteClipboardOnDestroy = false;
    TKLabelObjectFiler filer;
    filer.LoadObjectsFromBytes(&window, &panel, bytes, true);
    QCOMPARE(panel.ObjectCount(), 1);
    TKGraphicControl *o = panel.Object(0);
    QCOMPARE(o->Left(), 16777216);
    QCOMPARE(o->Top(), 16777216);
    o->CloneObject();
    QCOMPARE(panel.ObjectCount(), 2);
    QCOMPARE(panel.Object(1)->Top(), 16777216);
}

DW_TEST_MAIN(TestObjectBounds)
#include "test_object_bounds.moc"
