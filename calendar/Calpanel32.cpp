#include "calendar/Calpanel32.h"

#include "framework/RtfStream.h"
#include "platform/AppDir.h"
#include "platform/TPicture.h"
#include "platform/ScreenInfo.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A margin plus an inset or a strip width, held as single precision the
// way the page stores its inches.
float inchSum(float a, double b) { return float(double(a) + b); }

constexpr float kBorderInset = 0.47f;

std::map<TLPanelState, TPageObjectKind> &objectKinds()
{
    static std::map<TLPanelState, TPageObjectKind> kinds;
    return kinds;
}

// Rectangles that can take text: at least one pixel each way.
bool isTextBox(const TRect &r)
{
    return r.Right > r.Left && r.Bottom > r.Top;
}

// Keeps the painting guard honest when a drawing step fails.
struct GuardFlag {
    bool &flag;
    explicit GuardFlag(bool &f) : flag(f) { flag = true; }
    ~GuardFlag() { flag = false; }
};

} // namespace

void RegisterPageObjectKind(TLPanelState tool, TPageObjectKind kind)
{
    if (tool != psPointing)
        objectKinds()[tool] = std::move(kind);
}

void UnregisterPageObjectKind(TLPanelState tool)
{
    objectKinds().erase(tool);
}

const TPageObjectKind *FindPageObjectKind(TLPanelState tool)
{
    const auto it = objectKinds().find(tool);
    return it == objectKinds().end() ? nullptr : &it->second;
}

TCalendarPanel32::TCalendarPanel32(QWidget *parent) : TKBasePanel(parent)
{
    PaintSuppressed = false;
    PaintingNow = false;
    CreatingObject = false;
    RegisterObjectClasses();

    // The spare empty document first, then the 42 cells; all unnamed, so
    // that a cell is stored without a name.
    m_emptyCell = new TWPRtfStorage(this);
    for (int i = 1; i <= CellCount; ++i)
        m_cells[i] = new TWPRtfStorage(this);
    // The hidden renderer of the cells' texts, off to the side.
    m_cellPainter = new TWPRichText(this);
    m_cellPainter->setGeometry(1300, 0, 50, 50);
    m_cellPainter->hide();
    m_pageCanvasImage = QImage(1, 1, QImage::Format_RGB32);
    m_pageCanvasPainter = std::make_unique<QPainter>(&m_pageCanvasImage);
    m_pageCanvas = std::make_unique<TCanvas>(m_pageCanvasPainter.get());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_calendarLayout = loFullCalendar;
    m_titleFont = TFont(QStringLiteral("Times New Roman"), 26, fsBold);
    m_titleBGColor = clWhite;
    m_calendarLineLayout = llFull;
    m_headersFont = TFont(QStringLiteral("Times New Roman"), 16, fsBold);
    m_cellFont = TFont(QStringLiteral("Times New Roman"), 16, fsBold);
    m_miniTitleFont = TFont(QStringLiteral("Times New Roman"), 6, fsBold);
    m_miniHeadersFont = TFont(QStringLiteral("Times New Roman"), 8, 0, clWhite);
    m_miniCellFont = TFont(QStringLiteral("Times New Roman"), 6, 0);
    m_miniCalendarLineLayout = mllFull;
    for (TFont *f : {&m_titleFont, &m_headersFont, &m_cellFont, &m_miniTitleFont,
                     &m_miniHeadersFont, &m_miniCellFont})
        f->OnChange = [this] { FontChanged(); };

    m_leftMarginInch = m_topMarginInch = m_rightMarginInch = m_bottomMarginInch = 0.25f;

    ShowMonthCalendar = true;
    ShowMiniCalendars = false;
    IsPlanner = false;

    m_mainCalMonth = 1;
    m_mainCalYear = 1997;
    m_startOfWeek = 1;
    m_calendarBorder = cbAll;
    m_titleShowYear = true;
    m_headersBorder = cbAll;
    m_headersStyle = dsThreeChars;
    m_headersBGColor = clWhite;
    m_numberPosition = cnpUpperRight;
    m_cellBorder = cbAll;
    m_miniCalBorder = cbAll;
    m_miniHeadersBorder = cbBottom;
    m_miniCellBorder = cbNone;
    m_miniShowYear = true;
    m_miniHeadersBGColor = clWhite;
    m_miniCalBGColor = clWhite;

    LoadNames();
    m_startTime = EncodeTime(8, 0, 0, 0);
    RecalcLayout(true);
}

TCalendarPanel32::~TCalendarPanel32()
{
    for (TFont *f : {&m_titleFont, &m_headersFont, &m_cellFont, &m_miniTitleFont,
                     &m_miniHeadersFont, &m_miniCellFont})
        f->OnChange = nullptr;
}

void TCalendarPanel32::RegisterObjectClasses()
{
    // The page-object classes register themselves with their tools
    // (RegisterPageObjectKind) and for streaming (RegisterClass).
    RegisterRtfStorageClass();
}

void TCalendarPanel32::FontChanged() { update(); }

void TCalendarPanel32::LoadNames()
{
    const QLocale locale;
    for (int m = 1; m <= 12; ++m)
        m_monthNames[m] = locale.monthName(m, QLocale::LongFormat);
    for (int d = 1; d <= 7; ++d)
        m_dayNames[d] = locale.dayName(d == 1 ? 7 : d - 1, QLocale::LongFormat);
}

// --- writers ----------------------------------------------------------------

void TCalendarPanel32::SetCalendarOrientation(TCalendarOrientation value)
{
    if (value == m_calendarOrientation)
        return;
    m_calendarOrientation = value;
    Relayout();
}

void TCalendarPanel32::SetCalendarLayout(TCalendarLayout value)
{
    if (value == m_calendarLayout || int(value) >= kCalendarLayoutCount)
        return;
    m_calendarLayout = value;
    Relayout();
    if (!m_wmfBorderFile.isEmpty())
        SetWMFBorderFile(m_wmfBorderFile);
}

void TCalendarPanel32::SetCalendarLineLayout(TCalendarLineLayout value)
{
    if (value == m_calendarLineLayout)
        return;
    m_calendarLineLayout = value;
    switch (value) {
    case llFull: m_calendarBorder = cbAll; m_headersBorder = cbAll; m_cellBorder = cbAll; break;
    case llHeadersAndCells:
        m_calendarBorder = cbNone; m_headersBorder = cbAll; m_cellBorder = cbAll; break;
    case llCellsOnly: m_calendarBorder = cbNone; m_headersBorder = cbNone; m_cellBorder = cbAll; break;
    }
    update();
}

