// Every font dialog of the program, opened on a stored font and accepted
// without a change, leaves that font as it was: its family name (also one
// that is only a substitute here, such as "Times New Roman"), size, style
// and colour; so the document, the style sheet and DW.ini keep their bytes.

#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Calprop.h"
#include "app/Camain.h"
#include "calendar/Calfiles.h"
#include "pageobject_fixture.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "ui_Calprop.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

struct TSeenDialog {
    bool Shown = false;
    bool ColourListVisible = false;
};

// Accepts the next font dialog as the user would, after `change` (if any)
// has been made in it. Returns what was seen of the dialog.
std::shared_ptr<TSeenDialog> acceptNextFontDialog(std::function<void(TFontColorDialog &)> change = {})
{
    auto seen = std::make_shared<TSeenDialog>();
    QTimer::singleShot(0, [seen, change] {
        auto *d = qobject_cast<TFontColorDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen->Shown = true;
        seen->ColourListVisible = d->ColorList()->isVisibleTo(d);
        if (change)
            change(*d);
        d->accept();
    });
    return seen;
}

// Clicks a family in the chooser's list of families, as the user does.
bool pickFamily(QFontDialog &chooser, const QString &family)
{
    for (QListView *list : chooser.findChildren<QListView *>()) {
        const QAbstractItemModel *m = list->model();
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->index(row, 0).data().toString() == family) {
                list->setCurrentIndex(m->index(row, 0));
                return true;
            }
    }
    return false;
}

QString describe(const TFont &f)
{
    return QStringLiteral("%1 h%2 s%3 c%4 p%5")
        .arg(f.Name())
        .arg(f.Height())
        .arg(int(f.Style()))
        .arg(uint32_t(f.Color()), 0, 16)
        .arg(int(f.Pitch()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A font that shows text, for the panel's Font command.
class TFontBox : public TTestBox {
public:
    using TTestBox::TTestBox;
    void ApplyFont(const TFont &font) override { Font().Assign(font); }
};

} // namespace

class TestFontDialogs : public QObject {
    Q_OBJECT
    TRecordingMessageService m_messages;
    TTestProgramFolder m_dir{&m_messages};
private slots:
    void unchangedFontComesBack_data();
    void unchangedFontComesBack();
    void changedFamilyKeepsTheRest();
    void styleShownAndKeptAcrossFamilies_data();
    void styleShownAndKeptAcrossFamilies();
    void propertiesFontButtonsKeepStyleSheet();
    void defaultEditorFontKeepsIniFile();
    void panelFontCommandKeepsNameAndOffersColour();
};

void TestFontDialogs::unchangedFontComesBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<uint>("color");
    QTest::newRow("bold Times New Roman title") << "Times New Roman" << 16 << int(fsBold) << uint(clBlack);
    QTest::newRow("Arial in a system colour") << "Arial" << 10 << int(fsItalic | fsUnderline)
                                              << uint(clWindowText);
    QTest::newRow("Courier New, colour outside the list") << "Courier New" << 9 << int(fsStrikeOut)
                                                          << 0x123456u;
    QTest::newRow("a family installed nowhere") << "Nowhere Grotesk" << 12 << 0 << uint(clRed);
    QTest::newRow("an installed family") << "Liberation Sans" << 20 << int(fsBold | fsItalic)
                                         << uint(clNavy);
    QTest::newRow("odd size") << "Arial" << 13 << 0 << uint(clBlack);
}

void TestFontDialogs::unchangedFontComesBack()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, style);
    QFETCH(uint, color);
    TFont font(name, size, TFontStyles(style), TColor(color));
    const TFont before = font;
    auto seen = acceptNextFontDialog();
    QVERIFY(DialogKit::ChooseFont(font, nullptr));
    QVERIFY(seen->Shown);
    QCOMPARE(describe(font), describe(before));
}

void TestFontDialogs::changedFamilyKeepsTheRest()
{
    TFont font(QStringLiteral("Times New Roman"), 16, fsBold, clBlack);
    acceptNextFontDialog([](TFontColorDialog &d) {
        QFont f = d.Chooser()->currentFont();
        f.setFamily(QStringLiteral("Liberation Mono"));
        d.Chooser()->setCurrentFont(f);
    });
    QVERIFY(DialogKit::ChooseFont(font, nullptr));
    QCOMPARE(font.Name(), QStringLiteral("Liberation Mono"));
    QCOMPARE(font.Size(), 16);
    QCOMPARE(font.Style(), TFontStyles(fsBold));
    QCOMPARE(font.Color(), clBlack);
}

void TestFontDialogs::styleShownAndKeptAcrossFamilies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("kept");
    // The families name their styles their own way (fc-list).
    QTest::newRow("plain DejaVu Sans") << "DejaVu Sans" << 0 << "Book" << "Liberation Sans" << "Regular";
    QTest::newRow("plain Arial, then DejaVu Sans") << "Arial" << 0 << "Regular" << "DejaVu Sans" << "Book";
    QTest::newRow("plain DejaVu Serif") << "DejaVu Serif" << 0 << "Book" << "Liberation Serif" << "Regular";
    QTest::newRow("italic DejaVu Sans") << "DejaVu Sans" << int(fsItalic) << "Oblique" << "Liberation Sans"
                                        << "Italic";
    QTest::newRow("bold Liberation Sans") << "Liberation Sans" << int(fsBold) << "Bold" << "DejaVu Serif"
                                          << "Bold";
}

