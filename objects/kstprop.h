#pragma once

#include "platform/DialogKit.h"
#include "platform/TPicture.h"

#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TSuperTextProperties;
}
class QDialog;
class QTimer;
class QToolButton;
class TKSuperText;
class TObjectPreviewPanel;

// Runs the super-text dialogs modally (exec unless replaced); tests
// replace it to drive a dialog and answer it. Returns the modal result.
using TSuperTextDialogRunner = std::function<int(QDialog &dialog)>;
void SetSuperTextDialogRunner(TSuperTextDialogRunner runner);
int RunSuperTextDialog(QDialog &dialog);

// The "What's this?" pieces the super-text dialogs share: a right-click
// menu with "What's this?" on every control that has a text, and the
// button that switches the what's-this mode on.
void InstallWhatsThisMenu(TKDialog &dialog, QToolButton *mouseHelpButton);

// Every setting of a super text, edited on a live preview copy.
class TSuperTextProperties : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextId = 40014;

    // `object` is the page object being edited; only EditProperties
    // copies anything back to it.
    TSuperTextProperties(TKSuperText *object, QWidget *parent = nullptr);
    ~TSuperTextProperties() override;

    TKSuperText *Preview() const { return m_preview; }
    TObjectPreviewPanel *PreviewPanel() const { return m_previewPanel; }
    Ui::TSuperTextProperties *Form() const { return m_ui.get(); }

    bool CaptionDirty = false;
    // Full path of the texture file last chosen.
    QString LastTextureFile;
    // The last texture, or the built-in stripes before any was chosen.
    TBitmap LastUsedImage;

    // --- handlers ---
    void FormActivate();
    void SetVisiblePanels();
    void CaptionTextChange();
    void Timer1Timer();
    void SurfaceTypeComboChange();
    void RapidChangeFontSizeUpClick();
    void RapidChangeFontSizeDownClick();
    void FontbuttonClick();
    void LoadImageButtonClick();
    void SelectSymbolbuttonClick();
    QTimer *Timer1() const { return m_timer; }

protected:
    void OkClicked() override;
    void FirstActivate() override { FormActivate(); }
    void changeEvent(QEvent *event) override;

private:
    void centerOnMainForm();

    std::unique_ptr<Ui::TSuperTextProperties> m_ui;
    TObjectPreviewPanel *m_previewPanel = nullptr;
    TKSuperText *m_preview = nullptr;
    QTimer *m_timer = nullptr;
};
