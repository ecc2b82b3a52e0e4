// The main window as a user meets it: its menus, tool panel and keys.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Recurring.h"
#include "app/Splash.h"
#include "calendar/Calpanel32.h"
#include "objects/Kimage.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"
#include "platform/Report.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/WPRichText.h"
#include "platform/WPToolBar.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

// Each test makes its own window, but the program folder with its INI file and the recorded
// messages are shared by the whole class. Tests that look at messages therefore compare with the
// count taken before, or look only at the latest ones.
class TestMainWindow : public QObject {
    Q_OBJECT
    TRecordingMessageService m_messages;
    TTestProgramFolder m_dir{&m_messages};
private slots:
    // Runs before each test and each data row, so a window starts from default settings unless the
    // test writes the INI file itself. Such writing must come before the window is made, since the
    // constructor already reads the file.
    void init() { QFile::remove(GetIniFileName()); }
    void menus_data();
    void menus();
    void toolPanel_data();
    void toolPanel();
    void startState();
    void pageKeysZoom();
    void keysOnlyWhileMainWindowActive();
    void defaultEditorFont();
    void printToPdf();
    void cellEditorOverPage();
    void typingIntoDaysOfTheRealPage();
    void clickElsewhereEndsTheEditing_data();
    void clickElsewhereEndsTheEditing();
    void tabAtTheEdgesOfTheMonth_data();
    void tabAtTheEdgesOfTheMonth();
    void buttonsFollowThePage_data();
    void buttonsFollowThePage();
    void iconDropOnDay_data();
    void iconDropOnDay();
    void toolsFormOneGroup();
    void preferencesSurviveRestart();
    void recentFilesInFileMenu();
    void recentFileStaysWhenTheSaveQuestionStopsIt();
    void reopenedAtStartSitsWhereOpenPutsIt_data();
    void reopenedAtStartSitsWhereOpenPutsIt();
    void startConvertsOldRecurringList();
    void toolBarListsWhileEditing_data();
    void toolBarListsWhileEditing();
    void printerTakesThePagesPaper_data();
    void printerTakesThePagesPaper();
    void printerMadeLaterKeepsWhatWasSetBefore();
    void chosenPrinterStaysForTheNextPrint();
    void keysWorkAfterADialogCloses_data();
    void keysWorkAfterADialogCloses();
    void takesTheKeyboardWhenItFirstComesUp();
    void printJobIsNamedAfterTheDocument_data();
    void printJobIsNamedAfterTheDocument();
};

namespace {

// Turns a menu into a list that can be compared in one step. Separators appear as "-", actions by
// their object name, so a changed caption does not disturb the check of the order.
QStringList menuLayout(QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return items;
}

}  // namespace

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    const char *rows[][3] = {
        {"New1", "&New ", ""},
        {"Open1", "&Open", ""},
        {"mnuSave", "&Save ", "Ctrl+S"},
        {"mnuSaveAs", "Save &As...", ""},
        {"mnuSaveAsBitmap", "Save As Bitmap File", ""},
        {"mnuSaveAsJPG", "Save As JPG File", ""},
        {"mnuProperties", "&Properties", ""},
        {"mnuUserTitle", "User Defined Title", ""},
        {"mnuCancelChanges", "&Cancel Changes", ""},
        {"mnuClearAllCellContents", "Clear &All Cell Contents", ""},
        {"DefaultEditorFont1", "&Default Editor Font", ""},
        {"mnuFillCalendarwithRecurringDates", "Fill Calendar with Recurring Dates", ""},
        {"mnuEditrecurringDates", "Edit Recurring Dates", ""},
        {"mnuPrintCalendar", "P&rint Calendar", ""},
        {"mnuPrintSetup", "Print Set&up", ""},
        {"Exit1", "E&xit", ""},
        {"Contents1", "&Contents", ""},
        {"About1", "&About", ""},
        {"VisitOurInternetW1", "Visit Our Internet Website", ""},
        {"mnuBonusArtwork", "Visit the Bonus Artwork Web Page", ""},
        {"ConfigurationInformation1", "Configuration Information", ""},
        {"Technicalsupport1", "Technical Support", ""},
        {"FrequentlyAskedQuestions1", "Frequently Asked Questions", ""},
        {"mnuShowHint", "&Show Hints", ""},
    };
    // The object name serves twice, as the row's name in the test report and as the key to find
    // the action. Captions are compared exactly, including the blank at the end of some of them.
    for (auto &r : rows) QTest::newRow(r[0]) << r[0] << r[1] << r[2];
}

void TestMainWindow::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    TCalendarMain w;
    auto *a = w.findChild<QAction *>(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut().toString(), shortcut);

    // The order of both menus, separators included, once.
    if (name != QLatin1String("New1")) return;
    auto *file = w.findChild<QMenu *>(QStringLiteral("FileMenu"));
    auto *help = w.findChild<QMenu *>(QStringLiteral("Help1"));
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QCOMPARE(help->title(), QStringLiteral("&Help"));
    // The list can end with Exit1 because init() removed the INI file: with recent files stored, a
    // separator and the file entries would follow.
    QCOMPARE(menuLayout(file),
             (QStringList{"New1", "Open1", "-", "mnuSave", "mnuSaveAs", "mnuSaveAsBitmap",
                          "mnuSaveAsJPG", "-", "mnuProperties", "mnuUserTitle",
                          "mnuCancelChanges", "mnuClearAllCellContents", "DefaultEditorFont1",
                          "-", "mnuFillCalendarwithRecurringDates", "mnuEditrecurringDates", "-",
                          "mnuPrintCalendar", "mnuPrintSetup", "-", "Exit1"}));
    QCOMPARE(menuLayout(help),
             (QStringList{"Contents1", "About1", "-", "VisitOurInternetW1", "mnuBonusArtwork",
                          "ConfigurationInformation1", "Technicalsupport1",
                          "FrequentlyAskedQuestions1", "-", "mnuShowHint"}));
    QVERIFY(w.findChild<QAction *>(QStringLiteral("mnuShowHint"))->isChecked());
}

// The hints are compared character by character, so the line breaks and the blanks before them
// belong to the expected text.
void TestMainWindow::toolPanel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::newRow("ZoomSpinner") << "ZoomSpinner"
                                 << "Press plus (+) or minus (-) to \nincrease or decrease the "
                                    "zoom percentage";
    QTest::newRow("PropertiesButton") << "PropertiesButton"
                                      << "Set/change Properties for the calendar";
    QTest::newRow("Printbutton") << "Printbutton"
                                 << "Print the calendar";
    QTest::newRow("Pointerbutton") << "Pointerbutton"
                                   << "Selection tool";
    QTest::newRow("DrawLabelButton") << "DrawLabelButton"
                                     << "Label tool";
    QTest::newRow("DrawImageButton") << "DrawImageButton"
                                     << "Clip Art Tool";
    QTest::newRow("DrawRichText") << "DrawRichText"
                                  << "Rich Text tool \nMixed fonts, colors and styles";
    QTest::newRow("DrawSuperText")
        << "DrawSuperText"
        << "SuperText tool \nSpecial Effects Text - fill with gradients or bitmaps";
    QTest::newRow("PSpeedButton1") << "PSpeedButton1"
                                   << "Floating Calendar tool \nMini Calendar that you can place "
                                      "anywhere";
    QTest::newRow("Assistantbutton") << "Assistantbutton"
                                     << "Show Quick Tips";
    QTest::newRow("Savebutton") << "Savebutton"
                                << "Save changes to the calendar";
    QTest::newRow("CancelButton") << "CancelButton"
                                  << "Cancel all changes";
}

