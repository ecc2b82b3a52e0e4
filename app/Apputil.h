#pragma once

// Small services shared by the windows of the application: the program
// folder and DW.ini, message boxes, help, the hourglass, printer checks,
// window placements, centring of dialogs, the preferences, and the
// recurring-date routines (formulas, list file, Easter).

#include "platform/AppDir.h"
#include "platform/FileError.h"
#include "platform/Hourglass.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Strings.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;
class TCanvas;

// ---------------------------------------------------------------------------
// Program folder and preferences file

// The path of DW.ini (in the writable program folder, see platform/AppDir.h).
QString GetIniFileName();

// ---------------------------------------------------------------------------
// Messages (through the replaceable MessageService(); texts are never cut)

int ShowMessageBox(const QString &text, const QString &caption, int flags);
// Yes/No with the question icon; true for Yes.
bool ConfirmYesNo(const QString &text, const QString &caption);
// An OK box with the information icon, captioned "Information".
void ShowInfo(const QString &text);

// ---------------------------------------------------------------------------
// Help

void ShowHelpContext(int context);
void ShowHelpContents();

// Context numbers of the main window's help commands.
enum : int {
    HelpTechnicalSupport = 1015,
    HelpFrequentlyAskedQuestions = 911,
};

// ---------------------------------------------------------------------------
// Printers

bool HasDefaultPrinter();
// Tells the user when there is no printer or no default printer.
bool CheckPrinters();

// ---------------------------------------------------------------------------
// Windows

// The main window, for centring dialogs over it (set by the main window).
void SetMainForm(QWidget *form);
QWidget *MainForm();

// The class name a form's placement is stored under: its meta-object's
// class name.
QString FormClassName(const QWidget *form);
// "<class>_Placement", with the pixels per inch appended above 96.
QString PlacementSection(const QString &className, int ppi);
// Moves r (keeping its size) so that it lies on a screen of that size:
// horizontally first, then vertically; a negative left or top ends at 1.
TRect KeepOnScreen(TRect r, QSize screen);
// The size of the screen windows are placed on.
QSize PlacementScreenSize();

void RestoreWindowPlacement(QWidget *form);
void SaveWindowPlacement(QWidget *form);
void CenterForm(QWidget *form);

// ---------------------------------------------------------------------------
// Preferences of the main window in DW.ini

struct TPreferences
{
    int MainZoomPercent = 60;
    int PropZoomPercent = 30;
    QString DefaultFontName = QStringLiteral("Arial");
    int DefaultFontSize = 10;
    bool DefaultFontBold = false;
    bool DefaultFontItalic = false;
    bool DefaultFontUnderline = false;
    bool DefaultFontStrikeout = false;
    TColor DefaultFontColor = 0;
    QString IconFile; // DefaultIconFile() when not stored
    bool ShowIconPalette = true;
    bool HintsOn = true;

    // The day-cell editor's default font as a font, and back.
    TFont DefaultFont() const;
    void SetDefaultFont(const TFont &font);
};

// The program folder's icon collection "MISC1.ICL", as spelled on disk.
QString DefaultIconFile();
TPreferences LoadPreferences(const TIniFile &ini);
TPreferences LoadPreferences(); // from GetIniFileName()
// Writes every key in one replacement of the file; throws EIniFileError.
void SavePreferences(const TPreferences &prefs, TIniFile &ini);
void SavePreferences(const TPreferences &prefs);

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
// formula, days-of-week lines and other kinds are offered; dated kinds only
// when they can fall in the month; out-of-range formulas never.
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
// once: its lines are added to DWRECUR.DAX (lines already there, compared
// ignoring case, are not doubled), and the old file is deleted after the new
// one has been written. True when a conversion ran. Throws EFileError.
bool ConvertOldRecurringDates(const QString &dir = QString());
