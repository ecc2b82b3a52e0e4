/*
 * Edits a super text on a live preview. The controls write each change straight into m_preview;
 * FormActivate does the reverse and reads the preview back into the controls, on first activation
 * and when the window becomes active again. A caption edit only marks CaptionDirty for the timer
 * to fit later, while surface, font and image changes are fitted at once. The image browser and
 * the symbol picker run through RunSuperTextDialog and change the preview's image or character
 * only on mrOk.
 */
#include "objects/kstprop.h"

#include "objects/ObjectPreview.h"
#include "objects/ksstext.h"
#include "objects/kstpropGetSym.h"
#include "objects/kstpropGetTexture.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/FontDialog.h"
#include "platform/Hourglass.h"
#include "platform/WhatsThis.h"
#include "ui_kstprop.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
TSuperTextDialogRunner g_runner;
} // namespace

void SetSuperTextDialogRunner(TSuperTextDialogRunner runner) { g_runner = std::move(runner); }

int RunSuperTextDialog(QDialog &dialog)
{
    return g_runner ? g_runner(dialog) : dialog.exec();
}

// Call it once the controls exist and their texts are set: the texts are read here, and one added
// later gets no menu. Keys are matched with object names, so a key that fits no child adds
// nothing.
void InstallWhatsThisMenu(TKDialog &dialog, QToolButton *mouseHelpButton)
{
    if (mouseHelpButton)
        QObject::connect(mouseHelpButton, &QToolButton::clicked, &dialog, [] { QWhatsThis::enterWhatsThisMode(); });
    TWhatsThisHelp *help = dialog.WhatsThis();
    for (auto it = help->Texts().cbegin(); it != help->Texts().cend(); ++it) {
        for (QWidget *control : dialog.findChildren<QWidget *>(it.key())) {
            control->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(control, &QWidget::customContextMenuRequested, control, [help, control](const QPoint &at) {
                QMenu menu(control);
                const QPoint global = control->mapToGlobal(at);
                menu.addAction(QStringLiteral("What's this?"), control, [help, control, global] {
                    help->ShowFor(control, global);
                });
                menu.exec(global);
            });
        }
    }
}

