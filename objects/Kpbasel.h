#pragma once

#include "framework/Derived.h"
#include "framework/Graphp.h"
#include "framework/KGraphc.h"
#include "objects/DrawnLook.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QPoint>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QWidget;
class TCanvas;

enum TShadowDirection : uint8_t { sdNone, sdRight, sdLeft, sdDownRight, sdDownLeft, sdDown };
// hdright is spelt with a lower-case r: documents store it that way.
enum THighlightDirection : uint8_t { hdNone, hdright, hdLeft, hdUpRight, hdUpLeft, hdUp };

// Offset of a copy from the face text, in the text's own frame (x along
// the text, y downwards): a shadow never goes up, a highlight never down.
QPoint ShadowOffsetOf(TShadowDirection direction, int depth);
QPoint HighlightOffsetOf(THighlightDirection direction, int depth);

// One line of text in one font, optionally over an opaque background and
// in a one-pixel frame, with a shadow copy and a highlight copy drawn
// behind it a few pixels off for raised or engraved lettering. Turns by
// 0, 90, 180 or 270 degrees; aligns left, centred or right when unturned.
class TKBaseLabel : public TKGraphicControl {
    Q_OBJECT
public:
    explicit TKBaseLabel(QObject *owner = nullptr);
    ~TKBaseLabel() override;

    static const TTypeInfo &StaticTypeInfo();

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    int DepthHighlight() const { return m_depthHighlight; }
    void SetDepthHighlight(int value);
    int DepthShadow() const { return m_depthShadow; }
    void SetDepthShadow(int value);
    THighlightDirection DirectionHighlight() const { return m_directionHighlight; }
    void SetDirectionHighlight(THighlightDirection value);
    TShadowDirection DirectionShadow() const { return m_directionShadow; }
    void SetDirectionShadow(TShadowDirection value);
    TColor ColorHighlight() const { return m_colorHighlight; }
    void SetColorHighlight(TColor value);
    TColor ColorShadow() const { return m_colorShadow; }
    void SetColorShadow(TColor value);
    // 0, 90, 180 or 270 degrees counter-clockwise; other values are ignored.
    int Angle() const { return m_angle; }
    void SetAngle(int value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // Never below one pixel wide or high, whatever asks for it.
    void SetBounds(int left, int top, int width, int height) override;

    // --- the layout, in the label's own (zoomed) pixels ---
    // Runs only while the layout is dirty; may resize the label.
    void CalculateLayout();
    bool LayoutDirty() const { return m_layoutDirty; }
    QPoint ShadowOffset() const { return m_shadowOffset; }
    QPoint HighlightOffset() const { return m_highlightOffset; }
    QPoint TextOrigin() const { return m_textOrigin; }
    TRect FaceRect() const { return m_faceRect; }
    TRect ShadowRect() const { return m_shadowRect; }
    TRect HighlightRect() const { return m_highlightRect; }
    QPoint FacePoint() const { return m_facePoint; }
    QPoint ShadowPoint() const { return m_shadowPoint; }
    QPoint HighlightPoint() const { return m_highlightPoint; }
    // Height of a text line (with both leadings) and width of the caption
    // with one trailing blank, as the last layout measured them.
    int TextLineHeight() const { return m_textHeight; }
    int TextLineWidth() const { return m_textWidth; }

    // Background, the three copies and the frame onto any canvas, in the
    // label's own coordinates.
    void DrawLabel(TCanvas &canvas);
    // Widens and heightens an unturned label to its caption; never shrinks.
    void GrowToFit();
    // The canvas font the label draws with: its font at the zoomed size.
    TFont ZoomedFont() const;
    // How many times the label was drawn into the picture a pixel surface
    // copies.
    int LookBuilds() const { return m_look.Builds(); }

    // --- operations of a page object ---
    void Paint() override;
    std::function<void()> LookWork() override;
    void BoundsChanged() override;
    void UpdatePopupMenu() override;
    void ApplyFont(const TFont &font) override;
    void PrintObject(TBaseReport &report, double xInch, double yInch) override;
    void BuildObjectMenu(QMenu *menu) override;
    // The "Font" command.
    virtual void ChooseFont();

    // --- the object menu's commands ---
    void Show3DEffects();
    void ChooseBackColor();
    void ToggleTransparent();
    void ToggleBorder();

    bool HasRotationMenu() const { return m_hasRotationMenu; }
    // The menu item of a caption ("Border", "Left", "90 Degrees", ...), or
    // nullptr; builds the menu first.
    QAction *MenuItem(const QString &caption);

protected:
    // Appends "-" and "Rotation" with its four angles to the menu.
    void AddRotationMenu(QMenu *menu);
    // Repaint and change notice after a stored value changed.
    void changed();

private:
    void updateShadowOffset();
    void updateHighlightOffset();
    void layoutChanged();

    TAlignment m_alignment = taLeftJustify;
    int m_depthHighlight = 0;
    int m_depthShadow = 0;
    THighlightDirection m_directionHighlight = hdUpLeft;
    TShadowDirection m_directionShadow = sdDownRight;
    TColor m_colorHighlight = 0xFFFF00;
    TColor m_colorShadow = 0x808080;
    int m_angle = 0;
    QString m_caption;
    bool m_transparent = true;
    TColor m_backColor = 0xFFFFFF;
    TBorderStyle m_borderStyle = bsNone;

    QPoint m_shadowOffset, m_highlightOffset, m_textOrigin;
    TRect m_faceRect, m_shadowRect, m_highlightRect;
    QPoint m_facePoint, m_shadowPoint, m_highlightPoint;
    int m_textHeight = 0;
    int m_textWidth = 0;
    bool m_layoutDirty = true;
    bool m_hasRotationMenu = false;

    // Everything an opaque label's drawing is made from (a transparent one
    // is never kept), and that drawing on a pixel surface.
    struct TLookKey {
        int width, height;
        float zoom;
        QString caption, fontName;
        int fontHeight, fontSize, fontStyle;
        TColor fontColor;
        int fontPitch, fontCharSet, fontPpi;
        int alignment, angle;
        int depthShadow, directionShadow, depthHighlight, directionHighlight;
        TColor colorShadow, colorHighlight;
        TColor backColor;
        int borderStyle;
        TRect faceRect, shadowRect, highlightRect;
        QPoint facePoint, shadowPoint, highlightPoint;
        int renderHints;
        bool operator==(const TLookKey &) const = default;
    };
    TKeptLook<TLookKey> m_look;
    // Lays the label out for `canvas`; what its look is made from when
    // the look is kept there.
    std::optional<TLookKey> layOutForLook(TCanvas &canvas);
    TDrawnLook makeLook(int renderHints);

    QAction *m_borderItem = nullptr;
    QAction *m_leftItem = nullptr;
    QAction *m_centerItem = nullptr;
    QAction *m_rightItem = nullptr;
    QAction *m_transparentItem = nullptr;
    QAction *m_rotationItems[4] = {};
};
