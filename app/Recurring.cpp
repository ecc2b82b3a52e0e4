/*
 * Works on recurring-dates lines: takes the formula from behind the 120 text columns, checks it,
 * puts it into words, finds the days it gives in a month, and reads, writes and converts the files
 * that hold such lines. The character in column 121 picks the kind, and the parse functions cut
 * the numbers from fixed columns. RecurringEntryText and RecurringDaysInMonth consult
 * RecurringFormulaInRange before using a formula, whereas RecurringLineOffered tests just the
 * month of "$" and "@" lines. No state is kept between calls, and file errors travel up as
 * EFileError.
 */
#include "app/Recurring.h"

#include "platform/AppDir.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/FileError.h"
#include "platform/Strings.h"
#include "platform/WholeFile.h"
#include "platform/TCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

// ---------------------------------------------------------------------------
// Recurring dates

namespace {

// A number field of a formula: blanks trimmed, then a decimal integer with
// an optional sign.
bool readField(const QString &formula, int position, int &value)
{
    // `position` counts from 1, hence the - 1. A field past the end of the formula comes out empty
    // and fails like a blank one, and `value` then keeps what it held.
    const QString field = TrimBlanks(formula.mid(position - 1, 2));
    if (field.isEmpty())
        return false;
    bool ok = false;
    // "-1" reads as a number here, so turning it away is left to the range check.
    const int v = field.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

QString monthName(int month)
{
    return QLocale().monthName(month, QLocale::LongFormat);
}

// Weekday 0 = Sunday .. 6 = Saturday.
QString shortDayName(int weekday)
{
    // QLocale counts Monday as 1 and Sunday as 7, so Sunday alone needs changing.
    return QLocale().dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
}

// 1 = Sunday .. 7 = Saturday.
int sundayBasedWeekday(const QDate &d)
{
    // QDate gives Monday 1 to Sunday 7; the remainder makes Sunday 0, so it ends as 1 and Saturday
    // as 6 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

QString feastName(const QString &formula)
{
    // Upper case lets a hand-typed "#Easter" match the names it is compared with.
    return TrimBlanks(formula).toUpper();
}

QChar kindOf(const QString &line)
{
    // Index 120 is column 121. A line of 120 characters or fewer gives the null character, which
    // matches none of the kinds.
    return line.size() > RecurringTextWidth ? line[RecurringTextWidth] : QChar();
}

// 0 stands for "not in this month" and also covers an invalid date.
int dayInMonth(const QDate &d, int month)
{
    return d.isValid() && d.month() == month ? d.day() : 0;
}

} // namespace

QString OrdinalText(quint16 number)
{
    static const char *const suffixes[10] = {"th", "st", "nd", "rd", "th",
                                             "th", "th", "th", "th", "th"};
    // Numbers ending in 11 to 19 take "th" whatever their last digit: 112 gives "112th", while 22
    // goes through the table to "22nd".
    const int lastTwo = number % 100;
    const char *suffix = (lastTwo >= 11 && lastTwo <= 19) ? "th" : suffixes[number % 10];
    return QString::number(number) + QLatin1String(suffix);
}

// The fixed columns of a line depend on getting exactly `width` characters, so longer text is cut
// and shorter text filled with blanks.
QString PadText(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString MakeDayOfMonthFormula(int day, int month)
{
    // The month goes first in the text though the day is the first argument: day 5 of month 3
    // gives "@0305".
    return QStringLiteral("@") + QString::asprintf("%2.2d", month) + QString::asprintf("%2.2d", day);
}

bool ParseDayOfMonthFormula(const QString &formula, int &day, int &month)
{
    // When the day reads and the month does not, `day` has already been changed, so the outputs
    // count only on true.
    return readField(formula, 4, day) && readField(formula, 2, month);
}

bool ParseSpecialFormula(const QString &formula, int &occurrence, int &weekday, int &month)
{
    return readField(formula, 2, occurrence) && readField(formula, 4, weekday) &&
           readField(formula, 6, month);
}

QString MakeSpecialFormula(int occurrence, int weekday, int month)
{
    // The fields are left-aligned in two columns: 1, 2 and 11 give "$1 2 11". readField trims the
    // filling blanks again.
    return QStringLiteral("$") + PadText(QString::number(occurrence), 2) +
           PadText(QString::number(weekday), 2) + PadText(QString::number(month), 2);
}

bool RecurringFormulaInRange(const QString &formula)
{
    if (formula.isEmpty())
        return false;
    switch (formula[0].unicode()) {
    case '@': {
        int day = 0, month = 0;
        // The day is not checked against the month: "@0231" passes, and RecurringDaysInMonth drops
        // the day that February lacks.
        return ParseDayOfMonthFormula(formula, day, month) && month >= 0 && month <= 12 &&
               day >= 1 && day <= 31;
    }
    case '$': {
        int o = 0, w = 0, m = 0;
        return ParseSpecialFormula(formula, o, w, m) && o >= 0 && o <= 5 && w >= 0 && w <= 7 &&
               m >= 0 && m <= 12;
    }
    case '%': {
        // Blanks between the digits are allowed, but a field without a digit fails.
        // DescribeDaysOfWeekFormula relies on that when it chops its last comma.
        const QString digits = TrimBlanks(formula.mid(1, 9));
        bool any = false;
        for (QChar c : digits) {
            if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
                any = true;
            else if (c != QLatin1Char(' '))
                return false;
        }
        return any;
    }
    case '#': {
        const QString name = feastName(formula);
        return name == QLatin1String("#EASTER") || name == QLatin1String("#GOODFRIDAY") ||
               name == QLatin1String("#PALMSUNDAY");
    }
    default:
        return false;
    }
}

QString DescribeDayOfMonthFormula(const QString &formula)
{
    int day = 0, month = 0;
    if (!formula.startsWith(QLatin1Char('@')) || !RecurringFormulaInRange(formula) ||
        !ParseDayOfMonthFormula(formula, day, month))
        return QString();
    return OrdinalText(quint16(day)) + QStringLiteral(" of ") +
           (month == 0 ? QStringLiteral("Each Month") : monthName(month));
}

QString DescribeSpecialFormula(const QString &formula)
{
    int o = 0, w = 0, m = 0;
    if (!formula.startsWith(QLatin1Char('$')) || !RecurringFormulaInRange(formula) ||
        !ParseSpecialFormula(formula, o, w, m))
        return QString();
    // Occurrences count from 0, so o + 1 is shown: with English names "$1 2 3 " reads "2nd Tue of
    // March".
    QString text = o == 5 ? QStringLiteral("Last ") : OrdinalText(quint16(o + 1)) + QLatin1Char(' ');
    text += w == 7 ? QStringLiteral("Day ") : shortDayName(w) + QStringLiteral(" of ");
    text += m == 0 ? QStringLiteral("Each Month") : monthName(m);
    return text;
}

QString DescribeDaysOfWeekFormula(const QString &formula)
{
    if (!formula.startsWith(QLatin1Char('%')) || !RecurringFormulaInRange(formula))
        return QString();
    const QString digits = TrimBlanks(formula.mid(1, 9));
    QString text;
    // The loop runs over the weekdays, not the digits, so "%642" and "%246" give the same text and
    // a repeated digit is named once.
    for (int d = 1; d <= 7; ++d)
        if (digits.contains(QChar(u'0' + d)))
            text += shortDayName(d - 1) + QLatin1Char(',');
    text.chop(1);
    return text;
}

QString RecurringEventText(const QString &line)
{
    return TrimBlanks(line.left(RecurringTextWidth));
}

QString RecurringFormula(const QString &line)
{
    // "#GOODFRIDAY" and "#PALMSUNDAY" have 11 characters; cut to 10, neither would match its name
    // in feastDay.
    const int width = kindOf(line) == QLatin1Char('#') ? RecurringFormulaWidth + 1
                                                        : RecurringFormulaWidth;
    return line.mid(RecurringTextWidth, width);
}

// `describe` has to suit the kind of the line: for another kind it returns an empty text, which
// leaves "()" behind the event text.
static QString describeEntry(const QString &line, QString (*describe)(const QString &))
{
    return RecurringEventText(line) + QStringLiteral(" (") + describe(RecurringFormula(line)) +
           QLatin1Char(')');
}

QString DescribeDayOfMonthEntry(const QString &line)
{
    return describeEntry(line, DescribeDayOfMonthFormula);
}

QString DescribeSpecialEntry(const QString &line)
{
    return describeEntry(line, DescribeSpecialFormula);
}

QString DescribeDaysOfWeekEntry(const QString &line)
{
    return describeEntry(line, DescribeDaysOfWeekFormula);
}

QString RecurringEntryText(const QString &line)
{
    if (line.size() <= RecurringTextWidth)
        return line;
    const QChar kind = kindOf(line);
    // Feast lines are not among the described kinds, so they show just their text columns.
    const bool described = kind == QLatin1Char('$') || kind == QLatin1Char('%') ||
                           kind == QLatin1Char('@');
    // A hand-edited formula out of range shows as the plain line.
    if (!described || !RecurringFormulaInRange(RecurringFormula(line)))
        return line.left(RecurringTextWidth);
    if (kind == QLatin1Char('$'))
        return DescribeSpecialEntry(line);
    if (kind == QLatin1Char('%'))
        return DescribeDaysOfWeekEntry(line);
    return DescribeDayOfMonthEntry(line);
}

QString RecurringEntryText(TCanvas &canvas, const TRect &itemRect, const QString &line)
{
    canvas.FillRect(itemRect);
    return RecurringEntryText(line);
}

// Gregorian Easter Sunday (Oudin's computation), valid for every year of
// the Gregorian calendar.
QDate EasterSunday(int year)
{
    // The invalid date is passed on by PalmSunday and GoodFriday, and dayInMonth turns it into 0.
    if (year < 1)
        return QDate();
    const int g = year % 19;
    const int c = year / 100;
    const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
    // All divisions drop the remainder, so h / 28 is 0 for h below 28 and i equals h. At the top,
    // 29 becomes 28, and 28 becomes 27 when g is above 10.
    const int i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    const int l = i - j;
    // The division yields month 3 up to l = 3 and month 4 from l = 4. For 2024, h = 4, i = 4, j =
    // 1 and l = 3, hence 31 March; for 2025, l = 23, hence month 4 and day 23 + 28 - 31 = 20.
    const int month = 3 + (l + 40) / 44;
    const int day = l + 28 - 31 * (month / 4);
    return QDate(year, month, day);
}

QDate PalmSunday(int year)
{
    const QDate e = EasterSunday(year);
    return e.isValid() ? e.addDays(-7) : QDate();
}

QDate GoodFriday(int year)
{
    const QDate e = EasterSunday(year);
    // The feast can lie in the month before Easter: in 2018 Easter is 1 April and this gives 30
    // March.
    return e.isValid() ? e.addDays(-2) : QDate();
}

int EasterDayInMonth(int year, int month)
{
    return dayInMonth(EasterSunday(year), month);
}

int PalmSundayDayInMonth(int year, int month)
{
    return dayInMonth(PalmSunday(year), month);
}

int GoodFridayDayInMonth(int year, int month)
{
    return dayInMonth(GoodFriday(year), month);
}

// 0 means either that the feast falls in another month or that the name is unknown;
// RecurringLineOffered tells the two apart with the range check.
static int feastDay(const QString &formula, int year, int month)
{
    const QString name = feastName(formula);
    if (name == QLatin1String("#EASTER"))
        return EasterDayInMonth(year, month);
    if (name == QLatin1String("#GOODFRIDAY"))
        return GoodFridayDayInMonth(year, month);
    if (name == QLatin1String("#PALMSUNDAY"))
        return PalmSundayDayInMonth(year, month);
    return 0;
}

// An offered line may still give no day: "@0231" is offered for February, yet RecurringDaysInMonth
// returns an empty list for it.
bool RecurringLineOffered(const QString &line, int year, int month)
{
    if (line.size() <= RecurringTextWidth)
        return true;
    const QChar kind = kindOf(line);
    const QString formula = RecurringFormula(line);
    switch (kind.unicode()) {
    case '#':
        // A feast name the program does not know stays offered (it puts nothing).
        return !RecurringFormulaInRange(formula) || feastDay(formula, year, month) > 0;
    // Only the month decides: a hand-edited weekday 8 or day 0 stays offered
    // and lands nowhere. A line whose fields do not read has no month (the
    // day is read first, so "@01xx" never gets to its month) and is left out.
    case '$': {
        int o = 0, w = 0, m = 0;
        return ParseSpecialFormula(formula, o, w, m) && (m == month || m == 0);
    }
    case '@': {
        int d = 0, m = 0;
        return ParseDayOfMonthFormula(formula, d, m) && (m == month || m == 0);
    }
    default:
        return true;
    }
}

QList<int> RecurringDaysInMonth(const QString &line, int year, int month)
{
    QList<int> days;
    // A month outside 1 to 12 makes this date invalid, and the result is then empty.
    const QDate first(year, month, 1);
    if (!first.isValid() || line.size() <= RecurringTextWidth)
        return days;
    const int n = first.daysInMonth();
    const QString formula = RecurringFormula(line);
    if (!RecurringFormulaInRange(formula))
        return days;
    switch (kindOf(line).unicode()) {
    case '@': {
        int d = 0, m = 0;
        // d <= n leaves out days the month lacks, so "@0031" gives nothing in April.
        if (ParseDayOfMonthFormula(formula, d, m) && (m == month || m == 0) && d >= 1 && d <= n)
            days.append(d);
        break;
    }
    case '$': {
        int o = 0, w = 0, m = 0;
        if (!ParseSpecialFormula(formula, o, w, m) || (m != month && m != 0))
            break;
        if (w == 7) {
            // With weekday 7 the occurrence is the day itself: 0-4 give days 1-5, and 5 gives the
            // last day of the month.
            days.append(o == 5 ? n : o + 1);
            break;
        }
        // The formula counts weekdays from Sunday = 0, sundayBasedWeekday from Sunday = 1.
        const int wanted = w + 1;
        if (o == 5) {
            // Going back from the end of the month, the first match is the last such weekday.
            for (int d = n; d >= 1; --d)
                if (sundayBasedWeekday(QDate(year, month, d)) == wanted) {
                    days.append(d);
                    break;
                }
        } else {
            // `count` rises on the wanted weekday alone, because && stops before it on other days.
            // "$1 2 3 " in March 2024 counts Tuesday the 5th and stops at the 12th. A month
            // without a fifth such weekday gives no day for occurrence 4.
            int count = 0;
            for (int d = 1; d <= n; ++d)
                if (sundayBasedWeekday(QDate(year, month, d)) == wanted && ++count == o + 1) {
                    days.append(d);
                    break;
                }
        }
        break;
    }
    case '%':
        // Searching the whole formula works because the range check has left nothing but digits
        // 1-7 and blanks behind the sign.
        for (int d = 1; d <= n; ++d)
            if (formula.contains(QChar(u'0' + sundayBasedWeekday(QDate(year, month, d)))))
                days.append(d);
        break;
    case '#': {
        const int d = feastDay(formula, year, month);
        if (d > 0)
            days.append(d);
        break;
    }
    default:
        break;
    }
    return days;
}

// ---------------------------------------------------------------------------
// The list file

QString RecurringDatesFileName()
{
    return WritableFilePath(QStringLiteral("DWRECUR.DAX"));
}

QStringList ParseRecurringDates(QByteArrayView bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(DecodeCp1252(bytes.sliced(start, i - start)));
            // Skipping the LF of a CR LF pair keeps it from adding an empty line of its own.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a line end still counts, while a file that closes with one gets no extra
    // empty line.
    if (start < n)
        lines.append(DecodeCp1252(bytes.sliced(start)));
    return lines;
}

QByteArray FormatRecurringDates(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += EncodeCp1252(l);
        out += "\r\n";
    }
    return out;
}

QStringList ReadRecurringDatesFile(const QString &path)
{
    // Checked apart from reading, so that a missing list is not reported as an error.
    if (!QFile::exists(path))
        return {};
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes))
        throw EFileError(path, QStringLiteral("Unable to read the file"));
    return ParseRecurringDates(bytes);
}

