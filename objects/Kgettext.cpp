/*
 * Gives the label dialogs their common buttons, frame and position, and implements the small
 * dialog that asks for a label's text. A dialog calls SetUpLabelDialogButtons after setupUi, since
 * the buttons and the size it fixes come from the form.
 */
#include "objects/Kgettext.h"

#include "platform/WhatsThis.h"
#include "ui_Kgettext.h"

#include <QAbstractButton>
#include <QStyle>
#include <QWhatsThis>

void SetUpLabelDialogButtons(TKDialog &dialog, QAbstractButton *ok, QAbstractButton *cancel,
                             QAbstractButton *help, QAbstractButton *whatsThis)
{
    QStyle *style = dialog.style();
    ok->setIcon(style->standardIcon(QStyle::SP_DialogOkButton));
    cancel->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
    help->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
    whatsThis->setIcon(style->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    // Some styles have no such icon, and the button would then be blank.
    if (whatsThis->icon().isNull())
        whatsThis->setText(QStringLiteral("?"));
    // Keeps the button out of the tab order and leaves the focus in the field when it is clicked.
    whatsThis->setFocusPolicy(Qt::NoFocus);
    QObject::connect(whatsThis, &QAbstractButton::clicked, &dialog,
                     [] { QWhatsThis::enterWhatsThisMode(); });
    dialog.WireButtons(ok, cancel, help);
    dialog.WhatsThis()->ContextMenu = true;
    // A dialog frame without border icons, centred over the main window.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setFixedSize(dialog.size());
    // The parent may be a widget inside a window, so its top-level window is used; without a
    // parent this is null.
    const QWidget *over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    DialogKit::CenterOver(&dialog, over);
}

TGetLabelText::TGetLabelText(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TGetLabelText>())
{
    m_ui->setupUi(this);
    HelpContext = HelpContextNumber;
    SetUpLabelDialogButtons(*this, m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton,
                            m_ui->MouseHelpButton);
    m_ui->OKButton->setDefault(true);
    WhatsThis()->SetText(QStringLiteral("LabelText"),
                         QStringLiteral("Enter the text you wish displayed here"));
    m_ui->LabelText->setFocus();
}

// Defined where the form type is complete, as the unique_ptr needs to delete it.
TGetLabelText::~TGetLabelText() = default;

QLineEdit *TGetLabelText::LabelText() const
{
    return m_ui->LabelText;
}
