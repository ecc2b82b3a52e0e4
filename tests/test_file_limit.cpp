// The one size limit of the files the program writes and reads back: the
// whole-file reader and the writer at the limit and one byte over, and each
// reader of the program's own files meeting a file beyond it. Files at the
// limit are sparse: they take no room on the disk.

#include "testsupport.h"

#include "app/Recurring.h"
#include "calendar/Calpanel32.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "platform/AppDir.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/IconResources.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// A file of `size` bytes beginning with `head`, the rest a hole.
void putSparse(const QString &path, const QByteArray &head, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(head), head.size());
    QVERIFY(f.resize(size));
}

QByteArray readBack(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFileLimit : public QObject {
    Q_OBJECT
private slots:
    // Sizes are told in the user's language: here American English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void limitIsOneGibibyte();
    void readerAtTheLimit_data();
    void readerAtTheLimit();
    void readerDoesNotTrustAnnouncedSizes();
    void writerAtTheLimit_data();
    void writerAtTheLimit();
    void writerRefusesBeyondTheRealLimit();
    void readersRefuseFilesBeyondTheLimit_data();
    void readersRefuseFilesBeyondTheLimit();
};

void TestFileLimit::limitIsOneGibibyte()
{
    QCOMPARE(kMaxFileBytes, qint64(1073741824));
    QCOMPARE(MaxFileBytes(), kMaxFileBytes);
}

void TestFileLimit::readerAtTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << kMaxFileBytes << true;
    QTest::newRow("one byte over") << kMaxFileBytes + 1 << false;
}

void TestFileLimit::readerAtTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.DWF"));
    putSparse(path, "head", size);
    QByteArray bytes;
    QString error;
    QCOMPARE(ReadWholeFile(path, &bytes, &error), read);
    if (read) {
        QCOMPARE(bytes.size(), size);
        QVERIFY(bytes.startsWith("head"));
        QVERIFY(error.isEmpty());
    } else {
        QVERIFY(bytes.isEmpty());
        QCOMPARE(error, QStringLiteral("Cannot read file ") + path +
                            QStringLiteral(": it takes more than 1.00 GiB"));
    }
}

// A file that announces 0 bytes may hold more, and a device may never end.
void TestFileLimit::readerDoesNotTrustAnnouncedSizes()
{
    QByteArray bytes;
    QVERIFY(ReadWholeFile(QStringLiteral("/proc/self/status"), &bytes));
    QVERIFY2(bytes.startsWith("Name:"), bytes.left(40).constData());

    TScopedFileSizeLimit limit(1 << 16);
    QString error;
    QVERIFY(!ReadWholeFile(QStringLiteral("/dev/zero"), &bytes, &error));
    QCOMPARE(error, QStringLiteral("Cannot read file /dev/zero: it takes more than 64.00 KiB"));
}

void TestFileLimit::writerAtTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("written");
    QTest::newRow("at the limit") << 1000 << true;
    QTest::newRow("one byte over") << 1001 << false;
}

void TestFileLimit::writerAtTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Clipbrd.tmp"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    TScopedFileSizeLimit limit(1000);
    const QByteArray bytes(size, 'x');
    QString error;
    QCOMPARE(WriteFileAtomically(path, bytes, &error), written);
    QCOMPARE(readBack(path), written ? bytes : QByteArray("earlier"));
    if (!written)
        QCOMPARE(error, QStringLiteral("Cannot write file ") + path +
                            QStringLiteral(": it would take 1,001 bytes, more than the 1,000 bytes a file "
                                           "may take to be read back"));
    // Nothing else is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Clipbrd.tmp"});
}

// The limit in force by default stops the writer too. The bytes are never
// touched: the refusal comes before anything is written.
void TestFileLimit::writerRefusesBeyondTheRealLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("May2026.DWF"));
    const QByteArray bytes(qsizetype(kMaxFileBytes + 1), Qt::Uninitialized);
    QString error;
    QVERIFY(!WriteFileAtomically(path, bytes, &error));
    QCOMPARE(error, QStringLiteral("Cannot write file ") + path +
                        QStringLiteral(": it would take 1,073,741,825 bytes, more than the 1,073,741,824 bytes "
                                       "a file may take to be read back"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Each reader of the program's own files gives its usual failure for a
// file one byte beyond the limit, whose first bytes are those of a good one.
void TestFileLimit::readersRefuseFilesBeyondTheLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("document") << "document" << QByteArray("\x01\x02\x04\x02\x01", 5);
    QTest::newRow("style sheet") << "style sheet" << QByteArray("\x01\x02\x04\x02\x02", 5);
    QTest::newRow("object clipboard") << "clipboard" << QByteArray("\x01\x00", 2);
    QTest::newRow("recurring dates") << "recurring" << QByteArray("Birthday@0312\r\n");
    QTest::newRow("DW.ini") << "ini" << QByteArray("[Zooming]\r\nMain=70\r\n");
    QTest::newRow("icon collection") << "icons" << QByteArray("\0\0\1\0\0\0", 6);
    QTest::newRow("page border") << "border" << QByteArray("\xD7\xCD\xC6\x9A", 4);
}

void TestFileLimit::readersRefuseFilesBeyondTheLimit()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, head);
    QTemporaryDir dir;
    SetAppDir(dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Borders")));
    const QString path = dir.filePath(kind == QLatin1String("border") ? QStringLiteral("Borders/Big.wpo")
                                                                       : QStringLiteral("beyond"));
    putSparse(path, head, kMaxFileBytes + 1);
    if (kind == QLatin1String("document") || kind == QLatin1String("style sheet")) {
        TCalendarPanel32 page;
        try {
            if (kind == QLatin1String("document"))
                page.LoadFromFile(path, nullptr);
            else
                page.LoadStyleSheet(path);
            QFAIL("read");
        } catch (const EStreamError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Stream read error"));
        }
    } else if (kind == QLatin1String("clipboard")) {
        QWidget window;
        TKBasePanel panel(&window);
        panel.DeleteClipboardOnDestroy = false;
        TKLabelObjectFiler filer;
        try {
            filer.LoadObjectsFromFile(&window, &panel, path);
            QFAIL("read");
        } catch (const EStreamError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Cannot open file ") + path);
        }
    } else if (kind == QLatin1String("recurring")) {
        try {
            ReadRecurringDatesFile(path);
            QFAIL("read");
        } catch (const EFileError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Unable to read the file"));
        }
    } else if (kind == QLatin1String("ini")) {
        QCOMPARE(TIniFile(path).ReadInteger(QStringLiteral("Zooming"), QStringLiteral("Main"), 60), 60);
    } else if (kind == QLatin1String("icons")) {
        TIconResources icons;
        QVERIFY(!icons.LoadFromFile(path));
        QCOMPARE(icons.Count(), 0);
    } else if (kind == QLatin1String("border")) {
        TCalendarPanel32 page;
        page.SetWMFBorderFile(QStringLiteral("Big"));
        QVERIFY(page.WMFBorderFile().isEmpty());
        QVERIFY(!page.BorderMetafile());
    }
}

DW_TEST_MAIN(TestFileLimit)
#include "test_file_limit.moc"
