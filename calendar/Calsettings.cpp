/*
 * Supplies default values for a calendar page's settings, applies line layouts and font sizes to a
 * style, and compares two pages. The comparison shares KeepOwnLineStyles with the copying of
 * settings, so a field added there is also left out of the comparison.
 */
#include "calendar/Calsettings.h"

#include <QLocale>

TCalendarSettings::TCalendarSettings()
{
    LoadLocaleNames(Style);
    StartTime = EncodeTime(8, 0, 0, 0);
}

void LoadLocaleNames(TCalendarStyle &style)
{
    const QLocale locale;
    for (int m = 1; m <= 12; ++m)
        style.MonthNames[m] = locale.monthName(m, QLocale::LongFormat);
    // QLocale counts days from Monday as 1 to Sunday as 7, so Sunday's slot 1 asks for 7, slot 2
    // for 1 and slot 7 for 6.
    for (int d = 1; d <= 7; ++d)
        style.DayNames[d] = locale.dayName(d == 1 ? 7 : d - 1, QLocale::LongFormat);
}

void ApplyLineLayout(TCalendarStyle &s, TCalendarLineLayout layout)
{
    s.CalendarLineLayout = layout;
    switch (layout) {
    case llFull: s.CalendarBorder = cbAll; s.HeadersBorder = cbAll; s.CellBorder = cbAll; break;
    case llHeadersAndCells:
        s.CalendarBorder = cbNone; s.HeadersBorder = cbAll; s.CellBorder = cbAll; break;
    case llCellsOnly: s.CalendarBorder = cbNone; s.HeadersBorder = cbNone; s.CellBorder = cbAll; break;
    }
}

void ApplyMiniLineLayout(TCalendarStyle &s, TMiniCalendarLineLayout layout)
{
    s.MiniCalendarLineLayout = layout;
    switch (layout) {
    case mllFull:
        s.MiniCalBorder = cbAll; s.MiniCellBorder = cbAll; s.MiniHeadersBorder = cbAll; break;
    case mllBoxed:
        s.MiniCalBorder = cbAll; s.MiniCellBorder = cbNone; s.MiniHeadersBorder = cbTopBottom; break;
    case mllMinimal:
        s.MiniCalBorder = cbNone; s.MiniCellBorder = cbNone; s.MiniHeadersBorder = cbTop; break;
    }
}

// A title size of 6 gives 4.8 for the other two fonts, cut to 4.
void SetMiniFontSizes(TCalendarStyle &s, int size)
{
    s.MiniTitleFont.SetSize(size);
    s.MiniHeadersFont.SetSize(int(size * 0.8));
    s.MiniCellFont.SetSize(int(size * 0.8));
}

// The line layout fields are not copied, so they still count when SameSettings compares.
void KeepOwnLineStyles(TCalendarStyle &s, const TCalendarStyle &own)
{
    s.NumberPosition = own.NumberPosition;
    s.CalendarBorder = own.CalendarBorder;
    s.HeadersBorder = own.HeadersBorder;
    s.CellBorder = own.CellBorder;
    s.MiniCalBorder = own.MiniCalBorder;
    s.MiniHeadersBorder = own.MiniHeadersBorder;
    s.MiniCellBorder = own.MiniCellBorder;
}

bool SameFont(const TFont &a, const TFont &b)
{
    return a.Name() == b.Name() && a.Style() == b.Style() && a.Color() == b.Color() &&
           a.Size() == b.Size();
}

bool SameSettings(const TCalendarSettings &a, const TCalendarSettings &b)
{
    // What each page keeps is taken as equal; fonts compare by SameFont.
    TCalendarSettings c = b;
    // Works on a copy of b, so neither argument changes.
    TCalendarStyle &s = c.Style;
    const TCalendarStyle &own = a.Style;
    KeepOwnLineStyles(s, own);
    for (auto font : {&TCalendarStyle::TitleFont, &TCalendarStyle::HeadersFont,
                      &TCalendarStyle::CellFont, &TCalendarStyle::MiniTitleFont,
                      &TCalendarStyle::MiniHeadersFont, &TCalendarStyle::MiniCellFont}) {
        if (!SameFont(own.*font, s.*font))
            return false;
        // Once two fonts look alike, one replaces the other, so the final comparison cannot fail
        // on a font detail that SameFont ignores.
        s.*font = own.*font;
    }
    return a == c;
}
