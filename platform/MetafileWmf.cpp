/*
 * Walks the records of a Windows metafile in file order and turns them into drawing calls and
 * changes of drawing state. playRecords finds the bounds of a record and offers it to the family
 * methods in turn; the first to return true has claimed it. The families share dc, the current
 * drawing state, and objects, the table that create records fill and select records read, so what
 * a record does depends on those before it. Parameters are mostly stored last argument first,
 * hence y before x.
 */
#include "platform/MetafileWmf.h"

#include "platform/Cp1252.h"
#include "platform/Dib.h"

namespace Metafile {

namespace {

FontObj readLogFont16(ByteReader &r, qsizetype end)
{
    FontObj f;
    f.height = r.I16();
    f.width = r.I16();
    f.escapement = r.I16();
    r.I16();  // orientation
    f.weight = r.I16();
    f.italic = r.U8();
    f.underline = r.U8();
    f.strikeOut = r.U8();
    r.U8();  // charset
    r.Skip(4);
    QByteArray face;
    // The face name ends at a zero byte, after 32 bytes or at the record's end, whichever comes
    // first, so a name without a terminator is still accepted.
    while (r.Pos() < end && face.size() < 32) {
        const char c = char(r.U8());
        if (!c || r.Failed())
            break;
        face.append(c);
    }
    f.face = DecodeCp1252(face);
    return f;
}

}  // namespace

// True means the record belongs to this family, even if its parameters were cut short and nothing
// changed. The other families follow the same rule.
bool TWmfPlayer::stateRecord(uint16_t fn, ByteReader &r, qsizetype)
{
    switch (fn) {
    case META_SETBKCOLOR: { const uint32_t c = r.U32(); if (!r.Failed()) dc.bkColor = colorRef(c); break; }
    case META_SETBKMODE: dc.bkMode = r.U16(); break;
    case META_SETMAPMODE: dc.mapMode = r.U16(); break;
    case META_SETROP2: dc.rop2 = r.U16(); break;
    case META_SETPOLYFILLMODE: dc.polyFill = r.U16(); break;
    case META_SETSTRETCHBLTMODE: break;  // stretch mode: our scaling is always smooth enough
    case META_SETTEXTCOLOR: { const uint32_t c = r.U32(); if (!r.Failed()) dc.textColor = colorRef(c); break; }
    case META_SETTEXTALIGN: dc.textAlign = r.U16(); break;
    case META_SAVEDC: saveDc(); break;
    case META_RESTOREDC: restoreDc(r.I16()); break;
    default: return false;
    }
    return true;
}

bool TWmfPlayer::mappingRecord(uint16_t fn, ByteReader &r, qsizetype)
{
    switch (fn) {
    // Separate declarators fix the order of the two reads; written as two arguments of one
    // constructor call, they could run in either order.
    case META_SETWINDOWORG: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) dc.winOrg = QPointF(x, y); break; }
    case META_SETWINDOWEXT: {
        const int16_t y = r.I16(), x = r.I16();
        if (!r.Failed() && x && y)
            dc.winExt = QPointF(x, y);
        break;
    }
    case META_OFFSETWINDOWORG: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) dc.winOrg += QPointF(x, y); break; }
    case META_SCALEWINDOWEXT: {
        // An axis comes as denominator, then numerator. A zero denominator would divide by zero
        // and a zero numerator would collapse the window, so either drops the whole record. A
        // width of 300 with xn 2 and xd 3 becomes 200.
        const int16_t yd = r.I16(), yn = r.I16(), xd = r.I16(), xn = r.I16();
        if (!r.Failed() && xd && yd && xn && yn)
            dc.winExt = QPointF(dc.winExt.x() * xn / xd, dc.winExt.y() * yn / yd);
        break;
    }
    case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: case META_OFFSETVIEWPORTORG:
    case META_SCALEVIEWPORTEXT:
        break;  // the viewport is the frame
    default: return false;
    }
    return true;
}

