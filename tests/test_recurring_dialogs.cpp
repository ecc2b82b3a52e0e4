// The recurring-date dialogs: the formula dialog loading and building each
// kind of formula and refusing wrong input, the built-in holidays, the list
// editor's rules and its file, and the choice of the month's entries. No
// dialog is ever shown: the rules are called as the buttons call them and
// message boxes go to a recording service.

#include "recurring_fixture.h"

#include "app/Erecdf.h"
#include "app/Holidays.h"
#include "app/Recd.h"
#include "app/Recurring.h"
#include "app/Selrecu.h"
#include "platform/AppDir.h"
#include "platform/MessageBox.h"
#include "ui_Erecdf.h"
#include "ui_Holidays.h"
#include "ui_Recd.h"
#include "ui_Selrecu.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with bytes that are not empty.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The formula dialog and the holiday list, answered by the test.
struct FakeDialogs : IRecurringDatesDialogs {
    // One EditFormula call with its arguments as they came in, before the answer replaced them.
    struct Call {
        QString caption, eventText, formula;
    };
    QList<Call> formulaCalls;
    // False plays a user who presses Cancel.
    bool formulaOk = true;
    QString newEventText, newFormula;  // what the user leaves in the dialog
    QList<QStringList> holidayAnswers; // one per call; empty: Cancel
    int beeps = 0;

    bool EditFormula(const QString &caption, QString &eventText, QString &formula) override
    {
        // Recorded first, because eventText and formula are references that the answer below
        // overwrites.
        formulaCalls.append({caption, eventText, formula});
        // On Cancel both strings are left as they were, so a caller that changes its line anyway
        // is found out by the tests.
        if (!formulaOk) return false;
        eventText = newEventText;
        formula = newFormula;
        return true;
    }
    bool ChooseHolidays(QStringList &chosen) override
    {
        if (holidayAnswers.isEmpty() || holidayAnswers.first().isEmpty()) return false;
        // Answers are used up in order, so a test can queue several calls to AddHolidays
        // beforehand. Once the queue is empty the call counts as Cancel.
        chosen = holidayAnswers.takeFirst();
        return true;
    }
    void Beep() override { ++beeps; }
};

}  // namespace

class TestRecurringDialogs : public QObject {
    Q_OBJECT
    TRecurringFolder m_folder;

private slots:
    // Qt Test calls init before each test and before each row of a table. The tests count recorded
    // messages from zero, so those of an earlier row must not still be there.
    void init()
    {
        m_folder.Reset();
    }

    void formulaDialogStartsOnDayOfMonth();
    void formulaLoadAndSave_data();
    void formulaLoadAndSave();
    void formulaKindEnablesItsControls_data();
    void formulaKindEnablesItsControls();
    void formulaValidation_data();
    void formulaValidation();

    void builtInHolidays();
    void holidayDialogChoosesLines();

    void newEntry();
    void editByKind_data();
    void editByKind();
    void editReplacesAndResorts();
    void deleteSelectsFirst();
    void holidaysAreNotDoubled();
    void editorDialogFileAndCancel();
    void unreadableListIsNotOverwritten();

    void selectionDialog();
};

// --- the formula dialog -----------------------------------------------------------

void TestRecurringDialogs::formulaDialogStartsOnDayOfMonth()
{
    // A fresh dialog has to be usable without loading a formula, so this pins down the state the
    // other tests start from.
    TEditRecurringDateFormula d;
    Ui::TEditRecurringDateFormula *f = d.Form();
    QCOMPARE(d.windowTitle(), QStringLiteral("Recurring Date - Formulas"));
    QCOMPARE(d.size(), QSize(407, 334));
    QCOMPARE(d.Formula, QStringLiteral("@"));
    QVERIFY(f->rbDayOfMonth->isChecked());
    QCOMPARE(f->DayOfMonthDay->value(), 1);
    QCOMPARE(f->DayOfMonthMonth->currentText(), QStringLiteral("Each Month"));
    // "Each Month" comes first and the twelve months follow, so the index of an item is the month
    // number used in the formula, with 0 for each month.
    QCOMPARE(f->DayOfMonthMonth->count(), 13);
    QCOMPARE(f->SpecialOccurrance->currentText(), QStringLiteral("1st"));
    // Items 0 to 6 are the weekdays, which leaves 7 for any day, the same number as in a $
    // formula.
    QCOMPARE(f->SpecialDayOfWeek->itemText(7), QStringLiteral("Day (any day)"));
    // Monday to Friday start checked.
    const QList<QCheckBox *> days = {f->Monday, f->Tuesday, f->Wednesday, f->Thursday,
                                     f->Friday, f->Saturday, f->Sunday};
    const QStringList captions = {"Mon", "Tues", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The list above starts with Monday, so the first five boxes are the working days.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(days[i]->text(), captions[i]);
        QCOMPARE(days[i]->isChecked(), i < 5);
    }
    QCOMPARE(f->rbDayOfweek->toolTip(),
             QStringLiteral("Check here to choose a 'Days of the Week' \nstyle Repeating Reminder"));
}

