// Saving: the one atomic writer, and every kind of file the program saves
// meeting a full disk. The disk is filled for real in a child process whose
// files cannot grow beyond a few hundred bytes.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Calprop.h"
#include "app/Camain.h"
#include "app/Camainsvc.h"
#include "app/Recd.h"
#include "calendar/Calfiles.h"
#include "pageobject_fixture.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "ui_Calprop.h"
#include "ui_Recd.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// An unreadable or missing file yields a marker, not empty bytes, so a test that expects an empty
// file cannot pass when the file is gone.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Test fixtures are written with the writer under test only where that
// is the point; elsewhere with plain Qt.
void putFile(const QString &path, const QByteArray &bytes)
{
    // A failed check here returns only from this helper; the calling test carries on with the
    // failure recorded. The destructor closes the file, so the bytes are flushed before the caller
    // goes on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Lists temporary files with the .dw- prefix that a save left behind. Names starting with a dot
// count as hidden on Unix, so without QDir::Hidden the list would be empty even when such files
// exist.
QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral(".dw-*")}, QDir::Files | QDir::Hidden);
}

// Takes the system's own wording for an errno value, so expectations match whatever text the
// platform gives.
QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The texts of the message boxes and errors a child saw, one per line.
void report(const QString &key, const QString &value)
{
    // A message may hold line breaks, which would split one report over several lines. Each
    // carriage return and each line feed becomes a bar, so "a\r\nb" is printed as "a||b".
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
    QTextStream(stdout) << key << '=' << v << Qt::endl;
}

} // namespace

// Qt Test runs each private slot, feeding it the rows of the slot with the same name plus _data.
// This means child() is also called in an ordinary run, where it skips itself.
class TestSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterTestClasses(); }
    void writerReplacesWhole_data();
    void writerReplacesWhole();
    void writerKeepsPermissionsAndLinks();
    void refusedWritesKeepEarlierFile_data();
    void refusedWritesKeepEarlierFile();
    void fullDiskKeepsEarlierFile_data();
    void fullDiskKeepsEarlierFile();
    void child();
};

void TestSaves::writerReplacesWhole_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("bytes");
    // An empty first column means that no file exists beforehand, since writerReplacesWhole then
    // creates none.
    QTest::newRow("new file") << QByteArray() << QByteArray("calendar");
    QTest::newRow("longer file over a shorter one") << QByteArray("ab") << QByteArray(70000, 'x');
    // Catches a write in place without truncation: one byte over 5000 would leave "z" followed by
    // 4999 old bytes.
    QTest::newRow("shorter file over a longer one") << QByteArray(5000, 'y') << QByteArray("z");
    QTest::newRow("empty file") << QByteArray("something") << QByteArray();
}

