/*
 * Lets the user edit the look of a floating calendar on a sample copy shown live in a preview. A
 * change in a control runs a setter on the sample through setSample, which then resizes and
 * repaints the preview; FormActivate goes the other way and loads the controls from the sample.
 * Font picks call the sample's setters directly after a font dialog. Until the first FormActivate
 * a flag makes setSample drop changes, so building the form cannot disturb the sample.
 */
#include "objects/kcalflateditor.h"

#include "objects/kcalflat.h"
#include "platform/ColorButtons.h"
#include "platform/FontDialog.h"
#include "platform/SpinEdit.h"
#include "platform/TCanvas.h"
#include "platform/WhatsThis.h"
#include "ui_kcalflateditor.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDate>
#include <QMenu>
#include <QPainter>
#include <QWhatsThis>

// --- preview -------------------------------------------------------------------

TFlatCalendarPreview::TFlatCalendarPreview(TKFlatCalendar *calendar, QWidget *parent)
    : QWidget(parent), m_calendar(calendar)
{
    // The widget paints its own white ground because a transparent calendar fills nothing:
    // whatever lies behind it is what shows between its lines and texts.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TFlatCalendarPreview::Refresh()
{
    // An empty calendar still leaves a one-pixel widget. The size has to follow the calendar,
    // since paintEvent draws it unscaled.
    resize(std::max(m_calendar->Width(), 1), std::max(m_calendar->Height(), 1));
    update();
}

void TFlatCalendarPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(&painter);
    m_calendar->PaintToCanvas(canvas, 0, 0);
}

// --- dialog --------------------------------------------------------------------

