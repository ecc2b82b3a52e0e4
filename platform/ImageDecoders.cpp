/*
 * Decodes TGA and PCX pictures from memory into opaque 32-bit images, blending any transparency
 * onto white. Both decoders work in the same order: they check the header, the size and the pixel
 * format, read the palette, and make sure that the remaining data could fill the picture before
 * they allocate it. Only then are pixels unpacked, with further bounds checks in the run-length
 * paths. A failure at any stage returns a null image and, if the caller passed a string, a
 * message, so no half-filled picture gets out.
 */
#include "platform/ImageDecoders.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"

#include <cstring>
#include <vector>

namespace {

void setError(QString *error, const QString &text)
{
    // Callers may pass null when they do not need the message.
    if (error)
        *error = text;
}

inline QRgb blendWhite(int r, int g, int b, int a)
{
    if (a >= 255)
        return qRgb(r, g, b);
    const int w = 255 - a;
    // Adding 127 rounds to the nearest value instead of down. Black with alpha 128 gives (255 *
    // 127 + 127) / 255 = 127.
    return qRgb((r * a + 255 * w + 127) / 255, (g * a + 255 * w + 127) / 255, (b * a + 255 * w + 127) / 255);
}

// One TGA pixel of `bytes` bytes as a colour (before flattening).
inline QRgb tgaColor(const uint8_t *s, int depth, bool alpha, bool grey)
{
    if (grey) {
        // A 16-bit grey pixel is a grey byte followed by an alpha byte, not a packed colour.
        const int a = depth == 16 && alpha ? s[1] : 255;
        return blendWhite(s[0], s[0], s[0], a);
    }
    switch (depth) {
    case 15:
    case 16: {
        const int v = s[0] | (s[1] << 8);
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // The top bit is the alpha of a 16-bit pixel and counts only if the header declares alpha
        // bits; a clear bit then makes the pixel white.
        const int a = (depth == 16 && alpha) ? ((v & 0x8000) ? 255 : 0) : 255;
        // Five bits become eight by repeating the top three below them, so 31 becomes 255 and not
        // 248, and 16 becomes 132.
        return blendWhite((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2), a);
    }
    case 24: return qRgb(s[2], s[1], s[0]);
    case 32: return blendWhite(s[2], s[1], s[0], alpha ? s[3] : 255);
    default: return qRgb(0, 0, 0);
    }
}

}  // namespace

