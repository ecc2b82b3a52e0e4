#include "platform/MetafilePlayer.h"

#include "platform/ByteReader.h"
#include "platform/Cp1252.h"
#include "platform/Dib.h"
#include "platform/FontFallback.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr int kMaxObjects = 65535;
constexpr int kMaxSavedStates = 1024;
constexpr double kMaxCoord = 1e9;
// Largest scale of a usable mapping, in device pixels per logical unit.
constexpr double kMaxScale = 1e7;
// Glyphs are drawn by the rasteriser up to this ratio of their x and y
// scales, as outlines beyond it.
constexpr double kMaxGlyphStretch = 4;
// Larger glyphs are filled as outlines.
constexpr int kMaxRenderedGlyphPixels = 256;
// Triangles of colour gradients are shaded at most this many pixels
// across, stretched beyond it (a page printed at 1200 dpi), and all of a
// picture's at most this many pixels together (a damaged file may list a
// hundred thousand triangles over the whole page): coarser beyond it.
constexpr double kMaxGradientSide = 2048;
constexpr qint64 kMaxShadedPixels = qint64(1) << 25;
// Plausible reference devices of an EMF header, in pixels per millimetre
// (13 to 12700 dots per inch), and their largest ratio of x to y density.
constexpr double kMinPixelsPerMm = 0.5;
constexpr double kMaxPixelsPerMm = 500;
constexpr double kMaxDensityRatio = 16;

// Record types of Windows metafiles (WMF), by their names in the format.
enum WmfRecordType : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_PAINTREGION = 0x012B,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_FILLREGION = 0x0228,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
};

// Record types of enhanced metafiles (EMF), by their names in the format.
enum EmfRecordType : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ANGLEARC = 41,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_FILLRGN = 71,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_MASKBLT = 78,
    EMR_PLGBLT = 79,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_ALPHABLEND = 114,
    EMR_TRANSPARENTBLT = 116,
    EMR_GRADIENTFILL = 118,
};

// Raster operations of the blit records that draw no bitmap.
enum : uint32_t {
    BLACKNESS = 0x00000042,
    DSTINVERT = 0x00550009,
    PATINVERT = 0x005A0049,
    DSTCOPY = 0x00AA0029,
    SRCCOPY = 0x00CC0020,
    WHITENESS = 0x00FF0062,
};

// Text alignment, background mode, text output options, world-transform
// modes.
enum : int { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_NO_RECT = 0x100, ETO_PDY = 0x2000 };
enum : uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };
// The high bit of an object index names a stock object.
constexpr uint32_t kStockObject = 0x80000000u;
enum : uint32_t {
    WHITE_BRUSH = 0, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
    WHITE_PEN, BLACK_PEN, NULL_PEN,
    OEM_FIXED_FONT = 10, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
    DEFAULT_PALETTE, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT,
};
// Pen styles (low bits), end caps and joins (the bits above them), brush
// styles and hatches.
enum : int { PS_SOLID = 0, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL };
enum : int { PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT };
enum : int { PS_JOIN_ROUND = 0, PS_JOIN_BEVEL, PS_JOIN_MITER };
enum : int { BS_SOLID = 0, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERN = 5, BS_DIBPATTERNPT };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };
// Mix modes of pens and fills, polygon fill modes, arc directions.
enum : int {
    R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_MASKPEN = 9, R2_NOP = 11, R2_COPYPEN = 13,
    R2_MERGEPEN = 15, R2_WHITE = 16,
};
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };
enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QColor colorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool isSane(double v)
{
    return std::isfinite(v) && std::abs(v) < kMaxCoord;
}

// A mapping that can draw: finite, invertible and not absurdly scaled.
bool usableTransform(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22()})
        if (!std::isfinite(v) || std::abs(v) > kMaxScale)
            return false;
    return std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::abs(t.determinant()) > 1e-18;
}

// Reference-device pixels per millimetre of an EMF header; none when the
// header's sizes are missing or implausible.
std::optional<QPointF> DeviceMillimetres(QByteArrayView d)
{
    const int32_t devW = int32_t(PeekU32(d, 72)), devH = int32_t(PeekU32(d, 76));
    const int32_t mmW = int32_t(PeekU32(d, 80)), mmH = int32_t(PeekU32(d, 84));
    if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0)
        return std::nullopt;
    const double x = double(devW) / mmW, y = double(devH) / mmH;
    auto plausible = [](double v) { return v >= kMinPixelsPerMm && v <= kMaxPixelsPerMm; };
    if (!plausible(x) || !plausible(y) || x / y > kMaxDensityRatio || y / x > kMaxDensityRatio)
        return std::nullopt;
    return QPointF(x, y);
}

// The image with every pixel of one colour made transparent.
QImage withoutColour(const QImage &source, QColor colour)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return img;
}

// Whether a monochrome mask bitmap is set (white, index 1 of the usual
// black-and-white table) at a pixel; outside it counts as clear.
bool maskSet(const QImage &mask, int x, int y)
{
    return mask.valid(x, y) && qGray(mask.pixel(x, y)) >= 128;
}

// Of `source`'s pixels in `area`, those where the mask (its top left at
// `maskAt`) is `set`, the others transparent.
QImage maskedPart(const QImage &source, QRect area, const QImage &mask, QPoint maskAt, bool set)
{
    QImage part = source.copy(area).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (maskSet(mask, maskAt.x() + x, maskAt.y() + y) != set)
                line[x] = 0;
    }
    return part;
}

// ------------------------------------------------------------- objects

struct PenObj {
    int style = PS_SOLID;
    double width = 0;
    QColor color = Qt::black;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
};

struct BrushObj {
    int style = BS_SOLID;
    QColor color = Qt::white;
    int hatch = HS_HORIZONTAL;
    QImage pattern;
};

struct FontObj {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face;
};

struct GdiObject {
    enum Kind { None, Pen, Brush, Font, Palette, Region } kind = None;
    PenObj pen;
    BrushObj brush;
    FontObj font;
    QPainterPath region;  // logical (WMF) or device (EMF) coordinates
};

enum { MM_TEXT = 1, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS, MM_ISOTROPIC,
       MM_ANISOTROPIC };
enum { RGN_AND = 1, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };

struct DcState {
    PenObj pen;
    BrushObj brush;
    FontObj font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = OPAQUE;
    int textAlign = 0;   // TA_LEFT | TA_TOP
    int polyFill = ALTERNATE;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
    int arcDirection = AD_COUNTERCLOCKWISE;
    QPointF winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    QTransform world;
    bool clipOn = false;
    QPainterPath clip;  // final device coordinates
    QPointF cur;
};

enum class ArcKind { Arc, Chord, Pie, ArcTo };

class Player {
public:
    Player(QPainter &painter, QByteArrayView data, const QRectF &target)
        : p(painter), d(data), target(target)
    {
    }
    bool Run();

private:
    // Coordinates.
    QTransform pageTransform() const;
    QTransform logicalToDevice() const { return dc.world * pageTransform() * toTarget * base; }
    QTransform deviceToFinal() const { return toTarget * base; }
    // Puts the mapping of the current state on the painter; false when it
    // cannot draw (then nothing is drawn).
    bool applyTransform();
    // The picture's area on the painter's device, in device pixels.
    QRectF visibleDeviceRect() const;
    // Drawing helpers (logical coordinates).
    QPen qpen() const;
    QBrush qbrush() const;
    bool setRop();
    void fillAndStroke(const QPainterPath &path, bool fill = true, bool stroke = true);
    void drawPolyline(const QPolygonF &poly);
    void drawPolygon(const QPolygonF &poly);
    void polyPolygon(const std::vector<QPolygonF> &polys);
    void rectangle(QRectF r);
    void roundRect(QRectF r, double w, double h);
    void ellipse(QRectF r);
    void arcLike(QRectF box, QPointF start, QPointF end, ArcKind kind);
    void lineTo(QPointF pt);
    void moveTo(QPointF pt);
    void polyBezier(const QPolygonF &pts, bool fromCurrent);
    void text(QPointF ref, const QString &str, const std::vector<double> &dx, int options,
              const QRectF &rect, bool useRect);
    void image(const QImage &img, QRectF dest, QRectF src, uint32_t rop);
    void patBlt(QRectF r, uint32_t rop);
    // The source's pixels where a mask bitmap is set drawn with one
    // raster operation, where it is clear with another.
    void maskedImage(const QImage &source, const QImage &mask, QRectF dest, QRect src, QPoint maskAt,
                     uint32_t fore, uint32_t back);
    // The source stretched onto the parallelogram whose corners take its
    // top left, top right and bottom left.
    void parallelogramImage(const QImage &source, const QPointF corners[3]);
    void gradientRectangle(QPointF from, QColor fromColour, QPointF to, QColor toColour, bool vertical);
    void gradientTriangle(const QPointF corner[3], const QColor colour[3]);
    // Clipping.
    void combineClip(const QPainterPath &deviceFinal, int mode);
    void applyClip();
    // State.
    void saveDc();
    void restoreDc(int n);
    void selectObject(const GdiObject &o);
    void selectStock(uint32_t index);

    QFont qfont(double deviceHeight) const;

    bool playWmf();
    bool playEmf();
    void wmfRecord(uint16_t fn, ByteReader &r, qsizetype recStart, qsizetype recSize);
    void emfRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    // The record families of an EMF; each gives false for a record type
    // that is not one of its own.
    bool emfPolyRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfShapeRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfTextRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfObjectRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfStateRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfMappingRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfPathRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfRegionRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfMaskedBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool emfGradientRecord(uint32_t type, ByteReader &r, QByteArrayView rec);

    int wmfAddObject(const GdiObject &o);

    QPainter &p;
    QByteArrayView d;
    QRectF target;
    TMetafileHeader header;
    QTransform base, toTarget;
    bool emf = false;
    bool rasterOps = false, blendModes = false;
    QPointF devPerMm{1, 1};

    DcState dc;
    std::vector<DcState> stack;
    bool clipDirty = true;
    bool transformDirty = true;
    QTransform applied;

    std::vector<GdiObject> wmfObjects;
    std::set<int> wmfFree;
    std::unordered_map<uint32_t, GdiObject> emfObjects;

