/*
 * Drives the text label through its public methods, its object menu, its two dialogs, the panels
 * that hold it and the print report, using Qt Test. Layout tests set properties, run
 * CalculateLayout and compare points and rectangles with worked numbers; drawing tests paint into
 * a QImage through render() and measure the bounding box of the ink by colour. Stream tests use
 * the component bytes as a fingerprint of a label's whole saved state, so equal bytes mean an
 * unchanged label. Tests of modal dialogs first arm a polling timer that answers the dialog, then
 * make the call that opens it. The tests share the application directory, the clipboard file and
 * the dialog hooks, and init() clears the last two before each test row.
 */
#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "framework/ColDrop.h"
#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/Kf3d.h"
#include "objects/Kgettext.h"
#include "objects/Kplabel.h"
#include "objects/ObjectPreview.h"
#include "objects/PageObjects.h"
#include "pageobject_fixture.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/FontDialog.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"
#include "platform/WhatsThis.h"
#include "ui_Kf3d.h"
#include "ui_Kgettext.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

// The 3D text label: its layout at the four angles, drawing, printing,
// streaming, its object menu, the label tool and its two dialogs.
class TestLabels : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once before the first test and init() before each test function,
    // and again for each data row.
    void initTestCase();
    void init();

    // Qt Test pairs a slot with the one of the same name ending in _data: the _data slot fills a
    // table, then the test runs once per row and picks its values up with QFETCH by column name.
    // The names and types in addColumn and QFETCH therefore have to agree.
    void offsetsFollowTheDirections_data();
    void offsetsFollowTheDirections();
    void rotationTurnsTheSize_data();
    void rotationTurnsTheSize();
    void depthsPushTheFaceInside();
    void highlightDeeperThanShadowStaysInside();
    void turnedRectanglesAndStarts_data();
    void turnedRectanglesAndStarts();
    void heightEndsBetweenLineAndSixFifths_data();
    void heightEndsBetweenLineAndSixFifths();
    void alignmentPlacesTheStart_data();
    void alignmentPlacesTheStart();
    void emptyCaptionMeasuresOneBlank();
    void growToFitNeverShrinksAndSkipsTurned();
    void lowLabelIsLaidOutAgainAtPaint();
    void zoomScalesTheFontSize_data();
    void zoomScalesTheFontSize();
    void copiesAreDrawnOnlyWithDepthAndDirection_data();
    void copiesAreDrawnOnlyWithDepthAndDirection();
    void backgroundAndBorder();
    void turnedTextStaysInItsRectangle_data();
    void turnedTextStaysInItsRectangle();

    void everyUserChangeMarksTheDocument_data();
    void everyUserChangeMarksTheDocument();
    void boundsNeverBelowOnePixel_data();
    void boundsNeverBelowOnePixel();

    void defaultLabelWritesWhatItMust();
    void labelRoundTripsToTheSameBytes();
    void emptyCaptionSurvivesTheStream();
    void readLabelKeepsItsSavedSize();
    void documentWithLabelsReopens();
    void clipboardCopyPasteAndClone();

    void objectMenuOrderAndChecks();
    void menuCommandsChangeTheLabel();
    void labelToolPlacesALabelAndAsksItsText();

    void printsIntoItsInchRectangle();
    void screenAndPaperShowTheSameLettering();

    void effectsDialogShowsTheLabelsSettings();
    void effectsDialogOkAndCancel();
    void effectsDialogKeepsValuesItCannotList();
    void textDialogSetsTheCaption_data();
    void textDialogSetsTheCaption();
    void dialogsHelpCentringAndWhatsThis_data();
    void dialogsHelpCentringAndWhatsThis();

private:
    // Serves as the application directory and takes the documents the tests save. It is deleted
    // with its contents when the test object goes.
    QTemporaryDir m_dir;
};

