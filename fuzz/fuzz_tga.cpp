// Feeds arbitrary bytes to the TGA decoder.
#include "fuzz_common.h"
#include "platform/Dib.h"
#include "platform/ImageDecoders.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const QImage img = DecodeTga(bytes, &error);
    if (img.isNull() == error.isEmpty())
        std::abort();  // a failure always says why, a success never
    if (!img.isNull() && (img.hasAlphaChannel() || !SanePictureSize(img.width(), img.height())))
        std::abort();
    return 0;
}