    bool inPath = false;
    QPainterPath path;
    mutable QHash<QString, QFont> fontCache;
    // No glyph is taller than the picture it is drawn into.
    int maxGlyphPixels = 1;
    qint64 shadedPixels = 0;  // of gradient triangles so far
};

// ---------------------------------------------------------- transforms

QTransform Player::pageTransform() const
{
    if (!emf) {
        // A WMF's window is stretched over the frame.
        const double sx = dc.winExt.x() ? header.frame.width() / dc.winExt.x() : 1;
        const double sy = dc.winExt.y() ? header.frame.height() / dc.winExt.y() : 1;
        return QTransform::fromTranslate(-dc.winOrg.x(), -dc.winOrg.y()) * QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(header.frame.left(), header.frame.top());
    }
    double sx = 1, sy = 1;
    switch (dc.mapMode) {
    case MM_LOMETRIC: sx = devPerMm.x() * 0.1; sy = -devPerMm.y() * 0.1; break;
    case MM_HIMETRIC: sx = devPerMm.x() * 0.01; sy = -devPerMm.y() * 0.01; break;
    case MM_LOENGLISH: sx = devPerMm.x() * 0.254; sy = -devPerMm.y() * 0.254; break;
    case MM_HIENGLISH: sx = devPerMm.x() * 0.0254; sy = -devPerMm.y() * 0.0254; break;
    case MM_TWIPS: sx = devPerMm.x() * 25.4 / 1440; sy = -devPerMm.y() * 25.4 / 1440; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        if (dc.winExt.x() && dc.winExt.y()) {
            sx = dc.vpExt.x() / dc.winExt.x();
            sy = dc.vpExt.y() / dc.winExt.y();
        }
        if (dc.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    return QTransform::fromTranslate(-dc.winOrg.x(), -dc.winOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(dc.vpOrg.x(), dc.vpOrg.y());
}

bool Player::applyTransform()
{
    if (clipDirty)
        applyClip();
    const QTransform t = logicalToDevice();
    if (!usableTransform(t))
        return false;
    if (transformDirty || t != applied) {
        p.setWorldTransform(t);
        applied = t;
        transformDirty = false;
    }
    return true;
}

// ---------------------------------------------------------- pens, brushes

QPen Player::qpen() const
{
    const int style = dc.pen.style & 0x0F;
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(dc.pen.color);
    // Width 0 is one device pixel, and so is a width the mapping makes
    // thinner than that (a hairline of a picture stretched small), as GDI
    // draws it; any other width is in logical units.
    const double scale = std::min(std::hypot(applied.m11(), applied.m12()), std::hypot(applied.m21(), applied.m22()));
    if (dc.pen.width <= 0 || dc.pen.width * scale < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    } else {
        pen.setWidthF(dc.pen.width);
    }
    switch (style) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    switch (dc.pen.endCap) {
    case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (dc.pen.join) {
    case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

QBrush Player::qbrush() const
{
    const BrushObj &b = dc.brush;
    switch (b.style) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
        Qt::BrushStyle s = Qt::HorPattern;
        switch (b.hatch) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
        }
        QBrush br(b.color, s);
        br.setTransform(applied.inverted());  // hatches keep their device size
        return br;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        if (!b.pattern.isNull()) {
            QBrush br(b.pattern);
            br.setTransform(applied.inverted());
            return br;
        }
        return QBrush(b.color);
    default: return QBrush(b.color);
    }
}

bool Player::setRop()
{
    // Returns false when the drawing leaves the page unchanged.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (dc.rop2) {
    case R2_NOP: return false;
    case R2_XORPEN: if (rasterOps) mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOT: if (rasterOps) mode = QPainter::RasterOp_NotDestination; break;
    case R2_MASKPEN: if (rasterOps) mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: if (rasterOps) mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_BLACK: if (rasterOps) mode = QPainter::RasterOp_ClearDestination; break;
    case R2_WHITE: if (rasterOps) mode = QPainter::RasterOp_SetDestination; break;
    default: break;
    }
    if (p.compositionMode() != mode)
        p.setCompositionMode(mode);
    return true;
}

void Player::fillAndStroke(const QPainterPath &shape, bool fill, bool stroke)
{
    if (inPath) {
        path.addPath(shape);
        return;
    }
    if (!applyTransform() || !setRop())
        return;
    QPainterPath s = shape;
    s.setFillRule(dc.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && dc.brush.style != 1) {
        const QBrush br = qbrush();
        if (dc.brush.style == BS_HATCHED && dc.bkMode == OPAQUE)
            p.fillPath(s, dc.bkColor);
        p.fillPath(s, br);
    }
    if (stroke) {
        const QPen pen = qpen();
        if (pen.style() != Qt::NoPen)
            p.strokePath(s, pen);
    }
}

void Player::drawPolyline(const QPolygonF &poly)
{
    if (poly.size() < 1)
        return;
    if (inPath) {
        path.moveTo(poly.first());
        for (int i = 1; i < poly.size(); ++i)
            path.lineTo(poly[i]);
        return;
    }
    if (!applyTransform() || !setRop())
        return;
    const QPen pen = qpen();
    if (pen.style() == Qt::NoPen)
        return;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(poly);
}

void Player::drawPolygon(const QPolygonF &poly)
{
    if (poly.size() < 2)
        return;
    QPainterPath s;
    s.addPolygon(poly);
    s.closeSubpath();
    fillAndStroke(s);
}

void Player::polyPolygon(const std::vector<QPolygonF> &polys)
{
    QPainterPath s;
    for (const QPolygonF &poly : polys) {
        if (poly.size() < 2)
            continue;
        s.addPolygon(poly);
        s.closeSubpath();
    }
    fillAndStroke(s);
}

void Player::rectangle(QRectF r)
{
    QPainterPath s;
    s.addRect(r.normalized());
    fillAndStroke(s);
}

void Player::roundRect(QRectF r, double w, double h)
{
    QPainterPath s;
    s.addRoundedRect(r.normalized(), std::abs(w) / 2, std::abs(h) / 2);
    fillAndStroke(s);
}

void Player::ellipse(QRectF r)
{
    QPainterPath s;
    s.addEllipse(r.normalized());
    fillAndStroke(s);
}

void Player::arcLike(QRectF box, QPointF start, QPointF end, ArcKind kind)
{
    box = box.normalized();
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    auto angleOf = [&](QPointF pt) {
        return std::atan2(-(pt.y() - c.y()) / b, (pt.x() - c.x()) / a) * 180.0 / M_PI;
    };
    const double t0 = angleOf(start), t1 = angleOf(end);
    double sweep = t1 - t0;
    if (dc.arcDirection == AD_CLOCKWISE) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath s;
    if (kind == ArcKind::Pie) {
        s.moveTo(c);
        s.arcTo(box, t0, sweep);
        s.closeSubpath();
    } else {
        s.arcMoveTo(box, t0);
        if (kind == ArcKind::ArcTo) {
            const QPointF first = s.currentPosition();
            if (inPath) {
                path.lineTo(first);
            } else {
                lineTo(first);
            }
            s = QPainterPath(first);
        }
        s.arcTo(box, t0, sweep);
        if (kind == ArcKind::Chord)
            s.closeSubpath();
    }
    if (kind == ArcKind::ArcTo) {
        dc.cur = s.currentPosition();
        if (inPath) {
            path.connectPath(s);
            return;
        }
    }
    fillAndStroke(s, kind == ArcKind::Chord || kind == ArcKind::Pie, true);
}

void Player::moveTo(QPointF pt)
{
    dc.cur = pt;
    if (inPath)
        path.moveTo(pt);
}

void Player::lineTo(QPointF pt)
{
    if (inPath) {
        if (path.elementCount() == 0)
            path.moveTo(dc.cur);
        path.lineTo(pt);
    } else {
        drawPolyline(QPolygonF{dc.cur, pt});
    }
    dc.cur = pt;
}

void Player::polyBezier(const QPolygonF &pts, bool fromCurrent)
{
    QPainterPath s;
    int i = 0;
    if (fromCurrent) {
        s.moveTo(dc.cur);
    } else {
        if (pts.isEmpty())
            return;
        s.moveTo(pts[0]);
        i = 1;
    }
    for (; i + 2 < pts.size(); i += 3)
        s.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    if (fromCurrent)
        dc.cur = s.currentPosition();
    if (inPath) {
        if (!fromCurrent) {
            path.addPath(s);
            return;
        }
        // The curves go on from the current point, which a MoveToEx may
        // just have set: joining the curves to the path's last point
        // instead would draw a line across to the previous figure.
        if (path.elementCount() == 0 || path.currentPosition() != s.elementAt(0))
            path.moveTo(s.elementAt(0));
        for (int k = 1; k + 2 < s.elementCount(); k += 3)
            path.cubicTo(s.elementAt(k), s.elementAt(k + 1), s.elementAt(k + 2));
        return;
    }
    fillAndStroke(s, false, true);
}

// ------------------------------------------------------------------ text

QFont Player::qfont(double deviceHeight) const
{
    const int px = std::isfinite(deviceHeight)
                       ? int(std::clamp(std::round(deviceHeight), 1.0, double(maxGlyphPixels)))
                       : 1;
    const QString key = dc.font.face + QLatin1Char('/') + QString::number(px) + QLatin1Char('/') +
                        QString::number(dc.font.weight) + QLatin1Char(dc.font.italic ? 'i' : '-') +
                        QLatin1Char(dc.font.underline ? 'u' : '-') + QLatin1Char(dc.font.strikeOut ? 's' : '-');
    auto it = fontCache.constFind(key);
    if (it != fontCache.constEnd())
        return *it;
    QFont f(dc.font.face.isEmpty() ? QStringLiteral("Arial") : dc.font.face);
    f.setStyleStrategy(QFont::NoFontMerging);  // letters it lacks: SplitIntoFontRuns
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(std::clamp(dc.font.weight ? dc.font.weight : 400, 1, 1000)));
    f.setItalic(dc.font.italic);
    f.setUnderline(dc.font.underline);
    f.setStrikeOut(dc.font.strikeOut);
    if (fontCache.size() > 256)
        fontCache.clear();
    fontCache.insert(key, f);
    return f;
}

void Player::text(QPointF ref, const QString &str, const std::vector<double> &dx, int options,
                  const QRectF &rect, bool useRect)
{
    if (clipDirty)
        applyClip();
    const QTransform t = logicalToDevice();
    if (!usableTransform(t))
        return;
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const bool updateCp = dc.textAlign & TA_UPDATECP;
    if (updateCp)
        ref = dc.cur;

    // Opaque rectangle first.
    if (useRect && (options & ETO_OPAQUE) && !inPath && applyTransform()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(rect.normalized(), dc.bkColor);
    }
    if (str.isEmpty())
        return;

    // Character height in device pixels (qfont keeps it within the
    // picture): a negative height is the character height, a positive
    // one the cell height.
    double h = std::abs(double(dc.font.height));
    if (h == 0)
        h = 12 / sy;
    const double wanted = std::min(h * sy, double(maxGlyphPixels));
    QFont font = qfont(wanted);
    if (dc.font.height > 0) {
        const QFontMetricsF fm(font);
        if (fm.height() > 0)
            font = qfont(wanted * wanted / fm.height());
    }
    const QFontMetricsF fm(font);
    const double stretch = sx / sy;
    const std::vector<TFontRun> runs = SplitIntoFontRuns(font, str);
    // Positions of the characters (with spacing given) or of the runs
    // along the baseline, in local units.
    std::vector<double> xs;
    double width = 0;
    if (!dx.empty()) {
        xs.resize(size_t(str.size()));
        for (qsizetype i = 0; i < str.size(); ++i) {
            xs[size_t(i)] = width;
            width += (size_t(i) < dx.size() ? dx[size_t(i)] : 0) * sy;
        }
    } else {
        for (const TFontRun &run : runs) {
            xs.push_back(width);
            width += QFontMetricsF(run.font).horizontalAdvance(str.sliced(run.start, run.length));
        }
    }
    // Each piece drawn: its text, its font and its place along the line.
    struct Piece {
        QString text;
        const QFont *font;
        double x;
    };
    std::vector<Piece> pieces;
    for (size_t k = 0; k < runs.size(); ++k) {
        const TFontRun &run = runs[k];
        if (dx.empty()) {
            pieces.push_back({str.sliced(run.start, run.length), &run.font, xs[k]});
            continue;
        }
        for (qsizetype i = run.start; i < run.start + run.length; ++i)
            pieces.push_back({QString(str[i]), &run.font, xs[size_t(i)]});
    }
    double ox = 0;
    switch (dc.textAlign & TA_CENTER) {
    case TA_RIGHT: ox = -width; break;
    case TA_CENTER: ox = -width / 2; break;
    default: break;
    }
    double oy = fm.ascent();  // TA_TOP: baseline below the point
    if ((dc.textAlign & TA_BASELINE) == TA_BASELINE)
        oy = 0;
    else if (dc.textAlign & TA_BOTTOM)
        oy = -fm.descent();

    const QPointF dev = t.map(ref);
    QTransform local;
    local.translate(dev.x(), dev.y());
    if (dc.font.escapement)
        local.rotate(-dc.font.escapement / 10.0);
    local.scale(stretch, 1);

    if (inPath) {
        QPainterPath tp;
        for (const Piece &piece : pieces)
            tp.addText(QPointF(ox + piece.x, oy), *piece.font, piece.text);
        bool ok = true;
        const QTransform back = t.inverted(&ok);
        if (ok)
            path.addPath((local * back).map(tp));
        return;
    }

    // Glyphs reach the glyph renderer only at moderate sizes and under a
    // near-uniform scale. Text stretched further (a damaged header can ask
    // for 10^4 to 1, which the renderer does not survive) and large
    // letters (a missing glyph's box is rendered as a bitmap of its full
    // size) are filled as outlines.
    const bool asOutlines = stretch > kMaxGlyphStretch || stretch < 1 / kMaxGlyphStretch ||
                            font.pixelSize() > kMaxRenderedGlyphPixels;
    // Glyphs wholly outside the picture are not drawn at all.
    const QRectF visible = visibleDeviceRect();
    auto shows = [&](double x, double w) {
        const double margin = fm.height();
        return local.mapRect(QRectF(x - margin, oy - fm.ascent() - margin, w + 2 * margin, 3 * margin))
            .intersects(visible);
    };
    auto draw = [&](const Piece &piece) {
        const QPointF at(ox + piece.x, oy);
        if (asOutlines) {
            QPainterPath outline;
            outline.addText(at, *piece.font, piece.text);
            p.fillPath(outline, dc.textColor);
        } else {
            p.setFont(*piece.font);
            p.drawText(at, piece.text);
        }
    };

    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.save();
    p.setWorldTransform(local);
    if (useRect && (options & ETO_CLIPPED)) {
        bool ok = true;
        const QTransform toLocal = (t * local.inverted(&ok));
        if (ok)
            p.setClipPath(toLocal.map([&] { QPainterPath r; r.addRect(rect.normalized()); return r; }()),
                          Qt::IntersectClip);
    }
    if (dc.bkMode == OPAQUE && !(useRect && (options & ETO_OPAQUE)))
        p.fillRect(QRectF(ox, oy - fm.ascent(), width, fm.ascent() + fm.descent()), dc.bkColor);
    p.setPen(dc.textColor);
    for (const Piece &piece : pieces)
        if (shows(ox + piece.x, QFontMetricsF(*piece.font).horizontalAdvance(piece.text)))
            draw(piece);
    p.restore();
    transformDirty = true;  // restore() brought back the applied transform, but be safe
    if (updateCp) {
        bool ok = true;
        const QTransform back = t.inverted(&ok);
        if (ok)
            dc.cur = back.map(local.map(QPointF(ox + width, 0)));
    }
}

QRectF Player::visibleDeviceRect() const
{
    QRectF r = deviceToFinal().mapRect(header.frame);
    const QPaintDevice *device = p.device();
    if (device && device->width() > 0 && device->height() > 0)
        r = r.intersected(QRectF(0, 0, device->width(), device->height()));
    return r;
}

// --------------------------------------------------------------- bitmaps

void Player::image(const QImage &source, QRectF dest, QRectF src, uint32_t rop)
{
    if (source.isNull() || inPath)
        return;
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const bool mirrorX = dest.width() < 0, mirrorY = dest.height() < 0;
    if (mirrorX || mirrorY) {
        img = img.mirrored(mirrorX, mirrorY);
        src = QRectF(mirrorX ? img.width() - src.right() : src.left(),
                     mirrorY ? img.height() - src.bottom() : src.top(), src.width(), src.height());
        dest = dest.normalized();
    }
    src = src.normalized().intersected(QRectF(0, 0, img.width(), img.height()));
    if (src.isEmpty() || dest.isEmpty() || !applyTransform())
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const uint32_t r = rop >> 16;
    if (r == 0xCC || r == 0) {
        // SRCCOPY
    } else if (r == 0x33) {  // NOTSRCCOPY
        img.invertPixels(QImage::InvertRgb);
    } else if (r == 0x88) {  // SRCAND
        if (blendModes) {
            mode = QPainter::CompositionMode_Multiply;
        } else {
            // White leaves the page as it is: the mask trick still works.
            for (int y = 0; y < img.height(); ++y) {
                auto *s = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((s[x] & 0xFFFFFF) == 0xFFFFFF)
                        s[x] = 0;
            }
        }
    } else if (r == 0xEE) {  // SRCPAINT
        if (blendModes) {
            mode = QPainter::CompositionMode_Screen;
        } else {
            for (int y = 0; y < img.height(); ++y) {
                auto *s = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((s[x] & 0xFFFFFF) == 0)
                        s[x] = 0;
            }
        }
    } else if (r == 0x66) {  // SRCINVERT
        mode = rasterOps ? QPainter::RasterOp_SourceXorDestination
                         : (blendModes ? QPainter::CompositionMode_Difference : mode);
    } else if (r == 0xAA) {  // the page itself
        return;
    }
    p.setCompositionMode(mode);
    p.drawImage(dest, img, src);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::patBlt(QRectF r, uint32_t rop)
{
    if (inPath)
        return;
    r = r.normalized();
    if (!applyTransform())
        return;
    switch (rop) {
    case BLACKNESS: p.fillRect(r, Qt::black); break;
    case WHITENESS: p.fillRect(r, Qt::white); break;
    case DSTINVERT:
        if (rasterOps || blendModes) {
            p.setCompositionMode(rasterOps ? QPainter::RasterOp_NotDestination
                                           : QPainter::CompositionMode_Difference);
            p.fillRect(r, Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    case PATINVERT:
        if (rasterOps || blendModes) {
            p.setCompositionMode(rasterOps ? QPainter::RasterOp_SourceXorDestination
                                           : QPainter::CompositionMode_Difference);
            p.fillRect(r, qbrush());
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        break;
    case DSTCOPY: break;  // the page itself
    default:
        if (dc.brush.style != 1) {
            if (dc.brush.style == BS_HATCHED && dc.bkMode == OPAQUE)
                p.fillRect(r, dc.bkColor);
            p.fillRect(r, qbrush());
        }
        break;
    }
}

void Player::maskedImage(const QImage &source, const QImage &mask, QRectF dest, QRect src, QPoint maskAt,
                         uint32_t fore, uint32_t back)
{
    src = src.normalized().intersected(source.rect());
    if (src.isEmpty())
        return;
    for (const bool set : {true, false}) {
        const uint32_t code = set ? fore : back;
        if (code == 0xAA)  // the page itself
            continue;
        QImage part = maskedPart(source, src, mask, maskAt, set);
        if (code == 0x00 || code == 0xFF) {  // black or white where the part is
            QPainter fill(&part);
            fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
            fill.fillRect(part.rect(), code ? Qt::white : Qt::black);
        }
        image(part, dest, QRectF(part.rect()), (code == 0x00 || code == 0xFF ? 0xCC : code) << 16);
    }
}

void Player::parallelogramImage(const QImage &source, const QPointF corners[3])
{
    if (inPath || source.isNull() || !applyTransform())
        return;
    const double w = source.width(), h = source.height();
    const QTransform onto((corners[1].x() - corners[0].x()) / w, (corners[1].y() - corners[0].y()) / w,
                          (corners[2].x() - corners[0].x()) / h, (corners[2].y() - corners[0].y()) / h,
                          corners[0].x(), corners[0].y());
    const QTransform t = onto * logicalToDevice();
    if (!usableTransform(t))
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setWorldTransform(t);
    p.drawImage(QPointF(0, 0), source);
    transformDirty = true;
}

void Player::gradientRectangle(QPointF from, QColor fromColour, QPointF to, QColor toColour, bool vertical)
{
    if (inPath || !applyTransform())
        return;
    // The colours run from one corner's edge to the other's, across or down.
    QLinearGradient ramp(from, vertical ? QPointF(from.x(), to.y()) : QPointF(to.x(), from.y()));
    ramp.setColorAt(0, fromColour);
    ramp.setColorAt(1, toColour);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(QRectF(from, to).normalized(), ramp);
}

void Player::gradientTriangle(const QPointF corner[3], const QColor colour[3])
{
    if (inPath || !applyTransform())
        return;
    // Shaded on the device: each pixel mixes the corners' colours by its
    // barycentric weights, at most kMaxGradientSide pixels across.
    const QTransform t = logicalToDevice();
    const QPointF d[3] = {t.map(corner[0]), t.map(corner[1]), t.map(corner[2])};
    const QRectF box = QPolygonF({d[0], d[1], d[2]}).boundingRect().intersected(visibleDeviceRect());
    const double area = (d[1].y() - d[2].y()) * (d[0].x() - d[2].x()) + (d[2].x() - d[1].x()) * (d[0].y() - d[2].y());
    if (box.isEmpty() || std::abs(area) < 1e-9)
        return;
    const double budget = double(std::max<qint64>(kMaxShadedPixels - shadedPixels, 1));
    const double scale = std::min({1.0, kMaxGradientSide / std::max(box.width(), box.height()),
                                   std::sqrt(budget / (box.width() * box.height()))});
    QImage shade(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)), QImage::Format_ARGB32);
    shadedPixels += qint64(shade.width()) * shade.height();
    shade.fill(Qt::transparent);
    for (int y = 0; y < shade.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shade.scanLine(y));
        const double py = box.top() + (y + 0.5) / scale;
        for (int x = 0; x < shade.width(); ++x) {
            const double px = box.left() + (x + 0.5) / scale;
            const double w0 = ((d[1].y() - d[2].y()) * (px - d[2].x()) + (d[2].x() - d[1].x()) * (py - d[2].y())) / area;
            const double w1 = ((d[2].y() - d[0].y()) * (px - d[2].x()) + (d[0].x() - d[2].x()) * (py - d[2].y())) / area;
            const double w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            auto mix = [&](int (QColor::*channel)() const) {
                return int(std::lround(w0 * (colour[0].*channel)() + w1 * (colour[1].*channel)() +
                                       w2 * (colour[2].*channel)()));
            };
            line[x] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setWorldTransform(QTransform());
    p.drawImage(QRectF(box.topLeft(), QSizeF(shade.width() / scale, shade.height() / scale)), shade);
    transformDirty = true;
}

// -------------------------------------------------------------- clipping

void Player::combineClip(const QPainterPath &region, int mode)
{
    QPainterPath all;
    all.addRect(QRectF(-kMaxCoord, -kMaxCoord, 2 * kMaxCoord, 2 * kMaxCoord));
    const QPainterPath current = dc.clipOn ? dc.clip : all;
    switch (mode) {
    case RGN_AND: dc.clip = current.intersected(region); break;
    case RGN_OR: dc.clip = current.united(region); break;
    case RGN_XOR: dc.clip = current.united(region).subtracted(current.intersected(region)); break;
    case RGN_DIFF: dc.clip = current.subtracted(region); break;
    default: dc.clip = region; break;
    }
    dc.clipOn = true;
    clipDirty = true;
}

void Player::applyClip()
{
    // Back to the caller's own clip and transform, then ours on top.
    p.restore();
    p.save();
    if (dc.clipOn) {
        p.setWorldTransform(QTransform());
        p.setClipPath(dc.clip, Qt::IntersectClip);
    }
    clipDirty = false;
    transformDirty = true;
}

// ---------------------------------------------------------------- state

void Player::saveDc()
{
    if (int(stack.size()) < kMaxSavedStates)
        stack.push_back(dc);
}

void Player::restoreDc(int n)
{
    if (stack.empty())
        return;
    size_t index;
    if (n < 0) {
        if (size_t(-qint64(n)) > stack.size())
            return;
        index = stack.size() - size_t(-qint64(n));
    } else {
        // An absolute level counts from 1.
        if (n == 0 || size_t(n) > stack.size())
            return;
        index = size_t(n) - 1;
    }
    dc = stack[index];
    stack.resize(index);
    clipDirty = true;
    transformDirty = true;
}

void Player::selectObject(const GdiObject &o)
{
    switch (o.kind) {
    case GdiObject::Pen: dc.pen = o.pen; break;
    case GdiObject::Brush: dc.brush = o.brush; break;
    case GdiObject::Font: dc.font = o.font; break;
    case GdiObject::Region:
        if (!emf) {
            // A WMF region selected is a clip region in logical units.
            combineClip(logicalToDevice().map(o.region), RGN_COPY);
        }
        break;
    default: break;
    }
}

void Player::selectStock(uint32_t index)
{
    switch (index & 0x7FFFFFFF) {
    case WHITE_BRUSH: dc.brush = BrushObj{BS_SOLID, Qt::white, 0, {}}; break;
    case LTGRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(192, 192, 192), 0, {}}; break;
    case GRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(128, 128, 128), 0, {}}; break;
    case DKGRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(64, 64, 64), 0, {}}; break;
    case BLACK_BRUSH: dc.brush = BrushObj{BS_SOLID, Qt::black, 0, {}}; break;
    case NULL_BRUSH: dc.brush = BrushObj{BS_NULL, Qt::black, 0, {}}; break;
    case WHITE_PEN: dc.pen = PenObj{PS_SOLID, 0, Qt::white, 0, 0}; break;
    case BLACK_PEN: dc.pen = PenObj{PS_SOLID, 0, Qt::black, 0, 0}; break;
    case NULL_PEN: dc.pen = PenObj{PS_NULL, 0, Qt::black, 0, 0}; break;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: case SYSTEM_FIXED_FONT: case DEFAULT_GUI_FONT: dc.font = FontObj{}; break;
    default: break;
    }
}

// ------------------------------------------------------------------ WMF

int Player::wmfAddObject(const GdiObject &o)
{
    int slot;
    if (!wmfFree.empty()) {
        slot = *wmfFree.begin();
        wmfFree.erase(wmfFree.begin());
        wmfObjects[size_t(slot)] = o;
    } else if (int(wmfObjects.size()) < kMaxObjects) {
        slot = int(wmfObjects.size());
        wmfObjects.push_back(o);
    } else {
        return -1;
    }
    return slot;
}

FontObj readLogFont16(ByteReader &r, qsizetype end)
{
    FontObj f;
    f.height = r.I16();
    f.width = r.I16();
    f.escapement = r.I16();
    r.I16();  // orientation
    f.weight = r.I16();
    f.italic = r.U8();
    f.underline = r.U8();
    f.strikeOut = r.U8();
    r.U8();  // charset
    r.Skip(4);
    QByteArray face;
    while (r.Pos() < end && face.size() < 32) {
        const char c = char(r.U8());
        if (!c || r.Failed())
            break;
        face.append(c);
    }
    f.face = DecodeCp1252(face);
    return f;
}

// A pattern brush of a bitmap, at most 256 pixels a side.
BrushObj patternBrush(const QImage &pattern)
{
    if (pattern.isNull())
        return BrushObj{BS_SOLID, Qt::black, 0, {}};
    BrushObj b;
    b.style = BS_DIBPATTERN;
    b.pattern = pattern.copy(0, 0, std::min(pattern.width(), 256), std::min(pattern.height(), 256))
                    .convertToFormat(QImage::Format_ARGB32);
    return b;
}

void Player::wmfRecord(uint16_t fn, ByteReader &r, qsizetype recStart, qsizetype recSize)
{
    const qsizetype end = recStart + recSize;
    auto pt = [&](int16_t x, int16_t y) { return QPointF(x, y); };
    switch (fn) {
    case META_SETBKCOLOR: { const uint32_t c = r.U32(); if (!r.Failed()) dc.bkColor = colorRef(c); break; }
    case META_SETBKMODE: dc.bkMode = r.U16(); break;
    case META_SETMAPMODE: dc.mapMode = r.U16(); break;
    case META_SETROP2: dc.rop2 = r.U16(); break;
    case META_SETPOLYFILLMODE: dc.polyFill = r.U16(); break;
    case META_SETSTRETCHBLTMODE: break;  // stretch mode: our scaling is always smooth enough
    case META_SETTEXTCOLOR: { const uint32_t c = r.U32(); if (!r.Failed()) dc.textColor = colorRef(c); break; }
    case META_SETTEXTALIGN: dc.textAlign = r.U16(); break;
    case META_SETWINDOWORG: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) dc.winOrg = pt(x, y); break; }
    case META_SETWINDOWEXT: {
        const int16_t y = r.I16(), x = r.I16();
        if (!r.Failed() && x && y)
            dc.winExt = pt(x, y);
        break;
    }
    case META_OFFSETWINDOWORG: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) dc.winOrg += pt(x, y); break; }
    case META_SCALEWINDOWEXT: {
        const int16_t yd = r.I16(), yn = r.I16(), xd = r.I16(), xn = r.I16();
        if (!r.Failed() && xd && yd && xn && yn)
            dc.winExt = QPointF(dc.winExt.x() * xn / xd, dc.winExt.y() * yn / yd);
        break;
    }
    case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: case META_OFFSETVIEWPORTORG:
    case META_SCALEVIEWPORTEXT:
        break;  // the viewport is the frame
    case META_MOVETO: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) moveTo(pt(x, y)); break; }
    case META_LINETO: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) lineTo(pt(x, y)); break; }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        const QRectF box(QPointF(l, t), QPointF(rt, b));
        fn == META_RECTANGLE ? rectangle(box) : ellipse(box);
        break;
    }
    case META_ROUNDRECT: {
        const int16_t h = r.I16(), w = r.I16(), b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (!r.Failed()) roundRect(QRectF(QPointF(l, t), QPointF(rt, b)), w, h);
        break;
    }
    case META_ARC: case META_CHORD: case META_PIE: {
        const int16_t ye = r.I16(), xe = r.I16(), ys = r.I16(), xs = r.I16();
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        arcLike(QRectF(QPointF(l, t), QPointF(rt, b)), pt(xs, ys), pt(xe, ye),
                fn == META_ARC ? ArcKind::Arc : fn == META_CHORD ? ArcKind::Chord : ArcKind::Pie);
        break;
    }
    case META_POLYGON: case META_POLYLINE: {
        const int n = r.I16();
        if (n <= 0 || !r.Has(qsizetype(n) * 4) || r.Pos() + qsizetype(n) * 4 > end) break;
        QPolygonF poly;
        poly.reserve(n);
        for (int i = 0; i < n; ++i) {
            const int16_t x = r.I16(), y = r.I16();
            poly << pt(x, y);
        }
        fn == META_POLYGON ? drawPolygon(poly) : drawPolyline(poly);
        break;
    }
    case META_POLYPOLYGON: {
        const int n = r.U16();
        if (!r.Has(qsizetype(n) * 2)) break;
        std::vector<int> counts(static_cast<size_t>(n));
        qint64 total = 0;
        for (int i = 0; i < n; ++i) {
            counts[size_t(i)] = r.U16();
            total += counts[size_t(i)];
        }
        if (r.Pos() + total * 4 > end || !r.Has(total * 4)) break;
        std::vector<QPolygonF> polys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            polys[size_t(i)].reserve(counts[size_t(i)]);
            for (int k = 0; k < counts[size_t(i)]; ++k) {
                const int16_t x = r.I16(), y = r.I16();
                polys[size_t(i)] << pt(x, y);
            }
        }
        polyPolygon(polys);
        break;
    }
    case META_SETPIXEL: {
        const uint32_t c = r.U32();
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed() || inPath || !applyTransform()) break;
        p.fillRect(QRectF(x, y, 1, 1), colorRef(c));
        break;
    }
    case META_TEXTOUT: {
        const int n = r.I16();
        if (n < 0 || r.Pos() + ((n + 1) & ~1) + 4 > end) break;
        const QByteArrayView s = r.Bytes(n);
        if (n & 1) r.Skip(1);
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed()) break;
        text(pt(x, y), DecodeCp1252(s), {}, 0, {}, false);
        break;
    }
    case META_EXTTEXTOUT: {
        const int16_t y = r.I16(), x = r.I16();
        const int n = r.I16();
        const int opts = r.U16();
        QRectF rect;
        const bool hasRect = (opts & 6) != 0 && r.Pos() + 8 <= end;
        if (hasRect) {
            const int16_t l = r.I16(), t = r.I16(), rt = r.I16(), b = r.I16();
            rect = QRectF(QPointF(l, t), QPointF(rt, b));
        }
        if (r.Failed() || n < 0 || r.Pos() + n > end) break;
        const QByteArrayView s = r.Bytes(n);
        if (n & 1) r.Skip(1);
        std::vector<double> dx;
        if (r.Pos() + qsizetype(n) * 2 <= end && n > 0) {
            dx.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                dx[size_t(i)] = r.I16();
        }
        if (r.Failed()) dx.clear();
        text(pt(x, y), DecodeCp1252(s), dx, opts, rect, hasRect);
        break;
    }
    case META_SAVEDC: saveDc(); break;
    case META_RESTOREDC: restoreDc(r.I16()); break;
    case META_CREATEPENINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Pen;
        const uint16_t style = r.U16();
        const int16_t w = r.I16();
        r.I16();
        const uint32_t c = r.U32();
        o.pen.style = style & 0x0F;
        o.pen.endCap = (style >> 8) & 0x0F;
        o.pen.join = (style >> 12) & 0x0F;
        o.pen.width = std::abs(w);
        o.pen.color = colorRef(c);
        wmfAddObject(o);
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = r.U16();
        o.brush.color = colorRef(r.U32());
        o.brush.hatch = r.U16();
        if (o.brush.style == BS_PATTERN || o.brush.style > BS_DIBPATTERNPT)
            o.brush.style = BS_SOLID;  // a pattern needs a bitmap this record does not carry
        wmfAddObject(o);
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        r.U16();
        r.U16();
        o.brush = patternBrush(r.Pos() < end ? DecodePackedDib(d.sliced(r.Pos(), end - r.Pos())) : QImage());
        wmfAddObject(o);
        break;
    }
    case META_CREATEPATTERNBRUSH: {  // an old bitmap: keep its place only
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.color = Qt::gray;
        wmfAddObject(o);
        break;
    }
    case META_CREATEFONTINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font = readLogFont16(r, end);
        wmfAddObject(o);
        break;
    }
    case META_CREATEPALETTE: {
        GdiObject o;
        o.kind = GdiObject::Palette;
        wmfAddObject(o);
        break;
    }
    case META_CREATEREGION: {  // its bounding box
        GdiObject o;
        o.kind = GdiObject::Region;
        r.Skip(10);
        const int16_t l = r.I16(), t = r.I16(), rt = r.I16(), b = r.I16();
        if (!r.Failed())
            o.region.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
        wmfAddObject(o);
        break;
    }
    case META_SELECTOBJECT: {
        const int i = r.U16();
        if (!r.Failed() && size_t(i) < wmfObjects.size())
            selectObject(wmfObjects[size_t(i)]);
        break;
    }
    case META_DELETEOBJECT: {
        const int i = r.U16();
        if (!r.Failed() && size_t(i) < wmfObjects.size() &&
            wmfObjects[size_t(i)].kind != GdiObject::None) {
            wmfObjects[size_t(i)] = GdiObject{};
            wmfFree.insert(i);
        }
        break;
    }
    case META_SELECTCLIPREGION: {
        const int i = r.U16();
        if (r.Failed()) break;
        if (size_t(i) < wmfObjects.size() && wmfObjects[size_t(i)].kind == GdiObject::Region)
            selectObject(wmfObjects[size_t(i)]);
        else {
            dc.clipOn = false;
            clipDirty = true;
        }
        break;
    }
    case META_INTERSECTCLIPRECT: case META_EXCLUDECLIPRECT: {
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        QPainterPath rp;
        rp.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
        combineClip(logicalToDevice().map(rp), fn == META_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        break;
    }
    case META_OFFSETCLIPRGN: {
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed() || !dc.clipOn) break;
        const QTransform t = logicalToDevice();
        const QPointF off = t.map(QPointF(x, y)) - t.map(QPointF(0, 0));
        dc.clip.translate(off);
        clipDirty = true;
        break;
    }
    case META_PATBLT: {
        const uint32_t rop = r.U32();
        const int16_t h = r.I16(), w = r.I16(), y = r.I16(), x = r.I16();
        if (!r.Failed()) patBlt(QRectF(x, y, w, h), rop);
        break;
    }
    case META_DIBBITBLT: case META_DIBSTRETCHBLT: case META_STRETCHDIB: {
        const uint32_t rop = r.U32();
        int16_t sh = 0, sw = 0, sy, sx, dh, dw, dy, dx;
        if (fn == META_STRETCHDIB)
            r.U16();  // colour usage
        const bool withBitmap = fn == META_STRETCHDIB || recSize > (fn == META_DIBBITBLT ? 24 : 28);
        if (!withBitmap) {
            // No bitmap: a pattern fill with the raster operation.
            if (fn == META_DIBSTRETCHBLT) { r.I16(); r.I16(); }
            r.I16(); r.I16(); r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
            if (!r.Failed()) patBlt(QRectF(dx, dy, dw, dh), rop);
            break;
        }
        if (fn == META_DIBBITBLT) {
            sy = r.I16(); sx = r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
            sh = dh; sw = dw;
        } else {
            sh = r.I16(); sw = r.I16(); sy = r.I16(); sx = r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
        }
        if (r.Failed() || r.Pos() >= end) break;
        const QByteArrayView dib = d.sliced(r.Pos(), end - r.Pos());
        TDibInfo info;
        const QImage img = [&] {
            (void)DecodeDib(dib, QByteArrayView(), nullptr, -1, nullptr, &info);
            if (info.headerSize <= 0 || info.headerSize > dib.size()) return QImage();
            return DecodeDib(dib, dib.sliced(info.headerSize));
        }();
        if (img.isNull()) break;
        // Source rows count from the bottom of a bottom-up bitmap.
        const double top = info.topDown ? sy : img.height() - sy - sh;
        image(img, QRectF(dx, dy, dw, dh), QRectF(sx, top, sw, sh), rop);
        break;
    }
    case META_SETDIBTODEV: {
        r.U16();
        const int scans = r.U16(), start = r.U16();
        const int16_t ys = r.I16(), xs = r.I16(), h = r.I16(), w = r.I16(), yd = r.I16(), xd = r.I16();
        (void)scans; (void)start; (void)ys;
        if (r.Failed() || r.Pos() >= end) break;
        const QImage img = DecodePackedDib(d.sliced(r.Pos(), end - r.Pos()));
        if (img.isNull()) break;
        image(img, QRectF(xd, yd, w, h), QRectF(xs, img.height() - h, w, h), SRCCOPY);
        break;
    }
    case META_FILLREGION: {
        const int rg = r.U16(), br = r.U16();
        if (r.Failed() || size_t(rg) >= wmfObjects.size() || size_t(br) >= wmfObjects.size()) break;
        if (wmfObjects[size_t(rg)].kind != GdiObject::Region || wmfObjects[size_t(br)].kind != GdiObject::Brush)
            break;
        const BrushObj saved = dc.brush;
        dc.brush = wmfObjects[size_t(br)].brush;
        fillAndStroke(wmfObjects[size_t(rg)].region, true, false);
        dc.brush = saved;
        break;
    }
    case META_PAINTREGION: {
        const int rg = r.U16();
        if (!r.Failed() && size_t(rg) < wmfObjects.size() && wmfObjects[size_t(rg)].kind == GdiObject::Region)
            fillAndStroke(wmfObjects[size_t(rg)].region, true, false);
        break;
    }
    default: break;  // unknown or not drawn: skipped
    }
}

