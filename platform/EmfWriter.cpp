/*
 * Turns a recorded drawing into the bytes of an enhanced metafile. EncodeRecordedEmf walks the
 * commands in order, maps their geometry into pixels of the recording and reduces brushes and pens
 * to one plain colour apiece. TEmfEncoder appends the matching records to a growing body, turning
 * pixels into finer whole units as it writes coordinates. Begin must come first, since it sets up
 * that mapping, and Finish last, since the header in front needs the final byte and record counts.
 * The encoder remembers the selected pen, brush and fill mode, so unchanged ones cost no records.
 */
#include "platform/EmfWriter.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/RecordedDrawing.h"

#include <QGradient>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <cmath>
#include <optional>

namespace {

// Coordinates are whole numbers in the file; at 16 units a pixel, rounding moves a point by at
// most 1/32 pixel.
constexpr int kUnitsPerPixel = 16;
constexpr uint32_t kPenHandle = 1, kBrushHandle = 2;

enum : uint32_t {
    EMR_HEADER = 1, EMR_POLYBEZIERTO = 5, EMR_POLYLINETO = 6, EMR_SETWINDOWEXTEX = 9,
    EMR_SETVIEWPORTEXTEX = 11, EMR_EOF = 14, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19, EMR_MOVETOEX = 27, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_BEGINPATH = 59, EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64,
    EMR_STRETCHDIBITS = 81,
};

// A colour over white, as the page under the picture is.
uint32_t colorRef(QColor c, qreal opacity)
{
    // Black at opacity 0.5 gives 0 * 0.5 + 255 * 0.5 = 127.5, rounded to 128 in each channel, so
    // 0x808080. Red goes into the lowest byte.
    const qreal a = std::clamp(c.alphaF() * opacity, 0.0, 1.0);
    auto mix = [&](int v) { return uint32_t(std::lround(v * a + 255 * (1 - a))); };
    return mix(c.red()) | (mix(c.green()) << 8) | (mix(c.blue()) << 16);
}

// The one colour GDI can fill with for a brush; none for no brush.
std::optional<QColor> brushColor(const QBrush &brush)
{
    switch (brush.style()) {
    case Qt::NoBrush: return std::nullopt;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern: {
        // Each stop counts once, whatever its position: black at 0 and white at 0.9 still give mid
        // grey. Alpha is averaged too, and colorRef later blends it over white.
        const QGradientStops stops = brush.gradient()->stops();
        if (stops.isEmpty()) return std::nullopt;
        qreal r = 0, g = 0, b = 0, a = 0;
        for (const QGradientStop &s : stops) {
            r += s.second.redF();
            g += s.second.greenF();
            b += s.second.blueF();
            a += s.second.alphaF();
        }
        const qreal n = stops.size();
        return QColor::fromRgbF(r / n, g / n, b / n, a / n);
    }
    case Qt::TexturePattern: {
        // Shrinking to 8 by 8 leaves 64 pixels to average, however large the texture is.
        const QImage img = brush.textureImage().scaled(8, 8).convertToFormat(QImage::Format_ARGB32);
        // Without an image the pixel count below would be zero and the mean a division by zero.
        if (img.isNull()) return brush.color();
        qreal r = 0, g = 0, b = 0, a = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                r += c.redF();
                g += c.greenF();
                b += c.blueF();
                a += c.alphaF();
            }
        const qreal n = img.width() * img.height();
        return QColor::fromRgbF(r / n, g / n, b / n, a / n);
    }
    default: return brush.color();
    }
}

// Builds the records in m_body and mirrors the pen, brush and fill mode a player would hold at
// that point. Code that writes such a record must update the mirror too, or later shapes would be
// drawn with stale settings.
class TEmfEncoder {
public:
    TEmfEncoder(int width, int height) : m_width(width), m_height(height) {}