void TestMainWindow::toolPanel()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    TCalendarMain w;
    auto *c = w.findChild<QWidget *>(name);
    QVERIFY(c);
    QCOMPARE(c->toolTip(), hint);
}

void TestMainWindow::startState()
{
    TCalendarMain w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Datewright"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("ZoomCaption"))->text(), QStringLiteral("100%"));
    QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("Assistantbutton"))->text(),
             QStringLiteral("Tips"));
    auto *save = w.findChild<QToolButton *>(QStringLiteral("Savebutton"));
    auto *cancel = w.findChild<QToolButton *>(QStringLiteral("CancelButton"));
    QCOMPARE(save->text(), QStringLiteral("&Save"));
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    w.show();
    // The first activation does the start work. It is called directly so that the test need not
    // wait for the window system; the zoom caption goes from 100% to 60% through it.
    w.FormActivate();
    QVERIFY(!w.FirstActivation);
    // No document yet: the page is hidden and its commands are off.
    QVERIFY(!w.CalendarPanel()->isVisible());
    // isHidden() tells the button's own state, whatever the windows around it do, while
    // isVisible() would also be false because of a hidden parent.
    QVERIFY(save->isHidden());
    QVERIFY(cancel->isHidden());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("ZoomCaption"))->text(), QStringLiteral("60%"));
    for (const char *name : {"mnuSave", "mnuSaveAs", "mnuSaveAsBitmap", "mnuSaveAsJPG",
                             "mnuPrintCalendar", "mnuPrintSetup", "mnuCancelChanges"})
        QVERIFY2(!w.findChild<QAction *>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("ZoomSpinner"))->isEnabled());
    QVERIFY(w.findChild<QAction *>(QStringLiteral("Exit1"))->isEnabled());

    // The mark shows the Save button; Cancel needs a file as well.
    w.Controller().SetModified(true);
    QVERIFY(!save->isHidden());
    QVERIFY(cancel->isHidden());
    // Nothing is opened here; a non-empty name is enough. Assigning the field does not refresh the
    // buttons, so SetButtons() has to follow, whereas SetModified() brings them up to date itself.
    w.Controller().CurrentFile = QStringLiteral("/tmp/x.DWF");
    w.SetButtons();
    QVERIFY(!cancel->isHidden());
    w.Controller().SetModified(false);
    QVERIFY(save->isHidden());
    QVERIFY(cancel->isHidden());
}

// Walks through the zoom steps of ten percent: 60 to 70, then back over 60 to 50, where a further
// Page Up changes nothing. The stored factor lies slightly above the percentage, so 0.601 is shown
// as 60%.
void TestMainWindow::pageKeysZoom()
{
    TCalendarMain w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FormActivate();
    QCOMPARE(w.CalendarPanel()->Zoom(), 0.601f);
    // Keys go where the window system sends them: the focused control.
    auto key = [&w](Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, k);
    };
    key(Qt::Key_PageDown);
    QCOMPARE(w.CalendarPanel()->Zoom(), 0.701f);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("ZoomCaption"))->text(), QStringLiteral("70%"));
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    QCOMPARE(ZoomToPercent(w.CalendarPanel()->Zoom()), 50);
    key(Qt::Key_PageUp);  // 50 % is the smallest step
    QCOMPARE(ZoomToPercent(w.CalendarPanel()->Zoom()), 50);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("ZoomCaption"))->text(), QStringLiteral("50%"));
}

// Page Down is sent to another active window of the same program. The main window must not react
// to it and stays at its starting zoom.
void TestMainWindow::keysOnlyWhileMainWindowActive()
{
    TCalendarMain w;
    w.show();
    w.FormActivate();
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_PageDown);
    QCOMPARE(w.CalendarPanel()->Zoom(), 0.601f);
}

void TestMainWindow::defaultEditorFont()
{
    TCalendarMain w;
    TFont offered;
    // Takes the place of the font dialog. The font arrives by reference, holding the current
    // choice, and is changed in place; returning true means the user confirmed.
    DialogKit::SetChooseFontHook([&](TFont &font, QWidget *, TFontDialogOptions) {
        offered = font;
        font.SetName(QStringLiteral("Liberation Serif"));
        font.SetSize(14);
        font.SetStyle(fsItalic | fsStrikeOut);
        return true;
    });
    w.findChild<QAction *>(QStringLiteral("DefaultEditorFont1"))->trigger();
    // The hook captures offered by reference and is taken out as soon as the command has run,
    // before the second window is made.
    DialogKit::SetChooseFontHook({});
    QCOMPARE(offered.Name(), QStringLiteral("Arial"));
    QCOMPARE(offered.Size(), 10);
    // Stored at once, and back after a restart.
    TCalendarMain again;
    QCOMPARE(again.Prefs.DefaultFontName, QStringLiteral("Liberation Serif"));
    QCOMPARE(again.Prefs.DefaultFontSize, 14);
    QVERIFY(again.Prefs.DefaultFontItalic);
    QVERIFY(again.Prefs.DefaultFontStrikeout);
    QVERIFY(!again.Prefs.DefaultFontBold);
    // An empty cell starts in that font.
    again.SetDefaultFontNow();
    const QTextCharFormat f = again.WPRichText1()->CurrentCharFormat();
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
    QCOMPARE(f.fontPointSize(), 14.0);
    QVERIFY(f.fontItalic());
    QVERIFY(f.fontStrikeOut());
}

