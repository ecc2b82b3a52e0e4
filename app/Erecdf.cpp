/*
 * Edits a repeating reminder's text and its date rule, which is held as a short string in Formula.
 * The first character of the string picks the style: "@" for a day of the month, "$" for an nth
 * weekday, anything else for a set of weekdays. FirstActivate loads Formula into the controls
 * through SetEmUp, so a caller has to set it before the dialog is shown. On OK,
 * DetermineFormulaString checks the controls of the chosen style and writes Formula back only when
 * they are valid.
 */
#include "app/Erecdf.h"

#include "app/Apputil.h"
#include "app/Reclist.h"
#include "app/Recurring.h"
#include "ui_Erecdf.h"

#include <QEvent>
#include <QTimer>

namespace {

const QString kMonthHint =
    QStringLiteral("Select the month or choose 'of Each Month'\rfor all months");

// Selects item `index` of a list, or nothing when the list has no such item.
void selectItem(QComboBox *list, int index)
{
    // Index -1 leaves the list blank, and DetermineFormulaString refuses a blank list. A formula
    // with an item out of range thus has to be corrected by the user before OK is accepted.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void showInfo(const QString &text) { ShowInfo(DialogKit::DisplayText(text)); }

} // namespace

TEditRecurringDateFormula::TEditRecurringDateFormula(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TEditRecurringDateFormula>())
{
    m_ui->setupUi(this);
    // Only the system menu among the border icons.
    SetUpRecurringDialog(*this, m_ui->Okbutton, m_ui->CancelButton,
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    SetHint(QStringLiteral("rbDayOfMonth"),
            QStringLiteral("Check here to choose a 'Day of the Month' \rstyle Repeating Reminder"));
    SetHint(QStringLiteral("DayOfMonthDay"), QStringLiteral("Select the day of the month (1-31)"));
    SetHint(QStringLiteral("DayOfMonthMonth"), kMonthHint);
    SetHint(QStringLiteral("rbDayOfweek"),
            QStringLiteral("Check here to choose a 'Days of the Week' \rstyle Repeating Reminder"));
    for (QCheckBox *box : dayBoxes())
        SetHint(box->objectName(),
                QStringLiteral("Check to use this reminder on this day of \reach week"));
    SetHint(QStringLiteral("AllDaysCheck"), QStringLiteral("Check to include all days"));
    SetHint(QStringLiteral("rbSpecial"),
            QStringLiteral("Check here to choose a 'nth Day of Month' \rstyle Repeating Reminder"));
    SetHint(QStringLiteral("SpecialOccurrance"),
            QStringLiteral("Select the occurrance: First, 2nd, 3rd, 4th, 5th\ror Last"));
    SetHint(QStringLiteral("SpecialDayOfWeek"),
            QStringLiteral("Select the day of the week (Sun-Sat)\ror 'Day' for any day"));
    SetHint(QStringLiteral("SpecialMonth"), kMonthHint);

    // A change of style fires this twice, once for the button going off and once for the one
    // coming on. That does no harm, as SetRecurType works everything out afresh from the buttons.
    for (QRadioButton *rb : {m_ui->rbDayOfMonth, m_ui->rbDayOfweek, m_ui->rbSpecial})
        connect(rb, &QRadioButton::toggled, this, [this] { SetRecurType(); });
    // Connected to clicked and not toggled, so only the user's own click overwrites the seven day
    // boxes.
    connect(m_ui->AllDaysCheck, &QCheckBox::clicked, this, [this] { AllDaysCheckClick(); });
    // Entering the event text keeps the caret and selects nothing.
    m_ui->Event->installEventFilter(this);

    // FormCreate
    for (QComboBox *list : {m_ui->SpecialOccurrance, m_ui->SpecialDayOfWeek, m_ui->SpecialMonth,
                            m_ui->DayOfMonthMonth})
        list->setCurrentIndex(0);
    m_ui->rbDayOfMonth->setChecked(true);
    Formula = QStringLiteral("@");
    // Called directly as well, because setChecked sends no signal when the button is already
    // checked, and the controls would then not be enabled to match.
    SetRecurType();
}

TEditRecurringDateFormula::~TEditRecurringDateFormula() = default;

QString TEditRecurringDateFormula::EventText() const { return m_ui->Event->text(); }

void TEditRecurringDateFormula::SetEventText(const QString &text) { m_ui->Event->setText(text); }

// The order is part of the formula format: the box at index d stands for the digit d + 1, so
// Sunday is 1 and Saturday is 7. SetEmUp and DetermineFormulaString both rely on it.
QList<QCheckBox *> TEditRecurringDateFormula::dayBoxes() const
{
    return {m_ui->Sunday,   m_ui->Monday, m_ui->Tuesday, m_ui->Wednesday,
            m_ui->Thursday, m_ui->Friday, m_ui->Saturday};
}

void TEditRecurringDateFormula::FirstActivate()
{
    m_ui->Event->setFocus();
    SetEmUp();
}

// Loads Formula into the controls. Checking a radio button also runs SetRecurType through its
// signal, which enables the matching controls. When a "$" or "@" formula cannot be parsed, it
// returns before touching anything, so the controls stay as they were.
void TEditRecurringDateFormula::SetEmUp()
{
    // An empty formula has no first character to read; the blank used in its place leads to the
    // weekday style with no day checked.
    const QChar kind = Formula.isEmpty() ? QLatin1Char(' ') : Formula[0];
    if (kind == QLatin1Char('$')) {
        int occurrence = 0, weekday = 0, month = 0;
        if (!ParseSpecialFormula(Formula, occurrence, weekday, month))
            return;
        m_ui->rbSpecial->setChecked(true);
        selectItem(m_ui->SpecialOccurrance, occurrence);
        selectItem(m_ui->SpecialDayOfWeek, weekday);
        selectItem(m_ui->SpecialMonth, month);
    } else if (kind == QLatin1Char('@')) {
        int day = 0, month = 0;
        if (!ParseDayOfMonthFormula(Formula, day, month))
            return;
        m_ui->rbDayOfMonth->setChecked(true);
        m_ui->DayOfMonthDay->setValue(day);
        selectItem(m_ui->DayOfMonthMonth, month);
    } else {
        m_ui->rbDayOfweek->setChecked(true);
        const QList<QCheckBox *> boxes = dayBoxes();
        // Each digit is looked for anywhere in the string, so the "%" in front does not matter:
        // "%246" checks Monday, Wednesday and Friday and clears the other four.
        for (int d = 0; d < 7; ++d)
            boxes[d]->setChecked(Formula.contains(QChar(u'1' + d)));
    }
}

// Enables only the controls of the chosen style and sets its button in bold. Values in the
// disabled controls are kept, so switching back brings them up again.
void TEditRecurringDateFormula::SetRecurType()
{
    const bool byMonthDay = m_ui->rbDayOfMonth->isChecked();
    const bool byWeekday = m_ui->rbDayOfweek->isChecked();
    const bool special = m_ui->rbSpecial->isChecked();
    for (QCheckBox *box : dayBoxes())
        box->setEnabled(byWeekday);
    m_ui->AllDaysCheck->setEnabled(byWeekday);
    m_ui->DayOfMonthDay->setEnabled(byMonthDay);
    m_ui->DayOfMonthMonth->setEnabled(byMonthDay);
    m_ui->SpecialOccurrance->setEnabled(special);
    m_ui->SpecialDayOfWeek->setEnabled(special);
    m_ui->SpecialMonth->setEnabled(special);
    for (QRadioButton *rb : {m_ui->rbDayOfMonth, m_ui->rbDayOfweek, m_ui->rbSpecial}) {
        QFont f = rb->font();
        f.setBold(rb->isChecked());
        rb->setFont(f);
    }
}

void TEditRecurringDateFormula::AllDaysCheckClick()
{
    const bool all = m_ui->AllDaysCheck->isChecked();
    for (QCheckBox *box : dayBoxes())
        box->setChecked(all);
}

void TEditRecurringDateFormula::OkClicked()
{
    // After a refused entry the dialog stays open with what the user has entered.
    if (DetermineFormulaString())
        done(DialogKit::mrOk);
}

// Builds the new string in a local variable and stores it only at the end, so Formula keeps its
// old value on each path that returns false. Only the chosen style's controls are checked;
// leftovers in the others do not matter.
bool TEditRecurringDateFormula::DetermineFormulaString()
{
    QString formula;
    if (m_ui->rbDayOfMonth->isChecked()) {
        const int day = m_ui->DayOfMonthDay->TypedValue();
        if (day < 1 || day > 31) {
            showInfo(QStringLiteral("Invalid day of month entered "));
            return false;
        }
        const int month = m_ui->DayOfMonthMonth->currentIndex();
        if (month < 0) {
            showInfo(QStringLiteral("Invalid month entered "));
            return false;
        }
        formula = MakeDayOfMonthFormula(day, month);
    } else if (m_ui->rbSpecial->isChecked()) {
        const int occurrence = m_ui->SpecialOccurrance->currentIndex();
        const int weekday = m_ui->SpecialDayOfWeek->currentIndex();
        const int month = m_ui->SpecialMonth->currentIndex();
        if (occurrence < 0 || weekday < 0 || month < 0) {
            showInfo(QStringLiteral("Invalid value entered for Special category"));
            return false;
        }
        formula = MakeSpecialFormula(occurrence, weekday, month);
    } else {
        QString digits;
        const QList<QCheckBox *> boxes = dayBoxes();
        // Digits are collected in ascending order: Monday and Friday checked give "26", stored as
        // "%26".
        for (int d = 0; d < 7; ++d)
            if (boxes[d]->isChecked())
                digits += QChar(u'1' + d);
        if (digits.isEmpty()) {
            showInfo(QStringLiteral("You must select at least one day for this \rreminder to occur on"));
            return false;
        }
        formula = QLatin1Char('%') + digits;
    }
    // Catches an empty result from the functions that make the formula; OK then does nothing and
    // no message is shown.
    if (formula.isEmpty())
        return false;
    Formula = formula;
    return true;
}

// The filter sees the focus event before the edit does, so deselecting at once would be too early.
// The zero timer runs after the edit has handled the event, and is dropped if the edit is
// destroyed first. The event itself goes on as usual.
bool TEditRecurringDateFormula::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit selects its whole text when the Tab key brings the focus.
    if (watched == m_ui->Event && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_ui->Event, [edit = m_ui->Event] { edit->deselect(); });
    return TKDialog::eventFilter(watched, event);
}
