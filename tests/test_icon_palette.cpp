/*
 * Qt tests for the icon palette, its icon list boxes and the main window that shows the palette,
 * working on icon collections written to a temporary folder. A TProgramFolder is declared before
 * the palette or window, because it makes its folder the application directory, where the
 * collections are then looked up. Its five collections differ in size, so the number of icons
 * loaded tells which file was read. Tests trigger menu items by caption or call the palette
 * directly, then read back the checked captions, the list's file name and its count. The main
 * window tests go on to stored preferences, the tool button's text and a drop into the cell
 * editor.
 */
#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Floater.h"
#include "framework/Kiconctl.h"
#include "platform/FileDialog.h"
#include "platform/Hourglass.h"
#include "platform/IconListBox.h"
#include "platform/IconResources.h"
#include "platform/IniFile.h"
#include "platform/WPRichText.h"
#include "platform/WPRtfStorage.h"

#include <QDir>
#include <QDrag>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

// An icon collection made by the collection writer: `count` icons of one
// colour.
static void writeCollection(const QString &path, int count, QRgb colour = 0xFF2060A0)
{
    QList<TIconCollectionEntry> icons;
    for (int i = 0; i < count; ++i) {
        QImage img(32, 32, QImage::Format_ARGB32);
        // Each icon's colour is the base plus its index, so a single pixel identifies the icon:
        // number 2 of 0xFF10A030 is 0xFF10A032. With the default colour the lowest byte has room
        // for indexes up to 95 before it carries into green.
        img.fill(colour + QRgb(i));
        icons.append({QStringLiteral("I%1").arg(i), {img}});
    }
    // Makes the parent folder too, so a name such as "BonusIcons/Sports.icl" needs no set-up by
    // the test. A QVERIFY that fails in this helper records the failure and returns from the
    // helper only; the calling test runs on.
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(WriteFileAtomically(path, EncodeIconCollection(icons)));
}

// A program folder of the five collections, each with its own count.
class TProgramFolder {
public:
    TProgramFolder()
    {
        // The application directory is shared by the whole process, so only one TProgramFolder can
        // be in force at a time.
        SetAppDir(m_dir.path());
        for (const auto &[name, count] : {std::pair{"activity.icl", 3}, std::pair{"events.icl", 2},
                                          std::pair{"holiday.icl", 4}, std::pair{"misc1.icl", 5},
                                          std::pair{"misc2.icl", 6}})
            Write(QString::fromLatin1(name), count);
    }
    // This body runs before m_dir is destroyed, so the application directory is reset before the
    // temporary folder is removed. A palette declared after the folder is destroyed earlier still,
    // while its files are in place.
    ~TProgramFolder() { SetAppDir(QString()); }

    QString Path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // The name may hold a subfolder. Writing a name that exists replaces that collection, which
    // tests use to give misc1.icl another count or colour.
    void Write(const QString &name, int count, QRgb colour = 0xFF2060A0)
    {
        writeCollection(Path(name), count, colour);
    }

private:
    QTemporaryDir m_dir;
};

namespace {

// The captions of the checked items of the menu "File" and its submenu.
QStringList checkedItems(const TFloatingPalette &palette)
{
    // Lists the menu "File" first and the bonus sets after it. Tests compare the whole list with
    // one caption, which proves both that this item is checked and that no other item is.
    QStringList out;
    QList<QAction *> items = palette.FileMenu()->actions();
    // BonusMenu() is null when there are no bonus sets.
    if (palette.BonusMenu())
        items += palette.BonusMenu()->actions();
    for (QAction *a : items)
        if (a->isChecked())
            out << PlainCaption(a->text());
    return out;
}

// Finds an item by its caption as the user reads it, in the menu "File" first and then among the
// bonus sets. Returns null when no caption matches.
QAction *item(const TFloatingPalette &palette, const QString &caption)
{
    QList<QAction *> items = palette.FileMenu()->actions();
    if (palette.BonusMenu())
        items += palette.BonusMenu()->actions();
    for (QAction *a : items)
        if (PlainCaption(a->text()) == caption)
            return a;
    return nullptr;
}

}  // namespace

