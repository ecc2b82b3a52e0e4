#pragma once

// "Holidays": the built-in list of holidays, from which the recurring-dates
// editor copies the chosen lines.

#include "platform/DialogKit.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TGetHolidays;
}

// The built-in holiday lines, in their order: the event text in columns
// 1-120 and the formula after it (the feast lines unpadded).
QStringList BuiltInHolidayLines();

class TGetHolidays : public TKDialog {
    Q_OBJECT
public:
    explicit TGetHolidays(QWidget *parent = nullptr);
    ~TGetHolidays() override;

    // The chosen lines, in the list's order.
    QStringList SelectedLines() const;
    void AllButtonClick();
    void nonebuttonClick();

    Ui::TGetHolidays *Form() const { return m_ui.get(); }

protected:
    // OK needs at least one chosen line.
    void OkClicked() override;

private:
    std::unique_ptr<Ui::TGetHolidays> m_ui;
};
