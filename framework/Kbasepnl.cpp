#include "framework/Kbasepnl.h"

TKBasePanel::TKBasePanel(QWidget *parent) : QWidget(parent) {}

TKBasePanel::~TKBasePanel() = default;

void TKBasePanel::SetZoom(float zoom)
{
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zooming = true;
    m_zoom = zoom;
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