// "saved" can differ from "formula": padding is dropped, digits are put in order, and a formula
// that cannot be read is replaced by the dialog's starting value.
void TestRecurringDialogs::formulaLoadAndSave_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("kind");     // the radio button checked after loading
    QTest::addColumn<QList<int>>("shown");  // day, month | weekday boxes 1-7 | occ, weekday, month
    QTest::addColumn<QString>("saved");
    using L = QList<int>;
    QTest::newRow("25 December") << "@1225" << "rbDayOfMonth" << L{25, 12} << "@1225";
    QTest::newRow("1st of each month, padded") << "@0001     " << "rbDayOfMonth" << L{1, 0}
                                                << "@0001";
    // "New" gives "@" alone, which does not read: the dialog keeps its start.
    QTest::newRow("@ alone") << "@" << "rbDayOfMonth" << L{1, 0} << "@0001";
    QTest::newRow("unreadable day") << "@12xx" << "rbDayOfMonth" << L{1, 0} << "@0001";
    QTest::newRow("4th Thu of November") << "$3 4 11   " << "rbSpecial" << L{3, 4, 11}
                                         << "$3 4 11";
    // The 10 columns of the line shrink to the formula's own 7, which still include the blank
    // after a month of one digit.
    QTest::newRow("last Mon of May") << "$5 1 5    " << "rbSpecial" << L{5, 1, 5} << "$5 1 5 ";
    QTest::newRow("1st day of each month") << "$0 7 0 " << "rbSpecial" << L{0, 7, 0}
                                           << "$0 7 0 ";
    QTest::newRow("last Sun of October") << "$5 0 10" << "rbSpecial" << L{5, 0, 10}
                                         << "$5 0 10";
    // When a $ formula cannot be read, the dialog stays on day of month, so the kind changes as
    // well and @0001 is saved.
    QTest::newRow("unreadable special") << "$3 x 11" << "rbDayOfMonth" << L{1, 0} << "@0001";
    QTest::newRow("Mon, Wed, Fri") << "%246      " << "rbDayOfweek" << L{2, 4, 6} << "%246";
    // The digits are written in the order of the week, Sunday first, so %71 comes back as %17.
    QTest::newRow("Sun and Sat") << "%71" << "rbDayOfweek" << L{1, 7} << "%17";
    QTest::newRow("every day") << "%1234567" << "rbDayOfweek" << L{1, 2, 3, 4, 5, 6, 7}
                               << "%1234567";
}

