/*
 * Describes the rich-text classes to the component stream, the storage nesting the content's type
 * as its RtfText property, and registers the storage class.
 */
#include "framework/RtfStream.h"

const TTypeInfo &TWPRTFTextIoTypeInfo()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const TTypeInfo info =
        TClassBuilder<TWPRTFTextIo>(QStringLiteral("TWPRTFTextIo"))
            .Binary(
                QStringLiteral("Data"), [](const TWPRTFTextIo &t) { return !t.IsEmpty(); },
                [](const TWPRTFTextIo &t) { return t.Data(); },
                [](TWPRTFTextIo &t, QByteArrayView bytes) { t.SetData(bytes.toByteArray()); })
            .Build();
    return info;
}

const TTypeInfo &TWPRtfStorageTypeInfo()
{
    static const TTypeInfo info =
        TClassBuilder<TWPRtfStorage>(QStringLiteral("TWPRtfStorage"))
            .Object(QStringLiteral("RtfText"),
                    [](TWPRtfStorage &s) -> const TWPRTFTextIo * { return &s.RtfText(); },
                    TWPRTFTextIoTypeInfo())
            .Build();
    return info;
}

void RegisterRtfStorageClass()
{
    // The initialiser of a local static runs once, so repeated calls register nothing further.
    static const bool done = [] {
        RegisterClass<TWPRtfStorage>(TWPRtfStorageTypeInfo());
        return true;
    }();
    (void)done;
}
