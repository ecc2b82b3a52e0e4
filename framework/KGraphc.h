#pragma once

#include "framework/ComponentStream.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TBaseReport;
class TCanvas;
class TKBasePanel;
class TPageObjectList;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during an input event.
using TShiftState = unsigned;
enum : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

using TNotifyEvent = std::function<void(QObject *sender)>;
using TMouseEvent = std::function<void(QObject *sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject *sender, TShiftState shift, int x, int y)>;

// Inch rectangle an object prints into.
struct TInchRect {
    double X1, Y1, X2, Y2;
};

// Base of every free object on a page. It is not a widget: its page's
// object list keeps it in z-order, and the host panel viewing that list
// paints it into the panel's surface and hands it the panel's mouse events
// at its bounds. The QObject parent is the owner (normally the main
// window); the list is set with SetObjectList (or SetParentPanel).
class TKGraphicControl : public QObject {
    Q_OBJECT
public:
    explicit TKGraphicControl(QObject *owner = nullptr);
    ~TKGraphicControl() override;

    // Streaming table: Tag, Left, Top, Width, Height, Cursor, Hint, Locked,
    // Unselectable. Subclasses inherit it in their own table.
    static const TTypeInfo &StaticTypeInfo();

    // The host panel (the "parent"): the one showing the object's list,
    // nullptr when none does.
    TKBasePanel *Panel() const;
    // The page's object list holding the object, nullptr when none.
    TPageObjectList *ObjectList() const { return m_list; }
    // Moves the object into `list` (on top of its z-order), or out of any.
    void SetObjectList(TPageObjectList *list);
    // The window the object's dialogs belong to and centre over: its
    // page's window, else its parent widget's, else the active one.
    QWidget *DialogParent() const;
    // Moves the object into the list `panel` shows (on top), or off any.
    void SetParentPanel(TKBasePanel *panel);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int v) { SetBounds(v, m_top, m_width, m_height); }
    void SetTop(int v) { SetBounds(m_left, v, m_width, m_height); }
    void SetWidth(int v) { SetBounds(m_left, m_top, v, m_height); }
    void SetHeight(int v) { SetBounds(m_left, m_top, m_width, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    // (Left, Top, Left + Width, Top + Height), within BoundsToRect's reach.
    TRect BoundsRect() const { return BoundsToRect(m_left, m_top, m_width, m_height); }
    // The bounds with the selection marks around them: what a repaint of
    // the object covers.
    QRect PaintArea() const;

    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    int Tag() const { return m_tag; }
    void SetTag(int tag);

    // The object's font. Changing it repaints and raises a change notice;
    // ParentFont tells whether it was taken over from the panel.
    const TFont &Font() const { return m_font; }
    TFont &Font() { return m_font; }
    void SetFont(const TFont &font) { m_font.Assign(font); }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v);

    bool Locked() const { return m_locked; }
    void SetLocked(bool value);
    bool Unselectable() const { return m_unselectable; }
    void SetUnselectable(bool value);

    // Zoom the bounds were last scaled to (1.0 = 100 %).
    float Zoom() const { return m_zoom; }
    // Takes over a zoom without rescaling (the panel's attach does this).
    void AssignZoom(float zoom) { m_zoom = zoom; }
    // Rescales the bounds to a new zoom; a zoom of 0 or below is refused.
    void SetObjectZoom(float z);
    // The bounds as SetObjectZoom(z) would make them, the object left as
    // it is; its own bounds for a zoom it refuses.
    TRect BoundsAtZoom(float z) const;

    // The canvas Paint draws on, in the object's own coordinates; only set
    // while the object paints.
    TCanvas *DrawCanvas() const { return m_drawCanvas; }

    // The context menu, built on first use (BuildObjectMenu).
    QMenu *ObjectMenu();
    QAction *LockedMenuItem() { ObjectMenu(); return m_lockedItem; }

    // When set, a double click runs it (sender = the panel) instead of
    // popping up the menu.
    TNotifyEvent EditHandler;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnDblClick;

    // Being read from a stream: bounds changes raise no notices, the
    // Locked and Unselectable writers only store.
    bool IsLoading() const { return m_loading; }
    void BeginLoading() { m_loading = true; }
    // Leaves the loading state without the work of Loaded.
    void EndLoading() { m_loading = false; }

    // --- operations a page object overrides ---
    // Called after the object was read, or by code that created it before
    // it goes to the panel's AddObject. Ends the loading state.
    virtual void Loaded();
    // Draws on DrawCanvas(); every override returns at once while
    // IsPaintSuppressed() and calls DrawSelectionMarks() last.
    virtual void Paint();
    // What Paint() would make before it copies a kept look, as work made
    // ready on the GUI thread (DrawCanvas() set as for Paint()) that may
    // run on another thread beside other objects' work: the panel has the
    // looks of many objects made at once. The work touches this object's
    // own state only. Empty when there is nothing to make ahead.
    virtual std::function<void()> LookWork();
    // The work LookWork gives must run on the GUI thread (beside the
    // others' work).
    virtual bool LookWorkOnGuiThread() const { return false; }
    virtual void BoundsChanged();
    // Runs each time the object menu is about to show.
    virtual void UpdatePopupMenu();
    // The panel's "Font" command hands the chosen font to every selected object.
    virtual void ApplyFont(const TFont &font);
    // Prints onto a report inside PrintRect(xInch, yInch).
    virtual void PrintObject(TBaseReport &report, double xInch, double yInch);
    // Fills the object menu: this class adds the twelve common entries;
    // overrides call it first and append their own.
    virtual void BuildObjectMenu(QMenu *menu);

    // Mouse entry points, coordinates relative to the object. They raise
    // the On... events, which the panel binds when it attaches the object.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();
    virtual void MouseLeave();

    // --- services ---
    // Paints the object into any canvas with its top-left corner at (x, y).
    void PaintToCanvas(TCanvas &canvas, int x, int y);
    // Used by the panel: paints with `canvas` already in object coordinates.
    void PaintOn(TCanvas &canvas);
    // Used by the panel: LookWork() for `canvas` in object coordinates.
    std::function<void()> LookWorkOn(TCanvas &canvas);
    // Invalidated since the panel last painted it. Whatever an object's
    // look is made from, its change invalidates it: an object unchanged
    // since has its look made (and should it not, Paint makes it).
    bool ChangedSincePaint() const { return m_changedSincePaint; }
    void NotifyChanged();
    bool IsPrinting() const;
    bool IsPaintSuppressed() const;
    void ShowPopup(int screenX, int screenY);
    void DrawSelectionMarks();
    void RequestFitSelection();
    void CenterVertically();
    void CenterHorizontally();
    void CloneObject();
    TKGraphicControl *LastSiblingOfSameClass() const;
    void BringToFront();
    void SendToBack();
    // Repaints the object's area of the panel.
    void Invalidate();
    // The "Background Color" command of the objects with a background of
    // their own: the colour dialog starts at `current`; on OK `take` stores
    // the chosen colour and makes the object opaque (each object by the
    // rules of its own properties), then the object repaints.
    void ChooseBackground(TColor current, const std::function<void(TColor)> &take);
    TInchRect PrintRect(double xInch, double yInch) const;

private:
    // A failure of the change notice of Locked or Unselectable, told in
    // the panels' error box, with or without a panel.
    void showFailure(const std::exception &e);
    void fontChanged();
    void centerOnPanel(Qt::Orientation direction);
    void runMenuCommand(int code);

    TPageObjectList *m_list = nullptr;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    QString m_hint;
    TCursor m_cursor = crDefault;
    int m_tag = 0;
    TFont m_font;
    bool m_parentFont = true;
    bool m_locked = false;
    bool m_unselectable = false;
    float m_zoom = 1.0f;
    TCanvas *m_drawCanvas = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QAction *m_lockedItem = nullptr;
    TRect m_savedBounds;
    bool m_inBoundsChanged = false;
    bool m_loading = false;
    bool m_changedSincePaint = true;
    // Runs `use` with `canvas` (in object coordinates, in the object's
    // font) as DrawCanvas().
    template <class Use> auto withDrawCanvas(TCanvas &canvas, Use use);

    friend class TKBasePanel;
};