void TestRecurringDialogs::formulaLoadAndSave()
{
    QFETCH(QString, formula);
    QFETCH(QString, kind);
    QFETCH(QList<int>, shown);
    QFETCH(QString, saved);
    TEditRecurringDateFormula d;
    Ui::TEditRecurringDateFormula *f = d.Form();
    d.Formula = formula;
    // SetEmUp carries Formula into the controls and DetermineFormulaString carries the controls
    // back into Formula. Formula must be set before SetEmUp, since setting the member alone moves
    // no control.
    d.SetEmUp();
    // The table holds the object names of the radio buttons, so renaming one in the form makes
    // findChild return null here.
    QVERIFY(d.findChild<QRadioButton *>(kind)->isChecked());
    if (kind == QLatin1String("rbDayOfMonth")) {
        QCOMPARE(f->DayOfMonthDay->value(), shown[0]);
        // The index is compared with the month number directly, which works because item 0 is
        // "Each Month".
        QCOMPARE(f->DayOfMonthMonth->currentIndex(), shown[1]);
    } else if (kind == QLatin1String("rbSpecial")) {
        QCOMPARE(f->SpecialOccurrance->currentIndex(), shown[0]);
        QCOMPARE(f->SpecialDayOfWeek->currentIndex(), shown[1]);
        QCOMPARE(f->SpecialMonth->currentIndex(), shown[2]);
    } else {
        // Formula digits start at 1 for Sunday, so the boxes are listed here with Sunday first and
        // digit n is at index n - 1. For %246 that checks Monday, Wednesday and Friday.
        const QList<QCheckBox *> sundayFirst = {f->Sunday,   f->Monday, f->Tuesday, f->Wednesday,
                                                f->Thursday, f->Friday, f->Saturday};
        for (int digit = 1; digit <= 7; ++digit)
            QCOMPARE(sundayFirst[digit - 1]->isChecked(), shown.contains(digit));
    }
    QVERIFY(d.DetermineFormulaString());
    QCOMPARE(d.Formula, saved);
    // A formula that cannot be read is replaced silently, with no message to the user.
    QVERIFY(m_folder.messages.calls.isEmpty());
}

void TestRecurringDialogs::formulaKindEnablesItsControls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("rbDayOfMonth") << "rbDayOfMonth";
    QTest::newRow("rbDayOfweek") << "rbDayOfweek";
    QTest::newRow("rbSpecial") << "rbSpecial";
}

void TestRecurringDialogs::formulaKindEnablesItsControls()
{
    QFETCH(QString, kind);
    TEditRecurringDateFormula d;
    Ui::TEditRecurringDateFormula *f = d.Form();
    // click() takes the path of a real click, so the handler that switches the controls runs as
    // well.
    d.findChild<QRadioButton *>(kind)->click();
    // The keys are the object names of the radio buttons, which lets the loop compare each group
    // with the kind that was clicked.
    const QMap<QString, QList<QWidget *>> groups = {
        {"rbDayOfMonth", {f->DayOfMonthDay, f->DayOfMonthMonth}},
        {"rbDayOfweek",
         {f->Monday, f->Tuesday, f->Wednesday, f->Thursday, f->Friday, f->Saturday, f->Sunday,
          f->AllDaysCheck}},
        {"rbSpecial", {f->SpecialOccurrance, f->SpecialDayOfWeek, f->SpecialMonth}}};
    // All three groups are checked for each kind, so controls that stay enabled after a change of
    // kind are noticed too.
    for (auto g = groups.begin(); g != groups.end(); ++g) {
        for (QWidget *w : g.value())
            QCOMPARE(w->isEnabled(), g.key() == kind);
        QCOMPARE(d.findChild<QRadioButton *>(g.key())->font().bold(), g.key() == kind);
    }
    // With another kind chosen the "All Days" box is disabled, and click() has no effect on a
    // disabled button.
    if (kind != QLatin1String("rbDayOfweek")) return;
    // "All Days" sets every day box to its own state, both ways.
    f->AllDaysCheck->click();
    // Monday to Friday were checked from the start, so the first click adds Saturday and Sunday.
    // The second click must clear the five preset days too, not just the two it added.
    QVERIFY(d.DetermineFormulaString());
    QCOMPARE(d.Formula, QStringLiteral("%1234567"));
    f->AllDaysCheck->click();
    QVERIFY(!f->Monday->isChecked() && !f->Sunday->isChecked());
}

void TestRecurringDialogs::formulaValidation_data()
{
    QTest::addColumn<QString>("formula");  // loaded first
    QTest::addColumn<QString>("typedDay"); // typed into the day field, if not empty
    QTest::addColumn<bool>("noMonth");
    QTest::addColumn<QString>("message");
    QTest::newRow("day 0") << "@1225" << "0" << false << "Invalid day of month entered ";
    QTest::newRow("day 32") << "@1225" << "32" << false << "Invalid day of month entered ";
    // An index of -1 means that no item is selected in the combo box.
    QTest::newRow("no month") << "@1225" << "" << true << "Invalid month entered ";
    // A hand-edited month 13 selects no month.
    QTest::newRow("month 13") << "@1305" << "" << false << "Invalid month entered ";
    // The list has no item for occurrence 9, so loading the formula must not quietly leave the old
    // choice in place. Otherwise a different date would be saved without a word.
    QTest::newRow("occurrence 9") << "$9 1 5" << "" << false
                                  << "Invalid value entered for Special category";
    QTest::newRow("weekday 8") << "$0 8 5" << "" << false
                               << "Invalid value entered for Special category";
    // Loading "%" has to clear the days that start out checked. If Monday to Friday stayed on,
    // this formula would pass and be saved as %23456.
    QTest::newRow("no day checked") << "%" << "" << false
                                    << "You must select at least one day for this \nreminder to "
                                       "occur on";
}

