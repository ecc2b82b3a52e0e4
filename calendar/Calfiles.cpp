/*
 * Turns a calendar document or its style alone into bytes and back, and moves those bytes to and
 * from files. Values carry no names in the stream, so each reader must take them in the order its
 * writer appended them, with the version number telling which later additions are present. A
 * document is two lists: settings and cells first, page objects second. The first list is read
 * into locals and stored only when complete, while a failure in the second keeps the objects
 * already read and is reported in the result. Other failures leave as exceptions.
 */
#include "calendar/Calfiles.h"

#include "framework/ComponentNames.h"
#include "framework/KGraphc.h"
#include "framework/RtfStream.h"
#include "platform/AtomicFile.h"
#include "platform/SysUtils.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {

// The readers compare against this number: the user title is read from version 2 on, page objects
// from 3, the border name from 4. A new field needs a higher version and a check of its own, or
// older files no longer read.
constexpr int kDocumentVersion = 4;
constexpr int kKindDocument = 1;
constexpr int kKindStyleSheet = 2;
// Pages are at most 11.69 inches long: a margin beyond 4 inches is damage.
constexpr int kMaxMarginHundredths = 400;
constexpr int kMaxFontSize = 1000;

[[noreturn]] void invalidValue()
{
    throw EStreamError(QStringLiteral("Invalid property value"));
}

int takeRanged(TReader &r, int low, int high)
{
    const int v = r.TakeInteger();
    if (v < low || v > high)
        invalidValue();
    return v;
}

template <class E> E takeEnum(TReader &r, E low, E high)
{
    // The range check comes before the cast, with both ends allowed. A value added to an enum
    // after its high end is refused until the bound in ReadStyle moves too.
    return E(takeRanged(r, low, high));
}

float takeMargin(TReader &r)
{
    return HundredthsToMargin(takeRanged(r, 0, kMaxMarginHundredths));
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (!WriteFileAtomically(fileName, bytes, &error))
        throw EStreamError(error);
}

QByteArray readFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw EStreamError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(fileName)));
    QByteArray bytes;
    if (!ReadWholeFile(fileName, &bytes))
        throw EStreamError(QStringLiteral("Stream read error"));
    return bytes;
}

} // namespace

int MarginToHundredths(float inches)
{
    // The product is taken at full precision, so that the single nearest
    // to 0.29 (just below it) gives 28.
    return int(std::trunc(double(inches) * 100.0));
}

float HundredthsToMargin(int hundredths)
{
    // Many hundredths have no exact single and the nearest lies below them
    // (0.03 is 0.0299999...): nudge up to the first single that truncates
    // back to the same hundredth, so saving again never loses 0.01 inch.
    float inches = float(hundredths * 0.01);
    // For 29 the nearest single truncates to 28, so one step up gives about 0.29000002, which
    // truncates to 29. For 50 the single is exact and the loop does not run.
    while (MarginToHundredths(inches) < hundredths)
        inches = std::nextafter(inches, std::numeric_limits<float>::infinity());
    return inches;
}

void WriteFont(TWriter &w, const TFont &f)
{
    // ReadFont takes these seven values in this same order; change the two together.
    w.AppendString(f.Name());
    w.AppendInteger(f.Size());
    w.AppendBoolean(f.Style() & fsBold);
    w.AppendBoolean(f.Style() & fsItalic);
    w.AppendBoolean(f.Style() & fsUnderline);
    w.AppendBoolean(f.Style() & fsStrikeOut);
    w.AppendInteger(f.Color());
}

void ReadFont(TReader &r, TFont &f)
{
    f.SetName(r.TakeString());
    f.SetSize(takeRanged(r, 1, kMaxFontSize));
    TFontStyles style = 0;
    if (r.TakeBoolean())
        style |= fsBold;
    if (r.TakeBoolean())
        style |= fsItalic;
    if (r.TakeBoolean())
        style |= fsUnderline;
    if (r.TakeBoolean())
        style |= fsStrikeOut;
    f.SetStyle(style);
    f.SetColor(r.TakeInteger());
}

