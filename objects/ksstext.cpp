#include "objects/ksstext.h"

#include "framework/BitmapStream.h"
#include "framework/Kbasepnl.h"
#include "objects/DrawnLook.h"
#include "objects/kstprop.h"
#include "platform/FontDialog.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"
#include "platform/SharedByContent.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Larger objects stretch their gradient: the bitmap stays affordable
// whatever size a document gives.
constexpr int kMaxGradientSide = 4096;
// Printed textures are grouped into bigger tiles beyond this many.
constexpr int kMaxPrintedTiles = 4096;

int truncInt(double v) { return int(v); }

// A colour's red, green and blue as stored (system colours resolved).
void channels(TColor c, int &r, int &g, int &b)
{
    const QColor q = ToQColor(c);
    r = q.red();
    g = q.green();
    b = q.blue();
}

// The smallest rectangle holding both; an empty one adds nothing.
TRect united(const TRect &a, const TRect &b)
{
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// Restores the painter the object draws on, whatever happens in between.
struct PainterState {
    QPainter *p;
    explicit PainterState(QPainter *painter) : p(painter) { p->save(); }
    ~PainterState() { p->restore(); }
};

} // namespace

// A canvas of the object's own, for measuring outside a paint.
struct TKSuperText::OwnCanvas {
    QImage image{1, 1, QImage::Format_RGB32};
    QPainter painter{&image};
    TCanvas canvas{&painter};
};

TKSuperText::TKSuperText(QObject *owner) : TKGraphicControl(owner)
{
    BeginLoading(); // the first bounds are no change
    SetBounds(0, 0, 142, 33);
    EndLoading();
    Font().Assign(TFont(QStringLiteral("Arial"), 48, fsBold, clBlack));
}

TKSuperText *TKSuperText::CreateBoxed(QObject *owner)
{
    auto *t = new TKSuperText(owner);
    t->m_borderStyle = bsSingle;
    t->m_controlTransparent = false;
    t->m_bgColor = clWhite;
    return t;
}

TKSuperText::~TKSuperText() = default;

const TTypeInfo &TKSuperText::StaticTypeInfo()
{
    using T = TKSuperText;
    static const TTypeInfo info =
        TClassBuilder<T>(QStringLiteral("TKSuperText"))
            .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
            .Integer(QStringLiteral("ShadowDepth"), &T::ShadowDepth, &T::SetShadowDepth, 0)
            .Enum(QStringLiteral("ShadowOrientation"),
                  {QStringLiteral("sdNone"), QStringLiteral("sdRight"), QStringLiteral("sdLeft"),
                   QStringLiteral("sdDownRight"), QStringLiteral("sdDownLeft"), QStringLiteral("sdDown")},
                  &T::ShadowOrientation, &T::SetShadowOrientation, int(TShadowOrientation::sdDownRight))
            .Color(QStringLiteral("Shadowcolor"), &T::Shadowcolor, &T::SetShadowcolor, clGray)
            .Enum(QStringLiteral("BorderStyle"), {QStringLiteral("bsNone"), QStringLiteral("bsSingle")},
                  &T::BorderStyle, &T::SetBorderStyle)
            .Boolean(QStringLiteral("ControlTransparent"), &T::ControlTransparent, &T::SetControlTransparent)
            .Color(QStringLiteral("BGColor"), &T::BGColor, &T::SetBGColor)
            .String(QStringLiteral("Caption"), &T::Caption, &T::SetCaption)
            .Object(QStringLiteral("Font"), [](T &t) -> const TFont * { return &t.Font(); }, TFontTypeInfo())
            .Enum(QStringLiteral("FillDirection"),
                  {QStringLiteral("gdUp"), QStringLiteral("gdDown"), QStringLiteral("gdLeft"), QStringLiteral("gdRight")},
                  &T::FillDirection, &T::SetFillDirection)
            .Color(QStringLiteral("GradientToColor"), &T::GradientToColor, &T::SetGradientToColor)
            .Color(QStringLiteral("GradientFromColor"), &T::GradientFromColor, &T::SetGradientFromColor)
            .Object(QStringLiteral("Image"), [](T &t) -> const TBitmap * { return &t.m_image; }, TBitmapTypeInfo())
            .Color(QStringLiteral("OutlineColor"), &T::OutlineColor, &T::SetOutlineColor)
            .Enum(QStringLiteral("OutlineStyle"),
                  {QStringLiteral("psSolid"), QStringLiteral("psDash"), QStringLiteral("psDot"),
                   QStringLiteral("psDashDot"), QStringLiteral("psDashDotDot"), QStringLiteral("psClear"),
                   QStringLiteral("psInsideFrame")},
                  &T::OutlineStyle, &T::SetOutlineStyle)
            .Integer(QStringLiteral("OutlineWidth"), &T::OutlineWidth, &T::SetOutlineWidth)
            .Enum(QStringLiteral("SurfaceType"),
                  {QStringLiteral("stNormal"), QStringLiteral("stBrushTransparent"), QStringLiteral("stBrushImage"),
                   QStringLiteral("stGradientFill")},
                  &T::SurfaceType, &T::SetSurfaceType)
            .String(QStringLiteral("LastBitmapFileNameandPath"),
                    [](const T &t) { return t.LastBitmapFileNameandPath; },
                    [](T &t, const QString &v) { t.LastBitmapFileNameandPath = v; })
            .Build();
    return info;
}