void TestRecurringDialogs::formulaValidation()
{
    QFETCH(QString, formula);
    QFETCH(QString, typedDay);
    QFETCH(bool, noMonth);
    QFETCH(QString, message);
    TEditRecurringDateFormula d;
    d.Formula = formula;
    d.SetEmUp();
    // The text goes into the line edit inside the day field, as typing would put it there, so that
    // a 0 or 32 reaches the dialog's own check.
    if (!typedDay.isEmpty()) d.Form()->DayOfMonthDay->findChild<QLineEdit *>()->setText(typedDay);
    if (noMonth) d.Form()->DayOfMonthMonth->setCurrentIndex(-1);
    QVERIFY(!d.DetermineFormulaString());
    // Formula still holds what was loaded, so a caller never picks up half of a refused change.
    QCOMPARE(d.Formula, formula);  // replaced only on success
    QCOMPARE(m_folder.messages.calls.size(), 1);
    QCOMPARE(m_folder.messages.calls[0].text, message);
    QCOMPARE(m_folder.messages.calls[0].caption, QStringLiteral("Information"));
    // OK keeps the dialog open.
    d.Form()->Okbutton->click();
    // OK runs the same check again, which makes the second message, and the result stays mrNone
    // because the dialog did not close.
    QCOMPARE(d.result(), DialogKit::mrNone);
    QCOMPARE(m_folder.messages.calls.size(), 2);
}

// --- the built-in holidays ----------------------------------------------------------

void TestRecurringDialogs::builtInHolidays()
{
    // Other tests pick holidays by their place in this list, such as 2 for Christmas, 5 for Easter
    // and 21 for Thanksgiving. A new entry in the middle shifts those numbers.
    const QStringList lines = BuiltInHolidayLines();
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines.first(), recurringLine("April Fools's Day", "@0401"));
    QCOMPARE(lines[3], recurringLine("Daylight Savings time begins", "$0 0 4"));
    QCOMPARE(lines[21], recurringLine("Thanksgiving Day", "$3 4 11"));
    QCOMPARE(lines.last(), recurringLine("Washington's Birthday", "@0222"));
    // Feast lines keep their formula unpadded.
    const QString pad = QString(120 - 6, QLatin1Char(' '));
    QCOMPARE(lines[5], QStringLiteral("Easter") + pad + QStringLiteral("#EASTER"));
    // 120 + 7 characters for #EASTER. The two lines checked next have formulas of 11 characters
    // and come to 131, one more than a padded line.
    QCOMPARE(lines[5].size(), 127);
    QCOMPARE(lines[8].size(), 131);
    QCOMPARE(lines[18].size(), 131);
    QVERIFY(lines[18].endsWith(QStringLiteral("#PALMSUNDAY")));
    for (int i = 0; i < lines.size(); ++i)
        if (i != 5 && i != 8 && i != 18) QCOMPARE(lines[i].size(), 130);
    // As the lists show them.
    QCOMPARE(RecurringEntryText(lines[15]), QStringLiteral("Memorial Day (Last Mon of May)"));
    QCOMPARE(RecurringEntryText(lines[2]), QStringLiteral("Christmas Day (25th of December)"));
    // A feast has no description, so its 120 text columns are shown with their blanks, and these
    // are trimmed here for the comparison.
    QCOMPARE(RecurringEntryText(lines[5]).trimmed(), QStringLiteral("Easter"));
}

