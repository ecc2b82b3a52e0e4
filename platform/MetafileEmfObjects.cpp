/*
 * Applies the EMF records that change how later records draw: they create, select and delete
 * objects, and set the colours, modes, mapping and clip held in dc. Created objects wait in the
 * table under the index the file gives, until a select or fill record names them. Clip shapes are
 * mapped when their record arrives, with the transform of that moment. The records that fill or
 * paint a region are the exception here, as they draw at once.
 */
#include "platform/MetafileEmf.h"

namespace Metafile {

namespace {

// The rectangles of a region's data (RGNDATA), together.
QPainterPath regionFromRgnData(QByteArrayView data)
{
    QPainterPath path;
    ByteReader r(data);
    const uint32_t hdr = r.U32();
    r.U32();
    const uint32_t count = r.U32();
    // RGNDATA begins with a header of 32 bytes that states its own size; a smaller value would
    // place the rectangles inside the header.
    if (r.Failed() || hdr < 32)
        return path;
    r.Seek(hdr);
    // A rectangle takes 16 bytes, so the stated count is held to what the data can carry: with 160
    // bytes left, a count of 1000 gives 10 rectangles. The limit of 20000 bounds the path for
    // large data too.
    const uint32_t maxRects = uint32_t(std::min<qsizetype>(r.Remaining() / 16, 20000));
    for (uint32_t i = 0; i < count && i < maxRects; ++i) {
        const int32_t l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
        path.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
    }
    // With the winding rule, places where rectangles overlap stay filled; the odd-even rule, a
    // path's default, would turn them into holes.
    path.setFillRule(Qt::WindingFill);
    return path;
}

}  // namespace

// The create records call this after their last read, so one check covers all their fields, and a
// record cut short leaves the table as it was.
void TEmfPlayer::keepObject(uint32_t index, const GdiObject &object, const ByteReader &r)
{
    if (!r.Failed())
        objects.Put(index, object);
}

bool TEmfPlayer::objectRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_SELECTOBJECT: {
        const uint32_t ih = r.U32();
        if (r.Failed())
            break;
        // The flag kStockObject marks one of the system's ready-made objects, which are not in the
        // table. An index with nothing stored leaves the current selection in place.
        if (ih & kStockObject) {
            selectStock(ih);
        } else if (const GdiObject *o = objects.Find(ih)) {
            selectObject(*o);
        }
        break;
    }
    case EMR_DELETEOBJECT: {
        const uint32_t ih = r.U32();
        if (!r.Failed())
            objects.Remove(ih);
        break;
    }
    case EMR_CREATEPALETTE: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Palette;
        keepObject(ih, o, r);
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font.height = r.I32();
        o.font.width = r.I32();
        o.font.escapement = r.I32();
        r.I32();
        o.font.weight = r.I32();
        o.font.italic = r.U8();
        o.font.underline = r.U8();
        o.font.strikeOut = r.U8();
        // These 5 bytes are the character set, precision, quality and pitch fields of LOGFONT; the
        // face name comes right after them.
        r.Skip(5);
        QString face;
        for (int i = 0; i < 32 && r.Has(2); ++i) {
            const char16_t ch = r.U16();
            if (!ch)
                break;
            face.append(QChar(ch));
        }
        o.font.face = face;
        // INT32_MIN has no positive counterpart in 32 bits. It becomes 0, which textFont takes as
        // a height of 12 device pixels.
        if (o.font.height == INT32_MIN)
            o.font.height = 0;
        keepObject(ih, o, r);
        break;
    }
    default: return false;
    }
    return true;
}

