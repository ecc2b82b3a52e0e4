#pragma once

// The narrow interfaces through which the main window's controller drives
// the calendar page, talks to the user, reaches the printer and the file
// system. The window plugs the real widgets and dialogs in; tests plug in
// fakes, so no modal dialog ever opens in a test.

#include <QImage>
#include <QString>

#include <functional>

class TBaseReport;

// Four page margins or unprintable widths, in inches (the page keeps its
// margins in single precision).
struct TSideInches {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What the main window needs of its calendar page.
class IMainPage {
public:
    virtual ~IMainPage() = default;

    virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
    virtual float Zoom() const = 0;
    virtual void SetZoom(float zoom) = 0;
    virtual void SetPaintSuppressed(bool on) = 0;
    virtual void SetChangeNoticesMuted(bool on) = 0;
    virtual void SetPrinting(bool on) = 0;
    virtual void Repaint() = 0;

    virtual bool HasDayCells() const = 0;
    virtual bool HasSuperText() const = 0;
    virtual void ClearAllCells() = 0;
    virtual void ClearObjects() = 0;
    virtual void SetUserTitle(const QString &title) = 0;
    // The settings of a new calendar of today's month.
    virtual void ResetToDefaults() = 0;
    // The page's own name of the month it shows, and the year.
    virtual QString MonthName() const = 0;
    virtual int Year() const = 0;
    virtual bool Landscape() const = 0;
    // A4 paper, else Letter.
    virtual bool A4() const { return false; }
    virtual TSideInches Margins() const = 0;
    // The kind of page its layout gives (month, small months, planner...).
    virtual int LayoutKind() const = 0;
    virtual int Month() const = 0;

    // Reads a document into the page; throws std::exception on a file that
    // cannot be read. Returns false when the day cells and settings were
    // read but some placed objects were not.
    virtual bool LoadFromFile(const QString &path) = 0;
    virtual void AttachObjects() = 0;
    // Writes the page as a document; throws std::exception on failure.
    virtual void SaveToFile(const QString &path) = 0;
    // Draws the page onto one report page at the offset in inches.
    virtual void PrintTo(TBaseReport &report, double xInch, double yInch) = 0;
    // The whole page at the current zoom, objects included.
    virtual QImage RenderToBitmap() = 0;
};

// Messages, questions and the busy cursor. (File dialogs come from the
// platform's file-dialog service.)
class IUserIo {
public:
    virtual ~IUserIo() = default;
    virtual void ShowInfo(const QString &text) = 0;
    virtual bool ConfirmYesNo(const QString &text, const QString &caption) = 0;
    virtual void ProcessEvents() {}
    virtual void BeginHourglass() {}
    virtual void EndHourglass() {}
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    virtual bool Exists(const QString &path) const = 0;
};

// The recent-files list as the document commands use it.
class IRecentFiles {
public:
    virtual ~IRecentFiles() = default;
    virtual void AddFile(const QString &path) = 0;
    // Throws std::exception when the preferences file cannot be written.
    virtual void SaveToIni() = 0;
};

// The printer behind the print commands.
class IPrintService {
public:
    virtual ~IPrintService() = default;
    // The printer set-up dialog; false when cancelled.
    virtual bool SetupDialog() = 0;
    // The paper and orientation of the page: the set-up dialog proposes
    // them and the printer prints on them, whatever queue was chosen.
    virtual void SetPage(bool a4, bool landscape) = 0;
    // The title of the print job, which also names the PDF file the
    // dialog proposes.
    virtual void SetJobName(const QString &) {}
    // The printer's unprintable width on each side, in inches.
    virtual TSideInches Unprintable() const = 0;
    // Copies chosen in the set-up dialog (1 when the printer keeps none).
    virtual int ChosenCopies() const = 0;
    // How many copies the driver can make by itself (1: none).
    virtual int DriverMaxCopies() const = 0;
    virtual void SetDriverCopies(int copies) = 0;
    // Runs the job, calling `draw` once with the report. Returns false and
    // sets `error` when the job could not be started or finished.
    virtual bool Run(const std::function<void(TBaseReport &)> &draw, QString *error) = 0;
};

// What the controller asks of the window around it.
class IMainHooks {
public:
    virtual ~IMainHooks() = default;
    // Writes the cell editor's text back into its cell and hides it.
    virtual void DoSaveRichtext() {}
    // Refreshes the commands' enabled and visible states.
    virtual void SetButtons() {}
    virtual void SetWindowCaption(const QString &) {}
    virtual void SetZoomCaption(const QString &) {}
    virtual void CheckFloaterStatus() {}
    // The properties dialog; true when it ended with OK.
    virtual bool RunProperties() { return false; }
    virtual void SetAutoScroll(bool) {}
    // The icon palette steps aside while a dialog runs.
    virtual void HidePaletteForDialog() {}
    virtual void RestorePaletteAfterDialog() {}
    virtual void SavePreferences() {}
};

// One run of the properties dialog on the page's settings.
class IPropertiesSession {
public:
    virtual ~IPropertiesSession() = default;
    // Sets the preview's zoom, tells the dialog what the document holds
    // and gives the preview the page's settings.
    virtual void Prepare(bool newDocument, bool pageShown) = 0;
    // Shows the dialog; true on OK.
    virtual bool Exec() = 0;
    virtual bool SameSettingsAsPage() const = 0;
    // The page takes the preview's settings.
    virtual void ApplyToPage() = 0;
};

// The in-place day-cell editor as its controller drives it.
class ICellEditorView {
public:
    virtual ~ICellEditorView() = default;
    // Lays the editor over cell `cell` with a copy of its text, shows it
    // and gives it the focus.
    virtual void PlaceOver(int cell, const QRect &bounds, int pageWidthTwips,
                           int pageHeightTwips, int zoomPercent) = 0;
    // The cell's document := a copy of the editor's text.
    virtual void StoreInto(int cell) = 0;
    virtual void HideEditor() = 0;
    virtual bool EditorVisible() const = 0;
    virtual bool EditorFocused() const = 0;
    // Raises the page's click-in-cell event for the next or previous cell
    // when that cell has room for text.
    virtual void FireNextCell(int cell) = 0;
    virtual void FirePreviousCell(int cell) = 0;
};
