#pragma once

// "Recurring Dates": the user's list of recurring dates (DWRECUR.DAX),
// edited one entry at a time in the formula dialog, with holidays copied
// from the built-in list. The rules are TRecurringDatesList's; the dialog
// shows its lines and routes the buttons into it.

#include "platform/DialogKit.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TEditRecurringDates;
}

// A list line: the event text in columns 1-120, the formula padded to 10.
QString MakeRecurringLine(const QString &eventText, const QString &formula);

// The dialogs the list opens; tests answer them.
class IRecurringDatesDialogs {
public:
    virtual ~IRecurringDatesDialogs() = default;
    // The formula dialog under `caption`; true on OK, with the event text
    // and the formula as the user left them.
    virtual bool EditFormula(const QString &caption, QString &eventText, QString &formula) = 0;
    // The holiday list; true on OK, with the chosen lines in its order.
    virtual bool ChooseHolidays(QStringList &chosen) = 0;
    virtual void Beep() = 0;
};

// The formula dialog and the holiday list, centred over the main window.
class TRecurringDatesDialogs : public IRecurringDatesDialogs {
public:
    bool EditFormula(const QString &caption, QString &eventText, QString &formula) override;
    bool ChooseHolidays(QStringList &chosen) override;
    void Beep() override;
};

// The list as the editor changes it: kept sorted, one line selected or
// none. Nothing reaches the file before Save.
class TRecurringDatesList {
public:
    explicit TRecurringDatesList(IRecurringDatesDialogs &dialogs) : m_dialogs(dialogs) {}

    const QStringList &Lines() const { return m_lines; }
    // -1 when no line is selected.
    int Selected() const { return m_selected; }
    void Select(int index);
    // Edit and Delete work on the selected line.
    bool CanEdit() const { return m_selected >= 0; }

    // The lines of the file, sorted, the first selected.
    void Load(const QStringList &lines);
    // "New": a new entry for the 1st of every month under "[Enter event]",
    // as the user changes it in the formula dialog.
    void New();
    // "Edit": the selected entry in the formula dialog; feast lines cannot
    // be edited.
    void Edit();
    void DoEditRecurringFormula();
    // "Delete": removes the selected line, without a question.
    void Delete();
    // "Holidays": adds the chosen holidays the list does not hold yet.
    void AddHolidays();
    // Writes the whole list to `path`; false, with the user told, when the
    // file could not be written (the earlier file then stays).
    bool Save(const QString &path);

private:
    // Adds `line` at its sorted place and selects the first line equal to
    // it, ignoring case.
    void addAndSelect(const QString &line);

    IRecurringDatesDialogs &m_dialogs;
    QStringList m_lines;
    int m_selected = -1;
};

class QListWidget;
class QPushButton;

class TEditRecurringDates : public TKDialog {
    Q_OBJECT
public:
    // Reads DWRECUR.DAX of the program folder into the list (FormCreate);
    // `dialogs` default to the real ones.
    explicit TEditRecurringDates(QWidget *parent = nullptr,
                                 IRecurringDatesDialogs *dialogs = nullptr);
    ~TEditRecurringDates() override;

    // False when the list file exists but could not be read (the user has
    // been told); the dialog must not be shown, or its OK would replace the
    // unread entries.
    bool Loaded() const { return m_loaded; }
    TRecurringDatesList &List() { return m_list; }

    void setbuttons();
    void NewbuttonClick();
    void EditbuttonClick();
    void DeleteButtonClick();
    void HolidaysbuttonClick();

    Ui::TEditRecurringDates *Form() const { return m_ui.get(); }

protected:
    void FirstActivate() override { setbuttons(); }
    // okbuttonClick: the list goes to the file; a failed write keeps the
    // dialog open.
    void OkClicked() override;

private:
    // The list widget shows the list's lines and selection.
    void showList();

    std::unique_ptr<Ui::TEditRecurringDates> m_ui;
    TRecurringDatesDialogs m_realDialogs;
    TRecurringDatesList m_list;
    bool m_loaded = true;
};

// Edit Recurring Dates: the editor over the main window.
void EditRecurringDates();
