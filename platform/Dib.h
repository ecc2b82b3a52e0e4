#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

// Device-independent bitmaps as Windows stores them: BMP files, bare DIBs
// (a BITMAPINFO header followed by the pixels, as in .DIB/.RLE files,
// metafile records and icons), RLE4/RLE8 compression and bit fields.
// Every reader takes bytes from outside: each size, count and offset is
// checked against the data, and pictures beyond the size caps are refused.

// Largest side and largest decoded size accepted for any picture.
constexpr int kMaxPictureSide = 20000;
constexpr qint64 kMaxPictureBytes = 400ll * 1024 * 1024;
bool SanePictureSize(qint64 width, qint64 height);
// The error every reader gives for a picture beyond those caps.
QString PictureTooLargeError();
// A colour channel of `bits` bits as 0..255: narrow channels widened by
// repeating their bits, wide ones cut to their top eight.
int WidenChannel(uint32_t value, int bits);

struct TDibInfo {
    int width = 0;
    int height = 0;        // always positive
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = 0;
    int headerSize = 0;
    int paletteEntries = 0;
    int paletteEntrySize = 4;  // 3 for the old core header
};

// Reads the BITMAPINFO at the start of `dib` (header and colour table);
// `bits` are the pixels. A negative `forcedHeight` is ignored; a positive
// one replaces the header's height (icons store twice their height).
// Returns a null image and an error text when the data is damaged.
// `maskOut`, when given, receives the 1-bit AND mask following the
// pixels (icons only).
QImage DecodeDib(QByteArrayView header, QByteArrayView bits, QString *error = nullptr,
                 int forcedHeight = -1, QImage *maskOut = nullptr, TDibInfo *infoOut = nullptr);
// A bare DIB: the header, colour table and pixels in one block.
QImage DecodePackedDib(QByteArrayView dib, QString *error = nullptr);
// A complete BMP file, beginning with "BM".
QImage DecodeBmpFile(QByteArrayView file, QString *error = nullptr);
// A BMP file or, failing its "BM" mark, a bare DIB.
QImage DecodeBmpOrDib(QByteArrayView data, QString *error = nullptr);

// What the encoder does with transparency: compose it over white into a
// 24-bit picture, or keep it as the fourth byte of a 32-bit one (which
// the decoder reads back as alpha).
enum class TDibAlpha { FlattenOnWhite, Keep };

// A complete BMP file of the image: 8 bits with palette for indexed
// images, 24 bits otherwise (alpha is dropped).
QByteArray EncodeBmpFile(const QImage &image);
// The same without the 14-byte file header (a packed DIB).
QByteArray EncodePackedDib(const QImage &image, TDibAlpha alpha = TDibAlpha::FlattenOnWhite);

// Composes any transparency of `image` over white; the result is RGB32.
QImage FlattenOnWhite(const QImage &image);