    void Begin()
    {
        // The mapping mode comes first because GDI ignores these extents in its fixed modes. A
        // drawing 100 pixels wide gets a window of 1600 units over a viewport of 100, so 16 units
        // make one pixel.
        record(EMR_SETMAPMODE, {8});  // MM_ANISOTROPIC
        record(EMR_SETWINDOWEXTEX, {uint32_t(m_width * kUnitsPerPixel), uint32_t(m_height * kUnitsPerPixel)});
        record(EMR_SETVIEWPORTEXTEX, {uint32_t(m_width), uint32_t(m_height)});
        record(EMR_SETBKMODE, {1});  // TRANSPARENT
    }

    // Fills (brush) and strokes (pen, width in pixels) a path given in
    // pixels of the recording.
    void Shape(const QPainterPath &path, std::optional<uint32_t> brush, std::optional<uint32_t> pen, qreal penWidth,
               const QPen &style)
    {
        // With nothing to draw, no record is written and the selected pen and brush stay as they
        // were.
        if (path.isEmpty() || (!brush && !pen)) return;
        selectBrush(brush);
        selectPen(pen, penWidth, style);
        const uint32_t mode = path.fillRule() == Qt::WindingFill ? 2 : 1;
        if (mode != m_fillMode) {
            record(EMR_SETPOLYFILLMODE, {mode});
            m_fillMode = mode;
        }
        // Pen, brush and fill mode are settled before the bracket opens, so that it holds nothing
        // but figures.
        record(EMR_BEGINPATH, {});
        writeFigures(path);
        record(EMR_ENDPATH, {});
        // The bounds stay in pixels, rounded outwards, unlike the points of the figures, which are
        // in units.
        const QRect b = path.boundingRect().toAlignedRect();
        const std::vector<uint32_t> bounds{uint32_t(b.left()), uint32_t(b.top()), uint32_t(b.right()),
                                           uint32_t(b.bottom())};
        record(brush && pen ? EMR_STROKEANDFILLPATH : brush ? EMR_FILLPATH : EMR_STROKEPATH, bounds);
    }

    // A picture stretched into a rectangle of pixels of the recording.
    void Picture(const QImage &image, const QRectF &source, const QRectF &target)
    {
        // Cutting out the visible part first lets the record name the whole stored bitmap as its
        // source.
        const QImage part = image.copy(source.toAlignedRect());
        if (part.isNull() || target.isEmpty()) return;
        // Flattened over white: a GDI bitmap has no transparency.
        const QByteArray dib = EncodePackedDib(part);
        // Size of the 40-byte header plus 4 bytes for each palette entry, counted by the field at
        // offset 32: 256 entries give 40 + 1024 = 1064. The pixels start right after.
        const uint32_t bmi = 40 + 4 * PeekU32(dib, 32);
        const QImage flat = part;
        const QRect t = scaled(target);
        // These 18 words and the 8 bytes of type and size make 80, the offset where the bitmap
        // header begins. Adding or removing a word would shift that offset and the one of the
        // pixels.
        std::vector<uint32_t> v{0, 0, uint32_t(target.right()), uint32_t(target.bottom()),
                                uint32_t(t.left()), uint32_t(t.top()), 0, 0,
                                uint32_t(flat.width()), uint32_t(flat.height()),
                                80, bmi, 80 + bmi, uint32_t(dib.size()) - bmi,
                                0, 0x00CC0020, uint32_t(t.width()), uint32_t(t.height())};
        record(EMR_STRETCHDIBITS, v, dib);
    }

