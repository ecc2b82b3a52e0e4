/*
 * Checks a recently-used file list from four sides: the order and length of its entries, the menu
 * actions it makes, what a click does, and its section in an ini file. The menu tests attach the
 * list with SetFileMenu, feed it through AddFile, then compare Items() with the captions read back
 * from the menu. The ini tests set both a file name and a section key before loading or saving.
 * Saving on destruction is on by default, so tests that are not about it switch it off first.
 * Files are created in temporary directories.
 */
#include "testsupport.h"

#include "app/MRUList.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name and is not a test itself.
class TestMRUList : public QObject
{
    Q_OBJECT
private slots:
    void addFile_data();
    void addFile();
    void menuFollowsTheFileMenusOwnItems();
    void emptyFileMenuPutsEntriesBeforeItInItsParent();
    void submenu();
    void click_data();
    void click();
    void iniRoundTrip();
    void longSectionLoadsWholeAndNextAddCuts();
    void iniNamesRequired();
    void lowerMaximumKeepsMostRecent();
    void autoSaveWritesOnDestruction();
    void atItsDefaultsWritesNothing();
    void entriesThatNameNoFileAreLeftOut();
};

// The captions of a menu's actions ("-" for a separator).
static QStringList captions(const QWidget *menu)
{
    QStringList out;
    // text() returns the raw caption, so expected strings must include the "&" of a shortcut and
    // the doubled "&&" of a literal ampersand.
    for (const QAction *a : menu->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The owner deletes the list, so callers don't. Auto-save is turned off so that this deletion
// writes no ini file.
static TMRUFileList *newList(QObject *owner)
{
    auto *list = new TMRUFileList(owner);
    list->SetAutoSave(false);
    return list;
}

void TestMRUList::addFile_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("newest first") << QStringList{"/a.dwf", "/b.dwf"} << QStringList{"/b.dwf", "/a.dwf"};
    // After four adds the list is /d, /c, /b, /a; adding /b again lifts it out of third place,
    // giving /b, /d, /c, /a.
    QTest::newRow("re-added moves to the top, no second entry")
        << QStringList{"/a", "/b", "/c", "/d", "/b"} << QStringList{"/b", "/d", "/c", "/a"};
    QTest::newRow("names differing in case are different files")
        << QStringList{"/cal/Jan.dwf", "/x", "/y", "/cal/JAN.DWF"}
        << QStringList{"/cal/JAN.DWF", "/y", "/x", "/cal/Jan.dwf"};
    // Five entries is the default maximum, so /1 falls off when /6 arrives.
    QTest::newRow("sixth file drops the oldest")
        << QStringList{"/1", "/2", "/3", "/4", "/5", "/6"} << QStringList{"/6", "/5", "/4", "/3", "/2"};
}

void TestMRUList::addFile()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    QMenu file;
    file.addAction(QStringLiteral("&New"));
    TMRUFileList *list = newList(&file);
    list->SetFileMenu(&file);
    for (const QString &name : added)
        list->AddFile(name);
    QCOMPARE(list->Items(), expected);
    // The menu's own item comes first, then a separator the list adds, then entries numbered from
    // 1. No rebuild is requested: AddFile must have updated the menu itself.
    QStringList menu{QStringLiteral("&New"), QStringLiteral("-")};
    for (int i = 0; i < expected.size(); ++i)
        menu.append(QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]));
    QCOMPARE(captions(&file), menu);
}

void TestMRUList::menuFollowsTheFileMenusOwnItems()
{
    QMenu file;
    file.addAction(QStringLiteral("&Open"));
    file.addSeparator();
    file.addAction(QStringLiteral("E&xit"));
    TMRUFileList *list = newList(&file);
    list->SetFileMenu(&file);
    QCOMPARE(captions(&file).size(), 3); // an empty list adds nothing
    list->AddFile(QStringLiteral("/home/Tom & Jerry.dwf"));
    list->AddFile(QStringLiteral("/b.dwf"));
    // The entries are already in the menu; rebuilding must replace them, not append a second set.
    list->RebuildMenu();
    // Entries go after the last own item, behind a separator of their own. The ampersand in the
    // file name is doubled, or Qt would take it for a shortcut marker.
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "E&xit", "-", "&1 /b.dwf",
                                           "&2 /home/Tom && Jerry.dwf"}));
    const auto *entry = qobject_cast<TMRUMenuItem *>(file.actions().last());
    QVERIFY(entry);
    QCOMPARE(entry->Number(), 2);
    // Only the list's own items leave.
    list->RemoveMenuItems();
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "E&xit"}));
}

