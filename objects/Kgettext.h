#pragma once

#include "platform/DialogKit.h"

#include <memory>

namespace Ui {
class TGetLabelText;
}
class QAbstractButton;
class QLineEdit;

// The text of a 3D text label: one edit box. The caller fills it before
// showing the dialog and reads it after OK.
class TGetLabelText : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 40004;

    // Centres itself over the window of `parent`.
    explicit TGetLabelText(QWidget *parent = nullptr);
    ~TGetLabelText() override;

    QLineEdit *LabelText() const;
    Ui::TGetLabelText *Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TGetLabelText> m_ui;
};

// The glyph buttons of the label dialogs: Ok, Cancel and Help get their
// pictures, and the glyph-only button enters what's-this mode.
void SetUpLabelDialogButtons(TKDialog &dialog, QAbstractButton *ok, QAbstractButton *cancel,
                             QAbstractButton *help, QAbstractButton *whatsThis);
