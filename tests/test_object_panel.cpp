/*
 * Drives a page panel the way a user would, with synthetic mouse and key events, and checks the
 * bounds, selection, change notices, repaints and clipboard file that result. Most tests build a
 * fresh fixture of three boxes whose positions the expected numbers are worked out from. Time
 * moves when a test advances the fixture's clock, and the selection frame's refits and the panel's
 * paints are posted, so tests flush Qt's events before checking them. The clipboard is one real
 * file shared by the panels, kept in a temporary application folder and removed before each test.
 */
#include "testsupport.h"

#include "pageobject_fixture.h"

#include "framework/KHandle.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "platform/AppDir.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <stdexcept>

// A panel with three boxes, shown, with a driven clock.
struct PanelFixture {
    // The drag guards and the pause between pastes are measured on this clock, so tests step
    // through them without sleeping. As the first member it is destroyed last, after the window
    // and the panel that may still ask for the time.
    TTestClock clock;
    // The boxes of failed commands, as their texts.
    TRecordingMessageService boxes;
    // Built from the address of the recorder above, so it has to follow it. It also has to precede
    // the window: members are destroyed in reverse, and a message raised while the panel is torn
    // down still lands in the recorder.
    TScopedMessageService scopedBoxes{&boxes};
    QWidget window;
    // The panel and the boxes are Qt children of the window and die with it. A test may delete a
    // box early, as the window then forgets it, but must not use the pointer afterwards.
    TKBasePanel *panel;
    TTestBox *a, *b, *c;
    int changes = 0;
    // The texts in the order they were shown; an empty list means nothing was reported.
    QStringList errors() const
    {
        QStringList texts;
        for (const auto &call : boxes.calls)
            texts << call.text;
        return texts;
    }

    PanelFixture()
    {
        window.resize(420, 320);
        panel = new TKBasePanel(&window);
        panel->setGeometry(0, 0, 400, 300);
        // Hooked up before the boxes are added, so the adding is counted too; the counter goes
        // back to 0 at the end of the constructor.
        panel->LabelChangedEvent = [this] { ++changes; };
        a = add(20, 20, 60, 40);
        b = add(150, 30, 50, 50);
        c = add(250, 150, 80, 60);
        window.show();
        // Delivers the first paints and whatever the adding posted, so that a test starts with a
        // quiet panel and counts its own effects.
        QCoreApplication::processEvents();
        changes = 0;
    }

    // Takes a position and a size, while AddObject wants edges: (20, 20, 60, 40) is handed on as
    // {20, 20, 80, 60}. The box has the window as parent, not the panel, and the new box comes
    // last in the panel's list, on top of the others.
    TTestBox *add(int l, int t, int w, int h)
    {
        auto *o = new TTestBox(&window);
        o->Loaded();
        panel->AddObject(o, {l, t, l + w, t + h});
        return o;
    }

    TKHandle *frame() const { return panel->SelectionFrame(); }

    // Like a real mouse, the pointer moves to a point before pressing.
    void press(QPoint p, Qt::MouseButton btn = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        move(p, Qt::NoButton, m);
        QTest::mousePress(panel, btn, m, p);
    }
    // The event is built by hand so that it carries the held buttons and modifiers, which tell a
    // hover from a drag. sendEvent delivers it before returning, so the next line of a test can
    // check the effect.
    void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, p, panel->mapToGlobal(p), Qt::NoButton, buttons, m);
        QCoreApplication::sendEvent(panel, &e);
    }
    void release(QPoint p, Qt::MouseButton btn = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(panel, btn, m, p);
    }
    // A drag with the left button that waits past the drag guards.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        // The 20 ms pass the 10 ms in which no drag starts, and the first move, still at the
        // starting point, begins the drag there so that the whole way to the end counts. The
        // release comes 220 ms after the press, well beyond the 120 ms that still count as a quick
        // click. The last step delivers the frame's posted refit.
        press(from, Qt::LeftButton, m);
        clock.Advance(20);
        move(from, Qt::LeftButton, m);
        move(to, Qt::LeftButton, m);
        clock.Advance(200);
        release(to, Qt::LeftButton, m);
        QCoreApplication::processEvents();
    }
    // Both halves are needed: arrow keys collect a nudge while held and apply it to the objects at
    // the release.
    void key(int k, Qt::KeyboardModifiers m = {})
    {
        QTest::keyPress(panel, Qt::Key(k), m);
        QTest::keyRelease(panel, Qt::Key(k), m);
    }
};