namespace {

// A host panel counting its change notices.
struct Host {
    // Owns the panel and the labels through Qt's parent links, so a test that ends early through a
    // failed check still frees them.
    QWidget window;
    TKBasePanel *panel;
    int notices = 0;
    Host()
    {
        panel = new TKBasePanel(&window);
        panel->resize(800, 600);
        panel->DeleteClipboardOnDestroy = false;
        // The lambda holds the address of this Host, so a Host has to stay where it was built.
        panel->LabelChangedEvent = [this] { ++notices; };
    }
    // Places a label with the rectangle given as left, top, right, bottom: {10, 10, 152, 43} is
    // 142 wide and 33 high. The counter goes back to 0 at the end, so the notices caused by
    // placing the label are not taken for those of the change under test.
    TKPLabel *add(const TRect &r)
    {
        auto *l = new TKPLabel(&window);
        l->Loaded();
        panel->AddObject(l, r);
        notices = 0;
        return l;
    }
};

// A text line of Arial at a size in points on the 96-pixel screen: its
// cell (ascent + descent), internal leading (the cell less the em) and
// external leading (the line gap), worked out from the metrics of
// Liberation Sans, which stands in for Arial: per 2048 units ascent 1854,
// descent 434, line gap 67, each rounded to pixels.
//   10 pt, 13 px: 12 + 3 = 15, leading 2 and 0: 17
//   12 pt, 16 px: 14 + 3 = 17, leading 1 and 1: 19
//   14 pt, 19 px: 17 + 4 = 21, leading 2 and 1: 24
//   20 pt, 27 px: 24 + 6 = 30, leading 3 and 1: 34
//   30 pt, 40 px: 36 + 8 = 44, leading 4 and 1: 49
int lineHeight(const TFont &font)
{
    // The line height is the cell plus both leadings. For 14 pt: 14 * 96 / 72 gives 19 px, the
    // cell is 17 + 4 = 21, the internal leading 21 - 19 = 2 and the external 1, so 24. A font or
    // size outside the table ends the run through qFatal; value() alone would return 0 and give a
    // misleading comparison. A new size in a test needs its own entry here.
    static const QMap<int, int> lines{{10, 17}, {12, 19}, {14, 24}, {20, 34}, {30, 49}};
    if (font.Name() != QLatin1String("Arial") || !lines.contains(font.Size()))
        qFatal("no worked line height for %s %d", qPrintable(font.Name()), font.Size());
    return lines.value(font.Size());
}

// Measures the advance, not the ink, so trailing blanks count. The callers rely on this when they
// pass captions with blanks added.
int textWidth(const TFont &font, const QString &s)
{
    return QFontMetrics(font.ToQFont()).horizontalAdvance(s);
}

// The label painted at (pad, pad) of a white picture.
QImage render(TKBaseLabel &label, int pad = 20)
{
    // The layout has to run before the picture is made, because it can change the label's width
    // and height and the picture is sized from them. Callers that need the final size also read it
    // after this call.
    label.CalculateLayout();
    QImage img(label.Width() + 2 * pad, label.Height() + 2 * pad, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvas c(&p);
    label.PaintToCanvas(c, pad, pad);
    return img;
}

// Pixels matching a test, as their bounding box.
QRect inkWhere(const QImage &img, const std::function<bool(QRgb)> &match)
{
    // Uniting with a null QRect gives the other rectangle, so the first match starts the box, and
    // no match leaves it empty, which callers test with isEmpty(). The right() and bottom() of the
    // result are the last matching pixels themselves, not one past them.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Tests brightness only, so strong colours count as dark too: pure red has a qGray of 87 and pure
// blue 39, both below 110. On a label with coloured copies the box of dark pixels therefore takes
// in the copies as well as the black face.
bool isDark(QRgb c) { return qGray(c) < 110; }
// The limits drop the blended pixels at letter edges: half red on white is about (255, 127, 127)
// and fails on green and blue. A match needs a pixel that is mostly covered by the copy.
bool isRed(QRgb c) { return qRed(c) > 170 && qGreen(c) < 110 && qBlue(c) < 110; }
bool isBlue(QRgb c) { return qBlue(c) > 170 && qRed(c) < 110 && qGreen(c) < 110; }

// Builds a string as the stream holds it, one length byte and then the characters: "Text" becomes
// 04 followed by its four letters. A single length byte limits it to 255 characters.
QByteArray shortString(const QByteArray &s)
{
    return char(s.size()) + s;
}

// Writes the label as a root component. Tests compare these bytes before and after an action to
// see whether anything that is saved has changed.
QByteArray streamOf(const TKGraphicControl &object)
{
    QByteArray bytes;
    TWriter w(bytes);
    w.AppendRootComponent(object);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `answer` on the next modal dialog of type D once it is up (events
// may be processed before it opens).
template <class D>
void whenShown(const std::function<void(D &)> &answer)
{
    // Has to be called before the code that opens the dialog: a modal call does not return until
    // the dialog closes, and this timer fires inside the dialog's own event loop. The timer is on
    // the heap because whenShown() itself has returned by then.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // The answer is captured by value since the caller's temporary is gone when the timer fires.
    // Whatever the answer itself captures by reference has to live until the dialog closes, which
    // holds while the test function waits in the modal call.
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        // A modal dialog of another type gives a null pointer here and is passed over, and so is
        // one that is not visible yet; the next tick tries again.
        if (!d || !d->isVisible())
            return;
        // Stopping first makes the answer run once, even if it processes events itself. The timer
        // is emitting its signal at this moment, so it is released with deleteLater() and not
        // deleted directly.
        poll->stop();
        poll->deleteLater();
        answer(*d);
    });
    poll->start();
}

// A label with both copies in two strong colours.
void give3D(TKBaseLabel &l, int depth = 3)
{
    // The directions are left as they are. For a new label they are down right for the shadow and
    // up left for the highlight, so the copies appear on opposite sides of the face.
    l.SetDepthShadow(depth);
    l.SetDepthHighlight(depth);
    l.SetColorShadow(clRed);
    l.SetColorHighlight(clBlue);
}

} // namespace

void TestLabels::initTestCase()
{
    // The temporary directory becomes the application directory before any test runs, which keeps
    // files written by the tests out of a real installation.
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterPageObjects();
}

void TestLabels::init()
{
    // A clipboard file left by an earlier test must not be found by the next one. The hooks are
    // emptied for a further reason: a hook may hold references to local variables of the test that
    // set it, and those are gone once that test has returned.
    QFile::remove(WritableFilePath(QStringLiteral("Clipbrd.tmp")));
    DialogKit::SetChooseFontHook({});
    DialogKit::SetChooseColorHook({});
    DialogKit::SetHelpHook({});
}

// ---------------------------------------------------------------------------
// Layout

void TestLabels::offsetsFollowTheDirections_data()
{
    QTest::addColumn<int>("shadow");
    QTest::addColumn<QPoint>("shadowOffset");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QPoint>("highlightOffset");
    // With depth 3 each direction moves the copy by 3 pixels along one or both axes, and y grows
    // downwards: down right is (3, 3), up right is (3, -3). The enums are stored as int so that
    // the columns need no registered type, and are cast back in the test.
    QTest::newRow("none") << int(sdNone) << QPoint(0, 0) << int(hdNone) << QPoint(0, 0);
    QTest::newRow("right") << int(sdRight) << QPoint(3, 0) << int(hdright) << QPoint(3, 0);
    QTest::newRow("left") << int(sdLeft) << QPoint(-3, 0) << int(hdLeft) << QPoint(-3, 0);
    QTest::newRow("down/up right") << int(sdDownRight) << QPoint(3, 3) << int(hdUpRight) << QPoint(3, -3);
    QTest::newRow("down/up left") << int(sdDownLeft) << QPoint(-3, 3) << int(hdUpLeft) << QPoint(-3, -3);
    QTest::newRow("down/up") << int(sdDown) << QPoint(0, 3) << int(hdUp) << QPoint(0, -3);
}

void TestLabels::offsetsFollowTheDirections()
{
    QFETCH(int, shadow);
    QFETCH(QPoint, shadowOffset);
    QFETCH(int, highlight);
    QFETCH(QPoint, highlightOffset);
    TKPLabel l;
    // Both depths are set before the directions, and the offsets are read without a layout: they
    // follow from depth and direction alone.
    l.SetDepthShadow(3);
    l.SetDepthHighlight(3);
    l.SetDirectionShadow(TShadowDirection(shadow));
    l.SetDirectionHighlight(THighlightDirection(highlight));
    QCOMPARE(l.ShadowOffset(), shadowOffset);
    QCOMPARE(l.HighlightOffset(), highlightOffset);
}

void TestLabels::rotationTurnsTheSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("turned");
    // A new label is 142 x 33. A step between level and upright swaps width and height, a half
    // turn keeps them, and an angle that is not one of the four right-angled ones, here 45, leaves
    // everything as it was.
    QTest::newRow("45 is ignored") << 0 << 45 << QSize(142, 33) << 0 << QSize(142, 33);
    QTest::newRow("0 to 90 swaps") << 0 << 90 << QSize(142, 33) << 90 << QSize(33, 142);
    QTest::newRow("0 to 270 swaps") << 0 << 270 << QSize(142, 33) << 270 << QSize(33, 142);
    QTest::newRow("0 to 180 keeps") << 0 << 180 << QSize(142, 33) << 180 << QSize(142, 33);
    QTest::newRow("90 to 270 keeps") << 90 << 270 << QSize(33, 142) << 270 << QSize(33, 142);
    QTest::newRow("90 to 0 swaps back") << 90 << 0 << QSize(33, 142) << 0 << QSize(142, 33);
}

void TestLabels::rotationTurnsTheSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QSize, size);
    QFETCH(int, angle);
    QFETCH(QSize, turned);
    TKPLabel l;
    l.SetAngle(from);
    // Checks the starting point as well: turning a new label from 0 to 90 already gives 33 x 142,
    // so the rows that start at 90 begin with swapped sides.
    QCOMPARE(QSize(l.Width(), l.Height()), size);
    l.SetAlignment(taCenter);
    l.SetAngle(to);
    QCOMPARE(l.Angle(), angle);
    QCOMPARE(QSize(l.Width(), l.Height()), turned);
    // Only a level label keeps its alignment. Ending at 90, 180 or 270 sets it back to left, while
    // ending at 0, or asking for 45 and staying at 0, leaves the centring in place.
    QCOMPARE(l.Alignment(), angle == 0 ? taCenter : taLeftJustify);
}

void TestLabels::depthsPushTheFaceInside()
{
    TKPLabel l;
    // The highlight goes 4 up and left and the shadow 4 down and right. To keep the highlight at
    // (0, 0) the face moves in to (4, 4), and the shadow then starts at (8, 8).
    l.SetDepthShadow(4);
    l.SetDepthHighlight(4);
    l.CalculateLayout();
    QCOMPARE(l.FacePoint(), QPoint(4, 4));
    QCOMPARE(l.HighlightPoint(), QPoint(0, 0));
    QCOMPARE(l.ShadowPoint(), QPoint(8, 8));
    // A new label has 10 pt Arial, a line of 17. The two depths add 8, so the height has to end
    // between 25 and 25 * 6 / 5 = 30, which means the initial 33 is reduced.
    const int th = lineHeight(l.Font());
    QCOMPARE(l.TextLineHeight(), th);
    QVERIFY2(l.Height() >= th + 8 && l.Height() <= (th + 8) * 6 / 5,
             qPrintable(QStringLiteral("height %1, line %2").arg(l.Height()).arg(th)));
}

void TestLabels::highlightDeeperThanShadowStaysInside()
{
    // Both copies go left here, by 2 and by 6. The larger distance decides, not the sum: the face
    // starts at x = 6, the highlight at 0 and the shadow at 6 - 2 = 4. Vertically the highlight
    // goes up 6 and the shadow down 2, giving 0 and 8.
    TKPLabel l;
    l.SetDirectionShadow(sdDownLeft);
    l.SetDepthShadow(2);
    l.SetDirectionHighlight(hdUpLeft);
    l.SetDepthHighlight(6);
    l.CalculateLayout();
    QCOMPARE(l.TextOrigin(), QPoint(6, 6));
    QCOMPARE(l.HighlightPoint(), QPoint(0, 0));
    QCOMPARE(l.ShadowPoint(), QPoint(4, 8));
    QVERIFY(l.HighlightRect().Left >= 0 && l.HighlightRect().Top >= 0);
}

