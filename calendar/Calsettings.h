#pragma once

// The settings of a calendar page as a plain value: what the properties
// dialog edits on a copy, what documents and style sheets store, what two
// pages compare.

#include "calendar/Calrecord.h"
#include "platform/TFont.h"

#include <QString>
#include <array>

// The look of a page: the items of the style block of documents and style
// sheets, in the order the files hold them.
struct TCalendarStyle {
    uint8_t PaperSize = 0; // 0 Letter (8.5 x 11 in), 1 A4 (8.27 x 11.69 in)
    TCalendarOrientation CalendarOrientation = coPortrait;
    float LeftMarginInch = 0.25f;
    float TopMarginInch = 0.25f;
    float RightMarginInch = 0.25f;
    float BottomMarginInch = 0.25f;
    TCalendarLayout CalendarLayout = loFullCalendar;
    TCalBorderStyle CalendarBorder = cbAll;
    TCalendarLineLayout CalendarLineLayout = llFull;
    std::array<QString, 13> MonthNames; // 1 = January
    std::array<QString, 8> DayNames;    // 1 = Sunday
    TColor TitleBGColor = clWhite;
    TFont TitleFont{QStringLiteral("Times New Roman"), 26, fsBold};
    bool TitleShowYear = true;
    TFont HeadersFont{QStringLiteral("Times New Roman"), 16, fsBold};
    TCalBorderStyle HeadersBorder = cbAll;
    TCalHeadersStyle HeadersStyle = dsThreeChars;
    TColor HeadersBGColor = clWhite;
    TFont CellFont{QStringLiteral("Times New Roman"), 16, fsBold};
    TCalBorderStyle CellBorder = cbAll;
    TMiniCalendarLineLayout MiniCalendarLineLayout = mllFull;
    TCalBorderStyle MiniCalBorder = cbAll;
    TColor MiniCalBGColor = clWhite;
    bool MiniShowYear = true;
    TFont MiniTitleFont{QStringLiteral("Times New Roman"), 6, fsBold};
    TFont MiniHeadersFont{QStringLiteral("Times New Roman"), 8, 0, clWhite};
    TColor MiniHeadersBGColor = clWhite;
    TCalHeadersStyle MiniHeadersStyle = dsFirstChar;
    TCalBorderStyle MiniHeadersBorder = cbBottom;
    TCalBorderStyle MiniCellBorder = cbNone;
    TFont MiniCellFont{QStringLiteral("Times New Roman"), 6, 0};
    TCalendarNumberPosition NumberPosition = cnpUpperRight;

    bool operator==(const TCalendarStyle &) const = default;
};

// Everything a page's settings hold: the look, the page border's name, the
// shown date, the week start, the planners' first hour and the user
// title. A value made with TCalendarSettings() is a new page's, its month
// and day names the system locale's.
struct TCalendarSettings {
    TCalendarSettings();

    TCalendarStyle Style;
    QString WMFBorderFile;
    int MainCalDay = 0;
    int MainCalMonth = 1;
    int MainCalYear = 1997;
    int StartOfWeek = 1; // 1 = weeks begin on Sunday, any other value on Monday
    TDateTime StartTime = 8.0 / 24.0;
    QString UserTitle;

    bool operator==(const TCalendarSettings &) const = default;
};

// The system locale's long month names (1 = January) and day names
// (1 = Sunday).
void LoadLocaleNames(TCalendarStyle &style);
// The three line styles a line layout stands for.
void ApplyLineLayout(TCalendarStyle &style, TCalendarLineLayout layout);
void ApplyMiniLineLayout(TCalendarStyle &style, TMiniCalendarLineLayout layout);
// The small calendars' font sizes: `size` for the title, 0.8 x `size`
// (truncated) for day names and numbers.
void SetMiniFontSizes(TCalendarStyle &style, int size);

// Gives `style` what each page keeps when settings are copied between
// pages: the day-number position and the six line styles of `own`.
void KeepOwnLineStyles(TCalendarStyle &style, const TCalendarStyle &own);

// Two fonts look alike: name, style, colour and size.
bool SameFont(const TFont &a, const TFont &b);
// Two pages' settings are the same in all that copying settings carries:
// everything but the day-number position and the six line styles, which
// each page keeps (its line layouts set them only when they change).
bool SameSettings(const TCalendarSettings &a, const TCalendarSettings &b);
