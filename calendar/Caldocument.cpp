/*
 * Holds the state of a calendar page and tells its view about edits. A change of look stores the
 * value and raises pcLook; a change that moves things ends in RecalcLayout, which puts the date in
 * range, derives the orientation, computes m_layout again and raises pcLayout. Both go through
 * changed(), which counts the revision and calls OnChanged unless a quiet guard is alive.
 * StoreSettings and ApplyStyle leave m_layout as it was, so their callers lay the page out
 * afterwards. The border picture is chosen by orientation, so the orientation has to be settled
 * before the picture is loaded.
 */
#include "calendar/Caldocument.h"

#include "framework/ComponentStream.h"
#include "framework/KGraphc.h"
#include "framework/RtfStream.h"
#include "platform/AppDir.h"
#include "platform/ScreenInfo.h"
#include "platform/WholeFile.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

// Changes made while it lives are raised once, when it goes.
struct TQuiet {
    // The guard only counts and raises nothing itself: the code that opened it calls changed()
    // after the scope has closed. A count rather than a flag lets guards nest without the inner
    // one lifting the outer.
    int &depth;
    explicit TQuiet(int &d) : depth(d) { ++depth; }
    ~TQuiet() { --depth; }
};

} // namespace

TCalendarDocument::TCalendarDocument(QObject *parent) : QObject(parent)
{
    RegisterRtfStorageClass();
    // The spare empty document first, then the 42 cells; all unnamed, so
    // that a cell is stored without a name.
    m_emptyCell = new TWPRtfStorage(this);
    // Slot 0 stays null, so that cells carry the numbers 1..42 everywhere.
    for (int i = 1; i <= CellCount; ++i)
        m_cells[i] = new TWPRtfStorage(this);
    m_objects = new TPageObjectList(this);
    for (TFont *f : {&TitleFont(), &HeadersFont(), &CellFont(), &MiniTitleFont(),
                     &MiniHeadersFont(), &MiniCellFont()})
        f->OnChange = [this] { changed(pcLook); };
    RecalcLayout(true);
}

TCalendarDocument::~TCalendarDocument()
{
    // The view's callback goes first, so that nothing raised during the teardown reaches it. The
    // font hooks capture this document and go next, and the objects are cleared while the
    // document's members still exist.
    OnChanged = nullptr;
    for (TFont *f : {&TitleFont(), &HeadersFont(), &CellFont(), &MiniTitleFont(),
                     &MiniHeadersFont(), &MiniCellFont()})
        f->OnChange = nullptr;
    m_objects->Clear();
}

void TCalendarDocument::changed(TPageChange what)
{
    // The revision grows even under a quiet guard, so one edit may raise it by several steps.
    // Compare revisions for equality only and do not count edits by them.
    ++m_revision;
    if (m_quiet == 0 && OnChanged)
        OnChanged(what);
}

template <class T> void TCalendarDocument::storeLook(T &field, const T &value)
{
    if (value == field)
        return;
    field = value;
    changed(pcLook);
}

template <class T> void TCalendarDocument::storeLayout(T &field, const T &value)
{
    if (value == field)
        return;
    field = value;
    // RecalcLayout raises pcLayout itself, so no change is raised here.
    RecalcLayout(false);
}

// --- settings as a whole ---------------------------------------------------------

void TCalendarDocument::StoreSettings(const TCalendarSettings &settings)
{
    {
        // Copying the settings writes the six hooked fonts too; the guard keeps any change they
        // raise from reaching the view while the settings are half copied. The one pcLook below
        // stands for all of it.
        const TQuiet quiet(m_quiet);
        m_settings = settings;
    }
    changed(pcLook);
}

void TCalendarDocument::ApplyStyle(const TCalendarStyle &style)
{
    // Only the style is replaced: the date, user title, start of week, start time and border name
    // lie outside it and stay.
    TCalendarSettings s = m_settings;
    s.Style = style;
    StoreSettings(s);
}

