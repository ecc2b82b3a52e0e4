// The configuration report a user hands to technical support: its lines,
// labels and order for a pretended system of each kind, the same report
// from this machine's own facts (and nothing secret in it), and copying and
// saving it, a failing save included.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/ConfigInfo.h"
#include "platform/AppDir.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

// QtTest runs init and cleanup around each data row of each test slot, so the recorder is wired in
// and emptied before a row and unhooked after it. Tests can therefore count messages from zero and
// compare exact numbers.
class TestConfigReport : public QObject {
    Q_OBJECT
    TRecordingMessageService m_messages;
private slots:
    void init() { SetMessageService(&m_messages); m_messages.calls.clear(); }
    void cleanup()
    {
        // The tests install pretended systems that live on their own stack. Dropping the pointer
        // here rather than at the end of each test also covers a test that left early through a
        // failed QCOMPARE or QVERIFY.
        SetMessageService(nullptr);
        SetSystemInfo(nullptr);
    }
    void reportLines_data();
    void reportLines();
    void thousands_data();
    void thousands();
    void fromThisSystem();
    void memInfo_data();
    void memInfo();
    void copyToClipboard();
    void saveAs();
    void failingSaveKeepsEarlierFile();
};

namespace {

// A system that tells what it is asked, in the shape of the one named.
struct TPretendSystem : ISystemInfo {
    // The fields with defaults are the facts a test may vary, the rest is fixed in the overrides.
    // Tests set them on the object itself, before or after installing it, because the report asks
    // through the interface.
    TOsVersion os;
    QSize screen{1024, 768};
    // 16 bits per pixel and 96 pixels per inch are what head() and middle() expect to see as
    // "65,535 colors" and "Small Fonts in use". Changing a default here means changing those lines
    // too.
    int bits = 16;
    int ppi = 96;
    QString separator = QStringLiteral(",");
    TOsVersion OsVersion() const override { return os; }
    TProcessorInfo Processor() const override
    {
        // These two numbers must come out as "Processor:  Intel Pentium" in the CPU line, two
        // spaces included.
        TProcessorInfo p;
        p.Architecture = 0;
        p.Type = 586;
        return p;
    }
    QSize ScreenSize() const override { return screen; }
    int ScreenBitsPerPixel() const override { return bits; }
    int ScreenPixelsPerInch() const override { return ppi; }
    TMemoryStatus Memory() const override
    {
        // The amounts differ in length to exercise the grouping: 999 takes no separator, 100000
        // takes one, 1048576 takes two and 2147352576 takes three. No two are alike, so swapping a
        // total with its available amount would show up.
        TMemoryStatus m;
        m.MemoryLoad = 42;
        m.TotalPhys = 33554432;
        m.AvailPhys = 1048576;
        m.TotalPageFile = 100000;
        m.AvailPageFile = 999;
        m.TotalVirtual = 2147352576;
        m.AvailVirtual = 2000000000;
        return m;
    }
    QString UserLanguage() const override { return QStringLiteral("English (United States)"); }
    QString SystemLanguage() const override { return QStringLiteral("German (Germany)"); }
    QString UserCountry() const override { return QStringLiteral("USA"); }
    QString SystemCountry() const override { return QStringLiteral("DEU"); }
    QString ShortDateFormat() const override { return QStringLiteral("M/d/yy"); }
    QString LongDateFormat() const override { return QStringLiteral("dddd, MMMM dd, yyyy"); }
    QString ShortTimeFormat() const override { return QStringLiteral("h:mm"); }
    QString LongTimeFormat() const override { return QStringLiteral("h:mm:ss AP"); }
    QString LongDate(const QDate &date) const override
    {
        // The made-up prefix proves that the first report line came through this interface. A date
        // formatted directly by Qt's locale would lack the word and fail against head().
        return QStringLiteral("long ") + date.toString(Qt::ISODate);
    }
    QString ThousandsSeparator() const override { return separator; }
    QString SystemIniValue(const QString &section, const QString &key) const override
    {
        // Sections and keys outside this short list give an empty string, as a missing entry
        // would. The report still prints the label then, which is why the expected keyboard line
        // ends right after its tab.
        if (section != QLatin1String("boot.description"))
            return {};
        if (key == QLatin1String("display.drv"))
            return QStringLiteral("vga.drv");
        if (key == QLatin1String("mouse.drv"))
            return QStringLiteral("mouse.drv");
        return {};  // no keyboard.typ
    }
    TIniLines WinIniSection(const QString &section) const override
    {
        // The order of the entries matters: the report is expected to repeat them as name=value in
        // this order, the printer before the fax. A section not known here yields no entries and
        // leaves its header standing alone.
        if (section == QLatin1String("Devices"))
            return {{QStringLiteral("HP LaserJet"), QStringLiteral("HPPCL5MS,LPT1:")},
                    {QStringLiteral("Fax"), QStringLiteral("FAXDRV,COM1:")}};
        if (section == QLatin1String("intl"))
            return {{QStringLiteral("sCountry"), QStringLiteral("United States")}};
        return {};
    }
};

TPreferences somePreferences()
{
    // The values are picked so that each can be told apart in tail(): two different zoom figures,
    // and flags that are not all alike. Together they must give "80/40" and "Times New
    // Roman,12,1,0,1,255", where the 0 between bold and underline is a style left at its default.
    TPreferences p;
    p.MainZoomPercent = 80;
    p.PropZoomPercent = 40;
    p.DefaultFontName = QStringLiteral("Times New Roman");
    p.DefaultFontSize = 12;
    p.DefaultFontBold = true;
    p.DefaultFontUnderline = true;
    p.DefaultFontStrikeout = true;  // not listed
    p.DefaultFontColor = 255;
    p.IconFile = QStringLiteral("/opt/dw/MISC1.ICL");
    p.ShowIconPalette = false;
    p.HintsOn = true;
    return p;
}

QStringList report(const TPreferences &prefs = somePreferences())
{
    // The lines are read back from the dialog itself, so what is compared is what a user would
    // see. The dialog is never shown. Whatever SetSystemInfo last installed supplies the facts, so
    // a pretended system has to be set before calling this.
    TConfigurationInfo dialog;
    WriteConfigurationReport(dialog, prefs, VersionText);
    return dialog.Lines();
}

// The lines every kind of system shares, before and after the parts that
// differ.
QStringList head(const QString &windows)
{
    // Each label is padded to 13 characters before its tab, here and in the other lists. The
    // padding is part of the expected text, so a changed space count fails the comparison.
    return {QStringLiteral("long ") + QDate::currentDate().toString(Qt::ISODate),
            "",
            "[Product]",
            "Program:     \tDatewright",
            "Version:     \t3.2j",
            "",
            "[Environment]",
            "Windows:     \t" + windows,
            "CPU:         \tProcessor:  Intel Pentium",
            "Video:       \t1024 x 768 x 65,535 colors"};
}

QStringList middle()
{
    // These lines restate the fixed answers of TPretendSystem with its default comma as separator.
    // Edit the two together.
    return {"Font:        \tSmall Fonts in use",
            "Memory Load: \t42",
            "Phys Memory: \tTotal: 33,554,432;    Available: 1,048,576",
            "Page File:   \tTotal: 100,000;    Available: 999",
            "Virt Memory: \tTotal: 2,147,352,576;    Available: 2,000,000,000",
            "Language:    \tUser: English (United States);    System: German (Germany)",
            "Country:     \tUser: USA;    System: DEU",
            "Date Format: \tShort: M/d/yy;    Long: dddd, MMMM dd, yyyy",
            "Time Format: \tShort: h:mm;    Long: h:mm:ss AP"};
}

QStringList tail()
{
    // The leading empty string is the blank line that sets this section off. On the Windows 95 and
    // 98 rows it follows the blank that ends the WIN.INI lines, so two blank lines stand there,
    // while the NT row has one.
    return {"",
            "[DW.INI]",
            "",
            "LastZoom:    \t80/40",
            "DeFFont      \tTimes New Roman,12,1,0,1,255",
            "LastIconFile:\t/opt/dw/MISC1.ICL",
            "IconShowing :\t0",
            "ShowHint:   :\t1"};
}

}  // namespace

