/*
 * Runs the panel that shows a list of page objects and sends its input to them. Mouse events go to
 * the selection frame first, then to the topmost object, then to the panel itself; a capture set
 * at the press keeps the following moves and the release with one receiver. Objects and frame
 * report back through handlers that convert to panel coordinates and feed the panel's own
 * rubber-band methods. Commands act on the frame's selection, with a file as clipboard. Objects
 * are listed bottom first, and painting and hit testing both rely on that order.
 */
#include "framework/Kbasepnl.h"

#include "framework/ComponentNames.h"
#include "framework/Kfiler.h"
#include "framework/TickCount.h"
#include "platform/AppDir.h"
#include "platform/SysUtils.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/Together.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

namespace {
const QEvent::Type kFitSelectionEvent = QEvent::Type(QEvent::User + 42);

// Buttons other than right and middle, such as the side buttons, count as left.
TMouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

TShiftState keyShift(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    return s;
}

} // namespace

TKBasePanel::TKBasePanel(QWidget *parent)
    : QWidget(parent), m_ownList(std::make_unique<TPageObjectList>())
{
    m_list = m_ownList.get();
    m_list->setView(this);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::ClickFocus);
    // Moves without a pressed button are needed too: the frame picks its sizing zone while the
    // pointer hovers.
    setMouseTracking(true);
    m_frame = std::make_unique<TKHandle>(this);
    m_frame->SetEnabled(true);
    m_frame->OnMouseDown = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        FrameMouseDown(s, b, sh, x, y);
    };
    m_frame->OnMouseUp = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseUp(s, b, sh, x, y);
    };
    m_frame->OnMouseMove = [this](QObject *s, TShiftState sh, int x, int y) { ObjectMouseMove(s, sh, x, y); };
    m_frame->OnDblClick = [this](QObject *s) { ObjectDblClick(s); };
    m_frame->OnKeyDown = [this](QObject *s, int &key, TShiftState sh) { FrameKeyDown(s, key, sh); };
    m_frame->SetSnapToGrid(false);
    m_frame->SetVisible(true);
    // The frame has to exist before this call, which hands it the menu.
    buildPanelMenu();
}

TKBasePanel::~TKBasePanel()
{
    m_destroying = true;
    // The order matters: the frame lets go of its object pointers before any object dies, and the
    // list, which may belong to someone else and live on, is told to forget this view.
    m_frame->ClearSelection();
    m_list->setView(nullptr);
    // The objects of the panel's own list go with it, topmost first.
    m_ownList.reset();
    if (DeleteClipboardOnDestroy)
        QFile::remove(ClipboardFileName());
    QFile::remove(TempFileName());
    // Made without a parent, so Qt doesn't delete it.
    delete m_panelMenu;
}

// An owner set explicitly comes first, then the Qt parent, and at last the panel itself, so
// callers get an object in every case.
QObject *TKBasePanel::Owner() const
{
    if (m_owner)
        return m_owner;
    if (parent())
        return parent();
    return const_cast<TKBasePanel *>(this);
}

// Cut and copy write this file and paste reads it, so it must lie where the program may write.
QString TKBasePanel::ClipboardFileName() const
{
    return WritableFilePath(QStringLiteral("Clipbrd.tmp"));
}

QString TKBasePanel::TempFileName() const
{
    return WritableFilePath(QStringLiteral("TempFile.tmp"));
}

// ---------------------------------------------------------------------------
// Objects and z-order

void TKBasePanel::ViewObjectList(TPageObjectList *list)
{
    if (!list)
        list = m_ownList.get();
    if (list == m_list)
        return;
    // Selection and capture point at objects of the old list, so both end before the view changes
    // over.
    m_frame->ClearSelection();
    m_captureKind = TCaptureKind::None;
    m_list->setView(nullptr);
    m_list = list;
    m_list->setView(this);
    update();
}

// Needs the object still whole, since its paint area is read at the end. The selection and a
// running mouse capture must not keep pointing at it.
void TKBasePanel::objectLeaving(TKGraphicControl *object)
{
    m_frame->RemoveFromSelection(object);
    if (m_captureObject == object)
        m_captureKind = TCaptureKind::None;
    InvalidateArea(object->PaintArea());
}

void TKBasePanel::InvalidateArea(const QRect &area)
{
    // Qt merges each area into one region, at a cost that grows with the
    // region: past a few dozen areas before a paint (objects made or
    // changed by the hundred) the whole panel is marked once instead, and
    // the paint draws what meets it, mostly the changed objects anyway.
    constexpr int kMaxAreas = 48;
    // Counts marks since the last paintEvent, which resets it: numbers 1 to 47 mark their own
    // area, number 48 the whole panel, and later ones add nothing.
    ++m_areasMarked;
    if (m_areasMarked < kMaxAreas)
        update(area);
    else if (m_areasMarked == kMaxAreas)
        update();
}

// Index 0 is the bottom and the last index the top. Objects outside the viewed list are ignored.
void TKBasePanel::MoveObjectTo(TKGraphicControl *object, int index)
{
    if (IndexOfObject(object) < 0)
        return;
    m_list->MoveTo(object, index);
    object->Invalidate();
}

void TKBasePanel::BringObjectToFront(TKGraphicControl *object)
{
    MoveObjectTo(object, ObjectCount() - 1);
}

void TKBasePanel::SendObjectToBack(TKGraphicControl *object)
{
    MoveObjectTo(object, 0);
}