// ---------------------------------------------------------------------------
// Writers

void TKSuperText::changed()
{
    // Objects being read announce nothing: the read itself is the change.
    if (!IsLoading())
        NotifyChanged();
}

QPoint TKSuperText::ShadowOffsetFor(TShadowOrientation orientation, int d)
{
    switch (orientation) {
    case TShadowOrientation::sdNone: return {0, 0};
    case TShadowOrientation::sdRight: return {d, 0};
    case TShadowOrientation::sdLeft: return {-d, 0};
    case TShadowOrientation::sdDownRight: return {d, d};
    case TShadowOrientation::sdDownLeft: return {-d, d};
    case TShadowOrientation::sdDown: return {0, d};
    }
    return {0, 0};
}

void TKSuperText::updateShadowOffset()
{
    // An orientation outside the six leaves the offset as it was.
    if (uint8_t(m_shadowOrientation) <= uint8_t(TShadowOrientation::sdDown))
        m_shadowOffset = ShadowOffsetFor(m_shadowOrientation, m_shadowDepth);
}

void TKSuperText::SetShadowDepth(int value)
{
    if (value == m_shadowDepth)
        return;
    m_shadowDepth = value;
    updateShadowOffset();
    m_layoutDirty = true;
    Invalidate();
}

void TKSuperText::SetShadowOrientation(TShadowOrientation value)
{
    if (value == m_shadowOrientation)
        return;
    m_shadowOrientation = value;
    updateShadowOffset();
    m_layoutDirty = true;
    Invalidate();
}

void TKSuperText::SetShadowcolor(TColor value)
{
    if (value == m_shadowColor)
        return;
    m_shadowColor = value;
    Invalidate();
}

void TKSuperText::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    Invalidate();
    changed();
}

void TKSuperText::SetControlTransparent(bool value)
{
    if (value == m_controlTransparent)
        return;
    m_controlTransparent = value;
    Invalidate();
}

void TKSuperText::SetBGColor(TColor value)
{
    if (value == m_bgColor)
        return;
    m_bgColor = value;
    Invalidate();
    changed();
}

void TKSuperText::SetCaption(const QString &value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    changed();
}

void TKSuperText::SetFillDirection(TFillDirection value)
{
    if (value == m_fillDirection)
        return;
    m_fillDirection = value;
    Invalidate();
}

void TKSuperText::SetGradientToColor(TColor value)
{
    if (value == m_gradientToColor)
        return;
    m_gradientToColor = value;
    Invalidate();
}

void TKSuperText::SetGradientFromColor(TColor value)
{
    if (value == m_gradientFromColor)
        return;
    m_gradientFromColor = value;
    changed();
    Invalidate();
}

void TKSuperText::SetImage(const TBitmap *picture)
{
    if (picture && !picture->Empty())
        m_image.Assign(*picture);
    else
        m_image.Clear();
}

void TKSuperText::SetOutlineColor(TColor value)
{
    if (value == m_outlineColor)
        return;
    m_outlineColor = value;
    Invalidate();
}

void TKSuperText::SetOutlineStyle(TPenStyle value)
{
    if (value == m_outlineStyle)
        return;
    m_outlineStyle = value;
    Invalidate();
}

void TKSuperText::SetOutlineWidth(int value)
{
    if (value == m_outlineWidth)
        return;
    m_outlineWidth = value;
    Invalidate();
}

