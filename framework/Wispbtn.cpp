/*
 * Paints a flat button with a glyph and a caption that follow the pointer, and turns a left press
 * and release inside it into a click. The mouse handlers and SetEnabled keep the shared state:
 * hover, press, a one-pixel press offset and the pending click. PaintTo reads that state and the
 * properties without changing them, so whoever changes them asks for a repaint with update(). The
 * bitmap setters go through glyphsChanged, which prepares the grey glyph before a disabled button
 * needs it.
 */
#include "framework/Wispbtn.h"

#include "platform/TCanvas.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TWispButton::TWispButton(QWidget *parent) : QWidget(parent)
{
    resize(100, 25);
    // The button paints its whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive without a button held, so that mouseMoveEvent can bring back the hover
    // look when the button is enabled again under a pointer that never left.
    setMouseTracking(true);
}

// --- properties ------------------------------------------------------------------

void TWispButton::SetHighlightStyle(THighlightStyle style) { assignAndRepaint(m_highlightStyle, style); }

void TWispButton::SetHighlightStyleValue(int v)
{
    // Out-of-range numbers land on the nearest style: -1 becomes 0 and 7 becomes 2.
    SetHighlightStyle(THighlightStyle(std::clamp(v, 0, 2)));
}

void TWispButton::SetBitmapOn(const TBitmap &bitmap)
{
    m_bitmapOn.Assign(bitmap);
    glyphsChanged();
}

void TWispButton::SetBitmapOff(const TBitmap &bitmap)
{
    m_bitmapOff.Assign(bitmap);
    glyphsChanged();
}

void TWispButton::SetBitmapDisabled(const TBitmap &bitmap)
{
    m_bitmapDisabled.Assign(bitmap);
    glyphsChanged();
}

void TWispButton::glyphsChanged()
{
    // With both bitmaps set the grey copy is left as it is, since PaintTo then prefers
    // m_bitmapDisabled. Clearing that bitmap through its setter comes back here and rebuilds the
    // copy.
    if (!m_bitmapOn.Empty() && m_bitmapDisabled.Empty())
        MakeDisabledGlyph(m_grayGlyph, m_bitmapOn);
    else if (m_bitmapOn.Empty())
        m_grayGlyph = TBitmap(); // nothing left to grey
    update();
}

void TWispButton::SetCaptionX(int x) { assignAndRepaint(m_captionX, x); }

void TWispButton::SetShowing(bool on) { assignAndRepaint(m_showing, on); }

void TWispButton::SetBorderColor(TColor color) { assignAndRepaint(m_borderColor, color); }

void TWispButton::SetShadowColor(TColor color) { assignAndRepaint(m_shadowColor, color); }

void TWispButton::SetGlyphPosition(int x) { assignAndRepaint(m_glyphPosition, x); }

void TWispButton::SetSpace(int space) { assignAndRepaint(m_space, space); }

void TWispButton::SetCaption(const QString &caption) { assignAndRepaint(m_caption, caption); }

void TWispButton::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // A button disabled under the pointer drops its hover look at once.
    m_mouseInside = false;
    m_pressed = false;
    m_pressOffset = 0;
    // Forgets a press under way, so enabling the button again before the release does not produce
    // a click.
    m_clickPending = false;
    update();
}

void TWispButton::SetFont(const TFont &font)
{
    if (font == m_font)
        return;
    m_font.Assign(font);
    update();
}

void TWispButton::SetRoundedCornerSize(int size) { assignAndRepaint(m_cornerSize, size); }

// --- mouse -----------------------------------------------------------------------

void TWispButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_enabled)
        return;
    m_mouseInside = true;
    // m_pressed outlives a leave, so a pointer that returns with the press still on gets the
    // pressed offset back.
    m_pressOffset = m_pressed ? 1 : 0;
    update();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TWispButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_enabled)
        return;
    m_mouseInside = false;
    m_pressOffset = 0;
    update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TWispButton::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_enabled)
        return;
    const QPoint at = event->position().toPoint();
    // The rectangle is checked because Qt keeps sending moves from outside the widget while a
    // button is held.
    if (!m_mouseInside && rect().contains(at)) {
        m_mouseInside = true;
        update();
    }
    if (OnMouseMove)
        OnMouseMove(this, at);
}

