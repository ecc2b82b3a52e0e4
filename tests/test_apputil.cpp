/*
 * Checks the program's support functions: where files are found and written, trimming, message
 * boxes, help, printers, window placement, preferences and the wait cursor. init gives a test its
 * own temporary program folder and a recording message service, and cleanup takes the process-wide
 * settings back. A test typically puts files or a DW.ini into that folder, calls the function and
 * compares the answer; a slot ending in _data supplies the rows for the slot it is named after.
 * Two tests hand work to a child process, one to lose the super-user's rights, the other to start
 * with three screens.
 */
#include "testsupport.h"

#include <climits>

#include "app/Apputil.h"
#include "app/Camain.h"
#include "platform/Help.h"
#include "platform/Printers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

// A window class of its own, so its placement has a section of its own.
class TPlacementProbe : public QWidget
{
    Q_OBJECT
};

// QtTest calls init and cleanup around each test function, and around each row of one with data,
// so a row sees no files, messages or settings left by the row before it.
class TestApputil : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void programFolderAndIniFile();
    void programFolderFromEnvironment();
    void readOnlyProgramFolderWritesToUserFolder_data();
    void readOnlyProgramFolderWritesToUserFolder();
    void programFolderWithoutWriteRightWritesToUserFolder();
    void resourcesFoundWhateverTheirCase_data();
    void resourcesFoundWhateverTheirCase();
    void shippedDataBesideOrInstalled_data();
    void shippedDataBesideOrInstalled();
    void usersOwnDataBeforeTheShipped();

    void trimBlanks_data();
    void trimBlanks();

    void messageBoxesPassFlagsAndWholeText();
    void confirmYesNo_data();
    void confirmYesNo();

    void helpOpensContextPageOrContents();
    void everyHelpContextHasAPage();

    void printerChecks_data();
    void printerChecks();

    void placementSection_data();
    void placementSection();
    void keepOnScreen_data();
    void keepOnScreen();
    void restorePlacement_data();
    void restorePlacement();
    void placementRoundTrip();
    void damagedPlacementLiesOnScreen_data();
    void damagedPlacementLiesOnScreen();
    void placementScreen_data();
    void placementScreen();
    void placementOnEveryScreen();
    void placementOnEveryScreenChild_data();
    void placementOnEveryScreenChild();

    void centerForm();

    void preferencesDefaultsWithoutIniFile();
    void preferencesRoundTripAndKeyOrder();
    void damagedPreferencesReadAsDefaults_data();
    void damagedPreferencesReadAsDefaults();

    void hourglassIsNotCounted();

private:
    // Writes to whatever GetIniFileName() answers at the time of the call, so the program folder
    // has to be set first.
    void writeIni(const QByteArray &bytes);
    // Held by pointer so that init can make a new folder for each run; deleting it in cleanup
    // removes the folder from the disk too.
    QTemporaryDir *m_dir = nullptr;
    // Handed to the program by address, so it is a member that outlives the test body. Its calls
    // list the boxes shown, and its answers are the replies a test prepares.
    TRecordingMessageService m_messages;
};

void TestApputil::init()
{
    m_dir = new QTemporaryDir;
    SetAppDir(m_dir->path());
    // Assigning a new object drops the calls and answers of the previous run while the address
    // stays the same.
    m_messages = TRecordingMessageService();
    SetMessageService(&m_messages);
    SetScreenPixelsPerInch(96);
}

// QtTest runs this after a failed test as well, so restoring global settings belongs here and not
// at the end of a test, which a failing check leaves early.
void TestApputil::cleanup()
{
    SetMessageService(nullptr);
    // The opener and the printer query that tests install refer to local variables of the test, so
    // neither may stay installed once the test has returned.
    SetHelpOpener({});
    SetPrinterQuery({});
    // centerForm registers a widget that lives on its own stack; no later test may find that
    // pointer.
    SetMainForm(nullptr);
    SetAppDir(QString());
    SetScreenPixelsPerInch(96);
    delete m_dir;
    m_dir = nullptr;
}