void TestMainWindow::printToPdf()
{
    // The real printer service with a PDF file as its printer, two copies:
    // a PDF file cannot repeat pages itself, so the page is drawn twice.
    TCalendarMain w;
    w.CalendarPanel()->ResetToDefaults();
    TQtPrintService printer(&w);
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("copies.pdf"));
    printer.Printer().setOutputFileName(pdf);
    printer.SetPage(false, true);
    // Stands for the two copies a user chose in the dialog. The number is read back below, and
    // then replaced by the share that the plan leaves to the driver.
    printer.SetDriverCopies(2);
    QCOMPARE(printer.ChosenCopies(), 2);
    QCOMPARE(printer.DriverMaxCopies(), 1);
    const TSideInches waste = printer.Unprintable();
    QCOMPARE(waste.Left, 0.0);
    const TCopyPlan plan = PlanCopies(printer.ChosenCopies(), printer.DriverMaxCopies());
    printer.SetDriverCopies(plan.DriverCopies);
    // The window's own print callback, as its Print command hands it over.
    TMainController &ctl = w.Controller();
    ctl.CopiesToPrint = plan.CopiesToPrint;
    const float zoom = w.CalendarPanel()->Zoom();
    // A precondition of the test: at a zoom of exactly 1 the check after printing could not tell a
    // restored zoom from one that printing had changed.
    QVERIFY(zoom != 1.0f);
    QString error;
    // Run() makes the report and hands it to the callback, which draws the copies that
    // CopiesToPrint asks for. The page's zoom and painting are borrowed for that and have to be
    // given back.
    const bool ok = printer.Run([&](TBaseReport &report) { ctl.PrintPages(report); }, &error);
    QVERIFY2(ok, qPrintable(error));
    QVERIFY(ctl.PrintDone);
    // Afterwards the page has its zoom and its painting back.
    QCOMPARE(w.CalendarPanel()->Zoom(), zoom);
    QVERIFY(!w.CalendarPanel()->PaintSuppressed);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Each page of a PDF is an object of type /Page, but the node that collects them is of type
    // /Pages. Counting only names followed by a line end, a blank or a bracket leaves that node
    // out, so two copies give 2.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r")
                 + bytes.count("/Type /Page ") + bytes.count("/Type /Page>")), 2);

    // A file that cannot be created fails the job and says so.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/dir/x.pdf"));
    // The same printer is used again with a file name in a folder that does not exist. Run() has
    // to return false and name the file in its error text, even though the callback draws nothing.
    printer.Printer().setOutputFileName(nowhere);
    QVERIFY(!printer.Run([](TBaseReport &) {}, &error));
    QVERIFY2(error.contains(QStringLiteral("Cannot create file")) && error.contains(nowhere), qPrintable(error));
}

void TestMainWindow::cellEditorOverPage()
{
    TCalendarMain w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FormActivate();
    w.CalendarPanel()->show();
    TWPRichText *editor = w.WPRichText1();
    QVERIFY(editor->isHidden());
    QVERIFY(!editor->WantTabs());
    // What the page's click in a cell hands over: cell 9's free area.
    w.CellEditor().CellClicked(9, w.CalendarPanel()->pos(), 100, 40, 179, 99,
                               w.CalendarPanel()->Zoom());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), QRect(106, 46, 80, 60));
    QCOMPARE(editor->Zooming(), 60);
    QCOMPARE(editor->PageWidth(), 1200);
    QCOMPARE(editor->LeftMargin(), 0);
    QVERIFY(!w.Controller().Modified);  // showing a cell's text is no change
    // The toolbar is enabled only after further events have been processed, hence the waiting form
    // of the check.
    QTRY_VERIFY(w.findChild<QWidget *>(QStringLiteral("WPToolBarHolder"))->isEnabled());
    QCOMPARE(w.WPToolBar1()->Editor(), editor);

    // The text goes straight into the document, without focus or key presses. The controller must
    // notice the change all the same and mark the document.
    QTextCursor c(editor->Document());
    c.insertText(QStringLiteral("Dentist"));
    QVERIFY(w.Controller().Modified);

    // A zoom step writes the text back and puts the editor away.
    QVERIFY(w.Controller().ZoomIn());
    QVERIFY(editor->isHidden());
    QVERIFY(!w.CellEditor().EditorShown);
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("WPToolBarHolder"))->isEnabled());
}

namespace {

// A window with a new calendar of March 2027 on show and painted, so the
// page's cells have their rectangles.
struct ShownPage {
    TCalendarMain w;
    // The steps depend on each other: the start work comes first, then the month and the layout
    // are set, and only then is the page shown and painted. A check that fails here leaves just
    // the constructor, and the test body still runs.
    ShownPage()
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.FormActivate();
        page()->SetMainCalMonth(3);
        page()->SetMainCalYear(2027);
        page()->SetCalendarLayout(loFullCalendar);
        page()->show();
        page()->repaint();
        // Painting fills in the cell rectangles, and pointIn() and the tests read them. Until cell
        // 1 has one, the computed click positions would mean nothing.
        QTRY_VERIFY(page()->ScreenGeometry().Main.Cells[1].rTotal != TRect{});
    }
    TMainPage *page() const { return w.CalendarPanel(); }
    // The page cell showing `day` and a point inside it.
    int cellOf(int day) const { return page()->CellOfDay(day); }
    // The middle of the cell's free area in page coordinates, rounded down: with Left 100 and
    // Right 179 the x is 139. Valid only once the page has been painted.
    QPoint pointIn(int cell) const
    {
        const TRect r = page()->ScreenGeometry().Main.Cells[cell].rFree;
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

// The stored RTF itself and not its plain text, so that a test can look for things the plain text
// does not show, such as a picture.
QByteArray cellRtf(TMainPage *page, int cell) { return page->CellStorage(cell)->RtfBytes(); }

}  // namespace

// Follows one text from the key press to the file and back: typed into the editor, stored in the
// cell on Tab, saved, reopened and finally cleared.
void TestMainWindow::typingIntoDaysOfTheRealPage()
{
    ShownPage s;
    TWPRichText *editor = s.w.WPRichText1();
    const int first = s.cellOf(1);
    // Cells are counted from 1, so a smaller number would mean that the page found no cell for day
    // 1.
    QVERIFY(first > 0);

    // A click on day 1 lays the editor over that cell.
    QTest::mouseClick(s.page(), Qt::LeftButton, {}, s.pointIn(first));
    QTRY_VERIFY(editor->isVisible());
    QVERIFY(s.page()->geometry().contains(editor->geometry().center()));
    QCOMPARE(s.w.CellEditor().CurrentCell, first);
    // Keys go where a user's would: to the editor's focused text view.
    auto typing = [] { return QApplication::focusWidget(); };
    // The focus sits on a view inside the editor and not on the editor itself, so the check asks
    // for a child. Typing before the focus has arrived would send the keys elsewhere.
    QTRY_VERIFY(typing() && editor->isAncestorOf(typing()));
    QTest::keyClicks(typing(), QStringLiteral("Dentist"));
    QVERIFY(s.w.Controller().Modified);

    // Tab stores day 1 and moves to day 2; no tab reaches the text.
    QTest::keyClick(typing(), Qt::Key_Tab);
    QCOMPARE(s.w.CellEditor().CurrentCell, first + 1);
    QVERIFY(s.page()->CellStorage(first)->RtfText().PlainText().contains(QStringLiteral("Dentist")));
    QVERIFY(editor->IsEmpty());
    QTest::keyClicks(typing(), QStringLiteral("Lunch"));
    // Shift+Tab also stores the cell it leaves: "Lunch" is in the next cell before the editor
    // shows day 1 again.
    QTest::keyClick(typing(), Qt::Key_Backtab);
    QCOMPARE(s.w.CellEditor().CurrentCell, first);
    QCOMPARE(s.page()->CellStorage(first + 1)->RtfText().PlainText(), QStringLiteral("Lunch"));
    QVERIFY(!cellRtf(s.page(), first).contains('\t'));

    // Saved and opened again, the days keep their text.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("March.DWF"));
    // The editor is still open over day 1 here. Saving has to write its text back and close it
    // first, or the file would lack what was typed last.
    QVERIFY(s.w.Controller().SaveCalendarFile(file));
    QVERIFY(editor->isHidden());
    s.w.Controller().OpenCalendarFile(file);
    QCOMPARE(s.w.Controller().CurrentFile, file);
    QVERIFY(s.page()->CellStorage(first)->RtfText().PlainText().contains(QStringLiteral("Dentist")));
    QCOMPARE(s.page()->CellStorage(first + 1)->RtfText().PlainText(), QStringLiteral("Lunch"));

    // Clear All Cell Contents empties every day and marks the change.
    s.w.findChild<QAction *>(QStringLiteral("mnuClearAllCellContents"))->trigger();
    QVERIFY(!s.page()->HasCellContents());
    QVERIFY(s.w.Controller().Modified);
}

void TestMainWindow::clickElsewhereEndsTheEditing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("on an object over the day") << "object";
    QTest::newRow("on the page beside the cells") << "title";
    QTest::newRow("around the page") << "around";
}

