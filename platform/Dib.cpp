/*
 * Converts between Windows bitmaps in memory and QImage. The decoders for files and packed data
 * first measure the header through DecodeDib, then call it again with the pixel bytes split off.
 * DecodeDib checks header, size, depth, compression and colour table before it allocates the
 * image, then picks one row converter for the depth and masks, or the run-length decoder. Failures
 * return a null image and, where the caller asked for it, an error text. Encoding writes one
 * uncompressed form with a 40-byte header, which the file encoder only prefixes with a file
 * header.
 */
#include "platform/Dib.h"

#include "platform/ByteReader.h"

#include <QPainter>
#include <QVector>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// One colour channel of a pixel word, given by its bit mask. Channels of
// up to eight bits are widened through a table made once per picture.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::array<uint8_t, 256> widened{};
    int get(uint32_t v) const
    {
        // A mask with gaps (damaged or odd data) reaches past its table.
        const uint32_t raw = (v & mask) >> shift;
        // The width is tested before the shift, because shifting a 32-bit value by 32 is undefined
        // and a mask may cover the whole word. A mask of 0x5 counts one bit but can yield raw 5,
        // which then takes the slow path.
        return bits <= 8 && raw < (1u << bits) ? widened[raw] : WidenChannel(raw, bits);
    }
    // Finds the lowest set bit, then counts the unbroken run of ones above it. For 0x03E0 this
    // gives shift 5 and 5 bits, with 32 table entries. An empty mask returns early, as the search
    // for a set bit would never end; such a channel reads as 0.
    static Channel of(uint32_t mask)
    {
        Channel c;
        c.mask = mask;
        if (!mask)
            return c;
        while (!((mask >> c.shift) & 1))
            ++c.shift;
        uint32_t m = mask >> c.shift;
        while (m & 1) {
            ++c.bits;
            m >>= 1;
        }
        if (c.bits <= 8)
            for (uint32_t raw = 0; raw < (1u << c.bits); ++raw)
                c.widened[raw] = uint8_t(WidenChannel(raw, c.bits));
        return c;
    }
};

// The rows of a picture's pixels, each converted whole.

// 1, 4 or 8 bits a pixel into one byte a pixel.
void unpackIndexedRow(const uint8_t *s, uchar *d, int w, int bpp)
{
    if (bpp == 8) {
        std::memcpy(d, s, size_t(w));
    } else if (bpp == 4) {
        // Two pixels a byte, the left one in the high half. The loop stops before an unpaired last
        // pixel: with a width of 5 it writes pixels 0 to 3 and leaves s on the third byte, whose
        // high half is pixel 4.
        for (int x = 0; x + 1 < w; x += 2, ++s) {
            d[x] = uchar(*s >> 4);
            d[x + 1] = uchar(*s & 0x0F);
        }
        if (w % 2)
            d[w - 1] = uchar(*s >> 4);
    } else {
        // The leftmost pixel is the top bit of its byte: pixel 10 is bit 5 of byte 1.
        for (int x = 0; x < w; ++x)
            d[x] = uchar((s[x >> 3] >> (7 - (x & 7))) & 1);
    }
}

uint32_t loadLE32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Blue, green, red bytes into opaque pixels, four pixels from three words.
void bgrRow(const uint8_t *s, QRgb *d, int w)
{
    int x = 0;
    // Twelve bytes hold four pixels. Word a has pixel 0 and the blue of pixel 1, b the rest of
    // pixel 1 with blue and green of pixel 2, and c the red of pixel 2 with pixel 3. The one to
    // three pixels left over are done singly, so nothing past the row is read.
    for (; x + 4 <= w; x += 4, s += 12) {
        const uint32_t a = loadLE32(s), b = loadLE32(s + 4), c = loadLE32(s + 8);
        d[x] = 0xFF000000u | (a & 0xFFFFFF);
        d[x + 1] = 0xFF000000u | (a >> 24) | ((b & 0xFFFF) << 8);
        d[x + 2] = 0xFF000000u | (b >> 16) | ((c & 0xFF) << 16);
        d[x + 3] = 0xFF000000u | (c >> 8);
    }
    for (; x < w; ++x, s += 3)
        d[x] = qRgb(s[2], s[1], s[0]);
}

