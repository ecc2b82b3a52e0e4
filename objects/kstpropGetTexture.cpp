/*
 * Browses drives and folders for a texture file and shows the picture on a sample super text.
 * OpenFolder sets m_folder and then rebuilds the drive, folder and file lists from it. A change of
 * the current file runs FileListBox1Change, which loads the picture into the sample. After mrOk
 * the caller takes the image from the sample and the path from SelectedFile, so both must be read
 * before the browser is destroyed.
 */
#include "objects/kstpropGetTexture.h"

#include "objects/Imager.h"
#include "objects/ObjectPreview.h"
#include "objects/ksstext.h"
#include "objects/kstprop.h"
#include "platform/MessageBox.h"
#include "platform/TPicture.h"
#include "platform/WhatsThis.h"
#include "ui_kstpropGetTexture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace {
constexpr int kPathRole = Qt::UserRole;
} // namespace

const QStringList &TSuperTextBrushImageBrowser::FileMask()
{
    static const QStringList mask = {
        QStringLiteral("*.BMP"), QStringLiteral("*.DIB"), QStringLiteral("*.JPG"), QStringLiteral("*.JIF"),
        QStringLiteral("*.PCX"), QStringLiteral("*.RLE"), QStringLiteral("*.TGA"), QStringLiteral("*.ICO")};
    return mask;
}

TSuperTextBrushImageBrowser::TSuperTextBrushImageBrowser(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSuperTextBrushImageBrowser>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(596, 285);
    HelpContext = HelpContextId;
    QApplication::restoreOverrideCursor();

    m_samplePanel = new TObjectPreviewPanel;
    m_samplePanel->setObjectName(QStringLiteral("SamplePanel"));
    m_ui->ScrollBox1->setWidget(m_samplePanel);
    m_sample = new TKSuperText(this);
    m_sample->setObjectName(QStringLiteral("SuperTextExample"));
    m_sample->SetParentPanel(m_samplePanel);
    m_sample->SetBounds(2, 2, 142, 73);
    FitSample();
    m_smartImage = new TSmartImage(this);
    m_smartImage->setObjectName(QStringLiteral("SmartImage1"));
    m_smartImage->hide();

    WireButtons(m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton);
    WhatsThis()->SetText(QStringLiteral("DirectoryListBox1"), QStringLiteral("Click here to select a directory"));
    WhatsThis()->SetText(QStringLiteral("DriveComboBox1"), QStringLiteral("Click here to select a drive"));
    WhatsThis()->SetText(QStringLiteral("FileListBox1"), QStringLiteral("Click here to select a file"));
    InstallWhatsThisMenu(*this, m_ui->MouseHelpButton);

    // The activated and itemActivated signals come from the user, so the selections made while the
    // lists are filled do not open a folder again.
    connect(m_ui->DriveComboBox1, &QComboBox::activated, this, [this](int i) {
        OpenFolder(m_ui->DriveComboBox1->itemData(i, kPathRole).toString());
    });
    // OpenFolder clears this list and deletes the item, so the path is taken out as a string
    // first.
    connect(m_ui->DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { OpenFolder(item->data(kPathRole).toString()); });
    connect(m_ui->FileListBox1, &QListWidget::currentRowChanged, this, [this] { FileListBox1Change(); });

    OpenFolder(QDir::currentPath());
    DialogKit::CenterOver(this, parent ? parent->window() : nullptr);
    m_ui->FileListBox1->setFocus();
}

TSuperTextBrushImageBrowser::~TSuperTextBrushImageBrowser() = default;

// The panel fills the viewport, or grows past it when the sample needs more: 142 by 73 at (2, 2)
// needs 146 by 77 with its margins. Call it again after the sample's bounds change.
void TSuperTextBrushImageBrowser::FitSample()
{
    const QSize room = m_ui->ScrollBox1->viewport()->size();
    m_samplePanel->resize(std::max(room.width(), m_sample->Left() + m_sample->Width() + 2),
                          std::max(room.height(), m_sample->Top() + m_sample->Height() + 2));
}

// An empty or missing folder is ignored and the lists stay as they were. m_folder has to be set
// first, because the three fill methods read it.
void TSuperTextBrushImageBrowser::OpenFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return;
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    fillDrives();
    fillFolders();
    fillFiles();
}

