/*
 * Records what a QPainter draws on a TRecordedDrawing and plays it back, scaled, on another
 * painter. The paint engine turns painter calls into commands kept in drawing order, and commands
 * drawn alike share one snapshot of the painter state. Play walks the commands, applies a snapshot
 * when it differs from the last one, and draws into the target rectangle. Text is stored as glyphs
 * with positions, so it can go out as text again, or as outlines where the scaling would distort
 * it.
 */
#include "platform/RecordedDrawing.h"

#include "platform/TCanvas.h"

#include <QPaintEngine>
#include <QPixmap>
#include <QRawFont>
#include <cmath>

// The glyphs and positions a text item was laid out with are described
// only by Qt's private headers.
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qrawfont_p.h>
#include <QtGui/private/qtextengine_p.h>

namespace {

// The glyphs of a text item at the positions Qt laid them out, with the
// item's baseline origin at `origin`; an empty run where the item's font
// is not a font file (no glyphs to name then) or draws coloured glyphs.
QGlyphRun laidOutGlyphs(const QPointF &origin, const QTextItem &item)
{
    const auto &ti = static_cast<const QTextItemInt &>(item);
    QFontEngine *engine = ti.fontEngine;
    if (!engine || ti.glyphs.numGlyphs == 0 || engine->type() != QFontEngine::Freetype ||
        engine->glyphFormat == QFontEngine::Format_ARGB)
        return {};
    QVarLengthArray<glyph_t> glyphs;
    QVarLengthArray<QFixedPoint> positions;
    // The origin is added here, so the positions are complete and playText can draw the run at (0,
    // 0).
    engine->getGlyphPositions(ti.glyphs, QTransform::fromTranslate(origin.x(), origin.y()), ti.flags, glyphs,
                              positions);
    if (glyphs.isEmpty())
        return {};
    QRawFont font;
    QRawFontPrivate::get(font)->setFontEngine(engine);
    QList<quint32> indexes(glyphs.begin(), glyphs.end());
    QList<QPointF> points;
    points.reserve(positions.size());
    for (const QFixedPoint &p : positions)
        points.append(p.toPointF());
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(points);
    return run;
}

} // namespace

class TRecordingEngine : public QPaintEngine {
public:
    // AllFeatures makes QPainter hand over gradients, transforms and opacity as they are, instead
    // of emulating them before the engine sees them.
    explicit TRecordingEngine(TRecordedDrawing *target) : QPaintEngine(AllFeatures), m_target(target)
    {
        m_state = std::make_shared<TRecordedDrawing::State>();
    }