// Qt Test calls each private slot as a test, apart from init() and the slots ending in _data,
// which supply the rows for the test of the same name.
class TestIconPalette : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so the counts of recorded messages start from
    // zero each time.
    void init() { m_messages = TRecordingMessageService(); }
    void fileTitles_data();
    void fileTitles();
    void collectionsCheckTheirItem_data();
    void collectionsCheckTheirItem();
    void preferenceChecksItsCollection();
    void bonusSetsListedByTitle();
    void bonusSetWithAmpersandLoads();
    void usersOwnBonusSetsBesideTheShipped();
    void noBonusFolderGivesTheInformation();
    void otherFileChecksOther();
    void otherFileWithoutIconsAsksAgainThenFallsBack();
    void missingFileGivesEmptyDisabledList();
    void storedPlacementKeepsDesignedSize();
    void firstPlacementIsOverTheWindowAsMade();
    void dragCarriesTheSelectedIcon();
    void gridShowsWholeCells();
    void makersListLoadsAndCaches();
    void makersListMissingFile();
    void makersListHourglassWhileReadingEveryIcon_data();
    void makersListHourglassWhileReadingEveryIcon();
    void mainWindowShowsHidesAndStoresThePalette();
    void windowSystemCannotCloseThePalette();
    void paletteIconDropsIntoTheCellEditor();

private:
    // Collects messages while a TScopedMessageService made with its address is alive.
    TRecordingMessageService m_messages;
};

// The title starts after the last slash, backslash or drive colon, whatever the platform, and ends
// at the first dot, not the last: "kids.and.toys.icl" gives "kids".
void TestIconPalette::fileTitles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("windows path") << "C:\\Icons\\mine.ico" << "mine";
    QTest::newRow("unix path") << "/opt/icons/Sports.icl" << "Sports";
    QTest::newRow("drive only") << "A:misc1.icl" << "misc1";
    QTest::newRow("two dots") << "/x/kids.and.toys.icl" << "kids";
    QTest::newRow("no extension") << "/x/Borders" << "Borders";
    // 70 letters before the extension, of which the title keeps the first 64.
    const QString longName = QString(70, QLatin1Char('a')) + QStringLiteral(".icl");
    QTest::newRow("longer than 64") << "/x/" + longName << QString(64, QLatin1Char('a'));
}

void TestIconPalette::fileTitles()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(FileTitle(path), title);
}

// The icon counts repeat those written by the constructor of TProgramFolder; change both together.
void TestIconPalette::collectionsCheckTheirItem_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("icons");
    QTest::newRow("Activities") << "Activities" << "activity.icl" << 3;
    QTest::newRow("Events") << "Events" << "events.icl" << 2;
    QTest::newRow("Holidays") << "Holidays" << "holiday.icl" << 4;
    QTest::newRow("Miscellaneous #1") << "Miscellaneous #1" << "misc1.icl" << 5;
    QTest::newRow("Miscellaneous #2") << "Miscellaneous #2" << "misc2.icl" << 6;
}

void TestIconPalette::collectionsCheckTheirItem()
{
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(int, icons);
    TProgramFolder folder;
    TFloatingPalette palette;
    // A new palette already shows activity.icl, so the Activities row also covers choosing the
    // collection that is loaded: its item must end up checked, not toggled off.
    item(palette, caption)->trigger();
    QCOMPARE(checkedItems(palette), QStringList{caption});
    QCOMPARE(palette.IconListBox()->FileName(), folder.Path(file));
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), icons);
    // Loading a collection makes its first icon the current one.
    QCOMPARE(palette.IconListBox()->currentRow(), 0);
    QVERIFY(palette.IconListBox()->isEnabled());
}

void TestIconPalette::preferenceChecksItsCollection()
{
    TProgramFolder folder;
    TFloatingPalette palette;
    // The first activation passes the stored IconFile, spelled as stored.
    palette.SelectIconFile(folder.Path(QStringLiteral("misc2.icl")));
    // No item was triggered here: the check mark has to follow from the path alone.
    QCOMPARE(checkedItems(palette), QStringList{QStringLiteral("Miscellaneous #2")});
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 6);
}

