// Feeds arbitrary bytes to the reader of the kernel's memory figures and
// checks that every figure it gives is a size and the load a percentage.
#include "platform/SystemInfo.h"

#include <cstdint>
#include <cstdlib>

static void check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const TMemoryStatus m = ParseMemInfo(text);
    for (qint64 figure : {m.TotalPhys, m.AvailPhys, m.TotalPageFile, m.AvailPageFile})
        check(figure == -1 || (figure >= 0 && figure % 1024 == 0));
    check(m.MemoryLoad >= -1 && m.MemoryLoad <= 100);
    check(m.MemoryLoad == -1 || (m.TotalPhys > 0 && m.AvailPhys <= m.TotalPhys));
    // Nothing past the read limit counts.
    if (text.size() > MemInfoReadLimit) {
        const TMemoryStatus head = ParseMemInfo(text.left(MemInfoReadLimit));
        check(head.TotalPhys == m.TotalPhys && head.AvailPhys == m.AvailPhys);
    }
    return 0;
}
