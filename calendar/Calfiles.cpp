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

TStyleFont captureFont(const TFont &f)
{
    return {f.Name(), f.Size(), f.Style(), f.Color()};
}

void applyFont(TFont &f, const TStyleFont &s)
{
    TFont n(f);
    n.OnChange = nullptr;
    n.SetName(s.Name);
    n.SetSize(s.Size);
    n.SetStyle(s.Style);
    n.SetColor(s.Color);
    f.Assign(n);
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
    while (MarginToHundredths(inches) < hundredths)
        inches = std::nextafter(inches, std::numeric_limits<float>::infinity());
    return inches;
}

void WriteStyleFont(TWriter &w, const TStyleFont &f)
{
    w.AppendString(f.Name);
    w.AppendInteger(f.Size);
    w.AppendBoolean(f.Style & fsBold);
    w.AppendBoolean(f.Style & fsItalic);
    w.AppendBoolean(f.Style & fsUnderline);
    w.AppendBoolean(f.Style & fsStrikeOut);
    w.AppendInteger(f.Color);
}

TStyleFont ReadStyleFont(TReader &r)
{
    TStyleFont f;
    f.Name = r.TakeString();
    f.Size = takeRanged(r, 1, kMaxFontSize);
    f.Style = 0;
    if (r.TakeBoolean())
        f.Style |= fsBold;
    if (r.TakeBoolean())
        f.Style |= fsItalic;
    if (r.TakeBoolean())
        f.Style |= fsUnderline;
    if (r.TakeBoolean())
        f.Style |= fsStrikeOut;
    f.Color = r.TakeInteger();
    return f;
}

void WriteStyle(TWriter &w, const TCalendarPanel32::TStyleBlock &s)
{
    w.AppendInteger(s.PaperSize);
    w.AppendInteger(s.CalendarOrientation);
    w.AppendInteger(s.LeftMargin);
    w.AppendInteger(s.TopMargin);
    w.AppendInteger(s.RightMargin);
    w.AppendInteger(s.BottomMargin);
    w.AppendInteger(s.CalendarLayout);
    w.AppendInteger(s.CalendarBorder);
    w.AppendInteger(s.CalendarLineLayout);
    for (int m = 1; m <= 12; ++m)
        w.AppendString(s.MonthNames[m]);
    for (int d = 1; d <= 7; ++d)
        w.AppendString(s.DayNames[d]);
    w.AppendInteger(s.TitleBGColor);
    WriteStyleFont(w, s.TitleFont);
    w.AppendBoolean(s.TitleShowYear);
    WriteStyleFont(w, s.HeadersFont);
    w.AppendInteger(s.HeadersBorder);
    w.AppendInteger(s.HeadersStyle);
    w.AppendInteger(s.HeadersBGColor);
    WriteStyleFont(w, s.CellFont);
    w.AppendInteger(s.CellBorder);
    w.AppendInteger(s.MiniCalendarLineLayout);
    w.AppendInteger(s.MiniCalBorder);
    w.AppendInteger(s.MiniCalBGColor);
    w.AppendBoolean(s.MiniShowYear);
    WriteStyleFont(w, s.MiniTitleFont);
    WriteStyleFont(w, s.MiniHeadersFont);
    w.AppendInteger(s.MiniHeadersBGColor);
    w.AppendInteger(s.MiniHeadersStyle);
    w.AppendInteger(s.MiniHeadersBorder);
    w.AppendInteger(s.MiniCellBorder);
    WriteStyleFont(w, s.MiniCellFont);
    w.AppendInteger(s.NumberPosition);
}

