#pragma once

#include <QFrame>
#include <functional>

class QPainter;

// A panel whose painting is left entirely to its OnPaint handler: no
// bevel, caption or background of its own.
class TCanvasPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCanvasPanel(QWidget *parent = nullptr);

    std::function<void(TCanvasPanel *)> OnPaint;
    // The painter of the paint in progress; null outside OnPaint.
    QPainter *Canvas() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainter *m_painter = nullptr;
};
