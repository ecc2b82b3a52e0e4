#pragma once

// A flat push button drawn on its parent's background: a small glyph at
// the left, a caption beside it, and a highlight while the pointer is over
// it (a rounded frame, an underlined caption, or nothing). Disabled, it
// draws a grey copy of its glyph and an embossed caption.

#include "platform/TFont.h"
#include "platform/TPicture.h"
#include "platform/Types.h"

#include <QWidget>
#include <functional>

class TCanvas;

enum THighlightStyle : uint8_t { wbhEllipse, wbhUnderline, wbhNone };

class TWispButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int HighlightStyle READ HighlightStyleValue WRITE SetHighlightStyleValue)
    Q_PROPERTY(int CaptionX READ CaptionX WRITE SetCaptionX)
    Q_PROPERTY(bool showing READ Showing WRITE SetShowing)
    Q_PROPERTY(int GlyphPosition READ GlyphPosition WRITE SetGlyphPosition)
    Q_PROPERTY(int Space READ Space WRITE SetSpace)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int RoundedCornerSize READ RoundedCornerSize WRITE SetRoundedCornerSize)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TWispButton(QWidget *parent = nullptr);

    THighlightStyle HighlightStyle() const { return m_highlightStyle; }
    void SetHighlightStyle(THighlightStyle style);
    // The glyph, also shown while the pointer is over the button.
    const TBitmap &BitmapOn() const { return m_bitmapOn; }
    void SetBitmapOn(const TBitmap &bitmap);
    // The glyph while the pointer is elsewhere; BitmapOn when empty.
    const TBitmap &BitmapOff() const { return m_bitmapOff; }
    void SetBitmapOff(const TBitmap &bitmap);
    // The glyph while disabled; a grey copy of BitmapOn when empty.
    const TBitmap &BitmapDisabled() const { return m_bitmapDisabled; }
    void SetBitmapDisabled(const TBitmap &bitmap);
    int CaptionX() const { return m_captionX; }
    void SetCaptionX(int x);
    // False: only the background is painted.
    bool Showing() const { return m_showing; }
    void SetShowing(bool on);
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor color);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor color);
    int GlyphPosition() const { return m_glyphPosition; }
    void SetGlyphPosition(int x);
    // Kept for the stored forms; takes no part in drawing.
    int Space() const { return m_space; }
    void SetSpace(int space);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // The button's own enabled state: while false it ignores the mouse and
    // draws its disabled look.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);
    int RoundedCornerSize() const { return m_cornerSize; }
    void SetRoundedCornerSize(int size);

    int Tag = 0;

    std::function<void(TWispButton *)> OnClick;
    std::function<void(TWispButton *)> OnMouseEnter;
    std::function<void(TWispButton *)> OnMouseLeave;
    std::function<void(TWispButton *, Qt::MouseButton)> OnMouseDown;
    std::function<void(TWispButton *, Qt::MouseButton)> OnMouseUp;
    std::function<void(TWispButton *, QPoint)> OnMouseMove;

    // The state the look follows.
    bool MouseInside() const { return m_mouseInside; }
    bool Pressed() const { return m_pressed; }
    // The generated disabled glyph.
    const TBitmap &GrayGlyph() const { return m_grayGlyph; }

    // The whole button drawn into `canvas` at its own size.
    void PaintTo(TCanvas &canvas);

    // Draws `bitmap` with its top-left corner at (x, y); pixels of
    // `keyColor` leave the canvas as it was.
    static void DrawGlyphTransparent(TCanvas &canvas, const TBitmap &bitmap, int x, int y,
                                     TColor keyColor);
    // `target` := a grey copy of `source`: by the sum of red, green and
    // blue, white, button highlight, button shadow or black; pixels of the
    // key colour (the top-left one) stay.
    static void MakeDisabledGlyph(TBitmap &target, const TBitmap &source);

signals:
    void Clicked(TWispButton *button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QSize sizeHint() const override { return QSize(100, 25); }

private:
    int HighlightStyleValue() const { return m_highlightStyle; }
    void SetHighlightStyleValue(int v);
    void glyphsChanged();
    // Stores a new value and repaints; an equal value changes nothing.
    template <typename T>
    void assignAndRepaint(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }
    TColor backgroundColor() const;
    // Text word-wrapped and left-aligned in r, centred vertically when it
    // needs less height.
    void drawTheText(TCanvas &canvas, TRect r, const QString &text);
    bool captionTooWide(TCanvas &canvas, const TRect &r, const QString &text) const;

    THighlightStyle m_highlightStyle = wbhEllipse;
    TBitmap m_bitmapOn, m_bitmapOff, m_bitmapDisabled, m_grayGlyph;
    int m_captionX = 25;
    bool m_showing = true;
    TColor m_borderColor = clBlack;
    TColor m_shadowColor = 0x808080;
    int m_glyphPosition = 10;
    int m_space = 10;
    QString m_caption = QStringLiteral("Wisp Button");
    bool m_enabled = true;
    TFont m_font;
    int m_cornerSize = 20;

    bool m_mouseInside = false;
    bool m_pressed = false;
    int m_pressOffset = 0;
    bool m_clickPending = false;  // a left press on the enabled button
};
