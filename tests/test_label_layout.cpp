// The 3D text label's layout at the four angles, its drawing, and its
// lettering on screen and on paper.

#include "label_fixture.h"

#include "calendar/Calpanel32.h"
#include "platform/Report.h"

#include <QMap>

namespace {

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
    // Keys are point sizes, values whole line heights in pixels. The tests compare the label's own
    // measurements with these fixed numbers, so a test that uses a new font size needs a new pair
    // here.
    static const QMap<int, int> lines{{10, 17}, {12, 19}, {14, 24}, {20, 34}, {30, 49}};
    // QMap::value gives 0 for a missing key, and a line height of 0 would make range checks
    // meaningless. An unlisted size or another typeface therefore stops the run at once.
    if (font.Name() != QLatin1String("Arial") || !lines.contains(font.Size()))
        qFatal("no worked line height for %s %d", qPrintable(font.Name()), font.Size());
    return lines.value(font.Size());
}

// Margin of page left round the label, so that pixels drawn outside its box show up in the
// comparisons too.
constexpr int kPad = 6;

// The label painted as the page paints it, at (kPad, kPad) of a patterned
// page.
QImage paintedOnPattern(TKBaseLabel &l, QImage::Format format = QImage::Format_RGB32, const QRegion &clip = {})
{
    // The layout may resize the label, so it runs before the page is painted. Callers that read
    // Width or Height afterwards see the settled size.
    l.CalculateLayout();
    return dwPaintedOnPattern(l, kPad, format, clip);
}

// The same, the label's background, copies and frame drawn straight onto
// the page.
QImage drawnOnPattern(TKBaseLabel &l, QImage::Format format = QImage::Format_RGB32, const QRegion &clip = {})
{
    l.CalculateLayout();
    // This calls DrawLabel directly instead of painting, which makes the result the reference that
    // paintedOnPattern is compared with.
    return dwDrawnOnPattern(l, kPad, format, [&](TCanvas &c) { l.DrawLabel(c); }, clip);
}

// A clip of many rectangles over a label's page: short stripes, one
// every other line, and some columns.
QRegion stripedClip(const TKBaseLabel &l)
{
    // The region is in page coordinates, label size plus both margins, so the label must already
    // be laid out when this is called.
    QRegion clip;
    // Each stripe is one pixel high, starts at the left edge and has a width that jumps from line
    // to line. For a label 170 wide the page is 182: y = 0 gives 3, y = 2 gives 17, y = 24 gives
    // 171, and y = 26 wraps round to 3 again.
    for (int y = 0; y < l.Height() + 2 * kPad; y += 2)
        clip += QRect(0, y, (y * 7) % (l.Width() + 2 * kPad) + 3, 1);
    return clip;
}

} // namespace

// Layout tests work on a bare TKPLabel, call CalculateLayout themselves and compare points and
// sizes. Drawing tests render into an image and search it for dark, red or blue ink. Slots ending
// in _data supply the rows for the slot of the same name, and Qt Test runs that slot once for each
// row.
class TestLabelLayout : public QObject {
    Q_OBJECT
    TLabelTestFolder m_folder;

private slots:
    void initTestCase() { m_folder.Start(); }
    // Qt Test calls this before each row as well as each test, so nothing left in the folder by
    // one row reaches the next.
    void init() { m_folder.Reset(); }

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
    void printsIntoItsInchRectangle();
    void screenAndPaperShowTheSameLettering();
    void keptLookIsTheDrawing_data();
    void keptLookIsTheDrawing();
    void keptLookShowsEveryChange();
};

// ---------------------------------------------------------------------------
// Layout