void TestSaves::writerReplacesWhole()
{
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.dwf"));
    if (!earlier.isEmpty())
        putFile(file, earlier);
    // Success must leave the caller's string alone, so it starts with a text that the comparison
    // below can recognise.
    QString error = QStringLiteral("untouched");
    QVERIFY(WriteFileAtomically(file, bytes, &error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(readFile(file), bytes);
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestSaves::writerKeepsPermissionsAndLinks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DW.ini"));
    putFile(file, "[S]\r\n");
    // An explicit mode is set because a freshly created replacement would otherwise get its
    // permissions from the defaults and the umask.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    QVERIFY(WriteFileAtomically(file, "[T]\r\n"));
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    // st_mode also carries the file type, so a regular file with this mode reads 0100640. The mask
    // keeps the permission and special bits, leaving 0640.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));

    // A link is written through: it stays a link to the new contents.
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    QVERIFY(QFile::link(file, link));
    QVERIFY(WriteFileAtomically(link, "[U]\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    // Read through the real name, not the link. Had the writer replaced the link with a regular
    // file, this one would still hold "[T]".
    QCOMPARE(readFile(file), QByteArray("[U]\r\n"));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestSaves::refusedWritesKeepEarlierFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("err");
    // The folder "none" is never created, whereas "plain" and "folder" in the next rows are set up
    // by the test itself.
    QTest::newRow("missing folder") << "none/doc.dwf" << ENOENT;
    QTest::newRow("path through a regular file") << "plain/doc.dwf" << ENOTDIR;
    QTest::newRow("over a folder") << "folder" << EISDIR;
}

void TestSaves::refusedWritesKeepEarlierFile()
{
    QFETCH(QString, target);
    QFETCH(int, err);
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("plain")), "earlier");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString file = dir.filePath(target);
    QString error;
    QVERIFY(!WriteFileAtomically(file, "new bytes", &error));
    // The message must name the full path as well as the system's reason; either alone is not
    // enough.
    QVERIFY2(error.contains(file) && error.contains(reason(err)), qPrintable(error));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("plain"))), QByteArray("earlier"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QCOMPARE(leftovers(dir.path()), QStringList());
}

// Each kind of file, saved by the part of the program that saves it, onto
// a disk that is full after 100 bytes.
void TestSaves::fullDiskKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("reported");
    // The child runs into a limit on file size, which the system reports as EFBIG, not as the
    // ENOSPC of a truly full disk.
    const QStringList told = {QStringLiteral("Cannot write file"), QStringLiteral("<file>"),
                              reason(EFBIG)};
    QTest::newRow("the writer") << "writer" << "plain.bin" << (QStringList{"ok=0"} + told);
    // A failed save must leave the document marked as modified, or the user could close it and
    // lose the changes.
    QTest::newRow("document") << "document" << "May2026.DWF"
                              << (QStringList{"ok=0", "modified=1", "Unable to save <file>"} + told);
    QTest::newRow("style sheet") << "stylesheet" << "MyStyle.DWS"
                                 << (QStringList{"Unable to save <file>"} + told);
    QTest::newRow("DW.ini") << "ini" << "DW.ini" << told;
    QTest::newRow("DWRECUR.DAX") << "recurring" << "DWRECUR.DAX" << told;
    // The list editor's OK keeps the dialog open.
    QTest::newRow("recurring-dates editor")
        << "recurringEditor" << "DWRECUR.DAX"
        << (QStringList{"result=0", "Unable to save the recurring dates."} + told);
    QTest::newRow("object clipboard") << "clipboard" << "Clipbrd.tmp" << told;
    // For the export only the returned result is checked; no message text is required.
    QTest::newRow("JPG export") << "export" << "May2026.JPG" << QStringList{"written=0"};
    QTest::newRow("print to a PDF file") << "print" << "May2026.pdf" << (QStringList{"ok=0"} + told);
}

void TestSaves::fullDiskKeepsEarlierFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QStringList, reported);
    QTemporaryDir dir;
    const QString file = dir.filePath(fileName);
    QByteArray earlier;
    if (kind == QLatin1String("document")) {
        TCalendarPanel32 page;
        page.SetUserTitle(QStringLiteral("Earlier"));
        // Built from a real document, because the file is loaded again at the end to prove that it
        // still opens.
        earlier = CalendarDocumentBytes(page.Document());
    } else if (kind == QLatin1String("stylesheet")) {
        earlier = StyleSheetBytes(TCalendarPanel32().Document());
    } else if (kind == QLatin1String("ini")) {
        earlier = "[Zooming]\r\nMain=70\r\n";
    } else if (kind == QLatin1String("recurring")) {
        earlier = "Birthday@0312\r\n";
        // The child's start converts this older list, so both files exist and both must survive
        // the failed conversion.
        putFile(dir.filePath(QStringLiteral("DWRECUR.DAT")), "1225Christmas Day\r\n0704Independence Day\r\n");
    } else if (kind == QLatin1String("recurringEditor")) {
        earlier = QByteArray("Keep me").leftJustified(120, ' ') + "@0101     \r\n";
    } else {
        earlier = "earlier bytes";
    }
    // Written by the parent, which is not under the limit, so the earlier contents may be longer
    // than 100 bytes. The recurring-dates record, for example, has 120 + 10 + 2 = 132.
    putFile(file, earlier);

    // These three variables tell the child what to save and where; child() reads them back by the
    // same names.
    QProcessEnvironment env;
    env.insert(QStringLiteral("DW_SAVE_KIND"), kind);
    env.insert(QStringLiteral("DW_SAVE_DIR"), dir.path());
    env.insert(QStringLiteral("DW_SAVE_FILE"), file);
    const TChildRun run = dwRunTestChild(QStringLiteral("child"), env, 100);
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    const QString out = QString::fromLocal8Bit(run.Output);
    // Iterates by value because the placeholder is replaced in the copy.
    for (QString text : reported) {
        text.replace(QStringLiteral("<file>"), file);
        QVERIFY2(out.contains(text), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(text, out)));
    }
    QCOMPARE(readFile(file), earlier);
    QCOMPARE(leftovers(dir.path()), QStringList());
    if (kind == QLatin1String("document")) {
        // It still opens.
        TCalendarPanel32 page;
        page.LoadFromFile(file, nullptr);
        QCOMPARE(page.UserTitle(), QStringLiteral("Earlier"));
    }
    // The old list is the source of the conversion. Removing it after a failed write would lose
    // its dates, as the new file still holds only the earlier entry.
    if (kind == QLatin1String("recurring"))
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("DWRECUR.DAT"))));
}