void TestLabels::turnedRectanglesAndStarts_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestLabels::turnedRectanglesAndStarts()
{
    QFETCH(int, angle);
    TKPLabel l;
    l.SetAngle(angle);
    l.CalculateLayout();
    const int th = lineHeight(l.Font());
    // Width and height are read after the layout, since it fits them to the text and the expected
    // rectangles are built from the fitted values.
    const int w = l.Width(), h = l.Height();
    TRect face;
    QPoint start;
    // The start point is where the first letter begins. At 90 degrees the text runs up from the
    // bottom left, at 180 it runs leftwards from the right edge, at 270 it runs down from the top.
    // The strip is one text line thick, and at 90 and 180 it is shifted by one pixel along the
    // text, so it begins at -1 and ends at h - 1 or w - 1.
    if (angle == 90) {
        face = {0, -1, th, h - 1};
        start = {0, h - 1};
    } else if (angle == 180) {
        face = {-1, 0, w - 1, th};
        start = {w - 1, th};
    } else {
        face = {0, 0, th, h};
        start = {th, 0};
    }
    QCOMPARE(l.FaceRect(), face);
    QCOMPARE(l.FacePoint(), start);
    // Without depths the copies coincide with the face.
    QCOMPARE(l.ShadowRect(), face);
    QCOMPARE(l.HighlightPoint(), start);
}

void TestLabels::heightEndsBetweenLineAndSixFifths_data()
{
    QTest::addColumn<int>("height");
    // The 14 pt line is 24 high, so the allowed range is 24 to 24 * 6 / 5 = 28 in whole numbers.
    // The height 6 has to grow, and both 33 and 300 have to shrink.
    QTest::newRow("low") << 6;
    QTest::newRow("default") << 33;
    QTest::newRow("tall") << 300;
}

void TestLabels::heightEndsBetweenLineAndSixFifths()
{
    QFETCH(int, height);
    TKPLabel l;
    l.Font().SetSize(14);
    l.SetBounds(0, 0, 200, height);
    l.CalculateLayout();
    const int line = lineHeight(l.Font());
    QVERIFY2(l.Height() >= line && l.Height() <= line * 6 / 5,
             qPrintable(QStringLiteral("height %1, line %2").arg(l.Height()).arg(line)));
    QCOMPARE(l.Width(), 200);
    // Turned, the same holds across the text line, and along it the label
    // is at most 1.2 x the text width.
    l.SetAngle(90);
    // The label is upright now, so the tested value is passed as the width, the side across the
    // text line. The length of 900 is far more than the text needs and has to come down to exactly
    // 6 / 5 of the measured text, caption plus one blank.
    l.SetBounds(0, 0, height, 900);
    l.CalculateLayout();
    QVERIFY(l.Width() >= line && l.Width() <= line * 6 / 5);
    QCOMPARE(l.Height(), textWidth(l.Font(), QStringLiteral("Text ")) * 6 / 5);
}

void TestLabels::alignmentPlacesTheStart_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(taLeftJustify);
    QTest::newRow("center") << int(taCenter);
    QTest::newRow("right") << int(taRightJustify);
}

void TestLabels::alignmentPlacesTheStart()
{
    QFETCH(int, alignment);
    TKPLabel l;
    l.SetCaption(QStringLiteral("Holiday"));
    l.SetBounds(0, 0, 200, 33);
    l.SetAlignment(TAlignment(alignment));
    l.CalculateLayout();
    const int caption = textWidth(l.Font(), QStringLiteral("Holiday"));
    // The label measures its caption with one blank added, so tw is the caption plus that blank.
    // With a tw of 50, for example, right alignment starts at 200 - 50 = 150 and centring at 100 -
    // 25 = 75.
    const int tw = textWidth(l.Font(), QStringLiteral("Holiday "));
    const int blank = tw - caption;
    int x = 0;
    if (alignment == taRightJustify)
        x = 200 - tw; // the caption ends one blank before the edge
    else if (alignment == taCenter)
        x = 100 - tw / 2;
    QCOMPARE(l.FacePoint().x(), x);
    // What is drawn ends where the placement says.
    const QImage img = render(l, 0);
    const QRect ink = inkWhere(img, isDark);
    // The ink may begin up to 3 pixels after the start point, because a letter has some space of
    // its own at its left side.
    QVERIFY2(ink.left() >= x && ink.left() <= x + 3, qPrintable(QString::number(ink.left())));
    if (alignment == taRightJustify)
        QVERIFY2(ink.right() < 200 - blank && ink.right() >= 200 - blank - 4,
                 qPrintable(QString::number(ink.right())));
}

void TestLabels::emptyCaptionMeasuresOneBlank()
{
    TKPLabel l;
    l.SetCaption(QString());
    // The width of 3 is only a starting value; the result has to come from the measured blank, so
    // an empty label keeps something that can be seen and clicked.
    l.SetBounds(0, 0, 3, 33);
    l.CalculateLayout();
    QCOMPARE(l.TextLineWidth(), textWidth(l.Font(), QStringLiteral(" ")));
    QCOMPARE(l.Width(), textWidth(l.Font(), QStringLiteral(" ")));
    render(l); // drawing an empty caption is fine
}

void TestLabels::growToFitNeverShrinksAndSkipsTurned()
{
    TKPLabel small;
    small.SetCaption(QStringLiteral("A longer caption"));
    small.SetDepthShadow(2);
    small.SetBounds(0, 0, 40, 20);
    // GrowToFit() is called on a label that is already laid out.
    small.CalculateLayout();
    small.GrowToFit();
    // The grown width leaves room for five blanks after the caption, plus the 2 pixels the shadow
    // needs. The highlight has no depth here and adds nothing.
    QCOMPARE(small.Width(), textWidth(small.Font(), QStringLiteral("A longer caption     ")) + 2);
    QVERIFY(small.Height() >= QFontMetrics(small.Font().ToQFont()).height());

    TKPLabel wide;
    wide.SetBounds(0, 0, 500, 80);
    wide.CalculateLayout();
    // The size is taken after the layout, which itself reduces the height of 80. Only what
    // GrowToFit() does afterwards is being compared.
    const QSize before(wide.Width(), wide.Height());
    wide.GrowToFit();
    QCOMPARE(QSize(wide.Width(), wide.Height()), before);

    TKPLabel turned;
    turned.SetAngle(90);
    turned.SetCaption(QStringLiteral("A much longer caption than fits"));
    turned.CalculateLayout();
    const QSize turnedBefore(turned.Width(), turned.Height());
    turned.GrowToFit();
    QCOMPARE(QSize(turned.Width(), turned.Height()), turnedBefore);
    // A turned label is left alone completely: its size stays, and no new layout is left pending.
    QVERIFY(!turned.LayoutDirty());
}

void TestLabels::lowLabelIsLaidOutAgainAtPaint()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 150, 43});
    render(*l);
    // A height of 4 is set after a finished layout and lies below the 17-pixel line, so the next
    // rendering has to lay the label out again and bring the height back up.
    l->SetHeight(4);
    render(*l);
    QVERIFY(l->Height() >= lineHeight(l->Font()));
}

void TestLabels::zoomScalesTheFontSize_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("size");
    // The products lie just above whole sizes: 20 * 0.601 = 12.02, 20 * 0.701 = 14.02 and 20 *
    // 1.501 = 30.02. The expected size is thus the same whether the product is rounded or cut off,
    // and each one has an entry in lineHeight().
    QTest::newRow("100 %") << 1.0f << 20;
    QTest::newRow("60 %") << 0.601f << 12;
    QTest::newRow("70 %") << 0.701f << 14;
    QTest::newRow("150 %") << 1.501f << 30;
}

void TestLabels::zoomScalesTheFontSize()
{
    QFETCH(float, zoom);
    QFETCH(int, size);
    TKPLabel l;
    l.Font().SetSize(20);
    l.SetObjectZoom(zoom);
    QCOMPARE(l.ZoomedFont().Size(), size);
    // The zoom affects only the font used for drawing. The label's own font keeps its size,
    // otherwise saving a zoomed document would change it.
    QCOMPARE(l.Font().Size(), 20);
    l.CalculateLayout();
    TFont drawn(l.Font());
    drawn.SetSize(size);
    QCOMPARE(l.TextLineHeight(), lineHeight(drawn));
}

void TestLabels::copiesAreDrawnOnlyWithDepthAndDirection_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("drawn");
    // A copy needs a depth above 0 and a direction. Either one missing suppresses it, and so does
    // a negative depth, which does not flip the copy to the other side.
    QTest::newRow("depth 3, down right") << 3 << int(sdDownRight) << true;
    QTest::newRow("depth 3, none") << 3 << int(sdNone) << false;
    QTest::newRow("depth 0, down right") << 0 << int(sdDownRight) << false;
    QTest::newRow("depth -2, down right") << -2 << int(sdDownRight) << false;
}