void TestMainWindow::clickElsewhereEndsTheEditing()
{
    QFETCH(QString, where);
    ShownPage s;
    const int cell = s.cellOf(12);
    const TRect free = s.page()->ScreenGeometry().Main.Cells[cell].rFree;
    // The label covers 30 by 20 pixels at the upper left corner of the day. A click 3 pixels
    // inside the lower right corner reaches the day, while one 5 pixels inside the upper left
    // corner reaches the label.
    auto *label = new TKPLabel(&s.w);
    label->SetCaption(QStringLiteral("Party"));
    s.page()->AddObject(label, {free.Left, free.Top, free.Left + 30, free.Top + 20});
    // Typing into the day from below the object's corner.
    QTest::mouseClick(s.page(), Qt::LeftButton, {}, QPoint(free.Right - 3, free.Bottom - 3));
    TWPRichText *editor = s.w.WPRichText1();
    QTRY_VERIFY(editor->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dentist"));

    if (where == QLatin1String("object")) {
        QTest::mouseClick(s.page(), Qt::LeftButton, {}, QPoint(free.Left + 5, free.Top + 5));
    } else if (where == QLatin1String("title")) {
        const TRect title = s.page()->ScreenGeometry().Main.TitleRect;
        QTest::mouseClick(s.page(), Qt::LeftButton, {}, QPoint(title.Left + 2, title.Top + 2));
    } else {
        // The point is in the coordinates of the page's parent. It has to lie outside the page, so
        // the click never arrives at the page itself.
        QWidget *around = s.page()->parentWidget();
        QTest::mouseClick(around, Qt::LeftButton, {}, QPoint(2, 2));
    }
    // No waiting here: the click itself must close the editor, and the typed text must be in the
    // cell right after it.
    QVERIFY(editor->isHidden());
    QVERIFY(!s.w.CellEditor().EditorShown);
    QVERIFY(s.page()->CellStorage(cell)->RtfText().PlainText().contains(QStringLiteral("Dentist")));
}

void TestMainWindow::tabAtTheEdgesOfTheMonth_data()
{
    // March 2027 starts on a Monday: with weeks from Sunday day 1 is cell 2
    // and day 31 cell 32. Day numbers in the upper right corner leave every
    // cell a text area, days or not, so Tab steps into the day-less cells
    // and stops only at the ends of the grid.
    const int first = QDate(2027, 3, 1).dayOfWeek() % 7 + 1;
    const int last = first + 30;
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");
    QTest::newRow("past the last day") << last << false << last + 1;
    QTest::newRow("before the first day") << first << true << first - 1;
    // The grid has six weeks of seven days. At cell 42, and at cell 1 backwards, the target equals
    // the start: the editor stays where it is.
    QTest::newRow("last cell") << 42 << false << 42;
    QTest::newRow("first cell") << 1 << true << 1;
}

void TestMainWindow::tabAtTheEdgesOfTheMonth()
{
    QFETCH(int, from);
    QFETCH(bool, shift);
    QFETCH(int, to);
    ShownPage s;
    TWPRichText *editor = s.w.WPRichText1();
    QTest::mouseClick(s.page(), Qt::LeftButton, {}, s.pointIn(from));
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(s.w.CellEditor().CurrentCell, from);
    auto typing = [] { return QApplication::focusWidget(); };
    QTRY_VERIFY(typing() && editor->isAncestorOf(typing()));
    QTest::keyClicks(typing(), QStringLiteral("Note"));
    QTest::keyClick(typing(), shift ? Qt::Key_Backtab : Qt::Key_Tab);
    QCOMPARE(s.w.CellEditor().CurrentCell, to);
    QVERIFY(editor->isVisible());
    // After a move the text must be in the cell that was left and the editor empty for the new
    // one. Without a move the cell is still being edited, so the text is looked for in the editor.
    if (to != from) {
        QCOMPARE(s.page()->CellStorage(from)->RtfText().PlainText(), QStringLiteral("Note"));
        QVERIFY(editor->IsEmpty());
    } else {
        QCOMPARE(editor->Document()->toPlainText(), QStringLiteral("Note")); // no tab typed
    }
}

void TestMainWindow::buttonsFollowThePage_data()
{
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<bool>("smallMonths");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("printers");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("saveShown");
    QTest::addColumn<bool>("cancelShown");
    // What is enabled by the page's state, as the command table gives it.
    const QStringList cells{"mnuFillCalendarwithRecurringDates", "mnuUserTitle",
                            "mnuClearAllCellContents", "ShowHideIconTool"};
    const QStringList page{"mnuSaveAs",    "mnuProperties",   "PropertiesButton", "mnuPrintSetup",
                           "ZoomSpinner", "mnuSaveAsBitmap", "mnuSaveAsJPG"};
    const QStringList print{"mnuPrintCalendar", "Printbutton"};
    const QStringList titled{"mnuSave", "mnuCancelChanges"};
    QTest::newRow("no document")
        << false << false << false << false << true << false << QStringList{} << false << false;
    // With the page hidden only the Save command stays on. The Cancel button is shown, because it
    // goes by file and modified mark, although the menu command for it is off.
    QTest::newRow("file, page hidden")
        << false << false << true << true << true << false << QStringList{"mnuSave"} << true << true;
    QTest::newRow("new page, no printers")
        << true << false << false << true << false << false << cells + page << true << false;
    QTest::newRow("saved") << true << false << true << false << true << false
                           << cells + page + print + titled << false << false;
    QTest::newRow("saved, then changed") << true << false << true << true << true << false
                                         << cells + page + print + titled << true << true;
    QTest::newRow("small months") << true << true << true << false << true << false
                                  << page + print + titled << false << false;
    QTest::newRow("typing in a day") << true << false << false << false << false << true
                                     << cells + page + QStringList{"WPToolBar1"} << false << false;
}

void TestMainWindow::buttonsFollowThePage()
{
    QFETCH(bool, pageShown);
    QFETCH(bool, smallMonths);
    QFETCH(bool, file);
    QFETCH(bool, modified);
    QFETCH(bool, printers);
    QFETCH(bool, typing);
    QFETCH(QStringList, enabled);
    QFETCH(bool, saveShown);
    QFETCH(bool, cancelShown);
    ShownPage s;
    TMainController &c = s.w.Controller();
    // The click has to come before the layout is changed or the page hidden, since it needs the
    // painted day cells.
    if (typing) {
        QTest::mouseClick(s.page(), Qt::LeftButton, {}, s.pointIn(s.cellOf(5)));
        TWPRichText *editor = s.w.WPRichText1();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
    }
    if (smallMonths) s.page()->SetCalendarLayout(loMC12Month);
    if (!pageShown) s.page()->hide();
    c.CurrentFile = file ? m_dir.filePath(QStringLiteral("Buttons.DWF")) : QString();
    c.PrintersAvailable = printers;
    c.SetModified(modified);
    // CurrentFile and PrintersAvailable are plain fields that refresh nothing when set, so the
    // buttons are brought up to date once everything is in place.
    s.w.SetButtons();

    for (const char *name :
         {"mnuFillCalendarwithRecurringDates", "mnuUserTitle", "mnuClearAllCellContents",
          "ShowHideIconTool", "mnuSave", "WPToolBar1", "mnuSaveAs", "mnuProperties",
          "PropertiesButton", "mnuPrintSetup", "ZoomSpinner", "mnuSaveAsBitmap", "mnuSaveAsJPG",
          "mnuPrintCalendar", "Printbutton", "mnuCancelChanges"}) {
        QObject *o = s.w.findChild<QObject *>(QLatin1String(name));
        QVERIFY2(o, name);
        // The names belong to menu actions as well as to widgets, and both have their own
        // isEnabled(). What is no action is taken as a widget.
        auto *action = qobject_cast<QAction *>(o);
        const bool on = action ? action->isEnabled() : static_cast<QWidget *>(o)->isEnabled();
        // A name not listed in the row must be disabled, so the loop also finds commands that are
        // on when they should be off.
        const bool want = enabled.contains(QLatin1String(name));
        QVERIFY2(on == want, name);
    }
    // isVisibleTo() answers whether the button would show if the window did, so the result does
    // not depend on the window being on screen.
    QCOMPARE(s.w.findChild<QWidget *>(QStringLiteral("Savebutton"))->isVisibleTo(&s.w), saveShown);
    QCOMPARE(s.w.findChild<QWidget *>(QStringLiteral("CancelButton"))->isVisibleTo(&s.w),
             cancelShown);
    QCOMPARE(s.w.findChild<QToolButton *>(QStringLiteral("ShowHideIconTool"))->text(),
             QStringLiteral("Show Icon Tool"));
}

void TestMainWindow::iconDropOnDay_data()
{
    QTest::addColumn<bool>("onDay");
    QTest::newRow("on a day") << true;
    QTest::newRow("beside the days") << false;
}

void TestMainWindow::iconDropOnDay()
{
    QFETCH(bool, onDay);
    ShownPage s;
    const int cell = s.cellOf(10);
    // The point 2, 2 lies in the page's corner, beside the day cells.
    const QPoint at = onDay ? s.pointIn(cell) : QPoint(2, 2);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QMimeData data;
    data.setImageData(icon);

    // A drag enters the page before it moves or drops there.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s.page(), &enter);
    // Entering is accepted in both rows, for the data alone. Whether the place fits is decided
    // only by the move and the drop, so the pointer can wander from the edge of the page to a day.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s.page(), &over);
    QCOMPARE(over.isAccepted(), onDay);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s.page(), &drop);
    QCOMPARE(drop.isAccepted(), onDay);
    QCOMPARE(s.w.Controller().Modified, onDay);
    if (!onDay) return;
    // The icon is in the day's text once the editor leaves the cell.
    QCOMPARE(s.w.CellEditor().CurrentCell, cell);
    // The drop puts the icon into the editor, which opens over the day. Only writing the text back
    // brings it into the cell, where RTF keeps pictures under the keyword \pict.
    s.w.DoSaveRichtext();
    QVERIFY(cellRtf(s.page(), cell).contains("\\pict"));
}

