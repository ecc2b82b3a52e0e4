#pragma once

// The lists of the recurring-date dialogs: each row holds one
// recurring-dates line (app/Recurring.h) and shows the text
// RecurringEntryText gives for it, in rows of 16 pixels.

#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractButton;
class QListWidget;
class TKDialog;

// The frame of the recurring-date dialogs: a dialog border without border
// icons (plus `extraFlags`), the client size of the form, and the OK and
// Cancel buttons wired and given their glyphs.
void SetUpRecurringDialog(TKDialog &dialog, QAbstractButton *ok, QAbstractButton *cancel,
                          Qt::WindowFlags extraFlags = {});

// The order of the sorted lists: alphabetical by the whole line, without
// regard to case (lines equal but for case keep a fixed order).
bool RecurringLineLess(const QString &a, const QString &b);
// The first line equal to `line` ignoring case; -1 when none.
int IndexOfLineNoCase(const QStringList &lines, const QString &line);

// How a list draws its rows: in the list's own colours for the selected
// and the other rows, or as a check list, where a selected row carries a
// check mark and the row with the focus is drawn white on black.
class TRecurringRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum TStyle { Plain, Checked };
    TRecurringRowDelegate(TStyle style, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int RowHeight = 16;
    // The check mark picture's size (CheckBmp, RevCheckBmp).
    static constexpr int CheckSize = 16;

private:
    TStyle m_style;
};

// Gives `list` the rows of `style`.
void SetUpRecurringList(QListWidget *list, TRecurringRowDelegate::TStyle style);
// Replaces the rows by `lines`, in that order.
void SetRecurringLines(QListWidget *list, const QStringList &lines);
// The line of row `row`.
QString RecurringLineAt(const QListWidget *list, int row);
// The lines of the selected rows, from the first row to the last.
QStringList SelectedRecurringLines(const QListWidget *list);
// Selects or deselects every row.
void SelectAllRows(QListWidget *list, bool selected);