void WriteStyle(TWriter &w, const TCalendarStyle &s)
{
    // Documents and style sheets share this sequence, and ReadStyle mirrors it line by line. A
    // field added in one place only shifts everything read after it.
    w.AppendInteger(s.PaperSize);
    w.AppendInteger(s.CalendarOrientation);
    w.AppendInteger(MarginToHundredths(s.LeftMarginInch));
    w.AppendInteger(MarginToHundredths(s.TopMarginInch));
    w.AppendInteger(MarginToHundredths(s.RightMarginInch));
    w.AppendInteger(MarginToHundredths(s.BottomMarginInch));
    w.AppendInteger(s.CalendarLayout);
    w.AppendInteger(s.CalendarBorder);
    w.AppendInteger(s.CalendarLineLayout);
    for (int m = 1; m <= 12; ++m)
        w.AppendString(s.MonthNames[m]);
    for (int d = 1; d <= 7; ++d)
        w.AppendString(s.DayNames[d]);
    w.AppendInteger(s.TitleBGColor);
    WriteFont(w, s.TitleFont);
    w.AppendBoolean(s.TitleShowYear);
    WriteFont(w, s.HeadersFont);
    w.AppendInteger(s.HeadersBorder);
    w.AppendInteger(s.HeadersStyle);
    w.AppendInteger(s.HeadersBGColor);
    WriteFont(w, s.CellFont);
    w.AppendInteger(s.CellBorder);
    w.AppendInteger(s.MiniCalendarLineLayout);
    w.AppendInteger(s.MiniCalBorder);
    w.AppendInteger(s.MiniCalBGColor);
    w.AppendBoolean(s.MiniShowYear);
    WriteFont(w, s.MiniTitleFont);
    WriteFont(w, s.MiniHeadersFont);
    w.AppendInteger(s.MiniHeadersBGColor);
    w.AppendInteger(s.MiniHeadersStyle);
    w.AppendInteger(s.MiniHeadersBorder);
    w.AppendInteger(s.MiniCellBorder);
    WriteFont(w, s.MiniCellFont);
    w.AppendInteger(s.NumberPosition);
}

TCalendarStyle ReadStyle(TReader &r)
{
    // Filled as a local, so a value out of range throws before the caller's document has been
    // touched.
    TCalendarStyle s;
    s.PaperSize = uint8_t(takeRanged(r, 0, 1));
    s.CalendarOrientation = takeEnum(r, coPortrait, coLandscape);
    s.LeftMarginInch = takeMargin(r);
    s.TopMarginInch = takeMargin(r);
    s.RightMarginInch = takeMargin(r);
    s.BottomMarginInch = takeMargin(r);
    s.CalendarLayout = TCalendarLayout(takeRanged(r, 0, kCalendarLayoutCount - 1));
    s.CalendarBorder = takeEnum(r, cbNone, cbTopBottom);
    s.CalendarLineLayout = takeEnum(r, llFull, llCellsOnly);
    for (int m = 1; m <= 12; ++m)
        s.MonthNames[m] = r.TakeString();
    for (int d = 1; d <= 7; ++d)
        s.DayNames[d] = r.TakeString();
    s.TitleBGColor = r.TakeInteger();
    ReadFont(r, s.TitleFont);
    s.TitleShowYear = r.TakeBoolean();
    ReadFont(r, s.HeadersFont);
    s.HeadersBorder = takeEnum(r, cbNone, cbTopBottom);
    s.HeadersStyle = takeEnum(r, dsFirstChar, dsWhole);
    s.HeadersBGColor = r.TakeInteger();
    ReadFont(r, s.CellFont);
    s.CellBorder = takeEnum(r, cbNone, cbTopBottom);
    s.MiniCalendarLineLayout = takeEnum(r, mllFull, mllMinimal);
    s.MiniCalBorder = takeEnum(r, cbNone, cbTopBottom);
    s.MiniCalBGColor = r.TakeInteger();
    s.MiniShowYear = r.TakeBoolean();
    ReadFont(r, s.MiniTitleFont);
    ReadFont(r, s.MiniHeadersFont);
    s.MiniHeadersBGColor = r.TakeInteger();
    s.MiniHeadersStyle = takeEnum(r, dsFirstChar, dsWhole);
    s.MiniHeadersBorder = takeEnum(r, cbNone, cbTopBottom);
    s.MiniCellBorder = takeEnum(r, cbNone, cbTopBottom);
    ReadFont(r, s.MiniCellFont);
    s.NumberPosition = takeEnum(r, cnpCenter, cnpUpperRight);
    return s;
}