void TestMainWindow::toolsFormOneGroup()
{
    TCalendarMain w;
    auto *pointer = w.findChild<QToolButton *>(QStringLiteral("Pointerbutton"));
    QVERIFY(pointer->isChecked());
    // The checked button and the page's Pointing() are two sides of the same choice and have to
    // agree from the start.
    QVERIFY(w.CalendarPanel()->Pointing());
    for (const char *name : {"DrawLabelButton", "DrawImageButton", "DrawRichText",
                             "DrawSuperText", "PSpeedButton1"}) {
        auto *b = w.findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(b->isCheckable());
        QVERIFY(!b->isChecked());
    }
}

void TestMainWindow::preferencesSurviveRestart()
{
    {
        // The window lives in a block of its own: it has to be closed, which stores the settings,
        // before the INI file is read and a second window is made.
        TCalendarMain w;
        w.show();
        w.FormActivate();
        QVERIFY(w.Controller().ZoomIn());
        QVERIFY(w.Controller().ZoomIn());
        w.findChild<QAction *>(QStringLiteral("mnuShowHint"))->trigger();
        QVERIFY(!w.Prefs.HintsOn);
        QVERIFY(w.close());
    }
    const TIniFile ini(GetIniFileName());
    // Two steps from 60 give 80, stored as a percentage; the second window turns it into the
    // factor 0.801. The default of -1 makes a missing entry fail instead of passing for a value.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Zooming"), QStringLiteral("Main"), -1), 80);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Hints"), QStringLiteral("On"), -1), 0);
    QVERIFY(ini.ReadInteger(QStringLiteral("TCalendarMain_Placement"), QStringLiteral("Bottom"), 0) > 0);

    TCalendarMain again;
    QCOMPARE(again.CalendarPanel()->Zoom(), 0.801f);
    QVERIFY(!again.findChild<QAction *>(QStringLiteral("mnuShowHint"))->isChecked());
}

void TestMainWindow::recentFilesInFileMenu()
{
    // A recent file that is gone: listed, not opened, and the page stays hidden.
    TIniFile ini(GetIniFileName());
    ini.WriteString(QStringLiteral("MRU"), QStringLiteral("F0"), m_dir.filePath("Gone.DWF"));
    TCalendarMain w;
    auto *file = w.findChild<QMenu *>(QStringLiteral("FileMenu"));
    const QList<QAction *> items = file->actions();
    // With one recent file the menu ends in Exit, a separator and the entry, so Exit is third from
    // the end.
    QCOMPARE(items.at(items.size() - 3)->objectName(), QStringLiteral("Exit1"));
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    // A plain line: a separator with a text shows that text beside it.
    QVERIFY(items.at(items.size() - 2)->text().isEmpty());
    QCOMPARE(items.last()->text(), QStringLiteral("&1 ") + m_dir.filePath("Gone.DWF"));
    // The recorder is shared with the other tests, so only the growth of its list from here on
    // says whether the start showed a message.
    const int shown = m_messages.calls.size();
    w.show();
    w.FormActivate();
    QCOMPARE(m_messages.calls.size(), shown);  // no message at start
    QVERIFY(!w.CalendarPanel()->isVisible());
    QVERIFY(w.Controller().CurrentFile.isEmpty());
}

