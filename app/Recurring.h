#pragma once

// Recurring dates: the line layout and its formulas, the feast days, the
// list file DWRECUR.DAX and the conversion of the older DWRECUR.DAT.

#include "platform/FileError.h"
#include "platform/Types.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TCanvas;

// ---------------------------------------------------------------------------
// Recurring dates
//
// A line is the event text in columns 1-120 and the formula from column 121:
//   "@MMDD"           day DD of month MM (00 = every month)
//   "$O W M "         occurrence O (0-4 = 1st-5th, 5 = last) of weekday W
//                     (0 = Sunday .. 6, 7 = any day) in month M (0 = every)
//   "%digits"         the weekdays 1 = Sunday .. 7 = Saturday
//   "#EASTER", "#GOODFRIDAY", "#PALMSUNDAY"

constexpr int RecurringTextWidth = 120;
constexpr int RecurringFormulaWidth = 10;

QString OrdinalText(quint16 number);
QString PadText(const QString &text, int width);

QString MakeDayOfMonthFormula(int day, int month);
bool ParseDayOfMonthFormula(const QString &formula, int &day, int &month);
QString DescribeDayOfMonthFormula(const QString &formula);
QString MakeSpecialFormula(int occurrence, int weekday, int month);
bool ParseSpecialFormula(const QString &formula, int &occurrence, int &weekday, int &month);
QString DescribeSpecialFormula(const QString &formula);
QString DescribeDaysOfWeekFormula(const QString &formula);

// Whether a formula reads and its numbers lie in range (month 0-12, day
// 1-31, occurrence 0-5, weekday 0-7, weekday digits 1-7, a known feast).
// Describing, editing and filling all use this one check: a formula that
// fails it has no description and falls on no day.
bool RecurringFormulaInRange(const QString &formula);

// Columns 1-120 with blanks trimmed.
QString RecurringEventText(const QString &line);
// Columns 121-130 (121-131 for a feast), as they stand.
QString RecurringFormula(const QString &line);

QString DescribeDayOfMonthEntry(const QString &line);
QString DescribeSpecialEntry(const QString &line);
QString DescribeDaysOfWeekEntry(const QString &line);
// The text a list shows for a line.
QString RecurringEntryText(const QString &line);
// The same after filling the item's rectangle with the canvas's brush.
QString RecurringEntryText(TCanvas &canvas, const TRect &itemRect, const QString &line);

QDate EasterSunday(int year);
QDate PalmSunday(int year);
QDate GoodFriday(int year);
int EasterDayInMonth(int year, int month);
int PalmSundayDayInMonth(int year, int month);
int GoodFridayDayInMonth(int year, int month);

// Whether the fill command offers the line for a month: lines without a
// formula, days-of-week lines, feasts of unknown names and other kinds are
// offered, whatever they hold; day-of-month and special lines only when they
// can fall in the month (never when unreadable or out of range); the three
// known feasts only in the month they fall in.
bool RecurringLineOffered(const QString &line, int year, int month);
// The days (ascending) of the month on which the line falls.
QList<int> RecurringDaysInMonth(const QString &line, int year, int month);

// The list file DWRECUR.DAX (in the writable program folder).
QString RecurringDatesFileName();
// One line per text line; CR, LF and CR LF end a line; Windows-1252.
QStringList ParseRecurringDates(QByteArrayView bytes);
// Each line encoded as Windows-1252 and ended by CR LF.
QByteArray FormatRecurringDates(const QStringList &lines);
// A missing file is an empty list; an unreadable one throws EFileError.
QStringList ReadRecurringDatesFile(const QString &path);
// Replaces the file whole and safely, or throws EFileError.
void WriteRecurringDatesFile(const QString &path, const QStringList &lines);

// An old DWRECUR.DAT line ("MMDD" and the text) as a list line.
QString ConvertOldRecurringLine(const QString &oldLine);
// Converts DWRECUR.DAT of folder dir (default: the writable program folder)
// once: every one of its lines, in file order, is added to DWRECUR.DAX
// (only lines the list already held are not added again), and the old file
// is deleted after the new one has been written. True when a conversion
// ran. Throws EFileError.
bool ConvertOldRecurringDates(const QString &dir = QString());
