#pragma once

#include "platform/TFont.h"
#include "platform/Types.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>
#include <QFontMetrics>
#include <QString>
#include <optional>

class QImage;

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle : uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
enum TBkMode : uint8_t { bkTransparent, bkOpaque };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // A pattern bitmap replaces colour and style when set (8 x 8 is usual).
    const QImage *Bitmap = nullptr;
};

// Flags of DrawText, with the platform's values.
enum : unsigned {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000
};

// The metrics of a canvas font, in device pixels.
struct TTextMetric {
    int Height = 0;          // ascent + descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0; // room for accents inside Height
    int ExternalLeading = 0; // extra room the font asks for between lines
};

// Anything that can be drawn stretched into a rectangle: bitmaps, icons,
// metafiles and recorded pictures.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Draw(QPainter &painter, const QRectF &target) const = 0;
};

QPen ToQPen(const TPen &pen, double widthScale = 1.0);
// The pen a path is stroked with, `width` device pixels wide: the
// platform draws dashes and dots only with one-pixel pens and joins the
// segments of a wide pen round.
QPen PathPen(TColor color, TPenStyle style, double width);
QBrush ToQBrush(const TBrush &brush);
QPainter::CompositionMode ToCompositionMode(TPenMode mode);
// Whether `painter` lays raster pixels moved by whole pixels only (no
// scaling, turning or fraction): a picture of pixels lands there one to one.
bool DrawsOnWholePixels(const QPainter &painter);
// Copies `image` unscaled onto `painter` with its top left corner at `at`.
// Through a clip of many rectangles (a repaint of what changed), Qt hands
// an image of more than about a hundred lines to its thread pool, and
// waking the threads costs ten times copying an object's pixels: the image
// goes on in bands short enough to stay on this thread.
void DrawImageInBands(QPainter &painter, QPoint at, const QImage &image);
// Ends a painter's clipping altogether. Only switching it off keeps the
// clip in the painter's state, which every later restore hands to the
// paint engine again: a PDF then writes the old clip path out each time.
void RemovePainterClip(QPainter &painter);
// On a printer or PDF of 300 dots per inch or more, `path` (`polygon`)
// moved so that its points fall on whole dots of that device through the
// painter's transform: nobody sees a dot's fraction, and a PDF then holds
// short whole numbers that compress well. Elsewhere (screens, bitmaps,
// coarse paper) unchanged.
QPainterPath OnWholeDots(const QPainter &painter, const QPainterPath &path);
QPolygonF OnWholeDots(const QPainter &painter, const QPolygonF &polygon);

// Drawing with the platform's pixel rules over a QPainter the caller owns:
// right and bottom edges are exclusive, a line leaves out its last pixel,
// a rectangle's outline lies inside its box, text is placed by its top.
class TCanvas {
public:
    explicit TCanvas(QPainter *painter);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    QPainter *Painter() const { return m_painter; }

    TPen Pen;
    TFont Font;
    const TBrush &Brush() const { return m_brush; }
    // Setting the brush also sets the text background mode, as the
    // platform does: solid is opaque, anything else transparent.
    void SetBrush(const TBrush &brush);
    void SetBrushColor(TColor color);
    void SetBrushStyle(TBrushStyle style);
    TBkMode BkMode() const { return m_bkMode; }
    void SetBkMode(TBkMode mode) { m_bkMode = mode; }

    QPoint PenPos() const { return m_penPos; }
    void MoveTo(int x, int y) { m_penPos = QPoint(x, y); }
    void LineTo(int x, int y);
    void Polyline(const QPolygon &points);
    void Polygon(const QPolygon &points);
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int l, int t, int r, int b, int rx, int ry);
    void Ellipse(int l, int t, int r, int b);
    void FillRect(const TRect &r);
    void FrameRect(const TRect &r);

    void TextOut(int x, int y, const QString &text);
    void TextRect(const TRect &r, int x, int y, const QString &text);
    // Returns the height of the drawn text; with DT_CALCRECT only measures
    // and widens or heightens `r` to the text.
    int DrawText(const QString &text, TRect &r, unsigned flags);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    int TextAscent() const;
    int TextDescent() const;
    TTextMetric TextMetrics() const;

    // Direction of the text line in tenths of a degree, counter-clockwise
    // (a font's escapement): TextOut and TextRect then draw the text turned
    // about its reference point, the top-left corner of the unturned text.
    // It stays until set again, whatever font is assigned.
    int FontEscapement() const { return m_escapement; }
    void SetFontEscapement(int tenths) { m_escapement = tenths; }

    void Draw(int x, int y, const TGraphic &graphic);
    void StretchDraw(const TRect &r, const TGraphic &graphic);

    // Outline text: between BeginPath and EndPath, TextOut only adds the
    // glyph outlines of its text to the path (nothing is drawn). The path
    // is then filled, which shows the fill through the outlines exactly as
    // clipping to them would, or stroked with Pen; either use consumes it.
    void BeginPath();
    void EndPath();
    bool PathOpen() const { return m_pathOpen; }
    // Lays `fill` (a colour or a texture from the canvas origin) through
    // the path; false when there is no path. On pixels, a smooth fill of
    // the outline last filled, moved by whole pixels, reuses its coverage.
    bool FillPath(const QBrush &fill);
    // Strokes the path with Pen: round joins, and wider than one pixel
    // always solid, as the platform's pens draw.
    void StrokePath();

    // Clipping in device pixels, combined with the painter's own clip.
    void SetClipRect(const TRect &r);
    void IntersectClipRect(const TRect &r);
    void SetClipPath(const QPainterPath &path);
    void RemoveClip();
    TRect ClipRect() const;

private:
    void applyPen();
    void applyBrush();
    QFont qfont() const;
    // The Qt font and metrics of Font, rebuilt only when Font changed:
    // page drawing sets the same few fonts for thousands of short texts.
    struct FontEntry;
    const QFontMetrics &metrics() const;
    FontEntry &fontEntry() const;
    int drawSingleLine(const QString &text, const TRect &r, unsigned flags, const QFont &f,
                       const QFontMetrics &fm);
    void fillTextBackground(const QRect &r);
    // The text's own frame at (x, y), turned by the escapement, alone and
    // as the painter's transform.
    QTransform turnedAt(int x, int y) const;
    QTransform textFrame(int x, int y) const;
    // Draws one line with its cell's top-left corner at (x, y), turned by
    // the escapement.
    void drawTextAt(int x, int y, const QString &text, const QFont &f, const QFontMetrics &fm);

    QPainter *m_painter;
    TBrush m_brush;
    TBkMode m_bkMode = bkOpaque;
    QPoint m_penPos;
    int m_escapement = 0;
    bool m_pathOpen = false;
    QPainterPath m_path;
    // The smooth coverage of the outline last filled on pixels, in a
    // layer of its bounding box, and that outline moved to the box's
    // corner: filling it again costs no second rasterising.
    struct Coverage {
        QPainterPath outline;
        QImage layer;
    } m_coverage;
    const QImage &coverageOf(const QPainterPath &path, const QRect &box);

    struct FontCache {
        bool valid = false;
        QString name;
        int height = 0;
        TFontStyles style = 0;
        TFontPitch pitch = fpDefault;
        FontEntry *entry = nullptr;
    };
    mutable FontCache m_fontCache;
};