bool TWmfPlayer::shapeRecord(uint16_t fn, ByteReader &r, qsizetype end)
{
    switch (fn) {
    case META_MOVETO: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) moveTo(QPointF(x, y)); break; }
    case META_LINETO: { const int16_t y = r.I16(), x = r.I16(); if (!r.Failed()) lineTo(QPointF(x, y)); break; }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        const QRectF box(QPointF(l, t), QPointF(rt, b));
        fn == META_RECTANGLE ? rectangle(box) : ellipse(box);
        break;
    }
    case META_ROUNDRECT: {
        const int16_t h = r.I16(), w = r.I16(), b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (!r.Failed()) roundRect(QRectF(QPointF(l, t), QPointF(rt, b)), w, h);
        break;
    }
    case META_ARC: case META_CHORD: case META_PIE: {
        const int16_t ye = r.I16(), xe = r.I16(), ys = r.I16(), xs = r.I16();
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        arcLike(QRectF(QPointF(l, t), QPointF(rt, b)), QPointF(xs, ys), QPointF(xe, ye),
                fn == META_ARC ? ArcKind::Arc : fn == META_CHORD ? ArcKind::Chord : ArcKind::Pie);
        break;
    }
    case META_POLYGON: case META_POLYLINE: {
        // The count is signed, so a negative one is refused along with zero. A count of 3 needs 12
        // bytes before end, checked before memory is reserved. Unlike other coordinates, points
        // are stored x first.
        const int n = r.I16();
        if (n <= 0 || !r.Has(qsizetype(n) * 4) || r.Pos() + qsizetype(n) * 4 > end) break;
        QPolygonF poly;
        poly.reserve(n);
        for (int i = 0; i < n; ++i) {
            const int16_t x = r.I16(), y = r.I16();
            poly << QPointF(x, y);
        }
        fn == META_POLYGON ? drawPolygon(poly) : drawPolyline(poly);
        break;
    }
    case META_POLYPOLYGON: {
        const int n = r.U16();
        if (!r.Has(qsizetype(n) * 2)) break;
        std::vector<int> counts(static_cast<size_t>(n));
        qint64 total = 0;
        for (int i = 0; i < n; ++i) {
            counts[size_t(i)] = r.U16();
            total += counts[size_t(i)];
        }
        // The points of the polygons follow the whole list of counts, so one check covers the
        // loops below: counts of 3 and 4 need 7 * 4 = 28 bytes. The total is 64-bit because 65535
        // counts of 65535 add up to more than an int holds.
        if (r.Pos() + total * 4 > end || !r.Has(total * 4)) break;
        std::vector<QPolygonF> polys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            polys[size_t(i)].reserve(counts[size_t(i)]);
            for (int k = 0; k < counts[size_t(i)]; ++k) {
                const int16_t x = r.I16(), y = r.I16();
                polys[size_t(i)] << QPointF(x, y);
            }
        }
        polyPolygon(polys);
        break;
    }
    case META_SETPIXEL: {
        const uint32_t c = r.U32();
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed() || inPath || !applyTransform()) break;
        p.fillRect(QRectF(x, y, 1, 1), colorRef(c));
        break;
    }
    default: return false;
    }
    return true;
}

bool TWmfPlayer::textRecord(uint16_t fn, ByteReader &r, qsizetype end)
{
    switch (fn) {
    case META_TEXTOUT: {
        const int n = r.I16();
        // The string is padded to an even length and followed by y and x: 5 characters take 6
        // bytes, plus 4 for the position, so 10 must be left.
        if (n < 0 || r.Pos() + ((n + 1) & ~1) + 4 > end) break;
        const QByteArrayView s = r.Bytes(n);
        if (n & 1) r.Skip(1);
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed()) break;
        text(QPointF(x, y), DecodeCp1252(s), {}, 0, {}, false);
        break;
    }
    case META_EXTTEXTOUT: {
        const int16_t y = r.I16(), x = r.I16();
        const int n = r.I16();
        const int opts = r.U16();
        QRectF rect;
        // The rectangle is there only when opts has bit 2 or bit 4 set; reading it otherwise would
        // swallow the start of the text.
        const bool hasRect = (opts & 6) != 0 && r.Pos() + 8 <= end;
        if (hasRect) {
            const int16_t l = r.I16(), t = r.I16(), rt = r.I16(), b = r.I16();
            rect = QRectF(QPointF(l, t), QPointF(rt, b));
        }
        if (r.Failed() || n < 0 || r.Pos() + n > end) break;
        const QByteArrayView s = r.Bytes(n);
        if (n & 1) r.Skip(1);
        std::vector<double> dx;
        // Spacing is optional and recognised by the bytes left: 5 characters need 10 after the
        // padded text. With fewer, or after a failed read, text gets an empty dx.
        if (r.Pos() + qsizetype(n) * 2 <= end && n > 0) {
            dx.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                dx[size_t(i)] = r.I16();
        }
        if (r.Failed()) dx.clear();
        text(QPointF(x, y), DecodeCp1252(s), dx, opts, rect, hasRect);
        break;
    }
    default: return false;
    }
    return true;
}

