/*
 * Drives the calendar properties dialog through its controls and static helpers, and checks what
 * reaches the preview page, the message boxes and the files on disk. Settings travel from a page
 * through EditSettings into the dialog's preview; the first activation fills the controls from the
 * preview, and from then on the controls change the preview. A test therefore sets its starting
 * values on the page before showing the dialog, and works the controls only afterwards. init
 * installs a recording message service and an empty program folder for each run, and cleanup
 * removes them together with the hooks a test has set.
 */
#include "testsupport.h"

#include "app/Calprop.h"
#include "app/Cpanel.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/FileDialog.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/WhatsThis.h"
#include "ui_Calprop.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Makes a file, or empties an existing one, with content that is no metafile. That is enough where
// only the name counts, and it also serves as a border that cannot be loaded.
void touch(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("border");
}

// Border files in the program folder, where the dialog lists them, and
// beside the test program, where the page loads them from.
class PageBorders {
public:
    // Reads GetAppDir, so it must be built after init has set the folder. It must also come before
    // the dialog, which fills its border list while it is constructed.
    PageBorders()
    {
        for (const QString &base : {QCoreApplication::applicationDirPath(), GetAppDir()}) {
            const QString folder = QDir(base).filePath(QStringLiteral("Borders"));
            // Only folders created here are noted for removal. A Borders folder that already stood
            // there keeps its other content and loses just the test files.
            if (!QDir(folder).exists()) {
                QDir().mkpath(folder);
                m_folders << folder;
            }
            // The border list is made from the .wls names, as borderListEntries shows, so each
            // name appears there once although it also has a .wpo file.
            for (const char *name : {"DlgTestA.wls", "DlgTestA.wpo", "DlgTestB.wls", "DlgTestB.wpo"}) {
                const QString path = folder + QLatin1Char('/') + QLatin1String(name);
                // The page loads the picture: it must be a metafile.
                QFile::remove(path);
                // QFile::copy refuses to overwrite, so a file left by an interrupted run is
                // removed first.
                QFile::copy(dwTestData(QStringLiteral("Borders/Frame.wpo")), path);
                m_files << path;
            }
        }
    }
    // The folder of the test program outlives the test, so files left there would turn up in the
    // border lists of later tests.
    ~PageBorders()
    {
        for (const QString &f : m_files)
            QFile::remove(f);
        for (const QString &f : m_folders)
            QDir(f).removeRecursively();
    }

private:
    // Holds only the folders this object made itself.
    QStringList m_folders;
    QStringList m_files;
};

// A dialog as the main window shows it: the page's settings copied into
// the preview, then shown (the first activation takes the initial values).
struct Shown {
    // Sets the page only; the dialog knows nothing of it until show copies the settings. Values a
    // test adds to the page between the two calls are therefore copied as well.
    explicit Shown(TCalendarLayout layout = loFullCalendar, const QString &border = QString())
    {
        page.SetCalendarLayout(layout);
        page.SetWMFBorderFile(border);
        page.SetMainCalMonth(3);
        page.SetMainCalYear(2027);
        page.SetMainCalDay(14);
    }
    // The three facts about the page and the settings go in before the dialog is shown, since the
    // first activation takes its initial values from them. okWarnings relies on all three; other
    // tests can leave the defaults.
    void show(bool hasText = false, int kind = 0, bool hasObjects = false)
    {
        dialog.PageHasText = hasText;
        dialog.PageLayoutKind = kind;
        dialog.PageHasObjects = hasObjects;
        dialog.EditSettings(page.Settings());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    Ui::TCalendarProperties &ui() { return *dialog.Form(); }
    TCalendarPanel32 *preview() { return dialog.ExampleCalendar; }

    // A separate page, never the preview itself. Tests can compare the two to see whether the
    // dialog altered something by merely being shown.
    TCalendarPanel32 page;
    TCalendarProperties dialog;
};

} // namespace

class TestCalendarProperties : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutItemTable_data();
    void layoutItemTable();
    void layoutInverseOfEveryLayout();
    void layoutListDrivesPreview_data();
    void layoutListDrivesPreview();
    void controlsFollowPreview();
    void badListValuesGiveDefaults();
    void okWarnings_data();
    void okWarnings();
    void marginUnitSwitching();
    void marginThresholds_data();
    void marginThresholds();
    void borderListEntries();
    void missingBordersFolder();
    void usersOwnBordersBesideTheShipped();
    void borderListSelectsPreviewBorder();
    void zoomSteps();
    void languageButtons();
    void shortMemoChangesFirstNames();
    void startTime_data();
    void startTime();
    void helpContextPerPage();
    void captionsAndTabs();
    void dateButtons();
    void defaultStyleKeepsBorderSelection();
    void styleSheetButtons_data();
    void styleSheetButtons();
    void styleSheetRoundTrip();
    void previewKeepsObjectClipboard();
    void colourAndFontButtons();

private:
    // Keeps each message box as text, caption and flags, and replies from the answers a test has
    // queued, so no real box waits for a click.
    TRecordingMessageService m_messages;
    std::unique_ptr<QTemporaryDir> m_programFolder;
};

void TestCalendarProperties::init()
{
    // The service is one object for all tests, so calls and answers left from the last one have to
    // be emptied.
    m_messages.calls.clear();
    m_messages.answers.clear();
    m_messages.defaultAnswer = IDOK;
    SetMessageService(&m_messages);
    // Placements and borders live in a program folder of the test's own.
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
    SetAppDir(m_programFolder->path());
}

void TestCalendarProperties::cleanup()
{
    SetMessageService(nullptr);
    SetAppDir(QString());
    m_programFolder.reset();
    // The hooks hold references to local variables of the test that set them. They have to go
    // before the next test could call them.
    DialogKit::SetHelpHook({});
    DialogKit::SetChooseColorHook({});
    DialogKit::SetChooseFontHook({});
}

void TestCalendarProperties::layoutItemTable_data()
{
    // Item and orientation choose the layout together. Items 0 to 8 have a portrait and a
    // landscape layout, while the planners, 9 to 12, have one each and give it for either
    // orientation.
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("layout");
    QTest::newRow("0 portrait") << 0 << false << int(loFullCalendar);
    QTest::newRow("0 landscape") << 0 << true << int(LOFullCalendarLS);
    QTest::newRow("1 landscape") << 1 << true << int(loFCMinisInTitleLS);
    QTest::newRow("2 portrait") << 2 << false << int(loFC6Before6After);
    QTest::newRow("3 landscape") << 3 << true << int(loFC12AfterLS);
    QTest::newRow("4 portrait") << 4 << false << int(lopMC6Month);
    QTest::newRow("4 landscape") << 4 << true << int(lopMC6MonthLS);
    QTest::newRow("8 portrait") << 8 << false << int(loMC60Month);
    QTest::newRow("8 landscape") << 8 << true << int(loMC60MonthLS);
    QTest::newRow("9 either") << 9 << true << int(loWeek);
    QTest::newRow("10") << 10 << false << int(lo2Week);
    QTest::newRow("11 either") << 11 << true << int(loDay10);
    QTest::newRow("12") << 12 << false << int(loDay15);
    // An item outside the list returns the layout passed in as the current one, which is
    // loMC24Month in this test.
    QTest::newRow("no item keeps") << -1 << true << int(loMC24Month);
    QTest::newRow("past the list keeps") << 13 << false << int(loMC24Month);
}