// The child's side: one save, and what the user or the caller was told.
void TestSaves::child()
{
    if (!dwIsTestChild())
        QSKIP("runs only as a child process of fullDiskKeepsEarlierFile");
    const QString kind = qEnvironmentVariable("DW_SAVE_KIND");
    const QString file = qEnvironmentVariable("DW_SAVE_FILE");
    // Must come before any window is made. Several branches never use the file path, so their
    // saves reach the parent's folder only through the application directory.
    SetAppDir(qEnvironmentVariable("DW_SAVE_DIR"));
    TRecordingMessageService messages;
    // Declared after the recorder and so destroyed before it, which keeps the recorder alive for
    // as long as it is installed.
    TScopedMessageService scoped(&messages);

    if (kind == QLatin1String("writer")) {
        QString error;
        report(QStringLiteral("ok"), QString::number(WriteFileAtomically(file, QByteArray(4096, 'x'), &error)));
        report(QStringLiteral("error"), error);
    } else if (kind == QLatin1String("document")) {
        TCalendarMain w;
        TMainController &ctl = w.Controller();
        // Giving the document a path lets Save() go straight to that file.
        ctl.CurrentFile = file;
        ctl.SetModified(true);
        report(QStringLiteral("ok"), QString::number(ctl.Save()));
        report(QStringLiteral("modified"), QString::number(ctl.Modified));
    } else if (kind == QLatin1String("stylesheet")) {
        TCalendarProperties dialog;
        TRecordingFileDialogService dialogs;
        TScopedFileDialogService scopedDialogs(&dialogs);
        // The scripted reply to the file dialog, set before the click that asks for it.
        dialogs.answers = {file};
        dialog.Form()->SaveAsStyleSheetButton->click();
    } else if (kind == QLatin1String("ini")) {
        TCalendarMain w;
        w.Prefs.PropZoomPercent = 50;
        w.SavePreferences();
    } else if (kind == QLatin1String("recurring")) {
        // The start converts DWRECUR.DAT into the list.
        TCalendarMain w;
    } else if (kind == QLatin1String("recurringEditor")) {
        TEditRecurringDates editor;
        // Two records of 120 + 10 characters make 260, well over the 100 bytes the child can
        // write.
        editor.List().Load({QStringLiteral("A").leftJustified(120) + QStringLiteral("@0101     "),
                            QStringLiteral("B").leftJustified(120) + QStringLiteral("@0202     ")});
        editor.Form()->okbutton->click();
        // A dialog that has not been accepted has the result 0, so this shows that OK did not
        // close it as a success.
        report(QStringLiteral("result"), QString::number(editor.result()));
    } else if (kind == QLatin1String("clipboard")) {
        QWidget window;
        TKBasePanel panel(&window);
        // The parent compares the clipboard file after the child has ended, so the panel's
        // destruction must not remove it.
        panel.DeleteClipboardOnDestroy = false;
        auto *box = new TTestBox(&window);
        box->SetCaption(QString(300, QLatin1Char('x')));
        panel.AddObject(box, TRect{10, 10, 60, 60});
        // The command below works on the selection, so the box has to be selected first.
        panel.SelectionFrame()->AddToSelection(box);
        panel.SelectionCommand(1);
    } else if (kind == QLatin1String("export")) {
        TCalendarMain w;
        w.CalendarPanel()->show();
        report(QStringLiteral("written"),
               QString::number(w.Controller().SaveCalendarToBitmap(file, true)));
    } else if (kind == QLatin1String("print")) {
        // File > Print with "Print to File" chosen in the dialog.
        TCalendarMain w;
        // Format and file name are set directly on the printer, in place of the choices made in
        // the dialog.
        TQtPrintService printer(&w);
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(file);
        QString error;
        TMainController &ctl = w.Controller();
        report(QStringLiteral("ok"),
               QString::number(printer.Run([&](TBaseReport &page) { ctl.PrintPages(page); }, &error)));
        report(QStringLiteral("error"), error);
    }
    // Printed last, when the windows of the branch are already destroyed, so messages raised while
    // they were built or torn down are included. The "recurring" branch depends on this, as it
    // does nothing but construct a window.
    for (const auto &call : messages.calls)
        report(QStringLiteral("message"), call.text);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
DW_TEST_MAIN(TestSaves)
#include "test_saves.moc"