    bool begin(QPaintDevice *) override
    {
        // The state starts afresh, but m_commands is not emptied: a second painter on the same
        // drawing adds to what the first recorded.
        m_state = std::make_shared<TRecordedDrawing::State>();
        m_clipExists = false;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // Only the dirty parts are taken from the painter, the rest from the last state. This is a
        // copy because recorded commands still point to the old state, which must not change under
        // them.
        auto s = std::make_shared<TRecordedDrawing::State>(*m_state);
        const DirtyFlags f = state.state();
        if (f & DirtyPen)
            s->pen = state.pen();
        if (f & DirtyBrush)
            s->brush = state.brush();
        if (f & DirtyBackground)
            s->background = state.backgroundBrush();
        if (f & DirtyBackgroundMode)
            s->backgroundMode = state.backgroundMode();
        if (f & DirtyTransform)
            s->transform = state.transform();
        if (f & DirtyCompositionMode)
            s->composition = state.compositionMode();
        if (f & DirtyOpacity)
            s->opacity = state.opacity();
        if (f & DirtyHints)
            s->hints = state.renderHints();
        // The clip is mapped to device coordinates with the transform of this moment, so a later
        // transform does not move it. Play relies on this when it sets the clip under its own
        // transform alone.
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath region;
            if (f & DirtyClipPath) {
                region = state.transform().map(state.clipPath());
            } else {
                region.addRegion(state.clipRegion());
                region = state.transform().map(region);
            }
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clipExists = false;
                s->clip = QPainterPath();
                break;
            case Qt::IntersectClip:
                // Without a clip so far, the region itself is the result; intersecting it with the
                // empty path would clip everything away.
                s->clip = m_clipExists ? s->clip.intersected(region) : region;
                m_clipExists = true;
                break;
            default:
                s->clip = region;
                m_clipExists = true;
                break;
            }
            s->clipOn = m_clipExists;
        }
        // Runs after the clip itself was updated. A clip that is switched off keeps its path in
        // the state, so setClipping(true) brings it back, while enabling without a clip leaves
        // clipOn false.
        if (f & DirtyClipEnabled)
            s->clipOn = state.isClipEnabled() && m_clipExists;
        // Painters restate pens and fonts before each text: a state equal
        // to the last one stays the same state, so the replay sets nothing
        // again and texts drawn alike stay together.
        if (*s != *m_state)
            m_state = s;
    }

    void drawPath(const QPainterPath &path) override
    {
        TRecordedDrawing::Command c;
        c.kind = TRecordedDrawing::Command::Path;
        c.state = m_state;
        c.path = path;
        m_target->m_commands.push_back(std::move(c));
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        TRecordedDrawing::Command c;
        c.kind = TRecordedDrawing::Command::Polygon;
        c.state = m_state;
        c.polygon = QPolygonF(QList<QPointF>(points, points + count));
        c.polygonMode = int(mode);
        m_target->m_commands.push_back(std::move(c));
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        QGlyphRun glyphs = laidOutGlyphs(p, item);
        if (glyphs.isEmpty()) {
            // Filled as outlines (or coloured glyphs as pictures).
            QPaintEngine::drawTextItem(p, item);
            return;
        }
        // Texts drawn one after the other alike (a calendar's day numbers)
        // are one run: a PDF then writes one text object, not one each.
        auto &commands = m_target->m_commands;
        // Joining needs the same state object and font, and nothing drawn in between, or the order
        // of overlapping drawings would change. As positions are absolute, the lists are simply
        // appended: 12 two-digit numbers become one run of 24 glyphs.
        if (!commands.empty() && commands.back().kind == TRecordedDrawing::Command::Text &&
            commands.back().state == m_state && commands.back().glyphs.rawFont() == glyphs.rawFont()) {
            QGlyphRun &run = commands.back().glyphs;
            run.setGlyphIndexes(run.glyphIndexes() + glyphs.glyphIndexes());
            run.setPositions(run.positions() + glyphs.positions());
            return;
        }
        TRecordedDrawing::Command c;
        c.kind = TRecordedDrawing::Command::Text;
        c.state = m_state;
        c.glyphs = std::move(glyphs);
        commands.push_back(std::move(c));
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        TRecordedDrawing::Command c;
        c.kind = TRecordedDrawing::Command::Image;
        c.state = m_state;
        c.image = image;
        c.rect = r;
        c.source = sr;
        m_target->m_commands.push_back(std::move(c));
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &s) override
    {
        TRecordedDrawing::Command c;
        c.kind = TRecordedDrawing::Command::TiledImage;
        c.state = m_state;
        c.image = pixmap.toImage();
        c.rect = r;
        c.offset = s;
        m_target->m_commands.push_back(std::move(c));
    }

private:
    TRecordedDrawing *m_target;
    std::shared_ptr<TRecordedDrawing::State> m_state;
    bool m_clipExists = false;
};

// Play divides by the width and height, and metric by the dpi, so zero or negative values are
// replaced.
TRecordedDrawing::TRecordedDrawing(int width, int height, int dpi)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_dpi(dpi > 0 ? dpi : 96)
{
}

TRecordedDrawing::~TRecordedDrawing() = default;

QPaintEngine *TRecordedDrawing::paintEngine() const
{
    // The engine is made on first use and needs a writable target, while QPaintDevice declares
    // this method const.
    if (!m_engine)
        m_engine = std::make_unique<TRecordingEngine>(const_cast<TRecordedDrawing *>(this));
    return m_engine.get();
}

