// The in-place day-cell editor: which cell holds which text when, Tab
// between cells, and what marks the document modified.

#include "testsupport.h"

#include "app/Camainctl.h"

namespace {

// Plays the page and the editor for the controller, with plain strings in place of real cells.
// Cells are numbered 1 to 42, so entry 0 of the array stays unused. ctl has to be set before a
// cell is placed, because PlaceOver reports back through it.
struct FakeCells : ICellEditorView {
    QString cells[43];
    QString editorText;
    int editorOver = 0;
    bool visible = false, focused = false;
    QRect bounds;
    int twipsW = 0, twipsH = 0, zoom = 0;
    TCellEditController *ctl = nullptr;
    int modifiedCalls = 0;

    // The report to the controller comes while the new text is being loaded, before the call
    // returns. The controller has to tell it from typing, which loadingMarksNothing checks.
    void PlaceOver(int cell, const QRect &b, int w, int h, int z) override
    {
        editorOver = cell;
        editorText = cells[cell];
        ctl->EditorChanged();  // a real editor reports the text it was given
        bounds = b;
        twipsW = w;
        twipsH = h;
        zoom = z;
        visible = focused = true;
    }
    void StoreInto(int cell) override { cells[cell] = editorText; }
    void HideEditor() override { visible = focused = false; }
    bool EditorVisible() const override { return visible; }
    bool EditorFocused() const override { return focused; }
    // Cells outside 1 to 42 are ignored. Cell 4 is sent with the offset (5, 5), the edges 40, 20,
    // 89 and 59 and a zoom of 0.601.
    void fire(int cell)
    {
        if (cell < 1 || cell > 42) return;
        ctl->CellClicked(cell, {5, 5}, 10 * cell, 20, 10 * cell + 49, 59, 0.601f);
    }
    void FireNextCell(int cell) override
    {
        if (cell >= 1 && cell <= 41) fire(cell + 1);
    }
    void FirePreviousCell(int cell) override
    {
        if (cell >= 2 && cell <= 42) fire(cell - 1);
    }
    void type(const QString &t)
    {
        editorText += t;
        ctl->EditorChanged();
    }
};

// Members are built in the order they are declared, so view and modified exist before the
// controller that refers to them. The pointer back from the view can be set only afterwards, in
// the constructor.
struct Fixture {
    FakeCells view;
    bool modified = false;
    TCellEditController ctl{view, [this](bool m) { modified = m; }};
    Fixture() { view.ctl = &ctl; }
};

}  // namespace

class TestCellEditor : public QObject {
    Q_OBJECT
private slots:
    void clickAnotherCellStoresFirst();
    void loadingMarksNothing();
    void tabMoves_data();
    void tabMoves();
    void tabWithoutFocusIsNotTaken();
    void writeBackOnlyOnce();
};

void TestCellEditor::clickAnotherCellStoresFirst()
{
    Fixture f;
    f.view.cells[5] = QStringLiteral("dentist");
    f.view.fire(4);
    QCOMPARE(f.view.editorOver, 4);
    // Cell 4 starts at 40, 20; the offset of 5 and one more pixel give 46, 26. Its edges are
    // inclusive, so 40 to 89 is 50 wide and 20 to 59 is 40 high. At 15 twips a pixel that makes
    // 750 by 600, and the zoom arrives as the whole percentage 60.
    QCOMPARE(f.view.bounds, QRect(5 + 40 + 1, 5 + 20 + 1, 50, 40));
    QCOMPARE(f.view.twipsW, 750);
    QCOMPARE(f.view.twipsH, 600);
    QCOMPARE(f.view.zoom, 60);
    f.view.type(QStringLiteral("gym"));
    QVERIFY(f.view.cells[4].isEmpty());  // the cell changes only on write-back
    f.view.fire(5);
    QCOMPARE(f.view.cells[4], QStringLiteral("gym"));
    QCOMPARE(f.view.editorText, QStringLiteral("dentist"));
    QCOMPARE(f.ctl.CurrentCell, 5);
    QVERIFY(f.modified);
}

void TestCellEditor::loadingMarksNothing()
{
    Fixture f;
    f.view.cells[7] = QStringLiteral("text");
    f.view.fire(7);
    QVERIFY(!f.modified);
    f.view.type(QStringLiteral("!"));
    QVERIFY(f.modified);
}

void TestCellEditor::tabMoves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");
    QTest::newRow("next") << 10 << false << 11;
    QTest::newRow("previous") << 10 << true << 9;
    // Tab on cell 42 and Shift+Tab on cell 1 have no neighbour to go to, so the editor stays where
    // it is.
    QTest::newRow("last cell") << 42 << false << 42;
    QTest::newRow("first cell back") << 1 << true << 1;
    // Which cells Tab may enter is the page's rule: see the main-window tests.
}

void TestCellEditor::tabMoves()
{
    QFETCH(int, from);
    QFETCH(bool, shift);
    QFETCH(int, to);
    Fixture f;
    f.view.fire(from);
    f.view.type(QStringLiteral("a"));
    QVERIFY(f.ctl.TabKey(shift));  // taken either way: no tab reaches the text
    QCOMPARE(f.view.editorOver, to);
    QCOMPARE(f.ctl.CurrentCell, to);
    QVERIFY(f.view.visible);
    if (to != from) {
        QCOMPARE(f.view.cells[from], QStringLiteral("a"));
    } else {
        QCOMPARE(f.view.editorText, QStringLiteral("a"));  // still editing, nothing lost
        QVERIFY(!f.view.editorText.contains(QLatin1Char('\t')));
    }
}

// Tab is refused in two states: before an editor is shown, and while the editor is visible but the
// focus is elsewhere. In the second it must not move either.
void TestCellEditor::tabWithoutFocusIsNotTaken()
{
    Fixture f;
    QVERIFY(!f.ctl.TabKey(false));
    f.view.fire(3);
    f.view.focused = false;
    QVERIFY(!f.ctl.TabKey(false));
    QCOMPARE(f.view.editorOver, 3);
}

void TestCellEditor::writeBackOnlyOnce()
{
    Fixture f;
    f.view.fire(2);
    f.view.type(QStringLiteral("x"));
    f.ctl.DoSaveRichtext();
    QVERIFY(!f.ctl.EditorShown);
    QVERIFY(!f.view.visible);
    QCOMPARE(f.view.cells[2], QStringLiteral("x"));
    // A later write-back (another command) must not copy the stale editor text again.
    f.view.cells[2] = QStringLiteral("cleared");
    // The editor was hidden by the first call, so this one has nothing to store and "cleared"
    // stays.
    f.ctl.DoSaveRichtext();
    QCOMPARE(f.view.cells[2], QStringLiteral("cleared"));
}

DW_TEST_MAIN(TestCellEditor)
#include "test_cell_editor.moc"
