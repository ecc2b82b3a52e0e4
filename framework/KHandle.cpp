/*
 * Keeps a panel's selected objects and turns mouse and key input into moves and resizes of them. A
 * left press starts a drag, mouse moves change only an outline, and the release applies the result
 * through DragBounds and SetBounds. Arrow keys work alike with a second outline, applied when a
 * key comes up. The frame is no widget: it marks areas of the panel for repaint, and the panel
 * later calls Paint and PaintOutlines, so a change has to mark both the old and the new pixels.
 * Its rectangle starts 2 pixels outside the objects' bounds.
 */
#include "framework/KHandle.h"

#include "framework/Kbasepnl.h"
#include "framework/TickCount.h"
#include "platform/ShippedPictures.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <cstdlib>

// Stands at file scope because Q_INIT_RESOURCE may not be used inside a namespace. It has to run
// before the first read of a :/cursors path.
static void initCursorResources()
{
    static bool done = false;
    if (!done) {
        done = true;
        Q_INIT_RESOURCE(cursors);
    }
}

namespace {
// Falls back to a stock shape when the picture can't be read, and also when no QGuiApplication
// exists yet, since a QPixmap can't be made without one.
QCursor resourceCursor(const char *path, int hotX, int hotY, Qt::CursorShape fallback)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QCursor(fallback);
    initCursorResources();
    const QImage image = ReadShippedPicture(QString::fromLatin1(path), "xpm");
    if (image.isNull())
        return QCursor(fallback);
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
} // namespace

QCursor CursorFor(TCursor cursor)
{
    switch (cursor) {
    case crHandGrab: {
        static const QCursor c = resourceCursor(":/cursors/handgrab.xpm", 8, 8, Qt::ClosedHandCursor);
        return c;
    }
    case crHandPointing: {
        static const QCursor c = resourceCursor(":/cursors/handpoint.xpm", 5, 0, Qt::PointingHandCursor);
        return c;
    }
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crHourGlass: case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag: case crMultiDrag: return QCursor(Qt::DragMoveCursor);
    case crNoDrop: case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

// The two hand cursors are read at their first use.
TKHandle::TKHandle(TKBasePanel *panel) : QObject(nullptr), m_panel(panel) {}

TKHandle::~TKHandle() = default;

void TKHandle::SetVisible(bool v)
{
    if (v == m_visible)
        return;
    m_visible = v;
    Invalidate();
}

bool TKHandle::ContainsPoint(int x, int y) const
{
    return m_visible && m_enabled && BoundsRect().Contains(x, y);
}

void TKHandle::SetFocus()
{
    if (m_visible && m_enabled)
        m_panel->GiveFrameFocus();
}

namespace {
// The pixels the XOR outline of `r` (see xorRect) may touch: its edges,
// one pixel more on each side.
QRegion outlineEdges(const TRect &r)
{
    if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1)
        return {};
    // The result is a band 3 pixels wide centred on the line. For r = {10, 10, 30, 20} the outer
    // rectangle spans columns 9 to 30 and the cut-out 12 to 27, leaving 9 to 11 and 28 to 30
    // around the lines drawn at 10 and 29.
    const QRect outer(r.Left - 1, r.Top - 1, r.Right - r.Left + 2, r.Bottom - r.Top + 2);
    return QRegion(outer).subtracted(QRegion(outer.adjusted(3, 3, -3, -3)));
}

// The drag outline as PaintOutlines draws it, from (Left, Top, Width, Height).
TRect dragOutlineRect(const TRect &b)
{
    // Right and Bottom hold a width and a height here. The margins undo those of AddToSelection: a
    // frame at (98, 48) of 45 x 25 gives {100, 50, 140, 70}, the bounds of the object it was
    // fitted to.
    return {b.Left + 2, b.Top + 2, b.Left + b.Right - 3, b.Top + b.Bottom - 3};
}
} // namespace

// Has to cover whatever Paint and PaintOutlines draw; pixels left out here would stay on screen
// after the selection or an outline changes.
QRegion TKHandle::drawnArea() const
{
    // The grab marks lie around the selected objects, within their paint
    // areas; the frame's own rectangle shows nothing.
    QRegion area;
    for (const TKGraphicControl *o : m_selection)
        area += o->PaintArea();
    if (m_outline != TRect{})
        area += outlineEdges(dragOutlineRect(m_outline));
    if (m_nudging)
        area += outlineEdges(m_nudgeRect);
    return area;
}

void TKHandle::Invalidate()
{
    m_panel->update(drawnArea());
}

void TKHandle::SetFrameBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    Invalidate();
}

