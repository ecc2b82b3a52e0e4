// The 3D text label's object menu and the label tool.

#include "label_fixture.h"

#include "calendar/Calpanel32.h"
#include "objects/Kf3d.h"
#include "objects/Kgettext.h"
#include "ui_Kf3d.h"
#include "ui_Kgettext.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

// Tests reach menu entries by caption through MenuItem(), so a changed caption breaks them as well
// as the order check. Dialogs that a command opens are answered by hooks or by a whenShown()
// handler, which must be in place before the command is triggered.
class TestLabelCommands : public QObject {
    Q_OBJECT
    TLabelTestFolder m_folder;

private slots:
    void initTestCase() { m_folder.Start(); }
    void init() { m_folder.Reset(); }

    void objectMenuOrderAndChecks();
    void menuCommandsChangeTheLabel();
    void labelToolPlacesALabelAndAsksItsText();
};

// ---------------------------------------------------------------------------
// Menu and tool

void TestLabelCommands::objectMenuOrderAndChecks()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    QMenu *menu = l->ObjectMenu();
    QVERIFY(menu);
    // Separators become "-", so a single list comparison covers wording, order and grouping.
    auto captions = [](QMenu *m) {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    QCOMPARE(captions(menu),
             (QStringList{"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-", "Locked",
                          "Unselectable", "-", "Center Vertically", "Center Horizontally", "-", "Font",
                          "3D Effects", "Alignment", "Transparent", "Background Color", "Border", "-", "Text",
                          "-", "Rotation"}));
    QCOMPARE(captions(l->MenuItem(QStringLiteral("Alignment"))->menu()), (QStringList{"Left", "Center", "Right"}));
    QCOMPARE(captions(l->MenuItem(QStringLiteral("Rotation"))->menu()),
             (QStringList{"No Rotation", "90 Degrees", "180 Degrees", "270 Degrees"}));
    QCOMPARE(l->MenuItem(QStringLiteral("Text"))->data().toInt(), 1000);
    QVERIFY(l->HasRotationMenu());

    l->SetAlignment(taRightJustify);
    l->SetTransparent(false);
    l->SetBorderStyle(bsSingle);
    // Emitted by hand in place of opening the menu. By this moment the check marks have to match
    // the label, which was changed after the menu was obtained.
    emit menu->aboutToShow();
    QVERIFY(l->MenuItem(QStringLiteral("Right"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("Left"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("Transparent"))->isChecked());
    QVERIFY(l->MenuItem(QStringLiteral("Border"))->isChecked());
    QVERIFY(l->MenuItem(QStringLiteral("No Rotation"))->isChecked());
    // Turning the label also puts its alignment back to left: it was right-justified above, and
    // the last check of this test expects Left.
    l->SetAngle(270);
    emit menu->aboutToShow();
    QVERIFY(l->MenuItem(QStringLiteral("270 Degrees"))->isChecked());
    QVERIFY(!l->MenuItem(QStringLiteral("No Rotation"))->isChecked());
    QVERIFY(l->MenuItem(QStringLiteral("Left"))->isChecked());
}

void TestLabelCommands::menuCommandsChangeTheLabel()
{
    Host h;
    TKPLabel *l = h.add({10, 10, 60, 43});
    // Clears the count first, so the result covers just the notices raised by this one command.
    auto run = [&](const char *caption) {
        h.notices = 0;
        l->MenuItem(QString::fromLatin1(caption))->trigger();
        return h.notices;
    };
    QVERIFY(run("Right") > 0);
    QCOMPARE(l->Alignment(), taRightJustify);
    QVERIFY(run("Border") > 0);
    QCOMPARE(l->BorderStyle(), bsSingle);
    QVERIFY(run("Transparent") > 0);
    QVERIFY(!l->Transparent());
    QVERIFY(!l->MenuItem(QStringLiteral("Transparent"))->isChecked());

    // Takes the place of the colour dialog. It picks green only when offered white and otherwise
    // acts like Cancel, so the check below also proves that the dialog starts from the label's
    // current background.
    DialogKit::SetChooseColorHook([](TColor initial, QWidget *, bool) -> std::optional<TColor> {
        return initial == clWhite ? std::optional<TColor>(clGreen) : std::nullopt;
    });
    // Made transparent again so that the check after the command shows that choosing a background
    // turns the label opaque.
    l->SetTransparent(true);
    QVERIFY(run("Background Color") > 0);
    QCOMPARE(l->BackColor(), clGreen);
    QVERIFY(!l->Transparent());

    // Changes the font in place and returns true, as a font dialog closed with OK would.
    DialogKit::SetChooseFontHook([](TFont &font, QWidget *, TFontDialogOptions) {
        font.SetName(QStringLiteral("Times New Roman"));
        font.SetSize(30);
        return true;
    });
    QVERIFY(run("Font") > 0);
    QCOMPARE(l->Font().Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(l->Font().Size(), 30);
    // The new font grew the label to its text.
    QVERIFY(l->Width() >= textWidth(l->Font(), QStringLiteral("Text     ")));

    // Set up before the command because the dialog is modal: trigger() returns only after this
    // handler has closed it.
    whenShown<TKFont3DEffects>([](TKFont3DEffects &d) {
        // activated is what a user's choice sends; setting the current index from code would not
        // emit it.
        emit d.Form()->ShadowDepth->activated(6);
        d.Form()->OKButton->click();
    });
    QVERIFY(run("3D Effects") > 0);
    QCOMPARE(l->DepthShadow(), 6);

    // The alignment was set to right at the start of this test, so ending at left shows the reset
    // done by the rotation.
    QVERIFY(run("90 Degrees") > 0);
    QCOMPARE(l->Angle(), 90);
    QCOMPARE(l->Alignment(), taLeftJustify);
}

void TestLabelCommands::labelToolPlacesALabelAndAsksItsText()
{
    // Runs once with OK and once with Cancel. Cancelling the text dialog does not remove the new
    // label; it stays with its starting text.
    for (bool ok : {true, false}) {
        QWidget window;
        auto *p = new TCalendarPanel32(&window);
        p->DeleteClipboardOnDestroy = false;
        p->PanelFont.SetName(QStringLiteral("Verdana"));
        p->PanelFont.SetColor(clNavy);
        p->SetPanelState(psLabel);
        QString shownText;
        // The handler answers the dialog from inside CreateObjectInRect(), so the local it fills
        // by reference is still alive and is set when that call returns.
        whenShown<TGetLabelText>([&shownText, ok](TGetLabelText &d) {
            shownText = d.LabelText()->text();
            d.LabelText()->setText(QStringLiteral("Birthday"));
            (ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
        });
        p->CreateObjectInRect({100, 100, 110, 105});
        QCOMPARE(shownText, QStringLiteral("Enter text..."));
        // The tool is good for one label, then the panel goes back to pointing.
        QCOMPARE(p->PanelState(), psPointing);
        QCOMPARE(p->ObjectCount(), 1);
        auto *l = qobject_cast<TKPLabel *>(p->Object(0));
        QVERIFY(l);
        // The panel lists the label among its objects, yet the parent widget is the window around
        // the panel.
        QCOMPARE(l->parent(), &window);
        QCOMPARE(l->Caption(), ok ? QStringLiteral("Birthday") : QStringLiteral("Enter text..."));
        // Name and colour are those given to PanelFont above, so a new label starts from the
        // panel's font.
        QCOMPARE(l->Font().Name(), QStringLiteral("Verdana"));
        QCOMPARE(l->Font().Color(), clNavy);
        QCOMPARE(l->Font().Size(), 20);
        QVERIFY(!l->Transparent());
        QCOMPARE(l->BorderStyle(), bsSingle);
        QCOMPARE(l->Left(), 100);
        QCOMPARE(l->Top(), 100);
        // With OK the label grows to its new text. With Cancel it is 50 wide, which is not taken
        // from the rectangle passed in.
        if (ok)
            QVERIFY(l->Width() >= textWidth(l->Font(), QStringLiteral("Birthday     ")));
        else
            QCOMPARE(l->Width(), 50);
    }
}

DW_TEST_MAIN(TestLabelCommands)
#include "test_label_commands.moc"
