#pragma once

// Picture bytes as they appear inside RTF: device-independent bitmaps
// (a BITMAPINFO header and the bits, without a file header), old
// device-dependent bitmaps, PNG and JPEG, and a sanity check of metafiles.
// Every decoder refuses absurd sizes instead of allocating them.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// Largest picture decoded, in pixels (a 4096 x 4096 photo fits).
constexpr qint64 RtfMaxPicturePixels = 4096LL * 4096LL;

// A DIB: header (12, 40, 52, 56, 108 or 124 bytes), colour table, bits.
QImage DecodeDib(QByteArrayView dib);
// 24-bit DIB of an opaque image, 32-bit with alpha for one with it.
QByteArray EncodeDib(const QImage &image);
// A device-dependent bitmap's bits, top row first, rows `widthBytes`
// long (0 = word aligned), 1, 4, 8, 16, 24 or 32 bits per pixel.
QImage DecodeDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes);
// PNG or JPEG bytes (whatever Qt can read).
QImage DecodeCompressedImage(QByteArrayView bytes, const char *format);
// Plausible Windows metafile (placeable or plain) or enhanced metafile.
bool LooksLikeWmf(QByteArrayView bytes);
bool LooksLikeEmf(QByteArrayView bytes);
