#include "platform/PdfCompression.h"

#include <zlib.h>

// Qt's PDF writer compresses each stream at zlib's default level and has
// no setting for it. A printed page is mostly path coordinates, which the
// default level packs slowly for little gain: at a thousand objects it
// took two thirds of printing.
//
// The writer opens its streams through deflateInit, a macro over
// deflateInit_, which Qt imports from zlib. Defined in the program, this
// definition is the one the dynamic linker binds for every library. It
// does what zlib's own does, through deflateInit2_ with the defaults
// zlib documents, and asks for the fast level when a scope is alive on
// this thread and the caller left the level to zlib.

namespace {
thread_local int t_fastScopes = 0;
}

TFastPdfCompression::TFastPdfCompression() { ++t_fastScopes; }
TFastPdfCompression::~TFastPdfCompression() { --t_fastScopes; }

extern "C" int deflateInit_(z_streamp stream, int level, const char *version, int streamSize)
{
    if (t_fastScopes > 0 && level == Z_DEFAULT_COMPRESSION)
        level = TFastPdfCompression::Level;
    constexpr int defaultWindowBits = MAX_WBITS, defaultMemoryLevel = 8;
    return deflateInit2_(stream, level, Z_DEFLATED, defaultWindowBits, defaultMemoryLevel,
                         Z_DEFAULT_STRATEGY, version, streamSize);
}