void TestRecurringDialogs::holidayDialogChoosesLines()
{
    TGetHolidays d;
    d.show();  // not modal: the clicks below need the laid-out rows
    // The click positions below are taken from item rectangles, which are only right once the
    // window is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QListWidget *list = d.Form()->Holidays;
    QCOMPARE(d.windowTitle(), QStringLiteral("Holidays"));
    QCOMPARE(list->count(), 26);
    QCOMPARE(list->item(21)->text(), QStringLiteral("Thanksgiving Day (4th Thu of November)"));
    QCOMPARE(list->visualItemRect(list->item(1)).height(), 16);
    QVERIFY(d.SelectedLines().isEmpty());
    // OK without a choice keeps the dialog open.
    d.Form()->okbutton->click();
    QCOMPARE(d.result(), DialogKit::mrNone);
    d.Form()->AllButton->click();
    QCOMPARE(d.SelectedLines(), BuiltInHolidayLines());
    d.Form()->nonebutton->click();
    QVERIFY(d.SelectedLines().isEmpty());
    // Each click toggles one line; the choice comes in the list's order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(d.SelectedLines(), (QStringList{BuiltInHolidayLines()[0], BuiltInHolidayLines()[2]}));
    // A second click on the same line takes only that line back and leaves the other selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(d.SelectedLines(), QStringList{BuiltInHolidayLines()[0]});
    d.Form()->okbutton->click();
    QCOMPARE(d.result(), DialogKit::mrOk);
}

// --- the list editor ------------------------------------------------------------------

void TestRecurringDialogs::newEntry()
{
    FakeDialogs dialogs;
    TRecurringDatesList list(dialogs);
    // Load sorts without regard to case. By character code the capital Z would come before the
    // small a, and "Zoo trip" would be first.
    list.Load({recurringLine("Zoo trip", "@0704"), recurringLine("anniversary", "@0612")});
    QCOMPARE(list.Lines().first(), recurringLine("anniversary", "@0612"));
    QCOMPARE(list.Selected(), 0);

    dialogs.newEventText = QStringLiteral("Mum's birthday");
    dialogs.newFormula = QStringLiteral("@0312");
    list.New();
    QCOMPARE(dialogs.formulaCalls.size(), 1);
    QCOMPARE(dialogs.formulaCalls[0].caption, QStringLiteral("Add Recurring Date"));
    QCOMPARE(dialogs.formulaCalls[0].eventText, QStringLiteral("[Enter event]"));
    // The lone @ cannot be read as a date, so the real dialog opens on day 1 of each month.
    QCOMPARE(dialogs.formulaCalls[0].formula, QStringLiteral("@"));
    // At its sorted place, and selected.
    QCOMPARE(list.Lines(), (QStringList{recurringLine("anniversary", "@0612"),
                                        recurringLine("Mum's birthday", "@0312"),
                                        recurringLine("Zoo trip", "@0704")}));
    // The new line lands between the two others, so the selection moves from 0 to 1 with it.
    QCOMPARE(list.Selected(), 1);

    // After Cancel the list must not keep a line with the placeholder text.
    dialogs.formulaOk = false;
    list.New();
    QCOMPARE(list.Lines().size(), 3);
}

void TestRecurringDialogs::editByKind_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("opensDialog");
    QTest::addColumn<QString>("message");
    // The blanks around the text are in the stored line, while the dialog is expected to get the
    // text trimmed.
    QTest::newRow("day of month") << recurringLine("  Dentist ", "@0312") << true << "";
    QTest::newRow("special") << recurringLine("Memorial Day", "$5 1 5") << true << "";
    QTest::newRow("days of week") << recurringLine("Gym", "%26") << true << "";
    // A feast is computed by name, so the formula dialog has no controls for it, and the user is
    // told so. The two rows after it do nothing and show no message.
    QTest::newRow("feast") << BuiltInHolidayLines()[5] << false << "This entry cannot be edited";
    QTest::newRow("no formula") << "A note without a formula" << false << "";
    QTest::newRow("unknown kind") << recurringLine("Odd", "&12") << false << "";
}

