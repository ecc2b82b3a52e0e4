// The rules behind the main window, with the page, the user, the printer
// and the file system replaced by fakes.

#include "testsupport.h"

#include "app/Camainctl.h"
#include "platform/FileDialog.h"
#include "platform/Report.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <stdexcept>

// Drives TMainController and its free helper functions through Qt Test and checks what they leave
// behind. A Fixture builds one controller over a set of fakes; a test sets switches in the fakes,
// calls a command, then reads the fakes' logs and the controller's public fields such as
// CurrentFile and Modified. Where order or timing matters, the fakes record the state at the
// moment of the call, for instance the zoom during a save. Table tests take their rows from a slot
// with the same name plus _data. The metatype declarations let the two structs travel as table
// columns.
Q_DECLARE_METATYPE(TButtonInputs)
Q_DECLARE_METATYPE(TSideInches)

namespace {

// Stands in for the calendar page: setters store into plain fields, while calls that change
// content leave a line in `log`, so a test can check both which calls came and in what order. It
// starts hidden, at 60 % zoom, in month 5 of 2001, with half-inch margins.
struct FakePage : IMainPage {
    bool shown = false;
    float zoom = 0.601f;
    bool paintSuppressed = false, muted = false, printing = false;
    bool dayCells = true, superText = false, landscape = false, a4 = false;
    TSideInches margins{0.5f, 0.5f, 0.5f, 0.5f};
    QString month = QStringLiteral("May");
    int year = 2001;
    bool loadThrows = false, loadObjectsIncomplete = false, saveThrows = false;
    QString title = QStringLiteral("old title");
    QSize bitmapSize{400, 300};
    QStringList log;
    // The zoom in force at each load, save and print. The controller is expected to switch to zoom
    // 1 for these and switch back afterwards, which the final value of `zoom` alone could not
    // show.
    QList<float> zoomAtLoad, zoomAtSave, zoomAtPrint;