void TestMainWindow::recentFileStaysWhenTheSaveQuestionStopsIt()
{
    // A document of its own on the list, and modified work that cannot be
    // saved (its folder is a plain file).
    const QString doc = m_dir.filePath(QStringLiteral("Kept.DWF"));
    {
        TCalendarPanel32 page;
        page.SaveToFile(doc);
    }
    QFile plain(m_dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    TIniFile(GetIniFileName()).WriteString(QStringLiteral("MRU"), QStringLiteral("F0"), doc);
    TCalendarMain w;
    w.show();
    w.FormActivate();
    // The file on the list exists, so the start opens it, unlike the missing one in the test
    // before.
    QCOMPARE(w.Controller().CurrentFile, doc);
    // The path leads through a plain file as if it were a folder. No file can be created there, so
    // the save is certain to fail.
    const QString unsaved = plain.fileName() + QStringLiteral("/Work.DWF");
    w.Controller().CurrentFile = unsaved;
    w.Controller().SetModified(true);

    // Saying yes starts the save, which fails and must stop the opening: the user would otherwise
    // lose the work. Two messages result, the question and then the failure, and they are checked
    // in this order below.
    m_messages.answers = {IDYES};  // "Save changes?"
    auto *file = w.findChild<QMenu *>(QStringLiteral("FileMenu"));
    const QString entry = QStringLiteral("&1 ") + doc;
    // The entry is searched for each time by its text, since the list may have been rebuilt with
    // new actions in the meantime.
    auto recent = [&] {
        for (QAction *a : file->actions())
            if (a->text() == entry) return a;
        return static_cast<QAction *>(nullptr);
    };
    QVERIFY(recent());
    recent()->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(m_messages.calls.at(m_messages.calls.size() - 2).text, QStringLiteral("Save changes?"));
    QVERIFY(m_messages.calls.last().text.startsWith(QStringLiteral("Unable to save ") + unsaved));
    // Nothing was opened: the entry keeps its place for the next try.
    QCOMPARE(w.Controller().CurrentFile, unsaved);
    QVERIFY(recent());
}

void TestMainWindow::reopenedAtStartSitsWhereOpenPutsIt_data()
{
    // The zoom the first run starts at, the zoom steps taken before File >
    // Open (in when positive, out when negative), and whether another
    // document was saved first. The second run starts at what the first
    // stored when it closed.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("60 %") << 60 << 0 << false;
    QTest::newRow("70 %") << 70 << 0 << false;
    QTest::newRow("100 %") << 100 << 0 << false;
    QTest::newRow("150 % stored") << 150 << 0 << false;
    QTest::newRow("100 %, a document saved first") << 100 << 0 << true;
    QTest::newRow("70 %, a document saved first") << 70 << 0 << true;
    QTest::newRow("70 %, one step in from 60 %") << 60 << 1 << false;
    QTest::newRow("80 %, two steps in from 60 %") << 60 << 2 << false;
    QTest::newRow("100 %, four steps in from 60 %") << 60 << 4 << false;
    QTest::newRow("90 %, one step out from 100 %") << 100 << -1 << false;
    QTest::newRow("60 %, four steps out from 100 %") << 100 << -4 << false;
    QTest::newRow("80 %, stepped out and saved") << 100 << -2 << true;
}

// Opens the same document in two ways, through the open path of a running window and at the start
// of a new one, and demands the same object bounds and the same page image. Both must run at the
// same zoom, or the comparison means nothing.
void TestMainWindow::reopenedAtStartSitsWhereOpenPutsIt()
{
    QFETCH(int, zoom);
    QFETCH(int, steps);
    QFETCH(bool, savedFirst);
    TIniFile(GetIniFileName()).WriteString(QStringLiteral("Zooming"), QStringLiteral("Main"),
                                           QString::number(zoom));
    // Every kind of object, placed at zoom 1 exactly. Edges at 500 and 1500
    // scale to an exact half at every zoom of the program (0.601, 0.701, ...,
    // 1.001), where the least difference in the factor rounds the other way.
    const QString doc = m_dir.filePath(QStringLiteral("Objects.DWF"));
    {
        ShownPage s;
        // At zoom 1 the bounds given to AddObject go into the document as they are, without any
        // rounding from scaling.
        s.page()->SetZoom(1.0f);
        // Twenty objects, four of each of the five kinds, in a fixed order that lets the bounds be
        // compared index by index later.
        for (int i = 0; i < 20; ++i) {
            TKGraphicControl *o = nullptr;
            switch (i % 5) {
            case 0: o = new TKPLabel(&s.w); break;
            case 1: o = new TKFlatCalendar(&s.w); break;
            case 2: o = new TKSuperText(&s.w); break;
            case 3: o = new TKImage(&s.w); break;
            default: o = new TKPRichBaseLabel(&s.w); break;
            }
            o->Loaded();
            // The different divisors mix round and uneven positions. Object 0 sits at 500, 500
            // with a size of 500 by 500; object 1 at 48, 48 with 102 by 80. An edge at 500 becomes
            // 500 * 0.601 = 300.5, which is where rounding can differ.
            const int x = i % 4 == 0 ? 500 : 11 + 37 * i, y = i % 3 == 0 ? 500 : 7 + 41 * i;
            const int w = i % 5 == 0 ? 500 : 101 + i, h = i % 7 == 0 ? 500 : 77 + 3 * i;
            s.page()->AddObject(o, {x, y, x + w, y + h});
        }
        QVERIFY(s.w.Controller().SaveCalendarFile(doc));
    }
    auto placed = [](TCalendarMain &w) {
        QList<TRect> bounds;
        for (const TKGraphicControl *o : w.CalendarPanel()->Objects()) bounds << o->BoundsRect();
        return bounds;
    };
    auto caption = [](TCalendarMain &w) {
        return w.findChild<QLabel *>(QStringLiteral("ZoomCaption"))->text();
    };
    QList<TRect> byOpen, atStart;
    QImage openedPage, startedPage;
    QString openedZoom;
    {
        ShownPage s;
        if (savedFirst)
            QVERIFY(s.w.Controller().SaveCalendarFile(m_dir.filePath(QStringLiteral("Other.DWF"))));
        for (int i = 0; i < std::abs(steps); ++i)
            QVERIFY(steps > 0 ? s.w.Controller().ZoomIn() : s.w.Controller().ZoomOut());
        // The document is opened after the zoom steps, so its objects are scaled straight to the
        // zoom already chosen.
        s.w.Controller().OpenCalendarFile(doc);
        QCOMPARE(s.w.Controller().CurrentFile, doc);
        byOpen = placed(s.w);
        openedPage = s.page()->RenderToBitmap();
        openedZoom = caption(s.w);
        // The next window takes its zoom from what is stored here, so this window has to be closed
        // before the other one is made.
        QVERIFY(s.w.close());  // stores the zoom, as File > Exit does
    }
    {
        TCalendarMain w;
        w.show();
        w.FormActivate();
        QCOMPARE(w.Controller().CurrentFile, doc);
        QCOMPARE(caption(w), openedZoom);
        atStart = placed(w);
        startedPage = w.CalendarPanel()->RenderToBitmap();
    }
    // Without this count an empty list would pass the loop below unnoticed.
    QCOMPARE(atStart.size(), 20);
    for (int i = 0; i < atStart.size(); ++i) {
        const TRect a = atStart[i], b = byOpen[i];
        QVERIFY2(a == b, qPrintable(QStringLiteral("object %1: %2,%3,%4,%5 at start, %6,%7,%8,%9 by File > Open")
                                        .arg(i).arg(a.Left).arg(a.Top).arg(a.Right).arg(a.Bottom)
                                        .arg(b.Left).arg(b.Top).arg(b.Right).arg(b.Bottom)));
    }
    QCOMPARE(startedPage.size(), openedPage.size());
    // The images are compared pixel by pixel, which also catches differences inside an object
    // whose bounds agree.
    QVERIFY(startedPage == openedPage);
}

void TestMainWindow::startConvertsOldRecurringList()
{
    const QString old = m_dir.filePath(QStringLiteral("DWRECUR.DAT"));
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // In the old list the date comes first, as month and day in four digits, and the name
        // follows. The new list holds the name padded to 120 characters, then "@", the same four
        // digits and blanks.
        f.write("1225Christmas Day\r\n0704Independence Day\r\n");
    }
    const int shown = m_messages.calls.size();
    {
        // Making the window is enough to start the conversion; it is not even shown. Afterwards
        // the old file is gone and no message has appeared.
        TCalendarMain w;
    }
    QVERIFY(!QFile::exists(old));
    QCOMPARE(ReadRecurringDatesFile(RecurringDatesFileName()),
             (QStringList{PadText(QStringLiteral("Christmas Day"), 120) + QStringLiteral("@1225      "),
                          PadText(QStringLiteral("Independence Day"), 120) + QStringLiteral("@0704      ")}));
    QCOMPARE(m_messages.calls.size(), shown);
    // The folder is shared by the whole class and init() removes only the INI file, so the
    // converted list would otherwise be met by later tests.
    QFile::remove(RecurringDatesFileName());
}

