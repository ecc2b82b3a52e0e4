/*
 * Qt Test suite that drives a dialog toolkit through real widgets: button results, context help
 * popups, colour and font pickers, message boxes, file dialogs and the application style. Hooks
 * installed with the DialogKit::Set...Hook functions stand in for the help viewer and the colour
 * chooser, so a test can record what it was asked and decide the answer. Dialogs that block in
 * their own event loop are driven by zero-delay timers queued just before the blocking call. The
 * hooks outlive a single test, so cleanup() clears them after each one.
 */
#include "testsupport.h"

#include "platform/AppStyle.h"
#include "platform/ColorButtons.h"
#include "platform/DialogKit.h"
#include "platform/FileDialog.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/WhatsThis.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
// A dialog with the three standard buttons and one grouped control.
class SampleDialog : public TKDialog {
public:
    // Builds the dialog so that the group has a registered help text and the radio button inside
    // it has none. Help asked for on the radio button therefore has to be resolved through its
    // parent. Every widget has a Qt parent, which owns and deletes it, so the raw pointers are
    // just for the tests to reach them.
    SampleDialog()
    {
        setObjectName(QStringLiteral("SampleDialog"));
        // The help hook receives this number when Help is pressed or a popup is followed further;
        // the tests compare against 2100.
        HelpContext = 2100;
        auto *layout = new QVBoxLayout(this);
        group = new QGroupBox(QStringLiteral("Orientation"), this);
        group->setObjectName(QStringLiteral("rOrientation"));
        radio = new QRadioButton(QStringLiteral("Portrait"), group);
        // Constructing a layout with a widget as parent installs it on that widget, which is why
        // group->layout() is valid on the next line.
        new QVBoxLayout(group);
        group->layout()->addWidget(radio);
        ok = new QPushButton(QStringLiteral("&Ok"), this);
        ok->setObjectName(QStringLiteral("okbutton"));
        cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        cancel->setObjectName(QStringLiteral("CancelButton"));
        help = new QPushButton(QStringLiteral("&Help"), this);
        help->setObjectName(QStringLiteral("Helpbutton"));
        layout->addWidget(group);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        layout->addWidget(help);
        WireButtons(ok, cancel, help);
        // Texts are keyed by object name, so this string must match the name given to the group
        // above.
        WhatsThis()->SetText(QStringLiteral("rOrientation"),
                             QStringLiteral("Choose Portrait or Landscape orientation"));
    }
    // Counts the calls so that a test can prove the hook runs on the first showing and not again
    // on a later one.
    void FirstActivate() override { ++activations; }
    QGroupBox *group;
    QRadioButton *radio;
    QPushButton *ok, *cancel, *help;
    int activations = 0;
};
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row; cleanup() is called after every run.
class TestDialogKit : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void buttonsSetResult_data();
    void buttonsSetResult();
    void execReturnsModalResult();
    void standardButtonTexts();
    void whatsThisPopupForControlAndChild();
    void whatsThisPopupWidthAndMoreLine();
    void whatsThisF1OnFocusedControl();
    void whatsThisModeClickShowsPopup();
    void centring();
    void colorButtonPick_data();
    void colorButtonPick();
    void dfsPaletteOrderAndPicks();
    void fontDialogRoundTrip();
    void fontDialogColourOutsideList();
    void chooseFontCancelLeavesFont();
    void closedBoxHandsTheFocusToTheDialogBelow();
    void fileDialogShowsTheRequest_data();
    void fileDialogShowsTheRequest();
    void appStyleHintPauseAndIcons();
};

void TestDialogKit::cleanup()
{
    // The hooks set by the tests capture local variables by reference. Left installed, they would
    // refer to dead stack objects during the next test, so each is replaced by an empty one.
    DialogKit::SetHelpHook({});
    DialogKit::SetChooseColorHook({});
    DialogKit::SetChooseFontHook({});
}

void TestDialogKit::buttonsSetResult_data()
{
    // Column names and types must match the QFETCH lines in buttonsSetResult().
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("helpCalls");
    QTest::newRow("ok") << "ok" << DialogKit::mrOk << 0;
    QTest::newRow("cancel") << "cancel" << DialogKit::mrCancel << 0;
    QTest::newRow("escape") << "escape" << DialogKit::mrCancel << 0;
    // Help must not end the dialog: the result stays mrNone, which the test also takes to mean
    // that the dialog is still visible.
    QTest::newRow("help stays open") << "help" << DialogKit::mrNone << 1;
}

