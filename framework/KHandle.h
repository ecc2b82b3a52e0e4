#pragma once

#include "framework/KGraphc.h"
#include "platform/Types.h"

#include <QList>
#include <QObject>

class QCursor;
class QMenu;
class QPainter;
class QRegion;
class TKBasePanel;

// Cursor numbers of the two hand cursors the frame registers.
constexpr TCursor crHandGrab = 6;
constexpr TCursor crHandPointing = -10; // replaces the stock up-arrow cursor

// The dotted white XOR rectangle of rubber bands and drag outlines.
void DrawFocusFrame(QPainter &painter, const TRect &r);

// The Qt cursor for a cursor number (stock or one of the hand cursors).
QCursor CursorFor(TCursor cursor);

// The selection frame of a host panel: the list of selected objects and
// the logic that moves and resizes them with the mouse and the arrow keys.
// It is drawn as an overlay of the panel and receives the panel's input
// inside its bounds (panel coordinates), above every page object.
class TKHandle : public QObject {
    Q_OBJECT
public:
    explicit TKHandle(TKBasePanel *panel);
    ~TKHandle() override;

    TKBasePanel *Panel() const { return m_panel; }

    // --- selection ---
    void AddToSelection(TKGraphicControl *object);
    void RemoveFromSelection(TKGraphicControl *object);
    void ClearSelection();
    void FitToSelection();
    int IndexOfSelected(const TKGraphicControl *object) const;
    int SelectedCount() const { return int(m_selection.size()); }
    TKGraphicControl *Selected(int i) const;
    bool HasSelection() const { return !m_selection.isEmpty(); }
    const QList<TKGraphicControl *> &Selection() const { return m_selection; }
    // Panel coordinates; objects count grown by 2 pixels on every side.
    bool PointInSelection(int x, int y) const { return SelectedObjectAt(x, y) != nullptr; }
    TKGraphicControl *SelectedObjectAt(int x, int y) const;
    void BringSelectionToFront();
    void SendSelectionToBack();
    int SnapX(int v) const { return (v / m_gridX) * m_gridX; }
    int SnapY(int v) const { return (v / m_gridY) * m_gridY; }

    // --- the frame's own bounds, panel coordinates ---
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TRect BoundsRect() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    // Moves and resizes the unlocked selected objects by the change, then
    // the frame.
    void SetBounds(int left, int top, int width, int height);
    // Only the frame.
    void SetFrameBounds(int left, int top, int width, int height);
    bool Visible() const { return m_visible; }
    bool Enabled() const { return m_enabled; }
    void SetVisible(bool v);
    void SetEnabled(bool v) { m_enabled = v; }
    bool ContainsPoint(int x, int y) const;
    void SetFocus();
    void Invalidate();

    TColor Color = clBlack;
    TColor SecondaryColor = clGray;
    int GridX() const { return m_gridX; }
    int GridY() const { return m_gridY; }
    void SetGridX(int v);
    void SetGridY(int v);
    bool SnapToGrid() const { return m_gridX > 1 || m_gridY > 1; }
    void SetSnapToGrid(bool v);
    QMenu *PanelMenu = nullptr;

    // Events the panel binds (sender = the frame, frame coordinates).
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnDblClick;
    std::function<void(QObject *sender, int &key, TShiftState shift)> OnKeyDown;

    // --- input, coordinates relative to the frame ---
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DblClick();
    void MouseLeave();
    void KeyDown(int &key, TShiftState shift);
    void KeyUp(int key, TShiftState shift);

    // Grab squares and the drag and nudge outlines, on the panel's canvas.
    void Paint(QPainter &painter);
    void PaintOutlines(QPainter &painter);

    // State, readable for the panel and for tests.
    bool Dragging() const { return m_dragging; }
    int SizingZone() const { return m_sizingZone; }
    bool Nudging() const { return m_nudging; }
    TRect NudgeRect() const { return m_nudgeRect; }
    TRect OutlineBounds() const { return m_outline; } // Left, Top, Width, Height
    int64_t PressTick() const { return m_pressTick; }
    bool DblClickPending() const { return m_dblClickPending; }

    // The bounds a drag to (x, y) gives, as (Left, Top, Width, Height).
    TRect DragBounds(int x, int y) const;

private:
    // Moves each selected object, in selection order, to the top or bottom.
    void restackSelection(void (TKBasePanel::*restack)(TKGraphicControl *));
    // The smallest rectangle holding every selected object.
    TRect selectionBounds() const;
    // One grid step (1..32) in use and as configured for snapping.
    void setGrid(int &grid, int &configured, int v);
    void drawDragOutline(int x, int y, bool draw);
    // What the frame paints now: its grab marks and outlines.
    QRegion drawnArea() const;
    void clampToPanel(int &x, int &y) const;
    void forward(TMouseButton button, bool down, int x, int y);
    void paintMarks(QPainter &painter, TKGraphicControl *object) const;

    TKBasePanel *m_panel;
    QList<TKGraphicControl *> m_selection;
    int m_left = 0, m_top = 0, m_width = 24, m_height = 24;
    bool m_visible = true;
    bool m_enabled = false;
    int m_gridX = 1, m_gridY = 1;
    int m_configuredGridX = 8, m_configuredGridY = 8;
    int64_t m_pressTick = 0;
    QPoint m_dragStart;
    bool m_dragging = false;
    int m_sizingZone = 0;
    TRect m_outline; // Left, Top, Width, Height; all zero = none
    bool m_nudging = false;
    TRect m_nudgeRect;
    bool m_dblClickPending = false;

    friend class TKGraphicControl;
    friend class TKBasePanel;
};