// --- writing ------------------------------------------------------------------

QByteArray CalendarDocumentBytes(const TCalendarDocument &doc)
{
    RegisterRtfStorageClass();
    const TCalendarSettings &s = doc.Settings();
    QByteArray out;
    TWriter w(out);
    w.AppendListStart();
    w.AppendInteger(kDocumentVersion);
    w.AppendInteger(kKindDocument);
    WriteStyle(w, s.Style);
    w.AppendString(s.WMFBorderFile);
    w.AppendInteger(s.MainCalDay);
    w.AppendInteger(s.MainCalMonth);
    w.AppendInteger(s.MainCalYear);
    w.AppendInteger(s.StartOfWeek);
    int hour = 0, minute = 0, second = 0, msec = 0;
    // Only hour and minute are stored: a start time of 8:30:45 comes back as 8:30:00.
    DecodeTime(s.StartTime, hour, minute, second, msec);
    w.AppendInteger(hour);
    w.AppendInteger(minute);
    for (int i = 1; i <= TCalendarDocument::CellCount; ++i)
        w.AppendRootComponent(static_cast<const void *>(doc.CellStorage(i)), TWPRtfStorageTypeInfo());
    w.AppendString(s.UserTitle);
    w.AppendListEnd();
    // The objects stand in a list of their own, so that the reader can fail here and still keep
    // the settings and cells.
    w.AppendListStart();
    for (TKGraphicControl *o : doc.Objects().Objects())
        w.AppendRootComponent(*o);
    w.AppendListEnd();
    return out;
}

QByteArray StyleSheetBytes(const TCalendarDocument &doc)
{
    QByteArray out;
    TWriter w(out);
    w.AppendListStart();
    w.AppendInteger(kDocumentVersion);
    w.AppendInteger(kKindStyleSheet);
    WriteStyle(w, doc.Style());
    w.AppendString(doc.Settings().WMFBorderFile);
    w.AppendListEnd();
    return out;
}

// --- reading ------------------------------------------------------------------

