/*
 * Gives calendar tests English names and one known page, so that their results do not hang on the
 * machine's language or the panel's defaults.
 */
#include "calendar_testsupport.h"

#include "calendar/Calpanel32.h"
#include "calendar/Calrender.h"

#include <QLocale>

// Entry 0 stays untouched. Day 1 takes QLocale's 7, day 2 its 1.
void dwSetEnglishNames(TCalendarAttributes &a)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int m = 1; m <= 12; ++m)
        a.MonthNames[m] = english.monthName(m);
    // QLocale counts from Monday (1) to Sunday (7).
    for (int d = 1; d <= 7; ++d)
        a.DayNames[d] = english.dayName(d == 1 ? 7 : d - 1);
}

void dwSetUpTablePage(TCalendarPanel32 &p, TCalendarLayout layout, uint8_t paper)
{
    p.SetPaperSize(paper);
    p.SetLeftMarginInch(0.5f);
    p.SetTopMarginInch(0.5f);
    p.SetRightMarginInch(0.5f);
    p.SetBottomMarginInch(0.5f);
    p.SetMainCalYear(1998);
    p.SetMainCalMonth(3);
    p.SetCalendarLayout(layout);
}