void TestLabelLayout::offsetsFollowTheDirections_data()
{
    QTest::addColumn<int>("shadow");
    QTest::addColumn<QPoint>("shadowOffset");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<QPoint>("highlightOffset");
    // Each row sets a shadow and a highlight together, both with depth 3. Positive x is right and
    // positive y is down, so "down right" gives (3, 3) and "up right" gives (3, -3).
    QTest::newRow("none") << int(sdNone) << QPoint(0, 0) << int(hdNone) << QPoint(0, 0);
    QTest::newRow("right") << int(sdRight) << QPoint(3, 0) << int(hdright) << QPoint(3, 0);
    QTest::newRow("left") << int(sdLeft) << QPoint(-3, 0) << int(hdLeft) << QPoint(-3, 0);
    QTest::newRow("down/up right") << int(sdDownRight) << QPoint(3, 3) << int(hdUpRight) << QPoint(3, -3);
    QTest::newRow("down/up left") << int(sdDownLeft) << QPoint(-3, 3) << int(hdUpLeft) << QPoint(-3, -3);
    QTest::newRow("down/up") << int(sdDown) << QPoint(0, 3) << int(hdUp) << QPoint(0, -3);
}

void TestLabelLayout::offsetsFollowTheDirections()
{
    QFETCH(int, shadow);
    QFETCH(QPoint, shadowOffset);
    QFETCH(int, highlight);
    QFETCH(QPoint, highlightOffset);
    TKPLabel l;
    l.SetDepthShadow(3);
    l.SetDepthHighlight(3);
    l.SetDirectionShadow(TShadowDirection(shadow));
    l.SetDirectionHighlight(THighlightDirection(highlight));
    // No CalculateLayout comes first: the offsets must follow from depth and direction alone.
    QCOMPARE(l.ShadowOffset(), shadowOffset);
    QCOMPARE(l.HighlightOffset(), highlightOffset);
}

void TestLabelLayout::rotationTurnsTheSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("turned");
    // 142 x 33 is the size a new label has. An angle that is not accepted must leave both the
    // angle and the size as they were.
    QTest::newRow("45 is ignored") << 0 << 45 << QSize(142, 33) << 0 << QSize(142, 33);
    QTest::newRow("0 to 90 swaps") << 0 << 90 << QSize(142, 33) << 90 << QSize(33, 142);
    QTest::newRow("0 to 270 swaps") << 0 << 270 << QSize(142, 33) << 270 << QSize(33, 142);
    QTest::newRow("0 to 180 keeps") << 0 << 180 << QSize(142, 33) << 180 << QSize(142, 33);
    // Both angles are upright, so only a change between lying and upright may swap width and
    // height. Swapping on every turn would fail here and in the row from 0 to 180.
    QTest::newRow("90 to 270 keeps") << 90 << 270 << QSize(33, 142) << 270 << QSize(33, 142);
    QTest::newRow("90 to 0 swaps back") << 90 << 0 << QSize(33, 142) << 0 << QSize(142, 33);
}

void TestLabelLayout::rotationTurnsTheSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QSize, size);
    QFETCH(int, angle);
    QFETCH(QSize, turned);
    TKPLabel l;
    // Starting from 90 already swaps the constructor's size once, which is why the last two rows
    // expect 33 x 142 before the second turn.
    l.SetAngle(from);
    QCOMPARE(QSize(l.Width(), l.Height()), size);
    // Set after the first turn, so that the row from 90 to 0 starts centred while still upright.
    l.SetAlignment(taCenter);
    l.SetAngle(to);
    QCOMPARE(l.Angle(), angle);
    QCOMPARE(QSize(l.Width(), l.Height()), turned);
    // A label that ends up turned falls back to left alignment. Centring survives where the angle
    // ends at 0, which covers the ignored 45 and the turn back from 90.
    QCOMPARE(l.Alignment(), angle == 0 ? taCenter : taLeftJustify);
}

void TestLabelLayout::depthsPushTheFaceInside()
{
    TKPLabel l;
    l.SetDepthShadow(4);
    l.SetDepthHighlight(4);
    l.CalculateLayout();
    // With the default directions the highlight lies up left and the shadow down right. The face
    // moves in by the highlight's 4 pixels so that the highlight starts at (0, 0), and the shadow
    // lands 4 beyond the face at (8, 8).
    QCOMPARE(l.FacePoint(), QPoint(4, 4));
    QCOMPARE(l.HighlightPoint(), QPoint(0, 0));
    QCOMPARE(l.ShadowPoint(), QPoint(8, 8));
    const int th = lineHeight(l.Font());
    QCOMPARE(l.TextLineHeight(), th);
    // The box must hold the line plus both depths, with at most a fifth to spare. For the default
    // 10 point font that is 17 + 8 = 25 up to 30 pixels.
    QVERIFY2(l.Height() >= th + 8 && l.Height() <= (th + 8) * 6 / 5,
             qPrintable(QStringLiteral("height %1, line %2").arg(l.Height()).arg(th)));
}