bool Player::playWmf()
{
    qsizetype pos = header.placeable ? 22 : 0;
    const uint16_t headerWords = PeekU16(d, pos + 2);
    pos += qsizetype(headerWords) * 2;
    dc.winOrg = header.frame.topLeft();
    dc.winExt = QPointF(header.frame.width(), header.frame.height());
    if (dc.winExt.x() == 0) dc.winExt.setX(1);
    if (dc.winExt.y() == 0) dc.winExt.setY(1);
    dc.mapMode = MM_ANISOTROPIC;
    while (pos + 6 <= d.size()) {
        const qint64 size = qint64(PeekU32(d, pos)) * 2;
        const uint16_t fn = PeekU16(d, pos + 4);
        if (fn == META_EOF || size < 6 || size > d.size() - pos)
            break;
        ByteReader r(d.sliced(0, pos + size), pos + 6);
        wmfRecord(fn, r, pos, size);
        pos += size;
    }
    return true;
}

// ------------------------------------------------------------------ EMF

std::vector<QPointF> emfPoints(ByteReader &r, qsizetype count, bool small, qsizetype end)
{
    std::vector<QPointF> pts;
    const qsizetype each = small ? 4 : 8;
    if (count <= 0 || count > (end - r.Pos()) / each)
        return pts;
    pts.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (small) {
            const int16_t x = r.I16(), y = r.I16();
            pts.emplace_back(x, y);
        } else {
            const int32_t x = r.I32(), y = r.I32();
            pts.emplace_back(x, y);
        }
    }
    return pts;
}

