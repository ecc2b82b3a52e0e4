/*
 * Turns picture bytes into an image flattened on white, picking the decoder from the leading bytes
 * first and the extension second, and turns an image back into JPEG. A load reads the whole file,
 * decodes it unless the same content was decoded before, and replaces the remembered picture only
 * on success; a later save encodes that picture. Failure travels as a null image with an optional
 * error text, and that text also tells a load whether the picture was too large.
 */
#include "platform/ImageLibrary.h"

#include "platform/Dib.h"
#include "platform/ImageDecoders.h"
#include "platform/MessageBox.h"
#include "platform/SharedByContent.h"
#include "platform/TPicture.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <functional>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool isJpeg(const char *format)
{
    return qstricmp(format, "JPEG") == 0 || qstricmp(format, "JPG") == 0;
}

// A JPEG decodes at a half, a quarter or an eighth of its size for
// little more than the smaller picture costs: the least of those
// reductions that the picture fits within, its shape kept; none when even
// an eighth is too large.
QSize jpegReduction(QSize size, const std::function<bool(QSize)> &fits)
{
    // Runs from the mildest reduction to the strongest, so the first that fits keeps the most
    // detail: if 8000 by 6000 is too large and 4000 by 3000 fits, the half is taken.
    for (int denominator : {2, 4, 8}) {
        // Integer division could bring a thin side to 0, which is no usable size: 3 by 40000 at an
        // eighth becomes 1 by 5000.
        const QSize reduced(std::max(1, size.width() / denominator), std::max(1, size.height() / denominator));
        if (fits(reduced))
            return reduced;
    }
    // A default QSize is invalid, which is how the caller sees that nothing fits.
    return {};
}

}  // namespace

QImage ReadImageWithQt(QByteArrayView bytes, const char *format, qint64 maxPixels, QString *error)
{
    // The reader reads the caller's bytes where they are.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const qint64 cap = std::min(maxPixels, kMaxPictureBytes / 4);
    // The limit is in megabytes and 0 would switch Qt's check off, so even a tiny cap gives 1.
    reader.setAllocationLimit(int(std::max<qint64>(1, cap * 4 / (1024 * 1024))));
    const std::function<bool(QSize)> acceptable = [&](QSize s) {
        // The product is taken in 64 bits because two int sides can overflow an int.
        return SanePictureSize(s.width(), s.height()) && qint64(s.width()) * s.height() <= cap;
    };
    // This asks for the size without decoding the pixels. When it cannot be told, it is invalid
    // and the picture goes on to be read, then measured afterwards.
    const QSize size = reader.size();
    if (size.isValid() && !acceptable(size)) {
        const QSize reduced = isJpeg(format) ? jpegReduction(size, acceptable) : QSize();
        if (!reduced.isValid()) {
            setError(error, PictureTooLargeError());
            return {};
        }
        reader.setScaledSize(reduced);
    }
    QImage img = reader.read();
    if (img.isNull()) {
        setError(error, reader.errorString());
        return {};
    }
    if (!acceptable(img.size())) {
        setError(error, PictureTooLargeError());
        return {};
    }
    return img;
}

static QImage decodePicture(QByteArrayView bytes, const QString &ext, QString *error);

QImage DecodePictureBytes(QByteArrayView bytes, const QString &extension, QString *error)
{
    // A picture inserted again and again is decoded once.
    static TSharedByContent<QImage> decoded;
    // Upper case makes "jpg" and "JPG" compare alike and hash alike. The hash goes along with the
    // bytes because the extension can change which decoder the same content gets.
    const QString ext = extension.toUpper();
    return decoded.Get(bytes, [&] { return decodePicture(bytes, ext, error); }, qHash(ext));
}

static QImage decodePicture(QByteArrayView bytes, const QString &ext, QString *error)
{
    QImage img;
    // The JPEG, GIF and "BM" signatures are tested before the extension has a say in their place,
    // so a JPEG named x.bmp is still read as a JPEG.
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        img = ReadImageWithQt(bytes, "JPEG", kMaxPictureBytes / 4, error);
    } else if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        img = ReadImageWithQt(bytes, "GIF", kMaxPictureBytes / 4, error);
    } else if (bytes.startsWith("BM") || ext == QLatin1String("BMP") || ext == QLatin1String("DIB") ||
               ext == QLatin1String("RLE")) {
        img = DecodeBmpOrDib(bytes, error);
    } else if (ext == QLatin1String("PCX") || (bytes.size() > 2 && uint8_t(bytes[0]) == 0x0A &&
                                              ext != QLatin1String("TGA"))) {
        // A first byte of 0x0A is enough even under an extension such as JPG, but not under TGA,
        // where that byte is the length of the ID field and may well be 10.
        img = DecodePcx(bytes, error);
    } else if (ext == QLatin1String("TGA")) {
        img = DecodeTga(bytes, error);
    } else if (ext == QLatin1String("JPG") || ext == QLatin1String("JIF") || ext == QLatin1String("JPEG")) {
        img = ReadImageWithQt(bytes, "JPEG", kMaxPictureBytes / 4, error);
    } else if (ext == QLatin1String("GIF")) {
        img = ReadImageWithQt(bytes, "GIF", kMaxPictureBytes / 4, error);
    } else {
        setError(error, QStringLiteral("Unknown picture format"));
    }
    return FlattenOnWhite(img);
}

QByteArray EncodeJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    // Qt reads -1 as its own default quality; the clamp turns it into 0.
    writer.setQuality(std::clamp(quality, 0, 100));
    // JPEG has no alpha channel, so transparency has to be settled before writing.
    if (!writer.write(FlattenOnWhite(image)))
        return {};
    return out;
}

QImage TStandardImageLibrary::Load(const QString &fileName, bool)
{
    QByteArray bytes;
    if (fileName.isEmpty() || !ReadWholeFile(fileName, &bytes))
        return {};
    QString error;
    QImage img = DecodePictureBytes(bytes, QFileInfo(fileName).suffix(), &error);
    // A failed load leaves the last picture as it was. Size trouble is recognised by comparing the
    // text, so the decoders must report it with exactly PictureTooLargeError().
    if (!img.isNull())
        m_last = img;
    else if (error == PictureTooLargeError())
        // A damaged file leaves the picture empty without a word; one too
        // large to hold says why.
        MessageService().MessageBox(QStringLiteral("The picture is too large to be read: at most %1 pixels a side "
                                                   "and %2 million pixels in all.")
                                        .arg(kMaxPictureSide)
                                        .arg(kMaxPictureBytes / 4 / 1000000),
                                    QStringLiteral("Error"), MB_OK | MB_ICONERROR);
    return img;
}

bool TStandardImageLibrary::LoadImage(const QImage &image)
{
    if (image.isNull())
        return false;
    m_last = FlattenOnWhite(image);
    return true;
}

bool TStandardImageLibrary::SaveAsJPG(int quality, const QString &fileName)
{
    if (m_last.isNull() || fileName.isEmpty())
        return false;
    const QByteArray jpeg = EncodeJpeg(m_last, quality);
    // An empty array means the encoding failed; testing it first keeps an existing file from being
    // replaced by an empty one.
    return !jpeg.isEmpty() && WriteFileAtomically(fileName, jpeg);
}
