#pragma once

// Small services shared by the windows of the application: the program
// folder and DW.ini, message boxes, help, the hourglass, printer checks,
// window placements, centring of dialogs and the preferences. The
// recurring-date routines are in app/Recurring.h.

#include "platform/AppDir.h"
#include "platform/FileError.h"
#include "platform/Hourglass.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Strings.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QIcon;
class QWidget;

// The program's version, shown by the About box and the configuration report.
inline const QString VersionText = QStringLiteral("3.2j");

// ---------------------------------------------------------------------------
// Program folder and preferences file

// The path of DW.ini (in the folder the program writes to, see platform/AppDir.h).
QString GetIniFileName();

// The program's icon (a calendar page, drawn at any size), the one its
// menu entry shows too.
QIcon ProgramIcon();
// The windows' icon: the program icon's picture at the sizes the window
// system is given (16, 32, 64 and 128 pixels), drawn when building.
QIcon WindowIcon();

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
// Moves r (keeping its size) so that it lies on that screen: horizontally
// first, then vertically; a left or top before the screen's ends one
// pixel inside it (at 1 on a screen at 0,0).
TRect KeepOnScreen(TRect r, const QRect &screen);
// Whether a stored placement is a rectangle no larger than the screen;
// one that is not (a damaged DW.ini) counts as none stored.
bool FitsOnScreen(const TRect &r, QSize screen);
// The geometry of every screen, the primary one first (a 1024 x 768 screen
// at 0,0 when the platform knows none).
QList<QRect> PlacementScreens();
// Of `screens`, the one that holds the largest part of r; the first when
// r lies on none of them.
QRect PlacementScreen(const TRect &r, const QList<QRect> &screens);

// A form without a stored placement is centred (CenterForm).
void RestoreWindowPlacement(QWidget *form, const QRect &over = QRect());
void SaveWindowPlacement(QWidget *form);
// Centres a form over the main window (the main window itself, and any
// form while the main window is maximised, on the screen). `over`, when
// given, stands for the main window's bounds.
void CenterForm(QWidget *form, const QRect &over = QRect());

// ---------------------------------------------------------------------------
// Preferences of the main window in DW.ini

// The font sizes the preferences keep, in points (those a font dialog offers).
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 1638;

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

// The shipped icon collection "MISC1.ICL", as spelled on disk.
QString DefaultIconFile();
TPreferences LoadPreferences(const TIniFile &ini);
TPreferences LoadPreferences(); // from GetIniFileName()
// Writes every key in one replacement of the file; throws EIniFileError.
void SavePreferences(const TPreferences &prefs, TIniFile &ini);
void SavePreferences(const TPreferences &prefs);
