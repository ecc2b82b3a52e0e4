/*
 * Shows the icons of a file as list rows that can be dragged out as images. Loading a file makes
 * one row for each icon, and painting and loading both get the picture through ItemIcon, which
 * picks it for the current cell size and keeps it. In the grid, a resize works out the cell again;
 * when the icon size changes with it, the kept pictures are marked stale and picked anew at the
 * next paint.
 */
#include "platform/IconListBox.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Fills the item and draws its icon centred; a failure to draw is ignored.
class TIconItemDelegate : public QStyledItemDelegate {
public:
    explicit TIconItemDelegate(TIconListBase *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        if (const TIcon *icon = m_list->ItemIcon(index.row())) {
            // A 32 pixel wide icon in a 50 pixel cell starts 9 pixels in; one wider than the cell
            // gets a negative offset.
            const int x = r.left() + (r.width() - icon->Width()) / 2;
            const int y = r.top() + (r.height() - icon->Height()) / 2;
            painter->drawImage(x, y, icon->Image());
        }
    }

    // Every item takes its whole cell (row), so that the icon is centred
    // in it and the selection marks all of it.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_list->ItemExtent(); }

private:
    TIconListBase *m_list;
};

}  // namespace

TIconListBase::TIconListBase(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TIconItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

void TIconListBase::clearIcons()
{
    clear();
    m_icons.clear();
    m_loaded.clear();
    m_resources.Load({});
    // -1 means that no file is loaded, while 0 is a file that loaded but holds no icons;
    // SetFileName enables the grid by this difference.
    m_count = -1;
}

void TIconListBase::loadIcons(const QString &fileName, bool readAll)
{
    m_fileName = fileName;
    clearIcons();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !m_resources.LoadFromFile(fileName))
        return;
    m_count = m_resources.Count();
    // Both lists get their full size before the loop, because ItemIcon answers null for an index
    // beyond them.
    m_icons.assign(size_t(m_count), TIcon());
    m_loaded.assign(size_t(m_count), false);
    for (int i = 0; i < m_count; ++i) {
        addItem(QString::number(i));
        if (readAll)
            ItemIcon(i);
    }
    if (m_count > 0)
        setCurrentRow(0);
}

void TIconListBase::forgetIcons()
{
    // Only the marks are reset: each old picture stays in place until ItemIcon is next asked for
    // it and overwrites it.
    m_loaded.assign(m_loaded.size(), false);
    viewport()->update();
}

// The pointer leads into m_icons, so it must not be kept across a load or clearing of the list.
const TIcon *TIconListBase::ItemIcon(int index)
{
    if (index < 0 || size_t(index) >= m_icons.size())
        return nullptr;
    if (!m_loaded[size_t(index)]) {
        m_icons[size_t(index)] = m_resources.Icon(index, CellSize());
        // Marked even when the icon came out empty, so that one that cannot be read is not tried
        // again at every paint.
        m_loaded[size_t(index)] = true;
    }
    const TIcon &icon = m_icons[size_t(index)];
    return icon.Empty() ? nullptr : &icon;
}

bool TIconListBase::IconLoaded(int index) const
{
    return index >= 0 && size_t(index) < m_loaded.size() && m_loaded[size_t(index)];
}

QMimeData *TIconListBase::DragData()
{
    const TIcon *icon = SelectedIcon();
    if (!icon)
        return nullptr;
    auto *data = new QMimeData;
    data->setImageData(icon->Image());
    return data;
}

void TIconListBase::startDrag(Qt::DropActions)
{
    QMimeData *data = DragData();
    if (!data)
        return;
    const TIcon *icon = SelectedIcon();
    auto *drag = new QDrag(this);
    // The drag object takes ownership of the data here.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(icon->Image()));
    drag->setHotSpot(QPoint(icon->Width() / 2, icon->Height() / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// ---------------------------------------------------------------- grid

TIconListBox::TIconListBox(QWidget *parent) : TIconListBase(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    // A static list turns dragging off: the icons are dragged all the same.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    setEnabled(false);
    updateGrid();
}

void TIconListBox::SetFileName(const QString &fileName)
{
    if (fileName == FileName())
        return;
    loadIcons(fileName, true);
    setEnabled(NumberOfIcons() >= 0);
}

void TIconListBox::SetXIcons(int n)
{
    m_xIcons = std::max(1, n);
    updateGrid();
}

void TIconListBox::SetYIcons(int n)
{
    m_yIcons = std::max(1, n);
    updateGrid();
}

QSize TIconListBox::CellExtent() const
{
    const QSize v = viewport()->size();
    // Whole pixels: a width of 205 with 4 columns gives cells of 51 and leaves one pixel over. At
    // least 1 is kept for a viewport smaller than the number of cells.
    return QSize(std::max(1, v.width() / m_xIcons), std::max(1, v.height() / m_yIcons));
}

int TIconListBox::CellSize() const
{
    return m_cellSize;
}

void TIconListBox::resizeEvent(QResizeEvent *e)
{
    TIconListBase::resizeEvent(e);
    updateGrid();
}

void TIconListBox::updateGrid()
{
    const QSize cell = CellExtent();
    setGridSize(cell);
    setIconSize(cell);
    // The best image of each icon follows the cell (a window not yet laid
    // out keeps the standard size).
    const int size = isVisible() ? std::min(cell.width(), cell.height()) : m_cellSize;
    // The shorter side counts: going from 60 x 40 to 70 x 40 keeps size 40 and the loaded icons.
    if (size != m_cellSize) {
        m_cellSize = size;
        forgetIcons();
    }
}
