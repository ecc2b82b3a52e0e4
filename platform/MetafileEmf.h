#pragma once

#include "platform/ByteReader.h"
#include "platform/MetafileDevice.h"

#include <optional>

namespace Metafile {

// Reference-device pixels per millimetre of an EMF header; none when the
// header's sizes are missing or implausible.
std::optional<QPointF> DeviceMillimetres(QByteArrayView header);
// Reading the parts of EMF records: `count` points of 16 or 32 bits
// before `end` (none when they do not fit), one point, one rectangle, and
// the bitmap a record carries at the offsets it gives (header and bits).
std::vector<QPointF> emfPoints(ByteReader &r, qsizetype count, bool small, qsizetype end);
QPointF readPointL(ByteReader &r);
QRectF readRectL(ByteReader &r);
QImage dibAt(QByteArrayView rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits);

// Plays the records of an enhanced metafile (EMF) through its own
// mapping modes; EMF+ records inside comments are skipped.
class TEmfPlayer final : public TMetafileDevice {
public:
    using TMetafileDevice::TMetafileDevice;

private:
    bool playRecords() override;
    // The record families (a record's type, a reader after its type and
    // size, the whole record); each gives false for a type that is not
    // one of its own. MetafileEmfDrawing.cpp:
    bool polyRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool shapeRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool pathRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool textRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    // MetafileEmfObjects.cpp:
    bool objectRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool penRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool brushRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool stateRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool mappingRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool regionRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    // MetafileEmfBitmaps.cpp:
    bool bitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool maskedBitmapRecord(uint32_t type, ByteReader &r, QByteArrayView rec);
    bool gradientRecord(uint32_t type, ByteReader &r, QByteArrayView rec);

    // An object the record made, kept when the record was whole.
    void keepObject(uint32_t index, const GdiObject &object, const ByteReader &r);
};

}  // namespace Metafile