// The file is opened without text translation, so line ends and control bytes reach the reader as
// the test spells them. A failed QVERIFY returns from this helper only: the failure is recorded,
// but the calling test goes on.
void TestApputil::writeIni(const QByteArray &bytes)
{
    QFile f(GetIniFileName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Makes an empty file together with the folders above it. A file already there is emptied.
static void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void TestApputil::programFolderAndIniFile()
{
    // GetAppDir() ends in a slash, which lets file names be appended directly, so the expected
    // value needs one too.
    const QString dir = QDir(m_dir->path()).absolutePath() + QLatin1Char('/');
    QCOMPARE(GetAppDir(), dir);
    QCOMPARE(GetIniFileName(), dir + QStringLiteral("DW.ini"));
    QCOMPARE(WritableFilePath(QStringLiteral("Clipbrd.tmp")), dir + QStringLiteral("Clipbrd.tmp"));
    // A file copied in under another case is used as it is spelled.
    touch(dir + QStringLiteral("dwrecur.dax"));
    QCOMPARE(WritableFilePath(QStringLiteral("DWRECUR.DAX")), dir + QStringLiteral("dwrecur.dax"));
    // An empty name takes the override back, and the folder of the running executable applies.
    SetAppDir(QString());
    QCOMPARE(GetAppDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void TestApputil::programFolderFromEnvironment()
{
    // The folder init has set is taken back first, so that the environment variable is what
    // decides.
    SetAppDir(QString());
    qputenv("DW_PROGRAM_DIR", m_dir->path().toLocal8Bit());
    // The answer is fetched while the variable is set and compared after it is gone: a failing
    // QCOMPARE returns at once and would otherwise leave the variable to the tests that follow.
    const QString got = GetAppDir();
    qunsetenv("DW_PROGRAM_DIR");
    QCOMPARE(got, QDir(m_dir->path()).absolutePath() + QLatin1Char('/'));
}

void TestApputil::readOnlyProgramFolderWritesToUserFolder_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable program folder") << "prog" << true;
    // The test makes only "prog" and the file "plain", so this path does not exist.
    QTest::newRow("missing program folder") << "gone" << false;
    // A path through a regular file: no user, the super-user included,
    // can put a file there.
    QTest::newRow("program folder under a regular file") << "plain/prog" << false;
    QTest::newRow("program folder is a regular file") << "plain" << false;
}

// Where the program folder can be written, DW.ini and the documents belong in it; otherwise they
// go to the user's data folder and to Documents in the home folder. The row's name picks which of
// the prepared paths is the program folder.
void TestApputil::readOnlyProgramFolderWritesToUserFolder()
{
    QFETCH(QString, program);
    QFETCH(bool, writable);
    // A home of its own keeps the folders the program creates out of the real user's home.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir().mkpath(m_dir->filePath(QStringLiteral("prog")));
    touch(m_dir->filePath(QStringLiteral("plain")));
    SetAppDir(m_dir->filePath(program));
    // The answers are collected while the environment points to the temporary home and checked
    // only once it is put back, because a failing check would return before the restoring lines.
    const QString ini = GetIniFileName();
    const QString documents = GetDocumentsDir();
    // The main window's file dialogs start there.
    const QString proposed = [] {
        // The window lives only inside this function, so it is destroyed before the environment
        // changes back.
        TCalendarMain w;
        return w.Controller().DocumentsDir;
    }();
    qputenv("HOME", oldHome);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");

    const QString programDir = m_dir->filePath(program) + QLatin1Char('/');
    if (writable) {
        QCOMPARE(ini, programDir + QStringLiteral("DW.ini"));
        QCOMPARE(documents, programDir);
    } else {
        // Only the start of the path is checked, which leaves the folders below the data folder to
        // the program. They must exist already, so that DW.ini can be written without further
        // preparation.
        QVERIFY2(ini.startsWith(home.filePath(QStringLiteral("data"))), qPrintable(ini));
        QVERIFY(QFileInfo(ini).absoluteDir().exists());
        QCOMPARE(documents, home.filePath(QStringLiteral("Documents")) + QLatin1Char('/'));
        QVERIFY(QFileInfo(documents).isDir());
    }
    QCOMPARE(proposed, documents);
}

void TestApputil::programFolderWithoutWriteRightWritesToUserFolder()
{
    // Folder permissions bind every user but the super-user: the folder is
    // tried by a child that is no super-user.
    const QString failure = dwRunUnprivileged([]() -> QString {
        QTemporaryDir own;
        const QString program = own.filePath(QStringLiteral("prog"));
        // QVERIFY cannot be used in here, since it returns no value on failure and this function
        // owes a text. The text names what went wrong, and an empty one means success.
        if (!QDir().mkpath(program)
            || !QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner))
            return QStringLiteral("no read-only program folder");
        SetAppDir(program);
        qputenv("XDG_DATA_HOME", own.filePath(QStringLiteral("data")).toLocal8Bit());
        const QString ini = GetIniFileName();
        // The path was asked for while the folder was read-only; the write right comes back only
        // now, before the temporary folder is removed.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!ini.startsWith(own.filePath(QStringLiteral("data")) + QLatin1Char('/')))
            return QStringLiteral("DW.ini is ") + ini;
        return {};
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestApputil::resourcesFoundWhateverTheirCase_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("same case") << "MISC1.ICL" << "MISC1.ICL" << true;
    QTest::newRow("lower on disk") << "misc1.icl" << "MISC1.ICL" << true;
    QTest::newRow("upper on disk") << "MISC1.ICL" << "misc1.icl" << true;
    // The folder's case differs as well as the file's, so each part of the path has to be matched,
    // not just the last.
    QTest::newRow("folder and file") << "Borders/Flowers.WPO" << "borders/flowers.wpo" << true;
    // A backslash in the name asked for separates folders just as a slash does.
    QTest::newRow("backslash in name") << "Textures/Wood.bmp" << "TEXTURES\\wood.BMP" << true;
    QTest::newRow("missing") << "misc1.icl" << "misc2.icl" << false;
    QTest::newRow("missing folder") << "Borders/a.wpo" << "Textures/a.wpo" << false;
}

void TestApputil::resourcesFoundWhateverTheirCase()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    touch(m_dir->filePath(onDisk));
    // The answer must carry the spelling on disk, not the one asked for: on a file system that
    // tells cases apart, only the former opens the file.
    const QString hit = FindResource(asked);
    if (found)
        QCOMPARE(hit, QDir(m_dir->path()).absoluteFilePath(onDisk));
    else
        QVERIFY(hit.isEmpty());
}

void TestApputil::shippedDataBesideOrInstalled_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("run where it was built") << false;
    QTest::newRow("installed") << true;
}

// Runs the same checks on two arrangements: data in the shipped folder of an installed program,
// and data beside the program. Reading follows the data; writing goes to the user's folder when
// installed and to the program folder otherwise.
void TestApputil::shippedDataBesideOrInstalled()
{
    QFETCH(bool, installed);
    TInstalledLayout layout;
    // With the shipped folder gone, what is left is a program run from where it was built.
    if (!installed)
        QDir(layout.shippedDir()).removeRecursively();
    const QString data = installed ? layout.shippedDir() : layout.programDir();
    for (const char *file : {"help/index.html", "Borders/Hearts.wpo", "misc1.icl"})
        touch(data + QLatin1Char('/') + QLatin1String(file));

    QCOMPARE(GetDataDir(), data + QLatin1Char('/'));
    // Asked for in a different case, so the lookup that ignores case is shown to work in the
    // shipped folder too.
    QCOMPARE(FindResource(QStringLiteral("borders/HEARTS.wpo")), data + QStringLiteral("/Borders/Hearts.wpo"));
    QCOMPARE(HelpContentsUrl(), QUrl::fromLocalFile(data + QStringLiteral("/help/index.html")));
    QCOMPARE(DefaultIconFile(), data + QStringLiteral("/misc1.icl"));
    // The program folder can be written in both (by the super-user, or in
    // a user's own prefix); an installed program still leaves it alone.
    QVERIFY(QFileInfo(layout.programDir()).isWritable());
    if (installed) {
        QCOMPARE(GetIniFileName(), layout.userDataDir() + QStringLiteral("/DW.ini"));
        QCOMPARE(WritableFilePath(QStringLiteral("Clipbrd.tmp")), layout.userDataDir() + QStringLiteral("/Clipbrd.tmp"));
        QCOMPARE(GetDocumentsDir(), layout.homeDir() + QStringLiteral("/Documents/"));
    } else {
        QCOMPARE(GetIniFileName(), layout.programDir() + QStringLiteral("/DW.ini"));
        QCOMPARE(GetDocumentsDir(), layout.programDir() + QLatin1Char('/'));
    }
}

// A user's file hides a shipped one of the same name, compared without regard to case, and shipped
// files without such a twin are still found.
void TestApputil::usersOwnDataBeforeTheShipped()
{
    TInstalledLayout layout;
    const QString shipped = layout.shippedDir() + QStringLiteral("/Borders");
    // Spelled in lower case while the lookups ask for "Borders", so the user's folder too must be
    // matched whatever its case.
    const QString own = layout.userDataDir() + QStringLiteral("/borders");
    touch(shipped + QStringLiteral("/Hearts.wls"));
    touch(shipped + QStringLiteral("/Stars.wls"));
    // The user's folder has not been made yet, and a folder that does not exist is not listed.
    QCOMPARE(DataFolders(QStringLiteral("Borders")), QStringList{shipped});
    touch(own + QStringLiteral("/hearts.WLS"));
    touch(own + QStringLiteral("/Mine.wls"));
    // The user's folder comes first; the lookups below depend on that order.
    QCOMPARE(DataFolders(QStringLiteral("Borders")), (QStringList{own, shipped}));
    // Hearts is in both folders and comes from the user's, under the spelling it has there. Stars
    // is only in the shipped one, so the search has to go on to the second folder.
    QCOMPARE(FindDataFile(QStringLiteral("Borders"), QStringLiteral("Hearts.wls")), own + QStringLiteral("/hearts.WLS"));
    QCOMPARE(FindDataFile(QStringLiteral("Borders"), QStringLiteral("Mine.wls")), own + QStringLiteral("/Mine.wls"));
    QCOMPARE(FindDataFile(QStringLiteral("Borders"), QStringLiteral("Stars.wls")), shipped + QStringLiteral("/Stars.wls"));
    QVERIFY(FindDataFile(QStringLiteral("Borders"), QStringLiteral("None.wls")).isEmpty());
    // Shipped data is never looked up among the user's files.
    QVERIFY(FindResource(QStringLiteral("Borders/Mine.wls")).isEmpty());
}

void TestApputil::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("both");
    // A text of blanks alone is used up from either end and must come out empty, without running
    // past its other end.
    QTest::newRow("three blanks") << "   " << "" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
    QTest::newRow("both sides") << "  a b  " << "a b  " << "  a b" << "a b";
    // Only the space character is a blank. The tab stops the left trim at once, so the space after
    // it stays too, while the space at the end goes.
    QTest::newRow("leading tab stays") << "\t x " << "\t x " << "\t x" << "\t x";
    QTest::newRow("other white space stays") << " \r\nx\n " << "\r\nx\n " << " \r\nx\n" << "\r\nx\n";
}

void TestApputil::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, both);
    QCOMPARE(TrimLeftBlanks(text), left);
    QCOMPARE(TrimRightBlanks(text), right);
    QCOMPARE(TrimBlanks(text), both);
}

