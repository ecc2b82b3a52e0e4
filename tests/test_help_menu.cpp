// The small windows around the Help menu and the title command, driven
// from the main window's menus: the About box, the user-defined title
// (stored, shown on paper, OK and Cancel), the web commands with the rule
// of what may be opened, and the link dialog.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Camainpage.h"
#include "app/ConfigInfo.h"
#include "app/KUrlForm.h"
#include "framework/UrlLabel.h"
#include "platform/AppDir.h"
#include "platform/DesktopUrl.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

// Drives the menu commands of a real main window, and a few of the functions behind them, against
// a fake browser opener and a recording message service. An address that passes the rule ends up
// in the list of opened addresses, and a refused one ends up as a recorded message, so a test
// checks both lists to see which way an address went. Modal dialogs block the command that opens
// them, so the code that works in a dialog is queued first and the command triggered after it.
// Both lists and DW.ini are reset before each test function and each data row, but not between the
// steps of one function.
class TestHelpMenu : public QObject {
    Q_OBJECT
    TRecordingMessageService m_messages;
    // Must stay below m_messages: members are constructed in the order of declaration, and this
    // one is given the address of that one.
    TTestProgramFolder m_dir{&m_messages};
    QStringList m_opened;
    std::function<bool(const QUrl &)> m_savedOpener;
    // What the fake opener returns; false plays a desktop on which no browser starts.
    bool m_browserThere = true;
private slots:
    void initTestCase()
    {
        m_savedOpener = DesktopUrlOpener();
        // The address is logged before the result is returned, so an attempt that fails is logged
        // too. The lambda holds this object's pointer, which is why cleanupTestCase must put the
        // former opener back.
        DesktopUrlOpener() = [this](const QUrl &url) {
            m_opened << url.toString(QUrl::FullyEncoded);
            return m_browserThere;
        };
    }
    void cleanupTestCase()
    {
        DesktopUrlOpener() = m_savedOpener;
    }
    void init()
    {
        // Set again for each test because cleanup() takes the service away after each one.
        SetMessageService(&m_messages);
        m_messages.calls.clear();
        m_opened.clear();
        m_browserThere = true;
        // Otherwise an address written by writeIni in one test would still be the setting in the
        // next.
        QFile::remove(GetIniFileName());
    }
    void cleanup() { SetMessageService(nullptr); }

    void webAddressRule_data();
    void webAddressRule();
    void noBrowserIsTold();
    void webCommandsOpenTheirSettings();
    void linkDialog();
    void aboutBox();
    void userTitle();
    void helpMenuCommandsEnabled();
};

namespace {

// Runs `act` on the next modal dialog of type T, once it is up.
template <typename T, typename F>
void atNextDialog(F act)
{
    // The zero timer fires only once an event loop runs, which is the dialog's own loop. So call
    // this before the command that opens the dialog, and let `act` close the dialog, or the
    // command never returns. Locals that `act` captures by reference must live until then.
    QTimer::singleShot(0, [act] {
        // Waits for the dialog to come up; if it doesn't, the macro leaves the lambda, so `act` is
        // never handed a null pointer.
        QTRY_VERIFY(qobject_cast<T *>(QApplication::activeModalWidget()));
        act(qobject_cast<T *>(QApplication::activeModalWidget()));
    });
}

template <typename W>
W *child(QWidget *parent, const char *name)
{
    // Searches all levels below the parent, and works for actions as well as widgets.
    W *w = parent->findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

void writeIni(const QString &key, const QString &value)
{
    TIniFile ini(GetIniFileName());
    ini.WriteString(QStringLiteral("Web"), key, value);
}

}  // namespace

void TestHelpMenu::webAddressRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");  // empty: refused
    QTest::newRow("http") << "http://www.example.com/art" << "http://www.example.com/art";
    QTest::newRow("https, query") << "https://example.org/a?b=1#c" << "https://example.org/a?b=1#c";
    // Scheme and host are compared without regard to case, so the address comes out with both in
    // lower case.
    QTest::newRow("upper-case scheme") << "HTTPS://Example.ORG/" << "https://example.org/";
    QTest::newRow("blanks around") << "  https://example.org/x  " << "https://example.org/x";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("mail") << "mailto:ann@example.com" << "";
    QTest::newRow("ftp") << "ftp://example.com/" << "";
    QTest::newRow("relative path") << "../help/index.html" << "";
    QTest::newRow("absolute path") << "/usr/bin/xterm" << "";
    QTest::newRow("program name") << "xterm" << "";
    QTest::newRow("program with argument") << "sh -c reboot" << "";
    // The scheme is allowed, but nothing stands between the second and third slash, so the host is
    // empty.
    QTest::newRow("no host") << "http:///etc/passwd" << "";
    QTest::newRow("no scheme") << "www.example.com" << "";
    QTest::newRow("empty") << "" << "";
}

