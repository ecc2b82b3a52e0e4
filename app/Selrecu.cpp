/*
 * Lets the user pick among recurring-dates lines in a check list and hands the chosen ones back
 * through SelectRecurringDates, which fills the dialog before running it so that FormActivate has
 * rows to select.
 */
#include "app/Selrecu.h"

#include "app/Apputil.h"
#include "app/Reclist.h"
#include "ui_Selrecu.h"

#include <QApplication>

TSelectRecurringDates::TSelectRecurringDates(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSelectRecurringDates>())
{
    m_ui->setupUi(this);
    SetUpRecurringDialog(*this, m_ui->okbutton, m_ui->CancelButton);
    connect(m_ui->Allbutton, &QPushButton::clicked, this, [this] { AllbuttonClick(); });
    connect(m_ui->Nonebutton, &QPushButton::clicked, this, [this] { NonebuttonClick(); });
    SetUpRecurringList(m_ui->Dates, TRecurringRowDelegate::Checked);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TSelectRecurringDates::~TSelectRecurringDates() = default;

void TSelectRecurringDates::SetLines(const QStringList &lines)
{
    SetRecurringLines(m_ui->Dates, lines);
}

QStringList TSelectRecurringDates::SelectedLines() const
{
    return SelectedRecurringLines(m_ui->Dates);
}

void TSelectRecurringDates::AllbuttonClick() { SelectAllRows(m_ui->Dates, true); }

void TSelectRecurringDates::NonebuttonClick() { SelectAllRows(m_ui->Dates, false); }

void TSelectRecurringDates::FormActivate() { SelectAllRows(m_ui->Dates, true); }

void TSelectRecurringDates::OkClicked()
{
    // Beeping without done() keeps the dialog open, so mrOk from here implies a chosen line.
    if (SelectedLines().isEmpty()) {
        QApplication::beep();
        return;
    }
    done(DialogKit::mrOk);
}

bool SelectRecurringDates(QStringList &lines)
{
    TSelectRecurringDates dialog(MainForm());
    dialog.SetLines(lines);
    CenterForm(&dialog);
    if (dialog.exec() != DialogKit::mrOk)
        return false;
    // Assigned after OK alone; otherwise the caller's list stays untouched.
    lines = dialog.SelectedLines();
    return true;
}