void TestLabels::copiesAreDrawnOnlyWithDepthAndDirection()
{
    QFETCH(int, depth);
    QFETCH(int, direction);
    QFETCH(bool, drawn);
    TKPLabel l;
    // Large letters have strokes wide enough to leave fully red pixels beside the face; thin
    // strokes would blend with the white ground and fail isRed().
    l.Font().SetSize(20);
    l.SetCaption(QStringLiteral("WWW"));
    l.SetColorShadow(clRed);
    l.SetDepthShadow(depth);
    l.SetDirectionShadow(TShadowDirection(direction));
    const QImage img = render(l);
    QCOMPARE(!inkWhere(img, isRed).isEmpty(), drawn);
    QVERIFY(!inkWhere(img, isDark).isEmpty());
}

void TestLabels::backgroundAndBorder()
{
    TKPLabel l;
    l.SetCaption(QStringLiteral("x"));
    l.SetBounds(0, 0, 120, 30);
    QImage img = render(l, 10);
    // Read after rendering, since the layout has changed the height by then. The probe at (w - 5,
    // h - 4) lies inside the label near the bottom right, well away from the single letter at the
    // left.
    const int w = l.Width(), h = l.Height();
    QCOMPARE(img.pixel(10 + w - 5, 10 + h - 4), qRgb(255, 255, 255));
    l.SetTransparent(false);
    l.SetBackColor(clYellow);
    img = render(l, 10);
    QCOMPARE(img.pixel(10 + w - 5, 10 + h - 4), qRgb(255, 255, 0));
    // The background stops short of the bottom right corner pixel, which stays white until the
    // border is drawn over it below.
    QCOMPARE(img.pixel(10 + w - 1, 10 + h - 1), qRgb(255, 255, 255));
    l.SetBorderStyle(bsSingle);
    img = render(l, 10);
    // The frame is the label's own outer pixels, nothing beyond them.
    QCOMPARE(img.pixel(10, 10), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(10 + w - 1, 10 + h - 1), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(10 + w, 10 + h), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(9, 9), qRgb(255, 255, 255));
}

void TestLabels::turnedTextStaysInItsRectangle_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("0") << 0;
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestLabels::turnedTextStaysInItsRectangle()
{
    QFETCH(int, angle);
    TKPLabel l;
    l.Font().SetSize(16);
    l.SetCaption(QStringLiteral("Fjordland"));
    l.SetAngle(angle);
    // For 90 and 270 the remainder of angle / 180 is not 0, so the long side of 160 goes to the
    // height and the text has room along its own direction.
    l.SetBounds(0, 0, angle % 180 ? 30 : 160, angle % 180 ? 160 : 30);
    const int pad = 20;
    const QImage img = render(l, pad);
    // Moves the ink from picture coordinates back to the label's, so that it can be compared with
    // FaceRect() and FacePoint().
    const QRect ink = inkWhere(img, isDark).translated(-pad, -pad);
    QVERIFY(!ink.isEmpty());
    QVERIFY(l.FaceRect().ToQRect().contains(ink));
    const int along = textWidth(l.Font(), QStringLiteral("Fjordland"));
    const bool upright = angle % 180 != 0;
    // Ink runs along the text's direction, from its start point.
    QVERIFY2((upright ? ink.height() : ink.width()) > along * 3 / 4, qPrintable(QString::number(along)));
    // Together with the check above this shows that the letters really are turned: the ink is long
    // in the direction of the text and less than half as thick across it.
    QVERIFY((upright ? ink.width() : ink.height()) < along / 2);
    const QPoint s = l.FacePoint();
    // The start point lies at a different end of the ink for each angle: left at 0, bottom at 90,
    // right at 180, top at 270. The 3 pixels allow for the space around the first letter. Only one
    // side is tested, as the rectangle check above covers the other.
    switch (angle) {
    case 0: QVERIFY(ink.left() - s.x() <= 3); break;
    case 90: QVERIFY(s.y() - ink.bottom() <= 3); break;
    case 180: QVERIFY(s.x() - ink.right() <= 3); break;
    default: QVERIFY(ink.top() - s.y() <= 3); break;
    }
}

// ---------------------------------------------------------------------------
// Change notices and bounds


namespace {
using Change = std::function<void(TKPLabel &)>;

// Records the smallest size any bounds change of the label showed.
class TWatchedLabel : public TKPLabel {
public:
    using TKPLabel::TKPLabel;
    // Starts above any size used here, so the first recorded change lowers it.
    int MinWidth = 1 << 30;
    int MinHeight = 1 << 30;
    // Catches sizes that exist only for a moment and are corrected later, which a check at the end
    // would miss. The size is noted before the base class reacts to it. Changes made inside the
    // base constructor are not recorded, because the override is not active yet at that point.
    void BoundsChanged() override
    {
        MinWidth = std::min(MinWidth, Width());
        MinHeight = std::min(MinHeight, Height());
        TKPLabel::BoundsChanged();
    }
};
} // namespace

// Lets QTest store the functions in a column. The macro has to stand at global scope, which is why
// the unnamed namespace ends just above it, and before the first use of the type as a column.
Q_DECLARE_METATYPE(Change)

void TestLabels::everyUserChangeMarksTheDocument_data()
{
    QTest::addColumn<Change>("prepare");
    QTest::addColumn<Change>("change");
    // Each row has a preparation that is not measured and a change that is. Most rows start from
    // the label as the test sets it up and need no preparation.
    const Change nothing = [](TKPLabel &) {};
    QTest::newRow("shadow depth") << nothing << Change([](TKPLabel &l) { l.SetDepthShadow(2); });
    QTest::newRow("shadow direction") << nothing << Change([](TKPLabel &l) { l.SetDirectionShadow(sdLeft); });
    QTest::newRow("shadow colour") << nothing << Change([](TKPLabel &l) { l.SetColorShadow(clRed); });
    QTest::newRow("highlight depth") << nothing << Change([](TKPLabel &l) { l.SetDepthHighlight(2); });
    QTest::newRow("highlight direction") << nothing << Change([](TKPLabel &l) { l.SetDirectionHighlight(hdUp); });
    QTest::newRow("highlight colour") << nothing << Change([](TKPLabel &l) { l.SetColorHighlight(clRed); });
    // A half turn leaves the size alone, so the notice cannot come from a change of bounds;
    // SetAngle() has to give it itself. The 90 to 270 row and the menu row cover the same case by
    // other ways.
    QTest::newRow("0 to 180, no swap") << nothing << Change([](TKPLabel &l) { l.SetAngle(180); });
    QTest::newRow("90 to 270, no swap") << Change([](TKPLabel &l) { l.SetAngle(90); })
                                        << Change([](TKPLabel &l) { l.SetAngle(270); });
    QTest::newRow("0 to 90, swap") << nothing << Change([](TKPLabel &l) { l.SetAngle(90); });
    QTest::newRow("alignment") << nothing << Change([](TKPLabel &l) { l.SetAlignment(taRightJustify); });
    QTest::newRow("caption") << nothing << Change([](TKPLabel &l) { l.SetCaption(QStringLiteral("New")); });
    QTest::newRow("font colour") << nothing << Change([](TKPLabel &l) { l.Font().SetColor(clRed); });
    QTest::newRow("transparent") << nothing << Change([](TKPLabel &l) { l.SetTransparent(true); });
    QTest::newRow("back colour") << nothing << Change([](TKPLabel &l) { l.SetBackColor(clRed); });
    QTest::newRow("border") << nothing << Change([](TKPLabel &l) { l.SetBorderStyle(bsNone); });
    QTest::newRow("rotation menu, no swap") << nothing << Change([](TKPLabel &l) { l.MenuItem(QStringLiteral("180 Degrees"))->trigger(); });
}

void TestLabels::everyUserChangeMarksTheDocument()
{
    QFETCH(Change, prepare);
    QFETCH(Change, change);
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    // A new label is transparent and has no border. Without these two lines the rows "transparent"
    // and "border" would set the values the label already has, and nothing would change.
    l->SetTransparent(false);
    l->SetBorderStyle(bsSingle);
    prepare(*l);
    const QByteArray before = streamOf(*l);
    h.notices = 0;
    change(*l);
    // One change may give more than one notice, for instance when it also alters the bounds, so
    // only the presence of a notice is tested.
    QVERIFY(h.notices >= 1);
    QVERIFY(streamOf(*l) != before);
    // The same value again is no change.
    h.notices = 0;
    // Runs the same setter or menu command a second time. The label already has the value, so the
    // document must not be marked as changed again.
    change(*l);
    QCOMPARE(h.notices, 0);
}

