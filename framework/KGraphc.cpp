/*
 * Supplies the shared behaviour of page objects that are drawn by a panel instead of being
 * widgets: bounds, font, flags, context menu, cloning and painting. An object knows only the list
 * that holds it and asks that list for its panel each time, so most services do nothing while no
 * panel shows the list. Setters store a value, then call Invalidate to have the area repainted and
 * NotifyChanged to tell the panel. Between BeginLoading and Loaded both bounds notices and
 * repaints are held back, and Loaded asks for one repaint at the end. Painting runs through
 * withDrawCanvas, which sets the canvas that Paint and LookWork draw on.
 */
#include "framework/KGraphc.h"

#include "framework/KHandle.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "framework/ObjectList.h"
#include "platform/ColorButtons.h"
#include "platform/ScreenInfo.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QScopeGuard>

TKGraphicControl::TKGraphicControl(QObject *owner) : QObject(owner)
{
    // Every edit of the font reports here and ends up in fontChanged, which clears ParentFont.
    // Code that copies the panel's font therefore takes this callback off for the time of the
    // copy.
    m_font.OnChange = [this] { fontChanged(); };
}

TKGraphicControl::~TKGraphicControl()
{
    // The list holds plain pointers to its objects, so the object has to leave it before it is
    // gone.
    if (m_list)
        m_list->remove(this);
}

const TTypeInfo &TKGraphicControl::StaticTypeInfo()
{
    // Built once, on the first call, and shared by all later ones.
    static const TTypeInfo info = [] {
        TClassBuilder<TKGraphicControl> b(QStringLiteral("TKGraphicControl"));
        b.Integer(QStringLiteral("Tag"), &TKGraphicControl::Tag, &TKGraphicControl::SetTag, 0)
            .Integer(QStringLiteral("Left"), &TKGraphicControl::Left, &TKGraphicControl::SetLeft)
            .Range(-kFarthestBound, kFarthestBound)
            .Integer(QStringLiteral("Top"), &TKGraphicControl::Top, &TKGraphicControl::SetTop)
            .Range(-kFarthestBound, kFarthestBound)
            .Integer(QStringLiteral("Width"), &TKGraphicControl::Width, &TKGraphicControl::SetWidth)
            .Range(-kFarthestBound, kFarthestBound)
            .Integer(QStringLiteral("Height"), &TKGraphicControl::Height, &TKGraphicControl::SetHeight)
            .Range(-kFarthestBound, kFarthestBound)
            .Cursor(QStringLiteral("Cursor"), &TKGraphicControl::Cursor, &TKGraphicControl::SetCursor, 0)
            .String(QStringLiteral("Hint"), &TKGraphicControl::Hint, &TKGraphicControl::SetHint)
            .Boolean(QStringLiteral("Locked"), &TKGraphicControl::Locked, &TKGraphicControl::SetLocked)
            .Boolean(QStringLiteral("Unselectable"), &TKGraphicControl::Unselectable,
                     &TKGraphicControl::SetUnselectable);
        TTypeInfo &i = b.Info();
        // A stream's parent is a page's object list, or a panel (the list
        // it shows).
        i.SetParent = [](void *p, QObject *parent) {
            // A parent that is neither a list nor a panel gives a null cast, and
            // SetParentPanel(nullptr) then takes the object out of its list.
            auto *o = static_cast<TKGraphicControl *>(p);
            if (auto *list = qobject_cast<TPageObjectList *>(parent))
                o->SetObjectList(list);
            else
                o->SetParentPanel(qobject_cast<TKBasePanel *>(parent));
        };
        i.SetChildPosition = [](void *p, int pos) {
            auto *o = static_cast<TKGraphicControl *>(p);
            if (o->ObjectList())
                o->ObjectList()->MoveTo(o, pos);
        };
        i.BeginLoading = [](void *p) { static_cast<TKGraphicControl *>(p)->BeginLoading(); };
        i.Loaded = [](void *p) { static_cast<TKGraphicControl *>(p)->Loaded(); };
        return b.Build();
    }();
    return info;
}

TKBasePanel *TKGraphicControl::Panel() const
{
    return m_list ? m_list->View() : nullptr;
}

void TKGraphicControl::SetParentPanel(TKBasePanel *panel)
{
    SetObjectList(panel ? &panel->ObjectList() : nullptr);
}