    bool IsShown() const override { return shown; }
    void SetShown(bool s) override { shown = s; }
    float Zoom() const override { return zoom; }
    void SetZoom(float z) override { zoom = z; }
    void SetPaintSuppressed(bool on) override { paintSuppressed = on; }
    void SetChangeNoticesMuted(bool on) override { muted = on; }
    void SetPrinting(bool on) override { printing = on; }
    void Repaint() override {}
    // A hidden page reports no day cells whatever `dayCells` says, so a test that needs them must
    // set `shown` as well.
    bool HasDayCells() const override { return shown && dayCells; }
    bool HasSuperText() const override { return superText; }
    void ClearAllCells() override { log << QStringLiteral("ClearAllCells"); }
    void ClearObjects() override { log << QStringLiteral("ClearObjects"); }
    void SetUserTitle(const QString &t) override { title = t; }
    void ResetToDefaults() override { log << QStringLiteral("ResetToDefaults"); }
    QString MonthName() const override { return month; }
    int Year() const override { return year; }
    bool Landscape() const override { return landscape; }
    bool A4() const override { return a4; }
    TSideInches Margins() const override { return margins; }
    int kind = 0, monthNo = 5;
    int LayoutKind() const override { return kind; }
    int Month() const override { return monthNo; }
    bool LoadFromFile(const QString &path) override
    {
        // Zoom and log line are recorded before the throw, so a failed load still shows that it
        // was tried and at what zoom. The false return is the milder case: the file was read, but
        // not all of its objects.
        zoomAtLoad << zoom;
        log << QStringLiteral("Load ") + path;
        if (loadThrows) throw std::runtime_error("Stream read error");
        return !loadObjectsIncomplete;
    }
    void AttachObjects() override { log << QStringLiteral("AttachObjects"); }
    void SaveToFile(const QString &path) override
    {
        // The zoom is noted before the throw but the log line comes after it. A "Save ..." entry
        // therefore means a save that succeeded, while a failed one leaves just its zoom behind.
        zoomAtSave << zoom;
        if (saveThrows) throw std::runtime_error("Cannot create file");
        log << QStringLiteral("Save ") + path;
    }
    void PrintTo(TBaseReport &report, double, double) override
    {
        zoomAtPrint << zoom;
        report.MoveTo(0, 0);
        log << QStringLiteral("PrintTo");
    }
    QImage RenderToBitmap() override
    {
        // The size is fixed by `bitmapSize` and does not follow the zoom, so the expected export
        // sizes can be worked out from 400 x 300 alone.
        QImage img(bitmapSize, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
};

// Plays the user. Messages and questions are collected, answers are handed out from the front of
// `answers`, and a question beyond the end of that list gets Yes, so a test that means No has to
// say so.
struct FakeIo : IUserIo {
    QStringList infos;
    QStringList questions;  // "caption|text"
    QList<bool> answers;    // answers in order; Yes when none left
    // Called from inside the controller's own event processing. It lets a test slip a second
    // command into the middle of a running one.
    std::function<void()> onProcessEvents;

    void ShowInfo(const QString &text) override { infos << text; }
    bool ConfirmYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + QLatin1Char('|') + text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void ProcessEvents() override
    {
        if (onProcessEvents) onProcessEvents();
    }
};

// An empty answer plays a cancelled dialog. The save request is kept even then, so the title and
// the proposed name can be checked without saving anything.
struct FakeDialogs : IFileDialogService {
    QString openAnswer, saveAnswer;
    QString lastSaveProposed, lastSaveTitle;
    QString OpenFileName(const TFileDialogRequest &) override { return openAnswer; }
    QString SaveFileName(const TFileDialogRequest &request) override
    {
        lastSaveTitle = request.Title;
        lastSaveProposed = request.ProposedName;
        return saveAnswer;
    }
};

// Paths exist when they are in the list and compare as exact strings, case included. The real disk
// is not consulted, so a test that opens a file must put its path here first.
struct FakeFs : IFileSystem {
    QStringList existing;
    bool Exists(const QString &path) const override { return existing.contains(path); }
};

struct FakeRecent : IRecentFiles {
    QStringList files;
    bool saveThrows = false;
    void AddFile(const QString &path) override
    {
        // Removing before prepending keeps a path in the list once, newest first. Opening a.DWF,
        // b.DWF and a.DWF again gives a.DWF, b.DWF.
        files.removeAll(path);
        files.prepend(path);
    }
    void SaveToIni() override
    {
        if (saveThrows) throw std::runtime_error("Unable to write DW.ini");
    }
};

// Models a printer whose paper can change behind the controller's back. `a4` and `landscape` are
// the current paper; SetPage, the setup dialog and the job all work on these two fields, so the
// order of the calls decides which paper the job gets.
struct FakePrinter : IPrintService {
    bool setupOk = true;
    TSideInches unprintable{};
    int chosenCopies = 1, driverMax = 1, driverCopies = 0;
    bool landscape = false, a4 = false;
    // The paper the dialog showed, and the paper the job ran on.
    bool dialogA4 = false, dialogLandscape = false, jobA4 = false, jobLandscape = false;
    // A queue chosen in the dialog brings its own default paper.
    bool queueA4 = false, queueLandscape = false;
    // Two ways for a job to fail: `runFails` makes Run return false with an error text,
    // `drawThrows` makes an exception leave Run. The controller has to cope with both.
    bool runFails = false, drawThrows = false;
    QImage page{200, 200, QImage::Format_RGB32};
    QStringList reportLog;

    bool SetupDialog() override
    {
        // The incoming paper is noted first and then overwritten with the queue's defaults, even
        // when the dialog is cancelled. A controller that set the paper just once, before the
        // dialog, would print on the queue's paper.
        dialogA4 = a4;
        dialogLandscape = landscape;
        a4 = queueA4;
        landscape = queueLandscape;
        return setupOk;
    }
    void SetPage(bool paperA4, bool l) override
    {
        a4 = paperA4;
        landscape = l;
    }
    TSideInches Unprintable() const override { return unprintable; }
    int ChosenCopies() const override { return chosenCopies; }
    int DriverMaxCopies() const override { return driverMax; }
    void SetDriverCopies(int c) override { driverCopies = c; }
    bool Run(const std::function<void(TBaseReport &)> &draw, QString *error) override
    {
        // A job that cannot start returns before the paper is noted and before `draw` is called,
        // so nothing is drawn and `reportLog` stays empty.
        if (runFails) {
            *error = QStringLiteral("The printer is not available");
            return false;
        }
        jobA4 = a4;
        jobLandscape = landscape;
        // The report records its calls in Log, which is copied out after drawing because the
        // report itself ends with this function.
        TRecordingReport report(page, 100);
        if (drawThrows) throw std::runtime_error("out of paper");
        draw(report);
        reportLog = report.Log;
        return true;
    }
};

// The properties dialog: on OK the page takes `kind`, `month`, `year`.
struct FakeSession : IPropertiesSession {
    // The session writes straight into the test's page, and not before ApplyToPage. Until then the
    // page still holds the old kind, month and year.
    FakePage &page;
    bool ok = true, same = false;
    int kind = 0, month = 5, year = 2001;
    bool preparedNew = false, preparedShown = false;
    explicit FakeSession(FakePage &p) : page(p) {}
    void Prepare(bool newDocument, bool pageShown) override
    {
        preparedNew = newDocument;
        preparedShown = pageShown;
    }
    bool Exec() override { return ok; }
    bool SameSettingsAsPage() const override { return same; }
    void ApplyToPage() override
    {
        page.kind = kind;
        page.monthNo = month;
        page.year = year;
    }
};

// Stands in for the window around the controller. It counts how often the cell editor's text was
// asked to be saved and keeps the last captions it was given.
struct FakeHooks : IMainHooks {
    int saveRichtext = 0;
    bool propertiesOk = true;
    bool newDocumentSeen = false;
    QString caption, zoomCaption;
    TMainController *ctl = nullptr;
    void DoSaveRichtext() override { ++saveRichtext; }
    void SetWindowCaption(const QString &c) override { caption = c; }
    void SetZoomCaption(const QString &c) override { zoomCaption = c; }
    bool RunProperties() override
    {
        // NewDocument is sampled while the properties dialog would be open, since New() has put it
        // back to false by the time it returns from a cancelled dialog.
        newDocumentSeen = ctl && ctl->NewDocument;
        return propertiesOk;
    }
};

// One complete, independent set-up for each test. Member order matters: `scopedDialogs` points at
// `dialogs`, and `ctl` is built from references to the fakes above it, so it must be constructed
// after them and is destroyed before them.
struct Fixture {
    FakeDialogs dialogs;
    // The controller's constructor takes no dialog service, so this scoped object is what puts the
    // fake dialogs in place for as long as the fixture lives.
    TScopedFileDialogService scopedDialogs{&dialogs};
    FakePage page;
    FakeIo io;
    FakeFs fs;
    FakeRecent recent;
    FakePrinter printer;
    FakeHooks hooks;
    TMainController ctl{page, io, fs, recent, printer, hooks};
    Fixture()
    {
        // The link back can be made only here: `hooks` has to exist before the controller that
        // takes a reference to it.
        hooks.ctl = &ctl;
        ctl.DocumentsDir = QStringLiteral("/prog/");
    }
};

// Just a name for the fakes to pass around; nothing is read from or written to this path on disk.
// The page fake ignores its content, so month and year in the name need not match the page.
const QString kDoc = QStringLiteral("/docs/Dec1997.DWF");

}  // namespace

// Qt Test finds the private slots by name at run time. Renaming a test without renaming its _data
// slot cuts it off from its rows, and QFETCH then has nothing to fetch.
class TestMainController : public QObject {
    Q_OBJECT
private slots:
    void zoomTable_data();
    void zoomTable();
    void zoomSteps_data();
    void zoomSteps();
    void zoomBusyRefusesReentry();
    void buttons_data();
    void buttons();
    void captions();
    void proposedNames();
    void saveQuestion_data();
    void saveQuestion();
    void closeKeepsWorkWhenSaveFails();
    void saveFailureKeepsMarkAndFile();
    void openMissingFile();
    void openCorruptFile();
    void openGoodFileAtZoom60();
    void zoomComesBackAfterSaveAndOpen_data();
    void zoomComesBackAfterSaveAndOpen();
    void openRejectsForeignExtension_data();
    void openRejectsForeignExtension();
    void recentListFailureKeepsGoodLoad();
    void objectsNotReadAreReported();
    void newCancelledKeepsDocument();
    void cancelChangesReloads();
    void properties_data();
    void properties();
    void marginCheck_data();
    void marginCheck();
    void copies_data();
    void copies();
    void printRestoresMark_data();
    void printRestoresMark();
    void printMessages();
    void printOnThePagesPaper_data();
    void printOnThePagesPaper();
    void exportCrop();
    void exportWritesPicture_data();
    void exportWritesPicture();
    void exportReportsFailure();
    void editorTwips();
};

// --- zoom ------------------------------------------------------------------

void TestMainController::zoomTable_data()
{
    // Percentages are cut down to tens and held between 20 and 100: 45 gives 0.401, 0 gives 0.201,
    // 250 gives 1.001. `back` is the percentage that must come out when the factor is converted
    // again.
    QTest::addColumn<int>("percent");
    QTest::addColumn<float>("factor");
    QTest::addColumn<int>("back");
    QTest::newRow("0") << 0 << 0.201f << 20;
    QTest::newRow("20") << 20 << 0.201f << 20;
    QTest::newRow("29") << 29 << 0.201f << 20;
    QTest::newRow("30") << 30 << 0.301f << 30;
    QTest::newRow("45") << 45 << 0.401f << 40;
    QTest::newRow("50") << 50 << 0.501f << 50;
    QTest::newRow("60") << 60 << 0.601f << 60;
    QTest::newRow("70") << 70 << 0.701f << 70;
    QTest::newRow("80") << 80 << 0.801f << 80;
    QTest::newRow("99") << 99 << 0.901f << 90;
    QTest::newRow("100") << 100 << 1.001f << 100;
    QTest::newRow("250") << 250 << 1.001f << 100;
}

void TestMainController::zoomTable()
{
    QFETCH(int, percent);
    QFETCH(float, factor);
    QFETCH(int, back);
    QCOMPARE(PercentToZoom(percent), factor);
    QCOMPARE(ZoomToPercent(PercentToZoom(percent)), back);
    // This is why the factors carry an extra 0.001. Cutting off the decimals must give the whole
    // percentage, and 0.601 * 100 is 60.1, which becomes 60, while a factor a hair under 0.6 would
    // become 59.
    QCOMPARE(int(PercentToZoom(percent) * 100), back);
}

void TestMainController::zoomSteps_data()
{
    QTest::addColumn<int>("startPercent");
    QTest::addColumn<bool>("in");
    QTest::addColumn<QStringList>("captions");  // after each successful step, until refused
    QTest::newRow("in from 60") << 60 << true
                                << QStringList{"70%", "80%", "90%", "100%"};
    QTest::newRow("out from 100") << 100 << false
                                  << QStringList{"90%", "80%", "70%", "60%", "50%"};
    // Stepping out stops at 50 %. From 60 one step is allowed, and from 40 or 20, which a page may
    // already have, the step is refused and the zoom is not pulled up to 50. Stepping in works
    // from any of these, up to 100.
    QTest::newRow("out from 60") << 60 << false << QStringList{"50%"};
    QTest::newRow("out from 20") << 20 << false << QStringList{};
    QTest::newRow("out from 40") << 40 << false << QStringList{};
    QTest::newRow("in from 20") << 20 << true
                                << QStringList{"30%", "40%", "50%", "60%", "70%", "80%", "90%",
                                               "100%"};
    QTest::newRow("in from 100") << 100 << true << QStringList{};
}

void TestMainController::zoomSteps()
{
    QFETCH(int, startPercent);
    QFETCH(bool, in);
    QFETCH(QStringList, captions);
    Fixture f;
    f.page.zoom = PercentToZoom(startPercent);
    QStringList seen;
    // The bound keeps the test finite should a step never be refused. The longest row needs eight
    // steps and a ninth that is refused.
    for (int i = 0; i < 20; ++i) {
        const int before = f.hooks.saveRichtext;
        const bool stepped = in ? f.ctl.ZoomIn() : f.ctl.ZoomOut();
        if (!stepped) {
            QCOMPARE(f.hooks.saveRichtext, before);  // a refused step touches nothing
            break;
        }
        // A step asks for the editor's text to be saved exactly once, so an open cell edit is not
        // lost when the zoom changes.
        QCOMPARE(f.hooks.saveRichtext, before + 1);
        seen << f.hooks.zoomCaption;
        // Every step lands on the factor of a stored percentage, not beside it.
        // (Compared exactly: QCOMPARE would let a float's last digits differ.)
        const float grid = PercentToZoom(captions.value(seen.size() - 1).chopped(1).toInt());
        QVERIFY2(f.page.zoom == grid, qPrintable(QString::number(f.page.zoom, 'g', 9)));
    }
    QCOMPARE(seen, captions);
    QVERIFY(!f.ctl.ZoomBusy);
}

void TestMainController::zoomBusyRefusesReentry()
{
    Fixture f;
    f.page.zoom = 0.601f;
    int nested = 0;
    // Starts as true so that the check below also fails if the callback is never reached.
    bool nestedResult = true;
    f.io.onProcessEvents = [&] {
        // The counter lets just the first callback try a nested step. Without it a controller that
        // accepted the step would process events again and recurse without end.
        if (nested++ == 0) nestedResult = f.ctl.ZoomIn();  // a key repeat arriving mid-step
    };
    QVERIFY(f.ctl.ZoomIn());
    QVERIFY(!nestedResult);
    QCOMPARE(ZoomToPercent(f.page.zoom), 70);  // one step, not two
    QVERIFY(!f.ctl.ZoomBusy);
}

// --- buttons and captions ---------------------------------------------------

void TestMainController::buttons_data()
{
    QTest::addColumn<TButtonInputs>("in");
    QTest::addColumn<QString>("expected");
    // Letters: d = day-cell commands, s = mnuSave, t = toolbar, p = page
    // commands, P = print, c = Cancel Changes, S = Save button, C = Cancel
    // button, H = "Hide Icon Tool".
    auto row = [](const char *name, TButtonInputs in, const char *expected) {
        QTest::newRow(name) << in << QString::fromLatin1(expected);
    };
    // The inputs are filled in by position, and neighbouring rows mostly differ in one or two of
    // them. "titled clean" and "no printers", for example, differ in the sixth value alone, and
    // the one letter lost is P.
    row("no document", {}, "");
    row("no document, printers", {false, false, false, false, false, true, false}, "");
    row("untitled new", {true, true, false, true, false, true, false}, "dpPS");
    row("titled clean", {true, true, true, false, false, true, false}, "dspPc");
    row("titled modified", {true, true, true, true, false, true, false}, "dspPcSC");
    row("no printers", {true, true, true, false, false, false, false}, "dspc");
    row("small months", {true, false, true, false, false, true, false}, "spPc");
    row("editing", {true, true, true, false, true, true, true}, "dstpPcH");
    // With the page hidden the page commands and Cancel Changes go away, and the toolbar stays off
    // although the fifth input is set as in "editing". Save and the two buttons for a modified
    // file remain.
    row("hidden page, editor focus", {false, false, true, true, true, true, false}, "sSC");
}

void TestMainController::buttons()
{
    QFETCH(TButtonInputs, in);
    QFETCH(QString, expected);
    const TButtonStates s = ComputeButtonStates(in);
    QString got;
    // Commands that share one letter must agree with each other before one of them is turned into
    // that letter; otherwise a single button out of step would go unseen.
    QCOMPARE(s.FillRecurring, s.UserTitle);
    QCOMPARE(s.ClearAllCells, s.UserTitle);
    QCOMPARE(s.ShowHideIconTool, s.UserTitle);
    if (s.UserTitle) got += 'd';
    if (s.Save) got += 's';
    if (s.ToolBar) got += 't';
    QCOMPARE(s.Properties, s.SaveAs);
    QCOMPARE(s.PrintSetup, s.SaveAs);
    QCOMPARE(s.ZoomSpinner, s.SaveAs);
    QCOMPARE(s.SaveAsBitmap, s.SaveAs);
    QCOMPARE(s.SaveAsJpg, s.SaveAs);
    if (s.SaveAs) got += 'p';
    QCOMPARE(s.PrintButton, s.PrintCalendar);
    if (s.PrintCalendar) got += 'P';
    if (s.CancelChanges) got += 'c';
    if (s.SaveButtonVisible) got += 'S';
    if (s.CancelButtonVisible) got += 'C';
    if (s.ShowHideIconCaption == QLatin1String("Hide Icon Tool")) got += 'H';
    else QCOMPARE(s.ShowHideIconCaption, QStringLiteral("Show Icon Tool"));
    // The letters are appended in a fixed order, so the expected strings in the table must keep to
    // it: d s t p P c S C H.
    QCOMPARE(got, expected);
}

void TestMainController::captions()
{
    QCOMPARE(MainCaption(QString()), QStringLiteral("Datewright"));
    // The caption shows the file name without its folder, after two spaces. The untitled caption
    // that New() sets has a single space, so the two texts are not built alike.
    QCOMPARE(MainCaption(QStringLiteral("/home/u/My Year.DWF")),
             QStringLiteral("Datewright  [My Year.DWF]"));
    QCOMPARE(ZoomCaptionText(0.601f), QStringLiteral("60%"));
    QCOMPARE(ZoomCaptionText(1.001f), QStringLiteral("100%"));
    QCOMPARE(ZoomCaptionText(1.0f), QStringLiteral("100%"));
    // Halves that single precision holds exactly: ties go to the even neighbour.
    QCOMPARE(ZoomCaptionText(0.125f), QStringLiteral("12%"));  // 12.5, not 13
    QCOMPARE(ZoomCaptionText(0.625f), QStringLiteral("62%"));  // 62.5, not 63
    QCOMPARE(ZoomCaptionText(0.375f), QStringLiteral("38%"));  // 37.5 goes up

    // After File > New the caption says untitled until the next SetCaption.
    Fixture f;
    f.ctl.New();
    QCOMPARE(f.hooks.caption, QStringLiteral("Datewright [untitled]"));
    // CurrentFile is empty after New(), so building the caption afresh gives the bare program name
    // and "[untitled]" is gone.
    f.ctl.SetCaption();
    QCOMPARE(f.hooks.caption, QStringLiteral("Datewright"));
}

void TestMainController::proposedNames()
{
    // Without a file the name is made from the first three letters of the month and the year:
    // December 1997 gives Dec1997, and May is short enough to stay whole.
    QCOMPARE(ProposedFileName(QString(), QStringLiteral("May"), 2001, QStringLiteral(".DWF")),
             QStringLiteral("May2001.DWF"));
    QCOMPARE(ProposedFileName(QString(), QStringLiteral("December"), 1997, QStringLiteral(".BMP")),
             QStringLiteral("Dec1997.BMP"));
    // With a file its own name is proposed. The .DWF proposal keeps it untouched, lower-case
    // extension included; for a picture just the last extension is exchanged, so plan.v2.dwf
    // becomes plan.v2.JPG and the inner dot survives.
    QCOMPARE(ProposedFileName(QStringLiteral("/a/b/plan.v2.dwf"), QStringLiteral("May"), 2001,
                              QStringLiteral(".DWF")),
             QStringLiteral("plan.v2.dwf"));
    QCOMPARE(ProposedFileName(QStringLiteral("/a/b/plan.v2.dwf"), QStringLiteral("May"), 2001,
                              QStringLiteral(".JPG")),
             QStringLiteral("plan.v2.JPG"));

    Fixture f;
    f.page.shown = true;
    // Cancelling makes SaveAs return false, but the request has reached the dialog by then and can
    // be checked.
    f.dialogs.saveAnswer = QString();
    QVERIFY(!f.ctl.SaveAs());
    QCOMPARE(f.dialogs.lastSaveTitle, QStringLiteral("Save Calendar File"));
    QCOMPARE(f.dialogs.lastSaveProposed, QStringLiteral("May2001.DWF"));
}

// --- the save question ------------------------------------------------------

void TestMainController::saveQuestion_data()
{
    QTest::addColumn<QString>("command");  // new, open, recent, close
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("saveOutcome");  // ok, fails, cancelled
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");

    // The four commands that would discard the document share one rule, so each gets the same six
    // rows, 24 in all. The rule: go on when the document is clean, when the answer is No, or when
    // the save succeeded; stay when the save failed or was cancelled.
    const QStringList commands{"new", "open", "recent", "close"};
    for (const QString &c : commands) {
        auto name = [&](const char *rest) { return (c + QLatin1Char(' ') + rest).toLatin1(); };
        QTest::newRow(name("clean")) << c << false << true << true << "ok" << true << false;
        QTest::newRow(name("modified, No")) << c << true << true << false << "ok" << true << false;
        QTest::newRow(name("modified, Yes, saved")) << c << true << true << true << "ok" << true
                                                    << true;
        QTest::newRow(name("modified, Yes, save fails"))
            << c << true << true << true << "fails" << false << false;
        QTest::newRow(name("untitled, Yes, Save As saved"))
            << c << true << false << true << "ok" << true << true;
        QTest::newRow(name("untitled, Yes, Save As cancelled"))
            << c << true << false << true << "cancelled" << false << false;
    }
}

void TestMainController::saveQuestion()
{
    QFETCH(QString, command);
    QFETCH(bool, modified);
    QFETCH(bool, titled);
    QFETCH(bool, answerYes);
    QFETCH(QString, saveOutcome);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    Fixture f;
    const QString other = QStringLiteral("/docs/Other.DWF");
    f.fs.existing << kDoc << other;
    f.page.shown = true;
    f.ctl.CurrentFile = titled ? kDoc : QString();
    f.ctl.Modified = modified;
    // Used up by the save question when there is one. In the clean rows it is left over, and the
    // question count below shows that nothing was asked.
    f.io.answers = {answerYes};
    f.page.saveThrows = saveOutcome == QLatin1String("fails");
    f.dialogs.saveAnswer = saveOutcome == QLatin1String("cancelled") ? QString()
                                                                 : QStringLiteral("/docs/New.DWF");
    f.dialogs.openAnswer = other;
    f.hooks.propertiesOk = true;

    bool wentOn = false;
    if (command == QLatin1String("new")) {
        f.ctl.New();
        // An empty CurrentFile is not proof enough, because the untitled rows start with one.
        // ClearObjects in the log shows that New() really went ahead.
        wentOn = f.ctl.CurrentFile.isEmpty() && f.page.log.contains(QStringLiteral("ClearObjects"));
    } else if (command == QLatin1String("open")) {
        f.ctl.Open();
        // Looking for the other file's name separates going on from merely saving: the save that
        // may come first logs "Save", not "Load".
        wentOn = f.page.log.contains(QStringLiteral("Load ") + other);
    } else if (command == QLatin1String("recent")) {
        f.ctl.OpenRecent(other);
        wentOn = f.page.log.contains(QStringLiteral("Load ") + other);
    } else {
        wentOn = f.ctl.CloseQuery();
    }

    // Exactly one question for a modified document. Asking twice, say once in the command and
    // again in the loading code, would fail here.
    QCOMPARE(f.io.questions.size(), modified ? 1 : 0);
    if (modified) QCOMPARE(f.io.questions.first(), QStringLiteral("Save|Save changes?"));
    QVERIFY(f.hooks.saveRichtext >= 1);  // the editor's text is in the cell before asking
    QCOMPARE(wentOn, goesOn);
    const bool didSave = std::any_of(f.page.log.begin(), f.page.log.end(), [](const QString &l) {
        return l.startsWith(QLatin1String("Save "));
    });
    QCOMPARE(didSave, saved);
    if (!goesOn) {
        // The work is still there, still marked, in the same file.
        QVERIFY(f.ctl.Modified);
        QCOMPARE(f.ctl.CurrentFile, titled ? kDoc : QString());
        QVERIFY(f.page.shown);
        // A failed save is reported to the user once; a cancelled Save As was the user's own
        // choice and brings no message.
        QCOMPARE(f.io.infos.size(), saveOutcome == QLatin1String("fails") ? 1 : 0);
    }
}

void TestMainController::closeKeepsWorkWhenSaveFails()
{
    Fixture f;
    f.page.shown = true;
    f.ctl.CurrentFile = kDoc;
    f.ctl.Modified = true;
    f.page.saveThrows = true;
    QVERIFY(!f.ctl.CloseQuery());
    // The message names the file and carries the text of the exception, so the reason reaches the
    // user.
    QVERIFY(f.io.infos.first().startsWith(QStringLiteral("Unable to save ") + kDoc));
    QVERIFY(f.io.infos.first().contains(QStringLiteral("Cannot create file")));
    // Once the disk is back, the same close goes through.
    f.page.saveThrows = false;
    QVERIFY(f.ctl.CloseQuery());
    QVERIFY(!f.ctl.Modified);
}

void TestMainController::saveFailureKeepsMarkAndFile()
{
    Fixture f;
    f.page.shown = true;
    f.page.zoom = 0.601f;
    f.ctl.CurrentFile = kDoc;
    f.ctl.Modified = true;
    f.page.saveThrows = true;
    // No extension on purpose, so that the successful attempt further down has to add one.
    f.dialogs.saveAnswer = QStringLiteral("/docs/Elsewhere");
    QVERIFY(!f.ctl.SaveAs());
    QVERIFY(f.ctl.Modified);
    // The new name may be taken over only after the write has succeeded. Had CurrentFile been
    // changed first, the next plain save would go to a file that was never written.
    QCOMPARE(f.ctl.CurrentFile, kDoc);
    QVERIFY(f.recent.files.isEmpty());
    QCOMPARE(f.page.zoomAtSave, QList<float>{1.0f});  // written at zoom 1
    QCOMPARE(f.page.zoom, 0.601f);                     // and the zoom came back
    QVERIFY(!f.page.paintSuppressed);

    f.page.saveThrows = false;
    QVERIFY(f.ctl.SaveAs());
    QVERIFY(!f.ctl.Modified);
    QCOMPARE(f.ctl.CurrentFile, QStringLiteral("/docs/Elsewhere.DWF"));  // default extension
    QCOMPARE(f.recent.files, QStringList{QStringLiteral("/docs/Elsewhere.DWF")});
    QCOMPARE(f.hooks.caption, QStringLiteral("Datewright  [Elsewhere.DWF]"));
}

// --- opening ----------------------------------------------------------------

void TestMainController::openMissingFile()
{
    Fixture f;
    f.page.shown = true;
    f.ctl.CurrentFile = kDoc;
    f.ctl.OpenCalendarFile(QStringLiteral("/gone/Jan2000.DWF"));
    // The file that was open is given up too: the page is hidden and CurrentFile emptied, although
    // it was the other path that was missing. The path that failed does not enter the recent list.
    QCOMPARE(f.io.infos, QStringList{QStringLiteral("File /gone/Jan2000.DWF no longer exists")});
    QVERIFY(!f.page.shown);
    QVERIFY(f.ctl.CurrentFile.isEmpty());
    QVERIFY(!f.ctl.Modified);
    QVERIFY(f.recent.files.isEmpty());
    QCOMPARE(f.hooks.caption, QStringLiteral("Datewright"));
    QVERIFY(!f.page.paintSuppressed);
}

void TestMainController::openCorruptFile()
{
    Fixture f;
    f.fs.existing << kDoc;
    // The load throws after the old content has been cleared, so the page may be half filled. It
    // must be reset and hidden, and zoom, painting and change notices must be put back on this
    // path as on the good one.
    f.page.loadThrows = true;
    f.page.zoom = 0.801f;
    f.ctl.OpenCalendarFile(kDoc);
    QCOMPARE(f.io.infos,
             QStringList{QStringLiteral("Unable to open ") + kDoc +
                         QStringLiteral(". Possibly \rcorrupted, possibly not a Calendar file")});
    QVERIFY(f.page.log.contains(QStringLiteral("ResetToDefaults")));
    QVERIFY(!f.page.shown);
    QVERIFY(f.ctl.CurrentFile.isEmpty());
    QVERIFY(f.recent.files.isEmpty());
    QCOMPARE(f.page.zoom, 0.801f);
    QVERIFY(!f.page.paintSuppressed);
    QVERIFY(!f.page.muted);
}

void TestMainController::zoomComesBackAfterSaveAndOpen_data()
{
    QTest::addColumn<float>("zoom");
    QTest::newRow("60 %") << 0.601f;
    QTest::newRow("100 %") << 1.001f;
    QTest::newRow("20 %") << 0.201f;
    // A zoom of 1 that is not one of the stored factors. It must come back as 1 and not be rounded
    // to 1.001.
    QTest::newRow("exactly 1") << 1.0f;
}

void TestMainController::zoomComesBackAfterSaveAndOpen()
{
    // Written and read at zoom 1; the page goes back to the zoom it had,
    // 100 % (1.001) included, so the objects stand where the next start
    // puts them.
    QFETCH(float, zoom);
    Fixture f;
    f.fs.existing << kDoc;
    f.page.shown = true;
    f.page.zoom = zoom;
    QVERIFY(f.ctl.SaveCalendarFile(kDoc));
    QCOMPARE(f.page.zoomAtSave, QList<float>{1.0f});
    // Compared with == because QCOMPARE allows floats a small difference, and the zoom must be the
    // very value saved beforehand, not one worked out again.
    QVERIFY(f.page.zoom == zoom);
    f.ctl.OpenCalendarFile(kDoc);
    QCOMPARE(f.page.zoomAtLoad, QList<float>{1.0f});
    QVERIFY(f.page.zoom == zoom);
}

void TestMainController::openGoodFileAtZoom60()
{
    Fixture f;
    f.fs.existing << kDoc;
    f.ctl.Modified = true;  // a recent click after the question was answered No
    f.page.zoom = 0.601f;
    f.ctl.OpenCalendarFile(kDoc);
    QVERIFY(f.io.infos.isEmpty());
    QCOMPARE(f.page.zoomAtLoad, QList<float>{1.0f});
    QCOMPARE(f.page.zoom, 0.601f);
    // The order counts: old cells and objects go first, then the file is read, and the objects are
    // attached once they have been loaded. Clearing after the load would wipe what was just read.
    QCOMPARE(f.page.log,
             (QStringList{"ClearAllCells", "ClearObjects", "Load " + kDoc, "AttachObjects"}));
    QVERIFY(f.page.title.isEmpty());
    QVERIFY(f.page.shown);
    QCOMPARE(f.ctl.CurrentFile, kDoc);
    // Loading fills the page, which must not count as an edit; the mark left from the old document
    // is cleared as well.
    QVERIFY(!f.ctl.Modified);
    QCOMPARE(f.recent.files, QStringList{kDoc});
    QCOMPARE(f.hooks.caption, QStringLiteral("Datewright  [Dec1997.DWF]"));
    QCOMPARE(f.hooks.zoomCaption, QStringLiteral("60%"));
    QVERIFY(!f.page.paintSuppressed);
    QVERIFY(!f.page.muted);
}

void TestMainController::openRejectsForeignExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("opens");
    QTest::newRow("upper") << "/d/a.DWF" << true;
    QTest::newRow("lower") << "/d/a.dwf" << true;
    QTest::newRow("mixed") << "/d/a.DwF" << true;
    QTest::newRow("style sheet") << "/d/a.DWS" << false;
    // The name ends in DWF but has no dot, so comparing the last letters is not enough. Upper and
    // lower case make no difference, as the rows above show.
    QTest::newRow("no extension") << "/d/DWF" << false;
    QTest::newRow("cancelled") << "" << false;
}

void TestMainController::openRejectsForeignExtension()
{
    QFETCH(QString, chosen);
    QFETCH(bool, opens);
    Fixture f;
    // The chosen file exists in the rejected rows too, so the refusal can come from the extension
    // alone and not from a missing file.
    f.fs.existing << chosen;
    f.dialogs.openAnswer = chosen;
    f.ctl.Open();
    QCOMPARE(f.ctl.CurrentFile, opens ? chosen : QString());
    // A cancelled dialog is neither opened nor rejected: no file and no message.
    const bool rejected = !opens && !chosen.isEmpty();
    QCOMPARE(f.io.infos, rejected ? QStringList{QStringLiteral("Must be a Calendar file (*.DWF)")}
                                  : QStringList{});
}

void TestMainController::recentListFailureKeepsGoodLoad()
{
    Fixture f;
    f.fs.existing << kDoc;
    f.recent.saveThrows = true;
    f.ctl.OpenCalendarFile(kDoc);
    QCOMPARE(f.ctl.CurrentFile, kDoc);
    QVERIFY(f.page.shown);
    // Writing the recent list comes after the load and has its own failure. Handled together with
    // the load, it would throw away a good document and call it corrupted.
    QVERIFY(!f.page.log.contains(QStringLiteral("ResetToDefaults")));
    QCOMPARE(f.io.infos.size(), 1);
    QVERIFY(!f.io.infos.first().contains(QStringLiteral("corrupted")));
    QVERIFY(f.io.infos.first().contains(QStringLiteral("DW.ini")));
}

void TestMainController::objectsNotReadAreReported()
{
    Fixture f;
    f.fs.existing << kDoc;
    f.page.loadObjectsIncomplete = true;
    f.ctl.OpenCalendarFile(kDoc);
    // Objects that could not be read do not make the load fail: the document stays open under its
    // name, and the user gets one message about the loss.
    QCOMPARE(f.ctl.CurrentFile, kDoc);
    QCOMPARE(f.io.infos.size(), 1);
    QVERIFY(f.io.infos.first().contains(QStringLiteral("could not be read")));
}

void TestMainController::newCancelledKeepsDocument()
{
    Fixture f;
    f.page.shown = true;
    f.ctl.CurrentFile = kDoc;
    f.hooks.propertiesOk = false;
    f.ctl.New();
    QVERIFY(f.hooks.newDocumentSeen);
    QVERIFY(!f.ctl.NewDocument);
    QCOMPARE(f.ctl.CurrentFile, kDoc);
    // Nothing may be cleared before the dialog is accepted, otherwise Cancel would come too late.
    // The empty log shows that the page was left alone.
    QVERIFY(f.page.log.isEmpty());
    QVERIFY(!f.ctl.Modified);

    f.hooks.propertiesOk = true;
    f.ctl.New();
    QVERIFY(f.ctl.CurrentFile.isEmpty());
    // A new document counts as modified from the start, so closing it brings up the save question
    // even before anything is typed.
    QVERIFY(f.ctl.Modified);
    QVERIFY(f.page.shown);
    QCOMPARE(f.page.log, (QStringList{"ClearAllCells", "ClearObjects"}));
}

void TestMainController::cancelChangesReloads()
{
    Fixture f;
    f.fs.existing << kDoc;
    f.page.shown = true;
    f.ctl.CurrentFile = kDoc;
    f.ctl.Modified = true;
    f.io.answers = {false};
    f.ctl.CancelChanges();
    // Answering No leaves the changes and their mark in place. With Yes the file is read again,
    // which is also what clears the mark.
    QVERIFY(f.ctl.Modified);
    QCOMPARE(f.io.questions, QStringList{QStringLiteral("CANCEL|Cancel all changes?")});
    f.io.answers = {true};
    f.ctl.CancelChanges();
    QVERIFY(!f.ctl.Modified);
    QVERIFY(f.page.log.contains(QStringLiteral("Load ") + kDoc));
}

void TestMainController::properties_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("dayCells");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("modified");
    // The page starts with kind 0, month 5, year 2001. This row offers other values for all three,
    // so applying them in spite of Cancel would be noticed.
    QTest::newRow("cancelled") << false << false << 1 << 6 << 2002 << true << false << false;
    QTest::newRow("OK, nothing changed") << true << true << 0 << 5 << 2001 << true << false
                                         << false;
    // Something changed, but not kind, month or year: the document is modified and the cells keep
    // their text.
    QTest::newRow("fonts only") << true << false << 0 << 5 << 2001 << true << false << true;
    QTest::newRow("month only") << true << false << 0 << 6 << 2001 << true << true << true;
    QTest::newRow("year only") << true << false << 0 << 5 << 2002 << true << true << true;
    // A change of kind clears the cells even without day cells. A change of month or year clears
    // them only when the page has day cells, which is why the last row keeps its text and is still
    // marked modified.
    QTest::newRow("kind only") << true << false << 2 << 5 << 2001 << false << true << true;
    QTest::newRow("month of small months") << true << false << 0 << 6 << 2001 << false << false
                                           << true;
}

