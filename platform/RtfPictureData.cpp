/*
 * Decodes the picture formats found in RTF into images and holds them all to one cap on the pixel
 * count. Packed bitmaps are measured and then decoded by the shared bitmap decoder,
 * device-dependent bits are unpacked here row by row, and compressed bytes go to ReadImageWithQt
 * together with the cap.
 */
#include "platform/RtfPictureData.h"

#include "platform/Dib.h"
#include "platform/ImageLibrary.h"

namespace {

bool sizeAcceptable(qint64 w, qint64 h)
{
    // Both limits apply: 32768 x 512 is exactly the cap, 32768 x 513 is above it.
    return w > 0 && h > 0 && w <= 32768 && h <= 32768 && w * h <= RtfMaxPicturePixels;
}

} // namespace

QImage DecodeRtfDib(QByteArrayView dib)
{
    // Measured first, so that a picture beyond the cap of rich text is
    // refused before it is decoded.
    TDibInfo info;
    (void)DecodeDib(dib, QByteArrayView(), nullptr, -1, nullptr, &info);
    if (!sizeAcceptable(info.width, info.height))
        return {};
    return DecodePackedDib(dib);
}

QImage DecodeDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes)
{
    if (!sizeAcceptable(width, height))
        return {};
    const int bpp = bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    const qint64 minStride = (qint64(width) * bpp + 7) / 8;
    // Word alignment rounds a row up to two bytes: 3 pixels of 24 bits need 9 bytes and take 10.
    qint64 stride = widthBytes > 0 ? widthBytes : ((qint64(width) * bpp + 15) / 16) * 2;
    // The loops below rely on this check: a row holds all its pixels, and all rows lie within the
    // bits.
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
            // The leftmost pixel is the highest bit; for 4 bits it is the high half of the byte.
            case 1: c = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
            case 4: c = vga[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            // No colour table comes with these bits, so the value is shown as a grey.
            case 8: c = qRgb(row[x], row[x], row[x]); break;
            case 16: {
                // Low byte first, five bits per channel with red on top; the highest bit is
                // ignored.
                const quint16 v = quint16(row[2 * x] | (row[2 * x + 1] << 8));
                c = qRgb(WidenChannel((v >> 10) & 31, 5), WidenChannel((v >> 5) & 31, 5), WidenChannel(v & 31, 5));
                break;
            }
            // The bytes stand in the order blue, green, red.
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
    return ReadImageWithQt(bytes, format, RtfMaxPicturePixels);
}