// Create records carry no index: an object's index follows from the objects added and removed
// before it. So each create record adds something, even when it cannot be decoded, or later
// SELECTOBJECT and DELETEOBJECT records would name the wrong object.
bool TWmfPlayer::objectRecord(uint16_t fn, ByteReader &r, qsizetype end)
{
    switch (fn) {
    case META_CREATEPENINDIRECT: {
        const uint16_t style = r.U16();
        const int16_t w = r.I16();
        r.I16();
        const uint32_t c = r.U32();
        objects.Add(penObject(style, std::abs(w), colorRef(c)));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = r.U16();
        o.brush.color = colorRef(r.U32());
        o.brush.hatch = r.U16();
        if (o.brush.style == BS_PATTERN || o.brush.style > BS_DIBPATTERNPT)
            o.brush.style = BS_SOLID;  // a pattern needs a bitmap this record does not carry
        objects.Add(o);
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        r.U16();
        r.U16();
        o.brush = patternBrush(r.Pos() < end ? DecodePackedDib(d.sliced(r.Pos(), end - r.Pos())) : QImage());
        objects.Add(o);
        break;
    }
    case META_CREATEPATTERNBRUSH: {  // an old bitmap: keep its place only
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.color = Qt::gray;
        objects.Add(o);
        break;
    }
    case META_CREATEFONTINDIRECT: {
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font = readLogFont16(r, end);
        objects.Add(o);
        break;
    }
    case META_CREATEPALETTE: {
        GdiObject o;
        o.kind = GdiObject::Palette;
        objects.Add(o);
        break;
    }
    case META_CREATEREGION: {  // its bounding box
        GdiObject o;
        o.kind = GdiObject::Region;
        r.Skip(10);
        const int16_t l = r.I16(), t = r.I16(), rt = r.I16(), b = r.I16();
        if (!r.Failed())
            o.region.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
        objects.Add(o);
        break;
    }
    case META_SELECTOBJECT: {
        const uint16_t i = r.U16();
        if (const GdiObject *o = r.Failed() ? nullptr : objects.Find(i))
            selectObject(*o);
        break;
    }
    case META_DELETEOBJECT: {
        const uint16_t i = r.U16();
        if (!r.Failed())
            objects.Remove(i);
        break;
    }
    default: return false;
    }
    return true;
}