TFlatCalendarEditor::TFlatCalendarEditor(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TFlatCalendarEditor>())
{
    // Has to come first: everything below uses the controls it creates, and setFixedSize freezes
    // the size it gives the dialog.
    m_ui->setupUi(this);
    // A dialog frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    HelpContext = HelpContextId;

    m_sample = new TKFlatCalendar(this);
    m_sample->setObjectName(QStringLiteral("Sample"));
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    // It only borrows the sample, which belongs to the dialog.
    m_preview = new TFlatCalendarPreview(m_sample);
    m_ui->ScrollBox1->setWidget(m_preview);
    m_ui->ScrollBox1->viewport()->setStyleSheet(QStringLiteral("background: white;"));

    m_whatsThisMenu = new QMenu(this);
    m_whatsThisMenu->setObjectName(QStringLiteral("WhatsThisMenu"));
    m_whatsThisMenu->addAction(QStringLiteral("What's this?"), this, [this] { WhatsthisClick(); });

    // The year the spin edit shows until the calendar's own arrives.
    m_ui->YearSpinner->setValue(QDate::currentDate().year());

    WireButtons(m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton);
    connect(m_ui->MouseHelpButton, &QToolButton::clicked, this,
            [] { QWhatsThis::enterWhatsThisMode(); });
    // Connected only after the year was set above, so that value reaches no handler; m_sample must
    // exist by now, as the handlers write to it.
    wireControls();
    setWhatsThisTexts();
    DialogKit::CenterOver(this, parent);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TFlatCalendarEditor::~TFlatCalendarEditor() = default;

// Runs `change` at once and does not keep it, which is why callers may capture their locals by
// reference.
void TFlatCalendarEditor::setSample(const std::function<void(TKFlatCalendar &)> &change)
{
    if (m_initialising)
        return;
    change(*m_sample);
    m_preview->Refresh();
}

void TFlatCalendarEditor::wireControls()
{
    Ui::TFlatCalendarEditor &f = *m_ui;
    // Only a pick from a list changes the preview, not text typed into it.
    for (QComboBox *combo : {f.MonthCombo, f.HeadersStyleCombo, f.LanguageCombo,
                             f.CalendarBorderCombo, f.HeaderBorderCombo, f.CellBorderCombo})
        combo->setInsertPolicy(QComboBox::NoInsert);
    auto onPick = [this](QComboBox *combo, std::function<void(TKFlatCalendar &, int)> set) {
        // The activated signal comes from a user's choice, not from setCurrentIndex, so
        // FormActivate filling these lists does not write back. `set` is captured by value because
        // the connection outlives this call.
        connect(combo, &QComboBox::activated, this,
                [this, set](int i) { setSample([&](TKFlatCalendar &s) { set(s, i); }); });
    };
    // List positions count from 0 and months from 1: the last of twelve entries, index 11, sets
    // month 12.
    onPick(f.MonthCombo, [](TKFlatCalendar &s, int i) { s.SetMonth(i + 1); });
    // Here and in the picks below the index is cast straight to the enum, so the list must keep
    // the enum's order: index 1 means fdsThreeChars. Reordering either one alone would set the
    // wrong style.
    onPick(f.HeadersStyleCombo,
           [](TKFlatCalendar &s, int i) { s.SetDayNameStyle(TFlatCalHeadersStyle(i)); });
    onPick(f.LanguageCombo, [](TKFlatCalendar &s, int i) { s.SetLanguage(TFlatCalLanguage(i)); });
    onPick(f.CalendarBorderCombo,
           [](TKFlatCalendar &s, int i) { s.SetCalendarBorderStyle(TFlatCalBorderStyle(i)); });
    onPick(f.HeaderBorderCombo,
           [](TKFlatCalendar &s, int i) { s.SetDayNameBorderStyle(TFlatCalBorderStyle(i)); });
    onPick(f.CellBorderCombo,
           [](TKFlatCalendar &s, int i) { s.SetCellBorderStyle(TFlatCalBorderStyle(i)); });
    onPick(f.ShadowOrientationCombo,
           [](TKFlatCalendar &s, int i) { s.SetShadowPosition(TFlatShadowPosition(i)); });

    auto *week = new QButtonGroup(this);
    week->setObjectName(QStringLiteral("WeekStartsOnItems"));
    week->addButton(f.WeekStartsOnSunday, 0);
    week->addButton(f.WeekStartsOnMonday, 1);
    // Switching days toggles two buttons, one off and one on; only the one going on counts. Its id
    // plus 1 is the calendar's value: Sunday 0 gives 1, Monday 1 gives 2.
    connect(week, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            setSample([id](TKFlatCalendar &s) { s.SetStartOfWeek(id + 1); });
    });

    connect(f.ShowtitleInyearCheck, &QCheckBox::toggled, this,
            [this](bool on) { setSample([on](TKFlatCalendar &s) { s.SetShowYear(on); }); });
    connect(f.TransparentCheck, &QCheckBox::toggled, this,
            [this](bool on) { setSample([on](TKFlatCalendar &s) { s.SetCalTransparent(on); }); });

    auto onColour = [this](TDFSColorButton *button, void (TKFlatCalendar::*set)(TColor)) {
        button->OnColorChange = [this, set](TColor c) {
            setSample([&](TKFlatCalendar &s) { (s.*set)(c); });
        };
    };
    onColour(f.TitleBackgroundbutton, &TKFlatCalendar::SetTitleBGcolor);
    onColour(f.HeaderBackgroundButton, &TKFlatCalendar::SetDayNameBGColor);
    onColour(f.Bodybackgroundbutton, &TKFlatCalendar::SetBackgroundcolor);
    onColour(f.ShadowColorButton, &TKFlatCalendar::SetShadowColor);

    connect(f.YearSpinner, &TSpinEdit::Changed, this, [this] { YearSpinnerChange(); });
    connect(f.ShadowDepthSpinner, &TSpinEdit::Changed, this,
            [this] { ShadowDepthSpinnerChange(); });
    connect(f.TitleFontbutton, &QPushButton::clicked, this, [this] { TitleFontbuttonClick(); });
    connect(f.HeaderFontbutton, &QPushButton::clicked, this, [this] { HeaderFontbuttonClick(); });
    connect(f.CellFontbutton, &QPushButton::clicked, this, [this] { CellFontbuttonClick(); });
}