void TestLabels::boundsNeverBelowOnePixel_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("shadow far up") << Change([](TKPLabel &l) {
        l.SetDirectionShadow(sdDown);
        l.SetDepthShadow(-5000);
    });
    QTest::newRow("highlight far down") << Change([](TKPLabel &l) {
        l.SetDirectionHighlight(hdUp);
        // This is the smallest int. It is written as a difference because 2147483648 does not fit
        // an int, so the literal with a minus sign would have a wider type.
        l.SetDepthHighlight(-2147483647 - 1);
    });
    QTest::newRow("huge depths") << Change([](TKPLabel &l) {
        // Each depth is the largest int, so their plain sum would not fit an int. The sizes worked
        // out from them still have to stay at 1 or more.
        l.SetDepthShadow(2147483647);
        l.SetDepthHighlight(2147483647);
    });
    QTest::newRow("turned, highlight far down") << Change([](TKPLabel &l) {
        l.SetAngle(90);
        l.SetDirectionHighlight(hdUp);
        l.SetDepthHighlight(-900);
    });
    QTest::newRow("font height 0") << Change([](TKPLabel &l) { l.Font().SetHeight(0); });
    QTest::newRow("tiny font, tiny zoom") << Change([](TKPLabel &l) {
        // One point at 5 % zoom comes to 0.05 points, which would be a font of no size at all.
        l.Font().SetSize(1);
        l.SetObjectZoom(0.05f);
    });
}

void TestLabels::boundsNeverBelowOnePixel()
{
    QFETCH(Change, change);
    Host h;
    // Built by hand and not through Host::add(), which creates a plain TKPLabel without the
    // recording.
    auto *l = new TWatchedLabel(&h.window);
    l->Loaded();
    h.panel->AddObject(l, {10, 10, 152, 43});
    // The label is selected so that the selection frame has to follow it through the extreme
    // sizes; the frame is checked for a real area at the end.
    h.panel->SelectionFrame()->AddToSelection(l);
    change(*l);
    render(*l);
    // Zero and negative sizes also arrive through the plain setters, not only through the layout.
    l->SetHeight(0);
    l->SetWidth(-7);
    render(*l);
    // Lets work that was queued by the changes run before the sizes and the frame are checked.
    QCoreApplication::processEvents();
    QVERIFY(l->MinWidth >= 1);
    QVERIFY(l->MinHeight >= 1);
    QVERIFY(l->Width() >= 1 && l->Height() >= 1);
    const TRect frame = h.panel->SelectionFrame()->BoundsRect();
    QVERIFY(frame.Right > frame.Left && frame.Bottom > frame.Top);
}

// ---------------------------------------------------------------------------
// Streams

void TestLabels::defaultLabelWritesWhatItMust()
{
    // Pins the exact bytes of a label with default values. Settings such as the angle, alignment
    // and depths are absent while they have their defaults, whereas Locked, the caption, the font
    // and the background are written in any case. The label is not laid out first, so the height
    // of 33 goes out as it was set.
    TKPLabel l;
    l.setObjectName(QStringLiteral("Label1"));
    l.SetBounds(100, 50, 142, 33);
    QByteArray expected = "TPF0" + shortString("TKPLabel") + shortString("Label1");
    expected += shortString("Left") + QByteArray("\x02\x64", 2);
    expected += shortString("Top") + QByteArray("\x02\x32", 2);
    // A width of 142 is more than a signed byte holds, so it takes two bytes, low byte first (8E
    // 00), behind another type mark than 100, 50 and 33 have. The explicit length is needed
    // because the literal contains a zero byte, where a plain string would end.
    expected += shortString("Width") + QByteArray("\x03\x8E\x00", 3);
    expected += shortString("Height") + QByteArray("\x02\x21", 2);
    expected += shortString("Locked") + '\x08' + shortString("Unselectable") + '\x08';
    expected += shortString("Caption") + '\x06' + shortString("Text");
    expected += shortString("Font.Color") + '\x07' + shortString("clBlack");
    // F3 is -13 as a signed byte: a negative height is the size of the letters in pixels, here the
    // 13 px of 10 pt.
    expected += shortString("Font.Height") + QByteArray("\x02\xF3", 2);
    expected += shortString("Font.Name") + '\x06' + shortString("Arial");
    expected += shortString("Font.Style") + QByteArray("\x0B\x00", 2);
    expected += shortString("Transparent") + '\x09';
    expected += shortString("BackColor") + '\x07' + shortString("clWhite");
    expected += shortString("BorderStyle") + '\x07' + shortString("bsNone");
    // One zero ends the list of properties, the other the empty list of child components.
    expected += QByteArray("\x00\x00", 2);
    QCOMPARE(streamOf(l), expected);
}

void TestLabels::labelRoundTripsToTheSameBytes()
{
    // All settings are moved away from their defaults, so that each of them has to be written and
    // read back. Turning comes after the bounds and the alignment, so at 90 and 270 the saved size
    // is the swapped one, and at any angle but 0 the alignment is left again.
    for (int angle : {0, 90, 180, 270}) {
        TKPLabel l;
        l.setObjectName(QStringLiteral("Component3"));
        l.SetBounds(17, 230, 60, 180);
        l.SetAlignment(taCenter);
        l.SetDepthHighlight(3);
        l.SetDepthShadow(5);
        l.SetDirectionHighlight(hdright);
        l.SetDirectionShadow(sdDownLeft);
        l.SetColorHighlight(0x123456);
        l.SetColorShadow(clRed);
        l.SetAngle(angle);
        // The euro sign is not part of Latin-1, so this caption shows whether the text passes
        // through the stream without loss.
        l.SetCaption(QStringLiteral("Fête 20 €"));
        l.Font().SetName(QStringLiteral("Times New Roman"));
        l.Font().SetSize(14);
        l.Font().SetStyle(fsBold | fsItalic);
        l.Font().SetColor(0x336699);
        l.SetTransparent(false);
        l.SetBackColor(0xABCDEF);
        l.SetBorderStyle(bsSingle);
        l.SetLocked(true);
        const QByteArray bytes = streamOf(l);
        // The value is saved under the exact spelling of the enum name, with a small r. Correcting
        // the spelling would change the file format.
        QVERIFY(bytes.contains(shortString("DirectionHighlight") + '\x07' + shortString("hdright")));
        TKPLabel back;
        TReader r(bytes);
        r.TakeRootComponent(back);
        QCOMPARE(back.Caption(), QStringLiteral("Fête 20 €"));
        QCOMPARE(back.Angle(), angle);
        QCOMPARE(back.DirectionHighlight(), hdright);
        QCOMPARE(back.Font().Name(), QStringLiteral("Times New Roman"));
        // Writing the read label again covers the settings that are not compared one by one above.
        QCOMPARE(streamOf(back), bytes);
    }
}

void TestLabels::emptyCaptionSurvivesTheStream()
{
    TKPLabel l;
    l.SetCaption(QString());
    const QByteArray bytes = streamOf(l);
    // An empty caption is written as a string of length 0. Leaving it out would bring back the
    // text of the constructor on reading.
    QVERIFY(bytes.contains(shortString("Caption") + QByteArray("\x06\x00", 2)));
    TKPLabel back;
    TReader r(bytes);
    r.TakeRootComponent(back);
    QCOMPARE(back.Caption(), QString());
    // A stream of the original kind, without the caption, gives the
    // constructor's text, as it always did.
    QByteArray without = bytes;
    without.replace(shortString("Caption") + QByteArray("\x06\x00", 2), QByteArray());
    TKPLabel old;
    TReader r2(without);
    r2.TakeRootComponent(old);
    QCOMPARE(old.Caption(), QStringLiteral("Text"));
}

void TestLabels::readLabelKeepsItsSavedSize()
{
    TKPLabel l;
    l.SetAngle(90);
    // With 60 x 40 an upright label is wider than it is high. If reading the angle swapped the
    // sides as SetAngle() does for a user, the label would come back as 40 x 60.
    l.SetBounds(5, 5, 60, 40); // resized wider than high after turning
    const QByteArray bytes = streamOf(l);
    Host h;
    TKLabelObjectFiler filer;
    QByteArray list;
    // In an object list a byte 1 stands before each object and a byte 0 ends the list.
    list += '\x01';
    list += bytes;
    list += '\x00';
    filer.LoadObjectsFromBytes(&h.window, h.panel, list, false);
    QCOMPARE(filer.ReadObjects().size(), 1);
    auto *read = qobject_cast<TKPLabel *>(filer.ReadObjects().first());
    QVERIFY(read);
    QCOMPARE(read->Angle(), 90);
    QCOMPARE(QSize(read->Width(), read->Height()), QSize(60, 40));
}

