#pragma once

// The rules behind the main window: the document commands with the save
// question, the modified mark and the caption, the zoom steps, printing
// with the margin check and copies, and the picture export. The window
// (Camain) owns one TMainController and routes its commands into it.

#include "app/Mainports.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// --- zoom ------------------------------------------------------------------

// A stored percentage as a factor, with 0.001 added so that truncating
// factor x 100 gives the percentage back (60 -> 0.601).
float PercentToZoom(int percent);
// A factor as one of the stored percentages 20, 30, ... 100.
int ZoomToPercent(float zoom);
// The zoom as the window shows it: "60%".
QString ZoomCaptionText(float zoom);

// --- captions and names ----------------------------------------------------

// "Datewright", and "  [name]" when a file is open.
QString MainCaption(const QString &currentFile);
// The name the save and export dialogs propose: the open file's name with
// `ext` (".DWF", ".BMP", ".JPG"), else the month's first three letters, the
// year and `ext`.
QString ProposedFileName(const QString &currentFile, const QString &monthName, int year,
                         const QString &ext);

// --- enabling of commands --------------------------------------------------

struct TButtonInputs {
    bool PageShown = false;
    bool HasDayCells = false;
    bool HasFile = false;
    bool Modified = false;
    bool EditorFocused = false;
    bool PrintersAvailable = false;
    bool PaletteVisible = false;
};

struct TButtonStates {
    bool FillRecurring = false, UserTitle = false, ClearAllCells = false, ShowHideIconTool = false;
    bool Save = false;
    bool ToolBar = false;
    bool SaveAs = false, Properties = false, PrintSetup = false, ZoomSpinner = false;
    bool SaveAsBitmap = false, SaveAsJpg = false;
    bool PrintCalendar = false, PrintButton = false;
    bool CancelChanges = false;
    bool SaveButtonVisible = false, CancelButtonVisible = false;
    QString ShowHideIconCaption;
};

TButtonStates ComputeButtonStates(const TButtonInputs &in);

// --- printing --------------------------------------------------------------

struct TMarginCheck {
    bool Warn = false;
    QString Text;  // the question when Warn
};
// Compares the printer's unprintable widths with the page's margins.
TMarginCheck CheckMargins(const TSideInches &unprintable, const TSideInches &margins);

struct TCopyPlan {
    int DriverCopies = 1;   // copies the driver is asked to make
    int CopiesToPrint = 1;  // times the page is drawn
};
TCopyPlan PlanCopies(int chosenCopies, int driverMaxCopies);

// --- export and cell editor geometry --------------------------------------

// The part of the rendered page inside its margins, and the size of the
// picture made of it (one pixel less each way). The size is empty when the
// margins leave nothing.
QRect ExportCropRect(const QSize &full, const TSideInches &margins, float zoom, int ppi);
QSize ExportPictureSize(const QRect &crop);

// A length in pixels as twips of the rich-text page (ties to even).
int PixelsToTwips(int pixels, int ppi);

// Where the in-place editor goes over a day cell: its bounds in the scroll
// box, its page in twips (margins 0) and its zoom in percent.
struct TCellEditorPlace {
    QRect Bounds;
    int PageWidthTwips = 0, PageHeightTwips = 0;
    int ZoomPercent = 100;
};
// `freeLeft` .. `freeBottom` is the cell's free text rectangle in page
// pixels at the current zoom; `pageTopLeft` the page's place in the box.
TCellEditorPlace PlaceCellEditor(const QPoint &pageTopLeft, int freeLeft, int freeTop,
                                 int freeRight, int freeBottom, float zoom, int ppi);

// --- the controller ---------------------------------------------------------

class TMainController {
public:
    TMainController(IMainPage &page, IUserIo &io, IFileSystem &fs, IRecentFiles &recent,
                    IPrintService &printer, IMainHooks &hooks);

    // Where the file dialogs start (GetDocumentsDir()).
    QString DocumentsDir;

    QString CurrentFile;
    bool Modified = false;
    bool NewDocument = false;
    bool PrintersAvailable = false;
    bool PrintDone = false;
    bool ZoomBusy = false;
    int CopiesToPrint = 1;

    void SetModified(bool value);
    // The window caption and the zoom caption.
    void SetCaption();

    // Offers to save modified work. False when the user wanted it saved and
    // that failed or was cancelled: the asking command must not go on.
    bool CheckSaveNeeded();
    void New();
    void Open();
    // A click on a recent file; the save question comes first, as for Open.
    void OpenRecent(const QString &path);
    void OpenCalendarFile(const QString &path);
    // False when the write failed (the user has been told).
    bool SaveCalendarFile(const QString &path);
    bool Save();
    // The Save button: Save when the document has a file, else Save As.
    bool SaveButton();
    bool SaveAs();
    void CancelChanges();
    // The properties dialog; true when it ended with OK.
    bool Properties(IPropertiesSession &dialog);
    bool PropertiesAccepted = false;
    // Closing: true when the window may close.
    bool CloseQuery();

    // Zoom steps; false when refused.
    bool ZoomIn();
    bool ZoomOut();

    void Print();
    void PrintSetup();
    bool CheckPrinterMargins();
    // The report printer's callback: draws the page CopiesToPrint times.
    void PrintPages(TBaseReport &report);

    // Renders the page without its margins into `path`; true only when the
    // picture was written.
    bool SaveCalendarToBitmap(const QString &path, bool asJpeg);
    void ExportPicture(bool asJpeg);

private:
    void addToRecent(const QString &path);
    // The printer takes the page's paper and orientation, and the
    // document's name as the job's title.
    void proposePage();

    IMainPage &m_page;
    IUserIo &m_io;
    IFileSystem &m_fs;
    IRecentFiles &m_recent;
    IPrintService &m_printer;
    IMainHooks &m_hooks;
};

// The one rich-text editor laid over the day cell being edited; the cell's
// own document changes only when the text is written back.
class TCellEditController {
public:
    TCellEditController(ICellEditorView &view, std::function<void(bool)> setModified)
        : m_view(view), m_setModified(std::move(setModified))
    {
    }

    bool EditorShown = false;
    bool EditorActive = false;
    int CurrentCell = 0;  // 1..42, 0 for none
    int EditedCell = 0;

    // The page's click-in-cell event: rFree in page pixels at `zoom`.
    void CellClicked(int cell, const QPoint &pageTopLeft, int freeLeft, int freeTop,
                     int freeRight, int freeBottom, float zoom);
    // Writes the editor's text back into its cell and hides it.
    void DoSaveRichtext();
    // Any change in the editor.
    void EditorChanged();
    // Tab and Shift+Tab; true when the key belongs to the editor (it never
    // reaches the text then).
    bool TabKey(bool shift);

private:
    ICellEditorView &m_view;
    std::function<void(bool)> m_setModified;
};
