#pragma once

#include "platform/IconResources.h"

#include <QListWidget>
#include <QMimeData>
#include <QString>
#include <vector>

// A list box showing the icons of one icon file (an .ICO, .ICL, .EXE or
// .DLL), one item per icon, each item's text its index. Pressing an icon
// and moving the mouse drags the icon as a picture (image data), which the
// calendar page and the cell editor accept.
class TIconListBase : public QListWidget {
    Q_OBJECT
public:
    explicit TIconListBase(QWidget *parent = nullptr);

    QString FileName() const { return m_fileName; }
    // The icons of the loaded file; -1 while no file is loaded or the file
    // is missing, 0 for an existing file without icons.
    int NumberOfIcons() const { return m_count; }
    // The icon of an item, read from the file the first time it is asked
    // for; nullptr for an index out of range or an icon that cannot be read.
    const TIcon *ItemIcon(int index);
    // Whether the icon of the item has been read already.
    bool IconLoaded(int index) const;
    const TIcon *SelectedIcon() { return ItemIcon(currentRow()); }
    // What a drag carries: the selected icon as image data (nullptr when
    // no icon is selected). The caller owns it.
    QMimeData *DragData();
    // The size of one item: the cell or row an icon is drawn in.
    virtual QSize ItemExtent() const { return QSize(std::max(1, viewport()->width()), CellSize() + 2); }

protected:
    // Empties the list (NumberOfIcons -1). When the file exists it is read:
    // one item per icon, the first one selected; with `readAll` every icon
    // is read at once, else each when first drawn.
    void loadIcons(const QString &fileName, bool readAll);
    void clearIcons();
    // Names the file without reading it.
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // The icons are read again when next drawn (their best image changed).
    void forgetIcons();
    // The size the icons are chosen for (their best image for it).
    virtual int CellSize() const { return 32; }
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString m_fileName;
    int m_count = -1;
    TIconResources m_resources;
    std::vector<TIcon> m_icons;
    std::vector<bool> m_loaded;
};

// The palette's grid of icons: XIcons x YIcons visible cells of equal
// size, white, flat, disabled while its file is missing.
class TIconListBox : public TIconListBase {
    Q_OBJECT
public:
    explicit TIconListBox(QWidget *parent = nullptr);

    // Setting a different name loads every icon of that file.
    void SetFileName(const QString &fileName);
    int XIcons() const { return m_xIcons; }
    int YIcons() const { return m_yIcons; }
    void SetXIcons(int n);
    void SetYIcons(int n);
    QSize CellExtent() const;

protected:
    int CellSize() const override;
    QSize ItemExtent() const override { return CellExtent(); }
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateGrid();
    int m_xIcons = 3, m_yIcons = 3;
    int m_cellSize = 32;
};