TDocumentLoadResult ReadCalendarDocument(TCalendarDocument &doc, const QByteArray &bytes,
                                         QObject *owner)
{
    RegisterRtfStorageClass();
    // Up to the first list's end everything goes into locals, so an exception on the way leaves
    // the document as it was.
    TReader r(bytes);
    r.TakeListStart();
    const int version = r.TakeInteger();
    r.TakeInteger(); // the kind is not compared with anything
    // Starting from the document's own settings lets a value that an older file lacks keep its
    // present state, as the user title does with version 1.
    TCalendarSettings read = doc.Settings();
    read.Style = ReadStyle(r);
    const QString border = version > 3 ? r.TakeString() : QString();
    // The day is not yet held against its month: 31 with month 2 passes here and is cut to 28 or
    // 29 when the page is laid out.
    read.MainCalDay = takeRanged(r, 0, 31);
    read.MainCalMonth = takeRanged(r, 1, 12);
    read.MainCalYear = takeRanged(r, 1, 9999);
    read.StartOfWeek = r.TakeInteger();
    const int hour = r.TakeInteger();
    const int minute = r.TakeInteger();
    // This throws EConvertError, while takeRanged throws EStreamError; a caller has to expect
    // both.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    read.StartTime = EncodeTime(hour, minute, 0, 0);

    // Each cell is read over its current text: a record without text
    // keeps what the cell held.
    std::array<TWPRTFTextIo, 43> cells;
    std::array<QString, 43> cellNames;
    TWPRtfStorage staging;
    for (int i = 1; i <= TCalendarDocument::CellCount; ++i) {
        staging.SetRtfText(doc.CellStorage(i)->RtfText());
        r.TakeRootComponent(static_cast<void *>(&staging), TWPRtfStorageTypeInfo());
        cells[i] = staging.RtfText();
        // Kept, so that saving again writes the same bytes.
        cellNames[i] = staging.objectName();
    }
    if (version > 1)
        read.UserTitle = r.TakeString();
    r.TakeListEnd();

    // Read whole: the document takes it all.
    doc.StoreSettings(read);
    // This must follow StoreSettings, which would overwrite the border name and supplies the
    // orientation the picture is chosen by. A file before version 4 gives an empty name, which
    // clears the border.
    doc.SetBorderFromFile(border);
    for (int i = 1; i <= TCalendarDocument::CellCount; ++i) {
        // Written past SetCellRtf, so no pcCells is raised; the view learns of the new texts from
        // the RecalcLayout at the end.
        doc.CellStorage(i)->SetRtfText(cells[i]);
        doc.CellStorage(i)->setObjectName(cellNames[i]);
    }

    TDocumentLoadResult result;
    if (version > 2) {
        QObject *nameOwner = owner ? owner : &doc;
        TComponentNames &names = TComponentNames::Of(nameOwner);
        // An object read is given a fresh name even if its stored one is free, so that it cannot
        // clash with names the owner already holds.
        r.OnNameComponent = [&names](TReader &, void *, const TTypeInfo &, QString &name) {
            const QString free = names.FirstFree(QStringLiteral("Component"), 0, 1000);
            if (!free.isEmpty())
                name = free;  // all taken: the stored name stays
        };
        // Only page objects stand in the object list, as on the clipboard.
        r.AcceptClass = [](const TTypeInfo &info) {
            return info.InheritsFrom(TKGraphicControl::StaticTypeInfo());
        };
        // The settings and cells are already stored, so an error here is put into the result and
        // not thrown on. ObjectsRead then tells how many objects came through.
        try {
            r.TakeListStart();
            r.TakeComponents(nameOwner, &doc.Objects(),
                             [&result](const TReader::TReadItem &) { ++result.ObjectsRead; });
            r.TakeListEnd();
        } catch (const std::exception &e) {
            result.ObjectsComplete = false;
            result.ObjectError = QString::fromUtf8(e.what());
        }
    }
    // False keeps the small months' font sizes from the file; true would replace them with the
    // layout's own.
    doc.RecalcLayout(false);
    return result;
}

void ReadStyleSheet(TCalendarDocument &doc, const QByteArray &bytes)
{
    TReader r(bytes);
    r.TakeListStart();
    const int version = r.TakeInteger();
    r.TakeInteger();
    const TCalendarStyle style = ReadStyle(r);
    const QString border = version < 4 ? QString() : r.TakeString();
    r.TakeListEnd();
    // ApplyStyle does not lay the page out; SetBorderFromFile does, so it has to come second and
    // run even for an empty name.
    doc.ApplyStyle(style);
    doc.SetBorderFromFile(border);
}

// --- files ----------------------------------------------------------------------

void WriteDocumentFile(const TCalendarDocument &doc, const QString &fileName)
{
    // The bytes are complete before the file is touched, so an error while building them leaves an
    // existing file alone.
    writeFile(fileName, CalendarDocumentBytes(doc));
}

void WriteStyleSheetFile(const TCalendarDocument &doc, const QString &fileName)
{
    writeFile(fileName, StyleSheetBytes(doc));
}

TDocumentLoadResult ReadDocumentFile(TCalendarDocument &doc, const QString &fileName, QObject *owner)
{
    // Errors in the file or its first list throw; trouble with page objects comes back only in the
    // result, so check it.
    return ReadCalendarDocument(doc, readFile(fileName), owner);
}

void ReadStyleSheetFile(TCalendarDocument &doc, const QString &fileName)
{
    ReadStyleSheet(doc, readFile(fileName));
}