void TCalendarPanel32::SetMiniCalendarLineLayout(TMiniCalendarLineLayout value)
{
    if (value == m_miniCalendarLineLayout)
        return;
    m_miniCalendarLineLayout = value;
    switch (value) {
    case mllFull:
        m_miniCalBorder = cbAll; m_miniCellBorder = cbAll; m_miniHeadersBorder = cbAll; break;
    case mllBoxed:
        m_miniCalBorder = cbAll; m_miniCellBorder = cbNone; m_miniHeadersBorder = cbTopBottom; break;
    case mllMinimal:
        m_miniCalBorder = cbNone; m_miniCellBorder = cbNone; m_miniHeadersBorder = cbTop; break;
    }
    update();
}

#define DW_REPAINT_WRITER(Name, Type, field)                                                   \
    void TCalendarPanel32::Set##Name(Type value)                                               \
    {                                                                                          \
        if (value == field)                                                                    \
            return;                                                                            \
        field = value;                                                                         \
        update();                                                                              \
    }

DW_REPAINT_WRITER(TitleBGColor, TColor, m_titleBGColor)
DW_REPAINT_WRITER(HeadersBGColor, TColor, m_headersBGColor)
DW_REPAINT_WRITER(MiniHeadersBGColor, TColor, m_miniHeadersBGColor)
DW_REPAINT_WRITER(MiniCalBGColor, TColor, m_miniCalBGColor)
DW_REPAINT_WRITER(CalendarBorder, TCalBorderStyle, m_calendarBorder)
DW_REPAINT_WRITER(HeadersBorder, TCalBorderStyle, m_headersBorder)
DW_REPAINT_WRITER(CellBorder, TCalBorderStyle, m_cellBorder)
DW_REPAINT_WRITER(MiniCalBorder, TCalBorderStyle, m_miniCalBorder)
DW_REPAINT_WRITER(MiniHeadersBorder, TCalBorderStyle, m_miniHeadersBorder)
DW_REPAINT_WRITER(MiniCellBorder, TCalBorderStyle, m_miniCellBorder)
DW_REPAINT_WRITER(MiniShowYear, bool, m_miniShowYear)
DW_REPAINT_WRITER(TitleShowYear, bool, m_titleShowYear)
DW_REPAINT_WRITER(HeadersStyle, TCalHeadersStyle, m_headersStyle)
DW_REPAINT_WRITER(MiniHeadersStyle, TCalHeadersStyle, m_miniHeadersStyle)
DW_REPAINT_WRITER(NumberPosition, TCalendarNumberPosition, m_numberPosition)
DW_REPAINT_WRITER(StartOfWeek, int, m_startOfWeek)
DW_REPAINT_WRITER(UserTitle, const QString &, m_userTitle)
#undef DW_REPAINT_WRITER

#define DW_RELAYOUT_WRITER(Name, Type, field)                                                  \
    void TCalendarPanel32::Set##Name(Type value)                                               \
    {                                                                                          \
        if (value == field)                                                                    \
            return;                                                                            \
        field = value;                                                                         \
        Relayout();                                                                            \
    }

DW_RELAYOUT_WRITER(LeftMarginInch, float, m_leftMarginInch)
DW_RELAYOUT_WRITER(TopMarginInch, float, m_topMarginInch)
DW_RELAYOUT_WRITER(RightMarginInch, float, m_rightMarginInch)
DW_RELAYOUT_WRITER(BottomMarginInch, float, m_bottomMarginInch)
DW_RELAYOUT_WRITER(PaperSize, uint8_t, m_paperSize)
#undef DW_RELAYOUT_WRITER

void TCalendarPanel32::SetStartTime(TDateTime value)
{
    // Only the time of day matters; anything else would make no hour labels.
    if (!std::isfinite(value) || value < 0)
        value = 0;
    if (value == m_startTime)
        return;
    m_startTime = value;
    Relayout();
}

void TCalendarPanel32::SetTitleFont(const TFont *font) { assignFont(m_titleFont, font); }
void TCalendarPanel32::SetHeadersFont(const TFont *font) { assignFont(m_headersFont, font); }
void TCalendarPanel32::SetCellFont(const TFont *font) { assignFont(m_cellFont, font); }
void TCalendarPanel32::SetMiniTitleFont(const TFont *font) { assignFont(m_miniTitleFont, font); }
void TCalendarPanel32::SetMiniHeadersFont(const TFont *font) { assignFont(m_miniHeadersFont, font); }
void TCalendarPanel32::SetMiniCellFont(const TFont *font) { assignFont(m_miniCellFont, font); }

void TCalendarPanel32::assignFont(TFont &own, const TFont *font)
{
    if (!font)
        return;
    // The page keeps its own font; the caller keeps the one it passed.
    own.Assign(*font);
    // Assign repaints through FontChanged, except when handed the page's
    // own font; all six writers repaint either way.
    update();
}

void TCalendarPanel32::NormaliseDate()
{
    m_mainCalMonth = std::clamp(m_mainCalMonth, 1, 12);
    m_mainCalYear = std::clamp(m_mainCalYear, 1, 9999);
    m_mainCalDay = std::clamp(m_mainCalDay, 0, DaysInMonth(m_mainCalYear, m_mainCalMonth));
}

void TCalendarPanel32::SetMainCalDay(int value)
{
    value = std::clamp(value, 0, DaysInMonth(m_mainCalYear, m_mainCalMonth));
    if (value == m_mainCalDay)
        return;
    m_mainCalDay = value;
    Relayout();
}

void TCalendarPanel32::SetMainCalMonth(int value)
{
    value = std::clamp(value, 1, 12);
    if (value == m_mainCalMonth)
        return;
    m_mainCalMonth = value;
    Relayout();
}

void TCalendarPanel32::SetMainCalYear(int value)
{
    value = std::clamp(value, 1, 9999);
    if (value == m_mainCalYear)
        return;
    m_mainCalYear = value;
    Relayout();
}

void TCalendarPanel32::SetPanelState(TLPanelState value)
{
    if (value == m_panelState)
        return;
    m_panelState = value;
    SetPointing(value == psPointing);
    setCursor(value == psPointing ? Qt::ArrowCursor : Qt::DragMoveCursor);
}

bool TCalendarPanel32::IsBareBorderName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    return true;
}

bool TCalendarPanel32::LoadBorderMetafile(const QString &path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes) || bytes.isEmpty())
        return false;
    auto metafile = std::make_unique<TMetafile>();
    if (!metafile->LoadFromBytes(bytes))
        return false;
    m_borderMetafile = std::move(metafile);
    return true;
}

