/*
 * Describes to the component streams how a bitmap is stored, as one binary property read and
 * written through TBitmap itself.
 */
#include "framework/BitmapStream.h"

const TTypeInfo &TBitmapTypeInfo()
{
    static const TTypeInfo info =
        TClassBuilder<TBitmap>(QStringLiteral("TBitmap"))
            .Binary(
                QStringLiteral("Data"), [](const TBitmap &b) { return !b.Empty(); },
                [](const TBitmap &b) { return b.WriteData(); },
                [](TBitmap &b, QByteArrayView bytes) {
                    QString error;
                    // Data that cannot be read stops loading with the bitmap's own message, or a
                    // general one if it gave none.
                    if (!b.ReadData(bytes, &error))
                        throw EStreamError(error.isEmpty() ? QStringLiteral("Bitmap image is not valid")
                                                           : error);
                })
            .Build();
    return info;
}