// Finds an entry by its exact caption, separators included in the search. The result is null when
// no entry matches.
QAction *panelMenuItem(TKBasePanel &panel, const QString &text)
{
    for (QAction *a : panel.PanelMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Puts a size in the last two places of the rectangle, which elsewhere hold the right and bottom
// edges. Compare it with {Left, Top, Width, Height}, not with a BoundsRect: box a gives {20, 20,
// 60, 40}, not {20, 20, 80, 60}.
static TRect bounds(TKGraphicControl *o)
{
    return {o->Left(), o->Top(), o->Width(), o->Height()};
}

// What a widget's paint events covered, and how many there were.
struct PaintSpy : QObject {
    QRegion painted;
    int paints = 0;
    void reset()
    {
        painted = {};
        paints = 0;
    }
    // Adds up the regions of successive paints, so that several small paints and one large one
    // compare equal; the count tells them apart. Returning false lets the panel go on to paint
    // itself, which the boxes' own paint counts depend on.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// Qt Test runs the private slots in order and feeds a slot from the one with the same name and
// _data, once per row. The temporary folder is the state the tests share; it lives as long as this
// object and is removed with it.
class TestObjectPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void clickSelectsAndPlacesFrame();
    void quickClickNeverMoves();
    void dragMovesSelectionAndClampsToPanel();
    void resizeZones_data();
    void resizeZones();
    void resizePastOppositeEdgeKeepsUsableSize();
    void twoSelectedHaveNoZonesAndMoveTogether();
    void lockedObjectStaysWhileOthersMove();
    void shiftPressOnSelectedDeselects();
    void nudgeMovesAndResizes();
    void nudgeResizeStopsAtTen();
    void rubberBandSelects_data();
    void rubberBandSelects();
    void shiftRubberBandToggles();
    void unselectableNeverSelected();
    void drawModeHandsRectToCreateHook();
    void frameRefitsAfterMove();
    void snapToGridSnapsTheFrame();

    void firstBoundsGiveNoNoticeLaterOnesDo();
    void printingAndMutingSilenceNotices();
    void objectZoomRoundsHalfToEven();
    void zoomRejectsZeroAndRaisesNoNotice();
    void addObjectNamesAndMinimumSize();
    void selectionMarksFollowSelectionCount();
    void paintToCanvasDrawsAtOffsetWithoutMarks();
    void printRectIsInInches();
    void objectMenuHasTheTwelveEntries();
    void handCursorsComeFromResources();
    void unselectableFromMenuLeavesSelection();
    void failedChangeNoticeIsShownAndValueKept_data();
    void failedChangeNoticeIsShownAndValueKept();
    void cloneGivesSelectedCopyBelow();
    void doubleClickRunsEditHandlerAndCancelsDrag();

    void alignCommands();
    void alignStartsAtThePanelEdge_data();
    void alignStartsAtThePanelEdge();
    void centreCommands();
    void changesRepaintOnlyTheObjectsTheyMove();
    void changesByTheHundredRepaintEveryOne();
    void frameOutlinesRepaintOnlyTheirEdges();
    void addedObjectIsPaintedWithTheNextEvents();
    void deleteKeyAndCtrlDelete();
    void sendToBackClearsSelection();
    void listMadeApartIsShownAndOutlivesItsPanel();
    void panelMenuEnabling();
    void selectAllSkipsUnselectable();
    void fontCommandAppliesToSelection();

    void pasteTwiceGivesTwoOffsetCopies();
    void pasteWithinASecondIsIgnored();
    void pasteWithoutFileRaisesNothing();
    void copyWithNothingSelectedKeepsFile();
    void pasteKeepsScreenBoundsAcrossZooms_data();
    void pasteKeepsScreenBoundsAcrossZooms();
    void failedPasteKeepsAndAttachesWhatWasRead();
    void cutFromObjectMenuFreesAfterMenu();
    void clipboardFileUnwritableIsReported();
    void destroyingPanelDeletesClipboardUnlessPreview();

private:
    QTemporaryDir m_dir;
};

// The folder has to be set before the first panel exists, since panels read, write and delete
// their clipboard file there. If it could not be made, the check ends this slot and Qt Test skips
// the rest.
void TestObjectPanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterTestClasses();
}

// Runs before each data row as well as each plain test. A file left by an earlier test would
// enable Paste and give a paste something to read; a file that is not there makes the removal
// fail, which is ignored.
void TestObjectPanel::init()
{
    QFile::remove(WritableFilePath(QStringLiteral("Clipbrd.tmp")));
}

void TestObjectPanel::clickSelectsAndPlacesFrame()
{
    PanelFixture f;
    f.press({30, 30});
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QCOMPARE(f.frame()->Selected(0), f.a);
    // The frame begins 2 pixels outside the box and is 5 larger than it: 60 x 40 gives 65 x 45.
    // That is its size when an object is selected; a later refit makes it 6 larger.
    QCOMPARE(f.frame()->BoundsRect(), (TRect{18, 18, 18 + 65, 18 + 45}));
    QVERIFY(f.frame()->Visible());
    QCOMPARE(f.panel->ScreenCursor(), crHandGrab);
    f.release({30, 30});
    // A click elsewhere on the background clears it, with Shift it stays.
    f.press({380, 10}, Qt::LeftButton, Qt::ShiftModifier);
    f.release({380, 10}, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.frame()->SelectedCount(), 1);
    f.press({380, 10});
    f.release({380, 10});
    QCOMPARE(f.frame()->SelectedCount(), 0);
    QVERIFY(!f.frame()->Visible());
}

void TestObjectPanel::quickClickNeverMoves()
{
    PanelFixture f;
    f.press({30, 30});
    // Past the 10 ms guard, so the drag does start and its outline follows the pointer. What is
    // tested is that a release at 120 ms drops the drag instead of applying it.
    f.clock.Advance(20);
    f.move({30, 30});
    f.move({60, 50});
    QVERIFY(f.frame()->Dragging());
    f.clock.Advance(100); // 120 ms after the press
    f.release({60, 50});
    QCOMPARE(bounds(f.a), (TRect{20, 20, 60, 40}));
    // Also when the quick click ends beyond the panel's edge.
    f.press({30, 30});
    f.clock.Advance(20);
    f.move({30, 30});
    f.move({-40, 30});
    f.clock.Advance(50);
    f.release({-40, 30});
    QCOMPARE(bounds(f.a), (TRect{20, 20, 60, 40}));
    QCOMPARE(f.changes, 0);
    // Within the first 10 ms after selecting no drag starts at all.
    f.frame()->ClearSelection();
    f.press({30, 30});
    f.clock.Advance(5);
    f.move({40, 40});
    QVERIFY(!f.frame()->Dragging());
    f.release({40, 40});
}

void TestObjectPanel::dragMovesSelectionAndClampsToPanel()
{
    PanelFixture f;
    // The pointer goes 30 right and 20 down, so the box goes from (20, 20) to (50, 40), with a
    // single notice for the whole drag.
    f.drag({30, 30}, {60, 50});
    QCOMPARE(bounds(f.a), (TRect{50, 40, 60, 40}));
    QCOMPARE(f.changes, 1);
    QVERIFY(!f.frame()->Dragging());
    QCOMPARE(f.frame()->OutlineBounds(), TRect{});
    // Dragging far beyond the left and top edges stops the pointer at 0.
    f.drag({55, 45}, {-200, -200});
    // The pointer is held at the edge, not the object: from 55 it gets to 0, a way of -55, and the
    // box at 50 ends at -5. An object can thus stand partly outside the panel.
    QCOMPARE(f.a->Left(), 50 - 55);
    QCOMPARE(f.a->Top(), 40 - 45);
}

void TestObjectPanel::resizeZones_data()
{
    QTest::addColumn<QPoint>("grab"); // relative to the frame
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<TRect>("expected"); // object Left, Top, Width, Height
    // Box a: (20, 20, 60, 40); frame (18, 18, 65, 45).
    QTest::newRow("top-left") << QPoint(1, 1) << 1 << int(crSizeNWSE) << QPoint(-10, -6)
                              << TRect{10, 14, 70, 46};
    // Right and bottom edges come out one pixel short of the pointer's way: 60 + 20 gives 79 and
    // 40 + 10 gives 49. Left and top edges follow it exactly, as in the row above, where 60 + 10
    // gives 70.
    QTest::newRow("bottom-right") << QPoint(64, 44) << 4 << int(crSizeNWSE) << QPoint(20, 10)
                                  << TRect{20, 20, 79, 49};
    QTest::newRow("top-right") << QPoint(64, 1) << 2 << int(crSizeNESW) << QPoint(10, 5)
                               << TRect{20, 25, 69, 35};
    QTest::newRow("bottom-left") << QPoint(1, 44) << 3 << int(crSizeNESW) << QPoint(5, 10)
                                 << TRect{25, 20, 55, 49};
    // An edge zone takes one direction of the movement: the 7 pixels sideways are dropped, and the
    // 4 upwards move the top from 20 to 16 and make the box 44 high. The bottom stays at 60.
    QTest::newRow("top") << QPoint(32, 1) << 5 << int(crSizeNS) << QPoint(7, -4)
                         << TRect{20, 16, 60, 44};
    QTest::newRow("left") << QPoint(1, 22) << 6 << int(crSizeWE) << QPoint(8, 3)
                          << TRect{28, 20, 52, 40};
    QTest::newRow("bottom") << QPoint(32, 44) << 7 << int(crSizeNS) << QPoint(0, 12)
                            << TRect{20, 20, 60, 51};
    // The frame is 65 wide, so 64 is its last pixel and still has to count as the edge.
    QTest::newRow("right edge d-1") << QPoint(64, 22) << 8 << int(crSizeWE) << QPoint(10, 0)
                                    << TRect{20, 20, 69, 40};
    QTest::newRow("inside moves") << QPoint(30, 20) << 0 << int(crHandGrab) << QPoint(10, 10)
                                  << TRect{30, 30, 60, 40};
}

void TestObjectPanel::resizeZones()
{
    QFETCH(QPoint, grab);
    QFETCH(int, zone);
    QFETCH(int, cursor);
    QFETCH(QPoint, delta);
    QFETCH(TRect, expected);
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    QCOMPARE(f.frame()->BoundsRect(), (TRect{18, 18, 83, 63}));
    // The rows give places relative to the frame, which stands at (18, 18); events want panel
    // coordinates.
    const QPoint at = QPoint(18, 18) + grab;
    f.move(at, Qt::NoButton); // hover picks the zone and the cursor
    QCOMPARE(f.frame()->SizingZone(), zone);
    QCOMPARE(int(f.panel->ScreenCursor()), cursor);
    f.drag(at, at + delta);
    QCOMPARE(bounds(f.a), expected);
}

void TestObjectPanel::resizePastOppositeEdgeKeepsUsableSize()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    const QPoint corner(18 + 64, 18 + 44);
    f.move(corner, Qt::NoButton);
    QCOMPARE(f.frame()->SizingZone(), 4);
    f.drag(corner, {1, 1}); // (0, 0) would mean "the centre" to QTest
    // The frame went to 5 x 5; the object is not left 0 or -1 wide.
    QCOMPARE(f.a->Width(), 5);
    QCOMPARE(f.a->Height(), 5);
    QCOMPARE(f.frame()->Width(), 5 + 6); // refitted around it
    // The left edge stays put: a resize beyond the opposite edge stops at the least size and does
    // not turn the box over.
    QCOMPARE(f.a->Left(), 20);
}

void TestObjectPanel::twoSelectedHaveNoZonesAndMoveTogether()
{
    PanelFixture f;
    f.press({30, 30});
    f.release({30, 30});
    f.press({160, 40}, Qt::LeftButton, Qt::ShiftModifier);
    f.release({160, 40}, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.frame()->SelectedCount(), 2);
    // One pixel inside the frame's corner, which would be zone 1 if a single object were selected.
    const QPoint corner(f.frame()->Left() + 1, f.frame()->Top() + 1);
    f.move(corner, Qt::NoButton);
    QCOMPARE(f.frame()->SizingZone(), 0);
    QCOMPARE(f.panel->ScreenCursor(), crHandGrab);
    // The point (100, 40) lies between the boxes, over neither of them. A press anywhere inside
    // the frame takes hold of the whole selection.
    f.drag({100, 40}, {110, 45});
    QCOMPARE(bounds(f.a), (TRect{30, 25, 60, 40}));
    QCOMPARE(bounds(f.b), (TRect{160, 35, 50, 50}));
}

void TestObjectPanel::lockedObjectStaysWhileOthersMove()
{
    PanelFixture f;
    f.a->SetLocked(true);
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.b);
    f.drag({100, 40}, {120, 60});
    QCOMPARE(bounds(f.a), (TRect{20, 20, 60, 40}));
    QCOMPARE(bounds(f.b), (TRect{170, 50, 50, 50}));
    QCoreApplication::processEvents(); // the posted refit
    // The selection now reaches from (20, 20) to (220, 100), the locked box included, which is 200
    // x 80; the refitted frame adds 6 to both.
    QCOMPARE(f.frame()->BoundsRect(), (TRect{18, 18, 18 + 206, 18 + 86}));
}

