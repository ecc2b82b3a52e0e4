// The main window's picture and rich-text tools as a user meets them:
// draw each object with the mouse, fill it through its dialog, save,
// reopen, and change it again.
#include "testsupport.h"

#include "pageobject_fixture.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "objects/Kimage.h"
#include "objects/Kimageb.h"
#include "objects/Kprichl.h"
#include "objects/Kprichle.h"
#include "platform/MessageBox.h"
#include "platform/WPRichText.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

// Drives the real main window with mouse events. The two dialogs are filled by hooks instead of a
// user, and the message service handed to the program folder records messages.
class TestMainPictures : public QObject {
    Q_OBJECT
    TRecordingMessageService m_messages;
    TTestProgramFolder m_dir{&m_messages};

private slots:
    // The hooks set by the test capture its local variables by reference. Emptying them keeps a
    // later dialog from calling into variables that no longer exist.
    void cleanupTestCase()
    {
        TDialogRunner<TKImageBrowser>::Set({});
        TDialogRunner<TRichTextLabelEditor>::Set({});
    }
    void toolsPlaceObjectsThatSaveAndReopen();
};

namespace {

// A left-button drag on the page, as the mouse does it.
void drag(QWidget *page, QPoint from, QPoint to)
{
    QTest::mouseMove(page, from);
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    // The move is built by hand so that it reports the left button as held: no button changed, but
    // LeftButton is among the pressed ones. That is what sets a drag apart from a plain mouse
    // move.
    QMouseEvent move(QEvent::MouseMove, to, page->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, {}, to);
}

} // namespace

void TestMainPictures::toolsPlaceObjectsThatSaveAndReopen()
{
    const QString folder = m_dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    // One colour and an unusual size make the picture easy to recognise after reopening: its width
    // and a single pixel are enough.
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    QVERIFY(photo.save(folder + QStringLiteral("/photo.bmp")));

    TCalendarMain w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FormActivate();
    TMainPage *page = w.CalendarPanel();
    // Without a document the page starts hidden, so it is given a layout, shown and painted by
    // hand before the tools are used.
    page->SetCalendarLayout(loFullCalendar);
    page->show();
    page->repaint();
    auto *pictureTool = w.findChild<QToolButton *>(QStringLiteral("DrawImageButton"));
    auto *richTool = w.findChild<QToolButton *>(QStringLiteral("DrawRichText"));
    QVERIFY(pictureTool->isEnabled());
    QVERIFY(richTool->isEnabled());

    int browsed = 0, edited = 0;
    // The hook works on the dialog object itself: it chooses the file as a user would and returns
    // the OK result. The counter shows that one drag opened exactly one dialog.
    TDialogRunner<TKImageBrowser>::Set([&](TKImageBrowser &b) {
        ++browsed;
        b.SetDirectory(folder);
        b.SelectFile(QStringLiteral("photo.bmp"));
        return int(DialogKit::mrOk);
    });
    TDialogRunner<TRichTextLabelEditor>::Set([&](TRichTextLabelEditor &e) {
        ++edited;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        e.WPRichText1()->AppendParagraph(QStringLiteral("Spring fair"), bold);
        return int(DialogKit::mrOk);
    });

    QTest::mouseClick(pictureTool, Qt::LeftButton);
    QVERIFY(!page->Pointing());
    drag(page, {40, 40}, {140, 110});
    QCOMPARE(browsed, 1);
    // The tool is picked anew for the second object. After that drag the page is back at pointing,
    // with the pointer button checked.
    QTest::mouseClick(richTool, Qt::LeftButton);
    drag(page, {200, 40}, {380, 90});
    QCOMPARE(edited, 1);
    QVERIFY(page->Pointing());
    QVERIFY(w.findChild<QToolButton *>(QStringLiteral("Pointerbutton"))->isChecked());
    QCOMPARE(page->ObjectCount(), 2);
    QVERIFY(w.Controller().Modified);

    const QString file = m_dir.filePath(QStringLiteral("Fair.DWF"));
    QVERIFY(w.Controller().SaveCalendarFile(file));
    // Opening replaces the content of the same window: the count stays 2 and does not become 4.
    // The objects are therefore looked up again afterwards, in the order they were drawn, instead
    // of keeping earlier pointers.
    w.Controller().OpenCalendarFile(file);
    QCOMPARE(page->ObjectCount(), 2);
    QVERIFY(!w.Controller().Modified);
    auto *picture = qobject_cast<TKImage *>(page->Object(0));
    auto *label = qobject_cast<TKPRichBaseLabel *>(page->Object(1));
    QVERIFY(picture && label);
    QCOMPARE(picture->Picture().Width(), 64);
    QCOMPARE(picture->Picture().Bitmap()->Image().pixel(10, 10), qRgb(200, 40, 40));
    // The label read from the file paints through the window's master.
    QCOMPARE(label->Master(), w.findChild<TWPRichText *>(MasterRichTextName));
    QVERIFY(label->RTFText().PlainText().contains(QStringLiteral("Spring fair")));
    QVERIFY(!label->Transparent());

    // Changes that used to slip by unsaved now mark the document.
    ObjectMenuItem(picture, QStringLiteral("Stretch to Fit"))->trigger();
    QVERIFY(w.Controller().Modified);
    // The mark is cleared between the two menu commands, otherwise the second check would pass on
    // the mark left by the first.
    w.Controller().SetModified(false);
    ObjectMenuItem(label, QStringLiteral("Transparent"))->trigger();
    QVERIFY(w.Controller().Modified);
    w.Controller().SetModified(false);
}

DW_TEST_MAIN(TestMainPictures)
#include "test_main_pictures.moc"
