#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Decoders for the picture formats Qt does not read (or reads only in
// part). Each takes untrusted bytes, checks every size and count against
// the data and the picture size caps of Dib.h, and gives a null image with
// an error text for a damaged file. Transparency is composed over white.

// Truevision TGA: colour-mapped, true-colour and grey images (types 1, 2,
// 3), raw or run-length encoded (9, 10, 11), any origin corner.
QImage DecodeTga(QByteArrayView data, QString *error = nullptr);

// ZSoft PCX: 1-bit, 2- and 4-bit (one plane or EGA planes), 8-bit with the
// 256-colour palette at the end, 24-bit (three planes).
QImage DecodePcx(QByteArrayView data, QString *error = nullptr);
