/*
 * Runs the calendar properties dialog: tabbed pages of controls whose changes go straight to a
 * preview calendar, which holds the settings being edited. FormActivate fills the controls from
 * the preview through DetermineSettings, then records the starting values that OK later compares
 * to decide on a warning. Loading is true from construction until that filling is done, and again
 * during later refills, so that controls being set by code do not write back. Changes of layout,
 * orientation and paper size all pass through LayoutListClick, which reads the controls afresh,
 * recalculates the preview and has SetButtons enable what the layout can use. The tables and
 * converters that come first use no dialog state.
 */
#include "app/Calprop.h"

#include "app/Apputil.h"
#include "app/Cpanel.h"
#include "app/Settd.h"
#include "platform/ColorButtons.h"
#include "platform/FileDialog.h"
#include "platform/FontDialog.h"
#include "platform/WhatsThis.h"
#include "ui_Calprop.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {

// A caption's position is also the index of its page in Notebook, because ShowPage uses one index
// for both. Reordering the captions alone would put pages under the wrong tabs.
const QStringList kTabCaptions = {
    QStringLiteral("Layout"),   QStringLiteral("Date"),     QStringLiteral("Fonts, Colors"),
    QStringLiteral("Mini Fonts, Colors"), QStringLiteral("Headers"), QStringLiteral("Lines"),
    QStringLiteral("Planners"), QStringLiteral("Language"), QStringLiteral("Margins"),
    QStringLiteral("Borders")};

// The index of a margin combo's row picks the value here. MarginToIndex repeats these steps as
// literals, and the inch and millimetre texts follow the same order, so a change has to be made in
// all of them.
constexpr float kMarginInches[TCalendarProperties::MarginCount] = {0.25f, 0.5f, 0.75f,
                                                                   1.0f,  1.25f, 1.5f};

// Small pictures for the buttons, drawn from SVG so that they stay sharp.
QIcon svgIcon(const char *svg)
{
    // The picture has a 32 by 32 view box and is rendered over the whole 32 by 32 pixmap, so one
    // SVG unit is one pixel here.
    QSvgRenderer renderer{QByteArray(svg)};
    QPixmap pm(32, 32);
    // A new QPixmap has undefined contents, so it is cleared first; otherwise the area around the
    // drawing would show whatever the memory held.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p);
    return QIcon(pm);
}

const char kClockSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
    "<circle cx='16' cy='16' r='13' fill='#fffbe6' stroke='#20407a' stroke-width='2.5'/>"
    "<path d='M16 8 V16 L22 19' fill='none' stroke='#20407a' stroke-width='2.5'"
    " stroke-linecap='round'/></svg>";
const char kZoomInSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
    "<circle cx='13' cy='13' r='9' fill='#eef4ff' stroke='#20407a' stroke-width='2.5'/>"
    "<path d='M19.5 19.5 L28 28' stroke='#20407a' stroke-width='4' stroke-linecap='round'/>"
    "<path d='M8.5 13 H17.5 M13 8.5 V17.5' stroke='#20407a' stroke-width='2.5'/></svg>";
const char kZoomOutSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
    "<circle cx='13' cy='13' r='9' fill='#eef4ff' stroke='#20407a' stroke-width='2.5'/>"
    "<path d='M19.5 19.5 L28 28' stroke='#20407a' stroke-width='4' stroke-linecap='round'/>"
    "<path d='M8.5 13 H17.5' stroke='#20407a' stroke-width='2.5'/></svg>";

} // namespace

// --- tables -----------------------------------------------------------------

TCalendarLayout TCalendarProperties::ItemToLayout(int item, bool landscape,
                                                  TCalendarLayout current)
{
    // Items 0 to 8 each stand for two neighbouring layouts, the even one portrait and the odd one
    // landscape. Item 4 gives 8 in portrait and 9 in landscape.
    if (item >= 0 && item <= 8)
        return TCalendarLayout(item * 2 + (landscape ? 1 : 0));
    // Items 9 to 12 have a single layout each and ignore the orientation: 9 gives 18 and 12 gives
    // 21.
    if (item >= 9 && item <= 12)
        return TCalendarLayout(item + 9);
    // No row selected (-1), or a row past the table, keeps the layout the calendar already has.
    return current;
}

// The reverse of ItemToLayout. The two must change together, as DetermineSettings selects a row
// with this one and LayoutListClick turns the row back into a layout with the other.
void TCalendarProperties::LayoutToItem(int layout, int &item, bool &landscape)
{
    // A number outside the enumeration is treated as the default layout, so item and landscape are
    // set on every path.
    if (layout < 0 || layout > int(loDay15))
        layout = int(loFCMinisInTitleLS);
    // Below 18 the pairs are taken apart again: layout 5 gives item 2 with landscape true, layout
    // 4 gives item 2 with landscape false.
    if (layout < 18) {
        item = layout / 2;
        landscape = layout % 2 == 1;
    } else {
        // Layouts from 18 on have no orientation pair, so 18 gives item 9 and landscape is
        // reported as false.
        item = layout - 9;
        landscape = false;
    }
}

// Each list starts with Sunday, whatever day the week starts on, because applyNames hands the
// first line to day 1 and the rest in order.
QStringList TCalendarProperties::LanguageDayNames(TLanguage language)
{
    switch (language) {
    case lgFrench:
        return {QStringLiteral("Dimanche"), QStringLiteral("Lundi"), QStringLiteral("Mardi"),
                QStringLiteral("Mercredi"), QStringLiteral("Jeudi"), QStringLiteral("Vendredi"),
                QStringLiteral("Samedi")};
    case lgGerman:
        // Friday carries a trailing blank in the German list.
        return {QStringLiteral("Sonntag"),  QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag "),
                QStringLiteral("Samstag")};
    case lgItalian:
        return {QStringLiteral("Domenica"), QString::fromUtf8("Luned\u00EC"),
                QString::fromUtf8("Marted\u00EC"), QString::fromUtf8("Mercoled\u00EC"),
                QString::fromUtf8("Gioved\u00EC"), QString::fromUtf8("Venerd\u00EC"),
                QStringLiteral("Sabato")};
    case lgSpanish:
        return {QStringLiteral("Domingo"),  QStringLiteral("Lunes"),  QStringLiteral("Martes"),
                QString::fromUtf8("Mi\u00E9rcoles"), QStringLiteral("Jueves"),
                QStringLiteral("Viernes"), QString::fromUtf8("S\u00E1bado")};
    // A value that is none of the known languages gets the English names, so the result has seven
    // entries in any case.
    case lgEnglish:
    default:
        return {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                QStringLiteral("Saturday")};
    }
}