void TCalendarDocument::AssignSettings(const TCalendarSettings &source)
{
    if (&source == &m_settings)
        return;
    // The line layouts and the border go through their writers below.
    TCalendarSettings s = source;
    // The own line layouts are put back into the copy because their writers return early on an
    // equal value. If they were copied here, the writers below would see no difference and would
    // not apply the new layout's line styles. Where source and page already agree, the page keeps
    // its own line styles.
    const TCalendarStyle &own = m_settings.Style;
    KeepOwnLineStyles(s.Style, own);
    s.Style.CalendarLineLayout = own.CalendarLineLayout;
    s.Style.MiniCalendarLineLayout = own.MiniCalendarLineLayout;
    s.WMFBorderFile = m_settings.WMFBorderFile;
    StoreSettings(s);
    SetCalendarLineLayout(source.Style.CalendarLineLayout);
    SetMiniCalendarLineLayout(source.Style.MiniCalendarLineLayout);
    // The border's writer loads the picture of the copied orientation.
    SetWMFBorderFile(source.WMFBorderFile);
    RecalcLayout(false);
}

bool TCalendarDocument::SameSettings(const TCalendarSettings &other) const
{
    return ::SameSettings(m_settings, other);
}

void TCalendarDocument::ResetToDefaults()
{
    TCalendarStyle &s = m_settings.Style;
    s.PaperSize = 0;
    SetUserTitle(QString());
    // Written straight into the field, past the writer: the orientation and the small months' font
    // sizes follow from it in the RecalcLayout(true) that ends this method.
    s.CalendarLayout = loFCMinisInTitleLS;
    m_settings.StartOfWeek = 1;
    LoadLocaleNames(s);
    const QDate today = QDate::currentDate();
    m_settings.MainCalDay = today.day();
    m_settings.MainCalMonth = today.month();
    m_settings.MainCalYear = today.year();
    s.TitleBGColor = clWhite;
    s.HeadersBGColor = clWhite;
    s.MiniCalBGColor = clWhite;
    s.MiniHeadersFont.SetColor(clBlack);
    s.MiniHeadersBGColor = clWhite;
    s.MiniHeadersStyle = dsFirstChar;
    s.TitleShowYear = true;
    s.MiniShowYear = true;
    s.LeftMarginInch = s.TopMarginInch = s.RightMarginInch = s.BottomMarginInch = 0.5f;
    m_settings.StartTime = EncodeTime(8, 0, 0, 0);
    SetCalendarLineLayout(llFull);
    SetMiniCalendarLineLayout(mllBoxed);
    SetWMFBorderFile(QString());
    RecalcLayout(true);
}

// --- the writers --------------------------------------------------------------------

void TCalendarDocument::SetCalendarOrientation(TCalendarOrientation value)
{
    storeLayout(m_settings.Style.CalendarOrientation, value);
}

void TCalendarDocument::SetCalendarLayout(TCalendarLayout value)
{
    TCalendarStyle &s = m_settings.Style;
    if (value == s.CalendarLayout || int(value) >= kCalendarLayoutCount)
        return;
    s.CalendarLayout = value;
    // This must run before the border is loaded: it derives the orientation, by which BorderFile
    // picks the .wpo or the .wls picture.
    RecalcLayout(false);
    // The border of the new orientation.
    if (!m_settings.WMFBorderFile.isEmpty())
        SetWMFBorderFile(m_settings.WMFBorderFile);
}

void TCalendarDocument::SetCalendarLineLayout(TCalendarLineLayout value)
{
    if (value == m_settings.Style.CalendarLineLayout)
        return;
    ApplyLineLayout(m_settings.Style, value);
    changed(pcLook);
}

void TCalendarDocument::SetMiniCalendarLineLayout(TMiniCalendarLineLayout value)
{
    if (value == m_settings.Style.MiniCalendarLineLayout)
        return;
    ApplyMiniLineLayout(m_settings.Style, value);
    changed(pcLook);
}

