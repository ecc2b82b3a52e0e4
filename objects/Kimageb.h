#pragma once

#include "platform/DialogKit.h"
#include "platform/TPicture.h"

#include <memory>

namespace Ui {
class TKImageBrowser;
}
class QListWidgetItem;
class TSmartImage;

// "Load Image File ": picks a picture file from a drive, folder and file
// list with a live preview and the Stretch and AutoSize options.
class TKImageBrowser : public TKDialog {
    Q_OBJECT
public:
    // The files offered, compared without regard to case.
    static const QString FileMask;
    static constexpr int HelpContextId = 40003;

    explicit TKImageBrowser(QWidget *parent = nullptr);
    ~TKImageBrowser() override;

    // The folder whose files are listed; it starts at the current folder.
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &path);
    // Selects a file of the list by name (and previews it); false when
    // the list holds no such file.
    bool SelectFile(const QString &fileName);
    // The chosen file with its folder; empty when none is selected.
    QString FileName() const;

    // CBStretch := stretch, then CBAutoSize := autoSize, each box's rule
    // running as its state changes.
    void SetOptions(bool stretch, bool autoSize);
    bool StretchChecked() const;
    bool AutoSizeChecked() const;

    TSmartImage *Image1() const { return m_image; }
    const TPicture &PreviewPicture() const;
    Ui::TKImageBrowser *Form() const { return m_ui.get(); }

    // Handlers.
    void FileListBox1Change();
    void CBStretchClick();
    void CBAutoSizeClick();

protected:
    void FirstActivate() override;

private:
    void fillDrives();
    void fillFolders();
    void fillFiles();
    void applyFillRule();

    std::unique_ptr<Ui::TKImageBrowser> m_ui;
    TSmartImage *m_image = nullptr;
    TSmartImage *m_decoder = nullptr;
    QString m_directory;
};