void TestConfigReport::reportLines_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("expected");
    // These lines belong between the video line and the font line, which is why head() and
    // middle() are separate lists.
    const QStringList iniLines{"Video Driver:\tvga.drv", "Keyboard:    \t", "Mouse:       \tmouse.drv"};
    // The WIN.INI sections: headers even for sections that are missing.
    const QStringList winIni{"",
                             "[PrinterPorts]",
                             "",
                             "[Devices]",
                             "HP LaserJet=HPPCL5MS,LPT1:",
                             "Fax=FAXDRV,COM1:",
                             "",
                             "[Ports]",
                             "",
                             "[International]",
                             "sCountry=United States",
                             ""};
    // Platform 1 is split by the minor version: 0 must be named Windows 95 and 10 must be named
    // Windows 98. The space after the build number is part of the line.
    QTest::newRow("Windows 95")
        << 1 << 0
        << head("Windows 95 version 4.0 build:950 ") + iniLines + middle() + winIni + tail();
    QTest::newRow("Windows 98")
        << 1 << 10
        << head("Windows 98 version 4.10 build:950 ") + iniLines + middle() + winIni + tail();
    // The NT family has neither SYSTEM.INI nor WIN.INI lines.
    QTest::newRow("NT") << 2 << 0 << head("Windows NT version 4.0 build:950 ") + middle() + tail();
}