void TestLabelLayout::highlightDeeperThanShadowStaysInside()
{
    TKPLabel l;
    l.SetDirectionShadow(sdDownLeft);
    l.SetDepthShadow(2);
    l.SetDirectionHighlight(hdUpLeft);
    l.SetDepthHighlight(6);
    l.CalculateLayout();
    // Both copies go left here, the shadow by 2 and the highlight by 6. The face has to move in by
    // the larger of the two, not by their sum or by the shadow's depth alone: highlight 6 - 6 = 0,
    // shadow 6 - 2 = 4 across and 6 + 2 = 8 down.
    QCOMPARE(l.TextOrigin(), QPoint(6, 6));
    QCOMPARE(l.HighlightPoint(), QPoint(0, 0));
    QCOMPARE(l.ShadowPoint(), QPoint(4, 8));
    QVERIFY(l.HighlightRect().Left >= 0 && l.HighlightRect().Top >= 0);
}

void TestLabelLayout::turnedRectanglesAndStarts_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestLabelLayout::turnedRectanglesAndStarts()
{
    QFETCH(int, angle);
    TKPLabel l;
    l.SetAngle(angle);
    l.CalculateLayout();
    const int th = lineHeight(l.Font());
    // Read after the layout, which fits the box to the text. The size left by SetAngle would give
    // the wrong edges.
    const int w = l.Width(), h = l.Height();
    TRect face;
    QPoint start;
    // The start point is where the first letter begins. At 90 degrees the text climbs from the
    // bottom left corner, at 180 it runs leftwards from the right edge, and at 270 it descends
    // from the top. At 90 and 180 the last pixel row or column is the origin, so the rectangle is
    // shifted by one and begins at -1.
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

void TestLabelLayout::heightEndsBetweenLineAndSixFifths_data()
{
    QTest::addColumn<int>("height");
    // At 14 points the line is 24 and the upper limit 24 * 6 / 5 = 28 in whole pixels. So 6 has to
    // grow, while both 33 and 300 have to shrink.
    QTest::newRow("low") << 6;
    QTest::newRow("default") << 33;
    QTest::newRow("tall") << 300;
}

void TestLabelLayout::heightEndsBetweenLineAndSixFifths()
{
    QFETCH(int, height);
    TKPLabel l;
    l.Font().SetSize(14);
    l.SetBounds(0, 0, 200, height);
    l.CalculateLayout();
    const int line = lineHeight(l.Font());
    QVERIFY2(l.Height() >= line && l.Height() <= line * 6 / 5,
             qPrintable(QStringLiteral("height %1, line %2").arg(l.Height()).arg(line)));
    // Only the size across the line is fitted. A label that is not turned keeps the width it was
    // given, even when that is far more than the text needs.
    QCOMPARE(l.Width(), 200);
    // Turned, the same holds across the text line, and along it the label
    // is at most 1.2 x the text width.
    l.SetAngle(90);
    // Width and height change roles when turned: the tested value now lies across the line, and
    // 900 along it is far more than the text needs.
    l.SetBounds(0, 0, height, 900);
    l.CalculateLayout();
    QVERIFY(l.Width() >= line && l.Width() <= line * 6 / 5);
    // The default caption is measured with one blank behind it. As 900 exceeds the limit, the
    // length must come out at exactly six fifths of that width, not merely below it.
    QCOMPARE(l.Height(), textWidth(l.Font(), QStringLiteral("Text ")) * 6 / 5);
}

void TestLabelLayout::alignmentPlacesTheStart_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(taLeftJustify);
    QTest::newRow("center") << int(taCenter);
    QTest::newRow("right") << int(taRightJustify);
}