// The object argument is not read. The preview starts with its own settings, and whatever the
// dialog is to edit must be in Preview() before FirstActivate fills the controls from it. Signals
// are connected after setupUi, so the form's initial values are not written into the preview.
TSuperTextProperties::TSuperTextProperties(TKSuperText *, QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSuperTextProperties>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(582, 423);
    HelpContext = HelpContextId;
    LastUsedImage = TKSuperText::DefaultTexture();

    // The preview: a super text of its own on a panel that only shows it.
    m_previewPanel = new TObjectPreviewPanel(m_ui->Panel1);
    m_previewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    auto *layout = new QVBoxLayout(m_ui->Panel1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_previewPanel);
    m_preview = new TKSuperText(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->SetParentPanel(m_previewPanel);
    m_preview->SetBounds(0, 0, 100, 100);
    m_preview->BringToFront();

    // The three surface panels share one place.
    m_ui->FillPanel->move(m_ui->ImagePanel->pos());
    m_ui->FontcolorPanel->move(m_ui->ImagePanel->pos());

    WireButtons(m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton);
    const struct {
        const char *control;
        const char *text;
    } hints[] = {
        {"CaptionText", "Enter the text here"},
        {"SurfaceTypeCombo", "Select the surface type"},
        {"FillDirectionCombo", "Set the direction of the gradient fill from one of these options"},
        {"GradientFromcolorButton", "Click here to set the 'From' gradient color"},
        {"GradientToColorButton", "Click here to set the 'To' gradient color"},
        {"FontColorButton", "Click here to set the font color"},
        {"LoadImageButton", "Click here to browse/load a new image for the texture surface"},
        {"Fontbutton", "Click here to change the font"},
        {"RapidChangeFontSize", "Click the up or down arrow to increase or decrease the font size by 5 points"},
        {"SelectSymbolbutton", "Click here to select a symbol from one of the Windows symbol fonts (Wingdings, etc)"},
        {"ShadowColorButton", "Click here to set the shadow color"},
        {"ShadowOrientationCombo", "Set the shadow orientation"},
        {"ShadowDepthSpinner", "Set the depth (in pixels) of the shadow"},
        {"OutlineColorButton", "Click here to set the outline color"},
        {"OutlineStyleCombo", "Select the style of outline. \r\rNOTE: If the width of the outline is more than 1, "
                              "the style will always be solid."},
        {"OutLineWidthSpinner", "Select the width of the outline"},
    };
    for (const auto &h : hints)
        WhatsThis()->SetText(QString::fromLatin1(h.control), QString::fromLatin1(h.text));
    InstallWhatsThisMenu(*this, m_ui->MouseHelpButton);

    Ui::TSuperTextProperties &u = *m_ui;
    connect(u.CaptionText, &QLineEdit::textChanged, this, [this] { CaptionTextChange(); });
    connect(u.SurfaceTypeCombo, &QListWidget::currentRowChanged, this, [this] { SurfaceTypeComboChange(); });
    // The index is cast straight to the enum, here and for the two combos below, so the items must
    // stand in enum order. Index -1 means no selection and must not be cast.
    connect(u.FillDirectionCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_preview->SetFillDirection(TFillDirection(i));
    });
    connect(u.OutlineStyleCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_preview->SetOutlineStyle(TPenStyle(i));
    });
    connect(u.ShadowOrientationCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_preview->SetShadowOrientation(TShadowOrientation(i));
    });
    connect(u.OutLineWidthSpinner, &QSpinBox::valueChanged, this, [this](int v) { m_preview->SetOutlineWidth(v); });
    connect(u.ShadowDepthSpinner, &QSpinBox::valueChanged, this, [this](int v) { m_preview->SetShadowDepth(v); });
    u.GradientFromcolorButton->OnColorChange = [this](TColor c) { m_preview->SetGradientFromColor(c); };
    u.GradientToColorButton->OnColorChange = [this](TColor c) { m_preview->SetGradientToColor(c); };
    u.FontColorButton->OnColorChange = [this](TColor c) { m_preview->Font().SetColor(c); };
    u.ShadowColorButton->OnColorChange = [this](TColor c) { m_preview->SetShadowcolor(c); };
    u.OutlineColorButton->OnColorChange = [this](TColor c) { m_preview->SetOutlineColor(c); };
    connect(u.RapidChangeFontSizeUp, &QToolButton::clicked, this, [this] { RapidChangeFontSizeUpClick(); });
    connect(u.RapidChangeFontSizeDown, &QToolButton::clicked, this, [this] { RapidChangeFontSizeDownClick(); });
    connect(u.Fontbutton, &QPushButton::clicked, this, [this] { FontbuttonClick(); });
    connect(u.LoadImageButton, &QPushButton::clicked, this, [this] { LoadImageButtonClick(); });
    connect(u.SelectSymbolbutton, &QPushButton::clicked, this, [this] { SelectSymbolbuttonClick(); });

    // A burst of typing is measured once per tick.
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer->start();

    centerOnMainForm();
    u.CaptionText->setFocus();
}

TSuperTextProperties::~TSuperTextProperties() = default;

void TSuperTextProperties::centerOnMainForm()
{
    DialogKit::CenterOver(this, parentWidget() ? parentWidget()->window() : nullptr);
}

// ActivationChange also arrives when the window loses activation, which is why isActiveWindow is
// tested. The first activation goes through FirstActivate; this path serves the later ones.
void TSuperTextProperties::changeEvent(QEvent *event)
{
    TKDialog::changeEvent(event);
    // Coming back from the font dialog, the browser or the picker.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated())
        FormActivate();
}