QImage DecodeTga(QByteArrayView data, QString *error)
{
    ByteReader r(data);
    const int idLength = r.U8();
    const int cmapType = r.U8();
    const int type = r.U8();
    const int cmapFirst = r.U16();
    const int cmapLength = r.U16();
    const int cmapDepth = r.U8();
    // The two origin coordinates are read only to get past them; the picture's orientation comes
    // from the descriptor.
    r.U16();
    r.U16();
    const int width = r.U16();
    const int height = r.U16();
    const int depth = r.U8();
    const int descriptor = r.U8();
    if (r.Failed()) {
        setError(error, QStringLiteral("TGA header is truncated"));
        return {};
    }
    // Bit 3 of the type marks run-length data and the rest tells the kind: 10 is a run-length
    // coded true-colour picture (2). 1 is colour-mapped and 3 is grey.
    const int base = type & ~8;
    const bool rle = type & 8;
    if ((base != 1 && base != 2 && base != 3) || (type & ~11) || cmapType > 1) {
        setError(error, QStringLiteral("Unsupported TGA image type"));
        return {};
    }
    if (!SanePictureSize(width, height)) {
        setError(error, PictureTooLargeError());
        return {};
    }
    // The low four bits give the number of alpha bits. With none declared, the fourth byte of a
    // 32-bit pixel is ignored; otherwise a file that leaves it at 0 would come out all white.
    const bool alpha = (descriptor & 0x0F) != 0;
    // Pixel size of the stored data.
    bool ok = false;
    if (base == 1)
        ok = (depth == 8 || depth == 16) && cmapType == 1;
    else if (base == 2)
        ok = depth == 15 || depth == 16 || depth == 24 || depth == 32;
    else
        ok = depth == 8 || depth == 16;
    if (!ok) {
        setError(error, QStringLiteral("Unsupported TGA pixel depth"));
        return {};
    }
    // Rounding up gives a 15-bit pixel its two bytes.
    const int pixelBytes = (depth + 7) / 8;
    // The id text lies between the header and the colour map.
    r.Skip(idLength);
    // Colour map.
    std::vector<QRgb> palette;
    // A map may be present in a true-colour or grey picture as well; its bytes are then read just
    // to reach the pixels.
    if (cmapType == 1) {
        if (cmapDepth != 15 && cmapDepth != 16 && cmapDepth != 24 && cmapDepth != 32) {
            setError(error, QStringLiteral("Unsupported TGA colour map"));
            return {};
        }
        const int eb = (cmapDepth + 7) / 8;
        const QByteArrayView map = r.Bytes(qsizetype(cmapLength) * eb);
        if (r.Failed()) {
            setError(error, QStringLiteral("TGA colour map is truncated"));
            return {};
        }
        if (base == 1) {
            // The palette also covers the indexes below the first stored one, so pixels can use
            // their value directly. A map of 240 colours starting at 16 gives 256 entries, the
            // first 16 black.
            palette.assign(size_t(cmapFirst) + cmapLength, qRgb(0, 0, 0));
            for (int i = 0; i < cmapLength; ++i)
                palette[size_t(cmapFirst + i)] = tgaColor(
                    reinterpret_cast<const uint8_t *>(map.data()) + i * eb, cmapDepth, alpha, false);
        }
    }
    if (r.Failed()) {
        setError(error, QStringLiteral("TGA data is truncated"));
        return {};
    }

    // The data must be able to fill the picture before it is allocated: a
    // raw picture stores every pixel, a run-length packet of 1 + pixel
    // bytes gives at most 128 pixels.
    const qsizetype count = qsizetype(width) * height;
    const qsizetype remaining = data.size() - r.Pos();
    // The number of packets is rounded up to give an upper limit: 10 bytes of 3-byte pixels allow
    // (10 + 3) / 4 = 3 packets, or 384 pixels. The run-length loop still has to check each packet.
    const qsizetype canYield = rle ? (remaining + pixelBytes) / (1 + pixelBytes) * 128 : remaining / pixelBytes;
    if (count > canYield) {
        setError(error, QStringLiteral("TGA data is truncated"));
        return {};
    }
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) {
        setError(error, QStringLiteral("Out of memory"));
        return {};
    }
    const bool rightToLeft = descriptor & 0x10;
    const bool topDown = descriptor & 0x20;
    auto colorOf = [&](const uint8_t *s) -> QRgb {
        if (base == 1) {
            const size_t idx = pixelBytes == 1 ? s[0] : size_t(s[0] | (s[1] << 8));
            // An index beyond the palette gives black instead of reading past its end.
            return idx < palette.size() ? palette[idx] : qRgb(0, 0, 0);
        }
        return tgaColor(s, depth, alpha, base == 3);
    };
    // Pixels arrive row by row from the origin corner.
    int x = 0, y = 0;
    auto rowPtr = [&](int row) {
        // Unless the descriptor says otherwise, the first stored row is the bottom one.
        return reinterpret_cast<QRgb *>(img.scanLine(topDown ? row : height - 1 - row));
    };
    QRgb *line = rowPtr(0);
    auto store = [&](QRgb c) {
        line[rightToLeft ? width - 1 - x : x] = c;
        if (++x == width) {
            x = 0;
            // After the last pixel no further row is fetched, as there is none. Since the step to
            // the next row happens here, runs may cross row ends.
            if (++y < height)
                line = rowPtr(y);
        }
    };

    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    qsizetype pos = r.Pos();
    const qsizetype n = data.size();
    // Raw data need no checks in these loops: count was compared above with the whole pixels
    // available.
    if (!rle) {
        if (base == 2 && depth == 24) {
            for (qsizetype i = 0; i < count; ++i, pos += 3)
                store(qRgb(bytes[pos + 2], bytes[pos + 1], bytes[pos]));
        } else {
            for (qsizetype i = 0; i < count; ++i, pos += pixelBytes)
                store(colorOf(bytes + pos));
        }
    } else {
        qsizetype i = 0;
        while (i < count) {
            if (pos >= n) {
                setError(error, QStringLiteral("TGA data is truncated"));
                return {};
            }
            const int packet = bytes[pos++];
            // The low seven bits hold the length less one, so 0x85 repeats one pixel 6 times. A
            // packet longer than the rest of the picture is cut, so store never writes past the
            // last row.
            const qsizetype run = std::min<qsizetype>((packet & 0x7F) + 1, count - i);
            if (packet & 0x80) {
                if (pixelBytes > n - pos) {
                    setError(error, QStringLiteral("TGA data is truncated"));
                    return {};
                }
                const QRgb c = colorOf(bytes + pos);
                pos += pixelBytes;
                for (qsizetype k = 0; k < run; ++k)
                    store(c);
            } else {
                // The clamped length is checked, so a last packet only needs the bytes that are
                // actually used.
                if (run * pixelBytes > n - pos) {
                    setError(error, QStringLiteral("TGA data is truncated"));
                    return {};
                }
                for (qsizetype k = 0; k < run; ++k, pos += pixelBytes)
                    store(colorOf(bytes + pos));
            }
            i += run;
        }
    }
    return img;
}

