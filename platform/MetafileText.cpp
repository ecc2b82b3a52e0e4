/*
 * Draws a metafile's text, or adds its outlines to the path being gathered. text() settles the
 * clip, the reference point and the opaque rectangle, then layoutText picks the fonts and places
 * the pieces along a line of their own, whose transform leads to device coordinates. The finished
 * line goes either to textToPath or to drawTextLine. Fonts are sized in device pixels and kept in
 * fontCache, so that repeated text does not build them again.
 */
#include "platform/FontFallback.h"
#include "platform/MetafileDevice.h"

#include <QFontMetricsF>
#include <cmath>

namespace Metafile {

QFont TMetafileDevice::qfont(double deviceHeight) const
{
    // A height that is not finite cannot be turned into an int and gives 1 pixel. Whole pixels
    // also let close heights share a cached font: 15.6 and 16.3 both give 16.
    const int px = std::isfinite(deviceHeight)
                       ? int(std::clamp(std::round(deviceHeight), 1.0, double(maxGlyphPixels)))
                       : 1;
    // The key must name every property set on the font below. One left out would let the cache
    // return a font made for other settings.
    const QString key = dc.font.face + QLatin1Char('/') + QString::number(px) + QLatin1Char('/') +
                        QString::number(dc.font.weight) + QLatin1Char(dc.font.italic ? 'i' : '-') +
                        QLatin1Char(dc.font.underline ? 'u' : '-') + QLatin1Char(dc.font.strikeOut ? 's' : '-');
    auto it = fontCache.constFind(key);
    if (it != fontCache.constEnd())
        return *it;
    QFont f(dc.font.face.isEmpty() ? QStringLiteral("Arial") : dc.font.face);
    f.setStyleStrategy(QFont::NoFontMerging);  // letters it lacks: SplitIntoFontRuns
    f.setPixelSize(px);
    // A weight of 0 leaves the choice open and becomes 400, the normal weight; 1 to 1000 is the
    // range that QFont takes.
    f.setWeight(QFont::Weight(std::clamp(dc.font.weight ? dc.font.weight : 400, 1, 1000)));
    f.setItalic(dc.font.italic);
    f.setUnderline(dc.font.underline);
    f.setStrikeOut(dc.font.strikeOut);
    if (fontCache.size() > 256)
        fontCache.clear();
    fontCache.insert(key, f);
    return f;
}

QFont TMetafileDevice::textFont(double yScale) const
{
    // Character height in device pixels (qfont keeps it within the
    // picture): a negative height is the character height, a positive
    // one the cell height.
    double h = std::abs(double(dc.font.height));
    // Gives 12 device pixels at any scale, since h is multiplied by yScale again below.
    if (h == 0)
        h = 12 / yScale;
    const double wanted = std::min(h * yScale, double(maxGlyphPixels));
    QFont font = qfont(wanted);
    // The pixel size sets the character height, but a positive height asks for the whole cell. The
    // first font serves to measure: if 20 pixels are wanted and its cell is 25 high, 20 * 20 / 25
    // gives 16 pixels, whose cell is about 20.
    if (dc.font.height > 0) {
        const QFontMetricsF fm(font);
        if (fm.height() > 0)
            font = qfont(wanted * wanted / fm.height());
    }
    return font;
}

TTextLine TMetafileDevice::layoutText(QPointF ref, const QString &str, const std::vector<double> &dx,
                                      const QTransform &t) const
{
    // The lengths of the mapped unit vectors give the scales under rotation too. The font is sized
    // by the vertical scale alone, and stretch makes up the difference across: scales of 3 and 2
    // give 1.5.
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    TTextLine line;
    line.font = textFont(sy);
    line.stretch = sx / sy;
    // Runs of one font, each drawn whole, or with the file's spacing
    // each letter at its own place.
    const std::vector<TFontRun> runs = SplitIntoFontRuns(line.font, str);
    for (const TFontRun &run : runs) {
        if (dx.empty()) {
            const QString piece = str.sliced(run.start, run.length);
            line.pieces.push_back({piece, run.font, line.width});
            line.width += QFontMetricsF(run.font).horizontalAdvance(piece);
            continue;
        }
        for (qsizetype i = run.start; i < run.start + run.length; ++i) {
            line.pieces.push_back({QString(str[i]), run.font, line.width});
            // Only sy is applied, because line.local stretches x later: at scales of 3 and 2, a
            // spacing of 10 adds 20 here and covers 20 * 1.5 = 30 device pixels. Letters past the
            // end of dx add no width.
            line.width += (size_t(i) < dx.size() ? dx[size_t(i)] : 0) * sy;
        }
    }
    const QFontMetricsF fm(line.font);
    double ox = 0;
    switch (dc.textAlign & TA_CENTER) {
    case TA_RIGHT: ox = -line.width; break;
    case TA_CENTER: ox = -line.width / 2; break;
    default: break;
    }
    double oy = fm.ascent();  // TA_TOP: baseline below the point
    // TA_BASELINE (24) contains the bit of TA_BOTTOM (8), so it is tested first and in full; in
    // the other order, baseline text would be placed as bottom text.
    if ((dc.textAlign & TA_BASELINE) == TA_BASELINE)
        oy = 0;
    else if (dc.textAlign & TA_BOTTOM)
        oy = -fm.descent();
    line.origin = QPointF(ox, oy);

    const QPointF dev = t.map(ref);
    // QTransform puts each new step before the earlier ones, so a point is stretched, then
    // rotated, then moved to the reference point. Escapement counts tenths of a degree
    // counterclockwise while rotate turns clockwise on screen, so 900 becomes -90.
    line.local.translate(dev.x(), dev.y());
    if (dc.font.escapement)
        line.local.rotate(-double(dc.font.escapement) / 10.0);
    line.local.scale(line.stretch, 1);
    return line;
}

void TMetafileDevice::textToPath(const TTextLine &line, const QTransform &t)
{
    QPainterPath tp;
    for (const TTextLine::Piece &piece : line.pieces)
        tp.addText(line.origin + QPointF(piece.x, 0), piece.font, piece.text);
    bool ok = true;
    // The path is kept in logical units but the line is laid out for the device, so the outlines
    // pass through line.local and then back through the inverse of t.
    const QTransform back = t.inverted(&ok);
    if (ok)
        path.addPath((line.local * back).map(tp));
}

void TMetafileDevice::drawTextLine(const TTextLine &line, const QTransform &t, int options, const QRectF &rect,
                                   bool useRect)
{
    const QFontMetricsF fm(line.font);
    // Glyphs reach the glyph renderer only at moderate sizes and under a
    // near-uniform scale. Text stretched further (a damaged header can ask
    // for 10^4 to 1, which the renderer does not survive) and large
    // letters (a missing glyph's box is rendered as a bitmap of its full
    // size) are filled as outlines.
    const bool asOutlines = line.stretch > kMaxGlyphStretch || line.stretch < 1 / kMaxGlyphStretch ||
                            line.font.pixelSize() > kMaxRenderedGlyphPixels;
    // Glyphs wholly outside the picture are not drawn at all.
    const QRectF visible = visibleDeviceRect();
    auto shows = [&](const TTextLine::Piece &piece) {
        // The box is larger than the piece by one line height on each side, because glyphs can
        // reach beyond their advance and the font's ascent.
        const double margin = fm.height();
        const double w = QFontMetricsF(piece.font).horizontalAdvance(piece.text);
        return line.local
            .mapRect(QRectF(line.origin.x() + piece.x - margin, line.origin.y() - fm.ascent() - margin,
                            w + 2 * margin, 3 * margin))
            .intersects(visible);
    };

    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.save();
    p.setWorldTransform(line.local);
    if (useRect && (options & ETO_CLIPPED)) {
        bool ok = true;
        // rect is in logical units, while the painter now works in those of the line: t takes it
        // to the device and the inverse of line.local from there to the line. The clip ends with
        // restore().
        const QTransform toLocal = (t * line.local.inverted(&ok));
        if (ok)
            p.setClipPath(toLocal.map([&] { QPainterPath r; r.addRect(rect.normalized()); return r; }()),
                          Qt::IntersectClip);
    }
    // Fills behind the letters in opaque mode, unless text() already has the opaque rectangle to
    // paint.
    if (dc.bkMode == OPAQUE && !(useRect && (options & ETO_OPAQUE)))
        p.fillRect(QRectF(line.origin.x(), line.origin.y() - fm.ascent(), line.width, fm.ascent() + fm.descent()),
                   dc.bkColor);
    p.setPen(dc.textColor);
    for (const TTextLine::Piece &piece : line.pieces) {
        if (!shows(piece))
            continue;
        const QPointF at = line.origin + QPointF(piece.x, 0);
        if (asOutlines) {
            QPainterPath outline;
            outline.addText(at, piece.font, piece.text);
            p.fillPath(outline, dc.textColor);
        } else {
            p.setFont(piece.font);
            p.drawText(at, piece.text);
        }
    }
    p.restore();
    transformDirty = true;  // restore() brought back the applied transform, but be safe
}

void TMetafileDevice::text(QPointF ref, const QString &str, const std::vector<double> &dx, int options,
                           const QRectF &rect, bool useRect)
{
    // Clip records only mark the clip as changed, so it has to reach the painter before anything
    // is drawn, the opaque rectangle included.
    if (clipDirty)
        applyClip();
    const QTransform t = logicalToDevice();
    if (!usableTransform(t))
        return;
    // With TA_UPDATECP the record's own point is ignored: text starts at the current position.
    const bool updateCp = dc.textAlign & TA_UPDATECP;
    if (updateCp)
        ref = dc.cur;

    // Opaque rectangle first.
    if (useRect && (options & ETO_OPAQUE) && !inPath && applyTransform()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(rect.normalized(), dc.bkColor);
    }
    // This return comes after the rectangle, so a record with an empty string can still paint its
    // background.
    if (str.isEmpty())
        return;
    const TTextLine line = layoutText(ref, str, dx, t);
    if (inPath) {
        textToPath(line, t);
        return;
    }
    drawTextLine(line, t, options, rect, useRect);
    // The new position is the end of the line at height 0, the level of the reference point and
    // not of the baseline, so that the next text lines up with this one. For left-aligned text of
    // width 80 it is (80, 0), mapped to the device and back to logical units.
    if (updateCp) {
        bool ok = true;
        const QTransform back = t.inverted(&ok);
        if (ok)
            dc.cur = back.map(line.local.map(QPointF(line.origin.x() + line.width, 0)));
    }
}

}  // namespace Metafile
