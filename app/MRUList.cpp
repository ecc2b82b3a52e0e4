#include "app/MRUList.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"

#include <QFileInfo>

TMRUFileList::TMRUFileList(QObject *owner) : QObject(owner) {}

TMRUFileList::~TMRUFileList()
{
    if (m_autoSave) {
        try {
            SaveToIni();
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
    // The menu items are children of the list and leave their menus as they
    // are deleted with it; the menus themselves may already be going. Only
    // the submenu, which has no parent widget, is the list's to free.
    for (TMRUMenuItem *item : findChildren<TMRUMenuItem *>(Qt::FindDirectChildrenOnly))
        delete item->menu();
}

QString TMRUFileList::EntryCaption(int index, const QString &fileName)
{
    QString shown = fileName;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QLatin1Char('&') + QString::number(index + 1) + QLatin1Char(' ') + shown;
}

void TMRUFileList::AddFile(const QString &fileName)
{
    const qsizetype at = m_items.indexOf(fileName);
    if (at >= 0)
        m_items.move(at, 0);
    else
        m_items.insert(0, fileName);
    while (m_items.size() > m_maximum)
        m_items.removeLast();
    RebuildMenu();
}

QWidget *TMRUFileList::targetMenu(QAction **before) const
{
    *before = nullptr;
    QMenu *menu = m_fileMenu.data();
    if (!menu)
        return nullptr;
    if (!menu->actions().isEmpty())
        return menu;
    QAction *own = menu->menuAction();
    for (QObject *o : own->associatedObjects()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != menu && w->actions().contains(own)) {
            *before = own;
            return w;
        }
    }
    return nullptr;
}

void TMRUFileList::RemoveMenuItems()
{
    QAction *before = nullptr;
    QWidget *target = targetMenu(&before);
    if (!target)
        return;
    const QList<QAction *> actions = target->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        auto *item = qobject_cast<TMRUMenuItem *>(actions[i]);
        if (!item)
            continue;
        target->removeAction(item);
        if (QMenu *sub = item->menu()) {
            item->setMenu(nullptr);
            sub->deleteLater();
        }
        // The item may be the one whose click is being handled.
        item->deleteLater();
    }
}

void TMRUFileList::RebuildMenu()
{
    if (!m_fileMenu)
        return;
    RemoveMenuItems();
    if (m_items.isEmpty())
        return;
    QAction *before = nullptr;
    QWidget *target = targetMenu(&before);
    if (!target)
        return;

    auto *separator = new TMRUMenuItem(this);
    separator->setSeparator(true);
    target->insertAction(before, separator);

    QWidget *entries = target;
    QAction *entriesBefore = before;
    if (m_useSubmenu) {
        auto *subItem = new TMRUMenuItem(this);
        subItem->setText(m_submenuName);
        auto *sub = new QMenu(m_submenuName);
        subItem->setMenu(sub);
        target->insertAction(before, subItem);
        entries = sub;
        entriesBefore = nullptr;
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *item = new TMRUMenuItem(this);
        item->setText(EntryCaption(int(i), m_items[i]));
        item->SetNumber(int(i + 1));
        connect(item, &QAction::triggered, this, [this, item] { MRUItemClick(item); });
        entries->insertAction(entriesBefore, item);
    }
}

void TMRUFileList::MRUItemClick(TMRUMenuItem *sender)
{
    if (!sender)
        return;
    const int index = sender->Number() - 1;
    if (index < 0 || index >= m_items.size())
        return;
    const QString fileName = m_items[index];
    if (OnMRUItemClick)
        OnMRUItemClick(this, fileName);
    // Only a file that is really gone leaves the list: one that opened is
    // back at the top, one left unopened keeps its place.
    if (m_removeOnClick && !QFileInfo::exists(fileName) && m_items.removeOne(fileName))
        RebuildMenu();
}

bool TMRUFileList::LoadFromIni()
{
    if (m_autoSaveName.isEmpty() || m_autoSaveKey.isEmpty())
        return false;
    m_items.clear();
    // An entry that names no file (empty, or bytes that are no text) is left
    // out, and so not written back.
    for (const auto &kv : TIniFile(m_autoSaveName).ReadSectionValues(m_autoSaveKey))
        if (IsPlainName(kv.second))
            m_items.append(kv.second);
    RebuildMenu();
    return true;
}

bool TMRUFileList::SaveToIni()
{
    if (m_autoSaveName.isEmpty() || m_autoSaveKey.isEmpty())
        return false;
    TIniFile ini(m_autoSaveName);
    TIniDocument doc = ini.Load();
    doc.EraseSection(m_autoSaveKey);
    int key = 0;
    for (const QString &name : m_items) {
        // A name with a line break cannot be stored in a line of its own;
        // it stays in the menu for this session only.
        if (doc.WriteString(m_autoSaveKey, QStringLiteral("F") + QString::number(key), name))
            ++key;
    }
    ini.Save(doc);
    return true;
}

void TMRUFileList::Loaded()
{
    if (m_autoSave)
        LoadFromIni();
}

void TMRUFileList::SetMaximum(int value)
{
    if (value == m_maximum)
        return;
    if (value < m_maximum) {
        while (m_items.size() > qMax(value, 0))
            m_items.removeLast();
        RebuildMenu();
    }
    m_maximum = value;
}

void TMRUFileList::SetUseSubmenu(bool value)
{
    if (value == m_useSubmenu)
        return;
    // The entries leave the menu before the layout they were built in changes.
    RemoveMenuItems();
    m_useSubmenu = value;
    RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const QString &value)
{
    if (value == m_submenuName)
        return;
    m_submenuName = value;
    if (m_useSubmenu)
        RebuildMenu();
}

void TMRUFileList::SetFileMenu(QMenu *menu)
{
    RemoveMenuItems();
    m_fileMenu = menu;
    RebuildMenu();
}