// Twelve names from January on, in the order in which applyNames numbers the lines from 1. An
// unknown language gives the English list.
QStringList TCalendarProperties::LanguageMonthNames(TLanguage language)
{
    switch (language) {
    case lgFrench:
        return {QStringLiteral("Janvier"), QString::fromUtf8("F\u00E9vrier"),
                QStringLiteral("Mars"),    QStringLiteral("Avril"),
                QStringLiteral("Mai"),     QStringLiteral("Juin"),
                QStringLiteral("Juillet"), QString::fromUtf8("Ao\u00FBt"),
                QStringLiteral("Septembre"), QStringLiteral("Octobre"),
                QStringLiteral("Novembre"), QString::fromUtf8("D\u00E9cembre")};
    case lgGerman:
        return {QStringLiteral("Januar"), QStringLiteral("Februar"), QString::fromUtf8("M\u00E4rz"),
                QStringLiteral("April"),  QStringLiteral("Mai"),     QStringLiteral("Juni"),
                QStringLiteral("Juli"),   QStringLiteral("August"),  QStringLiteral("September"),
                QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    case lgItalian:
        return {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
                QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
                QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    case lgSpanish:
        return {QStringLiteral("Enero"),  QStringLiteral("Febrero"), QStringLiteral("Marzo"),
                QStringLiteral("Abril"),  QStringLiteral("Mayo"),    QStringLiteral("Junio"),
                QStringLiteral("Julio"),  QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
                QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    case lgEnglish:
    default:
        return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    }
}

float TCalendarProperties::MarginIndexToInches(int index)
{
    // An index outside the table is pulled to the nearest end, so -1 gives 0.25 inch instead of
    // reading outside the array.
    return kMarginInches[std::clamp(index, 0, MarginCount - 1)];
}

// Rounds down to the nearest step of kMarginInches: 0.6 gives index 1 (0.5 inch), anything under
// 0.5 gives 0 and 2.0 gives 5. The steps are multiples of a quarter, which a float holds exactly,
// so a margin taken from the table finds its own index again. DetermineSettings uses the result
// just for display; an in-between margin stays as it is in the preview until the user picks a row.
int TCalendarProperties::MarginToIndex(float inches)
{
    if (inches < 0.5f)
        return 0;
    if (inches < 0.75f)
        return 1;
    if (inches < 1.0f)
        return 2;
    if (inches < 1.25f)
        return 3;
    if (inches < 1.5f)
        return 4;
    return 5;
}

// Entry i names kMarginInches[i].
QStringList TCalendarProperties::MarginInchTexts()
{
    return {QString::fromUtf8("\u00BC Inch"), QString::fromUtf8("\u00BD Inch"),
            QString::fromUtf8("\u00BE Inch"), QStringLiteral("1 Inch"),
            QString::fromUtf8("1\u00BC Inch"), QString::fromUtf8("1\u00BD Inch")};
}

// The same margins rounded to whole millimetres: 0.5 inch is 12.7 and shows as 13, 1.25 inches is
// 31.75 and shows as 32. The calendar's margin is still set in inches.
QStringList TCalendarProperties::MarginMillimetreTexts()
{
    return {QStringLiteral("6 mm"),  QStringLiteral("13 mm"), QStringLiteral("19 mm"),
            QStringLiteral("25 mm"), QStringLiteral("32 mm"), QStringLiteral("38 mm")};
}

QStringList TCalendarProperties::TabCaptions() { return kTabCaptions; }

// This entry is put at row 0 of the border list. BorderFilesClick recognises it by that position
// and not by its text.
QString TCalendarProperties::NoBorderEntry() { return QStringLiteral(" [No Special Border]"); }

QString TCalendarProperties::BorderName(const QString &fileName)
{
    // Only the extension goes: a border may have dots in its name.
    const QString name = QFileInfo(fileName).fileName();
    // Cuts at the last dot: "a.b.wls" gives "a.b", and a name without a dot is returned whole.
    // ".wls" gives an empty name, which BorderEntries leaves out.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Merges the border names of several folders into one sorted list. The order of the folders
// matters, since an earlier folder's name shuts out the same name in a later one.
QStringList TCalendarProperties::BorderEntries(const QStringList &folders, bool *found)
{
    QStringList names;
    bool any = false;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Set by the folder's existence, not by its contents. An existing but empty folder still
        // yields a list with the no-border entry.
        any = true;
        // A name an earlier folder holds in any letter case loads from that
        // folder, so it is listed once.
        const QStringList earlier = names;
        // Name filters match without regard to case; any attributes.
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.wls")},
                                                         QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &f : files) {
            const QString name = BorderName(f);
            // Two tests with different strictness. Within one folder just an identical name is
            // dropped, so "Rose.wls" and "rose.wls" are both listed where the file system allows
            // both. Against earlier folders case is ignored, so a "ROSE.wls" in the second folder
            // is skipped when the first one has "Rose.wls".
            if (!name.isEmpty() && !names.contains(name) && !earlier.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    }
    // The caller may pass null when it does not care whether a folder was there.
    if (found)
        *found = any;
    // With no folder at all the list is completely empty, without even the no-border entry.
    if (!any)
        return {};
    // Sorts without regard to case and breaks ties by an exact comparison, so names differing in
    // case alone have a fixed order that does not depend on how the folder was read.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Added after the sort so that it is at row 0, where BorderFilesClick and FormActivate expect
    // it.
    names.prepend(NoBorderEntry());
    return names;
}

QString TCalendarProperties::LayoutKindWarning()
{
    return QStringLiteral("Warning: changing to this type of layout\rwill erase all text and "
                          "icons from the current\rcalendar. Proceed?");
}

QString TCalendarProperties::PlacedObjectsWarning()
{
    return QStringLiteral(
        "Warning: The Calendar has one or more items\rplaced on it using the Label, Clip Art, "
        "RichText,\rSuperText or Floating Calendar tools.\r\rChanging Paper Size, Orientation, "
        "Layout, Margins or Border\rmeans you will have to reposition these items.\r\rProceed?");
}

QString TCalendarProperties::SelectMonthYearText() { return QStringLiteral("Select Month & Year"); }
QString TCalendarProperties::SelectStartingDateText() { return QStringLiteral("Select Starting Date"); }

// The text follows the system locale's short format, which IsTimeText tries first. What that
// format leaves out, commonly the seconds, is lost when the time is read back from the label.
QString TCalendarProperties::TimeText(const QTime &time)
{
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

// Reads a time in the locale's short form, then its long form, and finally as plain hours and
// minutes such as 14:30. The out parameter may be null. On failure it receives an invalid QTime,
// so callers have to look at the result before using it.
bool TCalendarProperties::IsTimeText(const QString &text, QTime *time)
{
    const QLocale locale = QLocale::system();
    QTime t = locale.toTime(text, QLocale::ShortFormat);
    if (!t.isValid())
        t = locale.toTime(text, QLocale::LongFormat);
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    if (time)
        *time = t;
    return t.isValid();
}

QTime TCalendarProperties::ToQTime(TDateTime time)
{
    // The time of day is the fraction of the value and whole days are dropped: 2.75 leaves 0.75,
    // which is 64800000 ms or 18:00.
    double frac = time - std::floor(time);
    // An infinite or undefined value would leave no usable fraction; it becomes midnight.
    if (!std::isfinite(frac))
        frac = 0;
    int ms = int(std::lround(frac * 86400000.0));
    // Rounding can reach the full day: 0.999999999 of a day rounds to 86400000 ms, which is no
    // valid QTime. The clamp makes it 23:59:59.999.
    ms = std::clamp(ms, 0, 86400000 - 1);
    return QTime::fromMSecsSinceStartOfDay(ms);
}

// The reverse of ToQTime, with a day part of zero: 06:00 is 21600000 ms and gives 0.25.
TDateTime TCalendarProperties::FromQTime(const QTime &time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// --- creation ---------------------------------------------------------------

TCalendarProperties::TCalendarProperties(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TCalendarProperties>())
{
    m_ui->setupUi(this);
    // Stays true until FormActivate has filled the controls. The handlers that test it do nothing
    // before then, so setting up the dialog cannot change the preview's settings.
    Loading = true;
    PlannerChosen = false;
    NewCalendar = false;
    // With this false WouldWarnLayoutKind cannot ask anything, whatever PageLayoutKind holds.
    PageHasText = false;
    PageLayoutKind = 1;
    setMinimumSize(632, 362);

    auto *tabs = m_ui->TabSet1;
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    for (int i = 0; i < 9; ++i)
        tabs->addTab(kTabCaptions[i]);
    tabs->addTab(kTabCaptions[9]);
    // The tab bar's signal is connected further down, in connectControls, so adding the tabs has
    // shown no page; the first one is chosen explicitly.
    ShowPage(0);

    // Declares all rows equally high, which the height below also assumes when it multiplies the
    // height of row 0.
    m_ui->LayoutList->setUniformItemSizes(true);
    // Every layout in view at once, with no scroll bar.
    m_ui->LayoutList->setMinimumHeight(m_ui->LayoutList->sizeHintForRow(0) * LayoutItemCount
                                       + 2 * m_ui->LayoutList->frameWidth() + 2);
    m_ui->Calendar->setFirstDayOfWeek(Qt::Sunday);
    m_ui->Calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // These two combos are not meant for the user. They hold the inch and millimetre texts that
    // UseInchesClick copies into the four margin combos.
    m_ui->InvisInches->hide();
    m_ui->InvisMM->hide();
    m_ui->MiniHeadersBGColorButton->CustomColors = false;

    QStyle *st = style();
    m_ui->okbutton->setIcon(st->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->CancelButton->setIcon(st->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->SaveAsStyleSheetButton->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    m_ui->LoadStyleSheetButton->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    m_ui->Defaultbutton->setIcon(st->standardIcon(QStyle::SP_DialogResetButton));
    m_ui->Helpbutton->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
    m_ui->StartingtimeButton->setIcon(svgIcon(kClockSvg));
    m_ui->ZoomInButton->setIcon(svgIcon(kZoomInSvg));
    m_ui->ZoomOutbutton->setIcon(svgIcon(kZoomOutSvg));
    m_ui->ZoomInButton->setIconSize(QSize(18, 18));
    m_ui->ZoomOutbutton->setIconSize(QSize(18, 18));
    // The what's-this button stands with the other buttons along the bottom.
    m_ui->ButtonRow->addWidget(CreateWhatsThisButton(this));

    // The order counts. The handlers connected below use ExampleCalendar, and the hints name it by
    // the object name it gets in setUpPreview. The border list is filled before connectControls
    // because BorderFilesClick does not test Loading.
    setUpPreview();
    fillBorderList();
    WireButtons(m_ui->okbutton, m_ui->CancelButton, m_ui->Helpbutton);
    setUpHints();
    connectControls();
}

// Defined here and not in the header because the unique_ptr needs the complete Ui class to delete
// it, and that class comes from ui_Calprop.h.
TCalendarProperties::~TCalendarProperties() = default;

void TCalendarProperties::setUpPreview()
{
    auto *scroll = m_ui->PreviewScrollBox;
    QPalette pal = scroll->viewport()->palette();
    pal.setColor(QPalette::Window, QColor(142, 142, 142));
    scroll->viewport()->setPalette(pal);
    scroll->viewport()->setAutoFillBackground(true);

    ExampleCalendar = new TCalendarPanel32;
    ExampleCalendar->setObjectName(QStringLiteral("ExampleCalendar"));
    // The object clipboard belongs to the main window's page.
    ExampleCalendar->DeleteClipboardOnDestroy = false;
    ExampleCalendar->setToolTip(QStringLiteral("This is an example calendar"));
    // The preview's own layout; the caller's settings replace most of it.
    ExampleCalendar->SetPointing(true);
    ExampleCalendar->SetCalendarLayout(loFCMinisInTitleLS);
    ExampleCalendar->SetMainCalMonth(12);
    ExampleCalendar->SetMainCalYear(1997);
    // Day 0 makes no valid date. If it is still set when DetermineSettings runs, the grid shows
    // the 1st of the month.
    ExampleCalendar->SetMainCalDay(0);
    ExampleCalendar->SetHeadersStyle(dsWhole);
    ExampleCalendar->SetMiniHeadersBGColor(clBlack);
    ExampleCalendar->SetMiniCellBorder(cbAll);
    {
        // The setters get the address of a local font that changes from call to call, so the
        // sequence decides the result. The mini title is set while the font is bold, the mini
        // cells after the bold is removed, and white comes last so that it reaches the mini
        // headers alone.
        TFont f(QStringLiteral("Times New Roman"), 0, fsBold, clBlack);
        f.SetHeight(-64);
        ExampleCalendar->SetTitleFont(&f);
        f.SetHeight(-21);
        ExampleCalendar->SetHeadersFont(&f);
        ExampleCalendar->SetCellFont(&f);
        TFont mini(QStringLiteral("Times New Roman"), 0, fsBold, clWindowText);
        mini.SetHeight(-13);
        ExampleCalendar->SetMiniTitleFont(&mini);
        mini.SetStyle(0);
        mini.SetHeight(-11);
        ExampleCalendar->SetMiniCellFont(&mini);
        mini.SetColor(clWhite);
        ExampleCalendar->SetMiniHeadersFont(&mini);
    }
    // setWidget makes the scroll box the owner, so the preview is deleted together with it and
    // needs no delete in the destructor.
    scroll->setWidget(ExampleCalendar);
    ExampleCalendar->RecalcLayout(false);
}

// Fills the list with what BorderEntries finds. The list is disabled when no Borders folder
// exists; a folder without borders leaves it enabled with the no-border row alone.
void TCalendarProperties::fillBorderList()
{
    bool found = false;
    const QStringList entries = BorderEntries(DataFolders(QStringLiteral("Borders")), &found);
    m_ui->BorderFiles->clear();
    m_ui->BorderFiles->addItems(entries);
    m_ui->BorderFiles->setEnabled(found);
}

void TCalendarProperties::setUpHints()
{
    // The first string is a control's object name and the second its hint. The names are plain
    // text, so the compiler does not notice when a control is renamed in the form and not here.
    const std::pair<const char *, const char *> hints[] = {
        {"LayoutList", "Select a layout for the calendar from this list"},
        {"rOrientation", "Choose Portrait or Landscape orientation"},
        {"PaperSize", "Choose the paper size"},
        {"Button8", "Click for the previous year"},
        {"Button9", "Click for the previous month"},
        {"Button10", "Click for today's date"},
        {"Button11", "Click for the next month"},
        {"Button12", "Click for the next year"},
        {"Calendar", "Click on a date to select it"},
        {"WeekStartsOn", "Select the day that the calendar week starts on"},
        {"TitleShowYearCheck", "For full calendars, show the year as well\ras the month in the title"},
        {"MiniShowYearCheck", "For mini calendars, show the year as well\ras the month in the title"},
        {"TitleFontbutton", "Select the Title font\r(the title is the part of the calendar showing \rthe month and year)"},
        {"TitleBGColor", "Select the title background color\r(the title is the part of the calendar showing \rthe month and year)"},
        {"HeaderFontButton", "Select the Header font\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"HeaderBGColor", "Select the Header background color\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"NumberFontButton", "Select theNumber Cells font\r(the number cells are the part of the calendar \rshowing the individual days by number)"},
        {"Minititlefontbutton", "Select the Mini Calendar Title font\r(the title is the part of the calendar showing \rthe month and year)"},
        {"MiniHeadersBGColorButton", "Select the Mini Calendar Header background color\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"MiniHeaderFontButton", "Select the Mini Calendar Header font\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"MiniCellFontButton", "Select the Mini Calendar Number Cells font\r(the number cells are the part of the calendar \rshowing the individual days by number)"},
        {"MiniCalBGColorButton", "Select the color for the background of the \rentire Mini Calendar"},
        {"CalHeaderStyleCombo", "Select a Header Style for the calendar\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"MiniHeadersStyleCombo", "Select a Header Style for the Mini calendars\r(the header is the part of the calendar showing \rthe names of the days)"},
        {"CalendarLineLayoutCombo", "Select a Line Style for the calendar"},
        {"MiniCalendarLineLayoutCombo", "Select a Line Style for the Mini calendars"},
        {"StartingtimeButton", "Select a starting time by clicking here"},
        {"MonthNames", "Type in the month names, starting with January,\ror click one of the buttons below"},
        {"DayNames", "Type in the day names, starting with Sunday, or \rclick one of the buttons below."},
        {"English", "Use the default English names for the months \rand days of the week."},
        {"French", "Use French names for the months \rand days of the week."},
        {"German", "Use German names for the months \rand days of the week."},
        {"Italian", "Use Italian names for the months \rand days of the week."},
        {"Spanish", "Use Spanish names for the months \rand days of the week."},
        {"useInches", "Click to see measurements in inches"},
        {"UseMillimeters", "Click to see measurements in millimeters"},
        {"LeftMarginInchcombo", "Select the left margin for the printed calendar"},
        {"TopMarginInchcombo", "Select the top margin for the printed calendar"},
        {"RightMarginInchcombo", "Select the right margin for the printed calendar"},
        {"BottomMarginInchcombo", "Select the bottom margin for the printed calendar"},
        {"TabSet1", "Click a tab to work with a different aspect of \rthis calendar's properties"},
        {"ZoomInButton", "Click to zoom in (make the calendar larger)"},
        {"ZoomOutbutton", "Click to zoom out (make the calendar smaller)"},
        {"PreviewScrollBox", "This is an example calendar"},
        {"ExampleCalendar", "This is an example calendar"},
    };
    // SetHint is a call on the dialog, so the table can cover plain controls, group boxes and the
    // preview alike by name.
    for (const auto &[name, text] : hints)
        SetHint(QString::fromLatin1(name), QString::fromUtf8(text));
}

void TCalendarProperties::connectControls()
{
    auto &ui = *m_ui;
    connect(ui.TabSet1, &QTabBar::currentChanged, this, [this](int i) { ShowPage(i); });

    connect(ui.LayoutList, &QListWidget::currentRowChanged, this, [this] { LayoutListClick(); });
    // A change in a pair of radio buttons sends toggled twice, once for the button going off and
    // once for the one going on. Acting on the latter gives one recalculation per change. Paper
    // size and orientation share the layout handler because it reads both again.
    for (QRadioButton *r : {ui.PortraitRadio, ui.LandscapeRadio, ui.LetterRadio, ui.A4Radio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                LayoutListClick();
        });

    connect(ui.Button8, &QPushButton::clicked, this, [this] { moveDate(0, -1); });
    connect(ui.Button9, &QPushButton::clicked, this, [this] { moveDate(-1, 0); });
    connect(ui.Button10, &QPushButton::clicked, this, [this] {
        m_ui->Calendar->setSelectedDate(QDate::currentDate());
        // Needed when today is already selected but the user has paged to another month: the
        // selection does not change then, and the page has to be brought back separately.
        m_ui->Calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    });
    connect(ui.Button11, &QPushButton::clicked, this, [this] { moveDate(1, 0); });
    connect(ui.Button12, &QPushButton::clicked, this, [this] { moveDate(0, 1); });
    connect(ui.Calendar, &QCalendarWidget::selectionChanged, this, [this] { CalendarChange(); });

    for (QRadioButton *r : {ui.SundayRadio, ui.MondayRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Turns the button's position into the calendar's numbering, Sunday 1 and Monday 2, in
            // line with DetermineSettings, which takes 1 for Sunday. This relies on Sunday being
            // the first radio button in the group.
            if (on && !Loading)
                ExampleCalendar->SetStartOfWeek(radioIndex(m_ui->WeekStartsOn) + 1);
        });
    connect(ui.TitleShowYearCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!Loading)
            ExampleCalendar->SetTitleShowYear(on);
    });
    connect(ui.MiniShowYearCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!Loading)
            ExampleCalendar->SetMiniShowYear(on);
    });

    using P = TCalendarPanel32;
    // Joins a button to one font of the preview by a getter and a setter, so that chooseFont can
    // serve all the font buttons. Both member pointers are captured by value, as the connection
    // outlives this function.
    auto fontButton = [this](QPushButton *b, TFont &(P::*font)(), void (P::*setter)(const TFont *)) {
        connect(b, &QPushButton::clicked, this, [this, font, setter] { chooseFont(font, setter); });
    };
    fontButton(ui.TitleFontbutton, &P::TitleFont, &P::SetTitleFont);
    fontButton(ui.HeaderFontButton, &P::HeadersFont, &P::SetHeadersFont);
    fontButton(ui.NumberFontButton, &P::CellFont, &P::SetCellFont);
    fontButton(ui.Minititlefontbutton, &P::MiniTitleFont, &P::SetMiniTitleFont);
    fontButton(ui.MiniHeaderFontButton, &P::MiniHeadersFont, &P::SetMiniHeadersFont);
    fontButton(ui.MiniCellFontButton, &P::MiniCellFont, &P::SetMiniCellFont);

    auto colorButton = [this](TColorButton *b, void (P::*setter)(TColor)) {
        // The callback is stored in the button and runs long after this function has returned,
        // hence the capture by value. Colors that arrive while Loading are ignored, because they
        // came from the preview in the first place.
        b->OnColorChange = [this, setter](TColor c) {
            if (Loading)
                return;
            (ExampleCalendar->*setter)(c);
            ExampleCalendar->update();
        };
    };
    colorButton(ui.TitleBGColor, &P::SetTitleBGColor);
    colorButton(ui.HeaderBGColor, &P::SetHeadersBGColor);
    colorButton(ui.MiniHeadersBGColorButton, &P::SetMiniHeadersBGColor);
    colorButton(ui.MiniCalBGColorButton, &P::SetMiniCalBGColor);

    // The rows have to stand in the order of the enumeration, since the row is cast to it. The
    // range test drops -1, which is sent when the selection is cleared, and rows past the last
    // style. The three lists that follow work the same way.
    connect(ui.CalHeaderStyleCombo, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Loading && row >= 0 && row <= int(dsWhole))
            ExampleCalendar->SetHeadersStyle(TCalHeadersStyle(row));
    });
    connect(ui.MiniHeadersStyleCombo, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Loading && row >= 0 && row <= int(dsWhole))
            ExampleCalendar->SetMiniHeadersStyle(TCalHeadersStyle(row));
    });
    connect(ui.CalendarLineLayoutCombo, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Loading && row >= 0 && row <= int(llCellsOnly))
            ExampleCalendar->SetCalendarLineLayout(TCalendarLineLayout(row));
    });
    connect(ui.MiniCalendarLineLayoutCombo, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Loading && row >= 0 && row <= int(mllMinimal))
            ExampleCalendar->SetMiniCalendarLineLayout(TMiniCalendarLineLayout(row));
    });

    connect(ui.StartingtimeButton, &QToolButton::clicked, this, [this] { StartingtimeButtonClick(); });

    // Typing in the two memos changes nothing by itself. The names are taken over when a memo
    // loses the focus, which eventFilter watches for.
    ui.MonthNames->installEventFilter(this);
    ui.DayNames->installEventFilter(this);
    connect(ui.English, &QPushButton::clicked, this, [this] { LanguageClick(lgEnglish); });
    connect(ui.French, &QPushButton::clicked, this, [this] { LanguageClick(lgFrench); });
    connect(ui.German, &QPushButton::clicked, this, [this] { LanguageClick(lgGerman); });
    connect(ui.Italian, &QPushButton::clicked, this, [this] { LanguageClick(lgItalian); });
    connect(ui.Spanish, &QPushButton::clicked, this, [this] { LanguageClick(lgSpanish); });

    for (QComboBox *c : MarginCombos())
        connect(c, &QComboBox::activated, this, [this, c] { MarginComboxChange(c); });
    // One connection covers both units, as toggled is sent when inches are switched on and also
    // when they are switched off.
    connect(ui.useInches, &QRadioButton::toggled, this, [this] { UseInchesClick(); });

    // The handler writes to the preview without testing Loading, so code that selects a row just
    // for show must block the list's signals, as FormActivate does.
    connect(ui.BorderFiles, &QListWidget::currentRowChanged, this, [this] { BorderFilesClick(); });

    connect(ui.ZoomInButton, &QToolButton::clicked, this, [this] { ZoomInButtonClick(); });
    connect(ui.ZoomOutbutton, &QToolButton::clicked, this, [this] { ZoomOutbuttonClick(); });

    connect(ui.SaveAsStyleSheetButton, &QPushButton::clicked, this,
            [this] { SaveAsStyleSheetButtonClick(); });
    connect(ui.LoadStyleSheetButton, &QPushButton::clicked, this,
            [this] { LoadStyleSheetButtonClick(); });
    connect(ui.Defaultbutton, &QPushButton::clicked, this, [this] { DefaultbuttonClick(); });
}

