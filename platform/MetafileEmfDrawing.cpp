/*
 * Turns the drawing, path and text records of an EMF file into calls on the player's painting
 * methods. The records are divided by type among the methods: true means the type belongs to the
 * method, even when damaged data leaves nothing to draw, and false that it belongs to another
 * group. The methods share the current position dc.cur, and the pair inPath and path: while inPath
 * is set, shapes are gathered in path, and a later fill, stroke or clip record uses them.
 */
#include "platform/MetafileEmf.h"

#include "platform/Cp1252.h"

namespace Metafile {

bool TEmfPlayer::polyRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    const qsizetype end = rec.size();
    switch (type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        readRectL(r);  // bounds
        const uint32_t n = r.U32();
        // The 16-bit forms of these records are numbered after the 32-bit ones, so one comparison
        // tells how wide the coordinates are.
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
        // Each count takes 4 bytes, so a record of 400 bytes cannot hold more than 100 of them.
        // The test comes before the vector is made, which keeps a damaged number from asking for a
        // huge allocation.
        if (r.Failed() || nPolys == 0 || nPolys > uint32_t(end / 4) || !r.Has(qsizetype(nPolys) * 4))
            break;
        std::vector<uint32_t> counts(nPolys);
        // Summed in 64 bits so that large counts cannot wrap round to the stated total: two counts
        // of 2^31 give 2^32 here, but would give 0 in 32 bits.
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
        // k runs on through all the polygons: counts of 3 and 4 give points 0 to 2 to the first
        // and 3 to 6 to the second. The two checks against total keep it inside pts.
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

bool TEmfPlayer::shapeRecord(uint32_t type, ByteReader &r, QByteArrayView)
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
        // A centre of (100, 100) and a radius of 50 give the box from (50, 50) to (150, 150). With
        // a start angle of 0 the arc begins at (150, 100).
        const QRectF box(c.x() - radius, c.y() - radius, 2.0 * radius, 2.0 * radius);
        QPainterPath s(dc.cur);
        QPainterPath a;
        // The start of the arc is found on a separate path, because arcMoveTo on s would open a
        // new subpath and lose the line from the current position.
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

bool TEmfPlayer::pathRecord(uint32_t type, ByteReader &, QByteArrayView)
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
        // The path is taken and cleared before it is painted, so a second fill or stroke record
        // without new shapes finds it empty.
        const QPainterPath s = path;
        path = QPainterPath();
        fillAndStroke(s, type != EMR_STROKEPATH, type != EMR_FILLPATH);
        break;
    }
    default: return false;
    }
    return true;
}

bool TEmfPlayer::textRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    if (type != EMR_EXTTEXTOUTA && type != EMR_EXTTEXTOUTW)
        return false;
    const qsizetype end = rec.size();
    // Fields without a use here are still read, since the reader must step over them to reach the
    // next one.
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
    // offString counts from the start of the record, and a wide letter takes 2 bytes: with 100
    // bytes and an offset of 76, 12 wide letters fit and 13 do not. The offset is tested first so
    // that the space left is not negative.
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
    // Spacing is optional: an offset of 0, or values that do not fit in the record, leave dx
    // empty, and layoutText then uses the font's own advances.
    if (offDx && offDx <= uint32_t(end) && qint64(n) * 4 <= end - qint64(offDx)) {
        dx.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            dx[i] = int32_t(PeekU32(rec, offDx + 4 * i));
        // Pairs of horizontal and vertical spacing.
        if (opts & ETO_PDY) {
            // Pairs take twice the room, so the check for 4 bytes a letter is not enough. The
            // horizontal value of letter 2 lies at 16 and not at 8, so the values read above are
            // replaced; the vertical ones are not used.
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

}  // namespace Metafile
