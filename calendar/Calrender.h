#pragma once

#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The calendar enumerations of the whole program; their ordinals are
// stored in documents and style sheets.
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

void SetCanvasFont(TCanvas &canvas, const QString &name, int size, TFontStyles style,
                   TColor color);
void DrawBorderLines(TCanvas &canvas, const TRect &r, TCalBorderStyle style);

// Month calendar onto a canvas or a report; `rect`s in target pixels.
// Both throw EConvertError for a month or year that gives no date.
void DrawMonthCalendar(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void PrintMonthCalendar(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
// The month of a floating calendar page object: the same drawing with
// day numbers centred, no gap above the title and day-name bands, "Wy" as
// the least title height (written to MinTitleHeight), white under the
// whole calendar, the body colour only below the day names, day boxes one
// pixel taller, and nothing filled at all when `transparent`.
void DrawFloatingMonth(TCanvas &canvas, TCalendarAttributes &attr, bool transparent);

// Planners: a title band over a table of labelled rows and a "Notes" row.
void DrawWeekPlanner(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void DrawDayPlanner(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void DrawPlannerGrid(TCanvas &canvas, TCalendarAttributes &attr, int rows, const QString &title,
                     const QStringList &upperLabels, const QStringList &lowerLabels);
void PrintWeekPlanner(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
void PrintDayPlanner(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
void PrintPlannerGrid(TBaseReport &report, TCalendarAttributes &attr, int rows,
                      const QString &title, const QStringList &upperLabels,
                      const QStringList &lowerLabels);

// The titles and row labels the planners draw, for callers and tests.
QString WeekPlannerTitle(const TCalendarAttributes &attr, const QString &userTitle);
void WeekPlannerLabels(const TCalendarAttributes &attr, QStringList &upper, QStringList &lower);
QString DayPlannerTitle(const TCalendarAttributes &attr, const QString &userTitle);
void DayPlannerLabels(const TCalendarAttributes &attr, QStringList &upper, QStringList &lower);
// "8:00 AM": the hour of the 12-hour clock, minutes and the locale's designator.
QString FormatPlannerTime(TDateTime time);

// Report helpers shared by the month and planner functions; rectangles
// in device pixels.
void SetReportFont(TBaseReport &report, const QString &name, int size, TFontStyles style,
                   TColor color);
void PrintBorderLines(TBaseReport &report, const TRect &r, TCalBorderStyle style);
void PrintTextCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextBottomCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextTopCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextTopRight(TBaseReport &report, const TRect &r, const QString &text);