QString TCalendarPanel32::BorderFile(const QString &name, TCalendarOrientation orientation)
{
    return FindDataFile(QStringLiteral("Borders"),
                        name + (orientation == coPortrait ? QStringLiteral(".wpo") : QStringLiteral(".wls")));
}

void TCalendarPanel32::SetWMFBorderFile(const QString &name)
{
    if (name.isEmpty()) {
        m_wmfBorderFile.clear();
    } else if (IsBareBorderName(name)) {
        const QString file = BorderFile(name, m_calendarOrientation);
        if (!file.isEmpty()) {
            m_wmfBorderFile = name;
            if (!LoadBorderMetafile(file)) {
                m_wmfBorderFile.clear();
                m_borderMetafile.reset();
            }
        }
    }
    RecalcLayout(false);
    update();
}

void TCalendarPanel32::SetBorderFromFile(const QString &name)
{
    if (name.isEmpty() || !IsBareBorderName(name)) {
        m_wmfBorderFile.clear();
    } else {
        m_wmfBorderFile = name;
        const QString file = BorderFile(name, m_calendarOrientation);
        if (file.isEmpty() || !LoadBorderMetafile(file))
            m_borderMetafile.reset();
    }
    RecalcLayout(false);
    update();
}

// --- names and presets ------------------------------------------------------

QString TCalendarPanel32::GetMonthName(int index) const
{
    return index >= 1 && index <= 12 ? m_monthNames[index] : QString();
}

void TCalendarPanel32::SetMonthName(int index, const QString &text)
{
    if (index >= 1 && index <= 12)
        m_monthNames[index] = text;
}

QString TCalendarPanel32::GetDayName(int index) const
{
    return index >= 1 && index <= 7 ? m_dayNames[index] : QString();
}

void TCalendarPanel32::SetDayName(int index, const QString &text)
{
    if (index >= 1 && index <= 7)
        m_dayNames[index] = text;
}

void TCalendarPanel32::SetMiniFontSizes(int size)
{
    m_miniTitleFont.SetSize(size);
    m_miniHeadersFont.SetSize(int(size * 0.8));
    m_miniCellFont.SetSize(int(size * 0.8));
}

int TCalendarPanel32::LayoutKind() const
{
    switch (m_calendarLayout) {
    case loWeek: return 2;
    case lo2Week: return 3;
    case loDay10: return 4;
    case loDay15: return 5;
    default: return m_calendarLayout <= loFC12AfterLS ? 0 : 1;
    }
}

void TCalendarPanel32::ResetToDefaults()
{
    m_paperSize = 0;
    SetUserTitle(QString());
    m_calendarLayout = loFCMinisInTitleLS;
    m_startOfWeek = 1;
    LoadNames();
    const QDate today = QDate::currentDate();
    m_mainCalDay = today.day();
    m_mainCalMonth = today.month();
    m_mainCalYear = today.year();
    m_titleBGColor = clWhite;
    m_headersBGColor = clWhite;
    m_miniCalBGColor = clWhite;
    m_miniHeadersFont.SetColor(clBlack);
    m_miniHeadersBGColor = clWhite;
    m_miniHeadersStyle = dsFirstChar;
    m_titleShowYear = true;
    m_miniShowYear = true;
    m_leftMarginInch = m_topMarginInch = m_rightMarginInch = m_bottomMarginInch = 0.5f;
    m_startTime = EncodeTime(8, 0, 0, 0);
    SetCalendarLineLayout(llFull);
    SetMiniCalendarLineLayout(mllBoxed);
    SetWMFBorderFile(QString());
    RecalcLayout(true);
}

void TCalendarPanel32::AssignSettings(const TCalendarPanel32 &source)
{
    if (&source == this)
        return;
    m_paperSize = source.m_paperSize;
    m_calendarLayout = source.m_calendarLayout;
    m_calendarOrientation = source.m_calendarOrientation;
    m_startOfWeek = source.m_startOfWeek;
    for (int m = 1; m <= 12; ++m)
        m_monthNames[m] = source.GetMonthName(m);
    for (int d = 1; d <= 7; ++d)
        m_dayNames[d] = source.GetDayName(d);
    m_mainCalDay = source.m_mainCalDay;
    m_mainCalMonth = source.m_mainCalMonth;
    m_mainCalYear = source.m_mainCalYear;
    m_titleFont.Assign(source.m_titleFont);
    m_titleBGColor = source.m_titleBGColor;
    m_headersFont.Assign(source.m_headersFont);
    m_headersBGColor = source.m_headersBGColor;
    m_headersStyle = source.m_headersStyle;
    m_cellFont.Assign(source.m_cellFont);
    m_miniCalBGColor = source.m_miniCalBGColor;
    m_miniTitleFont.Assign(source.m_miniTitleFont);
    m_miniHeadersFont.Assign(source.m_miniHeadersFont);
    m_miniHeadersBGColor = source.m_miniHeadersBGColor;
    m_miniHeadersStyle = source.m_miniHeadersStyle;
    m_miniCellFont.Assign(source.m_miniCellFont);
    m_titleShowYear = source.m_titleShowYear;
    m_miniShowYear = source.m_miniShowYear;
    m_leftMarginInch = source.m_leftMarginInch;
    m_topMarginInch = source.m_topMarginInch;
    m_rightMarginInch = source.m_rightMarginInch;
    m_bottomMarginInch = source.m_bottomMarginInch;
    m_startTime = source.m_startTime;
    SetCalendarLineLayout(source.m_calendarLineLayout);
    SetMiniCalendarLineLayout(source.m_miniCalendarLineLayout);
    SetUserTitle(source.m_userTitle);
    SetWMFBorderFile(source.m_wmfBorderFile);
    RecalcLayout(false);
}

bool TCalendarPanel32::SameFont(const TFont &a, const TFont &b)
{
    return a.Name() == b.Name() && a.Style() == b.Style() && a.Color() == b.Color() &&
           a.Size() == b.Size();
}

