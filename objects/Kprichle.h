#pragma once

#include "platform/DialogKit.h"
#include "platform/Types.h"

#include <memory>

namespace Ui {
class TRichTextLabelEditor;
}
class QFrame;
class TWPRichText;
class TWPToolBar;

// "Rich Text Editor": the text of a rich-text label, edited at the page's
// zoom in a panel of the label's size, with the formatting toolbar and
// zoom buttons that step between 50 and 100 percent.
class TRichTextLabelEditor : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextId = 40013;

    explicit TRichTextLabelEditor(QWidget *parent = nullptr);
    ~TRichTextLabelEditor() override;

    TWPRichText *WPRichText1() const { return m_editor; }
    TWPToolBar *WPToolBar1() const { return m_toolBar; }
    QFrame *WPPanel() const;
    // The panel's colour, the label's background when it is opaque.
    void SetPanelColor(TColor color);
    Ui::TRichTextLabelEditor *Form() const { return m_ui.get(); }

    // Shows the panel, puts the caret at the start and remembers the
    // panel's size and the zoom the buttons scale from.
    void FormActivate();
    int RememberedWidth() const { return m_rememberedWidth; }
    int RememberedHeight() const { return m_rememberedHeight; }
    int RememberedZoom() const { return m_rememberedZoom; }
    // +10 while the zoom is below 100, -10 while it is above 50; the
    // panel follows in proportion to its remembered size.
    void ZoomPlusButtonClick();
    void ZoomMinusButtonClick();

protected:
    void FirstActivate() override { FormActivate(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resizePanel();
    void fitScrollContents();

    std::unique_ptr<Ui::TRichTextLabelEditor> m_ui;
    TWPRichText *m_editor = nullptr;
    TWPToolBar *m_toolBar = nullptr;
    int m_rememberedWidth = 0;
    int m_rememberedHeight = 0;
    int m_rememberedZoom = 0;
};
