// The 3D text label's two dialogs: 3D effects and text.

#include "label_fixture.h"

#include "framework/ColDrop.h"
#include "objects/Kf3d.h"
#include "objects/Kgettext.h"
#include "objects/ObjectPreview.h"
#include "platform/WhatsThis.h"
#include "ui_Kf3d.h"
#include "ui_Kgettext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// Covers both dialogs in two ways: built directly, to look at their controls, and opened through
// the label's own methods, to see what OK and Cancel leave behind. In the second case a
// whenShown() handler has to be registered first, as the label's method returns only when its
// dialog is closed.
class TestLabelDialogs : public QObject {
    Q_OBJECT
    TLabelTestFolder m_folder;

private slots:
    void initTestCase() { m_folder.Start(); }
    void init() { m_folder.Reset(); }

    void effectsDialogShowsTheLabelsSettings();
    void effectsDialogOkAndCancel();
    void effectsDialogKeepsValuesItCannotList();
    void textDialogSetsTheCaption_data();
    void textDialogSetsTheCaption();
    void dialogsHelpCentringAndWhatsThis_data();
    void dialogsHelpCentringAndWhatsThis();
};

// ---------------------------------------------------------------------------
// Dialogs

void TestLabelDialogs::effectsDialogShowsTheLabelsSettings()
{
    TKPLabel l;
    // Differs from "Text", so the preview's caption checked below can't have come from the label.
    l.SetCaption(QStringLiteral("Mine"));
    l.Font().SetName(QStringLiteral("Times New Roman"));
    l.Font().SetSize(14);
    l.Font().SetColor(clRed);
    // Shadow and highlight get different depths, directions and colours, so controls wired to the
    // wrong one of the pair would fail.
    l.SetDepthShadow(3);
    l.SetDepthHighlight(5);
    l.SetDirectionShadow(sdDown);
    l.SetDirectionHighlight(hdUp);
    l.SetColorShadow(clNavy);
    l.SetColorHighlight(clLime);
    TKFont3DEffects d(&l);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Ui::TKFont3DEffects &f = *d.Form();
    QCOMPARE(d.windowTitle(), QStringLiteral("Text 3D Effects"));
    // The list follows the order of the enum, so an index can be used as the direction itself.
    QCOMPARE(f.ShadowDirection->currentIndex(), int(sdDown));
    QCOMPARE(f.ShadowDirection->currentText(), QStringLiteral("Down"));
    // Depth lists start at 0, so the index equals the depth.
    QCOMPARE(f.ShadowDepth->currentIndex(), 3);
    QCOMPARE(f.HighlightDirection->currentText(), QStringLiteral("Up"));
    QCOMPARE(f.HighLightDepth->currentIndex(), 5);
    QCOMPARE(f.ShadowColorCombo->SelectedColor(), clNavy);
    QCOMPARE(f.HighLightColorCombo->SelectedColor(), clLime);
    QCOMPARE(f.FontColorCombo->SelectedColor(), clRed);
    // The preview says "Text" in the label's font and effects.
    TKPLabel *s = d.Sample();
    QCOMPARE(s->Caption(), QStringLiteral("Text"));
    QCOMPARE(s->Font().Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(s->DepthHighlight(), 5);
    QCOMPARE(s->ColorShadow(), clNavy);
    QCOMPARE(s->Width(), f.Panel4->width());
    // Looks at drawn pixels, not just properties: the label's font is red, so the picture must
    // contain some red.
    const QImage preview = d.Preview()->grab().toImage();
    QVERIFY(!inkWhere(preview, isRed).isEmpty());
    d.reject();
}

void TestLabelDialogs::effectsDialogOkAndCancel()
{
    // One case: pick works the form's controls, ok chooses the closing button, and check looks at
    // the label afterwards.
    struct Row {
        const char *name;
        bool ok;
        std::function<void(Ui::TKFont3DEffects &)> pick;
        std::function<void(const TKPLabel &)> check;
    };
    const Row rows[] = {
        {"depth and direction, OK", true,
         [](Ui::TKFont3DEffects &f) {
             // Emitted by hand because changing the index from code doesn't send activated, the
             // signal that stands for a user's choice.
             emit f.HighLightDepth->activated(7);
             emit f.HighlightDirection->activated(int(hdright));
         },
         [](const TKPLabel &l) {
             QCOMPARE(l.DepthHighlight(), 7);
             QCOMPARE(l.DirectionHighlight(), hdright);
             // Depth 7 towards the right becomes 7 pixels across and 0 down.
             QCOMPARE(l.HighlightOffset(), QPoint(7, 0));
         }},
        {"font colour only, OK", true,
         [](Ui::TKFont3DEffects &f) { emit f.FontColorCombo->activated(12); },
         [](const TKPLabel &l) {
             // Compared through the colour list itself, so the test doesn't depend on which colour
             // entry 12 holds. The name and depth checks show that nothing else moved with it.
             QCOMPARE(l.Font().Color(), TColorDrop::EntryColor(12));
             QCOMPARE(l.Font().Name(), QStringLiteral("Arial"));
             QCOMPARE(l.DepthShadow(), 2);
         }},
        {"colours, Cancel", false,
         [](Ui::TKFont3DEffects &f) {
             emit f.ShadowColorCombo->activated(9);
             emit f.ShadowDepth->activated(9);
         },
         [](const TKPLabel &l) {
             // The colour the label had before; depth 2 is the value set in the loop below.
             QCOMPARE(l.ColorShadow(), TColor(0x808080));
             QCOMPARE(l.DepthShadow(), 2);
         }},
    };
    for (const Row &row : rows) {
        Host h;
        TKPLabel *l = h.add({10, 10, 152, 43});
        l->SetDepthShadow(2);
        // Taken after the setup. Cancel must leave these bytes identical, which covers every
        // streamed property and not only the two looked at in check.
        const QByteArray before = streamOf(*l);
        // Adding and setting up the label may have raised notices of their own, which must not
        // count for the dialog.
        h.notices = 0;
        whenShown<TKFont3DEffects>([&row](TKFont3DEffects &d) {
            row.pick(*d.Form());
            (row.ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
        });
        l->Show3DEffects();
        row.check(*l);
        if (row.ok) {
            QVERIFY2(h.notices > 0, row.name);
        } else {
            QCOMPARE(h.notices, 0);
            QCOMPARE(streamOf(*l), before);
        }
    }
}

void TestLabelDialogs::effectsDialogKeepsValuesItCannotList()
{
    TKPLabel l;
    // Neither value has an entry in its list. Pressing OK without touching anything must keep
    // both, and not write back index -1 or the colour the list happens to show.
    l.SetDepthShadow(15);
    l.SetColorHighlight(0x123456);
    TKFont3DEffects d(&l);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.Form()->ShadowDepth->currentIndex(), -1);
    QVERIFY(d.Form()->HighLightColorCombo->SelectedColor() != 0x123456);
    d.Form()->OKButton->click();
    QCOMPARE(d.result(), DialogKit::mrOk);
    QCOMPARE(l.DepthShadow(), 15);
    QCOMPARE(l.ColorHighlight(), TColor(0x123456));
}

void TestLabelDialogs::textDialogSetsTheCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("caption");
    QTest::newRow("OK") << QStringLiteral("New Year") << true << QStringLiteral("New Year");
    // An empty text is a valid answer and clears the caption; it is not treated like Cancel.
    QTest::newRow("OK, empty") << QString() << true << QString();
    QTest::newRow("Cancel") << QStringLiteral("New Year") << false << QStringLiteral("Old");
}