void TestFontDialogs::styleShownAndKeptAcrossFamilies()
{
    QFETCH(QString, name);
    QFETCH(int, style);
    QFETCH(QString, shown);
    QFETCH(QString, other);
    QFETCH(QString, kept);
    // The dialog opens on the font's own style, and choosing only another
    // family keeps it: the label neither turns italic nor bold.
    TFont font(name, 20, TFontStyles(style), clBlack);
    QString opened, afterFamily;
    bool picked = false;
    acceptNextFontDialog([&](TFontColorDialog &d) {
        opened = d.Chooser()->currentFont().styleName();
        picked = pickFamily(*d.Chooser(), other);
        afterFamily = d.Chooser()->currentFont().styleName();
    });
    QVERIFY(DialogKit::ChooseFont(font, nullptr));
    QVERIFY(picked);
    QCOMPARE(opened, shown);
    QCOMPARE(afterFamily, kept);
    QCOMPARE(font.Name(), other);
    QCOMPARE(font.Size(), 20);
    QCOMPARE(font.Style(), TFontStyles(style));
}

// The six font buttons of the properties dialog, each opened and accepted.
void TestFontDialogs::propertiesFontButtonsKeepStyleSheet()
{
    TCalendarPanel32 page;
    page.SetCalendarLayout(loFCMinisInTitle);  // month and small months: every button enabled
    TFont title(QStringLiteral("Times New Roman"), 28, fsBold, clNavy);
    TFont headers(QStringLiteral("Arial"), 11, fsItalic, clWindowText);
    TFont cells(QStringLiteral("Courier New"), 9, fsUnderline, 0x00336699);
    page.SetTitleFont(&title);
    page.SetHeadersFont(&headers);
    page.SetCellFont(&cells);
    page.SetMiniTitleFont(&title);
    page.SetMiniHeadersFont(&headers);
    page.SetMiniCellFont(&cells);

    TCalendarProperties dialog;
    dialog.EditSettings(page.Settings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // (Its first activation gives the small calendars their layout's sizes.)
    const QByteArray before = StyleSheetBytes(dialog.ExampleCalendar->Document());
    QVERIFY(before.contains("Times New Roman"));
    Ui::TCalendarProperties &ui = *dialog.Form();
    for (QPushButton *button : {ui.TitleFontbutton, ui.HeaderFontButton, ui.NumberFontButton,
                                ui.Minititlefontbutton, ui.MiniHeaderFontButton, ui.MiniCellFontButton}) {
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        auto seen = acceptNextFontDialog();
        button->click();
        QVERIFY2(seen->Shown, qPrintable(button->objectName()));
        QCOMPARE(StyleSheetBytes(dialog.ExampleCalendar->Document()), before);
    }
    // OK hands the same fonts back to the page.
    page.AssignSettings(dialog.Settings());
    QCOMPARE(describe(page.TitleFont()), describe(title));
}

void TestFontDialogs::defaultEditorFontKeepsIniFile()
{
    TPreferences prefs;
    prefs.DefaultFontName = QStringLiteral("Times New Roman");
    prefs.DefaultFontSize = 12;
    prefs.DefaultFontBold = true;
    prefs.DefaultFontColor = clMaroon;
    // Every save also records the palette as it stands: hidden, and on its
    // first collection until the window is first shown.
    prefs.IconFile = GetAppDir() + QStringLiteral("activity.icl");
    prefs.ShowIconPalette = false;
    SavePreferences(prefs);
    const QByteArray before = readFile(GetIniFileName());
    QVERIFY(before.contains("Name=Times New Roman"));

    TCalendarMain w;
    auto seen = acceptNextFontDialog();
    w.findChild<QAction *>(QStringLiteral("DefaultEditorFont1"))->trigger();
    QVERIFY(seen->Shown);
    QCOMPARE(readFile(GetIniFileName()), before);
}

void TestFontDialogs::panelFontCommandKeepsNameAndOffersColour()
{
    RegisterTestClasses();
    QWidget window;
    TKBasePanel panel(&window);
    panel.DeleteClipboardOnDestroy = false;
    panel.PanelFont = TFont(QStringLiteral("Times New Roman"), 14, fsBold, clBlack);
    auto *box = new TFontBox(&window);
    panel.AddObject(box, TRect{10, 10, 80, 40});
    panel.SelectionFrame()->AddToSelection(box);
    auto seen = acceptNextFontDialog();
    panel.FontCmd();
    QVERIFY(seen->Shown);
    QVERIFY(seen->ColourListVisible);
    QCOMPARE(describe(box->Font()), describe(panel.PanelFont));
}

DW_TEST_MAIN(TestFontDialogs)
#include "test_font_dialogs.moc"
