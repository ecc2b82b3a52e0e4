/*
 * Opens the button's own menu at the pointer on a context-menu request; without one, QToolButton
 * handles the event.
 */
#include "framework/Spdpop.h"

#include <QContextMenuEvent>
#include <QMenu>

TPSpeedButton::TPSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
}

void TPSpeedButton::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu) {
        m_popupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QToolButton::contextMenuEvent(event);
}