TCalendarPanel32::TStyleBlock ReadStyle(TReader &r)
{
    TCalendarPanel32::TStyleBlock s;
    s.PaperSize = takeRanged(r, 0, 1);
    s.CalendarOrientation = takeRanged(r, 0, 1);
    s.LeftMargin = takeRanged(r, 0, kMaxMarginHundredths);
    s.TopMargin = takeRanged(r, 0, kMaxMarginHundredths);
    s.RightMargin = takeRanged(r, 0, kMaxMarginHundredths);
    s.BottomMargin = takeRanged(r, 0, kMaxMarginHundredths);
    s.CalendarLayout = takeRanged(r, 0, kCalendarLayoutCount - 1);
    s.CalendarBorder = takeRanged(r, cbNone, cbTopBottom);
    s.CalendarLineLayout = takeRanged(r, llFull, llCellsOnly);
    for (int m = 1; m <= 12; ++m)
        s.MonthNames[m] = r.TakeString();
    for (int d = 1; d <= 7; ++d)
        s.DayNames[d] = r.TakeString();
    s.TitleBGColor = r.TakeInteger();
    s.TitleFont = ReadStyleFont(r);
    s.TitleShowYear = r.TakeBoolean();
    s.HeadersFont = ReadStyleFont(r);
    s.HeadersBorder = takeRanged(r, cbNone, cbTopBottom);
    s.HeadersStyle = takeRanged(r, dsFirstChar, dsWhole);
    s.HeadersBGColor = r.TakeInteger();
    s.CellFont = ReadStyleFont(r);
    s.CellBorder = takeRanged(r, cbNone, cbTopBottom);
    s.MiniCalendarLineLayout = takeRanged(r, mllFull, mllMinimal);
    s.MiniCalBorder = takeRanged(r, cbNone, cbTopBottom);
    s.MiniCalBGColor = r.TakeInteger();
    s.MiniShowYear = r.TakeBoolean();
    s.MiniTitleFont = ReadStyleFont(r);
    s.MiniHeadersFont = ReadStyleFont(r);
    s.MiniHeadersBGColor = r.TakeInteger();
    s.MiniHeadersStyle = takeRanged(r, dsFirstChar, dsWhole);
    s.MiniHeadersBorder = takeRanged(r, cbNone, cbTopBottom);
    s.MiniCellBorder = takeRanged(r, cbNone, cbTopBottom);
    s.MiniCellFont = ReadStyleFont(r);
    s.NumberPosition = takeRanged(r, cnpCenter, cnpUpperRight);
    return s;
}

// --- the page's side ----------------------------------------------------------

void TCalendarPanel32::CaptureStyle(TStyleBlock &s) const
{
    s.PaperSize = m_paperSize;
    s.CalendarOrientation = m_calendarOrientation;
    s.LeftMargin = MarginToHundredths(m_leftMarginInch);
    s.TopMargin = MarginToHundredths(m_topMarginInch);
    s.RightMargin = MarginToHundredths(m_rightMarginInch);
    s.BottomMargin = MarginToHundredths(m_bottomMarginInch);
    s.CalendarLayout = m_calendarLayout;
    s.CalendarBorder = m_calendarBorder;
    s.CalendarLineLayout = m_calendarLineLayout;
    for (int m = 1; m <= 12; ++m)
        s.MonthNames[m] = GetMonthName(m);
    for (int d = 1; d <= 7; ++d)
        s.DayNames[d] = GetDayName(d);
    s.TitleBGColor = m_titleBGColor;
    s.TitleFont = captureFont(m_titleFont);
    s.TitleShowYear = m_titleShowYear;
    s.HeadersFont = captureFont(m_headersFont);
    s.HeadersBorder = m_headersBorder;
    s.HeadersStyle = m_headersStyle;
    s.HeadersBGColor = m_headersBGColor;
    s.CellFont = captureFont(m_cellFont);
    s.CellBorder = m_cellBorder;
    s.MiniCalendarLineLayout = m_miniCalendarLineLayout;
    s.MiniCalBorder = m_miniCalBorder;
    s.MiniCalBGColor = m_miniCalBGColor;
    s.MiniShowYear = m_miniShowYear;
    s.MiniTitleFont = captureFont(m_miniTitleFont);
    s.MiniHeadersFont = captureFont(m_miniHeadersFont);
    s.MiniHeadersBGColor = m_miniHeadersBGColor;
    s.MiniHeadersStyle = m_miniHeadersStyle;
    s.MiniHeadersBorder = m_miniHeadersBorder;
    s.MiniCellBorder = m_miniCellBorder;
    s.MiniCellFont = captureFont(m_miniCellFont);
    s.NumberPosition = m_numberPosition;
}