void WriteRecurringDatesFile(const QString &path, const QStringList &lines)
{
    QString error;
    if (!WriteFileAtomically(path, FormatRecurringDates(lines), &error))
        throw EFileError(path, error);
}

QString ConvertOldRecurringLine(const QString &oldLine)
{
    // "0704Picnic" becomes "Picnic" filled to 120 columns, then "@0704" and blanks. Event text
    // beyond 120 characters is cut.
    return PadText(oldLine.mid(4, 150), RecurringTextWidth) + QLatin1Char('@') +
           PadText(oldLine.left(4), RecurringFormulaWidth);
}

bool ConvertOldRecurringDates(const QString &dir)
{
    QString folder = dir.isEmpty() ? GetWritableDir() : dir;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString oldPath = FindFileNoCase(folder + QStringLiteral("DWRECUR.DAT"));
    if (oldPath.isEmpty() || !QFileInfo(oldPath).isFile())
        return false;
    // An existing list is found whatever the case of its name, so it is extended instead of a
    // second one being started.
    QString newPath = FindFileNoCase(folder + QStringLiteral("DWRECUR.DAX"));
    if (newPath.isEmpty())
        newPath = folder + QStringLiteral("DWRECUR.DAX");

    // Every old line is kept, repeated and empty ones too; only a line the
    // list already holds is not added a second time.
    const QStringList existing = ReadRecurringDatesFile(newPath);
    QStringList merged = existing;
    for (const QString &old : ReadRecurringDatesFile(oldPath)) {
        const QString line = ConvertOldRecurringLine(old);
        // The test uses the list as it was before; testing `merged` would drop lines repeated in
        // the old file.
        if (!existing.contains(line))
            merged.append(line);
    }
    // Must come before the delete: if writing throws, the old file is still there to convert.
    WriteRecurringDatesFile(newPath, merged);
    if (!QFile::remove(oldPath))
        throw EFileError(oldPath, QStringLiteral("Unable to delete the file"));
    return true;
}
