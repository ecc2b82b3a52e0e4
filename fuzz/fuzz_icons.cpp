// Feeds arbitrary bytes to the icon-resource reader (.ICO files, 16-bit NE
// icon collections and executables, 32-bit PE executables) and decodes
// every icon it lists for the palette's and the list box's cell sizes.
#include "fuzz_common.h"
#include "platform/IconResources.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureGuiApplication();
    const TIconResources icons(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (icons.Count() < 0 || icons.Count() > TIconResources::kMaxIcons)
        std::abort();
    // The first icons and the last: decoding thousands of icons per input
    // would slow the search down without reaching new code.
    for (int i = 0; i < icons.Count(); i = (i < 7 ? i + 1 : std::max(i + 1, icons.Count() - 1)))
        for (int cell : {16, 32, 44}) {
            const TIcon icon = icons.Icon(i, cell);
            if (!icon.Empty() && icon.Mask().size() != icon.Image().size())
                std::abort();
        }
    if (!icons.Icon(icons.Count()).Empty() || !icons.Icon(-1).Empty())
        std::abort();
    return 0;
}