void TKHandle::SetBounds(int left, int top, int width, int height)
{
    // The changes are taken before anything moves and applied alike to each unlocked object: going
    // from (98, 48, 45, 25) to (108, 48, 55, 25) shifts them by 10 and widens them by 10.
    const int dl = left - m_left, dt = top - m_top, dw = width - m_width, dh = height - m_height;
    const QList<TKGraphicControl *> selection = m_selection;
    for (TKGraphicControl *o : selection) {
        if (o->Locked())
            continue;
        int w = o->Width() + dw;
        int h = o->Height() + dh;
        // A resize past the opposite edge must not leave an object that
        // can no longer be seen or grabbed.
        if (dw != 0 && w < 5)
            w = 5;
        if (dh != 0 && h < 5)
            h = 5;
        o->SetBounds(o->Left() + dl, o->Top() + dt, w, h);
    }
    SetFrameBounds(left, top, width, height);
}

void TKHandle::AddToSelection(TKGraphicControl *object)
{
    if (object && object->Unselectable())
        return;
    m_pressTick = GetTickCount();
    if (!object || m_selection.contains(object))
        return;
    m_panel->SetScreenCursor(crHandGrab);
    const TRect ob = object->BoundsRect();
    if (m_selection.isEmpty()) {
        m_outline = TRect{};
        m_enabled = true;
        SetVisible(true);
        SetFrameBounds(ob.Left - 2, ob.Top - 2, ob.Width() + 5, ob.Height() + 5);
    } else {
        // Grows the present frame by undoing its margins. A frame (98, 48, 45, 25) joined by an
        // object {150, 40, 180, 60} gives l = 98, t = 38, r = max(140, 180) and b = max(70, 60),
        // so the frame becomes (98, 38, 85, 35).
        const int l = std::min(m_left, ob.Left - 2);
        const int t = std::min(m_top, ob.Top - 2);
        const int r = std::max(m_left + m_width - 3, ob.Right);
        const int b = std::max(m_top + m_height - 3, ob.Bottom);
        SetFrameBounds(l, t, r - l + 3, b - t + 3);
    }
    m_selection.append(object);
    m_sizingZone = 0;
    // From here on mouse moves go to the frame, so the press that selected the object can turn
    // into a drag without a second click.
    m_panel->SetCaptureToFrame();
    SetFocus();
    object->Invalidate();
}

void TKHandle::RemoveFromSelection(TKGraphicControl *object)
{
    if (!m_selection.removeOne(object))
        return;
    object->Invalidate();
    if (m_selection.isEmpty()) {
        m_enabled = false;
        SetVisible(false);
        m_outline = TRect{};
        m_panel->ReleaseFrameCapture();
        return;
    }
    const TRect b = selectionBounds();
    SetFrameBounds(b.Left - 2, b.Top - 2, b.Right - b.Left + 5, b.Bottom - b.Top + 5);
}

// Needs a non-empty selection: without objects the INT_MAX and INT_MIN start values would remain
// and the callers' Right - Left would overflow.
TRect TKHandle::selectionBounds() const
{
    TRect b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TKGraphicControl *o : m_selection) {
        const TRect ob = o->BoundsRect();
        b.Left = std::min(b.Left, ob.Left);
        b.Top = std::min(b.Top, ob.Top);
        b.Right = std::max(b.Right, ob.Right);
        b.Bottom = std::max(b.Bottom, ob.Bottom);
    }
    return b;
}

void TKHandle::ClearSelection()
{
    // Comes first: once the list and the outlines are emptied, drawnArea no longer knows which
    // pixels to repaint.
    Invalidate();
    m_selection.clear();
    m_enabled = false;
    m_visible = false;
    m_outline = TRect{};
    m_nudging = false;
    m_dragging = false;
    SetFrameBounds(m_left, m_top, 24, 24);
    m_panel->ReleaseFrameCapture();
}

void TKHandle::FitToSelection()
{
    if (m_selection.isEmpty())
        return;
    const TRect b = selectionBounds();
    SetFrameBounds(b.Left - 2, b.Top - 2, b.Right - b.Left + 6, b.Bottom - b.Top + 6);
}

int TKHandle::IndexOfSelected(const TKGraphicControl *object) const
{
    return int(m_selection.indexOf(const_cast<TKGraphicControl *>(object)));
}

TKGraphicControl *TKHandle::Selected(int i) const
{
    if (i < 0 || i >= m_selection.size())
        return nullptr;
    return m_selection[i];
}

