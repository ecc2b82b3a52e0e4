// Feeds arbitrary bytes to the bitmap readers (BMP files, bare DIBs with
// RLE, icons) and to the picture payload reader; what is read is written
// again and must read back.
#include "fuzz_common.h"
#include "platform/Dib.h"
#include "platform/TPicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureGuiApplication();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage img = DecodeBmpOrDib(bytes);
    if (!img.isNull()) {
        const QImage back = DecodeBmpFile(EncodeBmpFile(img));
        if (back.size() != img.size())
            std::abort();
    }
    TIcon icon;
    if (icon.LoadFromIco(bytes) && (icon.Mask().size() != icon.Image().size()))
        std::abort();
    TPicture pic;
    if (pic.ReadData(bytes)) {
        TPicture again;
        if (!again.ReadData(pic.WriteData()) || again.ClassName() != pic.ClassName())
            std::abort();
    }
    return 0;
}