void TestRecurringDialogs::editByKind()
{
    QFETCH(QString, line);
    QFETCH(bool, opensDialog);
    QFETCH(QString, message);
    FakeDialogs dialogs;
    // The dialog is cancelled, so the test sees what Edit passed to it while the line has to stay
    // as it was.
    dialogs.formulaOk = false;
    TRecurringDatesList list(dialogs);
    list.Load({line});
    // No call to Select is needed, since Load selects the first line.
    list.Edit();
    QCOMPARE(dialogs.formulaCalls.size(), opensDialog ? 1 : 0);
    QCOMPARE(m_folder.messages.calls.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QCOMPARE(m_folder.messages.calls[0].text, message);
    QCOMPARE(list.Lines(), QStringList{line});  // Cancel changes nothing
    if (!opensDialog) return;
    QCOMPARE(dialogs.formulaCalls[0].caption, QStringLiteral("Edit Recurring Date Formula"));
    QCOMPARE(dialogs.formulaCalls[0].eventText, line.left(120).trimmed());
    // The formula is handed over with its padding, all 10 columns, so the dialog has to cope with
    // blanks at the end.
    QCOMPARE(dialogs.formulaCalls[0].formula, line.mid(120, 10));
}

void TestRecurringDialogs::editReplacesAndResorts()
{
    FakeDialogs dialogs;
    TRecurringDatesList list(dialogs);
    list.Load({recurringLine("Alpha", "@0101"), recurringLine("Beta", "@0202"), recurringLine("Gamma", "@0303")});
    list.Select(0);
    dialogs.newEventText = QStringLiteral("Omega");
    dialogs.newFormula = QStringLiteral("$5 1 5 ");
    // The new text sorts last, so the line moves from place 0 to 2 and the selection follows it.
    // Staying at 0 would leave the user on "Beta".
    list.Edit();
    QCOMPARE(list.Lines(), (QStringList{recurringLine("Beta", "@0202"), recurringLine("Gamma", "@0303"),
                                        recurringLine("Omega", "$5 1 5")}));
    QCOMPARE(list.Selected(), 2);
    // Edit with nothing selected only beeps.
    list.Select(-1);
    list.Edit();
    QCOMPARE(dialogs.beeps, 1);
    // The count is still 1 from the first Edit, so the dialog was not opened without a selection.
    QCOMPARE(dialogs.formulaCalls.size(), 1);
}

void TestRecurringDialogs::deleteSelectsFirst()
{
    FakeDialogs dialogs;
    TRecurringDatesList list(dialogs);
    list.Load({recurringLine("A", "@0101"), recurringLine("B", "@0202")});
    // The last line is chosen so that its index is no longer valid after the deletion. The
    // selection must then go to a line that exists.
    list.Select(1);
    list.Delete();
    QCOMPARE(list.Lines(), QStringList{recurringLine("A", "@0101")});
    QCOMPARE(list.Selected(), 0);
    QVERIFY(list.CanEdit());
    list.Delete();
    QVERIFY(list.Lines().isEmpty());
    // With no lines left the selection is -1 and not 0, which is also what makes CanEdit false.
    QCOMPARE(list.Selected(), -1);
    QVERIFY(!list.CanEdit());
}

void TestRecurringDialogs::holidaysAreNotDoubled()
{
    const QStringList h = BuiltInHolidayLines();
    FakeDialogs dialogs;
    TRecurringDatesList list(dialogs);
    // A copy of Christmas typed by hand in other letters.
    list.Load({recurringLine("my birthday", "@0505"), recurringLine("CHRISTMAS DAY", "@1225")});
    list.Select(1);  // "my birthday"
    // The first answer brings Christmas, Thanksgiving and Easter, the second Thanksgiving again
    // and the first holiday of the list. Two of these five are already present, so three lines are
    // added to the two.
    dialogs.holidayAnswers = {{h[2], h[21], h[5]}, {h[21], h[0]}};
    list.AddHolidays();
    list.AddHolidays();
    // The line typed in capitals stays as the user wrote it and is not replaced by the built-in
    // spelling.
    QCOMPARE(list.Lines(), (QStringList{h[0], recurringLine("CHRISTMAS DAY", "@1225"), h[5],
                                        recurringLine("my birthday", "@0505"), h[21]}));
    // The selection stays with the line and not with the index: "my birthday" has moved from 1 to
    // 3 because two holidays sort before it.
    QCOMPARE(list.Lines()[list.Selected()], recurringLine("my birthday", "@0505"));

    // Into an empty list: the first line is selected.
    TRecurringDatesList empty(dialogs);
    dialogs.holidayAnswers = {{h[10]}};
    empty.AddHolidays();
    QCOMPARE(empty.Lines(), QStringList{h[10]});
    QCOMPARE(empty.Selected(), 0);
}

void TestRecurringDialogs::editorDialogFileAndCancel()
{
    const QString file = RecurringDatesFileName();
    // The lines are written out of order on purpose: the dialog shows them sorted, while after
    // Cancel the file must still have its old order.
    const QByteArray before = (recurringLine("Halloween party", "@1031") + QStringLiteral("\r\n") +
                               recurringLine("Dentist", "%2") + QStringLiteral("\r\n"))
                                  .toLatin1();
    writeBytes(file, before);
    {
        // The block destroys the first dialog before the second one reads the same file.
        FakeDialogs dialogs;
        TEditRecurringDates d(nullptr, &dialogs);
        QVERIFY(d.Loaded());
        QCOMPARE(d.windowTitle(), QStringLiteral("Recurring Dates"));
        QListWidget *list = d.Form()->DatesList;
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Dentist (Mon)"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Halloween party (31st of October)"));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(d.Form()->Editbutton->isEnabled());
        // Both lines are deleted, which must also disable the two buttons that need a selected
        // line.
        d.DeleteButtonClick();
        d.DeleteButtonClick();
        QVERIFY(!d.Form()->Editbutton->isEnabled());
        QVERIFY(!d.Form()->DeleteButton->isEnabled());
        d.Form()->CancelButton->click();
        QCOMPARE(d.result(), DialogKit::mrCancel);
    }
    // Deleting changes only the dialog's own list. The file is compared byte for byte, so even
    // rewriting it in sorted order would fail.
    QCOMPARE(readBytes(file), before);

    FakeDialogs dialogs;
    TEditRecurringDates d(nullptr, &dialogs);
    // Row 1 of the sorted list is the Halloween party, although it is the first line in the file.
    d.Form()->DatesList->setCurrentRow(1);
    d.DeleteButtonClick();
    d.Form()->okbutton->click();
    QCOMPARE(d.result(), DialogKit::mrOk);
    QCOMPARE(readBytes(file), (recurringLine("Dentist", "%2") + QStringLiteral("\r\n")).toLatin1());
}

