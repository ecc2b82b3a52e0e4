#pragma once

#include "platform/ByteReader.h"
#include "platform/MetafileDevice.h"

namespace Metafile {

// Plays the records of a Windows metafile (WMF, placeable or plain): its
// window is stretched over the picture's frame.
class TWmfPlayer final : public TMetafileDevice {
public:
    using TMetafileDevice::TMetafileDevice;

private:
    bool playRecords() override;
    // The record families; each gives false for a record (`fn`, its
    // parameters before `end`) that is not one of its own.
    bool stateRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool mappingRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool shapeRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool textRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool objectRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool regionRecord(uint16_t fn, ByteReader &r, qsizetype end);
    bool bitmapRecord(uint16_t fn, ByteReader &r, qsizetype end);
};

}  // namespace Metafile