// Text and caption must reach the message service uncut: 303 characters of text, then a caption of
// 400. The END marks the tail that a cut would lose.
void TestApputil::messageBoxesPassFlagsAndWholeText()
{
    // Longer than any fixed buffer: the margin question reaches 266 characters.
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("END");
    ShowInfo(longText);
    QCOMPARE(m_messages.calls.size(), 1);
    QCOMPARE(m_messages.calls[0].text, longText);
    QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Information"));
    QCOMPARE(m_messages.calls[0].flags, 64);
    // The reply prepared here has to come back as the result of ShowMessageBox, unchanged.
    m_messages.answers = {IDRETRY};
    QCOMPARE(ShowMessageBox(QStringLiteral("t"), QString(400, QLatin1Char('c')), MB_RETRYCANCEL), IDRETRY);
    QCOMPARE(m_messages.calls[1].caption.size(), 400);
    QCOMPARE(m_messages.calls[1].flags, int(MB_RETRYCANCEL));
}

void TestApputil::confirmYesNo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << int(IDYES) << true;
    QTest::newRow("no") << int(IDNO) << false;
    // A box closed without a choice answers IDCANCEL, which has to count as a no, so that nothing
    // is done without a clear yes.
    QTest::newRow("closed") << int(IDCANCEL) << false;
}

