// Help as a user reaches it: the program's own help window over the pages
// in help/, opened by the menu, by F1 in every window at that window's
// help context, and usable while a modal dialog runs. Nothing outside the
// program is started: no browser is installed where this runs.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Calprop.h"
#include "app/Camain.h"
#include "app/Settd.h"
#include "platform/AppDir.h"
#include "platform/DialogKit.h"
#include "platform/Help.h"
#include "platform/HelpWindow.h"
#include "platform/MessageBox.h"
#include "platform/WhatsThis.h"
#include "ui_Calprop.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// Stands for the desktop's URL opener: any call means a browser would
// have been started.
class TBrowserSpy : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

QString shownPage()
{
    return THelpWindow::Instance()->Browser()->source().fileName();
}

QString helpFolder() { return QDir(dwTestData(QStringLiteral("../../help"))).absolutePath(); }

// A dialog with a help context and one control without a what's-this text.
class TPlainDialog : public TKDialog {
public:
    TPlainDialog()
    {
        HelpContext = 2105;
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Plain"));
    }
    QLineEdit *edit;
};

// A click as the window system delivers it: a window blocked by a modal
// dialog never gets it.
void systemClick(QWidget *target)
{
    QWindow *window = target->window()->windowHandle();
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
    TBrowserSpy m_browser;
    TRecordingMessageService m_messages;
    // The program folder: the shipped help pages, and DW.ini of our own.
    QTemporaryDir m_program;
    void useProgramFolder() { SetAppDir(m_program.path()); }
private slots:
    void initTestCase()
    {
        QVERIFY(QFile::link(helpFolder(), m_program.filePath(QStringLiteral("help"))));
        useProgramFolder();
        SetMessageService(&m_messages);
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_browser, "open");
    }
    void cleanupTestCase()
    {
        SetMessageService(nullptr);
        SetAppDir(QString());
    }
    void cleanup()
    {
        SetHelpOpener({});
        THelpWindow::Instance()->close();
        QVERIFY(m_browser.opened.isEmpty());
    }
    void opensAtContextInItsOwnWindow();
    void linksBackAndForward();
    void usableWhileModalDialogRuns();
    void missingHelpIsReported();
    void f1InEveryWindow_data();
    void f1InEveryWindow();
    void everyPageLinkedAndEveryLinkLeadsToAPage();
    void placedBesideTheAsker_data();
    void placedBesideTheAsker();
    void opensBesideTheWindowThatAsked_data();
    void opensBesideTheWindowThatAsked();
};

void TestHelpWindow::opensAtContextInItsOwnWindow()
{
    QVERIFY(CallHelp(2100));
    THelpWindow *w = THelpWindow::Instance();
    QVERIFY(w->isVisible());
    QCOMPARE(shownPage(), QStringLiteral("2100.html"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Datewright Help: Calendar Properties: Layout"));
    QVERIFY(w->Browser()->toPlainText().contains(QStringLiteral("Choose the kind of page")));
    // A context without a page of its own opens the contents.
    ShowHelpContext(4242);
    QCOMPARE(shownPage(), QStringLiteral("index.html"));
    ShowHelpContext(HelpFrequentlyAskedQuestions);
    QCOMPARE(shownPage(), QStringLiteral("911.html"));
    ShowHelpContents();
    QCOMPARE(shownPage(), QStringLiteral("index.html"));
    // The window does not keep the program running once the main window closes.
    QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
}

void TestHelpWindow::linksBackAndForward()
{
    ShowHelpContents();
    THelpWindow *w = THelpWindow::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTextBrowser *b = w->Browser();
    // A click on the contents' link to the margins page follows it.
    QTextCursor link = b->document()->find(QStringLiteral("Calendar Properties: Margins"));
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 3);
    const QPoint at = b->cursorRect(link).center();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(shownPage(), QStringLiteral("2108.html"));
    QVERIFY(w->BackAction()->isEnabled());
    QVERIFY(!w->ForwardAction()->isEnabled());
    w->BackAction()->trigger();
    QCOMPARE(shownPage(), QStringLiteral("index.html"));
    QVERIFY(w->ForwardAction()->isEnabled());
    w->ForwardAction()->trigger();
    QCOMPARE(shownPage(), QStringLiteral("2108.html"));
    // Every page leads back to the contents.
    w->ContentsAction()->trigger();
    QCOMPARE(shownPage(), QStringLiteral("index.html"));
}

void TestHelpWindow::usableWhileModalDialogRuns()
{
    TPlainDialog dialog;
    bool clicked = false;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.edit->setFocus();
        QTest::keyClick(dialog.edit, Qt::Key_F1);
        THelpWindow *w = THelpWindow::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(shownPage(), QStringLiteral("2105.html"));
        // The dialog blocks every other window; the help window takes clicks.
        auto *bar = w->findChild<QToolBar *>(QStringLiteral("HelpToolBar"));
        systemClick(bar->widgetForAction(w->ContentsAction()));
        QTRY_COMPARE(shownPage(), QStringLiteral("index.html"));
        clicked = true;
        dialog.done(DialogKit::mrOk);
    });
    dialog.exec();
    QVERIFY(clicked);
    // Help stays open after the dialog closed, and goes on working.
    THelpWindow *w = THelpWindow::Instance();
    QTRY_VERIFY(w->isVisible());
    QVERIFY(!w->parentWidget());
    w->BackAction()->trigger();
    QCOMPARE(shownPage(), QStringLiteral("2105.html"));
}

