#pragma once

#include <QPointer>
#include <QToolButton>

#include <QMenu>

// A speed button that can carry a context menu of its own.
class TPSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TPSpeedButton(QWidget *parent = nullptr);

    QMenu *PopupMenu() const { return m_popupMenu.data(); }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QMenu> m_popupMenu;
};
