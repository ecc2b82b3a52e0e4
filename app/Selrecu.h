#pragma once

// "Select Recurring Dates To Use": the recurring dates that can fall in the
// page's month, all chosen at first, for the fill command.

#include "platform/DialogKit.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TSelectRecurringDates;
}

class TSelectRecurringDates : public TKDialog {
    Q_OBJECT
public:
    explicit TSelectRecurringDates(QWidget *parent = nullptr);
    ~TSelectRecurringDates() override;

    // The lines offered, in their order.
    void SetLines(const QStringList &lines);
    // The chosen lines, from the first to the last.
    QStringList SelectedLines() const;
    void AllbuttonClick();
    void NonebuttonClick();
    // Every line chosen, as when the dialog opens.
    void FormActivate();

    Ui::TSelectRecurringDates *Form() const { return m_ui.get(); }

protected:
    void FirstActivate() override { FormActivate(); }
    // OK needs at least one chosen line.
    void OkClicked() override;

private:
    std::unique_ptr<Ui::TSelectRecurringDates> m_ui;
};

// Shows the dialog over the main window with `lines`; true on OK, with
// `lines` then holding the chosen ones.
bool SelectRecurringDates(QStringList &lines);
