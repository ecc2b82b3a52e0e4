// Feeds arbitrary bytes to the INI reader, then checks that a write reads
// back and that the written file reads as the same lines.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TIniDocument doc = TIniDocument::FromBytes(bytes);

    for (const QString &section : doc.ReadSections()) {
        for (const auto &kv : doc.ReadSectionValues(section)) {
            int v = 0;
            IniTextToInt(kv.second, v);
            (void)doc.ReadString(section, kv.first, QString());
        }
    }

    const QString value = QStringLiteral(" C:\\a=b,c;d \u00E9\u65E5 ");
    if (!doc.WriteString(QStringLiteral("Fuzz"), QStringLiteral("K"), value))
        std::abort();
    if (doc.ReadString(QStringLiteral("fuzz"), QStringLiteral("k"), QString()) != value)
        std::abort();

    const TIniDocument again = TIniDocument::FromBytes(doc.ToBytes());
    if (again.Lines() != doc.Lines())
        std::abort();
    if (again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("K"), QString()) != value)
        std::abort();

    doc.EraseSection(QStringLiteral("Fuzz"));
    if (doc.SectionExists(QStringLiteral("FUZZ")))
        std::abort();
    return 0;
}
