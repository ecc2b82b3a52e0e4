#include "platform/Cp1252.h"

namespace {
// 0x80..0x9F; 0 marks the five bytes that 1252 leaves undefined, which are
// decoded as the C1 control of the same value (as Windows does).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char16_t Cp1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0)
        return kHigh[byte - 0x80];
    return byte;
}

QString DecodeCp1252(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(Cp1252Char(static_cast<unsigned char>(bytes[i])));
    return out;
}

int Cp1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch && ch != 0)
            return 0x80 + i;
        if (kHigh[i] == 0 && ch == char16_t(0x80 + i))
            return ch;
    }
    return -1;
}

void EncodeCp1252(QStringView text, char *out)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Property names and most captions are plain ASCII.
        const int b = c < 0x80 ? int(c) : Cp1252Byte(c);
        *out++ = b < 0 ? '?' : char(b);
    }
}

QByteArray EncodeCp1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    EncodeCp1252(text, out.data());
    return out;
}