bool TCalendarPanel32::SameSettings(const TCalendarPanel32 &o) const
{
    if (m_paperSize != o.m_paperSize || m_calendarLayout != o.m_calendarLayout ||
        m_startOfWeek != o.m_startOfWeek || m_calendarOrientation != o.m_calendarOrientation)
        return false;
    if (m_monthNames != o.m_monthNames || m_dayNames != o.m_dayNames)
        return false;
    if (m_mainCalDay != o.m_mainCalDay || m_mainCalMonth != o.m_mainCalMonth ||
        m_mainCalYear != o.m_mainCalYear)
        return false;
    return SameFont(m_titleFont, o.m_titleFont) && m_titleBGColor == o.m_titleBGColor &&
           SameFont(m_headersFont, o.m_headersFont) && m_headersBGColor == o.m_headersBGColor &&
           m_headersStyle == o.m_headersStyle && SameFont(m_cellFont, o.m_cellFont) &&
           m_miniCalBGColor == o.m_miniCalBGColor &&
           SameFont(m_miniTitleFont, o.m_miniTitleFont) &&
           SameFont(m_miniHeadersFont, o.m_miniHeadersFont) &&
           m_miniHeadersBGColor == o.m_miniHeadersBGColor &&
           m_miniHeadersStyle == o.m_miniHeadersStyle &&
           SameFont(m_miniCellFont, o.m_miniCellFont) && m_titleShowYear == o.m_titleShowYear &&
           m_miniShowYear == o.m_miniShowYear && m_leftMarginInch == o.m_leftMarginInch &&
           m_topMarginInch == o.m_topMarginInch && m_rightMarginInch == o.m_rightMarginInch &&
           m_bottomMarginInch == o.m_bottomMarginInch && m_startTime == o.m_startTime &&
           m_calendarLineLayout == o.m_calendarLineLayout &&
           m_miniCalendarLineLayout == o.m_miniCalendarLineLayout &&
           m_userTitle == o.m_userTitle && m_wmfBorderFile == o.m_wmfBorderFile;
}

// --- geometry ---------------------------------------------------------------

int TCalendarPanel32::InchesToPixels(float inches) const
{
    return int(ScreenPixelsPerInch() * double(inches));
}

void TCalendarPanel32::ComputePageSize()
{
    const int ppi = ScreenPixelsPerInch();
    int w, h;
    if (m_paperSize == 1) {
        w = int(ppi * 8.27);
        h = int(ppi * 11.69);
    } else {
        w = int(ppi * 8.5);
        h = ppi * 11;
    }
    if (m_calendarOrientation == coLandscape)
        std::swap(w, h);
    PageWidth = w;
    PageHeight = h;
}

void TCalendarPanel32::AddMonths(int &month, int &year, int n)
{
    for (; n > 0; --n) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    for (; n < 0; ++n) {
        if (--month < 1) {
            month = 12;
            --year;
        }
    }
}

void TCalendarPanel32::LayoutMiniGrid(int rows, int columns, int firstIndex, int lastIndex,
                                      const TRect &area)
{
    if (rows <= 0 || columns <= 0)
        return;
    const int h = area.Bottom - area.Top;
    const int w = area.Right - area.Left;
    const int gy = int(h * 0.01);
    const int gx = int(w * 0.01);
    const int ch = int(double(h - (rows - 1) * gy) / rows);
    const int cw = int(double(w - (columns - 1) * gx) / columns);
    int index = firstIndex;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (index < 1 || index > 60)
                return;
            const int left = c == columns - 1 ? area.Right - cw : area.Left + c * (gx + cw);
            const int top = r == rows - 1 ? area.Bottom - ch : area.Top + r * (gy + ch);
            MiniRects[index] = {left, top, left + cw, top + ch};
            if (r * columns + c + 1 == rows * columns)
                return;
            if (++index > lastIndex)
                return;
        }
    }
}

void TCalendarPanel32::RecalcLayout(bool resetMiniFonts)
{
    NormaliseDate();

    // The border's inset only where a border is drawn.
    const float inset = BorderDrawn() ? kBorderInset : 0.0f;
    const float L = inchSum(m_leftMarginInch, inset);
    const float T = inchSum(m_topMarginInch, inset);
    const float Rm = inchSum(m_rightMarginInch, inset);
    const float B = inchSum(m_bottomMarginInch, inset);
    auto P = [this](float inches) { return InchesToPixels(inches); };

    const int layout = int(m_calendarLayout);
    m_calendarOrientation = (layout <= 17 && layout % 2 == 1) ? coLandscape : coPortrait;
    ComputePageSize();
    const int W = PageWidth, H = PageHeight;

    MarginRect = {P(m_leftMarginInch), P(m_topMarginInch), W - P(m_rightMarginInch),
                  H - P(m_bottomMarginInch)};

    ShowMonthCalendar = layout <= 7;
    ShowMiniCalendars = layout >= 2 && layout <= 17;
    IsPlanner = layout >= 18;
    if (resetMiniFonts) {
        if (layout >= 2 && layout <= 7)
            SetMiniFontSizes(10);
        else if (layout >= 8 && layout <= 11)
            SetMiniFontSizes(18);
        else if (layout == 12 || layout == 13)
            SetMiniFontSizes(12);
        else if (layout == 14 || layout == 15)
            SetMiniFontSizes(10);
        else if (layout == 16 || layout == 17)
            SetMiniFontSizes(8);
    }

    const TRect S{P(L) + 2, P(T) + 2, W - P(Rm) - 2, H - P(B) - 2};
    const int M = m_mainCalMonth, Y = m_mainCalYear;
    auto setMonths = [&](int first, int count, int fromOffset) {
        for (int i = 0; i < count; ++i) {
            int m = M, y = Y;
            AddMonths(m, y, fromOffset + i);
            MiniMonths[first + i] = {m, y};
        }
    };

    switch (m_calendarLayout) {
    case loFullCalendar:
    case LOFullCalendarLS:
    case loWeek:
    case lo2Week:
    case loDay10:
    case loDay15:
        MainCalendarRect = S;
        break;
    case loFCMinisInTitle:
    case loFCMinisInTitleLS: {
        MainCalendarRect = S;
        const TRect &C = MainCalendarRect;
        const int ppi = ScreenPixelsPerInch();
        const int Q = int(ppi * double(1.5f));
        const int e = ppi / 8;
        MiniRects[1] = {C.Left + e, C.Top + e, C.Left + Q - e, C.Top + Q - e};
        MiniRects[2] = {C.Right - Q + e, C.Top + e, C.Right - e, C.Top + Q - e};
        MiniCount = 2;
        setMonths(1, 1, -1);
        setMonths(2, 1, 1);
        break;
    }
    case loFC6Before6After:
        MainCalendarRect = {P(L) + 2, P(inchSum(T, 1.3)) + 2, W - P(Rm) - 2,
                            H - P(inchSum(B, 1.3)) - 2};
        LayoutMiniGrid(1, 6, 1, 6, {P(L) + 2, P(T) + 2, W - P(Rm) - 2, P(inchSum(T, 1.3)) - 2});
        LayoutMiniGrid(1, 6, 7, 12,
                       {P(L) + 2, H - P(inchSum(B, 1.3)) + 2, W - P(Rm) - 2, H - P(B) - 2});
        MiniCount = 12;
        setMonths(1, 6, -6);
        setMonths(7, 6, 1);
        break;
    case loFC6Before6AfterLS:
        MainCalendarRect = {P(inchSum(L, 1.3)) + 4, P(T) + 2, W - P(inchSum(Rm, 1.3)) - 4,
                            H - P(B) - 2};
        LayoutMiniGrid(6, 1, 1, 6, {P(L) + 2, P(T) + 2, P(inchSum(L, 1.3)), H - P(B) - 2});
        LayoutMiniGrid(6, 1, 7, 12,
                       {W - P(inchSum(Rm, 1.3)) + 2, P(T) + 2, W - P(Rm) - 2, H - P(B) - 2});
        MiniCount = 12;
        setMonths(1, 6, -6);
        setMonths(7, 6, 1);
        break;
    case loFC12After:
        MainCalendarRect = {P(L) + 2, P(T) + 2, W - P(Rm) - 2, H - P(inchSum(B, 2.9)) - 2};
        LayoutMiniGrid(2, 6, 1, 12,
                       {P(L) + 2, H - P(inchSum(B, 2.8)) + 2, W - P(Rm) - 2, H - P(B) - 4});
        MiniCount = 12;
        setMonths(1, 12, 1);
        break;
    case loFC12AfterLS:
        MainCalendarRect = {P(L) + 2, P(T) + 2, W - P(inchSum(Rm, 2.9)) + 8, H - P(B) - 2};
        LayoutMiniGrid(6, 2, 1, 12,
                       {W - P(inchSum(Rm, 2.8)) + 2, P(T) + 2, W - P(Rm) - 4, H - P(B) - 2});
        MiniCount = 12;
        setMonths(1, 12, 1);
        break;
    default: {
        // Pages of small months: rows x columns for portrait, swapped for landscape.
        static const int grid[5][3] = {{3, 2, 6}, {4, 3, 12}, {6, 4, 24}, {8, 6, 48}, {10, 6, 60}};
        const int g = (layout - 8) / 2;
        const bool landscape = layout % 2 == 1;
        const int rows = landscape ? grid[g][1] : grid[g][0];
        const int cols = landscape ? grid[g][0] : grid[g][1];
        LayoutMiniGrid(rows, cols, 1, grid[g][2], S);
        MiniCount = grid[g][2];
        setMonths(1, MiniCount, 0);
        break;
    }
    }

    const double zoom = Zoom();
    resize(int(W * zoom), int(H * zoom));
    update();
}