// Making the item current loads the file through FileListBox1Change. A file that is not listed,
// for instance because FileMask lacks its extension, leaves its folder open with nothing selected.
void TSuperTextBrushImageBrowser::SelectFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    OpenFolder(info.absolutePath());
    const auto found = m_ui->FileListBox1->findItems(info.fileName(), Qt::MatchExactly);
    if (!found.isEmpty())
        m_ui->FileListBox1->setCurrentItem(found.first());
}

QString TSuperTextBrushImageBrowser::SelectedFile() const
{
    const QListWidgetItem *item = m_ui->FileListBox1->currentItem();
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

void TSuperTextBrushImageBrowser::fillDrives()
{
    QComboBox *drives = m_ui->DriveComboBox1;
    drives->clear();
    // With the roots / and /media/disk, the folder /media/disk/art matches both and the longer
    // root wins. The added slash keeps /media/disk2 from matching /media/disk. If nothing matches,
    // no drive is shown as current.
    QString current;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        drives->addItem(root, root);
        // The volume holding the folder: the longest root it starts with.
        if ((m_folder == root || m_folder.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))) &&
            root.size() > current.size())
            current = root;
    }
    drives->setCurrentIndex(drives->findData(current, kPathRole));
}

void TSuperTextBrushImageBrowser::fillFolders()
{
    QListWidget *list = m_ui->DirectoryListBox1;
    list->clear();
    // The folder's ancestors from the root down, then its own sub-folders.
    QStringList chain;
    for (QDir d(m_folder);; ) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    int depth = 0;
    // Two spaces per level: for /media/disk the root gets 0, media 2 and disk 4, and the
    // sub-folders below get 6. The root has an empty file name, so its path is shown instead.
    for (const QString &path : chain) {
        const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, list);
        item->setData(kPathRole, path);
        if (path == chain.last())
            list->setCurrentItem(item);
        ++depth;
    }
    const QFileInfoList subs =
        QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subs) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub.fileName(), list);
        item->setData(kPathRole, sub.absoluteFilePath());
    }
}

void TSuperTextBrushImageBrowser::fillFiles()
{
    QListWidget *list = m_ui->FileListBox1;
    // Clearing a list with a current row would otherwise run FileListBox1Change, which pulls the
    // focus here while the user works in another list. The sample keeps its last picture when the
    // folder changes.
    const QSignalBlocker block(list);
    list->clear();
    // The mask matches whatever the letter case of the names.
    const QStringList files =
        QDir(m_folder).entryList(FileMask(), QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    list->addItems(files);
}

void TSuperTextBrushImageBrowser::FileListBox1Change()
{
    const QString name = SelectedFile();
    if (!name.isEmpty()) {
        // Only the part after the last dot counts, in upper case: stone.old.bmp gives .BMP. Files
        // in .DIB and .RLE go to the smart image like the other formats.
        const QString ext = QLatin1Char('.') + QFileInfo(name).suffix().toUpper();
        try {
            if (ext == QStringLiteral(".BMP")) {
                TBitmap bitmap;
                bitmap.LoadFromFile(name);
                m_sample->SetImage(&bitmap);
            } else if (ext == QStringLiteral(".ICO")) {
                TIcon icon;
                icon.LoadFromFile(name);
                TBitmap bitmap(icon.Width(), icon.Height());
                {
                    // The inner scope ends the painter before the bitmap is handed on.
                    QPainter p(&bitmap.Image());
                    icon.Draw(p, QRectF(0, 0, icon.Width(), icon.Height()));
                }
                QCoreApplication::processEvents();
                m_sample->SetImage(&bitmap);
            } else {
                m_smartImage->LoadFromFile(name);
                QCoreApplication::processEvents();
                m_sample->SetImage(m_smartImage->Picture().Bitmap());
            }
        } catch (const std::exception &) {
            // A picture that cannot be read leaves the sample empty; only a
            // bitmap says so.
            if (ext == QStringLiteral(".BMP"))
                MessageService().MessageBox(QStringLiteral("Error loading file!"), QStringLiteral("Error"),
                                            MB_OK | MB_ICONERROR);
            // Without this the previous file's picture would stay beside the new selection.
            m_sample->SetImage(nullptr);
        }
        m_sample->Invalidate();
    }
    // Before the dialog is shown, as when SelectFile is called ahead of running it, the focus is
    // left alone.
    if (m_ui->FileListBox1->isEnabled() && isVisible())
        m_ui->FileListBox1->setFocus();
}