// --- helpers ------------------------------------------------------------------

QList<QComboBox *> TCalendarProperties::MarginCombos() const
{
    // Left, top, right, bottom: DetermineSettings pairs this order with its array of margins.
    return {m_ui->LeftMarginInchcombo, m_ui->TopMarginInchcombo, m_ui->RightMarginInchcombo,
            m_ui->BottomMarginInchcombo};
}

int TCalendarProperties::CurrentPage() const { return m_ui->Notebook->currentIndex(); }

// Shows a page and its tab together, whether the call comes from the tab bar or from code. An
// index without a page is ignored.
void TCalendarProperties::ShowPage(int index)
{
    if (index < 0 || index >= m_ui->Notebook->count())
        return;
    m_ui->Notebook->setCurrentIndex(index);
    if (m_ui->TabSet1->currentIndex() != index) {
        // When code chooses the page the tab has to follow. Its signal is blocked so that the
        // change does not call ShowPage a second time.
        const QSignalBlocker block(m_ui->TabSet1);
        m_ui->TabSet1->setCurrentIndex(index);
    }
}

// A page without an entry of its own, or no current page, uses the first page's help.
int TCalendarProperties::CurrentHelpContext() const
{
    const int page = CurrentPage();
    if (page < 0 || page >= int(PageHelpContexts.size()))
        return PageHelpContexts[0];
    return PageHelpContexts[size_t(page)];
}

