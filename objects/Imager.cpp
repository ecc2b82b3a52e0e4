/*
 * Shows a picture in a widget, plain, stretched or with one colour left out, and reads and writes
 * picture files for it. Setting or loading a picture ends in HandlePictureChange, which sizes the
 * widget first and then has RebuildWorkBitmap bring m_work in line with the new picture. Painting
 * takes m_work when it holds anything and the picture itself otherwise, places it by the stretch,
 * aspect and centre flags, and in transparent mode passes a stretched copy to
 * DrawTransparentBitmap. Code that changes m_picture must therefore go through
 * HandlePictureChange, or the old m_work stays on screen.
 */
#include "objects/Imager.h"

#include "objects/NViewLibLoader.h"
#include "platform/SysUtils.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

TRect FitRectKeepAspect(const TRect &source, const TRect &target, bool center)
{
    const int w = source.Width(), h = source.Height();
    const int W = target.Width(), H = target.Height();
    if (w == 0 || h == 0 || W == 0 || H == 0)
        return target;
    const double ratio = double(w) / double(h);
    // The height the source would have at the target's full width. A 200 x 100 source in a 100 x
    // 100 target gives 50, which fits, and centring puts it 25 down; a 100 x 200 source gives 200,
    // too high, so the height becomes 100 and the width 50.
    const int nh = RoundHalfEven(W / ratio);
    int left = 0, top = 0, width, height;
    if (nh > H) {
        height = H;
        width = RoundHalfEven(ratio * H);
        if (center)
            left = (W - width) / 2;
    } else {
        width = W;
        height = nh;
        if (center)
            top = (H - nh) / 2;
    }
    return Rect(target.Left + left, target.Top + top, target.Left + left + width,
                target.Top + top + height);
}

std::unique_ptr<TBitmap> IconToBitmap(const TIcon *icon, TColor keyColor)
{
    if (!icon || icon->Empty())
        return nullptr;
    const QImage &mask = icon->Mask();
    const int w = mask.width(), h = mask.height();
    auto bmp = std::make_unique<TBitmap>(w, h + 1);
    QImage &img = bmp->Image();
    {
        QPainter p(&img);
        p.drawImage(0, 0, icon->Image());
    }
    const QRgb key = ToQColor(keyColor).rgb() | 0xFF000000u;
    // Each run of transparent (white) mask pixels is painted in the key
    // colour, then the extra bottom row.
    for (int y = 0; y < h; ++y) {
        // Both images are walked as 32-bit pixels, so each must have a four-byte format.
        auto *d = reinterpret_cast<QRgb *>(img.scanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((m[x] & 0xFFFFFF) == 0xFFFFFF)
                d[x] = key;
    }
    // Row h exists because the bitmap was made with h + 1 rows; the mask has no such row, so the
    // loop above stops before it.
    auto *last = reinterpret_cast<QRgb *>(img.scanLine(h));
    for (int x = 0; x < w; ++x)
        last[x] = key;
    return bmp;
}

void DrawTransparentBitmap(TCanvas &canvas, const TBitmap &bitmap, int x, int y, TColor transparentColor)
{
    QPainter *p = canvas.Painter();
    if (!p || bitmap.Empty())
        return;
    // The alpha byte is dropped here and in the comparison below, so a pixel matches by its colour
    // alone.
    const QRgb key = ToQColor(transparentColor).rgb() & 0xFFFFFF;
    // A converted copy: the caller's bitmap stays as it is, and the format has an alpha channel,
    // so a pixel set to 0 is fully transparent and leaves the canvas showing.
    QImage img = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < img.height(); ++row) {
        auto *d = reinterpret_cast<QRgb *>(img.scanLine(row));
        for (int col = 0; col < img.width(); ++col)
            if ((d[col] & 0xFFFFFF) == key)
                d[col] = 0;
    }
    p->drawImage(x, y, img);
}

TSmartImage::TSmartImage(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
}

TColor TSmartImage::Color() const
{
    return FromQColor(palette().color(QPalette::Window));
}

void TSmartImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    // Switching auto size off keeps the present size, since the resize is made only while the flag
    // is on.
    HandlePictureChange();
}

void TSmartImage::SetCenter(bool on)
{
    if (m_center != on) {
        m_center = on;
        update();
    }
}

void TSmartImage::SetStretch(bool on)
{
    if (m_stretch != on) {
        m_stretch = on;
        update();
    }
}

