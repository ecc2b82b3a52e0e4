#pragma once

// Reads RTF 1.x as the Windows writers of the 1990s produce it (the
// rich-text pack of the old program, WordPad, Word) and what LibreOffice
// writes today, into a QTextDocument laid out for the reference device.
//
// Malformed input (unbalanced braces, huge numbers, truncated hex, deep
// nesting, bogus pictures) gives the best document that can be read; the
// reader never throws, runs in time linear in the input and allocates at
// most a small multiple of it. Bytes that are not RTF at all are taken as
// plain 1252 text.

#include <QByteArrayView>
#include <memory>

class QTextDocument;

// Replaces the content of `doc` (which keeps its layout settings).
void ReadRtf(QByteArrayView rtf, QTextDocument &doc);
// A new document prepared for the reference layout.
std::unique_ptr<QTextDocument> ReadRtfDocument(QByteArrayView rtf);

// The bytes begin, after white space, with "{\rtf".
bool LooksLikeRtf(QByteArrayView bytes);