void TestHelpMenu::webAddressRule()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    // The expected address doubles as the expected result: an empty one means that the call
    // returns false.
    QCOMPARE(OpenWebAddress(address), !opened.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_messages.calls.size(), 1);
        QVERIFY(m_messages.calls[0].text.contains(QStringLiteral("not a web address")));
    } else {
        QCOMPARE(m_opened, QStringList{opened});
        QVERIFY(m_messages.calls.isEmpty());
    }
}

void TestHelpMenu::noBrowserIsTold()
{
    m_browserThere = false;
    // True although nothing opened: the result tells that the address was accepted, not that a
    // browser started.
    QVERIFY(OpenWebAddress(QStringLiteral("https://example.org/")));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_messages.calls.size(), 1);
    QCOMPARE(m_messages.calls[0].text,
             QStringLiteral("No web browser could be started to show https://example.org/."));
}

void TestHelpMenu::webCommandsOpenTheirSettings()
{
    TCalendarMain w;
    QAction *visit = child<QAction>(&w, "VisitOurInternetW1");
    QVERIFY(visit->isEnabled());

    // Without a setting, our own address.
    visit->trigger();
    QCOMPARE(m_opened, QStringList{MakerWebSiteAddress()});
    QVERIFY(m_opened[0].startsWith(QStringLiteral("https://")));

    // The setting in DW.ini is what opens; a program in its place never does.
    m_opened.clear();
    // Written while the window is already open, so the command has to read the setting when it is
    // triggered, not when the window is built.
    writeIni(QStringLiteral("MakerWebSiteAddress"), QStringLiteral("http://maker.example.net/"));
    visit->trigger();
    QCOMPARE(m_opened, QStringList{"http://maker.example.net/"});
    m_opened.clear();
    writeIni(QStringLiteral("MakerWebSiteAddress"), QStringLiteral("/bin/sh"));
    visit->trigger();
    QVERIFY(m_opened.isEmpty());
    // The messages were not cleared in between, so this count also shows that the two accepted
    // addresses raised none.
    QCOMPARE(m_messages.calls.size(), 1);
}

void TestHelpMenu::linkDialog()
{
    writeIni(QStringLiteral("BonusArtPageAddress"), QStringLiteral("https://art.example.com/bonus"));
    TCalendarMain w;
    QString caption, shown;
    // The lambda fills the locals while trigger() below is still running; they are compared after
    // the dialog has closed.
    atNextDialog<TShowGoURLForm>([&](TShowGoURLForm *d) {
        caption = d->windowTitle();
        shown = d->UrlLabel()->text();
        QTest::mouseClick(d->UrlLabel(), Qt::LeftButton, {}, QPoint(3, 3));
        child<QPushButton>(d, "BitBtn1")->click();
    });
    child<QAction>(&w, "mnuBonusArtwork")->trigger();
    QCOMPARE(caption, QStringLiteral("Datewright Bonus Art Web Page"));
    QCOMPARE(shown, QStringLiteral("https://art.example.com/bonus"));
    QCOMPARE(m_opened, QStringList{"https://art.example.com/bonus"});

    // A link of a changed DW.ini that names a file is shown but not opened.
    m_opened.clear();
    writeIni(QStringLiteral("BonusArtPageAddress"), QStringLiteral("file:///etc/shadow"));
    atNextDialog<TShowGoURLForm>([&](TShowGoURLForm *d) {
        QTest::mouseClick(d->UrlLabel(), Qt::LeftButton, {}, QPoint(3, 3));
        d->reject();
    });
    // Called directly instead of through the menu; it has to pick up the address just written.
    ShowBonusArtPage();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_messages.calls.size(), 1);

    // An empty address shows an empty link that opens nothing.
    m_messages.calls.clear();
    atNextDialog<TShowGoURLForm>([&](TShowGoURLForm *d) {
        shown = d->UrlLabel()->text();
        // QTest takes a null point as the centre of the widget, so this click lands on the label
        // whatever its size.
        QTest::mouseClick(d->UrlLabel(), Qt::LeftButton, {}, QPoint(0, 0));
        d->reject();
    });
    ShowGoURL(QStringLiteral("Empty"), QString());
    QVERIFY(shown.isEmpty());
    QVERIFY(m_opened.isEmpty());
    // OpenWebAddress itself reports an empty address, as the "empty" row above shows, so the click
    // must end before it gets that far.
    QVERIFY(m_messages.calls.isEmpty());
}