void TestConfigReport::reportLines()
{
    QFETCH(int, platform);
    QFETCH(int, minor);
    QFETCH(QStringList, expected);
    TPretendSystem sys;
    sys.os.PlatformId = platform;
    sys.os.Major = 4;
    sys.os.Minor = minor;
    sys.os.Build = 0x04000000 | 950;  // only the low 16 bits count
    SetSystemInfo(&sys);
    const QStringList lines = report();
    // Comparing line by line up to the shorter list makes a failure show the first line that
    // differs. The sizes are compared afterwards, since a missing or surplus line at the end would
    // pass the loop unnoticed.
    for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
        QCOMPARE(lines[i], expected[i]);
    QCOMPARE(lines.size(), expected.size());
}

void TestConfigReport::thousands_data()
{
    // The rows sit on the edges of grouping: 999 stays whole and 1000 becomes "1,000". The
    // negative number must give "-1,234,567", with no separator straight after the sign. 16 GiB is
    // 17179869184, which needs 64-bit arithmetic and three separators.
    QTest::addColumn<qint64>("value");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("three digits") << qint64(999);
    QTest::newRow("four digits") << qint64(1000);
    QTest::newRow("negative") << qint64(-1234567);
    // Memory beyond 2^31 bytes stays positive.
    QTest::newRow("16 GiB") << (qint64(16) << 30);
}

void TestConfigReport::thousands()
{
    QFETCH(qint64, value);
    TPretendSystem sys;
    SetSystemInfo(&sys);
    // QLocale serves as an independent reference for the grouping, so no expected strings need to
    // be written by hand.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(TConfigurationInfo::FormatThousands(value), us.toString(value));
    // The separator changes while the same system stays installed. FormatThousands must therefore
    // ask for it on each call, as a value kept from the first call would still print commas.
    sys.separator = QStringLiteral(".");
    const QLocale de(QLocale::German, QLocale::Germany);
    QCOMPARE(TConfigurationInfo::FormatThousands(value), de.toString(value));
}