void TestMainWindow::toolBarListsWhileEditing_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::newRow("size") << "size" << "24";
    QTest::newRow("font name") << "name" << "Courier New";
    QTest::newRow("colour") << "color" << "Red";
}

void TestMainWindow::toolBarListsWhileEditing()
{
    QFETCH(QString, list);
    QFETCH(QString, item);
    ShownPage s;
    TWPRichText *editor = s.w.WPRichText1();
    QWidget *holder = s.w.findChild<QWidget *>(QStringLiteral("WPToolBarHolder"));
    QTest::mouseClick(s.page(), Qt::LeftButton, {}, s.pointIn(s.cellOf(1)));
    auto typing = [] { return QApplication::focusWidget(); };
    QTRY_VERIFY(typing() && editor->isAncestorOf(typing()));
    QTest::keyClicks(typing(), QStringLiteral("Dentist"));
    // Selects the whole text, so that the value chosen in the list has something to apply to.
    QTest::keyClick(typing(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(holder->isEnabled());

    // A click on the list's arrow opens it, as it does for a user.
    TWPToolBar *bar = s.w.WPToolBar1();
    QComboBox *box = list == QLatin1String("size")   ? bar->FontSizeBox()
                     : list == QLatin1String("name") ? bar->FontNameBox()
                                                     : bar->ColorBox();
    // Five pixels from the right edge lies the arrow. In a box with an editable text a click
    // further left would only place the cursor.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
    // Opening the list takes the focus from the editor. The toolbar must not take this for the end
    // of the editing, or the list would be disabled under the user's hand.
    QVERIFY(holder->isEnabled());
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    const int row = box->findText(item);
    QVERIFY(row >= 0);
    const QModelIndex index = box->model()->index(row, 0);
    // A long font list shows only some of its rows. The row has to be scrolled into view first,
    // otherwise its rectangle lies outside the visible part and the click misses it.
    view->scrollTo(index);
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the list ignores the opening click's release
    const QPoint at = view->visualRect(index).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());

    // The editor has the focus back, the toolbar is still there, and the
    // selection took the choice.
    QTRY_VERIFY(typing() && editor->isAncestorOf(typing()));
    QVERIFY(holder->isEnabled());
    QTextCursor c(editor->Document());
    // charFormat() describes the character before the cursor, here the "t" in "Dent", well inside
    // the text that was selected.
    c.setPosition(4);
    const QTextCharFormat f = c.charFormat();
    if (list == QLatin1String("size"))
        QCOMPARE(f.fontPointSize(), 24.0);
    else if (list == QLatin1String("name"))
        QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    else
        QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QVERIFY(s.w.Controller().Modified);
    // Leaving the editor for the page still puts the toolbar away.
    s.page()->setFocus();
    QTRY_VERIFY(!holder->isEnabled());
}

namespace {

// The first page of a PDF: its media box in points.
QSizeF pdfPageSize(const QString &file)
{
    // The bytes are read as Latin-1, one character per byte, so binary parts of the PDF do no harm
    // to the search. If the file or the box is missing, the size returned is -1 by -1 and fails
    // any comparison with real paper.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pdf = f.readAll();
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

}  // namespace

void TestMainWindow::printerTakesThePagesPaper_data()
{
    // Points from the paper sizes themselves: Letter 8.5 x 11 in, A4 210 x 297 mm.
    QTest::addColumn<bool>("a4");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("points");
    // A point is 1/72 inch: 8.5 * 72 = 612 and 11 * 72 = 792. For A4, 210 / 25.4 * 72 is about
    // 595.3 and 297 / 25.4 * 72 about 841.9, which is why the test allows a difference below one
    // point.
    QTest::newRow("Letter on an A4 printer") << false << false << QSizeF(612, 792);
    QTest::newRow("Letter landscape on an A4 printer") << false << true << QSizeF(792, 612);
    QTest::newRow("A4 on a Letter printer") << true << false << QSizeF(595, 842);
    QTest::newRow("A4 landscape on a Letter printer") << true << true << QSizeF(842, 595);
}

void TestMainWindow::printerTakesThePagesPaper()
{
    // A printer whose own paper is the other one, in the other orientation,
    // as a queue chosen in the print dialog leaves it.
    QFETCH(bool, a4);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, points);
    QWidget parent;
    TQtPrintService printer(&parent);
    QPrinter &q = printer.Printer();
    q.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("paper.pdf"));
    q.setOutputFileName(pdf);
    // Both settings are the opposite of what the page asks for, so the right size in the file can
    // only come from SetPage().
    q.setPageSize(QPageSize(a4 ? QPageSize::Letter : QPageSize::A4));
    q.setPageOrientation(landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.SetPage(a4, landscape);
    QString error;
    QVERIFY(printer.Run([](TBaseReport &report) { report.Rectangle(1, 1, 2, 2); }, &error));
    const QSizeF got = pdfPageSize(pdf);
    QVERIFY2(qAbs(got.width() - points.width()) < 1 && qAbs(got.height() - points.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
}

void TestMainWindow::printerMadeLaterKeepsWhatWasSetBefore()
{
    // The printer is made at its first use; the page and the job's name
    // given before that reach it all the same.
    QWidget parent;
    TQtPrintService printer(&parent);
    printer.SetPage(true, true);
    printer.SetJobName(QStringLiteral("May2026"));
    // Asking for the printer here is what creates it, so both calls above were made while there
    // was none yet.
    const QPageLayout layout = printer.Printer().pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.Printer().docName(), QStringLiteral("May2026"));
}

namespace {

// What a user does at the print dialog the next time it opens: notes what
// it shows, may choose a PDF file, then confirms or cancels.
struct TAtPrintDialog {
    QString shownPrinter, shownFile;
    // Has to be called before the command that opens the dialog. The command blocks until the
    // dialog closes, and the timer fires inside the dialog's own event loop. The object is
    // captured by pointer and must live until then; the arguments are copied.
    void next(const QString &chooseFile, bool confirm)
    {
        QTimer::singleShot(0, [this, chooseFile, confirm] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The controls are found by their object names inside Qt's own print dialog. What they
            // show is noted before anything is changed, so it is the state the program opened the
            // dialog with.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(printers && file);
            shownPrinter = printers->currentText();
            shownFile = file->text();
            if (!chooseFile.isEmpty()) {
                printers->setCurrentIndex(printers->count() - 1);  // Print to File (PDF)
                file->setText(chooseFile);
            }
            if (confirm)
                dialog->accept();
            else
                dialog->reject();
        });
    }
};

// A controller of its own over the window's page that prints through
// the real print dialog and keeps its printer at hand.
struct TRealPrinting {
    // Members are built in the order of their declaration, whatever this list says: recent needs
    // mru, and the controller takes all the others, so it has to stay last.
    explicit TRealPrinting(ShownPage &s)
        : printer(&s.w), page(*s.page(), &s.w), recent(mru),
          controller(page, io, fs, recent, printer, hooks)
    {
    }
    TQtPrintService printer;
    TMainPageAdapter page;
    TQtUserIo io;
    TQtFileSystem fs;
    TMRUFileList mru;
    TMainRecentFiles recent;
    IMainHooks hooks;
    TMainController controller;
};

}  // namespace

// Opens the dialog four times on one print service: choose a PDF file, cancel, confirm the setup,
// print again. From the second time on the dialog must show the first choice.
void TestMainWindow::chosenPrinterStaysForTheNextPrint()
{
    // The real dialog: where a print queue is installed it opens on the
    // default queue unless told otherwise.
    ShownPage s;
    TRealPrinting run(s);
    TMainController &c = run.controller;
    const QString pdf = m_dir.filePath(QStringLiteral("chosen.pdf"));
    const QString toFile = QStringLiteral("Print to File (PDF)");
    TAtPrintDialog user;

    user.next(pdf, true);
    c.Print();
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The file is removed so that its later presence or absence tells whether the following print
    // wrote it.
    QFile::remove(pdf);

    // The next print opens on the PDF file; cancelling it keeps the choice.
    user.next(QString(), false);
    // The dialog is cancelled: it showed the earlier printer and file, and nothing was written.
    c.Print();
    QCOMPARE(user.shownPrinter, toFile);
    QCOMPARE(user.shownFile, pdf);
    QVERIFY(!QFileInfo::exists(pdf));
    user.next(QString(), true);
    c.PrintSetup();
    QCOMPARE(user.shownPrinter, toFile);
    // No file is chosen this time; the print has to go to the PDF file kept from the first dialog.
    user.next(QString(), true);
    c.Print();
    QCOMPARE(user.shownPrinter, toFile);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestMainWindow::keysWorkAfterADialogCloses_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About box") << "about";
    QTest::newRow("message box") << "message";
    QTest::newRow("open dialog") << "open";
}

void TestMainWindow::keysWorkAfterADialogCloses()
{
    // A dialog that closes leaves no window of the program active where no
    // window manager hands the focus on: then Ctrl+S would be lost.
    QFETCH(QString, dialog);
    ShownPage s;
    const QString doc = m_dir.filePath(QStringLiteral("Keys.DWF"));
    // Ctrl+S needs a file name to save under, and the Save command is enabled only once the
    // buttons have been refreshed for it.
    s.w.Controller().CurrentFile = doc;
    s.w.SetButtons();
    QTimer closer;
    closer.setInterval(10);
    // The dialogs below block in their own event loop, so a timer has to close them from inside.
    // It looks every 10 ms and stops at the first modal window it finds.
    connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            closer.stop();
            modal->close();
        }
    });
    closer.start();
    if (dialog == QLatin1String("about")) {
        ShowAboutBox();
    } else if (dialog == QLatin1String("message")) {
        // Without a service the message appears as a real box, which this test needs. The recorder
        // is put back right after it, since the other tests rely on it.
        SetMessageService(nullptr);
        ShowInfo(QStringLiteral("Print job completed and sent to printer!"));
        SetMessageService(&m_messages);
    } else {
        s.w.Controller().Open();
    }
    // The timer stops only when it has found a modal window, so this proves that a dialog really
    // was open and got closed.
    QVERIFY(!closer.isActive());
    QTRY_COMPARE(QApplication::activeWindow(), &s.w);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &s.w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo(doc).size() > 0);
}