void TestIconPalette::bonusSetsListedByTitle()
{
    TProgramFolder folder;
    folder.Write(QStringLiteral("BonusIcons/Sports.icl"), 7);
    folder.Write(QStringLiteral("BonusIcons/Animals.icl"), 2);
    // Its content is a valid collection, so only the extension can keep it out of the menu.
    folder.Write(QStringLiteral("BonusIcons/readme.txt"), 1);
    // Made after the sets are written, since the bonus menu is expected to be there as soon as the
    // palette is constructed.
    TFloatingPalette palette;
    QVERIFY(palette.BonusMenu());
    QStringList titles;
    for (QAction *a : palette.BonusMenu()->actions())
        titles << PlainCaption(a->text());
    // Sports was written first, so this order comes from sorting by title.
    QCOMPARE(titles, (QStringList{QStringLiteral("Animals"), QStringLiteral("Sports")}));
    item(palette, QStringLiteral("Sports"))->trigger();
    QCOMPARE(checkedItems(palette), QStringList{QStringLiteral("Sports")});
    QCOMPARE(palette.IconListBox()->FileName(), folder.Path(QStringLiteral("BonusIcons/Sports.icl")));
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 7);
    QVERIFY(m_messages.calls.isEmpty());
}

void TestIconPalette::bonusSetWithAmpersandLoads()
{
    // A caption shows "&" doubled to keep it from marking an access key;
    // the set is loaded from its own path, not from the caption.
    TProgramFolder folder;
    folder.Write(QStringLiteral("BonusIcons/Kids & Toys.icl"), 4);
    TFloatingPalette palette;
    // item() compares plain captions, in which the doubled "&" is single again, so the set is
    // looked up by its title and the raw text is checked separately.
    QAction *kids = item(palette, QStringLiteral("Kids & Toys"));
    QVERIFY(kids);
    QCOMPARE(kids->text(), QStringLiteral("Kids && Toys"));
    kids->trigger();
    QCOMPARE(palette.IconListBox()->FileName(), folder.Path(QStringLiteral("BonusIcons/Kids & Toys.icl")));
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 4);
    QCOMPARE(checkedItems(palette), QStringList{QStringLiteral("Kids & Toys")});
}

void TestIconPalette::usersOwnBonusSetsBesideTheShipped()
{
    TInstalledLayout layout;
    const QString shipped = layout.shippedDir() + QLatin1Char('/');
    const QString own = layout.userDataDir() + QStringLiteral("/BonusIcons/");
    writeCollection(shipped + QStringLiteral("activity.icl"), 3);
    writeCollection(shipped + QStringLiteral("BonusIcons/Sports.icl"), 7);
    writeCollection(shipped + QStringLiteral("BonusIcons/Animals.icl"), 2);
    writeCollection(own + QStringLiteral("Birds.icl"), 4);
    // Differs from the shipped Sports.icl only in the case of one letter, and must still replace
    // it in the menu. The counts 9 and 7 tell which of the two is loaded.
    writeCollection(own + QStringLiteral("sports.icl"), 9);

    TFloatingPalette palette;
    QCOMPARE(palette.IconListBox()->FileName(), shipped + QStringLiteral("activity.icl"));
    QVERIFY(palette.BonusMenu());
    QStringList titles;
    for (QAction *a : palette.BonusMenu()->actions())
        titles << PlainCaption(a->text());
    // One Sports: the user's own.
    QCOMPARE(titles, (QStringList{QStringLiteral("Animals"), QStringLiteral("Birds"), QStringLiteral("sports")}));
    item(palette, QStringLiteral("sports"))->trigger();
    QCOMPARE(palette.IconListBox()->FileName(), own + QStringLiteral("sports.icl"));
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 9);
    // A shipped set without a namesake in the user's folder still loads from the shipped folder.
    item(palette, QStringLiteral("Animals"))->trigger();
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 2);

    // The next start: the stored file is selected and checked again.
    TFloatingPalette next;
    // The stored path lies in the user's folder, so matching it to a menu item must cover that
    // folder as well as the shipped one.
    next.SelectIconFile(own + QStringLiteral("Birds.icl"));
    QCOMPARE(checkedItems(next), QStringList{QStringLiteral("Birds")});
    QCOMPARE(next.IconListBox()->NumberOfIcons(), 4);
}