void TestObjectPanel::shiftPressOnSelectedDeselects()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.b);
    // Shift works as a toggle here: the press takes out the object under it and leaves the other
    // one selected.
    f.press({30, 30}, Qt::LeftButton, Qt::ShiftModifier);
    f.release({30, 30}, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QCOMPARE(f.frame()->Selected(0), f.b);
}

void TestObjectPanel::nudgeMovesAndResizes()
{
    PanelFixture f;
    f.press({30, 30});
    f.release({30, 30});
    QTest::keyPress(f.panel, Qt::Key_Right);
    QTest::keyPress(f.panel, Qt::Key_Right);
    QTest::keyPress(f.panel, Qt::Key_Down);
    QVERIFY(f.frame()->Nudging());
    QCOMPARE(f.a->Left(), 20); // applied only on release
    // Releasing one arrow ends the nudge and applies what all the presses gathered, 2 right and 1
    // down, though the Right key has not been released.
    QTest::keyRelease(f.panel, Qt::Key_Down);
    QVERIFY(!f.frame()->Nudging());
    QCOMPARE(bounds(f.a), (TRect{22, 21, 60, 40}));
    // Shift+arrows resize one object; releasing Shift applies at once.
    QTest::keyPress(f.panel, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyPress(f.panel, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyRelease(f.panel, Qt::Key_Shift, Qt::NoModifier);
    QCOMPARE(bounds(f.a), (TRect{22, 21, 61, 41}));
    // With two selected Shift+Left moves both.
    f.frame()->AddToSelection(f.b);
    // Resizing by keys works on one object. With two selected the Shift is ignored, so a goes from
    // 22 to 21 and b from 150 to 149 with their sizes kept.
    f.key(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(bounds(f.a), (TRect{21, 21, 61, 41}));
    QCOMPARE(bounds(f.b), (TRect{149, 30, 50, 50}));
}

void TestObjectPanel::nudgeResizeStopsAtTen()
{
    PanelFixture f;
    auto *small = f.add(300, 20, 14, 20);
    f.frame()->AddToSelection(small);
    // Ten steps would take the width from 14 to 4 if nothing stopped them.
    for (int i = 0; i < 10; ++i)
        QTest::keyPress(f.panel, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyRelease(f.panel, Qt::Key_Left, Qt::ShiftModifier);
    // Inclusive nudge width 10 is the end: the object is 9 wide.
    QCOMPARE(small->Width(), 9);
    // At the left edge a move stops at 0.
    auto *edge = f.add(0, 250, 20, 20);
    // Without this the small box would stay selected as well, and the key would move the pair of
    // them rather than the box at the edge.
    f.frame()->ClearSelection();
    f.frame()->AddToSelection(edge);
    f.key(Qt::Key_Left);
    QCOMPARE(edge->Left(), 0);
}

void TestObjectPanel::rubberBandSelects_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("count");
    // Touching is enough: the band ends at (160, 35), just inside b, which begins at (150, 30).
    QTest::newRow("down-right over a and b") << QPoint(10, 10) << QPoint(160, 35) << 2;
    QTest::newRow("up-left over a and b") << QPoint(210, 35) << QPoint(10, 10) << 2;
    // Box c covers (250, 150) to (330, 210), so (329, 209) is its last pixel and the band shares
    // that one pixel with it.
    QTest::newRow("touching only c") << QPoint(390, 290) << QPoint(329, 209) << 1;
    // A band without width or height stands for a plain click on the background and meets nothing.
    QTest::newRow("empty band") << QPoint(100, 200) << QPoint(100, 200) << 0;
}

void TestObjectPanel::rubberBandSelects()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, count);
    PanelFixture f;
    f.press(from);
    QVERIFY(f.panel->RubberBandActive());
    QCOMPARE(f.panel->ScreenCursor(), crHandPointing);
    f.move(to);
    f.release(to);
    QVERIFY(!f.panel->RubberBandActive());
    QCOMPARE(f.frame()->SelectedCount(), count);
    QCOMPARE(f.panel->ScreenCursor(), crDefault);
}

void TestObjectPanel::shiftRubberBandToggles()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.frame()->ClearSelection();
    f.frame()->AddToSelection(f.a);
    f.press({5, 200}, Qt::LeftButton, Qt::ShiftModifier); // below a, away from the frame
    // The band spans (5, 5) to (170, 200), which holds a and the left part of b.
    f.move({170, 5}, Qt::LeftButton, Qt::ShiftModifier);
    f.release({170, 5}, Qt::LeftButton, Qt::ShiftModifier);
    // a was selected and is in the band: off; b is added.
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QCOMPARE(f.frame()->Selected(0), f.b);
}

void TestObjectPanel::unselectableNeverSelected()
{
    PanelFixture f;
    f.a->SetUnselectable(true);
    f.press({30, 30});
    QVERIFY(f.panel->RubberBandActive()); // the press starts a band instead
    f.release({30, 30});
    QCOMPARE(f.frame()->SelectedCount(), 0);
    f.press({5, 5});
    // The band runs over the whole panel and could take three boxes; a is left out, which gives 2.
    f.move({399, 299});
    f.release({399, 299});
    QCOMPARE(f.frame()->SelectedCount(), 2);
    // IndexOfSelected answers -1 for an object that is not selected.
    QCOMPARE(f.frame()->IndexOfSelected(f.a), -1);
    f.panel->SelectAllCmd();
    QCOMPARE(f.frame()->IndexOfSelected(f.a), -1);
    // A click on an unselectable object selects nothing, not even a
    // selectable one hidden under it: the click's empty rectangle meets
    // nothing.
    f.frame()->ClearSelection();
    PanelFixture g;
    auto *hidden = g.add(300, 200, 40, 40);
    auto *cover = g.add(290, 190, 80, 80);
    // The cover lies over (290, 190) to (370, 270) and was added last, so it is on top at (310,
    // 210), where the hidden box lies too.
    cover->SetUnselectable(true);
    g.press({310, 210});
    g.release({310, 210});
    QCOMPARE(g.frame()->SelectedCount(), 0);
    QCOMPARE(g.frame()->IndexOfSelected(hidden), -1);
}

// Puts a recorder in place of the hook that makes an object from a drawn rectangle, so the test
// sees the rectangle and no object comes of it.
class DrawPanel : public TKBasePanel {
public:
    using TKBasePanel::TKBasePanel;
    QList<TRect> Created;

protected:
    void CreateObjectInRect(const TRect &r) override { Created << r; }
};

void TestObjectPanel::drawModeHandsRectToCreateHook()
{
    TTestClock clock;
    DrawPanel panel;
    panel.resize(300, 200);
    QList<TRect> dropped;
    panel.DroppedObjectEvent = [&](const TRect &r) { dropped << r; };
    auto *o = new TTestBox(&panel);
    o->Loaded();
    panel.AddObject(o, {50, 50, 100, 100});
    panel.show();
    // From here on the mouse draws rectangles instead of selecting. The object was added before,
    // so that the press at (90, 90) lands on it and shows that it is not picked up.
    panel.SetPointing(false);
    // Drawn up and to the left over an existing object.
    QTest::mousePress(&panel, Qt::LeftButton, {}, {90, 90});
    QMouseEvent mv(QEvent::MouseMove, QPointF(20, 30), panel.mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                   Qt::LeftButton, {});
    QCoreApplication::sendEvent(&panel, &mv);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, {20, 30});
    QCOMPARE(panel.Created.size(), 1);
    // Drawn from (90, 90) to (20, 30), the rectangle arrives with its edges in order. These are
    // edges, not a size.
    QCOMPARE(panel.Created[0], (TRect{20, 30, 90, 90}));
    // The hook and the event are both called, with the same rectangle.
    QCOMPARE(dropped, panel.Created);
    QCOMPARE(panel.SelectionFrame()->SelectedCount(), 0);
    // A click without a drag gives an empty rectangle.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, {200, 150});
    // Left equals right and top equals bottom. The hook is still called, so code behind it has to
    // cope with an empty rectangle.
    QCOMPARE(panel.Created.last(), (TRect{200, 150, 200, 150}));
}

void TestObjectPanel::frameRefitsAfterMove()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.a->SetBounds(40, 50, 30, 20);
    QCOMPARE(f.frame()->BoundsRect(), (TRect{18, 18, 83, 63})); // posted, not yet
    QCoreApplication::processEvents();
    // The new box is 30 x 20 and the refitted frame 36 x 26, that is 6 larger, where the frame of
    // a fresh selection is 5 larger.
    QCOMPARE(f.frame()->BoundsRect(), (TRect{38, 48, 38 + 36, 48 + 26}));
}

