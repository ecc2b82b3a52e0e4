/*
 * Prints how focus, activation, help and printing behave in real windows, for reading in the test
 * log. Each slot opens the widgets it needs, acts on them directly or through a timer, and writes
 * the state with qDebug. The checks are limited to waiting for windows to become active, so the
 * printed values do not decide whether a slot passes.
 */
#include "testsupport.h"
#include "app/Camain.h"
#include "app/Calprop.h"
#include "platform/DialogKit.h"
#include <QDialog>
#include <QTimer>
#include <QTabBar>
#include <QStyleHints>
#include <QPrintDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QPrinter>
#include <QWindow>
#include "app/Floater.h"
class S : public QObject { Q_OBJECT
    TRecordingMessageService m;
    // Takes the address of m, so m must stay declared before it: members are constructed in that
    // order and destroyed in reverse.
    TTestProgramFolder d{&m};
private slots:
void dialogClose() {
    TCalendarMain w; w.show(); w.activateWindow(); QVERIFY(QTest::qWaitForWindowActive(&w)); w.FormActivate();
    qDebug() << "active before" << QApplication::activeWindow() << QApplication::focusWidget();
    TKDialog dlg(&w);
    // exec blocks, so the timer is started first and fires inside the dialog's own event loop,
    // where done ends it.
    QTimer::singleShot(50, [&]{ qDebug() << "in dialog active" << QApplication::activeWindow(); dlg.done(1);});
    dlg.exec();
    qDebug() << "after" << QApplication::activeWindow() << QApplication::focusWidget() << QGuiApplication::focusWindow();
    // Activation events may still be queued when exec returns; the state is printed again once
    // they have had time to arrive.
    QTest::qWait(50);
    qDebug() << "after wait" << QApplication::activeWindow() << QApplication::focusWidget() << QGuiApplication::focusWindow();
}
void modalActivate() {
    QWidget w; w.show(); QVERIFY(QTest::qWaitForWindowActive(&w));
    // show returns at once, unlike exec, so the slot can go on to activate the window behind the
    // modal dialog.
    QDialog dlg(&w); dlg.setModal(true); dlg.show(); QVERIFY(QTest::qWaitForWindowActive(&dlg));
    qDebug() << "modal" << QApplication::activeModalWidget();
    w.raise(); w.activateWindow(); QTest::qWait(50);
    qDebug() << "after main activate" << QApplication::activeWindow();
}
void tabF1() {
    TCalendarMain w; w.show(); w.FormActivate();
    QList<int> ctx; DialogKit::SetHelpHook([&](int c){ ctx << c; });
    TCalendarProperties p(&w); p.show(); QVERIFY(QTest::qWaitForWindowActive(&p));
    auto *tabs = p.findChild<QTabBar*>("TabSet1"); tabs->setFocus(); QTest::qWait(20);
    qDebug() << "focus" << QApplication::focusWidget();
    QTest::keyClick(tabs, Qt::Key_F1);
    QTest::qWait(50);
    qDebug() << "ctx" << ctx << QApplication::activePopupWidget();
    // The hook holds a reference to the local ctx and must be removed before this slot returns.
    DialogKit::SetHelpHook({});
}
void tabChain() {
    TCalendarMain w; w.show(); w.FormActivate();
    TCalendarProperties p(&w); p.show(); QVERIFY(QTest::qWaitForWindowActive(&p));
    auto *tabs = p.findChild<QTabBar*>("TabSet1");
    qDebug() << "policy" << tabs->focusPolicy() << QGuiApplication::styleHints()->tabFocusBehavior();
    p.activateWindow(); QTest::qWait(50); p.findChild<QWidget*>("Helpbutton")->setFocus(); QTest::qWait(20);
    // The focus widget is looked up on every pass, so each Tab goes to wherever the previous one
    // led.
    for (int i = 0; i < 16; ++i) { QTest::keyClick(p.focusWidget(), Qt::Key_Tab); qDebug() << p.focusWidget() << QApplication::focusWidget(); }
}
void printName() {
    QWidget w; w.show();
    QPrinter pr(QPrinter::HighResolution); pr.setDocName("Dec1997");
    QPrintDialog dlg(&pr, &w);
    // Queued before exec for the same reason as in dialogClose. It picks the last entry in the
    // printer list, prints the file name shown, and rejects the dialog so that nothing is printed.
    QTimer::singleShot(100, [&]{ auto *c = dlg.findChild<QComboBox*>("printers"); c->setCurrentIndex(c->count()-1); QTest::qWait(20); qDebug() << "file" << dlg.findChild<QLineEdit*>("filename")->text(); dlg.reject();});
    dlg.exec();
}
void paletteClose() {
    TCalendarMain w; w.show(); w.FormActivate();
    w.Palette()->show(); QTest::qWait(20);
    // windowHandle is null until the native window exists, so the palette has to be shown first.
    w.Palette()->windowHandle()->close(); QTest::qWait(20);
    qDebug() << "palette visible" << w.Palette()->isVisible();
}
};
DW_TEST_MAIN(S)
#include "test_zzscratch.moc"