void TSuperTextProperties::FormActivate()
{
    Ui::TSuperTextProperties &u = *m_ui;
    TKSuperText &p = *m_preview;
    {
        // Unblocked, setCurrentRow would run SurfaceTypeComboChange, which for a brush image puts
        // LastUsedImage into the preview before the lines below have saved the preview's own
        // image. A spin box also clamps to its range, and the clamped number would be written
        // back.
        const QSignalBlocker b1(u.SurfaceTypeCombo), b2(u.FillDirectionCombo), b3(u.OutlineStyleCombo),
            b4(u.OutLineWidthSpinner), b5(u.ShadowOrientationCombo), b6(u.ShadowDepthSpinner);
        u.SurfaceTypeCombo->setCurrentRow(int(p.SurfaceType()));
        u.FillDirectionCombo->setCurrentIndex(int(p.FillDirection()));
        u.GradientFromcolorButton->SetColorValue(p.GradientFromColor());
        u.GradientToColorButton->SetColorValue(p.GradientToColor());
        u.FontColorButton->SetColorValue(p.Font().Color());
        u.OutlineColorButton->SetColorValue(p.OutlineColor());
        u.ShadowColorButton->SetColorValue(p.Shadowcolor());
        // A style after psClear is shown as no selection, and the preview keeps it.
        u.OutlineStyleCombo->setCurrentIndex(p.OutlineStyle() <= psClear ? int(p.OutlineStyle()) : -1);
        u.OutLineWidthSpinner->setValue(p.OutlineWidth());
        u.ShadowOrientationCombo->setCurrentIndex(int(p.ShadowOrientation()));
        u.ShadowDepthSpinner->setValue(p.ShadowDepth());
    }
    SetVisiblePanels();
    // An empty image has width 0 and must not replace the texture kept for later.
    if (p.Image().Width() > 0)
        LastUsedImage.Assign(p.Image());
    // Refilling the text box counts as an edit: the next tick fits the
    // preview to its text.
    u.CaptionText->setText(p.Caption());
    // Only the family is taken over, so a 100-point caption is still typed at the box's own size.
    QFont f = u.CaptionText->font();
    f.setFamily(p.Font().Name());
    u.CaptionText->setFont(f);
}

void TSuperTextProperties::SetVisiblePanels()
{
    const TSurfaceType s = m_preview->SurfaceType();
    m_ui->FillPanel->setVisible(s == stGradientFill);
    m_ui->ImagePanel->setVisible(s == stBrushImage);
    m_ui->FontcolorPanel->setVisible(s == stNormal);
}

// Runs for typing and for setText alike, whenever the text really differs. The preview gets the
// caption at once; measuring it waits for the timer.
void TSuperTextProperties::CaptionTextChange()
{
    m_preview->SetCaption(m_ui->CaptionText->text());
    CaptionDirty = true;
}

// At one key every 50 ms, about four changes share one fit. The timer is stopped meanwhile, so the
// next 200 ms count from the end of the fit.
void TSuperTextProperties::Timer1Timer()
{
    m_timer->stop();
    if (CaptionDirty) {
        m_preview->FitToText();
        CaptionDirty = false;
    }
    m_timer->start();
}

void TSuperTextProperties::SurfaceTypeComboChange()
{
    const int row = m_ui->SurfaceTypeCombo->currentRow();
    // A row of -1 means nothing is current. Otherwise the row number is the TSurfaceType value, so
    // the list must keep the enum's order.
    if (row < 0)
        return;
    m_preview->SetSurfaceType(TSurfaceType(row));
    // Going from texture to gradient and back brings the same texture again; before one was loaded
    // this is the default texture.
    if (row == stBrushImage)
        m_preview->SetImage(&LastUsedImage);
    m_preview->Invalidate();
    m_preview->FitToText();
    SetVisiblePanels();
}

