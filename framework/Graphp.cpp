/*
 * Draws a captioned panel by hand and turns mouse events into click callbacks. Setters store a
 * value and request a repaint; paintEvent then wraps a painter in a canvas and passes it to
 * PaintPanel. There one rectangle shrinks from the outside in, through border, outer bevel, border
 * width and inner bevel, and what remains is filled and captioned. Press and release share
 * m_pressed to recognise a click.
 */
#include "framework/Graphp.h"

#include "platform/TCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

const QStringList &BorderStyleNames()
{
    static const QStringList names = {QStringLiteral("bsNone"), QStringLiteral("bsSingle")};
    return names;
}

TGraphicPanel::TGraphicPanel(QWidget *parent) : QWidget(parent)
{
    resize(185, 41);
    // Qt does not erase the background for an opaque widget, so the frames and the fill in
    // PaintPanel have to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGraphicPanel::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TGraphicPanel::SetColor(TColor color) { m_color = color; update(); }
void TGraphicPanel::SetAlignment(TAlignment a) { m_alignment = a; update(); }
void TGraphicPanel::SetBevelInner(TBevelCut b) { m_bevelInner = b; update(); }
void TGraphicPanel::SetBevelOuter(TBevelCut b) { m_bevelOuter = b; update(); }
void TGraphicPanel::SetBevelWidth(int w) { m_bevelWidth = w; update(); }
void TGraphicPanel::SetBorderWidth(int w) { m_borderWidth = w; update(); }

void TGraphicPanel::SetBorderStyle(TBorderStyle s)
{
    if (s == m_borderStyle)
        return;
    m_borderStyle = s;
    update();
}

// Until SetPanelFont is called, the font is derived anew from the widget's own font on each call,
// so it follows changes to that one.
TFont TGraphicPanel::PanelFont() const
{
    if (m_fontSet)
        return m_font;
    const QFont f = font();
    TFont t;
    t.SetName(f.family());
    // pixelSize() is -1 for a font specified in points, which is then converted through its point
    // size instead.
    if (f.pixelSize() > 0)
        t.SetHeight(-f.pixelSize());
    else
        t.SetSize(int(std::lround(f.pointSizeF())));
    TFontStyles style = 0;
    if (f.bold())
        style |= fsBold;
    if (f.italic())
        style |= fsItalic;
    t.SetStyle(style);
    t.SetColor(clWindowText);
    return t;
}

void TGraphicPanel::SetPanelFont(const TFont &font)
{
    m_font = font;
    m_fontSet = true;
    update();
}

// Shrinks r by width on each side, for the next frame to continue from. The right and bottom edges
// are made inclusive while drawing and restored afterwards: 0,0,185,41 with width 1 becomes
// 1,1,184,40, and width 0 leaves r unchanged.
void TGraphicPanel::DrawBevelFrames(TCanvas &canvas, TRect &r, TColor topColor,
                                    TColor bottomColor, int width)
{
    canvas.Pen.Width = 1;
    r.Right -= 1;
    r.Bottom -= 1;
    for (int i = 0; i < width; ++i) {
        canvas.Pen.Color = topColor;
        canvas.MoveTo(r.Left, r.Bottom);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Top);
        canvas.Pen.Color = bottomColor;
        canvas.LineTo(r.Right, r.Bottom);
        canvas.LineTo(r.Left - 1, r.Bottom);
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
        r.Bottom -= 1;
    }
    r.Right += 1;
    r.Bottom += 1;
}

TRect TGraphicPanel::PaintPanel(TCanvas &canvas, const TRect &client) const
{
    TRect r = client;
    if (m_borderStyle == bsSingle)
        DrawBevelFrames(canvas, r, clBlack, clBlack, 1);
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const TColor top = cut == bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor bottom = cut == bvRaised ? clBtnShadow : clBtnHighlight;
        DrawBevelFrames(canvas, r, top, bottom, m_bevelWidth);
    };
    bevel(m_bevelOuter);
    DrawBevelFrames(canvas, r, m_color, m_color, m_borderWidth);
    bevel(m_bevelInner);
    // Kept before r is narrowed to the caption's line, because the caller gets the whole interior.
    const TRect fill = r;
    canvas.SetBrushColor(m_color);
    canvas.FillRect(r);
    canvas.SetBrushStyle(bsClear);
    canvas.Font = PanelFont();
    const int lineHeight = canvas.TextHeight(QStringLiteral("W"));
    // Centres one line: an interior from 1 to 40 with line height 13 gives top 14 and bottom 27.
    r.Top = (r.Top + r.Bottom - lineHeight) / 2;
    r.Bottom = r.Top + lineHeight;
    unsigned flags = DT_EXPANDTABS | DT_VCENTER;
    if (m_alignment == taCenter)
        flags |= DT_CENTER;
    else if (m_alignment == taRightJustify)
        flags |= DT_RIGHT;
    canvas.DrawText(m_caption.left(255), r, flags);
    return fill;
}

void TGraphicPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TCanvas canvas(&p);
    PaintPanel(canvas, Rect(0, 0, width(), height()));
}

void TGraphicPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

void TGraphicPanel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TGraphicPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        if (OnClick)
            OnClick(this);
        emit Clicked(this);
    }
    QWidget::mouseReleaseEvent(event);
}

void TGraphicPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    // The base handler calls mousePressEvent, which sets m_pressed again, so the second release of
    // a double click also counts as a click.
    QWidget::mouseDoubleClickEvent(event);
}
