#pragma once

#include "platform/MetafilePlayer.h"
#include "platform/MetafileRecords.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <set>
#include <unordered_map>
#include <vector>

// The device context both metafile formats draw through: the state the
// records set (pens, brushes, fonts, colours, modes, mapping, clip, the
// current point, saved states), the table of the objects they make, and
// the drawing itself onto a painter. The WMF and EMF players derive from
// it and read their records into it.
namespace Metafile {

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

QColor colorRef(uint32_t c);
bool isSane(double v);
// A mapping that can draw: finite, invertible and not absurdly scaled.
bool usableTransform(const QTransform &t);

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

// A pen of a style word: the style in its low bits, the end cap and the
// join in the bits above them.
GdiObject penObject(uint32_t style, double width, QColor colour);
// A pattern brush of a bitmap, at most 256 pixels a side.
BrushObj patternBrush(const QImage &pattern);

// The objects a metafile has made and not deleted, by index: a WMF's new
// object takes the lowest free index, an EMF names the index itself.
class TGdiObjectTable {
public:
    // The index given, -1 when the table is full.
    int Add(const GdiObject &object);
    // Kept while the table has room.
    void Put(uint32_t index, const GdiObject &object);
    const GdiObject *Find(uint32_t index) const;
    void Remove(uint32_t index);

private:
    std::unordered_map<uint32_t, GdiObject> m_objects;
    std::set<uint32_t> m_freed;  // indexes below m_next that Add gives again
    uint32_t m_next = 0;
};

// ------------------------------------------------------------- state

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

// A line of text laid out for the device: its pieces (runs of one font,
// or single letters placed by the file's spacing) along the baseline in
// local units, and the local units' mapping onto the device.
struct TTextLine {
    struct Piece {
        QString text;
        QFont font;
        double x;
    };
    std::vector<Piece> pieces;
    QFont font;         // the record's font at its size on the device
    QPointF origin;     // where the first piece starts, aligned
    double width = 0;   // along the baseline
    double stretch = 1; // of x against y
    QTransform local;
};

// ------------------------------------------------------------- device

// Images with one colour, or the pixels a mask leaves out, made
// transparent.
QImage withoutColour(const QImage &source, QColor colour);
// The pixels of a bitmap of `size` that a record's source rectangle
// covers (a corner and extents of 32 bits, either way round), worked out
// without overflow.
QRect sourceArea(qint64 x, qint64 y, qint64 width, qint64 height, QSize size);
// Of `source`'s pixels in `area`, those where the mask (its pixel
// (maskX, maskY) under the area's top left) is set (or clear), the others
// transparent.
QImage maskedPart(const QImage &source, QRect area, const QImage &mask, qint64 maskX, qint64 maskY, bool set);

class TMetafileDevice {
public:
    TMetafileDevice(QPainter &painter, QByteArrayView data, const QRectF &target, const TMetafileHeader &header);
    virtual ~TMetafileDevice() = default;
    TMetafileDevice(const TMetafileDevice &) = delete;
    TMetafileDevice &operator=(const TMetafileDevice &) = delete;
    // Plays the records with the frame stretched into the target; the
    // painter's state is the same afterwards.
    bool Run();

protected:
    virtual bool playRecords() = 0;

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
    // Text (MetafileText.cpp).
    void text(QPointF ref, const QString &str, const std::vector<double> &dx, int options,
              const QRectF &rect, bool useRect);
    QFont qfont(double deviceHeight) const;
    QFont textFont(double yScale) const;
    TTextLine layoutText(QPointF ref, const QString &str, const std::vector<double> &dx, const QTransform &t) const;
    void textToPath(const TTextLine &line, const QTransform &t);
    void drawTextLine(const TTextLine &line, const QTransform &t, int options, const QRectF &rect, bool useRect);
    // Bitmaps and gradients (MetafileBitmaps.cpp).
    void image(const QImage &img, QRectF dest, QRectF src, uint32_t rop);
    void patBlt(QRectF r, uint32_t rop);
    // The source's pixels where a mask bitmap is set drawn with one
    // raster operation, where it is clear with another.
    void maskedImage(const QImage &source, const QImage &mask, QRectF dest, QRect area, qint64 maskX, qint64 maskY,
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
    TGdiObjectTable objects;

    bool inPath = false;
    QPainterPath path;
    mutable QHash<QString, QFont> fontCache;
    // No glyph is taller than the picture it is drawn into.
    int maxGlyphPixels = 1;
    qint64 shadedPixels = 0;  // of gradient triangles so far
};

}  // namespace Metafile
