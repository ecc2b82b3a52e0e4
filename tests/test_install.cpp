#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Calprop.h"
#include "app/Camain.h"
#include "app/Floater.h"
#include "objects/Kimageb.h"
#include "platform/AppDir.h"
#include "platform/Help.h"
#include "platform/IconListBox.h"
#include "platform/IniFile.h"
#include "ui_Calprop.h"
#include "ui_Kimageb.h"

#include <QCollator>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QUrl>

// The program as a package installs it: `cmake --install` of this build
// into a folder of its own (DESTDIR), prefix /usr. The installed program
// starts and leaves its tree as it was. A copy of this test program put
// beside it finds the shipped data as the program does, from its own
// folder with nothing pointing it elsewhere, and lives through a whole
// main window's life (its preferences written on closing) without writing
// into the tree either.

namespace {

QString sourceDir()
{
    return QDir(QStringLiteral(DW_TEST_DATA "/../..")).absolutePath();
}

// Every file and folder below root, with the size, time and hash of each file.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QByteArray facts = "folder";
        if (info.isFile()) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            facts = QByteArray::number(info.size()) + ' ' +
                    QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                    QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        files.insert(QDir(root).relativeFilePath(info.filePath()), facts);
    }
    return files;
}

// The files below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The keys of the group [Desktop Entry].
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Text);
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programInBinDataInShare();
    void desktopEntryStartsTheProgramInItsDataFolder();
    void programIconDrawsACalendarPage_data();
    void programIconDrawsACalendarPage();
    void windowIconIsTheProgramIconsPicture();
    void installedProgramStartsAndWritesNothingThere();
    void besideTheInstalledProgramTheShippedDataIsFound();

private:
    QString installed(const QString &path) const { return m_dest.filePath(QStringLiteral("usr/") + path); }
    // A child's environment: a home and runtime folder of its own, outside
    // the installed tree, and nothing naming the program folder.
    QProcessEnvironment userEnvironment(const QString &home) const;
    QString startFolder() const;

    QTemporaryDir m_dest;
    QTemporaryDir m_users;
};

void TestInstall::initTestCase()
{
    if (dwIsTestChild())
        return;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), m_dest.path());
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(DW_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(DW_BUILD_DIR), QStringLiteral("--prefix"),
                   QStringLiteral("/usr")});
    QVERIFY(install.waitForFinished(300000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

QProcessEnvironment TestInstall::userEnvironment(const QString &home) const
{
    const QString root = m_users.filePath(home);
    QDir().mkpath(root + QStringLiteral("/run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *key : {"DW_PROGRAM_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QLatin1String(key));
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString TestInstall::startFolder() const
{
    // Where the menu entry starts the program.
    return m_dest.path() + desktopEntry(installed(QStringLiteral("share/applications/datewright.desktop")))
                               .value(QStringLiteral("Path"));
}

void TestInstall::programInBinDataInShare()
{
    QCOMPARE(filesBelow(installed(QStringLiteral("bin"))), QStringList{QStringLiteral("Datewright")});
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/Datewright"))).isExecutable());
    // The shipped data, file for file as the sources hold it.
    QStringList expected;
    for (const QString &f : filesBelow(sourceDir() + QStringLiteral("/data")))
        expected << QStringLiteral("datewright/") + f;
    for (const char *folder : {"help", "Textures"})
        for (const QString &f : filesBelow(sourceDir() + QLatin1Char('/') + QLatin1String(folder)))
            expected << QStringLiteral("datewright/%1/%2").arg(QLatin1String(folder), f);
    expected << QStringLiteral("applications/datewright.desktop")
             << QStringLiteral("icons/hicolor/scalable/apps/datewright.svg");
    expected.sort();
    QCOMPARE(filesBelow(installed(QStringLiteral("share"))), expected);
    QCOMPARE(filesBelow(m_dest.path()).size(), expected.size() + 1);
    for (const QString &f : {QStringLiteral("Borders/Hearts.wls"), QStringLiteral("ClipArt/Cat.wmf"),
                             QStringLiteral("misc1.icl"), QStringLiteral("help/index.html")}) {
        QFile a(sourceDir() + (f.startsWith(QLatin1String("help")) ? QStringLiteral("/") : QStringLiteral("/data/")) + f);
        QFile b(installed(QStringLiteral("share/datewright/") + f));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(f));
    }
}

void TestInstall::desktopEntryStartsTheProgramInItsDataFolder()
{
    const QString entry = installed(QStringLiteral("share/applications/datewright.desktop"));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.waitForFinished(30000), "desktop-file-validate (desktop-file-utils) did not run");
    const QByteArray said = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());

    const QMap<QString, QString> keys = desktopEntry(entry);
    // The program reads no arguments: the entry passes none.
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("Datewright"));
    QCOMPARE(keys.value(QStringLiteral("Path")), QStringLiteral("/usr/share/datewright"));
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("datewright"));
    QVERIFY(QFileInfo(startFolder() + QStringLiteral("/ClipArt")).isDir());
}

void TestInstall::programIconDrawsACalendarPage_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("menu size") << 64;
    QTest::newRow("large") << 256;
}