void TKSuperText::SetSurfaceType(TSurfaceType value)
{
    if (value == m_surfaceType)
        return;
    m_surfaceType = value;
    if (value != stBrushImage)
        m_image.Clear();
    // Transparent letters without an outline would show nothing at all.
    if (value == stBrushTransparent && m_outlineStyle == psClear)
        m_outlineStyle = psSolid;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Life cycle and menu

void TKSuperText::BoundsChanged()
{
    TKGraphicControl::BoundsChanged();
    m_layoutDirty = true;
    if (Width() <= 0)
        SetWidth(1);
    if (Height() <= 0)
        SetHeight(1);
}

void TKSuperText::BuildObjectMenu(QMenu *menu)
{
    TKGraphicControl::BuildObjectMenu(menu);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Font"), this, [this] { ChooseFont(); });
    m_transparentMenuItem = menu->addAction(QStringLiteral("Transparent"), this, [this] { ToggleTransparent(); });
    m_transparentMenuItem->setCheckable(true);
    menu->addAction(QStringLiteral("Background Color"), this, [this] { ChooseBackgroundColor(); });
    m_borderMenuItem = menu->addAction(QStringLiteral("Border"), this, [this] { ToggleBorder(); });
    m_borderMenuItem->setCheckable(true);
    m_borderMenuItem->setChecked(m_borderStyle == bsSingle);
    menu->addAction(QStringLiteral("Properties"), this, [this] { EditProperties(); });
}

void TKSuperText::UpdatePopupMenu()
{
    TKGraphicControl::UpdatePopupMenu();
    if (m_borderMenuItem)
        m_borderMenuItem->setChecked(m_borderStyle == bsSingle);
    if (m_transparentMenuItem)
        m_transparentMenuItem->setChecked(m_controlTransparent);
}

void TKSuperText::ApplyFont(const TFont &font)
{
    Font().Assign(font);
    m_layoutDirty = true;
}

void TKSuperText::ChooseFont()
{
    TFont chosen(Font());
    if (DialogKit::ChooseFont(chosen, DialogParent(), fdEffects | fdTrueTypeOnly)) {
        Font().Assign(chosen);
        m_layoutDirty = true;
    }
}

void TKSuperText::ChooseBackgroundColor()
{
    // Both stored directly: the colour with a change notice even when it is
    // the same.
    ChooseBackground(m_bgColor, [this](TColor color) {
        m_bgColor = color;
        changed();
        m_controlTransparent = false;
    });
}

void TKSuperText::ToggleTransparent()
{
    SetControlTransparent(!m_controlTransparent);
    // What the page shows changed, so the document did too.
    changed();
}

void TKSuperText::ToggleBorder()
{
    SetBorderStyle(m_borderStyle == bsSingle ? bsNone : bsSingle);
}

void TKSuperText::EditProperties()
{
    TSuperTextProperties dialog(this, DialogParent());
    dialog.Preview()->CopySettingsFrom(*this);
    dialog.LastTextureFile = LastBitmapFileNameandPath;
    if (RunSuperTextDialog(dialog) != DialogKit::mrOk)
        return;
    const TKSuperText &p = *dialog.Preview();
    SetGradientFromColor(p.GradientFromColor());
    SetFillDirection(p.FillDirection());
    SetGradientToColor(p.GradientToColor());
    SetImage(&p.Image());
    SetOutlineColor(p.OutlineColor());
    SetOutlineStyle(p.OutlineStyle());
    SetOutlineWidth(p.OutlineWidth());
    SetShadowcolor(p.Shadowcolor());
    SetShadowDepth(p.ShadowDepth());
    SetShadowOrientation(p.ShadowOrientation());
    SetSurfaceType(p.SurfaceType());
    LastBitmapFileNameandPath = dialog.LastTextureFile;
    Font().SetColor(p.Font().Color());
    ApplyFont(p.Font());
    SetCaption(p.Caption());
    {
        OwnCanvas own;
        CalculateLayout(own.canvas);
    }
    Invalidate();
    changed();
}

// ---------------------------------------------------------------------------
// Measuring

void TKSuperText::applyZoomedFont(TCanvas &canvas) const
{
    canvas.Font = Font();
    if (Zoom() != 1.0f)
        canvas.Font.SetSize(truncInt(Font().Size() * Zoom()));
}

void TKSuperText::CalculateLayout(TCanvas &canvas)
{
    if (!m_layoutDirty)
        return;
    int sx = m_shadowOffset.x(), sy = m_shadowOffset.y();
    if (Zoom() != 1.0f) {
        sx = truncInt(sx * Zoom());
        sy = truncInt(sy * Zoom());
    }
    if (m_inLayout)
        return;
    m_inLayout = true;
    struct Done {
        TKSuperText *t;
        ~Done() { t->m_layoutDirty = false; t->m_inLayout = false; }
    } done{this};

    applyZoomedFont(canvas);
    const QString shown = IsSymbolFont(Font().Name()) ? SymbolFontCodes(m_caption) : m_caption;
    const int th = canvas.TextHeight(shown);
    m_textOrigin = QPoint(sx < 0 ? -sx : 0, sy < 0 ? -sy : 0);
    const int h = std::abs(sy) + th;
    // The whole caption's width only sizes an object that has none: a long
    // caption is not measured for nothing.
    if (Width() <= 5)
        SetWidth(canvas.TextWidth(shown + QLatin1Char(' ')));
    // A transparent frameless object never stays much taller than its text.
    if (1.2 * h < Height() && m_controlTransparent && m_borderStyle == bsNone)
        SetHeight(truncInt(1.2 * h));
    if (h > Height())
        SetHeight(h);
    m_faceRect = {m_textOrigin.x() + 5, m_textOrigin.y(), Width(), m_textOrigin.y() + th};
    m_shadowRect = {m_faceRect.Left + sx, m_faceRect.Top + sy, m_faceRect.Right + sx, m_faceRect.Bottom + sy};
}

QSize TKSuperText::CaptionExtent() const
{
    OwnCanvas own;
    own.canvas.Font = Font();
    const QString shown = IsSymbolFont(Font().Name()) ? SymbolFontCodes(m_caption) : m_caption;
    return {own.canvas.TextWidth(shown), own.canvas.TextHeight(shown)};
}

void TKSuperText::FitToText()
{
    OwnCanvas own;
    applyZoomedFont(own.canvas);
    const QSize extent = CaptionExtent();
    const int cx = extent.width(), cy = extent.height();
    CalculateLayout(own.canvas);
    const int x0 = std::max(m_faceRect.Left, m_shadowRect.Left);
    const int y0 = std::max(m_faceRect.Top, m_shadowRect.Top);
    SetBounds(Left(), Top(), truncInt(x0 + 1.2 * cx), truncInt(1.2 * (y0 + cy)));
    if (Height() < cy)
        SetHeight(truncInt(1.5 * cy));
    if (Width() < cx)
        SetWidth(truncInt(1.5 * cx));
}

void TKSuperText::CopySettingsFrom(const TKSuperText &s)
{
    SetCaption(s.Caption());
    Font().Assign(s.Font());
    SetControlTransparent(s.ControlTransparent());
    SetBGColor(s.BGColor());
    SetBorderStyle(s.BorderStyle());
    SetCaption(s.Caption());
    SetGradientFromColor(s.GradientFromColor());
    SetFillDirection(s.FillDirection());
    SetGradientToColor(s.GradientToColor());
    SetImage(&s.Image());
    SetOutlineColor(s.OutlineColor());
    SetOutlineStyle(s.OutlineStyle());
    SetOutlineWidth(s.OutlineWidth());
    SetShadowcolor(s.Shadowcolor());
    SetShadowDepth(s.ShadowDepth());
    SetShadowOrientation(s.ShadowOrientation());
    SetSurfaceType(s.SurfaceType());
    SetWidth(s.Width());
    SetHeight(s.Height());
}

// ---------------------------------------------------------------------------
// Gradient and texture

TRect TKSuperText::GradientBand(int i, int w, int h, TFillDirection direction)
{
    if (direction == gdLeft || direction == gdRight)
        return {MulDiv(i, w, 256), 0, MulDiv(i + 1, w, 256), h};
    return {0, MulDiv(i, h, 256), w, MulDiv(i + 1, h, 256)};
}

TColor TKSuperText::GradientBandColor(int i, TColor from, TColor to, TFillDirection direction)
{
    // The gradient flows from the "from" colour towards the named side.
    const bool reversed = direction == gdUp || direction == gdLeft;
    const TColor start = reversed ? to : from;
    const TColor end = reversed ? from : to;
    int r0, g0, b0, r1, g1, b1;
    channels(start, r0, g0, b0);
    channels(end, r1, g1, b1);
    const int r = (r0 + MulDiv(i, r1 - r0, 255)) & 0xFF;
    const int g = (g0 + MulDiv(i, g1 - g0, 255)) & 0xFF;
    const int b = (b0 + MulDiv(i, b1 - b0, 255)) & 0xFF;
    return TColor(r | (g << 8) | (b << 16));
}

namespace {
// The gradient's pixels, band by band, where every pixel not in a band
// stays white. A band of columns is the same in every row, so one row is
// made and copied down; a band of rows is one colour per row.
QImage makeGradient(int w, int h, TColor from, TColor to, TFillDirection direction)
{
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    const bool columns = direction == gdLeft || direction == gdRight;
    std::vector<QRgb> line(size_t(columns ? w : h), white);
    for (int i = 0; i < 256; ++i) {
        const TRect band = TKSuperText::GradientBand(i, w, h, direction);
        if (band.IsEmpty())
            continue;
        const QRgb rgb = ToQColor(TKSuperText::GradientBandColor(i, from, to, direction)).rgb();
        const int first = std::max(0, columns ? band.Left : band.Top);
        const int last = std::min(int(line.size()), columns ? band.Right : band.Bottom);
        for (int k = first; k < last; ++k)
            line[size_t(k)] = rgb;
    }
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (columns)
            std::copy(line.begin(), line.end(), row);
        else
            std::fill(row, row + w, line[size_t(y)]);
    }
    return image;
}

// Gradients of the same colours, direction and size are the same
// pixels: a page repeating a style holds one of each.
QImage sharedGradient(int w, int h, TColor from, TColor to, TFillDirection direction)
{
    static TSharedByContent<QImage> made;
    const QRgb rgbFrom = ToQColor(from).rgb(), rgbTo = ToQColor(to).rgb();
    const std::array<quint32, 5> inputs{rgbFrom, rgbTo, quint32(direction), quint32(w), quint32(h)};
    const QByteArrayView key(reinterpret_cast<const char *>(inputs.data()), qsizetype(sizeof inputs));
    return made.Get(key, [&] { return makeGradient(w, h, from, to, direction); });
}
} // namespace