void TCalendarPanel32::ApplyStyle(const TStyleBlock &s)
{
    m_paperSize = uint8_t(s.PaperSize);
    m_calendarOrientation = TCalendarOrientation(s.CalendarOrientation);
    m_leftMarginInch = HundredthsToMargin(s.LeftMargin);
    m_topMarginInch = HundredthsToMargin(s.TopMargin);
    m_rightMarginInch = HundredthsToMargin(s.RightMargin);
    m_bottomMarginInch = HundredthsToMargin(s.BottomMargin);
    m_calendarLayout = TCalendarLayout(s.CalendarLayout);
    m_calendarBorder = TCalBorderStyle(s.CalendarBorder);
    m_calendarLineLayout = TCalendarLineLayout(s.CalendarLineLayout);
    for (int m = 1; m <= 12; ++m)
        m_monthNames[m] = s.MonthNames[m];
    for (int d = 1; d <= 7; ++d)
        m_dayNames[d] = s.DayNames[d];
    m_titleBGColor = s.TitleBGColor;
    applyFont(m_titleFont, s.TitleFont);
    m_titleShowYear = s.TitleShowYear;
    applyFont(m_headersFont, s.HeadersFont);
    m_headersBorder = TCalBorderStyle(s.HeadersBorder);
    m_headersStyle = TCalHeadersStyle(s.HeadersStyle);
    m_headersBGColor = s.HeadersBGColor;
    applyFont(m_cellFont, s.CellFont);
    m_cellBorder = TCalBorderStyle(s.CellBorder);
    m_miniCalendarLineLayout = TMiniCalendarLineLayout(s.MiniCalendarLineLayout);
    m_miniCalBorder = TCalBorderStyle(s.MiniCalBorder);
    m_miniCalBGColor = s.MiniCalBGColor;
    m_miniShowYear = s.MiniShowYear;
    applyFont(m_miniTitleFont, s.MiniTitleFont);
    applyFont(m_miniHeadersFont, s.MiniHeadersFont);
    m_miniHeadersBGColor = s.MiniHeadersBGColor;
    m_miniHeadersStyle = TCalHeadersStyle(s.MiniHeadersStyle);
    m_miniHeadersBorder = TCalBorderStyle(s.MiniHeadersBorder);
    m_miniCellBorder = TCalBorderStyle(s.MiniCellBorder);
    applyFont(m_miniCellFont, s.MiniCellFont);
    m_numberPosition = TCalendarNumberPosition(s.NumberPosition);
}

// --- writing ------------------------------------------------------------------

QByteArray CalendarDocumentBytes(const TCalendarPanel32 &page)
{
    RegisterRtfStorageClass();
    QByteArray out;
    TWriter w(out);
    TCalendarPanel32::TStyleBlock style;
    page.CaptureStyle(style);
    w.AppendListStart();
    w.AppendInteger(kDocumentVersion);
    w.AppendInteger(kKindDocument);
    WriteStyle(w, style);
    w.AppendString(page.WMFBorderFile());
    w.AppendInteger(page.MainCalDay());
    w.AppendInteger(page.MainCalMonth());
    w.AppendInteger(page.MainCalYear());
    w.AppendInteger(page.StartOfWeek());
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(page.StartTime(), hour, minute, second, msec);
    w.AppendInteger(hour);
    w.AppendInteger(minute);
    for (int i = 1; i <= TCalendarPanel32::CellCount; ++i)
        w.AppendRootComponent(static_cast<const void *>(page.CellStorage(i)), TWPRtfStorageTypeInfo());
    w.AppendString(page.UserTitle());
    w.AppendListEnd();
    w.AppendListStart();
    for (TKGraphicControl *o : page.Objects())
        w.AppendRootComponent(*o);
    w.AppendListEnd();
    return out;
}

QByteArray StyleSheetBytes(const TCalendarPanel32 &page)
{
    QByteArray out;
    TWriter w(out);
    TCalendarPanel32::TStyleBlock style;
    page.CaptureStyle(style);
    w.AppendListStart();
    w.AppendInteger(kDocumentVersion);
    w.AppendInteger(kKindStyleSheet);
    WriteStyle(w, style);
    w.AppendString(page.WMFBorderFile());
    w.AppendListEnd();
    return out;
}

void WriteFileReplacing(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    if (!WriteFileAtomically(fileName, bytes, &error))
        throw EStreamError(error);
}

QByteArray ReadWholeDocumentFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw EStreamError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(fileName)));
    QByteArray bytes;
    if (!ReadWholeFile(fileName, &bytes))
        throw EStreamError(QStringLiteral("Stream read error"));
    return bytes;
}

// --- reading ------------------------------------------------------------------