// Leaves the old list, joins the new one and, while ParentFont holds, takes over the font of the
// panel showing it. A list that no panel shows leaves the font as it is.
void TKGraphicControl::SetObjectList(TPageObjectList *list)
{
    if (list == m_list)
        return;
    if (m_list) {
        // Has to come before the removal: the panel is found through m_list, and it must repaint
        // the area the object leaves.
        Invalidate();
        m_list->remove(this);
    }
    m_list = list;
    if (!m_list)
        return;
    m_list->add(this);
    if (TKBasePanel *panel = Panel(); panel && m_parentFont) {
        // With the callback in place, Assign would run fontChanged, which would clear ParentFont
        // and raise a change notice for a mere change of list.
        auto saved = std::move(m_font.OnChange);
        m_font.Assign(panel->PanelFont);
        m_font.OnChange = std::move(saved);
    }
    Invalidate();
}

void TKGraphicControl::SetBounds(int left, int top, int width, int height)
{
    // What a move or a zoom gives is held where a file's bounds are, so
    // that whatever is saved reads back.
    left = HeldBound(left);
    top = HeldBound(top);
    width = HeldBound(width);
    height = HeldBound(height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // Called once with the old bounds and again below with the new ones, so that both the area
    // left and the area entered are repainted.
    Invalidate();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    Invalidate();
    if (!m_loading)
        BoundsChanged();
}

void TKGraphicControl::SetVisible(bool v)
{
    if (v == m_visible)
        return;
    m_visible = v;
    // Goes to the panel directly because Invalidate skips hidden objects: after hiding, the object
    // would otherwise stay on the screen.
    if (TKBasePanel *panel = Panel())
        panel->InvalidateArea(PaintArea());
}

void TKGraphicControl::SetHint(const QString &hint)
{
    m_hint = hint;
}

void TKGraphicControl::SetCursor(TCursor cursor)
{
    m_cursor = cursor;
}

void TKGraphicControl::SetTag(int tag)
{
    m_tag = tag;
}

// Turning it on copies the panel's font at once, or later in SetObjectList if there is no panel
// yet. Turning it off only drops the flag and keeps the present font.
void TKGraphicControl::SetParentFont(bool v)
{
    if (v == m_parentFont)
        return;
    m_parentFont = v;
    if (TKBasePanel *panel = Panel(); v && panel) {
        auto saved = std::move(m_font.OnChange);
        m_font.Assign(panel->PanelFont);
        m_font.OnChange = std::move(saved);
        Invalidate();
    }
}

void TKGraphicControl::fontChanged()
{
    // A font edited on the object itself no longer counts as the panel's, so joining another list
    // will not overwrite it.
    m_parentFont = false;
    Invalidate();
    NotifyChanged();
}

void TKGraphicControl::SetLocked(bool value)
{
    if (value == m_locked)
        return;
    m_locked = value;
    if (m_loading)
        return;
    // The value stays set whatever the owner's change handler does; a
    // failure there is shown, not passed on.
    try {
        // setChecked does not emit triggered, so the menu entry's handler, which flips m_locked,
        // does not run from here. The item is null until the menu has been built.
        if (m_lockedItem)
            m_lockedItem->setChecked(value);
        NotifyChanged();
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void TKGraphicControl::SetUnselectable(bool value)
{
    if (value == m_unselectable)
        return;
    m_unselectable = value;
    if (m_loading)
        return;
    try {
        NotifyChanged();
        // Only switching the flag on touches the selection; switching it off does not select the
        // object again.
        if (TKBasePanel *panel = Panel(); value && panel)
            panel->SelectionFrame()->RemoveFromSelection(this);
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void TKGraphicControl::showFailure(const std::exception &e)
{
    TKBasePanel::ShowCommandError(QString::fromLocal8Bit(e.what()));
}

namespace {

// Left, top, width and height scaled from one zoom to another, each
// rounded half to even.
struct TZoomedBounds {
    int left, top, width, height;
    // Going from 1.0 to 1.5, a left of 5 becomes 7.5 and is stored as 8, while a left of 3 becomes
    // 4.5 and is stored as 4.
    TZoomedBounds(int l, int t, int w, int h, float from, float to)
    {
        // A starting zoom of 0 or below counts as 1.0, which also keeps the division valid.
        const float ratio = to / (from > 0 ? from : 1.0f);
        left = RoundHalfEven(l * double(ratio));
        top = RoundHalfEven(t * double(ratio));
        width = RoundHalfEven(w * double(ratio));
        height = RoundHalfEven(h * double(ratio));
    }
};

} // namespace

void TKGraphicControl::SetObjectZoom(float z)
{
    // Written as a negated comparison so that a NaN zoom is refused too.
    if (!(z > 0) || z == m_zoom)
        return;
    const TZoomedBounds b(m_left, m_top, m_width, m_height, m_zoom, z);
    SetBounds(b.left, b.top, b.width, b.height);
    m_zoom = z;
    // SetBounds may already have called BoundsChanged, but with the old zoom still stored. This
    // call lets an override that reads Zoom() see the new one; the base version does nothing when
    // the bounds are already recorded.
    if (!m_loading)
        BoundsChanged();
}

// Uses the same scaling as SetObjectZoom, so both round alike, but changes no state and causes no
// repaint.
TRect TKGraphicControl::BoundsAtZoom(float z) const
{
    if (!(z > 0) || z == m_zoom)
        return BoundsRect();
    const TZoomedBounds b(m_left, m_top, m_width, m_height, m_zoom, z);
    return BoundsToRect(b.left, b.top, b.width, b.height);
}

QMenu *TKGraphicControl::ObjectMenu()
{
    // A QMenu needs a QApplication. Under a plain core application the result is nullptr, the
    // locked item stays null as well, and callers have to check.
    if (!m_menu && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_menu = std::make_unique<QMenu>();
        BuildObjectMenu(m_menu.get());
        connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { UpdatePopupMenu(); });
    }
    return m_menu.get();
}

void TKGraphicControl::runMenuCommand(int code)
{
    TKBasePanel *panel = Panel();
    if (!panel)
        return;
    // Code 1 is Copy, which changes nothing on the page. For the others the notice goes out first,
    // while the object is still in its list and can find its panel.
    if (code != 1)
        NotifyChanged();
    // The object may be freed by the command: the panel defers that until
    // the menu that runs the command has returned.
    ++panel->m_menuCommandDepth;
    panel->ObjectCommand(this, code);
    // Uses the pointer fetched at the start, since Panel() would give nullptr once the command has
    // taken the object off its list.
    --panel->m_menuCommandDepth;
}

void TKGraphicControl::BuildObjectMenu(QMenu *menu)
{
    menu->addAction(QStringLiteral("Bring To Front"), this, [this] {
        NotifyChanged();
        BringToFront();
    });
    menu->addAction(QStringLiteral("Send To Back"), this, [this] {
        NotifyChanged();
        SendToBack();
        if (TKBasePanel *panel = Panel())
            panel->SelectionFrame()->ClearSelection();
    });
    menu->addAction(QStringLiteral("Cut"), this, [this] { runMenuCommand(0); });
    menu->addAction(QStringLiteral("Copy"), this, [this] { runMenuCommand(1); });
    menu->addAction(QStringLiteral("Delete"), this, [this] { runMenuCommand(3); });
    menu->addAction(QStringLiteral("Clone"), this, [this] { CloneObject(); });
    menu->addSeparator();
    m_lockedItem = menu->addAction(QStringLiteral("Locked"), this, [this] {
        m_locked = !m_locked;
        // Qt flips the tick of a checkable action by itself before the handler runs; setting it
        // here makes it follow m_locked in any case.
        m_lockedItem->setChecked(m_locked);
        NotifyChanged();
    });
    m_lockedItem->setCheckable(true);
    m_lockedItem->setChecked(m_locked);
    menu->addAction(QStringLiteral("Unselectable"), this, [this] {
        // The menu can only switch this on. If it is already on, SetUnselectable returns at once,
        // and the notice and the removal below still take place.
        SetUnselectable(true);
        NotifyChanged();
        if (TKBasePanel *panel = Panel(); m_unselectable && panel)
            panel->SelectionFrame()->RemoveFromSelection(this);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Center Vertically"), this, [this] { CenterVertically(); });
    menu->addAction(QStringLiteral("Center Horizontally"), this, [this] { CenterHorizontally(); });
}

void TKGraphicControl::Loaded()
{
    // Must be cleared first, because Invalidate asks for no repaint while the object is loading.
    m_loading = false;
    Invalidate();
}

void TKGraphicControl::Paint()
{
    DrawSelectionMarks();
}

std::function<void()> TKGraphicControl::LookWork() { return {}; }

// Compares the bounds with those last recorded and raises a notice only when they differ. The flag
// stops a nested call, such as one from a notice handler that moves the object again.
void TKGraphicControl::BoundsChanged()
{
    if (m_inBoundsChanged)
        return;
    m_inBoundsChanged = true;
    // A default TRect stands for nothing recorded yet, so the first call only records. With bounds
    // (10, 20, 110, 70) there is no notice; a later move to (15, 20, 115, 70) differs and raises
    // one.
    if (m_savedBounds == TRect{})
        m_savedBounds = BoundsRect();
    if (BoundsRect() != m_savedBounds) {
        NotifyChanged();
        m_savedBounds = BoundsRect();
        RequestFitSelection();
    }
    m_inBoundsChanged = false;
}

void TKGraphicControl::UpdatePopupMenu() {}

void TKGraphicControl::ApplyFont(const TFont &) {}

void TKGraphicControl::PrintObject(TBaseReport &, double, double) {}

void TKGraphicControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TKGraphicControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TKGraphicControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TKGraphicControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TKGraphicControl::MouseLeave()
{
    if (TKBasePanel *panel = Panel())
        panel->SetScreenCursor(panel->Pointing() ? crDefault : crDrag);
}

template <class Use> auto TKGraphicControl::withDrawCanvas(TCanvas &canvas, Use use)
{
    TCanvas *saved = m_drawCanvas;
    m_drawCanvas = &canvas;
    // Puts back the earlier canvas rather than nullptr, so that a paint nested in another leaves
    // the outer one intact, also when `use` throws.
    const auto restore = qScopeGuard([&] { m_drawCanvas = saved; });
    // The canvas keeps this font afterwards; only the m_drawCanvas pointer is restored.
    canvas.Font = m_font;
    return use();
}

// Unlike PaintOn, this leaves ChangedSincePaint alone, as the panel's own picture of the object is
// not renewed here. A canvas without a painter is drawn on without the shift to (x, y).
void TKGraphicControl::PaintToCanvas(TCanvas &canvas, int x, int y)
{
    QPainter *p = canvas.Painter();
    const QTransform savedTransform = p ? p->transform() : QTransform();
    const auto restore = qScopeGuard([&] {
        if (p)
            p->setTransform(savedTransform);
    });
    if (p)
        p->translate(x, y);
    withDrawCanvas(canvas, [this] { Paint(); });
}

void TKGraphicControl::PaintOn(TCanvas &canvas)
{
    withDrawCanvas(canvas, [this] { Paint(); });
    // Cleared only after Paint has returned, so a paint that throws leaves the object marked as
    // changed.
    m_changedSincePaint = false;
}

std::function<void()> TKGraphicControl::LookWorkOn(TCanvas &canvas)
{
    // DrawCanvas() is set only while LookWork prepares the work. By the time the returned function
    // runs it has been restored, so the work must carry with it whatever it needs from the canvas.
    return withDrawCanvas(canvas, [this] { return LookWork(); });
}

void TKGraphicControl::NotifyChanged()
{
    // Printing does not count as a change of the page, so notices raised while the panel prints
    // are dropped.
    if (TKBasePanel *panel = Panel(); panel && !IsPrinting())
        panel->LabelChanged();
}

bool TKGraphicControl::IsPrinting() const
{
    const TKBasePanel *panel = Panel();
    return panel && panel->Printing;
}

bool TKGraphicControl::IsPaintSuppressed() const
{
    const TKBasePanel *panel = Panel();
    return panel && panel->PaintSuppressed;
}

void TKGraphicControl::ShowPopup(int screenX, int screenY)
{
    if (QMenu *menu = ObjectMenu())
        menu->popup(QPoint(screenX, screenY));
}

void TKGraphicControl::DrawSelectionMarks()
{
    TKBasePanel *panel = Panel();
    // Marks appear only while the panel itself is painting; without its painter nothing is drawn.
    if (!panel || !panel->m_paintPainter)
        return;
    TKHandle *frame = panel->SelectionFrame();
    if (frame->IndexOfSelected(this) < 0)
        return;
    // The marks are in panel coordinates; the painter is moved to the
    // object while it paints.
    QPainter &painter = *panel->m_paintPainter;
    painter.save();
    painter.resetTransform();
    frame->paintMarks(painter, this);
    painter.restore();
}

void TKGraphicControl::RequestFitSelection()
{
    if (TKBasePanel *panel = Panel())
        panel->PostFitSelection();
}

void TKGraphicControl::CenterVertically() { centerOnPanel(Qt::Vertical); }
void TKGraphicControl::CenterHorizontally() { centerOnPanel(Qt::Horizontal); }

void TKGraphicControl::centerOnPanel(Qt::Orientation direction)
{
    const TKBasePanel *panel = Panel();
    if (!panel)
        return;
    // Both halves are integer divisions: a panel 401 high and an object 51 high give 200 - 25 =
    // 175. An object larger than the panel gets a negative position.
    if (direction == Qt::Vertical)
        SetTop(panel->height() / 2 - m_height / 2);
    else
        SetLeft(panel->width() / 2 - m_width / 2);
    NotifyChanged();
}

// Copies the object through the streaming filer, places the copy 25 pixels below the original's
// top and brings it to the front. If the original was selected, the copy takes its place in the
// selection. A stream error is shown and ends the command.
void TKGraphicControl::CloneObject()
{
    TKBasePanel *panel = Panel();
    TKLabelObjectFiler filer;
    TKGraphicControl *copy = nullptr;
    try {
        copy = filer.DuplicateObject(this, parent(), panel);
    } catch (const EStreamError &e) {
        TKBasePanel::ShowCommandError(e.Message());
        return;
    }
    // Without a returned pointer the copy is looked for as the topmost object of this class. If
    // that turns out to be the original itself, no copy was found and nothing more is done.
    if (!copy)
        copy = LastSiblingOfSameClass();
    if (!copy || copy == this)
        return;
    // The sum stops at the integer limit instead of wrapping round, and SetBounds then holds it
    // within the allowed range.
    copy->SetTop(SaturatingAdd(m_top, 25));
    copy->BringToFront();
    if (panel) {
        panel->AfterClone();
        TKHandle *frame = panel->SelectionFrame();
        if (frame->IndexOfSelected(this) >= 0) {
            frame->RemoveFromSelection(this);
            frame->AddToSelection(copy);
        }
        panel->AttachObjects();
    }
    NotifyChanged();
}

TKGraphicControl *TKGraphicControl::LastSiblingOfSameClass() const
{
    if (!m_list)
        return nullptr;
    const auto &objects = m_list->Objects();
    // Searches from the end of the list, where BringToFront puts objects. Objects of derived
    // classes match as well, and the result can be this object.
    for (qsizetype i = objects.size() - 1; i >= 0; --i)
        if (objects[i]->metaObject()->inherits(metaObject()))
            return objects[i];
    return nullptr;
}

void TKGraphicControl::BringToFront()
{
    if (m_list) {
        m_list->MoveTo(this, m_list->Count() - 1);
        Invalidate();
    }
}

void TKGraphicControl::SendToBack()
{
    if (m_list) {
        m_list->MoveTo(this, 0);
        Invalidate();
    }
}

void TKGraphicControl::Invalidate()
{
    // Set before the checks below, so a change made while the object is hidden, loading or without
    // a panel is still remembered for the next paint.
    m_changedSincePaint = true;
    // An object being read repaints once, when it is loaded.
    TKBasePanel *panel = Panel();
    if (panel && m_visible && !m_loading)
        panel->InvalidateArea(PaintArea());
}

QRect TKGraphicControl::PaintArea() const
{
    const TRect r = BoundsRect();
    // A QRect built from two points includes both corners. Bounds of (10, 20, 110, 70) give (7,
    // 17) to (113, 73), which is 107 by 57 pixels.
    return QRect(QPoint(r.Left - 3, r.Top - 3), QPoint(r.Right + 3, r.Bottom + 3));
}

TInchRect TKGraphicControl::PrintRect(double xInch, double yInch) const
{
    const double ppi = ScreenPixelsPerInch();
    // Pixels become inches, then the offset is added: at 96 pixels per inch, a left of 48 and a
    // width of 96 with xInch 1 span 1.5 to 2.5. The sums are made in double so that large bounds
    // cannot overflow an int.
    return {m_left / ppi + xInch, m_top / ppi + yInch, (double(m_left) + m_width) / ppi + xInch,
            (double(m_top) + m_height) / ppi + yInch};
}

void TKGraphicControl::ChooseBackground(TColor current, const std::function<void(TColor)> &take)
{
    const std::optional<TColor> chosen = DialogKit::ChooseColor(current, DialogParent());
    // A cancelled dialog leaves the colour as it was and causes no repaint.
    if (!chosen)
        return;
    take(*chosen);
    Invalidate();
}

QWidget *TKGraphicControl::DialogParent() const
{
    if (const TKBasePanel *panel = Panel())
        return panel->window();
    if (auto *w = qobject_cast<QWidget *>(parent()))
        return w->window();
    return QApplication::activeWindow();
}
