/*
 * Checks four small widgets, the colour drop-down, the bevelled panel, the link label and the
 * speed button, each on a fresh object built inside the test. Painting tests draw into a QImage
 * and probe single pixels; mouse tests show the widget and wait until it is exposed before they
 * send events. Slots ending in _data supply rows, and QtTest runs the slot of the same name once
 * for each row. The URL opener is shared by the labels, so a test that clicks one swaps it first
 * and puts the saved one back after the click.
 */
#include "testsupport.h"

#include "framework/ColDrop.h"
#include "framework/Graphp.h"
#include "framework/Spdpop.h"
#include "framework/UrlLabel.h"
#include "platform/TCanvas.h"

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPainter>

class TestSmallControls : public QObject {
    Q_OBJECT
private slots:
    void colorDropWriteSelects_data();
    void colorDropWriteSelects();
    void colorDropUserPickKeepsDuplicateEntry();
    void colorDropItemGeometry();
    void colorDropSwatchFramedInTheTextColour_data();
    void colorDropSwatchFramedInTheTextColour();
    void graphicPanelFillArea_data();
    void graphicPanelFillArea();
    void graphicPanelBevelColours();
    void graphicPanelClick();
    void urlLabelTarget_data();
    void urlLabelTarget();
    void urlLabelPressColourAndCopy();
    void speedButtonPopupMenu();
};

void TestSmallControls::colorDropWriteSelects_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("silver, never light gray") << int(clRed) << 0xC0C0C0 << 8 << 0xC0C0C0;
    // The list holds 0x808080 twice, as Gray at 7 and as Dark Gray at 16. A write searches by
    // colour and has to land on the first of them.
    QTest::newRow("gray, never dark gray") << int(clRed) << 0x808080 << 7 << 0x808080;
    QTest::newRow("white is last") << int(clRed) << 0xFFFFFF << 17 << 0xFFFFFF;
    // A colour without an entry leaves the selection alone: navy was put at 4 and stays there,
    // where a fall back to the first entry would give 0.
    QTest::newRow("unlisted system colour ignored") << int(clNavy) << int(clWindow) << 4 << int(clNavy);
    QTest::newRow("unlisted rgb ignored") << int(clBlack) << 0x123456 << 0 << 0;
}

void TestSmallControls::colorDropWriteSelects()
{
    QFETCH(int, before);
    QFETCH(int, written);
    QFETCH(int, index);
    QFETCH(int, selected);
    TColorDrop drop;
    QCOMPARE(drop.count(), 18);
    QCOMPARE(drop.currentIndex(), 0); // created with black selected
    drop.SetSelectedColor(before);
    drop.SetSelectedColor(written);
    QCOMPARE(drop.currentIndex(), index);
    QCOMPARE(drop.SelectedColor(), selected);
}

void TestSmallControls::colorDropUserPickKeepsDuplicateEntry()
{
    TColorDrop drop;
    int changes = 0;
    drop.OnChange = [&] { ++changes; };
    drop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drop));
    drop.setCurrentIndex(16);
    // setCurrentIndex() from code does not send activated(), so the test sends it, and OnChange
    // must have run once in all.
    emit drop.activated(16); // what a pick in the list sends
    QCOMPARE(changes, 1);
    QCOMPARE(drop.SelectedColor(), 0x808080);
    QCOMPARE(drop.currentText(), QStringLiteral("Dark Gray"));
    // The colour is already the selected one, yet the write still moves the selection from entry
    // 16 to the first match at 7.
    drop.SetSelectedColor(0x808080);
    QCOMPARE(drop.currentText(), QStringLiteral("Gray"));
}

void TestSmallControls::colorDropItemGeometry()
{
    TColorDrop drop;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    drop.setFont(f);
    // 8 points at 96 dots to the inch are 8 x 96 / 72 = 10.67 pixels, rounded to 11; the minus
    // sign marks a character height, as in Windows fonts.
    QCOMPARE(drop.FontHeight(), -11);
    QCOMPARE(drop.ItemHeight(), 15);
    // The swatch starts 4 pixels in and keeps 2 pixels free above and below: a row from 30 to 45
    // gives 32 to 43, an 11 pixel square from x 4 to 15.
    const TRect sw = TColorDrop::SwatchRect(Rect(0, 30, 120, 45));
    QCOMPARE(sw, Rect(4, 32, 15, 43));

    // The swatch is filled with the entry's colour and framed.
    QImage img(120, 15, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        drop.DrawItem(p, Rect(0, 0, 120, 15), 9, false); // Red
    }
    QCOMPARE(QColor(img.pixel(8, 7)), QColor(255, 0, 0));
    QCOMPARE(QColor(img.pixel(4, 7)), drop.palette().color(QPalette::Text));
    QVERIFY(QColor(img.pixel(3, 7)) != QColor(255, 0, 0));
    QVERIFY(QColor(img.pixel(16, 7)) != QColor(255, 0, 0));
}

