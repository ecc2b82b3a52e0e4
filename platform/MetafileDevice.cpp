/*
 * Keeps the drawing state of a metafile while it is played and turns its GDI-style drawing into
 * QPainter calls. Run() works out the mapping from the picture's frame to the target, notes what
 * the paint engine can do and lets playRecords() do the playing. Pens, brushes, mapping and clip
 * live in `dc`, which saveDc() and restoreDc() stack. Changes to the clip only set a flag:
 * applyTransform() brings the painter up to date and must run before qpen() and qbrush(), which
 * read the transform it applied. While inPath is set, shapes are collected in `path` instead of
 * being painted.
 */
#include "platform/MetafileDevice.h"

#include "platform/TCanvas.h"

#include <QPaintEngine>
#include <cmath>

namespace Metafile {

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor colorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool isSane(double v)
{
    return std::isfinite(v) && std::abs(v) < kMaxCoord;
}

// Besides finite and bounded factors this asks for a determinant clearly away from zero, because
// qbrush() inverts the applied transform.
bool usableTransform(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22()})
        if (!std::isfinite(v) || std::abs(v) > kMaxScale)
            return false;
    return std::isfinite(t.dx()) && std::isfinite(t.dy()) && std::abs(t.determinant()) > 1e-18;
}

GdiObject penObject(uint32_t style, double width, QColor colour)
{
    GdiObject o;
    o.kind = GdiObject::Pen;
    // The style word packs three fields of four bits: 0x2201 gives style 1, end cap 2 and join 2.
    o.pen.style = int(style & 0x0F);
    o.pen.endCap = int((style >> 8) & 0x0F);
    o.pen.join = int((style >> 12) & 0x0F);
    o.pen.width = width;
    o.pen.color = colour;
    return o;
}

// A brush that tiles at most the top left 256 x 256 pixels of the pattern; without a pattern it is
// solid black.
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

// ---------------------------------------------------------- objects

int TGdiObjectTable::Add(const GdiObject &object)
{
    uint32_t index;
    if (!m_freed.empty()) {
        // Freed numbers are given out again before new ones. With 0, 1 and 2 in use and none freed
        // before, Remove(1) makes the next Add() return 1. A full table gives -1.
        index = *m_freed.begin();
        m_freed.erase(m_freed.begin());
    } else if (m_next < uint32_t(kMaxObjects)) {
        index = m_next++;
    } else {
        return -1;
    }
    m_objects[index] = object;
    return int(index);
}

void TGdiObjectTable::Put(uint32_t index, const GdiObject &object)
{
    // The caller chooses the number here, so the limit is on how many objects are held, not on the
    // index.
    if (m_objects.size() < size_t(kMaxObjects))
        m_objects[index] = object;
}

// Gives nullptr for an unknown number. The pointer leads into the table, so it must not be kept
// past the entry's removal.
const GdiObject *TGdiObjectTable::Find(uint32_t index) const
{
    const auto it = m_objects.find(index);
    return it == m_objects.end() ? nullptr : &it->second;
}

void TGdiObjectTable::Remove(uint32_t index)
{
    // Only an object that was really there frees its number, so removing it twice does not list it
    // twice. Numbers from m_next up are left out, as Add() reaches them by counting.
    if (m_objects.erase(index) && index < m_next)
        m_freed.insert(index);
}

// ------------------------------------------------------------- playing

TMetafileDevice::TMetafileDevice(QPainter &painter, QByteArrayView data, const QRectF &target,
                                 const TMetafileHeader &header)
    : p(painter), d(data), target(target), header(header), emf(header.enhanced)
{
}

