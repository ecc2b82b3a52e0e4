// Fill Calendar with Recurring Dates: which entries the month offers, where
// their texts land on a real page in the month layouts and in planners that
// run into the next month, and the attributes of the appended text. The
// selection dialog is replaced by the test's own choice.

#include "recurring_fixture.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Recfill.h"
#include "app/Recurring.h"
#include "platform/AppDir.h"
#include "platform/MessageBox.h"
#include "platform/WPRichText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Each call replaces the whole list, since opening with WriteOnly truncates the file. Lines are
// stored as Latin-1 with CRLF endings.
void writeList(const QStringList &lines)
{
    QFile f(RecurringDatesFileName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : lines) f.write(l.toLatin1() + "\r\n");
}

// The paragraphs of a cell's text.
QStringList paragraphs(const TWPRtfStorage *cell)
{
    QStringList texts;
    // A QTextDocument has at least one block even when it holds no text, so without this return an
    // empty cell would give one empty string. The tests compare empty cells with an empty list.
    if (cell->IsEmpty()) return texts;
    const std::unique_ptr<QTextDocument> doc = cell->RtfText().CloneDocument();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) texts << b.text();
    return texts;
}

// Returns the character format at the start of paragraph n, counted from 0. It works on a clone,
// so looking at the format leaves the cell's text as it was.
QTextCharFormat formatOfParagraph(const TWPRtfStorage *cell, int n)
{
    const std::unique_ptr<QTextDocument> doc = cell->RtfText().CloneDocument();
    QTextCursor c(doc->findBlockByNumber(n));
    // charFormat() describes the character before the cursor, so the cursor steps over the
    // paragraph's first character before it is read.
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
}

// Counts the calls the fill makes to the main window. The tests read the counters to tell a run
// that stopped before any dialog from one that ran through.
struct FakeHooks : IMainHooks {
    int hidden = 0, restored = 0, buttons = 0;
    void HidePaletteForDialog() override { ++hidden; }
    void RestorePaletteAfterDialog() override { ++restored; }
    void SetButtons() override { ++buttons; }
};

// Keeps the shown messages in order for comparison and answers every question with no.
struct FakeIo : IUserIo {
    QStringList infos;
    void ShowInfo(const QString &text) override { infos << text; }
    bool ConfirmYesNo(const QString &, const QString &) override { return false; }
};

// A main window with a page on show and painted, so its cells have their
// days and rectangles.
struct ShownPage {
    TCalendarMain w;
    // The window must be active before the page is used. A QVERIFY that fails here leaves the
    // constructor early, so the page is not shown, but the test function that created the object
    // still goes on.
    ShownPage()
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.FormActivate();
        page()->show();
    }
    TMainPage *page() const { return w.CalendarPanel(); }
    // Puts the page on the wanted month with empty cells, so one page can serve several layouts in
    // a row. Anything a test places in a cell must therefore come after this call. The day matters
    // for the planners, which start from it.
    void showMonth(TCalendarLayout layout, int year, int month, int day = 1)
    {
        page()->SetCalendarLayout(layout);
        page()->SetMainCalYear(year);
        page()->SetMainCalMonth(month);
        page()->SetMainCalDay(day);
        page()->ClearAllCells();
        // repaint() paints at once, where update() would only queue it, so the cell rectangles can
        // be checked on the next line.
        page()->repaint();
        if (page()->HasDayCells()) QVERIFY(page()->ScreenGeometry().Main.Cells[1].rTotal != TRect{});
    }
    QStringList cellText(int cell) const { return paragraphs(page()->CellStorage(cell)); }
    // Fills with every offered line chosen; the offered lines are kept.
    QStringList offered;
    // Goes through the window's own command rather than a bare TRecurringFill. The chooser leaves
    // the list as it came and returns true, which accepts every line in its offered order.
    void fill()
    {
        w.FillCalendarWithRecurringDates([this](QStringList &lines) {
            offered = lines;
            return true;
        });
    }
};

}  // namespace