const TBitmap &TKSuperText::GradientBitmap() const
{
    const int w = std::clamp(Width(), 1, kMaxGradientSide);
    const int h = std::clamp(Height(), 1, kMaxGradientSide);
    const auto inputs = std::make_tuple(ToQColor(m_gradientFromColor).rgb(), ToQColor(m_gradientToColor).rgb(),
                                        m_fillDirection, w, h);
    return m_gradient.Get(inputs, [&] {
        return TBitmap(sharedGradient(w, h, m_gradientFromColor, m_gradientToColor, m_fillDirection));
    });
}

QSize TKSuperText::TileSize(const TBitmap &bitmap) const
{
    // The gradient is one tile of the object's size, also where a huge
    // object holds it smaller.
    if (m_surfaceType == stGradientFill)
        return {Width(), Height()};
    int tw = bitmap.Width(), th = bitmap.Height();
    if (m_surfaceType == stBrushImage && Zoom() != 1.0f) {
        tw = truncInt(tw * Zoom());
        th = truncInt(th * Zoom());
    }
    // A texture one pixel wide or high below 100 % still shows.
    return {std::max(1, tw), std::max(1, th)};
}

void TKSuperText::TileBitmap(const TBitmap &bitmap, TCanvas &canvas)
{
    if (bitmap.Width() < 1 || bitmap.Height() < 1)
        return;
    const QSize size = TileSize(bitmap);
    if (size.isEmpty())
        return;
    // Every tile is the bitmap stretched to the tile size, from the
    // object's corner on: one texture brush lays them all at once. The
    // stretched tile is kept for the next paint. A tile beyond the
    // gradient's cap is built at the cap and the brush stretches it the
    // rest of the way, so a huge object costs no huge image.
    const QSize built = size.boundedTo({kMaxGradientSide, kMaxGradientSide});
    const QImage &tile = m_tile.Get(std::make_tuple(bitmap.Image().cacheKey(), built), [&] {
        const QImage &image = bitmap.Image();
        return image.size() == built ? image : image.scaled(built, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    QBrush brush(tile);
    if (built != size)
        brush.setTransform(QTransform::fromScale(double(size.width()) / built.width(),
                                                 double(size.height()) / built.height()));
    PainterState state(canvas.Painter());
    canvas.Painter()->setBrushOrigin(0, 0);
    canvas.FillPath(brush);
}

void TKSuperText::FillSurface(TCanvas &canvas)
{
    if (m_surfaceType == stBrushImage)
        TileBitmap(m_image, canvas);
    else if (m_surfaceType == stGradientFill)
        TileBitmap(GradientBitmap(), canvas);
}

TBitmap TKSuperText::DefaultTexture()
{
    QImage image(120, 84, QImage::Format_Indexed8);
    const int shades[] = {0xC0, 0xA8, 0x90, 0xA8};
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, i, i));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint(shades[((x + y) / 6) % 4]));
    return TBitmap(image);
}