    // Completes the metafile and puts the header in front. Call it once, after the last shape, as
    // it appends closing records to the body. `ppi` is a divisor and must not be zero.
    QByteArray Finish(int ppi)
    {
        // Selecting nothing makes both methods delete the pen and brush still in use.
        selectBrush(std::nullopt);
        selectPen(std::nullopt, 0, QPen());
        record(EMR_EOF, {0, 16, 20});
        QByteArray header;
        AppendLE32(header, EMR_HEADER);
        AppendLE32(header, 88);
        for (uint32_t v : {0u, 0u, uint32_t(m_width - 1), uint32_t(m_height - 1)})
            AppendLE32(header, v);
        // The frame is in hundredths of a millimetre: 192 pixels at 96 ppi give 192 * 2540 / 96 =
        // 5080, or 50.8 mm.
        for (uint32_t v : {0u, 0u, uint32_t(std::lround(m_width * 2540.0 / ppi)),
                           uint32_t(std::lround(m_height * 2540.0 / ppi))})
            AppendLE32(header, v);
        AppendLE32(header, 0x464D4520);
        AppendLE32(header, 0x10000);
        // The header is in neither m_body nor m_records, so its 88 bytes and its one record are
        // added here.
        AppendLE32(header, uint32_t(88 + m_body.size()));
        AppendLE32(header, m_records + 1);
        AppendLE16(header, 3);  // handles: the table's slot 0, the pen, the brush
        AppendLE16(header, 0);
        // The last four describe a device of ppi * 10 pixels over 254 mm, which is ten inches, so
        // it has the recording's resolution.
        for (uint32_t v : {0u, 0u, 0u, uint32_t(ppi * 10), uint32_t(ppi * 10), 254u, 254u})
            AppendLE32(header, v);
        return header + m_body;
    }

private:
    QRect scaled(const QRectF &r) const
    {
        // The corners of a QRect are inclusive, hence the - 1: pixels 0 to 10 become units 0 to
        // 159, a width of 160. Rounding edges rather than widths lets adjoining pictures meet.
        return QRect(QPoint(unit(r.left()), unit(r.top())), QPoint(unit(r.right()) - 1, unit(r.bottom()) - 1));
    }
    static int32_t unit(qreal pixels)
    {
        // The clamp keeps far-off coordinates within the range of int32_t.
        return int32_t(std::clamp<qreal>(std::round(pixels * kUnitsPerPixel), -(1 << 30), 1 << 30));
    }

    void record(uint32_t type, const std::vector<uint32_t> &words, const QByteArray &tail = {})
    {
        AppendLE32(m_body, type);
        // The size counts the tail rounded up to a multiple of 4, so 5 bytes count as 8; the
        // padding loop below must add the same amount.
        AppendLE32(m_body, uint32_t(8 + 4 * words.size() + ((tail.size() + 3) & ~3)));
        for (uint32_t w : words)
            AppendLE32(m_body, w);
        m_body.append(tail);
        while (m_body.size() % 4)
            m_body.append(char(0));
        ++m_records;
    }

    void selectBrush(std::optional<uint32_t> color)
    {
        // m_brushSet tells "nothing selected yet" from "no brush selected": both leave m_brush
        // empty, but the first still needs a record.
        if (color == m_brush && m_brushSet) return;
        if (m_brushSet && m_brush) {
            // The stock brush takes over first, because GDI objects must not be deleted while
            // selected. The freed handle is then used again.
            record(EMR_SELECTOBJECT, {0x80000005u});  // NULL_BRUSH
            record(EMR_DELETEOBJECT, {kBrushHandle});
        }
        if (color) {
            record(EMR_CREATEBRUSHINDIRECT, {kBrushHandle, 0, *color, 0});
            record(EMR_SELECTOBJECT, {kBrushHandle});
        } else {
            record(EMR_SELECTOBJECT, {0x80000005u});
        }
        m_brush = color;
        m_brushSet = true;
    }