void TestLabelLayout::alignmentPlacesTheStart()
{
    QFETCH(int, alignment);
    TKPLabel l;
    l.SetCaption(QStringLiteral("Holiday"));
    l.SetBounds(0, 0, 200, 33);
    l.SetAlignment(TAlignment(alignment));
    l.CalculateLayout();
    const int caption = textWidth(l.Font(), QStringLiteral("Holiday"));
    const int tw = textWidth(l.Font(), QStringLiteral("Holiday "));
    // Taken as a difference of two measured widths, so it is exactly what the trailing blank adds
    // to the line.
    const int blank = tw - caption;
    // The placement works with the caption plus one blank. If that line were 50 wide in the 200
    // wide box, it would start at 0 for left, at 100 - 25 = 75 for centre and at 200 - 50 = 150
    // for right.
    int x = 0;
    if (alignment == taRightJustify)
        x = 200 - tw; // the caption ends one blank before the edge
    else if (alignment == taCenter)
        x = 100 - tw / 2;
    QCOMPARE(l.FacePoint().x(), x);
    // What is drawn ends where the placement says.
    const QImage img = render(l, 0);
    const QRect ink = inkWhere(img, isDark);
    // The first letter's stroke begins a little after its origin, hence up to 3 pixels of slack to
    // the right but none to the left.
    QVERIFY2(ink.left() >= x && ink.left() <= x + 3, qPrintable(QString::number(ink.left())));
    if (alignment == taRightJustify)
        QVERIFY2(ink.right() < 200 - blank && ink.right() >= 200 - blank - 4,
                 qPrintable(QString::number(ink.right())));
}

void TestLabelLayout::emptyCaptionMeasuresOneBlank()
{
    TKPLabel l;
    l.SetCaption(QString());
    // The box starts 3 pixels wide and must end at the width of one blank. An empty text therefore
    // never yields a line of width zero.
    l.SetBounds(0, 0, 3, 33);
    l.CalculateLayout();
    QCOMPARE(l.TextLineWidth(), textWidth(l.Font(), QStringLiteral(" ")));
    QCOMPARE(l.Width(), textWidth(l.Font(), QStringLiteral(" ")));
    render(l); // drawing an empty caption is fine
}

void TestLabelLayout::growToFitNeverShrinksAndSkipsTurned()
{
    TKPLabel small;
    small.SetCaption(QStringLiteral("A longer caption"));
    small.SetDepthShadow(2);
    small.SetBounds(0, 0, 40, 20);
    small.CalculateLayout();
    // GrowToFit works on the result of the layout, so CalculateLayout comes first here and in the
    // two cases below.
    small.GrowToFit();
    // The wanted width is the caption with five blanks behind it plus the shadow's depth of 2,
    // which is more than the single blank the layout itself measures with.
    QCOMPARE(small.Width(), textWidth(small.Font(), QStringLiteral("A longer caption     ")) + 2);
    QVERIFY(small.Height() >= QFontMetrics(small.Font().ToQFont()).height());

    TKPLabel wide;
    wide.SetBounds(0, 0, 500, 80);
    wide.CalculateLayout();
    // Taken after the layout, which already reduces the height of 80. Otherwise that change would
    // be mistaken for shrinking by GrowToFit.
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
    // Skipping a turned label must also leave its layout valid, not merely its size unchanged.
    QVERIFY(!turned.LayoutDirty());
}

void TestLabelLayout::lowLabelIsLaidOutAgainAtPaint()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 150, 43});
    render(*l);
    // The first paint has already settled the layout. The new height must make it stale again, so
    // that the next paint brings the label back to at least one full text line.
    l->SetHeight(4);
    render(*l);
    QVERIFY(l->Height() >= lineHeight(l->Font()));
}

void TestLabelLayout::zoomScalesTheFontSize_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("size");
    QTest::newRow("100 %") << 1.0f << 20;
    // The factors lie slightly above the round percentage so that the product is clear of a whole
    // number's edge: 20 x 0.601 = 12.02 and 20 x 0.701 = 14.02. Cutting and rounding then give the
    // same size.
    QTest::newRow("60 %") << 0.601f << 12;
    QTest::newRow("70 %") << 0.701f << 14;
    QTest::newRow("150 %") << 1.501f << 30;
}

