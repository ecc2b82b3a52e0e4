#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// A menu item made by the recent-files list; it knows the 1-based number
// of its file in the list (0 for the separator and the submenu item). The
// list only ever removes items of this class.
class TMRUMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMRUMenuItem(QObject *parent = nullptr) : QAction(parent) {}
    int Number() const { return m_number; }
    void SetNumber(int n) { m_number = n; }

private:
    int m_number = 0;
};

class TMRUFileList;
using TMRUClick = std::function<void(TMRUFileList *sender, const QString &fileName)>;

// The list of recently used files: shown as numbered items of a menu,
// reporting a click on one of them, and kept in a section of an INI file
// (keys F0, F1, ... with F0 the most recent).
//
// File names are compared with letter case: on this system "a.dwf" and
// "A.dwf" are different files. An "&" in a file name shows as it is.
//
// A list keeps no file until it is given one (AutoSaveName): one left at
// its defaults writes nothing anywhere.
class TMRUFileList : public QObject
{
    Q_OBJECT
public:
    explicit TMRUFileList(QObject *owner = nullptr);
    ~TMRUFileList() override;

    int Maximum() const { return m_maximum; }
    void SetMaximum(int value);
    // A clicked entry whose file is gone once the click has been handled
    // leaves the list; one the handler did not open (the user cancelled)
    // stays where it was.
    bool RemoveOnClick() const { return m_removeOnClick; }
    void SetRemoveOnClick(bool value) { m_removeOnClick = value; }
    bool UseSubmenu() const { return m_useSubmenu; }
    void SetUseSubmenu(bool value);
    QString SubmenuName() const { return m_submenuName; }
    void SetSubmenuName(const QString &value);
    // The menu that shows the entries: after its last item, or, while it
    // has no items, in its parent menu just before it.
    QMenu *FileMenu() const { return m_fileMenu.data(); }
    void SetFileMenu(QMenu *menu);
    bool AutoSave() const { return m_autoSave; }
    void SetAutoSave(bool value) { m_autoSave = value; }
    QString AutoSaveName() const { return m_autoSaveName; }
    void SetAutoSaveName(const QString &value) { m_autoSaveName = value; }
    QString AutoSaveKey() const { return m_autoSaveKey; }
    void SetAutoSaveKey(const QString &value) { m_autoSaveKey = value; }

    TMRUClick OnMRUItemClick;

    // The entries, most recent first.
    QStringList Items() const { return m_items; }

    void AddFile(const QString &fileName);
    virtual void RebuildMenu();
    void RemoveMenuItems();
    void MRUItemClick(TMRUMenuItem *sender);
    // False when AutoSaveName or AutoSaveKey is empty; an unreadable file
    // gives an empty list.
    bool LoadFromIni();
    // False when AutoSaveName or AutoSaveKey is empty; throws EIniFileError
    // when the file cannot be written.
    bool SaveToIni();
    // Call after the properties are set up: reads the list when AutoSave.
    void Loaded();

    // The caption of entry index (0-based).
    static QString EntryCaption(int index, const QString &fileName);

private:
    // The menu the entries go into and the item they go before (null: at
    // the end).
    QWidget *targetMenu(QAction **before) const;

    QStringList m_items;
    int m_maximum = 5;
    bool m_removeOnClick = true;
    bool m_useSubmenu = false;
    QString m_submenuName = QStringLiteral("Reopen");
    QPointer<QMenu> m_fileMenu;
    bool m_autoSave = true;
    QString m_autoSaveName;
    QString m_autoSaveKey = QStringLiteral("MRU Items");
};