void TestDialogKit::buttonsSetResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(int, helpCalls);
    QList<int> contexts;
    // Must be set before the click; the list then holds one entry per help request, in order.
    DialogKit::SetHelpHook([&](int c) { contexts << c; });
    SampleDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.activations, 1);
    if (button == QLatin1String("ok"))
        QTest::mouseClick(d.ok, Qt::LeftButton);
    else if (button == QLatin1String("cancel"))
        QTest::mouseClick(d.cancel, Qt::LeftButton);
    else if (button == QLatin1String("escape"))
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        QTest::mouseClick(d.help, Qt::LeftButton);
    QCOMPARE(d.result(), result);
    // One check serves all rows: ok, cancel and escape must have closed the dialog, while help
    // must have left it open.
    QCOMPARE(d.isVisible(), result == DialogKit::mrNone);
    QCOMPARE(contexts.size(), helpCalls);
    // For the other rows the list is empty, and first() on an empty list is not allowed.
    if (helpCalls)
        QCOMPARE(contexts.first(), 2100);
    // A second showing must leave the count at 1.
    d.hide();
    d.show();
    QCOMPARE(d.activations, 1);
}

void TestDialogKit::execReturnsModalResult()
{
    SampleDialog d;
    // exec() blocks until the dialog closes, so the click is queued first and runs once exec() has
    // started its event loop.
    QTimer::singleShot(0, &d, [&] { d.cancel->click(); });
    QCOMPARE(d.exec(), DialogKit::mrCancel);
    // QDialog::exec() puts back the modality it found when it returns, so this looks at the
    // setting the dialog carries outside the loop.
    QVERIFY(d.isModal());
    // Running the same object again shows that the earlier mrCancel does not stick.
    QTimer::singleShot(0, &d, [&] { d.ok->click(); });
    QCOMPARE(d.exec(), DialogKit::mrOk);
}

void TestDialogKit::standardButtonTexts()
{
    // The sample dialog sets no text for its buttons itself, so whatever is found here was
    // supplied by the wiring.
    SampleDialog d;
    auto *w = d.WhatsThis();
    QCOMPARE(w->Text(QStringLiteral("okbutton")),
             QStringLiteral("Click to accept and return to the previous screen"));
    QCOMPARE(w->Text(QStringLiteral("CancelButton")),
             QStringLiteral("Click to cancel and return to the previous screen"));
    QCOMPARE(w->Text(QStringLiteral("Helpbutton")),
             QStringLiteral("Click to bring up Windows Help for the program"));
    // The standard Qt property must carry the text too, not just the lookup by name.
    QCOMPARE(d.ok->whatsThis(), DialogKit::OkHelpText);
}

void TestDialogKit::whatsThisPopupForControlAndChild()
{
    QList<int> contexts;
    DialogKit::SetHelpHook([&](int c) { contexts << c; });
    SampleDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    // What's-this mode clicks arrive as WhatsThis help events; one on the
    // radio button inside the group shows the group's text.
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(2, 2), d.radio->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(d.radio, &query);
    QVERIFY(query.isAccepted());
    QHelpEvent he(QEvent::WhatsThis, QPoint(2, 2), d.radio->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(d.radio, &he);
    TWhatsThisPopup *popup = d.WhatsThis()->CurrentPopup();
    QVERIFY(popup);
    QCOMPARE(popup->Text(), QStringLiteral("Choose Portrait or Landscape orientation\n\n"
                                           "Click here or press F1 for more..."));
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE1));

    // Clicking the popup leads on to the help at the dialog's context.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(contexts, QList<int>{2100});
    // The popup may go away only after the click handler has returned, so this keeps processing
    // events until the pointer is cleared or the wait times out.
    QTRY_VERIFY(!d.WhatsThis()->CurrentPopup());

    // A control without a text shows nothing.
    QWidget bare(&d);
    QHelpEvent none(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&bare, &none);
    QVERIFY(!d.WhatsThis()->CurrentPopup());
}

void TestDialogKit::whatsThisPopupWidthAndMoreLine()
{
    // The carriage returns stand for line breaks and must come out as newlines; the long tail
    // forces wrapping at the maximum width.
    const QString longText = QStringLiteral(
        "Select the Header font\r(the header is the part of the calendar showing \rthe names "
        "of the days) and a great many more words so that this line would run far beyond "
        "three hundred pixels if nothing wrapped it");
    TWhatsThisPopup popup(TWhatsThisHelp::PopupText(longText));
    QVERIFY(popup.width() <= TWhatsThisPopup::MaxWidth);
    QVERIFY(popup.Text().endsWith(QStringLiteral("\n\nClick here or press F1 for more...")));
    QVERIFY(popup.Text().startsWith(QStringLiteral("Select the Header font\n(the header")));
    // A short text must give a narrower popup, which proves the width follows the content and is
    // not simply fixed at the limit.
    TWhatsThisPopup small(TWhatsThisHelp::PopupText(QStringLiteral("Hi")));
    QVERIFY(small.width() < popup.width());
    int more = 0;
    popup.OnMore = [&] { ++more; };
    popup.show();
    QTest::keyClick(&popup, Qt::Key_F1);
    QCOMPARE(more, 1);
}