void TestApputil::confirmYesNo()
{
    QFETCH(int, answer);
    QFETCH(bool, expected);
    m_messages.answers = {answer};
    QCOMPARE(ConfirmYesNo(QStringLiteral("Save?"), QStringLiteral("Margin Warning")), expected);
    QCOMPARE(m_messages.calls[0].flags, 36);
    QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Margin Warning"));
}

void TestApputil::helpOpensContextPageOrContents()
{
    QList<QUrl> opened;
    // Records the address instead of starting a browser. The tests' cleanup takes this function
    // away again, as it writes to a local list.
    SetHelpOpener([&](const QUrl &u) {
        opened.append(u);
        return true;
    });
    // No help installed: nothing is opened, and the user is told.
    ShowHelpContext(911);
    QVERIFY(opened.isEmpty());
    QCOMPARE(m_messages.calls.size(), 1);
    QVERIFY(m_messages.calls[0].text.contains(QStringLiteral("\"help\"")));

    // Folder and contents page are spelled in another case than the message's "help", and the
    // addresses expected below keep the spelling on disk.
    touch(m_dir->filePath(QStringLiteral("Help/INDEX.html")));
    touch(m_dir->filePath(QStringLiteral("Help/911.html")));
    ShowHelpContext(HelpFrequentlyAskedQuestions);
    // There is no page 4242, so the contents page opens in its place, the same one
    // ShowHelpContents opens next.
    ShowHelpContext(4242);
    ShowHelpContents();
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened[0], QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("Help/911.html"))));
    QCOMPARE(opened[1], QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("Help/INDEX.html"))));
    QCOMPARE(opened[2], opened[1]);
    QVERIFY(opened[0].isLocalFile());
}

void TestApputil::everyHelpContextHasAPage()
{
    // The pages shipped with the program.
    SetAppDir(QDir(dwTestData(QStringLiteral("../.."))).absolutePath());
    QVERIFY(HelpContentsUrl().isLocalFile());
    // A context added to this list needs a page of that number among the shipped help files.
    const int contexts[] = {911,  1015, 2100,  2101,  2102,  2103,  2104,  2105,  2106,  2107,
                            2108, 3109, 40003, 40004, 40008, 40012, 40013, 40014, 40015};
    // Getting an address back proves little, as a context without a page leads to the contents.
    // The file name must therefore be the number itself, as 2100.html is for 2100.
    for (int c : contexts)
        QVERIFY2(HelpContextUrl(c).fileName() == QString::number(c) + QStringLiteral(".html"),
                 qPrintable(QString::number(c)));
}

void TestApputil::printerChecks_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("no printers") << QStringList() << QString() << false
                                 << "There are no installed printers.\r\nUnable to perform printer related operations";
    // An installed printer is not enough: without a default one the check fails, and with a
    // message of its own.
    QTest::newRow("no default") << QStringList{"Laser"} << QString() << false
                                << "There is no default printer selected.\r\nUnable to perform printer related operations";
    // The default is the second in the list, so taking the first printer for the default would not
    // do.
    QTest::newRow("ready") << QStringList{"Laser", "Ink"} << "Ink" << true << QString();
}

void TestApputil::printerChecks()
{
    QFETCH(QStringList, names);
    QFETCH(QString, defaultName);
    QFETCH(bool, expected);
    QFETCH(QString, message);
    SetPrinterQuery([&] { return TPrinterList{names, defaultName}; });
    // HasDefaultPrinter() must show no box: the single call counted below, or the none when ready,
    // covers both functions.
    QCOMPARE(HasDefaultPrinter(), !defaultName.isEmpty());
    QCOMPARE(CheckPrinters(), expected);
    if (message.isEmpty()) {
        QVERIFY(m_messages.calls.isEmpty());
    } else {
        QCOMPARE(m_messages.calls.size(), 1);
        QCOMPARE(m_messages.calls[0].text, message);
        QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Information"));
    }
}

// Screens of 72 and 96 pixels per inch share the plain section, while 120 and 144 get their number
// appended. A placement stored at 96 is thus not applied at 120, where the same pixels make a
// smaller window.
void TestApputil::placementSection_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QString>("section");
    QTest::newRow("96") << 96 << "TCalendarMain_Placement";
    QTest::newRow("72") << 72 << "TCalendarMain_Placement";
    QTest::newRow("120") << 120 << "TCalendarMain_Placement120";
    QTest::newRow("144") << 144 << "TCalendarMain_Placement144";
}

void TestApputil::placementSection()
{
    QFETCH(int, ppi);
    QFETCH(QString, section);
    QCOMPARE(PlacementSection(QStringLiteral("TCalendarMain"), ppi), section);
}