// ---------------------------------------------------------------------------
// Screen

bool TKSuperText::hasShadow() const
{
    return m_shadowDepth > 0 && m_shadowOrientation != TShadowOrientation::sdNone;
}

void TKSuperText::Paint()
{
    if (m_inPaint)
        return;
    if (IsPaintSuppressed())
        return;
    TCanvas *canvas = DrawCanvas();
    if (!canvas || !canvas->Painter())
        return;
    m_inPaint = true;
    // Whatever happens below, the marks are drawn and the next paint runs.
    struct Done {
        TKSuperText *t;
        ~Done()
        {
            t->m_inPaint = false;
            t->DrawSelectionMarks();
        }
    } done{this};
    PainterState state(canvas->Painter());
    if (const auto key = layOutForLook(*canvas))
        m_look.Get(*key, [&] { return makeLook(lookMargin(*canvas), key->renderHints); }).DrawOn(*canvas->Painter());
    else
        drawLook(*canvas);
}

std::function<void()> TKSuperText::LookWork()
{
    TCanvas *canvas = DrawCanvas();
    if (m_inPaint || IsPaintSuppressed() || !canvas || !canvas->Painter())
        return {};
    const PainterState state(canvas->Painter());
    const auto key = layOutForLook(*canvas);
    // The margin is measured only for a look to make.
    if (!key || m_look.IsMadeFrom(*key))
        return {};
    return ::LookWork(m_look, key, [this, margin = lookMargin(*canvas)](const TLookKey &k) {
        return makeLook(margin, k.renderHints);
    });
}

