/*
 * Builds the title dialog at a fixed size, with OK as the default button and the focus in the text
 * field, which TitleText() hands out to the caller.
 */
#include "app/Gettitle.h"

#include "ui_Gettitle.h"

TUserTitleForm::TUserTitleForm(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TUserTitleForm>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    WireButtons(m_ui->okbutton, m_ui->CancelButton, nullptr);
    m_ui->okbutton->setDefault(true);
    m_ui->TitleText->setFocus();
}

TUserTitleForm::~TUserTitleForm() = default;

QLineEdit *TUserTitleForm::TitleText() const { return m_ui->TitleText; }
