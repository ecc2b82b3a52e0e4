// The document commands of the main window on a real calendar page and real
// files; only the user and the printer are replaced.

#include "testsupport.h"

#include "app/Camainctl.h"
#include "app/Camainpage.h"
#include "app/Camainsvc.h"
#include "calendar/Calfiles.h"
#include "platform/FileDialog.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

namespace {

// One paragraph with a bold first word. The tests read it back as the plain text "Dentist at 9",
// so neither the formatting nor the closing paragraph mark may show up in PlainText().
const char kRtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Dentist} at 9\\par}";

// Plays the user: information texts pile up in infos, so a test can check both their wording and
// how many came, and a yes/no question is answered with yes.
struct Io : IUserIo {
    QStringList infos;
    void ShowInfo(const QString &text) override { infos << text; }
    bool ConfirmYesNo(const QString &, const QString &) override { return true; }
};

struct Recent : IRecentFiles {
    QStringList files;
    void AddFile(const QString &path) override { files.prepend(path); }
    void SaveToIni() override {}
};

// Fills the controller's printer argument. Run() reports failure without calling the page
// callback, so nothing is drawn through it.
struct NoPrinter : IPrintService {
    bool SetupDialog() override { return false; }
    void SetPage(bool, bool) override {}
    TSideInches Unprintable() const override { return {}; }
    int ChosenCopies() const override { return 1; }
    int DriverMaxCopies() const override { return 1; }
    void SetDriverCopies(int) override {}
    bool Run(const std::function<void(TBaseReport &)> &, QString *) override { return false; }
};

struct Hooks : IMainHooks {
    QString caption;
    void SetWindowCaption(const QString &c) override { caption = c; }
};

// A shown page of June 2026 with text in two days.
struct Desk {
    // Members are built in this order and destroyed in reverse. ctl is handed the adapter and the
    // five services, so it has to stay below them; window comes first because page and adapter are
    // made with it.
    QWidget window;
    TMainPage *page = new TMainPage(&window);
    TMainPageAdapter adapter{*page, &window};
    Io io;
    TQtFileSystem fs;
    Recent recent;
    NoPrinter printer;
    Hooks hooks;
    TMainController ctl{adapter, io, fs, recent, printer, hooks};
    QTemporaryDir dir;

    // The first argument of SetCellRtf is a cell of the month grid, not a day of the month. The
    // page is shown here but window never is, and the tests ask adapter.IsShown() for the page's
    // state.
    Desk()
    {
        page->SetMainCalMonth(6);
        page->SetMainCalYear(2026);
        page->SetUserTitle(QStringLiteral("Team"));
        page->SetCellRtf(3, TWPRTFTextIo(QByteArray(kRtf)));
        page->SetCellRtf(17, TWPRTFTextIo(QByteArray("{\\rtf1\\ansi Holiday\\par}")));
        page->show();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// A file that cannot be opened gives the same empty array as an empty file, so comparing the
// result with non-empty bytes also fails when the file is missing.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates what was there, and the QFile closes itself at the end, so the
// bytes are on disk when the caller goes on. A failing QVERIFY leaves just this helper; the
// calling test is marked as failed but continues.
void writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Each test builds its own Desk, with its own page, controller and temporary folder, so the tests
// share no state and can run in any order. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestMainDocuments : public QObject {
    Q_OBJECT
private slots:
    void saveAndReopenGiveSameBytes();
    void openThroughTheOpenCommand();
    void unreadableFileLeavesPageUsable_data();
    void unreadableFileLeavesPageUsable();
    void missingFile();
    void brokenObjectListIsReported();
    void cancelChangesRereadsTheFile();
    void saveBeyondTheSizeLimitIsRefused_data();
    void saveBeyondTheSizeLimitIsRefused();
};

void TestMainDocuments::saveAndReopenGiveSameBytes()
{
    Desk d;
    const QString first = d.path(QStringLiteral("June.DWF"));
    // A zoom other than 100 % is needed here: the save writes at 100 %, and only from another
    // value can the check below see that the page gets its own zoom back.
    d.page->SetZoom(0.601f);
    QVERIFY(d.ctl.SaveCalendarFile(first));
    const QByteArray saved = bytesOf(first);
    QVERIFY(saved.startsWith(QByteArray("\x01\x02\x04\x02\x01", 5)));
    QCOMPARE(d.page->Zoom(), 0.601f);  // written at 100 %, shown as before

    // Another window opens it and writes it again, byte for byte.
    Desk other;
    // The Desk constructor has already put the same texts into cells 3 and 17. Without emptying
    // them the text checks below would pass even if opening read no cells.
    other.page->ClearAllCells();
    other.ctl.OpenCalendarFile(first);
    QVERIFY2(other.io.infos.isEmpty(), qPrintable(other.io.infos.join('|')));
    QCOMPARE(other.ctl.CurrentFile, first);
    QVERIFY(other.adapter.IsShown());
    QVERIFY(!other.ctl.Modified);
    QCOMPARE(other.hooks.caption, QStringLiteral("Datewright  [June.DWF]"));
    QCOMPARE(other.page->CellStorage(3)->RtfText().PlainText(), QStringLiteral("Dentist at 9"));
    QCOMPARE(other.page->CellStorage(17)->RtfText().PlainText(), QStringLiteral("Holiday"));
    QCOMPARE(other.page->UserTitle(), QStringLiteral("Team"));
    QCOMPARE(other.recent.files.value(0), first);
    const QString second = other.path(QStringLiteral("Again.DWF"));
    QVERIFY(other.ctl.SaveCalendarFile(second));
    QCOMPARE(bytesOf(second), saved);
}

void TestMainDocuments::openThroughTheOpenCommand()
{
    Desk d;
    const QString file = d.path(QStringLiteral("june.dwf"));
    QVERIFY(d.ctl.SaveCalendarFile(file));
    Desk other;
    TRecordingFileDialogService dialogs;
    // While this object lives, file dialogs are answered by the recorder. It is declared after
    // dialogs and therefore destroyed first, so the installed service does not outlive the object
    // it points to.
    TScopedFileDialogService scopedDialogs(&dialogs);
    dialogs.answers = {file};  // the extension in any case
    other.ctl.Open();
    QCOMPARE(other.ctl.CurrentFile, file);
    QVERIFY(other.page->HasCellContents());
    QVERIFY(other.io.infos.isEmpty());
}

void TestMainDocuments::unreadableFileLeavesPageUsable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray good;
    {
        Desk d;
        good = CalendarDocumentBytes(d.page->Document());
    }
    QTest::newRow("not a document") << QByteArray("Hello, world: no calendar here");
    QTest::newRow("empty file") << QByteArray();
    // Half of a real document, by integer division: of 4001 bytes the first 2000 stay. The
    // beginning is therefore valid and the reading fails only later, unlike in the first two rows.
    QTest::newRow("cut in the cells") << good.left(good.size() / 2);
    QByteArray sheet;
    {
        Desk d;
        // The bytes must be fetched inside this block, because the Desk removes its temporary
        // folder at the closing brace.
        const QString file = d.path(QStringLiteral("look.DWS"));
        d.page->SaveStyleSheet(file);
        sheet = bytesOf(file);
    }
    QTest::newRow("a style sheet") << sheet;
}