void TCalendarDocument::SetTitleBGColor(TColor v) { storeLook(m_settings.Style.TitleBGColor, v); }
void TCalendarDocument::SetHeadersBGColor(TColor v) { storeLook(m_settings.Style.HeadersBGColor, v); }
void TCalendarDocument::SetMiniHeadersBGColor(TColor v) { storeLook(m_settings.Style.MiniHeadersBGColor, v); }
void TCalendarDocument::SetMiniCalBGColor(TColor v) { storeLook(m_settings.Style.MiniCalBGColor, v); }
void TCalendarDocument::SetCalendarBorder(TCalBorderStyle v) { storeLook(m_settings.Style.CalendarBorder, v); }
void TCalendarDocument::SetHeadersBorder(TCalBorderStyle v) { storeLook(m_settings.Style.HeadersBorder, v); }
void TCalendarDocument::SetCellBorder(TCalBorderStyle v) { storeLook(m_settings.Style.CellBorder, v); }
void TCalendarDocument::SetMiniCalBorder(TCalBorderStyle v) { storeLook(m_settings.Style.MiniCalBorder, v); }
void TCalendarDocument::SetMiniHeadersBorder(TCalBorderStyle v) { storeLook(m_settings.Style.MiniHeadersBorder, v); }
void TCalendarDocument::SetMiniCellBorder(TCalBorderStyle v) { storeLook(m_settings.Style.MiniCellBorder, v); }
void TCalendarDocument::SetMiniShowYear(bool v) { storeLook(m_settings.Style.MiniShowYear, v); }
void TCalendarDocument::SetTitleShowYear(bool v) { storeLook(m_settings.Style.TitleShowYear, v); }
void TCalendarDocument::SetHeadersStyle(TCalHeadersStyle v) { storeLook(m_settings.Style.HeadersStyle, v); }
void TCalendarDocument::SetMiniHeadersStyle(TCalHeadersStyle v) { storeLook(m_settings.Style.MiniHeadersStyle, v); }
void TCalendarDocument::SetNumberPosition(TCalendarNumberPosition v) { storeLook(m_settings.Style.NumberPosition, v); }
void TCalendarDocument::SetStartOfWeek(int v) { storeLook(m_settings.StartOfWeek, v); }
void TCalendarDocument::SetUserTitle(const QString &v) { storeLook(m_settings.UserTitle, v); }

void TCalendarDocument::SetLeftMarginInch(float v) { storeLayout(m_settings.Style.LeftMarginInch, v); }
void TCalendarDocument::SetTopMarginInch(float v) { storeLayout(m_settings.Style.TopMarginInch, v); }
void TCalendarDocument::SetRightMarginInch(float v) { storeLayout(m_settings.Style.RightMarginInch, v); }
void TCalendarDocument::SetBottomMarginInch(float v) { storeLayout(m_settings.Style.BottomMarginInch, v); }
void TCalendarDocument::SetPaperSize(uint8_t v) { storeLayout(m_settings.Style.PaperSize, v); }

void TCalendarDocument::SetStartTime(TDateTime value)
{
    // Only the time of day matters; anything else would make no hour labels.
    if (!std::isfinite(value) || value < 0)
        value = 0;
    storeLayout(m_settings.StartTime, value);
}

void TCalendarDocument::SetMainCalDay(int value)
{
    // The upper limit depends on the month and year already stored, so set those first: day 31
    // given while April is stored becomes 30.
    value = std::clamp(value, 0, DaysInMonth(m_settings.MainCalYear, m_settings.MainCalMonth));
    storeLayout(m_settings.MainCalDay, value);
}

void TCalendarDocument::SetMainCalMonth(int value)
{
    // The day is not checked here, but normaliseDate cuts it on the way through RecalcLayout: 31
    // January moved to month 2 becomes 28 or 29, and going back to month 1 does not restore 31.
    storeLayout(m_settings.MainCalMonth, std::clamp(value, 1, 12));
}

void TCalendarDocument::SetMainCalYear(int value)
{
    storeLayout(m_settings.MainCalYear, std::clamp(value, 1, 9999));
}

void TCalendarDocument::normaliseDate()
{
    TCalendarSettings &s = m_settings;
    s.MainCalMonth = std::clamp(s.MainCalMonth, 1, 12);
    s.MainCalYear = std::clamp(s.MainCalYear, 1, 9999);
    // The day comes last, since its limit needs a month and year that are already in range.
    s.MainCalDay = std::clamp(s.MainCalDay, 0, DaysInMonth(s.MainCalYear, s.MainCalMonth));
}