// A rectangle past the right or bottom edge moves back until it touches that edge; one before the
// left or top edge goes to one pixel inside it. The size never changes.
void TestApputil::keepOnScreen_data()
{
    QTest::addColumn<TRect>("stored");
    QTest::addColumn<TRect>("placed");
    QTest::addColumn<QRect>("screen");
    const QRect primary(0, 0, 1024, 768);
    QTest::newRow("inside") << Rect(10, 20, 500, 400) << Rect(10, 20, 500, 400) << primary;
    // The right edge is 1124 on a screen ending at 1024, so both sides move left by 100: 624
    // becomes 524.
    QTest::newRow("right edge 100 beyond") << Rect(624, 0, 1124, 300) << Rect(524, 0, 1024, 300) << primary;
    // The left side goes to 1, not 0, a shift of 21 that takes the right side from 380 to 401.
    QTest::newRow("left -20") << Rect(-20, 5, 380, 305) << Rect(1, 5, 401, 305) << primary;
    QTest::newRow("bottom beyond") << Rect(0, 600, 200, 868) << Rect(0, 500, 200, 768) << primary;
    QTest::newRow("top negative") << Rect(0, -5, 200, 95) << Rect(0, 1, 200, 101) << primary;
    // At 1100 wide it cannot meet both rules on 1024 pixels. The left one wins, and the right side
    // stays beyond the screen at 1101.
    QTest::newRow("wider than screen ends at left 1") << Rect(0, 0, 1100, 100) << Rect(1, 0, 1101, 100) << primary;
    QTest::newRow("both axes") << Rect(900, 700, 1200, 900) << Rect(724, 568, 1024, 768) << primary;
    // The way from INT_MIN to 1 is 2147483649, more than an int holds, so the shift needs wider
    // arithmetic. The size of 300 by 100 must survive it.
    QTest::newRow("far beyond the integers' ends")
        << Rect(INT_MIN, INT_MAX - 100, INT_MIN + 300, INT_MAX) << Rect(1, 668, 301, 768) << primary;
    QTest::newRow("on a screen beside, at 1024,0") << Rect(1100, 50, 1500, 350) << Rect(1100, 50, 1500, 350)
                                                   << QRect(1024, 0, 800, 600);
    // This screen ends at 1824 and 600: the rectangle moves left by 176 and up by 100, so the
    // limits come from the screen's own edges and not from its size.
    QTest::newRow("beyond that screen's right and bottom")
        << Rect(1600, 400, 2000, 700) << Rect(1424, 300, 1824, 600) << QRect(1024, 0, 800, 600);
    // One pixel inside this screen's corner is -1279, -199; adding the size of 400 by 300 gives
    // -879 and 101.
    QTest::newRow("before a screen at -1280,-200")
        << Rect(-1500, -300, -1100, 0) << Rect(-1279, -199, -879, 101) << QRect(-1280, -200, 1280, 1024);
}

void TestApputil::keepOnScreen()
{
    QFETCH(TRect, stored);
    QFETCH(TRect, placed);
    QFETCH(QRect, screen);
    QCOMPARE(KeepOnScreen(stored, screen), placed);
}

// The screen sharing the largest area with the rectangle is chosen, and the first in the list when
// none shares any.
void TestApputil::placementScreen_data()
{
    QTest::addColumn<TRect>("stored");
    QTest::addColumn<int>("screen");  // index into the screens below
    QTest::newRow("on the primary") << Rect(10, 20, 500, 400) << 0;
    QTest::newRow("on the one to its right") << Rect(1100, 50, 1500, 350) << 1;
    QTest::newRow("at negative coordinates, on the left one") << Rect(-1200, -150, -800, 150) << 2;
    // From 900 to 1200, 124 columns lie on the primary and 176 on the right one. In the next row
    // it is 224 against 76.
    QTest::newRow("across two, more on the right one") << Rect(900, 100, 1200, 400) << 1;
    QTest::newRow("across two, more on the primary") << Rect(800, 100, 1100, 400) << 0;
    // It starts at 650, below the right screen's end at 600, and its left side of 1100 is past the
    // primary, so it touches no screen.
    QTest::newRow("below the right one, on none") << Rect(1100, 650, 1500, 700) << 0;
    QTest::newRow("far away") << Rect(INT_MIN, INT_MIN, INT_MIN + 300, INT_MIN + 200) << 0;
    // The top lies below the bottom, so the height is negative and must not count as area shared
    // with a screen.
    QTest::newRow("edges crossed") << Rect(-99999, 99999, 5, -3) << 0;
}

void TestApputil::placementScreen()
{
    QFETCH(TRect, stored);
    QFETCH(int, screen);
    // The order matters: the rows refer to the screens by index, and the first is the primary that
    // serves as the fallback.
    const QList<QRect> screens{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600), QRect(-1280, -200, 1280, 1024)};
    QCOMPARE(PlacementScreen(stored, screens), screens[screen]);
}

// A window restored on a system of three screens lies on the one it was
// on, wherever that is; a screen no longer there leaves it to the primary.
void TestApputil::placementOnEveryScreen()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The offscreen platform orders its screens by name, the first primary.
    f.write(R"({"screens": [
        {"name": "1 primary", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96},
        {"name": "2 right", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
        {"name": "3 left", "x": -1280, "y": -200, "width": 1280, "height": 1024, "logicalDpi": 96}]})");
    // Closing writes out what is still buffered, so that the child finds the complete file.
    f.close();
    // Qt reads its platform setting when the application starts, so this process cannot change its
    // screens any more. A child started with this environment can have three.
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // The slot is passed as text, so renaming it means changing this string as well.
    const TChildRun run = dwRunTestChild(QStringLiteral("placementOnEveryScreenChild"), env);
    QVERIFY(run.Finished);
    // The child's output goes into the failure message, as its own checks are not otherwise seen
    // here.
    QVERIFY2(run.ExitCode == 0, run.Output.constData());
}

