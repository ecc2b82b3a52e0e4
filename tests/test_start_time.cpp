/*
 * Checks the dialog for a start time, with its 24 hour cells and 60 minute cells, and the panel
 * that leaves its painting to a handler. A start time goes into SelectedTime before the dialog is
 * shown; opening it highlights the two matching cells in yellow and writes the time into the
 * window title, and clicks on cells then move both. The results of OK and Cancel are checked
 * through exec() with clicks queued beforehand.
 */
#include "testsupport.h"

#include "app/Cpanel.h"
#include "app/Settd.h"
#include "framework/Graphp.h"
#include "ui_Settd.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

class TestStartTime : public QObject {
    Q_OBJECT
private slots:
    void gridsHoldTheCells();
    void opensWithTimeHighlighted_data();
    void opensWithTimeHighlighted();
    void clicksMoveHighlightAndCaption_data();
    void clicksMoveHighlightAndCaption();
    void silverCellsKeepTheirColour();
    void okAndCancelResults();
    void canvasPanelPaintsOnlyThroughItsEvent();
};

void TestStartTime::gridsHoldTheCells()
{
    TSetTimeDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("SetTimeDialog"));
    QCOMPARE(d.size(), QSize(306, 334));
    // findChildren() searches all levels, so cells inside a nested block are counted too.
    const auto hours = d.Form()->HourPanel->findChildren<TGraphicPanel *>();
    const auto minutes = d.Form()->MinutePanel->findChildren<TGraphicPanel *>();
    QCOMPARE(hours.size(), 24);
    QCOMPARE(minutes.size(), 60);
    // Morning and afternoon blocks share their captions; the tag is the hour.
    QCOMPARE(d.HourCell(0)->Caption(), QStringLiteral("12"));
    QCOMPARE(d.HourCell(12)->Caption(), QStringLiteral("12"));
    QCOMPARE(d.HourCell(13)->Caption(), QStringLiteral("1"));
    QCOMPARE(d.HourCell(23)->Caption(), QStringLiteral("11"));
    QVERIFY(d.HourCell(13)->y() > d.HourCell(11)->y());
    QCOMPARE(d.HourCell(6)->y(), d.HourCell(0)->y() + 19); // two rows of six
    // The steps of 24 across and 19 down equal the cell size checked below, so the cells adjoin
    // without a gap.
    QCOMPARE(d.HourCell(1)->x(), d.HourCell(0)->x() + 24);
    QCOMPARE(d.MinuteCell(59)->Caption(), QStringLiteral("59"));
    QCOMPARE(d.MinuteCell(10)->y(), d.MinuteCell(0)->y() + 19); // rows of ten
    for (TGraphicPanel *c : hours + minutes) {
        QCOMPARE(c->size(), QSize(24, 19));
        QVERIFY(d.Form()->HourPanel->isAncestorOf(c)
                || d.Form()->MinutePanel->isAncestorOf(c));
    }
    QCOMPARE(d.HourCell(5)->toolTip(), QStringLiteral("Click to set the hours portion of the time"));
    QCOMPARE(d.Form()->Label3->text(), QStringLiteral("  Hour"));
    QCOMPARE(d.Form()->Label4->text(), QStringLiteral("  Minute"));
}

void TestStartTime::opensWithTimeHighlighted_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("caption");
    QTest::newRow("13:30") << QTime(13, 30) << "Set Time As: 01:30 pm";
    QTest::newRow("8:05") << QTime(8, 5) << "Set Time As: 08:05 am";
    QTest::newRow("noon") << QTime(12, 0) << "Set Time As: 12:00 pm";
    // The 40 seconds are cut off and not rounded up: the title stays at 11:59 and the time becomes
    // 23:59:00.
    QTest::newRow("23:59") << QTime(23, 59, 40) << "Set Time As: 11:59 pm";
}

void TestStartTime::opensWithTimeHighlighted()
{
    QFETCH(QTime, start);
    QFETCH(QString, caption);
    TSetTimeDialog d;
    d.SelectedTime = start;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), caption);
    // Every cell is compared, so a second highlighted cell in either grid would fail.
    for (int h = 0; h < 24; ++h)
        QCOMPARE(d.HourCell(h)->Color(), h == start.hour() ? clYellow : clBtnFace);
    for (int m = 0; m < 60; ++m)
        QCOMPARE(d.MinuteCell(m)->Color(), m == start.minute() ? clYellow : clBtnFace);
    // Seconds are not part of a start time.
    QCOMPARE(d.SelectedTime, QTime(start.hour(), start.minute()));
}