void TestLabelLayout::zoomScalesTheFontSize()
{
    QFETCH(float, zoom);
    QFETCH(int, size);
    TKPLabel l;
    l.Font().SetSize(20);
    l.SetObjectZoom(zoom);
    QCOMPARE(l.ZoomedFont().Size(), size);
    // The zoom must not touch the stored font. If it did, every further zoom would start from an
    // already scaled size.
    QCOMPARE(l.Font().Size(), 20);
    l.CalculateLayout();
    // A copy is resized, so the label's own font stays at 20. The line is measured with the zoomed
    // size: at 0.601 that is 12 points and 19 pixels.
    TFont drawn(l.Font());
    drawn.SetSize(size);
    QCOMPARE(l.TextLineHeight(), lineHeight(drawn));
}

void TestLabelLayout::copiesAreDrawnOnlyWithDepthAndDirection_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("depth 3, down right") << 3 << int(sdDownRight) << true;
    QTest::newRow("depth 3, none") << 3 << int(sdNone) << false;
    QTest::newRow("depth 0, down right") << 0 << int(sdDownRight) << false;
    // A negative depth counts as no depth: the copy is left out, not drawn in the opposite
    // direction.
    QTest::newRow("depth -2, down right") << -2 << int(sdDownRight) << false;
}

void TestLabelLayout::copiesAreDrawnOnlyWithDepthAndDirection()
{
    QFETCH(int, depth);
    QFETCH(int, direction);
    QFETCH(bool, drawn);
    TKPLabel l;
    l.Font().SetSize(20);
    l.SetCaption(QStringLiteral("WWW"));
    // Nothing else in this label is red, so any red ink proves that the shadow was drawn. The wide
    // letters at 20 points give it plenty of edge to show beside the face.
    l.SetColorShadow(clRed);
    l.SetDepthShadow(depth);
    l.SetDirectionShadow(TShadowDirection(direction));
    const QImage img = render(l);
    QCOMPARE(!inkWhere(img, isRed).isEmpty(), drawn);
    // The face has to appear in every row, whether or not the shadow does.
    QVERIFY(!inkWhere(img, isDark).isEmpty());
}

void TestLabelLayout::backgroundAndBorder()
{
    TKPLabel l;
    l.SetCaption(QStringLiteral("x"));
    l.SetBounds(0, 0, 120, 30);
    QImage img = render(l, 10);
    // Read after the first render, which has run the layout. The samples below use this settled
    // size.
    const int w = l.Width(), h = l.Height();
    // The sample lies near the bottom right corner, away from the left-aligned "x", so it shows
    // background and not lettering. A new label is transparent and lets the white page through.
    QCOMPARE(img.pixel(10 + w - 5, 10 + h - 4), qRgb(255, 255, 255));
    l.SetTransparent(false);
    l.SetBackColor(clYellow);
    img = render(l, 10);
    QCOMPARE(img.pixel(10 + w - 5, 10 + h - 4), qRgb(255, 255, 0));
    // The background stops short of the bottom right corner pixel, so that pixel is still page.
    // Once the border is on, the frame covers it.
    QCOMPARE(img.pixel(10 + w - 1, 10 + h - 1), qRgb(255, 255, 255));
    l.SetBorderStyle(bsSingle);
    img = render(l, 10);
    // The frame is the label's own outer pixels, nothing beyond them.
    QCOMPARE(img.pixel(10, 10), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(10 + w - 1, 10 + h - 1), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(10 + w, 10 + h), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(9, 9), qRgb(255, 255, 255));
}