void TestMainController::properties()
{
    QFETCH(bool, ok);
    QFETCH(bool, same);
    QFETCH(int, kind);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, dayCells);
    QFETCH(bool, cleared);
    QFETCH(bool, modified);
    Fixture f;
    f.page.shown = true;
    f.page.dayCells = dayCells;
    FakeSession dlg(f.page);
    dlg.ok = ok;
    dlg.same = same;
    dlg.kind = kind;
    dlg.month = month;
    dlg.year = year;
    QCOMPARE(f.ctl.Properties(dlg), ok);
    QVERIFY(dlg.preparedShown);
    // NewDocument is false here, so the dialog must be prepared for an existing document, not a
    // new one.
    QVERIFY(!dlg.preparedNew);
    QCOMPARE(f.ctl.PropertiesAccepted, ok);
    QCOMPARE(f.page.log.contains(QStringLiteral("ClearAllCells")), cleared);
    QCOMPARE(f.ctl.Modified, modified);
    QVERIFY(f.hooks.saveRichtext >= 1);
}

// --- printing ---------------------------------------------------------------

void TestMainController::marginCheck_data()
{
    // `waste` is the strip along each edge that the printer cannot reach, `margins` what the page
    // asks for, both in inches and in the order left, top, right, bottom. A side is named in the
    // warning when its waste is the larger one.
    QTest::addColumn<TSideInches>("waste");
    QTest::addColumn<TSideInches>("margins");
    QTest::addColumn<QString>("text");  // empty: no warning
    const QString q = QStringLiteral("Margin Warning:\r");
    const QString tail = QStringLiteral("\r\rPrint anyways?");
    auto line = [](const char *side) {
        return QStringLiteral("\r") + QLatin1String(side) +
               QStringLiteral(" Margin is possibly outside of Printer printable area");
    };
    QTest::newRow("equal") << TSideInches{0.25f, 0.25f, 0.25f, 0.25f}
                           << TSideInches{0.25f, 0.25f, 0.25f, 0.25f} << QString();
    // In hundredths this is 26 against 25, so the left side is named. The other sides waste
    // nothing and stay out of the text.
    QTest::newRow("left 0.26") << TSideInches{0.26, 0, 0, 0}
                               << TSideInches{0.25f, 0.25f, 0.25f, 0.25f}
                               << q + line("Left") + tail;
    // 0.2599 is cut to 25 hundredths, not rounded to 26, and 25 against 25 gives no warning.
    QTest::newRow("truncated to hundredths") << TSideInches{0.2599, 0, 0, 0}
                                             << TSideInches{0.25f, 0.25f, 0.25f, 0.25f}
                                             << QString();
    // 0.29 has no exact binary form, and a hundred times it falls just short of 29. Cut off, it is
    // 28, the same as the margin, so no warning comes.
    QTest::newRow("0.29 is 0.28") << TSideInches{0.29, 0, 0, 0}
                                  << TSideInches{0.28f, 0.25f, 0.25f, 0.25f} << QString();
    QTest::newRow("bottom only") << TSideInches{0, 0, 0, 0.4f}
                                 << TSideInches{0.5f, 0.5f, 0.5f, 0.3f}
                                 << q + line("Bottom") + tail;
    QTest::newRow("all four") << TSideInches{1, 1, 1, 1} << TSideInches{0, 0, 0, 0}
                              << q + line("Left") + line("Top") + line("Right") + line("Bottom") +
                                     tail;
}

