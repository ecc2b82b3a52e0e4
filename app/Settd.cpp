/*
 * Runs a dialog in which a click on an hour cell and a minute cell sets a time. A click stores the
 * cell's Tag in Hour or Minute and calls ShowDateTime, which rebuilds SelectedTime, the caption
 * and the highlights. FormActivate goes the other way, from SelectedTime to the two fields, so a
 * caller sets SelectedTime before showing the dialog.
 */
#include "app/Settd.h"

#include "framework/Graphp.h"
#include "ui_Settd.h"

#include <QEvent>

TSetTimeDialog::TSetTimeDialog(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSetTimeDialog>())
{
    m_ui->setupUi(this);
    // A dialog frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(306, 334);
    WireButtons(m_ui->okbutton, m_ui->CancelButton, nullptr);
    m_ui->okbutton->setDefault(true);
    // The cells are found as children of their panel, so one added to the form is wired here too;
    // its Tag must hold the hour it stands for.
    for (TGraphicPanel *cell : m_ui->HourPanel->findChildren<TGraphicPanel *>()) {
        cell->OnClick = [this](TGraphicPanel *p) { HourClick(p); };
        SetHint(cell->objectName(), QStringLiteral("Click to set the hours portion of the time"));
    }
    for (TGraphicPanel *cell : m_ui->MinutePanel->findChildren<TGraphicPanel *>()) {
        cell->OnClick = [this](TGraphicPanel *p) { MinuteClick(p); };
        SetHint(cell->objectName(), QStringLiteral("Click to set the minutes portion of the time"));
    }
}

TSetTimeDialog::~TSetTimeDialog() = default;

void TSetTimeDialog::HourClick(TGraphicPanel *sender)
{
    Hour = sender->Tag;
    ShowDateTime();
}

void TSetTimeDialog::MinuteClick(TGraphicPanel *sender)
{
    Minute = sender->Tag;
    ShowDateTime();
}

// Running again on a later activation loses no click, since ShowDateTime has already put the
// clicked value into SelectedTime.
void TSetTimeDialog::FormActivate()
{
    const QTime t = SelectedTime.isValid() ? SelectedTime : QTime(0, 0);
    Hour = t.hour();
    Minute = t.minute();
    ShowDateTime();
}

QString TSetTimeDialog::TimeAmPm(const QTime &time)
{
    // Hours 0 and 12 both show as 12: 00:00 gives "12:00 am", 12:00 gives "12:00 pm" and 13:05
    // gives "01:05 pm".
    const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

void TSetTimeDialog::ShowDateTime()
{
    // The cells only give valid hours and minutes; anything else (a
    // caller's stray field value) falls back to midnight.
    const QTime t(Hour, Minute);
    SelectedTime = t.isValid() ? t : QTime(0, 0);
    setWindowTitle(QStringLiteral("Set Time As: ") + TimeAmPm(SelectedTime));
    auto highlight = [](QWidget *grid, int chosen) {
        for (TGraphicPanel *cell : grid->findChildren<TGraphicPanel *>()) {
            if (cell->Tag == chosen)
                cell->SetColor(clYellow);
            else if (cell->Color() != clSilver)
                cell->SetColor(clBtnFace);
        }
    };
    highlight(m_ui->HourPanel, Hour);
    highlight(m_ui->MinutePanel, Minute);
}

// Null when no cell carries that hour, so the result needs a test before use.
TGraphicPanel *TSetTimeDialog::HourCell(int hour) const
{
    for (TGraphicPanel *cell : m_ui->HourPanel->findChildren<TGraphicPanel *>())
        if (cell->Tag == hour)
            return cell;
    return nullptr;
}

TGraphicPanel *TSetTimeDialog::MinuteCell(int minute) const
{
    for (TGraphicPanel *cell : m_ui->MinutePanel->findChildren<TGraphicPanel *>())
        if (cell->Tag == minute)
            return cell;
    return nullptr;
}

void TSetTimeDialog::changeEvent(QEvent *event)
{
    TKDialog::changeEvent(event);
    // Every later activation shows the chosen time again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated())
        FormActivate();
}
