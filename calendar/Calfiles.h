#pragma once

// Calendar documents (.DWF) and style sheets (.DWS): component streams of
// plain values, read into a document and written from one. A document is
// a list holding the version (4), the kind (1), the 49-item style block,
// the border name, the date, the week start, the planners' start time, the
// 42 day-cell documents as root components and the user title, followed
// by a list of the page objects as root components. A style sheet is a
// list of the version, the kind (2), the style block and the border name.
// Versions 1 to 3 of documents lack, in turn, the border name (before 4),
// the object list (before 3) and the user title (before 2).

#include "calendar/Caldocument.h"
#include "framework/ComponentStream.h"

#include <QByteArray>

// What a document read could not take in: the settings, cells and title
// were read whole, but the list of page objects ended in an error. The
// objects read before it stay on the page.
struct TDocumentLoadResult {
    bool ObjectsComplete = true;
    QString ObjectError;
    int ObjectsRead = 0;
};

// Whole hundredths of an inch, truncated, of a single-precision margin
// (0.29 gives 28, as the value nearest 0.29 lies just below it).
int MarginToHundredths(float inches);
float HundredthsToMargin(int hundredths);

void WriteFont(TWriter &writer, const TFont &font);
// Name, size, style and colour into `font`; throws EStreamError("Invalid
// property value") for a size out of range.
void ReadFont(TReader &reader, TFont &font);
void WriteStyle(TWriter &writer, const TCalendarStyle &style);
// Reads the 49 items; every enumeration, margin and size is checked and an
// out-of-range value fails as "Invalid property value".
TCalendarStyle ReadStyle(TReader &reader);

// The bytes of a version-4 document or style sheet.
QByteArray CalendarDocumentBytes(const TCalendarDocument &doc);
QByteArray StyleSheetBytes(const TCalendarDocument &doc);

// Reads a document from bytes: the document changes only when the bytes
// were read whole up to the object list; throws std::exception
// (EStreamError, EConvertError) with the document untouched. Page objects
// are created with `owner` as their owner (the document itself when
// nullptr) in the document's object list.
TDocumentLoadResult ReadCalendarDocument(TCalendarDocument &doc, const QByteArray &bytes,
                                         QObject *owner);
// Reads a style sheet into the settings; throws with the settings untouched.
void ReadStyleSheet(TCalendarDocument &doc, const QByteArray &bytes);

// The same with files. The writers go through a temporary file: a failure
// throws EStreamError naming the file and the reason and leaves an
// earlier file as it was. A file that cannot be read throws EStreamError
// ("Cannot open file ...").
void WriteDocumentFile(const TCalendarDocument &doc, const QString &fileName);
void WriteStyleSheetFile(const TCalendarDocument &doc, const QString &fileName);
TDocumentLoadResult ReadDocumentFile(TCalendarDocument &doc, const QString &fileName, QObject *owner);
void ReadStyleSheetFile(TCalendarDocument &doc, const QString &fileName);
