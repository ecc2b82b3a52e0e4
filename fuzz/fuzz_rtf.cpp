// Feeds arbitrary bytes to the RTF reader, paints what it read, and checks
// that our writer's output of it reads back as the same text.
#include "fuzz_common.h"

#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/WPRtfStorage.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

namespace {
QString blocksText(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += b.text();
        out += QLatin1Char('\n');
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureGuiApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TWPRtfStorage storage;
    storage.SetRtfBytes(bytes);
    QTextDocument *doc = storage.RtfText().SharedDocument();
    (void)storage.IsEmpty();

    if (size < 65536) {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        PaintRtfDocument(p, *doc, 100, 0.6, 66);
    }

    const QByteArray written = WriteRtf(*doc);
    const auto again = ReadRtfDocument(written);
    if (blocksText(*again) != blocksText(*doc))
        std::abort();
    if (WriteRtf(*again) != written)
        std::abort();
    return 0;
}
