/*
 * Checks the text format of recurring dates: how formulas are built, parsed and described, which
 * days of a month they land on, and how lists are stored or converted from an older layout. An
 * entry is a single string, with the event text padded to 120 columns and the formula after it,
 * and the formula's first character tells its kind. Most tests come in pairs: a _data slot fills a
 * table, and the slot it is named after runs once per row. The formula and Easter tests work on
 * plain values, while the file tests make their own temporary folder, so no list carries over from
 * one to the next.
 */
#include "testsupport.h"

#include "app/Recurring.h"
#include "platform/AppDir.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

// The class has no members, so a slot can be run alone by name. Two settings are process-wide
// instead: the default locale, set once in initTestCase, and the application folder, which
// missingFileIsEmptyList sets and then resets.
class TestRecurring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void ordinalText_data();
    void ordinalText();
    void padText_data();
    void padText();
    void makeFormulas();
    void parseFormulas_data();
    void parseFormulas();
    void describeFormula_data();
    void describeFormula();
    void entryText_data();
    void entryText();
    void entryDescriptions();
    void daysInMonth_data();
    void daysInMonth();

    void easterAgainstIndependentComputation();
    void easterPublishedDates_data();
    void easterPublishedDates();
    void feastDaysInMonth_data();
    void feastDaysInMonth();

    void fileRoundTripKeepsColumnsAndAccents();
    void lineEnds_data();
    void lineEnds();
    void missingFileIsEmptyList();

    void convertOldLine();
    void conversionCreatesListAndDeletesOldFile();
    void conversionMergesIntoExistingList_data();
    void conversionMergesIntoExistingList();
    void failedConversionKeepsOldFile();
};

// Qt Test runs this once before the first test, so expected texts such as "4th Thu of November"
// hold on a machine set to another language.
void TestRecurring::initTestCase()
{
    // Month and day names come from the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A line as the editor writes it.
static QString line(const QString &text, const QString &formula)
{
    // PadText cuts as well as pads, so the formula starts at column 120 whatever the text's
    // length, and the line is 120 + 10 = 130 characters. A formula longer than 10, such as the 11
    // characters of #GOODFRIDAY, would lose its end here, which is why feast lines are put
    // together by hand in these tests.
    return PadText(text, RecurringTextWidth) + PadText(formula, RecurringFormulaWidth);
}

void TestRecurring::ordinalText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // The text serves as row name too. The ending depends on the last two digits, not just the
    // last: 11, 12 and 13 take "th", and so do 111, 112 and 113, while 101 and 122 follow their
    // last digit.
    const QList<QPair<int, const char *>> rows = {
        {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},
        {9, "9th"},     {10, "10th"},   {11, "11th"},   {12, "12th"},   {13, "13th"},
        {19, "19th"},   {20, "20th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
        {24, "24th"},   {31, "31st"},   {101, "101st"}, {111, "111th"}, {112, "112th"},
        {113, "113th"}, {122, "122nd"}, {65535, "65535th"}};
    for (const auto &r : rows)
        QTest::newRow(r.second) << r.first << QString::fromLatin1(r.second);
}

void TestRecurring::ordinalText()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    // The table holds int, so the value is narrowed here. The largest row, 65535, is the highest
    // number a quint16 can hold.
    QCOMPARE(OrdinalText(quint16(number)), text);
}

// The result has exactly the width asked for in each row: short text is filled with blanks on the
// right and long text loses its end.
void TestRecurring::padText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");
    QTest::newRow("padded") << "ab" << 5 << "ab   ";
    QTest::newRow("exact") << "abcde" << 5 << "abcde";
    QTest::newRow("cut") << "abcdefg" << 5 << "abcde";
    QTest::newRow("empty") << "" << 3 << "   ";
    // Width 0 gives an empty string, not the text unchanged.
    QTest::newRow("zero width") << "abc" << 0 << "";
    // Blanks already at the end count towards the width: three characters get one more blank to
    // reach 4, with no trimming first.
    QTest::newRow("trailing blanks kept") << "a  " << 4 << "a   ";
    // The width is counted in characters and not in UTF-8 bytes: four letters and two blanks make
    // 6. The file keeps the same columns because it stores one byte for each character.
    QTest::newRow("accents count as one column") << QStringLiteral("F\u00EAte") << 6 << QStringLiteral("F\u00EAte  ");
}

void TestRecurring::padText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(PadText(text, width), padded);
}