void TestMainController::marginCheck()
{
    QFETCH(TSideInches, waste);
    QFETCH(TSideInches, margins);
    QFETCH(QString, text);
    const TMarginCheck c = CheckMargins(waste, margins);
    QCOMPARE(c.Warn, !text.isEmpty());
    QCOMPARE(c.Text, text);

    // The print command asks exactly this question, and prints nothing on No.
    Fixture f;
    f.page.shown = true;
    f.page.margins = margins;
    f.printer.unprintable = waste;
    f.io.answers = {false};
    f.ctl.Print();
    if (text.isEmpty()) {
        QVERIFY(f.io.questions.isEmpty());
        // PrintDone tells a finished job from one the user stopped. After No there is no message
        // either, as nothing has gone wrong.
        QVERIFY(f.ctl.PrintDone);
    } else {
        QCOMPARE(f.io.questions, QStringList{QStringLiteral("Margin Warning|") + text});
        QVERIFY(!f.ctl.PrintDone);
        QVERIFY(f.io.infos.isEmpty());
    }
}

void TestMainController::copies_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("driverMax");
    QTest::addColumn<int>("driverCopies");
    QTest::addColumn<int>("drawn");
    // When the driver can make all the copies it is given the full number and the page is drawn
    // once. Otherwise the driver is set to 1 and the page is drawn for each copy.
    QTest::newRow("driver makes 3") << 3 << 9999 << 3 << 1;
    QTest::newRow("driver makes exactly 3") << 3 << 3 << 3 << 1;
    QTest::newRow("driver max 1") << 3 << 1 << 1 << 3;
    // The work is not shared out: a driver that can do 2 of 3 is set to 1, and all 3 copies are
    // drawn.
    QTest::newRow("driver max 2 of 3") << 3 << 2 << 1 << 3;
    // Fewer than one copy counts as one, whatever the driver can do, so a job never comes out
    // empty.
    QTest::newRow("zero copies") << 0 << 1 << 1 << 1;
    QTest::newRow("negative copies") << -4 << 9999 << 1 << 1;
}

