#pragma once

#include <QBrush>
#include <QByteArray>
#include <QGlyphRun>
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
// glyphs of its font file placed where they were laid out at the
// recording's resolution (the screen's), so it keeps its line breaks and
// scales exactly whatever the device it is replayed on; printers and PDF
// get it as text (small, and searchable in the PDF). Where text would not
// look the same drawn as text (a transform that stretches it unevenly or
// slants it, letters of no font file, colour glyphs) its outlines are
// filled instead.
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

    // The outlines of a run of glyphs, in the coordinates its positions
    // are given in.
    static QPainterPath GlyphOutlines(const QGlyphRun &glyphs);
    // True when text drawn through `transform` looks as its outlines do:
    // turned or mirrored, scaled the same on both axes.
    static bool KeepsTextShape(const QTransform &transform);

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
        bool operator==(const State &) const = default;
    };
    struct Command {
        // Text: glyphs drawn in the pen's colour (decorations and an
        // opaque background are commands of their own).
        enum Kind { Path, Polygon, Image, TiledImage, Text } kind = Path;
        std::shared_ptr<const State> state;
        QPainterPath path;
        QPolygonF polygon;
        int polygonMode = 0;
        QImage image;
        QRectF rect, source;
        QPointF offset;
        QGlyphRun glyphs;
    };
    static void playText(QPainter &painter, const Command &c, const QTransform &transform);

    int m_width, m_height, m_dpi;
    std::vector<Command> m_commands;
    mutable std::unique_ptr<TRecordingEngine> m_engine;
};