int TRecordedDrawing::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
    // Truncated to whole millimetres: 100 pixels at 96 dpi give 26, not 26.46.
    case PdmWidthMM: return int(m_width * 25.4 / m_dpi);
    case PdmHeightMM: return int(m_height * 25.4 / m_dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

QPainterPath TRecordedDrawing::GlyphOutlines(const QGlyphRun &glyphs)
{
    QPainterPath outlines;
    // Winding fill keeps overlapping letters solid; the odd-even rule would leave holes where they
    // cross.
    outlines.setFillRule(Qt::WindingFill);
    const QRawFont font = glyphs.rawFont();
    const QList<quint32> indexes = glyphs.glyphIndexes();
    const QList<QPointF> positions = glyphs.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
        outlines.addPath(font.pathForGlyph(indexes[i]).translated(positions[i]));
    return outlines;
}

bool TRecordedDrawing::KeepsTextShape(const QTransform &t)
{
    if (!t.isAffine())
        return false;
    // The images of the unit axes: as long as each other and at right
    // angles, within what the rounding of a printed rectangle leaves.
    const qreal sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    if (sx <= 0 || sy <= 0)
        return false;
    // uneven is the relative difference in length, slant the cosine of the angle between the axes.
    // Scales of 2 and 2.02 give about 0.01 and pass; 2 and 3 give 0.33 and fail. A pure rotation
    // gives 0 for both and passes.
    const qreal uneven = std::abs(sx - sy) / std::max(sx, sy);
    const qreal slant = std::abs(t.m11() * t.m21() + t.m12() * t.m22()) / (sx * sy);
    return uneven <= 0.02 && slant <= 0.02;
}

void TRecordedDrawing::Play(QPainter &painter, const QRectF &target) const
{
    if (m_commands.empty() || !painter.isActive())
        return;
    const QTransform base = painter.worldTransform();
    // Applied from left to right: scale, move to the target, then the caller's transform. A
    // drawing 200 wide on a target 100 wide at left 10 takes x 50 to 25 and then to 35.
    const QTransform play = QTransform::fromScale(target.width() / m_width, target.height() / m_height) *
                            QTransform::fromTranslate(target.left(), target.top()) * base;
    painter.save();  // the caller's state
    painter.save();  // the clip level
    const State *last = nullptr;
    for (const Command &c : m_commands) {
        const State &s = *c.state;
        // Comparing addresses is enough, because updateState keeps equal states in a row as one
        // object.
        if (&s != last) {
            if (!last || last->clipOn != s.clipOn || (s.clipOn && last->clip != s.clip)) {
                // Restoring brings back the caller's clip, which IntersectClip then narrows to
                // this state's. It also resets pen, brush and the rest, so these have to be set
                // again below.
                painter.restore();
                painter.save();
                if (s.clipOn) {
                    painter.setWorldTransform(play);
                    painter.setClipPath(OnWholeDots(painter, s.clip), Qt::IntersectClip);
                }
            }
            painter.setWorldTransform(s.transform * play);
            QPen pen = s.pen;
            // A one-pixel line of the screen grows with the picture, as a
            // GDI pen of width 1 does when a metafile is stretched.
            if (pen.isCosmetic() || pen.widthF() == 0) {
                pen.setCosmetic(false);
                pen.setWidthF(std::max<qreal>(pen.widthF(), 1.0));
            }
            painter.setPen(pen);
            painter.setBrush(s.brush);
            painter.setBackground(s.background);
            painter.setBackgroundMode(s.backgroundMode);
            painter.setCompositionMode(s.composition);
            painter.setOpacity(s.opacity);
            painter.setRenderHints(s.hints);
            last = &s;
        }
        switch (c.kind) {
        case Command::Path: painter.drawPath(OnWholeDots(painter, c.path)); break;
        case Command::Polygon:
            // A polyline stays open and unfilled. Convex polygons share the odd-even branch, as
            // both rules fill a convex shape alike.
            if (c.polygonMode == QPaintEngine::PolylineMode)
                painter.drawPolyline(OnWholeDots(painter, c.polygon));
            else
                painter.drawPolygon(OnWholeDots(painter, c.polygon),
                                    c.polygonMode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        case Command::Image: painter.drawImage(c.rect, c.image, c.source); break;
        case Command::TiledImage: painter.drawTiledPixmap(c.rect, QPixmap::fromImage(c.image), c.offset); break;
        case Command::Text: playText(painter, c, s.transform * play); break;
        }
    }
    // Closes the clip level, then the caller's state; the two must stay paired with the saves
    // above the loop.
    painter.restore();
    painter.restore();
}

void TRecordedDrawing::playText(QPainter &painter, const Command &c, const QTransform &transform)
{
    if (KeepsTextShape(transform)) {
        // The recording holds an opaque background as a fill of its own.
        const Qt::BGMode background = painter.backgroundMode();
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawGlyphRun(QPointF(), c.glyphs);
        // Play does not set the state again for following commands that share it, so the mode has
        // to be put back here.
        painter.setBackgroundMode(background);
        return;
    }
    // Filled as Qt fills the letters it cannot draw as text.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::TextAntialiasing));
    // Text takes its colour from the pen, so the outlines are filled with the pen's brush and not
    // stroked. The save and restore keep the changed hint from later commands.
    painter.fillPath(GlyphOutlines(c.glyphs), painter.pen().brush());
    painter.restore();
}