void TestMainDocuments::unreadableFileLeavesPageUsable()
{
    QFETCH(QByteArray, bytes);
    Desk d;
    const QString bad = d.path(QStringLiteral("Bad.DWF"));
    writeBytes(bad, bytes);
    d.ctl.OpenCalendarFile(bad);
    QCOMPARE(d.io.infos, QStringList{QStringLiteral("Unable to open ") + bad +
                                     QStringLiteral(". Possibly \rcorrupted, possibly not a "
                                                    "Calendar file")});
    QVERIFY(d.ctl.CurrentFile.isEmpty());
    // The Desk constructor showed the page, so it is the failed opening that has hidden it.
    QVERIFY(!d.adapter.IsShown());
    QVERIFY(d.recent.files.isEmpty());
    QVERIFY(!d.page->ChangeNoticesMuted);
    QVERIFY(!d.page->PaintSuppressed);

    // The page still works: it saves, and a good file opens after it.
    const QString good = d.path(QStringLiteral("Good.DWF"));
    // The text is set again in a cell of its own, because the failed reading may have changed the
    // others; the checks below depend on cell 5 alone.
    d.page->SetCellRtf(5, TWPRTFTextIo(QByteArray(kRtf)));
    QVERIFY(d.ctl.SaveCalendarFile(good));
    d.ctl.OpenCalendarFile(good);
    QCOMPARE(d.ctl.CurrentFile, good);
    QVERIFY(d.adapter.IsShown());
    QCOMPARE(d.page->CellStorage(5)->RtfText().PlainText(), QStringLiteral("Dentist at 9"));
    // Still the one message from the bad file: neither the save nor the second opening has added
    // another.
    QCOMPARE(d.io.infos.size(), 1);
}

// The path lies in the fresh temporary folder and nothing creates it. A missing file gets its own
// message, but leaves the controller as an unreadable one does: no current file and the page
// hidden.
void TestMainDocuments::missingFile()
{
    Desk d;
    const QString gone = d.path(QStringLiteral("Gone.DWF"));
    d.ctl.OpenCalendarFile(gone);
    QCOMPARE(d.io.infos, QStringList{QStringLiteral("File ") + gone +
                                     QStringLiteral(" no longer exists")});
    QVERIFY(d.ctl.CurrentFile.isEmpty());
    QVERIFY(!d.adapter.IsShown());
}

