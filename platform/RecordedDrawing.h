#pragma once

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <memory>
#include <vector>

class QPaintEngine;
class TRecordingEngine;

// A paint device that keeps what is drawn on it as vector commands, to be
// replayed stretched into any rectangle of any device. Text is kept as the
// outlines of its glyphs laid out at the recording's resolution (the
// screen's), so it keeps its line breaks and scales exactly, whatever the
// resolution of the device it is replayed on.
class TRecordedDrawing : public QPaintDevice {
public:
    TRecordedDrawing(int width, int height, int dpi);
    ~TRecordedDrawing() override;

    QPaintEngine *paintEngine() const override;
    int RecordedWidth() const { return m_width; }
    int RecordedHeight() const { return m_height; }
    bool IsEmpty() const { return m_commands.empty(); }
    qsizetype CommandCount() const { return qsizetype(m_commands.size()); }

    // Draws the recording with its (0, 0, width, height) stretched into
    // `target`; the painter's state is the same afterwards.
    void Play(QPainter &painter, const QRectF &target) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class TRecordingEngine;
    friend QByteArray EncodeRecordedEmf(const TRecordedDrawing &drawing);
    struct State {
        QPen pen;
        QBrush brush;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QTransform transform;
        bool clipOn = false;
        QPainterPath clip;  // recording device coordinates
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1;
        QPainter::RenderHints hints;
    };
    struct Command {
        enum Kind { Path, Polygon, Image, TiledImage } kind = Path;
        std::shared_ptr<const State> state;
        QPainterPath path;
        QPolygonF polygon;
        int polygonMode = 0;
        QImage image;
        QRectF rect, source;
        QPointF offset;
    };
    int m_width, m_height, m_dpi;
    std::vector<Command> m_commands;
    mutable std::unique_ptr<TRecordingEngine> m_engine;
};