void TestHelpWindow::missingHelpIsReported()
{
    QTemporaryDir empty;
    SetAppDir(empty.path());
    const int before = int(m_messages.calls.size());
    QVERIFY(!CallHelp(2100));
    useProgramFolder();
    QCOMPARE(int(m_messages.calls.size()), before + 1);
    QVERIFY(m_messages.calls.last().text.contains(QStringLiteral("help pages could not be found")));
    QVERIFY(!THelpWindow::Instance()->isVisible());
}

void TestHelpWindow::f1InEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("shown");  // the properties page on show
    QTest::addColumn<QString>("page");
    QTest::newRow("main window") << "main" << 0 << "index.html";
    QTest::newRow("properties, margins page") << "properties" << 8 << "2108.html";
    QTest::newRow("properties, tab strip, layout page") << "tab strip" << 0 << "2100.html";
    QTest::newRow("properties, tab strip, margins page") << "tab strip" << 8 << "2108.html";
    QTest::newRow("start time, from the planner page") << "start time" << 6 << "2106.html";
}

void TestHelpWindow::f1InEveryWindow()
{
    QFETCH(QString, window);
    QFETCH(int, shown);
    QFETCH(QString, page);
    QList<QUrl> opened;
    SetHelpOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    // F1 where the focus is; a control with a what's-this text shows its
    // popup first, and F1 in the popup goes on to the help.
    auto pressF1 = [&](QWidget *top) {
        QVERIFY(QTest::qWaitForWindowActive(top));
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : top;
        QTest::keyClick(focus, Qt::Key_F1);
        if (opened.isEmpty()) {
            auto *popup = top->findChild<TWhatsThisPopup *>();
            QVERIFY(popup && popup->isVisible());
            QTest::keyClick(popup, Qt::Key_F1);
        }
    };
    if (window == QLatin1String("main")) {
        TCalendarMain w;
        w.show();
        w.activateWindow();
        pressF1(&w);
    } else {
        TCalendarProperties props;
        props.ShowPage(shown);
        props.show();
        props.activateWindow();
        if (window == QLatin1String("tab strip")) {
            QVERIFY(QTest::qWaitForWindowActive(&props));
            auto *tabs = props.findChild<QTabBar *>(QStringLiteral("TabSet1"));
            QVERIFY(tabs);
            tabs->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tabs));
            pressF1(&props);
        } else if (window == QLatin1String("properties")) {
            pressF1(&props);
        } else {
            TSetTimeDialog time(&props);
            time.show();
            time.activateWindow();
            pressF1(&time);
        }
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].fileName(), page);
}

void TestHelpWindow::placedBesideTheAsker_data()
{
    QTest::addColumn<QRect>("asker");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft");
    // On a screen of 1600 x 1200.
    QTest::newRow("room on the right") << QRect(100, 100, 400, 300) << QSize(620, 560) << QPoint(500, 100);
    QTest::newRow("room on the left only") << QRect(900, 50, 500, 400) << QSize(620, 560) << QPoint(280, 50);
    QTest::newRow("no room beside: centred") << QRect(300, 100, 1000, 600) << QSize(620, 560)
                                             << QPoint(490, 120);
    QTest::newRow("low on the screen: moved up") << QRect(100, 1000, 400, 150) << QSize(620, 560)
                                                 << QPoint(500, 640);
    QTest::newRow("larger than the screen") << QRect(100, 100, 400, 300) << QSize(2000, 1500)
                                            << QPoint(0, 0);
}