void TestConfigReport::fromThisSystem()
{
    // A secret in the environment never reaches the report.
    qputenv("DW_TEST_SECRET", "hunter2-s3cr3t");
    // No pretended system is set here, so the report is built from the real one. This relies on
    // cleanup having removed whatever an earlier test installed.
    const QStringList lines = report();
    // The variable is removed before the first check, since a failing QVERIFY returns at once and
    // would leave it in the environment for the tests that follow.
    qunsetenv("DW_TEST_SECRET");
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY(!all.contains(QStringLiteral("hunter2")));
    QVERIFY(!all.contains(QString::fromLocal8Bit(qgetenv("PATH"))));

    // The labels stand in their order whatever this system fills in.
    const QStringList labels{"[Product]",     "Program:     \t", "Version:     \t",
                             "[Environment]", "Windows:     \t", "CPU:         \t",
                             "Video:       \t", "Font:        \t", "Memory Load: \t",
                             "Phys Memory: \t", "Page File:   \t", "Virt Memory: \t",
                             "Language:    \t", "Country:     \t", "Date Format: \t",
                             "Time Format: \t", "[DW.INI]",        "LastZoom:    \t",
                             "DeFFont      \t", "LastIconFile:\t", "IconShowing :\t",
                             "ShowHint:   :\t"};
    // The index moves forward and is never reset, so a label standing earlier than its place in
    // the list is not found again. Lines between two labels are skipped, which lets the test pass
    // with or without the SYSTEM.INI and WIN.INI parts. Running off the end names the missing
    // label.
    qsizetype at = 0;
    for (const QString &label : labels) {
        while (at < lines.size() && !lines[at].startsWith(label))
            ++at;
        QVERIFY2(at < lines.size(), qPrintable(label));
    }
    QCOMPARE(lines.last(), QStringLiteral("ShowHint:   :\t1"));
    QCOMPARE(lines.first(), QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat));

    // The facts are this machine's: its screen and its locale's formats.
    // Colours by bits per pixel, grouped in thousands by the locale's
    // separator.
    const QString sep = QLocale::system().groupSeparator();
    auto grouped = [&](const QStringList &groups) { return groups.join(sep); };
    // The table is written out rather than computed because the figures follow no single formula:
    // 15 bits give 32,768 but 16 bits give 65,535, and 24 and 32 bits share 16,777,216.
    const QMap<int, QString> colors{{1, "2"},
                                    {4, "16"},
                                    {8, "256"},
                                    {15, grouped({"32", "768"})},
                                    {16, grouped({"65", "535"})},
                                    {24, grouped({"16", "777", "216"})},
                                    {32, grouped({"16", "777", "216"})}};
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A depth missing from the table would yield an empty string below and fail with a puzzling
    // text. Checking first reports the depth itself.
    QVERIFY2(colors.contains(screen->depth()), qPrintable(QString::number(screen->depth())));
    QVERIFY(lines.contains(QStringLiteral("Video:       \t%1 x %2 x %3 colors")
                               .arg(screen->size().width())
                               .arg(screen->size().height())
                               .arg(colors.value(screen->depth()))));
    QVERIFY(lines.contains(QStringLiteral("Font:        \tSmall Fonts in use")));  // 96 ppi
    QVERIFY(lines.contains(QStringLiteral("Date Format: \tShort: ")
                           + QLocale::system().dateFormat(QLocale::ShortFormat)
                           + QStringLiteral(";    Long: ")
                           + QLocale::system().dateFormat(QLocale::LongFormat)));
    // Where this file cannot be opened, as on systems without /proc, the memory figures go
    // unchecked and the test still passes.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        // MemTotal in kB, as the kernel reports it, and its own figure of
        // available memory (which moves a little between two readings).
        qint64 totalKb = 0, availableKb = 0;
        for (const QByteArray &l : meminfo.readAll().split('\n')) {
            // simplified() folds the padding, so "MemTotal:       16384000 kB" splits into three
            // fields with the number in the second. value() returns an empty array for a missing
            // field, which keeps the empty piece after the last newline harmless.
            const QList<QByteArray> f = l.simplified().split(' ');
            if (f.value(0) == "MemTotal:") totalKb = f.value(1).toLongLong();
            if (f.value(0) == "MemAvailable:") availableKb = f.value(1).toLongLong();
        }
        const QString physLine = lines.filter(QStringLiteral("Phys Memory:")).value(0);
        // The number is grouped with commas first and the commas are then exchanged for this
        // locale's separator. 16384000 kB becomes 16777216000 bytes and reads "16,777,216,000"
        // under a comma locale. The semicolon appended below makes sure that the total ends there.
        const QString total = QLocale(QLocale::English, QLocale::UnitedStates)
                                  .toString(totalKb * 1024)
                                  .replace(QLatin1Char(','), sep);
        QVERIFY2(physLine.startsWith(QStringLiteral("Phys Memory: \tTotal: ") + total + QLatin1Char(';')),
                 qPrintable(physLine));
        QString shown = physLine.section(QStringLiteral("Available: "), 1);
        shown.remove(QLocale::system().groupSeparator());
        const double reported = shown.toDouble();
        QVERIFY2(availableKb > 0 && qAbs(reported - availableKb * 1024.0) < availableKb * 1024.0 * 0.1,
                 qPrintable(physLine + QStringLiteral(" against MemAvailable %1 kB").arg(availableKb)));
    }
}

