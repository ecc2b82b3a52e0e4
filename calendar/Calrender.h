#pragma once

// The calendar renderer: month calendars and planners drawn from a
// record onto a canvas (the screen, bitmaps) or a report page. Where each
// part stands comes from the geometry (Calgeometry); the renderer decides
// only how each part looks on its target.

#include "calendar/Calgeometry.h"
#include "calendar/Calrecord.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"

#include <QString>
#include <QStringList>

void DrawBorderLines(TCanvas &canvas, const TRect &r, TCalBorderStyle style);

// A month laid out by its frame, onto a canvas or a report.
void DrawMonthCalendar(TCanvas &canvas, const TCalendarAttributes &attr, const TMonthFrame &frame,
                       const QString &userTitle);
void PrintMonthCalendar(TBaseReport &report, const TCalendarAttributes &attr,
                        const TMonthFrame &frame, const QString &userTitle);
// The same, laying the month out on the target first and writing its
// bands and cells into the record. Both throw EConvertError for a month or
// year that gives no date, before anything is drawn.
void DrawMonthCalendar(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void PrintMonthCalendar(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
// The month of a floating calendar page object: the same drawing with
// day numbers centred, no gap above the title and day-name bands, "Wy" as
// the least title height (written to MinTitleHeight), white under the
// whole calendar, the body colour only below the day names, day boxes one
// pixel taller, and nothing filled at all when `transparent`.
void DrawFloatingMonth(TCanvas &canvas, TCalendarAttributes &attr, bool transparent);

// Planners: a title band over a table of labelled rows and a "Notes" row.
void DrawPlannerGrid(TCanvas &canvas, const TCalendarAttributes &attr, const TPlannerFrame &frame,
                     const TPlannerContent &content);
void PrintPlannerGrid(TBaseReport &report, const TCalendarAttributes &attr,
                      const TPlannerFrame &frame, const TPlannerContent &content);
// The same, laying the planner out first and writing its title band and
// cells into the record.
void DrawWeekPlanner(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void DrawDayPlanner(TCanvas &canvas, TCalendarAttributes &attr, const QString &userTitle);
void DrawPlannerGrid(TCanvas &canvas, TCalendarAttributes &attr, int rows, const QString &title,
                     const QStringList &upperLabels, const QStringList &lowerLabels);
void PrintWeekPlanner(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
void PrintDayPlanner(TBaseReport &report, TCalendarAttributes &attr, const QString &userTitle);
void PrintPlannerGrid(TBaseReport &report, TCalendarAttributes &attr, int rows,
                      const QString &title, const QStringList &upperLabels,
                      const QStringList &lowerLabels);

// Report helpers shared by the month and planner functions; rectangles
// in device pixels.
void PrintBorderLines(TBaseReport &report, const TRect &r, TCalBorderStyle style);
void PrintTextCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextBottomCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextTopCentered(TBaseReport &report, const TRect &r, const QString &text);
void PrintTextTopRight(TBaseReport &report, const TRect &r, const QString &text);