TDocumentLoadResult ReadCalendarDocument(TCalendarPanel32 &page, const QByteArray &bytes,
                                         QObject *owner)
{
    RegisterRtfStorageClass();
    TReader r(bytes);
    r.TakeListStart();
    const int version = r.TakeInteger();
    r.TakeInteger(); // the kind is not compared with anything
    const TCalendarPanel32::TStyleBlock style = ReadStyle(r);
    const QString border = version > 3 ? r.TakeString() : QString();
    const int day = takeRanged(r, 0, 31);
    const int month = takeRanged(r, 1, 12);
    const int year = takeRanged(r, 1, 9999);
    const int startOfWeek = r.TakeInteger();
    const int hour = r.TakeInteger();
    const int minute = r.TakeInteger();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    const TDateTime startTime = EncodeTime(hour, minute, 0, 0);

    // Each cell is read over its current text: a record without text
    // keeps what the cell held.
    std::array<TWPRTFTextIo, 43> cells;
    std::array<QString, 43> cellNames;
    TWPRtfStorage staging;
    for (int i = 1; i <= TCalendarPanel32::CellCount; ++i) {
        staging.SetRtfText(page.CellStorage(i)->RtfText());
        r.TakeRootComponent(static_cast<void *>(&staging), TWPRtfStorageTypeInfo());
        cells[i] = staging.RtfText();
        // Kept, so that saving again writes the same bytes.
        cellNames[i] = staging.objectName();
    }
    const bool hasTitle = version > 1;
    const QString title = hasTitle ? r.TakeString() : QString();
    r.TakeListEnd();

    // Read whole: the page takes it all.
    page.ApplyStyle(style);
    page.SetBorderFromFile(border);
    page.m_mainCalDay = day;
    page.m_mainCalMonth = month;
    page.m_mainCalYear = year;
    page.m_startOfWeek = startOfWeek;
    page.m_startTime = startTime;
    for (int i = 1; i <= TCalendarPanel32::CellCount; ++i) {
        page.CellStorage(i)->SetRtfText(cells[i]);
        page.CellStorage(i)->setObjectName(cellNames[i]);
    }
    if (hasTitle)
        page.m_userTitle = title;

    TDocumentLoadResult result;
    if (version > 2) {
        QObject *nameOwner = owner ? owner : page.Owner();
        TComponentNames &names = TComponentNames::Of(nameOwner);
        r.OnNameComponent = [&names](TReader &, void *, const TTypeInfo &, QString &name) {
            const QString free = names.FirstFree(QStringLiteral("Component"), 0, 1000);
            if (!free.isEmpty())
                name = free;  // all taken: the stored name stays
        };
        // Only page objects stand in the object list, as on the clipboard.
        r.AcceptClass = [](const TTypeInfo &info) {
            return info.InheritsFrom(TKGraphicControl::StaticTypeInfo());
        };
        try {
            r.TakeListStart();
            r.TakeComponents(nameOwner, &page,
                             [&result](const TReader::TReadItem &) { ++result.ObjectsRead; });
            r.TakeListEnd();
        } catch (const std::exception &e) {
            result.ObjectsComplete = false;
            result.ObjectError = QString::fromUtf8(e.what());
        }
    }
    page.RecalcLayout(false);
    return result;
}

void ReadStyleSheet(TCalendarPanel32 &page, const QByteArray &bytes)
{
    TReader r(bytes);
    r.TakeListStart();
    const int version = r.TakeInteger();
    r.TakeInteger();
    const TCalendarPanel32::TStyleBlock style = ReadStyle(r);
    const QString border = version < 4 ? QString() : r.TakeString();
    r.TakeListEnd();
    page.ApplyStyle(style);
    page.SetBorderFromFile(border);
}

// --- the page's file operations -------------------------------------------------

void TCalendarPanel32::SaveToFile(const QString &fileName)
{
    WriteFileReplacing(fileName, CalendarDocumentBytes(*this));
}

void TCalendarPanel32::SaveStyleSheet(const QString &fileName)
{
    WriteFileReplacing(fileName, StyleSheetBytes(*this));
}

TDocumentLoadResult TCalendarPanel32::LoadFromFileEx(const QString &fileName, QObject *owner)
{
    return ReadCalendarDocument(*this, ReadWholeDocumentFile(fileName), owner);
}

bool TCalendarPanel32::LoadFromFile(const QString &fileName, QObject *owner)
{
    return LoadFromFileEx(fileName, owner).ObjectsComplete;
}

void TCalendarPanel32::LoadStyleSheet(const QString &fileName)
{
    ReadStyleSheet(*this, ReadWholeDocumentFile(fileName));
}