void TestConfigReport::memInfo_data()
{
    // In the columns, -1 means that the value could not be told. The first row expects a load of
    // 26: 4384000 of 16384000 kB are in use, 26.76 percent, cut down rather than rounded. Its
    // free, buffer and cache figures add up to 11968128, so using the sum instead of MemAvailable
    // would be noticed.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("totalKb");
    QTest::addColumn<qint64>("availableKb");
    QTest::addColumn<qint64>("swapKb");
    QTest::addColumn<qint64>("swapFreeKb");
    QTest::addColumn<int>("load");
    // Most of the memory holds the page cache: it counts as available.
    QTest::newRow("page cache") << QByteArray("MemTotal:       16384000 kB\n"
                                              "MemFree:         1000000 kB\n"
                                              "MemAvailable:   12000000 kB\n"
                                              "Buffers:           44512 kB\n"
                                              "Cached:         10923616 kB\n"
                                              "SwapTotal:       2097148 kB\n"
                                              "SwapFree:        1048576 kB\n")
                                << 16384000LL << 12000000LL << 2097148LL << 1048576LL << 26;
    // Without a MemAvailable line the available memory is the sum 100 + 50 + 250 = 400 kB. 600 of
    // 1000 kB are then in use, a load of 60. The missing swap lines leave both swap figures
    // unknown.
    QTest::newRow("older kernel: free, buffers and cache")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n")
        << 1000LL << 400LL << -1LL << -1LL << 60;
    QTest::newRow("empty") << QByteArray() << -1LL << -1LL << -1LL << -1LL << -1;
    // Each line is spoiled differently: a letter inside the number, a number too big for 64 bits,
    // a missing unit, a negative amount and no amount at all. A bad line must give "unknown", not
    // 0 or a partly read number.
    QTest::newRow("damaged numbers")
        << QByteArray("MemTotal: 12x4 kB\nMemAvailable: 9999999999999999999999 kB\n"
                      "SwapTotal: 20\nSwapFree: -5 kB\nMemFree:\n")
        << -1LL << -1LL << -1LL << -1LL << -1;
    // Both amounts are passed on as read. Just the load is withheld, since the used share would
    // come out negative.
    QTest::newRow("available beyond total gives no load")
        << QByteArray("MemTotal: 100 kB\nMemAvailable: 200 kB\n") << 100LL << 200LL << -1LL << -1LL
        << -1;
    // The long run of blanks pushes MemAvailable past the limit, so it must be treated as absent
    // although it is well formed. The total before it still counts.
    QTest::newRow("only the first 64 KiB are read")
        << QByteArray("MemTotal: 2048 kB\n") + QByteArray(64 * 1024, ' ') +
               QByteArray("\nMemAvailable: 1024 kB\n")
        << 2048LL << -1LL << -1LL << -1LL << -1;
}

void TestConfigReport::memInfo()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, totalKb);
    QFETCH(qint64, availableKb);
    QFETCH(qint64, swapKb);
    QFETCH(qint64, swapFreeKb);
    QFETCH(int, load);
    // The unknown mark is passed through unscaled, as multiplying it would expect -1024 instead of
    // -1.
    auto bytes = [](qint64 kb) { return kb < 0 ? -1 : kb * 1024; };
    const TMemoryStatus m = ParseMemInfo(text);
    QCOMPARE(m.TotalPhys, bytes(totalKb));
    QCOMPARE(m.AvailPhys, bytes(availableKb));
    QCOMPARE(m.TotalPageFile, bytes(swapKb));
    QCOMPARE(m.AvailPageFile, bytes(swapFreeKb));
    QCOMPARE(m.MemoryLoad, load);
}

void TestConfigReport::copyToClipboard()
{
    TPretendSystem sys;
    sys.os.PlatformId = 2;
    SetSystemInfo(&sys);
    TConfigurationInfo dialog;
    WriteConfigurationReport(dialog, somePreferences(), VersionText);
    // Emptying the clipboard first makes sure that the text found afterwards was put there by the
    // click.
    QGuiApplication::clipboard()->clear();
    dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    // Splitting at line feeds must give back exactly the dialog's lines. A line feed after the
    // last line would add an empty element and fail here.
    QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')), dialog.Lines());
    QCOMPARE(m_messages.calls.size(), 1);
    QCOMPARE(m_messages.calls[0].text, QStringLiteral("Information copied to Windows clipboard"));
    QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Configuration Information"));
    QCOMPARE(m_messages.calls[0].flags, MB_OK | MB_ICONINFORMATION);
}

