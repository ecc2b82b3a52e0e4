/*
 * Builds a dialog around a rich text editor that sits in a panel inside a scroll box, with a
 * formatting toolbar above and the buttons below. The constructor leaves the panel hidden;
 * FormActivate shows it and records its size together with the editor's zoom. The zoom buttons
 * then change the editor's zoom and resize the panel from those recorded values. An event filter
 * on the panel turns its resizes and moves into a new minimum size for the scroll contents.
 */
#include "objects/Kprichle.h"

#include "platform/Hourglass.h"
#include "platform/SysUtils.h"
#include "platform/WhatsThis.h"
#include "platform/WPRichText.h"
#include "platform/WPToolBar.h"
#include "ui_Kprichle.h"

#include <QEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <QWhatsThis>

TRichTextLabelEditor::TRichTextLabelEditor(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TRichTextLabelEditor>())
{
    // The matching EndHourglass is in FormActivate, not here, so the wait lasts until the dialog
    // is first activated.
    BeginHourglass();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    HelpContext = HelpContextId;

    // Toolbar on top, the scroll box in between, the button bar along the
    // bottom edge.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ui->ToolBarHolder->setFixedHeight(28);
    m_ui->Panel1->setFixedHeight(49);
    layout->addWidget(m_ui->ToolBarHolder);
    layout->addWidget(m_ui->ScrollBox1, 1);
    layout->addWidget(m_ui->Panel1);
    // The scroll box may now stretch its contents to the visible area but not below their minimum
    // size, which is why fitScrollContents sets a minimum and not a size.
    m_ui->ScrollBox1->setWidgetResizable(true);

    QFrame *panel = m_ui->WPPanel;
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->hide();
    panel->installEventFilter(this);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = new TWPRichText(panel);
    m_editor->setObjectName(QStringLiteral("WPRichText1"));
    m_editor->SetBorder(false);
    m_editor->SetTransparent(true);
    m_editor->SetWordWrap(true);
    m_editor->SetWantTabs(true);
    panelLayout->addWidget(m_editor);

    m_toolBar = new TWPToolBar(m_ui->ToolBarHolder, TWPToolBar::btnAll);
    m_toolBar->setObjectName(QStringLiteral("WPToolBar1"));
    m_toolBar->SetMinimumFontSize(6);
    m_toolBar->SetEditor(m_editor);
    auto *barLayout = new QHBoxLayout(m_ui->ToolBarHolder);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_toolBar);
    // First in the bar, so they stay in view in a narrow dialog.
    QAction *first = m_toolBar->actions().value(0);
    // Both buttons and the separator go in before the same action, so they end up in the order of
    // these calls: plus, minus, separator. With an empty bar the action is null and they are
    // appended.
    m_toolBar->insertWidget(first, m_ui->ZoomPlusButton);
    m_toolBar->insertWidget(first, m_ui->ZoomMinusButton);
    m_toolBar->insertSeparator(first);
    connect(m_ui->ZoomPlusButton, &QToolButton::clicked, this, [this] { ZoomPlusButtonClick(); });
    connect(m_ui->ZoomMinusButton, &QToolButton::clicked, this, [this] { ZoomMinusButtonClick(); });

    m_ui->MouseHelpButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    connect(m_ui->MouseHelpButton, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    WireButtons(m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton);
    WhatsThis()->SetText(m_editor, QStringLiteral("Enter your rich text here"));
    WhatsThis()->SetText(m_toolBar,
                         QStringLiteral("Change fonts and attributes with this toolbar, and also use the plus (+) "
                                        "and minus(-) buttons to zoom in and out."));
    AddWhatsThisMenu(m_ui->OKButton);
    AddWhatsThisMenu(m_ui->Cancelbutton);
    AddWhatsThisMenu(m_ui->Helpbutton);
    AddWhatsThisMenu(m_toolBar);
    AddWhatsThisMenu(m_editor, m_editor->View());

    DialogKit::CenterOver(this, parent ? parent->window() : nullptr);
    m_editor->MoveCaretToStart();
}

// Defined here because the header only declares the Ui class, and the unique_ptr needs the
// complete type to delete it.
TRichTextLabelEditor::~TRichTextLabelEditor() = default;

QFrame *TRichTextLabelEditor::WPPanel() const
{
    return m_ui->WPPanel;
}

void TRichTextLabelEditor::SetPanelColor(TColor color)
{
    QPalette pal = m_ui->WPPanel->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    m_ui->WPPanel->setPalette(pal);
}

void TRichTextLabelEditor::FormActivate()
{
    m_ui->WPPanel->show();
    m_editor->setFocus();
    m_editor->MoveCaretToStart();
    EndHourglass();
    // Size and zoom are taken at the same moment, since resizePanel divides one by the other.
    m_rememberedWidth = m_ui->WPPanel->width();
    m_rememberedHeight = m_ui->WPPanel->height();
    m_rememberedZoom = m_editor->Zooming();
}

void TRichTextLabelEditor::ZoomPlusButtonClick()
{
    const int zoom = m_editor->Zooming();
    // The limit is tested before the step: 90 goes to 100, and a further click at 100 does
    // nothing.
    if (zoom >= 100)
        return;
    m_editor->SetZooming(zoom + 10);
    resizePanel();
}

void TRichTextLabelEditor::ZoomMinusButtonClick()
{
    const int zoom = m_editor->Zooming();
    if (zoom <= 50)
        return;
    m_editor->SetZooming(zoom - 10);
    resizePanel();
}

void TRichTextLabelEditor::resizePanel()
{
    // Zero means FormActivate has not run yet, and the divisions below need a positive zoom.
    if (m_rememberedZoom <= 0)
        return;
    const double zoom = m_editor->Zooming();
    // The size is worked out from the remembered one, not the current one, so rounding does not
    // add up over many clicks. A width of 301 remembered at zoom 100 becomes 271 at 90 and 301
    // again at 100.
    m_ui->WPPanel->resize(RoundHalfEven(zoom * (double(m_rememberedWidth) / m_rememberedZoom)),
                          RoundHalfEven(zoom * (double(m_rememberedHeight) / m_rememberedZoom)));
}

void TRichTextLabelEditor::fitScrollContents()
{
    // The scroll box scrolls once the panel and its 5-pixel margin no
    // longer fit.
    const QRect r = m_ui->WPPanel->geometry();
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge: a
    // panel at 5 with width 300 has right() 304 and needs 310 with its margin.
    m_ui->ScrollContents->setMinimumSize(r.right() + 1 + 5, r.bottom() + 1 + 5);
}

bool TRichTextLabelEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->WPPanel && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitScrollContents();
    return TKDialog::eventFilter(watched, event);
}