void TestObjectPanel::snapToGridSnapsTheFrame()
{
    PanelFixture f;
    f.panel->SetGridSize(gs8x8);
    f.panel->SetSnapToGrid(true);
    QCOMPARE(f.frame()->GridX(), 8);
    QCOMPARE(f.frame()->SnapX(-9), -8); // truncates towards zero
    // The way is 13 right and 7 down, which would put the frame at (31, 25). Both numbers are cut
    // down to a multiple of 8, giving 24.
    f.drag({30, 30}, {43, 37});
    // The frame (18, 18) goes to (24, 24): the object 2 pixels inside it.
    QCOMPARE(bounds(f.a), (TRect{26, 26, 60, 40}));
    f.panel->SetSnapToGrid(false);
    // A grid of 1 is how the frame expresses no snapping.
    QCOMPARE(f.frame()->GridX(), 1);
}

void TestObjectPanel::firstBoundsGiveNoNoticeLaterOnesDo()
{
    TKBasePanel panel;
    int changes = 0;
    panel.LabelChangedEvent = [&] { ++changes; };
    TTestBox box;
    box.SetParentPanel(&panel);
    box.SetBounds(10, 10, 50, 50);
    // The panel was already known when the bounds were set, so it is the first setting of bounds
    // itself that stays silent. An object being put in place is not a change to the page.
    QCOMPARE(changes, 0);
    box.SetLeft(12);
    box.SetWidth(60);
    // One notice for the new left and one for the new width.
    QCOMPARE(changes, 2);
    box.SetLeft(12); // unchanged
    QCOMPARE(changes, 2);
    box.SetParentPanel(nullptr);
}

void TestObjectPanel::printingAndMutingSilenceNotices()
{
    PanelFixture f;
    f.panel->Printing = true;
    f.a->SetColor(clRed);
    f.a->SetLeft(5);
    QCOMPARE(f.changes, 0);
    // The two switches are tried one at a time, each with the other off, to show that either is
    // enough to silence notices.
    f.panel->Printing = false;
    f.panel->ChangeNoticesMuted = true;
    f.add(10, 10, 20, 20);
    f.a->SetColor(clBlue);
    QCOMPARE(f.changes, 0);
    f.panel->ChangeNoticesMuted = false;
    f.a->SetColor(clGreen);
    // Exactly 1: notices work again, and those held back while muted are dropped rather than
    // delivered later.
    QCOMPARE(f.changes, 1);
}

void TestObjectPanel::objectZoomRoundsHalfToEven()
{
    TTestBox box;
    box.SetBounds(5, 7, 101, 100);
    box.SetObjectZoom(0.5f);
    QCOMPARE(bounds(&box), (TRect{2, 4, 50, 50})); // 2.5 -> 2, 3.5 -> 4, 50.5 -> 50
    QCOMPARE(box.Zoom(), 0.5f);
    // Setting the zoom it already has must change nothing; scaling again by a half would give 25
    // for the width.
    box.SetObjectZoom(0.5f);
    QCOMPARE(bounds(&box), (TRect{2, 4, 50, 50}));
    TTestBox other;
    other.SetBounds(101, 0, 10, 10);
    other.SetObjectZoom(0.6f);
    // 101 x 0.6 is 60.6, which rounds to 61.
    QCOMPARE(other.Left(), 61);
    other.SetObjectZoom(1.0f);
    // The way back starts from the rounded 61, not from the 101 it once was: 61 / 0.6 is 101.67,
    // which rounds to 102. Zooming back and forth can therefore shift objects.
    QCOMPARE(other.Left(), 102); // not necessarily where it started
    // A zoom of 0 or less is ignored, which keeps a later change from dividing by it.
    other.SetObjectZoom(0.0f);
    other.SetObjectZoom(-1.0f);
    QCOMPARE(other.Zoom(), 1.0f);
    QCOMPARE(other.Left(), 102);
}

void TestObjectPanel::zoomRejectsZeroAndRaisesNoNotice()
{
    PanelFixture f;
    f.panel->SetZoom(0.5f);
    QCOMPARE(f.panel->Zoom(), 0.5f);
    QCOMPARE(f.panel->width(), 200);
    // Position and size are halved together from (20, 20, 60, 40), and the panel with them from
    // 400 to 200. Zooming changes the view, not the page, so no notice is counted.
    QCOMPARE(bounds(f.a), (TRect{10, 10, 30, 20}));
    QCOMPARE(f.a->Zoom(), 0.5f);
    QCOMPARE(f.changes, 0);
    f.panel->SetZoom(0.0f);
    f.panel->SetZoom(-2.0f);
    QCOMPARE(f.panel->Zoom(), 0.5f);
    QCOMPARE(bounds(f.a), (TRect{10, 10, 30, 20}));
}

void TestObjectPanel::addObjectNamesAndMinimumSize()
{
    PanelFixture f;
    QCOMPARE(f.a->objectName(), QStringLiteral("Special1"));
    QCOMPARE(f.c->objectName(), QStringLiteral("Special3"));
    f.panel->SetZoom(0.6f);
    // The rectangle is in pixels of the screen at the present zoom and is not scaled by 0.6: the
    // box is found at 100. Its size of 2 x 3 is too small to be used and becomes 10 x 15.
    auto *tiny = f.add(100, 100, 2, 3);
    QCOMPARE(tiny->objectName(), QStringLiteral("Special4"));
    QCOMPARE(tiny->Width(), 10);
    QCOMPARE(tiny->Height(), 15);
    QCOMPARE(tiny->Zoom(), 0.6f);
    QVERIFY(f.changes >= 1);
    QVERIFY(f.panel->IsObjectAt(100, 100));
    // The box covers 100 to 109 across, so its right edge at 110 is already outside.
    QVERIFY(!f.panel->IsObjectAt(110, 100));
    delete f.b;
    // The name b had is free again, and the lowest free number is taken before counting on to 5.
    QCOMPARE(f.panel->UniqueObjectName(QStringLiteral("Special")), QStringLiteral("Special2"));
}

void TestObjectPanel::selectionMarksFollowSelectionCount()
{
    PanelFixture f;
    // On a white box a black mark shows wherever it falls, also at (40, 40), where one would
    // appear if the box's offset of 20 were applied twice.
    f.a->SetColor(clWhite);
    f.frame()->AddToSelection(f.a);
    QImage one = f.panel->grab().toImage();
    // Object a: (20, 20, 60, 40); marks 2 pixels outside, in black.
    QCOMPARE(one.pixelColor(18, 18), QColor(Qt::black));   // top-left corner
    QCOMPARE(one.pixelColor(50, 19), QColor(Qt::black));   // top middle
    QCOMPARE(one.pixelColor(30, 19), QColor(Qt::white));   // between marks
    QCOMPARE(one.pixelColor(40, 40), QColor(Qt::white));   // none at twice its place
    f.frame()->AddToSelection(f.b);
    QImage two = f.panel->grab().toImage();
    // With several selected the marks turn grey and stand at the corners alone, so the middle of
    // the top edge is checked for white.
    QCOMPARE(two.pixelColor(18, 18), QColor(0x80, 0x80, 0x80));
    QCOMPARE(two.pixelColor(50, 19), QColor(Qt::white)); // no middle marks
}

void TestObjectPanel::paintToCanvasDrawsAtOffsetWithoutMarks()
{
    PanelFixture f;
    f.a->SetColor(clRed);
    f.frame()->AddToSelection(f.a);
    QImage img(120, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&img);
        TCanvas canvas(&p);
        f.a->PaintToCanvas(canvas, 30, 40);
        // The shift to (30, 40) must not remain on the painter, or whatever a caller draws next
        // would be displaced.
        QCOMPARE(p.transform(), QTransform()); // restored
    }
    QCOMPARE(img.pixelColor(30, 40), QColor(Qt::red));
    // The box is 60 x 40, so drawn from (30, 40) its last pixel is (89, 79).
    QCOMPARE(img.pixelColor(89, 79), QColor(Qt::red));
    QCOMPARE(img.pixelColor(90, 80), QColor(Qt::white));
    QCOMPARE(img.pixelColor(28, 38), QColor(Qt::white)); // no grab squares
    // The canvas passed in belongs to the caller and is gone by now, so the object must not keep a
    // pointer to it.
    QCOMPARE(f.a->DrawCanvas(), nullptr);
    // Suppressed painting paints nothing on the panel.
    f.a->PaintCount = 0;
    f.panel->PaintSuppressed = true;
    // repaint paints before it returns, so there is no need to deliver events before looking at
    // the count.
    f.panel->repaint();
    QCOMPARE(f.a->PaintCount, 0);
}