void TestDialogKit::whatsThisF1OnFocusedControl()
{
    SampleDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.ok->setFocus();
    QTest::keyClick(d.ok, Qt::Key_F1);
    QVERIFY(d.WhatsThis()->CurrentPopup());
    // Compares just the beginning because the popup appends its "Click here or press F1" line to
    // the text.
    QVERIFY(d.WhatsThis()->CurrentPopup()->Text().startsWith(DialogKit::OkHelpText));
    // Asking for help must not press the focused button or end the dialog.
    QCOMPARE(d.result(), DialogKit::mrNone);
}

void TestDialogKit::whatsThisModeClickShowsPopup()
{
    SampleDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // What the "?" button and Shift+F1 switch on.
    auto *button = d.CreateWhatsThisButton(&d);
    button->click();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(d.radio, Qt::LeftButton, {}, QPoint(3, 3));
    // One click uses up the mode, so the next click acts normally again.
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QVERIFY(d.WhatsThis()->CurrentPopup());
    QVERIFY(d.WhatsThis()->CurrentPopup()->Text().startsWith(
        QStringLiteral("Choose Portrait or Landscape orientation")));
    // The click asked for help; it did not press the radio button.
    QVERIFY(!d.radio->isChecked());
}

void TestDialogKit::centring()
{
    QWidget main;
    // The odd sizes make the halving inexact. Without window frames, x is 100 + (801 - 300) / 2 =
    // 100 + 250 = 350 and y is 50 + (600 - 201) / 2 = 50 + 199 = 249, both rounded down by integer
    // division.
    main.setGeometry(100, 50, 801, 600);
    QWidget form;
    form.resize(300, 201);
    DialogKit::CenterOver(&form, &main);
    const QRect mf = main.frameGeometry();
    QCOMPARE(form.pos(), QPoint(mf.left() + (mf.width() - form.frameGeometry().width()) / 2,
                                mf.top() + (mf.height() - form.frameGeometry().height()) / 2));
}

void TestDialogKit::colorButtonPick_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("events");
    QTest::newRow("ok") << true << 0x123456 << 1;
    // Cancelling must keep the red set beforehand and raise no change event.
    QTest::newRow("cancel") << false << int(clRed) << 0;
}

void TestDialogKit::colorButtonPick()
{
    QFETCH(bool, chosen);
    QFETCH(int, expected);
    QFETCH(int, events);
    // Both start at values the test later rejects, so it fails if the hook is not called or is
    // passed the wrong arguments.
    TColor offered = -1;
    bool custom = true;
    DialogKit::SetChooseColorHook(
        [&](TColor initial, QWidget *, bool allowCustom) -> std::optional<TColor> {
            offered = initial;
            custom = allowCustom;
            if (!chosen)
                return std::nullopt;
            return 0x123456;
        });
    TColorButton button;
    button.SetColorValue(clRed);
    button.CustomColors = false;
    int got = 0;
    // Attached after the initial colour is set, so that just the change made by the click is
    // counted.
    button.OnColorChange = [&](TColor) { ++got; };
    button.click();
    QCOMPARE(offered, clRed);
    QVERIFY(!custom);
    QCOMPARE(button.ColorValue(), expected);
    QCOMPARE(got, events);
}

void TestDialogKit::dfsPaletteOrderAndPicks()
{
    QCOMPARE(TDFSColorButton::Palette.size(), size_t(20));
    QCOMPARE(TDFSColorButton::Palette[4], 0xBFD7BF);
    QCOMPARE(TDFSColorButton::Palette[19], 0x9F9F9F);
    TDFSColorButton button;
    QList<TColor> picks;
    button.OnColorChange = [&](TColor c) { picks << c; };
    button.PickPaletteColor(9);
    // Valid indexes run from 0 to 19, so 20 is the first one past the end.
    button.PickPaletteColor(20); // out of range: nothing
    DialogKit::SetChooseColorHook([](TColor, QWidget *, bool) -> std::optional<TColor> {
        return 0x010203;
    });
    button.PickOther();
    // Palette entry 9 and the hook's colour, in that order, with no entry for index 20. The extra
    // parentheses keep the comma inside the braces from splitting the macro argument.
    QCOMPARE(picks, (QList<TColor>{0xEFBF9F, 0x010203}));
    QCOMPARE(button.ColorValue(), 0x010203);
    // The drop-down holds the 20 swatches and the "&Other" button.
    QCOMPARE(button.DropDown()->findChildren<QToolButton *>().size(), 20);
    auto *other = button.DropDown()->findChild<QPushButton *>(QStringLiteral("OtherButton"));
    QVERIFY(other);
    QCOMPARE(other->text(), QStringLiteral("&Other"));
}