QImage DecodePcx(QByteArrayView data, QString *error)
{
    // The header takes 128 bytes and starts with 0x0A; byte 2 is 0 for raw data and 1 for
    // run-length data.
    if (data.size() < 128 || uint8_t(data[0]) != 0x0A || uint8_t(data[2]) > 1) {
        setError(error, QStringLiteral("Not a PCX file"));
        return {};
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    const bool encoded = bytes[2] == 1;
    const int bpp = bytes[3];
    const int xmin = PeekU16(data, 4), ymin = PeekU16(data, 6);
    const int xmax = PeekU16(data, 8), ymax = PeekU16(data, 10);
    const int planes = bytes[65];
    const int bytesPerLine = PeekU16(data, 66);
    // The bounds are inclusive: 0 to 639 is a width of 640.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (!SanePictureSize(width, height)) {
        setError(error, PictureTooLargeError());
        return {};
    }
    const bool supported = (planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8)) ||
                           (bpp == 1 && (planes == 2 || planes == 3 || planes == 4)) ||
                           (bpp == 8 && (planes == 3 || planes == 4));
    if (!supported) {
        setError(error, QStringLiteral("Unsupported PCX depth"));
        return {};
    }
    // A line may be longer than the pixels need, because of padding, but not shorter, since the
    // loops below index it by pixel: 10 pixels of 1 bit need 2 bytes.
    if (bytesPerLine < (qint64(width) * bpp + 7) / 8 || bytesPerLine == 0) {
        setError(error, QStringLiteral("Invalid PCX line length"));
        return {};
    }
    // The planes of a line are stored one after another, each bytesPerLine long.
    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    if (lineBytes * height > kMaxPictureBytes) {
        setError(error, PictureTooLargeError());
        return {};
    }

    // Palette: the header's 16 colours, or the 256 at the end of the file.
    std::vector<QRgb> palette(256, qRgb(0, 0, 0));
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = qRgb(bytes[16 + 3 * i], bytes[17 + 3 * i], bytes[18 + 3 * i]);
    qsizetype dataEnd = data.size();
    if (bpp == 8 && planes == 1) {
        // The 256 colours take 768 bytes, preceded by a 0x0C marker, so the marker is 769 bytes
        // from the end.
        if (data.size() >= 128 + 769 && bytes[data.size() - 769] == 0x0C) {
            const uint8_t *pal = bytes + data.size() - 768;
            for (int i = 0; i < 256; ++i)
                palette[size_t(i)] = qRgb(pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]);
            // The palette is excluded from the pixel data, or a damaged picture would go on
            // decoding into it.
            dataEnd = data.size() - 769;
        } else if (bytes[1] >= 5) {
            // Version 5 keeps its 256 colours at the end: a file cut short.
            setError(error, QStringLiteral("PCX palette is missing"));
            return {};
        } else {
            // Files of an older version without the marker are shown as a grey ramp, with 0 as
            // black and 255 as white.
            for (int i = 0; i < 256; ++i)
                palette[size_t(i)] = qRgb(i, i, i);
        }
    } else if (bpp == 1 && planes == 1) {
        // Monochrome pictures are black and white whatever the header says.
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    }

    // The data must be able to fill the picture before it is allocated:
    // a run of two bytes gives at most 63.
    const qsizetype stored = dataEnd - 128;
    // 63 bytes from 2 is 31.5 for each stored byte, rounded up to 32 so that no complete file is
    // refused.
    if (lineBytes * height > (encoded ? stored * 32 : stored)) {
        setError(error, QStringLiteral("PCX data is truncated"));
        return {};
    }
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) {
        setError(error, QStringLiteral("Out of memory"));
        return {};
    }
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    qsizetype pos = 128;
    // The run is kept outside the row loop, because what is left of it continues on the next line.
    int runLeft = 0;
    uint8_t runValue = 0;
    for (int y = 0; y < height; ++y) {
        // Decode one scan line (all planes); runs may cross lines.
        for (qsizetype k = 0; k < lineBytes; ++k) {
            if (runLeft > 0) {
                line[size_t(k)] = runValue;
                --runLeft;
                continue;
            }
            if (pos >= dataEnd) {
                setError(error, QStringLiteral("PCX data is truncated"));
                return {};
            }
            const uint8_t c = bytes[pos++];
            // Two set top bits mark a run length in the low six bits; any other byte stands for
            // itself. A single value of 0xC0 or more therefore has to be stored as a run of one.
            if (encoded && (c & 0xC0) == 0xC0) {
                if (pos >= dataEnd) {
                    setError(error, QStringLiteral("PCX data is truncated"));
                    return {};
                }
                runValue = bytes[pos++];
                // One is taken off for the byte stored right below: 0xC5 stores one now and leaves
                // 4.
                runLeft = (c & 0x3F) - 1;
                if (runLeft < 0) {
                    runLeft = 0;
                    --k;  // a zero-length run stores nothing
                    continue;
                }
                line[size_t(k)] = runValue;
            } else {
                line[size_t(k)] = c;
            }
        }
        auto *d = reinterpret_cast<QRgb *>(img.scanLine(y));
        if (planes == 1) {
            const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = 0; x < width; ++x) {
                const int b = line[size_t(x / perByte)];
                // The leftmost pixel is in the highest bits. With 2 bits per pixel, x = 5 is the
                // second pixel of byte 1, shifted down by 8 - 2 * 2 = 4.
                const int idx = (b >> (8 - bpp * (x % perByte + 1))) & mask;
                d[x] = palette[size_t(idx)];
            }
        } else if (bpp == 1) {
            for (int x = 0; x < width; ++x) {
                // Each plane gives one bit of the colour index, the first plane the lowest: bits
                // set in planes 0 and 2 give colour 5. Four planes reach at most 15, within the
                // header's colours.
                int idx = 0;
                for (int pl = 0; pl < planes; ++pl)
                    if ((line[size_t(pl * bytesPerLine + x / 8)] >> (7 - x % 8)) & 1)
                        idx |= 1 << pl;
                d[x] = palette[size_t(idx)];
            }
        } else {
            // Red, green, blue and an optional alpha plane lie bytesPerLine apart, not width
            // apart, so padding at the end of a plane is skipped.
            const uint8_t *rp = line.data(), *gp = rp + bytesPerLine, *bp = gp + bytesPerLine;
            const uint8_t *ap = planes == 4 ? bp + bytesPerLine : nullptr;
            for (int x = 0; x < width; ++x)
                d[x] = ap ? blendWhite(rp[x], gp[x], bp[x], ap[x]) : qRgb(rp[x], gp[x], bp[x]);
        }
    }
    return img;
}
