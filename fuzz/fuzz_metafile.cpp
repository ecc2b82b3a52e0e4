// Feeds arbitrary bytes to the metafile reader and player: the header is
// read, the file is played stretched into a small page and through a
// painter with its own clip and transform.
#include "fuzz_common.h"
#include "platform/MetafilePlayer.h"
#include "platform/TPicture.h"

#include <QImage>
#include <QPainter>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureGuiApplication();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TMetafileHeader header;
    (void)ReadMetafileHeader(bytes, &header);
    TMetafile m;
    if (!m.LoadFromBytes(bytes))
        return 0;
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    m.Draw(p, QRectF(0, 0, 64, 48));
    p.setClipRect(4, 4, 40, 30);
    p.translate(3, 2);
    p.scale(0.5, 2);
    m.Draw(p, QRectF(-10, -5, 100, 20));
    p.end();
    // The payload round trip keeps the bytes.
    TMetafile back;
    if (!back.ReadData(m.WriteData()) || back.Bytes() != m.Bytes())
        std::abort();
    return 0;
}