void TestMainController::copies()
{
    QFETCH(int, chosen);
    QFETCH(int, driverMax);
    QFETCH(int, driverCopies);
    QFETCH(int, drawn);
    const TCopyPlan plan = PlanCopies(chosen, driverMax);
    QCOMPARE(plan.DriverCopies, driverCopies);
    QCOMPARE(plan.CopiesToPrint, drawn);

    Fixture f;
    f.page.shown = true;
    f.page.zoom = 0.601f;
    f.printer.chosenCopies = chosen;
    f.printer.driverMax = driverMax;
    f.ctl.Print();
    QCOMPARE(f.printer.driverCopies, driverCopies);
    // The round brackets make a list of `drawn` entries, each 1. Curly ones would make a list of
    // two numbers. The page has to be at zoom 1 for each copy, not just the first.
    QCOMPARE(f.page.zoomAtPrint, QList<float>(drawn, 1.0f));
    // A new page is started between copies, not after the last: three copies take two page breaks,
    // and a single copy none.
    QCOMPARE(int(f.printer.reportLog.count(QStringLiteral("NewPage"))), drawn - 1);
    QCOMPARE(f.page.zoom, 0.601f);
    QVERIFY(!f.page.printing);
    QVERIFY(!f.page.paintSuppressed);
}