void TCalendarDocument::SetFont(TFont &own, const TFont *font)
{
    if (!font)
        return;
    // The document keeps its own font; the caller keeps the one it passed.
    own.Assign(*font);
    // Assign raises the font's change, except when handed the font itself.
    changed(pcLook);
}

void TCalendarDocument::SetMiniFontSizes(int size)
{
    {
        // Each font resized here would otherwise raise a change of its own.
        const TQuiet quiet(m_quiet);
        ::SetMiniFontSizes(m_settings.Style, size);
    }
    changed(pcLook);
}

// --- names ----------------------------------------------------------------------------

QString TCalendarDocument::GetMonthName(int index) const
{
    return index >= 1 && index <= 12 ? m_settings.Style.MonthNames[index] : QString();
}

void TCalendarDocument::SetMonthName(int index, const QString &text)
{
    // Names ask for no drawing of their own, but what is drawn differs.
    if (index >= 1 && index <= 12) {
        m_settings.Style.MonthNames[index] = text;
        ++m_revision;
    }
}

QString TCalendarDocument::GetDayName(int index) const
{
    return index >= 1 && index <= 7 ? m_settings.Style.DayNames[index] : QString();
}

void TCalendarDocument::SetDayName(int index, const QString &text)
{
    if (index >= 1 && index <= 7) {
        m_settings.Style.DayNames[index] = text;
        ++m_revision;
    }
}

int TCalendarDocument::LayoutKind() const
{
    switch (m_settings.Style.CalendarLayout) {
    case loWeek: return 2;
    case lo2Week: return 3;
    case loDay10: return 4;
    case loDay15: return 5;
    // This leans on the order of the enum: layouts up to loFC12AfterLS count as month pages, and
    // any later one not named above as a page of small months.
    default: return m_settings.Style.CalendarLayout <= loFC12AfterLS ? 0 : 1;
    }
}

// --- layout -----------------------------------------------------------------------------

void TCalendarDocument::RecalcLayout(bool resetMiniFonts)
{
    normaliseDate();
    TCalendarStyle &s = m_settings.Style;
    const int layout = int(s.CalendarLayout);
    // Up to 17 the layouts alternate, even for portrait and odd for landscape: 4 is portrait, 5 is
    // landscape. From 18 on they are all portrait. A new layout has to fit this numbering and the
    // font ranges below.
    s.CalendarOrientation = (layout <= 17 && layout % 2 == 1) ? coLandscape : coPortrait;
    if (resetMiniFonts) {
        // The guard ends with this block, so the font changes are covered by the single pcLayout
        // below. Layouts 0, 1 and those above 17 match no range and keep their sizes.
        const TQuiet quiet(m_quiet);
        if (layout >= 2 && layout <= 7)
            ::SetMiniFontSizes(s, 10);
        else if (layout >= 8 && layout <= 11)
            ::SetMiniFontSizes(s, 18);
        else if (layout == 12 || layout == 13)
            ::SetMiniFontSizes(s, 12);
        else if (layout == 14 || layout == 15)
            ::SetMiniFontSizes(s, 10);
        else if (layout == 16 || layout == 17)
            ::SetMiniFontSizes(s, 8);
    }
    // BorderDrawn() goes into the layout, so a border's name and picture must be settled before
    // this runs; both border writers call RecalcLayout last for that reason.
    m_layout = LayoutPage(m_settings, BorderDrawn(), ScreenPixelsPerInch(), m_layout);
    changed(pcLayout);
}

TPageGeometry TCalendarDocument::ScreenGeometry(double zoom) const
{
    return ::ScreenGeometry(m_settings, m_layout, zoom);
}

TPageGeometry TCalendarDocument::ReportGeometry(TBaseReport &report, double xInch, double yInch) const
{
    return ::ReportGeometry(m_settings, m_layout, report, xInch, yInch);
}

// --- the page border ---------------------------------------------------------------------

bool TCalendarDocument::IsBareBorderName(const QString &name)
{
    // The name becomes part of a file name under "Borders", and it may come from a document. The
    // test for two dots is broad: "a..b" is refused as well as "..".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    return true;
}