void TestObjectPanel::printRectIsInInches()
{
    TTestBox box;
    box.SetBounds(96, 48, 192, 96);
    // At 96 pixels to the inch the left edge is 96 / 96 + 0.5 = 1.5 and the right edge (96 + 192)
    // / 96 + 0.5 = 3.5; the top is 48 / 96 + 0.25 = 0.75. The two arguments are offsets in inches
    // added to both edges.
    const TInchRect r = box.PrintRect(0.5, 0.25);
    QCOMPARE(r.X1, 1.5);
    QCOMPARE(r.Y1, 0.75);
    QCOMPARE(r.X2, 3.5);
    QCOMPARE(r.Y2, 1.75);
}

void TestObjectPanel::objectMenuHasTheTwelveEntries()
{
    TTestBox box;
    box.SetLocked(true);
    QMenu *menu = box.ObjectMenu();
    QVERIFY(menu);
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The order matters beyond this test: others here pick entries by position, 2 for Cut, 4 for
    // Delete and 8 for Unselectable, with the separators counted.
    QCOMPARE(captions, (QStringList{"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-",
                                    "Locked", "Unselectable", "-", "Center Vertically", "Center Horizontally"}));
    // The check mark follows the property both ways: set before the menu was first asked for, and
    // changed while the menu exists.
    QVERIFY(box.LockedMenuItem()->isChecked());
    box.SetLocked(false);
    QVERIFY(!box.LockedMenuItem()->isChecked());
}

void TestObjectPanel::handCursorsComeFromResources()
{
    for (TCursor c : {crHandGrab, crHandPointing}) {
        const QCursor cursor = CursorFor(c);
        // A stock system shape would fail this check, and a picture of another size fails the
        // next.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.pixmap().size(), QSize(16, 16));
    }
}

void TestObjectPanel::unselectableFromMenuLeavesSelection()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.b);
    QAction *unsel = f.a->ObjectMenu()->actions().at(8);
    QCOMPARE(unsel->text(), QStringLiteral("Unselectable"));
    unsel->trigger();
    QVERIFY(f.a->Unselectable());
    // An object that turns unselectable leaves the selection at once; b stays in it.
    QCOMPARE(f.frame()->IndexOfSelected(f.a), -1);
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QVERIFY(f.changes >= 1);
}

void TestObjectPanel::failedChangeNoticeIsShownAndValueKept_data()
{
    QTest::addColumn<bool>("locking");
    QTest::newRow("Locked") << true;
    QTest::newRow("Unselectable") << false;
}

void TestObjectPanel::failedChangeNoticeIsShownAndValueKept()
{
    QFETCH(bool, locking);
    PanelFixture f;
    // Stands for an event handler that fails while the property is being set. The exception must
    // not come out of the setter, which would end the test here.
    f.panel->LabelChangedEvent = [] { throw std::runtime_error("The preferences cannot be written"); };
    if (locking)
        f.a->SetLocked(true);
    else
        f.a->SetUnselectable(true);
    QVERIFY(locking ? f.a->Locked() : f.a->Unselectable());
    // Shown once, with a full stop added to the exception's text.
    QCOMPARE(f.errors(), QStringList{"The preferences cannot be written."});
    QCOMPARE(f.boxes.calls[0].caption, QCoreApplication::applicationName());
    QCOMPARE(f.boxes.calls[0].flags, MB_OK | MB_ICONERROR);
    f.panel->LabelChangedEvent = nullptr;  // not met again as the fixture ends
}

void TestObjectPanel::cloneGivesSelectedCopyBelow()
{
    PanelFixture f;
    f.a->SetColor(clRed);
    f.a->SetCaption(QStringLiteral("hello"));
    f.frame()->AddToSelection(f.a);
    f.a->CloneObject();
    QCOMPARE(f.panel->ObjectCount(), 4);
    auto *copy = dynamic_cast<TTestBox *>(f.panel->Objects().last());
    QVERIFY(copy && copy != f.a);
    // Objects read from a stream are numbered from Component0, while those added directly are
    // called Special1 and so on. The clone therefore does not take the next Special number.
    QCOMPARE(copy->objectName(), QStringLiteral("Component0"));
    // The copy stands 25 pixels lower and no further right, where a paste shifts by 15 both ways.
    QCOMPARE(bounds(copy), (TRect{20, 45, 60, 40}));
    QCOMPARE(copy->Color(), clRed);
    QCOMPARE(copy->Caption(), QStringLiteral("hello"));
    QCOMPARE(copy->parent(), &f.window);
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QCOMPARE(f.frame()->Selected(0), copy);
    QVERIFY(f.changes >= 1);
    // The copy is attached: a click selects it.
    f.frame()->ClearSelection();
    // At 80 down the point is below a, which ends at 60, and inside the copy, which covers 45 to
    // 85.
    f.press({30, 80});
    f.release({30, 80});
    QCOMPARE(f.frame()->Selected(0), copy);
}

void TestObjectPanel::doubleClickRunsEditHandlerAndCancelsDrag()
{
    PanelFixture f;
    QObject *editSender = nullptr;
    f.a->EditHandler = [&](QObject *sender) { editSender = sender; };
    f.press({30, 30});
    f.release({30, 30});
    f.clock.Advance(300);
    QTest::mouseDClick(f.panel, Qt::LeftButton, {}, {30, 30});
    // The handler is given the panel as sender, not the box that was double-clicked.
    QCOMPARE(editSender, f.panel);
    QVERIFY(f.frame()->DblClickPending());
    // The button still counts as held, yet the pending double click keeps this move from starting
    // a drag of the object just opened for editing.
    f.move({60, 60});
    QVERIFY(!f.frame()->Dragging());
    QCOMPARE(bounds(f.a), (TRect{20, 20, 60, 40}));
    // With two selected a double click on the frame does nothing.
    editSender = nullptr;
    f.frame()->AddToSelection(f.b);
    QTest::mouseDClick(f.panel, Qt::LeftButton, {}, {30, 30});
    QCOMPARE(editSender, nullptr);
}

void TestObjectPanel::alignCommands()
{
    PanelFixture f;
    f.a->SetLeft(10);
    f.b->SetLeft(40);
    f.c->SetLeft(25);
    f.panel->SelectAllCmd();
    f.panel->AlignLeftCmd();
    QCOMPARE(f.a->Left(), 10);
    QCOMPARE(f.b->Left(), 10);
    QCOMPARE(f.c->Left(), 10);
    f.panel->AlignRightCmd(); // right edges to the rightmost (c: 10 + 80)
    QCOMPARE(f.a->Left() + f.a->Width(), 90);
    QCOMPARE(f.b->Left() + f.b->Width(), 90);
    // The commands build on one another, so their order fixes the numbers. Tops line up on the
    // highest box, at 20.
    f.panel->AlignTopsCmd();
    QCOMPARE(f.c->Top(), 20);
    f.panel->AlignBottomsCmd();
    // With the tops at 20, c is the tallest at 60 and its bottom at 80 is the lowest; a, 40 high,
    // moves down to 40.
    QCOMPARE(f.a->Top() + f.a->Height(), 80);
    QCOMPARE(f.b->Height(), 50); // sizes never change
}

void TestObjectPanel::alignStartsAtThePanelEdge_data()
{
    // The search for the outermost edge starts at the panel's width or
    // height (left, tops) or at 0 (right, bottoms): objects that all lie
    // beyond that start line up on it. The panel is 400 x 300; a is 60 x 40,
    // b is 50 x 50.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("across");
    QTest::addColumn<int>("aFrom");
    QTest::addColumn<int>("bFrom");
    QTest::addColumn<int>("aTo");
    QTest::addColumn<int>("bTo");
    QTest::newRow("left, beyond the right edge") << "Align Left" << true << 450 << 500 << 400 << 400;
    QTest::newRow("tops, below the bottom") << "Align Tops" << false << 350 << 380 << 300 << 300;
    // The right edges are at -100 + 60 = -40 and -80 + 50 = -30. Both are less than the start of
    // 0, so 0 wins, and the boxes end at 0 - 60 and 0 - 50.
    QTest::newRow("right, left of the panel") << "Align Right" << true << -100 << -80 << -60 << -50;
    QTest::newRow("bottoms, above the panel") << "Align Bottoms" << false << -100 << -90 << -40 << -50;
}

void TestObjectPanel::alignStartsAtThePanelEdge()
{
    QFETCH(QString, command);
    QFETCH(bool, across);
    QFETCH(int, aFrom);
    QFETCH(int, bFrom);
    QFETCH(int, aTo);
    QFETCH(int, bTo);
    PanelFixture f;
    // One pair of helpers serves both directions: a row works on left edges when across is set and
    // on tops otherwise.
    auto place = [across](TTestBox *o, int v) { across ? o->SetLeft(v) : o->SetTop(v); };
    auto at = [across](TTestBox *o) { return across ? o->Left() : o->Top(); };
    place(f.a, aFrom);
    place(f.b, bFrom);
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.b);
    f.panel->UpdatePanelMenu();
    QAction *item = panelMenuItem(*f.panel, command);
    // Checked before triggering, because a disabled action does nothing when triggered and the
    // failure would then look like a wrong alignment.
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QCOMPARE(at(f.a), aTo);
    QCOMPARE(at(f.b), bTo);
    QCOMPARE(f.c->Left(), 250); // not selected, not moved
}