void TSmartImage::SetMaintainAspect(bool on)
{
    if (m_maintainAspect != on) {
        m_maintainAspect = on;
        update();
    }
}

void TSmartImage::SetTransparent(bool on)
{
    if (m_picture.Icon())
        return;  // an icon is always painted transparently
    // With no bitmap loaded just the flag is kept; RebuildWorkBitmap applies it when a bitmap
    // arrives.
    m_transparent = on;
    if (const TBitmap *b = m_picture.Bitmap()) {
        if (on)
            m_work.Assign(*b);
        else
            m_work.Clear();
    }
    update();
}

void TSmartImage::SetPicture(const TPicture &picture)
{
    m_picture.Assign(picture);
    HandlePictureChange();
}

void TSmartImage::LoadFromFile(const QString &fileName)
{
    const int kind = ImageFileType(fileName);
    if (kind == 0 || kind == 4) {
        // Loaded into a local picture first, so when the load throws, the control still has its
        // old picture and a matching m_work.
        TPicture loaded;
        loaded.LoadFromFile(fileName);  // throws for unknown or damaged files
        m_picture.Assign(loaded);
    } else {
        std::unique_ptr<TBitmap> bmp = LoadImageFile(fileName, true);
        if (bmp)
            m_picture.SetBitmap(*bmp);
        else
            m_picture.Clear();
    }
    HandlePictureChange();
}

bool TSmartImage::SaveAsJPG(int quality, const QString &fileName)
{
    return SaveAsJPGFile(quality, fileName, m_picture);
}

void TSmartImage::RebuildWorkBitmap()
{
    if (const TBitmap *b = m_picture.Bitmap()) {
        if (m_transparent)
            m_work.Assign(*b);
        else
            m_work.Clear();
    } else if (const TIcon *i = m_picture.Icon()) {
        // The transparent parts take the widget's own background colour, which is why changeEvent
        // rebuilds this bitmap when the palette changes.
        std::unique_ptr<TBitmap> bmp = IconToBitmap(i, Color());
        if (bmp)
            m_work.Assign(*bmp);
        else
            m_work.Clear();
        // This stays set when a bitmap later replaces the icon, until SetTransparent(false) is
        // called.
        m_transparent = true;
    } else {
        m_work.Clear();
    }
}

void TSmartImage::HandlePictureChange()
{
    // The resize comes before the size comparison below, so an auto-sized control is compared at
    // its new size.
    if (m_autoSize && m_picture.Width() > 0 && m_picture.Height() > 0)
        resize(m_picture.Width(), m_picture.Height());
    const TBitmap *b = m_picture.Bitmap();
    m_opaque = b && b->Width() == width() && b->Height() == height();
    RebuildWorkBitmap();
    update();
}

void TSmartImage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        if (m_picture.Icon() || (m_picture.Bitmap() && m_transparent))
            RebuildWorkBitmap();
    }
}

void TSmartImage::paintEvent(QPaintEvent *)
{
    const TGraphic &graphic = m_work.Empty() ? static_cast<const TGraphic &>(m_picture)
                                             : static_cast<const TGraphic &>(m_work);
    if (graphic.Empty())
        return;
    const int w = graphic.Width(), h = graphic.Height();
    TRect dest;
    const TRect client = Rect(0, 0, width(), height());
    if (m_stretch && m_maintainAspect)
        dest = FitRectKeepAspect(Rect(0, 0, w, h), client, m_center);
    else if (m_stretch)
        dest = client;
    else if (m_center)
        dest = Rect((width() - w) / 2, (height() - h) / 2, (width() - w) / 2 + w, (height() - h) / 2 + h);
    else
        dest = Rect(0, 0, w, h);
    QPainter painter(this);
    TCanvas canvas(&painter);
    if (!m_transparent) {
        canvas.StretchDraw(dest, graphic);
        return;
    }
    // Transparent: the picture is stretched into a bitmap of the
    // destination's size, whose top-left colour is then left out.
    if (dest.IsEmpty())
        return;
    TBitmap work(dest.Width(), dest.Height());
    {
        // The painter's scope ends before the bitmap's pixels are read for the key colour and the
        // copy.
        QPainter wp(&work.Image());
        graphic.Draw(wp, QRectF(0, 0, dest.Width(), dest.Height()));
    }
    DrawTransparentBitmap(canvas, work, dest.Left, dest.Top, work.Pixel(0, 0));
}