QString TCalendarDocument::BorderFile(const QString &name, TCalendarOrientation orientation)
{
    return FindDataFile(QStringLiteral("Borders"),
                        name + (orientation == coPortrait ? QStringLiteral(".wpo") : QStringLiteral(".wls")));
}

bool TCalendarDocument::loadBorderMetafile(const QString &path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes) || bytes.isEmpty())
        return false;
    auto metafile = std::make_unique<TMetafile>();
    if (!metafile->LoadFromBytes(bytes))
        return false;
    // The old picture is replaced only once the new one has loaded. On failure it is still held,
    // and the caller decides whether to drop it.
    m_borderMetafile = std::move(metafile);
    return true;
}

bool TCalendarDocument::BorderDrawn() const
{
    // The name has to be checked too, because clearing the border empties only the name and may
    // leave the last picture held.
    return !m_settings.WMFBorderFile.isEmpty() && m_borderMetafile && !m_borderMetafile->Empty();
}

void TCalendarDocument::SetWMFBorderFile(const QString &name)
{
    QString &border = m_settings.WMFBorderFile;
    if (name.isEmpty()) {
        border.clear();
    } else if (IsBareBorderName(name)) {
        // The file is looked up before anything is stored, so a missing one leaves name and
        // picture alone. SetCalendarLayout passes the stored name itself, which makes name and
        // border the same string: do not read name after border has been cleared.
        const QString file = BorderFile(name, m_settings.Style.CalendarOrientation);
        if (!file.isEmpty()) {
            border = name;
            if (!loadBorderMetafile(file)) {
                border.clear();
                m_borderMetafile.reset();
            }
        }
    }
    RecalcLayout(false);
}

void TCalendarDocument::SetBorderFromFile(const QString &name)
{
    QString &border = m_settings.WMFBorderFile;
    if (name.isEmpty() || !IsBareBorderName(name)) {
        border.clear();
    } else {
        // The name is stored before the file is looked up, so a document saved again keeps its
        // border name even where the picture is missing. Dropping the old picture then keeps it
        // from being drawn under the new name.
        border = name;
        const QString file = BorderFile(name, m_settings.Style.CalendarOrientation);
        if (file.isEmpty() || !loadBorderMetafile(file))
            m_borderMetafile.reset();
    }
    RecalcLayout(false);
}

// --- day cells ------------------------------------------------------------------------------

TWPRtfStorage *TCalendarDocument::CellStorage(int index) const
{
    return index >= 1 && index <= CellCount ? m_cells[index] : nullptr;
}

TWPRTFTextIo *TCalendarDocument::GetCellRtf(int index)
{
    TWPRtfStorage *cell = CellStorage(index);
    // Writing through this pointer bypasses changed(); SetCellRtf is the way that counts the
    // revision and raises pcCells.
    return cell ? &cell->RtfText() : nullptr;
}

void TCalendarDocument::SetCellRtf(int index, const TWPRTFTextIo &source)
{
    TWPRtfStorage *cell = CellStorage(index);
    if (!cell)
        return;
    cell->SetRtfText(source);
    changed(pcCells);
}

void TCalendarDocument::ClearCellTexts()
{
    // The cells are written directly and not through SetCellRtf, so that the view hears of one
    // change and not of 42.
    for (int i = 1; i <= CellCount; ++i)
        m_cells[i]->SetRtfText(m_emptyCell->RtfText());
    changed(pcCells);
}

bool TCalendarDocument::HasCellContents() const
{
    for (int i = 1; i <= CellCount; ++i)
        if (!m_cells[i]->IsEmpty())
            return true;
    return false;
}

// --- page objects ------------------------------------------------------------------------------

bool TCalendarDocument::HasSuperText() const
{
    const TTypeInfo *super = FindClass(QStringLiteral("TKSuperText"));
    // With no class registered under that name the answer is no.
    if (!super)
        return false;
    const QList<TKGraphicControl *> &objects = m_objects->Objects();
    // The index is signed, so that an empty list starts at -1 and the loop does not run.
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        const TTypeInfo *info = TypeInfoOf(*objects[i]);
        if (info && info->InheritsFrom(*super))
            return true;
    }
    return false;
}
