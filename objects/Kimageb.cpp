/*
 * Lets the user walk drives and folders, pick a picture file and see it before accepting it.
 * SetDirectory rebuilds the folder and file lists from m_directory, and a selection in the file
 * list leads to FileListBox1Change, which reads the file and hands its picture to the visible
 * m_image. The two check boxes act through their toggled signals, so a change made from code runs
 * the same rules as a click. A successful load and a change of either option end in applyFillRule,
 * which sizes the preview. The drive list has to be filled before the first SetDirectory, because
 * the folder list looks up its root there.
 */
#include "objects/Kimageb.h"

#include "objects/Imager.h"
#include "platform/Hourglass.h"
#include "platform/MessageBox.h"
#include "platform/WhatsThis.h"
#include "ui_Kimageb.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QWhatsThis>

namespace {

// The nine patterns go to QDir as name filters, which ignore case unless told otherwise, so
// "*.BMP" also lists "a.bmp".
QStringList maskPatterns()
{
    return TKImageBrowser::FileMask.split(QLatin1Char(';'));
}

// An icon reaches the picture object as a bitmap on white.
TPicture iconOnWhite(const QString &fileName)
{
    TIcon icon;
    icon.LoadFromFile(fileName);
    // An icon that holds nothing raises here, before a bitmap is made from its size.
    if (icon.Empty())
        throw EInvalidGraphic(QStringLiteral("Invalid icon"));
    TBitmap bitmap(icon.Width(), icon.Height());
    {
        // The inner block ends the painter before the bitmap is handed on, so the drawing is
        // finished when the picture receives it.
        QPainter p(&bitmap.Image());
        icon.Draw(p, QRectF(0, 0, icon.Width(), icon.Height()));
    }
    TPicture picture;
    picture.SetBitmap(bitmap);
    return picture;
}

} // namespace

// Separated by semicolons because maskPatterns splits at them. An extension added here reaches the
// decoder branch of FileListBox1Change unless it gets a branch of its own.
const QString TKImageBrowser::FileMask =
    QStringLiteral("*.BMP;*.DIB;*.JPG;*.JIF;*.PCX;*.RLE;*.TGA;*.WMF;*.ICO");

