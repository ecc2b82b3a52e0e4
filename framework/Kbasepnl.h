#pragma once

#include "platform/Types.h"

#include <QWidget>
#include <functional>

// Panel that hosts page objects: z-order, selection, rubber band,
// draw-new-object mode, zoom and change notices.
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

    std::function<void()> LabelChangedEvent;
    std::function<void(const TRect &)> DroppedObjectEvent;
    void LabelChanged();

protected:
    // Hook for a rectangle drawn in draw-new-object mode (panel pixels).
    virtual void CreateObjectInRect(const TRect &r);

private:
    bool m_pointing = true;
    float m_zoom = 1.0f;
    bool m_zooming = false;
};