// --- drawing ----------------------------------------------------------------

TRect TCalendarPanel32::Zoomed(const TRect &r) const
{
    const double z = Zoom();
    return {int(r.Left * z), int(r.Top * z), int(r.Right * z), int(r.Bottom * z)};
}

TRect TCalendarPanel32::DeviceRect(const TBaseReport &report, const TRect &r) const
{
    const double ppi = ScreenPixelsPerInch();
    return report.InchRectToDevice(r.Left / ppi + m_printX, r.Top / ppi + m_printY,
                                   r.Right / ppi + m_printX, r.Bottom / ppi + m_printY);
}

namespace {
// The part of a renderer record that main and small calendars fill alike:
// the three fonts (at the zoom on the screen, plain points on paper), the
// three line styles and the day-name look.
struct TCalendarLook {
    const TFont &Title, &Headers, &Cell;
    TCalBorderStyle CalendarBorder, HeadersBorder, CellBorder;
    TCalHeadersStyle HeadersStyle;
    TColor HeadersBGColor;
    bool ShowYear;
};

void fillLook(TCalendarAttributes &a, const TCalendarLook &look, double zoom, bool screen)
{
    auto size = [&](const TFont &f) { return screen ? int(f.Size() * zoom) : f.Size(); };
    a.CalendarBorder = look.CalendarBorder;
    a.TitleFontName = look.Title.Name();
    a.TitleFontSize = size(look.Title);
    a.TitleFontStyle = look.Title.Style();
    a.TitleFontColor = look.Title.Color();
    a.ShowYear = look.ShowYear;
    a.HeadersFontName = look.Headers.Name();
    a.HeadersFontSize = size(look.Headers);
    a.HeadersFontStyle = look.Headers.Style();
    a.HeadersFontColor = look.Headers.Color();
    a.HeadersBorder = look.HeadersBorder;
    a.HeadersStyle = look.HeadersStyle;
    a.HeadersBGColor = look.HeadersBGColor;
    a.CellFontName = look.Cell.Name();
    a.CellFontSize = size(look.Cell);
    a.CellFontStyle = look.Cell.Style();
    a.CellFontColor = look.Cell.Color();
    a.CellBorder = look.CellBorder;
}
} // namespace

void TCalendarPanel32::FillMainAttributes(double zoom, bool screen)
{
    TCalendarAttributes &a = MainAttributes;
    a.BodyColor = clWhite;
    a.TitleColor = m_titleBGColor;
    a.Month = m_mainCalMonth;
    a.Year = m_mainCalYear;
    a.Day = std::max(1, m_mainCalDay);
    a.NumberPosition = m_numberPosition;
    a.StartOfWeek = m_startOfWeek;
    fillLook(a,
             {m_titleFont, m_headersFont, m_cellFont, m_calendarBorder, m_headersBorder,
              m_cellBorder, m_headersStyle, m_headersBGColor, m_titleShowYear},
             zoom, screen);
    a.MonthNames = m_monthNames;
    a.DayNames = m_dayNames;
}

void TCalendarPanel32::FillMiniAttributes(bool screen)
{
    TCalendarAttributes &a = MiniAttributes;
    a.BodyColor = m_miniCalBGColor;
    a.TitleColor = m_miniCalBGColor;
    a.MinTitleHeight = 0;
    a.NumberPosition = cnpCenter;
    a.StartOfWeek = m_startOfWeek;
    fillLook(a,
             {m_miniTitleFont, m_miniHeadersFont, m_miniCellFont, m_miniCalBorder,
              m_miniHeadersBorder, m_miniCellBorder, m_miniHeadersStyle, m_miniHeadersBGColor,
              m_miniShowYear},
             Zoom(), screen);
    a.MonthNames = m_monthNames;
    a.DayNames = m_dayNames;
}

bool TCalendarPanel32::BorderDrawn() const
{
    return !m_wmfBorderFile.isEmpty() && m_borderMetafile && !m_borderMetafile->Empty();
}