void TestMainWindow::takesTheKeyboardWhenItFirstComesUp()
{
    // Where no window manager activates the program's first window, its
    // keys (Page Down, Ctrl+S) and the help window's place depend on it
    // taking the keyboard itself.
    TCalendarMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    {
        // Another window takes the activation and then disappears. That leaves the program without
        // an active window, the state in which FormActivate() has to fetch the keyboard itself.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QTRY_VERIFY(!QApplication::activeWindow());
    w.FormActivate();
    QTRY_COMPARE(QApplication::activeWindow(), &w);
}

void TestMainWindow::printJobIsNamedAfterTheDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("job");
    // The page is March 2027: an untitled page is named as Save As names it.
    QTest::newRow("untitled") << QString() << "Mar2027";
    QTest::newRow("a document") << "/cal/Birthdays.DWF" << "Birthdays";
    // Only the last extension is cut off, so a dot inside the name survives.
    QTest::newRow("dots in the name") << "/cal/Team.2027.DWF" << "Team.2027";
}

void TestMainWindow::printJobIsNamedAfterTheDocument()
{
    QFETCH(QString, file);
    QFETCH(QString, job);
    ShownPage s;
    TRealPrinting run(s);
    TMainController &c = run.controller;
    TQtPrintService &printer = run.printer;
    c.CurrentFile = file;
    TAtPrintDialog user;
    // Cancelling is enough here: the job's name and the proposed file are set before the dialog
    // opens, so no page has to be printed to check them.
    user.next(QString(), false);
    c.Print();
    QCOMPARE(printer.Printer().docName(), job);
    // Print to File proposes that name in the documents folder.
    QCOMPARE(user.shownFile, GetDocumentsDir() + job + QStringLiteral(".pdf"));
}

DW_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