// Blue, green, red and a fourth byte: the pixel words as they are, with
// the fourth byte as alpha or set opaque.
void bgraRow(const uint8_t *s, QRgb *d, int w, bool keepAlpha)
{
    // On a little-endian machine a QRgb lies in memory as blue, green, red, alpha, the order of
    // the file, so the row can be copied whole.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(d, s, size_t(w) * 4);
        if (!keepAlpha)
            for (int x = 0; x < w; ++x)
                d[x] |= 0xFF000000u;
    } else {
        for (int x = 0; x < w; ++x, s += 4)
            d[x] = loadLE32(s) | (keepAlpha ? 0 : 0xFF000000u);
    }
}

// Pixel words of 16 or 32 bits whose channels the masks give.
void maskedRow(const uint8_t *s, QRgb *d, int w, int bytes, const Channel &r, const Channel &g,
               const Channel &b, const Channel *a)
{
    for (int x = 0; x < w; ++x, s += bytes) {
        const uint32_t v = bytes == 2 ? uint32_t(s[0] | (s[1] << 8)) : loadLE32(s);
        d[x] = qRgba(r.get(v), g.get(v), b.get(v), a ? a->get(v) : 255);
    }
}

// Run-length data of real pictures stays well under this many pixels per
// byte (a blank row of 640 pixels takes 8 bytes); a header that promises
// more than its data can plausibly fill is refused before allocating.
constexpr qint64 kMaxRlePixelsPerByte = 2000;

void decodeRle(QImage &img, QByteArrayView bits, bool rle4)
{
    const int w = img.width(), h = img.height();
    int x = 0, y = 0;  // y counts from the bottom row
    qsizetype p = 0;
    const qsizetype n = bits.size();
    // Pixels outside the picture are dropped, but x still advances, so the position stays in step
    // with the data. Every write to the image goes through this check.
    auto put = [&](int idx) {
        if (x < w && y < h)
            img.scanLine(h - 1 - y)[x] = uchar(idx);
        ++x;
    };
    // Each step needs a pair of bytes: a count with a value, or a zero with an escape code. Data
    // that ends early simply ends the picture, and what was decoded stays.
    while (p + 1 < n && y < h) {
        const int count = uint8_t(bits[p]);
        const int value = uint8_t(bits[p + 1]);
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates between the two halves of its byte: count 5 with value 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count && x < w; ++i)
                put(rle4 ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return;
        case 2:  // delta
            if (p + 1 >= n)
                return;
            // Moves right and up without drawing; the skipped pixels keep the index the image was
            // filled with.
            x += uint8_t(bits[p]);
            y += uint8_t(bits[p + 1]);
            p += 2;
            break;
        default: {  // absolute run of `value` pixels, word aligned
            const int run = value;
            const qsizetype bytes = rle4 ? (run + 1) / 2 : run;
            if (p + bytes > n)
                return;
            for (int i = 0; i < run; ++i) {
                const int b = uint8_t(bits[p + (rle4 ? i / 2 : i)]);
                put(rle4 ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            // Runs are padded to an even number of bytes: five 4-bit pixels take 3 bytes and p
            // moves on by 4.
            p += (bytes + 1) & ~qsizetype(1);
            break;
        }
        }
    }
}

// The image keeps the colour table the file gave, so that it is written
// back the same; indices past a short table point at black entries.
void setUsedColorTable(QImage &img, QVector<QRgb> palette, int entries)
{
    // Starts from the count in the file and grows only if a pixel needs more. With 3 entries given
    // and a pixel of index 9, the table gets 10 entries. The scan ends as soon as the full palette
    // is in use.
    int used = entries;
    for (int y = 0; y < img.height() && used < palette.size(); ++y) {
        const uchar *s = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            used = std::max(used, int(s[x]) + 1);
    }
    palette.resize(std::min<qsizetype>(used, palette.size()));
    img.setColorTable(palette);
}

}  // namespace