void TestCalendarProperties::layoutItemTable()
{
    QFETCH(int, item);
    QFETCH(bool, landscape);
    QFETCH(int, layout);
    QCOMPARE(int(TCalendarProperties::ItemToLayout(item, landscape, loMC24Month)), layout);
}

// Takes each layout to its list item and back again. Getting the same number back shows that no
// two layouts share an item and orientation.
void TestCalendarProperties::layoutInverseOfEveryLayout()
{
    for (int layout = 0; layout <= int(loDay15); ++layout) {
        int item = -1;
        // Starts as true so that a portrait layout or a planner passes only if LayoutToItem really
        // writes false.
        bool landscape = true;
        TCalendarProperties::LayoutToItem(layout, item, landscape);
        QVERIFY(item >= 0 && item < TCalendarProperties::LayoutItemCount);
        // Below 18 the odd layouts are landscape: 6 is portrait and 7 is landscape. From 18 on
        // come the planners, so 19 is odd and still not landscape.
        QCOMPARE(landscape, layout < 18 && layout % 2 == 1);
        QCOMPARE(int(TCalendarProperties::ItemToLayout(item, landscape, loFullCalendar)), layout);
    }
    // A value no layout has shows the new calendar's layout.
    for (int bad : {22, 200, -1}) {
        int item = -1;
        // Both variables start with values other than the expected ones, so the call has to write
        // both.
        bool landscape = false;
        TCalendarProperties::LayoutToItem(bad, item, landscape);
        QCOMPARE(item, 1);
        QVERIFY(landscape);
    }
}

void TestCalendarProperties::layoutListDrivesPreview_data()
{
    // The flags sort the layouts by what they contain. Full months enable the number font and the
    // year in the title, small calendars enable the mini settings, and day planners enable the
    // starting time. A month with minis enables two of these groups.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("orientationEnabled");
    QTest::addColumn<bool>("timeEnabled");
    QTest::addColumn<bool>("miniEnabled");
    QTest::addColumn<bool>("monthEnabled");
    QTest::addColumn<QString>("dateCaption");
    QTest::newRow("month landscape") << 0 << true << int(LOFullCalendarLS) << true << false << false << true << "Select Month & Year";
    QTest::newRow("month with minis") << 3 << false << int(loFC12After) << true << false << true << true << "Select Month & Year";
    QTest::newRow("12 small months") << 5 << true << int(loMC12MonthLS) << true << false << true << false << "Select Month & Year";
    QTest::newRow("week planner") << 9 << true << int(loWeek) << false << false << false << false << "Select Starting Date";
    QTest::newRow("day planner") << 11 << false << int(loDay10) << false << true << false << false << "Select Starting Date";
    // A planner gives the same layout and leaves the orientation group disabled even when
    // landscape was checked before.
    QTest::newRow("day planner landscape checked") << 12 << true << int(loDay15) << false << true << false << false << "Select Starting Date";
}

void TestCalendarProperties::layoutListDrivesPreview()
{
    QFETCH(int, row);
    QFETCH(bool, landscape);
    QFETCH(int, layout);
    QFETCH(bool, orientationEnabled);
    QFETCH(bool, timeEnabled);
    QFETCH(bool, miniEnabled);
    QFETCH(bool, monthEnabled);
    QFETCH(QString, dateCaption);
    Shown s;
    // Shown before the controls are touched, because the first activation sets them from the
    // preview and would undo an earlier choice.
    s.show();
    (landscape ? s.ui().LandscapeRadio : s.ui().PortraitRadio)->setChecked(true);
    s.ui().LayoutList->setCurrentRow(row);
    QCOMPARE(int(s.preview()->CalendarLayout()), layout);
    QCOMPARE(s.ui().rOrientation->isEnabled(), orientationEnabled);
    QCOMPARE(s.ui().StartingtimeButton->isEnabled(), timeEnabled);
    QCOMPARE(s.ui().MiniCellFontButton->isEnabled(), miniEnabled);
    QCOMPARE(s.ui().MiniCalendarLineLayoutCombo->isEnabled(), miniEnabled);
    QCOMPARE(s.ui().NumberFontButton->isEnabled(), monthEnabled);
    QCOMPARE(s.ui().TitleShowYearCheck->isEnabled(), monthEnabled);
    // The title font is open to full months and planners but closed to the pages of small months:
    // row 5 has neither a full month nor a layout of 18 or more.
    QCOMPARE(s.ui().TitleFontbutton->isEnabled(), monthEnabled || layout >= 18);
    QCOMPARE(s.ui().WeekStartsOn->isEnabled(), layout < 18);
    QCOMPARE(s.ui().SelectMonthYearLabel->text(), dateCaption);
    QCOMPARE(s.dialog.PlannerChosen, layout >= 18);
    // A planner's value does not depend on the orientation group.
    if (layout >= 18) {
        s.ui().PortraitRadio->setChecked(!s.ui().PortraitRadio->isChecked());
        s.ui().LandscapeRadio->setChecked(!s.ui().PortraitRadio->isChecked());
        QCOMPARE(int(s.preview()->CalendarLayout()), layout);
    }
}