void TestRecurring::makeFormulas()
{
    // The arguments are day, then month, but the text has the month first: (25, 12) becomes @1225.
    // Month 0 means each month, so (5, 0) becomes @0005.
    QCOMPARE(MakeDayOfMonthFormula(5, 0), QStringLiteral("@0005"));
    QCOMPARE(MakeDayOfMonthFormula(25, 12), QStringLiteral("@1225"));
    // The arguments are occurrence, weekday and month. Occurrence and weekday count from 0 (0 is
    // 1st, 0 is Sunday), occurrence 5 means last, and month 0 means each month.
    QCOMPARE(MakeSpecialFormula(5, 0, 10), QStringLiteral("$5 0 10"));
    // A month of one digit gets a blank behind it, so the formula is 7 characters long here just
    // as it is with month 10 or 11.
    QCOMPARE(MakeSpecialFormula(0, 0, 4), QStringLiteral("$0 0 4 "));
    QCOMPARE(MakeSpecialFormula(3, 4, 11), QStringLiteral("$3 4 11"));
    // The 7-character formula is padded to 10, which gives 120 + 10.
    QCOMPARE(line(QStringLiteral("x"), MakeSpecialFormula(0, 0, 4)).size(), 130);
}

// The parsers are tested for reading only. Whether the numbers make sense is a separate question,
// asked by RecurringFormulaInRange in describeFormula.
void TestRecurring::parseFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("fields"); // day, month / occurrence, weekday, month
    // Blanks after the fields are ignored, so a formula can be passed as it is cut from a padded
    // line.
    QTest::newRow("@ padded") << "@1225     " << true << QList<int>{25, 12};
    QTest::newRow("@ every month") << "@0001" << true << QList<int>{1, 0};
    QTest::newRow("@ letters in day") << "@12ab" << false << QList<int>{};
    // A blank month is a failure and is not read as 0, which would turn the line into an entry for
    // each month.
    QTest::newRow("@ blank month") << "@  25" << false << QList<int>{};
    QTest::newRow("@ alone") << "@" << false << QList<int>{};
    // Month 13 and day 40 are read as they stand, so a caller that needs a real date has to check
    // the range itself.
    QTest::newRow("@ no range check") << "@1340" << true << QList<int>{40, 13};
    QTest::newRow("$ 4th Thu Nov") << "$3 4 11" << true << QList<int>{3, 4, 11};
    QTest::newRow("$ padded") << "$5 1 5    " << true << QList<int>{5, 1, 5};
    QTest::newRow("$ bad weekday") << "$3 x 11" << false << QList<int>{};
    QTest::newRow("$ missing month") << "$3 4 " << false << QList<int>{};
    // Taken in pairs of characters after the $, this is "+1", "-1" and " 0": signs and a leading
    // blank are accepted, and a negative weekday gets through the parser.
    QTest::newRow("$ signed") << "$+1-1 0" << true << QList<int>{1, -1, 0};
}

void TestRecurring::parseFormulas()
{
    QFETCH(QString, formula);
    QFETCH(bool, ok);
    QFETCH(QList<int>, fields);
    if (formula.startsWith(QLatin1Char('@'))) {
        // No row expects -9, so a parser that returns true without setting a field is caught.
        // After a failure the fields are not compared, so nothing here promises what they then
        // hold.
        int day = -9, month = -9;
        QCOMPARE(ParseDayOfMonthFormula(formula, day, month), ok);
        if (ok)
            QCOMPARE((QList<int>{day, month}), fields);
    } else {
        int o = -9, w = -9, m = -9;
        QCOMPARE(ParseSpecialFormula(formula, o, w, m), ok);
        if (ok)
            QCOMPARE((QList<int>{o, w, m}), fields);
    }
}

