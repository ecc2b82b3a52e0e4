#pragma once

// The calendar enumerations of the whole program (their ordinals are
// stored in documents and style sheets), the renderer's record of what to
// draw and where, and the date and text rules the record's calendars
// follow.

#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

enum TCalendarLayout : uint8_t {
    loFullCalendar, LOFullCalendarLS, loFCMinisInTitle, loFCMinisInTitleLS,
    loFC6Before6After, loFC6Before6AfterLS, loFC12After, loFC12AfterLS,
    lopMC6Month, lopMC6MonthLS, loMC12Month, loMC12MonthLS, loMC24Month, loMC24MonthLS,
    loMC48Month, loMC48MonthLS, loMC60Month, loMC60MonthLS,
    loWeek, lo2Week, loDay10, loDay15
};
constexpr int kCalendarLayoutCount = 22;

enum TCalBorderStyle : uint8_t { cbNone, cbAll, cbTop, cbBottom, cbTopBottom };
enum TCalHeadersStyle : uint8_t { dsFirstChar, dsThreeChars, dsWhole };
enum TCalendarNumberPosition : uint8_t { cnpCenter, cnpUpperRight };
enum TCalendarOrientation : uint8_t { coPortrait, coLandscape };
enum TCalendarLineLayout : uint8_t { llFull, llHeadersAndCells, llCellsOnly };
enum TMiniCalendarLineLayout : uint8_t { mllFull, mllBoxed, mllMinimal };
enum TLPanelState : uint8_t {
    psPointing, psLabel, psImage, psRichLabel, psSuperText, psFlatCalendar
};

// The layout's value name as the code spells it ("loFullCalendar").
QString CalendarLayoutName(TCalendarLayout layout);

// One day cell as the renderer laid it out.
struct TDayCell {
    TRect rTotal;     // hit-test area (the number box for upper-right numbers)
    int iDay = 0;     // day of the month shown, 0 for none
    TRect rFree;      // area for the cell's text, empty when there is none
};

// What to draw and where; the renderer writes the laid-out rectangles back.
// Arrays are indexed from 1 as the page numbers them; entry 0 is unused.
struct TCalendarAttributes {
    TColor BodyColor = clWhite;
    TColor TitleColor = clWhite;
    int MinTitleHeight = 0;
    int Month = 1;
    int Year = 1997;
    int Day = 1;
    TRect CalendarRect;
    TCalendarNumberPosition NumberPosition = cnpUpperRight;
    int StartOfWeek = 1;
    TCalBorderStyle CalendarBorder = cbAll;
    QString TitleFontName = QStringLiteral("Times New Roman");
    int TitleFontSize = 26;
    TFontStyles TitleFontStyle = fsBold;
    TColor TitleFontColor = clBlack;
    bool ShowYear = true;
    QString HeadersFontName = QStringLiteral("Times New Roman");
    int HeadersFontSize = 16;
    TFontStyles HeadersFontStyle = fsBold;
    TColor HeadersFontColor = clBlack;
    TCalBorderStyle HeadersBorder = cbAll;
    TCalHeadersStyle HeadersStyle = dsThreeChars;
    TColor HeadersBGColor = clWhite;
    QString CellFontName = QStringLiteral("Times New Roman");
    int CellFontSize = 16;
    TFontStyles CellFontStyle = fsBold;
    TColor CellFontColor = clBlack;
    TCalBorderStyle CellBorder = cbAll;
    std::array<QString, 13> MonthNames;
    std::array<QString, 8> DayNames;
    std::array<TDayCell, 43> Cells;
    TRect TitleRect;
    TRect DayNamesRect;
    int PlannerDays = 7;
    int PlannerHours = 10;
    TDateTime StartTime = 8.0 / 24.0;
};

bool IsLeapYear(int year);
// Days of `month` (1..12) in `year`; 0 for a month out of range.
int DaysInMonth(int year, int month);
// Time + Minutes minutes (a minute being 0.000694445 day); never below 0.
TDateTime AddMinutes(int minutes, TDateTime time);
// A day name shortened by the headers style.
QString HeaderText(const QString &dayName, TCalHeadersStyle style);

// The titles and row labels the planners show. The week planner's throw
// EConvertError for a first day that gives no date.
QString WeekPlannerTitle(const TCalendarAttributes &attr, const QString &userTitle);
void WeekPlannerLabels(const TCalendarAttributes &attr, QStringList &upper, QStringList &lower);
QString DayPlannerTitle(const TCalendarAttributes &attr, const QString &userTitle);
void DayPlannerLabels(const TCalendarAttributes &attr, QStringList &upper, QStringList &lower);
// "8:00 AM": the hour of the 12-hour clock, minutes and the locale's designator.
QString FormatPlannerTime(TDateTime time);

// What a planner shows: its rows (the days or hours and a "Notes" row),
// its title and the two labels of every row.
struct TPlannerContent {
    int Rows = 0;
    QString Title;
    QStringList Upper, Lower;
};
TPlannerContent WeekPlannerContent(const TCalendarAttributes &attr, const QString &userTitle);
TPlannerContent DayPlannerContent(const TCalendarAttributes &attr, const QString &userTitle);