bool TMetafileDevice::Run()
{
    // An empty frame or target has nothing to draw, which counts as success; it would also lead to
    // a division by zero below.
    if (header.frame.width() == 0 || header.frame.height() == 0 || target.width() == 0 ||
        target.height() == 0)
        return true;
    base = p.worldTransform();
    // Moves the frame to the origin, scales it and moves it to the target. With a frame from 100,
    // 200 wide, and a target from 10, 50 wide, x = 200 becomes 100 * 0.25 + 10 = 35.
    toTarget = QTransform::fromTranslate(-header.frame.left(), -header.frame.top()) *
               QTransform::fromScale(target.width() / header.frame.width(),
                                     target.height() / header.frame.height()) *
               QTransform::fromTranslate(target.left(), target.top());
    if (!usableTransform(deviceToFinal()))
        return true;
    const QRectF onDevice = deviceToFinal().mapRect(header.frame);
    // The longer side of the picture on the device, in whole pixels between 1 and 32768.
    maxGlyphPixels = int(std::clamp(std::ceil(std::max(onDevice.width(), onDevice.height())), 1.0, 32768.0));
    if (QPaintEngine *e = p.paintEngine()) {
        rasterOps = e->hasFeature(QPaintEngine::RasterOpModes);
        blendModes = e->hasFeature(QPaintEngine::BlendModes);
    }
    p.save();  // the caller's state
    p.save();  // the clip level, renewed by applyClip
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool ok = playRecords();
    // applyClip() pops one level and pushes one, so the depth is unchanged and two restores return
    // the caller's state however often the clip was renewed.
    p.restore();
    p.restore();
    return ok;
}

// ---------------------------------------------------------- transforms