void TestStartTime::clicksMoveHighlightAndCaption_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("caption");
    // Both blocks have a cell captioned 12, and the hour tells them apart: 0 gives am, 12 gives
    // pm.
    QTest::newRow("morning 12 is midnight") << 0 << 0 << "Set Time As: 12:00 am";
    QTest::newRow("afternoon 12 is noon") << 12 << 45 << "Set Time As: 12:45 pm";
    QTest::newRow("evening") << 19 << 7 << "Set Time As: 07:07 pm";
}

void TestStartTime::clicksMoveHighlightAndCaption()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, caption);
    TSetTimeDialog d;
    d.SelectedTime = QTime(8, 30);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.HourCell(hour), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(d.MinuteCell(minute), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(d.Hour, hour);
    QCOMPARE(d.Minute, minute);
    QCOMPARE(d.SelectedTime, QTime(hour, minute));
    QCOMPARE(d.windowTitle(), caption);
    QCOMPARE(d.HourCell(hour)->Color(), clYellow);
    // 8:30 was highlighted at the start and no row uses hour 8 or minute 30, so both old cells
    // must be back to the button colour. The condition keeps the check right should a row use
    // them.
    QCOMPARE(d.HourCell(8)->Color(), hour == 8 ? clYellow : clBtnFace);
    QCOMPARE(d.MinuteCell(30)->Color(), minute == 30 ? clYellow : clBtnFace);
}

void TestStartTime::silverCellsKeepTheirColour()
{
    TSetTimeDialog d;
    d.HourCell(3)->SetColor(clSilver);
    d.SelectedTime = QTime(3, 0);
    // The dialog is not shown here, so the test calls the activation step itself; it takes hour 3
    // from SelectedTime and turns the silver cell yellow.
    d.FormActivate();
    QCOMPARE(d.HourCell(3)->Color(), clYellow);
    d.Hour = 4;
    d.ShowDateTime();
    // Once highlighted it is an ordinary cell again.
    QCOMPARE(d.HourCell(3)->Color(), clBtnFace);
    d.HourCell(5)->SetColor(clSilver);
    // Hour is still 4, so cell 5 is neither highlighted nor left behind by the highlight, and
    // ShowDateTime() must not touch its silver.
    d.ShowDateTime();
    QCOMPARE(d.HourCell(5)->Color(), clSilver);
}

void TestStartTime::okAndCancelResults()
{
    TSetTimeDialog d;
    d.SelectedTime = QTime(8, 0);
    // exec() blocks in its own event loop, so the clicks are queued first and run once that loop
    // starts.
    QTimer::singleShot(0, &d, [&] {
        QTest::mouseClick(d.HourCell(15), Qt::LeftButton, {}, QPoint(5, 5));
        d.Form()->CancelButton->click();
    });
    QCOMPARE(d.exec(), DialogKit::mrCancel);
    TSetTimeDialog d2;
    d2.SelectedTime = QTime(8, 0);
    QTimer::singleShot(0, &d2, [&] {
        QTest::mouseClick(d2.HourCell(15), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(d2.MinuteCell(20), Qt::LeftButton, {}, QPoint(5, 5));
        d2.Form()->okbutton->click();
    });
    QCOMPARE(d2.exec(), DialogKit::mrOk);
    QCOMPARE(d2.SelectedTime, QTime(15, 20));
    QVERIFY(d2.Form()->okbutton->isDefault());
}

void TestStartTime::canvasPanelPaintsOnlyThroughItsEvent()
{
    TCanvasPanel panel;
    panel.resize(40, 30);
    auto *child = new QLabel(&panel);
    child->setGeometry(0, 0, 10, 10);
    child->setAutoFillBackground(true);
    QPalette pal = child->palette();
    pal.setColor(QPalette::Window, Qt::green);
    child->setPalette(pal);

    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the ground, so magenta
    // remains wherever the panel paints nothing.
    panel.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(QColor(img.pixel(30, 20)), QColor(Qt::magenta)); // nothing of its own
    QCOMPARE(QColor(img.pixel(5, 5)), QColor(Qt::green));      // the child shows

    TCanvasPanel *seen = nullptr;
    panel.OnPaint = [&](TCanvasPanel *p) {
        seen = p;
        QVERIFY(p->Canvas());
        p->Canvas()->fillRect(p->rect(), Qt::blue);
    };
    panel.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(seen, &panel);
    QCOMPARE(QColor(img.pixel(30, 20)), QColor(Qt::blue));
    // The canvas exists only during the paint event: the handler found one, and afterwards it is
    // null again.
    QVERIFY(!panel.Canvas());
}

DW_TEST_MAIN(TestStartTime)
#include "test_start_time.moc"