bool TEmfPlayer::penRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_CREATEPEN: {
        const uint32_t ih = r.U32();
        const uint32_t style = r.U32();
        const int32_t w = r.I32();
        r.I32();
        const uint32_t c = r.U32();
        // The width becomes a double before abs, because the absolute value of INT32_MIN does not
        // fit in 32 bits.
        keepObject(ih, penObject(style, std::abs(double(w)), colorRef(c)), r);
        break;
    }
    case EMR_EXTCREATEPEN: {
        const uint32_t ih = r.U32();
        // Steps over the offsets and sizes of a pattern bitmap, four values of 4 bytes, which the
        // pen does not use.
        r.Skip(16);
        const uint32_t style = r.U32();
        const uint32_t w = r.U32();
        const uint32_t brushStyle = r.U32();
        const uint32_t c = r.U32();
        // A cosmetic pen is one pixel whatever its width says.
        GdiObject o = penObject(style, (style & 0x10000) ? double(std::min<uint32_t>(w, 1u << 24)) : 0, colorRef(c));
        // A null brush gives the line nothing to be painted with, so the pen becomes a null pen
        // whatever its own style.
        if (brushStyle == BS_NULL)
            o.pen.style = PS_NULL;
        keepObject(ih, o, r);
        break;
    }
    default: return false;
    }
    return true;
}

bool TEmfPlayer::brushRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    switch (type) {
    case EMR_CREATEBRUSHINDIRECT: {
        const uint32_t ih = r.U32();
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = int(r.U32());
        o.brush.color = colorRef(r.U32());
        o.brush.hatch = int(r.U32());
        if (o.brush.style == BS_PATTERN || o.brush.style > BS_DIBPATTERNPT)
            o.brush.style = BS_SOLID;
        keepObject(ih, o, r);
        break;
    }
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: {
        const uint32_t ih = r.U32();
        r.U32();
        // The bitmap's header and its bits lie further on in the same record, each given by an
        // offset and a size, so dibAt gets the whole record and not the reader.
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        if (r.Failed())
            break;
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush = patternBrush(dibAt(rec, offBmi, cbBmi, offBits, cbBits));
        keepObject(ih, o, r);
        break;
    }
    default: return false;
    }
    return true;
}

bool TEmfPlayer::stateRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_SETBKMODE: dc.bkMode = int(r.U32()); break;
    case EMR_SETPOLYFILLMODE: dc.polyFill = int(r.U32()); break;
    case EMR_SETROP2: dc.rop2 = int(r.U32()); break;
    case EMR_SETTEXTALIGN: dc.textAlign = int(r.U32()); break;
    case EMR_SETARCDIRECTION: dc.arcDirection = int(r.U32()); break;
    case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR: {
        const uint32_t c = r.U32();
        if (!r.Failed())
            (type == EMR_SETTEXTCOLOR ? dc.textColor : dc.bkColor) = colorRef(c);
        break;
    }
    case EMR_SAVEDC: saveDc(); break;
    case EMR_RESTOREDC: restoreDc(r.I32()); break;
    default: return false;
    }
    return true;
}

bool TEmfPlayer::mappingRecord(uint32_t type, ByteReader &r, QByteArrayView)
{
    switch (type) {
    case EMR_SETWINDOWEXTEX: case EMR_SETVIEWPORTEXTEX: {
        const int32_t x = r.I32(), y = r.I32();
        // If either extent is 0 the old pair is kept, as a zero extent allows no scale between
        // window and viewport.
        if (!r.Failed() && x && y)
            (type == EMR_SETWINDOWEXTEX ? dc.winExt : dc.vpExt) = QPointF(x, y);
        transformDirty = true;
        break;
    }
    case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTORGEX: {
        const QPointF q = readPointL(r);
        if (!r.Failed())
            (type == EMR_SETWINDOWORGEX ? dc.winOrg : dc.vpOrg) = q;
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
        const int32_t xn = r.I32(), xd = r.I32(), yn = r.I32(), yd = r.I32();
        if (r.Failed() || !xn || !xd || !yn || !yd)
            break;
        QPointF &e = type == EMR_SCALEVIEWPORTEXTEX ? dc.vpExt : dc.winExt;
        // Worked out in doubles, so nothing is rounded: 3 / 2 makes an extent of 101 into 151.5.
        const QPointF ne(e.x() * xn / xd, e.y() * yn / yd);
        if (ne.x() && ne.y() && isSane(ne.x()) && isSane(ne.y()))
            e = ne;
        break;
    }
    case EMR_SETMAPMODE: dc.mapMode = int(r.U32()); break;
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
        const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
        const uint32_t mode = type == EMR_MODIFYWORLDTRANSFORM ? r.U32() : MWT_SET;
        if (r.Failed() || !isSane(m11) || !isSane(m12) || !isSane(m21) || !isSane(m22) || !isSane(dx) ||
            !isSane(dy))
            break;
        const QTransform x(m11, m12, m21, m22, dx, dy);
        QTransform w = dc.world;
        // QTransform applies the left factor first. With a world that moves by 10 and a record
        // that scales by 2, x = 1 becomes 12 under the left multiply (scaled, then moved) and 22
        // under the right one (moved, then scaled). An unknown mode keeps the world as it is.
        switch (mode) {
        case MWT_IDENTITY: w = QTransform(); break;
        case MWT_LEFTMULTIPLY: w = x * dc.world; break;
        case MWT_RIGHTMULTIPLY: w = dc.world * x; break;
        case MWT_SET: w = x; break;
        default: break;
        }
        // A transform without an inverse is refused, because filling a region and placing text
        // both need the way back from device to logical units.
        if (w.isInvertible())
            dc.world = w;
        break;
    }
    default: return false;
    }
    return true;
}

