#pragma once

#include "platform/DialogKit.h"

#include <memory>

namespace Ui {
class TKFont3DEffects;
}
class TKBaseLabel;
class TKPLabel;
class TObjectPreviewPanel;

// Shadow, highlight and face colour of a 3D text label, tried out on a
// preview label showing "Text" in the label's font. The edited label
// changes only on OK.
class TKFont3DEffects : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 40008;

    // Centres itself over the window of `parent`.
    TKFont3DEffects(TKBaseLabel *label, QWidget *parent = nullptr);
    ~TKFont3DEffects() override;

    // The label being edited.
    TKBaseLabel *Label = nullptr;
    TKPLabel *Sample() const { return m_sample; }
    Ui::TKFont3DEffects *Form() const { return m_ui.get(); }
    TObjectPreviewPanel *Preview() const { return m_preview; }

    // The preview and the controls take the label's settings.
    void FormActivate();
    // A pick in a list goes to the preview.
    void ShadowDirectionClick(int index);
    void ShadowDepthClick(int index);
    void HighlightDirectionClick(int index);
    void HighLightDepthClick(int index);
    void ShadowColorComboChange();
    void HighLightColorComboChange();
    void FontColorComboChange();

protected:
    // Runs once, when the dialog is first shown: a later activation (back
    // from another window) keeps what the user picked.
    void FirstActivate() override { FormActivate(); }
    void OkClicked() override;

private:
    std::unique_ptr<Ui::TKFont3DEffects> m_ui;
    TKPLabel *m_sample;
    TObjectPreviewPanel *m_preview;
};
