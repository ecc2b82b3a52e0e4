#pragma once

// Calendar documents (.DWF) and style sheets (.DWS): component streams of
// plain values. A document is a list holding the version (4), the kind
// (1), the 49-item style block, the border name, the date, the week start,
// the planners' start time, the 42 day-cell documents as root components
// and the user title, followed by a list of the page objects as root
// components. A style sheet is a list of the version, the kind (2), the
// style block and the border name. Versions 1 to 3 of documents lack, in
// turn, the border name (before 4), the object list (before 3) and the
// user title (before 2).

#include "calendar/Calpanel32.h"
#include "framework/ComponentStream.h"

#include <QByteArray>
#include <array>

// One font as the style block stores it.
struct TStyleFont {
    QString Name;
    int Size = 10;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
};

// The 49 items of the style block, in file order. Margins are kept as the
// whole hundredths of an inch the file holds.
struct TCalendarPanel32::TStyleBlock {
    int PaperSize = 0;
    int CalendarOrientation = 0;
    int LeftMargin = 25, TopMargin = 25, RightMargin = 25, BottomMargin = 25;
    int CalendarLayout = 0;
    int CalendarBorder = 1;
    int CalendarLineLayout = 0;
    std::array<QString, 13> MonthNames; // 1..12
    std::array<QString, 8> DayNames;    // 1..7, Sunday first
    TColor TitleBGColor = clWhite;
    TStyleFont TitleFont;
    bool TitleShowYear = true;
    TStyleFont HeadersFont;
    int HeadersBorder = 1;
    int HeadersStyle = 1;
    TColor HeadersBGColor = clWhite;
    TStyleFont CellFont;
    int CellBorder = 1;
    int MiniCalendarLineLayout = 0;
    int MiniCalBorder = 1;
    TColor MiniCalBGColor = clWhite;
    bool MiniShowYear = true;
    TStyleFont MiniTitleFont;
    TStyleFont MiniHeadersFont;
    TColor MiniHeadersBGColor = clWhite;
    int MiniHeadersStyle = 0;
    int MiniHeadersBorder = 3;
    int MiniCellBorder = 0;
    TStyleFont MiniCellFont;
    int NumberPosition = 1;
};

// Whole hundredths of an inch, truncated, of a single-precision margin
// (0.29 gives 28, as the value nearest 0.29 lies just below it).
int MarginToHundredths(float inches);
float HundredthsToMargin(int hundredths);

void WriteStyleFont(TWriter &writer, const TStyleFont &font);
// Throws EStreamError("Invalid property value") for a size out of range.
TStyleFont ReadStyleFont(TReader &reader);
void WriteStyle(TWriter &writer, const TCalendarPanel32::TStyleBlock &style);
// Reads the 49 items; every enumeration, margin and size is checked and an
// out-of-range value fails as "Invalid property value".
TCalendarPanel32::TStyleBlock ReadStyle(TReader &reader);

// The bytes of a version-4 document or style sheet of `page`.
QByteArray CalendarDocumentBytes(const TCalendarPanel32 &page);
QByteArray StyleSheetBytes(const TCalendarPanel32 &page);

// Reads a document from bytes into `page` (see TCalendarPanel32::LoadFromFile).
TDocumentLoadResult ReadCalendarDocument(TCalendarPanel32 &page, const QByteArray &bytes,
                                         QObject *owner);
void ReadStyleSheet(TCalendarPanel32 &page, const QByteArray &bytes);

// Writes `bytes` to `fileName` with WriteFileAtomically; throws EStreamError
// with its text naming the file and the reason, leaving an earlier file as
// it was.
void WriteFileReplacing(const QString &fileName, const QByteArray &bytes);
// The whole file; throws EStreamError ("Cannot open file ...").
QByteArray ReadWholeDocumentFile(const QString &fileName);