TKGraphicControl *TKHandle::SelectedObjectAt(int x, int y) const
{
    for (TKGraphicControl *o : m_selection) {
        const TRect ob = o->BoundsRect();
        if (TRect{ob.Left - 2, ob.Top - 2, ob.Right + 2, ob.Bottom + 2}.Contains(x, y))
            return o;
    }
    return nullptr;
}

void TKHandle::BringSelectionToFront() { restackSelection(&TKBasePanel::BringObjectToFront); }
void TKHandle::SendSelectionToBack() { restackSelection(&TKBasePanel::SendObjectToBack); }

// Each object goes to the very end of the z-order in turn. With A then B selected, B ends above A
// in front, and below A at the back.
void TKHandle::restackSelection(void (TKBasePanel::*restack)(TKGraphicControl *))
{
    if (m_selection.isEmpty())
        return;
    for (TKGraphicControl *o : m_selection)
        (m_panel->*restack)(o);
    SetFocus();
}

void TKHandle::SetGridX(int v) { setGrid(m_gridX, m_configuredGridX, v); }
void TKHandle::SetGridY(int v) { setGrid(m_gridY, m_configuredGridY, v); }

void TKHandle::setGrid(int &grid, int &configured, int v)
{
    // The lower limit keeps a zero step out of the divisions in SnapX and SnapY.
    v = std::clamp(v, 1, 32);
    if (v == grid && v == configured)
        return;
    grid = configured = v;
    Invalidate();
}

void TKHandle::SetSnapToGrid(bool v)
{
    if (v) {
        m_gridX = m_configuredGridX;
        m_gridY = m_configuredGridY;
    } else {
        m_gridX = m_gridY = 1;
    }
}

// Zones: 0 moves the frame, 1 to 4 are its top left, top right, bottom left and bottom right
// corners, 5 to 8 its top, left, bottom and right edges. Zones that pull the left or top edge take
// the shift off the size, so the far edge stays: L = 98, W = 45, dx = 13 and a step of 8 give l =
// 104 and w = 39, still ending at 143.
TRect TKHandle::DragBounds(int x, int y) const
{
    const int dx = x - m_dragStart.x(), dy = y - m_dragStart.y();
    const int L = m_left, T = m_top, W = m_width, H = m_height;
    int l = L, t = T, w = W, h = H;
    switch (m_sizingZone) {
    case 0: l = SnapX(L + dx); t = SnapY(T + dy); break;
    case 1: l = SnapX(L + dx); t = SnapY(T + dy); w = W - (l - L); h = H - (t - T); break;
    case 2: t = SnapY(T + dy); w = SnapX(W + dx) - 1; h = H - (t - T); break;
    case 3: l = SnapX(L + dx); w = W - (l - L); h = SnapY(H + dy) - 1; break;
    case 4: w = SnapX(W + dx) - 1; h = SnapY(H + dy) - 1; break;
    case 5: t = SnapY(T + dy); h = H - (t - T); break;
    case 6: l = SnapX(L + dx); w = W - (l - L); break;
    case 7: h = SnapY(H + dy) - 1; break;
    case 8: w = SnapX(W + dx) - 1; break;
    default: break;
    }
    if (w < 5)
        w = 5;
    if (h < 5)
        h = 5;
    return {l, t, w, h};
}

void TKHandle::drawDragOutline(int x, int y, bool draw)
{
    if (m_outline != TRect{})
        m_panel->update(outlineEdges(dragOutlineRect(m_outline)));
    m_outline = TRect{};
    if (draw)
        m_outline = DragBounds(x, y);
    if (m_outline != TRect{})
        m_panel->update(outlineEdges(dragOutlineRect(m_outline)));
}

void TKHandle::clampToPanel(int &x, int &y) const
{
    x = std::clamp(m_left + x, 0, m_panel->width()) - m_left;
    y = std::clamp(m_top + y, 0, m_panel->height()) - m_top;
}

void TKHandle::forward(TMouseButton button, bool down, int x, int y)
{
    m_panel->dispatchBelowFrame(button, down, 0, m_left + x, m_top + y);
}

void TKHandle::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    m_pressTick = GetTickCount();
    if (m_panel->Pointing() && button == mbLeft && !m_selection.isEmpty()) {
        // Set before the handler runs, because the panel's handler calls ClearSelection under
        // Shift, which switches the drag off again.
        m_dragStart = QPoint(x, y);
        m_dragging = true;
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
        return;
    }
    if (button == mbRight) {
        const QPoint global = m_panel->mapToGlobal(QPoint(m_left + x, m_top + y));
        TKGraphicControl *hit = SelectedObjectAt(m_left + x, m_top + y);
        if (hit && m_selection.size() == 1)
            hit->ShowPopup(global.x(), global.y());
        else if (PanelMenu)
            PanelMenu->popup(global);
        return;
    }
    m_panel->SetScreenCursor(crDefault);
    forward(button, true, x, y);
}