void TFlatCalendarEditor::setWhatsThisTexts()
{
    // Controls are named by strings here, so the compiler will not notice when one is renamed in
    // the form.
    static const char *const texts[][2] = {
        {"MonthCombo", "Set the month for the calendar"},
        {"YearSpinner", "Set the year for the calendar"},
        {"WeekStartsOn", "Set the day the week starts on - either Sunday or Monday"},
        {"ShowtitleInyearCheck",
         "Check here to show the year in the title, in addition to the month"},
        {"HeadersStyleCombo",
         "Set the header name style (first letter, first three letters, etc)"},
        {"LanguageCombo", "Select one of five languages to display the month and day names in"},
        {"TitleFontbutton", "Set the title font, including size, color and style"},
        {"HeaderFontbutton", "Set the heaer font, including size, color and style"},
        {"CellFontbutton", "Set the cell font, including size, color and style"},
        {"CalendarBorderCombo", "Set the line and border style for the calendar outline"},
        {"HeaderBorderCombo", "Set the line and border style for the headers"},
        {"CellBorderCombo", "Set the line and border style for the individual day cells"},
        {"TitleBackgroundbutton", "Set the background color for the Title area of the calendar"},
        {"HeaderBackgroundButton", "Set the background color for the Header part of the "
                                   "calendar (where the day names are)"},
        {"Bodybackgroundbutton",
         "Set the background color for the body of the calendar (day cell area)"},
        {"ShadowColorButton", "Click here to set the shadow color"},
        {"ShadowOrientationCombo", "Set the shadow orientation"},
        {"ShadowDepthSpinner", "Set the depth (in pixels) of the shadow"},
        {"Helpbutton", "Click to bring up Windows Help"},
    };
    for (const auto &t : texts)
        WhatsThis()->SetText(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
}

void TFlatCalendarEditor::FormActivate()
{
    // Cleared before the controls are filled and never set again, so change events raised below,
    // and all later ones, reach the sample.
    m_initialising = false;
    // Setting a control raises its change event, which writes the same
    // value back; only a year the spin edit cannot show comes back changed.
    const TKFlatCalendar &s = *m_sample;
    Ui::TFlatCalendarEditor &f = *m_ui;
    f.ShowtitleInyearCheck->setChecked(s.ShowYear());
    // The reverse of the pick's i + 1: month 1 selects index 0. A month of 0 would give -1, which
    // leaves nothing selected.
    f.MonthCombo->setCurrentIndex(s.Month() - 1);
    f.YearSpinner->setValue(s.Year());
    (s.StartOfWeek() == 2 ? f.WeekStartsOnMonday : f.WeekStartsOnSunday)->setChecked(true);
    f.HeadersStyleCombo->setCurrentIndex(s.DayNameStyle());
    f.CalendarBorderCombo->setCurrentIndex(s.CalendarBorderStyle());
    f.HeaderBorderCombo->setCurrentIndex(s.DayNameBorderStyle());
    f.CellBorderCombo->setCurrentIndex(s.CellBorderStyle());
    f.TitleBackgroundbutton->SetColorValue(s.TitleBGcolor());
    f.HeaderBackgroundButton->SetColorValue(s.DayNameBGColor());
    f.Bodybackgroundbutton->SetColorValue(s.Backgroundcolor());
    f.ShadowColorButton->SetColorValue(s.ShadowColor());
    f.ShadowOrientationCombo->setCurrentIndex(s.ShadowPosition());
    f.ShadowDepthSpinner->setValue(s.ShadowDepth());
    f.LanguageCombo->setCurrentIndex(s.Language());
    f.TransparentCheck->setChecked(s.CalTransparent());
    // Needed even when no control raised an event: the sample may have been given new settings and
    // a new size from outside.
    m_preview->Refresh();
}

void TFlatCalendarEditor::YearSpinnerChange()
{
    const int year = m_ui->YearSpinner->TypedValue();
    setSample([year](TKFlatCalendar &s) { s.SetYear(year); });
}

void TFlatCalendarEditor::ShadowDepthSpinnerChange()
{
    // If the setter ignores the typed depth, the sample keeps its former one, and the next
    // FormActivate puts that back into the spin edit.
    const int depth = m_ui->ShadowDepthSpinner->TypedValue();
    setSample([depth](TKFlatCalendar &s) { s.SetShadowDepth(depth); });
}

void TFlatCalendarEditor::chooseFont(const TFont &current, void (TKFlatCalendar::*set)(const TFont *))
{
    // The dialog edits a copy, as `current` refers to the sample's own font; cancelling therefore
    // leaves the sample untouched.
    TFont font = current;
    if (DialogKit::ChooseFont(font, this, fdTrueTypeOnly | fdEffects))
        (m_sample->*set)(&font);
    m_preview->Refresh();
}

void TFlatCalendarEditor::TitleFontbuttonClick()
{
    chooseFont(m_sample->TitleFont(), &TKFlatCalendar::SetTitleFont);
}

// What the form calls the header is the calendar's row of day names.
void TFlatCalendarEditor::HeaderFontbuttonClick()
{
    chooseFont(m_sample->DayNameFont(), &TKFlatCalendar::SetDayNameFont);
}

void TFlatCalendarEditor::CellFontbuttonClick()
{
    chooseFont(m_sample->CellFont(), &TKFlatCalendar::SetCellFont);
}

void TFlatCalendarEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns before anything is chosen, so the control and position are stored for
    // WhatsthisClick. childAt gives null on the bare dialog.
    m_menuControl = childAt(event->pos());
    m_menuPos = event->globalPos();
    m_whatsThisMenu->popup(event->globalPos());
}

void TFlatCalendarEditor::WhatsthisClick()
{
    // Null when the menu was opened beside the controls, or when the control was destroyed
    // meanwhile, since QPointer clears itself; then nothing is shown.
    if (m_menuControl)
        WhatsThis()->ShowFor(m_menuControl, m_menuPos);
}

// Qt reports losing activation with the same event as gaining it, hence the isActiveWindow test
// below. The first activation loads the controls through FirstActivate.
void TFlatCalendarEditor::changeEvent(QEvent *event)
{
    TKDialog::changeEvent(event);
    // Every later activation (after the font dialog, for instance) shows
    // the preview's settings again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated())
        FormActivate();
}
