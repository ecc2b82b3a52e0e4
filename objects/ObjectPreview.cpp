/*
 * Sets up a panel that takes no focus or context menu and whose mouse and key handlers only ignore
 * their events.
 */
#include "objects/ObjectPreview.h"

#include <QKeyEvent>
#include <QMouseEvent>

TObjectPreviewPanel::TObjectPreviewPanel(QWidget *parent) : TKBasePanel(parent)
{
    DeleteClipboardOnDestroy = false;
    SetShape(lsRectangle);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Not calling the base handler keeps the panel inactive; Qt then offers the ignored event to the
// parent.
void TObjectPreviewPanel::mousePressEvent(QMouseEvent *event) { event->ignore(); }
void TObjectPreviewPanel::mouseMoveEvent(QMouseEvent *event) { event->ignore(); }
void TObjectPreviewPanel::mouseReleaseEvent(QMouseEvent *event) { event->ignore(); }
void TObjectPreviewPanel::mouseDoubleClickEvent(QMouseEvent *event) { event->ignore(); }
void TObjectPreviewPanel::keyPressEvent(QKeyEvent *event) { event->ignore(); }