TKImageBrowser::TKImageBrowser(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TKImageBrowser>())
{
    // Creates the widgets that the rest of the constructor uses, so it has to come first.
    m_ui->setupUi(this);
    // A fixed dialog frame without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(592, 300);
    HelpContext = HelpContextId;

    // Made without a parent because the scroll box takes ownership in setWidget.
    m_image = new TSmartImage;
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->SetMaintainAspect(false);
    m_image->resize(218, 203);
    m_ui->ScrollBox1->setWidget(m_image);
    // A hidden child of the dialog that only reads files; its picture is then passed to m_image,
    // so the visible image is not the one that decodes.
    m_decoder = new TSmartImage(this);
    m_decoder->setObjectName(QStringLiteral("SmartImage1"));
    m_decoder->hide();

    m_ui->MouseHelpButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    connect(m_ui->MouseHelpButton, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    WireButtons(m_ui->OKButton, m_ui->Cancelbutton, m_ui->Helpbutton);
    const struct {
        QWidget *control;
        const char *text;
    } texts[] = {
        {m_ui->CBStretch, "Check here to indicate that the image should automatically stretch or shrink to fit the size of the frame"},
        {m_ui->CBAutoSize, "Check here to indicate that the image should automatically stretch or shrink to its actual size"},
        {m_ui->DirectoryListBox1, "Click here to select a directory"},
        {m_ui->DriveComboBox1, "Click here to select a drive"},
        {m_ui->FileListBox1, "Click here to select a file"},
    };
    for (const auto &t : texts)
        WhatsThis()->SetText(t.control, QString::fromLatin1(t.text));
    for (QWidget *w : {static_cast<QWidget *>(m_ui->DriveComboBox1), static_cast<QWidget *>(m_ui->DirectoryListBox1),
                       static_cast<QWidget *>(m_ui->FileListBox1), static_cast<QWidget *>(m_ui->OKButton),
                       static_cast<QWidget *>(m_ui->Cancelbutton), static_cast<QWidget *>(m_ui->Helpbutton),
                       static_cast<QWidget *>(m_ui->CBStretch), static_cast<QWidget *>(m_ui->CBAutoSize)})
        AddWhatsThisMenu(w);

    // The toggled signal also fires for setChecked, which lets SetOptions and the other box's
    // handler run these rules; clicked would fire for the user alone.
    connect(m_ui->CBStretch, &QCheckBox::toggled, this, [this] { CBStretchClick(); });
    connect(m_ui->CBAutoSize, &QCheckBox::toggled, this, [this] { CBAutoSizeClick(); });
    // Selection, not the current item: a click makes the item current
    // before it selects it.
    connect(m_ui->FileListBox1, &QListWidget::itemSelectionChanged, this, [this] { FileListBox1Change(); });
    // The folder comes from the item's data, since its text is indented. It is read out as a
    // string before the call, because SetDirectory clears the list and deletes the item.
    connect(m_ui->DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { SetDirectory(item->data(Qt::UserRole).toString()); });
    // Activated fires only for a user's choice, so the setCurrentIndex in fillFolders does not
    // lead back into SetDirectory.
    connect(m_ui->DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { SetDirectory(m_ui->DriveComboBox1->itemData(index).toString()); });

    // Filled first so that SetDirectory can find the matching root and show it.
    fillDrives();
    SetDirectory(QDir::currentPath());
    DialogKit::CenterOver(this, parent ? parent->window() : nullptr);
    EndHourglass();
}

TKImageBrowser::~TKImageBrowser() = default;

void TKImageBrowser::FirstActivate()
{
    m_ui->FileListBox1->setFocus();
}

// --- the lists ------------------------------------------------------------------

void TKImageBrowser::fillDrives()
{
    QStringList roots;
    for (const QFileInfo &drive : QDir::drives())
        roots << QDir::cleanPath(drive.absoluteFilePath());
    // The home folder is offered beside the roots as a short way there, unless it is a root
    // itself.
    const QString home = QDir::cleanPath(QDir::homePath());
    if (!roots.contains(home))
        roots << home;
    // The text shows native separators, while the data keeps Qt's form, which fillFolders compares
    // with.
    for (const QString &root : roots)
        m_ui->DriveComboBox1->addItem(QDir::toNativeSeparators(root), root);
}

// A path that is not an existing folder is ignored, and the lists stay as they were. Otherwise
// m_directory is stored before both fills, since they read it.
void TKImageBrowser::SetDirectory(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return;
    m_directory = QDir::cleanPath(info.absoluteFilePath());
    fillFolders();
    fillFiles();
}

void TKImageBrowser::fillFolders()
{
    QListWidget *list = m_ui->DirectoryListBox1;
    list->clear();
    // The folder's ancestors from the top, the folder itself, then its
    // subfolders one step further in.
    QStringList chain;
    // Climbs until cdUp fails at the root, putting each parent in front. For "/a/b" the chain is
    // "/", "/a", "/a/b", indented by 0, 2 and 4 spaces, and the subfolders follow with 6.
    for (QDir d(m_directory);; ) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    int level = 0;
    auto add = [list](const QString &path, int indent) {
        // The file name of a root is empty, so a root is shown by its whole path.
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(QString(indent * 2, QLatin1Char(' ')) + name, list);
        item->setData(Qt::UserRole, path);
        return item;
    };
    // Each folder becomes current in turn, which leaves the last one, the open folder itself, as
    // the current item.
    for (const QString &path : chain)
        list->setCurrentItem(add(path, level++));
    const QDir here(m_directory);
    const QStringList subfolders =
        here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders)
        add(here.filePath(name), level);
    // The box shows the root at the head of the chain, even after the home entry was chosen. A
    // root that is not in the box leaves it unchanged.
    const int drive = m_ui->DriveComboBox1->findData(chain.value(0));
    if (drive >= 0)
        m_ui->DriveComboBox1->setCurrentIndex(drive);
}