class TestRecurringFill : public QObject {
    Q_OBJECT
    TRecurringFolder m_folder;

private slots:
    // Qt Test runs this before every test function and again before every data row, so no list or
    // setting carries over. missingListDoesNothing() depends on it, because it writes no list
    // itself.
    void init()
    {
        m_folder.Reset();
        QFile::remove(GetIniFileName());
    }

    void monthFilter_data();
    void monthFilter();
    void nothingForTheMonth();
    void missingListDoesNothing();
    void cancelPutsNothing();
    void onlyChosenLinesArePut();
    void specialOccurrencesAgainstQDate_data();
    void specialOccurrencesAgainstQDate();

    void fillRealPage_data();
    void fillRealPage();
    void plannerAcrossMonthBoundary_data();
    void plannerAcrossMonthBoundary();
    void appendedParagraphs();
    void editorReturnsToItsCell();
    void commandsEnabled();
    void dayPlannerTellsNothingMatches_data();
    void dayPlannerTellsNothingMatches();
};

// --- the command's rules -----------------------------------------------------------------

void TestRecurringFill::monthFilter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // Entries 10 to 14 are expected in every row: the filter drops a line only when its formula
    // clearly belongs to another month, and leaves malformed ones to the user's choice. Entry 8
    // names month 13 and so is expected in none.
    QTest::addColumn<QList<int>>("offered");  // indexes into the list below
    // 0 plain text, 1 Christmas, 2 Memorial Day, 3 2nd Tuesday of every
    // month, 4 Mon/Fri, 5 Easter, 6 Good Friday, 7 Palm Sunday, 8 month 13,
    // 9 unreadable day, 10 weekday 8, 11 unknown kind, 12 1st of every month,
    // 13 unknown feast, 14 days of the week without digits, 15 day 0 of
    // January, 16 day 32 of January
    using L = QList<int>;
    QTest::newRow("December 2026") << 2026 << 12 << L{0, 1, 3, 4, 10, 11, 12, 13, 14};
    QTest::newRow("May 2026") << 2026 << 5 << L{0, 2, 3, 4, 10, 11, 12, 13, 14};
    // Easter 2008 is 23 March, which puts Good Friday on the 21st and Palm Sunday on the 16th, so
    // all three feasts belong to March and none to April.
    QTest::newRow("March 2008, Easter 23rd")
        << 2008 << 3 << L{0, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14};
    QTest::newRow("April 2008") << 2008 << 4 << L{0, 3, 4, 10, 11, 12, 13, 14};
    // Easter 2026 is 5 April and Palm Sunday is 29 March, so the feasts of one year are split
    // between two months and each must be tested by its own date.
    QTest::newRow("April 2026, Palm Sunday in March")
        << 2026 << 4 << L{0, 3, 4, 5, 6, 10, 11, 12, 13, 14};
    QTest::newRow("January 2026") << 2026 << 1 << L{0, 3, 4, 10, 11, 12, 13, 14, 15, 16};
}

void TestRecurringFill::monthFilter()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, offered);
    const QStringList lines = {
        QStringLiteral("A note without a formula"),
        recurringLine("Christmas Day", "@1225"),
        recurringLine("Memorial Day", "$5 1 5"),
        recurringLine("Book club", "$1 2 0"),
        recurringLine("Gym", "%26"),
        recurringLine("Easter", "#EASTER"),
        QStringLiteral("Good Friday").leftJustified(120) + QStringLiteral("#GOODFRIDAY"),
        QStringLiteral("Palm Sunday").leftJustified(120) + QStringLiteral("#PALMSUNDAY"),
        recurringLine("Hand-edited month", "@1301"),
        recurringLine("Hand-edited day", "@12xx"),
        recurringLine("Hand-edited weekday", "$0 8 0"),
        recurringLine("Unknown kind", "&0101"),
        recurringLine("Rent", "@0001"),
        recurringLine("Name day", "#NAMEDAY"),
        recurringLine("Hand-edited days", "%"),
        recurringLine("Hand-edited day 0", "@0100"),
        recurringLine("Hand-edited day 32", "@0132"),
    };
    writeList(lines);
    FakeIo io;
    FakeHooks hooks;
    TRecurringFill fill(io, hooks);
    QStringList seen;
    // Records what was offered and then cancels, so this test looks at the filter alone. If the
    // chooser were not called, seen would stay empty and the comparison below would fail.
    fill.Choose = [&](QStringList &l) {
        seen = l;
        return false;
    };
    fill.PutTextOnDay = [](const QDate &, const QString &) { QFAIL("nothing is chosen"); };
    fill.Run(year, month);
    QStringList expected;
    for (int i : offered) expected << lines[i];
    // The comparison also covers order: the offered lines must come in the order of the list file.
    QCOMPARE(seen, expected);
    QVERIFY(io.infos.isEmpty());
}