void TestCalendarProperties::controlsFollowPreview()
{
    Shown s(loMC48MonthLS);
    s.page.SetPaperSize(1);
    s.page.SetStartOfWeek(2);
    s.page.SetHeadersStyle(dsFirstChar);
    s.page.SetMiniHeadersStyle(dsWhole);
    s.page.SetCalendarLineLayout(llCellsOnly);
    s.page.SetMiniCalendarLineLayout(mllMinimal);
    s.page.SetTitleShowYear(false);
    s.page.SetMonthName(2, QStringLiteral("Februar"));
    s.page.SetLeftMarginInch(1.0f);
    s.page.SetBottomMarginInch(1.6f);
    s.show();
    auto &ui = s.ui();
    // The 48 month layout is item 7 of the list, and its landscape half shows only in the radio
    // button.
    QCOMPARE(ui.LayoutList->currentRow(), 7);
    QVERIFY(ui.LandscapeRadio->isChecked());
    QVERIFY(ui.A4Radio->isChecked());
    QVERIFY(ui.MondayRadio->isChecked());
    QCOMPARE(ui.CalHeaderStyleCombo->currentRow(), 0);
    QCOMPARE(ui.MiniHeadersStyleCombo->currentRow(), 2);
    QCOMPARE(ui.CalendarLineLayoutCombo->currentRow(), 2);
    QCOMPARE(ui.MiniCalendarLineLayoutCombo->currentRow(), 2);
    QVERIFY(!ui.TitleShowYearCheck->isChecked());
    QCOMPARE(ui.MonthNames->toPlainText().split(QLatin1Char('\n')).value(1), QStringLiteral("Februar"));
    QCOMPARE(ui.LeftMarginInchcombo->currentIndex(), 3);
    // 1.6 inches has no entry of its own and shows as the last one, 1.5. The preview must still
    // hold 1.6 below: showing a value in a control does not round it.
    QCOMPARE(ui.BottomMarginInchcombo->currentIndex(), 5);
    QCOMPARE(ui.Calendar->selectedDate(), QDate(2027, 3, 14));
    // The first activation leaves the preview's settings as the page gave
    // them (the small calendars' font sizes follow the layout).
    QCOMPARE(s.preview()->CalendarLayout(), s.page.CalendarLayout());
    QCOMPARE(s.preview()->PaperSize(), s.page.PaperSize());
    QCOMPARE(s.preview()->StartOfWeek(), 2);
    QCOMPARE(s.preview()->MainCalDay(), 14);
    QCOMPARE(s.preview()->MainCalMonth(), 3);
    QCOMPARE(s.preview()->MainCalYear(), 2027);
    QCOMPARE(s.preview()->LeftMarginInch(), 1.0f);
    QCOMPARE(s.preview()->BottomMarginInch(), 1.6f);
    QCOMPARE(s.preview()->HeadersStyle(), dsFirstChar);
    QCOMPARE(s.preview()->GetMonthName(2), QStringLiteral("Februar"));
    // A new calendar starts from the defaults instead.
    TCalendarProperties fresh;
    // Set before the settings and the show. The page passed in has another layout and paper size,
    // and for a new calendar neither may come through.
    fresh.NewCalendar = true;
    fresh.EditSettings(s.page.Settings());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.ExampleCalendar->CalendarLayout(), loFCMinisInTitleLS);
    QCOMPARE(fresh.Form()->LayoutList->currentRow(), 1);
    QCOMPARE(fresh.ExampleCalendar->PaperSize(), uint8_t(0));
}

void TestCalendarProperties::badListValuesGiveDefaults()
{
    Shown s;
    // As a damaged document could leave them.
    s.page.SetHeadersStyle(TCalHeadersStyle(9));
    s.page.SetMiniHeadersStyle(TCalHeadersStyle(3));
    s.page.SetCalendarLineLayout(TCalendarLineLayout(7));
    s.page.SetMiniCalendarLineLayout(TMiniCalendarLineLayout(250));
    s.page.SetStartOfWeek(-4);
    s.page.SetPaperSize(9);
    s.show();
    auto &ui = s.ui();
    // The row number is the number of the enumerator, which is why the rows are compared with
    // casts. Each default is checked in the list and in the preview, as a list showing a default
    // could hide a bad value left behind it. The two header styles fall back to different
    // defaults.
    QCOMPARE(ui.CalHeaderStyleCombo->currentRow(), int(dsThreeChars));
    QCOMPARE(s.preview()->HeadersStyle(), dsThreeChars);
    QCOMPARE(ui.MiniHeadersStyleCombo->currentRow(), int(dsFirstChar));
    QCOMPARE(s.preview()->MiniHeadersStyle(), dsFirstChar);
    QCOMPARE(ui.CalendarLineLayoutCombo->currentRow(), int(llFull));
    QCOMPARE(s.preview()->CalendarLineLayout(), llFull);
    QCOMPARE(ui.MiniCalendarLineLayoutCombo->currentRow(), int(mllBoxed));
    QCOMPARE(s.preview()->MiniCalendarLineLayout(), mllBoxed);
    QVERIFY(ui.MondayRadio->isChecked()); // anything but 1 is Monday
    QVERIFY(ui.LetterRadio->isChecked());
    QCOMPARE(s.preview()->PaperSize(), uint8_t(0));
}

void TestCalendarProperties::okWarnings_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("hasObjects");
    QTest::addColumn<QString>("startBorder");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("accepted");
    // Named lists carry the type of the column; a bare pair of braces could not be streamed into a
    // row.
    const QList<int> none;
    // Answers are used in the order of the questions, so yesNo accepts the change of kind and then
    // refuses over the objects.
    const QList<int> yes{IDYES}, no{IDNO}, yesYes{IDYES, IDYES}, yesNo{IDYES, IDNO};
    const QStringList kind{QStringLiteral("kind")}, objects{QStringLiteral("objects")};
    const QStringList both{QStringLiteral("kind"), QStringLiteral("objects")};
    QTest::newRow("nothing changed") << true << true << "" << "none" << none << QStringList() << true;
    QTest::newRow("text, week planner, yes") << true << false << "" << "week" << yes << kind << true;
    QTest::newRow("text, week planner, no") << true << false << "" << "week" << no << kind << false;
    // Another layout of the same kind keeps the typed text, so having text is no reason to ask.
    QTest::newRow("text, same kind of layout") << true << false << "" << "minis" << none << QStringList() << true;
    QTest::newRow("no text, week planner") << false << false << "" << "week" << none << QStringList() << true;
    QTest::newRow("text+objects, week, yes yes") << true << true << "" << "week" << yesYes << both << true;
    QTest::newRow("text+objects, week, yes no") << true << true << "" << "week" << yesNo << both << false;
    // No to the first question ends the matter: the question about objects is never asked, though
    // the page has some.
    QTest::newRow("text+objects, week, no") << true << true << "" << "week" << no << kind << false;
    // Fonts, colours and header styles do not ask about objects. Changes of layout, margin, paper
    // or orientation do.
    QTest::newRow("objects, fonts and colours") << false << true << "" << "look" << none << QStringList() << true;
    QTest::newRow("objects, layout") << false << true << "" << "minis" << yes << objects << true;
    QTest::newRow("objects, margin") << false << true << "" << "margin" << yes << objects << true;
    QTest::newRow("objects, margin, no") << false << true << "" << "margin" << no << objects << false;
    QTest::newRow("objects, paper") << false << true << "" << "paper" << yes << objects << true;
    QTest::newRow("objects, orientation") << false << true << "" << "orientation" << yes << objects << true;
    // Adding or removing a border asks about the objects, while replacing one border with another
    // does not.
    QTest::newRow("objects, border added") << false << true << "" << "borderA" << yes << objects << true;
    QTest::newRow("objects, border removed") << false << true << "DlgTestA" << "noborder" << yes << objects << true;
    QTest::newRow("objects, border replaced") << false << true << "DlgTestA" << "borderB" << none << QStringList() << true;
    QTest::newRow("no objects, margin") << false << false << "" << "margin" << none << QStringList() << true;
    QTest::newRow("no objects, border removed") << true << false << "DlgTestA" << "noborder" << none << QStringList() << true;
}