void TestIconPalette::noBonusFolderGivesTheInformation()
{
    TProgramFolder folder;
    // Installed before the palette is made, so that the message raised by the menu item lands in
    // m_messages.
    TScopedMessageService scoped(&m_messages);
    // The site's address is a setting.
    TIniFile(GetIniFileName())
        .WriteString(QStringLiteral("Web"), QStringLiteral("BonusArtPageAddress"),
                     QStringLiteral("https://sets.example.net/icons/"));
    TFloatingPalette palette;
    QVERIFY(!palette.BonusMenu());
    // Without sets, "Bonus Icon Sets" is an item that can be triggered and answers with a message.
    item(palette, QStringLiteral("Bonus Icon Sets"))->trigger();
    QCOMPARE(m_messages.calls.size(), 1);
    QCOMPARE(m_messages.calls[0].caption, QStringLiteral("Information"));
    QVERIFY(m_messages.calls[0].text.startsWith(
        QStringLiteral("No Bonus Sets Found!\r\n\r\nBonus icon sets must be downloaded from\r\n")));
    QVERIFY(m_messages.calls[0].text.endsWith(QStringLiteral(" https://sets.example.net/icons/")));
    // The list keeps its collection.
    QCOMPARE(palette.IconListBox()->FileName(), folder.Path(QStringLiteral("activity.icl")));
}

void TestIconPalette::otherFileChecksOther()
{
    TProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.Path(QStringLiteral("Icons"))));
    QImage mine(16, 16, QImage::Format_ARGB32);
    mine.fill(Qt::red);
    // An .ico file counts as one icon, here a single 16 x 16 image, so the count below is 1.
    QVERIFY(WriteFileAtomically(folder.Path(QStringLiteral("Icons/mine.ico")), EncodeIcoFile({mine})));
    TFloatingPalette palette;
    TRecordingFileDialogService dialogs;
    TScopedFileDialogService scopedDialogs(&dialogs);
    dialogs.answers = {folder.Path(QStringLiteral("Icons/mine.ico"))};
    palette.mnuOtherIconFileClick();
    QCOMPARE(dialogs.calls.size(), 1);
    // The dialog opens in the data folder, not in the folder of the collection on show.
    QCOMPARE(dialogs.calls[0].request.Folder, GetDataDir());
    // "All Files" listed first, "ICL and ICO Files" last and chosen.
    const QStringList filters = dialogs.calls[0].request.Filters;
    QCOMPARE(filters.size(), 7);
    QVERIFY(filters.first().startsWith(QStringLiteral("All Files (")));
    QVERIFY(filters.last().startsWith(QStringLiteral("ICL and ICO Files (")));
    QCOMPARE(dialogs.calls[0].request.SelectedFilter, filters.last());
    QCOMPARE(checkedItems(palette), QStringList{QStringLiteral("Other...")});
    QCOMPARE(palette.IconListBox()->NumberOfIcons(), 1);
}