void TestRecurringFill::nothingForTheMonth()
{
    writeList({recurringLine("Christmas Day", "@1225"), recurringLine("Memorial Day", "$5 1 5")});
    FakeIo io;
    FakeHooks hooks;
    TRecurringFill fill(io, hooks);
    bool asked = false;
    // The assignment is also the return value, so the chooser would accept if it were called.
    // asked staying false shows that the fill stopped before asking.
    fill.Choose = [&](QStringList &) { return asked = true; };
    fill.Run(2026, 7);
    QVERIFY(!asked);
    QCOMPARE(io.infos, QStringList{QStringLiteral("No predefined dates match the current month")});
    // The palette is hidden and brought back around the message as well, once each, although no
    // selection takes place.
    QCOMPARE(hooks.hidden, 1);
    QCOMPARE(hooks.restored, 1);
}

void TestRecurringFill::missingListDoesNothing()
{
    FakeIo io;
    FakeHooks hooks;
    TRecurringFill fill(io, hooks);
    fill.Choose = [](QStringList &) { return true; };
    fill.Run(2026, 7);
    QVERIFY(io.infos.isEmpty());
    // The counters only go up, so a sum of 0 means that none of the three hooks was called.
    QCOMPARE(hooks.hidden + hooks.restored + hooks.buttons, 0);
}

void TestRecurringFill::cancelPutsNothing()
{
    writeList({recurringLine("Rent", "@0001")});
    ShownPage s;
    s.showMonth(loFullCalendar, 2026, 7);
    // Cleared after the month is set up, so that the flag checked at the end reflects the fill
    // alone.
    s.w.Controller().SetModified(false);
    s.w.FillCalendarWithRecurringDates([](QStringList &) { return false; });
    QVERIFY(!s.page()->HasCellContents());
    QVERIFY(!s.w.Controller().Modified);
}

void TestRecurringFill::onlyChosenLinesArePut()
{
    writeList({recurringLine("Rent", "@0001"), recurringLine("Gym", "%2"), recurringLine("Payday", "$5 7 0")});
    FakeIo io;
    FakeHooks hooks;
    TRecurringFill fill(io, hooks);
    // The chooser hands its selection back by changing the list in place. Here it drops Gym and
    // puts Payday before Rent.
    fill.Choose = [](QStringList &l) {
        l = {l[2], l[0]};
        return true;
    };
    QStringList put;
    fill.PutTextOnDay = [&](const QDate &d, const QString &t) {
        put << d.toString(Qt::ISODate) + QLatin1Char(' ') + t;
    };
    fill.Run(2026, 6);
    // Texts are put in the order of the returned list, not by date or by place in the file: Payday
    // on 30 June, the last day, comes before Rent on the 1st.
    QCOMPARE(put, (QStringList{"2026-06-30 Payday", "2026-06-01 Rent"}));
    QCOMPARE(hooks.restored, 1);
    QCOMPARE(hooks.buttons, 1);
}