void TestObjectPanel::centreCommands()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.panel->CenterVerticallyCmd();
    f.panel->CenterHorizontallyCmd();
    // Half the panel less half the box: 300 / 2 - 40 / 2 = 130, and across 400 / 2 - 60 / 2 = 170.
    // Vertically means the top is changed, horizontally the left.
    QCOMPARE(f.a->Top(), 150 - 20);
    QCOMPARE(f.a->Left(), 200 - 30);
    QVERIFY(f.changes >= 2);
}

void TestObjectPanel::changesRepaintOnlyTheObjectsTheyMove()
{
    PanelFixture f;
    PaintSpy spy;
    f.panel->installEventFilter(&spy);
    // Clears the boxes' counts and the spy together, so that both describe the same stretch of
    // time.
    auto unpainted = [&] {
        for (TTestBox *o : {f.a, f.b, f.c})
            o->PaintCount = 0;
        spy.reset();
    };

    // a (20, 20)-(80, 60) moves 10 to the right: its old and new boxes
    // with their 3-pixel mark margins, nothing else.
    unpainted();
    f.a->SetLeft(30);
    QCoreApplication::processEvents();
    // A QRect made from two points includes both, so the box's edges at 20 and 80 with 3 pixels
    // around them give 17 to 83. The comparison is exact: a repaint of the whole panel would fail
    // it.
    QCOMPARE(spy.painted, QRegion(QRect(QPoint(17, 17), QPoint(83, 63))) + QRect(QPoint(27, 17), QPoint(93, 63)));
    QCOMPARE(f.a->PaintCount, 1);
    QCOMPARE(f.b->PaintCount + f.c->PaintCount, 0);

    // Aligning a and c on their tops moves c (250, 150)-(330, 210) up to
    // 20; b, between them, is left alone.
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.c);
    // Selecting paints marks as well. They are delivered here and then wiped from the counts, so
    // that what follows belongs to the alignment alone.
    QCoreApplication::processEvents();
    unpainted();
    f.panel->AlignTopsCmd();
    QCoreApplication::processEvents();
    QCOMPARE(f.c->Top(), 20);
    QVERIFY(spy.painted.contains(QRect(QPoint(247, 147), QPoint(333, 213))));
    QVERIFY(spy.painted.contains(QRect(QPoint(247, 17), QPoint(333, 83))));
    QVERIFY(!spy.painted.intersects(QRect(150, 30, 50, 50)));
    QCOMPARE(f.b->PaintCount, 0);

    // Centring c moves it to (160, 20)-(240, 80), over b: both are drawn.
    unpainted();
    f.frame()->ClearSelection();
    QCoreApplication::processEvents();
    // Clears a second time, since taking the marks away has just repainted the boxes that were
    // selected.
    unpainted();
    f.c->CenterHorizontally();
    QCoreApplication::processEvents();
    QCOMPARE(f.c->Left(), 160);
    QVERIFY(spy.painted.contains(QRect(QPoint(157, 17), QPoint(243, 83))));
    QVERIFY(!spy.painted.intersects(QRect(20, 20, 60, 40)));
    QCOMPARE(f.a->PaintCount, 0);
    // c now lies over part of b, so b has to be drawn again beneath it although it did not move.
    QCOMPARE(f.b->PaintCount, 1);
}

void TestObjectPanel::changesByTheHundredRepaintEveryOne()
{
    PanelFixture f;
    PaintSpy spy;
    f.panel->installEventFilter(&spy);
    QCoreApplication::processEvents();

    // Two hundred moves before one paint, b's and c's last: every
    // object is drawn where it ended, in one paint.
    spy.reset();
    for (TTestBox *o : {f.a, f.b, f.c})
        o->PaintCount = 0;
    // b and c move after these 198 steps, so a record of changes that filled up on the way would
    // lose them. The last step leaves a at 20 + 198 % 50 = 68.
    for (int i = 1; i <= 198; ++i)
        f.a->SetTop(20 + i % 50);
    f.b->SetLeft(100);
    f.c->SetTop(200);
    QCoreApplication::processEvents();
    // Moves are gathered until events are delivered; a paint per move would show up as 200.
    QCOMPARE(spy.paints, 1);
    for (const QRect &now : {f.a->PaintArea(), f.b->PaintArea(), f.c->PaintArea()})
        QVERIFY(spy.painted.contains(now));
    QVERIFY(spy.painted.contains(QRect(QPoint(147, 27), QPoint(203, 83)))); // where b was
    for (TTestBox *o : {f.a, f.b, f.c})
        QCOMPARE(o->PaintCount, 1);

    // Once painted, one move repaints only what it changed again.
    spy.reset();
    const QRect before = f.c->PaintArea();
    f.c->SetLeft(240);
    QCoreApplication::processEvents();
    // Exact again: the large batch before must leave nothing behind that widens later repaints.
    QCOMPARE(spy.painted, QRegion(before) + f.c->PaintArea());

    // Hidden, c goes with the margin its selection marks stand in.
    spy.reset();
    f.c->SetVisible(false);
    QCoreApplication::processEvents();
    QCOMPARE(spy.painted, QRegion(f.c->PaintArea()));
}

void TestObjectPanel::frameOutlinesRepaintOnlyTheirEdges()
{
    PanelFixture f;
    PaintSpy spy;
    f.panel->installEventFilter(&spy);

    // Dragging a: the outline goes from (50, 40)-(110, 80) to
    // (60, 45)-(120, 85); a stays where it is until the button goes up.
    f.press({30, 30});
    f.clock.Advance(20);
    f.move({30, 30});
    f.move({60, 50});
    QCoreApplication::processEvents();
    // Drops the first outline's paint, so that the spy sees just the step from one outline to the
    // next.
    spy.reset();
    f.b->PaintCount = f.c->PaintCount = 0;
    f.move({70, 55});
    QCoreApplication::processEvents();
    // The opposite corners of the old outline, to be erased, those of the new one, and the middle
    // of its top edge. The far edges are exclusive, so 110 and 80 become 109 and 79.
    for (QPoint edge : {QPoint(50, 40), QPoint(109, 79), QPoint(60, 45), QPoint(119, 84), QPoint(90, 45)})
        QVERIFY2(spy.painted.contains(edge), qPrintable(QStringLiteral("%1, %2").arg(edge.x()).arg(edge.y())));
    // This point is inside both outlines and away from their edges; painting it would mean the
    // interior is redrawn at every step.
    QVERIFY(!spy.painted.contains(QPoint(85, 62)));
    QCOMPARE(f.b->PaintCount + f.c->PaintCount, 0);
    f.clock.Advance(200);
    f.release({70, 55});
    QCoreApplication::processEvents();
    QCOMPARE(f.a->Left(), 60);

    // Nudging a, now at (60, 45), with the arrow key held: its outline
    // moves a pixel at a time, the objects wait for the release.
    QTest::keyPress(f.panel, Qt::Key_Right);
    QCoreApplication::processEvents();
    const TRect before = f.frame()->NudgeRect();
    QCOMPARE(before.Left, 61);
    spy.reset();
    QTest::keyPress(f.panel, Qt::Key_Right);
    QCoreApplication::processEvents();
    const TRect r = f.frame()->NudgeRect();
    QCOMPARE(r.Left, before.Left + 1);
    const int middle = (r.Top + r.Bottom) / 2;
    for (int x : {before.Left, r.Left, r.Right - 1})
        QVERIFY(spy.painted.contains(QPoint(x, middle)));
    QVERIFY(!spy.painted.contains(QPoint((r.Left + r.Right) / 2, middle)));
    // Two steps are pending and the box has not moved; both arrive together at the release below.
    QCOMPARE(f.a->Left(), 60);
    QTest::keyRelease(f.panel, Qt::Key_Right);
    QCOMPARE(f.a->Left(), 62);
}

void TestObjectPanel::addedObjectIsPaintedWithTheNextEvents()
{
    PanelFixture f;
    PaintSpy spy;
    f.panel->installEventFilter(&spy);
    for (TTestBox *o : {f.a, f.b, f.c})
        o->PaintCount = 0;
    TTestBox *d = f.add(100, 200, 40, 30);
    TTestBox *e = f.add(300, 20, 40, 30);
    // Adding must not paint by itself, or loading a page of many objects would paint it once for
    // each.
    QCOMPARE(spy.paints, 0);
    QCOMPARE(d->PaintCount + e->PaintCount, 0);
    QCoreApplication::processEvents();
    // The two wait for one paint that covers them and none of the others.
    QCOMPARE(spy.paints, 1);
    QCOMPARE(d->PaintCount, 1);
    QCOMPARE(e->PaintCount, 1);
    QCOMPARE(f.a->PaintCount + f.b->PaintCount + f.c->PaintCount, 0);
    QVERIFY(spy.painted.contains(QRect(100, 200, 40, 30)));
    QVERIFY(!spy.painted.intersects(QRect(150, 30, 50, 50)));
}