void TestMainController::printRestoresMark_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modified");
    // Both starting states are needed. Printing changes the zoom for a while, and it must neither
    // mark a clean document nor clear the mark of a modified one, however the job ends.
    for (bool m : {false, true}) {
        const char *suffix = m ? " (modified)" : " (clean)";
        for (const char *how : {"ok", "setup cancelled", "job fails", "draw throws"})
            QTest::newRow((QByteArray(how) + suffix).constData()) << QString::fromLatin1(how) << m;
    }
}

void TestMainController::printRestoresMark()
{
    QFETCH(QString, how);
    QFETCH(bool, modified);
    Fixture f;
    f.page.shown = true;
    f.page.zoom = 0.701f;
    f.ctl.Modified = modified;
    f.printer.setupOk = how != QLatin1String("setup cancelled");
    f.printer.runFails = how == QLatin1String("job fails");
    f.printer.drawThrows = how == QLatin1String("draw throws");
    f.ctl.Print();
    QCOMPARE(f.ctl.Modified, modified);
    QCOMPARE(f.page.zoom, 0.701f);
    QVERIFY(!f.page.printing);
    QVERIFY(!f.page.paintSuppressed);
    if (how == QLatin1String("ok"))
        QCOMPARE(f.io.infos, QStringList{QStringLiteral("Print job completed and sent to printer!")});
    else if (how == QLatin1String("setup cancelled"))
        QVERIFY(f.io.infos.isEmpty());
    else {
        // A job that returned an error and one that threw look the same to the user: one message,
        // and no report of success.
        QCOMPARE(f.io.infos.size(), 1);
        QVERIFY(f.io.infos.first().startsWith(QStringLiteral("Unable to print")));
    }
}