void TestLabels::documentWithLabelsReopens()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    p->DeleteClipboardOnDestroy = false;
    for (int k = 0; k < 4; ++k) {
        auto *l = new TKPLabel(&window);
        l->Loaded();
        // Four labels side by side, each 140 wide and 150 apart, one for each angle. The depths
        // run from 1 to 4, so labels read back in the wrong order would be noticed.
        p->AddObject(l, {40 + 150 * k, 300, 180 + 150 * k, 333});
        l->setObjectName(QStringLiteral("Component%1").arg(k));
        give3D(*l, k + 1);
        l->SetCaption(QStringLiteral("Label %1").arg(k));
        l->SetAngle(90 * k);
    }
    const QString first = m_dir.filePath(QStringLiteral("labels.dwf"));
    p->SaveToFile(first);
    const QByteArray bytes = readFile(first);

    QWidget window2;
    auto *q = new TCalendarPanel32(&window2);
    q->DeleteClipboardOnDestroy = false;
    QVERIFY(q->LoadFromFile(first, &window2));
    QCOMPARE(q->ObjectCount(), 4);
    for (int k = 0; k < 4; ++k) {
        auto *l = qobject_cast<TKPLabel *>(q->Object(k));
        QVERIFY(l);
        QCOMPARE(l->Caption(), QStringLiteral("Label %1").arg(k));
        QCOMPARE(l->Angle(), 90 * k);
        QCOMPARE(l->DepthShadow(), k + 1);
        QCOMPARE(l->ColorShadow(), clRed);
        // A loaded label belongs to the window passed to LoadFromFile(), not to the panel.
        QCOMPARE(l->parent(), &window2);
    }
    const QString second = m_dir.filePath(QStringLiteral("labels2.dwf"));
    q->SaveToFile(second);
    // Saving the reopened document has to give the same file byte for byte, which also covers what
    // the loop above does not compare.
    QCOMPARE(readFile(second), bytes);
}

