#pragma once

// "Recurring Date - Formulas": one recurring date's event text and its
// formula, as a day of the month, chosen days of the week, or a special
// occurrence ("4th Thu of November").

#include "platform/DialogKit.h"

#include <memory>

namespace Ui {
class TEditRecurringDateFormula;
}
class QCheckBox;

class TEditRecurringDateFormula : public TKDialog {
    Q_OBJECT
public:
    explicit TEditRecurringDateFormula(QWidget *parent = nullptr);
    ~TEditRecurringDateFormula() override;

    // The formula being edited, without padding. The caller sets it before
    // the dialog is shown; OK replaces it with the formula of the controls.
    QString Formula;

    QString EventText() const;
    void SetEventText(const QString &text);

    // Shows Formula in the controls; a formula that does not read leaves
    // them as they are.
    void SetEmUp();
    // Formula from the controls; false (after telling the user what is
    // wrong) when they make no formula.
    bool DetermineFormulaString();
    // Enables the controls of the chosen kind and shows its caption bold.
    void SetRecurType();
    void AllDaysCheckClick();

    Ui::TEditRecurringDateFormula *Form() const { return m_ui.get(); }

protected:
    // FormActivate: the event text gets the focus and the formula is shown.
    void FirstActivate() override;
    void OkClicked() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The day boxes, Sunday first (the digits "1" to "7" of a "%" formula).
    QList<QCheckBox *> dayBoxes() const;

    std::unique_ptr<Ui::TEditRecurringDateFormula> m_ui;
};