QPainterPath regionFromRgnData(QByteArrayView data)
{
    QPainterPath path;
    ByteReader r(data);
    const uint32_t hdr = r.U32();
    r.U32();
    const uint32_t count = r.U32();
    if (r.Failed() || hdr < 32)
        return path;
    r.Seek(hdr);
    const uint32_t maxRects = uint32_t(std::min<qsizetype>(r.Remaining() / 16, 20000));
    for (uint32_t i = 0; i < count && i < maxRects; ++i) {
        const int32_t l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
        path.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPointF readPointL(ByteReader &r)
{
    const int32_t x = r.I32(), y = r.I32();
    return QPointF(x, y);
}

QRectF readRectL(ByteReader &r)
{
    const int32_t l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
    return QRectF(QPointF(l, t), QPointF(rt, b));
}

// The bitmap a record carries at the offsets it gives (header and bits).
QImage dibAt(QByteArrayView rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits)
{
    const auto end = uint32_t(rec.size());
    if (!cbBmi || offBmi > end || cbBmi > end - offBmi || offBits > end || cbBits > end - offBits)
        return {};
    return DecodeDib(rec.sliced(offBmi, cbBmi), rec.sliced(offBits, cbBits));
}

bool Player::emfPolyRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    const qsizetype end = rec.size();
    switch (type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        readRectL(r);  // bounds
        const uint32_t n = r.U32();
        const bool small = type >= EMR_POLYBEZIER16;
        const auto pts = emfPoints(r, qsizetype(n), small, end);
        if (pts.empty())
            break;
        const QPolygonF poly(pts.begin(), pts.end());
        switch (type) {
        case EMR_POLYBEZIER: case EMR_POLYBEZIER16: polyBezier(poly, false); break;
        case EMR_POLYGON: case EMR_POLYGON16: drawPolygon(poly); break;
        case EMR_POLYLINE: case EMR_POLYLINE16: drawPolyline(poly); break;
        case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: polyBezier(poly, true); break;
        default:  // the poly line from the current position
            for (const QPointF &q : poly)
                lineTo(q);
            break;
        }
        break;
    }
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
        readRectL(r);
        const uint32_t nPolys = r.U32();
        const uint32_t total = r.U32();
        const bool small = type >= EMR_POLYPOLYLINE16;
        if (r.Failed() || nPolys == 0 || nPolys > uint32_t(end / 4) || !r.Has(qsizetype(nPolys) * 4))
            break;
        std::vector<uint32_t> counts(nPolys);
        uint64_t sum = 0;
        for (auto &c : counts) {
            c = r.U32();
            sum += c;
        }
        if (sum != total)
            break;
        const auto pts = emfPoints(r, qsizetype(total), small, end);
        if (pts.size() != total)
            break;
        std::vector<QPolygonF> polys(nPolys);
        size_t k = 0;
        for (uint32_t i = 0; i < nPolys; ++i)
            for (uint32_t j = 0; j < counts[i]; ++j)
                polys[i] << pts[k++];
        if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
            polyPolygon(polys);
        } else {
            for (const auto &poly : polys)
                drawPolyline(poly);
        }
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfMappingRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_SETWINDOWEXTEX: case EMR_SETVIEWPORTEXTEX: {
        const int32_t x = r.I32(), y = r.I32();
        if (!r.Failed() && x && y)
            (type == EMR_SETWINDOWEXTEX ? dc.winExt : dc.vpExt) = QPointF(x, y);
        transformDirty = true;
        break;
    }
    case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTORGEX: {
        const QPointF q = readPointL(r);
        if (!r.Failed())
            (type == EMR_SETWINDOWORGEX ? dc.winOrg : dc.vpOrg) = q;
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
        const int32_t xn = r.I32(), xd = r.I32(), yn = r.I32(), yd = r.I32();
        if (r.Failed() || !xn || !xd || !yn || !yd)
            break;
        QPointF &e = type == EMR_SCALEVIEWPORTEXTEX ? dc.vpExt : dc.winExt;
        const QPointF ne(e.x() * xn / xd, e.y() * yn / yd);
        if (ne.x() && ne.y() && isSane(ne.x()) && isSane(ne.y()))
            e = ne;
        break;
    }
    case EMR_SETMAPMODE: dc.mapMode = int(r.U32()); break;
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
        const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
        const uint32_t mode = type == EMR_MODIFYWORLDTRANSFORM ? r.U32() : MWT_SET;
        if (r.Failed() || !isSane(m11) || !isSane(m12) || !isSane(m21) || !isSane(m22) || !isSane(dx) ||
            !isSane(dy))
            break;
        const QTransform x(m11, m12, m21, m22, dx, dy);
        QTransform w = dc.world;
        switch (mode) {
        case MWT_IDENTITY: w = QTransform(); break;
        case MWT_LEFTMULTIPLY: w = x * dc.world; break;
        case MWT_RIGHTMULTIPLY: w = dc.world * x; break;
        case MWT_SET: w = x; break;
        default: break;
        }
        if (w.isInvertible())
            dc.world = w;
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfStateRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_SETBKMODE: dc.bkMode = int(r.U32()); break;
    case EMR_SETPOLYFILLMODE: dc.polyFill = int(r.U32()); break;
    case EMR_SETROP2: dc.rop2 = int(r.U32()); break;
    case EMR_SETTEXTALIGN: dc.textAlign = int(r.U32()); break;
    case EMR_SETARCDIRECTION: dc.arcDirection = int(r.U32()); break;
    case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR: {
        const uint32_t c = r.U32();
        if (!r.Failed())
            (type == EMR_SETTEXTCOLOR ? dc.textColor : dc.bkColor) = colorRef(c);
        break;
    }
    case EMR_SAVEDC: saveDc(); break;
    case EMR_RESTOREDC: restoreDc(r.I32()); break;
    default: return false;
    }
    return true;
}

