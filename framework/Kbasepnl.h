#pragma once

#include "framework/KGraphc.h"
#include "framework/KHandle.h"
#include "framework/ObjectList.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QAction;

enum TLabelShapeType : uint8_t { lsRectangle, lsRoundRect, lsEllipse };
enum TGridSize : uint8_t { gs4x4, gs8x8 };

// Panel that hosts page objects: z-order, selection, rubber band,
// draw-new-object mode, zoom and change notices. It shows one object list
// (its own, or a document's given to ViewObjectList), in z-order (index 0
// at the bottom); it paints the objects after its own Paint and routes its
// mouse and key input to them and to its selection frame.
class TKBasePanel : public QWidget {
    Q_OBJECT
public:
    explicit TKBasePanel(QWidget *parent = nullptr);
    ~TKBasePanel() override;

    // True: presses select, move and resize objects; false: a dragged
    // rectangle is handed to CreateObjectInRect.
    bool Pointing() const { return m_pointing; }
    void SetPointing(bool pointing) { m_pointing = pointing; }

    float Zoom() const { return m_zoom; }
    // Rescales the panel and every object; a zoom of 0 or below is refused.
    virtual void SetZoom(float zoom);

    // While set, painting of the panel and every page object is skipped.
    bool PaintSuppressed = false;
    // While set, LabelChanged raises nothing.
    bool ChangeNoticesMuted = false;
    // While set, page objects send no change notices.
    bool Printing = false;
    bool DrawOutline = false;
    // Whether destroying this panel deletes the object clipboard file. Only
    // the main page should; a short-lived preview page sets it false.
    bool DeleteClipboardOnDestroy = true;

    std::function<void()> LabelChangedEvent;
    std::function<void(const TRect &)> DroppedObjectEvent;
    // A double click on the background.
    std::function<void()> OnDblClick;
    void LabelChanged();

    // --- the objects ---
    // The list shown: the panel's own until ViewObjectList gives another
    // (nullptr goes back to the own one). The panel frees the objects of
    // its own list when it goes; another list's objects are its owner's.
    TPageObjectList &ObjectList() const { return *m_list; }
    void ViewObjectList(TPageObjectList *list);
    // Page objects in z-order, index 0 at the bottom.
    const QList<TKGraphicControl *> &Objects() const { return m_list->Objects(); }
    int ObjectCount() const { return m_list->Count(); }
    TKGraphicControl *Object(int i) const { return m_list->Object(i); }
    int IndexOfObject(const TKGraphicControl *object) const { return m_list->IndexOf(object); }
    // The objects and the selection frame.
    int ControlCount() const { return ObjectCount() + 1; }
    void MoveObjectTo(TKGraphicControl *object, int index);
    void BringObjectToFront(TKGraphicControl *object);
    void SendObjectToBack(TKGraphicControl *object);

    TKHandle *SelectionFrame() const { return m_frame.get(); }
    // The owner new objects are named against: the parent widget (the main
    // window), or the panel itself when it has none; SetOwner overrides.
    QObject *Owner() const;
    void SetOwner(QObject *owner) { m_owner = owner; }

    void AttachObject(TKGraphicControl *object);
    void AttachObjects();
    bool IsObjectAt(int x, int y) const;
    // Marks `area` (an object's paint area) to be painted again.
    void InvalidateArea(const QRect &area);
    // Adopts a newly created (and Loaded) object drawn into `rect`.
    void AddObject(TKGraphicControl *object, const TRect &rect);
    // Prefix and the first number 1..1000 the owner has no component for;
    // empty when all are taken.
    QString UniqueObjectName(const QString &prefix) const;
    void SelectInRect(const TRect &rect);
    void ClearObjects();
    // Asks for a refit of the selection frame once pending events ran.
    void PostFitSelection();
    virtual void AfterClone() {}

    // --- commands ---
    // Codes: 0 cut, 1 copy, 2 paste, 3 delete.
    void ObjectCommand(TKGraphicControl *object, int code);
    void SelectionCommand(int code);
    QMenu *PanelMenu() const { return m_panelMenu; }
    void UpdatePanelMenu();
    void BringSelectionToFrontCmd();
    void SendSelectionToBackCmd();
    void AlignLeftCmd();
    void AlignRightCmd();
    void AlignTopsCmd();
    void AlignBottomsCmd();
    void CenterVerticallyCmd();
    void CenterHorizontallyCmd();
    void LockAllCmd();
    void UnlockAllCmd();
    void MarkAllSelectableCmd();
    void MarkAllUnselectableCmd();
    void SelectAllCmd();
    void FontCmd();
    // The font the "Font" command starts from.
    TFont PanelFont;

    // The object clipboard file, shared by every panel of the program.
    QString ClipboardFileName() const;
    QString TempFileName() const;
    int64_t LastPasteTick() const { return m_lastPasteTick; }