void TestMainController::printMessages()
{
    Fixture f;
    f.page.shown = true;
    f.page.superText = true;
    f.page.landscape = true;
    f.ctl.Print();
    // The queue fake goes to portrait when the dialog closes, so landscape here shows that the
    // page's orientation was set again after the dialog.
    QVERIFY(f.printer.landscape);
    QCOMPARE(f.io.infos.size(), 1);
    // Super text on the page adds a note to the usual success message; it does not replace it or
    // bring a second box.
    QVERIFY(f.io.infos.first().startsWith(
        QStringLiteral("Print job completed and sent to printer!\r\rNote: this design contains")));
}

void TestMainController::printOnThePagesPaper_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("Letter portrait") << false << false;
    QTest::newRow("Letter landscape") << false << true;
    QTest::newRow("A4 portrait") << true << false;
    QTest::newRow("A4 landscape") << true << true;
}

void TestMainController::printOnThePagesPaper()
{
    // The queue chosen in the dialog has the other paper and orientation.
    QFETCH(bool, a4);
    QFETCH(bool, landscape);
    Fixture f;
    f.page.shown = true;
    f.page.a4 = a4;
    f.page.landscape = landscape;
    // With the queue set to the opposite of the page in both respects, a paper taken from the
    // queue cannot match by chance.
    f.printer.queueA4 = !a4;
    f.printer.queueLandscape = !landscape;
    f.ctl.Print();
    // The page's paper has to be set twice: before the dialog, so that the dialog proposes it, and
    // after it, because the choice of a queue has replaced it by then.
    QCOMPARE(f.printer.dialogA4, a4);
    QCOMPARE(f.printer.dialogLandscape, landscape);
    QCOMPARE(f.printer.jobA4, a4);
    QCOMPARE(f.printer.jobLandscape, landscape);
    // Print Setup proposes the page's paper too.
    f.printer.a4 = !a4;
    // The printer was just given the wrong paper, so the dialog sees the right one only if
    // PrintSetup sets it first.
    f.ctl.PrintSetup();
    QCOMPARE(f.printer.dialogA4, a4);
}