bool Player::emfObjectRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    auto keep = [&](uint32_t ih, const GdiObject &o) {
        if (!r.Failed() && emfObjects.size() < size_t(kMaxObjects))
            emfObjects[ih] = o;
    };
    switch (type) {
    case EMR_SELECTOBJECT: {
        const uint32_t ih = r.U32();
        if (r.Failed())
            break;
        if (ih & kStockObject) {
            selectStock(ih);
        } else if (auto it = emfObjects.find(ih); it != emfObjects.end()) {
            selectObject(it->second);
        }
        break;
    }
    case EMR_DELETEOBJECT: {
        const uint32_t ih = r.U32();
        if (!r.Failed())
            emfObjects.erase(ih);
        break;
    }
    case EMR_CREATEPEN: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Pen;
        const uint32_t style = r.U32();
        const int32_t w = r.I32();
        r.I32();
        o.pen.color = colorRef(r.U32());
        o.pen.style = int(style & 0x0F);
        o.pen.endCap = int((style >> 8) & 0x0F);
        o.pen.join = int((style >> 12) & 0x0F);
        o.pen.width = std::abs(double(w));
        keep(ih, o);
        break;
    }
    case EMR_EXTCREATEPEN: {
        const uint32_t ih = r.U32();
        r.Skip(16);
        const uint32_t style = r.U32();
        const uint32_t w = r.U32();
        const uint32_t brushStyle = r.U32();
        const uint32_t c = r.U32();
        GdiObject o;
        o.kind = GdiObject::Pen;
        o.pen.style = brushStyle == BS_NULL ? PS_NULL : int(style & 0x0F);
        o.pen.endCap = int((style >> 8) & 0x0F);
        o.pen.join = int((style >> 12) & 0x0F);
        // A cosmetic pen is one pixel whatever its width says.
        o.pen.width = (style & 0x10000) ? double(std::min<uint32_t>(w, 1u << 24)) : 0;
        o.pen.color = colorRef(c);
        keep(ih, o);
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = int(r.U32());
        o.brush.color = colorRef(r.U32());
        o.brush.hatch = int(r.U32());
        if (o.brush.style == BS_PATTERN || o.brush.style > BS_DIBPATTERNPT)
            o.brush.style = BS_SOLID;
        keep(ih, o);
        break;
    }
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: {
        const uint32_t ih = r.U32();
        r.U32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        if (r.Failed())
            break;
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush = patternBrush(dibAt(rec, offBmi, cbBmi, offBits, cbBits));
        keep(ih, o);
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font.height = r.I32();
        o.font.width = r.I32();
        o.font.escapement = r.I32();
        r.I32();
        o.font.weight = r.I32();
        o.font.italic = r.U8();
        o.font.underline = r.U8();
        o.font.strikeOut = r.U8();
        r.Skip(5);
        QString face;
        for (int i = 0; i < 32 && r.Has(2); ++i) {
            const char16_t ch = r.U16();
            if (!ch)
                break;
            face.append(QChar(ch));
        }
        o.font.face = face;
        if (o.font.height == INT32_MIN)
            o.font.height = 0;
        keep(ih, o);
        break;
    }
    case EMR_CREATEPALETTE: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Palette;
        keep(ih, o);
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfShapeRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_MOVETOEX: case EMR_LINETO: {
        const QPointF q = readPointL(r);
        if (!r.Failed())
            type == EMR_MOVETOEX ? moveTo(q) : lineTo(q);
        break;
    }
    case EMR_SETPIXELV: {
        const QPointF q = readPointL(r);
        const uint32_t c = r.U32();
        if (r.Failed() || inPath || !applyTransform())
            break;
        p.fillRect(QRectF(q, QSizeF(1, 1)), colorRef(c));
        break;
    }
    case EMR_RECTANGLE: case EMR_ELLIPSE: {
        const QRectF b = readRectL(r);
        if (!r.Failed())
            type == EMR_RECTANGLE ? rectangle(b) : ellipse(b);
        break;
    }
    case EMR_ROUNDRECT: {
        const QRectF b = readRectL(r);
        const int32_t w = r.I32(), h = r.I32();
        if (!r.Failed())
            roundRect(b, w, h);
        break;
    }
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: {
        const QRectF b = readRectL(r);
        const QPointF s = readPointL(r), e = readPointL(r);
        if (r.Failed())
            break;
        const ArcKind kind = type == EMR_ARC     ? ArcKind::Arc
                             : type == EMR_CHORD ? ArcKind::Chord
                             : type == EMR_PIE   ? ArcKind::Pie
                                                 : ArcKind::ArcTo;
        arcLike(b, s, e, kind);
        break;
    }
    case EMR_ANGLEARC: {
        const QPointF c = readPointL(r);
        const uint32_t radius = r.U32();
        const double start = r.F32(), sweep = r.F32();
        if (r.Failed() || !isSane(start) || !isSane(sweep) || radius > (1u << 30))
            break;
        const QRectF box(c.x() - radius, c.y() - radius, 2.0 * radius, 2.0 * radius);
        QPainterPath s(dc.cur);
        QPainterPath a;
        a.arcMoveTo(box, start);
        s.lineTo(a.currentPosition());
        s.arcTo(box, start, sweep);
        dc.cur = s.currentPosition();
        if (inPath)
            path.connectPath(s);
        else
            fillAndStroke(s, false, true);
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfPathRecord(uint32_t type, ByteReader &, QByteArrayView)
{
    switch (type) {
    case EMR_BEGINPATH: inPath = true; path = QPainterPath(); break;
    case EMR_ENDPATH: inPath = false; break;
    case EMR_CLOSEFIGURE:
        if (inPath || !path.isEmpty())
            path.closeSubpath();
        break;
    case EMR_ABORTPATH: inPath = false; path = QPainterPath(); break;
    case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH: {
        inPath = false;
        const QPainterPath s = path;
        path = QPainterPath();
        fillAndStroke(s, type != EMR_STROKEPATH, type != EMR_FILLPATH);
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfRegionRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    switch (type) {
    case EMR_OFFSETCLIPRGN: {
        const QPointF q = readPointL(r);
        if (r.Failed() || !dc.clipOn)
            break;
        const QTransform t = logicalToDevice();
        dc.clip.translate(t.map(q) - t.map(QPointF(0, 0)));
        clipDirty = true;
        break;
    }
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT: {
        const QRectF box = readRectL(r);
        if (r.Failed())
            break;
        QPainterPath rp;
        rp.addRect(box.normalized());
        combineClip(logicalToDevice().map(rp), type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        break;
    }
    case EMR_SELECTCLIPPATH: {
        const uint32_t mode = r.U32();
        inPath = false;
        QPainterPath s = path;
        path = QPainterPath();
        s.setFillRule(dc.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        if (!r.Failed())
            combineClip(logicalToDevice().map(s), int(mode));
        break;
    }
    case EMR_EXTSELECTCLIPRGN: {
        const uint32_t cb = r.U32();
        const uint32_t mode = r.U32();
        if (r.Failed())
            break;
        if (cb == 0 || cb > uint32_t(r.Remaining())) {
            if (mode == RGN_COPY) {
                dc.clipOn = false;
                clipDirty = true;
            }
            break;
        }
        const QPainterPath region = regionFromRgnData(rec.sliced(r.Pos(), cb));
        combineClip(deviceToFinal().map(region), int(mode));
        break;
    }
    case EMR_FILLRGN: case EMR_PAINTRGN: {
        readRectL(r);
        const uint32_t cb = r.U32();
        const uint32_t ih = type == EMR_FILLRGN ? r.U32() : 0;
        if (r.Failed() || cb > uint32_t(r.Remaining()))
            break;
        const QPainterPath region = regionFromRgnData(rec.sliced(r.Pos(), cb));
        const BrushObj saved = dc.brush;
        if (type == EMR_FILLRGN) {
            if (ih & kStockObject)
                selectStock(ih);
            else if (auto it = emfObjects.find(ih); it != emfObjects.end() && it->second.kind == GdiObject::Brush)
                dc.brush = it->second.brush;
        }
        // Region rectangles are device units: draw them through the
        // device mapping alone.
        bool ok = true;
        const QTransform inv = (dc.world * pageTransform()).inverted(&ok);
        if (ok)
            fillAndStroke(inv.map(region), true, false);
        dc.brush = saved;
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    switch (type) {
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: {
        readRectL(r);
        const int32_t xd = r.I32(), yd = r.I32(), cxd = r.I32(), cyd = r.I32();
        const uint32_t rop = r.U32();
        const int32_t xs = r.I32(), ys = r.I32();
        r.Skip(24);  // source transform
        r.U32();     // source background
        r.U32();     // usage
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        int32_t cxs = cxd, cys = cyd;
        if (type != EMR_BITBLT) {
            cxs = r.I32();
            cys = r.I32();
        }
        if (r.Failed())
            break;
        if (!cbBmi) {
            if (type == EMR_BITBLT)
                patBlt(QRectF(xd, yd, cxd, cyd), rop);
            break;
        }
        QImage img = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
        if (img.isNull())
            break;
        if (type == EMR_TRANSPARENTBLT) {
            // The "rop" holds the colour left out.
            image(withoutColour(img, colorRef(rop)), QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), SRCCOPY);
            break;
        }
        if (type == EMR_ALPHABLEND) {
            // The "rop" holds the blend function: constant alpha and
            // whether the pixels carry their own.
            const int constAlpha = int((rop >> 16) & 0xFF);
            const bool perPixel = (rop >> 24) & 1;
            img = img.convertToFormat(perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
            if (perPixel)
                img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            QImage faded(img.size(), QImage::Format_ARGB32_Premultiplied);
            faded.fill(Qt::transparent);
            {
                QPainter fp(&faded);
                fp.setOpacity(constAlpha / 255.0);
                fp.drawImage(0, 0, img);
            }
            image(faded, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), SRCCOPY);
            break;
        }
        image(img, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxs, cys), rop);
        break;
    }
    case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS: {
        readRectL(r);
        const int32_t xd = r.I32(), yd = r.I32(), xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        r.U32();  // usage
        uint32_t rop = SRCCOPY;
        int32_t cxd = cxs, cyd = cys;
        if (type == EMR_STRETCHDIBITS) {
            rop = r.U32();
            cxd = r.I32();
            cyd = r.I32();
        }
        if (r.Failed())
            break;
        if (!cbBmi) {
            patBlt(QRectF(xd, yd, cxd, cyd), rop);
            break;
        }
        const QImage img = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
        if (img.isNull())
            break;
        const bool topDown = int32_t(PeekU32(rec, offBmi + 8)) < 0;
        const double top = topDown ? ys : img.height() - ys - cys;
        image(img, QRectF(xd, yd, cxd, cyd), QRectF(xs, top, cxs, cys), rop);
        break;
    }
    default: return false;
    }
    return true;
}

bool Player::emfMaskedBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    if (type != EMR_MASKBLT && type != EMR_PLGBLT)
        return false;
    readRectL(r);  // bounds
    QPointF corners[3];
    int32_t xd = 0, yd = 0, cxd = 0, cyd = 0, cxs = 0, cys = 0;
    uint32_t rop4 = 0;
    if (type == EMR_MASKBLT) {
        xd = r.I32(), yd = r.I32(), cxd = r.I32(), cyd = r.I32();
        rop4 = r.U32();
    } else {
        for (QPointF &corner : corners)
            corner = readPointL(r);
    }
    const int32_t xs = r.I32(), ys = r.I32();
    if (type == EMR_PLGBLT)
        cxs = r.I32(), cys = r.I32();
    r.Skip(24);  // source transform
    r.U32();     // source background
    r.U32();     // usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    const int32_t xMask = r.I32(), yMask = r.I32();
    r.U32();  // usage of the mask
    const uint32_t offBmiMask = r.U32(), cbBmiMask = r.U32(), offBitsMask = r.U32(), cbBitsMask = r.U32();
    if (r.Failed())
        return true;
    const QImage source = dibAt(rec, offBmi, cbBmi, offBits, cbBits);
    const QImage mask = dibAt(rec, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask);
    if (type == EMR_MASKBLT) {
        // A quaternary operation: the foreground's code in the third
        // byte, the background's in the fourth.
        const uint32_t fore = (rop4 >> 16) & 0xFF, back = rop4 >> 24;
        if (source.isNull())
            patBlt(QRectF(xd, yd, cxd, cyd), rop4 & 0x00FFFFFF);
        else if (mask.isNull())
            image(source, QRectF(xd, yd, cxd, cyd), QRectF(xs, ys, cxd, cyd), fore << 16);
        else
            maskedImage(source, mask, QRectF(xd, yd, cxd, cyd), QRect(xs, ys, cxd, cyd), QPoint(xMask, yMask),
                        fore, back);
        return true;
    }
    // A parallelogram blit copies the source where its mask is set.
    const QRect area = QRect(xs, ys, cxs, cys).intersected(source.rect());
    if (!source.isNull() && !area.isEmpty())
        parallelogramImage(mask.isNull() ? source.copy(area) : maskedPart(source, area, mask, {xMask, yMask}, true),
                           corners);
    return true;
}

bool Player::emfGradientRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    if (type != EMR_GRADIENTFILL)
        return false;
    readRectL(r);  // bounds
    const uint32_t vertices = r.U32(), shapes = r.U32(), mode = r.U32();
    const qint64 shapeBytes = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if (r.Failed() || mode > GRADIENT_FILL_TRIANGLE ||
        qint64(vertices) * 16 + qint64(shapes) * shapeBytes > rec.size() - r.Pos())
        return true;
    // Each vertex: a point and 16-bit red, green, blue (and alpha, unused).
    std::vector<QPointF> at(vertices);
    std::vector<QColor> colour(vertices);
    for (uint32_t i = 0; i < vertices; ++i) {
        at[i] = readPointL(r);
        const int red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
        r.U16();
        colour[i] = QColor(red, green, blue);
    }
    for (uint32_t k = 0; k < shapes; ++k) {
        const uint32_t a = r.U32(), b = r.U32(), c = mode == GRADIENT_FILL_TRIANGLE ? r.U32() : 0;
        if (a >= vertices || b >= vertices || c >= vertices)
            continue;
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const QPointF corners[3] = {at[a], at[b], at[c]};
            const QColor colours[3] = {colour[a], colour[b], colour[c]};
            gradientTriangle(corners, colours);
        } else {
            gradientRectangle(at[a], colour[a], at[b], colour[b], mode == GRADIENT_FILL_RECT_V);
        }
    }
    return true;
}

bool Player::emfTextRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    if (type != EMR_EXTTEXTOUTA && type != EMR_EXTTEXTOUTW)
        return false;
    const qsizetype end = rec.size();
    readRectL(r);
    r.U32();  // graphics mode
    r.F32();
    r.F32();
    const QPointF ref = readPointL(r);
    const uint32_t n = r.U32();
    const uint32_t offString = r.U32();
    const uint32_t opts = r.U32();
    const QRectF rect = readRectL(r);
    const uint32_t offDx = r.U32();
    if (r.Failed() || n > 100000)
        return true;
    const bool wide = type == EMR_EXTTEXTOUTW;
    if (offString > uint32_t(end) || qint64(n) * (wide ? 2 : 1) > end - qint64(offString))
        return true;
    QString str;
    if (wide) {
        str.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            str[i] = QChar(PeekU16(rec, offString + 2 * i));
    } else {
        str = DecodeCp1252(rec.sliced(offString, n));
    }
    std::vector<double> dx;
    if (offDx && offDx <= uint32_t(end) && qint64(n) * 4 <= end - qint64(offDx)) {
        dx.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            dx[i] = int32_t(PeekU32(rec, offDx + 4 * i));
        // Pairs of horizontal and vertical spacing.
        if (opts & ETO_PDY) {
            if (qint64(n) * 8 > end - qint64(offDx))
                dx.clear();
            else
                for (uint32_t i = 0; i < n; ++i)
                    dx[i] = int32_t(PeekU32(rec, offDx + 8 * i));
        }
    }
    const bool useRect = !(opts & ETO_NO_RECT) && rect.width() != 0 && rect.height() != 0;
    text(ref, str, dx, int(opts), rect, useRect);
    return true;
}

void Player::emfRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    // Each family plays the records it knows; any other is skipped.
    (void)(emfPolyRecord(type, r, rec) || emfShapeRecord(type, r, rec) || emfTextRecord(type, r, rec) ||
           emfObjectRecord(type, r, rec) || emfStateRecord(type, r, rec) || emfMappingRecord(type, r, rec) ||
           emfPathRecord(type, r, rec) || emfRegionRecord(type, r, rec) || emfBitmapRecord(type, r, rec) ||
           emfMaskedBitmapRecord(type, r, rec) || emfGradientRecord(type, r, rec));
}