// Gives the position of the checked button in the order findChildren returns them, so it depends
// on the order of the buttons in the form. The result is -1 when none is checked.
int TCalendarProperties::radioIndex(QWidget *group) const
{
    const auto buttons = group->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

void TCalendarProperties::setRadioIndex(QWidget *group, int index)
{
    const auto buttons = group->findChildren<QRadioButton *>();
    // An index outside the group leaves the choice as it was.
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
}

void TCalendarProperties::selectListRow(QListWidget *list, int row)
{
    // A row that does not exist clears the selection instead of keeping the previous one, so the
    // list does not show a value the calendar does not have.
    if (row < 0 || row >= list->count())
        row = -1;
    list->setCurrentRow(row);
}

QStringList TCalendarProperties::memoLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    // The pairs go first. If single returns were replaced before them, each "\r\n" would turn into
    // two line breaks and push the later names down by one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty memo gives no lines at all, where split would give one empty line. applyNames
    // therefore leaves the names alone instead of blanking the first.
    if (text.isEmpty())
        return {};
    // A final line break ends the last line; it does not start another.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Empty lines in the middle are kept, so the names after them keep their numbers: "A", a blank
    // line and "C" give three entries.
    return text.split(QLatin1Char('\n'));
}

void TCalendarProperties::showZoom()
{
    // The zoom is a float moved in steps of 0.1 and can be slightly off, so it is rounded to a
    // whole percentage: 0.7 held as 0.70000005 shows as 70%.
    m_ui->ZoomLabel->setText(QString::number(std::lround(ExampleCalendar->Zoom() * 100.0))
                             + QLatin1Char('%'));
}