    void selectPen(std::optional<uint32_t> color, qreal width, const QPen &style)
    {
        uint32_t gdiStyle = 0;
        switch (style.style()) {
        case Qt::DashLine: gdiStyle = 1; break;
        case Qt::DotLine: gdiStyle = 2; break;
        case Qt::DashDotLine: gdiStyle = 3; break;
        case Qt::DashDotDotLine: gdiStyle = 4; break;
        // Solid lines and custom dash patterns keep style 0.
        default: break;
        }
        gdiStyle |= style.capStyle() == Qt::SquareCap ? 0x100 : style.capStyle() == Qt::FlatCap ? 0x200 : 0;
        gdiStyle |= style.joinStyle() == Qt::BevelJoin ? 0x1000 : style.joinStyle() == Qt::RoundJoin ? 0 : 0x2000;
        // At least one unit wide: 1.5 pixels give 24, and 0 gives 1.
        const uint32_t w = uint32_t(std::max(1, unit(width)));
        // Without a colour the key is empty whatever the width and style, so a run of shapes with
        // no pen writes no further records.
        const auto key = color ? std::optional<std::tuple<uint32_t, uint32_t, uint32_t>>({*color, w, gdiStyle})
                               : std::nullopt;
        if (m_penSet && key == m_pen) return;
        if (m_penSet && m_pen) {
            record(EMR_SELECTOBJECT, {0x80000008u});  // NULL_PEN
            record(EMR_DELETEOBJECT, {kPenHandle});
        }
        if (color) {
            record(EMR_CREATEPEN, {kPenHandle, gdiStyle, w, 0, *color});
            record(EMR_SELECTOBJECT, {kPenHandle});
        } else {
            record(EMR_SELECTOBJECT, {0x80000008u});
        }
        m_pen = key;
        m_penSet = true;
    }

    void writeFigures(const QPainterPath &path)
    {
        std::vector<uint32_t> run;  // points of a pending POLYLINETO or POLYBEZIERTO
        uint32_t runType = 0;
        auto flush = [&] {
            if (run.empty()) return;
            std::vector<uint32_t> v{0, 0, 0, 0, uint32_t(run.size() / 2)};
            v.insert(v.end(), run.begin(), run.end());
            record(runType, v);
            run.clear();
        };
        auto add = [&](uint32_t type, QPointF p) {
            // A record holds points of one type only, so a change from lines to curves writes out
            // what has gathered.
            if (runType != type) flush();
            runType = type;
            run.push_back(uint32_t(unit(p.x())));
            run.push_back(uint32_t(unit(p.y())));
        };
        QPointF start;
        const int n = path.elementCount();
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                flush();
                start = e;
                record(EMR_MOVETOEX, {uint32_t(unit(e.x)), uint32_t(unit(e.y))});
                break;
            case QPainterPath::LineToElement: {
                // A last line back to the start becomes CLOSEFIGURE, which joins the ends instead
                // of capping them. A triangle is thus a move, two line points and a close. A line
                // that touches the start midway stays a line.
                const bool closes = QPointF(e) == start &&
                                    (i + 1 == n || path.elementAt(i + 1).type == QPainterPath::MoveToElement);
                if (closes) {
                    flush();
                    record(EMR_CLOSEFIGURE, {});
                } else {
                    add(EMR_POLYLINETO, e);
                }
                break;
            }
            case QPainterPath::CurveToElement:
                // A cubic curve takes three elements, two control points and the end point. All
                // three are added together, and the loop then skips the two already used.
                if (i + 2 < n) {
                    add(EMR_POLYBEZIERTO, e);
                    add(EMR_POLYBEZIERTO, path.elementAt(i + 1));
                    add(EMR_POLYBEZIERTO, path.elementAt(i + 2));
                    i += 2;
                }
                break;
            default: break;
            }
        }
        flush();
    }

    int m_width, m_height;
    QByteArray m_body;
    uint32_t m_records = 0;
    // GDI starts out in this mode, so a first shape with odd-even filling needs no record.
    uint32_t m_fillMode = 1;
    std::optional<uint32_t> m_brush;
    bool m_brushSet = false;
    std::optional<std::tuple<uint32_t, uint32_t, uint32_t>> m_pen;
    bool m_penSet = false;
};

}  // namespace