void TestMRUList::emptyFileMenuPutsEntriesBeforeItInItsParent()
{
    QMenuBar bar;
    QMenu *top = bar.addMenu(QStringLiteral("&File"));
    top->addAction(QStringLiteral("A"));
    QMenu *recent = top->addMenu(QStringLiteral("Recent"));
    top->addAction(QStringLiteral("B"));
    TMRUFileList *list = newList(&bar);
    // The attached menu has no actions, so the entries land in the menu that holds it, directly
    // before it. A separator precedes them, but none stands between the last entry and "Recent".
    list->SetFileMenu(recent);
    list->AddFile(QStringLiteral("/1"));
    list->AddFile(QStringLiteral("/2"));
    QCOMPARE(captions(top), (QStringList{"A", "-", "&1 /2", "&2 /1", "Recent", "B"}));
    list->RemoveMenuItems();
    QCOMPARE(captions(top), (QStringList{"A", "Recent", "B"}));
}

void TestMRUList::submenu()
{
    QMenu file;
    file.addAction(QStringLiteral("&Open"));
    TMRUFileList *list = newList(&file);
    list->SetFileMenu(&file);
    list->AddFile(QStringLiteral("/a"));
    list->AddFile(QStringLiteral("/b"));
    // Switching with entries present moves them at once: the separator stays, and a single item,
    // captioned "Reopen" by default, takes their place.
    list->SetUseSubmenu(true);
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "Reopen"}));
    QMenu *sub = file.actions().last()->menu();
    QVERIFY(sub);
    QCOMPARE(captions(sub), (QStringList{"&1 /b", "&2 /a"}));
    list->SetSubmenuName(QStringLiteral("Recent &Files"));
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "Recent &Files"}));
    list->SetUseSubmenu(false);
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "&1 /b", "&2 /a"}));
}

void TestMRUList::click_data()
{
    // The entries are /a, /b, /c (newest first: c, b, a); "&2" is b.
    QTest::addColumn<bool>("removeOnClick");
    // This governs b alone; a and c are created in every row.
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("handlerOpens");
    QTest::addColumn<QStringList>("left");
    // The handler adds b again, which moves it from second place to the top.
    QTest::newRow("opened: back at the top") << true << true << true << QStringList{"b", "c", "a"};
    QTest::newRow("not opened (cancelled): keeps its place")
        << true << true << false << QStringList{"c", "b", "a"};
    QTest::newRow("gone: leaves the list") << true << false << false << QStringList{"c", "a"};
    QTest::newRow("gone, but kept on click") << false << false << false << QStringList{"c", "b", "a"};
}

void TestMRUList::click()
{
    QFETCH(bool, removeOnClick);
    QFETCH(bool, fileExists);
    QFETCH(bool, handlerOpens);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    auto path = [&](const QString &n) { return dir.filePath(n); };
    QMenu file;
    file.addAction(QStringLiteral("&Open"));
    TMRUFileList *list = newList(&file);
    // An ini name and key are set so that the last check means something: with auto-save off,
    // neither adding nor clicking may create the file.
    list->SetAutoSaveName(path(QStringLiteral("DW.ini")));
    list->SetAutoSaveKey(QStringLiteral("MRU"));
    list->SetRemoveOnClick(removeOnClick);
    list->SetFileMenu(&file);
    for (const char *n : {"a", "b", "c"}) {
        QFile f(path(QString::fromLatin1(n)));
        if (fileExists || n[0] != 'b')
            QVERIFY(f.open(QIODevice::WriteOnly));
        // Adding does not require the file to exist; b is listed even in the rows where it was not
        // created.
        list->AddFile(path(QString::fromLatin1(n)));
    }
    QStringList clicked;
    // The handler may change the list while the click is still being processed. A check that fails
    // in here returns from the lambda only, and the test function carries on.
    list->OnMRUItemClick = [&](TMRUFileList *sender, const QString &name) {
        QCOMPARE(sender, list);
        clicked.append(name);
        // The save question comes first: the entry is still in the list.
        QVERIFY(sender->Items().contains(name));
        if (handlerOpens)
            sender->AddFile(name);
    };
    // Index 0 is "&Open", 1 the separator, 2 the entry for c and 3 the entry for b. trigger() runs
    // the handler before it returns.
    file.actions().at(3)->trigger(); // "&2 .../b"
    QCOMPARE(clicked, QStringList{path(QStringLiteral("b"))});
    QStringList expected;
    for (const QString &n : left)
        expected << path(n);
    QCOMPARE(list->Items(), expected);
    // The 2 stands for "&Open" and the separator. When b is removed, two entries remain and the
    // menu must hold four actions.
    QCOMPARE(captions(&file).size(), 2 + left.size());
    QVERIFY(!QFile::exists(path(QStringLiteral("DW.ini"))));
}

