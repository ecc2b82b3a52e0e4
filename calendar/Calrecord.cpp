/*
 * Turns a calendar record into the text its planners show and supplies the date rules behind it.
 * WeekPlannerContent and DayPlannerContent are the entry points: each sets the row count, then has
 * its title and label functions fill in the rest from the same record. Both label lists get one
 * entry per day or hour plus a closing "Notes" entry, so their lengths must stay equal to Rows.
 * Nothing is kept between calls.
 */
#include "calendar/Calrecord.h"

#include <QLocale>

namespace {

// Slot 0 of the name array is unused, so an index outside 1..12 gives an empty string instead of a
// read past the names.
QString monthName(const TCalendarAttributes &a, int month)
{
    return month >= 1 && month <= 12 ? a.MonthNames[month] : QString();
}

QString dayName(const TCalendarAttributes &a, int day)
{
    return day >= 1 && day <= 7 ? a.DayNames[day] : QString();
}

} // namespace

QString CalendarLayoutName(TCalendarLayout layout)
{
    // Indexed by the enum's ordinal, so the order must match TCalendarLayout entry for entry.
    static const char *const names[kCalendarLayoutCount] = {
        "loFullCalendar", "LOFullCalendarLS", "loFCMinisInTitle", "loFCMinisInTitleLS",
        "loFC6Before6After", "loFC6Before6AfterLS", "loFC12After", "loFC12AfterLS",
        "lopMC6Month", "lopMC6MonthLS", "loMC12Month", "loMC12MonthLS", "loMC24Month",
        "loMC24MonthLS", "loMC48Month", "loMC48MonthLS", "loMC60Month", "loMC60MonthLS",
        "loWeek", "lo2Week", "loDay10", "loDay15"};
    const int i = int(layout);
    return i < kCalendarLayoutCount ? QString::fromLatin1(names[i]) : QString();
}

// Century years count only when divisible by 400: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

TDateTime AddMinutes(int minutes, TDateTime time)
{
    // The factor is slightly above 1/1440, so repeated 60-minute steps drift a few milliseconds
    // late, not early, and 9:00 does not decode as 8:59.
    const TDateTime t = time + minutes * 0.000694445;
    return t < 0 ? 0 : t;
}

QString HeaderText(const QString &dayName, TCalHeadersStyle style)
{
    switch (style) {
    case dsFirstChar: return dayName.left(1);
    case dsThreeChars: return dayName.left(3);
    default: return dayName;
    }
}

QString WeekPlannerTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    // Encoded before the user title is looked at, so an impossible date throws even when that
    // title would be returned.
    const TDateTime first = EncodeDate(a.Year, a.Month, a.Day);
    if (!userTitle.isEmpty())
        return userTitle;
    int ly, lm, ld;
    // The first day counts as one of the span, hence the - 1: seven days from March 29 end on
    // April 4.
    DecodeDate(first + a.PlannerDays - 1, ly, lm, ld);
    const QString month = monthName(a, a.Month);
    // The year is tested before the month because a span from December into January changes both
    // and needs both years: "December 28, 1997 - January 3, 1998".
    if (ly != a.Year)
        return QStringLiteral("%1 %2, %3 - %4 %5, %6")
            .arg(month).arg(a.Day).arg(a.Year).arg(monthName(a, lm)).arg(ld).arg(ly);
    if (lm != a.Month)
        return QStringLiteral("%1 %2 - %3 %4, %5")
            .arg(month).arg(a.Day).arg(monthName(a, lm)).arg(ld).arg(ly);
    return QStringLiteral("%1 %2-%3, %4").arg(month).arg(a.Day).arg(ld).arg(a.Year);
}

void WeekPlannerLabels(const TCalendarAttributes &a, QStringList &upper, QStringList &lower)
{
    const TDateTime first = EncodeDate(a.Year, a.Month, a.Day);
    upper.clear();
    lower.clear();
    for (int i = 0; i < a.PlannerDays; ++i) {
        int y, m, d;
        DecodeDate(first + i, y, m, d);
        upper << HeaderText(dayName(a, DayOfWeek(first + i)), a.HeadersStyle);
        lower << QString::number(d) + QLatin1Char(' ') + monthName(a, m).left(3);
    }
    upper << QStringLiteral("Notes");
    lower << QString();
}

QString DayPlannerTitle(const TCalendarAttributes &a, const QString &userTitle)
{
    const TDateTime date = EncodeDate(a.Year, a.Month, a.Day);
    if (!userTitle.isEmpty())
        return userTitle;
    return QStringLiteral("%1, %2 %3, %4")
        .arg(dayName(a, DayOfWeek(date)), monthName(a, a.Month))
        .arg(a.Day)
        .arg(a.Year);
}

QString FormatPlannerTime(TDateTime time)
{
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const QLocale locale;
    return QStringLiteral("%1:%2 %3")
        .arg(h12)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? locale.amText() : locale.pmText());
}

void DayPlannerLabels(const TCalendarAttributes &a, QStringList &upper, QStringList &lower)
{
    upper.clear();
    lower.clear();
    TDateTime time = a.StartTime;
    for (int i = 0; i < a.PlannerHours; ++i) {
        // The first row keeps StartTime itself; ten rows from 8:00 run to 17:00.
        if (i > 0)
            time = AddMinutes(60, time);
        upper << FormatPlannerTime(time);
        // Hours have no second label, but the empty entry keeps both lists aligned by row.
        lower << QString();
    }
    upper << QStringLiteral("Notes");
    lower << QString();
}

TPlannerContent WeekPlannerContent(const TCalendarAttributes &a, const QString &userTitle)
{
    TPlannerContent p;
    p.Rows = a.PlannerDays + 1;
    p.Title = WeekPlannerTitle(a, userTitle);
    WeekPlannerLabels(a, p.Upper, p.Lower);
    return p;
}

TPlannerContent DayPlannerContent(const TCalendarAttributes &a, const QString &userTitle)
{
    TPlannerContent p;
    p.Rows = a.PlannerHours + 1;
    p.Title = DayPlannerTitle(a, userTitle);
    DayPlannerLabels(a, p.Upper, p.Lower);
    return p;
}
