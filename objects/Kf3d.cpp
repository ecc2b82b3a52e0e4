/*
 * Runs the dialog that edits the shadow, highlight and face colour of a label by way of a sample
 * label. FormActivate copies the label's settings into the sample and then into the lists and
 * colour drops. From then on each pick is written to the sample, which holds the pending state,
 * and OkClicked copies that state back to the label. A new setting therefore needs a line in
 * FormActivate, a handler that writes to the sample and a line in OkClicked.
 */
#include "objects/Kf3d.h"

#include "framework/ColDrop.h"
#include "objects/Kgettext.h"
#include "objects/Kplabel.h"
#include "objects/ObjectPreview.h"
#include "platform/WhatsThis.h"
#include "ui_Kf3d.h"


namespace {

// An index of a list, or none when the value is not one of its entries.
int entryIndex(int value, int count)
{
    // Minus one makes a combo box show no selection. In a list of 10 entries the value 9 stays 9,
    // while 10 and -3 both give -1.
    return value >= 0 && value < count ? value : -1;
}

} // namespace

TKFont3DEffects::TKFont3DEffects(TKBaseLabel *label, QWidget *parent)
    : TKDialog(parent), Label(label), m_ui(std::make_unique<Ui::TKFont3DEffects>())
{
    // This comes first: the lines below reach into the form's widgets, and the button setup fixes
    // the dialog at the size the form gave it.
    m_ui->setupUi(this);
    HelpContext = HelpContextNumber;
    SetUpLabelDialogButtons(*this, m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton,
                            m_ui->MouseHelpButton);
    m_ui->OKButton->setDefault(true);
    // The lists open at full length, with no scrolling.
    for (TColorDrop *drop : {m_ui->ShadowColorCombo, m_ui->HighLightColorCombo, m_ui->FontColorCombo})
        drop->setMaxVisibleItems(TColorDrop::EntryCount);

    // The preview: a label of its own on a panel that only shows it.
    m_preview = new TObjectPreviewPanel(m_ui->Panel4);
    m_preview->setObjectName(QStringLiteral("SamplePreview"));
    m_preview->setGeometry(m_ui->Panel4->contentsRect());
    m_sample = new TKPLabel(this);
    m_sample->setObjectName(QStringLiteral("Sample"));
    m_sample->Loaded();
    m_sample->SetParentPanel(m_preview);

    // The activated signal is sent for a user's pick and not for setCurrentIndex, so filling the
    // lists in FormActivate does not call these handlers.
    connect(m_ui->ShadowDirection, &QComboBox::activated, this, &TKFont3DEffects::ShadowDirectionClick);
    connect(m_ui->ShadowDepth, &QComboBox::activated, this, &TKFont3DEffects::ShadowDepthClick);
    connect(m_ui->HighlightDirection, &QComboBox::activated, this, &TKFont3DEffects::HighlightDirectionClick);
    connect(m_ui->HighLightDepth, &QComboBox::activated, this, &TKFont3DEffects::HighLightDepthClick);
    m_ui->ShadowColorCombo->OnChange = [this] { ShadowColorComboChange(); };
    m_ui->HighLightColorCombo->OnChange = [this] { HighLightColorComboChange(); };
    m_ui->FontColorCombo->OnChange = [this] { FontColorComboChange(); };

    // The keys repeat the widgets' names as plain strings, so the compiler does not notice when a
    // widget is renamed in the form and not here.
    TWhatsThisHelp *help = WhatsThis();
    help->SetText(QStringLiteral("ShadowDirection"), QStringLiteral("Set the direction of the shadow text"));
    help->SetText(QStringLiteral("ShadowColorCombo"), QStringLiteral("Set the shadow text color"));
    help->SetText(QStringLiteral("ShadowDepth"), QStringLiteral("Set the depth of the shadow text"));
    help->SetText(QStringLiteral("HighlightDirection"), QStringLiteral("Set the direction of the highlight text"));
    help->SetText(QStringLiteral("HighLightColorCombo"), QStringLiteral("Set the highlight text color"));
    help->SetText(QStringLiteral("HighLightDepth"), QStringLiteral("Set the depth of the highlight text"));
    help->SetText(QStringLiteral("FontColorCombo"), QStringLiteral("Set the color of the main text"));
    // This dialog words its OK and Cancel texts its own way.
    help->SetText(QStringLiteral("OKButton"),
                  QStringLiteral("Click here to accept and return to the previous screen"));
    help->SetText(QStringLiteral("Cancelbutton"),
                  QStringLiteral("Click here to cancel and return to the previous screen"));
}