bool Player::playEmf()
{
    devPerMm = DeviceMillimetres(d).value_or(QPointF(1, 1));
    qsizetype pos = 0;
    while (pos + 8 <= d.size()) {
        const uint32_t type = PeekU32(d, pos);
        const uint32_t size = PeekU32(d, pos + 4);
        if (size < 8 || size > uint32_t(d.size() - pos))
            break;
        if (type == EMR_EOF)
            break;
        const QByteArrayView rec = d.sliced(pos, size);
        ByteReader r(rec, 8);
        if (type != EMR_HEADER)
            emfRecord(type, r, rec);
        pos += size;
    }
    return true;
}

bool Player::Run()
{
    if (!ReadMetafileHeader(d, &header))
        return false;
    emf = header.enhanced;
    if (header.frame.width() == 0 || header.frame.height() == 0 || target.width() == 0 ||
        target.height() == 0)
        return true;
    base = p.worldTransform();
    toTarget = QTransform::fromTranslate(-header.frame.left(), -header.frame.top()) *
               QTransform::fromScale(target.width() / header.frame.width(),
                                     target.height() / header.frame.height()) *
               QTransform::fromTranslate(target.left(), target.top());
    if (!usableTransform(deviceToFinal()))
        return true;
    const QRectF onDevice = deviceToFinal().mapRect(header.frame);
    maxGlyphPixels = int(std::clamp(std::ceil(std::max(onDevice.width(), onDevice.height())), 1.0, 32768.0));
    if (QPaintEngine *e = p.paintEngine()) {
        rasterOps = e->hasFeature(QPaintEngine::RasterOpModes);
        blendModes = e->hasFeature(QPaintEngine::BlendModes);
    }
    p.save();  // the caller's state
    p.save();  // the clip level, renewed by applyClip
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool ok = emf ? playEmf() : playWmf();
    p.restore();
    p.restore();
    return ok;
}

}  // namespace

