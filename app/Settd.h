#pragma once

#include "platform/DialogKit.h"

#include <QTime>
#include <memory>

namespace Ui {
class TSetTimeDialog;
}
class TGraphicPanel;

// The day planners' start time, picked by clicking one hour and one
// minute in two grids of cells.
class TSetTimeDialog : public TKDialog {
    Q_OBJECT
public:
    explicit TSetTimeDialog(QWidget *parent = nullptr);
    ~TSetTimeDialog() override;

    int Hour = 0;
    int Minute = 0;
    // Set by the caller before showing, read after OK.
    QTime SelectedTime = QTime(0, 0);

    void HourClick(TGraphicPanel *sender);
    void MinuteClick(TGraphicPanel *sender);
    // Takes Hour and Minute from SelectedTime and shows them.
    void FormActivate();
    // SelectedTime from Hour and Minute, the caption and the highlights.
    void ShowDateTime();

    // "hh:mm am/pm": 12-hour clock, two digits each, "am" or "pm".
    static QString TimeAmPm(const QTime &time);

    Ui::TSetTimeDialog *Form() const { return m_ui.get(); }
    TGraphicPanel *HourCell(int hour) const;
    TGraphicPanel *MinuteCell(int minute) const;

protected:
    void FirstActivate() override { FormActivate(); }
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::TSetTimeDialog> m_ui;
};