void TestRecurringDialogs::unreadableListIsNotOverwritten()
{
    // A folder where the list file should be cannot be read as a list.
    QVERIFY(QDir().mkpath(RecurringDatesFileName()));
    FakeDialogs dialogs;
    TEditRecurringDates d(nullptr, &dialogs);
    // The constructor reports the failure through Loaded instead of going on with an empty list,
    // which OK would later write over the user's dates.
    QVERIFY(!d.Loaded());
    QCOMPARE(m_folder.messages.calls.size(), 1);
    // The message has to name the file, so that the user can find what is in the way.
    QVERIFY(m_folder.messages.calls[0].text.contains(QStringLiteral("DWRECUR.DAX")));
    QVERIFY(QFileInfo(RecurringDatesFileName()).isDir());
}

// --- the choice of the month's entries ---------------------------------------------------

void TestRecurringDialogs::selectionDialog()
{
    // The three lines are a day of month, a weekday and a feast, in an order that sorting would
    // change.
    const QStringList lines = {recurringLine("Zeta", "@0001"), recurringLine("Alpha", "%1"),
                               BuiltInHolidayLines()[5]};
    TSelectRecurringDates d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Select Recurring Dates To Use"));
    d.SetLines(lines);
    QListWidget *list = d.Form()->Dates;
    // Unsorted: the order given.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Zeta (1st of Each Month)"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Alpha (Sun)"));
    // Activating the dialog selects all lines, so pressing OK straight away takes the whole
    // month's entries.
    d.FormActivate();
    QCOMPARE(d.SelectedLines(), lines);
    // With nothing selected OK is refused, as in the holiday dialog, and the result stays mrNone.
    d.Form()->Nonebutton->click();
    d.Form()->okbutton->click();
    QCOMPARE(d.result(), DialogKit::mrNone);
    // Item 2 is selected before item 0, but the choice is returned in the order of the list.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    QCOMPARE(d.SelectedLines(), (QStringList{lines[0], lines[2]}));
    d.Form()->Allbutton->click();
    QCOMPARE(d.SelectedLines(), lines);
    d.Form()->okbutton->click();
    QCOMPARE(d.result(), DialogKit::mrOk);
}

DW_TEST_MAIN(TestRecurringDialogs)
#include "test_recurring_dialogs.moc"