void TestHelpWindow::placedBesideTheAsker()
{
    QFETCH(QRect, asker);
    QFETCH(QSize, size);
    QFETCH(QPoint, topLeft);
    const QRect placed = THelpWindow::PlaceFor(asker, size, QRect(0, 0, 1600, 1200));
    QCOMPARE(placed.topLeft(), topLeft);
    QCOMPARE(placed.size(), size);
}

void TestHelpWindow::opensBesideTheWindowThatAsked_data()
{
    QTest::addColumn<bool>("askerActive");
    QTest::addColumn<QRect>("askerRect");
    QTest::addColumn<bool>("beside");  // else centred on the asker
    // Small windows near the screen's top left leave room on their right
    // (the test screen is 800 pixels wide).
    QTest::newRow("the active window") << true << QRect(20, 30, 100, 100) << true;
    // Where no window manager hands out the keyboard, no window is active
    // when the main window's Help menu is used.
    QTest::newRow("the main window, none active") << false << QRect(30, 60, 90, 100) << true;
    // Centred frame on frame, though the help window's own frame is not
    // known before it first shows (in a program of its own, where the help
    // window has never shown).
    QTest::newRow("no room beside, first shown") << true << QRect(100, 20, 600, 560) << false;
}

void TestHelpWindow::opensBesideTheWindowThatAsked()
{
    QFETCH(bool, askerActive);
    QFETCH(QRect, askerRect);
    QFETCH(bool, beside);
    if (!beside && !dwIsTestChild()) {
        const TChildRun run = dwRunTestChild(QStringLiteral("opensBesideTheWindowThatAsked:") +
                                                 QString::fromLatin1(QTest::currentDataTag()),
                                             QProcessEnvironment());
        QVERIFY(run.Finished);
        QVERIFY2(run.ExitCode == 0, run.Output.constData());
        return;
    }
    QMainWindow asker;
    asker.setGeometry(askerRect);
    asker.show();
    asker.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&asker));
    if (!askerActive) {
        // The keyboard goes to another window, which then closes.
        QWidget other;
        other.setGeometry(400, 400, 50, 50);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        QTRY_VERIFY(!QApplication::activeWindow());
    }
    QVERIFY(CallHelp(2100));
    THelpWindow *w = THelpWindow::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
    if (!beside) {
        // The test platform draws frames of 2 pixels around windows.
        QVERIFY(w->frameGeometry() != w->geometry());
        const QPoint off = w->frameGeometry().center() - asker.frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
        return;
    }
    QVERIFY(!w->frameGeometry().intersects(asker.frameGeometry()));
    QCOMPARE(w->frameGeometry().top(), asker.frameGeometry().top());
    QCOMPARE(w->frameGeometry().left(), asker.frameGeometry().right() + 1);
}

void TestHelpWindow::everyPageLinkedAndEveryLinkLeadsToAPage()
{
    const QDir dir(helpFolder());
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    QSet<QString> linked;
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)"));
    for (const QString &page : pages) {
        QFile f(dir.filePath(page));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY2(html.contains(QStringLiteral("<title>Datewright Help")), qPrintable(page));
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (target.startsWith(QLatin1String("http")))
                continue;
            QVERIFY2(QFileInfo::exists(dir.filePath(target)),
                     qPrintable(page + QStringLiteral(" links to the missing ") + target));
            linked << target;
            if (page != QLatin1String("index.html") && target == QLatin1String("index.html"))
                linked << QStringLiteral("back from ") + page;
        }
    }
    for (const QString &page : pages) {
        if (page == QLatin1String("index.html"))
            continue;
        QVERIFY2(linked.contains(page), qPrintable(page + QStringLiteral(" is reached from no page")));
        QVERIFY2(linked.contains(QStringLiteral("back from ") + page),
                 qPrintable(page + QStringLiteral(" does not lead to the contents")));
    }
}

DW_TEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
