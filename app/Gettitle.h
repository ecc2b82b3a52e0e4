#pragma once

// The dialog for the page's own title, in place of the month and year.

#include "platform/DialogKit.h"

#include <memory>

namespace Ui {
class TUserTitleForm;
}
class QLineEdit;

class TUserTitleForm : public TKDialog {
    Q_OBJECT
public:
    explicit TUserTitleForm(QWidget *parent = nullptr);
    ~TUserTitleForm() override;

    QLineEdit *TitleText() const;
    Ui::TUserTitleForm *Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TUserTitleForm> m_ui;
};
