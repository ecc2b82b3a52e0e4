/*
 * Lets the user edit the list of recurring dates and writes it back on OK. The dialog's
 * constructor reads the file into a TRecurringDatesList, which keeps the sorted lines and one
 * selected index. Button clicks change that list, and showList then copies its lines and selection
 * to the widget; a row picked in the widget goes the other way, through Select. Insertions use a
 * binary search, so the lines must stay in RecurringLineLess order.
 */
#include "app/Recd.h"

#include "app/Apputil.h"
#include "app/Erecdf.h"
#include "app/Holidays.h"
#include "app/Reclist.h"
#include "app/Recurring.h"
#include "ui_Recd.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {

void showInfo(const QString &text) { ShowInfo(DialogKit::DisplayText(text)); }

// The dialogs the editor opens stay above it.
QWidget *dialogParent()
{
    // While the editor runs it is the active modal widget, so the dialogs it opens are parented to
    // it; with no modal dialog up, the main window is the parent.
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : MainForm();
}

} // namespace

QString MakeRecurringLine(const QString &eventText, const QString &formula)
{
    // Padding the event text puts the formula's first character at index RecurringTextWidth, the
    // position Edit tests to tell the kind of entry.
    return PadText(eventText, RecurringTextWidth) + PadText(formula, RecurringFormulaWidth);
}

// --- the real dialogs -----------------------------------------------------------

bool TRecurringDatesDialogs::EditFormula(const QString &caption, QString &eventText,
                                         QString &formula)
{
    TEditRecurringDateFormula dialog(dialogParent());
    dialog.Formula = formula;
    dialog.SetEventText(eventText);
    dialog.setWindowTitle(caption);
    CenterForm(&dialog);
    // On cancel both arguments keep the caller's values, because they are written only after OK.
    if (dialog.exec() != DialogKit::mrOk)
        return false;
    eventText = dialog.EventText();
    formula = dialog.Formula;
    return true;
}

bool TRecurringDatesDialogs::ChooseHolidays(QStringList &chosen)
{
    TGetHolidays dialog(dialogParent());
    CenterForm(&dialog);
    if (dialog.exec() != DialogKit::mrOk)
        return false;
    chosen = dialog.SelectedLines();
    return true;
}

void TRecurringDatesDialogs::Beep() { QApplication::beep(); }

// --- the list -----------------------------------------------------------------------

void TRecurringDatesList::Select(int index)
{
    // The widget reports row -1 when it has no current row; that and any index past the end become
    // -1, so CanEdit guarantees a valid index.
    m_selected = index >= 0 && index < m_lines.size() ? index : -1;
}

void TRecurringDatesList::Load(const QStringList &lines)
{
    m_lines = lines;
    // The file may hold its lines in any order, but the later upper_bound calls need them sorted
    // by this same comparison.
    std::stable_sort(m_lines.begin(), m_lines.end(), RecurringLineLess);
    m_selected = m_lines.isEmpty() ? -1 : 0;
}

void TRecurringDatesList::addAndSelect(const QString &line)
{
    // Goes after any identical line, so a duplicate is kept. The search below may then select an
    // earlier line that differs only in case, not the one just inserted.
    m_lines.insert(std::upper_bound(m_lines.begin(), m_lines.end(), line, RecurringLineLess),
                   line);
    m_selected = IndexOfLineNoCase(m_lines, line);
}

void TRecurringDatesList::New()
{
    QString eventText = QStringLiteral("[Enter event]");
    QString formula = QStringLiteral("@");
    if (m_dialogs.EditFormula(QStringLiteral("Add Recurring Date"), eventText, formula))
        addAndSelect(MakeRecurringLine(eventText, formula));
}

void TRecurringDatesList::Edit()
{
    if (!CanEdit()) {
        m_dialogs.Beep();
        return;
    }
    const QString &line = m_lines[m_selected];
    // A line with nothing after the text columns gives a null character, which matches no kind, so
    // Edit then does nothing. A line built from the formula "@" has '@' here and goes on to the
    // formula dialog.
    const QChar kind = line.size() > RecurringTextWidth ? line[RecurringTextWidth] : QChar();
    if (kind == QLatin1Char('#'))
        showInfo(QStringLiteral("This entry cannot be edited"));
    else if (kind == QLatin1Char('$') || kind == QLatin1Char('%') || kind == QLatin1Char('@'))
        DoEditRecurringFormula();
}

void TRecurringDatesList::DoEditRecurringFormula()
{
    if (!CanEdit()) {
        m_dialogs.Beep();
        return;
    }
    // Taken by value: the dialog edits copies, and the list stays untouched if the user cancels.
    const QString line = m_lines[m_selected];
    QString eventText = RecurringEventText(line);
    QString formula = line.mid(RecurringTextWidth, RecurringFormulaWidth);
    if (!m_dialogs.EditFormula(QStringLiteral("Edit Recurring Date Formula"), eventText, formula))
        return;
    // The old line is removed and the new one inserted afresh, since a changed event text can move
    // it. Renaming "Alpha" to "Zeta", for example, sends it behind "Beta"; overwriting it in place
    // would break the sort order.
    m_lines.removeAt(m_selected);
    addAndSelect(MakeRecurringLine(eventText, formula));
}