void TCalendarPanel32::PaintBorder(QImage &bitmap)
{
    if (!BorderDrawn())
        return;
    const TRect r = Zoomed(MarginRect);
    if (!isTextBox(r))
        return;
    QPainter p(&bitmap);
    m_borderMetafile->Draw(p, QRectF(r.Left, r.Top, r.Width(), r.Height()));
}

void TCalendarPanel32::PaintCellTexts(QImage &bitmap, TCalendarLayout layout)
{
    const bool month = layout <= loFC12AfterLS;
    const bool week = layout == loWeek || layout == lo2Week;
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_cellPainter->SetZooming(int(Zoom() * 100));
    if (month)
        m_cellPainter->SetPaintOptions(0);
    for (int i = 1; i <= CellCount; ++i) {
        const TRect r = MainAttributes.Cells[i].rFree;
        // An empty or inverted box (a large cell font in a small cell)
        // has no room for text.
        if (!isTextBox(r))
            continue;
        const TWPRtfStorage *cell = m_cells[i];
        if (week && cell->IsEmpty())
            continue;
        // The text is laid out one pixel wider and higher than the box it
        // shows in, as the cell's own bitmap is.
        const int w = r.Right - r.Left + 1;
        const int h = r.Bottom - r.Top + 1;
        p.fillRect(r.ToQRect(), Qt::white);
        if (cell->RtfText().Data().isEmpty())
            continue;
        m_cellPainter->SetRtfText(cell->RtfText());
        p.save();
        p.setClipRect(r.ToQRect());
        p.translate(r.Left, r.Top);
        p.scale(double(r.Width()) / w, double(r.Height()) / h);
        m_cellPainter->PaintTo(p, QRectF(0, 0, w, h));
        p.restore();
    }
}

void TCalendarPanel32::PrintBorder(TBaseReport &report, const TRect &marginDevice)
{
    if (!m_borderMetafile || m_borderMetafile->Empty() || !isTextBox(marginDevice))
        return;
    report.StretchDrawDevice(marginDevice, *m_borderMetafile);
}

void TCalendarPanel32::PrintCellTexts(TBaseReport &report)
{
    // Each text is laid out in the box it had on the screen, at the
    // screen's zoom, and that picture is stretched into the printed cell:
    // paper shows the screen's line breaks. A cell the screen has not
    // laid out takes the first cell's box.
    m_cellPainter->SetPaintOptions(4);
    for (int i = 1; i <= CellCount; ++i) {
        const TRect r = MainAttributes.Cells[i].rFree;
        if (!isTextBox(r) || m_cells[i]->IsEmpty())
            continue;
        const TRect &screen = m_screenCellBoxes[i];
        int w = CellPrintRect.Right - 5 - CellPrintRect.Left + 1;
        int h = CellPrintRect.Bottom - 5 - CellPrintRect.Top + 1;
        if (isTextBox(screen)) {
            w = screen.Right - screen.Left + 1;
            h = screen.Bottom - screen.Top + 1;
        }
        if (w <= 1 || h <= 1)
            continue;
        m_cellPainter->resize(w, h);
        m_cellPainter->SetRtfText(m_cells[i]->RtfText());
        const std::unique_ptr<TGraphic> m = m_cellPainter->CreateMetafile();
        if (m)
            report.StretchDrawDevice(r, *m);
    }
}

void TCalendarPanel32::PrintObjects(TBaseReport &report, double xInch, double yInch)
{
    const QList<TKGraphicControl *> objects = Objects();
    for (TKGraphicControl *o : objects)
        o->PrintObject(report, xInch, yInch);
}

void TCalendarPanel32::ClearUndrawnCells(int drawnCount)
{
    for (int i = std::max(1, drawnCount + 1); i <= CellCount; ++i) {
        TDayCell &c = MainAttributes.Cells[i];
        c.iDay = 0;
        c.rTotal = TRect{};
        c.rFree = TRect{};
    }
}

void TCalendarPanel32::PaintObjects(QImage &bitmap)
{
    QPainter p(&bitmap);
    TCanvas canvas(&p);
    const QList<TKGraphicControl *> objects = Objects();
    for (TKGraphicControl *o : objects) {
        if (!o->Visible())
            continue;
        o->PaintToCanvas(canvas, o->Left(), o->Top());
    }
}

void TCalendarPanel32::PaintMonth(QImage &bitmap)
{
    const double zoom = Zoom();
    FillMainAttributes(zoom, true);
    MainAttributes.MinTitleHeight = int(ScreenPixelsPerInch() * 1.5 * zoom);
    MainAttributes.CalendarRect = Zoomed(MainCalendarRect);
    for (int i = 1; i <= 42; ++i)
        MainAttributes.Cells[i].rFree = TRect{};
    {
        QPainter p(&bitmap);
        TCanvas canvas(&p);
        DrawMonthCalendar(canvas, MainAttributes, m_userTitle);
    }
    PaintCellTexts(bitmap, m_calendarLayout);
}

void TCalendarPanel32::PaintWeek(QImage &bitmap, int days)
{
    FillMainAttributes(Zoom(), true);
    MainAttributes.CalendarRect = Zoomed(MainCalendarRect);
    MainAttributes.PlannerDays = days;
    {
        QPainter p(&bitmap);
        TCanvas canvas(&p);
        DrawWeekPlanner(canvas, MainAttributes, m_userTitle);
    }
    PaintCellTexts(bitmap, m_calendarLayout);
}

void TCalendarPanel32::PaintDay(QImage &bitmap, int hours, TDateTime startTime)
{
    FillMainAttributes(Zoom(), true);
    MainAttributes.CalendarRect = Zoomed(MainCalendarRect);
    MainAttributes.PlannerHours = hours;
    MainAttributes.StartTime = startTime;
    for (int i = 1; i <= 42; ++i)
        MainAttributes.Cells[i].rFree = TRect{};
    {
        QPainter p(&bitmap);
        TCanvas canvas(&p);
        DrawDayPlanner(canvas, MainAttributes, m_userTitle);
    }
    PaintCellTexts(bitmap, m_calendarLayout);
}

void TCalendarPanel32::PaintMiniCalendars(QImage &bitmap)
{
    FillMiniAttributes(true);
    QPainter p(&bitmap);
    TCanvas canvas(&p);
    for (int k = 1; k <= MiniCount && k <= 60; ++k) {
        MiniAttributes.Month = MiniMonths[k].Month;
        MiniAttributes.Year = MiniMonths[k].Year;
        MiniAttributes.CalendarRect = Zoomed(MiniRects[k]);
        try {
            DrawMonthCalendar(canvas, MiniAttributes, QString());
        } catch (const EConvertError &) {
            // A small month beyond the last drawable year is left blank.
        }
    }
}