void TestSmallControls::colorDropSwatchFramedInTheTextColour_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("role");
    QTest::newRow("plain row") << false << int(QPalette::Text);
    QTest::newRow("selected row") << true << int(QPalette::HighlightedText);
}

void TestSmallControls::colorDropSwatchFramedInTheTextColour()
{
    QFETCH(bool, selected);
    QFETCH(int, role);
    // The frame is drawn in the colour the row's text has: on the
    // highlighted row, the highlighted text's.
    TColorDrop drop;
    QPalette pal = drop.palette();
    // Navy and yellow differ from each other, from the white ground and from the blue of entry 12,
    // so a frame drawn in the other role's colour cannot pass.
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    drop.setPalette(pal);
    QImage img(120, 15, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        drop.DrawItem(p, Rect(0, 0, 120, 15), 12, selected); // Blue
    }
    const QColor frame = pal.color(QPalette::ColorRole(role));
    QCOMPARE(QColor(img.pixel(4, 7)), frame);   // left edge
    QCOMPARE(QColor(img.pixel(8, 2)), frame);   // top edge
    QCOMPARE(QColor(img.pixel(8, 7)), QColor(0, 0, 255));
}

void TestSmallControls::graphicPanelFillArea_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("bevelWidth");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("inset");
    QTest::newRow("defaults") << int(bvRaised) << int(bvNone) << 1 << 0 << false << 1;
    // The inset adds BevelWidth for each bevel that is not bvNone and then BorderWidth: 2 + 2 + 3
    // = 7. A single border in the next row adds one pixel more.
    QTest::newRow("raised+lowered 2, border 3") << int(bvRaised) << int(bvLowered) << 2 << 3 << false << 7;
    QTest::newRow("same, single border") << int(bvRaised) << int(bvLowered) << 2 << 3 << true << 8;
    QTest::newRow("no bevels") << int(bvNone) << int(bvNone) << 4 << 0 << false << 0;
}

void TestSmallControls::graphicPanelFillArea()
{
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, bevelWidth);
    QFETCH(int, borderWidth);
    QFETCH(bool, single);
    QFETCH(int, inset);
    TGraphicPanel panel;
    QCOMPARE(panel.size(), QSize(185, 41));
    panel.SetBevelOuter(TBevelCut(outer));
    panel.SetBevelInner(TBevelCut(inner));
    panel.SetBevelWidth(bevelWidth);
    panel.SetBorderWidth(borderWidth);
    panel.SetBorderStyle(single ? bsSingle : bsNone);
    QImage img(60, 40, QImage::Format_RGB32);
    QPainter p(&img);
    TCanvas canvas(&p);
    // PaintPanel() works on the rectangle it is given, not on the widget's 185 x 41: an inset of 7
    // leaves (7, 7) to (53, 33).
    const TRect fill = panel.PaintPanel(canvas, Rect(0, 0, 60, 40));
    QCOMPARE(fill, Rect(inset, inset, 60 - inset, 40 - inset));
}

void TestSmallControls::graphicPanelBevelColours()
{
    TGraphicPanel panel;
    panel.SetColor(clYellow);
    panel.SetBorderStyle(bsSingle);
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        TCanvas canvas(&p);
        panel.PaintPanel(canvas, Rect(0, 0, 30, 20));
    }
    QCOMPARE(QColor(img.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(img.pixel(29, 19)), QColor(Qt::black));
    QCOMPARE(QColor(img.pixel(1, 1)), ToQColor(clBtnHighlight)); // raised: light top-left
    QCOMPARE(QColor(img.pixel(28, 18)), ToQColor(clBtnShadow));
    QCOMPARE(QColor(img.pixel(2, 10)), QColor(255, 255, 0));
}

