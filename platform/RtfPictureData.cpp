#include "platform/RtfPictureData.h"

#include "platform/ByteReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

quint32 u32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}
quint16 u16(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}


bool sizeAcceptable(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w <= 32768 && h <= 32768 && w * h <= RtfMaxPicturePixels;
}

} // namespace

QImage DecodeDib(QByteArrayView dib)
{
    if (dib.size() < 12)
        return {};
    const quint32 headerSize = u32(dib, 0);
    qint64 width = 0, height = 0;
    int bpp = 0;
    quint32 compression = 0, colorsUsed = 0;
    if (headerSize == 12) {
        width = u16(dib, 4);
        height = qint16(u16(dib, 6));
        bpp = u16(dib, 10);
    } else if (headerSize >= 40 && headerSize <= 124 && dib.size() >= qsizetype(headerSize)) {
        width = qint32(u32(dib, 4));
        height = qint32(u32(dib, 8));
        bpp = u16(dib, 14);
        compression = u32(dib, 16);
        colorsUsed = u32(dib, 32);
    } else {
        return {};
    }
    const qint64 absH = height < 0 ? -height : height;
    if (!sizeAcceptable(width, absH))
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    if (compression > 3) // JPEG or PNG inside a DIB: not from these writers
        return {};
    // Qt reads the rest once the file header is put in front.
    qint64 paletteEntries = 0;
    if (bpp <= 8)
        paletteEntries = colorsUsed ? std::min<qint64>(colorsUsed, 256) : (1LL << bpp);
    else if (colorsUsed)
        paletteEntries = std::min<qint64>(colorsUsed, 256);
    const qint64 entrySize = headerSize == 12 ? 3 : 4;
    qint64 masks = (headerSize == 40 && compression == 3) ? 12 : 0;
    const qint64 offBits = 14 + headerSize + masks + paletteEntries * entrySize;
    if (compression == 0) {
        const qint64 stride = ((width * bpp + 31) / 32) * 4;
        if (offBits - 14 + stride * absH > dib.size())
            return {};
    }
    if (bpp == 32 && compression == 0 && headerSize >= 40) {
        // Read here: the fourth byte is alpha when any pixel uses it, and
        // reserved (opaque) when all are zero.
        const qint64 stride = width * 4;
        const char *bits = dib.data() + (offBits - 14);
        bool anyAlpha = false;
        for (qint64 k = 3; k < stride * absH && !anyAlpha; k += 4)
            anyAlpha = bits[k] != 0;
        QImage img(int(width), int(absH), anyAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (img.isNull())
            return {};
        for (qint64 y = 0; y < absH; ++y) {
            const auto *row = reinterpret_cast<const uchar *>(bits + stride * (height < 0 ? y : absH - 1 - y));
            QRgb *out = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
            for (qint64 x = 0; x < width; ++x)
                out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], anyAlpha ? row[4 * x + 3] : 255);
        }
        return img;
    }
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append("BM", 2);
    AppendLE32(file, quint32(dib.size() + 14));
    AppendLE32(file, 0);
    AppendLE32(file, quint32(offBits));
    file.append(dib.data(), dib.size());
    QBuffer buf(&file);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "BMP");
    return reader.read();
}

QByteArray EncodeDib(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    const int bpp = alpha ? 32 : 24;
    const int stride = ((w * bpp + 31) / 32) * 4;
    QByteArray out;
    out.reserve(40 + stride * h);
    AppendLE32(out, 40);
    AppendLE32(out, quint32(w));
    AppendLE32(out, quint32(h));
    AppendLE16(out, 1);
    AppendLE16(out, quint16(bpp));
    AppendLE32(out, 0); // BI_RGB
    AppendLE32(out, quint32(stride * h));
    AppendLE32(out, 3780); // 96 dpi
    AppendLE32(out, 3780);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        char *d = row.data();
        for (int x = 0; x < w; ++x) {
            *d++ = char(qBlue(line[x]));
            *d++ = char(qGreen(line[x]));
            *d++ = char(qRed(line[x]));
            if (alpha)
                *d++ = char(qAlpha(line[x]));
        }
        out.append(row);
    }
    return out;
}

QImage DecodeDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes)
{
    if (!sizeAcceptable(width, height))
        return {};
    const int bpp = bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    const qint64 minStride = (qint64(width) * bpp + 7) / 8;
    qint64 stride = widthBytes > 0 ? widthBytes : ((qint64(width) * bpp + 15) / 16) * 2;
    if (stride < minStride || stride * height > bits.size())
        return {};
    // The standard 16-colour palette stands in for the device's.
    static const QRgb vga[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const auto *data = reinterpret_cast<const uchar *>(bits.data());
    for (int y = 0; y < height; ++y) {
        const uchar *row = data + stride * y;
        QRgb *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb c = 0;
            switch (bpp) {
            case 1: c = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
            case 4: c = vga[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: c = qRgb(row[x], row[x], row[x]); break;
            case 16: {
                const quint16 v = quint16(row[2 * x] | (row[2 * x + 1] << 8));
                c = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24: c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            case 32: c = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
            out[x] = c;
        }
    }
    return img;
}

QImage DecodeCompressedImage(QByteArrayView bytes, const char *format)
{
    QByteArray copy = bytes.toByteArray();
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    reader.setAllocationLimit(int(RtfMaxPicturePixels * 4 / (1024 * 1024)));
    const QSize s = reader.size();
    if (s.isValid() && !sizeAcceptable(s.width(), s.height()))
        return {};
    QImage img = reader.read();
    if (img.isNull() || !sizeAcceptable(img.width(), img.height()))
        return {};
    return img;
}

bool LooksLikeWmf(QByteArrayView b)
{
    qsizetype at = 0;
    if (b.size() >= 22 && u32(b, 0) == 0x9AC6CDD7u)
        at = 22; // placeable header
    if (b.size() < at + 18)
        return false;
    const quint16 type = u16(b, at);
    const quint16 headerWords = u16(b, at + 2);
    return (type == 1 || type == 2) && headerWords == 9;
}

bool LooksLikeEmf(QByteArrayView b)
{
    return b.size() >= 88 && u32(b, 0) == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0;
}