void TestInstall::programIconDrawsACalendarPage()
{
    QFETCH(int, size);
    const QIcon icon = ProgramIcon();
    // The icon the entry names is the one the windows show.
    QFile entryIcon(installed(QStringLiteral("share/icons/hicolor/scalable/apps/datewright.svg")));
    QFile windowIcon(QStringLiteral(":/datewright.svg"));
    QVERIFY(entryIcon.open(QIODevice::ReadOnly) && windowIcon.open(QIODevice::ReadOnly));
    QCOMPARE(entryIcon.readAll(), windowIcon.readAll());

    // Drawn on a 64-unit page: the red title band (y 7 to 21), a grey day
    // (10..17, 26..32), the red marked day (28..35, 35..41), white paper
    // below the last row (y 51 to 56), nothing beyond the page's shadow.
    const QImage img = icon.pixmap(size, size).toImage();
    QCOMPARE(img.size(), QSize(size, size));
    const double unit = size / 64.0;
    auto at = [&](double x, double y) { return img.pixelColor(int(x * unit), int(y * unit)); };
    QCOMPARE(at(30, 17), QColor(0xc8, 0x31, 0x2b));
    QCOMPARE(at(13.5, 29), QColor(0x9a, 0xa7, 0xb4));
    QCOMPARE(at(31.5, 38), QColor(0xc8, 0x31, 0x2b));
    QCOMPARE(at(31.5, 54), QColor(Qt::white));
    QCOMPARE(at(1, 62).alpha(), 0);
}

void TestInstall::windowIconIsTheProgramIconsPicture()
{
    // The windows' icon is drawn when building: the window system must get
    // the same pixels as from the scalable icon, at the sizes Qt gives it.
    const QIcon window = WindowIcon();
    const QIcon program = ProgramIcon();
    QCOMPARE(window.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    for (const QSize &size : window.availableSizes()) {
        const QImage drawn = window.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), size);
        QCOMPARE(drawn, program.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

void TestInstall::installedProgramStartsAndWritesNothingThere()
{
    const auto before = snapshot(m_dest.path());
    const QProcessEnvironment env = userEnvironment(QStringLiteral("program"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(startFolder());
    program.start(installed(QStringLiteral("bin/Datewright")), {});
    QVERIFY(program.waitForStarted());
    // Past the single-instance guard, it listens for a second start.
    const QString socket = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/Datewright.socket");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);
    // Its window made and shown, it keeps running.
    QVERIFY(!program.waitForFinished(3000));
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));

    QCOMPARE(snapshot(m_dest.path()), before);
    // What it writes goes to the user's folder.
    QVERIFY(QFileInfo(env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share/Datewright")).isDir());
}

void TestInstall::besideTheInstalledProgramTheShippedDataIsFound()
{
    if (!dwIsTestChild()) {
        const QString probe = installed(QStringLiteral("bin/dw-install-probe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
        const auto before = snapshot(m_dest.path());
        QProcessEnvironment env = userEnvironment(QStringLiteral("probe"));
        env.insert(QStringLiteral("DW_TEST_CHILD"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(startFolder());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(probe, {QStringLiteral("besideTheInstalledProgramTheShippedDataIsFound")});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
        QCOMPARE(snapshot(m_dest.path()), before);
        QVERIFY(QFile::remove(probe));
        return;
    }

    // In the copy beside the installed program.
    const QString data =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/datewright")) +
        QLatin1Char('/');
    QCOMPARE(GetDataDir(), data);
    TRecordingMessageService messages;
    TScopedMessageService scoped(&messages);

    // Help.
    QCOMPARE(HelpContentsUrl(), QUrl::fromLocalFile(data + QStringLiteral("help/index.html")));

    // Borders: every shipped one listed, and a chosen one drawn.
    QStringList borders;
    for (QString f : QDir(sourceDir() + QStringLiteral("/data/Borders")).entryList({QStringLiteral("*.wls")}))
        borders << f.chopped(4);
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(borders.begin(), borders.end(), [&](const QString &a, const QString &b) { return order.compare(a, b) < 0; });
    QVERIFY(borders.size() >= 10);
    {
        TCalendarProperties dialog;
        QStringList listed;
        for (int i = 1; i < dialog.Form()->BorderFiles->count(); ++i)
            listed << dialog.Form()->BorderFiles->item(i)->text();
        QCOMPARE(listed, borders);
        TCalendarPanel32 page;
        for (TCalendarLayout layout : {loFullCalendar, LOFullCalendarLS}) {
            page.SetCalendarLayout(layout);
            page.SetWMFBorderFile(borders.last());
            QCOMPARE(page.WMFBorderFile(), borders.last());
            QVERIFY(page.BorderMetafile());
        }
    }

    // Clip art: the picture dialog opens where the menu entry started the
    // program, beside the clip art folder.
    {
        TKImageBrowser browser;
        QCOMPARE(browser.Directory() + QLatin1Char('/'), data);
        QVERIFY(!browser.Form()->DirectoryListBox1->findItems(QStringLiteral("ClipArt"), Qt::MatchEndsWith).isEmpty());
        browser.SetDirectory(data + QStringLiteral("ClipArt"));
        QCOMPARE(browser.Form()->FileListBox1->count(),
                 QDir(sourceDir() + QStringLiteral("/data/ClipArt")).entryList({QStringLiteral("*.wmf")}).size());
    }

    // Collections and preferences: a main window's whole life. The palette
    // shows the shipped collection DW.ini names by default, and closing
    // writes DW.ini into the user's folder.
    {
        TCalendarMain window;
        window.show();
        window.FormActivate();
        QCOMPARE(window.Palette()->IconListBox()->FileName(), data + QStringLiteral("misc1.icl"));
        QVERIFY(window.Palette()->IconListBox()->NumberOfIcons() > 0);
        window.close();
    }
    const QString ini = GetIniFileName();
    QVERIFY2(ini.startsWith(QDir::homePath() + QLatin1Char('/')), qPrintable(ini));
    QCOMPARE(TIniFile(ini).ReadString(QStringLiteral("Icons"), QStringLiteral("File"), QString()),
             data + QStringLiteral("misc1.icl"));
    QCOMPARE(FindResource(QStringLiteral("textures")), data + QStringLiteral("Textures"));
}

DW_TEST_MAIN(TestInstall)
#include "test_install.moc"