void TCalendarProperties::moveDate(int months, int years)
{
    QDate d = m_ui->Calendar->selectedDate();
    if (!d.isValid())
        d = QDate::currentDate();
    // addMonths shortens the day where the target month has fewer: 31 January plus one month is 28
    // or 29 February. Going back a month afterwards does not restore the 31st.
    d = d.addYears(years).addMonths(months);
    if (!d.isValid())
        return;
    // Changing the selection sends selectionChanged, and CalendarChange then passes the date to
    // the preview.
    m_ui->Calendar->setSelectedDate(d);
    m_ui->Calendar->setCurrentPage(d.year(), d.month());
}

// Takes over the names when a memo loses the focus. The event still goes to the base class, so the
// memo gets its own focus handling too.
bool TCalendarProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_ui->MonthNames)
            MonthNamesExit();
        else if (watched == m_ui->DayNames)
            DayNamesExit();
    }
    return TKDialog::eventFilter(watched, event);
}

// --- activation and the transfer of settings ----------------------------------

void TCalendarProperties::FormActivate()
{
    // Filling the dialog follows a fixed order: reset if wanted, controls from the preview,
    // handlers released, one full recalculation, and last the starting values.
    showZoom();
    RestoreWindowPlacement(this);
    // Has to come before DetermineSettings, which shows whatever the preview holds at that moment.
    if (NewCalendar)
        ExampleCalendar->ResetToDefaults();
    DetermineSettings();
    // LayoutListClick returns at once while Loading is true, so the flag is cleared before it is
    // called. The call then recalculates the preview and sets which controls are enabled.
    Loading = false;
    LayoutListClick();
    {
        // Without the block, selecting row 0 would run BorderFilesClick and clear the preview's
        // border before it is read below.
        const QSignalBlocker block(m_ui->BorderFiles);
        auto *list = m_ui->BorderFiles;
        if (list->count() > 0)
            list->setCurrentRow(0);
        const QString border = ExampleCalendar->WMFBorderFile();
        // Row 0 is the no-border entry, so the search starts at 1. Case is ignored as in
        // BorderEntries, which may list the name in another spelling. If the border is not listed,
        // row 0 stays selected and the preview keeps its setting.
        if (!border.isEmpty())
            for (int i = 1; i < list->count(); ++i)
                if (list->item(i)->text().compare(border, Qt::CaseInsensitive) == 0) {
                    list->setCurrentRow(i);
                    break;
                }
    }
    // Taken after the corrections of DetermineSettings and after LayoutListClick, so changes made
    // by those steps do not count as the user's when WouldWarnPlacedObjects compares.
    InitialLeftMargin = ExampleCalendar->LeftMarginInch();
    InitialTopMargin = ExampleCalendar->TopMarginInch();
    InitialRightMargin = ExampleCalendar->RightMarginInch();
    InitialBottomMargin = ExampleCalendar->BottomMarginInch();
    InitialBorderFile = ExampleCalendar->WMFBorderFile();
    InitialLayout = ExampleCalendar->CalendarLayout();
    InitialPaperSize = ExampleCalendar->PaperSize();
    InitialOrientation = ExampleCalendar->CalendarOrientation();
}

