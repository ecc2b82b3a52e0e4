/*
 * Turns a fixed table of holidays into recurring-date lines and lets the user choose among them.
 * The dialog sorts the lines, shows them as a checked list and returns the chosen ones through
 * SelectedLines(). List set-up, sorting order and selection come from shared recurring-date
 * helpers, so the lines must keep the layout those helpers use.
 */
#include "app/Holidays.h"

#include "app/Reclist.h"
#include "app/Recurring.h"
#include "ui_Holidays.h"

#include <QApplication>
#include <algorithm>

QStringList BuiltInHolidayLines()
{
    // Each row is a name and its formula. "@" is followed by month and day, so "@1225" is December
    // 25. "$" is followed by week, weekday and month, with weeks and weekdays counted from 0 and
    // Sunday first: "$3 4 11" is the fourth Thursday of November.
    static const char *const holidays[][2] = {
        {"April Fools's Day", "@0401"},
        {"Armed Forces Day", "$2 6 5"},
        {"Christmas Day", "@1225"},
        {"Daylight Savings time begins", "$0 0 4"},
        {"Daylight Savings Time ends", "$5 0 10"},
        {"Easter", "#EASTER"},
        {"Father's Day", "$2 0 6"},
        {"Flag Day", "@0614"},
        {"Good Friday", "#GOODFRIDAY"},
        {"Groundhog Day", "@0202"},
        {"Halloween", "@1031"},
        {"Independence Day", "@0704"},
        {"Labor Day", "$0 1 9"},
        {"Lincoln's Birthday", "@0212"},
        {"Martin Luther King Day", "$2 1 1"},
        {"Memorial Day", "$5 1 5"},
        {"Mother's Day", "$1 0 5"},
        {"New Year's Day", "@0101"},
        {"Palm Sunday", "#PALMSUNDAY"},
        {"President's Day", "$2 1 2"},
        {"St. Patrick's Day", "@0317"},
        {"Thanksgiving Day", "$3 4 11"},
        {"United Nations Day", "@1024"},
        {"Valentine's Day", "@0214"},
        {"Veterans Day", "@1111"},
        {"Washington's Birthday", "@0222"},
    };
    QStringList lines;
    for (const auto &h : holidays) {
        const QString formula = QString::fromLatin1(h[1]);
        // Padding the name makes the formula start at the same column in each line, however long
        // the name is.
        lines << PadText(QString::fromLatin1(h[0]), RecurringTextWidth) +
                     (formula.startsWith(QLatin1Char('#'))
                          ? formula
                          : PadText(formula, RecurringFormulaWidth));
    }
    return lines;
}

TGetHolidays::TGetHolidays(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TGetHolidays>())
{
    m_ui->setupUi(this);
    SetUpRecurringDialog(*this, m_ui->okbutton, m_ui->CancelButton);
    connect(m_ui->AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
    connect(m_ui->nonebutton, &QPushButton::clicked, this, [this] { nonebuttonClick(); });

    SetUpRecurringList(m_ui->Holidays, TRecurringRowDelegate::Checked);
    QStringList lines = BuiltInHolidayLines();
    // The stable sort leaves lines that compare as equal in the table's order.
    std::stable_sort(lines.begin(), lines.end(), RecurringLineLess);
    SetRecurringLines(m_ui->Holidays, lines);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TGetHolidays::~TGetHolidays() = default;

QStringList TGetHolidays::SelectedLines() const { return SelectedRecurringLines(m_ui->Holidays); }

void TGetHolidays::AllButtonClick() { SelectAllRows(m_ui->Holidays, true); }

void TGetHolidays::nonebuttonClick() { SelectAllRows(m_ui->Holidays, false); }

void TGetHolidays::OkClicked()
{
    // With nothing chosen the dialog beeps and stays open, since done() is not reached.
    if (SelectedLines().isEmpty()) {
        QApplication::beep();
        return;
    }
    done(DialogKit::mrOk);
}