bool TWmfPlayer::regionRecord(uint16_t fn, ByteReader &r, qsizetype)
{
    switch (fn) {
    case META_SELECTCLIPREGION: {
        const uint16_t i = r.U16();
        if (r.Failed()) break;
        // An index that finds no region turns clipping off instead of being ignored, so this
        // record can also lift a clip.
        if (const GdiObject *o = objects.Find(i); o && o->kind == GdiObject::Region)
            selectObject(*o);
        else {
            dc.clipOn = false;
            clipDirty = true;
        }
        break;
    }
    case META_INTERSECTCLIPRECT: case META_EXCLUDECLIPRECT: {
        const int16_t b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        if (r.Failed()) break;
        QPainterPath rp;
        rp.addRect(QRectF(QPointF(l, t), QPointF(rt, b)).normalized());
        // dc.clip is kept in device units, so the rectangle is mapped first; a later change of the
        // window then leaves the clip where it is.
        combineClip(logicalToDevice().map(rp), fn == META_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        break;
    }
    case META_OFFSETCLIPRGN: {
        const int16_t y = r.I16(), x = r.I16();
        if (r.Failed() || !dc.clipOn) break;
        const QTransform t = logicalToDevice();
        // The offset is a distance, so the mapped origin is subtracted to cancel the translation.
        // With a scale of 2 and a shift of 10, an x of 5 maps to 20, the origin to 10, and the
        // clip moves by 10.
        const QPointF off = t.map(QPointF(x, y)) - t.map(QPointF(0, 0));
        dc.clip.translate(off);
        clipDirty = true;
        break;
    }
    case META_FILLREGION: {
        const uint16_t rg = r.U16(), br = r.U16();
        const GdiObject *region = objects.Find(rg), *brush = objects.Find(br);
        if (r.Failed() || !region || !brush || region->kind != GdiObject::Region || brush->kind != GdiObject::Brush)
            break;
        // The record names its own brush, which stands in for the selected one during this fill;
        // later shapes must find the selected brush again.
        const BrushObj saved = dc.brush;
        dc.brush = brush->brush;
        fillAndStroke(region->region, true, false);
        dc.brush = saved;
        break;
    }
    case META_PAINTREGION: {
        const uint16_t rg = r.U16();
        const GdiObject *region = r.Failed() ? nullptr : objects.Find(rg);
        if (region && region->kind == GdiObject::Region)
            fillAndStroke(region->region, true, false);
        break;
    }
    default: return false;
    }
    return true;
}

bool TWmfPlayer::bitmapRecord(uint16_t fn, ByteReader &r, qsizetype end)
{
    const qsizetype recSize = end - (r.Pos() - 6);  // nothing read yet
    switch (fn) {
    case META_PATBLT: {
        const uint32_t rop = r.U32();
        const int16_t h = r.I16(), w = r.I16(), y = r.I16(), x = r.I16();
        if (!r.Failed()) patBlt(QRectF(x, y, w, h), rop);
        break;
    }
    case META_DIBBITBLT: case META_DIBSTRETCHBLT: case META_STRETCHDIB: {
        const uint32_t rop = r.U32();
        int16_t sh = 0, sw = 0, sy, sx, dh, dw, dy, dx;
        if (fn == META_STRETCHDIB)
            r.U16();  // colour usage
        // Without a bitmap the size is fixed: 6 header bytes, 4 for rop and 7 words make 24 for
        // DIBBITBLT; two more words for the source size make 28 for DIBSTRETCHBLT. A longer record
        // carries a bitmap.
        const bool withBitmap = fn == META_STRETCHDIB || recSize > (fn == META_DIBBITBLT ? 24 : 28);
        if (!withBitmap) {
            // No bitmap: a pattern fill with the raster operation.
            if (fn == META_DIBSTRETCHBLT) { r.I16(); r.I16(); }
            r.I16(); r.I16(); r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
            if (!r.Failed()) patBlt(QRectF(dx, dy, dw, dh), rop);
            break;
        }
        if (fn == META_DIBBITBLT) {
            sy = r.I16(); sx = r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
            sh = dh; sw = dw;
        } else {
            sh = r.I16(); sw = r.I16(); sy = r.I16(); sx = r.I16();
            dh = r.I16(); dw = r.I16(); dy = r.I16(); dx = r.I16();
        }
        if (r.Failed() || r.Pos() >= end) break;
        const QByteArrayView dib = d.sliced(r.Pos(), end - r.Pos());
        TDibInfo info;
        // The first call is made for info, whose headerSize tells where the pixels begin; the
        // second call gets the bytes from there on. A header size outside the data gives a null
        // image, as slicing there would run past the end.
        const QImage img = [&] {
            (void)DecodeDib(dib, QByteArrayView(), nullptr, -1, nullptr, &info);
            if (info.headerSize <= 0 || info.headerSize > dib.size()) return QImage();
            return DecodeDib(dib, dib.sliced(info.headerSize));
        }();
        if (img.isNull()) break;
        // Source rows count from the bottom of a bottom-up bitmap.
        const double top = info.topDown ? sy : img.height() - sy - sh;
        // In a bottom-up picture of 100 rows, sy 0 and sh 30 give a top of 70: the lowest strip,
        // counted from above as QImage does.
        image(img, QRectF(dx, dy, dw, dh), QRectF(sx, top, sw, sh), rop);
        break;
    }
    case META_SETDIBTODEV: {
        r.U16();
        const int scans = r.U16(), start = r.U16();
        const int16_t ys = r.I16(), xs = r.I16(), h = r.I16(), w = r.I16(), yd = r.I16(), xd = r.I16();
        (void)scans; (void)start; (void)ys;
        if (r.Failed() || r.Pos() >= end) break;
        const QImage img = DecodePackedDib(d.sliced(r.Pos(), end - r.Pos()));
        if (img.isNull()) break;
        image(img, QRectF(xd, yd, w, h), QRectF(xs, img.height() - h, w, h), SRCCOPY);
        break;
    }
    default: return false;
    }
    return true;
}

bool TWmfPlayer::playRecords()
{
    // A placeable file has 22 bytes before the standard header, whose length is given in 16-bit
    // words: a value of 9 adds 18 bytes, so its records start at byte 40.
    qsizetype pos = header.placeable ? 22 : 0;
    const uint16_t headerWords = PeekU16(d, pos + 2);
    pos += qsizetype(headerWords) * 2;
    // The window starts as the frame, so a file that sets no window of its own still has a usable
    // mapping.
    dc.winOrg = header.frame.topLeft();
    dc.winExt = QPointF(header.frame.width(), header.frame.height());
    if (dc.winExt.x() == 0) dc.winExt.setX(1);
    if (dc.winExt.y() == 0) dc.winExt.setY(1);
    dc.mapMode = MM_ANISOTROPIC;
    while (pos + 6 <= d.size()) {
        const qint64 size = qint64(PeekU32(d, pos)) * 2;
        const uint16_t fn = PeekU16(d, pos + 4);
        // A size under 6 cannot hold the record's own header, and 0 would leave pos in place and
        // loop for ever. Whatever was drawn before the stop is kept.
        if (fn == META_EOF || size < 6 || size > d.size() - pos)
            break;
        // The view begins at the start of the file, so r.Pos() and end are both file offsets. It
        // stops at the record's end, so a read cannot take bytes of the next record.
        ByteReader r(d.sliced(0, pos + size), pos + 6);
        // Each family plays the records it knows; any other is skipped.
        const qsizetype end = pos + size;
        (void)(stateRecord(fn, r, end) || mappingRecord(fn, r, end) || shapeRecord(fn, r, end) ||
               textRecord(fn, r, end) || objectRecord(fn, r, end) || regionRecord(fn, r, end) ||
               bitmapRecord(fn, r, end));
        pos += size;
    }
    return true;
}

}  // namespace Metafile