void TestObjectPanel::deleteKeyAndCtrlDelete()
{
    PanelFixture f;
    f.press({30, 30});
    f.release({30, 30});
    f.frame()->AddToSelection(f.b);
    // Ctrl+Delete is not the delete command and leaves the three boxes alone.
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.panel->ObjectCount(), 3);
    QPointer<TTestBox> a(f.a), b(f.b);
    f.key(Qt::Key_Delete);
    QCOMPARE(f.panel->ObjectCount(), 1);
    // Freed by the time the key has been handled, without delivering events, unlike a removal from
    // the object's own menu.
    QVERIFY(!a && !b);
    QCOMPARE(f.changes, 2); // one per deleted object
    QCOMPARE(f.frame()->SelectedCount(), 0);
}

void TestObjectPanel::sendToBackClearsSelection()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.c);
    f.panel->SendSelectionToBackCmd();
    // The list runs from back to front: its first object is painted beneath the others, its last
    // on top.
    QCOMPARE(f.panel->Objects().first(), f.c);
    QCOMPARE(f.frame()->SelectedCount(), 0);
    f.frame()->AddToSelection(f.c);
    f.panel->BringSelectionToFrontCmd();
    QCOMPARE(f.panel->Objects().last(), f.c);
    // Bringing to the front keeps the selection, where sending to the back drops it.
    QCOMPARE(f.frame()->SelectedCount(), 1);
    QVERIFY(f.panel->FrameHasFocus());
}

// A page's objects kept in a list of their own (a document read without a
// widget): a panel shows that same list, and the list outlives it.
void TestObjectPanel::listMadeApartIsShownAndOutlivesItsPanel()
{
    // Parent of the objects in Qt's sense, as the window is elsewhere. The list is a second,
    // separate holder: it fixes their order and frees them when cleared.
    QObject owner;
    TPageObjectList list;
    auto *a = new TTestBox(&owner);
    auto *b = new TTestBox(&owner);
    a->SetBounds(10, 10, 40, 40);
    b->SetBounds(100, 100, 40, 40);
    a->SetObjectList(&list);
    b->SetObjectList(&list);
    QVERIFY(!a->Panel());
    // The objects joined as a, b; moving b to place 0 changes the order with no panel present.
    list.MoveTo(b, 0);
    QCOMPARE(list.Objects(), (QList<TKGraphicControl *>{b, a}));
    {
        TKBasePanel panel;
        panel.resize(300, 300);
        panel.ViewObjectList(&list);
        QCOMPARE(a->Panel(), &panel);
        QCOMPARE(panel.Objects(), list.Objects());
        QVERIFY(panel.IsObjectAt(15, 15));
        panel.SelectionFrame()->AddToSelection(a);
        // Deleted behind the panel's back while selected. It has to leave the list and the
        // selection by itself, or both would hold a dangling pointer.
        delete a;
        QCOMPARE(list.Objects(), (QList<TKGraphicControl *>{b}));
        QCOMPARE(panel.SelectionFrame()->SelectedCount(), 0);
        // What the panel adopts goes on top of the list it shows.
        auto *c = new TTestBox(&owner);
        panel.AddObject(c, {0, 0, 20, 20});
        QCOMPARE(list.Objects(), (QList<TKGraphicControl *>{b, c}));
        QCOMPARE(c->parent(), &owner);
    }
    // The panel gone, the objects stay with their list, shown by none.
    QCOMPARE(list.Count(), 2);
    QVERIFY(!b->Panel());
    QPointer<TKGraphicControl> kept(b);
    list.Clear();
    QVERIFY(!kept);
    // Clear freed the objects, and being deleted they left their parent too, so nothing is freed
    // twice when the owner goes.
    QCOMPARE(owner.children().size(), 0);
}

void TestObjectPanel::panelMenuEnabling()
{
    TKBasePanel empty;
    empty.UpdatePanelMenu();
    auto item = panelMenuItem;
    QVERIFY(!item(empty, "Lock All")->isEnabled());
    // No clipboard file exists yet, as it was removed before the test; the copy further down makes
    // one, and Paste becomes available.
    QVERIFY(!item(empty, "Paste")->isEnabled());
    QVERIFY(!item(empty, "Align Left")->isEnabled());
    QVERIFY(item(empty, "Select All")->isEnabled());
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    // The commands go by number: 0 cuts, 1 copies and 2 pastes.
    f.panel->SelectionCommand(1);
    f.panel->UpdatePanelMenu();
    QVERIFY(item(*f.panel, "Lock All")->isEnabled());
    QVERIFY(item(*f.panel, "Paste")->isEnabled());
    QVERIFY(item(*f.panel, "Align Left")->isEnabled());
    // Separators are part of this count.
    QCOMPARE(f.panel->PanelMenu()->actions().size(), 25);
}

void TestObjectPanel::selectAllSkipsUnselectable()
{
    PanelFixture f;
    f.panel->MarkAllUnselectableCmd();
    f.panel->SelectAllCmd();
    QCOMPARE(f.frame()->SelectedCount(), 0);
    f.panel->MarkAllSelectableCmd();
    f.panel->SelectAllCmd();
    QCOMPARE(f.frame()->SelectedCount(), 3);
    f.panel->MarkAllUnselectableCmd();
    // Marking also empties the selection there is, not just later ones.
    QCOMPARE(f.frame()->SelectedCount(), 0);
    f.panel->LockAllCmd();
    QVERIFY(f.a->Locked() && f.b->Locked() && f.c->Locked());
    f.panel->UnlockAllCmd();
    QVERIFY(!f.a->Locked());
}

class FontBox : public TTestBox {
public:
    using TTestBox::TTestBox;
    QString Applied;
    // Records the name and changes nothing, so the test can tell which boxes were given the font.
    void ApplyFont(const TFont &font) override { Applied = font.Name(); }
};

class FontPanel : public TKBasePanel {
public:
    using TKBasePanel::TKBasePanel;
    QString Shown;

protected:
    // Takes the place of the font dialog, which would wait for a user. It notes the font it was
    // offered, puts in another and returns true, as if the choice had been confirmed.
    bool ChooseFont(TFont &font) override
    {
        Shown = font.Name();
        font.SetName(QStringLiteral("Chosen"));
        return true;
    }
};

void TestObjectPanel::fontCommandAppliesToSelection()
{
    FontPanel panel;
    panel.PanelFont.SetName(QStringLiteral("PanelFace"));
    auto *x = new FontBox(&panel);
    auto *y = new FontBox(&panel);
    panel.AddObject(x, {0, 0, 20, 20});
    panel.AddObject(y, {30, 0, 50, 20});
    panel.FontCmd(); // nothing selected: nothing
    // With nothing selected the dialog is not even opened.
    QVERIFY(panel.Shown.isEmpty());
    panel.SelectionFrame()->AddToSelection(y);
    panel.FontCmd();
    QCOMPARE(panel.Shown, QStringLiteral("PanelFace"));
    QCOMPARE(y->Applied, QStringLiteral("Chosen"));
    QVERIFY(x->Applied.isEmpty());
}

void TestObjectPanel::pasteTwiceGivesTwoOffsetCopies()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.frame()->AddToSelection(f.b);
    f.key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QFile::exists(f.panel->ClipboardFileName()));
    // The paste reads the file, which holds a at 20, so it lands at 35 and not at 15.
    f.a->SetLeft(0); // moves after the copy do not matter
    f.key(Qt::Key_V, Qt::ControlModifier);
    f.clock.Advance(1500);
    f.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.panel->ObjectCount(), 7);
    QStringList names;
    for (int i = 3; i < 7; ++i)
        names << f.panel->Object(i)->objectName();
    QCOMPARE(names, (QStringList{"Component0", "Component1", "Component2", "Component3"}));
    QCOMPARE(bounds(f.panel->Object(3)), (TRect{35, 35, 60, 40}));
    QCOMPARE(bounds(f.panel->Object(4)), (TRect{165, 45, 50, 50}));
    // The second paste is offset from the file as well, not from the first paste, so the two pairs
    // lie exactly on top of each other.
    QCOMPARE(bounds(f.panel->Object(5)), (TRect{35, 35, 60, 40}));
    QCOMPARE(bounds(f.panel->Object(6)), (TRect{165, 45, 50, 50}));
    QCOMPARE(f.frame()->SelectedCount(), 2); // pasted objects are not selected
    QCOMPARE(f.changes, 3);                   // the move and one per paste
}