// Copies the preview's settings to the controls and corrects the preview where a value is out of
// range. FormActivate and the callers that load or reset settings run it with Loading true and
// call LayoutListClick afterwards, which settles PlannerChosen, the date label and the enabled
// controls.
void TCalendarProperties::DetermineSettings()
{
    auto &ui = *m_ui;
    TCalendarPanel32 *p = ExampleCalendar;

    // Values that index a list are checked: one read from a damaged file
    // shows, and from now on is, the new calendar's value.
    int layout = int(p->CalendarLayout());
    if (layout < 0 || layout > int(loDay15)) {
        layout = int(loFCMinisInTitleLS);
        p->SetCalendarLayout(loFCMinisInTitleLS);
    }
    int item = 0;
    bool landscape = false;
    LayoutToItem(layout, item, landscape);
    selectListRow(ui.LayoutList, item);
    (landscape ? ui.LandscapeRadio : ui.PortraitRadio)->setChecked(true);
    // 1 selects A4 and any other number Letter. A number above 1 is also set to 0 in the preview,
    // so that the calendar agrees with the button.
    const int paper = p->PaperSize() == 1 ? 1 : 0;
    if (p->PaperSize() > 1)
        p->SetPaperSize(0);
    (paper == 1 ? ui.A4Radio : ui.LetterRadio)->setChecked(true);
    if (layout > 17)
        PlannerChosen = true;
    ui.SelectMonthYearLabel->setText(PlannerChosen ? SelectStartingDateText()
                                                   : SelectMonthYearText());

    // The grid calendar goes to the 1st of the month first, then to the
    // day; a date that cannot be built is ignored.
    const QDate first(p->MainCalYear(), p->MainCalMonth(), 1);
    if (first.isValid()) {
        const QDate day(p->MainCalYear(), p->MainCalMonth(), p->MainCalDay());
        // A day the month does not have, such as 0 or 30 February, shows the 1st instead.
        const QDate shown = day.isValid() ? day : first;
        ui.Calendar->setSelectedDate(shown);
        ui.Calendar->setCurrentPage(shown.year(), shown.month());
    }

    ui.MonthNames->clear();
    ui.DayNames->clear();
    QStringList months, days;
    for (int i = 1; i <= 12; ++i)
        months << p->GetMonthName(i);
    for (int i = 1; i <= 7; ++i)
        days << p->GetDayName(i);
    // One name to a line, the form memoLines reads. Setting the text moves no focus, so it does
    // not send the names back to the preview.
    ui.MonthNames->setPlainText(months.join(QLatin1Char('\n')));
    ui.DayNames->setPlainText(days.join(QLatin1Char('\n')));

    // 1 means Sunday; the page takes any other value for Monday.
    (p->StartOfWeek() == 1 ? ui.SundayRadio : ui.MondayRadio)->setChecked(true);

    ui.TitleBGColor->SetColorValue(p->TitleBGColor());
    ui.HeaderBGColor->SetColorValue(p->HeadersBGColor());
    ui.MiniHeadersBGColorButton->SetColorValue(p->MiniHeadersBGColor());
    ui.MiniCalBGColorButton->SetColorValue(p->MiniCalBGColor());

    // Gives back the value if it lies between 0 and the last member of its enumeration, otherwise
    // the fallback: a HeadersStyle of -1 becomes dsThreeChars. The preview is written to just when
    // the value had to be replaced.
    auto checked = [](int value, int last, int fallback) {
        return value >= 0 && value <= last ? value : fallback;
    };
    const int hs = checked(int(p->HeadersStyle()), int(dsWhole), int(dsThreeChars));
    if (hs != int(p->HeadersStyle()))
        p->SetHeadersStyle(TCalHeadersStyle(hs));
    const int mhs = checked(int(p->MiniHeadersStyle()), int(dsWhole), int(dsFirstChar));
    if (mhs != int(p->MiniHeadersStyle()))
        p->SetMiniHeadersStyle(TCalHeadersStyle(mhs));
    const int ll = checked(int(p->CalendarLineLayout()), int(llCellsOnly), int(llFull));
    if (ll != int(p->CalendarLineLayout()))
        p->SetCalendarLineLayout(TCalendarLineLayout(ll));
    const int mll = checked(int(p->MiniCalendarLineLayout()), int(mllMinimal), int(mllBoxed));
    if (mll != int(p->MiniCalendarLineLayout()))
        p->SetMiniCalendarLineLayout(TMiniCalendarLineLayout(mll));
    selectListRow(ui.CalHeaderStyleCombo, hs);
    selectListRow(ui.CalendarLineLayoutCombo, ll);
    selectListRow(ui.MiniHeadersStyleCombo, mhs);
    selectListRow(ui.MiniCalendarLineLayoutCombo, mll);

    // Month and year here even for a planner; the LayoutListClick that follows goes through
    // CalendarChange, which picks the longer form where it applies.
    ui.DateLabel->setText(QLocale::system().toString(ui.Calendar->selectedDate(),
                                                     QStringLiteral("MMMM yyyy")));
    ui.TimeLabel->setText(TimeText(ToQTime(p->StartTime())));
    ui.TitleShowYearCheck->setChecked(p->TitleShowYear());
    ui.MiniShowYearCheck->setChecked(p->MiniShowYear());

    const float margins[4] = {p->LeftMarginInch(), p->TopMarginInch(), p->RightMarginInch(),
                              p->BottomMarginInch()};
    const auto combos = MarginCombos();
    for (int i = 0; i < 4; ++i)
        combos[i]->setCurrentIndex(MarginToIndex(margins[i]));
}

// Applies layout, orientation, paper size and date to the preview in one go. It reads them from
// the controls, so it does not matter which of them changed, and it can be called at any time once
// Loading is false.
void TCalendarProperties::LayoutListClick()
{
    if (Loading)
        return;
    auto &ui = *m_ui;
    TCalendarPanel32 *p = ExampleCalendar;
    // Worked out anew from the chosen layout before CalendarChange, which uses it to decide how
    // the date label is written.
    PlannerChosen = false;
    p->SetPaperSize(ui.A4Radio->isChecked() ? 1 : 0);
    const TCalendarLayout layout =
        ItemToLayout(ui.LayoutList->currentRow(), ui.LandscapeRadio->isChecked(),
                     p->CalendarLayout());
    if (int(layout) > 17)
        PlannerChosen = true;
    // The date is passed on before RecalcLayout, so the layout is calculated once with the date
    // and the new layout both in place.
    CalendarChange();
    p->SetCalendarLayout(layout);
    p->RecalcLayout(true);
    p->update();
    // Comes last because it asks the preview for its layout and kind, which are the old ones until
    // SetCalendarLayout has run.
    SetButtons();
}