void TestRecurringFill::specialOccurrencesAgainstQDate_data()
{
    // The formula's numbers are occurrence, weekday and month. Occurrence counts from 0 with 5 for
    // the last one, and weekday counts from 0 for Sunday. "$3 4 11" is thus the fourth Thursday of
    // November. The columns beside it restate this in QDate's terms, where Sunday is 7.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("occurrence");  // 1-5, 0 = last
    QTest::addColumn<int>("isoWeekday");  // QDate's: 1 = Monday .. 7 = Sunday
    QTest::newRow("Memorial Day, last Mon of May") << "$5 1 5" << 5 << 0 << 1;
    QTest::newRow("Thanksgiving, 4th Thu of Nov") << "$3 4 11" << 11 << 4 << 4;
    QTest::newRow("Labor Day, 1st Mon of Sep") << "$0 1 9" << 9 << 1 << 1;
    QTest::newRow("Mother's Day, 2nd Sun of May") << "$1 0 5" << 5 << 2 << 7;
    QTest::newRow("last Sun of Oct") << "$5 0 10" << 10 << 0 << 7;
    QTest::newRow("5th Sat of Aug") << "$4 6 8" << 8 << 5 << 6;
}

void TestRecurringFill::specialOccurrencesAgainstQDate()
{
    QFETCH(QString, formula);
    QFETCH(int, month);
    QFETCH(int, occurrence);
    QFETCH(int, isoWeekday);
    const QString line = recurringLine("Event", formula.toLatin1().constData());
    // Forty years take in a full 28-year cycle of the calendar, so each month is tried with every
    // starting weekday, in leap years and common years.
    for (int year = 1996; year <= 2035; ++year) {
        // The wanted day straight from QDate's weekday arithmetic.
        QList<int> expected;
        if (occurrence == 0) {
            const QDate last = QDate(year, month, 1).addMonths(1).addDays(-1);
            // Steps back from the month's last day to the wanted weekday. For May 2026 the last
            // day is Sunday the 31st, so (7 - 1 + 7) % 7 = 6 days back gives Monday the 25th.
            // Adding 7 keeps the remainder from going negative.
            expected << last.addDays(-((last.dayOfWeek() - isoWeekday + 7) % 7)).day();
        } else {
            const QDate first(year, month, 1);
            // Steps forward to the first such weekday, then by whole weeks. November 2026 begins
            // on a Sunday, so the fourth Thursday is (4 - 7 + 7) % 7 + 21 = 25 days after the 1st,
            // the 26th.
            const QDate nth =
                first.addDays((isoWeekday - first.dayOfWeek() + 7) % 7 + 7 * (occurrence - 1));
            // A fifth occurrence may not exist. August 2027 begins on a Sunday, so the fifth
            // Saturday would be 34 days later, in September, and the expected list stays empty.
            if (nth.month() == month) expected << nth.day();
        }
        QCOMPARE(RecurringDaysInMonth(line, year, month), expected);
        // Never in another month.
        QVERIFY(RecurringDaysInMonth(line, year, month % 12 + 1).isEmpty());
    }
}

// --- a real page -------------------------------------------------------------------------