void TKImageBrowser::fillFiles()
{
    QListWidget *list = m_ui->FileListBox1;
    // Clearing the list would otherwise report a selection change. The preview therefore keeps its
    // picture until another file is selected.
    const QSignalBlocker quiet(list);
    list->clear();
    QDir here(m_directory);
    here.setNameFilters(maskPatterns());
    list->addItems(here.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// The name has to match in case as well, unlike the file mask.
bool TKImageBrowser::SelectFile(const QString &fileName)
{
    const QList<QListWidgetItem *> found = m_ui->FileListBox1->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Making the item current selects it, and the selection signal then loads the preview.
    m_ui->FileListBox1->setCurrentItem(found.first());
    return true;
}

// The list holds bare names, so the folder is put in front here.
QString TKImageBrowser::FileName() const
{
    const QList<QListWidgetItem *> selected = m_ui->FileListBox1->selectedItems();
    if (selected.isEmpty())
        return {};
    return QDir(m_directory).filePath(selected.first()->text());
}

// --- preview and options --------------------------------------------------------

const TPicture &TKImageBrowser::PreviewPicture() const
{
    return m_image->Picture();
}

void TKImageBrowser::FileListBox1Change()
{
    // Losing the selection leaves the preview as it is.
    const QString file = FileName();
    if (file.isEmpty())
        return;
    const QString ext = QFileInfo(file).suffix().toUpper();
    // The platform picture reads bitmaps and metafiles itself and says
    // when it cannot; the picture library's formats fail silently.
    const bool platformKind = ext == QLatin1String("BMP") || ext == QLatin1String("WMF");
    try {
        if (platformKind) {
            TPicture picture;
            picture.LoadFromFile(file);
            m_image->SetPicture(picture);
        } else if (ext == QLatin1String("ICO")) {
            m_image->SetPicture(iconOnWhite(file));
        } else {
            // Takes what the two branches above leave: JPG, JIF, PCX and TGA, but also DIB and
            // RLE.
            m_decoder->LoadFromFile(file);
            m_image->SetPicture(m_decoder->Picture());
        }
        // Runs after the new picture is set, because an auto-sized preview takes its size from it.
        applyFillRule();
    } catch (const std::exception &) {
        // A failed BMP or WMF is reported; other kinds just leave an empty preview.
        if (platformKind)
            MessageService().MessageBox(QStringLiteral("Error loading file!"), QStringLiteral("Error"),
                                        MB_OK | MB_ICONERROR);
        m_image->SetPicture(TPicture());
    }
}

// The later box wins: with both true, checking AutoSize clears Stretch again. With both false,
// both end up off.
void TKImageBrowser::SetOptions(bool stretch, bool autoSize)
{
    m_ui->CBStretch->setChecked(stretch);
    m_ui->CBAutoSize->setChecked(autoSize);
}

bool TKImageBrowser::StretchChecked() const
{
    return m_ui->CBStretch->isChecked();
}

bool TKImageBrowser::AutoSizeChecked() const
{
    return m_ui->CBAutoSize->isChecked();
}

void TKImageBrowser::CBStretchClick()
{
    const bool on = m_ui->CBStretch->isChecked();
    m_image->SetStretch(on);
    // Clearing the other box runs its handler at once, but with its state off, so it does not
    // switch this one back. Unchecking a box leaves the other alone, so both may be off.
    if (on)
        m_ui->CBAutoSize->setChecked(false);
    applyFillRule();
}

void TKImageBrowser::CBAutoSizeClick()
{
    const bool on = m_ui->CBAutoSize->isChecked();
    m_image->SetAutoSize(on);
    if (on)
        m_ui->CBStretch->setChecked(false);
    applyFillRule();
}

// The resizable setting comes before the resize, because a scroll area that fits its widget would
// override the new size. An auto-sized picture larger than the box is then scrolled. Without a
// picture the last size stays.
void TKImageBrowser::applyFillRule()
{
    // The preview fills the scroll box unless it keeps the picture's size.
    m_ui->ScrollBox1->setWidgetResizable(!m_image->AutoSize());
    const TPicture &picture = m_image->Picture();
    if (m_image->AutoSize() && picture.Width() > 0 && picture.Height() > 0)
        m_image->resize(picture.Width(), picture.Height());
}