// The limit is tested before the step, so a size can pass it: 145 goes to 150 and stops, 147 goes
// to 152 and stops.
void TSuperTextProperties::RapidChangeFontSizeUpClick()
{
    if (m_preview->Font().Size() < 150) {
        m_preview->Font().SetSize(m_preview->Font().Size() + 5);
        // The size was changed through Font(), so the layout is marked stale by hand before
        // FitToText measures it.
        m_preview->SetLayoutDirty();
        m_preview->FitToText();
    }
}

// The same rule downward: 15 becomes 10 and stops, 12 becomes 7 and stops, and a size of 10 or
// less is left alone.
void TSuperTextProperties::RapidChangeFontSizeDownClick()
{
    if (m_preview->Font().Size() > 10) {
        m_preview->Font().SetSize(m_preview->Font().Size() - 5);
        m_preview->SetLayoutDirty();
        m_preview->FitToText();
    }
}

void TSuperTextProperties::FontbuttonClick()
{
    // The font dialog works on a copy, so cancelling leaves the preview's font as it was.
    TFont chosen(m_preview->Font());
    if (DialogKit::ChooseFont(chosen, this, fdEffects | fdTrueTypeOnly)) {
        m_preview->ApplyFont(chosen);
        m_preview->FitToText();
        QFont f = m_ui->CaptionText->font();
        f.setFamily(m_preview->Font().Name());
        m_ui->CaptionText->setFont(f);
    }
}

// Opens at the last texture file if it still exists, else in the first folder found. The preview
// is fitted again even after a cancel.
void TSuperTextProperties::LoadImageButtonClick()
{
    TSuperTextBrushImageBrowser browser(this);
    if (!LastTextureFile.isEmpty() && QFileInfo(LastTextureFile).isFile()) {
        browser.SelectFile(LastTextureFile);
    } else {
        // The shipped texture folders, else the shipped data folder.
        QString folder = FindResource(QStringLiteral("bmbrush"));
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = FindResource(QStringLiteral("Textures"));
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = GetDataDir();
        browser.OpenFolder(folder);
    }
    // FitSample sizes the panel from the sample's bounds, so it has to follow the copying of the
    // settings.
    browser.SuperTextExample()->CopySettingsFrom(*m_preview);
    browser.FitSample();
    if (RunSuperTextDialog(browser) == DialogKit::mrOk) {
        m_preview->SetImage(&browser.SuperTextExample()->Image());
        LastUsedImage.Assign(browser.SuperTextExample()->Image());
        // Empty if no file is current in the browser; the next call then starts from the shipped
        // folders.
        LastTextureFile = browser.SelectedFile();
    }
    m_preview->FitToText();
    m_preview->Invalidate();
}

void TSuperTextProperties::SelectSymbolbuttonClick()
{
    TSuperTextGetSymbol picker(this);
    if (picker.HasFonts() && RunSuperTextDialog(picker) == DialogKit::mrOk) {
        // setText runs CaptionTextChange at once, so the preview already holds the new character
        // when FitToText measures it below.
        m_ui->CaptionText->setText(picker.ChosenChar);
        m_preview->Font().SetName(picker.SymbolListFontName());
        m_preview->SetLayoutDirty();
        m_preview->FitToText();
        m_preview->Invalidate();
        QFont f = m_ui->CaptionText->font();
        f.setFamily(m_preview->Font().Name());
        m_ui->CaptionText->setFont(f);
    }
    // Reached on every path. The picker's constructor starts the hourglass and its FirstActivate
    // ends it, but a replaced runner may never activate the dialog.
    EndHourglass();
}

// Returning without done keeps the dialog open. Only a zero-length caption is refused; a single
// space passes, and the symbol picker can deliver one.
void TSuperTextProperties::OkClicked()
{
    if (m_ui->CaptionText->text().isEmpty()) {
        DialogKit::ShowInfo(QStringLiteral("Please enter some text"));
        m_ui->CaptionText->setFocus();
        return;
    }
    done(DialogKit::mrOk);
}