// Assigning replaces earlier handlers, so attaching an object twice, as paste does with those
// already on the page, has no further effect.
void TKBasePanel::AttachObject(TKGraphicControl *object)
{
    if (!object)
        return;
    object->OnMouseDown = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseDown(s, b, sh, x, y);
    };
    object->OnMouseUp = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseUp(s, b, sh, x, y);
    };
    object->OnMouseMove = [this](QObject *s, TShiftState sh, int x, int y) { ObjectMouseMove(s, sh, x, y); };
    object->OnDblClick = [this](QObject *s) { ObjectDblClick(s); };
}

void TKBasePanel::AttachObjects()
{
    const QList<TKGraphicControl *> objects = Objects();
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        AttachObject(objects[i]);
        objects[i]->AssignZoom(m_zoom);
    }
}

// Unlike objectAt, this counts hidden objects as well.
bool TKBasePanel::IsObjectAt(int x, int y) const
{
    for (TKGraphicControl *o : Objects())
        if (o->BoundsRect().Contains(x, y))
            return true;
    return false;
}

QString TKBasePanel::UniqueObjectName(const QString &prefix) const
{
    return TComponentNames::Of(Owner()).FirstFree(prefix, 1, 1000);
}

void TKBasePanel::AddObject(TKGraphicControl *object, const TRect &rect)
{
    if (!object)
        return;
    // Hidden until its name, place, handlers and zoom are set, so that no half-prepared object is
    // painted.
    object->Hide();
    object->SetParentPanel(this);
    object->setObjectName(UniqueObjectName(QStringLiteral("Special")));
    object->SetTop(rect.Top);
    object->SetLeft(rect.Left);
    object->SetWidth(rect.Right - rect.Left);
    object->SetHeight(rect.Bottom - rect.Top);
    // A click without a drag gives an empty rectangle; the least size of 10 x 15 still leaves
    // something to see and grab.
    if (object->Width() < 10)
        object->SetWidth(10);
    if (object->Height() < 15)
        object->SetHeight(15);
    AttachObject(object);
    object->AssignZoom(m_zoom);
    object->Show();
    LabelChanged();
}

// With Shift the band toggles: if A and B are selected and it meets B and C, then A and C are
// selected afterwards. Without Shift only the objects met remain. The old selection is copied
// first, because ClearSelection empties it.
void TKBasePanel::SelectInRect(const TRect &rect)
{
    const bool shift = (m_currentShift & ssShift) != 0;
    QList<TKGraphicControl *> list;
    if (shift)
        list = m_frame->Selection();
    m_frame->ClearSelection();
    // An empty rectangle (a click without a drag) meets nothing.
    const bool empty = rect.Right <= rect.Left || rect.Bottom <= rect.Top;
    const QList<TKGraphicControl *> &objects = Objects();
    for (qsizetype i = objects.size() - 1; i >= 0 && !empty; --i) {
        TKGraphicControl *o = objects[i];
        const TRect b = o->BoundsRect();
        // Strict comparisons: an object that merely touches the band's edge isn't met.
        const bool meets = b.Left < rect.Right && rect.Left < b.Right && b.Top < rect.Bottom && rect.Top < b.Bottom;
        if (!meets)
            continue;
        if (shift && list.contains(o))
            list.removeOne(o);
        else
            list.append(o);
    }
    for (TKGraphicControl *o : list)
        m_frame->AddToSelection(o);
}

void TKBasePanel::ClearObjects()
{
    // The frame must drop its pointers before the list's objects go.
    m_frame->ClearSelection();
    m_list->Clear();
    update();
}

// Gathers any number of requests into one fit, done once control is back in the event loop and not
// in the middle of a change.
void TKBasePanel::PostFitSelection()
{
    if (m_fitPosted)
        return;
    m_fitPosted = true;
    QCoreApplication::postEvent(this, new QEvent(kFitSelectionEvent));
}

