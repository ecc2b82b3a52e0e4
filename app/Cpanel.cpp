/*
 * Hands each paint to the OnPaint handler, if set, and lends it a painter for that call.
 */
#include "app/Cpanel.h"

#include <QPainter>

TCanvasPanel::TCanvasPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
}

void TCanvasPanel::paintEvent(QPaintEvent *)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    m_painter = &painter;
    OnPaint(this);
    m_painter = nullptr;
}
