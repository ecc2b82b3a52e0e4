#pragma once

// Writes a QTextDocument as plain RTF 1.x that the Windows readers of the
// period (WordPad, Word, the old rich-text pack) and today's open: code
// page 1252, a font table, a colour table, paragraphs with alignment,
// indents, spacing and line spacing, character formatting, and pictures.

#include <QByteArray>

class QTextDocument;
class QTextDocumentFragment;

enum class TRtfPictureOutput {
    DeviceIndependent, // \dibitmap0: what the Windows writers of the period read
    Png,               // \pngblip: smaller, for readers from Word 97 on
};

struct TRtfWriteOptions {
    TRtfPictureOutput Pictures = TRtfPictureOutput::DeviceIndependent;
};

QByteArray WriteRtf(const QTextDocument &doc, const TRtfWriteOptions &options = {});
// A selection, for the clipboard.
QByteArray WriteRtf(const QTextDocumentFragment &fragment, const TRtfWriteOptions &options = {});
