#pragma once

#include "framework/Derived.h"
#include "framework/Graphp.h"
#include "framework/KGraphc.h"
#include "objects/DrawnLook.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"

#include <QPoint>
#include <QString>
#include <optional>
#include <tuple>

class QAction;
class QWidget;

// Scoped: the 3D label's shadow directions use the same value names.
enum class TShadowOrientation : uint8_t { sdNone, sdRight, sdLeft, sdDownRight, sdDownLeft, sdDown };
enum TSurfaceType : uint8_t { stNormal, stBrushTransparent, stBrushImage, stGradientFill };
enum TFillDirection : uint8_t { gdUp, gdDown, gdLeft, gdRight };

// One line of display lettering whose glyph outlines clip a fill: the
// font colour, nothing, a tiled texture or a 256-band gradient, with a
// solid shadow behind the letters and a stroked outline on top.
class TKSuperText : public TKGraphicControl {
    Q_OBJECT
public:
    explicit TKSuperText(QObject *owner = nullptr);
    // A new object as the super-text tool places it: framed, white, opaque.
    static TKSuperText *CreateBoxed(QObject *owner);
    ~TKSuperText() override;

    static const TTypeInfo &StaticTypeInfo();

    // --- stored properties ---
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int value);
    TShadowOrientation ShadowOrientation() const { return m_shadowOrientation; }
    void SetShadowOrientation(TShadowOrientation value);
    TColor Shadowcolor() const { return m_shadowColor; }
    void SetShadowcolor(TColor value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool ControlTransparent() const { return m_controlTransparent; }
    void SetControlTransparent(bool value);
    TColor BGColor() const { return m_bgColor; }
    void SetBGColor(TColor value);
    QString Caption() const { return m_caption; }
    // Raises the change notice only: whoever changes the caption measures
    // and repaints afterwards.
    void SetCaption(const QString &value);
    TFillDirection FillDirection() const { return m_fillDirection; }
    void SetFillDirection(TFillDirection value);
    TColor GradientToColor() const { return m_gradientToColor; }
    void SetGradientToColor(TColor value);
    TColor GradientFromColor() const { return m_gradientFromColor; }
    void SetGradientFromColor(TColor value);
    // The texture tile. Setting copies the given picture, or empties the
    // texture when given none or an empty one; it does not repaint.
    const TBitmap &Image() const { return m_image; }
    void SetImage(const TBitmap *picture);
    TColor OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(TColor value);
    TPenStyle OutlineStyle() const { return m_outlineStyle; }
    void SetOutlineStyle(TPenStyle value);
    int OutlineWidth() const { return m_outlineWidth; }
    void SetOutlineWidth(int value);
    TSurfaceType SurfaceType() const { return m_surfaceType; }
    void SetSurfaceType(TSurfaceType value);
    // Full path of the texture file last chosen in the texture browser.
    QString LastBitmapFileNameandPath;

    // --- page-object operations ---
    void Paint() override;
    std::function<void()> LookWork() override;
    void BoundsChanged() override;
    void UpdatePopupMenu() override;
    void ApplyFont(const TFont &font) override;
    void PrintObject(TBaseReport &report, double xInch, double yInch) override;
    void BuildObjectMenu(QMenu *menu) override;
    virtual void ChooseFont();

    void ChooseBackgroundColor();
    void ToggleTransparent();
    void ToggleBorder();
    // The editing cycle through the properties dialog.
    void EditProperties();

    // Measures the caption and places the letters and the shadow; does
    // nothing unless the layout is dirty.
    void CalculateLayout(TCanvas &canvas);
    // Width and height of the caption in the unzoomed font.
    QSize CaptionExtent() const;
    // Resizes the object around its caption (grows and shrinks).
    void FitToText();
    void CopySettingsFrom(const TKSuperText &source);

    // --- drawing ---
    // The gradient, Width x Height pixels of the current colours and
    // direction: made when first painted (or asked for) and made again
    // only after one of those changed, so reading a document makes none.
    const TBitmap &GradientBitmap() const;
    // How many times this object has made its gradient.
    int GradientBuilds() const { return m_gradient.Builds(); }
    // Lays the texture or the gradient through the canvas's path (the
    // glyph outlines).
    virtual void FillSurface(TCanvas &canvas);
    // Covers the object's rectangle with copies of `bitmap` from its
    // top-left corner, through the canvas's path.
    void TileBitmap(const TBitmap &bitmap, TCanvas &canvas);
    // The size of one copy: the texture at the page's zoom (never below
    // one pixel), the gradient the object's own size.
    QSize TileSize(const TBitmap &bitmap) const;
    // Band i (0..255) of a w x h gradient and its colour.
    static TRect GradientBand(int i, int w, int h, TFillDirection direction);
    static TColor GradientBandColor(int i, TColor from, TColor to, TFillDirection direction);
    // The caption cut from its end until `fits` accepts it (or it is
    // empty): its longest prefix that fits. A prefix is never narrower than
    // a shorter one, so the cut is found by doubling and halving the length
    // (a few dozen measurements for any caption) instead of one character
    // at a time, and a long caption is measured whole only when all its
    // shorter prefixes fit.
    template <class Fits>
    static QString CutCaption(const QString &caption, Fits fits)
    {
        qsizetype fit = 0, tooLong = caption.size() + 1;
        for (qsizetype n = 1; tooLong > caption.size(); n *= 2) {
            if (n >= caption.size()) {
                if (fits(caption))
                    return caption;
                tooLong = caption.size();
            } else if (fits(caption.left(n))) {
                fit = n;
            } else {
                tooLong = n;
            }
        }
        while (tooLong - fit > 1) {
            const qsizetype n = fit + (tooLong - fit) / 2;
            (fits(caption.left(n)) ? fit : tooLong) = n;
        }
        return caption.left(fit);
    }
    // The shadow offset of an orientation at depth d.
    static QPoint ShadowOffsetFor(TShadowOrientation orientation, int depth);
    // The texture a new choice of "Texture" starts with: 120 x 84 grey
    // diagonal stripes in 256 colours.
    static TBitmap DefaultTexture();

    // --- layout state (read by tests and the dialogs) ---
    QPoint ShadowOffset() const { return m_shadowOffset; }
    QPoint TextOrigin() const { return m_textOrigin; }
    TRect FaceRect() const { return m_faceRect; }
    TRect ShadowRect() const { return m_shadowRect; }
    QPoint FacePoint() const { return {m_faceRect.Left, m_faceRect.Top}; }
    QPoint ShadowPoint() const { return {m_shadowRect.Left, m_shadowRect.Top}; }
    bool LayoutDirty() const { return m_layoutDirty; }
    void SetLayoutDirty() { m_layoutDirty = true; }
    bool InPaint() const { return m_inPaint; }
    QAction *BorderMenuItem() const { return m_borderMenuItem; }
    QAction *TransparentMenuItem() const { return m_transparentMenuItem; }

private:
    struct OwnCanvas;
    void updateShadowOffset();
    void changed();
    bool hasShadow() const;
    // The canvas font at the object's zoom.
    void applyZoomedFont(TCanvas &canvas) const;
    void printText(const QString &text, QPoint at, double xInch, double yInch);
    void printTexture(const TRect &r, const TBitmap &bitmap);
    // The bands span `r`; at its edges they reach on to those of `reach`.
    void printGradient(const TRect &r, const TRect &reach);

    int m_shadowDepth = 0;
    TShadowOrientation m_shadowOrientation = TShadowOrientation::sdDownRight;
    TColor m_shadowColor = clGray;
    TBorderStyle m_borderStyle = bsNone;
    bool m_controlTransparent = true;
    TColor m_bgColor = clWhite;
    QString m_caption = QStringLiteral("Text");
    TFillDirection m_fillDirection = gdRight;
    TColor m_gradientToColor = clYellow;
    TColor m_gradientFromColor = clBlue;
    TBitmap m_image;
    TColor m_outlineColor = clBlack;
    TPenStyle m_outlineStyle = psSolid;
    int m_outlineWidth = 1;
    TSurfaceType m_surfaceType = stGradientFill;

    // Derived drawing, made at the first paint that needs it.
    mutable TDerived<std::tuple<QRgb, QRgb, TFillDirection, int, int>, TBitmap> m_gradient;
    TDerived<std::tuple<qint64, QSize>, QImage> m_tile;
    // Everything the object's drawing is made from.
    struct TLookKey {
        int width, height;
        float zoom;
        QString caption, fontName;
        int fontSize, fontStyle;
        TColor fontColor;
        int fontPitch, shadowDepth, shadowOrientation;
        TColor shadowColor;
        QPoint shadowOffset;
        int borderStyle;
        bool transparent;
        TColor bgColor;
        int fillDirection;
        TColor gradientTo, gradientFrom;
        qint64 texture;
        TColor outlineColor;
        int outlineStyle, outlineWidth, surfaceType;
        TRect faceRect, shadowRect;
        int renderHints;
        bool operator==(const TLookKey &) const = default;
    };
    // The object as drawn on a pixel surface.
    TKeptLook<TLookKey> m_look;
    // The background, frame and lettering onto `canvas` (object coordinates).
    void drawLook(TCanvas &canvas);
    // Lays the object out for `canvas`; what its look is made from when
    // the look is kept there.
    std::optional<TLookKey> layOutForLook(TCanvas &canvas);
    static int lookMargin(const TCanvas &canvas);
    TDrawnLook makeLook(int margin, int renderHints);
    QPoint m_shadowOffset;
    QPoint m_textOrigin;
    TRect m_faceRect, m_shadowRect;
    bool m_layoutDirty = true;
    bool m_inLayout = false;
    bool m_inPaint = false;
    QAction *m_borderMenuItem = nullptr;
    QAction *m_transparentMenuItem = nullptr;

    TBaseReport *m_printReport = nullptr;
    float m_printScaleX = 1, m_printScaleY = 1;
};
