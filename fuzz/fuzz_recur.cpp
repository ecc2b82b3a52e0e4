// Feeds arbitrary bytes to the recurring-dates list reader and to every
// routine that reads a line or a formula, checking the results' bounds.
#include "app/Recurring.h"

#include <cstdint>
#include <cstdlib>

static void check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = ParseRecurringDates(bytes);
    check(ParseRecurringDates(FormatRecurringDates(lines)) == lines);

    const int months[][2] = {{2024, 2}, {2023, 2}, {2024, 4}, {2008, 3}, {1583, 12}, {9999, 12}};
    for (const QString &l : lines) {
        (void)RecurringEntryText(l);
        (void)RecurringEventText(l);
        const QString formula = RecurringFormula(l);
        (void)DescribeDayOfMonthFormula(formula);
        (void)DescribeSpecialFormula(formula);
        (void)DescribeDaysOfWeekFormula(formula);
        (void)DescribeDayOfMonthFormula(l);
        (void)DescribeSpecialFormula(l);
        (void)DescribeDaysOfWeekFormula(l);
        int a = 0, b = 0, c = 0;
        (void)ParseDayOfMonthFormula(l, a, b);
        (void)ParseSpecialFormula(l, a, b, c);
        check(ConvertOldRecurringLine(l).size() == 131);
        for (const auto &ym : months) {
            const bool offered = RecurringLineOffered(l, ym[0], ym[1]);
            const QList<int> days = RecurringDaysInMonth(l, ym[0], ym[1]);
            const int n = QDate(ym[0], ym[1], 1).daysInMonth();
            int last = 0;
            for (int d : days) {
                check(d > last && d <= n);
                last = d;
            }
            // A line that falls on a day is always offered.
            check(days.isEmpty() || offered);
        }
    }
    return 0;
}