void TWispButton::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Reset before the enabled test, so that a press on a disabled button leaves no older press or
    // click behind.
    m_pressed = false;
    m_clickPending = false;
    if (!m_enabled)
        return;
    m_mouseInside = true;
    m_pressed = true;
    m_pressOffset = 1;
    // Any mouse button gives the pressed look, but only the left one can lead to a click.
    m_clickPending = event->button() == Qt::LeftButton;
    update();
    if (OnMouseDown)
        OnMouseDown(this, event->button());
}

void TWispButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_enabled)
        return;
    m_pressed = false;
    m_pressOffset = 0;
    update();
    if (OnMouseUp)
        OnMouseUp(this, event->button());
    // Worked out after OnMouseUp, whose handler can cancel the click through SetEnabled, and
    // before the pending flag is cleared. A release outside the rectangle gives no click.
    const bool click = m_clickPending && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_clickPending = false;
    // The handlers above may have disabled the button.
    if (click && m_enabled) {
        if (OnClick)
            OnClick(this);
        // Emitted even when OnClick has just disabled the button.
        emit Clicked(this);
    }
}

// --- drawing ---------------------------------------------------------------------

TColor TWispButton::backgroundColor() const
{
    return FromQColor(palette().color(QPalette::Window));
}

void TWispButton::DrawGlyphTransparent(TCanvas &canvas, const TBitmap &bitmap, int x, int y,
                                       TColor keyColor)
{
    if (bitmap.Empty() || !canvas.Painter())
        return;
    // ARGB32 gives the pixels an alpha channel to clear; the edits go to this image and leave the
    // bitmap as it was.
    QImage glyph = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    // Colours are compared without their alpha byte. A match becomes 0, which is fully
    // transparent.
    const QRgb key = ToQColor(keyColor).rgb() & 0xFFFFFF;
    for (int row = 0; row < glyph.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(glyph.scanLine(row));
        for (int col = 0; col < glyph.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key)
                line[col] = 0;
    }
    canvas.Painter()->drawImage(x, y, glyph);
}

void TWispButton::MakeDisabledGlyph(TBitmap &target, const TBitmap &source)
{
    if (source.Empty()) {
        target.Clear();
        return;
    }
    QImage grey = source.Image().convertToFormat(QImage::Format_RGB32);
    // The top-left pixel marks the background. Its colour is left unchanged, because PaintTo takes
    // the key from the same pixel of the grey copy.
    const QRgb key = grey.pixel(0, 0) & 0xFFFFFF;
    const QRgb white = 0xFFFFFF;
    const QRgb highlight = ToQColor(clBtnHighlight).rgb() & 0xFFFFFF;
    const QRgb shadow = ToQColor(clBtnShadow).rgb() & 0xFFFFFF;
    const QRgb black = 0;
    for (int row = 0; row < grey.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(row));
        for (int col = 0; col < grey.width(); ++col) {
            const QRgb p = line[col] & 0xFFFFFF;
            if (p == key)
                continue;
            // The sum runs from 0 to 765 and picks one of four tones: (70,70,70) gives 210 and
            // turns white, (50,50,50) gives 150 and the highlight, (30,30,30) gives 90 and the
            // shadow, (20,20,20) gives 60 and black.
            const int sum = qRed(p) + qGreen(p) + qBlue(p);
            const QRgb to = sum >= 206 ? white : sum >= 128 ? highlight : sum >= 69 ? shadow : black;
            line[col] = 0xFF000000 | to;
        }
    }
    target.SetImage(grey);
}

bool TWispButton::captionTooWide(TCanvas &canvas, const TRect &r, const QString &text) const
{
    return r.Right - r.Left < canvas.TextWidth(text);
}