// The two expectations are separate: a feast is in range and yet has no description, while the
// out-of-range rows have an empty description as well.
void TestRecurring::describeFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("@ date") << "@1225" << "25th of December" << true;
    QTest::newRow("@ every month") << "@0001" << "1st of Each Month" << true;
    QTest::newRow("@ padded") << "@0722     " << "22nd of July" << true;
    QTest::newRow("@ month 13") << "@1301" << "" << false;
    QTest::newRow("@ day 32") << "@0132" << "" << false;
    QTest::newRow("@ day 0") << "@0100" << "" << false;
    QTest::newRow("@ unreadable") << "@12xx" << "" << false;
    // Occurrence 3 is the 4th because counting starts at 0, and weekday 4 is Thursday because 0 is
    // Sunday.
    QTest::newRow("$ nth weekday") << "$3 4 11" << "4th Thu of November" << true;
    QTest::newRow("$ last weekday") << "$5 1 5 " << "Last Mon of May" << true;
    // Weekday 7 stands for any day, so the formula means a day of the month. Its wording has no
    // "of" before "Each Month", unlike the row for the 5th Sunday.
    QTest::newRow("$ first any day") << "$0 7 0 " << "1st Day Each Month" << true;
    QTest::newRow("$ last any day") << "$5 7 0 " << "Last Day Each Month" << true;
    QTest::newRow("$ 5th Sunday of each month") << "$4 0 0 " << "5th Sun of Each Month" << true;
    QTest::newRow("$ weekday 8") << "$0 8 0 " << "" << false;
    QTest::newRow("$ occurrence 6") << "$6 1 1 " << "" << false;
    QTest::newRow("$ month 13") << "$0 1 13" << "" << false;
    QTest::newRow("$ negative") << "$-1 1 1" << "" << false;
    QTest::newRow("% weekdays") << "%246" << "Mon,Wed,Fri" << true;
    QTest::newRow("% all") << "%1234567  " << "Sun,Mon,Tue,Wed,Thu,Fri,Sat" << true;
    // The digits of a % formula count from 1 for Sunday to 7 for Saturday, one higher than the
    // weekday numbers of a $ formula. The text follows the week and not the order of the digits.
    QTest::newRow("% unordered digits listed in week order") << "%71" << "Sun,Sat" << true;
    QTest::newRow("% none") << "%" << "" << false;
    QTest::newRow("% digit 8") << "%8" << "" << false;
    QTest::newRow("# easter") << "#EASTER" << "" << true;
    QTest::newRow("# good friday") << "#GOODFRIDAY" << "" << true;
    QTest::newRow("# unknown feast") << "#CHRISTMAS" << "" << false;
    QTest::newRow("unknown kind") << "!1225" << "" << false;
}

void TestRecurring::describeFormula()
{
    QFETCH(QString, formula);
    QFETCH(QString, description);
    QFETCH(bool, inRange);
    // formula[0] below needs at least one character, which each row of the table has.
    QCOMPARE(RecurringFormulaInRange(formula), inRange);
    switch (formula[0].unicode()) {
    case '@': QCOMPARE(DescribeDayOfMonthFormula(formula), description); break;
    case '$': QCOMPARE(DescribeSpecialFormula(formula), description); break;
    case '%': QCOMPARE(DescribeDaysOfWeekFormula(formula), description); break;
    // Feasts and unknown kinds have no describer to compare with. The checks below still show that
    // the three describers return nothing for them.
    default: break;
    }
    // No describer takes another kind's formula.
    if (formula[0] != QLatin1Char('@'))
        QVERIFY(DescribeDayOfMonthFormula(formula).isEmpty());
    if (formula[0] != QLatin1Char('$'))
        QVERIFY(DescribeSpecialFormula(formula).isEmpty());
    if (formula[0] != QLatin1Char('%'))
        QVERIFY(DescribeDaysOfWeekFormula(formula).isEmpty());
}

void TestRecurring::entryText_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    // When a description is added, blanks around the event text are trimmed first. The rows that
    // fall back to plain text keep their full 120 columns, padding included.
    QTest::newRow("day of month") << line(QStringLiteral("  Christmas Day "), QStringLiteral("@1225"))
                                  << "Christmas Day (25th of December)";
    QTest::newRow("special") << line(QStringLiteral("Thanksgiving Day"), QStringLiteral("$3 4 11"))
                             << "Thanksgiving Day (4th Thu of November)";
    QTest::newRow("days of week") << line(QStringLiteral("Gym"), QStringLiteral("%246"))
                                  << "Gym (Mon,Wed,Fri)";
    // A line too short to reach column 120 has no formula, so it is shown whole.
    QTest::newRow("short line is its own text") << "Just a note" << "Just a note";
    QTest::newRow("120 columns only") << PadText(QStringLiteral("Note"), 120) << PadText(QStringLiteral("Note"), 120);
    QTest::newRow("feast shows its text columns")
        << PadText(QStringLiteral("Easter"), 120) + QStringLiteral("#EASTER") << PadText(QStringLiteral("Easter"), 120);
    // This formula can be read but is out of range, and the line is then shown without brackets
    // instead of with a wrong date.
    QTest::newRow("month 13 shows as plain text")
        << line(QStringLiteral("Bad"), QStringLiteral("@1301")) << PadText(QStringLiteral("Bad"), 120);
    QTest::newRow("weekday 8 shows as plain text")
        << line(QStringLiteral("Bad"), QStringLiteral("$0 8 0")) << PadText(QStringLiteral("Bad"), 120);
    QTest::newRow("unknown kind") << line(QStringLiteral("Odd"), QStringLiteral("?x"))
                                  << PadText(QStringLiteral("Odd"), 120);
}