std::optional<TKSuperText::TLookKey> TKSuperText::layOutForLook(TCanvas &canvas)
{
    if (Width() < 5 || Height() < 5)
        m_layoutDirty = true;
    CalculateLayout(canvas);
    applyZoomedFont(canvas);
    // Filling the glyph outlines is the dear part of a page's painting:
    // on a pixel surface the object is drawn once into a picture of its
    // own, and then copied until something it is drawn from changes.
    const QPainter *p = canvas.Painter();
    if (!IsPixelSurface(p, {Width(), Height()}))
        return std::nullopt;
    return TLookKey{Width(), Height(), Zoom(), m_caption, Font().Name(), Font().Size(),
                    int(Font().Style()), Font().Color(), int(Font().Pitch()), m_shadowDepth,
                    int(m_shadowOrientation), m_shadowColor, m_shadowOffset, int(m_borderStyle),
                    m_controlTransparent, m_bgColor, int(m_fillDirection), m_gradientToColor,
                    m_gradientFromColor, m_image.Image().cacheKey(), m_outlineColor, int(m_outlineStyle),
                    m_outlineWidth, int(m_surfaceType), m_faceRect, m_shadowRect, int(p->renderHints())};
}

int TKSuperText::lookMargin(const TCanvas &canvas)
{
    // Glyphs and their marks may reach past the bounds: the drawing is
    // made a line of text larger on every side.
    return std::max(3, canvas.TextHeight(QStringLiteral("Hg")));
}

TDrawnLook TKSuperText::makeLook(int margin, int renderHints)
{
    return DrawLook({Width() + 2 * margin, Height() + 2 * margin}, {margin, margin}, renderHints,
                    [&](QPainter &own) {
                        TCanvas ownCanvas(&own);
                        applyZoomedFont(ownCanvas);
                        drawLook(ownCanvas);
                    });
}

void TKSuperText::drawLook(TCanvas &canvas)
{
    const int x0 = std::max(m_faceRect.Left, m_shadowRect.Left);
    const int w = Width(), h = Height();
    PainterState state(canvas.Painter());

    if (!m_controlTransparent || m_borderStyle == bsSingle) {
        canvas.SetBrush({m_bgColor, m_controlTransparent ? bsClear : bsSolid});
        canvas.Pen = {clBlack, m_borderStyle == bsSingle ? psSolid : psClear, 1, pmCopy};
        canvas.Rectangle(0, 0, w, h);
    }

    canvas.SetBrushStyle(bsClear);
    const bool symbol = IsSymbolFont(Font().Name());
    const QString s = CutCaption(m_caption, [&](const QString &t) {
        return canvas.TextWidth(symbol ? SymbolFontCodes(t) : t) <= w - x0;
    });
    if (s.isEmpty()) {
        // Nothing fits: a crossed frame shows where the object is.
        canvas.Pen = {clBlack, psSolid, 1, pmCopy};
        canvas.Rectangle(0, 0, w, h);
        canvas.MoveTo(0, 0);
        canvas.LineTo(w, h);
        canvas.MoveTo(w, 0);
        canvas.LineTo(0, h);
        return;
    }
    const QString shown = symbol ? SymbolFontCodes(s) : s;
    QPainter *p = canvas.Painter();
    // The glyph outlines are cut and stroked smoothly.
    p->setRenderHint(QPainter::Antialiasing, true);
    auto outline = [&](QPoint at) {
        canvas.SetBkMode(bkTransparent);
        canvas.BeginPath();
        canvas.TextOut(at.x(), at.y(), shown);
        canvas.EndPath();
    };

    // Each fill shows only through the glyph outlines.
    if (hasShadow()) {
        canvas.Font.SetColor(m_shadowColor);
        outline(ShadowPoint());
        canvas.FillPath(QBrush(ToQColor(m_shadowColor)));
    }
    if (m_surfaceType != stBrushTransparent) {
        outline(FacePoint());
        if (m_surfaceType == stNormal)
            canvas.FillPath(QBrush(ToQColor(Font().Color())));
        else
            FillSurface(canvas);
    }
    if (m_outlineStyle != psClear && m_outlineWidth > 0) {
        canvas.SetBrushStyle(bsClear);
        canvas.Pen = {m_outlineColor, m_outlineStyle, m_outlineWidth, pmCopy};
        outline(FacePoint());
        canvas.StrokePath();
    }
}