int WidenChannel(uint32_t value, int bits)
{
    if (bits <= 0)
        return 0;
    // Wider channels keep their top eight bits.
    if (bits >= 8)
        return int((value >> (bits - 8)) & 0xFF);
    // Repeating the bits makes the largest value 255 (a 5-bit 31 is 0xFF,
    // not 0xF8).
    uint32_t out = 0;
    // The value is moved to the top of the byte and repeated downwards. For a 5-bit 16 that is
    // 0x80, then 0x80 >> 5 = 0x04, together 0x84.
    for (int filled = 0; filled < 8; filled += bits)
        out |= (value << (8 - bits)) >> filled;
    return int(out & 0xFF);
}

bool SanePictureSize(qint64 width, qint64 height)
{
    // The sides are checked before the product, so the multiplication only sees bounded factors.
    // Four bytes a pixel is the size of the largest format decoded to.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height * 4 <= kMaxPictureBytes;
}

QString PictureTooLargeError()
{
    return QStringLiteral("Picture size out of range");
}

// Reads the header in one pass, then converts the pixels. With infoOut set and empty bits it stops
// after the colour table and returns a null image without an error. infoOut is written only once
// all header checks have passed.
QImage DecodeDib(QByteArrayView header, QByteArrayView bits, QString *error, int forcedHeight,
                 QImage *maskOut, TDibInfo *infoOut)
{
    ByteReader r(header);
    const uint32_t headerSize = r.U32();
    TDibInfo info;
    int planes = 1;
    uint32_t clrUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool hasMasks = false;
    if (headerSize == 12) {
        info.width = r.U16();
        info.height = r.I16();
        planes = r.U16();
        info.bitCount = r.U16();
        info.paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 4096) {
        info.width = r.I32();
        const int32_t h = r.I32();
        planes = r.U16();
        info.bitCount = r.U16();
        info.compression = r.U32();
        r.Skip(12);  // image size and resolution
        clrUsed = r.U32();
        // This value has no positive counterpart in 32 bits, so the negation below would overflow.
        if (h == INT32_MIN) {
            setError(error, QStringLiteral("Bitmap height out of range"));
            return {};
        }
        info.topDown = h < 0;
        info.height = h < 0 ? -h : h;
        if (headerSize >= 52) {
            // Headers of this length carry the masks inside, starting at offset 40; a plain
            // 40-byte header has them behind it and is handled further down.
            r.Seek(40);
            masks[0] = r.U32();
            masks[1] = r.U32();
            masks[2] = r.U32();
            if (headerSize >= 56)
                masks[3] = r.U32();
            hasMasks = true;
        }
    } else {
        setError(error, QStringLiteral("Unknown bitmap header"));
        return {};
    }
    // One check covers all the reads above, so no field may be relied on before this point.
    if (r.Failed()) {
        setError(error, QStringLiteral("Bitmap header is truncated"));
        return {};
    }
    info.headerSize = int(headerSize);
    (void)planes;
    // Replaces only the height; the sign in the header has already settled the row order. It comes
    // before the size check, so that the height really used is the one tested.
    if (forcedHeight > 0)
        info.height = forcedHeight;
    if (!SanePictureSize(info.width, info.height)) {
        setError(error, PictureTooLargeError());
        return {};
    }
    const int bpp = info.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        setError(error, QStringLiteral("Unsupported bit depth"));
        return {};
    }
    const uint32_t comp = info.compression;
    const bool rle8 = comp == BI_RLE8, rle4 = comp == BI_RLE4;
    // Each run-length form goes with one depth only, and masks only with 16 or 32 bits; anything
    // else would reach a converter that cannot read it.
    if (!(comp == BI_RGB || (rle8 && bpp == 8) || (rle4 && bpp == 4) ||
          ((comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) && (bpp == 16 || bpp == 32)))) {
        setError(error, QStringLiteral("Unsupported bitmap compression"));
        return {};
    }
    qsizetype pos = headerSize;
    if ((comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) && headerSize == 40) {
        ByteReader m(header, 40);
        masks[0] = m.U32();
        masks[1] = m.U32();
        masks[2] = m.U32();
        if (comp == BI_ALPHABITFIELDS)
            masks[3] = m.U32();
        if (m.Failed()) {
            setError(error, QStringLiteral("Bitmap masks are truncated"));
            return {};
        }
        hasMasks = true;
        // The colour table starts behind the masks, at 52, or at 56 with an alpha mask.
        pos = m.Pos();
    }
    // Colour table.
    int entries = 0;
    // Zero means a full table, and a larger count is cut to what the depth can address: at 4 bits,
    // 0 and 300 both give 16, while 5 stays 5.
    if (bpp <= 8)
        entries = clrUsed ? int(std::min<uint32_t>(clrUsed, 1u << bpp)) : (1 << bpp);
    else if (clrUsed && clrUsed <= 4096)
        pos += qsizetype(clrUsed) * info.paletteEntrySize;  // unused for true colour
    QVector<QRgb> palette;
    if (entries) {
        // The loop below indexes the header directly, so the whole table must be known to fit
        // first.
        if (pos + qsizetype(entries) * info.paletteEntrySize > header.size()) {
            setError(error, QStringLiteral("Bitmap colour table is truncated"));
            return {};
        }
        // Sized for every index the depth can hold, so no pixel lacks an entry even when the file
        // gives a short table.
        palette.resize(1 << bpp);
        palette.fill(qRgb(0, 0, 0));
        for (int i = 0; i < entries; ++i) {
            const qsizetype o = pos + qsizetype(i) * info.paletteEntrySize;
            palette[i] = qRgb(uint8_t(header[o + 2]), uint8_t(header[o + 1]), uint8_t(header[o]));
        }
        pos += qsizetype(entries) * info.paletteEntrySize;
    }
    info.paletteEntries = entries;
    if (infoOut) {
        *infoOut = info;
        // Here headerSize becomes the distance to the pixels. An 8-bit picture with a 12-byte
        // header and 256 entries of 3 bytes reports 780.
        infoOut->headerSize = int(pos);  // header, masks and colour table
        if (bits.isEmpty())
            return {};  // only measured
    }

    const int w = info.width, h = info.height;
    QImage img;
    if (rle8 || rle4) {
        // At 640 by 480 there are 307200 pixels, so at least 154 bytes of data are required. The
        // product is formed in 64 bits.
        if (qint64(w) * h > qint64(bits.size()) * kMaxRlePixelsPerByte) {
            setError(error, QStringLiteral("Bitmap data is too short for its size"));
            return {};
        }
        img = QImage(w, h, QImage::Format_Indexed8);
        if (img.isNull()) {
            setError(error, QStringLiteral("Out of memory"));
            return {};
        }
        img.setColorTable(palette);
        // Run-length data may skip pixels or end early, and a new QImage is uninitialised; these
        // places show index 0.
        img.fill(0);
        decodeRle(img, bits, rle4);
        setUsedColorTable(img, palette, entries);
        return img;
    }

    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and are
    // stored in 16.
    const qsizetype stride = ((qsizetype(w) * bpp + 31) / 32) * 4;
    // Checked once for the whole picture, which lets the row converters read without tests of
    // their own.
    if (stride * h > bits.size()) {
        setError(error, QStringLiteral("Bitmap data is truncated"));
        return {};
    }
    const auto *src = reinterpret_cast<const uint8_t *>(bits.data());
    // Rows are converted in the order they are stored, so that reading
    // runs forward through the data, each into its place in the picture.
    auto storedRow = [&](int i) { return src + stride * i; };
    auto placeOf = [&](int i) { return info.topDown ? i : h - 1 - i; };

    if (bpp <= 8) {
        img = QImage(w, h, QImage::Format_Indexed8);
        if (img.isNull()) {
            setError(error, QStringLiteral("Out of memory"));
            return {};
        }
        img.setColorTable(palette);
        for (int i = 0; i < h; ++i)
            unpackIndexedRow(storedRow(i), img.scanLine(placeOf(i)), w, bpp);
        setUsedColorTable(img, palette, entries);
    } else {
        Channel cr, cg, cb, ca;
        const bool fields = comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS;
        if (bpp == 16) {
            if (fields && hasMasks) {
                cr = Channel::of(masks[0]); cg = Channel::of(masks[1]); cb = Channel::of(masks[2]);
                ca = Channel::of(masks[3]);
            } else {
                // Without masks a 16-bit pixel has five bits a channel and the top bit unused.
                cr = Channel::of(0x7C00); cg = Channel::of(0x03E0); cb = Channel::of(0x001F);
            }
        } else if (bpp == 32) {
            if (fields && hasMasks) {
                cr = Channel::of(masks[0]); cg = Channel::of(masks[1]); cb = Channel::of(masks[2]);
            } else {
                cr = Channel::of(0x00FF0000); cg = Channel::of(0x0000FF00); cb = Channel::of(0x000000FF);
            }
            // Bitmaps that declare an alpha mask keep it. Without masks the
            // fourth byte is alpha as soon as one pixel uses it (icons,
            // pictures of the clipboard and of rich text); all zero means
            // an unused byte and an opaque picture.
            if (hasMasks && masks[3])
                ca = Channel::of(masks[3]);
            else if (!fields)
                ca = Channel::of(0xFF000000);
        }
        bool alpha = ca.mask != 0;
        // A 32-bit alpha channel that is zero throughout means "no alpha";
        // the picture stays one with alpha where the caller forced its
        // height (an icon's image, which its mask completes).
        bool opaqueFormat = !alpha;
        // The search ends at the first pixel with a nonzero alpha. It must run before the image is
        // created, because its result decides the format.
        if (alpha && bpp == 32) {
            bool anyAlpha = false;
            for (int i = 0; i < h && !anyAlpha; ++i) {
                const uint8_t *row = storedRow(i);
                for (int x = 0; x < w && !anyAlpha; ++x)
                    anyAlpha = ca.get(loadLE32(row + 4 * x)) != 0;
            }
            if (!anyAlpha) {
                alpha = false;
                opaqueFormat = forcedHeight <= 0;
            }
        }
        img = QImage(w, h, opaqueFormat ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        if (img.isNull()) {
            setError(error, QStringLiteral("Out of memory"));
            return {};
        }
        // With the channels in their usual bytes the words need no unpacking, so the quick row
        // copy can replace the mask arithmetic.
        const bool standard32 = bpp == 32 && cr.mask == 0x00FF0000 && cg.mask == 0x0000FF00 &&
                                cb.mask == 0x000000FF && (ca.mask == 0 || ca.mask == 0xFF000000);
        for (int i = 0; i < h; ++i) {
            const uint8_t *row = storedRow(i);
            auto *d = reinterpret_cast<QRgb *>(img.scanLine(placeOf(i)));
            if (bpp == 24)
                bgrRow(row, d, w);
            else if (standard32)
                bgraRow(row, d, w, alpha);
            else
                maskedRow(row, d, w, bpp / 8, cr, cg, cb, alpha ? &ca : nullptr);
        }
    }

    if (maskOut) {
        *maskOut = QImage();
        const qsizetype mstride = ((qsizetype(w) + 31) / 32) * 4;
        // The one-bit mask follows directly after the colour rows, with its own padding to four
        // bytes. Its set bits become white and the others black, in the same row order as the
        // picture.
        const qsizetype moff = stride * h;
        // Data too short for a mask leaves maskOut null, and the picture itself is still returned.
        if (moff + mstride * h <= bits.size()) {
            QImage mask(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y) {
                const uint8_t *s = src + moff + mstride * (info.topDown ? y : h - 1 - y);
                auto *d = reinterpret_cast<QRgb *>(mask.scanLine(y));
                for (int x = 0; x < w; ++x)
                    d[x] = ((s[x / 8] >> (7 - x % 8)) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            }
            *maskOut = mask;
        }
    }
    return img;
}

QImage DecodePackedDib(QByteArrayView dib, QString *error)
{
    // Find where the pixels start: header, masks, colour table.
    TDibInfo info;
    QString err;
    // First pass with empty bits only measures the header.
    (void)DecodeDib(dib, QByteArrayView(), &err, -1, nullptr, &info);
    // Tested before slicing, since sliced() requires an offset within the data.
    if (info.headerSize <= 0 || info.headerSize > dib.size()) {
        setError(error, err.isEmpty() ? QStringLiteral("Bitmap header is truncated") : err);
        return {};
    }
    return DecodeDib(dib, dib.sliced(info.headerSize), error);
}

QImage DecodeBmpFile(QByteArrayView file, QString *error)
{
    // The file header takes 14 bytes and the smallest bitmap header 12, so the fixed reads below
    // stay inside the data.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') {
        setError(error, QStringLiteral("Not a bitmap file"));
        return {};
    }
    const QByteArrayView dib = file.sliced(14);
    const uint32_t off = PeekU32(file, 10);
    if (off >= 14 + 12 && off <= uint32_t(file.size())) {
        TDibInfo info;
        (void)DecodeDib(dib, QByteArrayView(), nullptr, -1, nullptr, &info);
        // The stored offset is used only when it lies at or behind the end of the colour table,
        // which allows for a gap before the pixels. Otherwise they are taken to follow the table
        // directly.
        if (info.headerSize > 0 && qsizetype(off) >= 14 + info.headerSize)
            return DecodeDib(dib, file.sliced(off), error);
    }
    return DecodePackedDib(dib, error);
}

