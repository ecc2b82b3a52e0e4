/*
 * Implements a page object that draws one month as a calendar, on screen, into a metafile or onto
 * a report. Its setters store a value and repaint only when it changed. DrawCalendar draws the
 * shadow and works out the body, fillAttributes gathers the settings at the current zoom into one
 * record, and DrawMonth passes that record to the renderer. On pixel surfaces Paint reuses a
 * stored picture found by a key made of the settings. A new visible setting therefore has to reach
 * its setter, AssignLook, fillAttributes and lookKey.
 */
#include "objects/kcalflat.h"

#include "calendar/Calrender.h"
#include "framework/Kbasepnl.h"
#include "objects/kcalflateditor.h"
#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TPicture.h"

#include <QDate>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

// The names of one language. The rows of kNames are picked by the TFlatCalLanguage value, so they
// must stay in that order, and a new language needs its row at the matching place.
struct LanguageNames {
    const char16_t *months[12];
    const char16_t *days[7];
};

// Sunday first; "Freitag " keeps the blank it has always had.
const LanguageNames kNames[] = {
    {{u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
      u"September", u"October", u"November", u"December"},
     {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"}},
    {{u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August",
      u"September", u"Oktober", u"November", u"Dezember"},
     {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag ",
      u"Samstag"}},
    {{u"Janvier", u"Février", u"Mars", u"Avril", u"Mai", u"Juin", u"Juillet", u"Août",
      u"Septembre", u"Octobre", u"Novembre", u"Décembre"},
     {u"Dimanche", u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi", u"Samedi"}},
    {{u"Gennaio", u"Febbraio", u"Marzo", u"Aprile", u"Maggio", u"Giugno", u"Luglio",
      u"Agosto", u"Settembre", u"Ottobre", u"Novembre", u"Dicembre"},
     {u"Domenica", u"Lunedì", u"Martedì", u"Mercoledì", u"Giovedì", u"Venerdì", u"Sabato"}},
    {{u"Enero", u"Febrero", u"Marzo", u"Abril", u"Mayo", u"Junio", u"Julio", u"Agosto",
      u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"},
     {u"Domingo", u"Lunes", u"Martes", u"Miércoles", u"Jueves", u"Viernes", u"Sábado"}},
};

// Copies the settings field by field into the renderer's own record type, so a setting added to
// one record has to be added here as well. The title height and the two rectangles are not passed
// in; DrawMonth reads them back from the record after drawing.
TCalendarAttributes toRendererRecord(const TKFlatCalendarAttributes &a)
{
    TCalendarAttributes r;
    r.BodyColor = a.BodyColor;
    r.TitleColor = a.TitleColor;
    r.Month = a.Month;
    r.Year = a.Year;
    r.Day = a.Day;
    r.CalendarRect = a.CalendarRect;
    // The object has no setting for this, so the day numbers are always centred.
    r.NumberPosition = cnpCenter;
    r.StartOfWeek = a.StartOfWeek;
    // The floating calendar's styles have the renderer's values in its order.
    r.CalendarBorder = TCalBorderStyle(a.CalendarBorder);
    r.TitleFontName = a.TitleFontName;
    r.TitleFontSize = a.TitleFontSize;
    r.TitleFontStyle = a.TitleFontStyle;
    r.TitleFontColor = a.TitleFontColor;
    r.ShowYear = a.ShowYear;
    r.HeadersFontName = a.HeadersFontName;
    r.HeadersFontSize = a.HeadersFontSize;
    r.HeadersFontStyle = a.HeadersFontStyle;
    r.HeadersFontColor = a.HeadersFontColor;
    r.HeadersBorder = TCalBorderStyle(a.HeadersBorder);
    // Converted by value like the borders, so both enumerations must keep the same order.
    r.HeadersStyle = TCalHeadersStyle(a.HeadersStyle);
    r.HeadersBGColor = a.HeadersBGColor;
    r.CellFontName = a.CellFontName;
    r.CellFontSize = a.CellFontSize;
    r.CellFontStyle = a.CellFontStyle;
    r.CellFontColor = a.CellFontColor;
    r.CellBorder = TCalBorderStyle(a.CellBorder);
    r.MonthNames = a.MonthNames;
    r.DayNames = a.DayNames;
    return r;
}

// Cuts off the fraction instead of rounding: a shadow depth of 5 at zoom 1.5 gives 7, not 8.
int zoomed(int value, float zoom) { return int(value * double(zoom)); }

// One runner shared by all calendars. It starts out empty, in which case EditProperties runs the
// dialog itself.
TKFlatCalendar::TEditorRunner &editorRunner()
{
    static TKFlatCalendar::TEditorRunner runner;
    return runner;
}

const QStringList &borderNames()
{
    // Serves the three border properties in StaticTypeInfo, so a change here reaches them all.
    static const QStringList names{QStringLiteral("fcbNone"), QStringLiteral("fcbAll"),
                                   QStringLiteral("fcbTop"), QStringLiteral("fcbBottom"),
                                   QStringLiteral("fcbTopBottom")};
    return names;
}

} // namespace

void LoadLanguageNames(TFlatCalLanguage language, std::array<QString, 13> &monthNames,
                       std::array<QString, 8> &dayNames)
{
    // A language value beyond the last row falls back to English instead of reading past the
    // table.
    const LanguageNames &n = kNames[language <= fclSpanish ? language : fclEnglish];
    // The target arrays count from 1, so month 1 takes months[0] and day 1, Sunday, takes days[0].
    // Element 0 is left as it was.
    for (int m = 1; m <= 12; ++m)
        monthNames[m] = QString::fromUtf16(n.months[m - 1]);
    for (int d = 1; d <= 7; ++d)
        dayNames[d] = QString::fromUtf16(n.days[d - 1]);
}

void DrawMonth(TCanvas &canvas, TKFlatCalendarAttributes &a)
{
    // Tests the first day of the month, so a month of 0 or 13, which SetMonth stores unchecked,
    // ends up here and gets only a ground and a border.
    if (!IsValidDate(a.Year, a.Month, 1)) {
        // Kept as stored, but there is no month to lay out.
        canvas.Pen = TPen{clBlack, psSolid, 1, pmCopy};
        if (!a.Transparent) {
            canvas.SetBrush({clWhite, bsSolid, nullptr});
            canvas.FillRect(a.CalendarRect);
        }
        const TRect &c = a.CalendarRect;
        // The right and bottom of the rectangle lie just outside it, so the lines are drawn one
        // pixel further in: at 99 for a width of 100.
        DrawBorderLines(canvas, {c.Left, c.Top, c.Right - 1, c.Bottom - 1},
                        TCalBorderStyle(a.CalendarBorder));
        // Emptied so that the places from an earlier drawing do not remain in the record.
        a.TitleRect = a.DayNamesRect = TRect{};
        return;
    }
    TCalendarAttributes r = toRendererRecord(a);
    DrawFloatingMonth(canvas, r, a.Transparent);
    // The renderer worked on a local record, so its measurements are copied back for the caller.
    a.MinTitleHeight = r.MinTitleHeight;
    a.TitleRect = r.TitleRect;
    a.DayNamesRect = r.DayNamesRect;
}

// --- the object ---------------------------------------------------------------

TKFlatCalendar::TKFlatCalendar(QObject *owner)
    : TKGraphicControl(owner),
      m_titleFont(QStringLiteral("Arial"), 8),
      m_dayNameFont(QStringLiteral("Arial"), 8),
      m_cellFont(QStringLiteral("Arial"), 7)
{
    const QDate today = QDate::currentDate();
    m_month = today.month();
    m_year = today.year();
    // Hooked up after the fonts have their starting values, so setting those does not call
    // fontChanged on an object still being built.
    for (TFont *f : {&m_titleFont, &m_dayNameFont, &m_cellFont})
        f->OnChange = [this] { fontChanged(); };
}

TKFlatCalendar::~TKFlatCalendar()
{
    // Unhooked first, so nothing done to the fonts during destruction calls back into the object.
    for (TFont *f : {&m_titleFont, &m_dayNameFont, &m_cellFont})
        f->OnChange = nullptr;
}

const TTypeInfo &TKFlatCalendar::StaticTypeInfo()
{
    using C = TKFlatCalendar;
    // Built on the first call and then shared. The strings are the names under which the
    // properties are stored, so their spelling, uneven capitals included, has to stay for existing
    // documents to be read.
    static const TTypeInfo info =
        TClassBuilder<C>(QStringLiteral("TKFlatCalendar"))
            .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
            .Integer(QStringLiteral("StartOfWeek"), &C::StartOfWeek, &C::SetStartOfWeek)
            .Range(1, 7)
            .Integer(QStringLiteral("Month"), &C::Month, &C::SetMonth)
            .Integer(QStringLiteral("Year"), &C::Year, &C::SetYear)
            .Object(QStringLiteral("TitleFont"), [](C &c) { return &c.m_titleFont; }, TFontTypeInfo())
            .Object(QStringLiteral("DayNameFont"), [](C &c) { return &c.m_dayNameFont; },
                    TFontTypeInfo())
            .Object(QStringLiteral("CellFont"), [](C &c) { return &c.m_cellFont; }, TFontTypeInfo())
            .Boolean(QStringLiteral("ShowYear"), &C::ShowYear, &C::SetShowYear)
            .Color(QStringLiteral("DayNameBGColor"), &C::DayNameBGColor, &C::SetDayNameBGColor)
            .Enum(QStringLiteral("CalendarBorderStyle"), borderNames(), &C::CalendarBorderStyle,
                  &C::SetCalendarBorderStyle)
            .Enum(QStringLiteral("DayNameBorderStyle"), borderNames(), &C::DayNameBorderStyle,
                  &C::SetDayNameBorderStyle)
            .Enum(QStringLiteral("CellBorderStyle"), borderNames(), &C::CellBorderStyle,
                  &C::SetCellBorderStyle)
            .Enum(QStringLiteral("DayNameStyle"),
                  {QStringLiteral("fdsFirstChar"), QStringLiteral("fdsThreeChars"),
                   QStringLiteral("fdsWhole")},
                  &C::DayNameStyle, &C::SetDayNameStyle)
            .Color(QStringLiteral("TitleBGcolor"), &C::TitleBGcolor, &C::SetTitleBGcolor)
            .Color(QStringLiteral("Backgroundcolor"), &C::Backgroundcolor, &C::SetBackgroundcolor)
            .Color(QStringLiteral("ShadowColor"), &C::ShadowColor, &C::SetShadowColor)
            .Integer(QStringLiteral("ShadowDepth"), &C::ShadowDepth, &C::SetShadowDepth)
            .Enum(QStringLiteral("ShadowPosition"),
                  {QStringLiteral("fcpLowerRight"), QStringLiteral("fcpLowerLeft"),
                   QStringLiteral("fcpUpperRight"), QStringLiteral("fcpUpperLeft")},
                  &C::ShadowPosition, &C::SetShadowPosition)
            .Enum(QStringLiteral("Language"),
                  {QStringLiteral("fclEnglish"), QStringLiteral("fclGerman"),
                   QStringLiteral("fclFrench"), QStringLiteral("fclItalian"),
                   QStringLiteral("fclSpanish")},
                  &C::Language, &C::SetLanguage)
            .Boolean(QStringLiteral("CalTransparent"), &C::CalTransparent, &C::SetCalTransparent)
            .Build();
    return info;
}

// --- writers: store and repaint; the change notice is the caller's -------------

void TKFlatCalendar::repaint() { Invalidate(); }

// Reached through OnChange of the three fonts. Unlike the other setters, which leave the notice to
// their caller, a font change reports itself here.
void TKFlatCalendar::fontChanged()
{
    repaint();
    // A font read from a document is no change of it.
    if (!IsLoading())
        NotifyChanged();
}

namespace {
// Returns true only if the field really changed, which lets the setters skip needless repaints.
// Both arguments must have the same type, or the template does not compile.
template <class T>
bool store(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TKFlatCalendar::SetStartOfWeek(TFCDayOfWeek value)
{
    // Only 1 and 2 are accepted; any other value leaves the setting alone. The range test comes
    // first so that a refused value is never stored.
    if ((value == 1 || value == 2) && store(m_startOfWeek, value))
        repaint();
}

void TKFlatCalendar::SetMonth(int value)
{
    // There is no range check here: a month that does not exist is kept as given, and DrawMonth
    // deals with it.
    if (store(m_month, value))
        repaint();
}

void TKFlatCalendar::SetYear(int value)
{
    if (store(m_year, value))
        repaint();
}

void TKFlatCalendar::SetTitleFont(const TFont *font)
{
    // Nothing is stored or repainted here, because assigning to the object's own font leads to
    // fontChanged through OnChange. A null font is ignored.
    if (font)
        m_titleFont.Assign(*font);
}

void TKFlatCalendar::SetDayNameFont(const TFont *font)
{
    if (font)
        m_dayNameFont.Assign(*font);
}

void TKFlatCalendar::SetCellFont(const TFont *font)
{
    if (font)
        m_cellFont.Assign(*font);
}

void TKFlatCalendar::SetShowYear(bool value)
{
    if (store(m_showYear, value))
        repaint();
}

void TKFlatCalendar::SetDayNameBGColor(TColor value)
{
    if (store(m_dayNameBGColor, value))
        repaint();
}

void TKFlatCalendar::SetCalendarBorderStyle(TFlatCalBorderStyle value)
{
    if (store(m_calendarBorderStyle, value))
        repaint();
}

void TKFlatCalendar::SetDayNameBorderStyle(TFlatCalBorderStyle value)
{
    if (store(m_dayNameBorderStyle, value))
        repaint();
}

void TKFlatCalendar::SetCellBorderStyle(TFlatCalBorderStyle value)
{
    if (store(m_cellBorderStyle, value))
        repaint();
}

void TKFlatCalendar::SetDayNameStyle(TFlatCalHeadersStyle value)
{
    if (store(m_dayNameStyle, value))
        repaint();
}

void TKFlatCalendar::SetTitleBGcolor(TColor value)
{
    if (store(m_titleBGcolor, value))
        repaint();
}

void TKFlatCalendar::SetBackgroundcolor(TColor value)
{
    if (store(m_backgroundcolor, value))
        repaint();
}

void TKFlatCalendar::SetShadowColor(TColor value)
{
    if (store(m_shadowColor, value))
        repaint();
}

void TKFlatCalendar::SetShadowDepth(int value)
{
    // A depth above 10 is refused, not cut down: setting 12 keeps the old depth. Zero and negative
    // values are stored and mean no shadow, as DrawCalendar tests for a depth above 0.
    if (value <= 10 && store(m_shadowDepth, value))
        repaint();
}

void TKFlatCalendar::SetShadowPosition(TFlatShadowPosition value)
{
    if (store(m_shadowPosition, value))
        repaint();
}

void TKFlatCalendar::SetLanguage(TFlatCalLanguage value)
{
    // Only the language is stored; fillAttributes looks up the names again at each drawing.
    if (store(m_language, value))
        repaint();
}

void TKFlatCalendar::SetCalTransparent(bool value)
{
    if (store(m_calTransparent, value))
        repaint();
}

// Copies the look through the setters, so only real differences repaint. Bounds and zoom are left
// out, which lets EditProperties use it in both directions between the page object and a sample of
// another size. The change notice is left to the caller, except for the fonts.
void TKFlatCalendar::AssignLook(const TKFlatCalendar &o)
{
    SetMonth(o.Month());
    SetYear(o.Year());
    SetTitleFont(&o.TitleFont());
    SetDayNameFont(&o.DayNameFont());
    SetCellFont(&o.CellFont());
    SetDayNameBGColor(o.DayNameBGColor());
    SetTitleBGcolor(o.TitleBGcolor());
    SetBackgroundcolor(o.Backgroundcolor());
    SetCalendarBorderStyle(o.CalendarBorderStyle());
    SetDayNameBorderStyle(o.DayNameBorderStyle());
    SetCellBorderStyle(o.CellBorderStyle());
    SetShadowColor(o.ShadowColor());
    SetShadowDepth(o.ShadowDepth());
    SetShadowPosition(o.ShadowPosition());
    SetDayNameStyle(o.DayNameStyle());
    SetShowYear(o.ShowYear());
    SetStartOfWeek(o.StartOfWeek());
    SetLanguage(o.Language());
    SetCalTransparent(o.CalTransparent());
}

// --- drawing --------------------------------------------------------------------

void TKFlatCalendar::fillAttributes(const TRect &body)
{
    // The record is a member that is reused from one drawing to the next, so each setting has to
    // be written again here.
    TKFlatCalendarAttributes &a = m_attributes;
    const float z = Zoom();
    a.Transparent = m_calTransparent;
    a.BodyColor = m_backgroundcolor;
    a.TitleColor = m_titleBGcolor;
    a.Month = m_month;
    a.Year = m_year;
    a.CalendarRect = body;
    a.StartOfWeek = m_startOfWeek;
    a.CalendarBorder = m_calendarBorderStyle;
    a.TitleFontName = m_titleFont.Name();
    // The font sizes are zoomed here, while the body rectangle already comes in the object's
    // current size. At zoom 0.75 a size of 8 becomes 6 and a size of 7 becomes 5.
    a.TitleFontSize = zoomed(m_titleFont.Size(), z);
    a.TitleFontStyle = m_titleFont.Style();
    a.TitleFontColor = m_titleFont.Color();
    a.HeadersFontName = m_dayNameFont.Name();
    a.HeadersFontSize = zoomed(m_dayNameFont.Size(), z);
    a.HeadersFontStyle = m_dayNameFont.Style();
    a.HeadersFontColor = m_dayNameFont.Color();
    a.CellFontName = m_cellFont.Name();
    a.CellFontSize = zoomed(m_cellFont.Size(), z);
    a.CellFontStyle = m_cellFont.Style();
    a.CellFontColor = m_cellFont.Color();
    a.ShowYear = m_showYear;
    a.HeadersBorder = m_dayNameBorderStyle;
    a.HeadersStyle = m_dayNameStyle;
    a.HeadersBGColor = m_dayNameBGColor;
    a.CellBorder = m_cellBorderStyle;
    LoadLanguageNames(m_language, a.MonthNames, a.DayNames);
}

void TKFlatCalendar::DrawCalendar(TCanvas &canvas)
{
    const int W = Width(), H = Height();
    TRect body{0, 0, W, H};
    // A transparent calendar gets no shadow, since the shadow would show through the body, and the
    // body then fills the whole object.
    const bool shadow = m_shadowDepth > 0 && !m_calTransparent;
    if (shadow) {
        const int d = zoomed(m_shadowDepth, Zoom());
        TRect s;
        switch (m_shadowPosition) {
        // Body and shadow have the same size, each smaller than the object by d and set off from
        // each other by d. With 200 by 150 and d = 5 the body is {0, 0, 195, 145} and the shadow
        // {5, 5, 200, 150}.
        case fcpLowerRight: body = {0, 0, W - d, H - d}; s = {d, d, W, H}; break;
        case fcpLowerLeft: body = {d, 0, W, H - d}; s = {0, d, W - d, H}; break;
        case fcpUpperRight: body = {0, d, W - d, H}; s = {d, 0, W, H - d}; break;
        case fcpUpperLeft: body = {d, d, W, H}; s = {0, 0, W - d, H - d}; break;
        }
        canvas.SetBrush({m_shadowColor, bsSolid, nullptr});
        canvas.Pen = TPen{m_shadowColor, psSolid, 1, pmCopy};
        // Drawn before the body, which covers all of it but the strip along two sides. If the zoom
        // brings d down to 0, the two lie on top of each other.
        canvas.Rectangle(s.Left, s.Top, s.Right + 1, s.Bottom + 1);
    }
    fillAttributes(body);
    DrawMonth(canvas, m_attributes);
}

std::optional<TKFlatCalendar::TLookKey> TKFlatCalendar::lookKey(const QPainter *p) const
{
    // On a pixel surface the calendar is drawn once into a picture of its
    // own and copied until something it is drawn from changes.
    if (!IsPixelSurface(p, {Width(), Height()}))
        return std::nullopt;
    // Reduces a font to plain values that can be compared, so the key does not depend on the font
    // object itself.
    const auto fontKey = [](const TFont &f) {
        return std::make_tuple(f.Name(), f.Size(), int(f.Style()), f.Color(), int(f.Pitch()));
    };
    // The values are given by position and must follow the order of TLookKey. A setting that
    // affects the drawing but is missing here would leave the old picture on screen after a
    // change. The render hints belong to the key because they alter the pixels.
    return TLookKey{Width(), Height(), Zoom(), m_startOfWeek, m_month, m_year,
                    fontKey(m_titleFont), fontKey(m_dayNameFont), fontKey(m_cellFont),
                    m_showYear, m_dayNameBGColor, int(m_calendarBorderStyle),
                    int(m_dayNameBorderStyle), int(m_cellBorderStyle), int(m_dayNameStyle),
                    m_titleBGcolor, m_backgroundcolor, m_shadowColor, m_shadowDepth,
                    int(m_shadowPosition), int(m_language), m_calTransparent,
                    int(p->renderHints())};
}

// Draws the calendar into a picture of its own. The font of the target canvas is passed in so that
// the drawing starts from the same font as it would when done directly.
TDrawnLook TKFlatCalendar::makeLook(const TFont &font, int renderHints)
{
    return DrawLook({Width(), Height()}, {}, renderHints, [&](QPainter &own) {
        TCanvas ownCanvas(&own);
        ownCanvas.Font = font;
        DrawCalendar(ownCanvas);
    });
}

void TKFlatCalendar::Paint()
{
    if (IsPaintSuppressed())
        return;
    // Without a canvas there is nothing to draw the calendar on, and only the call for the
    // selection marks remains.
    if (TCanvas *canvas = DrawCanvas()) {
        if (const auto key = lookKey(canvas->Painter()))
            m_look.Get(*key, [&] { return makeLook(canvas->Font, key->renderHints); }).DrawOn(*canvas->Painter());
        else
            DrawCalendar(*canvas);
    }
    // The marks are drawn after the calendar and outside the stored picture, so selecting the
    // object does not make that picture out of date.
    DrawSelectionMarks();
}

// Returns a function that prepares the stored picture ahead of painting, or an empty one when
// painting is suppressed or there is no canvas.
std::function<void()> TKFlatCalendar::LookWork()
{
    const TCanvas *canvas = DrawCanvas();
    if (IsPaintSuppressed() || !canvas)
        return {};
    // The font is captured by copy because the function may run after the canvas has changed. The
    // object is captured by pointer and must still exist then. The leading :: is needed because
    // the member of the same name hides the free function.
    return ::LookWork(m_look, lookKey(canvas->Painter()), [this, font = canvas->Font](const TLookKey &key) {
        return makeLook(font, key.renderHints);
    });
}

// Records the calendar at its present size and zoom by calling DrawCalendar directly, so neither
// the stored picture nor the selection marks are involved.
std::unique_ptr<TMetafile> TKFlatCalendar::CreateMetafile()
{
    auto metafile = std::make_unique<TMetafile>();
    TMetafileCanvas recorder(*metafile, Width(), Height());
    DrawCalendar(recorder.Canvas());
    // Ends the recording before the metafile is handed to the caller.
    recorder.End();
    return metafile;
}

void TKFlatCalendar::PrintObject(TBaseReport &report, double xInch, double yInch)
{
    // An object without an area has nothing to record or to stretch.
    if (Width() <= 0 || Height() <= 0)
        return;
    const std::unique_ptr<TMetafile> metafile = CreateMetafile();
    const TInchRect r = PrintRect(xInch, yInch);
    report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, *metafile);
}

// --- menu and dialog ------------------------------------------------------------

void TKFlatCalendar::BuildObjectMenu(QMenu *menu)
{
    TKGraphicControl::BuildObjectMenu(menu);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Properties"), this, [this] { EditProperties(); });
}

// Sets what runs the dialog in place of exec(): it is given the editor and returns the dialog
// result. An empty runner brings exec() back.
void TKFlatCalendar::SetEditorRunner(TEditorRunner runner) { editorRunner() = std::move(runner); }

// Lets the user edit a sample inside the dialog and takes its look over on OK, so cancelling
// leaves this object untouched. The sample has the object's size with the zoom divided out: a
// width of 300 at zoom 1.5 is shown as 200.
void TKFlatCalendar::EditProperties()
{
    // The object may be deleted while the dialog is open. The pointer then turns null, and it is
    // tested before any member is used again.
    QPointer<TKFlatCalendar> alive(this);
    // Centred over the window that holds the page.
    TFlatCalendarEditor editor(DialogParent());
    TKFlatCalendar &sample = *editor.Sample();
    sample.AssignLook(*this);
    // The preview shows the calendar at zoom 1.0.
    sample.SetBounds(0, 0, int(Width() / double(Zoom())), int(Height() / double(Zoom())));
    const int result = editorRunner() ? editorRunner()(editor) : editor.exec();
    if (!alive || result != DialogKit::mrOk)
        return;
    AssignLook(sample);
    repaint();
    // Sent here because most setters used by AssignLook only repaint.
    NotifyChanged();
}