void TestMRUList::atItsDefaultsWritesNothing()
{
    // A list that was never given a file keeps its entries in memory only.
    QTemporaryDir dir;
    // The temporary directory becomes the current one, so a file written under a relative name
    // would show up in the listing below.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        // Auto-save keeps its default here, and the inner scope makes the destructor run before
        // the directory is listed.
        TMRUFileList list;
        QVERIFY(list.AutoSaveName().isEmpty());
        list.AddFile(QStringLiteral("/secret/plans.dwf"));
        QVERIFY(!list.SaveToIni());
    }
    QDir::setCurrent(before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestMRUList::iniRoundTrip()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("DW.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The old section has gaps and higher keys than the save will use, with a neighbour on
        // each side. Saving must replace the section whole and leave the neighbours alone.
        f.write("[Zooming]\r\nMain=60\r\n[MRU]\r\nF0=/old0\r\nF5=/old5\r\nF6=/old6\r\n[Hints]\r\nOn=1\r\n");
    }
    TMRUFileList list;
    list.SetAutoSave(false);
    list.SetAutoSaveName(ini);
    list.SetAutoSaveKey(QStringLiteral("MRU"));
    // These names hold what an ini format could damage: an equals sign, outer spaces, backslashes,
    // a comma and a non-ASCII letter.
    const QStringList names{QStringLiteral("/home/me/a=b.dwf"), QStringLiteral(" /lead and trail "),
                            QStringLiteral("C:\\Cal\\Jan,2024.DWF"), QStringLiteral("/Caf\u00E9 & Bar.dwf")};
    // Added back to front, because the last one added comes first; Items() then matches names.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        list.AddFile(names[i]);
    QVERIFY(list.SaveToIni());
    // F5 and F6 must be gone, or the next load would bring back stale entries.
    QCOMPARE(TIniFile(ini).ReadSection(QStringLiteral("MRU")), (QStringList{"F0", "F1", "F2", "F3"}));
    QCOMPARE(TIniFile(ini).ReadInteger(QStringLiteral("Zooming"), QStringLiteral("Main"), 0), 60);
    QCOMPARE(TIniFile(ini).ReadString(QStringLiteral("MRU"), QStringLiteral("F0"), QString()), names[0]);

    TMRUFileList again;
    again.SetAutoSave(false);
    again.SetAutoSaveName(ini);
    // The section was saved as "MRU"; the lower-case key must find it too.
    again.SetAutoSaveKey(QStringLiteral("mru"));
    QVERIFY(again.LoadFromIni());
    QCOMPARE(again.Items(), names);
}

void TestMRUList::longSectionLoadsWholeAndNextAddCuts()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("DW.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Keys are not looked at: the lines count in file order.
        f.write("[MRU]\r\nF3=/d\r\nF0=/a\r\nX=/x\r\nF1=/b\r\nF2=/c\r\nF9=/e\r\nF4=/f\r\n");
    }
    QMenu file;
    file.addAction(QStringLiteral("&Open"));
    TMRUFileList *list = newList(&file);
    list->SetFileMenu(&file);
    list->SetAutoSaveName(ini);
    list->SetAutoSaveKey(QStringLiteral("MRU"));
    QVERIFY(list->LoadFromIni());
    QCOMPARE(list->Items(), (QStringList{"/d", "/a", "/x", "/b", "/c", "/e", "/f"}));
    QCOMPARE(captions(&file).size(), 2 + 7);
    // Loading kept seven entries despite the maximum of five. This add puts /new on top and cuts
    // to five, dropping /c, /e and /f.
    list->AddFile(QStringLiteral("/new"));
    QCOMPARE(list->Items(), (QStringList{"/new", "/d", "/a", "/x", "/b"}));
}