// --- export -----------------------------------------------------------------

void TestMainController::exportCrop()
{
    // 0.5 in margins at 60 % on a 96 ppi screen: 28 pixels each side.
    const QRect r = ExportCropRect({400, 300}, {0.5f, 0.5f, 0.5f, 0.5f}, 0.601f, 96);
    // 0.5 * 0.601 * 96 is 28.8, cut to 28, so 56 pixels go from each dimension and 344 x 244
    // remain.
    QCOMPARE(r, QRect(QPoint(28, 28), QSize(400 - 56, 300 - 56)));
    // The picture is one pixel smaller each way than the rectangle, 343 x 243 from 344 x 244. The
    // edge cases below follow from this.
    QCOMPARE(ExportPictureSize(r), QSize(343, 243));
    // Margins that meet or cross leave nothing to write.
    QVERIFY(ExportPictureSize(ExportCropRect({50, 50}, {0.3f, 0.3f, 0.3f, 0.3f}, 1, 96)).isEmpty());
    // 0.3 in at 96 ppi is 28.8, cut to 28. A width of 57 leaves 57 - 56 = 1, and the picture is
    // one less, so 0 wide and empty. At 58 x 59 the first real picture appears, 1 x 2.
    QVERIFY(ExportPictureSize(ExportCropRect({57, 80}, {0.3f, 0.3f, 0.3f, 0.3f}, 1, 96)).isEmpty());
    QCOMPARE(ExportPictureSize(ExportCropRect({58, 59}, {0.3f, 0.3f, 0.3f, 0.3f}, 1, 96)),
             QSize(1, 2));
}

void TestMainController::exportWritesPicture_data()
{
    QTest::addColumn<bool>("jpeg");
    QTest::newRow("bmp") << false;
    QTest::newRow("jpg") << true;
}

void TestMainController::exportWritesPicture()
{
    QFETCH(bool, jpeg);
    QTemporaryDir dir;
    Fixture f;
    f.page.shown = true;
    f.ctl.DocumentsDir = dir.path() + QLatin1Char('/');
    f.ctl.CurrentFile = QStringLiteral("/docs/Dec1997.DWF");
    f.ctl.Modified = true;
    // Chosen without an extension; .JPG or .BMP has to be added to match the format asked for.
    f.dialogs.saveAnswer = dir.filePath(QStringLiteral("out"));
    f.ctl.ExportPicture(jpeg);
    const QString path = dir.filePath(jpeg ? QStringLiteral("out.JPG") : QStringLiteral("out.BMP"));
    QCOMPARE(f.dialogs.lastSaveProposed, jpeg ? QStringLiteral("Dec1997.JPG") : QStringLiteral("Dec1997.BMP"));
    // The dialog has the same title for both formats, so the proposed name is what tells them
    // apart.
    QCOMPARE(f.dialogs.lastSaveTitle, QStringLiteral("Save Calendar As Bitmap"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("bmp"));
    // The figures worked out in exportCrop, here from the page's 400 x 300 bitmap, its half-inch
    // margins and 60 %. They hold for a screen of 96 ppi.
    QCOMPARE(reader.size(), QSize(343, 243));
    QCOMPARE(f.io.infos,
             QStringList{QStringLiteral("Saved as ") + path +
                         QStringLiteral("\r\rNote: the calendar has been saved at its\rcurrent "
                                        "magnification level of 60%")});
    QVERIFY(f.ctl.Modified);  // exporting does not touch the mark
    QVERIFY(!f.page.paintSuppressed);
}

void TestMainController::exportReportsFailure()
{
    QTemporaryDir dir;
    Fixture f;
    f.page.shown = true;
    // An existing file that cannot be replaced is no success.
    const QString blocked = dir.filePath(QStringLiteral("ro/pic.BMP"));
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    QFile(blocked).open(QIODevice::WriteOnly);
    // The folder loses its write permission while the picture in it keeps its own. Saving over it
    // must then report failure instead of passing the old file off as the new one.
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                          QFile::ReadOwner | QFile::ExeOwner);
    // Some accounts, root for one, may write in spite of the permissions. The probe finds that
    // out, and the check is left out there since the save could well succeed.
    const bool canWriteAnyway = QFile(dir.filePath(QStringLiteral("ro/probe"))).open(QIODevice::WriteOnly);
    if (!canWriteAnyway) QVERIFY(!f.ctl.SaveCalendarToBitmap(blocked, false));
    // The permission is given back so that the temporary folder can be removed at the end.
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A page whose margins leave no picture writes nothing.
    f.page.bitmapSize = QSize(50, 50);
    const QString tiny = dir.filePath(QStringLiteral("tiny.BMP"));
    f.dialogs.saveAnswer = tiny;
    f.ctl.ExportPicture(false);
    QVERIFY(!QFile::exists(tiny));
    QCOMPARE(f.io.infos.size(), 1);
    QVERIFY(f.io.infos.first().startsWith(QStringLiteral("Unable to save ") + tiny +
                                          QStringLiteral("\r\rPossible reasons include:")));
}

void TestMainController::editorTwips()
{
    // An inch has 1440 twips, so a pixel at 96 ppi is 15 twips and one at 120 ppi is 12.
    QCOMPARE(PixelsToTwips(96, 96), 1440);
    QCOMPARE(PixelsToTwips(100, 96), 1500);
    QCOMPARE(PixelsToTwips(1, 120), 12);
    // 1 px at 64 ppi is 22.5 twips: ties go to the even neighbour.
    QCOMPARE(PixelsToTwips(1, 64), 22);
    QCOMPARE(PixelsToTwips(3, 64), 68);  // 67.5

    // A cell's free area at 60 % on a page placed at (5, 5) in the box.
    const TCellEditorPlace p = PlaceCellEditor({5, 5}, 100, 40, 179, 99, 0.601f, 96);
    // The cell runs from (100, 40) to (179, 99), both ends included, which makes 80 x 60. Its
    // corner is moved by the page's place and one pixel more: 100 + 5 + 1 = 106 and 40 + 5 + 1 =
    // 46.
    QCOMPARE(p.Bounds, QRect(106, 46, 80, 60));
    // The page sizes are the same 80 x 60 pixels in twips, at 15 each. The zoom is passed on
    // separately as a percentage and does not enter into them.
    QCOMPARE(p.PageWidthTwips, 1200);
    QCOMPARE(p.PageHeightTwips, 900);
    QCOMPARE(p.ZoomPercent, 60);
    QCOMPARE(PlaceCellEditor({0, 0}, 0, 0, 9, 9, 1.001f, 96).ZoomPercent, 100);
}

// The test class is declared in a .cpp and uses Q_OBJECT, so the moc output must be included here,
// after the class; without it the program does not link.
DW_TEST_MAIN(TestMainController)
#include "test_main_controller.moc"
