/*
 * Decodes one image file; a failed read gives a null QImage.
 */
#include "platform/ShippedPictures.h"

#include <QImageReader>

QImage ReadShippedPicture(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