static int drawnCellCount(TCalendarLayout layout, bool showMonth)
{
    switch (layout) {
    case loWeek: return 8;
    case lo2Week: return 15;
    case loDay10: return 11;
    case loDay15: return 16;
    default: return showMonth ? TCalendarPanel32::CellCount : 0;
    }
}

void TCalendarPanel32::DrawPage(QImage &image)
{
    try {
        PaintBorder(image);
    } catch (const std::exception &) {
        // A border that cannot be drawn leaves the page without it.
    }
    ClearUndrawnCells(drawnCellCount(m_calendarLayout, ShowMonthCalendar));
    try {
        switch (m_calendarLayout) {
        case loWeek: PaintWeek(image, 7); break;
        case lo2Week: PaintWeek(image, 14); break;
        case loDay10: PaintDay(image, 10, m_startTime); break;
        case loDay15: PaintDay(image, 15, m_startTime); break;
        default:
            if (ShowMonthCalendar)
                PaintMonth(image);
            break;
        }
    } catch (const std::exception &) {
        // Settings are checked where they are set; a failure here must not
        // take the rest of the page with it.
    }
    CellPrintRect = MainAttributes.Cells[1].rFree;
    CellPrintRect.Right += 5;
    CellPrintRect.Bottom += 5;
    if (ShowMiniCalendars) {
        try {
            PaintMiniCalendars(image);
        } catch (const std::exception &) {
            // As the calendar above.
        }
    }
}

QImage TCalendarPanel32::RenderToBitmap()
{
    QImage b(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    b.fill(Qt::white);
    DrawPage(b);
    PaintObjects(b);
    return b;
}

void TCalendarPanel32::Paint(TCanvas &canvas)
{
    if (PaintingNow || PaintSuppressed || !isVisible())
        return;
    GuardFlag guard(PaintingNow);
    QImage b(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    b.fill(Qt::white);
    DrawPage(b);
    // The canvas the cell handler receives carries the cell font at the zoom.
    m_pageCanvas->Font.Assign(m_cellFont);
    m_pageCanvas->Font.OnChange = nullptr;
    m_pageCanvas->Font.SetSize(int(m_cellFont.Size() * double(Zoom())));
    m_pageCanvas->SetBrushStyle(bsSolid);
    canvas.Painter()->drawImage(0, 0, b);
}

// --- printing ---------------------------------------------------------------

void TCalendarPanel32::PrintMonth(TBaseReport &report)
{
    FillMainAttributes(1.0, false);
    MainAttributes.CalendarRect = DeviceRect(report, MainCalendarRect);
    MainAttributes.MinTitleHeight = int(report.XDPI() * 1.5);
    PrintMonthCalendar(report, MainAttributes, m_userTitle);
    PrintCellTexts(report);
}

void TCalendarPanel32::PrintWeek(TBaseReport &report, int days)
{
    FillMainAttributes(1.0, false);
    MainAttributes.CalendarRect = DeviceRect(report, MainCalendarRect);
    MainAttributes.PlannerDays = days;
    PrintWeekPlanner(report, MainAttributes, m_userTitle);
    PrintCellTexts(report);
}

void TCalendarPanel32::PrintDay(TBaseReport &report, int hours, TDateTime startTime)
{
    FillMainAttributes(1.0, false);
    MainAttributes.CalendarRect = DeviceRect(report, MainCalendarRect);
    MainAttributes.PlannerHours = hours;
    MainAttributes.StartTime = startTime;
    PrintDayPlanner(report, MainAttributes, m_userTitle);
    PrintCellTexts(report);
}

void TCalendarPanel32::PrintMiniCalendars(TBaseReport &report)
{
    FillMiniAttributes(false);
    for (int k = 1; k <= MiniCount && k <= 60; ++k) {
        MiniAttributes.Month = MiniMonths[k].Month;
        MiniAttributes.Year = MiniMonths[k].Year;
        const TRect &r = MiniRects[k];
        MiniAttributes.CalendarRect =
            DeviceRect(report, {r.Left, r.Top, r.Right + 1, r.Bottom + 1});
        try {
            PrintMonthCalendar(report, MiniAttributes, QString());
        } catch (const EConvertError &) {
        }
    }
}

void TCalendarPanel32::PrintTo(TBaseReport &report, double xInch, double yInch)
{
    // Printing works on its own copy of the records: the hit tests keep
    // the rectangles of the screen.
    struct RecordSwap {
        TCalendarPanel32 &page;
        TCalendarAttributes main, mini;
        explicit RecordSwap(TCalendarPanel32 &p) : page(p), main(p.MainAttributes), mini(p.MiniAttributes)
        {
            page.MainAttributes = page.PrintMainAttributes;
            page.MiniAttributes = page.PrintMiniAttributes;
        }
        ~RecordSwap()
        {
            page.PrintMainAttributes = page.MainAttributes;
            page.PrintMiniAttributes = page.MiniAttributes;
            page.MainAttributes = main;
            page.MiniAttributes = mini;
        }
    } swap(*this);
    for (int i = 1; i <= CellCount; ++i)
        m_screenCellBoxes[i] = swap.main.Cells[i].rFree;
    m_printX = xInch;
    m_printY = yInch;
    ClearUndrawnCells(drawnCellCount(m_calendarLayout, ShowMonthCalendar));
    const TRect marginDev = DeviceRect(report, MarginRect);
    if (BorderDrawn())
        PrintBorder(report, marginDev);
    report.SetPen(clBlack, psSolid, -1, pmCopy);
    report.SetBrush(clWhite, bsSolid);
    try {
        switch (m_calendarLayout) {
        case loWeek: PrintWeek(report, 7); break;
        case lo2Week: PrintWeek(report, 14); break;
        case loDay10: PrintDay(report, 10, m_startTime); break;
        case loDay15: PrintDay(report, 15, m_startTime); break;
        default:
            if (ShowMonthCalendar)
                PrintMonth(report);
            break;
        }
    } catch (const EConvertError &) {
        // A month the renderer cannot draw leaves the calendar off the paper.
    }
    if (ShowMiniCalendars)
        PrintMiniCalendars(report);
    PrintObjects(report, xInch, yInch);
}

// --- day cells ----------------------------------------------------------------

TWPRtfStorage *TCalendarPanel32::CellStorage(int index) const
{
    return index >= 1 && index <= CellCount ? m_cells[index] : nullptr;
}

bool TCalendarPanel32::IsPointInCell(int x, int y) const
{
    return CellAtPoint(x, y) != 0;
}

int TCalendarPanel32::CellAtPoint(int x, int y) const
{
    for (int i = 1; i <= CellCount; ++i)
        if (MainAttributes.Cells[i].rTotal.Contains(x, y))
            return i;
    return 0;
}

void TCalendarPanel32::CellEvent(int index)
{
    if (!ClickedInCellEvent || index < 1 || index > CellCount)
        return;
    const TDayCell &c = MainAttributes.Cells[index];
    // The receiver gets the cell's document; the page keeps its own slot.
    TWPRtfStorage *storage = m_cells[index];
    ClickedInCellEvent(*m_pageCanvas, c.rTotal, c.rFree, index, CellDay(index), storage);
}

void TCalendarPanel32::FireCellEventAt(int x, int y)
{
    CellEvent(CellAtPoint(x, y));
}

void TCalendarPanel32::FireCellEvent(int index)
{
    CellEvent(index);
}

void TCalendarPanel32::FirePreviousCellEvent(int index)
{
    if (index < 2 || index > CellCount)
        return;
    if (MainAttributes.Cells[index - 1].rFree != TRect{})
        CellEvent(index - 1);
}

void TCalendarPanel32::FireNextCellEvent(int index)
{
    if (index < 1 || index > CellCount - 1)
        return;
    if (MainAttributes.Cells[index + 1].rFree != TRect{})
        CellEvent(index + 1);
}

TWPRTFTextIo *TCalendarPanel32::GetCellRtf(int index)
{
    TWPRtfStorage *cell = CellStorage(index);
    return cell ? &cell->RtfText() : nullptr;
}

void TCalendarPanel32::SetCellRtf(int index, const TWPRTFTextIo &source)
{
    TWPRtfStorage *cell = CellStorage(index);
    if (!cell)
        return;
    cell->SetRtfText(source);
    update();
}

int TCalendarPanel32::CellDay(int index) const
{
    return index >= 1 && index <= CellCount ? MainAttributes.Cells[index].iDay : 0;
}

int TCalendarPanel32::CellOfDay(int day) const
{
    for (int i = 1; i <= CellCount; ++i)
        if (MainAttributes.Cells[i].iDay == day)
            return i;
    return -1;
}

QDate TCalendarPanel32::CellDate(int index) const
{
    const int day = CellDay(index);
    if (day < 1)
        return {};
    switch (LayoutKind()) {
    case 0:
        return QDate(m_mainCalYear, m_mainCalMonth, day);
    case 2:
    case 3: {
        // Row i of a week planner is the planner's first day + i - 1; the
        // "Notes" row after the days has no day.
        const int span = LayoutKind() == 2 ? 7 : 14;
        if (index > span)
            return {};
        const QDate date =
            QDate(m_mainCalYear, m_mainCalMonth, std::max(1, m_mainCalDay)).addDays(index - 1);
        return date.day() == day ? date : QDate();
    }
    default:
        return {};
    }
}

int TCalendarPanel32::CellOfDate(const QDate &date) const
{
    if (!date.isValid())
        return -1;
    for (int i = 1; i <= CellCount; ++i)
        if (CellDate(i) == date)
            return i;
    return -1;
}

void TCalendarPanel32::ClearAllCells()
{
    for (int i = 1; i <= CellCount; ++i) {
        m_cells[i]->SetRtfText(m_emptyCell->RtfText());
        MainAttributes.Cells[i].rTotal = TRect{};
        MainAttributes.Cells[i].rFree = TRect{};
    }
}

bool TCalendarPanel32::HasCellContents() const
{
    for (int i = 1; i <= CellCount; ++i)
        if (!m_cells[i]->IsEmpty())
            return true;
    return false;
}

bool TCalendarPanel32::HasDayCells() const
{
    // Visible as the page's own flag: shown unless hidden on purpose.
    const bool hidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    const int layout = m_calendarLayout;
    return !hidden && (layout <= 7 || (layout >= 18 && layout <= 21));
}

bool TCalendarPanel32::HasSuperText() const
{
    const TTypeInfo *super = FindClass(QStringLiteral("TKSuperText"));
    if (!super)
        return false;
    const QList<TKGraphicControl *> &objects = Objects();
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        const TTypeInfo *info = TypeInfoOf(*objects[i]);
        if (info && info->InheritsFrom(*super))
            return true;
    }
    return false;
}

bool TCalendarPanel32::HasObjects() const
{
    return ObjectCount() > 0;
}

// --- clicks and new objects ---------------------------------------------------

void TCalendarPanel32::Click(int x, int y)
{
    if (m_panelState != psPointing)
        return;
    const int i = CellAtPoint(x, y);
    if (MainAttributes.TitleRect.Contains(x, y) && OnClickedHeader)
        OnClickedHeader(this);
    if (MainAttributes.DayNamesRect.Contains(x, y) && OnClickedDaysArea)
        OnClickedDaysArea(this);
    if (i != 0 && (ShowMonthCalendar || IsPlanner)) {
        if (!ClickedInCellEvent || IsObjectAt(x, y))
            return;
        CellEvent(i);
        return;
    }
    if (OnClick)
        OnClick(this);
}

void TCalendarPanel32::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    m_leftDownOnPage = button == mbLeft;
    TKBasePanel::MouseDown(button, shift, x, y);
}