void TestObjectPanel::pasteWithinASecondIsIgnored()
{
    PanelFixture f;
    f.frame()->AddToSelection(f.a);
    f.panel->SelectionCommand(1);
    f.panel->SelectionCommand(2);
    f.clock.Advance(999);
    f.panel->SelectionCommand(2);
    QCOMPARE(f.panel->ObjectCount(), 4);
    // The wait ends at exactly 1000 ms after the paste that worked. The refused one at 999 ms did
    // not start it again, or this one would be refused too.
    f.clock.Advance(1);
    f.panel->SelectionCommand(2);
    QCOMPARE(f.panel->ObjectCount(), 5);
}

void TestObjectPanel::pasteWithoutFileRaisesNothing()
{
    PanelFixture f;
    f.panel->SelectionCommand(2);
    QCOMPARE(f.panel->ObjectCount(), 3);
    QCOMPARE(f.changes, 0);
    QVERIFY(f.errors().isEmpty());
}

void TestObjectPanel::copyWithNothingSelectedKeepsFile()
{
    PanelFixture f;
    QFile file(f.panel->ClipboardFileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    // Neither a copy nor a cut may open the file when nothing is selected, since opening it for
    // writing would already empty it.
    f.panel->SelectionCommand(1);
    f.panel->SelectionCommand(0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    QCOMPARE(f.panel->ObjectCount(), 3);
    QCOMPARE(f.changes, 0);
}

void TestObjectPanel::pasteKeepsScreenBoundsAcrossZooms_data()
{
    QTest::addColumn<float>("copyZoom");
    QTest::addColumn<float>("pasteZoom");
    QTest::newRow("60 % onto 100 %") << 0.601f << 1.0f;
    QTest::newRow("60 % onto the same zoom") << 0.601f << 0.601f;
    QTest::newRow("100 % onto 50 %") << 1.0f << 0.5f;
}

// The clipboard file holds the object as it stands on the screen, and
// the pasted copy stands there again, 15 pixels on, at any zoom.
void TestObjectPanel::pasteKeepsScreenBoundsAcrossZooms()
{
    QFETCH(float, copyZoom);
    QFETCH(float, pasteZoom);
    PanelFixture f;
    f.panel->SetZoom(copyZoom);
    // Set after the zoom, so these are pixels on the screen, and the same bytes are expected
    // whatever the row's zoom.
    f.a->SetBounds(60, 120, 120, 36);
    f.frame()->AddToSelection(f.a);
    f.panel->SelectionCommand(1);
    QCOMPARE(bounds(f.a), (TRect{60, 120, 120, 36})); // the copy leaves it alone

    // A name is written as its length in one byte followed by its letters.
    auto ss = [](const char *s) { return char(qstrlen(s)) + QByteArray(s); };
    const QByteArray expected = QByteArray("\x01TPF0") + ss("TTestBox") + ss("Special1") + ss("Left") +
                                QByteArray::fromHex("023c") + ss("Top") + QByteArray::fromHex("0278") +
                                ss("Width") + QByteArray::fromHex("0278") + ss("Height") +
                                QByteArray::fromHex("0224") + ss("Locked") + QByteArray::fromHex("08") +
                                ss("Unselectable") + QByteArray::fromHex("08") + QByteArray::fromHex("000000");
    QFile clip(WritableFilePath(QStringLiteral("Clipbrd.tmp")));
    QVERIFY(clip.open(QIODevice::ReadOnly));
    // The numbers follow the byte 02: 3c is 60, 78 is 120 and 24 is 36, the bounds just set. No
    // zoom is stored. Comparing hex makes a failure readable.
    QCOMPARE(clip.readAll().toHex(), expected.toHex());

    // A second page with the first still alive, which matters: destroying the first panel would
    // delete the clipboard file before it is read.
    PanelFixture g;
    g.panel->SetZoom(pasteZoom);
    g.panel->SelectionCommand(2);
    QCOMPARE(g.panel->ObjectCount(), 4);
    TKGraphicControl *p = g.panel->Objects().last();
    // 60 + 15 and 120 + 15, with the size unchanged. The object takes on the zoom of the panel it
    // lands in, and its pixels stay as they are.
    QCOMPARE(bounds(p), (TRect{75, 135, 120, 36}));
    QCOMPARE(p->Zoom(), pasteZoom);
}

void TestObjectPanel::failedPasteKeepsAndAttachesWhatWasRead()
{
    PanelFixture f;
    // Two boxes, then a class nobody registered.
    QByteArray bytes;
    {
        TWriter w(bytes);
        // The records stand in one list between the start and end marks; the unknown class is
        // placed behind the two good ones so that the reading fails after they are complete.
        w.AppendListStart();
        w.AppendRootComponent(*f.a);
        w.AppendRootComponent(*f.b);
        bytes.append("TPF0\x0ATUnknownXY\x00\x00\x00", 17);
        w.AppendListEnd();
    }
    QFile file(f.panel->ClipboardFileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    f.panel->SelectionCommand(2);
    QCOMPARE(f.errors(), QStringList{"Class TUnknownXY not found."});
    // The three there were and the two that could be read. The paste counts as one change although
    // it failed.
    QCOMPARE(f.panel->ObjectCount(), 5);
    QCOMPARE(f.changes, 1);
    // The two read before the failure are attached: a click selects one.
    f.press({40, 40});
    f.release({40, 40});
    QCOMPARE(f.frame()->Selected(0), f.panel->Object(3));
    // Objects read before the failure must still be taken through the end of loading, or they
    // would stay half made on the page.
    QVERIFY(!f.panel->Object(3)->IsLoading());
}

void TestObjectPanel::cutFromObjectMenuFreesAfterMenu()
{
    PanelFixture f;
    QPointer<TTestBox> a(f.a);
    f.frame()->AddToSelection(f.a);
    QAction *cut = f.a->ObjectMenu()->actions().at(2);
    QCOMPARE(cut->text(), QStringLiteral("Cut"));
    cut->trigger();
    // Off the page at once, freed once the menu's handler has returned.
    QCOMPARE(f.panel->ObjectCount(), 2);
    QCOMPARE(f.frame()->SelectedCount(), 0);
    // The menu belongs to the object, and its handler is still running when the cut happens;
    // freeing the object there would pull the menu away beneath it.
    QVERIFY(a);
    // Asks for deferred deletions by type, as they otherwise wait for control to return to an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!a);
    QVERIFY(QFile::exists(f.panel->ClipboardFileName()));
    // Delete from the menu of an unselected object takes only that one.
    f.frame()->AddToSelection(f.b);
    QPointer<TTestBox> c(f.c);
    // The object's own menu acts on c, which it belongs to, and the selected b stays.
    f.c->ObjectMenu()->actions().at(4)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!c);
    QCOMPARE(f.frame()->SelectedCount(), 1);
}

void TestObjectPanel::clipboardFileUnwritableIsReported()
{
    PanelFixture f;
    // A folder in the way of the clipboard file makes every write fail.
    const QString blocker = WritableFilePath(QStringLiteral("Clipbrd.tmp"));
    QFile::remove(blocker);
    // A folder cannot be opened as a file for writing, which fails on any platform and whatever
    // the user's rights.
    QVERIFY(QDir().mkpath(blocker));
    f.frame()->AddToSelection(f.a);
    f.panel->SelectionCommand(0); // a cut whose writing failed deletes nothing
    // Removed before the checks, because a failing check leaves the test at once and the folder
    // would then block the clipboard of the tests that follow; removing it as a file would not
    // work.
    QDir(blocker).removeRecursively();
    QCOMPARE(f.errors().size(), 1);
    QVERIFY(f.errors()[0].startsWith(QStringLiteral("Cannot create file ")));
    // The file is written first and the objects are deleted after that succeeded, so a failed cut
    // loses nothing.
    QCOMPARE(f.panel->ObjectCount(), 3);
}

void TestObjectPanel::destroyingPanelDeletesClipboardUnlessPreview()
{
    const QString clip = WritableFilePath(QStringLiteral("Clipbrd.tmp"));
    {
        PanelFixture f;
        f.frame()->AddToSelection(f.a);
        f.panel->SelectionCommand(1);
        {
            TKBasePanel preview;
            // A panel made for a short while must not take away what the user copied on the page
            // behind it.
            preview.DeleteClipboardOnDestroy = false;
        }
        QVERIFY(QFile::exists(clip));
    }
    // Checked outside the block, once the fixture's panel, which kept the default, has been
    // destroyed.
    QVERIFY(!QFile::exists(clip));
}

DW_TEST_MAIN(TestObjectPanel)
#include "test_object_panel.moc"