void TestDialogKit::fontDialogRoundTrip()
{
    TFont font(QStringLiteral("Liberation Serif"), 16, fsBold, clBlack);
    // Remembered because an untouched dialog must give back exactly the same height, with no
    // rounding drift from converting between sizes.
    const int heightBefore = font.Height();
    TFontColorDialog dialog;
    dialog.SetFont(font);
    QCOMPARE(dialog.ColorList()->currentText(), QStringLiteral("Black"));
    TFont same = dialog.Font();
    QCOMPARE(same.Name(), QStringLiteral("Liberation Serif"));
    QCOMPARE(same.Height(), heightBefore);
    QCOMPARE(same.Style(), TFontStyles(fsBold));
    QCOMPARE(same.Color(), clBlack);

    // Not bold, unlike the font first loaded, so a leftover bold flag would show up in the style
    // comparison below.
    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    dialog.Chooser()->setCurrentFont(chosen);
    // Colour comes from the separate list, not from the QFont; entry 9 is expected to be clRed.
    dialog.ColorList()->setCurrentIndex(9);
    const TFont picked = dialog.Font();
    QCOMPARE(picked.Name(), QStringLiteral("Liberation Sans"));
    QCOMPARE(picked.Size(), 20);
    QCOMPARE(picked.Style(), TFontStyles(fsItalic | fsUnderline));
    QCOMPARE(picked.Color(), clRed);
}

void TestDialogKit::fontDialogColourOutsideList()
{
    TFont font(QStringLiteral("Liberation Sans"), 10, 0, clWindowText);
    TFontColorDialog dialog;
    dialog.SetFont(font);
    // No entry matches this colour, so nothing is selected. The dialog still has to return it
    // unchanged, and must not add it to the list, which stays at 16 entries.
    QCOMPARE(dialog.ColorList()->currentIndex(), -1);
    QCOMPARE(dialog.Font().Color(), clWindowText);
    QCOMPARE(dialog.ColorList()->count(), 16);
}

void TestDialogKit::chooseFontCancelLeavesFont()
{
    TFont font(QStringLiteral("Liberation Sans"), 10, 0, clBlack);
    TFontColorDialog *seen = nullptr;
    // The real dialog, cancelled from inside its own loop.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<TFontColorDialog *>(QApplication::activeModalWidget());
        if (seen) {
            // Changes the colour before rejecting; otherwise an unchanged font would not prove
            // that the edit was discarded.
            seen->ColorList()->setCurrentIndex(9);
            seen->reject();
        }
    });
    QVERIFY(!DialogKit::ChooseFont(font, nullptr));
    // Shows that the timer really met the font dialog. The pointer is only tested here, not
    // followed, since the dialog may already be gone.
    QVERIFY(seen);
    QCOMPARE(font.Color(), clBlack);
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFontColorDialog *>(QApplication::activeModalWidget())) {
            d->ColorList()->setCurrentIndex(12);
            static_cast<QDialog *>(d)->accept(); // through QDialog: QFileDialog hides it
        }
    });
    QVERIFY(DialogKit::ChooseFont(font, nullptr));
    QCOMPARE(font.Color(), clBlue);
    // Accepting with just the colour changed must leave the size alone.
    QCOMPARE(font.Size(), 10);
}

void TestDialogKit::closedBoxHandsTheFocusToTheDialogBelow()
{
    // A message box opened from a dialog: once it closes, the dialog has
    // the focus again (and, when that closes, its window).
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TKDialog dialog(&window);
    auto *edit = new QLineEdit(&dialog);
    bool dialogActive = false;
    // Three event loops nest here: dialog.exec() runs this handler, MessageBox() blocks inside it,
    // and the inner timer fires in the box's loop to close it. Each timer must be queued before
    // the call that blocks.
    QTimer::singleShot(0, &dialog, [&] {
        edit->setFocus();
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        MessageService().MessageBox(QStringLiteral("Invalid day of month entered "),
                                    QStringLiteral("Information"), MB_OK);
        // The result is stored and checked after exec(), because a failing QVERIFY inside the
        // lambda would return from the lambda alone and leave the dialog open.
        dialogActive = QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
        dialog.done(DialogKit::mrOk);
    });
    QCOMPARE(dialog.exec(), DialogKit::mrOk);
    QVERIFY(dialogActive);
    // Window activation arrives asynchronously from the window system, so the check is retried
    // rather than made once.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void TestDialogKit::fileDialogShowsTheRequest_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("accept");
    QTest::newRow("open") << false << true;
    QTest::newRow("save") << true << true;
    QTest::newRow("save cancelled") << true << false;
}