void TestLabelLayout::turnedTextStaysInItsRectangle_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("0") << 0;
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestLabelLayout::turnedTextStaysInItsRectangle()
{
    QFETCH(int, angle);
    TKPLabel l;
    l.Font().SetSize(16);
    l.SetCaption(QStringLiteral("Fjordland"));
    l.SetAngle(angle);
    // The long side follows the text: 160 wide at 0 and 180, 160 high at 90 and 270. SetBounds
    // comes after SetAngle, which swaps the sides.
    l.SetBounds(0, 0, angle % 180 ? 30 : 160, angle % 180 ? 160 : 30);
    const int pad = 20;
    const QImage img = render(l, pad);
    // Moved back by the margin into the label's coordinates, where FaceRect and FacePoint are
    // given. The margin itself lets ink that strays outside the label be found.
    const QRect ink = inkWhere(img, isDark).translated(-pad, -pad);
    QVERIFY(!ink.isEmpty());
    QVERIFY(l.FaceRect().ToQRect().contains(ink));
    const int along = textWidth(l.Font(), QStringLiteral("Fjordland"));
    const bool upright = angle % 180 != 0;
    // Ink runs along the text's direction, from its start point.
    QVERIFY2((upright ? ink.height() : ink.width()) > along * 3 / 4, qPrintable(QString::number(along)));
    // Together with the check above this proves the direction: text drawn lying inside an upright
    // box would be short along it and wide across it.
    QVERIFY((upright ? ink.width() : ink.height()) < along / 2);
    const QPoint s = l.FacePoint();
    // Each angle looks at the side of the ink where the text begins: left, bottom, right and top.
    // Text turned the wrong way round would leave its start far from the point, beyond the 3
    // pixels allowed.
    switch (angle) {
    case 0: QVERIFY(ink.left() - s.x() <= 3); break;
    case 90: QVERIFY(s.y() - ink.bottom() <= 3); break;
    case 180: QVERIFY(s.x() - ink.right() <= 3); break;
    default: QVERIFY(ink.top() - s.y() <= 3); break;
    }
}

// ---------------------------------------------------------------------------
// Printing

void TestLabelLayout::printsIntoItsInchRectangle()
{
    TKPLabel l;
    give3D(l);
    l.SetBounds(96, 48, 142, 33);
    l.CalculateLayout();
    // The height is fitted by the layout, so the expected bottom edge is built from the real value
    // and not from 33.
    const int h = l.Height();
    // 8.5 x 11 inches at 300 dots per inch.
    QImage paper(2550, 3300, QImage::Format_RGB32);
    TRecordingReport report(paper, 300);
    l.PrintObject(report, 0.5, 0.25);
    const QStringList stretch = report.Log.filter(QStringLiteral("StretchDraw "));
    QCOMPARE(stretch.size(), 1);
    // The entry is the word StretchDraw followed by left, top, right and bottom in inches, which
    // makes five parts.
    const QStringList v = stretch.first().split(QLatin1Char(' '));
    QCOMPARE(v.size(), 5);
    // Label pixels become inches at 96 to the inch, then the page offset is added: left 96 / 96 +
    // 0.5 = 1.5, top 48 / 96 + 0.25 = 0.75. The right edge starts from 96 + 142 = 238.
    const double expected[4] = {1.5, 0.75, 0.5 + 238.0 / 96, 0.25 + (48.0 + h) / 96};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(v[i + 1].toDouble() - expected[i]) < 1e-4, qPrintable(stretch.first()));
    // The lettering is there, in the label's place on the paper.
    const QRect ink = inkWhere(paper, isDark);
    // The same rectangle in paper dots: 1.5 x 300 = 450 and 0.75 x 300 = 225. The size is cut to
    // whole dots, 142 * 300 / 96 = 443, so the box is never larger than the inch rectangle.
    const QRect box(450, 225, 142 * 300 / 96, h * 300 / 96);
    QVERIFY(!ink.isEmpty());
    QVERIFY(box.contains(ink));
    QVERIFY(!inkWhere(paper, isRed).isEmpty());
    QVERIFY(!inkWhere(paper, isBlue).isEmpty());
}