void TestMainDocuments::brokenObjectListIsReported()
{
    Desk d;
    QByteArray bytes = CalendarDocumentBytes(d.page->Document());
    // The object list of a document without objects is its last two bytes:
    // put an object of a class nobody knows into it.
    QVERIFY(bytes.endsWith(QByteArray("\x01\x00", 2)));
    // Inserting at size - 1 places the object between the last two bytes, so the old final byte
    // still comes after it. The check above guards this: if the document ended differently, the
    // object would land in the wrong place.
    bytes.insert(bytes.size() - 1, QByteArray("TPF0\x0ATNoSuchOne\x00\x00\x00", 16));
    const QString file = d.path(QStringLiteral("Objects.DWF"));
    writeBytes(file, bytes);
    d.ctl.OpenCalendarFile(file);
    // Despite the message the document counts as opened: it becomes the current file and its day
    // texts are there.
    QCOMPARE(d.ctl.CurrentFile, file);
    QCOMPARE(d.io.infos, QStringList{QStringLiteral("Some of the objects placed on ") + file +
                                     QStringLiteral(" could not be read.\r\rThe calendar and the "
                                                    "text of its days were opened.")});
    QCOMPARE(d.page->CellStorage(3)->RtfText().PlainText(), QStringLiteral("Dentist at 9"));
}

void TestMainDocuments::cancelChangesRereadsTheFile()
{
    Desk d;
    const QString file = d.path(QStringLiteral("June.DWF"));
    QVERIFY(d.ctl.SaveCalendarFile(file));
    d.ctl.OpenCalendarFile(file);
    d.page->SetCellRtf(3, TWPRTFTextIo(QByteArray("{\\rtf1\\ansi Changed\\par}")));
    // The mark is set by hand, so the test does not depend on whether changing a cell directly on
    // the page raises it. CancelChanges() has to clear it again after rereading the file.
    d.ctl.SetModified(true);
    d.ctl.CancelChanges();
    QCOMPARE(d.page->CellStorage(3)->RtfText().PlainText(), QStringLiteral("Dentist at 9"));
    QVERIFY(!d.ctl.Modified);
}

// A document the program could not open again is not written: the user is
// told why, the earlier file stays and so does the modified mark. The limit
// is lowered to the size of this page's document, so that it is met
// without gigabytes.
void TestMainDocuments::saveBeyondTheSizeLimitIsRefused_data()
{
    QTest::addColumn<int>("over");  // bytes the document holds beyond the limit
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one byte over") << 1;
}

void TestMainDocuments::saveBeyondTheSizeLimitIsRefused()
{
    QFETCH(int, over);
    Desk d;
    const QString file = d.path(QStringLiteral("June.DWF"));
    // Known old content lets the refused save be checked: the file must still hold exactly these
    // bytes afterwards.
    writeBytes(file, "earlier");
    const QByteArray document = CalendarDocumentBytes(d.page->Document());
    // With a document of 5000 bytes the rows give limits of 5000 and 4999, so the same page just
    // fits or is one byte too long. The limit lasts until the function ends and so also covers the
    // reopening below.
    TScopedFileSizeLimit limit(document.size() - over);
    // Save() needs a current file to write to; setting the field is enough, nothing has to be
    // opened first.
    d.ctl.CurrentFile = file;
    d.ctl.SetModified(true);
    const bool saved = d.ctl.Save();
    // Hidden files are listed too, so a temporary file left beside the document would be found,
    // whether the save went through or was refused.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"June.DWF"});
    if (over == 0) {
        QVERIFY(saved);
        QVERIFY(!d.ctl.Modified);
        QCOMPARE(bytesOf(file), document);
        QVERIFY(d.io.infos.isEmpty());
        // What was saved at the limit opens again under it.
        Desk other;
        other.ctl.OpenCalendarFile(file);
        QVERIFY2(other.io.infos.isEmpty(), qPrintable(other.io.infos.join('|')));
        QCOMPARE(other.ctl.CurrentFile, file);
        QCOMPARE(other.page->CellStorage(3)->RtfText().PlainText(), QStringLiteral("Dentist at 9"));
        QCOMPARE(other.page->UserTitle(), QStringLiteral("Team"));
        return;
    }
    QVERIFY(!saved);
    QVERIFY(d.ctl.Modified);
    QCOMPARE(bytesOf(file), QByteArray("earlier"));
    QCOMPARE(d.io.infos.size(), 1);
    const QString told = d.io.infos.first();
    // Only the beginning and the end of the message are compared. The part between them is left
    // open, since it depends on the size of the document.
    QVERIFY2(told.startsWith(QStringLiteral("Unable to save ") + file + QStringLiteral("\r\rCannot write file ") +
                             file + QStringLiteral(": it would take ")) &&
                 told.endsWith(QStringLiteral(" a file may take to be read back")),
             qPrintable(told));
}

DW_TEST_MAIN(TestMainDocuments)
#include "test_main_documents.moc"