void TestConfigReport::saveAs()
{
    TPretendSystem sys;
    sys.os.PlatformId = 1;
    SetSystemInfo(&sys);
    QTemporaryDir dir;
    // The proposed folder is checked against the program's directory below, so this has to be set
    // before the button is clicked.
    SetAppDir(dir.path());
    TConfigurationInfo dialog;
    WriteConfigurationReport(dialog, somePreferences(), VersionText);
    const QString file = dir.filePath(QStringLiteral("ConfigInfo.txt"));
    TRecordingFileDialogService dialogs;
    TScopedFileDialogService scopedDialogs(&dialogs);
    dialogs.answers = {file};
    dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    // The directory is reset before the first check, because a failing check returns at once and
    // would leave later tests pointing at a temporary folder that is gone.
    SetAppDir(QString());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].request.Folder, dir.path() + QLatin1Char('/'));
    QCOMPARE(dialogs.calls[0].request.ProposedName, QStringLiteral("ConfigInfo.txt"));

    // The lines as shown, tabs kept, each ended by CR LF.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The expected bytes are built from the dialog's own lines as UTF-8, and the file is read
    // without text mode so that the CR LF pairs are compared as stored.
    QByteArray expected;
    for (const QString &line : dialog.Lines())
        expected += line.toUtf8() + "\r\n";
    QCOMPARE(bytes, expected);
    QVERIFY(bytes.contains("Windows:     \tWindows 95 "));
    QCOMPARE(m_messages.calls.size(), 1);
    QCOMPARE(m_messages.calls[0].text, QStringLiteral("Information was saved as: ") + file);
    QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Configuration Information"));

    // Cancelling the save dialog writes nothing and says nothing.
    QVERIFY(QFile::remove(file));
    // The single answer was used up by the first click, so this request gets none and counts as
    // cancelled. The file was removed just before, otherwise its mere presence would prove
    // nothing, and the message count must stay at 1.
    dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(m_messages.calls.size(), 1);
}

void TestConfigReport::failingSaveKeepsEarlierFile()
{
    TPretendSystem sys;
    SetSystemInfo(&sys);
    QTemporaryDir dir;
    TConfigurationInfo dialog;
    WriteConfigurationReport(dialog, somePreferences(), VersionText);
    TRecordingFileDialogService dialogs;
    TScopedFileDialogService scopedDialogs(&dialogs);
    // One answer is queued per click, so each call is one complete save attempt to the given path.
    // The dialog and its lines are shared by the attempts.
    auto saveTo = [&](const QString &file) {
        dialogs.answers = {file};
        dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    };

    // A folder that is a regular file: no one, root included, writes there.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        // The inner block closes the file before the save is tried.
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    saveTo(plain + QStringLiteral("/ConfigInfo.txt"));
    QCOMPARE(m_messages.calls.size(), 1);
    // The message has to name the path, so that the user can tell which place refused the file. It
    // must also not begin like the success message.
    QVERIFY2(m_messages.calls[0].text.contains(plain), qPrintable(m_messages.calls[0].text));
    QVERIFY(!m_messages.calls[0].text.startsWith(QStringLiteral("Information was saved")));
    QCOMPARE(m_messages.calls[0].flags & MB_ICONERROR, MB_ICONERROR);

    // A full disk (a file size limit in a child) leaves the earlier report.
    if (dwIsTestChild()) {
        // The child process runs this same function: it repeats the attempt above, then saves over
        // the parent's file under the size limit. Two messages are expected because the first
        // attempt was counted too.
        saveTo(qEnvironmentVariable("DW_REPORT_FILE"));
        QCOMPARE(m_messages.calls.size(), 2);
        QVERIFY(!m_messages.calls[1].text.startsWith(QStringLiteral("Information was saved")));
        // Leaving here keeps the child from going on to start a child of its own.
        return;
    }
    const QString earlier = dir.filePath(QStringLiteral("ConfigInfo.txt"));
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier report\r\n");
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("DW_REPORT_FILE"), earlier);
    const TChildRun run = dwRunTestChild(QStringLiteral("failingSaveKeepsEarlierFile"), env, 100);
    // The child's own checks reach the parent through the exit code alone, so its output is
    // attached to the failure text.
    QVERIFY2(run.Finished && run.ExitCode == 0, run.Output.constData());
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier bytes must be there unchanged: neither emptied, nor cut short, nor mixed with
    // the beginning of the new report.
    QCOMPARE(f.readAll(), QByteArray("earlier report\r\n"));
}

DW_TEST_MAIN(TestConfigReport)
#include "test_config_report.moc"