void TestCalendarProperties::okWarnings()
{
    QFETCH(bool, hasText);
    QFETCH(bool, hasObjects);
    QFETCH(QString, startBorder);
    QFETCH(QString, change);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, accepted);
    // Declared before the dialog so that the borders are in its list, and so that they are removed
    // only after the dialog is gone.
    PageBorders borders;
    // The hooks answer at once in place of the colour and font dialogs, which would otherwise wait
    // for a user.
    DialogKit::SetChooseColorHook([](TColor, QWidget *, bool) -> std::optional<TColor> { return clRed; });
    DialogKit::SetChooseFontHook([](TFont &f, QWidget *, TFontDialogOptions) {
        f.SetName(QStringLiteral("Liberation Sans"));
        return true;
    });
    Shown s(LOFullCalendarLS, startBorder);
    QCOMPARE(s.page.WMFBorderFile(), startBorder);
    // Passes the kind of the starting layout, which the dialog compares with the kind chosen
    // later.
    s.show(hasText, s.page.LayoutKind(), hasObjects);
    auto &ui = s.ui();
    auto selectBorder = [&](const QString &name) {
        // An exact match is needed, as the two test borders differ only in their last letter. The
        // QVERIFY leaves just this lambda.
        const auto found = ui.BorderFiles->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        ui.BorderFiles->setCurrentItem(found.first());
    };
    if (change == QLatin1String("week"))
        ui.LayoutList->setCurrentRow(9);
    else if (change == QLatin1String("minis"))
        ui.LayoutList->setCurrentRow(3);
    else if (change == QLatin1String("margin")) {
        // Setting the index in code does not send activated, which a combo box emits only for a
        // user's choice, so the signal is sent by hand. Index 4 is 1.25 inches.
        ui.TopMarginInchcombo->setCurrentIndex(4);
        emit ui.TopMarginInchcombo->activated(4);
    } else if (change == QLatin1String("paper"))
        ui.A4Radio->setChecked(true);
    else if (change == QLatin1String("orientation"))
        ui.PortraitRadio->setChecked(true);
    else if (change == QLatin1String("borderA"))
        selectBorder(QStringLiteral("DlgTestA"));
    else if (change == QLatin1String("borderB"))
        selectBorder(QStringLiteral("DlgTestB"));
    else if (change == QLatin1String("noborder"))
        ui.BorderFiles->setCurrentRow(0);
    else if (change == QLatin1String("look")) {
        ui.TitleBGColor->click();
        ui.MiniCalBGColorButton->click();
        ui.HeaderFontButton->click();
        ui.CalHeaderStyleCombo->setCurrentRow(0);
        ui.MiniCalendarLineLayoutCombo->setCurrentRow(2);
    }
    // Queued after the change and right before the click, so the answers are there for the
    // questions that OK asks.
    m_messages.answers = answers;
    ui.okbutton->click();

    // Known warnings are reduced to short words that the table can list. An unknown text is kept
    // whole, so the failure message shows it.
    QStringList seen;
    for (const auto &call : m_messages.calls) {
        QCOMPARE(call.caption, QStringLiteral("WARNING"));
        QCOMPARE(call.flags, MB_YESNO | MB_ICONQUESTION);
        if (call.text == TCalendarProperties::LayoutKindWarning())
            seen << QStringLiteral("kind");
        else if (call.text == TCalendarProperties::PlacedObjectsWarning())
            seen << QStringLiteral("objects");
        else
            seen << call.text;
    }
    QCOMPARE(seen, asked);
    // A refused warning leaves the dialog open without a result, so the user can go on editing.
    QCOMPARE(s.dialog.isVisible(), !accepted);
    QCOMPARE(s.dialog.result(), accepted ? DialogKit::mrOk : DialogKit::mrNone);
    // Answering No keeps what was chosen.
    if (change == QLatin1String("week"))
        QCOMPARE(s.preview()->CalendarLayout(), loWeek);
}

void TestCalendarProperties::marginUnitSwitching()
{
    Shown s;
    // The four values fall on list entries 0, 2, 4 and 5, in the order left, top, right, bottom
    // that MarginCombos uses. They all differ, so a mix-up of two combos would show.
    s.page.SetLeftMarginInch(0.25f);
    s.page.SetTopMarginInch(0.75f);
    s.page.SetRightMarginInch(1.25f);
    s.page.SetBottomMarginInch(1.5f);
    s.show();
    auto &ui = s.ui();
    const auto combos = s.dialog.MarginCombos();
    const QList<int> indexes{0, 2, 4, 5};
    auto currentIndexes = [&] {
        QList<int> r;
        for (QComboBox *c : combos)
            r << c->currentIndex();
        return r;
    };
    QCOMPARE(currentIndexes(), indexes);
    QCOMPARE(combos[0]->currentText(), QString::fromUtf8("\u00BC Inch"));

    // Changing the unit replaces the six entries of each combo. The selected index has to survive
    // that, since it stands for the margin.
    ui.UseMillimeters->setChecked(true);
    QCOMPARE(currentIndexes(), indexes);
    for (QComboBox *c : combos) {
        QCOMPARE(c->count(), 6);
        // The labels are rounded millimetres: 0.25 inch is 6.35 and reads 6, 1.25 inches is 31.75
        // and reads 32, and 1.5 inches is 38.1 and reads 38.
        QCOMPARE(c->itemText(0), QStringLiteral("6 mm"));
        QCOMPARE(c->itemText(5), QStringLiteral("38 mm"));
    }
    QCOMPARE(combos[2]->currentText(), QStringLiteral("32 mm"));
    // The swap alone changes no margin.
    QCOMPARE(s.preview()->LeftMarginInch(), 0.25f);
    QCOMPARE(s.preview()->RightMarginInch(), 1.25f);
    QCOMPARE(s.preview()->BottomMarginInch(), 1.5f);

    // A millimetre pick sets the margin in inches.
    combos[0]->setCurrentIndex(3);
    emit combos[0]->activated(3);
    QCOMPARE(s.preview()->LeftMarginInch(), 1.0f);

    ui.useInches->setChecked(true);
    // Only the left combo has moved, from 0 to 3; the others come back from millimetres as they
    // went in.
    QCOMPARE(currentIndexes(), (QList<int>{3, 2, 4, 5}));
    QCOMPARE(combos[0]->currentText(), QStringLiteral("1 Inch"));
    QCOMPARE(combos[3]->count(), 6);
    QCOMPARE(s.preview()->LeftMarginInch(), 1.0f);
    QCOMPARE(s.preview()->TopMarginInch(), 0.75f);
    QVERIFY(!ui.InvisInches->isVisible());
    QVERIFY(!ui.InvisMM->isVisible());
}