// ---------------------------------------------------------------------------
// Paper

void TKSuperText::printText(const QString &text, QPoint at, double xInch, double yInch)
{
    const double ppi = ScreenPixelsPerInch();
    const double x = (Left() + at.x()) / ppi + xInch;
    const double y = (Top() + at.y()) / ppi + yInch;
    TBaseReport &r = *m_printReport;
    r.SetTextBKMode(bkTransparent);
    // The report writes on the baseline; the letters' top lies where the
    // screen has it, one ascent above.
    r.SetFontTop(y);
    r.PrintLeft(text, x);
}

void TKSuperText::PrintObject(TBaseReport &report, double xInch, double yInch)
{
    const double ppi = ScreenPixelsPerInch();
    m_printReport = &report;
    m_printScaleX = float(report.XDPI() / ppi);
    m_printScaleY = float(report.YDPI() / ppi);

    OwnCanvas own;
    m_layoutDirty = true;
    CalculateLayout(own.canvas);
    const int x0 = std::max(m_faceRect.Left, m_shadowRect.Left);

    report.SetFont(Font().Name(), Font().Size());
    report.SetBold(Font().Has(fsBold));
    report.SetItalic(Font().Has(fsItalic));
    report.SetUnderline(Font().Has(fsUnderline));

    const TInchRect box = PrintRect(xInch, yInch);
    if (!m_controlTransparent || m_borderStyle == bsSingle) {
        if (!m_controlTransparent)
            report.SetBrush(m_bgColor, bsSolid);
        else
            report.SetBrush(clWhite, bsClear);
        report.SetPen(clBlack, m_borderStyle == bsSingle ? psSolid : psClear, 1, pmCopy);
        report.Rectangle(box.X1, box.Y1, box.X2, box.Y2);
    }
    report.SetBrush(clWhite, bsClear);

    applyZoomedFont(own.canvas);
    const bool symbol = IsSymbolFont(Font().Name());
    const QString s = CutCaption(m_caption, [&](const QString &t) {
        return own.canvas.TextWidth(symbol ? SymbolFontCodes(t) : t) <= Width() - x0;
    });
    if (s.isEmpty())
        return;
    const QString shown = symbol ? SymbolFontCodes(s) : s;

    if (hasShadow()) {
        report.SetFontColor(m_shadowColor);
        printText(shown, ShadowPoint(), xInch, yInch);
    }
    report.SetFontColor(Font().Color());
    const TRect r = report.InchRectToDevice(box.X1 - 0.03, box.Y1 - 0.03, box.X2, box.Y2);
    const bool outlined = m_outlineStyle != psClear && m_outlineWidth > 0;
    if (m_surfaceType == stGradientFill) {
        // The letters are filled and outlined at once, so that a PDF holds
        // their outlines once.
        report.SetPen(m_outlineColor, outlined ? m_outlineStyle : psClear, -m_outlineWidth, pmCopy);
        report.BeginPath();
        printText(shown, FacePoint(), xInch, yInch);
        report.EndPath();
        printGradient(r, united(r, report.PathBounds()));
        return;
    }
    if (m_surfaceType != stBrushTransparent) {
        report.BeginPath();
        printText(shown, FacePoint(), xInch, yInch);
        report.EndPath();
        // Descenders below a tight box are letters too: the fill reaches
        // them, as the screen's fill covers the whole outline.
        const TRect reach = united(r, report.PathBounds());
        report.SelectClipPath();
        if (m_surfaceType == stNormal) {
            report.SetBrush(Font().Color(), bsSolid);
            report.FillRect(reach);
        } else if (m_surfaceType == stBrushImage) {
            printTexture(reach, m_image);
        }
        report.RemoveClip();
    }
    if (outlined) {
        report.SetBrush(Font().Color(), bsClear);
        report.SetPen(m_outlineColor, m_outlineStyle, -m_outlineWidth, pmCopy);
        report.BeginPath();
        printText(shown, FacePoint(), xInch, yInch);
        report.EndPath();
        report.StrokePath();
    }
}

