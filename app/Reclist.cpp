/*
 * Shared parts of the recurring-date dialogs: the ordering and lookup of lines, the common window
 * set-up, and a list whose rows are painted by a delegate. SetRecurringLines stores the full line
 * behind each row's shorter caption, and the reading functions return that stored line, so callers
 * never rebuild a line from what is displayed.
 */
#include "app/Reclist.h"

#include "app/Recurring.h"
#include "platform/DialogKit.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

bool RecurringLineLess(const QString &a, const QString &b)
{
    // Case decides only between lines otherwise equal: "apple" precedes "Banana", while "Easter"
    // precedes "easter". Two lines therefore tie only when identical, and case variants stand next
    // to each other.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

int IndexOfLineNoCase(const QStringList &lines, const QString &line)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void SetUpRecurringDialog(TKDialog &dialog, QAbstractButton *ok, QAbstractButton *cancel,
                          Qt::WindowFlags extraFlags)
{
    // Call this before the dialog is shown, since changing window flags hides a visible window,
    // and after setupUi, since the size it has now becomes fixed.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          extraFlags);
    dialog.setFixedSize(dialog.size());
    dialog.WireButtons(ok, cancel, nullptr);
    ok->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel->setIcon(dialog.style()->standardIcon(QStyle::SP_DialogCancelButton));
}

TRecurringRowDelegate::TRecurringRowDelegate(TStyle style, QObject *parent)
    : QStyledItemDelegate(parent), m_style(style)
{
}

namespace {

// A check mark of CheckSize pixels whose top left corner is at `at`.
void drawCheckMark(QPainter &p, const QPoint &at, const QColor &color)
{
    // A short stroke down to the right, then a longer one up; for a corner at (0, 0) it turns at
    // (6.5, 11.5).
    QPainterPath path;
    path.moveTo(at.x() + 3.5, at.y() + 8.0);
    path.lineTo(at.x() + 6.5, at.y() + 11.5);
    path.lineTo(at.x() + 12.5, at.y() + 4.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.restore();
}

} // namespace

void TRecurringRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect row = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    QColor background, foreground;
    int textLeft = row.left();
    if (m_style == Plain) {
        background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        foreground = selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
    } else {
        // Outside Plain, colour marks the focused row and leaves selection to the check mark, so a
        // row can show both states independently.
        const bool focused = option.state & QStyle::State_HasFocus;
        background = focused ? QColor(Qt::black) : option.palette.color(QPalette::Base);
        foreground = focused ? QColor(Qt::white) : QColor(Qt::black);
        // The room is reserved whether or not a mark is drawn, which keeps the texts aligned.
        textLeft += CheckSize + 5;
    }
    p->save();
    p->fillRect(row, background);
    if (m_style == Checked && selected)
        drawCheckMark(*p, row.topLeft(), foreground);
    p->setFont(option.font);
    p->setPen(foreground);
    // QRect::right() is left + width - 1, hence the + 1: a Plain row at 0 of width 100 gives 99 -
    // 0 + 1 = 100.
    p->drawText(QRect(textLeft, row.top(), row.right() - textLeft + 1, row.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p->restore();
}

QSize TRecurringRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
}

void SetUpRecurringList(QListWidget *list, TRecurringRowDelegate::TStyle style)
{
    // The view does not take ownership of a delegate, so the list is passed as its parent to
    // delete it.
    list->setItemDelegate(new TRecurringRowDelegate(style, list));
}

void SetRecurringLines(QListWidget *list, const QStringList &lines)
{
    // Deletes the old items, so item pointers kept from before are invalid afterwards.
    list->clear();
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(RecurringEntryText(line), list);
        item->setData(Qt::UserRole, line);
    }
}

QString RecurringLineAt(const QListWidget *list, int row)
{
    // A row out of range has no item and yields a null string.
    const QListWidgetItem *item = list->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList SelectedRecurringLines(const QListWidget *list)
{
    QStringList lines;
    // Going by row number returns the lines in list order, whatever order the user selected them
    // in.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            lines << RecurringLineAt(list, i);
    return lines;
}

void SelectAllRows(QListWidget *list, bool selected)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected);
}