void TestRecurringFill::fillRealPage_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // The days that must receive the text. An empty list still means that the line is offered, but
    // that no day of the month fits it.
    QTest::addColumn<QList<int>>("days");
    using L = QList<int>;
    QTest::newRow("Thanksgiving 2026") << "$3 4 11" << 2026 << 11 << L{26};
    QTest::newRow("last Sunday of October 2026") << "$5 0 10" << 2026 << 10 << L{25};
    // February 2026 has exactly 28 days, so each weekday occurs four times and a fifth Friday
    // cannot exist.
    QTest::newRow("fifth Friday missing in February 2026") << "$4 5 0" << 2026 << 2 << L{};
    QTest::newRow("last day of February 2028") << "$5 7 0" << 2028 << 2 << L{29};
    QTest::newRow("day 31 in November") << "@0031" << 2026 << 11 << L{};
    QTest::newRow("Easter March 2008") << "#EASTER" << 2008 << 3 << L{23};
    QTest::newRow("Good Friday March 2008") << "#GOODFRIDAY" << 2008 << 3 << L{21};
    QTest::newRow("Palm Sunday March 2008") << "#PALMSUNDAY" << 2008 << 3 << L{16};
    QTest::newRow("Easter April 2026") << "#EASTER" << 2026 << 4 << L{5};
    QTest::newRow("Good Friday April 2026") << "#GOODFRIDAY" << 2026 << 4 << L{3};
    QTest::newRow("Palm Sunday March 2026") << "#PALMSUNDAY" << 2026 << 3 << L{29};
    // The digits after % are weekdays counted from 1 for Sunday, so 2 and 6 are Monday and Friday.
    QTest::newRow("Mon and Fri, June 2026 begins on a Monday")
        << "%26" << 2026 << 6 << L{1, 5, 8, 12, 15, 19, 22, 26, 29};
    QTest::newRow("Sundays of February 2026") << "%1" << 2026 << 2 << L{1, 8, 15, 22};
    // Offered by the fill, placed nowhere.
    QTest::newRow("day 0 of January") << "@0100" << 2026 << 1 << L{};
    QTest::newRow("day 32 of January") << "@0132" << 2026 << 1 << L{};
    QTest::newRow("weekday 8 of every month") << "$0 8 0" << 2026 << 1 << L{};
    QTest::newRow("occurrence 9, any day") << "$9 7 0" << 2026 << 1 << L{};
}

void TestRecurringFill::fillRealPage()
{
    QFETCH(QString, formula);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, days);
    // Feast formulas are placed by hand: the name is padded to 120 characters so that the formula
    // starts right after them.
    const QString line = formula.startsWith(QLatin1Char('#'))
                             ? QStringLiteral("Event").leftJustified(120) + formula
                             : recurringLine("Event", formula.toLatin1().constData());
    writeList({line});
    ShownPage s;
    for (TCalendarLayout layout : {loFullCalendar, loFCMinisInTitleLS, loFC12After}) {
        s.showMonth(layout, year, month);
        s.w.Controller().SetModified(false);
        s.fill();
        // Checked for the rows without days too: being offered and having a day to land on are
        // separate matters.
        QCOMPARE(s.offered, QStringList{line});
        const int n = QDate(year, month, 1).daysInMonth();
        for (int d = 1; d <= n; ++d) {
            // Every day of the month is checked, not only the expected ones, so a text on a wrong
            // day fails as well. Cells count from 1.
            const int cell = s.page()->CellOfDay(d);
            QVERIFY(cell > 0);
            QCOMPARE(s.cellText(cell),
                     days.contains(d) ? QStringList{QStringLiteral("Event")} : QStringList{});
        }
        // No cell outside the month got anything.
        for (int cell = 1; cell <= 42; ++cell)
            if (s.page()->CellDay(cell) == 0) QVERIFY(s.cellText(cell).isEmpty());
        // The calendar counts as modified only if a text was really placed. Choosing a line that
        // fits no day leaves the flag clear.
        QCOMPARE(s.w.Controller().Modified, !days.isEmpty());
    }
}

void TestRecurringFill::plannerAcrossMonthBoundary_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("firstDay");  // of September 2026
    QTest::addColumn<QStringList>("cells");  // cell 1, 2, ... as filled
    // One week from Monday 28 September: 28, 29, 30 Sep, 1-4 Oct, Notes.
    QTest::newRow("week") << int(loWeek) << 28
                          << QStringList{"Mondays", "Dentist", "30th", "", "", "", "", ""};
    // Two weeks from Monday 21 September: 21-30 Sep, 1-4 Oct, Notes.
    QTest::newRow("two weeks") << int(lo2Week) << 21
                               << QStringList{"Mondays", "", "", "", "", "", "", "Mondays",
                                              "Dentist", "30th", "", "", "", "", ""};
}