void TestRecurring::entryText()
{
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QCOMPARE(RecurringEntryText(entry), shown);
}

// These three functions do not fall back to plain text as RecurringEntryText does: for the same
// @1301 line that one shows the padded text, and DescribeDayOfMonthEntry gives "Bad ()".
void TestRecurring::entryDescriptions()
{
    QCOMPARE(DescribeDayOfMonthEntry(line(QStringLiteral("Christmas Day"), QStringLiteral("@1225"))),
             QStringLiteral("Christmas Day (25th of December)"));
    QCOMPARE(DescribeSpecialEntry(line(QStringLiteral("Memorial Day"), QStringLiteral("$5 1 5"))),
             QStringLiteral("Memorial Day (Last Mon of May)"));
    QCOMPARE(DescribeDaysOfWeekEntry(line(QStringLiteral("Gym"), QStringLiteral("%26"))),
             QStringLiteral("Gym (Mon,Fri)"));
    // A formula without a description leaves empty brackets.
    QCOMPARE(DescribeDayOfMonthEntry(line(QStringLiteral("Bad"), QStringLiteral("@1301"))),
             QStringLiteral("Bad ()"));
    QCOMPARE(DescribeSpecialEntry(line(QStringLiteral("Bad"), QStringLiteral("$0 8 0"))),
             QStringLiteral("Bad ()"));
}