QByteArray EncodeRecordedEmf(const TRecordedDrawing &drawing)
{
    TEmfEncoder out(drawing.m_width, drawing.m_height);
    out.Begin();
    // The order must be kept, since later records paint over earlier ones.
    for (const TRecordedDrawing::Command &c : drawing.m_commands) {
        const TRecordedDrawing::State &s = *c.state;
        if (c.kind == TRecordedDrawing::Command::Image || c.kind == TRecordedDrawing::Command::TiledImage) {
            QImage image = c.image;
            QRectF source = c.source;
            if (c.kind == TRecordedDrawing::Command::TiledImage) {
                // A tiled picture is laid out once at its full size here.
                QImage tiled(c.rect.size().toSize(), QImage::Format_ARGB32);
                // A new QImage has undefined pixels, which would show wherever the tiles are
                // translucent.
                tiled.fill(Qt::transparent);
                QPainter p(&tiled);
                p.drawTiledPixmap(QRectF(QPointF(), c.rect.size()), QPixmap::fromImage(c.image), c.offset);
                p.end();
                image = tiled;
                source = QRectF(QPointF(), c.rect.size());
            }
            out.Picture(image, source, s.transform.mapRect(c.rect));
            continue;
        }
        if (c.kind == TRecordedDrawing::Command::Text) {
            // Letters are filled in the pen's colour, as their outlines.
            QPainterPath letters = s.transform.map(TRecordedDrawing::GlyphOutlines(c.glyphs));
            // With winding fill, overlapping outlines stay solid instead of cancelling out.
            letters.setFillRule(Qt::WindingFill);
            if (s.clipOn)
                letters = letters.intersected(s.clip);
            if (const std::optional<QColor> ink = brushColor(s.pen.brush()); ink && s.pen.style() != Qt::NoPen)
                out.Shape(letters, colorRef(*ink, s.opacity), std::nullopt, 0, s.pen);
            continue;
        }
        QPainterPath shape;
        if (c.kind == TRecordedDrawing::Command::Path) {
            shape = c.path;
        } else {
            shape.addPolygon(c.polygon);
            if (c.polygonMode != QPaintEngine::PolylineMode)
                shape.closeSubpath();
            shape.setFillRule(c.polygonMode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        }
        // An open polyline has no inside to fill, whatever brush is set.
        const bool fills = c.kind != TRecordedDrawing::Command::Polygon || c.polygonMode != QPaintEngine::PolylineMode;
        std::optional<QColor> fill = fills ? brushColor(s.brush) : std::nullopt;
        std::optional<QColor> line = s.pen.style() == Qt::NoPen ? std::nullopt : brushColor(s.pen.brush());
        // Pen widths grow with the transform, as the recording replays them;
        // a hairline is one pixel of the recording.
        const qreal scale = std::sqrt(std::abs(s.transform.determinant()));
        // Under a scaling of 2 by 3, scale is the square root of 6, about 2.45, and a pen of width
        // 2 becomes about 4.9 pixels.
        const qreal width = (s.pen.isCosmetic() || s.pen.widthF() == 0) ? 1.0 : s.pen.widthF() * scale;
        QPainterPath device = s.transform.map(shape);
        device.setFillRule(shape.fillRule());
        auto ref = [&](const std::optional<QColor> &c) {
            return c ? std::optional<uint32_t>(colorRef(*c, s.opacity)) : std::nullopt;
        };
        if (!s.clipOn) {
            out.Shape(device, ref(fill), ref(line), width, s.pen);
            continue;
        }
        // Clipped: the visible parts become shapes of their own.
        if (fill)
            out.Shape(device.intersected(s.clip), ref(fill), std::nullopt, 0, s.pen);
        if (line) {
            // The clip would cut a stroked path into new edges, so the stroke's outline is clipped
            // and filled with the pen's colour. It follows the fill to lie on top.
            QPainterPathStroker stroker(s.pen);
            // The outline is made before the transform, so a hairline is divided by the scale: at
            // 4 it is 0.25 wide and maps back to 1 pixel. The lower limit avoids dividing by zero.
            stroker.setWidth(s.pen.isCosmetic() || s.pen.widthF() == 0 ? 1.0 / std::max(scale, 1e-6) : s.pen.widthF());
            QPainterPath outline = s.transform.map(stroker.createStroke(shape));
            outline.setFillRule(Qt::WindingFill);
            out.Shape(outline.intersected(s.clip), ref(line), std::nullopt, 0, s.pen);
        }
    }
    return out.Finish(drawing.m_dpi);
}