void TestSmallControls::graphicPanelClick()
{
    TGraphicPanel panel;
    panel.Tag = 7;
    int tag = -1;
    panel.OnClick = [&](TGraphicPanel *p) { tag = p->Tag; };
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The right button comes first: after a left click the tag would already be 7, and a wrongly
    // handled right click would go unseen.
    QTest::mouseClick(&panel, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(tag, -1);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(tag, 7);
}

void TestSmallControls::urlLabelTarget_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("opened"); // empty: nothing opens
    QTest::newRow("url wins") << "http://a.example/x" << "Our site" << "http://a.example/x";
    QTest::newRow("blank url opens caption") << "   " << "http://b.example" << "http://b.example";
    QTest::newRow("bare host") << "www.c.example" << "" << "http://www.c.example";
    QTest::newRow("mail address") << "someone@d.example" << "" << "mailto:someone@d.example";
    QTest::newRow("nothing") << "" << "" << "";
    QTest::newRow("blank caption") << " " << "   " << "";
    // The whole text reaches the opener as one QUrl: the blanks become %20 while the semicolon and
    // the tilde stay as typed.
    QTest::newRow("shell text stays one address")
        << "http://e.example/;rm -rf ~" << "" << "http://e.example/;rm%20-rf%20~";
}

void TestSmallControls::urlLabelTarget()
{
    QFETCH(QString, url);
    QFETCH(QString, caption);
    QFETCH(QString, opened);
    QStringList seen;
    auto saved = TUrlLabel::UrlOpener();
    // UrlOpener() returns a reference to the shared function, so the assignment replaces it for
    // the click and no browser starts. The lambda refers to the local list `seen`.
    TUrlLabel::UrlOpener() = [&](const QUrl &u) {
        seen << u.toString(QUrl::FullyEncoded);
        return true;
    };
    TUrlLabel label;
    label.SetURL(url);
    label.setText(caption);
    label.resize(100, 20);
    int clicks = 0;
    label.OnClick = [&] { ++clicks; };
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    // Put back before the comparisons, because a failing QCOMPARE leaves the function at once and
    // `seen` would be gone while the opener still referred to it.
    TUrlLabel::UrlOpener() = saved;
    QCOMPARE(clicks, 1);
    if (opened.isEmpty())
        QVERIFY(seen.isEmpty());
    else
        QCOMPARE(seen, QStringList{opened});
}

void TestSmallControls::urlLabelPressColourAndCopy()
{
    auto saved = TUrlLabel::UrlOpener();
    TUrlLabel::UrlOpener() = [](const QUrl &) { return true; };
    TUrlLabel label;
    label.setText(QStringLiteral("http://f.example"));
    label.resize(100, 20);
    QCOMPARE(label.FontColor(), 0xFF0000);
    QVERIFY(label.font().underline());
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Press and release are sent apart so that the colour can be read while the button is down.
    // Colours are written blue, green, red: 0xFF0000 is blue, 0x800080 purple.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(label.FontColor(), 0x800080);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(label.FontColor(), 0xFF0000);
    // The right button keeps the colour and pops up the label's menu
    // where it was pressed: one item, "Copy", which copies the caption.
    // Pressed through the window, as the window system delivers it.
    QGuiApplication::clipboard()->clear();
    // Qt makes the context menu event from mouse input at window level; a press sent straight to
    // the widget would bring only the mouse event.
    QTest::mousePress(label.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(label.FontColor(), 0xFF0000);
    QTest::mouseRelease(label.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
    TUrlLabel::UrlOpener() = saved;
    QMenu *menu = label.ContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->geometry().topLeft(), label.mapToGlobal(QPoint(5, 5)));
    QCOMPARE(menu->actions().size(), 1);
    QAction *copy = menu->actions().first();
    QCOMPARE(copy->text(), QStringLiteral("Copy"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://f.example"));
}

void TestSmallControls::speedButtonPopupMenu()
{
    TPSpeedButton button;
    QVERIFY(!button.PopupMenu());
    {
        // The menu lives on the stack and has no owner but this scope, so it is destroyed at the
        // closing brace while the button still exists.
        QMenu menu;
        button.SetPopupMenu(&menu);
        QCOMPARE(button.PopupMenu(), &menu);
    }
    // The button never holds on to a menu that has gone.
    QVERIFY(!button.PopupMenu());
}

DW_TEST_MAIN(TestSmallControls)
#include "test_small_controls.moc"