// "offered" tells whether the line is proposed for the month, "days" where it lands. They differ
// on purpose: a line can be offered for a month in which it has no day, but in these rows a line
// that is not offered has no days either.
void TestRecurring::daysInMonth_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QList<int>>("days");
    using L = QList<int>;
    // November 2024 begins on a Friday, so its Thursdays are 7, 14, 21 and 28, and occurrence 3
    // picks the fourth.
    QTest::newRow("Thanksgiving 2024") << "$3 4 11" << 2024 << 11 << true << L{28};
    QTest::newRow("last Sunday of October 2024") << "$5 0 10" << 2024 << 10 << true << L{27};
    QTest::newRow("Memorial Day not in November") << "$5 1 5 " << 2024 << 11 << false << L{};
    QTest::newRow("Memorial Day 2024") << "$5 1 5 " << 2024 << 5 << true << L{27};
    // The Fridays of February 2024 are 2, 9, 16 and 23. There is no fifth, and the result is empty
    // and does not slip to the last one.
    QTest::newRow("missing fifth Friday") << "$4 5 0 " << 2024 << 2 << true << L{};
    QTest::newRow("fifth Friday") << "$4 5 0 " << 2024 << 3 << true << L{29};
    QTest::newRow("1st day any month") << "$0 7 0 " << 2024 << 6 << true << L{1};
    // With weekday 7 the occurrence counts days: occurrence 4 is day 5. Occurrence 5 is the last
    // day, not day 6, as the next two rows show.
    QTest::newRow("5th day") << "$4 7 0 " << 2024 << 6 << true << L{5};
    QTest::newRow("last day of leap February") << "$5 7 0 " << 2024 << 2 << true << L{29};
    QTest::newRow("last day of February") << "$5 7 0 " << 2023 << 2 << true << L{28};
    // A day the month does not have gives no date and is not moved to the 30th. The same holds for
    // February 29 in 2023.
    QTest::newRow("day 31 of a 30-day month") << "@0031" << 2024 << 4 << true << L{};
    QTest::newRow("day 31 of a 31-day month") << "@0031" << 2024 << 5 << true << L{31};
    QTest::newRow("fixed date in its month") << "@1225" << 2024 << 12 << true << L{25};
    QTest::newRow("fixed date in another month") << "@1225" << 2024 << 11 << false << L{};
    QTest::newRow("Feb 29 in a common year") << "@0229" << 2023 << 2 << true << L{};
    // April 1, 2024 is a Monday. The days of both weekdays come merged in ascending order, not one
    // weekday after the other.
    QTest::newRow("Monday and Friday, month begins Monday")
        << "%26" << 2024 << 4 << true << L{1, 5, 8, 12, 15, 19, 22, 26, 29};
    QTest::newRow("every Sunday") << "%1" << 2024 << 9 << true << L{1, 8, 15, 22, 29};
    QTest::newRow("Easter March 2008") << "#EASTER" << 2008 << 3 << true << L{23};
    QTest::newRow("Good Friday March 2008") << "#GOODFRIDAY" << 2008 << 3 << true << L{21};
    QTest::newRow("Palm Sunday March 2008") << "#PALMSUNDAY" << 2008 << 3 << true << L{16};
    QTest::newRow("Easter not in April 2008") << "#EASTER" << 2008 << 4 << false << L{};
    // Feast names are compared without regard to case, and a blank at the end does no harm.
    QTest::newRow("feast name in any case") << "#easter " << 2024 << 3 << true << L{31};
    // Month 13 equals no real month, so the line is not offered. A wrong day, as in the rows
    // below, does not stop the offer because only the month decides it.
    QTest::newRow("month 13 matches nothing") << "@1301" << 2024 << 1 << false << L{};
    // Hand-edited lines the fill keeps offering, though they land nowhere.
    QTest::newRow("weekday 8 of every month") << "$0 8 0 " << 2024 << 1 << true << L{};
    QTest::newRow("occurrence 9 of June, in June") << "$9 1 6 " << 2024 << 6 << true << L{};
    QTest::newRow("occurrence 9 of June, in July") << "$9 1 6 " << 2024 << 7 << false << L{};
    QTest::newRow("day 0 of January") << "@0100" << 2024 << 1 << true << L{};
    QTest::newRow("day 32 of January") << "@0132" << 2024 << 1 << true << L{};
    QTest::newRow("day 0 of January, in February") << "@0100" << 2024 << 2 << false << L{};
    // The fields are "00" and "-1": month 0 makes the line apply to each month, and day -1 exists
    // in none.
    QTest::newRow("negative day of every month") << "@00-1" << 2024 << 3 << true << L{};
    // A % formula names no month, so it is offered whatever its digits are.
    QTest::newRow("weekday digit 9 offered, lands nowhere") << "%9" << 2024 << 1 << true << L{};
    QTest::newRow("days of the week without digits") << "%" << 2024 << 1 << true << L{};
    // A feast name that is not known is offered even though it gives no day, whereas a known feast
    // is offered only in the month it falls in.
    QTest::newRow("unknown feast name") << "#ASCENSION" << 2024 << 5 << true << L{};
    // Fields that do not read leave the month unknown: not offered.
    QTest::newRow("unreadable day") << "@01xx" << 2024 << 1 << false << L{};
    QTest::newRow("unreadable occurrence") << "$x 1 0 " << 2024 << 1 << false << L{};
    QTest::newRow("unreadable month") << "$0 1 x " << 2024 << 1 << false << L{};
}

void TestRecurring::daysInMonth()
{
    QFETCH(QString, formula);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, offered);
    QFETCH(QList<int>, days);
    // Feast formulas are appended without padding, since line() would cut #GOODFRIDAY and
    // #PALMSUNDAY to 10 characters and their names would no longer match.
    QString entry = PadText(QStringLiteral("Event"), RecurringTextWidth) + formula;
    if (!formula.startsWith(QLatin1Char('#')))
        entry = line(QStringLiteral("Event"), formula);
    QCOMPARE(RecurringLineOffered(entry, year, month), offered);
    QCOMPARE(RecurringDaysInMonth(entry, year, month), days);
}

// Meeus/Jones/Butcher, the other well-known Gregorian computation.
static QDate meeusEaster(int y)
{
    // Example for 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h = 214 % 30 = 4, i =
    // 6, k = 0, l = 40 % 7 = 5, m = 0. The sum h + l + 114 is 123, which gives month 3 and day 30
    // + 1 = 31, so March 31.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    // The 32 keeps the dividend from going negative: h is at most 29 and k at most 3. In C++ the
    // remainder of a negative number is negative, which would spoil the date.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so a sum of zero for the other terms means March 22, and larger sums run
    // on into April through the quotient.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(y, month, day);
}