void TKHandle::MouseMove(TShiftState shift, int x, int y)
{
    // The press that belongs to a double click has set m_dragging in MouseDown; without this the
    // object would follow the pointer after its menu or editor closes.
    if (m_dblClickPending) {
        m_dragging = false;
        m_dblClickPending = false;
    }
    if (!m_panel->Pointing()) {
        m_panel->SetScreenCursor(crDrag);
    } else if ((shift & ssLeft) && !m_dragging) {
        // Reached, for instance, when the press fell on an object and not on the frame: the drag
        // begins at a move more than 10 ms after the selection, from the present point.
        if (m_pressTick != 0 && GetTickCount() - m_pressTick > 10) {
            m_dragStart = QPoint(x, y);
            m_dragging = true;
        }
    } else {
        if (!(shift & ssLeft))
            m_panel->ReleaseFrameCapture();
        int zone = 0;
        if (!m_dragging)
            m_panel->SetScreenCursor(crHandGrab);
        if (m_selection.size() == 1) {
            const double W = m_width, H = m_height;
            TCursor cursor = m_panel->ScreenCursor();
            // A later match replaces an earlier one, so edge middles win over corners on small
            // frames. In a 20 x 40 frame, (6, 2) fits zone 1 and then zone 5 (6 is 4 from the
            // middle at 10), and 5 stays.
            auto test = [&](bool match, int z, TCursor c) {
                if (match) {
                    zone = z;
                    cursor = c;
                }
            };
            test(std::abs(x) < 8 && std::abs(y) < 8, 1, crSizeNWSE);
            test(std::abs(x - W) < 8 && std::abs(y - H) < 8, 4, crSizeNWSE);
            test(std::abs(x - W) < 8 && std::abs(y) < 8, 2, crSizeNESW);
            test(std::abs(x) < 8 && std::abs(y - H) < 8, 3, crSizeNESW);
            test(std::abs(x - W / 2) < 6 && std::abs(y) < 8, 5, crSizeNS);
            test(std::abs(x - W / 2) < 6 && std::abs(y - H) < 8, 7, crSizeNS);
            test(std::abs(y - H / 2) < 6 && std::abs(x) < 8, 6, crSizeWE);
            test(std::abs(y - H / 2) < 6 && std::abs(x - W) < 8, 8, crSizeWE);
            if (zone != 0)
                m_panel->SetScreenCursor(cursor);
        }
        if (m_dragging) {
            clampToPanel(x, y);
            drawDragOutline(x, y, true);
        } else {
            // Stored only while hovering: the zone under the pointer at the press governs the
            // whole drag.
            m_sizingZone = zone;
        }
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TKHandle::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A quick click never moves anything, also when it ends beyond the
    // panel's edge: the clamped release point is the drag's start.
    int cx = x, cy = y;
    clampToPanel(cx, cy);
    if (m_dragging && GetTickCount() - m_pressTick < 150)
        m_dragStart = QPoint(cx, cy);
    m_pressTick = 0;
    if (m_dragging && button == mbLeft) {
        x = cx;
        y = cy;
        if (QPoint(x, y) != m_dragStart) {
            Invalidate();
            const TRect b = DragBounds(x, y);
            SetBounds(b.Left, b.Top, b.Right, b.Bottom);
        }
        m_outline = TRect{};
        SetFocus();
        m_dragging = false;
        m_panel->SetScreenCursor(crDefault);
        m_panel->ReleaseFrameCapture();
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
    } else {
        forward(button, false, x, y);
    }
    Invalidate();
}

void TKHandle::DblClick()
{
    m_dblClickPending = true;
    if (OnDblClick)
        OnDblClick(this);
}

void TKHandle::MouseLeave()
{
    if (!m_dragging)
        m_panel->SetScreenCursor(m_panel->Pointing() ? crDefault : crDrag);
}

void TKHandle::KeyDown(int &key, TShiftState shift)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Taken before the rectangle changes, so that the old outline's pixels are repainted together
    // with the new ones at the end.
    const QRegion before = m_nudging ? outlineEdges(m_nudgeRect) : QRegion();
    if (arrow && !m_nudging) {
        m_nudging = true;
        // Starts from the frame without its margins: frame (98, 48, 45, 25) gives {100, 50, 140,
        // 70}. The objects stay put until KeyUp.
        m_nudgeRect = {m_left + 2, m_top + 2, m_left + m_width - 3, m_top + m_height - 3};
    }
    if (arrow) {
        TRect &r = m_nudgeRect;
        const int iw = r.Right - r.Left + 1;
        const int ih = r.Bottom - r.Top + 1;
        const int pw = m_panel->width(), ph = m_panel->height();
        // Shift resizes a sole object by its right or bottom edge, shrinking it until iw or ih is
        // 10. Growth and movement stop when that edge reaches the panel's: at pw = 300, Right may
        // step from 299 to 300 but no further.
        if ((shift & ssShift) && m_selection.size() == 1) {
            if (key == Qt::Key_Left && iw > 10)
                --r.Right;
            else if (key == Qt::Key_Up && ih > 10)
                --r.Bottom;
            else if (key == Qt::Key_Right && iw + r.Left <= pw)
                ++r.Right;
            else if (key == Qt::Key_Down && ih + r.Top <= ph)
                ++r.Bottom;
        } else {
            int dx = 0, dy = 0;
            if (key == Qt::Key_Left && r.Left > 0)
                dx = -1;
            else if (key == Qt::Key_Up && r.Top > 0)
                dy = -1;
            else if (key == Qt::Key_Right && iw + r.Left <= pw)
                dx = 1;
            else if (key == Qt::Key_Down && ih + r.Top <= ph)
                dy = 1;
            r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        }
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (m_nudging)
        m_panel->update(before + outlineEdges(m_nudgeRect));
}

// Any key's release applies the nudge. Adding the margins back turns {101, 50, 141, 70} into (99,
// 48, 45, 25), which SetBounds compares with the old frame (98, 48, 45, 25) to move the objects by
// 1.
void TKHandle::KeyUp(int, TShiftState)
{
    if (!m_nudging)
        return;
    m_panel->update(outlineEdges(m_nudgeRect));
    m_nudging = false;
    const TRect r = m_nudgeRect;
    SetBounds(r.Left - 2, r.Top - 2, r.Right - r.Left + 5, r.Bottom - r.Top + 5);
    Invalidate();
}

// A sole object gets eight squares in Color, at the corners and edge middles where MouseMove finds
// its zones; objects of a larger selection get only corner squares in SecondaryColor, since the
// mouse can move but not resize them.
void TKHandle::paintMarks(QPainter &painter, TKGraphicControl *o) const
{
    const bool one = m_selection.size() == 1;
    const QColor color = ToQColor(one ? Color : SecondaryColor);
    const TRect ob = o->BoundsRect();
    const TRect R{ob.Left - 2, ob.Top - 2, ob.Right + 2, ob.Bottom + 2};
    auto fill = [&](int l, int t, int r, int b) { painter.fillRect(QRect(l, t, r - l, b - t), color); };
    fill(R.Left, R.Top, R.Left + 5, R.Top + 5);
    fill(R.Right - 5, R.Top, R.Right, R.Top + 5);
    fill(R.Right - 5, R.Bottom - 5, R.Right, R.Bottom);
    fill(R.Left, R.Bottom - 5, R.Left + 5, R.Bottom);
    if (one) {
        const int w = R.Right - R.Left, h = R.Bottom - R.Top;
        const int mx = R.Left + int(w * 0.5), my = R.Top + int(h * 0.5);
        fill(mx - 2, R.Top, mx + 3, R.Top + 5);
        fill(mx - 2, R.Bottom - 5, mx + 3, R.Bottom);
        fill(R.Left, my - 2, R.Left + 5, my + 3);
        fill(R.Right - 5, my - 2, R.Right, my + 3);
    }
}

void TKHandle::Paint(QPainter &painter)
{
    for (TKGraphicControl *o : m_selection)
        paintMarks(painter, o);
}

namespace {
// The dotted white XOR rectangle shared by the rubber band and the frame.
void xorRect(QPainter &painter, const TRect &r)
{
    if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1)
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one column and row more than the given size, hence the
    // -1: edges 10 and 30 draw lines at 10 and 29.
    painter.drawRect(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
    painter.restore();
}
} // namespace

void DrawFocusFrame(QPainter &painter, const TRect &r)
{
    xorRect(painter, r);
}

// Kept apart from Paint because the panel calls it even while the frame is hidden.
void TKHandle::PaintOutlines(QPainter &painter)
{
    if (m_outline != TRect{})
        xorRect(painter, dragOutlineRect(m_outline));
    if (m_nudging)
        xorRect(painter, m_nudgeRect);
}
