/*
 * Keeps the collection loaded in the icon list and the check marks of the menu in step. The
 * constructor fixes the window's size, wires the menu and loads a first collection. A menu command
 * that chooses a file loads it into the list and ends in SelectIconFile, which sets the marks by
 * comparing the file's title with the captions and falls back to a shipped collection when the
 * list has no icons. Bonus sets take the same way, with their paths stored in their menu items.
 * The free functions turn paths and captions into the titles that are compared.
 */
#include "app/Floater.h"

#include "app/Apputil.h"
#include "app/KUrlForm.h"
#include "platform/FileDialog.h"
#include "platform/IconListBox.h"
#include "ui_Floater.h"

#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be visible in its own source file only.
const char *const BonusIconSitesName = "the Datewright web site";

QString FileNamePart(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so a path with none of the three yields -1 and
    // the cut + 1 below keeps the whole text.
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1).left(64);
}

QString FileTitle(const QString &path)
{
    const QString name = FileNamePart(path);
    // The first dot counts, not the last: "C:\Icons\cats.old.icl" gives "cats", and so would
    // "cats.new.icl".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Undoes the caption escaping so that a caption can be compared with a file title: "Cats && &Dogs"
// becomes "Cats & Dogs". A single "&" at the very end is dropped.
QString PlainCaption(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Returns a path even when the file is not found: the data folder and the name are then joined as
// they are, with no separator put between them.
QString TFloatingPalette::ProgramFile(const QString &name)
{
    const QString found = FindResource(name);
    return found.isEmpty() ? GetDataDir() + name : found;
}

QStringList TFloatingPalette::IconFileFilters()
{
    // The names are matched with their letter case on this system: each
    // pattern is offered in both cases.
    auto filter = [](const char *label, std::initializer_list<const char *> extensions) {
        // The two cases stand side by side in one filter, as in "ICL and ICO Files (*.ICL *.icl
        // *.ICO *.ico)".
        QStringList patterns;
        for (const char *e : extensions)
            patterns << QStringLiteral("*.%1").arg(QLatin1String(e)) << QStringLiteral("*.%1").arg(QLatin1String(e).toString().toLower());
        return QStringLiteral("%1 (%2)").arg(QLatin1String(label), patterns.join(QLatin1Char(' ')));
    };
    return {filter("ICL and ICO Files", {"ICL", "ICO"}),
            filter("All Files", {"ICL", "DLL", "EXE", "ICO", "NIL"}),
            filter("ICL Files", {"ICL"}),
            filter("DLL Files", {"DLL"}),
            filter("EXE Files", {"EXE"}),
            filter("ICO Files", {"ICO"}),
            filter("NIL Files", {"NIL"})};
}

TFloatingPalette::TFloatingPalette(QWidget *mainWindow, const QRect &mainBounds)
    : QMainWindow(mainWindow), ui(std::make_unique<Ui::TFloatingPalette>())
{
    ui->setupUi(this);
    // A small tool window above the main window that the user cannot close.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The menu bar's height is added to the 140 pixels so that it does not take its space from the
    // icon grid.
    const QRect designed(geometry().topLeft(), QSize(140, 140 + menuBar()->sizeHint().height()));
    setGeometry(designed);
    ui->IconListBox->SetXIcons(3);
    ui->IconListBox->SetYIcons(3);

    struct Fixed { QAction *item; const char *file; };
    for (const Fixed &f : {Fixed{ui->mnuActivitiesICL, "activity.icl"}, Fixed{ui->mnuEventsICL, "events.icl"},
                           Fixed{ui->mnuHolidaysICL, "holiday.icl"}, Fixed{ui->mnuMisc1ICL, "misc1.icl"},
                           Fixed{ui->mnuMisc2ICL, "misc2.icl"}}) {
        const QString file = QString::fromLatin1(f.file);
        connect(f.item, &QAction::triggered, this, [this, file] { ChooseCollection(ProgramFile(file)); });
    }
    connect(ui->mnuOtherIconFile, &QAction::triggered, this, [this] { mnuOtherIconFileClick(); });
    // The flag is read at the click, not here, because the bonus sets are loaded only later in
    // this constructor.
    connect(ui->mnuBonusIconSets, &QAction::triggered, this, [this] {
        if (!m_bonusSetsFound)
            mnuBonusIconSetsClick();
    });

    // Only the position comes from the stored placement.
    RestoreWindowPlacement(this, mainBounds);
    // Puts the designed size back whatever size the restored placement had, before the size is
    // fixed.
    setGeometry(QRect(geometry().topLeft(), designed.size()));
    setFixedSize(designed.size());

    ui->IconListBox->SetFileName(ProgramFile(QStringLiteral("activity.icl")));
    if (!DataFolders(QStringLiteral("BonusIcons")).isEmpty())
        LoadBonusIconSets();
}

TFloatingPalette::~TFloatingPalette()
{
    // Destructors are noexcept by default, so an exception that left this one would end the
    // program through std::terminate.
    try {
        SaveWindowPlacement(this);
    } catch (const std::exception &) {
        // The placement is a convenience: a DW.ini that cannot be written
        // must not stop the program from ending.
    }
}

TIconListBox *TFloatingPalette::IconListBox() const
{
    return ui->IconListBox;
}

QMenu *TFloatingPalette::FileMenu() const
{
    return ui->File1;
}

void TFloatingPalette::hideEvent(QHideEvent *e)
{
    QMainWindow::hideEvent(e);
    emit Hidden();
}

// Ignoring the event keeps the window open; the base class is not called, as it could accept the
// close.
void TFloatingPalette::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

void TFloatingPalette::LoadBonusIconSets()
{
    // The user's own sets first: a title they share with a shipped set is
    // the user's.
    QFileInfoList found;
    QStringList titles;
    for (const QString &folder : DataFolders(QStringLiteral("BonusIcons"))) {
        // A snapshot of the titles from the folders before this one. Comparing with it, and not
        // with the growing list, lets two files of one folder share a title ("cats.1.icl" and
        // "cats.2.icl" both appear), while a later folder cannot repeat an earlier folder's title.
        const QStringList earlier = titles;
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString title = FileTitle(f.fileName());
            if (f.fileName().endsWith(QLatin1String(".icl"), Qt::CaseInsensitive) &&
                !earlier.contains(title, Qt::CaseInsensitive)) {
                found << f;
                titles << title;
            }
        }
    }
    if (found.isEmpty())
        return;
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(found.begin(), found.end(),
              [&](const QFileInfo &a, const QFileInfo &b) { return order.compare(FileTitle(a.fileName()), FileTitle(b.fileName())) < 0; });
    // The submenu is made only once a set is found, so BonusMenu() stays null until then and
    // SelectIconFile has to test for it.
    if (!m_bonusMenu) {
        m_bonusMenu = new QMenu(this);
        ui->mnuBonusIconSets->setMenu(m_bonusMenu);
    }
    m_bonusSetsFound = true;
    for (const QFileInfo &f : found) {
        // Doubling "&" shows it as a character instead of an access key; PlainCaption reverses
        // this when SelectIconFile compares the caption.
        auto *item = m_bonusMenu->addAction(QString(FileTitle(f.fileName())).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setCheckable(true);
        // The file's own path goes with the item: the caption is only shown.
        item->setData(f.absoluteFilePath());
        connect(item, &QAction::triggered, this, [this, item] { DefaultMenuClick(item); });
    }
}

void TFloatingPalette::ChooseCollection(const QString &fileName)
{
    ui->IconListBox->SetFileName(fileName);
    // The name is read back from the list, so the marks follow what the list reports, and
    // SelectIconFile sees its own file and does not load it a second time.
    SelectIconFile(ui->IconListBox->FileName());
}

void TFloatingPalette::DefaultMenuClick(QAction *item)
{
    ChooseCollection(item->data().toString());
}

void TFloatingPalette::mnuBonusIconSetsClick()
{
    ShowInfo(QStringLiteral("No Bonus Sets Found!\r\n\r\nBonus icon sets must be downloaded from\r\n%1 %2")
                 .arg(QLatin1String(BonusIconSitesName), BonusArtPageAddress()));
    // No file was chosen, so the marks are set again for the collection still in the list.
    SelectIconFile(ui->IconListBox->FileName());
}

QString TFloatingPalette::chooseIconFile()
{
    const QStringList filters = IconFileFilters();
    TFileDialogRequest request;
    request.Parent = this;
    request.Folder = GetDataDir();
    // The combined "ICL and ICO Files" filter is moved from the front to the end of the list but
    // is still the one selected at the start.
    request.Filters = filters.mid(1);  // the order the dialog lists them
    request.Filters.append(filters.first());
    request.SelectedFilter = filters.first();
    return FileDialogService().OpenFileName(request);
}

void TFloatingPalette::mnuOtherIconFileClick()
{
    TIconListBox *list = ui->IconListBox;
    QString chosen = chooseIconFile();
    if (!chosen.isEmpty())
        list->SetFileName(chosen);
    // Asks again until a file with icons is loaded or the user cancels. The file is already in the
    // list when its icons are counted, so cancelling here leaves the list without icons, and the
    // check after the loop then loads a shipped collection.
    while (list->NumberOfIcons() == 0) {
        ShowInfo(QStringLiteral("No icons found in ") + chosen);
        chosen = chooseIconFile();
        if (chosen.isEmpty())
            break;
        list->SetFileName(chosen);
    }
    if (list->NumberOfIcons() == 0)
        list->SetFileName(ProgramFile(QStringLiteral("Misc1.icl")));
    SelectIconFile(list->FileName());
}

void TFloatingPalette::SelectIconFile(const QString &fileName)
{
    QString title = FileTitle(fileName).toUpper();
    // Titles of shipped files that differ from the menu's wording: "holiday.icl" gives "HOLIDAY",
    // which is looked for as "HOLIDAYS". No replacement is itself a key of the table, so a title
    // changes at most once.
    static const std::pair<const char *, const char *> aliases[] = {
        {"ACTIVITY", "ACTIVITIES"}, {"HOLIDAY", "HOLIDAYS"}, {"MISC1", "MISCELLANEOUS #1"}, {"MISC2", "MISCELLANEOUS #2"}};
    for (const auto &[from, to] : aliases)
        if (title == QLatin1String(from))
            title = QLatin1String(to);

    bool checked = false;
    // Clears the mark of an item that does not match as well as setting one that does, so earlier
    // marks need no separate reset. Only titles are compared, not paths.
    auto mark = [&](QAction *item) {
        if (item->isSeparator())
            return;
        const bool on = PlainCaption(item->text()).toUpper() == title;
        item->setChecked(on);
        checked = checked || on;
    };
    for (QAction *item : ui->File1->actions())
        mark(item);
    if (m_bonusMenu)
        for (QAction *item : m_bonusMenu->actions())
            mark(item);
    const bool exists = !fileName.isEmpty() && QFileInfo(fileName).isFile();
    // A file that exists but matches no caption counts as the choice of "Other...". This has to
    // follow both loops, which would clear the mark again.
    if (!checked && exists)
        ui->mnuOtherIconFile->setChecked(true);

    TIconListBox *list = ui->IconListBox;
    // Only the first activation passes another file than the list's own:
    // the IconFile preference, which the list then loads.
    if (exists && fileName.compare(list->FileName(), Qt::CaseInsensitive) != 0)
        list->SetFileName(fileName);
    // Tested after the possible load above, so a file passed in that turns out to have no icons is
    // replaced too.
    if (list->NumberOfIcons() == 0)
        list->SetFileName(ProgramFile(QStringLiteral("Misc1.icl")));
}