bool TEmfPlayer::regionRecord(uint32_t type, ByteReader &r, QByteArrayView rec)
{
    switch (type) {
    case EMR_OFFSETCLIPRGN: {
        const QPointF q = readPointL(r);
        if (r.Failed() || !dc.clipOn)
            break;
        const QTransform t = logicalToDevice();
        // The offset is a distance and not a point, so the mapped origin is taken off to drop the
        // translation. At a scale of 2 with the origin at (100, 50), an offset of (5, 0) maps to
        // (110, 50), which leaves a move of (10, 0).
        dc.clip.translate(t.map(q) - t.map(QPointF(0, 0)));
        clipDirty = true;
        break;
    }
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT: {
        const QRectF box = readRectL(r);
        if (r.Failed())
            break;
        QPainterPath rp;
        rp.addRect(box.normalized());
        combineClip(logicalToDevice().map(rp), type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        break;
    }
    case EMR_SELECTCLIPPATH: {
        const uint32_t mode = r.U32();
        inPath = false;
        // The path is used up by this record, as by a fill or stroke, even if the mode could not
        // be read.
        QPainterPath s = path;
        path = QPainterPath();
        s.setFillRule(dc.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        if (!r.Failed())
            combineClip(logicalToDevice().map(s), int(mode));
        break;
    }
    case EMR_EXTSELECTCLIPRGN: {
        const uint32_t cb = r.U32();
        const uint32_t mode = r.U32();
        if (r.Failed())
            break;
        // Without region data, RGN_COPY lifts the clip altogether, while the other modes leave it
        // unchanged.
        if (cb == 0 || cb > uint32_t(r.Remaining())) {
            if (mode == RGN_COPY) {
                dc.clipOn = false;
                clipDirty = true;
            }
            break;
        }
        const QPainterPath region = regionFromRgnData(rec.sliced(r.Pos(), cb));
        combineClip(deviceToFinal().map(region), int(mode));
        break;
    }
    case EMR_FILLRGN: case EMR_PAINTRGN: {
        readRectL(r);
        const uint32_t cb = r.U32();
        const uint32_t ih = type == EMR_FILLRGN ? r.U32() : 0;
        if (r.Failed() || cb > uint32_t(r.Remaining()))
            break;
        const QPainterPath region = regionFromRgnData(rec.sliced(r.Pos(), cb));
        // The record's brush stands in for the selected one during this fill only. A paint record
        // uses the selected brush, and so does a fill record whose index holds no brush.
        const BrushObj saved = dc.brush;
        if (type == EMR_FILLRGN) {
            if (ih & kStockObject)
                selectStock(ih);
            else if (const GdiObject *o = objects.Find(ih); o && o->kind == GdiObject::Brush)
                dc.brush = o->brush;
        }
        // Region rectangles are device units: draw them through the
        // device mapping alone.
        bool ok = true;
        // The inverse undoes in advance the world and page steps that drawing applies. At a page
        // scale of 2, a region 100 device units wide becomes 50 logical units, and is drawn 100
        // wide again.
        const QTransform inv = (dc.world * pageTransform()).inverted(&ok);
        if (ok)
            fillAndStroke(inv.map(region), true, false);
        dc.brush = saved;
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace Metafile