void TestApputil::placementOnEveryScreenChild_data()
{
    QTest::addColumn<QByteArray>("edges");  // Left, Top, Right, Bottom
    QTest::addColumn<QRect>("placed");
    QTest::newRow("on the right screen") << QByteArray("Left=1100\r\nTop=50\r\nRight=1500\r\nBottom=350")
                                         << QRect(1100, 50, 400, 300);
    QTest::newRow("on the left screen, at negative coordinates")
        << QByteArray("Left=-1200\r\nTop=-150\r\nRight=-800\r\nBottom=150") << QRect(-1200, -150, 400, 300);
    // The bottom of 800 is 200 past this screen's end at 600, so the top moves from 500 to 300.
    QTest::newRow("partly below the right screen")
        << QByteArray("Left=1100\r\nTop=500\r\nRight=1500\r\nBottom=800") << QRect(1100, 300, 400, 300);
    // 176 of its 300 columns are on the right screen, so it moves wholly onto that one, to one
    // pixel inside the edge at 1024.
    QTest::newRow("between two, more on the right one")
        << QByteArray("Left=900\r\nTop=100\r\nRight=1200\r\nBottom=400") << QRect(1025, 100, 300, 300);
    // No screen holds this place, so the primary takes it: the window is pushed against the right
    // and bottom edges, at 1024 - 400 = 624 and 768 - 300 = 468.
    QTest::newRow("on a screen since taken away")
        << QByteArray("Left=3000\r\nTop=3000\r\nRight=3400\r\nBottom=3300") << QRect(624, 468, 400, 300);
    // 900 by 700 does not fit on 800 by 600. The stored size is dropped, and the form keeps its
    // 200 by 100, centred at (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    QTest::newRow("too large for its screen: centred on the primary")
        << QByteArray("Left=1100\r\nTop=0\r\nRight=2000\r\nBottom=700") << QRect(412, 334, 200, 100);
}

void TestApputil::placementOnEveryScreenChild()
{
    // An ordinary run of the test program calls this slot too, but without the three screens the
    // rows are made for.
    if (!dwIsTestChild())
        QSKIP("runs only as a child process of placementOnEveryScreen");
    QFETCH(QByteArray, edges);
    QFETCH(QRect, placed);
    // Makes sure the screen file was taken up, and in the expected order, before any placement is
    // judged by it.
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QCOMPARE(PlacementScreens().first(), QRect(0, 0, 1024, 768));
    writeIni("[TPlacementProbe_Placement]\r\n" + edges + "\r\n");
    TPlacementProbe form;
    form.setGeometry(5, 5, 200, 100);
    RestoreWindowPlacement(&form);
    QCOMPARE(form.geometry(), placed);
}

void TestApputil::restorePlacement_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QPoint>("topLeft"); // when not centred
    QTest::addColumn<bool>("maximized");
    QTest::newRow("stored")
        << QByteArray("[TPlacementProbe_Placement]\r\nLeft=30\r\nTop=40\r\nRight=230\r\nBottom=140\r\n")
        << 96 << false << QPoint(30, 40) << false;
    // A bottom of 0 means that nothing is stored, even with the other three edges present.
    QTest::newRow("bottom 0 centres whatever the rest says")
        << QByteArray("[TPlacementProbe_Placement]\r\nLeft=30\r\nTop=40\r\nRight=230\r\nBottom=0\r\n")
        << 96 << true << QPoint() << false;
    QTest::newRow("nothing stored centres") << QByteArray() << 96 << true << QPoint() << false;
    QTest::newRow("96 ppi placement unused at 120")
        << QByteArray("[TPlacementProbe_Placement]\r\nLeft=30\r\nTop=40\r\nRight=230\r\nBottom=140\r\n")
        << 120 << true << QPoint() << false;
    QTest::newRow("120 ppi placement used at 120")
        << QByteArray("[TPlacementProbe_Placement120]\r\nLeft=31\r\nTop=41\r\nRight=231\r\nBottom=141\r\n")
        << 120 << false << QPoint(31, 41) << false;
    QTest::newRow("maximized")
        << QByteArray("[TPlacementProbe_Placement]\r\nLeft=30\r\nTop=40\r\nRight=230\r\nBottom=140\r\nMaximized=1\r\n")
        << 96 << false << QPoint() << true;
}

void TestApputil::restorePlacement()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, ppi);
    QFETCH(bool, centred);
    QFETCH(QPoint, topLeft);
    QFETCH(bool, maximized);
    // A row without text leaves the file out altogether, instead of writing an empty one.
    if (!ini.isEmpty())
        writeIni(ini);
    // Has to precede the restoring, which picks the section by this number.
    SetScreenPixelsPerInch(ppi);
    TPlacementProbe form;
    form.setGeometry(5, 5, 200, 100);
    RestoreWindowPlacement(&form);
    QCOMPARE(form.isMaximized(), maximized);
    // A maximized window has no place of its own to compare, so the row ends here.
    if (maximized)
        return;
    QCOMPARE(form.size(), QSize(200, 100));
    if (centred) {
        const QSize s = PlacementScreens().first().size();
        QCOMPARE(form.geometry().topLeft(), QPoint((s.width() - 200) / 2, (s.height() - 100) / 2));
    } else {
        QCOMPARE(form.geometry().topLeft(), topLeft);
    }
}

void TestApputil::placementRoundTrip()
{
    {
        TPlacementProbe form;
        form.setGeometry(12, 34, 300, 200);
        SaveWindowPlacement(&form);
    }
    TIniFile ini(GetIniFileName());
    // Right and Bottom are the edges just past the window: 12 + 300 = 312 and 34 + 200 = 234.
    // QRect::right() would give 311.
    QCOMPARE(ini.ReadInteger(QStringLiteral("TPlacementProbe_Placement"), QStringLiteral("Right"), 0), 312);
    QCOMPARE(ini.ReadInteger(QStringLiteral("TPlacementProbe_Placement"), QStringLiteral("Bottom"), 0), 234);
    // The default given is true, so a missing key would fail here: false must really have been
    // written.
    QCOMPARE(ini.ReadBool(QStringLiteral("TPlacementProbe_Placement"), QStringLiteral("Maximized"), true), false);
    TPlacementProbe again;
    // A size different from the saved one shows that restoring sets the size as well as the place.
    again.resize(50, 50);
    RestoreWindowPlacement(&again);
    QCOMPARE(again.geometry(), QRect(12, 34, 300, 200));
}