void TestRecurringFill::plannerAcrossMonthBoundary()
{
    QFETCH(int, layout);
    QFETCH(int, firstDay);
    QFETCH(QStringList, cells);
    // "Rent" falls on 1 September, which the planner does not show: the
    // cell of 1 October must stay empty.
    writeList({recurringLine("Rent", "@0001"), recurringLine("30th", "@0030"), recurringLine("Mondays", "%2"),
               recurringLine("Dentist", "@0929")});
    ShownPage s;
    s.showMonth(TCalendarLayout(layout), 2026, 9, firstDay);
    // Makes sure the trap is really there: looked up by day number alone, day 1 leads to the cell
    // of 1 October. A fill that used the number instead of the full date would put Rent there.
    QCOMPARE(s.page()->CellOfDay(1), s.page()->CellOfDate(QDate(2026, 10, 1)));
    s.fill();
    // All four are offered, Rent included, because the filter goes by the month and not by the
    // days the planner shows.
    QCOMPARE(s.offered.size(), 4);
    for (int cell = 1; cell <= cells.size(); ++cell) {
        const QString want = cells[cell - 1];
        QCOMPARE(s.cellText(cell), want.isEmpty() ? QStringList{} : QStringList{want});
    }
}

void TestRecurringFill::appendedParagraphs()
{
    ShownPage s;
    // These preferences differ from the prepared text of 11 July in font, size and slant, so the
    // checks can tell which of the two an appended paragraph took its format from.
    s.w.Prefs.DefaultFontName = QStringLiteral("Liberation Serif");
    s.w.Prefs.DefaultFontSize = 14;
    s.w.Prefs.DefaultFontItalic = true;
    s.showMonth(loFullCalendar, 2026, 7);
    // 11 July holds bold red 12-point text already; 10 July is empty.
    const int formatted = s.page()->CellOfDate(QDate(2026, 7, 11));
    // RTF gives font sizes in half-points, so \fs24 is the 12 points checked below. The text goes
    // in after showMonth(), which clears the cells.
    s.page()->SetCellRtf(formatted,
                         TWPRTFTextIo(QByteArrayLiteral(
                             "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255"
                             "\\green0\\blue0;}\\f0\\fs24\\cf1\\b Dentist}")));
    writeList({recurringLine("Birthday", "@0010"), recurringLine("Anniversary", "@0010"),
               recurringLine("Cake", "@0011")});
    s.fill();
    // Two entries on one day stack in the list's order, each its own paragraph.
    const int empty = s.page()->CellOfDate(QDate(2026, 7, 10));
    QCOMPARE(s.cellText(empty), (QStringList{"Birthday", "Anniversary"}));
    for (int n = 0; n < 2; ++n) {
        // In a cell that was empty both paragraphs take the default font, the second one as well
        // as the first.
        const QTextCharFormat f = formatOfParagraph(s.page()->CellStorage(empty), n);
        QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
        QCOMPARE(f.fontPointSize(), 14.0);
        QVERIFY(f.fontItalic());
    }
    QCOMPARE(s.cellText(formatted), (QStringList{"Dentist", "Cake"}));
    // Paragraph 1 is the appended Cake. In a cell that has text it continues the format found
    // there, so it is bold, red Arial and not italic like the default font.
    const QTextCharFormat f = formatOfParagraph(s.page()->CellStorage(formatted), 1);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    QCOMPARE(f.fontPointSize(), 12.0);
    QCOMPARE(f.fontWeight(), int(QFont::Bold));
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QVERIFY(!f.fontItalic());
    QVERIFY(s.w.Controller().Modified);

    // Filling again adds every chosen text again.
    s.fill();
    // The fill does not look for texts it has already placed, so a second run gives a second Cake.
    QCOMPARE(s.cellText(formatted), (QStringList{"Dentist", "Cake", "Cake"}));
}