void TestIconPalette::otherFileWithoutIconsAsksAgainThenFallsBack()
{
    TProgramFolder folder;
    QVERIFY(WriteFileAtomically(folder.Path(QStringLiteral("empty.nil")), QByteArray("no icons here")));
    QVERIFY(WriteFileAtomically(folder.Path(QStringLiteral("other.nil")), QByteArray("none either")));
    TScopedMessageService scoped(&m_messages);
    TFloatingPalette palette;
    TRecordingFileDialogService dialogs;
    TScopedFileDialogService scopedDialogs(&dialogs);
    // Each dialog opened takes the next answer off this list. The first two files hold no icons,
    // so each brings a message and another dialog; the last answer names no file and ends the
    // asking. That makes three dialogs but only two messages.
    dialogs.answers = {folder.Path(QStringLiteral("empty.nil")), folder.Path(QStringLiteral("other.nil")), QString()};
    palette.mnuOtherIconFileClick();
    QVERIFY(dialogs.answers.isEmpty());
    QCOMPARE(m_messages.calls.size(), 2);
    QCOMPARE(m_messages.calls[0].text, "No icons found in " + folder.Path(QStringLiteral("empty.nil")));
    QCOMPARE(m_messages.calls[1].text, "No icons found in " + folder.Path(QStringLiteral("other.nil")));
    // "Misc1.icl" is found as misc1.icl.
    QCOMPARE(palette.IconListBox()->FileName(), folder.Path(QStringLiteral("misc1.icl")));
    QCOMPARE(checkedItems(palette), QStringList{QStringLiteral("Miscellaneous #1")});
}

void TestIconPalette::missingFileGivesEmptyDisabledList()
{
    TProgramFolder folder;
    QVERIFY(QFile::remove(folder.Path(QStringLiteral("events.icl"))));
    TFloatingPalette palette;
    item(palette, QStringLiteral("Events"))->trigger();
    TIconListBox *list = palette.IconListBox();
    // -1 means that there is no count at all. A list box that has not been given a file reports
    // the same value.
    QCOMPARE(list->NumberOfIcons(), -1);
    QCOMPARE(list->count(), 0);
    QVERIFY(!list->isEnabled());
    // No count, so no fall-back to Misc1.icl.
    QCOMPARE(list->FileName(), folder.Path(QStringLiteral("events.icl")));
    // With no icon to carry there is no drag data, so callers must expect null.
    QVERIFY(!list->DragData());
}

void TestIconPalette::storedPlacementKeepsDesignedSize()
{
    TProgramFolder folder;
    TIniFile ini(GetIniFileName());
    TIniDocument doc = ini.Load();
    const QString section = PlacementSection(QStringLiteral("TFloatingPalette"), 96);
    doc.WriteString(section, QStringLiteral("Left"), QStringLiteral("100"));
    doc.WriteString(section, QStringLiteral("Top"), QStringLiteral("120"));
    // The stored rectangle is 500 wide (600 - 100) and 580 high (700 - 120). The palette takes
    // only the top left corner from it and keeps its own size.
    doc.WriteString(section, QStringLiteral("Right"), QStringLiteral("600"));
    doc.WriteString(section, QStringLiteral("Bottom"), QStringLiteral("700"));
    // Must be saved before the palette is made, because the position is checked straight after
    // construction.
    ini.Save(doc);
    {
        TFloatingPalette palette;
        QCOMPARE(palette.geometry().topLeft(), QPoint(100, 120));
        QCOMPARE(palette.width(), 140);
        // The designed height of 140 is that of the area below the menu bar. The bar's height
        // depends on font and style, so it is taken off first.
        QCOMPARE(palette.height() - palette.menuBar()->sizeHint().height(), 140);
        // Moved away from the stored position, so that the values read back below can only come
        // from the palette being destroyed at the end of this block.
        palette.move(300, 200);
    }
    // Destroying it stores where it was.
    const TIniDocument after = TIniFile(GetIniFileName()).Load();
    QCOMPARE(after.ReadString(section, QStringLiteral("Left"), QString()), QStringLiteral("300"));
    QCOMPARE(after.ReadString(section, QStringLiteral("Top"), QString()), QStringLiteral("200"));
}

void TestIconPalette::firstPlacementIsOverTheWindowAsMade()
{
    // No placement stored: the palette comes up centred over the main
    // window as the program made it, wherever the first activation then
    // puts the window.
    TProgramFolder folder;
    TCalendarMain window;
    // Taken before show() and FormActivate(), because the activation moves the window.
    const QRect made = window.geometry();
    window.show();
    window.FormActivate();
    // Guards the test itself: if the activation left the window where it was, the check below
    // could not tell the two positions apart.
    QVERIFY(window.geometry().center() != made.center());
    const QRect palette = window.Palette()->geometry();
    // Allows one pixel in each direction, as QRect::center() rounds to whole pixels: a width of
    // 140 starting at 100 has its centre at 169, not 169.5.
    QVERIFY2((palette.center() - made.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("palette centre (%1, %2), window as made (%3, %4)")
                            .arg(palette.center().x()).arg(palette.center().y())
                            .arg(made.center().x()).arg(made.center().y())));
}