void TestCalendarProperties::marginThresholds_data()
{
    QTest::addColumn<float>("inches");
    QTest::addColumn<int>("index");
    // A margin shows as the largest step that does not exceed it: 0.74 is still 0.5 (index 1),
    // 0.75 is index 2, and 1.3 falls to 1.25 (index 4). Values beyond either end take the first or
    // last entry.
    QTest::newRow("0") << 0.0f << 0;
    QTest::newRow("0.49") << 0.49f << 0;
    QTest::newRow("0.5") << 0.5f << 1;
    QTest::newRow("0.74") << 0.74f << 1;
    QTest::newRow("0.75") << 0.75f << 2;
    QTest::newRow("1.0") << 1.0f << 3;
    QTest::newRow("1.3") << 1.3f << 4;
    QTest::newRow("1.5") << 1.5f << 5;
    QTest::newRow("4") << 4.0f << 5;
    QTest::newRow("negative") << -2.0f << 0;
}

void TestCalendarProperties::marginThresholds()
{
    QFETCH(float, inches);
    QFETCH(int, index);
    QCOMPARE(TCalendarProperties::MarginToIndex(inches), index);
    // The inches of a step must lead back to the same step: index 4 gives 1.25, which gives 4
    // again. Otherwise a margin would creep each time the dialog is opened.
    QCOMPARE(TCalendarProperties::MarginToIndex(TCalendarProperties::MarginIndexToInches(index)), index);
}

void TestCalendarProperties::borderListEntries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder's own spelling does not matter.
    QDir(dir.path()).mkdir(QStringLiteral("borders"));
    const QString folder = dir.filePath(QStringLiteral("borders"));
    // Tries the rules for names: the extension counts in any letter case, .wpo and .wls.bak are
    // left out, and only the last extension is cut, so my.border keeps its inner dot.
    for (const char *name : {"zeta.wls", "Alpha.WLS", "my.border.wls", "portrait.wpo", "beta.wls.bak",
                             "gamma.Wls"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    bool found = false;
    const QStringList entries = TCalendarProperties::BorderEntries({folder}, &found);
    QVERIFY(found);
    QCOMPARE(entries, (QStringList{QStringLiteral(" [No Special Border]"), QStringLiteral("Alpha"),
                                   QStringLiteral("gamma"), QStringLiteral("my.border"),
                                   QStringLiteral("zeta")}));

    // Must come before the dialog is built. The list is filled by the constructor, which is why it
    // can be read here without showing the dialog.
    SetAppDir(dir.path());
    TCalendarProperties d;
    QVERIFY(d.Form()->BorderFiles->isEnabled());
    QCOMPARE(d.Form()->BorderFiles->count(), 5);
    QCOMPARE(d.Form()->BorderFiles->item(3)->text(), QStringLiteral("my.border"));
    // Takes a full path as well, and drops both the folder and the extension.
    QCOMPARE(TCalendarProperties::BorderName(QStringLiteral("/x/y/my.border.wls")),
             QStringLiteral("my.border"));
}

void TestCalendarProperties::missingBordersFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SetAppDir(dir.path());
    // Starts as true so that the check proves the call sets it to false.
    bool found = true;
    // Without a folder even the entry for no border is missing, so the list is empty and not one
    // line long.
    QVERIFY(TCalendarProperties::BorderEntries({}, &found).isEmpty());
    QVERIFY(!found);
    TCalendarProperties d;
    QVERIFY(!d.Form()->BorderFiles->isEnabled());
    QCOMPARE(d.Form()->BorderFiles->count(), 0);
    d.ExampleCalendar->SetCalendarLayout(loFullCalendar);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Nothing to select, nothing to crash on.
    QCOMPARE(d.Form()->BorderFiles->currentRow(), -1);
    QVERIFY(d.ExampleCalendar->WMFBorderFile().isEmpty());
    // A file named Borders is no folder of borders.
    touch(dir.filePath(QStringLiteral("Borders")));
    QVERIFY(TCalendarProperties::BorderEntries(DataFolders(QStringLiteral("Borders")), &found).isEmpty());
    QVERIFY(!found);
}

void TestCalendarProperties::usersOwnBordersBesideTheShipped()
{
    TInstalledLayout layout;
    // Two Borders folders, one shipped with the program and one in the user's data. The dialog has
    // to merge them into one list.
    const QString shipped = layout.shippedDir() + QStringLiteral("/Borders/");
    const QString own = layout.userDataDir() + QStringLiteral("/Borders/");
    const QString frame = dwTestData(QStringLiteral("Borders/Frame.wls"));
    for (const QString &file : {shipped + QStringLiteral("Stars.wls"), own + QStringLiteral("Mine.wls"),
                                own + QStringLiteral("hearts.wls")}) {
        // QFile::copy needs the folder to exist, so its path is made first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(QFile::copy(frame, file));
    }
    // The shipped border of the name the user's own copy also has is no
    // picture: loading it would drop the border.
    touch(shipped + QStringLiteral("Hearts.wls"));

    TCalendarProperties d;
    QStringList listed;
    for (int i = 0; i < d.Form()->BorderFiles->count(); ++i)
        listed << d.Form()->BorderFiles->item(i)->text();
    // The name found in both folders is listed once, in the user's spelling. The order ignores
    // letter case: a plain comparison would put "hearts" after "Stars".
    QCOMPARE(listed, (QStringList{QStringLiteral(" [No Special Border]"), QStringLiteral("hearts"),
                                  QStringLiteral("Mine"), QStringLiteral("Stars")}));
    d.ExampleCalendar->SetCalendarLayout(LOFullCalendarLS);
    // Starts at 1 because row 0 is the entry for no border. Each of the others must load a
    // picture, which for "hearts" is possible only from the user's copy.
    for (int row = 1; row < listed.size(); ++row) {
        d.Form()->BorderFiles->setCurrentRow(row);
        QCOMPARE(d.ExampleCalendar->WMFBorderFile(), listed[row]);
        QVERIFY(d.ExampleCalendar->BorderMetafile());
    }
    // A name stored in a document or style sheet loads from the same place.
    TCalendarPanel32 page;
    page.SetCalendarLayout(LOFullCalendarLS);
    page.SetBorderFromFile(QStringLiteral("Mine"));
    QVERIFY(page.BorderMetafile());
    // Upper case matches neither file name on disk, so the lookup has to ignore case, and it must
    // still prefer the user's copy, as the shipped one is no picture.
    page.SetBorderFromFile(QStringLiteral("HEARTS"));
    QVERIFY(page.BorderMetafile());
}

void TestCalendarProperties::borderListSelectsPreviewBorder()
{
    PageBorders borders;
    // The page stores the name in lower case while the file is DlgTestB. The list must select that
    // entry all the same.
    Shown s(LOFullCalendarLS, QStringLiteral("dlgtestb"));
    QCOMPARE(s.page.WMFBorderFile(), QStringLiteral("dlgtestb"));
    s.show();
    auto *list = s.ui().BorderFiles;
    QCOMPARE(list->currentItem()->text(), QStringLiteral("DlgTestB"));
    list->setCurrentRow(0);
    QVERIFY(s.preview()->WMFBorderFile().isEmpty());
    list->setCurrentItem(list->findItems(QStringLiteral("DlgTestA"), Qt::MatchExactly).first());
    QCOMPARE(s.preview()->WMFBorderFile(), QStringLiteral("DlgTestA"));
}