bool TKBasePanel::event(QEvent *event)
{
    if (event->type() == kFitSelectionEvent) {
        // Cleared before the fit, so that a request made during it posts a new event.
        m_fitPosted = false;
        m_frame->FitToSelection();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Arrows and tabs belong to the panel and its frame, never to
        // focus navigation.
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QWidget::event(event);
}

bool TKBasePanel::focusNextPrevChild(bool)
{
    return false;
}

void TKBasePanel::SetZoom(float zoom)
{
    // Written as a negated test so that NaN is refused too.
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zooming = true;
    // The panel's size scales by the ratio to the old zoom, while objects receive the new zoom
    // itself. From zoom 1 to 1.5 the ratio is 1.5 and a width of 400 becomes 600; from 1.5 on to 3
    // it is 2, giving 1200. m_zooming silences LabelChanged meanwhile.
    const float current = m_zoom > 0 ? m_zoom : 1.0f;
    const float ratio = zoom / current;
    resize(RoundHalfEven(width() * double(ratio)), RoundHalfEven(height() * double(ratio)));
    m_zoom = zoom;
    const QList<TKGraphicControl *> objects = Objects();
    for (TKGraphicControl *o : objects)
        o->SetObjectZoom(zoom);
    m_zooming = false;
    update();
}

void TKBasePanel::LabelChanged()
{
    if (ChangeNoticesMuted || m_zooming)
        return;
    if (LabelChangedEvent)
        LabelChangedEvent();
}

void TKBasePanel::CreateObjectInRect(const TRect &) {}

void TKBasePanel::SetScreenCursor(TCursor cursor)
{
    // Mouse moves ask for a cursor again and again; an unchanged one is not passed on to Qt.
    if (cursor == m_screenCursor)
        return;
    m_screenCursor = cursor;
    setCursor(CursorFor(cursor));
}

// ---------------------------------------------------------------------------
// Look

void TKBasePanel::SetShape(TLabelShapeType shape)
{
    m_shape = shape;
    update();
}

void TKBasePanel::SetGridSize(TGridSize size)
{
    if (size == m_gridSize)
        return;
    m_gridSize = size;
    // Anything but gs4x4 means 8 pixels. Paint and SetSnapToGrid repeat this rule and have to
    // agree with it.
    const int step = size == gs4x4 ? 4 : 8;
    m_frame->SetGridX(step);
    m_frame->SetGridY(step);
    update();
}

void TKBasePanel::SetShowGrid(bool show)
{
    m_showGrid = show;
    update();
}

void TKBasePanel::SetSnapToGrid(bool snap)
{
    if (snap == m_snapToGrid)
        return;
    m_snapToGrid = snap;
    m_frame->SetSnapToGrid(snap);
    if (snap) {
        const int step = m_gridSize == gs4x4 ? 4 : 8;
        m_frame->SetGridX(step);
        m_frame->SetGridY(step);
    }
}

void TKBasePanel::SetPicture(std::shared_ptr<const TGraphic> picture)
{
    m_picture = std::move(picture);
    update();
}

void TKBasePanel::SetColorPicture(std::shared_ptr<const TGraphic> picture)
{
    m_colorPicture = std::move(picture);
    update();
}

// ---------------------------------------------------------------------------
// Painting

void TKBasePanel::Paint(TCanvas &canvas)
{
    QPainter *p = canvas.Painter();
    const int W = width(), H = height();
    p->fillRect(QRect(0, 0, W, H), Qt::white);
    QPainterPath shape;
    switch (m_shape) {
    case lsRectangle: shape.addRect(0, 0, W + 1, H + 1); break;
    case lsRoundRect: shape.addRoundedRect(0, 0, W + 1, H + 1, 12, 12); break;
    case lsEllipse: shape.addEllipse(0, 0, W + 1, H + 1); break;
    }
    auto drawPicture = [&](const std::shared_ptr<const TGraphic> &g) {
        if (!g || g->Empty())
            return;
        p->save();
        p->setClipPath(shape);
        g->Draw(*p, QRectF(0, 0, W, H));
        p->restore();
    };
    drawPicture(m_picture);
    drawPicture(m_colorPicture);
    if (DrawOutline) {
        p->save();
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        pen.setWidth(0);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        switch (m_shape) {
        case lsRectangle: p->drawRect(0, 0, W - 1, H - 1); break;
        case lsRoundRect: p->drawRoundedRect(0, 0, W - 1, H - 1, 12, 12); break;
        case lsEllipse: p->drawEllipse(0, 0, W - 1, H - 1); break;
        }
        p->restore();
    }
    if (m_showGrid) {
        const int step = m_gridSize == gs4x4 ? 4 : 8;
        p->save();
        p->setClipPath(shape);
        // Starting at 2 matches the frame's margin: the frame snaps to multiples of the step and
        // its object lies 2 pixels inside, so a frame at 96 puts the object at 98, which is on a
        // dot (2 + 12 x 8).
        for (int y = 2; y < H; y += step)
            for (int x = 2; x < W; x += step) {
                const QRgb dot = qRgb(0, 0x80, 0);
                p->setPen(QColor(dot));
                p->drawPoint(x, y);
            }
        p->restore();
    }
}

void TKBasePanel::PaintObjects(QPainter &painter)
{
    paintObjects(painter, nullptr);
}

void TKBasePanel::PaintObjects(QPainter &painter, const QRegion &region)
{
    paintObjects(painter, &region);
}

void TKBasePanel::paintObjects(QPainter &painter, const QRegion *region)
{
    // An object whose paint area misses the region would be clipped away
    // whole: it is not drawn at all.
    const QRect bounds = region ? region->boundingRect() : QRect();
    QList<TKGraphicControl *> shown;
    for (TKGraphicControl *o : Objects()) {
        if (!o->Visible())
            continue;
        if (region) {
            // The bounding rectangle is tested first as the cheap check; only areas that pass it
            // are compared with the full region.
            const QRect area = o->PaintArea();
            if (!area.intersects(bounds) || !region->intersects(area))
                continue;
        }
        shown << o;
    }
    // Moves the origin to the object's top left corner. The inner block ends the canvas before
    // restore takes the painter's state back.
    const auto inObjectCoordinates = [&painter](TKGraphicControl *o, const auto &use) {
        painter.save();
        painter.translate(o->Left(), o->Top());
        {
            TCanvas canvas(&painter);
            use(canvas);
        }
        painter.restore();
    };
    // The looks the changed objects keep are made first, many at once (a
    // page just opened, zoomed or filled makes them all), then copied in
    // turn.
    std::vector<std::function<void()>> aside, here;
    for (TKGraphicControl *o : shown)
        if (o->ChangedSincePaint())
            inObjectCoordinates(o, [&](TCanvas &canvas) {
                if (auto work = o->LookWorkOn(canvas))
                    (o->LookWorkOnGuiThread() ? here : aside).push_back(std::move(work));
            });
    // The copying loop below relies on both lists being finished here. `here` holds the work that
    // must stay on the GUI thread.
    RunTogether(aside, here);
    // List order, bottom first, so that higher objects cover lower ones.
    for (TKGraphicControl *o : shown)
        inObjectCoordinates(o, [&](TCanvas &canvas) { o->PaintOn(canvas); });
}

QRegion TKBasePanel::PaintRegion() const
{
    return m_paintRegion ? *m_paintRegion : QRegion(rect());
}

void TKBasePanel::paintEvent(QPaintEvent *event)
{
    m_areasMarked = 0;
    if (PaintSuppressed)
        return;
    const QRegion region = event->region();
    QPainter painter(this);
    // These point at locals of this method, so they must be null again before it returns;
    // PaintRegion then answers with the whole panel.
    m_paintPainter = &painter;
    m_paintRegion = &region;
    {
        TCanvas canvas(&painter);
        Paint(canvas);
    }
    PaintObjects(painter, region);
    if (m_frame->Visible())
        m_frame->Paint(painter);
    // XOR outlines come after the picture is complete, since they invert the pixels they find.
    m_frame->PaintOutlines(painter);
    if (m_rubberBandActive)
        DrawFocusFrame(painter, NormalizeRect(m_rubberBandRect));
    m_paintRegion = nullptr;
    m_paintPainter = nullptr;
}

TRect TKBasePanel::NormalizeRect(const TRect &r)
{
    TRect n = r;
    if (n.Left > n.Right)
        std::swap(n.Left, n.Right);
    if (n.Top > n.Bottom)
        std::swap(n.Top, n.Bottom);
    return n;
}

// ---------------------------------------------------------------------------
// Input routing

TShiftState TKBasePanel::shiftOf(const QMouseEvent *e) const
{
    // On a release Qt has already taken the released button out of buttons(), so ssLeft is missing
    // when the left button comes up.
    TShiftState s = keyShift(e->modifiers());
    if (e->buttons() & Qt::LeftButton)
        s |= ssLeft;
    if (e->buttons() & Qt::RightButton)
        s |= ssRight;
    if (e->buttons() & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TKGraphicControl *TKBasePanel::objectAt(int x, int y) const
{
    const QList<TKGraphicControl *> &objects = Objects();
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        TKGraphicControl *o = objects[i];
        if (o->Visible() && o->BoundsRect().Contains(x, y))
            return o;
    }
    return nullptr;
}

void TKBasePanel::SetCaptureToFrame()
{
    m_captureKind = TCaptureKind::Frame;
    m_captureObject = nullptr;
}

void TKBasePanel::ReleaseFrameCapture()
{
    // Only the frame's own capture ends here; one held by an object or the panel survives, for
    // instance when a press on an object clears the selection.
    if (m_captureKind == TCaptureKind::Frame)
        m_captureKind = TCaptureKind::None;
}

// The flag tells keyPressEvent to send keys to the frame; the widget focus is still the panel's.
void TKBasePanel::GiveFrameFocus()
{
    m_frameFocus = true;
    if (!hasFocus() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

// The capture is set before the receiver is called, because the call may pass it on: selecting an
// object gives it to the frame, and a press on an unselectable object gives it to the panel.
void TKBasePanel::dispatchPress(TMouseButton button, TShiftState shift, int x, int y, bool dbl)
{
    if (m_frame->ContainsPoint(x, y)) {
        m_captureKind = TCaptureKind::Frame;
        if (dbl)
            m_frame->DblClick();
        m_frame->MouseDown(button, shift, x - m_frame->Left(), y - m_frame->Top());
        return;
    }
    m_frameFocus = false;
    if (TKGraphicControl *o = objectAt(x, y)) {
        m_captureKind = TCaptureKind::Object;
        m_captureObject = o;
        // A double click may open a menu or an editor that deletes the object, so the press
        // follows only if it still exists.
        QPointer<TKGraphicControl> guard(o);
        if (dbl)
            o->DblClick();
        if (guard)
            o->MouseDown(button, shift, x - o->Left(), y - o->Top());
        return;
    }
    m_captureKind = TCaptureKind::Panel;
    if (dbl)
        DblClick();
    MouseDown(button, shift, x, y);
}

// Gives a press or release the frame doesn't want to what lies beneath it. The capture is left
// alone.
void TKBasePanel::dispatchBelowFrame(TMouseButton button, bool down, TShiftState shift, int x, int y)
{
    if (TKGraphicControl *o = objectAt(x, y)) {
        if (down)
            o->MouseDown(button, shift, x - o->Left(), y - o->Top());
        else
            o->MouseUp(button, shift, x - o->Left(), y - o->Top());
        return;
    }
    if (down)
        MouseDown(button, shift, x, y);
    else
        MouseUp(button, shift, x, y);
}

void TKBasePanel::updateHover(QObject *target)
{
    if (m_hover == target)
        return;
    // The new target is stored before the old one is told, so a nested call from MouseLeave sees
    // the current state.
    QObject *old = m_hover;
    m_hover = target;
    if (!old)
        return;
    if (old == m_frame.get())
        m_frame->MouseLeave();
    else if (auto *o = qobject_cast<TKGraphicControl *>(old))
        o->MouseLeave();
}

void TKBasePanel::mousePressEvent(QMouseEvent *e)
{
    m_currentShift = shiftOf(e);
    const QPoint p = e->position().toPoint();
    m_lastMousePos = p;
    // With the capture the frame gets the press even outside its rectangle.
    if (m_captureKind == TCaptureKind::Frame) {
        m_frame->MouseDown(buttonOf(e->button()), m_currentShift, p.x() - m_frame->Left(), p.y() - m_frame->Top());
        return;
    }
    dispatchPress(buttonOf(e->button()), m_currentShift, p.x(), p.y(), false);
}

// Qt sends this in place of the second press, so MouseDown has to be delivered here as well as the
// double click.
void TKBasePanel::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_currentShift = shiftOf(e) | ssDouble;
    const QPoint p = e->position().toPoint();
    m_lastMousePos = p;
    if (m_captureKind == TCaptureKind::Frame) {
        m_frame->DblClick();
        m_frame->MouseDown(buttonOf(e->button()), m_currentShift, p.x() - m_frame->Left(), p.y() - m_frame->Top());
        return;
    }
    dispatchPress(buttonOf(e->button()), m_currentShift, p.x(), p.y(), e->button() == Qt::LeftButton);
}

void TKBasePanel::mouseMoveEvent(QMouseEvent *e)
{
    m_currentShift = shiftOf(e);
    const QPoint p = e->position().toPoint();
    m_lastMousePos = p;
    switch (m_captureKind) {
    case TCaptureKind::Frame:
        updateHover(m_frame.get());
        m_frame->MouseMove(m_currentShift, p.x() - m_frame->Left(), p.y() - m_frame->Top());
        return;
    case TCaptureKind::Object:
        if (m_captureObject) {
            m_captureObject->MouseMove(m_currentShift, p.x() - m_captureObject->Left(),
                                       p.y() - m_captureObject->Top());
            return;
        }
        // The captured object has gone: find a receiver by position instead.
        break;
    case TCaptureKind::Panel:
        MouseMove(m_currentShift, p.x(), p.y());
        return;
    case TCaptureKind::None:
        break;
    }
    if (m_frame->ContainsPoint(p.x(), p.y())) {
        updateHover(m_frame.get());
        m_frame->MouseMove(m_currentShift, p.x() - m_frame->Left(), p.y() - m_frame->Top());
    } else if (TKGraphicControl *o = objectAt(p.x(), p.y())) {
        updateHover(o);
        o->MouseMove(m_currentShift, p.x() - o->Left(), p.y() - o->Top());
    } else {
        updateHover(this);
        MouseMove(m_currentShift, p.x(), p.y());
    }
}

void TKBasePanel::mouseReleaseEvent(QMouseEvent *e)
{
    m_currentShift = shiftOf(e);
    const QPoint p = e->position().toPoint();
    m_lastMousePos = p;
    const TMouseButton button = buttonOf(e->button());
    // Captures of objects and the panel end before the handlers run. The frame keeps its own until
    // it releases it itself.
    const TCaptureKind kind = m_captureKind;
    if (kind != TCaptureKind::Frame)
        m_captureKind = TCaptureKind::None;
    switch (kind) {
    case TCaptureKind::Frame:
        m_frame->MouseUp(button, m_currentShift, p.x() - m_frame->Left(), p.y() - m_frame->Top());
        return;
    case TCaptureKind::Object:
        if (TKGraphicControl *o = m_captureObject) {
            m_captureObject = nullptr;
            o->MouseUp(button, m_currentShift, p.x() - o->Left(), p.y() - o->Top());
            return;
        }
        break;
    case TCaptureKind::Panel:
    case TCaptureKind::None:
        break;
    }
    // Also reached when the captured object has gone, so that a running rubber band is still
    // closed.
    MouseUp(button, m_currentShift, p.x(), p.y());
}

void TKBasePanel::leaveEvent(QEvent *)
{
    updateHover(nullptr);
}

void TKBasePanel::keyPressEvent(QKeyEvent *e)
{
    m_currentShift = keyShift(e->modifiers());
    int key = e->key();
    // A hidden or disabled frame leaves keys to the panel. Otherwise the frame moves its nudge
    // outline and then passes the key on through FrameKeyDown, so commands work both ways.
    if (FrameHasFocus() && m_frame->Visible() && m_frame->Enabled())
        m_frame->KeyDown(key, m_currentShift);
    else
        KeyDown(key, m_currentShift);
}

void TKBasePanel::keyReleaseEvent(QKeyEvent *e)
{
    // An auto-repeating key only sends further presses.
    if (e->isAutoRepeat())
        return;
    m_currentShift = keyShift(e->modifiers());
    // Ends a nudge; with repeats filtered out, holding an arrow moves the objects once, at the
    // end.
    if (FrameHasFocus())
        m_frame->KeyUp(e->key(), m_currentShift);
}

// ---------------------------------------------------------------------------
// Panel handlers (panel coordinates)

void TKBasePanel::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    // Left and Top stay at the press point while Right and Bottom follow the pointer, so the
    // rectangle may be reversed until MouseUp.
    m_rubberBandRect = {x, y, x, y};
    if (button == mbLeft) {
        m_rubberBandActive = true;
        SetScreenCursor(crHandPointing);
    } else {
        m_panelMenu->popup(mapToGlobal(QPoint(x, y)));
    }
}

void TKBasePanel::MouseMove(TShiftState, int x, int y)
{
    if (!m_rubberBandActive)
        return;
    SetScreenCursor(crHandPointing);
    update(NormalizeRect(m_rubberBandRect).ToQRect().adjusted(-1, -1, 1, 1));
    m_rubberBandRect.Right = x;
    m_rubberBandRect.Bottom = y;
    update(NormalizeRect(m_rubberBandRect).ToQRect().adjusted(-1, -1, 1, 1));
}

void TKBasePanel::MouseUp(TMouseButton, TShiftState, int x, int y)
{
    if (m_rubberBandActive) {
        TRect &r = m_rubberBandRect;
        // A band pulled left or up has reversed corners. Pressed at 200 and released at 120, it
        // has Left = 200 and Right = 120 and becomes 120 to 200.
        if (r.Left > r.Right) {
            r.Right = r.Left;
            r.Left = x;
        }
        if (r.Top > r.Bottom) {
            r.Bottom = r.Top;
            r.Top = y;
        }
        update(r.ToQRect().adjusted(-1, -1, 1, 1));
        m_rubberBandActive = false;
        // A copy, and the band is switched off already, because the handlers below may run code
        // that uses the band again.
        const TRect band = r;
        if (m_pointing) {
            SelectInRect(band);
            m_frame->Invalidate();
        } else {
            CreateObjectInRect(band);
            if (DroppedObjectEvent)
                DroppedObjectEvent(band);
        }
    }
    if (m_pointing)
        SetScreenCursor(crDefault);
}

void TKBasePanel::KeyDown(int &key, TShiftState shift)
{
    if (shift & ssCtrl) {
        if (key == Qt::Key_C)
            SelectionCommand(1);
        else if (key == Qt::Key_V)
            SelectionCommand(2);
        else if (key == Qt::Key_X)
            SelectionCommand(0);
    } else if (key == Qt::Key_Delete) {
        SelectionCommand(3);
    }
}

void TKBasePanel::DblClick()
{
    if (OnDblClick)
        OnDblClick();
}

void TKBasePanel::ObjectMouseDown(QObject *sender, TMouseButton button, TShiftState shift, int x, int y)
{
    auto *o = qobject_cast<TKGraphicControl *>(sender);
    if (!o)
        return;
    // Unselectable objects and drawing mode behave as bare panel: the capture moves to the panel,
    // so the following moves stretch a rubber band.
    if (!m_pointing || o->Unselectable()) {
        m_captureKind = TCaptureKind::Panel;
        MouseDown(button, shift, x + o->Left(), y + o->Top());
        return;
    }
    // Shift adds to the selection; without it the pressed object becomes the only one.
    if (!(shift & ssShift))
        m_frame->ClearSelection();
    m_frame->AddToSelection(o);
    m_frame->Invalidate();
    if (m_frame->SelectedCount() == 1 && button == mbRight) {
        const QPoint g = mapToGlobal(QPoint(x + o->Left(), y + o->Top()));
        o->ShowPopup(g.x(), g.y());
    }
}

// Converts from the sender's coordinates, object or frame, so the rubber band also follows the
// pointer across them.
void TKBasePanel::ObjectMouseMove(QObject *sender, TShiftState shift, int x, int y)
{
    int left = 0, top = 0;
    if (auto *o = qobject_cast<TKGraphicControl *>(sender)) {
        if (m_pointing)
            SetScreenCursor(crHandPointing);
        left = o->Left();
        top = o->Top();
    } else if (sender == m_frame.get()) {
        left = m_frame->Left();
        top = m_frame->Top();
    }
    MouseMove(shift, x + left, y + top);
}

void TKBasePanel::ObjectMouseUp(QObject *sender, TMouseButton button, TShiftState shift, int x, int y)
{
    int left = 0, top = 0;
    if (auto *o = qobject_cast<TKGraphicControl *>(sender)) {
        left = o->Left();
        top = o->Top();
    } else if (sender == m_frame.get()) {
        left = m_frame->Left();
        top = m_frame->Top();
    }
    MouseUp(button, shift, x + left, y + top);
}

void TKBasePanel::ObjectDblClick(QObject *sender)
{
    // The event carries no position, so the last mouse position is used.
    const QPoint local = m_lastMousePos;
    const QPoint global = mapToGlobal(local);
    if (sender == m_frame.get()) {
        if (m_frame->SelectedCount() > 1)
            return;
        if (TKGraphicControl *o = m_frame->SelectedObjectAt(local.x(), local.y())) {
            if (o->EditHandler)
                o->EditHandler(this);
            else
                o->ShowPopup(global.x(), global.y());
        }
    } else if (auto *o = qobject_cast<TKGraphicControl *>(sender)) {
        o->ShowPopup(global.x(), global.y());
    }
    // Tells the frame's next MouseMove to cancel a drag begun by this double click's press.
    m_frame->m_dblClickPending = true;
}

void TKBasePanel::FrameMouseDown(QObject *, TMouseButton button, TShiftState shift, int x, int y)
{
    const int px = m_frame->Left() + x, py = m_frame->Top() + y;
    if (!m_pointing) {
        MouseDown(button, shift, px, py);
        return;
    }
    if (!(shift & ssShift))
        return;
    // Shift on the frame deselects what lies under the pointer: with A, B and C selected, a press
    // on B leaves A and C. The selection is rebuilt from a copy, and ClearSelection also ends the
    // drag that the frame had just begun.
    QList<TKGraphicControl *> copy = m_frame->Selection();
    m_frame->ClearSelection();
    // Backwards, so that removing an entry doesn't shift those still to be tested.
    for (qsizetype i = copy.size() - 1; i >= 0; --i)
        if (copy[i]->BoundsRect().Contains(px, py) && (m_currentShift & ssShift))
            copy.removeAt(i);
    for (TKGraphicControl *o : copy)
        m_frame->AddToSelection(o);
}

void TKBasePanel::FrameKeyDown(QObject *, int &key, TShiftState shift)
{
    KeyDown(key, shift);
}

// ---------------------------------------------------------------------------
// Commands

void TKBasePanel::ShowCommandError(const QString &message)
{
    MessageService().MessageBox(message + QLatin1Char('.'), QApplication::applicationName(),
                                MB_OK | MB_ICONERROR);
}

void TKBasePanel::freeObject(TKGraphicControl *object)
{
    if (m_menuCommandDepth > 0) {
        // The object's own menu is running the command: take the object off
        // the page now and free it once the menu has returned.
        object->SetParentPanel(nullptr);
        // Clearing the name frees it for new objects while this one waits for deleteLater.
        object->setObjectName(QString());
        object->setParent(nullptr);
        object->deleteLater();
    } else {
        delete object;
    }
}

// Codes: 0 cuts, 1 copies, 2 pastes, 3 deletes. A cut saves first and stops if saving fails, so
// objects aren't deleted without a copy in the file.
void TKBasePanel::SelectionCommand(int code)
{
    if (code < 0 || code > 3)
        return;
    if (code == 0 || code == 1) {
        try {
            TKLabelObjectFiler filer;
            filer.SaveSelectionToFile(m_frame.get(), ClipboardFileName());
        } catch (const EStreamError &e) {
            ShowCommandError(e.Message());
            return;
        }
    }
    if (code == 0 || code == 3) {
        // Backwards, as each removal shortens the list. The null check covers a selection changed
        // by a LabelChanged handler.
        for (int i = m_frame->SelectedCount() - 1; i >= 0; --i) {
            if (TKGraphicControl *o = m_frame->Selected(i)) {
                m_frame->RemoveFromSelection(o);
                freeObject(o);  // throws nothing: the loop reaches every object
            }
            LabelChanged();
        }
    }
    if (code == 2)
        paste();
}

void TKBasePanel::paste()
{
    // Limits repeats, such as a held Ctrl+V, to one paste a second, counted from the end of the
    // last good paste: after one at 5000 ms, a try at 5999 is dropped and one at 6000 runs.
    const int64_t now = GetTickCount();
    if (m_lastPasteTick == 0)
        m_lastPasteTick = now;
    else if (now - m_lastPasteTick < 1000)
        return;
    const QString file = ClipboardFileName();
    if (!QFile::exists(file))
        return;
    TKLabelObjectFiler filer;
    QString error;
    try {
        filer.LoadObjectsFromFile(Owner(), this, file);
    } catch (const EStreamError &e) {
        error = e.Message();
    }
    // What was read before a failure stays on the page, usable.
    AttachObjects();
    LabelChanged();
    if (!error.isEmpty()) {
        ShowCommandError(error);
        return;
    }
    m_lastPasteTick = GetTickCount();
}

void TKBasePanel::ObjectCommand(TKGraphicControl *object, int code)
{
    if (!object)
        return;
    // A command on a selected object applies to the whole selection; otherwise only this object is
    // handled, and code 2 does nothing.
    if (m_frame->IndexOfSelected(object) >= 0) {
        SelectionCommand(code);
        return;
    }
    if (code == 0 || code == 1) {
        try {
            TKLabelObjectFiler filer;
            filer.SaveObjectToFile(object, ClipboardFileName());
        } catch (const EStreamError &e) {
            ShowCommandError(e.Message());
            return;
        }
    }
    if (code == 0 || code == 3) {
        LabelChanged();
        freeObject(object);
    }
}

void TKBasePanel::buildPanelMenu()
{
    // A QMenu is a widget and can't be made without a QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_panelMenu = new QMenu();
    auto add = [this](const char *caption, void (TKBasePanel::*cmd)()) {
        QAction *a = m_panelMenu->addAction(QString::fromLatin1(caption), this, cmd);
        m_menuItems.append(a);
        return a;
    };
    add("Bring To Front", &TKBasePanel::BringSelectionToFrontCmd);
    add("Send To Back", &TKBasePanel::SendSelectionToBackCmd);
    m_panelMenu->addSeparator();
    m_panelMenu->addAction(QStringLiteral("Cut"), this, [this] { SelectionCommand(0); });
    m_panelMenu->addAction(QStringLiteral("Copy"), this, [this] { SelectionCommand(1); });
    m_panelMenu->addAction(QStringLiteral("Paste"), this, [this] { SelectionCommand(2); });
    m_panelMenu->addSeparator();
    m_panelMenu->addAction(QStringLiteral("Delete"), this, [this] { SelectionCommand(3); });
    m_panelMenu->addSeparator();
    add("Align Left", &TKBasePanel::AlignLeftCmd);
    add("Align Right", &TKBasePanel::AlignRightCmd);
    add("Align Tops", &TKBasePanel::AlignTopsCmd);
    add("Align Bottoms", &TKBasePanel::AlignBottomsCmd);
    m_panelMenu->addSeparator();
    add("Center Vertically", &TKBasePanel::CenterVerticallyCmd);
    add("Center Horizontally", &TKBasePanel::CenterHorizontallyCmd);
    m_panelMenu->addSeparator();
    add("Lock All", &TKBasePanel::LockAllCmd);
    add("Unlock All", &TKBasePanel::UnlockAllCmd);
    m_panelMenu->addSeparator();
    add("Mark All Selectable", &TKBasePanel::MarkAllSelectableCmd);
    add("Mark All Unselectable", &TKBasePanel::MarkAllUnselectableCmd);
    add("Select All", &TKBasePanel::SelectAllCmd);
    m_panelMenu->addSeparator();
    add("Font", &TKBasePanel::FontCmd);
    connect(m_panelMenu, &QMenu::aboutToShow, this, &TKBasePanel::UpdatePanelMenu);
    m_frame->PanelMenu = m_panelMenu;
}

void TKBasePanel::UpdatePanelMenu()
{
    if (!m_panelMenu)
        return;
    const bool sel = m_frame->HasSelection();
    const bool clip = QFile::exists(ClipboardFileName());
    const bool many = ControlCount() > 1;
    // Actions are told apart by their captions, so a caption changed in buildPanelMenu has to be
    // changed here too.
    for (QAction *a : m_panelMenu->actions()) {
        const QString t = a->text();
        if (a->isSeparator() || t.startsWith(QLatin1String("Mark All")) || t == QLatin1String("Select All"))
            continue;
        if (t == QLatin1String("Paste"))
            a->setEnabled(clip);
        else if (t == QLatin1String("Lock All") || t == QLatin1String("Unlock All"))
            a->setEnabled(many);
        else
            a->setEnabled(sel);
    }
}

void TKBasePanel::BringSelectionToFrontCmd()
{
    if (!m_frame->HasSelection())
        return;
    m_frame->BringSelectionToFront();
    LabelChanged();
}

void TKBasePanel::SendSelectionToBackCmd()
{
    if (!m_frame->HasSelection())
        return;
    m_frame->SendSelectionToBack();
    // The frame takes presses first; without a selection they reach the objects now lying on top.
    m_frame->ClearSelection();
    LabelChanged();
}

void TKBasePanel::AlignLeftCmd() { alignSelection(TAlignEdge::Left); }
void TKBasePanel::AlignRightCmd() { alignSelection(TAlignEdge::Right); }
void TKBasePanel::AlignTopsCmd() { alignSelection(TAlignEdge::Top); }
void TKBasePanel::AlignBottomsCmd() { alignSelection(TAlignEdge::Bottom); }

void TKBasePanel::alignSelection(TAlignEdge edge)
{
    if (!m_frame->HasSelection())
        return;
    LabelChanged();
    const bool across = edge == TAlignEdge::Left || edge == TAlignEdge::Right;
    // Right and bottom line up the far edges, left and top the near ones.
    const bool farEdge = edge == TAlignEdge::Right || edge == TAlignEdge::Bottom;
    // The edges of the bounds rectangles, which stay within int's reach.
    auto nearSide = [across](const TKGraphicControl *o) {
        return across ? o->BoundsRect().Left : o->BoundsRect().Top;
    };
    auto farSide = [across](const TKGraphicControl *o) {
        return across ? o->BoundsRect().Right : o->BoundsRect().Bottom;
    };

    // The near search starts at the panel's width or height and the far search at 0, so the line
    // never lies past the panel's right or bottom edge, or before its left or top one.
    int m = farEdge ? 0 : (across ? width() : height());
    for (TKGraphicControl *o : m_frame->Selection())
        m = farEdge ? std::max(m, farSide(o)) : std::min(m, nearSide(o));
    for (int i = m_frame->SelectedCount() - 1; i >= 0; --i) {
        TKGraphicControl *o = m_frame->Selected(i);
        // The size is taken off the far line. Objects spanning 10 to 50 and 30 to 90, aligned
        // right, give m = 90 and left edges 50 and 30.
        const int to = farEdge ? m - (farSide(o) - nearSide(o)) : m;
        if (across)
            o->SetLeft(to);
        else
            o->SetTop(to);
    }
}

void TKBasePanel::CenterVerticallyCmd() { centerSelection(&TKGraphicControl::CenterVertically); }
void TKBasePanel::CenterHorizontallyCmd() { centerSelection(&TKGraphicControl::CenterHorizontally); }

void TKBasePanel::centerSelection(void (TKGraphicControl::*center)())
{
    if (!m_frame->HasSelection())
        return;
    // A copy: a centring's change notice may run code that changes the
    // selection.
    const QList<TKGraphicControl *> sel = m_frame->Selection();
    for (TKGraphicControl *o : sel)
        (o->*center)();
}

// Locked objects stay where they are when the frame's SetBounds moves the others. The loop runs
// over a copy of the list.
void TKBasePanel::LockAllCmd()
{
    for (TKGraphicControl *o : QList<TKGraphicControl *>(Objects()))
        if (!o->Locked())
            o->SetLocked(true);
}

void TKBasePanel::UnlockAllCmd()
{
    for (TKGraphicControl *o : QList<TKGraphicControl *>(Objects()))
        if (o->Locked())
            o->SetLocked(false);
}

void TKBasePanel::MarkAllSelectableCmd()
{
    for (TKGraphicControl *o : QList<TKGraphicControl *>(Objects()))
        o->SetUnselectable(false);
}

// Afterwards AddToSelection refuses these objects, and presses on them are treated as presses on
// the bare panel.
void TKBasePanel::MarkAllUnselectableCmd()
{
    for (TKGraphicControl *o : QList<TKGraphicControl *>(Objects()))
        o->SetUnselectable(true);
}

void TKBasePanel::SelectAllCmd()
{
    // Cleared first, so the new selection follows the list from bottom to top; unselectable
    // objects are left out by AddToSelection.
    if (ControlCount() > 0)
        m_frame->ClearSelection();
    for (TKGraphicControl *o : QList<TKGraphicControl *>(Objects()))
        m_frame->AddToSelection(o);
}

bool TKBasePanel::ChooseFont(TFont &font)
{
    // The program's font dialog, with the colour list.
    return DialogKit::ChooseFont(font, this);
}

void TKBasePanel::FontCmd()
{
    if (!m_frame->HasSelection())
        return;
    // The dialog starts from a copy of PanelFont, and the choice goes to the selected objects;
    // PanelFont keeps its value.
    TFont font(PanelFont);
    if (ChooseFont(font)) {
        const QList<TKGraphicControl *> sel = m_frame->Selection();
        for (TKGraphicControl *o : sel)
            o->ApplyFont(font);
    }
    update();
}