bool ReadMetafileHeader(QByteArrayView d, TMetafileHeader *out, QString *error)
{
    TMetafileHeader h;
    if (d.size() >= 88 && PeekU32(d, 0) == 1 && PeekU32(d, 40) == kEmfSignature) {
        h.enhanced = true;
        const uint32_t size = PeekU32(d, 4);
        if (size < 88 || size > uint32_t(d.size())) {
            setError(error, QStringLiteral("Invalid metafile header"));
            return false;
        }
        ByteReader r(d, 8);
        const int32_t bl = r.I32(), bt = r.I32(), br = r.I32(), bb = r.I32();
        const int32_t fl = r.I32(), ft = r.I32(), fr = r.I32(), fb = r.I32();
        h.recordCount = PeekU32(d, 52);
        // The frame, in hundredths of a millimetre, becomes reference
        // pixels through the header's device size; a frame that is not at
        // least a pixel each way, or a device of implausible size (a
        // header claiming a picture kilometres high), leaves the bounds.
        const double fw = double(fr) - fl, fh = double(fb) - ft;
        const std::optional<QPointF> perMm = DeviceMillimetres(d);
        const double kx = perMm ? perMm->x() / 100 : 0, ky = perMm ? perMm->y() / 100 : 0;
        if (perMm && fw * kx >= 1 && fh * ky >= 1) {
            h.frame = QRectF(fl * kx, ft * ky, fw * kx, fh * ky);
            h.widthInches = fw / 2540.0;
            h.heightInches = fh / 2540.0;
        } else {
            h.frame = QRectF(QPointF(bl, bt), QPointF(double(br) + 1, double(bb) + 1));
        }
        if (!isSane(h.frame.left()) || !isSane(h.frame.top()) || !isSane(h.frame.width()) ||
            !isSane(h.frame.height())) {
            setError(error, QStringLiteral("Invalid metafile header"));
            return false;
        }
    } else {
        qsizetype pos = 0;
        if (d.size() >= 22 && PeekU32(d, 0) == kPlaceableKey) {
            h.placeable = true;
            const int16_t l = int16_t(PeekU16(d, 6)), t = int16_t(PeekU16(d, 8));
            const int16_t r = int16_t(PeekU16(d, 10)), b = int16_t(PeekU16(d, 12));
            int inch = PeekU16(d, 14);
            if (inch == 0)
                inch = 1440;
            h.frame = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
            h.widthInches = h.frame.width() / inch;
            h.heightInches = h.frame.height() / inch;
            pos = 22;
        }
        const uint16_t type = PeekU16(d, pos), headerWords = PeekU16(d, pos + 2);
        if (d.size() < pos + 18 || (type != 1 && type != 2) || headerWords != 9) {
            setError(error, QStringLiteral("Invalid metafile"));
            return false;
        }
        if (!h.placeable) {
            // The first window the file sets is its frame.
            qsizetype p = pos + 18;
            QPointF org(0, 0);
            bool haveExt = false;
            for (int n = 0; p + 6 <= d.size() && n < 4096; ++n) {
                const qint64 size = qint64(PeekU32(d, p)) * 2;
                const uint16_t fn = PeekU16(d, p + 4);
                if (fn == META_EOF || size < 6 || size > d.size() - p)
                    break;
                if (fn == META_SETWINDOWORG && size >= 10)
                    org = QPointF(int16_t(PeekU16(d, p + 8)), int16_t(PeekU16(d, p + 6)));
                if (fn == META_SETWINDOWEXT && size >= 10) {
                    const int16_t ey = int16_t(PeekU16(d, p + 6)), ex = int16_t(PeekU16(d, p + 8));
                    if (ex && ey) {
                        h.frame = QRectF(org, QSizeF(ex, ey));
                        haveExt = true;
                        break;
                    }
                }
                p += size;
            }
            if (!haveExt)
                h.frame = QRectF(0, 0, 1000, 1000);
        }
        h.recordCount = 0;
    }
    if (out)
        *out = h;
    return true;
}

bool PlayMetafile(QPainter &painter, QByteArrayView bytes, const QRectF &target)
{
    if (!painter.isActive())
        return false;
    Player player(painter, bytes, target);
    return player.Run();
}
