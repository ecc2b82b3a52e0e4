/*
 * Walks the bytes of an enhanced metafile record by record and offers each one to families of
 * handlers, which draw through the inherited device state. The density of the header's reference
 * device goes into that state before the first record is handled. The small readers share the
 * handler's reader, so each call moves it on past what was read.
 */
#include "platform/MetafileEmf.h"

namespace Metafile {

namespace {

// Plausible reference devices of an EMF header, in pixels per millimetre
// (13 to 12700 dots per inch), and their largest ratio of x to y density.
constexpr double kMinPixelsPerMm = 0.5;
constexpr double kMaxPixelsPerMm = 500;
constexpr double kMaxDensityRatio = 16;

}  // namespace

std::optional<QPointF> DeviceMillimetres(QByteArrayView d)
{
    const int32_t devW = int32_t(PeekU32(d, 72)), devH = int32_t(PeekU32(d, 76));
    const int32_t mmW = int32_t(PeekU32(d, 80)), mmH = int32_t(PeekU32(d, 84));
    if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0)
        return std::nullopt;
    const double x = double(devW) / mmW, y = double(devH) / mmH;
    auto plausible = [](double v) { return v >= kMinPixelsPerMm && v <= kMaxPixelsPerMm; };
    // The range test comes first, so neither ratio can divide by zero. Both ratios are tested
    // because either axis may be the denser: 40 by 2 pixels per millimetre gives 20 and is
    // refused.
    if (!plausible(x) || !plausible(y) || x / y > kMaxDensityRatio || y / x > kMaxDensityRatio)
        return std::nullopt;
    return QPointF(x, y);
}

std::vector<QPointF> emfPoints(ByteReader &r, qsizetype count, bool small, qsizetype end)
{
    std::vector<QPointF> pts;
    const qsizetype each = small ? 4 : 8;
    // Dividing the room left avoids the overflow that multiplying a damaged count could cause: 20
    // bytes hold five small points or two large ones. Being past the end also gives none.
    if (count <= 0 || count > (end - r.Pos()) / each)
        return pts;
    pts.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (small) {
            const int16_t x = r.I16(), y = r.I16();
            pts.emplace_back(x, y);
        } else {
            const int32_t x = r.I32(), y = r.I32();
            pts.emplace_back(x, y);
        }
    }
    return pts;
}

QPointF readPointL(ByteReader &r)
{
    const int32_t x = r.I32(), y = r.I32();
    return QPointF(x, y);
}

QRectF readRectL(ByteReader &r)
{
    const int32_t l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
    return QRectF(QPointF(l, t), QPointF(rt, b));
}

bool TEmfPlayer::playRecords()
{
    devPerMm = DeviceMillimetres(d).value_or(QPointF(1, 1));
    qsizetype pos = 0;
    while (pos + 8 <= d.size()) {
        const uint32_t type = PeekU32(d, pos);
        const uint32_t size = PeekU32(d, pos + 4);
        // A size under 8 could not cover its own type and size, and zero would loop here for ever.
        if (size < 8 || size > uint32_t(d.size() - pos))
            break;
        if (type == EMR_EOF)
            break;
        const QByteArrayView rec = d.sliced(pos, size);
        ByteReader r(rec, 8);
        // Each family plays the records it knows; any other is skipped.
        if (type != EMR_HEADER)
            (void)(polyRecord(type, r, rec) || shapeRecord(type, r, rec) || textRecord(type, r, rec) ||
                   objectRecord(type, r, rec) || penRecord(type, r, rec) || brushRecord(type, r, rec) ||
                   stateRecord(type, r, rec) || mappingRecord(type, r, rec) || pathRecord(type, r, rec) ||
                   regionRecord(type, r, rec) || bitmapRecord(type, r, rec) || maskedBitmapRecord(type, r, rec) ||
                   gradientRecord(type, r, rec));
        // The step is the record's stated size, however much its handler read, so a failed or
        // skipped record leaves the next one aligned.
        pos += size;
    }
    return true;
}

}  // namespace Metafile
