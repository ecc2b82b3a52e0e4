#pragma once

#include "platform/TCanvas.h"
#include "platform/TPicture.h"
#include "platform/Types.h"

#include <QWidget>
#include <memory>

// Fits Source's proportions into Target: as wide or as high as Target,
// at Target's top-left corner, or centred in the free direction. A zero
// width or height anywhere gives Target.
TRect FitRectKeepAspect(const TRect &source, const TRect &target, bool center);

// The icon as a bitmap one row higher than its mask, every transparent
// pixel and the extra bottom row painted in KeyColor; nullptr for no or
// an empty icon.
std::unique_ptr<TBitmap> IconToBitmap(const TIcon *icon, TColor keyColor);

// Draws Bitmap with its top-left corner at (X, Y), leaving the canvas
// unchanged wherever the bitmap has TransparentColor.
void DrawTransparentBitmap(TCanvas &canvas, const TBitmap &bitmap, int x, int y, TColor transparentColor);

// A windowless picture control. In this program it is an invisible
// decoder: it reads any supported picture file into its Picture and
// writes its picture as a JPEG file.
class TSmartImage : public QWidget {
    Q_OBJECT
public:
    explicit TSmartImage(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool MaintainAspect() const { return m_maintainAspect; }
    void SetMaintainAspect(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    const TPicture &Picture() const { return m_picture; }
    // Copies the picture.
    void SetPicture(const TPicture &picture);
    // The bitmap painted when painting transparently (empty otherwise).
    const TBitmap &WorkBitmap() const { return m_work; }
    // True when the picture is a bitmap of the control's size.
    bool Opaque() const { return m_opaque; }
    // The control's colour (its parent's unless set).
    TColor Color() const;

    // Reads a picture file: BMP and every kind-0 extension through the
    // platform picture (which throws EInvalidGraphic for one it does not
    // know or a damaged file), the others through the picture library,
    // which leaves the picture empty when it reads nothing.
    void LoadFromFile(const QString &fileName);
    bool SaveAsJPG(int quality, const QString &fileName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void HandlePictureChange();
    void RebuildWorkBitmap();

    TPicture m_picture;
    TBitmap m_work;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
    bool m_maintainAspect = true;
    bool m_transparent = false;
    bool m_opaque = false;
};
