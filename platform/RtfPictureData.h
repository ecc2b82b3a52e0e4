#pragma once

// Picture bytes as they appear inside RTF: device-independent bitmaps
// (a BITMAPINFO header and the bits, without a file header), old
// device-dependent bitmaps, PNG and JPEG. Bitmaps are decoded by the
// program's one bitmap decoder (Dib.h); rich text adds its own cap on the
// picture size, checked before anything is decoded.

#include <QByteArrayView>
#include <QImage>

// Largest picture decoded, in pixels (a 4096 x 4096 photo fits).
constexpr qint64 RtfMaxPicturePixels = 4096LL * 4096LL;

// A packed DIB (header, colour table, bits) within the cap above.
QImage DecodeRtfDib(QByteArrayView dib);
// A device-dependent bitmap's bits, top row first, rows `widthBytes`
// long (0 = word aligned), 1, 4, 8, 16, 24 or 32 bits per pixel.
QImage DecodeDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes);
// PNG or JPEG bytes (whatever Qt can read) within the cap above.
QImage DecodeCompressedImage(QByteArrayView bytes, const char *format);