void TCalendarPanel32::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A click is a left press and release on the page itself.
    if (button == mbLeft && m_leftDownOnPage && rect().contains(x, y)) {
        m_leftDownOnPage = false;
        Click(x, y);
    }
    if (button == mbLeft)
        m_leftDownOnPage = false;
    TKBasePanel::MouseUp(button, shift, x, y);
}

void TCalendarPanel32::DblClick()
{
    // A double click on the page itself does nothing.
}

void TCalendarPanel32::CreateObjectInRect(const TRect &rect)
{
    if (CreatingObject)
        return;
    GuardFlag guard(CreatingObject);
    TRect r = rect;
    if (r.Right - r.Left < 25)
        r.Right = r.Left + 50;
    if (r.Bottom - r.Top < 15)
        r.Bottom = r.Top + 15;
    const TPageObjectKind *found = FindPageObjectKind(m_panelState);
    if (!found || !found->Create)
        return;
    // A copy: the edit dialog below may run code that registers kinds.
    const TPageObjectKind kind = *found;
    TKGraphicControl *object = kind.Create(Owner(), *this);
    if (!object)
        return;
    object->Loaded();
    AddObject(object, r);
    QPointer<TKGraphicControl> alive(object);
    if (kind.AfterAdd)
        kind.AfterAdd(object);
    SetScreenCursor(crDefault);
    SetPanelState(psPointing);
    if (kind.FirstEdit && alive)
        kind.FirstEdit(object);
}