void TWispButton::drawTheText(TCanvas &canvas, TRect r, const QString &text)
{
    // Measuring works on a copy, because r must keep the full room for the centring below.
    TRect measured = r;
    canvas.DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int need = measured.Bottom - measured.Top;
    const int room = r.Bottom - r.Top;
    if (need < room) {
        // With 40 pixels of room and 26 needed, top and bottom each move in by 7. Text taller than
        // the room starts at the top edge.
        r.Top += (room - need) / 2;
        r.Bottom -= (room - need) / 2;
    }
    canvas.DrawText(text, r, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
}

void TWispButton::PaintTo(TCanvas &canvas)
{
    const int w = width(), h = height(), corner = m_cornerSize;
    const int off = m_pressOffset;
    const TColor back = backgroundColor();

    int glyphX = m_glyphPosition + off;
    int glyphY = (h - m_bitmapOn.Height()) / 2 + off;
    // Hovering lifts the glyph by one pixel and the press offset cancels that: at position 4 it
    // stands at 4 at rest, 3 under the pointer and 4 again when pressed.
    if (m_mouseInside) {
        --glyphX;
        --glyphY;
    }

    canvas.SetBrush(TBrush{back, bsSolid, nullptr});
    canvas.Font = m_font;
    canvas.Pen = TPen{};
    canvas.Pen.Width = 1;
    // The background is still filled, since WA_OpaquePaintEvent means that Qt does not erase it
    // first.
    if (!m_showing) {
        canvas.FillRect(Rect(0, 0, w, h));
        return;
    }

    auto outline = [&](int l, int t, int r, int b, TColor color) {
        canvas.Pen.Color = color;
        canvas.RoundRect(l, t, r, b, corner, corner);
    };
    switch (m_highlightStyle) {
    case wbhEllipse:
        canvas.FillRect(Rect(0, 0, w, h));
        if (!m_mouseInside) {
            outline(0, 0, w - 1, h - 1, back);
            outline(1, 1, w, h, back);
            outline(2, 2, w - 1, h - 1, back);
        } else if (!m_pressed) {
            // The shadow goes first, one pixel right and down, so that the border drawn next lies
            // over it.
            outline(1, 1, w, h, m_shadowColor);
            outline(0, 0, w - 1, h - 1, m_borderColor);
            outline(1, 1, w - 2, h - 2, back);
        } else {
            outline(0, 0, w - 1, h - 1, back);
            // Pressed, the border itself moves to where the shadow was, and no shadow is drawn.
            outline(1, 1, w, h, m_borderColor);
            outline(2, 2, w - 1, h - 1, back);
        }
        break;
    case wbhUnderline:
        canvas.FillRect(Rect(0, 0, w, h));
        if (m_mouseInside)
            canvas.Font.SetStyle(canvas.Font.Style() | fsUnderline);
        break;
    case wbhNone:
        canvas.FillRect(Rect(0, 0, w, h));
        break;
    }

    // Disabled takes its own bitmap or else the grey copy, hover takes the on bitmap, and rest
    // takes the off bitmap or else the on bitmap. The choice may be empty, so that is tested
    // before its corner pixel is read as the key colour.
    const TBitmap *glyph = nullptr;
    if (!m_enabled)
        glyph = m_bitmapDisabled.Empty() ? &m_grayGlyph : &m_bitmapDisabled;
    else if (m_mouseInside)
        glyph = &m_bitmapOn;
    else
        glyph = m_bitmapOff.Empty() ? &m_bitmapOn : &m_bitmapOff;
    if (!glyph->Empty())
        DrawGlyphTransparent(canvas, *glyph, glyphX, glyphY, glyph->Pixel(0, 0));

    canvas.SetBrushStyle(bsClear);
    canvas.SetBkMode(bkTransparent);
    // The caption moves like the glyph: one pixel up and left while hovering, back when pressed.
    const int d = (m_mouseInside && !m_pressed) ? 0 : 1;
    // The shift moves both sides, so the width stays the same in every state. With w 100, corner
    // 10 and m_captionX 30 it is 65 pixels, and an enabled caption wider than that is wrapped.
    const TRect captionRect = Rect(m_captionX + d, d, w - corner / 2 + d, h + d);
    const int textY = (h - canvas.TextHeight(m_caption)) / 2 + d;
    if (!m_enabled) {
        // The light copy goes first, one pixel right and down, so that the shadow-coloured text
        // lies on top and looks engraved.
        canvas.Font.SetColor(clBtnHighlight);
        canvas.TextOut(m_captionX + d + 1, textY + 1, m_caption);
        canvas.Font.SetColor(clBtnShadow);
        canvas.TextOut(m_captionX + d, textY, m_caption);
    } else if (captionTooWide(canvas, captionRect, m_caption)) {
        drawTheText(canvas, captionRect, m_caption);
    } else {
        canvas.TextOut(m_captionX + d, textY, m_caption);
    }
}

void TWispButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TCanvas canvas(&p);
    PaintTo(canvas);
}