// Edges that make no usable window, being crossed, empty or larger than the screen, lead to
// centring at the form's own size. With false in the last column only the centring check is left
// out.
void TestApputil::damagedPlacementLiesOnScreen_data()
{
    QTest::addColumn<QByteArray>("edges");  // Left, Top, Right, Bottom
    QTest::addColumn<bool>("centred");
    QTest::newRow("edges crossed") << QByteArray("Left=-99999\r\nTop=99999\r\nRight=5\r\nBottom=-3")
                                   << true;
    QTest::newRow("wider than any screen")
        << QByteArray("Left=0\r\nTop=0\r\nRight=32767\r\nBottom=151") << true;
    QTest::newRow("taller than the screen")
        << QByteArray("Left=0\r\nTop=0\r\nRight=300\r\nBottom=20000") << true;
    QTest::newRow("no width") << QByteArray("Left=40\r\nTop=0\r\nRight=40\r\nBottom=100") << true;
    QTest::newRow("not numbers") << QByteArray("Left=x\r\nTop=\x01\r\nRight=300\r\nBottom=200")
                                 << false;
    // The size is a sound 200 by 100, found by subtracting numbers close to the ends of an int.
    // Such a window is moved onto the screen, not centred.
    QTest::newRow("far away, of a size that fits")
        << QByteArray("Left=-2147483648\r\nTop=2147483000\r\nRight=-2147483448\r\nBottom=2147483100")
        << false;
}

void TestApputil::damagedPlacementLiesOnScreen()
{
    QFETCH(QByteArray, edges);
    QFETCH(bool, centred);
    writeIni("[TPlacementProbe_Placement]\r\n" + edges + "\r\n");
    TPlacementProbe form;
    form.setGeometry(5, 5, 200, 100);
    RestoreWindowPlacement(&form);
    const QRect screen = PlacementScreens().first();
    // Holds for every row, whatever was stored: the whole window must lie on the first screen.
    QVERIFY2(screen.contains(form.geometry()), qPrintable(QStringLiteral("%1,%2 %3 x %4")
                                                              .arg(form.x()).arg(form.y())
                                                              .arg(form.width()).arg(form.height())));
    if (centred) {
        QCOMPARE(form.geometry(), QRect(QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2),
                                        QSize(200, 100)));
    }
}

void TestApputil::centerForm()
{
    QWidget main;
    main.setGeometry(100, 50, 800, 600);
    SetMainForm(&main);
    QWidget dialog;
    // Odd sizes pin down the rounding: 599 / 2 gives 299 and 499 / 2 gives 249, so the dialog goes
    // to 399, 299.
    dialog.setGeometry(0, 0, 201, 101);
    CenterForm(&dialog);
    QCOMPARE(dialog.geometry(), QRect(100 + (800 - 201) / 2, 50 + (600 - 101) / 2, 201, 101));

    // Over a maximized main window the dialog is centred on the first screen, not on the 800 by
    // 600 set above.
    main.setWindowState(Qt::WindowMaximized);
    CenterForm(&dialog);
    const QSize s = PlacementScreens().first().size();
    QCOMPARE(dialog.geometry().topLeft(), QPoint((s.width() - 201) / 2, (s.height() - 101) / 2));
}

void TestApputil::preferencesDefaultsWithoutIniFile()
{
    QVERIFY(!QFile::exists(GetIniFileName()));
    TPreferences p = LoadPreferences();
    QCOMPARE(p.MainZoomPercent, 60);
    QCOMPARE(p.PropZoomPercent, 30);
    QCOMPARE(p.DefaultFontName, QStringLiteral("Arial"));
    QCOMPARE(p.DefaultFontSize, 10);
    QCOMPARE(p.DefaultFontBold, false);
    QCOMPARE(p.DefaultFontItalic, false);
    QCOMPARE(p.DefaultFontUnderline, false);
    QCOMPARE(p.DefaultFontStrikeout, false);
    QCOMPARE(p.DefaultFontColor, TColor(0));
    // With no collection on disk there is no spelling to follow, so the built-in one is given.
    QCOMPARE(p.IconFile, GetAppDir() + QStringLiteral("MISC1.ICL"));
    QCOMPARE(p.ShowIconPalette, true);
    QCOMPARE(p.HintsOn, true);
    // Reading the preferences must not create the file; only saving does.
    QVERIFY(!QFile::exists(GetIniFileName()));

    // The icon collection as it is spelled on disk.
    touch(m_dir->filePath(QStringLiteral("misc1.icl")));
    QCOMPARE(LoadPreferences().IconFile, GetAppDir() + QStringLiteral("misc1.icl"));
}