void TestIconPalette::dragCarriesTheSelectedIcon()
{
    TProgramFolder folder;
    folder.Write(QStringLiteral("misc1.icl"), 3, 0xFF10A030);
    TFloatingPalette palette;
    palette.ChooseCollection(folder.Path(QStringLiteral("misc1.icl")));
    palette.show();
    // Item rectangles and mouse events need a window that is laid out and on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    TIconListBox *list = palette.IconListBox();
    // Pressing the third icon and moving the mouse drags that icon.
    const QPoint start = list->visualItemRect(list->item(2)).center();
    // The current icon after loading is number 0, so the press itself has to select number 2
    // before the drag starts.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    // The first move stays short of the usual drag distance and the second goes past it. With a
    // distance of 10 the moves end 2 and 15 pixels from the press.
    for (int step : {2, QApplication::startDragDistance() + 5})
        QTest::mouseMove(list->viewport(), start + QPoint(step, 0));
    // The drag has the list as its parent, so it can be found among the list's children.
    const QDrag *drag = list->findChild<QDrag *>();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start);
    QVERIFY(drag && drag->mimeData() && drag->mimeData()->hasImage());
    const QImage image = qvariant_cast<QImage>(drag->mimeData()->imageData());
    QCOMPARE(image.size(), QSize(32, 32));
    // Base colour 0xFF10A030 plus index 2: the third icon, at its full 32 x 32 size, was carried.
    QCOMPARE(image.pixel(10, 10), QRgb(0xFF10A032));
    // Nothing is dropped on the list itself.
    QCOMPARE(list->dragDropMode(), QAbstractItemView::DragOnly);
}

void TestIconPalette::gridShowsWholeCells()
{
    TProgramFolder folder;
    folder.Write(QStringLiteral("misc1.icl"), 6, 0xFF10A030);
    TFloatingPalette palette;
    palette.ChooseCollection(folder.Path(QStringLiteral("misc1.icl")));
    palette.show();
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    TIconListBox *list = palette.IconListBox();
    const QSize cell = list->CellExtent();
    QVERIFY(cell.width() >= 32 && cell.height() >= 32);
    // Three cells a row, each item its whole cell.
    QCOMPARE(list->visualItemRect(list->item(0)), QRect(QPoint(0, 0), cell));
    // With three cells a row, item 4 is in the second row and second column, so it starts one cell
    // width across and one cell height down.
    QCOMPARE(list->visualItemRect(list->item(4)), QRect(QPoint(cell.width(), cell.height()), cell));
    // Each icon is drawn whole in the middle of its cell.
    const QImage shown = list->viewport()->grab().toImage();
    // Item 0 is the current one after loading and item 4 is not, so the icon must look the same in
    // both states.
    for (int i : {0, 4}) {
        const QPoint centre = list->visualItemRect(list->item(i)).center();
        // A 32-pixel icon reaches about 16 pixels from its centre. Points 15 away lie just inside
        // each edge, and would miss the colour if the icon were cut off or shifted by more than a
        // pixel or so.
        for (const QPoint d : {QPoint(0, -15), QPoint(0, 15), QPoint(-15, 0), QPoint(15, 0)})
            QCOMPARE(shown.pixel(centre + d) & 0xFFFFFF, (0xFF10A030 + QRgb(i)) & 0xFFFFFF);
    }
}