void TestHelpMenu::aboutBox()
{
    TCalendarMain w;
    w.show();
    QString title, version, bits, link;
    bool okShown = false;
    QSize picture;
    atNextDialog<QDialog>([&](QDialog *d) {
        title = d->windowTitle();
        version = child<QLabel>(d, "versionlabel")->text();
        bits = child<QLabel>(d, "Label3216")->text();
        picture = child<QLabel>(d, "Image1")->pixmap().size();
        auto *url = child<TUrlLabel>(d, "UrlLabel1");
        link = url->text();
        QTest::mouseClick(url, Qt::LeftButton, {}, QPoint(3, 3));
        QPushButton *ok = child<QPushButton>(d, "okbutton");
        // Read before the click, since a button in a closed dialog no longer counts as visible.
        okShown = ok->isVisible();
        ok->click();
    });
    child<QAction>(&w, "About1")->trigger();
    QCOMPARE(title, QStringLiteral("About Datewright"));
    QCOMPARE(version, QStringLiteral("Version 3.2j"));
    QCOMPARE(bits, QStringLiteral("32-bit version"));
    QCOMPARE(picture, QSize(160, 50));
    QVERIFY(okShown);
    QCOMPARE(link, MakerWebSiteAddress());
    QCOMPARE(m_opened, QStringList{MakerWebSiteAddress()});
}

void TestHelpMenu::userTitle()
{
    TCalendarMain w;
    w.show();
    w.FormActivate();
    TMainPage *page = w.CalendarPanel();
    page->SetMainCalMonth(5);
    page->SetMainCalYear(2027);
    page->SetCalendarLayout(loFullCalendar);
    page->show();
    // Brings the commands up to date with the layout set above before the title command is checked
    // and used.
    w.SetButtons();
    QAction *command = child<QAction>(&w, "mnuUserTitle");
    QVERIFY(command->isEnabled());

    // One round in the dialog: the text typed, whether OK or Cancel is pressed, and the title the
    // page must have afterwards.
    struct Case {
        const char *typed;
        bool ok;
        const char *stored;
    };
    // OK stores the text as typed, blanks included; Cancel keeps the title.
    const Case cases[] = {{"Team Picnic", true, "Team Picnic"},
                          {"Something else", false, "Team Picnic"},
                          {"   ", true, "   "},
                          {"", true, ""}};
    // The rounds build on each other: the cancelled second one must still find "Team Picnic" from
    // the first, and the fourth is offered the three blanks stored by the third.
    for (const Case &c : cases) {
        // Cleared in each round, so that the flag checked at the end tells of this round alone:
        // set by OK, left clear by Cancel.
        w.Controller().SetModified(false);
        const QString before = page->UserTitle();
        QString offered;
        atNextDialog<QDialog>([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("User Defined Title"));
            auto *edit = child<QLineEdit>(d, "TitleText");
            offered = edit->text();
            edit->setText(QString::fromLatin1(c.typed));
            child<QPushButton>(d, c.ok ? "okbutton" : "CancelButton")->click();
        });
        command->trigger();
        QCOMPARE(offered, before);
        QCOMPARE(page->UserTitle(), QString::fromLatin1(c.stored));
        QCOMPARE(w.Controller().Modified, c.ok);
    }

    // On paper the page carries the title instead of month and year.
    auto printed = [&] {
        QImage sheet(850, 1100, QImage::Format_RGB32);
        TRecordingReport report(sheet, 100);
        page->PrintTo(report, 0, 0);
        return report.Log.join(QLatin1Char('\n'));
    };
    // The last round stored an empty title, so the page falls back to the month, 5, printed as
    // "May".
    QVERIFY(printed().contains(QStringLiteral("May")));
    atNextDialog<QDialog>([&](QDialog *d) {
        child<QLineEdit>(d, "TitleText")->setText(QStringLiteral("Team Picnic"));
        child<QPushButton>(d, "okbutton")->click();
    });
    command->trigger();
    const QString log = printed();
    QVERIFY2(log.contains(QStringLiteral("Team Picnic")), qPrintable(log.left(2000)));
}

void TestHelpMenu::helpMenuCommandsEnabled()
{
    TCalendarMain w;
    w.show();
    w.FormActivate();
    for (const char *name : {"About1", "VisitOurInternetW1", "mnuBonusArtwork",
                             "ConfigurationInformation1", "Contents1", "Technicalsupport1",
                             "FrequentlyAskedQuestions1"})
        QVERIFY2(child<QAction>(&w, name)->isEnabled(), name);
    QVERIFY(child<QToolButton>(&w, "Assistantbutton")->isEnabled());

    // The report opens from its menu with this window's preferences.
    QStringList lines;
    atNextDialog<TConfigurationInfo>([&](TConfigurationInfo *d) {
        lines = d->Lines();
        d->accept();
    });
    // Early enough although the lambda is already queued: that runs only once the dialog is up,
    // after trigger(). The 70 set here is the first number in the expected "70/30".
    w.Prefs.MainZoomPercent = 70;
    child<QAction>(&w, "ConfigurationInformation1")->trigger();
    QVERIFY(lines.contains(QStringLiteral("LastZoom:    \t70/30")));
}

DW_TEST_MAIN(TestHelpMenu)
#include "test_help_menu.moc"