// Enables the controls that mean something for the preview's layout. The ranges overlap: layout 5
// counts as month and as minis, layout 10 as minis alone and layout 19 as planner alone. A new
// layout number has to be fitted into these ranges.
void TCalendarProperties::SetButtons()
{
    auto &ui = *m_ui;
    const int layout = int(ExampleCalendar->CalendarLayout());
    const int kind = ExampleCalendar->LayoutKind();
    const bool month = layout <= 7;
    const bool minis = layout >= 2 && layout <= 17;
    const bool planner = layout >= 18 && layout <= 21;

    ui.rOrientation->setEnabled(kind == 0 || kind == 1);
    ui.WeekStartsOn->setEnabled(layout < 18);
    ui.SelectMonthYearLabel->setText(layout < 18 ? SelectMonthYearText()
                                                 : SelectStartingDateText());
    // The element type is written out because the controls are of different classes, and a plain
    // braced list would give the compiler no common type.
    for (QWidget *w : std::initializer_list<QWidget *>{ui.TitleShowYearCheck, ui.TitleBGColor,
                                                       ui.NumberFontButton,
                                                       ui.CalendarLineLayoutCombo})
        w->setEnabled(month);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.TitleFontbutton, ui.HeaderFontButton,
                                                       ui.HeaderBGColor, ui.CalHeaderStyleCombo})
        w->setEnabled(month || planner);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.MiniShowYearCheck, ui.Minititlefontbutton, ui.MiniHeaderFontButton,
             ui.MiniHeadersBGColorButton, ui.MiniCellFontButton, ui.MiniCalBGColorButton,
             ui.MiniHeadersStyleCombo, ui.MiniCalendarLineLayoutCombo})
        w->setEnabled(minis);
    ui.StartingtimeButton->setEnabled(kind == 4 || kind == 5);
}

// The label follows the date even while Loading; the preview gets it just when the change is real
// and the date valid. PlannerChosen has to be up to date before the call, since a planner shows
// the full date and other layouts the month and year.
void TCalendarProperties::CalendarChange()
{
    const QDate d = m_ui->Calendar->selectedDate();
    const QLocale locale = QLocale::system();
    m_ui->DateLabel->setText(PlannerChosen ? locale.toString(d, QLocale::LongFormat)
                                           : locale.toString(d, QStringLiteral("MMMM yyyy")));
    if (Loading || !d.isValid())
        return;
    ExampleCalendar->SetMainCalMonth(d.month());
    ExampleCalendar->SetMainCalYear(d.year());
    ExampleCalendar->SetMainCalDay(d.day());
}

// --- fonts, time and names ------------------------------------------------------

void TCalendarProperties::chooseFont(TFont &(TCalendarPanel32::*font)(),
                                     void (TCalendarPanel32::*setter)(const TFont *))
{
    // The dialog works on a copy, and the setter is called just when a font was chosen, so
    // cancelling leaves the preview's font alone.
    TFont chosen = (ExampleCalendar->*font)();
    if (DialogKit::ChooseFont(chosen, this))
        (ExampleCalendar->*setter)(&chosen);
    ExampleCalendar->update();
}

void TCalendarProperties::StartingtimeButtonClick()
{
    // The label's text is what the choice starts from, not the preview's StartTime.
    QTime shown;
    if (!IsTimeText(m_ui->TimeLabel->text(), &shown)) {
        shown = QTime::currentTime();
        m_ui->TimeLabel->setText(TimeText(shown));
        // Read back from the label so that the dialog starts with exactly the time shown, without
        // seconds the label leaves out.
        IsTimeText(m_ui->TimeLabel->text(), &shown);
    }
    std::optional<QTime> picked;
    // If ChooseStartTime is set it replaces the dialog, and an empty result counts as cancelling.
    if (ChooseStartTime) {
        picked = ChooseStartTime(shown);
    } else {
        TSetTimeDialog dialog(this);
        dialog.SelectedTime = shown;
        CenterForm(&dialog);
        if (dialog.exec() == DialogKit::mrOk)
            picked = dialog.SelectedTime;
    }
    if (!picked)
        return;
    m_ui->TimeLabel->setText(TimeText(*picked));
    ExampleCalendar->SetStartTime(FromQTime(*picked));
}

// Line i becomes name i. Lines past count are ignored, and names without a line stay as they were:
// five lines in DayNames change days 1 to 5 and leave 6 and 7. A blank line does count and sets an
// empty name.
void TCalendarProperties::applyNames(QPlainTextEdit *memo, int count, bool months)
{
    const QStringList lines = memoLines(memo);
    for (int i = 1; i <= count && i <= lines.size(); ++i) {
        if (months)
            ExampleCalendar->SetMonthName(i, lines[i - 1]);
        else
            ExampleCalendar->SetDayName(i, lines[i - 1]);
    }
    ExampleCalendar->update();
}

void TCalendarProperties::MonthNamesExit() { applyNames(m_ui->MonthNames, 12, true); }
void TCalendarProperties::DayNamesExit() { applyNames(m_ui->DayNames, 7, false); }

void TCalendarProperties::LanguageClick(TLanguage language)
{
    m_ui->DayNames->setPlainText(LanguageDayNames(language).join(QLatin1Char('\n')));
    m_ui->MonthNames->setPlainText(LanguageMonthNames(language).join(QLatin1Char('\n')));
    // Setting the text does not make the memos lose the focus, so the names are handed over here
    // directly.
    MonthNamesExit();
    DayNamesExit();
    if (language == lgEnglish) {
        for (QPlainTextEdit *memo : {m_ui->MonthNames, m_ui->DayNames}) {
            // textCursor returns a copy. Moving it has no effect on the memo until setTextCursor
            // puts it back.
            QTextCursor c = memo->textCursor();
            c.movePosition(QTextCursor::Start);
            memo->setTextCursor(c);
        }
    }
}

// --- margins, borders and zoom ----------------------------------------------------

void TCalendarProperties::MarginComboxChange(QComboBox *combo)
{
    if (Loading || !combo)
        return;
    // The index is -1 when nothing is selected in the combo, and no margin is set then.
    const int index = combo->currentIndex();
    if (index < 0 || index >= MarginCount)
        return;
    // The row decides the margin, not its text, so choosing "13 mm" sets 0.5 inch just as "½ Inch"
    // does.
    const float inches = MarginIndexToInches(index);
    if (combo == m_ui->LeftMarginInchcombo)
        ExampleCalendar->SetLeftMarginInch(inches);
    else if (combo == m_ui->TopMarginInchcombo)
        ExampleCalendar->SetTopMarginInch(inches);
    else if (combo == m_ui->RightMarginInchcombo)
        ExampleCalendar->SetRightMarginInch(inches);
    else if (combo == m_ui->BottomMarginInchcombo)
        ExampleCalendar->SetBottomMarginInch(inches);
}