void TestRecurringFill::editorReturnsToItsCell()
{
    writeList({recurringLine("Rent", "@0001")});
    ShownPage s;
    s.showMonth(loFullCalendar, 2026, 7);
    // The user is typing in 1 July when the fill runs.
    const int cell = s.page()->CellOfDay(1);
    // Opens the editor on the cell, as the visibility check after it confirms.
    s.page()->FireCellEvent(cell);
    TWPRichText *editor = s.w.WPRichText1();
    QVERIFY(editor->isVisible());
    editor->AppendParagraph(QStringLiteral("Typed"), editor->CurrentCharFormat());
    s.fill();
    // What was typed in the open editor must be in the cell's text after the fill, with the new
    // entry below it rather than in its place.
    QCOMPARE(s.cellText(cell), (QStringList{"Typed", "Rent"}));
    QVERIFY(editor->isVisible());
    QCOMPARE(s.w.CellEditor().CurrentCell, cell);
    // The reopened editor must show the appended line too. Checking the cell's text alone would
    // not notice an editor left with the old contents.
    QCOMPARE(editor->DocumentForPainting()->toPlainText(), QStringLiteral("Typed\nRent"));
}

void TestRecurringFill::commandsEnabled()
{
    ShownPage s;
    QAction *fill = s.w.findChild<QAction *>(QStringLiteral("mnuFillCalendarwithRecurringDates"));
    QAction *edit = s.w.findChild<QAction *>(QStringLiteral("mnuEditrecurringDates"));
    s.showMonth(loFullCalendar, 2026, 7);
    // The test calls SetButtons() after each change of layout or visibility, so that the enabled
    // states it reads belong to the page as it now stands.
    s.w.SetButtons();
    QVERIFY(fill->isEnabled());
    QVERIFY(edit->isEnabled());
    s.showMonth(loMC12Month, 2026, 7);  // small months have no day cells
    s.w.SetButtons();
    QVERIFY(!fill->isEnabled());
    QVERIFY(edit->isEnabled());
    s.showMonth(loWeek, 2026, 7);
    // The week layout does have day cells, so hiding the page is what must disable the fill here.
    // Editing the list needs no page and stays enabled throughout.
    s.page()->hide();
    s.w.SetButtons();
    QVERIFY(!fill->isEnabled());
    QVERIFY(edit->isEnabled());
}

void TestRecurringFill::dayPlannerTellsNothingMatches_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("10 hours") << int(loDay10);
    QTest::newRow("15 hours") << int(loDay15);
}

void TestRecurringFill::dayPlannerTellsNothingMatches()
{
    // Entries of the page's month and day: the planner's rows are hours,
    // so none has a day cell to land on, and the user is told so.
    QFETCH(int, layout);
    // All three formulas fit July 2026, and "%1234567" names every weekday, so the message cannot
    // come from the month filter finding nothing.
    writeList({recurringLine("Rent", "@0001"), recurringLine("Gym", "%1234567"), recurringLine("Payday", "$5 7 0")});
    ShownPage s;
    s.showMonth(TCalendarLayout(layout), 2026, 7, 1);
    s.w.SetButtons();
    // The fill stays enabled in the day planners, unlike in the small-month layout, so the user
    // can reach the command and has to be told why nothing happens.
    QVERIFY(s.w.findChild<QAction *>(QStringLiteral("mnuFillCalendarwithRecurringDates"))->isEnabled());
    s.w.Controller().SetModified(false);
    // Only messages from the fill itself should count, so the number already recorded is taken
    // first and exactly one more is expected.
    const int shown = m_folder.messages.calls.size();
    bool asked = false;
    // This runs the window's command, so the message is looked for in the fixture's record instead
    // of a FakeIo.
    s.w.FillCalendarWithRecurringDates([&](QStringList &) { return asked = true; });
    QVERIFY(!asked);
    QCOMPARE(m_folder.messages.calls.size(), shown + 1);
    QCOMPARE(m_folder.messages.calls.last().text, QStringLiteral("No predefined dates match the current month"));
    QVERIFY(!s.page()->HasCellContents());
    QVERIFY(!s.w.Controller().Modified);
}

DW_TEST_MAIN(TestRecurringFill)
#include "test_recurring_fill.moc"