void TestLabelDialogs::textDialogSetsTheCaption()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, caption);
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    l->SetCaption(QStringLiteral("Old"));
    h.notices = 0;
    QString shown;
    whenShown<TGetLabelText>([&](TGetLabelText &d) {
        shown = d.LabelText()->text();
        d.LabelText()->setText(typed);
        (ok ? d.Form()->OKButton : d.Form()->Cancelbutton)->click();
    });
    l->EditText();
    QCOMPARE(shown, QStringLiteral("Old"));
    QCOMPARE(l->Caption(), caption);
    // The owner is notified with OK and hears nothing with Cancel.
    QCOMPARE(h.notices > 0, ok);
}

void TestLabelDialogs::dialogsHelpCentringAndWhatsThis_data()
{
    QTest::addColumn<bool>("effects");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The last two columns name a control and the beginning of the help text expected for it.
    QTest::newRow("text") << false << 40004 << QStringLiteral("Text") << QStringLiteral("LabelText")
                          << QStringLiteral("Enter the text you wish displayed here");
    QTest::newRow("3D effects") << true << 40008 << QStringLiteral("Text 3D Effects")
                                << QStringLiteral("ShadowDepth") << QStringLiteral("Set the depth of the shadow text");
}

void TestLabelDialogs::dialogsHelpCentringAndWhatsThis()
{
    QFETCH(bool, effects);
    QFETCH(int, context);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QWidget main;
    main.setGeometry(60, 40, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TKPLabel l;
    // Held as the common base class so that both dialogs go through the same checks below.
    std::unique_ptr<TKDialog> d;
    if (effects)
        d = std::make_unique<TKFont3DEffects>(&l, &main);
    else
        d = std::make_unique<TGetLabelText>(&main);
    QCOMPARE(d->windowTitle(), caption);
    const QRect m = main.frameGeometry();
    // Read before show(), so the dialog must already be centred when constructed. With a frame 900
    // wide and a dialog 300 wide, its left edge lies (900 - 300) / 2 = 300 inside the frame.
    QCOMPARE(d->pos(), QPoint(m.left() + (m.width() - d->width()) / 2, m.top() + (m.height() - d->height()) / 2));

    int helped = 0;
    // Catches the context number that the Help button asks for.
    DialogKit::SetHelpHook([&helped](int c) { helped = c; });
    d->findChild<QPushButton *>(QStringLiteral("Helpbutton"))->click();
    QCOMPARE(helped, context);

    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto *target = d->findChild<QWidget *>(control);
    QVERIFY(target);
    // Carries the same point twice, in the control's coordinates and in the screen's, as a real
    // right-click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    // Searched for after sendEvent() has returned, so the menu must open without blocking and
    // still exist as a child of the dialog.
    auto *menu = d->findChild<QMenu *>(QStringLiteral("WhatsThisMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("What's this?"));
    menu->actions().first()->trigger();
    QVERIFY(d->WhatsThis()->CurrentPopup());
    // Only the beginning is compared; the help text may go on after it.
    QVERIFY(d->WhatsThis()->CurrentPopup()->Text().startsWith(text));
    // The popup and the menu are still open and are closed before the dialog they belong to.
    d->WhatsThis()->CurrentPopup()->close();
    menu->close();
    d->reject();
}

DW_TEST_MAIN(TestLabelDialogs)
#include "test_label_dialogs.moc"