void TRecurringDatesList::Delete()
{
    if (!CanEdit())
        return;
    // The selection returns to the first line, not to a neighbour of the removed one, and becomes
    // -1 when the list is now empty.
    m_lines.removeAt(m_selected);
    m_selected = m_lines.isEmpty() ? -1 : 0;
}

void TRecurringDatesList::AddHolidays()
{
    QStringList chosen;
    if (!m_dialogs.ChooseHolidays(chosen))
        return;
    // The selected line stays selected wherever the new lines go.
    const QString selected = CanEdit() ? m_lines[m_selected] : QString();
    // The test runs against the growing list, so a holiday chosen twice, or one differing only in
    // case from a line already there, is added once.
    for (const QString &holiday : chosen)
        if (IndexOfLineNoCase(m_lines, holiday) < 0)
            m_lines.insert(std::upper_bound(m_lines.begin(), m_lines.end(), holiday,
                                            RecurringLineLess),
                           holiday);
    // Insertions above the selected line shift its index, so it is looked up again by its exact
    // text. With "B" selected at 0, adding "A" moves it to 1. If nothing was selected, the first
    // line is selected, provided there is one.
    m_selected = selected.isNull() ? -1 : int(m_lines.indexOf(selected));
    if (m_selected < 0 && !m_lines.isEmpty())
        m_selected = 0;
}

bool TRecurringDatesList::Save(const QString &path)
{
    // The exception ends here as a message and a false result, which OkClicked uses to keep the
    // dialog open with the edits intact.
    try {
        WriteRecurringDatesFile(path, m_lines);
        return true;
    } catch (const std::exception &e) {
        showInfo(QStringLiteral("Unable to save the recurring dates.\r\r") +
                 QString::fromUtf8(e.what()) + QLatin1Char('.'));
        return false;
    }
}

// --- the dialog ---------------------------------------------------------------------

TEditRecurringDates::TEditRecurringDates(QWidget *parent, IRecurringDatesDialogs *dialogs)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TEditRecurringDates>()),
      m_list(dialogs ? *dialogs : m_realDialogs)
{
    m_ui->setupUi(this);
    SetUpRecurringDialog(*this, m_ui->okbutton, m_ui->CancelButton);
    connect(m_ui->Newbutton, &QPushButton::clicked, this, [this] { NewbuttonClick(); });
    connect(m_ui->Editbutton, &QPushButton::clicked, this, [this] { EditbuttonClick(); });
    connect(m_ui->DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(m_ui->Holidaysbutton, &QPushButton::clicked, this, [this] { HolidaysbuttonClick(); });
    SetUpRecurringList(m_ui->DatesList, TRecurringRowDelegate::Plain);
    // Connected before the list is first filled, so showList has to block this signal while it
    // refills the widget.
    connect(m_ui->DatesList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_list.Select(row);
        setbuttons();
    });

    // FormCreate
    setbuttons();
    // A missing file is no error: the list starts empty, m_loaded stays true and OK can create the
    // file.
    const QString file = RecurringDatesFileName();
    if (QFileInfo::exists(file)) {
        try {
            m_list.Load(ReadRecurringDatesFile(file));
        } catch (const std::exception &e) {
            m_loaded = false;
            showInfo(QString::fromUtf8(e.what()) + QLatin1Char('.'));
        }
    }
    showList();
    m_ui->DatesList->setFocus();
}

TEditRecurringDates::~TEditRecurringDates() = default;

void TEditRecurringDates::showList()
{
    QListWidget *list = m_ui->DatesList;
    {
        // Clearing and refilling the widget would otherwise emit currentRowChanged, and Select
        // would overwrite the list's selection before setCurrentRow reads it. The blocker ends
        // with this scope; setbuttons is called afterwards because the muted signal did not do so.
        const QSignalBlocker quiet(list);
        SetRecurringLines(list, m_list.Lines());
        list->setCurrentRow(m_list.Selected());
        if (m_list.Selected() < 0)
            list->clearSelection();
    }
    setbuttons();
}

void TEditRecurringDates::setbuttons()
{
    m_ui->Editbutton->setEnabled(m_list.CanEdit());
    m_ui->DeleteButton->setEnabled(m_list.CanEdit());
}

void TEditRecurringDates::NewbuttonClick()
{
    m_list.New();
    showList();
    m_ui->DatesList->setFocus();
}

void TEditRecurringDates::EditbuttonClick()
{
    m_list.Edit();
    showList();
    m_ui->DatesList->setFocus();
}

void TEditRecurringDates::DeleteButtonClick()
{
    m_list.Delete();
    showList();
}

void TEditRecurringDates::HolidaysbuttonClick()
{
    m_list.AddHolidays();
    showList();
}

void TEditRecurringDates::OkClicked()
{
    if (m_list.Save(RecurringDatesFileName()))
        done(DialogKit::mrOk);
}

void EditRecurringDates()
{
    TEditRecurringDates dialog(MainForm());
    // The constructor has already reported the read error, so this returns without another
    // message.
    if (!dialog.Loaded())
        return;
    CenterForm(&dialog);
    dialog.exec();
}