// Changes the unit shown and leaves the margins alone. The two text lists run in parallel, so a
// row keeps its meaning: row 2 is "¾ Inch" in one and "19 mm" in the other.
void TCalendarProperties::UseInchesClick()
{
    Loading = true;
    QComboBox *source = m_ui->useInches->isChecked() ? m_ui->InvisInches : m_ui->InvisMM;
    QStringList texts;
    for (int i = 0; i < source->count(); ++i)
        texts << source->itemText(i);
    for (QComboBox *c : MarginCombos()) {
        // Saved first because clear resets the current index to -1.
        const int index = c->currentIndex();
        c->clear();
        c->addItems(texts);
        c->setCurrentIndex(index);
    }
    Loading = false;
}

void TCalendarProperties::BorderFilesClick()
{
    // Row -1 means that nothing is selected and changes nothing, while row 0 sets an empty name to
    // take the border off.
    const int row = m_ui->BorderFiles->currentRow();
    if (row < 0)
        return;
    ExampleCalendar->SetWMFBorderFile(row == 0 ? QString() : m_ui->BorderFiles->item(row)->text());
}

void TCalendarProperties::ZoomOutbuttonClick()
{
    const float zoom = ExampleCalendar->Zoom();
    // The limit is tested before the step: 0.5 goes to 0.4, and at 0.2 or below the zoom stays.
    if (zoom > 0.2f) {
        ExampleCalendar->SetZoom(zoom - 0.1f);
        ExampleCalendar->RecalcLayout(false);
    }
    showZoom();
}

void TCalendarProperties::ZoomInButtonClick()
{
    const float zoom = ExampleCalendar->Zoom();
    // Enlarging stops once the zoom has reached 1.0, so the buttons do not take the preview beyond
    // full size from a whole tenth.
    if (zoom < 1.0f) {
        ExampleCalendar->SetZoom(zoom + 0.1f);
        ExampleCalendar->RecalcLayout(false);
    }
    showZoom();
}

// --- style sheets and defaults ------------------------------------------------------

bool TCalendarProperties::PreviewSaveStyleSheet(const QString &fileName)
{
    // A failure is reported to the user here and also returned, so callers need no message of
    // their own. PreviewLoadStyleSheet differs: it stays silent and leaves the message to its
    // caller.
    try {
        ExampleCalendar->SaveStyleSheet(fileName);
        return true;
    } catch (const std::exception &e) {
        // The earlier file, if any, stays as it was.
        ShowInfo(QStringLiteral("Unable to save ") + fileName + QStringLiteral("\r\r") +
                 QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool TCalendarProperties::PreviewLoadStyleSheet(const QString &fileName)
{
    try {
        ExampleCalendar->LoadStyleSheet(fileName);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The part of the request that saving and loading have in common; the save handler adds the
// proposed name.
TFileDialogRequest TCalendarProperties::styleSheetDialog(const QString &title)
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = title;
    request.Folder = GetDocumentsDir();
    request.Filters = {QStringLiteral("Calendar Style Sheet (*.DWS *.dws)")};
    request.DefaultSuffix = QStringLiteral("DWS");
    return request;
}

void TCalendarProperties::SaveAsStyleSheetButtonClick()
{
    TFileDialogRequest request = styleSheetDialog(QStringLiteral("Save As Calendar Style Sheet"));
    request.ProposedName = QStringLiteral("MyStyle.DWS");
    const QString file = FileDialogService().SaveFileName(request);
    if (file.isEmpty())
        return;
    // Compared in upper case, so "style.dws" passes. suffix is the part after the last dot, so
    // "style.dws.txt" is refused, and so is a name without an extension.
    if (QLatin1Char('.') + QFileInfo(file).suffix().toUpper() != QLatin1String(".DWS")) {
        ShowInfo(QStringLiteral("Must save as a Calendar Style Sheet (*.DWS)"));
        return;
    }
    PreviewSaveStyleSheet(file);
}

void TCalendarProperties::LoadStyleSheetButtonClick()
{
    const QString file =
        FileDialogService().OpenFileName(styleSheetDialog(QStringLiteral("Open Calendar Style Sheet")));
    if (file.isEmpty())
        return;
    if (QLatin1Char('.') + QFileInfo(file).suffix().toUpper() != QLatin1String(".DWS")) {
        ShowInfo(QStringLiteral("Must be a Calendar Style Sheet (*.DWS)"));
        return;
    }
    // Keeps the handlers quiet while the preview and then the controls change. Otherwise a control
    // filled early could overwrite a loaded setting that has not been shown yet.
    Loading = true;
    if (!PreviewLoadStyleSheet(file))
        ShowInfo(QStringLiteral("Unable to open ") + file
                            + QStringLiteral(". Possibly \rcorrupted, possibly not a Calendar "
                                             "Style file"));
    // Runs after a failed load as well, so the controls match whatever the preview holds at that
    // point.
    DetermineSettings();
    Loading = false;
    LayoutListClick();
}

// The same sequence as after loading a style sheet. The Initial values are left alone, so on OK
// the defaults are still compared with the settings the dialog opened with.
void TCalendarProperties::DefaultbuttonClick()
{
    Loading = true;
    ExampleCalendar->ResetToDefaults();
    DetermineSettings();
    Loading = false;
    LayoutListClick();
}

// --- ending -----------------------------------------------------------------------

bool TCalendarProperties::WouldWarnLayoutKind() const
{
    // Compares the preview with the kind of the page being edited. Going to another layout of the
    // same kind asks nothing.
    return PageHasText && ExampleCalendar->LayoutKind() != PageLayoutKind;
}

bool TCalendarProperties::WouldWarnPlacedObjects() const
{
    if (!PageHasObjects)
        return false;
    const TCalendarPanel32 *p = ExampleCalendar;
    // Comparing floats exactly works here because both sides come from the same getters: a margin
    // nobody touched is equal. One that showed as ½ inch but was 0.6 counts as changed once that
    // row is picked.
    const bool margins = p->LeftMarginInch() != InitialLeftMargin
                         || p->TopMarginInch() != InitialTopMargin
                         || p->RightMarginInch() != InitialRightMargin
                         || p->BottomMarginInch() != InitialBottomMargin;
    // Only a border put on or taken off moves the calendar; one border in
    // place of another does not.
    const bool border = p->WMFBorderFile().isEmpty() != InitialBorderFile.isEmpty();
    return margins || border || p->CalendarLayout() != InitialLayout
           || p->PaperSize() != InitialPaperSize || p->CalendarOrientation() != InitialOrientation;
}

// Up to two questions, one after the other. A No to either returns false and leaves the dialog
// open with its settings, so the user can change them or cancel.
bool TCalendarProperties::OkButtonClick()
{
    if (WouldWarnLayoutKind()
        && !ConfirmYesNo(LayoutKindWarning(), QStringLiteral("WARNING")))
        return false;
    if (WouldWarnPlacedObjects()
        && !ConfirmYesNo(PlacedObjectsWarning(), QStringLiteral("WARNING")))
        return false;
    done(DialogKit::mrOk);
    return true;
}

// QDialog's accept and reject both end here, so the placement is saved after Cancel as well as
// after OK. It is saved before the base class runs, because that hides the window.
void TCalendarProperties::done(int result)
{
    SaveWindowPlacement(this);
    TKDialog::done(result);
}
