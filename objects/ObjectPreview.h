#pragma once

#include "framework/Kbasepnl.h"

// A host panel that only shows its objects: the previews and samples of
// the object dialogs. It takes no input, so nothing on it is selected,
// moved or given a menu, and it leaves the object clipboard alone.
class TObjectPreviewPanel : public TKBasePanel {
    Q_OBJECT
public:
    explicit TObjectPreviewPanel(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