// The short rule long used for the twentieth and twenty-first centuries.
static QDate shortRuleEaster(int y)
{
    // Example for 2024: a = 10, d = 94 % 30 + 21 = 25, e = 2556 % 7 = 1, q = 25 + 7 - 1 = 31, so
    // March 31. With the largest a, 18, the dividend is still 6, so it does not go negative.
    const int a = y % 19;
    int d = ((225 - 11 * a - 21) % 30) + 21;
    if (d > 48)
        d -= 1;
    // e is the weekday of day d of March, with 0 for Sunday. The term y / 4 leaves out the century
    // rule for leap years, so the result only holds from 1900 to 2099.
    const int e = (y + y / 4 + d + 1) % 7;
    // q is the first Sunday after day d, a full week later if d is itself a Sunday. It counts on
    // from March, so 32 means April 1.
    const int q = d + 7 - e;
    return q < 32 ? QDate(y, 3, q) : QDate(y, 4, q - 31);
}

void TestRecurring::easterAgainstIndependentComputation()
{
    // 1583 is the first full year of the Gregorian calendar. The message of QVERIFY2 carries the
    // year, without which a failure inside the loop could not be placed.
    for (int y = 1583; y <= 4099; ++y) {
        const QDate e = EasterSunday(y);
        QVERIFY2(e == meeusEaster(y), qPrintable(QString::number(y)));
        // QDate counts weekdays from 1 for Monday, so 7 is Sunday and the 5 below is Friday.
        QCOMPARE(e.dayOfWeek(), 7);
        QVERIFY(e >= QDate(y, 3, 22) && e <= QDate(y, 4, 25));
        QCOMPARE(PalmSunday(y), e.addDays(-7));
        QCOMPARE(GoodFriday(y), e.addDays(-2));
        QCOMPARE(GoodFriday(y).dayOfWeek(), 5);
        if (y >= 1900 && y <= 2099)
            QVERIFY2(e == shortRuleEaster(y), qPrintable(QString::number(y)));
    }
}

// Fixed dates catch a mistake that EasterSunday and the formulas written in this test might share.
void TestRecurring::easterPublishedDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    QTest::newRow("1583") << 1583 << QDate(1583, 4, 10);
    QTest::newRow("1818 earliest possible") << 1818 << QDate(1818, 3, 22);
    QTest::newRow("1886 latest possible") << 1886 << QDate(1886, 4, 25);
    QTest::newRow("1943 latest possible") << 1943 << QDate(1943, 4, 25);
    QTest::newRow("1999") << 1999 << QDate(1999, 4, 4);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2008") << 2008 << QDate(2008, 3, 23);
    QTest::newRow("2011") << 2011 << QDate(2011, 4, 24);
    QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2038 latest possible") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("2285 earliest possible") << 2285 << QDate(2285, 3, 22);
}

void TestRecurring::easterPublishedDates()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);
    QCOMPARE(EasterSunday(year), easter);
}

// The functions return the day of the month, or 0 if the feast falls in another month.
void TestRecurring::feastDaysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("easter");
    QTest::addColumn<int>("palm");
    QTest::addColumn<int>("goodFriday");
    QTest::newRow("March 2024") << 2024 << 3 << 31 << 24 << 29;
    QTest::newRow("April 2024") << 2024 << 4 << 0 << 0 << 0;
    QTest::newRow("March 2016") << 2016 << 3 << 27 << 20 << 25;
    QTest::newRow("April 2016") << 2016 << 4 << 0 << 0 << 0;
    // Easter 2018 is April 1, so Palm Sunday (March 25) and Good Friday (March 30) belong to the
    // month before. Each feast has to be tested against the month on its own date, not on
    // Easter's.
    QTest::newRow("Easter April 1st, the rest in March") << 2018 << 3 << 0 << 25 << 30;
    QTest::newRow("April 2018") << 2018 << 4 << 1 << 0 << 0;
    QTest::newRow("May") << 2024 << 5 << 0 << 0 << 0;
}

void TestRecurring::feastDaysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, easter);
    QFETCH(int, palm);
    QFETCH(int, goodFriday);
    QCOMPARE(EasterDayInMonth(year, month), easter);
    QCOMPARE(PalmSundayDayInMonth(year, month), palm);
    QCOMPARE(GoodFridayDayInMonth(year, month), goodFriday);
}