void TestDialogKit::fileDialogShowsTheRequest()
{
    QFETCH(bool, save);
    QFETCH(bool, accept);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("June.DWS"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The open
    // dialog accepts only files that exist. MyStyle.DWS is deliberately not created, so saving
    // raises no overwrite question.
    QFile(existing).open(QIODevice::WriteOnly);
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open Calendar Style Sheet");
    request.Folder = dir.path();
    request.ProposedName = save ? QStringLiteral("MyStyle.DWS") : QString();
    request.Filters = {QStringLiteral("All Files (*)"), QStringLiteral("Calendar Style Sheet (*.DWS *.dws)")};
    request.SelectedFilter = request.Filters.last();
    request.DefaultSuffix = QStringLiteral("DWS");

    // Snapshot of the dialog taken while it is open, since it can no longer be examined once the
    // service call has returned.
    struct Seen {
        bool found = false;
        QString title, folder, filter, suffix;
        QStringList selected;
        bool saving = false, existingOnly = false, ownDialog = false;
    } seen;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Initialised by position, so the values must follow the field order of Seen. Taken before
        // selectFile() below, so that it records what the request produced and not what the test
        // picked.
        seen = {true, d->windowTitle(), d->directory().absolutePath(), d->selectedNameFilter(),
                d->defaultSuffix(), d->selectedFiles(), d->acceptMode() == QFileDialog::AcceptSave,
                d->fileMode() == QFileDialog::ExistingFile, d->testOption(QFileDialog::DontUseNativeDialog)};
        if (!save)
            d->selectFile(existing);
        // The cast merely gets at the public declaration; accept() is virtual, so QFileDialog's
        // own version still runs with its file checks.
        if (accept)
            static_cast<QDialog *>(d)->accept(); // through QDialog: QFileDialog hides it
        else
            d->reject();
    });
    const QString chosen = save ? FileDialogService().SaveFileName(request)
                                : FileDialogService().OpenFileName(request);
    QVERIFY(seen.found);
    QCOMPARE(seen.title, request.Title);
    QCOMPARE(seen.folder, QDir(dir.path()).absolutePath());
    QCOMPARE(seen.filter, QStringLiteral("Calendar Style Sheet (*.DWS *.dws)"));
    QCOMPARE(seen.suffix, QStringLiteral("DWS"));
    QCOMPARE(seen.saving, save);
    QCOMPARE(seen.existingOnly, !save);
    QVERIFY(seen.ownDialog);
    if (save)
        QCOMPARE(seen.selected, QStringList{dir.filePath(QStringLiteral("MyStyle.DWS"))});
    // A cancelled dialog gives an empty string, a save gives the proposed name inside the folder,
    // and an open gives the file picked in the timer.
    QCOMPARE(chosen, !accept ? QString() : save ? dir.filePath(QStringLiteral("MyStyle.DWS")) : existing);
}

void TestDialogKit::appStyleHintPauseAndIcons()
{
    // The constructor argument is the tooltip delay in milliseconds, and must come back through
    // the style hint.
    TAppStyle style(1200);
    QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, nullptr, nullptr), 1200);
    // The overflow arrows every menu bar and toolbar asks for are drawn,
    // one for each direction, on a clear ground.
    const QImage across = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
    const QImage down = style.standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(16).toImage();
    QVERIFY(!across.isNull());
    QVERIFY(across != down);
    // The corner pixel lies outside the arrow, so zero alpha there means the background is
    // transparent.
    QCOMPARE(across.pixelColor(0, 0).alpha(), 0);
    // Any other icon is looked up once and then handed out again.
    const QIcon ok = style.standardIcon(QStyle::SP_DialogOkButton);
    // Equal cache keys mean both icons share the same data, so the second call did not build a new
    // one.
    QCOMPARE(style.standardIcon(QStyle::SP_DialogOkButton).cacheKey(), ok.cacheKey());
}

// The test class is declared in a .cpp file, so its generated moc code has to be included here,
// after the class definition.
DW_TEST_MAIN(TestDialogKit)
#include "test_dialog_kit.moc"
