#pragma once

#include <QByteArrayView>
#include <QRectF>
#include <QString>

class QPainter;

// What the header of a Windows metafile tells.
struct TMetafileHeader {
    bool enhanced = false;   // EMF rather than WMF
    bool placeable = false;  // WMF with the placeable (Aldus) header
    // The picture's frame: for a placeable WMF its bounding box in
    // logical units, for a plain WMF its first window (or a default), for
    // an EMF its frame in reference-device pixels.
    QRectF frame;
    // The frame's size in inches, 0 when the file does not say.
    double widthInches = 0;
    double heightInches = 0;
    quint32 recordCount = 0;
};

// Checks the header of a WMF or EMF file; false for anything else.
bool ReadMetafileHeader(QByteArrayView bytes, TMetafileHeader *header, QString *error = nullptr);

// Draws a WMF (placeable or plain) or EMF file onto `painter`, its frame
// stretched into `target` (in the painter's current coordinates). Records
// the player does not know are skipped; damaged records end the playback.
// The painter's state is the same afterwards. False when the bytes are
// not a metafile.
bool PlayMetafile(QPainter &painter, QByteArrayView bytes, const QRectF &target);