void TestIconPalette::makersListLoadsAndCaches()
{
    TProgramFolder folder;
    TKIconListBox list;
    int changes = 0;
    list.OnFileChange = [&](TKIconListBox *) { ++changes; };
    QCOMPARE(list.NumberOfIcons(), -1);
    list.SetFileName(folder.Path(QStringLiteral("holiday.icl")));
    // Naming the same file again must not load it again, hence a single change for two calls.
    list.SetFileName(folder.Path(QStringLiteral("holiday.icl")));
    QCOMPARE(changes, 1);
    QCOMPARE(list.NumberOfIcons(), 4);
    QCOMPARE(list.count(), 4);
    // The text of an item is its index, counted from 0.
    QCOMPARE(list.item(3)->text(), QStringLiteral("3"));
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(list.isEnabled());
    // Cached: nothing is read before it is needed.
    QVERIFY(!list.IconLoaded(2));
    // Asking for an icon reads that one alone; its neighbour stays unread.
    QVERIFY(list.ItemIcon(2));
    QVERIFY(list.IconLoaded(2));
    QVERIFY(!list.IconLoaded(3));
    // Without caching every icon is read at once.
    list.SetEnableCaching(false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(list.IconLoaded(i));
    // The system's 32-pixel icon and a pixel above and below it.
    QCOMPARE(list.sizeHintForRow(0), 34);
}

void TestIconPalette::makersListMissingFile()
{
    TProgramFolder folder;
    TKIconListBox list;
    list.SetFileName(folder.Path(QStringLiteral("nothing.icl")));
    QCOMPARE(list.NumberOfIcons(), -1);
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.isEnabled());
    // Takes effect at once: the list becomes enabled though it is still empty.
    list.SetAutoDisable(false);
    QVERIFY(list.isEnabled());
}

// The two columns are opposites: only a list that reads every icon up front takes long enough to
// show the hourglass.
void TestIconPalette::makersListHourglassWhileReadingEveryIcon_data()
{
    QTest::addColumn<bool>("caching");
    QTest::addColumn<bool>("hourglass");
    QTest::newRow("every icon read with the file") << false << true;
    QTest::newRow("each icon read when drawn") << true << false;
}

void TestIconPalette::makersListHourglassWhileReadingEveryIcon()
{
    QFETCH(bool, caching);
    QFETCH(bool, hourglass);
    // Naming the file loads the list as reloading it does: the hourglass
    // shows while every icon is read, and is gone afterwards.
    struct TWatchedList : TKIconListBox {
        // Mutable because CellSize() is const. It keeps true once the hourglass has been seen.
        mutable bool SawHourglass = false;
        // The list asks for its cell size while it loads, which makes this override a probe into
        // the middle of SetFileName().
        int CellSize() const override
        {
            SawHourglass |= HourglassShown();
            return TKIconListBox::CellSize();
        }
    };
    TProgramFolder folder;
    TWatchedList list;
    // Set before the file is named, so that the load itself runs in the mode under test.
    list.SetEnableCaching(caching);
    list.SetFileName(folder.Path(QStringLiteral("holiday.icl")));
    QCOMPARE(list.NumberOfIcons(), 4);
    // The list is never shown, so nothing is drawn, and a caching list has had no reason to read
    // icon 3.
    QCOMPARE(list.IconLoaded(3), !caching);
    QCOMPARE(list.SawHourglass, hourglass);
    QVERIFY(!HourglassShown());
}

void TestIconPalette::mainWindowShowsHidesAndStoresThePalette()
{
    TProgramFolder folder;
    TCalendarMain window;
    window.FormActivate();
    TFloatingPalette *palette = window.Palette();
    QVERIFY(palette);
    // No document: the page has no day cells, so the palette stays hidden.
    QVERIFY(!palette->isVisible());
    // Showing the panel with a full calendar gives the page its day cells without a document being
    // opened.
    window.CalendarPanel()->show();
    window.CalendarPanel()->SetCalendarLayout(loFullCalendar);
    window.ShowHideIconToolClick();
    QVERIFY(palette->isVisible());
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("ShowHideIconTool"))->text(),
             QStringLiteral("Hide Icon Tool"));
    palette->ChooseCollection(folder.Path(QStringLiteral("holiday.icl")));
    window.SavePreferences();
    TPreferences stored = LoadPreferences();
    QCOMPARE(stored.IconFile, folder.Path(QStringLiteral("holiday.icl")));
    QVERIFY(stored.ShowIconPalette);
    // A page of small months has no days to drop on.
    window.CalendarPanel()->SetCalendarLayout(loMC12Month);
    // Changing the layout is followed by this call, which hides the palette when the page has no
    // days.
    window.CheckFloaterStatus();
    QVERIFY(!palette->isVisible());
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("ShowHideIconTool"))->text(),
             QStringLiteral("Show Icon Tool"));
    // The preference stores whether the palette is on show now, so hiding it because of the layout
    // is stored just like hiding it by the button.
    window.SavePreferences();
    QVERIFY(!LoadPreferences().ShowIconPalette);
}