QTransform TMetafileDevice::pageTransform() const
{
    if (!emf) {
        // A WMF's window is stretched over the frame.
        const double sx = dc.winExt.x() ? header.frame.width() / dc.winExt.x() : 1;
        const double sy = dc.winExt.y() ? header.frame.height() / dc.winExt.y() : 1;
        // With a window 1000 wide and a frame 500 wide, a point 200 right of the window's origin
        // lands 100 right of the frame's left edge. A zero extent keeps the scale at 1.
        return QTransform::fromTranslate(-dc.winOrg.x(), -dc.winOrg.y()) * QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(header.frame.left(), header.frame.top());
    }
    double sx = 1, sy = 1;
    switch (dc.mapMode) {
    // The fixed modes measure in parts of a millimetre or an inch (25.4 mm; 1440 twips make an
    // inch). Their y axis points up, hence the minus.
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
            // Both axes take the smaller scale but keep their own direction: 2 and -0.5 become 0.5
            // and -0.5.
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    // The window origin lands on the viewport origin, and scaling happens between the two moves.
    return QTransform::fromTranslate(-dc.winOrg.x(), -dc.winOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(dc.vpOrg.x(), dc.vpOrg.y());
}

// Brings the painter's clip and transform in line with `dc`. False means that the mapping cannot
// be used and the caller must draw nothing.
bool TMetafileDevice::applyTransform()
{
    // The clip comes first: renewing it restores an older painter state, transform included.
    if (clipDirty)
        applyClip();
    const QTransform t = logicalToDevice();
    if (!usableTransform(t))
        return false;
    // The flag is needed beside the comparison, since the painter's transform can have been
    // replaced while `applied` still equals t.
    if (transformDirty || t != applied) {
        p.setWorldTransform(t);
        applied = t;
        transformDirty = false;
    }
    return true;
}

// ---------------------------------------------------------- pens, brushes

QPen TMetafileDevice::qpen() const
{
    const int style = dc.pen.style & 0x0F;
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(dc.pen.color);
    // Width 0 is one device pixel, and so is a width the mapping makes
    // thinner than that (a hairline of a picture stretched small), as GDI
    // draws it; any other width is in logical units.
    const double scale = std::min(std::hypot(applied.m11(), applied.m12()), std::hypot(applied.m21(), applied.m22()));
    // The smaller scale of the two axes decides. A width of 3 at scale 0.25 would be 0.75 pixels
    // and is drawn as one pixel; at scale 2 it stays 3 units, 6 pixels wide.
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

QBrush TMetafileDevice::qbrush() const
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
        // The inverse cancels the world transform, which would otherwise stretch the hatch along
        // with the shape.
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
        // A pattern brush without a picture falls back to its plain colour.
        return QBrush(b.color);
    default: return QBrush(b.color);
    }
}

bool TMetafileDevice::setRop()
{
    // Returns false when the drawing leaves the page unchanged.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // The other modes need an engine with raster operations; without one, and for codes not
    // listed, the drawing is painted normally.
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

void TMetafileDevice::fillAndStroke(const QPainterPath &shape, bool fill, bool stroke)
{
    // A recorded path takes the outline alone; `fill` and `stroke` have no effect on it.
    if (inPath) {
        path.addPath(shape);
        return;
    }
    // Must come before qbrush() and qpen(), which use the transform applied here.
    if (!applyTransform() || !setRop())
        return;
    QPainterPath s = OnWholeDots(p, shape);
    s.setFillRule(dc.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && dc.brush.style != 1) {
        const QBrush br = qbrush();
        // The gaps of a hatch show the background colour only in opaque mode, so it is laid down
        // first.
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

void TMetafileDevice::drawPolyline(const QPolygonF &poly)
{
    if (poly.size() < 1)
        return;
    if (inPath) {
        // Each polyline starts a figure of its own in the path and does not join on to the
        // previous one.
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
    p.drawPolyline(OnWholeDots(p, poly));
}

void TMetafileDevice::drawPolygon(const QPolygonF &poly)
{
    if (poly.size() < 2)
        return;
    QPainterPath s;
    s.addPolygon(poly);
    s.closeSubpath();
    fillAndStroke(s);
}

void TMetafileDevice::polyPolygon(const std::vector<QPolygonF> &polys)
{
    // All polygons go into one path so that the fill rule sees them together: under the odd-even
    // rule a ring inside another becomes a hole. Painting them one by one would fill it.
    QPainterPath s;
    for (const QPolygonF &poly : polys) {
        if (poly.size() < 2)
            continue;
        s.addPolygon(poly);
        s.closeSubpath();
    }
    fillAndStroke(s);
}

void TMetafileDevice::rectangle(QRectF r)
{
    QPainterPath s;
    s.addRect(r.normalized());
    fillAndStroke(s);
}

void TMetafileDevice::roundRect(QRectF r, double w, double h)
{
    QPainterPath s;
    // w and h are the full width and height of the corner ellipse; Qt wants radii.
    s.addRoundedRect(r.normalized(), std::abs(w) / 2, std::abs(h) / 2);
    fillAndStroke(s);
}

void TMetafileDevice::ellipse(QRectF r)
{
    QPainterPath s;
    s.addEllipse(r.normalized());
    fillAndStroke(s);
}

// Draws the part of the ellipse in `box` between the directions of two points, which need not lie
// on the ellipse themselves.
void TMetafileDevice::arcLike(QRectF box, QPointF start, QPointF end, ArcKind kind)
{
    box = box.normalized();
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QPointF c = box.center();
    const double a = box.width() / 2, b = box.height() / 2;
    auto angleOf = [&](QPointF pt) {
        // Dividing by the half axes turns the ellipse into a circle before the angle is taken, and
        // y is negated because Qt counts angles counter-clockwise. In a box from (0, 0) to (200,
        // 100), the point (200, 50) gives 0 and (100, 0) gives 90 degrees.
        return std::atan2(-(pt.y() - c.y()) / b, (pt.x() - c.x()) / a) * 180.0 / M_PI;
    };
    const double t0 = angleOf(start), t1 = angleOf(end);
    double sweep = t1 - t0;
    // The sign of the sweep sets the direction. From 90 to 0 degrees the difference is -90:
    // clockwise keeps it, counter-clockwise makes it 270. Equal angles give a full turn.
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
            // ArcTo first draws a line from the current point to the start of the arc; the arc
            // then begins a new shape there, so that line is not drawn again.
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
        // Only ArcTo moves the current point; the other kinds leave it alone.
        dc.cur = s.currentPosition();
        if (inPath) {
            path.connectPath(s);
            return;
        }
    }
    fillAndStroke(s, kind == ArcKind::Chord || kind == ArcKind::Pie, true);
}

void TMetafileDevice::moveTo(QPointF pt)
{
    dc.cur = pt;
    if (inPath)
        path.moveTo(pt);
}

void TMetafileDevice::lineTo(QPointF pt)
{
    if (inPath) {
        // A path without elements has no starting point yet, so it begins at the current position.
        if (path.elementCount() == 0)
            path.moveTo(dc.cur);
        path.lineTo(pt);
    } else {
        drawPolyline(QPolygonF{dc.cur, pt});
    }
    dc.cur = pt;
}

void TMetafileDevice::polyBezier(const QPolygonF &pts, bool fromCurrent)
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
    // Each curve takes two control points and an end point; one or two points left over are
    // ignored. Seven points from the current position make two curves, and the seventh is not
    // used.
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
        // Element 0 is the starting move and each curve fills three elements, hence the steps of
        // three from 1.
        for (int k = 1; k + 2 < s.elementCount(); k += 3)
            path.cubicTo(s.elementAt(k), s.elementAt(k + 1), s.elementAt(k + 2));
        return;
    }
    fillAndStroke(s, false, true);
}

// The part of the picture's frame that falls on the paint device, in device pixels.
// gradientTriangle() uses it to avoid shading what cannot be seen.
QRectF TMetafileDevice::visibleDeviceRect() const
{
    QRectF r = deviceToFinal().mapRect(header.frame);
    const QPaintDevice *device = p.device();
    if (device && device->width() > 0 && device->height() > 0)
        r = r.intersected(QRectF(0, 0, device->width(), device->height()));
    return r;
}

// -------------------------------------------------------------- clipping

void TMetafileDevice::combineClip(const QPainterPath &region, int mode)
{
    // No clip yet means everything is visible. A rectangle larger than the usable coordinates
    // stands for that, so that subtracting a region also works the first time.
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
    // The painter is not touched here; the next applyTransform() renews its clip.
    clipDirty = true;
}

void TMetafileDevice::applyClip()
{
    // Back to the caller's own clip and transform, then ours on top.
    p.restore();
    // IntersectClip can only narrow, so a wider clip needs the old one gone: the level saved in
    // Run() is popped and a fresh one pushed.
    p.save();
    if (dc.clipOn) {
        // dc.clip is already in device coordinates, so it must not be transformed again.
        p.setWorldTransform(QTransform());
        p.setClipPath(OnWholeDots(p, dc.clip), Qt::IntersectClip);
    }
    clipDirty = false;
    // The painter has lost the picture's mapping through the restore, and perhaps through the
    // identity transform as well.
    transformDirty = true;
}

// ---------------------------------------------------------------- state

void TMetafileDevice::saveDc()
{
    // Saves beyond the limit are ignored, which keeps the stack bounded whatever the file asks
    // for.
    if (int(stack.size()) < kMaxSavedStates)
        stack.push_back(dc);
}

void TMetafileDevice::restoreDc(int n)
{
    if (stack.empty())
        return;
    size_t index;
    if (n < 0) {
        // Widened before negating, because the lowest int has no positive counterpart. With three
        // saved states, -1 means the last (index 2) and -3 the first (index 0); -4 changes
        // nothing.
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
    // Restoring an older state also discards it and those saved after it.
    stack.resize(index);
    clipDirty = true;
    transformDirty = true;
}

// Copies the object's settings into `dc`, so deleting the object from the table later does not
// change the drawing.
void TMetafileDevice::selectObject(const GdiObject &o)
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

void TMetafileDevice::selectStock(uint32_t index)
{
    // The top bit only marks a stock object and is masked off: 0x80000005 selects number 5. An
    // unknown number changes nothing.
    switch (index & 0x7FFFFFFF) {
    case WHITE_BRUSH: dc.brush = BrushObj{BS_SOLID, Qt::white, 0, {}}; break;
    case LTGRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(192, 192, 192), 0, {}}; break;
    case GRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(128, 128, 128), 0, {}}; break;
    case DKGRAY_BRUSH: dc.brush = BrushObj{BS_SOLID, QColor(64, 64, 64), 0, {}}; break;
    case BLACK_BRUSH: dc.brush = BrushObj{BS_SOLID, Qt::black, 0, {}}; break;
    case NULL_BRUSH: dc.brush = BrushObj{BS_NULL, Qt::black, 0, {}}; break;
    // Width 0 makes the stock pens one device pixel wide at any scale; see qpen().
    case WHITE_PEN: dc.pen = PenObj{PS_SOLID, 0, Qt::white, 0, 0}; break;
    case BLACK_PEN: dc.pen = PenObj{PS_SOLID, 0, Qt::black, 0, 0}; break;
    case NULL_PEN: dc.pen = PenObj{PS_NULL, 0, Qt::black, 0, 0}; break;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: case SYSTEM_FIXED_FONT: case DEFAULT_GUI_FONT: dc.font = FontObj{}; break;
    default: break;
    }
}

}  // namespace Metafile