// Defined here, where ui_Kf3d.h has made the form type complete; the unique_ptr could not delete
// it from the header, which just declares it.
TKFont3DEffects::~TKFont3DEffects() = default;

void TKFont3DEffects::FormActivate()
{
    // Without a label the sample and the lists keep what the constructor and the form gave them,
    // and OkClicked copies nothing.
    if (!Label)
        return;
    // The whole font is copied, so the sample shows the label's own typeface, and OkClicked can
    // later copy the whole font back.
    m_sample->Font().Assign(Label->Font());
    m_sample->SetDepthHighlight(Label->DepthHighlight());
    m_sample->SetDepthShadow(Label->DepthShadow());
    m_sample->SetDirectionHighlight(Label->DirectionHighlight());
    m_sample->SetDirectionShadow(Label->DirectionShadow());
    m_sample->SetColorHighlight(Label->ColorHighlight());
    m_sample->SetColorShadow(Label->ColorShadow());
    m_sample->SetBounds(0, 0, m_ui->Panel4->width(), m_ui->Panel4->height());

    m_ui->HighLightColorCombo->SetSelectedColor(Label->ColorHighlight());
    m_ui->ShadowColorCombo->SetSelectedColor(Label->ColorShadow());
    m_ui->FontColorCombo->SetSelectedColor(Label->Font().Color());
    // The enum value is used as the list position, so the entries in the form must stand in the
    // order of the enum's values. ShadowDirectionClick relies on the same order the other way
    // round.
    m_ui->ShadowDirection->setCurrentIndex(entryIndex(Label->DirectionShadow(), m_ui->ShadowDirection->count()));
    m_ui->ShadowDepth->setCurrentIndex(entryIndex(Label->DepthShadow(), m_ui->ShadowDepth->count()));
    m_ui->HighlightDirection->setCurrentIndex(
        entryIndex(Label->DirectionHighlight(), m_ui->HighlightDirection->count()));
    m_ui->HighLightDepth->setCurrentIndex(entryIndex(Label->DepthHighlight(), m_ui->HighLightDepth->count()));
}

void TKFont3DEffects::ShadowDirectionClick(int index)
{
    if (index < 0)
        return;
    m_sample->SetDirectionShadow(TShadowDirection(index));
}

void TKFont3DEffects::ShadowDepthClick(int index)
{
    if (index < 0)
        return;
    // The position is the depth itself: the first entry means 0, the third means 2.
    m_sample->SetDepthShadow(index);
}

void TKFont3DEffects::HighlightDirectionClick(int index)
{
    if (index < 0)
        return;
    m_sample->SetDirectionHighlight(THighlightDirection(index));
}

void TKFont3DEffects::HighLightDepthClick(int index)
{
    if (index < 0)
        return;
    m_sample->SetDepthHighlight(index);
}

void TKFont3DEffects::ShadowColorComboChange()
{
    m_sample->SetColorShadow(m_ui->ShadowColorCombo->SelectedColor());
}

void TKFont3DEffects::HighLightColorComboChange()
{
    m_sample->SetColorHighlight(m_ui->HighLightColorCombo->SelectedColor());
}

void TKFont3DEffects::FontColorComboChange()
{
    // The face colour lives in the sample's font, not in a property of its own, so it reaches the
    // label with the font in OkClicked.
    m_sample->Font().SetColor(m_ui->FontColorCombo->SelectedColor());
}

void TKFont3DEffects::OkClicked()
{
    if (Label) {
        // The font carries the face colour; nothing else of it changes here.
        Label->Font().Assign(m_sample->Font());
        Label->SetDepthHighlight(m_sample->DepthHighlight());
        Label->SetDepthShadow(m_sample->DepthShadow());
        Label->SetDirectionHighlight(m_sample->DirectionHighlight());
        Label->SetDirectionShadow(m_sample->DirectionShadow());
        Label->SetColorHighlight(m_sample->ColorHighlight());
        Label->SetColorShadow(m_sample->ColorShadow());
    }
    // Outside the check above, so the dialog closes with mrOk even when there is no label.
    done(DialogKit::mrOk);
}