void TestRecurring::fileRoundTripKeepsColumnsAndAccents()
{
    // The list mixes line lengths: 130 from the editor, 127 and 131 for feasts, 131 for a
    // converted line, a short one and an empty one at the end. Reading must neither pad nor trim
    // them.
    const QStringList lines = {
        line(QStringLiteral("F\u00EAte de la Musique"), QStringLiteral("@0621")),
        line(QStringLiteral("M\u00E4rz \u20AC \u201Cquoted\u201D"), QStringLiteral("$5 0 3")),
        PadText(QStringLiteral("Easter"), 120) + QStringLiteral("#EASTER"),
        PadText(QStringLiteral("Good Friday"), 120) + QStringLiteral("#GOODFRIDAY"),
        ConvertOldRecurringLine(QStringLiteral("0704Independence Day")),
        QStringLiteral("short line"),
        QString(),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DWRECUR.DAX"));
    WriteRecurringDatesFile(path, lines);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Windows-1252, one byte per column, CR LF after every line.
    QVERIFY(bytes.startsWith("F\xEAte de la Musique "));
    // The first line is 130 bytes plus CR LF, so the second one starts at byte 132.
    QCOMPARE(bytes.mid(120, 12), QByteArray("@0621     \r\n"));
    // In Windows-1252 the euro sign is byte 80 and the opening quote byte 93, in hexadecimal.
    // Latin-1 has neither character, so writing with it would lose them.
    QCOMPARE(bytes.mid(132, 8), QByteArray("M\xE4rz \x80 \x93"));
    // The first CR LF ends "short line", the second is the empty last line, which must survive as
    // well.
    QVERIFY(bytes.endsWith("short line\r\n\r\n"));
    const QStringList back = ReadRecurringDatesFile(path);
    QCOMPARE(back, lines);
    QCOMPARE(back[0].size(), 130);
    QCOMPARE(back[2].size(), 127);
    QCOMPARE(back[3].size(), 131);
    QCOMPARE(back[4].size(), 131);
    // The formula comes back with its padding, and the next line shows that a feast name of 11
    // characters is returned in full and not cut to 10.
    QCOMPARE(RecurringFormula(back[1]), QStringLiteral("$5 0 3    "));
    QCOMPARE(RecurringFormula(back[3]), QStringLiteral("#GOODFRIDAY"));
    QCOMPARE(RecurringDaysInMonth(back[3], 2024, 3), QList<int>{29});
    QCOMPARE(RecurringEventText(back[1]), QStringLiteral("M\u00E4rz \u20AC \u201Cquoted\u201D"));
}

void TestRecurring::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // A last line without a line end still counts, while a line end at the end of the data does
    // not add an empty line.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\n\nc") << QStringList{"a", "", "b", "", "c"};
    // Only CR followed by LF is one line end. Here LF ends "a", and the CR after it ends an empty
    // line.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // No bytes give an empty list, not a list with one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("accent") << QByteArray("caf\xE9\n") << QStringList{QStringLiteral("caf\u00E9")};
}

void TestRecurring::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(ParseRecurringDates(bytes), lines);
}

void TestRecurring::missingFileIsEmptyList()
{
    QTemporaryDir dir;
    QVERIFY(ReadRecurringDatesFile(dir.filePath(QStringLiteral("DWRECUR.DAX"))).isEmpty());
    // The application folder is a global setting. It is reset below because the temporary folder
    // is deleted when this test ends.
    SetAppDir(dir.path());
    QCOMPARE(RecurringDatesFileName(), QDir(dir.path()).absoluteFilePath(QStringLiteral("DWRECUR.DAX")));
    SetAppDir(QString());
}

void TestRecurring::convertOldLine()
{
    // An old line is four digits, month then day, with the text directly behind them. Conversion
    // moves the text to the front and pads the date without its @ to 10, so the line has 120 + 1 +
    // 10 = 131 characters, one more than the editor writes.
    const QString converted = ConvertOldRecurringLine(QStringLiteral("0704Independence Day"));
    QCOMPARE(converted, PadText(QStringLiteral("Independence Day"), 120) + QStringLiteral("@0704      "));
    QCOMPARE(converted.size(), 131);
    QCOMPARE(RecurringEntryText(converted), QStringLiteral("Independence Day (4th of July)"));
    // Old text beyond 120 characters is lost.
    const QString longText = QString(160, QLatin1Char('x'));
    QCOMPARE(ConvertOldRecurringLine(QStringLiteral("1225") + longText).left(121),
             QString(120, QLatin1Char('x')) + QLatin1Char('@'));
    // An empty old line is not dropped: it becomes 120 blanks, a lone @ and 10 more blanks.
    QCOMPARE(ConvertOldRecurringLine(QString()), QString(120, QLatin1Char(' ')) + QLatin1Char('@') +
                                                     QString(10, QLatin1Char(' ')));
}