QImage DecodeBmpOrDib(QByteArrayView data, QString *error)
{
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBmpFile(data, error);
    return DecodePackedDib(data, error);
}

QByteArray EncodePackedDib(const QImage &source, TDibAlpha alphaRule)
{
    if (source.isNull())
        return {};
    // An indexed picture keeps its indices and colour table; the others become 24 bits, or 32 when
    // alpha is to be kept. Alpha that is not kept is blended onto white, because merely dropping
    // it would uncover the colours of transparent pixels.
    const bool indexed = source.format() == QImage::Format_Indexed8 && source.colorCount() > 0 &&
                         source.colorCount() <= 256;
    const bool alpha = !indexed && alphaRule == TDibAlpha::Keep && source.hasAlphaChannel();
    const QImage img = indexed ? source
                       : alpha ? source.convertToFormat(QImage::Format_ARGB32)
                               : (source.hasAlphaChannel() ? FlattenOnWhite(source)
                                                           : source.convertToFormat(QImage::Format_RGB32));
    const int w = img.width(), h = img.height();
    const int bpp = indexed ? 8 : alpha ? 32 : 24;
    const qsizetype stride = ((qsizetype(w) * bpp + 31) / 32) * 4;
    const int colors = indexed ? img.colorCount() : 0;
    QByteArray b;
    b.reserve(40 + colors * 4 + stride * h);
    AppendLE32(b, 40);
    AppendLE32(b, uint32_t(w));
    AppendLE32(b, uint32_t(h));
    AppendLE16(b, 1);
    AppendLE16(b, bpp);
    AppendLE32(b, BI_RGB);
    AppendLE32(b, uint32_t(stride * h));
    AppendLE32(b, 3780);  // 96 pixels per inch
    AppendLE32(b, 3780);
    AppendLE32(b, uint32_t(colors));
    AppendLE32(b, 0);
    for (int i = 0; i < colors; ++i) {
        const QRgb c = img.color(i);
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append(char(0));
    }
    const qsizetype start = b.size();
    // Filled with zeros so that the padding at the row ends has a defined value.
    b.resize(start + stride * h, '\0');
    char *dst = b.data() + start;
    for (int y = 0; y < h; ++y) {
        // The positive height in the header means bottom-up rows, so the top line is written last.
        char *d = dst + stride * (h - 1 - y);
        if (indexed) {
            std::memcpy(d, img.constScanLine(y), size_t(w));
        } else {
            const auto *s = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x, d += step) {
                d[0] = char(qBlue(s[x]));
                d[1] = char(qGreen(s[x]));
                d[2] = char(qRed(s[x]));
                if (alpha)
                    d[3] = char(qAlpha(s[x]));
            }
        }
    }
    return b;
}

QByteArray EncodeBmpFile(const QImage &image)
{
    const QByteArray dib = EncodePackedDib(image);
    if (dib.isEmpty())
        return {};
    // Offset 32 is the count of colours that EncodePackedDib wrote; it is 0 for 24 and 32 bits.
    const int colors = int(PeekU32(dib, 32));
    QByteArray b;
    b.reserve(14 + dib.size());
    b.append("BM", 2);
    AppendLE32(b, uint32_t(14 + dib.size()));
    AppendLE32(b, 0);
    // Where the pixels start: 54 without a colour table, 1078 with 256 entries.
    AppendLE32(b, uint32_t(14 + 40 + colors * 4));
    b.append(dib);
    return b;
}

QImage FlattenOnWhite(const QImage &image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // Drawing blends over the white: black at alpha 128 ends as a grey of about 127.
    p.drawImage(0, 0, image);
    // Painting must be finished before the image is handed back.
    p.end();
    return out;
}
