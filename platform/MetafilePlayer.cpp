/*
 * Recognises a Windows metafile by its first bytes and hands it to the player for its format.
 * PlayMetafile reads the header before anything is drawn and gives up if it is not valid; the
 * header then goes to the player together with the target rectangle. Reading the header needs no
 * painter, so it can also be done alone to learn a picture's frame and size.
 */
#include "platform/MetafilePlayer.h"

#include "platform/ByteReader.h"
#include "platform/MetafileEmf.h"
#include "platform/MetafileWmf.h"

using namespace Metafile;

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool readEmfHeader(QByteArrayView d, TMetafileHeader *h, QString *error)
{
    h->enhanced = true;
    const uint32_t size = PeekU32(d, 4);
    // The header record states its own size, which must cover the 88 bytes of the basic EMF header
    // and lie within the data.
    if (size < 88 || size > uint32_t(d.size())) {
        setError(error, QStringLiteral("Invalid metafile header"));
        return false;
    }
    ByteReader r(d, 8);
    const int32_t bl = r.I32(), bt = r.I32(), br = r.I32(), bb = r.I32();
    const int32_t fl = r.I32(), ft = r.I32(), fr = r.I32(), fb = r.I32();
    h->recordCount = PeekU32(d, 52);
    // The frame, in hundredths of a millimetre, becomes reference pixels
    // through the header's device size; a frame that is not at least a
    // pixel each way, or a device of implausible size (a header claiming
    // a picture kilometres high), leaves the bounds.
    const double fw = double(fr) - fl, fh = double(fb) - ft;
    const std::optional<QPointF> perMm = DeviceMillimetres(d);
    const double kx = perMm ? perMm->x() / 100 : 0, ky = perMm ? perMm->y() / 100 : 0;
    // At 4 device pixels to the millimetre kx is 0.04, so a frame 21000 wide becomes 840 pixels,
    // and 21000 / 2540 gives about 8.27 inches.
    if (perMm && fw * kx >= 1 && fh * ky >= 1) {
        h->frame = QRectF(fl * kx, ft * ky, fw * kx, fh * ky);
        h->widthInches = fw / 2540.0;
        h->heightInches = fh / 2540.0;
    } else {
        // The bounds include their last pixel, hence the 1 added: 0 to 99 is 100 pixels wide. The
        // size in inches stays 0, for unknown.
        h->frame = QRectF(QPointF(bl, bt), QPointF(double(br) + 1, double(bb) + 1));
    }
    if (!isSane(h->frame.left()) || !isSane(h->frame.top()) || !isSane(h->frame.width()) ||
        !isSane(h->frame.height())) {
        setError(error, QStringLiteral("Invalid metafile header"));
        return false;
    }
    return true;
}

// A plain WMF's frame: the first window the file sets.
QRectF firstWindow(QByteArrayView d, qsizetype p)
{
    QPointF org(0, 0);
    for (int n = 0; p + 6 <= d.size() && n < 4096; ++n) {
        // Sizes are counted in 16-bit words and include the 6 bytes of size and function number. A
        // smaller size ends the walk, as a size of 0 would never move it on.
        const qint64 size = qint64(PeekU32(d, p)) * 2;
        const uint16_t fn = PeekU16(d, p + 4);
        if (fn == META_EOF || size < 6 || size > d.size() - p)
            break;
        // WMF stores parameters in reverse order, so y at offset 6 comes before x at offset 8.
        if (fn == META_SETWINDOWORG && size >= 10)
            org = QPointF(int16_t(PeekU16(d, p + 8)), int16_t(PeekU16(d, p + 6)));
        if (fn == META_SETWINDOWEXT && size >= 10) {
            const int16_t ey = int16_t(PeekU16(d, p + 6)), ex = int16_t(PeekU16(d, p + 8));
            if (ex && ey)
                return QRectF(org, QSizeF(ex, ey));
        }
        p += size;
    }
    return QRectF(0, 0, 1000, 1000);
}

bool readWmfHeader(QByteArrayView d, TMetafileHeader *h, QString *error)
{
    qsizetype pos = 0;
    if (d.size() >= 22 && PeekU32(d, 0) == kPlaceableKey) {
        h->placeable = true;
        const int16_t l = int16_t(PeekU16(d, 6)), t = int16_t(PeekU16(d, 8));
        const int16_t r = int16_t(PeekU16(d, 10)), b = int16_t(PeekU16(d, 12));
        int inch = PeekU16(d, 14);
        // A zero would make the divisions below fail, so 1440 units to the inch (twips) are taken:
        // a frame 2880 wide is then 2 inches.
        if (inch == 0)
            inch = 1440;
        h->frame = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
        h->widthInches = h->frame.width() / inch;
        h->heightInches = h->frame.height() / inch;
        pos = 22;
    }
    const uint16_t type = PeekU16(d, pos), headerWords = PeekU16(d, pos + 2);
    if (d.size() < pos + 18 || (type != 1 && type != 2) || headerWords != 9) {
        setError(error, QStringLiteral("Invalid metafile"));
        return false;
    }
    if (!h->placeable)
        h->frame = firstWindow(d, pos + 18);
    h->recordCount = 0;
    return true;
}

}  // namespace

bool ReadMetafileHeader(QByteArrayView d, TMetafileHeader *out, QString *error)
{
    TMetafileHeader h;
    // An EMF opens with record type 1 and has its signature at offset 40. Data that fails this
    // test is tried as a WMF, whose own header checks turn away the rest.
    const bool enhanced = d.size() >= 88 && PeekU32(d, 0) == 1 && PeekU32(d, 40) == kEmfSignature;
    if (!(enhanced ? readEmfHeader(d, &h, error) : readWmfHeader(d, &h, error)))
        return false;
    if (out)
        *out = h;
    return true;
}

bool PlayMetafile(QPainter &painter, QByteArrayView bytes, const QRectF &target)
{
    TMetafileHeader header;
    if (!painter.isActive() || !ReadMetafileHeader(bytes, &header))
        return false;
    if (header.enhanced)
        return TEmfPlayer(painter, bytes, target, header).Run();
    return TWmfPlayer(painter, bytes, target, header).Run();
}
