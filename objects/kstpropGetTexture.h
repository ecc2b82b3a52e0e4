#pragma once

#include "platform/DialogKit.h"

#include <QString>
#include <memory>

namespace Ui {
class TSuperTextBrushImageBrowser;
}
class TKSuperText;
class TObjectPreviewPanel;
class TSmartImage;

// Picks a picture file as the texture of a super text and shows it on a
// sample: a drive list, a folder list and a file list of the picture
// kinds a texture can be read from.
class TSuperTextBrushImageBrowser : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextId = 40012;
    // The kinds of picture file offered, as the file list's mask.
    static const QStringList &FileMask();

    explicit TSuperTextBrushImageBrowser(QWidget *parent = nullptr);
    ~TSuperTextBrushImageBrowser() override;

    Ui::TSuperTextBrushImageBrowser *Form() const { return m_ui.get(); }
    TKSuperText *SuperTextExample() const { return m_sample; }
    // Sizes the sample's panel to the sample.
    void FitSample();

    // The folder the lists show; the file list shows its picture files.
    QString Folder() const { return m_folder; }
    void OpenFolder(const QString &folder);
    // Opens the file's folder and selects the file (which loads it).
    void SelectFile(const QString &fileName);
    // The selected file with its full path, empty when none.
    QString SelectedFile() const;

    // Loads the selected file into the sample's texture.
    void FileListBox1Change();

private:
    void fillDrives();
    void fillFolders();
    void fillFiles();

    std::unique_ptr<Ui::TSuperTextBrushImageBrowser> m_ui;
    TObjectPreviewPanel *m_samplePanel = nullptr;
    TKSuperText *m_sample = nullptr;
    TSmartImage *m_smartImage = nullptr;
    QString m_folder;
};