    // --- look ---
    TLabelShapeType Shape() const { return m_shape; }
    void SetShape(TLabelShapeType shape);
    TGridSize GridSize() const { return m_gridSize; }
    void SetGridSize(TGridSize size);
    bool ShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool show);
    bool SnapToGrid() const { return m_snapToGrid; }
    void SetSnapToGrid(bool snap);
    // Background pictures, stretched over the panel.
    void SetPicture(std::shared_ptr<const TGraphic> picture);
    void SetColorPicture(std::shared_ptr<const TGraphic> picture);

    // The cursor shown over the panel ("screen cursor").
    TCursor ScreenCursor() const { return m_screenCursor; }
    void SetScreenCursor(TCursor cursor);

    // --- input, in panel coordinates (the object and frame handlers
    //     forward here) ---
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void KeyDown(int &key, TShiftState shift);
    virtual void DblClick();

    // Handlers bound to the objects and the frame (coordinates relative
    // to the sender).
    virtual void ObjectMouseDown(QObject *sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void ObjectMouseMove(QObject *sender, TShiftState shift, int x, int y);
    virtual void ObjectMouseUp(QObject *sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void ObjectDblClick(QObject *sender);
    void FrameMouseDown(QObject *sender, TMouseButton button, TShiftState shift, int x, int y);
    void FrameKeyDown(QObject *sender, int &key, TShiftState shift);

    // Capture: the receiver of every mouse event until the buttons go up.
    enum class TCaptureKind { None, Panel, Frame, Object };
    void SetCaptureToFrame();
    void ReleaseFrameCapture();
    bool FrameHasCapture() const { return m_captureKind == TCaptureKind::Frame; }
    bool FrameHasFocus() const { return m_frameFocus && hasFocus(); }
    void GiveFrameFocus();

    // Shift state of the input event being handled.
    TShiftState CurrentShift() const { return m_currentShift; }
    bool RubberBandActive() const { return m_rubberBandActive; }
    TRect RubberBandRect() const { return m_rubberBandRect; }
    static TRect NormalizeRect(const TRect &r);
    // Paints the objects in z-order into `painter` (panel coordinates).
    void PaintObjects(QPainter &painter);
    // Only the objects whose paint area meets `region`.
    void PaintObjects(QPainter &painter, const QRegion &region);

protected:
    // Hook for a rectangle drawn in draw-new-object mode (panel pixels).
    virtual void CreateObjectInRect(const TRect &r);
    // The panel's own painting under the objects.
    virtual void Paint(TCanvas &canvas);
    // What the paint under way must cover (panel coordinates): the paint
    // event's region, the whole panel outside a paint event.
    QRegion PaintRegion() const;
    // Lets the user pick a font and its colour in the program's font
    // dialog; true when confirmed.
    virtual bool ChooseFont(TFont &font);
    // The text of a failed command (a damaged clipboard file, a folder
    // that cannot be written) in an error box captioned with the program's
    // name. It needs no panel: an object off any page tells its failures
    // the same way.
    static void ShowCommandError(const QString &message);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TKGraphicControl;
    friend class TKHandle;
    friend class TPageObjectList;

    void buildPanelMenu();
    // The visible objects in z-order, or only those meeting `region`.
    void paintObjects(QPainter &painter, const QRegion *region);
    // An object leaves the list shown: out of the selection and the capture.
    void objectLeaving(TKGraphicControl *object);
    void freeObject(TKGraphicControl *object);
    void paste();
    // The four align commands: line the selection up on the edge of its
    // outermost object on that side.
    enum class TAlignEdge { Left, Right, Top, Bottom };
    void alignSelection(TAlignEdge edge);
    void centerSelection(void (TKGraphicControl::*center)());
    TKGraphicControl *objectAt(int x, int y) const;
    // Sends a button event to whatever lies at (x, y) below the frame.
    void dispatchBelowFrame(TMouseButton button, bool down, TShiftState shift, int x, int y);
    void dispatchPress(TMouseButton button, TShiftState shift, int x, int y, bool dbl);
    void updateHover(QObject *target);
    TShiftState shiftOf(const QMouseEvent *event) const;

    bool m_pointing = true;
    float m_zoom = 1.0f;
    bool m_zooming = false;
    std::unique_ptr<TPageObjectList> m_ownList;
    TPageObjectList *m_list = nullptr;
    std::unique_ptr<TKHandle> m_frame;
    QPointer<QObject> m_owner;
    QMenu *m_panelMenu = nullptr;
    QList<QAction *> m_menuItems;
    bool m_rubberBandActive = false;
    TRect m_rubberBandRect;
    int64_t m_lastPasteTick = 0;
    TLabelShapeType m_shape = lsRoundRect;
    TGridSize m_gridSize = gs4x4;
    bool m_showGrid = false;
    bool m_snapToGrid = false;
    std::shared_ptr<const TGraphic> m_picture;
    std::shared_ptr<const TGraphic> m_colorPicture;
    TCursor m_screenCursor = crDefault;
    TCaptureKind m_captureKind = TCaptureKind::None;
    QPointer<TKGraphicControl> m_captureObject;
    QPointer<QObject> m_hover;
    bool m_frameFocus = false;
    TShiftState m_currentShift = 0;
    QPoint m_lastMousePos;
    bool m_fitPosted = false;
    // Areas marked since the last paint (see InvalidateArea).
    int m_areasMarked = 0;
    // Set while an object's own menu command runs: objects freed then are
    // deleted once the menu has returned.
    int m_menuCommandDepth = 0;
    QPainter *m_paintPainter = nullptr;
    const QRegion *m_paintRegion = nullptr;
    bool m_destroying = false;
};
