#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <memory>

// The picture library behind the outside-library calls: it reads the
// formats the platform picture does not (JPG, GIF, JIF, DIB, RLE, TGA,
// PCX) and writes the picture it read last as a JPEG file. Tests put a
// failing library in its place through NViewLibLoader.h.
class TImageLibrary {
public:
    virtual ~TImageLibrary() = default;
    // Reads a picture file, flattened on white; a null image when the
    // file cannot be read (with a message when it is too large to hold).
    // A picture read becomes the last picture.
    virtual QImage Load(const QString &fileName, bool forDisplay) = 0;
    // Makes an image held in memory the last picture; false for none.
    virtual bool LoadImage(const QImage &image) = 0;
    // Writes the last picture as a JPEG of the given quality (0-100),
    // whole or not at all; false when nothing was written.
    virtual bool SaveAsJPG(int quality, const QString &fileName) = 0;
};

// The library of this program: Qt for JPEG and GIF, our own readers for
// bitmaps (BMP, DIB, RLE), TGA and PCX.
class TStandardImageLibrary : public TImageLibrary {
public:
    QImage Load(const QString &fileName, bool forDisplay) override;
    bool LoadImage(const QImage &image) override;
    bool SaveAsJPG(int quality, const QString &fileName) override;

private:
    QImage m_last;
};

// Decodes picture bytes; `extension` (without the dot, any case) picks
// the reader, the bytes' own signature decides where it says more.
QImage DecodePictureBytes(QByteArrayView bytes, const QString &extension, QString *error = nullptr);
// Bytes in a format Qt reads (JPEG, GIF, PNG): a picture larger than the
// caps of Dib.h or than `maxPixels` is refused before it is decoded, but
// a JPEG is read reduced (by a half, a quarter or an eighth, its shape
// kept) when that brings it within them.
QImage ReadImageWithQt(QByteArrayView bytes, const char *format, qint64 maxPixels,
                       QString *error = nullptr);
// A JPEG of the image in memory at the given quality.
QByteArray EncodeJpeg(const QImage &image, int quality);