void TestLabelLayout::screenAndPaperShowTheSameLettering()
{
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    p->DeleteClipboardOnDestroy = false;
    p->SetPaperSize(1);
    p->SetCalendarLayout(loFullCalendar);
    QList<TKPLabel *> labels;
    // Two rows of four: k % 4 picks the angle and the column, k < 4 the smaller lettering and
    // depth. Label 5, for example, stands at 90 degrees at (210, 500) with 28 points and depth 4.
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
        // The label was added with its final shape, and turning it by 90 or 270 has just swapped
        // the sides. Setting the bounds again restores the upright 40 x 190.
        l->SetBounds(x, y, upright ? 40 : 150, upright ? 190 : 40);
        labels << l;
    }
    const QImage bitmap = p->RenderToBitmap();
    const QImage printed = dwPrintedThroughPdf(
        QStringLiteral("labels"), [&](TBaseReport &report) { p->PrintTo(report, 0, 0); }, QPageSize::A4);
    QVERIFY(!printed.isNull());
    for (TKPLabel *l : labels) {
        // The outermost pixel on each side is left out, so that the label's edge is not counted as
        // lettering.
        const QRect r = l->BoundsRect().ToQRect().adjusted(1, 1, -1, -1);
        // Dark, red and blue ink are boxed separately. A misplaced copy is then noticed even if
        // the other parts lie where they should.
        for (auto match : {isDark, isRed, isBlue}) {
            const QRect screen = inkWhere(bitmap.copy(r), match);
            const QRect paper = inkWhere(printed.copy(r), match);
            QVERIFY2(!screen.isEmpty() && !paper.isEmpty(), qPrintable(l->objectName()));
            // The largest distance between matching edges of the two boxes. This catches a shift
            // as well as a difference in size.
            const int d = std::max({std::abs(screen.left() - paper.left()), std::abs(screen.top() - paper.top()),
                                    std::abs(screen.right() - paper.right()),
                                    std::abs(screen.bottom() - paper.bottom())});
            QVERIFY2(d <= 2, qPrintable(QStringLiteral("%1: screen %2,%3 %4x%5, paper %6,%7 %8x%9")
                                            .arg(l->objectName())
                                            .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height())
                                            .arg(paper.x()).arg(paper.y()).arg(paper.width()).arg(paper.height())));
        }
    }
    // All checks are done by now. The rest saves pictures for looking at, and only when the
    // variable names a folder.
    const QString out = qEnvironmentVariable("DW_RENDER_DIR");
    if (out.isEmpty())
        return;
    const QString base = out + QStringLiteral("/labels");
    bitmap.save(base + QStringLiteral("-bitmap.png"));
    for (float zoom : {0.601f, 1.0f}) {
        p->SetZoom(zoom);
        // The zoom changes the panel's size, so the window follows before it is shown and grabbed.
        window.resize(p->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        p->grab().save(base + QStringLiteral("-screen-%1.png").arg(int(zoom * 100)));
    }
}

// ---------------------------------------------------------------------------
// The drawing kept between paints

void TestLabelLayout::keptLookIsTheDrawing_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("border");
    for (int angle : {0, 90, 180, 270}) {
        const QByteArray a = QByteArray::number(angle);
        QTest::newRow("transparent " + a) << angle << true << false;
        QTest::newRow("transparent, framed " + a) << angle << true << true;
        QTest::newRow("opaque, framed " + a) << angle << false << true;
    }
}

void TestLabelLayout::keptLookIsTheDrawing()
{
    // Painted again and again, the label shows exactly what drawing it
    // straight onto the page shows. Lettering blends into the page's own
    // pixels otherwise than into a transparent picture: a transparent
    // label is drawn afresh each time.
    QFETCH(int, angle);
    QFETCH(bool, transparent);
    QFETCH(bool, border);
    TKPLabel l;
    l.SetCaption(QStringLiteral("Harvest moon"));
    l.Font().SetSize(14);
    l.Font().SetStyle(fsItalic);
    l.Font().SetColor(TColor(0x7A3D21));
    l.SetDepthShadow(3);
    l.SetDepthHighlight(2);
    l.SetColorShadow(TColor(0x8C8C8C));
    l.SetColorHighlight(TColor(0x33CCFF));
    l.SetAngle(angle);
    l.SetTransparent(transparent);
    l.SetBackColor(TColor(0xC0E0B0));
    l.SetBorderStyle(border ? bsSingle : bsNone);
    l.SetBounds(0, 0, angle % 180 ? 40 : 170, angle % 180 ? 170 : 40);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        // The direct drawing is the reference. The first paint below may have to build the kept
        // picture, and the second must reproduce the same pixels when it is reused.
        const QImage direct = drawnOnPattern(l, format);
        QCOMPARE(paintedOnPattern(l, format), direct);
        QCOMPARE(paintedOnPattern(l, format), direct);
        // Taken after the paints above, when the layout has settled the size that the stripes are
        // computed from.
        const QRegion clip = stripedClip(l);
        QCOMPARE(paintedOnPattern(l, format, clip), drawnOnPattern(l, format, clip));
    }
    // Six paints in two image formats, two of them clipped, share a single build for an opaque
    // label. Neither CalculateLayout nor the direct drawing may discard the picture or add to the
    // count.
    QCOMPARE(l.LookBuilds(), transparent ? 0 : 1);
}