void TKSuperText::printTexture(const TRect &r, const TBitmap &bitmap)
{
    if (bitmap.Height() < 1 || bitmap.Width() < 1)
        return;
    TBaseReport &report = *m_printReport;
    int tw = std::max(1, RoundHalfEven(bitmap.Width() * double(m_printScaleX)));
    int th = std::max(1, RoundHalfEven(bitmap.Height() * double(m_printScaleY)));
    // Tiles off the paper leave no trace: only those on it are laid, so an
    // object far beyond the paper costs what one filling it does.
    TRect on = r;
    if (const QPaintDevice *paper = report.Painter() ? report.Painter()->device() : nullptr)
        on = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, paper->width()),
              std::min(r.Bottom, paper->height())};
    if (on.IsEmpty())
        return;
    // A tiny texture over a large object is printed as bigger tiles of
    // several copies each, so the job stays a sensible size.
    TBitmap grouped;
    const TBitmap *tile = &bitmap;
    const double count = double(on.Width() / tw + 2) * double(on.Height() / th + 2);
    if (count > kMaxPrintedTiles) {
        const int k = int(std::ceil(std::sqrt(count / kMaxPrintedTiles)));
        QImage big(bitmap.Width() * k, bitmap.Height() * k, QImage::Format_RGB32);
        {
            QPainter p(&big);
            for (int y = 0; y < k; ++y)
                for (int x = 0; x < k; ++x)
                    p.drawImage(x * bitmap.Width(), y * bitmap.Height(), bitmap.Image());
        }
        grouped.SetImage(big);
        tile = &grouped;
        tw *= k;
        th *= k;
    }
    const double xdpi = report.XDPI(), ydpi = report.YDPI();
    const double l = report.LeftWaste(), t = report.TopWaste();
    // The grid still starts at the box's corner; the last row and column
    // reach up to one tile beyond it.
    for (int y = (on.Top - r.Top) / th * th; y < on.Bottom - r.Top + th; y += th)
        for (int x = (on.Left - r.Left) / tw * tw; x < on.Right - r.Left + tw; x += tw)
            report.StretchDraw(l + (r.Left + x) / xdpi, t + (r.Top + y) / ydpi,
                               l + (r.Left + x + tw) / xdpi + 0.01, t + (r.Top + y + th) / ydpi + 0.01, *tile);
}

void TKSuperText::printGradient(const TRect &r, const TRect &reach)
{
    // The 256 bands are a picture, a pixel a band, laid over the letters'
    // box in the report's own dots, so the gradient runs across the
    // letters as it does on the screen, whatever margins the printer
    // cannot reach. Glyph parts beyond the box take the colour of the band
    // at its edge: the picture goes on in that colour as far as they
    // reach. Objects printed alike share the picture, which a PDF then
    // holds once.
    const bool across = m_fillDirection == gdLeft || m_fillDirection == gdRight;
    const int length = across ? r.Width() : r.Height();
    if (length <= 0)
        return;
    const int beyond = across ? std::max(r.Left - reach.Left, reach.Right - r.Right)
                              : std::max(r.Top - reach.Top, reach.Bottom - r.Bottom);
    const int pad = int(std::min(std::ceil(beyond * 256.0 / length), double(kMaxGradientSide)));
    // The bands at the box's edges: the first and last of them not too
    // thin to show.
    int first = 0, last = 255;
    while (first < 255 && GradientBand(first, r.Width(), r.Height(), m_fillDirection).IsEmpty())
        ++first;
    while (last > 0 && GradientBand(last, r.Width(), r.Height(), m_fillDirection).IsEmpty())
        --last;
    const int count = 256 + 2 * pad;
    QImage bands(across ? count : 1, across ? 1 : count, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const int band = i < pad ? first : i >= pad + 256 ? last : i - pad;
        bands.setPixel(across ? i : 0, across ? 0 : i,
                       ToQColor(GradientBandColor(band, m_gradientFromColor, m_gradientToColor, m_fillDirection)).rgb());
    }
    const double dot = length / 256.0;
    const QRectF place = across ? QRectF(r.Left - pad * dot, reach.Top, count * dot, reach.Height())
                                : QRectF(reach.Left, r.Top - pad * dot, reach.Width(), count * dot);
    m_printReport->FillAndStrokePath(bands, place);
}
