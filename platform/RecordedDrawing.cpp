#include "platform/RecordedDrawing.h"

#include <QPaintEngine>
#include <QPixmap>

class TRecordingEngine : public QPaintEngine {
public:
    explicit TRecordingEngine(TRecordedDrawing *target) : QPaintEngine(AllFeatures), m_target(target)
    {
        m_state = std::make_shared<TRecordedDrawing::State>();
    }

    bool begin(QPaintDevice *) override
    {
        m_state = std::make_shared<TRecordedDrawing::State>();
        m_clipExists = false;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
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
        if (f & DirtyClipEnabled)
            s->clipOn = state.isClipEnabled() && m_clipExists;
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

TRecordedDrawing::TRecordedDrawing(int width, int height, int dpi)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_dpi(dpi > 0 ? dpi : 96)
{
}

TRecordedDrawing::~TRecordedDrawing() = default;

QPaintEngine *TRecordedDrawing::paintEngine() const
{
    if (!m_engine)
        m_engine = std::make_unique<TRecordingEngine>(const_cast<TRecordedDrawing *>(this));
    return m_engine.get();
}

int TRecordedDrawing::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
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

void TRecordedDrawing::Play(QPainter &painter, const QRectF &target) const
{
    if (m_commands.empty() || !painter.isActive())
        return;
    const QTransform base = painter.worldTransform();
    const QTransform play = QTransform::fromScale(target.width() / m_width, target.height() / m_height) *
                            QTransform::fromTranslate(target.left(), target.top()) * base;
    painter.save();  // the caller's state
    painter.save();  // the clip level
    const State *last = nullptr;
    for (const Command &c : m_commands) {
        const State &s = *c.state;
        if (&s != last) {
            if (!last || last->clipOn != s.clipOn || (s.clipOn && last->clip != s.clip)) {
                painter.restore();
                painter.save();
                if (s.clipOn) {
                    painter.setWorldTransform(play);
                    painter.setClipPath(s.clip, Qt::IntersectClip);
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
        case Command::Path: painter.drawPath(c.path); break;
        case Command::Polygon:
            if (c.polygonMode == QPaintEngine::PolylineMode)
                painter.drawPolyline(c.polygon);
            else
                painter.drawPolygon(c.polygon, c.polygonMode == QPaintEngine::WindingMode ? Qt::WindingFill
                                                                                          : Qt::OddEvenFill);
            break;
        case Command::Image: painter.drawImage(c.rect, c.image, c.source); break;
        case Command::TiledImage: painter.drawTiledPixmap(c.rect, QPixmap::fromImage(c.image), c.offset); break;
        }
    }
    painter.restore();
    painter.restore();
}