void TestCalendarProperties::zoomSteps()
{
    Shown s;
    // Set on the preview and not on the page, since showing the dialog leaves the preview's zoom
    // alone: the label reads 30% afterwards.
    s.dialog.ExampleCalendar->SetZoom(0.301f);
    s.show();
    auto &ui = s.ui();
    QCOMPARE(ui.ZoomLabel->text(), QStringLiteral("30%"));
    const QSize at30 = s.preview()->size();
    ui.ZoomOutbutton->click();
    QCOMPARE(ui.ZoomLabel->text(), QStringLiteral("20%"));
    QVERIFY(s.preview()->width() < at30.width());
    ui.ZoomOutbutton->click();
    // 10% is the lowest step; the next click changes nothing.
    QCOMPARE(ui.ZoomLabel->text(), QStringLiteral("10%"));
    ui.ZoomOutbutton->click();
    QCOMPARE(ui.ZoomLabel->text(), QStringLiteral("10%"));
    // Nine clicks lead from 10% to 100%, and the other three must have no effect.
    for (int i = 0; i < 12; ++i)
        ui.ZoomInButton->click();
    QCOMPARE(ui.ZoomLabel->text(), QStringLiteral("100%"));
    // Checked as a range because the steps are added to a start of 0.301, so the sum is near 1 and
    // not exactly 1.
    QVERIFY(s.preview()->Zoom() >= 1.0f && s.preview()->Zoom() < 1.05f);
}

void TestCalendarProperties::languageButtons()
{
    Shown s;
    s.show();
    auto &ui = s.ui();
    QCOMPARE(ui.German->text(), QStringLiteral("Deutsch"));
    QCOMPARE(ui.French->text(), QString::fromUtf8("Fran\u00E7ais"));
    QCOMPARE(ui.Spanish->text(), QString::fromUtf8("Espa\u00F1ol"));
    QCOMPARE(ui.Italian->text(), QStringLiteral("L'italiano"));
    ui.German->click();
    // The space at the end belongs to the stored name and has to be in the comparison. Days count
    // from Sunday as 1, so Friday is 6.
    QCOMPARE(s.preview()->GetDayName(6), QStringLiteral("Freitag "));
    QCOMPARE(s.preview()->GetMonthName(3), QString::fromUtf8("M\u00E4rz"));
    QCOMPARE(s.preview()->GetDayName(1), QStringLiteral("Sonntag"));
    ui.Spanish->click();
    QCOMPARE(s.preview()->GetDayName(4), QString::fromUtf8("Mi\u00E9rcoles"));
    QCOMPARE(s.preview()->GetMonthName(12), QStringLiteral("Diciembre"));
    ui.Italian->click();
    QCOMPARE(s.preview()->GetDayName(2), QString::fromUtf8("Luned\u00EC"));
    ui.French->click();
    QCOMPARE(s.preview()->GetMonthName(8), QString::fromUtf8("Ao\u00FBt"));
    ui.English->click();
    QCOMPARE(s.preview()->GetMonthName(1), QStringLiteral("January"));
    QCOMPARE(s.preview()->GetDayName(7), QStringLiteral("Saturday"));
    // The new text leaves the cursor at the start, so the memo shows its first names.
    QCOMPARE(ui.MonthNames->textCursor().position(), 0);
    QCOMPARE(ui.DayNames->toPlainText().split(QLatin1Char('\n')).size(), 7);
}

void TestCalendarProperties::shortMemoChangesFirstNames()
{
    Shown s;
    s.show();
    auto &ui = s.ui();
    // Read before the edit, to show that months beyond the typed lines keep what they had.
    const QString june = s.preview()->GetMonthName(6);
    ui.MonthNames->setFocus();
    // The last line break leaves an empty fourth line. April must keep its name, so an empty line
    // at the end does not blank a month.
    ui.MonthNames->setPlainText(QStringLiteral("Jan\nFeb\nMar\n"));
    ui.DayNames->setPlainText(QStringLiteral("Su"));
    ui.okbutton->setFocus(); // leaving the memos applies them
    // The day memo never had the focus and so has none to lose; its exit step is called directly.
    s.dialog.DayNamesExit();
    QCOMPARE(s.preview()->GetMonthName(1), QStringLiteral("Jan"));
    QCOMPARE(s.preview()->GetMonthName(3), QStringLiteral("Mar"));
    QCOMPARE(s.preview()->GetMonthName(4), QStringLiteral("April"));
    QCOMPARE(s.preview()->GetMonthName(6), june);
    QCOMPARE(s.preview()->GetDayName(1), QStringLiteral("Su"));
    QCOMPARE(s.preview()->GetDayName(2), QStringLiteral("Monday"));
}

void TestCalendarProperties::startTime_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("pick");
    QTest::newRow("ok") << "" << true;
    QTest::newRow("cancel") << "" << false;
    // A label that cannot be read as a time makes the dialog offer the current time instead.
    QTest::newRow("label not a time, ok") << "soon" << true;
}

void TestCalendarProperties::startTime()
{
    QFETCH(QString, label);
    QFETCH(bool, pick);
    Shown s(loDay15);
    s.show();
    auto &ui = s.ui();
    QVERIFY(ui.StartingtimeButton->isEnabled());
    QCOMPARE(ui.TimeLabel->text(), TCalendarProperties::TimeText(QTime(8, 0)));
    if (!label.isEmpty())
        ui.TimeLabel->setText(label);
    QTime offered;
    // Replaces the time picker. It notes the time offered and returns either 13:30 or nothing,
    // which stands for Cancel.
    s.dialog.ChooseStartTime = [&](const QTime &t) -> std::optional<QTime> {
        offered = t;
        if (!pick)
            return std::nullopt;
        return QTime(13, 30);
    };
    ui.StartingtimeButton->click();
    if (label.isEmpty())
        QCOMPARE(offered, QTime(8, 0));
    else
        QVERIFY(offered.isValid() && qAbs(offered.secsTo(QTime::currentTime())) < 120);
    if (pick) {
        QCOMPARE(ui.TimeLabel->text(), TCalendarProperties::TimeText(QTime(13, 30)));
        // The start time is a fraction of a day: 13:30 is 13.5 / 24 = 0.5625.
        QCOMPARE(s.preview()->StartTime(), 13.5 / 24.0);
    } else {
        // Cancel must leave the earlier 8:00 in the preview.
        QCOMPARE(s.preview()->StartTime(), 8.0 / 24.0);
    }
}