void TestIconPalette::windowSystemCannotCloseThePalette()
{
    TProgramFolder folder;
    TCalendarMain window;
    window.show();
    window.FormActivate();
    window.CalendarPanel()->show();
    window.CalendarPanel()->SetCalendarLayout(loFullCalendar);
    window.ShowHideIconToolClick();
    TFloatingPalette *palette = window.Palette();
    QVERIFY(QTest::qWaitForWindowExposed(palette));
    // The title bar's close button (and its keys) reach the window as the
    // window system's close request.
    QVERIFY(!palette->windowHandle()->close());
    // Lets anything the request has queued run first, so that a late hide would be noticed by the
    // checks below.
    QCoreApplication::processEvents();
    QVERIFY(palette->isVisible());
    QVERIFY(window.Prefs.ShowIconPalette);
    QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("ShowHideIconTool"))->text(),
             QStringLiteral("Hide Icon Tool"));
}

void TestIconPalette::paletteIconDropsIntoTheCellEditor()
{
    TProgramFolder folder;
    TCalendarMain window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.FormActivate();
    TMainPage *page = window.CalendarPanel();
    page->SetMainCalMonth(3);
    page->SetMainCalYear(2027);
    page->SetCalendarLayout(loFullCalendar);
    page->show();
    page->repaint();
    // Cell rectangles are empty until the page has worked out its layout, so the test runs the
    // event loop until the first one is filled in.
    QTRY_VERIFY(page->ScreenGeometry().Main.Cells[1].rTotal != TRect{});
    const int cell = page->CellOfDay(5);
    // The click goes to the middle of the day's free area, which opens the editor for that cell.
    const TRect r = page->ScreenGeometry().Main.Cells[cell].rFree;
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    TWPRichText *editor = window.WPRichText1();
    QTRY_VERIFY(editor->isVisible());

    TFloatingPalette *palette = window.Palette();
    palette->ChooseCollection(folder.Path(QStringLiteral("holiday.icl")));
    // DragData() carries the current icon, so the row is set before it is called.
    palette->IconListBox()->setCurrentRow(1);
    // The caller owns the returned data. The events below only point to it, so it has to outlive
    // all three.
    std::unique_ptr<QMimeData> data(palette->IconListBox()->DragData());
    QVERIFY(data);
    const QPoint at = editor->rect().center();
    // Enter, move and drop are sent by hand in the order a real drag delivers them, so no drag
    // loop or real mouse is needed. The editor has to accept each one.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent over(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor, &over);
    QVERIFY(over.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(window.Controller().Modified);
    // The day keeps the icon as a picture of its 32 x 32 pixels.
    window.DoSaveRichtext();
    // Read after DoSaveRichtext(), which brings the editor's text into the storage of the cell.
    const QByteArray rtf = page->CellStorage(cell)->RtfBytes();
    QVERIFY(rtf.contains("\\pict"));
    // \picw and \pich are the RTF words for a picture's width and height.
    QVERIFY(rtf.contains("\\picw32") && rtf.contains("\\pich32"));
}

// The test class is declared in a .cpp file, so the moc output included below must carry this
// file's name; renaming the file means changing that line too.
DW_TEST_MAIN(TestIconPalette)
#include "test_icon_palette.moc"