void TestLabels::clipboardCopyPasteAndClone()
{
    Host h;
    TKPLabel *l = h.add({100, 80, 250, 113});
    l->setObjectName(QStringLiteral("Special1"));
    give3D(*l);
    l->SetCaption(QStringLiteral("Copy me"));
    l->SetAngle(180);
    // Everything but the name and the place.
    auto sameLabel = [l](TKGraphicControl *o) {
        auto *c = qobject_cast<TKPLabel *>(o);
        if (!c || c == l)
            return false;
        const QString name = c->objectName();
        const TRect b = c->BoundsRect();
        c->setObjectName(l->objectName());
        c->SetBounds(l->Left(), l->Top(), c->Width(), c->Height());
        const bool same = streamOf(*c) == streamOf(*l);
        c->setObjectName(name);
        c->SetBounds(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
        return same;
    };

    h.panel->SelectionFrame()->AddToSelection(l);
    // Command 1 copies the selection to the clipboard file and command 2 pastes it from there.
    h.panel->SelectionCommand(1);
    QVERIFY(QFile::exists(h.panel->ClipboardFileName()));
    h.panel->SelectionCommand(2);
    QCOMPARE(h.panel->ObjectCount(), 2);
    TKGraphicControl *pasted = h.panel->Object(1);
    // The pasted label sits 15 pixels to the right and below, at (115, 95) for an original at
    // (100, 80). Its size is taken from the original, because turning and layout may have changed
    // that since it was placed.
    QCOMPARE(pasted->BoundsRect(), (TRect{115, 95, 115 + l->Width(), 95 + l->Height()}));
    QVERIFY(sameLabel(pasted));

    l->CloneObject();
    QCOMPARE(h.panel->ObjectCount(), 3);
    TKGraphicControl *clone = h.panel->Object(2);
    QCOMPARE(clone->Top(), l->Top() + 25);
    QVERIFY(sameLabel(clone));
    QVERIFY(clone->objectName().startsWith(QStringLiteral("Component")));
}

// ---------------------------------------------------------------------------
// Menu and tool

void TestLabels::objectMenuOrderAndChecks()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    QMenu *menu = l->ObjectMenu();
    QVERIFY(menu);
    auto captions = [](QMenu *m) {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    // Pins both the order and the places of the separators, which captions() returns as "-".
    QCOMPARE(captions(menu),
             (QStringList{"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-", "Locked",
                          "Unselectable", "-", "Center Vertically", "Center Horizontally", "-", "Font",
                          "3D Effects", "Alignment", "Transparent", "Background Color", "Border", "-", "Text",
                          "-", "Rotation"}));
    QCOMPARE(captions(l->MenuItem(QStringLiteral("Alignment"))->menu()), (QStringList{"Left", "Center", "Right"}));
    QCOMPARE(captions(l->MenuItem(QStringLiteral("Rotation"))->menu()),
             (QStringList{"No Rotation", "90 Degrees", "180 Degrees", "270 Degrees"}));
    QCOMPARE(l->MenuItem(QStringLiteral("Text"))->data().toInt(), 1000);
    QVERIFY(l->HasRotationMenu());

    l->SetAlignment(taRightJustify);
    l->SetTransparent(false);
    l->SetBorderStyle(bsSingle);
    // The check marks are brought up to date when the menu is about to open. Emitting the signal
    // does this without showing a menu that would wait for the mouse.
    emit menu->aboutToShow();
    QVERIFY(l->MenuItem(QStringLiteral("Right"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("Left"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("Transparent"))->isChecked());
    QVERIFY(l->MenuItem(QStringLiteral("Border"))->isChecked());
    QVERIFY(l->MenuItem(QStringLiteral("No Rotation"))->isChecked());
    l->SetAngle(270);
    emit menu->aboutToShow();
    QVERIFY(l->MenuItem(QStringLiteral("270 Degrees"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("No Rotation"))->isChecked());
    // Turning the label also set its right alignment back to left, and the menu has to show that.
    QVERIFY(l->MenuItem(QStringLiteral("Left"))->isChecked());
}

void TestLabels::menuCommandsChangeTheLabel()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 60, 43});
    // Triggers one command by its caption and returns the number of notices it alone caused, since
    // the counter is cleared first.
    auto run = [&](const char *caption) {
        h.notices = 0;
        l->MenuItem(QString::fromLatin1(caption))->trigger();
        return h.notices;
    };
    QVERIFY(run("Right") > 0);
    QCOMPARE(l->Alignment(), taRightJustify);
    QVERIFY(run("Border") > 0);
    QCOMPARE(l->BorderStyle(), bsSingle);
    QVERIFY(run("Transparent") > 0);
    QVERIFY(!l->Transparent());
    QVERIFY(!l->MenuItem(QStringLiteral("Transparent"))->isChecked());

    // Stands in for the colour dialog and accepts only if it is opened with the label's present
    // background, white. With any other start colour it acts like Cancel, and the checks below
    // fail.
    DialogKit::SetChooseColorHook([](TColor initial, QWidget *, bool) -> std::optional<TColor> {
        return initial == clWhite ? std::optional<TColor>(clGreen) : std::nullopt;
    });
    // Made transparent again so that the command can be seen to switch this off: a chosen
    // background would not show on a transparent label.
    l->SetTransparent(true);
    QVERIFY(run("Background Color") > 0);
    QCOMPARE(l->BackColor(), clGreen);
    QVERIFY(!l->Transparent());

    // The hook edits the font in place and returns true for OK. At 30 pt the caption no longer
    // fits the label's width of 50.
    DialogKit::SetChooseFontHook([](TFont &font, QWidget *, TFontDialogOptions) {
        font.SetName(QStringLiteral("Times New Roman"));
        font.SetSize(30);
        return true;
    });
    QVERIFY(run("Font") > 0);
    QCOMPARE(l->Font().Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(l->Font().Size(), 30);
    // The new font grew the label to its text.
    QVERIFY(l->Width() >= textWidth(l->Font(), QStringLiteral("Text     ")));

    // Armed before the command below, which stays inside the modal dialog until OK is clicked.
    // Emitting activated() does not move the combo box itself, so the dialog has to take the depth
    // from the signal's index; entry 6 means depth 6.
    whenShown<TKFont3DEffects>([](TKFont3DEffects &d) {
        emit d.Form()->ShadowDepth->activated(6);
        d.Form()->OKButton->click();
    });
    QVERIFY(run("3D Effects") > 0);
    QCOMPARE(l->DepthShadow(), 6);

    QVERIFY(run("90 Degrees") > 0);
    QCOMPARE(l->Angle(), 90);
    QCOMPARE(l->Alignment(), taLeftJustify);
}

void TestLabels::labelToolPlacesALabelAndAsksItsText()
{
    // The label is created before its text is asked for. Cancel therefore does not remove it; it
    // stays with the text the dialog offered.
    for (bool ok : {true, false}) {
        QWidget window;
        auto *p = new TCalendarPanel32(&window);
        p->DeleteClipboardOnDestroy = false;
        p->PanelFont.SetName(QStringLiteral("Verdana"));
        p->PanelFont.SetColor(clNavy);
        p->SetPanelState(psLabel);
        QString shownText;
        whenShown<TGetLabelText>([&shownText, ok](TGetLabelText &d) {
            shownText = d.LabelText()->text();
            d.LabelText()->setText(QStringLiteral("Birthday"));
            (ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
        });
        // The rectangle is only 10 x 5. After Cancel the label has a width of 50, and after OK it
        // grows further to hold the caption and five blanks.
        p->CreateObjectInRect({100, 100, 110, 105});
        QCOMPARE(shownText, QStringLiteral("Enter text..."));
        // The tool places one label and then gives way to the pointer.
        QCOMPARE(p->PanelState(), psPointing);
        QCOMPARE(p->ObjectCount(), 1);
        auto *l = qobject_cast<TKPLabel *>(p->Object(0));
        QVERIFY(l);
        QCOMPARE(l->parent(), &window);
        QCOMPARE(l->Caption(), ok ? QStringLiteral("Birthday") : QStringLiteral("Enter text..."));
        QCOMPARE(l->Font().Name(), QStringLiteral("Verdana"));
        QCOMPARE(l->Font().Color(), clNavy);
        QCOMPARE(l->Font().Size(), 20);
        // A label made with the tool is opaque and has a border, unlike one that comes straight
        // from the constructor.
        QVERIFY(!l->Transparent());
        QCOMPARE(l->BorderStyle(), bsSingle);
        QCOMPARE(l->Left(), 100);
        QCOMPARE(l->Top(), 100);
        if (ok)
            QVERIFY(l->Width() >= textWidth(l->Font(), QStringLiteral("Birthday     ")));
        else
            QCOMPARE(l->Width(), 50);
    }
}

// ---------------------------------------------------------------------------
// Printing

void TestLabels::printsIntoItsInchRectangle()
{
    TKPLabel l;
    give3D(l);
    l.SetBounds(96, 48, 142, 33);
    l.CalculateLayout();
    const int h = l.Height();
    // Letter paper of 8.5 x 11 inches at 300 dots per inch.
    QImage paper(2550, 3300, QImage::Format_RGB32);
    TRecordingReport report(paper, 300);
    l.PrintObject(report, 0.5, 0.25);
    const QStringList stretch = report.Log.filter(QStringLiteral("StretchDraw "));
    QCOMPARE(stretch.size(), 1);
    const QStringList v = stretch.first().split(QLatin1Char(' '));
    QCOMPARE(v.size(), 5);
    // Screen pixels become inches by dividing by 96, and the offsets are added: left 96 / 96 + 0.5
    // = 1.5, top 48 / 96 + 0.25 = 0.75. The right edge is at (96 + 142) / 96 + 0.5, about 2.979.
    // The height is the one after the layout, not the 33 that was set.
    const double expected[4] = {1.5, 0.75, 0.5 + 238.0 / 96, 0.25 + (48.0 + h) / 96};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(v[i + 1].toDouble() - expected[i]) < 1e-4, qPrintable(stretch.first()));
    // The lettering is there, in the label's place on the paper.
    const QRect ink = inkWhere(paper, isDark);
    // The same rectangle in dots: 1.5 * 300 = 450 and 0.75 * 300 = 225. As isDark() matches red
    // and blue too, the containment check covers the face and both copies.
    const QRect box(450, 225, 142 * 300 / 96, h * 300 / 96);
    QVERIFY(!ink.isEmpty());
    QVERIFY(box.contains(ink));
    QVERIFY(!inkWhere(paper, isRed).isEmpty());
    QVERIFY(!inkWhere(paper, isBlue).isEmpty());
}

void TestLabels::screenAndPaperShowTheSameLettering()
{
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    p->DeleteClipboardOnDestroy = false;
    p->SetPaperSize(1);
    p->SetCalendarLayout(loFullCalendar);
    QList<TKPLabel *> labels;
    // Four angles at two sizes: the upper row has 18 pt with depth 2, the lower one 28 pt with
    // depth 4.
    for (int k = 0; k < 8; ++k) {
        auto *l = new TKPLabel(&window);
        l->Loaded();
        const int angle = 90 * (k % 4);
        const bool upright = angle % 180 != 0;
        const int x = 40 + 170 * (k % 4), y = k < 4 ? 150 : 500;
        p->AddObject(l, upright ? TRect{x, y, x + 40, y + 190} : TRect{x, y, x + 150, y + 40});
        l->setObjectName(QStringLiteral("Component%1").arg(k));
        l->SetCaption(QStringLiteral("Summer"));
        l->Font().SetSize(k < 4 ? 18 : 28);
        l->Font().SetStyle(fsBold);
        give3D(*l, k < 4 ? 2 : 4);
        l->SetTransparent(false);
        l->SetAngle(angle);
        // SetAngle() swapped the sides of the labels turned to 90 and 270, which were already
        // placed upright, so the wanted bounds are set once more.
        l->SetBounds(x, y, upright ? 40 : 150, upright ? 190 : 40);
        labels << l;
    }
    const QImage bitmap = p->RenderToBitmap();
    const QImage printed = dwPrintedThroughPdf(
        QStringLiteral("labels"), [&](TBaseReport &report) { p->PrintTo(report, 0, 0); }, QPageSize::A4);
    QVERIFY(!printed.isNull());
    for (TKPLabel *l : labels) {
        // The same pixel rectangle is cut from both pictures, so position on the page counts as
        // well as the shape of the letters. One pixel is taken off each side to leave out what
        // only touches the edge.
        const QRect r = l->BoundsRect().ToQRect().adjusted(1, 1, -1, -1);
        for (auto match : {isDark, isRed, isBlue}) {
            const QRect screen = inkWhere(bitmap.copy(r), match);
            const QRect paper = inkWhere(printed.copy(r), match);
            QVERIFY2(!screen.isEmpty() && !paper.isEmpty(), qPrintable(l->objectName()));
            // The largest difference among the four edges of the ink boxes. Two pixels are
            // allowed, since the printed picture has gone through a PDF and been turned back into
            // pixels.
            const int d = std::max({std::abs(screen.left() - paper.left()), std::abs(screen.top() - paper.top()),
                                    std::abs(screen.right() - paper.right()),
                                    std::abs(screen.bottom() - paper.bottom())});
            QVERIFY2(d <= 2, qPrintable(QStringLiteral("%1: screen %2,%3 %4x%5, paper %6,%7 %8x%9")
                                            .arg(l->objectName())
                                            .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height())
                                            .arg(paper.x()).arg(paper.y()).arg(paper.width()).arg(paper.height())));
        }
    }
    // With this variable set, the pictures are also saved for looking at by eye. Without it the
    // test is finished here.
    const QString out = qEnvironmentVariable("DW_RENDER_DIR");
    if (out.isEmpty())
        return;
    const QString base = out + QStringLiteral("/labels");
    bitmap.save(base + QStringLiteral("-bitmap.png"));
    for (float zoom : {0.601f, 1.0f}) {
        p->SetZoom(zoom);
        window.resize(p->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The zoom becomes part of the file name as a whole percentage, 60 for 0.601 and 100 for
        // 1.0.
        p->grab().save(base + QStringLiteral("-screen-%1.png").arg(int(zoom * 100)));
    }
}

// ---------------------------------------------------------------------------
// Dialogs

void TestLabels::effectsDialogShowsTheLabelsSettings()
{
    TKPLabel l;
    l.SetCaption(QStringLiteral("Mine"));
    l.Font().SetName(QStringLiteral("Times New Roman"));
    l.Font().SetSize(14);
    l.Font().SetColor(clRed);
    l.SetDepthShadow(3);
    l.SetDepthHighlight(5);
    l.SetDirectionShadow(sdDown);
    l.SetDirectionHighlight(hdUp);
    l.SetColorShadow(clNavy);
    l.SetColorHighlight(clLime);
    TKFont3DEffects d(&l);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Ui::TKFont3DEffects &f = *d.Form();
    QCOMPARE(d.windowTitle(), QStringLiteral("Text 3D Effects"));
    // The direction lists are in the order of the enums and the depth lists start at 0, so the
    // index is the value itself in both.
    QCOMPARE(f.ShadowDirection->currentIndex(), int(sdDown));
    QCOMPARE(f.ShadowDirection->currentText(), QStringLiteral("Down"));
    QCOMPARE(f.ShadowDepth->currentIndex(), 3);
    QCOMPARE(f.HighlightDirection->currentText(), QStringLiteral("Up"));
    QCOMPARE(f.HighLightDepth->currentIndex(), 5);
    QCOMPARE(f.ShadowColorCombo->SelectedColor(), clNavy);
    QCOMPARE(f.HighLightColorCombo->SelectedColor(), clLime);
    QCOMPARE(f.FontColorCombo->SelectedColor(), clRed);
    // The preview says "Text" in the label's font and effects.
    TKPLabel *s = d.Sample();
    QCOMPARE(s->Caption(), QStringLiteral("Text"));
    QCOMPARE(s->Font().Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(s->DepthHighlight(), 5);
    QCOMPARE(s->ColorShadow(), clNavy);
    QCOMPARE(s->Width(), f.Panel4->width());
    const QImage preview = d.Preview()->grab().toImage();
    QVERIFY(!inkWhere(preview, isRed).isEmpty());
    d.reject();
}

void TestLabels::effectsDialogOkAndCancel()
{
    struct Row {
        const char *name;
        bool ok;
        // Acts on the open dialog as the user would; check then looks at the label after the
        // dialog has closed. A QCOMPARE that fails inside check leaves only that lambda, so the
        // test is marked as failed but goes on to the lines after it.
        std::function<void(Ui::TKFont3DEffects &)> pick;
        std::function<void(const TKPLabel &)> check;
    };
    const Row rows[] = {
        {"depth and direction, OK", true,
         [](Ui::TKFont3DEffects &f) {
             emit f.HighLightDepth->activated(7);
             emit f.HighlightDirection->activated(int(hdright));
         },
         [](const TKPLabel &l) {
             QCOMPARE(l.DepthHighlight(), 7);
             QCOMPARE(l.DirectionHighlight(), hdright);
             QCOMPARE(l.HighlightOffset(), QPoint(7, 0));
         }},
        {"font colour only, OK", true,
         [](Ui::TKFont3DEffects &f) { emit f.FontColorCombo->activated(12); },
         [](const TKPLabel &l) {
             QCOMPARE(l.Font().Color(), TColorDrop::EntryColor(12));
             QCOMPARE(l.Font().Name(), QStringLiteral("Arial"));
             QCOMPARE(l.DepthShadow(), 2);
         }},
        {"colours, Cancel", false,
         [](Ui::TKFont3DEffects &f) {
             emit f.ShadowColorCombo->activated(9);
             emit f.ShadowDepth->activated(9);
         },
         [](const TKPLabel &l) {
             QCOMPARE(l.ColorShadow(), TColor(0x808080));
             QCOMPARE(l.DepthShadow(), 2);
         }},
    };
    for (const Row &row : rows) {
        Host h;
        TKPLabel *l = h.add({10, 10, 152, 43});
        // A depth other than the default shows whether the dialog preserves what it was not asked
        // to change. It is set before the snapshot and before the counter is cleared, so it does
        // not count as the dialog's doing.
        l->SetDepthShadow(2);
        const QByteArray before = streamOf(*l);
        h.notices = 0;
        whenShown<TKFont3DEffects>([&row](TKFont3DEffects &d) {
            row.pick(*d.Form());
            (row.ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
        });
        l->Show3DEffects();
        row.check(*l);
        if (row.ok) {
            QVERIFY2(h.notices > 0, row.name);
        } else {
            // Not even a passing notice may occur on Cancel: choices made in the dialog have to
            // stay in its preview until OK.
            QCOMPARE(h.notices, 0);
            QCOMPARE(streamOf(*l), before);
        }
    }
}

void TestLabels::effectsDialogKeepsValuesItCannotList()
{
    TKPLabel l;
    // Neither depth 15 nor this colour has an entry in the lists, so the combo boxes cannot show
    // them. OK without any choice must not write back what the lists show instead.
    l.SetDepthShadow(15);
    l.SetColorHighlight(0x123456);
    TKFont3DEffects d(&l);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.Form()->ShadowDepth->currentIndex(), -1);
    QVERIFY(d.Form()->HighLightColorCombo->SelectedColor() != 0x123456);
    d.Form()->OKButton->click();
    QCOMPARE(d.result(), DialogKit::mrOk);
    QCOMPARE(l.DepthShadow(), 15);
    QCOMPARE(l.ColorHighlight(), TColor(0x123456));
}

void TestLabels::textDialogSetsTheCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("caption");
    QTest::newRow("OK") << QStringLiteral("New Year") << true << QStringLiteral("New Year");
    // An empty text confirmed with OK is a valid caption and must not be treated like Cancel.
    QTest::newRow("OK, empty") << QString() << true << QString();
    QTest::newRow("Cancel") << QStringLiteral("New Year") << false << QStringLiteral("Old");
}

void TestLabels::textDialogSetsTheCaption()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, caption);
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    l->SetCaption(QStringLiteral("Old"));
    h.notices = 0;
    QString shown;
    whenShown<TGetLabelText>([&](TGetLabelText &d) {
        shown = d.LabelText()->text();
        d.LabelText()->setText(typed);
        (ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
    });
    l->EditText();
    QCOMPARE(shown, QStringLiteral("Old"));
    QCOMPARE(l->Caption(), caption);
    // Works both ways: OK has to give a notice and Cancel must give none.
    QCOMPARE(h.notices > 0, ok);
}

void TestLabels::dialogsHelpCentringAndWhatsThis_data()
{
    QTest::addColumn<bool>("effects");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The last column holds only the beginning of the help text, which is compared with
    // startsWith().
    QTest::newRow("text") << false << 40004 << QStringLiteral("Text") << QStringLiteral("LabelText")
                          << QStringLiteral("Enter the text you wish displayed here");
    QTest::newRow("3D effects") << true << 40008 << QStringLiteral("Text 3D Effects")
                                << QStringLiteral("ShadowDepth") << QStringLiteral("Set the depth of the shadow text");
}

void TestLabels::dialogsHelpCentringAndWhatsThis()
{
    QFETCH(bool, effects);
    QFETCH(int, context);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QWidget main;
    main.setGeometry(60, 40, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TKPLabel l;
    // Declared after the window and the label, so it is destroyed before them. If the window went
    // first it would delete the dialog as its child, and the pointer would delete it a second
    // time.
    std::unique_ptr<TKDialog> d;
    if (effects)
        d = std::make_unique<TKFont3DEffects>(&l, &main);
    else
        d = std::make_unique<TGetLabelText>(&main);
    QCOMPARE(d->windowTitle(), caption);
    const QRect m = main.frameGeometry();
    // The dialog is centred on the window's outer frame, title bar included, and has this position
    // before it is shown.
    QCOMPARE(d->pos(), QPoint(m.left() + (m.width() - d->width()) / 2, m.top() + (m.height() - d->height()) / 2));

    int helped = 0;
    // The hook refers to a local variable and stays installed after this function returns; init()
    // removes it before the next row.
    DialogKit::SetHelpHook([&helped](int c) { helped = c; });
    d->findChild<QPushButton *>(QStringLiteral("Helpbutton"))->click();
    QCOMPARE(helped, context);

    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto *target = d->findChild<QWidget *>(control);
    QVERIFY(target);
    // Sends the right-click as an event straight to the control, with the matching global
    // position, so no real mouse is needed. The menu has to open without blocking, because the
    // test goes on to look for it by name.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    auto *menu = d->findChild<QMenu *>(QStringLiteral("WhatsThisMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("What's this?"));
    menu->actions().first()->trigger();
    QVERIFY(d->WhatsThis()->CurrentPopup());
    QVERIFY(d->WhatsThis()->CurrentPopup()->Text().startsWith(text));
    d->WhatsThis()->CurrentPopup()->close();
    menu->close();
    d->reject();
}

// The class carries Q_OBJECT and is declared in a source file, not a header, so the generated moc
// code has to be included below.
DW_TEST_MAIN(TestLabels)
#include "test_labels.moc"