void TestCalendarProperties::helpContextPerPage()
{
    QList<int> contexts;
    // The hook writes into a local list, so it must not stay installed after this test; cleanup
    // takes it away.
    DialogKit::SetHelpHook([&](int c) { contexts << c; });
    Shown s;
    s.show();
    for (int i = 0; i < 10; ++i) {
        s.ui().TabSet1->setCurrentIndex(i);
        QCOMPARE(s.dialog.CurrentPage(), i);
        s.ui().Helpbutton->click();
    }
    // The contexts follow the tabs from 2100 to 2108, but the last tab has 3109 and not 2109. A
    // formula of 2100 plus the index would be wrong there.
    QCOMPARE(contexts, (QList<int>{2100, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 3109}));
    QVERIFY(s.dialog.isVisible());
}

void TestCalendarProperties::captionsAndTabs()
{
    // The dialog is never shown here, so all these texts have to be in place once the constructor
    // has run.
    TCalendarProperties d;
    auto &ui = *d.Form();
    QCOMPARE(d.windowTitle(), QStringLiteral("Calendar Properties"));
    QCOMPARE(ui.TabSet1->count(), 10);
    const QStringList tabs{"Layout", "Date", "Fonts, Colors", "Mini Fonts, Colors", "Headers",
                           "Lines", "Planners", "Language", "Margins", "Borders"};
    // The titles of the pages are kept apart from the tab labels and partly differ: tab 5 is
    // "Lines", its page "Line Styles".
    const QStringList pages{"Layout", "Date", "Fonts & Colors", "Mini Fonts & Colors",
                            "Header Styles", "Line Styles", "Day Planner", "Language",
                            "Margins", "Borders"};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(ui.TabSet1->tabText(i), tabs[i]);
        QCOMPARE(ui.Notebook->widget(i)->windowTitle(), pages[i]);
    }
    QCOMPARE(ui.LayoutList->count(), 13);
    // Some of the captions end in a space, and the comparison is exact.
    QCOMPARE(ui.LayoutList->item(0)->text(), QStringLiteral("1 Month Calendar "));
    QCOMPARE(ui.LayoutList->item(2)->text(),
             QStringLiteral("1 Month Calendar, 6 Mini Calendars Before & After "));
    QCOMPARE(ui.Label6->text(), QStringLiteral("Fonts & Colors"));
    QCOMPARE(ui.okbutton->text(), QStringLiteral("&Ok"));
    QVERIFY(ui.okbutton->isDefault());
    QCOMPARE(ui.SaveAsStyleSheetButton->text(), QStringLiteral("&Save As Style Sheet"));
    QCOMPARE(ui.LoadStyleSheetButton->text(), QStringLiteral("&Load Style Sheet"));
    QCOMPARE(ui.Defaultbutton->text(), QStringLiteral("&Default Style"));
    QCOMPARE(ui.CalendarLineLayoutCombo->item(1)->text(), QStringLiteral("Headers & Cells"));
    QCOMPARE(ui.StartingTimeGroup->title(), QStringLiteral("Starting Time (for day planners)"));
    QCOMPARE(ui.LayoutList->toolTip(), QStringLiteral("Select a layout for the calendar from this list"));
    QCOMPARE(d.WhatsThis()->Text(QStringLiteral("TitleShowYearCheck")),
             QStringLiteral("For full calendars, show the year as well\ras the month in the title"));
    QCOMPARE(d.WhatsThis()->Text(QStringLiteral("CancelButton")), DialogKit::CancelHelpText);
    QVERIFY(d.ExampleCalendar->parentWidget());
    QCOMPARE(ui.PreviewScrollBox->widget(), d.ExampleCalendar);
}

void TestCalendarProperties::dateButtons()
{
    Shown s;
    s.show();
    auto &ui = s.ui();
    // The expected text is built with the system's locale, so the test does not depend on the
    // language of the machine.
    QCOMPARE(ui.DateLabel->text(), QLocale::system().toString(QDate(2027, 3, 1), QStringLiteral("MMMM yyyy")));
    // Button11 and Button12 go forward by a month and a year, Button9 and Button8 go back. The
    // month runs 3, 4, 2 and the year 2027, 2028, 2027, while the day stays 14. Button10 goes to
    // today.
    ui.Button11->click();
    QCOMPARE(s.preview()->MainCalMonth(), 4);
    ui.Button12->click();
    QCOMPARE(s.preview()->MainCalYear(), 2028);
    ui.Button9->click();
    ui.Button9->click();
    QCOMPARE(s.preview()->MainCalMonth(), 2);
    ui.Button8->click();
    QCOMPARE(s.preview()->MainCalYear(), 2027);
    QCOMPARE(s.preview()->MainCalDay(), 14);
    ui.Button10->click();
    QCOMPARE(s.preview()->MainCalDay(), QDate::currentDate().day());
    // A planner shows its starting date in full.
    ui.LayoutList->setCurrentRow(9);
    QCOMPARE(ui.DateLabel->text(), QLocale::system().toString(ui.Calendar->selectedDate(), QLocale::LongFormat));
}

void TestCalendarProperties::defaultStyleKeepsBorderSelection()
{
    PageBorders borders;
    Shown s(loMC12Month, QStringLiteral("DlgTestA"));
    // Differs from the default of 0.5, so the reset is visible.
    s.page.SetLeftMarginInch(1.5f);
    s.show();
    auto *list = s.ui().BorderFiles;
    QCOMPARE(list->currentItem()->text(), QStringLiteral("DlgTestA"));
    s.ui().Defaultbutton->click();
    // The default style takes the border off the preview, but the list keeps its selection. The
    // two disagree from here on, and the test holds that as the expected behaviour.
    QVERIFY(s.preview()->WMFBorderFile().isEmpty());
    QCOMPARE(list->currentItem()->text(), QStringLiteral("DlgTestA"));
    QCOMPARE(s.preview()->CalendarLayout(), loFCMinisInTitleLS);
    QCOMPARE(s.ui().LayoutList->currentRow(), 1);
    QVERIFY(s.ui().LandscapeRadio->isChecked());
    QCOMPARE(s.ui().LeftMarginInchcombo->currentIndex(), 1);
    QCOMPARE(s.preview()->LeftMarginInch(), 0.5f);
}

void TestCalendarProperties::styleSheetButtons_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The extension is checked before the file is touched. The letter case of the extension does
    // not matter: the row with look.dws gets as far as the failed save.
    QTest::newRow("save wrong extension") << true << "/tmp/look.txt" << "Must save as a Calendar Style Sheet (*.DWS)";
    QTest::newRow("load wrong extension") << false << "/tmp/look.DWF" << "Must be a Calendar Style Sheet (*.DWS)";
    // An empty file name stands for a cancelled file dialog and must end without a message.
    QTest::newRow("save cancelled") << true << "" << "";
    QTest::newRow("load cancelled") << false << "" << "";
    QTest::newRow("save into a missing folder") << true << "/nonexistent-dw-folder/look.dws"
                                                << "Unable to save /nonexistent-dw-folder/look.dws\r\r";
    QTest::newRow("load a missing file") << false << "/nonexistent-dw-folder/look.DWS"
                                         << "Unable to open /nonexistent-dw-folder/look.DWS. "
                                            "Possibly \rcorrupted, possibly not a Calendar Style file";
}