void TestMRUList::iniNamesRequired()
{
    TMRUFileList list;
    list.SetAutoSave(false);
    list.SetAutoSaveName(QString());
    QVERIFY(!list.LoadFromIni());
    QVERIFY(!list.SaveToIni());
    QTemporaryDir dir;
    list.SetAutoSaveName(dir.filePath(QStringLiteral("DW.ini")));
    list.SetAutoSaveKey(QString());
    QVERIFY(!list.SaveToIni());
    // A missing file is an empty list.
    list.SetAutoSaveKey(QStringLiteral("MRU"));
    // Gives the load something to discard: it replaces the entries in memory instead of adding to
    // them.
    list.AddFile(QStringLiteral("/a"));
    QVERIFY(list.LoadFromIni());
    QVERIFY(list.Items().isEmpty());
}

void TestMRUList::lowerMaximumKeepsMostRecent()
{
    QMenu file;
    file.addAction(QStringLiteral("&Open"));
    TMRUFileList *list = newList(&file);
    list->SetFileMenu(&file);
    for (const char *n : {"/1", "/2", "/3", "/4", "/5"})
        list->AddFile(QString::fromLatin1(n));
    // Lowering the maximum trims list and menu immediately, without waiting for the next add.
    list->SetMaximum(3);
    QCOMPARE(list->Items(), (QStringList{"/5", "/4", "/3"}));
    QCOMPARE(captions(&file), (QStringList{"&Open", "-", "&1 /5", "&2 /4", "&3 /3"}));
    // Raising it does not bring back /1 and /2, so three entries plus /6 make four.
    list->SetMaximum(5);
    list->AddFile(QStringLiteral("/6"));
    QCOMPARE(list->Items().size(), 4);
}

void TestMRUList::autoSaveWritesOnDestruction()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("DW.ini"));
    {
        // Nothing here calls SaveToIni or SetAutoSave; leaving the scope is what writes the file.
        TMRUFileList list;
        list.SetAutoSaveName(ini);
        list.SetAutoSaveKey(QStringLiteral("MRU"));
        list.AddFile(QStringLiteral("/kept.dwf"));
    }
    TMRUFileList list;
    list.SetAutoSaveName(ini);
    list.SetAutoSaveKey(QStringLiteral("MRU"));
    list.SetAutoSave(true);
    // With auto-save on and the name and key set, Loaded() reads the entries, so it must come
    // after those setters.
    list.Loaded();
    QCOMPARE(list.Items(), QStringList{"/kept.dwf"});
    list.SetAutoSave(false);
}

void TestMRUList::entriesThatNameNoFileAreLeftOut()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("DW.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only F2 is usable: the others are an empty value, raw control bytes, quoted blanks and a
        // path with a tab in it.
        f.write("[MRU]\r\nF0=\r\nF1=\x01\x02\xfe\xff\x7f\r\nF2=/cal/Good.dwf\r\nF3=\"   \"\r\n"
                "F4=/cal/Tab\there.dwf\r\n");
    }
    TMRUFileList list;
    list.SetAutoSave(false);
    list.SetAutoSaveName(ini);
    list.SetAutoSaveKey(QStringLiteral("MRU"));
    QVERIFY(list.LoadFromIni());
    QCOMPARE(list.Items(), QStringList{QStringLiteral("/cal/Good.dwf")});
    // Saving numbers the entries afresh, so the survivor moves from F2 to F0 and the rejected
    // lines disappear from the file.
    QVERIFY(list.SaveToIni());
    QCOMPARE(TIniFile(ini).ReadSectionValues(QStringLiteral("MRU")),
             (QList<QPair<QString, QString>>{{QStringLiteral("F0"), QStringLiteral("/cal/Good.dwf")}}));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not a header; without it the meta-object code would be missing at link time.
DW_TEST_MAIN(TestMRUList)
#include "test_mrulist.moc"