// The file is opened without text mode, so the line ends arrive on disk exactly as given. It is
// closed on return, before the code under test reads it.
static void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestRecurring::conversionCreatesListAndDeletesOldFile()
{
    QTemporaryDir dir;
    // With no old file the conversion returns false and does not leave an empty list behind.
    QVERIFY(!ConvertOldRecurringDates(dir.path()));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The name is in lower case here and in capitals in the merge test: the old file has to be
    // found either way, also where file names are case sensitive.
    const QString old = dir.filePath(QStringLiteral("dwrecur.dat"));
    writeFile(old, "0704Independence Day\r\n1225No\xEBl\r\n");
    QVERIFY(ConvertOldRecurringDates(dir.path()));
    QVERIFY(!QFile::exists(old));
    const QStringList lines = ReadRecurringDatesFile(dir.filePath(QStringLiteral("DWRECUR.DAX")));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], ConvertOldRecurringLine(QStringLiteral("0704Independence Day")));
    QCOMPARE(RecurringEntryText(lines[1]), QStringLiteral("No\u00EBl (25th of December)"));
    // The old file is gone after the first run, so a second call has nothing to convert and adds
    // nothing twice.
    QVERIFY(!ConvertOldRecurringDates(dir.path()));
}

void TestRecurring::conversionMergesIntoExistingList_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QStringList>("expected");
    const QString july = ConvertOldRecurringLine(QStringLiteral("0704Independence Day"));
    const QString halloween = ConvertOldRecurringLine(QStringLiteral("1031Halloween"));
    const QString empty = QString(120, QLatin1Char(' ')) + QLatin1Char('@') + QString(10, QLatin1Char(' '));
    const QString birthday = line(QStringLiteral("Birthday"), QStringLiteral("@0312"));
    QTest::newRow("no list yet: every line in order")
        << QStringList() << QByteArray("0704Independence Day\r\n1031Halloween\r\n")
        << QStringList{july, halloween};
    // Together with the row on repeats further down, this shows that old lines are compared with
    // the list as it was before the conversion. Comparing with the growing list would drop the
    // second Halloween.
    QTest::newRow("repeated lines are all kept")
        << QStringList() << QByteArray("1031Halloween\r\n1031Halloween\r\n")
        << QStringList{halloween, halloween};
    QTest::newRow("empty lines are kept")
        << QStringList() << QByteArray("0704Independence Day\r\n\r\n1031Halloween\r\n")
        << QStringList{july, empty, halloween};
    QTest::newRow("a line the list holds is not added again")
        << QStringList{birthday, july} << QByteArray("0704Independence Day\n1031Halloween\n")
        << QStringList{birthday, july, halloween};
    QTest::newRow("repeats of a line the list holds are not added either")
        << QStringList{july} << QByteArray("0704Independence Day\n0704Independence Day\n")
        << QStringList{july};
    // Lines are compared with regard to case, unlike the holidays added in the list editor, where
    // other capitals count as the same entry.
    QTest::newRow("another spelling is another line")
        << QStringList{ConvertOldRecurringLine(QStringLiteral("0704INDEPENDENCE DAY"))}
        << QByteArray("0704Independence Day\n")
        << QStringList{ConvertOldRecurringLine(QStringLiteral("0704INDEPENDENCE DAY")), july};
}

void TestRecurring::conversionMergesIntoExistingList()
{
    QFETCH(QStringList, existing);
    QFETCH(QByteArray, old);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("DWRECUR.DAX"));
    // The rows without an existing list leave the file out altogether, so they test creating it
    // and not adding to an empty file.
    if (!existing.isEmpty())
        WriteRecurringDatesFile(list, existing);
    writeFile(dir.filePath(QStringLiteral("DWRECUR.DAT")), old);
    QVERIFY(ConvertOldRecurringDates(dir.path()));
    QCOMPARE(ReadRecurringDatesFile(list), expected);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DWRECUR.DAT"))));
}

void TestRecurring::failedConversionKeepsOldFile()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("DWRECUR.DAT"));
    writeFile(old, "0704Independence Day\r\n");
    // A folder in the way of the new file: it cannot be written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DWRECUR.DAX")));
    QVERIFY_THROWS_EXCEPTION(EFileError, ConvertOldRecurringDates(dir.path()));
    // The new list must be written before the old file is deleted. In the other order a failed
    // write would lose the user's dates.
    QVERIFY(QFile::exists(old));
}

// The class has Q_OBJECT but sits in a .cpp file, so the code moc generates for it is included by
// hand after the class.
DW_TEST_MAIN(TestRecurring)
#include "test_recurring.moc"