void TestApputil::preferencesRoundTripAndKeyOrder()
{
    TPreferences p;
    p.MainZoomPercent = 80;
    p.DefaultFontName = QStringLiteral("Times New Roman");
    p.DefaultFontSize = 14;
    p.DefaultFontStrikeout = true;
    p.DefaultFontColor = 0x0000FF;
    p.IconFile = QStringLiteral("/opt/icons/Misc2.icl");
    p.ShowIconPalette = false;
    SavePreferences(p);
    QFile f(GetIniFileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares the whole file, so the order of sections and keys, the line ends, and switches
    // written as 0 or 1 are all pinned. Prop=30 and On=1 come from the defaults, and the colour is
    // written in decimal.
    QCOMPARE(f.readAll(), QByteArray("[Zooming]\r\nMain=80\r\nProp=30\r\n"
                                     "[Default Font]\r\nName=Times New Roman\r\nSize=14\r\nBold=0\r\n"
                                     "Italic=0\r\nUnderline=0\r\nStrikeout=1\r\nColor=255\r\n"
                                     "[Icons]\r\nVisible=0\r\nFile=/opt/icons/Misc2.icl\r\n"
                                     "[Hints]\r\nOn=1\r\n"));
    const TPreferences q = LoadPreferences();
    const TFont font = q.DefaultFont();
    QCOMPARE(font.Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(font.Size(), 14);
    QCOMPARE(font.Style(), TFontStyles(fsStrikeOut));
    QCOMPARE(font.Color(), TColor(0x0000FF));
    TPreferences r;
    // The other direction: a font's style set has to be split into the separate switches, with
    // strikeout left off.
    r.SetDefaultFont(TFont(QStringLiteral("Courier New"), 9, fsBold | fsItalic | fsUnderline, clRed));
    QCOMPARE(r.DefaultFontName, QStringLiteral("Courier New"));
    QCOMPARE(r.DefaultFontSize, 9);
    QVERIFY(r.DefaultFontBold && r.DefaultFontItalic && r.DefaultFontUnderline && !r.DefaultFontStrikeout);
    QCOMPARE(r.DefaultFontColor, clRed);
    QCOMPARE(q.MainZoomPercent, 80);
    QCOMPARE(q.DefaultFontName, p.DefaultFontName);
    QCOMPARE(q.DefaultFontSize, 14);
    QCOMPARE(q.DefaultFontStrikeout, true);
    QCOMPARE(q.DefaultFontBold, false);
    QCOMPARE(q.DefaultFontColor, TColor(0x0000FF));
    QCOMPARE(q.IconFile, p.IconFile);
    QCOMPARE(q.ShowIconPalette, false);
}

void TestApputil::damagedPreferencesReadAsDefaults_data()
{
    QTest::addColumn<QByteArray>("ini");
    // The line expected after loading and saving once: a value out of range gives way to the
    // default, while a value at the limit is kept.
    QTest::addColumn<QByteArray>("storedBack");  // the key's line after a save
    QTest::newRow("font size 99999") << QByteArray("[Default Font]\r\nSize=99999\r\n")
                                     << QByteArray("Size=10");
    QTest::newRow("font size 0") << QByteArray("[Default Font]\r\nSize=0\r\n") << QByteArray("Size=10");
    QTest::newRow("font size negative") << QByteArray("[Default Font]\r\nSize=-12\r\n")
                                        << QByteArray("Size=10");
    QTest::newRow("largest font size kept") << QByteArray("[Default Font]\r\nSize=1638\r\n")
                                            << QByteArray("Size=1638");
    QTest::newRow("empty font name") << QByteArray("[Default Font]\r\nName=\r\n")
                                     << QByteArray("Name=Arial");
    // The quotes keep the blanks from being lost as the line is read, so the name arrives as three
    // spaces and must still count as none.
    QTest::newRow("blank font name") << QByteArray("[Default Font]\r\nName=\"   \"\r\n")
                                     << QByteArray("Name=Arial");
    QTest::newRow("binary font name") << QByteArray("[Default Font]\r\nName=\x01\x02\xff\x7f\r\n")
                                      << QByteArray("Name=Arial");
    // 16777216 is one more than 0xFFFFFF, the largest value three colour bytes can hold; the row
    // for white keeps exactly that one.
    QTest::newRow("colour beyond RGB") << QByteArray("[Default Font]\r\nColor=16777216\r\n")
                                       << QByteArray("Color=0");
    QTest::newRow("negative colour") << QByteArray("[Default Font]\r\nColor=-1\r\n")
                                     << QByteArray("Color=0");
    QTest::newRow("white kept") << QByteArray("[Default Font]\r\nColor=16777215\r\n")
                                << QByteArray("Color=16777215");
    // The default path lies in the temporary folder, which differs from run to run, so the row
    // holds a marker that the test replaces.
    QTest::newRow("empty icon file") << QByteArray("[Icons]\r\nFile=\r\n")
                                     << QByteArray("File=<default>");
    QTest::newRow("binary icon file") << QByteArray("[Icons]\r\nFile=\x1b[2J\x00x\r\n")
                                      << QByteArray("File=<default>");
}

void TestApputil::damagedPreferencesReadAsDefaults()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, storedBack);
    storedBack.replace("<default>", DefaultIconFile().toUtf8());
    writeIni(ini);
    // Saving what was loaded makes the value that was read visible in the file, and shows that the
    // damage is not written back.
    SavePreferences(LoadPreferences());
    QFile f(GetIniFileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each line, hence the one added
    // below. Whole lines are compared, so Size=10 cannot be met by Size=1000.
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY2(lines.contains(storedBack + '\r'), storedBack.constData());
}

// Two begins are undone by a single end, so nested work must not expect the wait cursor to last
// until the outer end.
void TestApputil::hourglassIsNotCounted()
{
    BeginHourglass();
    BeginHourglass();
    QVERIFY(HourglassShown());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndHourglass();
    QVERIFY(!HourglassShown());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // An end with nothing shown has to be harmless, as the second of two nested ends always meets
    // that state.
    EndHourglass();
}

// The moc output is included below because the classes with Q_OBJECT are declared in this source
// and not in a header.
DW_TEST_MAIN(TestApputil)
#include "test_apputil.moc"