void TestCalendarProperties::styleSheetButtons()
{
    QFETCH(bool, save);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Shown s;
    s.show();
    // Whatever goes wrong, the preview has to keep the layout it had before the click.
    const TCalendarLayout before = s.preview()->CalendarLayout();
    TRecordingFileDialogService dialogs;
    // Declared after the service it installs, so it is destroyed first and the service is no
    // longer in use when it goes.
    TScopedFileDialogService scopedDialogs(&dialogs);
    dialogs.answers = {file};
    (save ? s.ui().SaveAsStyleSheetButton : s.ui().LoadStyleSheetButton)->click();
    if (message.isEmpty()) {
        QVERIFY(m_messages.calls.isEmpty());
    } else {
        QCOMPARE(m_messages.calls.size(), 1);
        // A failed save adds the reason after the fixed text.
        QVERIFY2(m_messages.calls.first().text.startsWith(message),
                 qPrintable(m_messages.calls.first().text));
        QCOMPARE(m_messages.calls.first().caption, QStringLiteral("Information"));
    }
    QCOMPARE(s.preview()->CalendarLayout(), before);
    // Loading must be off again after a failure too, not just after a successful load.
    QVERIFY(!s.dialog.Loading);
}

void TestCalendarProperties::styleSheetRoundTrip()
{
    Shown from(loFC12After);
    from.show();
    // A reference to the live preview: the changes below are made to the very page that the save
    // button writes out.
    TCalendarPanel32 &look = *from.preview();
    look.SetPaperSize(1);
    look.SetCalendarOrientation(coPortrait);
    look.SetLeftMarginInch(0.75f);
    look.SetBottomMarginInch(1.0f);
    look.SetTitleBGColor(clYellow);
    const TFont title(QStringLiteral("Courier New"), 30, fsBold | fsItalic, clRed);
    look.SetTitleFont(&title);
    const TFont cell(QStringLiteral("Times New Roman"), 9, fsUnderline, clNavy);
    look.SetCellFont(&cell);
    look.SetHeadersStyle(dsThreeChars);
    // Turned over instead of set to a fixed value, so it differs from what the preview had,
    // whichever that was.
    look.SetMiniShowYear(!look.MiniShowYear());
    look.SetMonthName(3, QStringLiteral("M\u00e4rz"));
    look.SetDayName(1, QStringLiteral("Sonntag"));
    look.SetWMFBorderFile(QStringLiteral("Holly"));
    const QString file = m_programFolder->filePath(QStringLiteral("MyStyle.DWS"));
    TRecordingFileDialogService dialogs;
    TScopedFileDialogService scopedDialogs(&dialogs);
    dialogs.answers = {file};
    from.ui().SaveAsStyleSheetButton->click();
    // value(0) gives an empty record when the list is empty, where first() would need an entry to
    // be there.
    QVERIFY2(m_messages.calls.isEmpty(), qPrintable(m_messages.calls.value(0).text));
    QVERIFY(QFileInfo::exists(file));

    // Another dialog over another page reads the look back.
    Shown to(loMC24MonthLS);
    to.show();
    dialogs.answers = {file};
    to.ui().LoadStyleSheetButton->click();
    QVERIFY2(m_messages.calls.isEmpty(), qPrintable(m_messages.calls.value(0).text));
    QVERIFY(!to.dialog.Loading);

    // A style sheet holds the look only: date, week start and start time
    // stay the page's own.
    TCalendarPanel32 &read = *to.preview();
    QCOMPARE(read.MainCalDay(), 14);
    // These five values are not in the style sheet. They are copied over by hand so that
    // SameSettings is left to compare only what the file carried.
    read.SetMainCalDay(look.MainCalDay());
    read.SetMainCalMonth(look.MainCalMonth());
    read.SetMainCalYear(look.MainCalYear());
    read.SetStartOfWeek(look.StartOfWeek());
    read.SetStartTime(look.StartTime());
    QVERIFY(read.SameSettings(look));
    // The controls follow the loaded look.
    QVERIFY(to.ui().A4Radio->isChecked());
    QVERIFY(to.ui().PortraitRadio->isChecked());
}

void TestCalendarProperties::previewKeepsObjectClipboard()
{
    // The object clipboard is the main page's; a dialog's preview page
    // going away must leave it.
    const QString clip = WritableFilePath(QStringLiteral("Clipbrd.tmp"));
    // The content does not matter; only the survival of the file is checked.
    touch(clip);
    {
        // The inner block ends the dialog's life before the file is looked for, since its
        // destruction is the step under test.
        TCalendarProperties dialog;
        QVERIFY(!dialog.ExampleCalendar->DeleteClipboardOnDestroy);
    }
    QVERIFY(QFile::exists(clip));
    QFile::remove(clip);
}

void TestCalendarProperties::colourAndFontButtons()
{
    QList<bool> customOffered;
    // Notes whether custom colours were offered: the title's button offers them, the small
    // calendars' button does not.
    DialogKit::SetChooseColorHook([&](TColor, QWidget *, bool custom) -> std::optional<TColor> {
        customOffered << custom;
        return 0x102030;
    });
    int fontRuns = 0;
    DialogKit::SetChooseFontHook([&](TFont &f, QWidget *, TFontDialogOptions) {
        ++fontRuns;
        // The second run returns before it changes the font, like a user who cancels. The small
        // cell font must therefore keep its name.
        if (fontRuns == 2)
            return false; // cancelled
        f.SetName(QStringLiteral("Liberation Mono"));
        f.SetColor(clMaroon);
        return true;
    });
    Shown s(loFC12After);
    s.show();
    auto &ui = s.ui();
    ui.TitleBGColor->click();
    ui.MiniHeadersBGColorButton->click();
    QCOMPARE(s.preview()->TitleBGColor(), 0x102030);
    QCOMPARE(s.preview()->MiniHeadersBGColor(), 0x102030);
    QCOMPARE(customOffered, (QList<bool>{true, false}));
    // The hook changes name and colour but not the size, so the height read here has to be the
    // same after the click.
    const int titleHeight = s.preview()->TitleFont().Height();
    ui.TitleFontbutton->click();
    QCOMPARE(s.preview()->TitleFont().Name(), QStringLiteral("Liberation Mono"));
    QCOMPARE(s.preview()->TitleFont().Color(), clMaroon);
    QCOMPARE(s.preview()->TitleFont().Height(), titleHeight);
    const QString cellFont = s.preview()->MiniCellFont().Name();
    ui.MiniCellFontButton->click();
    QCOMPARE(s.preview()->MiniCellFont().Name(), cellFont);
}

DW_TEST_MAIN(TestCalendarProperties)
#include "test_calendar_properties.moc"