void TestLabelLayout::keptLookShowsEveryChange()
{
    // Each change, made after a paint, shows at the next paint as drawing
    // a label made with it straight onto the page shows it. The label is
    // opaque, so that the paint before the change is kept.
    struct Change {
        // Names the change in a failure message, since all changes run inside one test function.
        const char *what;
        std::function<void(TKPLabel &)> make;
    };
    const Change changes[] = {
        {"caption", [](TKPLabel &l) { l.SetCaption(QStringLiteral("Frost")); }},
        {"font name", [](TKPLabel &l) { l.Font().SetName(QStringLiteral("Courier New")); }},
        {"font size", [](TKPLabel &l) { l.Font().SetSize(12); }},
        {"font style", [](TKPLabel &l) { l.Font().SetStyle(fsBold); }},
        {"font colour", [](TKPLabel &l) { l.Font().SetColor(clGreen); }},
        {"shadow depth", [](TKPLabel &l) { l.SetDepthShadow(4); }},
        {"shadow direction", [](TKPLabel &l) { l.SetDirectionShadow(sdLeft); }},
        {"shadow colour", [](TKPLabel &l) { l.SetColorShadow(clRed); }},
        {"highlight depth", [](TKPLabel &l) { l.SetDepthHighlight(3); }},
        {"highlight direction", [](TKPLabel &l) { l.SetDirectionHighlight(hdUp); }},
        {"highlight colour", [](TKPLabel &l) { l.SetColorHighlight(clBlue); }},
        {"angle", [](TKPLabel &l) { l.SetAngle(180); }},
        {"alignment", [](TKPLabel &l) { l.SetAlignment(taRightJustify); }},
        {"transparent", [](TKPLabel &l) { l.SetTransparent(true); }},
        {"background colour", [](TKPLabel &l) { l.SetBackColor(clYellow); }},
        {"border", [](TKPLabel &l) { l.SetBorderStyle(bsSingle); }},
        {"zoom", [](TKPLabel &l) { l.SetObjectZoom(1.5f); }},
        {"width", [](TKPLabel &l) { l.SetWidth(120); }},
    };
    // Both depths are above zero, or a new direction or colour of a copy would not be visible. The
    // box is wider than the text, so that a new alignment moves it.
    auto setUp = [](TKPLabel &l) {
        l.SetCaption(QStringLiteral("Dawn"));
        l.Font().SetSize(16);
        l.SetDepthShadow(2);
        l.SetDepthHighlight(1);
        l.SetTransparent(false);
        l.SetBackColor(TColor(0xC0E0B0));
        l.SetBounds(0, 0, 160, 40);
    };
    for (const Change &c : changes) {
        TKPLabel painted;
        setUp(painted);
        const QImage before = paintedOnPattern(painted);
        c.make(painted);
        const QImage after = paintedOnPattern(painted);
        // The layout fits the box to the text: the label made with the
        // change starts from the box the painted one has now.
        TKPLabel direct;
        setUp(direct);
        c.make(direct);
        direct.SetBounds(painted.Left(), painted.Top(), painted.Width(), painted.Height());
        // Makes sure the change can be seen at all. Without this, a change with no visible effect
        // would pass the comparison below even if the old picture were shown again.
        QVERIFY2(after != before, c.what);
        QVERIFY2(after == drawnOnPattern(direct), c.what);
        // One build for the paint before the change and one for the paint after it. When the
        // change makes the label transparent, the second paint builds nothing and the count stays
        // at 1.
        QVERIFY2(painted.LookBuilds() == (painted.Transparent() ? 1 : 2), c.what);
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
DW_TEST_MAIN(TestLabelLayout)
#include "test_label_layout.moc"
