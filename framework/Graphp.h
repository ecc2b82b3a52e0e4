#pragma once

#include "platform/TFont.h"
#include "platform/Types.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class TCanvas;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised };
enum TBorderStyle : uint8_t { bsNone, bsSingle };
// The names page objects store their BorderStyle with: "bsNone", "bsSingle".
const QStringList &BorderStyleNames();

// A panel look-alike: bevels, border, fill and one line of caption. Used
// as the clickable cells of the time grid and as framed areas.
class TGraphicPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Alignment READ AlignmentValue WRITE SetAlignmentValue)
    Q_PROPERTY(int BevelInner READ BevelInnerValue WRITE SetBevelInnerValue)
    Q_PROPERTY(int BevelOuter READ BevelOuterValue WRITE SetBevelOuterValue)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
public:
    explicit TGraphicPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment a);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut b);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut b);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int w);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle s);
    // The caption font; unless set, the widget's own font in window text.
    TFont PanelFont() const;
    void SetPanelFont(const TFont &font);

    int Tag = 0;

    std::function<void(TGraphicPanel *)> OnClick;
    std::function<void(TGraphicPanel *)> OnDblClick;
    // The resize notification; no handler by default.
    std::function<void(TGraphicPanel *)> OnResize;

    // Paints the panel into `canvas` over `client` and returns the fill
    // area left inside the frames.
    TRect PaintPanel(TCanvas &canvas, const TRect &client) const;
    // Frames of `width` pixels: top and left in topColor, bottom and right
    // in bottomColor; `r` shrinks by `width` on each side.
    static void DrawBevelFrames(TCanvas &canvas, TRect &r, TColor topColor, TColor bottomColor,
                                int width);

signals:
    void Clicked(TGraphicPanel *panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QSize sizeHint() const override { return QSize(185, 41); }

private:
    int AlignmentValue() const { return m_alignment; }
    void SetAlignmentValue(int v) { SetAlignment(TAlignment(std::clamp(v, 0, 2))); }
    int BevelInnerValue() const { return m_bevelInner; }
    void SetBevelInnerValue(int v) { SetBevelInner(TBevelCut(std::clamp(v, 0, 2))); }
    int BevelOuterValue() const { return m_bevelOuter; }
    void SetBevelOuterValue(int v) { SetBevelOuter(TBevelCut(std::clamp(v, 0, 2))); }

    QString m_caption;
    TColor m_color = clBtnFace;
    TAlignment m_alignment = taCenter;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    TBorderStyle m_borderStyle = bsNone;
    TFont m_font;
    bool m_fontSet = false;
    bool m_pressed = false;
};
