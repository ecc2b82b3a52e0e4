/*
 * Carries out the commands of the calendar window: new, open, save, properties, zoom, print and
 * picture export, together with the store-and-hide cycle of the day-cell editor. Free functions
 * work out names, zoom steps, margins and geometry from plain values, and the controller puts the
 * results to work through the page, dialog, file, printer and window objects it is constructed
 * with, which must outlive it. CurrentFile (empty for an untitled document) and Modified are the
 * state the commands share, and the buttons and captions are refreshed from them. Commands that
 * read, write or rescale the page first have the open cell's text stored, then put zoom and
 * painting back when done.
 */
#include "app/Camainctl.h"

#include "platform/AtomicFile.h"
#include "platform/Dib.h"
#include "platform/FileDialog.h"
#include "platform/ImageLibrary.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"
#include "platform/SysUtils.h"

#include <QFileInfo>

#include <cmath>
#include <exception>

namespace {

const QString kProduct = QStringLiteral("Datewright");

// Runs a clean-up when the scope is left, also by an exception.
template <typename F> class TFinally {
public:
    explicit TFinally(F f) : m_f(std::move(f)) {}
    // A destructor is noexcept by default, so an exception leaving the clean-up would end the
    // program rather than reach a caller.
    ~TFinally() { m_f(); }
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    F m_f;
};

QString fileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

// Looks for text after the last dot of the file name: "May2024" has no suffix, while "May.v2" has
// one and gets no extension added.
bool hasSuffix(const QString &path) { return !QFileInfo(path).suffix().isEmpty(); }

QString errorText(const std::exception &e) { return QString::fromLocal8Bit(e.what()); }

// The document and picture dialogs: the extension is added by the caller,
// so that ".dwf" and ".DWF" both count as present.
TFileDialogRequest calendarFileDialog(const QString &title, const QString &folder,
                                      const QString &proposedName, const QString &filter)
{
    TFileDialogRequest request;
    request.Title = title;
    request.Folder = folder;
    request.ProposedName = proposedName;
    request.Filters = {filter};
    return request;
}

// The zoom a page goes back to after reading or writing a document at
// zoom 1. 100 % is 1.001 and must come back as 1.001: a page left at 1 puts
// objects a pixel away from where the next start (at 1.001) puts them.
float zoomToRestore(float zoom) { return (zoom < 0.1f || zoom > 1.1f) ? 1.0f : zoom; }

// A zoom step lands on the factors the stored percentages give (0.601,
// 0.701, ...), not a rounding error beside them: objects scaled to an exact
// half pixel would otherwise round the other way than after a restart.
float steppedZoom(float zoom, double step)
{
    // From 0.701 a step of -0.1 gives about 601.00000 after the multiplication, is rounded to 601
    // and comes back as 0.601.
    return static_cast<float>(std::round((double(zoom) + step) * 1000.0) / 1000.0);
}

}  // namespace

// --- zoom ------------------------------------------------------------------

float PercentToZoom(int percent)
{
    // Each band of ten percent maps to its lower end plus a thousandth: 75 gives 0.701. Anything
    // below 30 gives 0.201, and 100 or more gives 1.001. The thousandth makes the way back through
    // ZoomToPercent work: 0.7 in single precision is slightly below 0.7 and would read as 60,
    // whereas 0.701 reads as 70.
    if (percent < 30) return 0.201f;
    if (percent < 40) return 0.301f;
    if (percent < 50) return 0.401f;
    if (percent < 60) return 0.501f;
    if (percent < 70) return 0.601f;
    if (percent < 80) return 0.701f;
    if (percent < 90) return 0.801f;
    if (percent < 100) return 0.901f;
    return 1.001f;
}

int ZoomToPercent(float zoom)
{
    const double z = zoom;  // thresholds compared at full precision
    if (z < 0.3) return 20;
    if (z < 0.4) return 30;
    if (z < 0.5) return 40;
    if (z < 0.6) return 50;
    if (z < 0.7) return 60;
    if (z < 0.8) return 70;
    if (z < 0.9) return 80;
    if (z < 1.0) return 90;
    return 100;
}

QString ZoomCaptionText(float zoom)
{
    // The extra thousandth disappears in the rounding: 0.601 becomes 60.1 and shows as "60%".
    return QString::number(RoundHalfEven(double(zoom) * 100.0)) + QLatin1Char('%');
}

// --- captions and names ----------------------------------------------------

QString MainCaption(const QString &currentFile)
{
    if (currentFile.isEmpty()) return kProduct;
    return kProduct + QStringLiteral("  [") + fileNameOnly(currentFile) + QLatin1Char(']');
}

// A .DWF proposal keeps the current file name whole; another extension replaces just the last
// suffix, so "Plan.v2.dwf" with ".BMP" gives "Plan.v2.BMP". An empty `ext` gives the bare name, as
// used for the print job. Without a file the name is built from the month: September 2024 with
// ".JPG" gives "Sep2024.JPG".
QString ProposedFileName(const QString &currentFile, const QString &monthName, int year,
                         const QString &ext)
{
    if (!currentFile.isEmpty()) {
        const QFileInfo fi(currentFile);
        if (ext.compare(QStringLiteral(".DWF"), Qt::CaseInsensitive) == 0) return fi.fileName();
        return fi.completeBaseName() + ext;
    }
    return monthName.left(3) + QString::number(year) + ext;
}

// --- enabling of commands --------------------------------------------------

TButtonStates ComputeButtonStates(const TButtonInputs &in)
{
    TButtonStates s;
    const bool cells = in.PageShown && in.HasDayCells;
    s.FillRecurring = s.UserTitle = s.ClearAllCells = s.ShowHideIconTool = cells;
    s.Save = in.HasFile;
    s.ToolBar = in.PageShown && in.EditorFocused;
    s.SaveAs = s.Properties = s.PrintSetup = s.ZoomSpinner = in.PageShown;
    s.SaveAsBitmap = s.SaveAsJpg = in.PageShown;
    s.PrintCalendar = s.PrintButton = in.PageShown && in.PrintersAvailable;
    s.CancelChanges = in.PageShown && in.HasFile;
    // No file is needed here, because SaveButton() turns to SaveAs() for an untitled document.
    s.SaveButtonVisible = in.Modified;
    // Cancelling means reading the file again, so there must be one to go back to.
    s.CancelButtonVisible = in.Modified && in.HasFile;
    s.ShowHideIconCaption =
        in.PaletteVisible ? QStringLiteral("Hide Icon Tool") : QStringLiteral("Show Icon Tool");
    return s;
}

// --- printing --------------------------------------------------------------

TMarginCheck CheckMargins(const TSideInches &unprintable, const TSideInches &margins)
{
    // Whole hundredths, truncated, held in single precision as the margins are.
    auto hundredths = [](double width) {
        // An unprintable edge of 0.256 inch counts as 0.25: a margin of 0.25 passes and one of
        // 0.24 warns.
        return static_cast<float>(std::trunc(width * 100.0) * 0.01);
    };
    struct Side {
        double waste, margin;
        const char *name;
    };
    const Side sides[] = {{unprintable.Left, margins.Left, "Left"},
                          {unprintable.Top, margins.Top, "Top"},
                          {unprintable.Right, margins.Right, "Right"},
                          {unprintable.Bottom, margins.Bottom, "Bottom"}};
    QString lines;
    for (const Side &s : sides) {
        // Equality is accepted, since a margin that ends exactly at the printable area loses
        // nothing. Every side that fails adds its own line, in the order of the table above.
        if (hundredths(s.waste) > static_cast<float>(s.margin))
            lines += QStringLiteral("\r") + QLatin1String(s.name) +
                     QStringLiteral(" Margin is possibly outside of Printer printable area");
    }
    TMarginCheck r;
    if (lines.isEmpty()) return r;
    r.Warn = true;
    r.Text = QStringLiteral("Margin Warning:\r") + lines + QStringLiteral("\r\rPrint anyways?");
    return r;
}

TCopyPlan PlanCopies(int chosenCopies, int driverMaxCopies)
{
    // A count of zero or less means one copy. The repeats are done either all by the driver or all
    // by the page loop in PrintPages, and are not split: three copies on a driver that can do two
    // become three passes of the loop. One of the two counts is therefore 1, and their product is
    // the number wanted.
    const int n = chosenCopies > 0 ? chosenCopies : 1;
    if (driverMaxCopies >= n) return {n, 1};
    return {1, n};
}

// --- export and cell editor geometry --------------------------------------

QRect ExportCropRect(const QSize &full, const TSideInches &m, float zoom, int ppi)
{
    // Margins are truncated to whole pixels at the page's zoom: half an inch at 96 ppi and zoom
    // 0.601 is 28.848, so 28.
    auto px = [&](double inch) {
        return static_cast<int>(std::trunc(double(ppi) * double(inch) * double(zoom)));
    };
    const int left = px(m.Left), top = px(m.Top);
    // Right and bottom are measured back from the far edges: a picture 816 pixels wide with
    // 48-pixel margins keeps columns 48 to 767, a width of 720.
    const int right = full.width() - px(m.Right), bottom = full.height() - px(m.Bottom);
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QSize ExportPictureSize(const QRect &crop)
{
    // The picture is one pixel smaller than the crop each way, 719 for 720. A crop of one pixel or
    // less, as when the margins meet, gives an invalid size that SaveCalendarToBitmap treats as
    // nothing to write.
    const QSize s(crop.width() - 1, crop.height() - 1);
    if (s.width() <= 0 || s.height() <= 0) return {};
    return s;
}

int PixelsToTwips(int pixels, int ppi)
{
    // There are 1440 twips to the inch, so 100 pixels at 96 ppi are 1500 twips.
    return RoundHalfEven(double(pixels) / double(ppi) * 1440.0);
}

TCellEditorPlace PlaceCellEditor(const QPoint &pageTopLeft, int freeLeft, int freeTop,
                                 int freeRight, int freeBottom, float zoom, int ppi)
{
    TCellEditorPlace p;
    // Both edges belong to the free area, hence the added 1: edges 10 and 109 enclose 100 pixels.
    const int w = freeRight - freeLeft + 1;
    const int h = freeBottom - freeTop + 1;
    p.PageWidthTwips = PixelsToTwips(w, ppi);
    p.PageHeightTwips = PixelsToTwips(h, ppi);
    // Truncation relies on the thousandth in the zoom factors: 0.701 gives 70, but a plain
    // single-precision 0.7 would give 69.
    p.ZoomPercent = static_cast<int>(std::trunc(double(zoom) * 100.0));
    p.Bounds = QRect(pageTopLeft.x() + freeLeft + 1, pageTopLeft.y() + freeTop + 1, w, h);
    return p;
}

// --- the controller ---------------------------------------------------------

TMainController::TMainController(IMainPage &page, IUserIo &io, IFileSystem &fs,
                                 IRecentFiles &recent, IPrintService &printer,
                                 IMainHooks &hooks)
    : m_page(page), m_io(io), m_fs(fs), m_recent(recent), m_printer(printer), m_hooks(hooks)
{
}

void TMainController::SetModified(bool value)
{
    // The buttons are refreshed on a real change only. Callers that also change CurrentFile or the
    // page must call SetButtons themselves.
    if (value == Modified) return;
    Modified = value;
    m_hooks.SetButtons();
}

void TMainController::SetCaption()
{
    m_hooks.SetWindowCaption(MainCaption(CurrentFile));
    m_hooks.SetZoomCaption(ZoomCaptionText(m_page.Zoom()));
    m_io.ProcessEvents();
}

bool TMainController::CheckSaveNeeded()
{
    // Comes before the test of Modified so that the text still in the cell editor is part of what
    // is judged and saved.
    m_hooks.DoSaveRichtext();
    if (!Modified) return true;
    // True tells the caller it may go on. Answering No leaves Modified set, so if the user then
    // backs out of the next dialog the changes are still marked as unsaved.
    if (!m_io.ConfirmYesNo(QStringLiteral("Save changes?"), QStringLiteral("Save")))
        return true;  // the user chose to drop the changes
    const bool saved = CurrentFile.isEmpty() ? SaveAs() : SaveCalendarFile(CurrentFile);
    if (!saved) return false;  // keep the work and the window as they are
    SetModified(false);
    return true;
}

void TMainController::New()
{
    if (!CheckSaveNeeded()) return;
    m_io.BeginHourglass();
    m_hooks.DoSaveRichtext();
    m_io.EndHourglass();
    // Properties() hands this flag to the dialog's Prepare. It is reset right after the dialog, so
    // a later Properties command is not taken for a new document.
    NewDocument = true;
    const bool accepted = m_hooks.RunProperties();
    NewDocument = false;
    // Nothing has been cleared yet, so declining the dialog keeps the current document, its file
    // name and its modified mark.
    if (!accepted) return;
    SetModified(true);
    CurrentFile.clear();
    m_page.ClearAllCells();
    m_page.ClearObjects();
    m_page.SetShown(true);
    // SetModified(true) ran while CurrentFile was still set, or did nothing if the mark was
    // already on, so the buttons need this second look.
    m_hooks.SetButtons();
    // Set directly, because SetCaption() would show the bare product name for an empty
    // CurrentFile.
    m_hooks.SetWindowCaption(kProduct + QStringLiteral(" [untitled]"));
}

void TMainController::Open()
{
    m_hooks.DoSaveRichtext();
    if (!CheckSaveNeeded()) return;
    const QString path = FileDialogService().OpenFileName(
        calendarFileDialog(QStringLiteral("Open Calendar File"), DocumentsDir, QString(),
                           QStringLiteral("Calendar File (*.DWF *.dwf)")));
    if (path.isEmpty()) return;
    // suffix() returns the text without its dot, hence "DWF" here and ".DWF" where names are
    // built.
    if (QFileInfo(path).suffix().compare(QStringLiteral("DWF"), Qt::CaseInsensitive) != 0) {
        m_io.ShowInfo(QStringLiteral("Must be a Calendar file (*.DWF)"));
        return;
    }
    OpenCalendarFile(path);
}

void TMainController::OpenRecent(const QString &path)
{
    if (!CheckSaveNeeded()) return;
    OpenCalendarFile(path);
}

// Replaces the document without asking about unsaved changes, so callers settle that first. A
// missing file or a failed load leaves CurrentFile empty, and the page is then hidden.
void TMainController::OpenCalendarFile(const QString &pathArg)
{
    const QString path = pathArg;  // may be CurrentFile itself, which is cleared below
    m_page.SetPaintSuppressed(true);
    const float restore = zoomToRestore(m_page.Zoom());

    CurrentFile.clear();
    // Must come before the cells are cleared and loaded; stored later, the old document's text
    // would land in a day of the new one.
    m_hooks.DoSaveRichtext();

    bool loaded = false, objectsComplete = true;
    if (!m_fs.Exists(path)) {
        m_io.ShowInfo(QStringLiteral("File ") + path + QStringLiteral(" no longer exists"));
    } else {
        try {
            m_io.BeginHourglass();
            // Clearing and loading alter the page, which is no edit by the user. The notices stay
            // muted until the zoom is restored and the last repaint is through.
            m_page.SetChangeNoticesMuted(true);
            m_page.ClearAllCells();
            m_page.ClearObjects();
            m_page.SetUserTitle(QString());
            if (m_page.Zoom() != 1.0f) m_page.SetZoom(1.0f);
            // There are two grades of failure: an exception means no usable document, while false
            // means the calendar was read but some placed objects were not.
            objectsComplete = m_page.LoadFromFile(path);
            m_page.AttachObjects();
            m_io.EndHourglass();
            CurrentFile = path;
            loaded = true;
            m_hooks.SetWindowCaption(kProduct + QStringLiteral(" [") + fileNameOnly(path) +
                                     QLatin1Char(']'));
        } catch (const std::exception &) {
            CurrentFile.clear();
            m_page.ResetToDefaults();
            m_io.EndHourglass();
            m_io.ShowInfo(QStringLiteral("Unable to open ") + path + QStringLiteral(". Possibly ") +
                          QStringLiteral("\r") +
                          QStringLiteral("corrupted, possibly not a Calendar file"));
        }
    }
    // The list is written apart from the load: a preferences file that
    // cannot be written must not make a good document look corrupt.
    if (loaded) {
        addToRecent(path);
        if (!objectsComplete)
            m_io.ShowInfo(QStringLiteral("Some of the objects placed on ") + path +
                          QStringLiteral(" could not be read.\r\rThe calendar and the text of its "
                                         "days were opened."));
    }

    m_io.ProcessEvents();
    // CurrentFile tells here whether the load worked, as it is set again only after objects are
    // attached.
    m_page.SetShown(!CurrentFile.isEmpty());
    m_page.Repaint();
    SetModified(false);
    // Needed even after SetModified(false), which does nothing when the mark was already off
    // although the file has changed.
    m_hooks.SetButtons();
    m_hooks.CheckFloaterStatus();
    m_io.EndHourglass();
    SetCaption();

    // The page stands at 1 after a load. A remembered 0.701 or 1.001 is set again while painting
    // is still suppressed, so the intermediate size is not drawn.
    if (restore != 1.0f) {
        m_page.SetZoom(restore);
        SetCaption();  // the zoom caption must show the zoom the page is back at
    }
    m_page.SetPaintSuppressed(false);
    m_page.Repaint();
    m_io.ProcessEvents();
    m_page.SetChangeNoticesMuted(false);
}

void TMainController::addToRecent(const QString &path)
{
    // The document is already open or saved at this point, so a failure here is reported but not
    // passed on, and SaveAs still returns its own result.
    try {
        m_recent.AddFile(path);
        m_recent.SaveToIni();
    } catch (const std::exception &e) {
        m_io.ShowInfo(errorText(e) + QLatin1Char('.'));
    }
}

bool TMainController::SaveCalendarFile(const QString &pathArg)
{
    const QString path = pathArg;
    m_page.SetPaintSuppressed(true);
    const float remembered = zoomToRestore(m_page.Zoom());
    // The file is written with the page at zoom 1, whatever the screen shows; the remembered zoom
    // returns below on success and on failure alike.
    if (m_page.Zoom() != 1.0f) m_page.SetZoom(1.0f);
    bool ok = false;
    QString error;
    try {
        m_io.BeginHourglass();
        // The open cell's text has to reach the page before SaveToFile. Inside the try, a failure
        // to store it counts as a failed save.
        m_hooks.DoSaveRichtext();
        m_page.SaveToFile(path);
        m_io.EndHourglass();
        // Taken over only once the file is written: a failed Save As leaves the document with its
        // former name and still marked as modified.
        CurrentFile = path;
        SetModified(false);
        ok = true;
    } catch (const std::exception &e) {
        error = errorText(e);
        m_io.EndHourglass();
    }
    if (remembered != 1.0f) m_page.SetZoom(remembered);
    m_page.SetPaintSuppressed(false);
    m_page.Repaint();

    m_io.ProcessEvents();
    m_hooks.SetButtons();
    SetCaption();
    if (!ok) {
        QString text = QStringLiteral("Unable to save ") + path;
        if (!error.isEmpty()) text += QStringLiteral("\r\r") + error;
        m_io.ShowInfo(text);
    }
    return ok;
}

bool TMainController::Save()
{
    // An untitled document is refused without a dialog; SaveButton() is the entry that asks for a
    // name.
    if (CurrentFile.isEmpty()) return false;
    return SaveCalendarFile(CurrentFile);
}

bool TMainController::SaveButton()
{
    return CurrentFile.isEmpty() ? SaveAs() : Save();
}

bool TMainController::SaveAs()
{
    m_hooks.DoSaveRichtext();
    const QString proposed =
        ProposedFileName(CurrentFile, m_page.MonthName(), m_page.Year(), QStringLiteral(".DWF"));
    QString path = FileDialogService().SaveFileName(
        calendarFileDialog(QStringLiteral("Save Calendar File"), DocumentsDir, proposed,
                           QStringLiteral("Calendar File (*.DWF *.dwf)")));
    bool ok = false;
    if (!path.isEmpty()) {
        if (!hasSuffix(path)) path += QStringLiteral(".DWF");
        ok = SaveCalendarFile(path);
        if (ok) {
            SetModified(false);
            addToRecent(path);
        }
    }
    m_hooks.SetButtons();
    return ok;
}

void TMainController::CancelChanges()
{
    if (!m_io.ConfirmYesNo(QStringLiteral("Cancel all changes?"), QStringLiteral("CANCEL")))
        return;
    // Goes straight to the load, as OpenRecent() would first offer to save the very changes being
    // dropped.
    if (!CurrentFile.isEmpty()) OpenCalendarFile(CurrentFile);
    m_io.ProcessEvents();
    SetModified(false);
}

bool TMainController::Properties(IPropertiesSession &dialog)
{
    m_hooks.HidePaletteForDialog();
    // Taken before the dialog, because ApplyToPage overwrites them and the comparison below needs
    // the old values.
    const int month = m_page.Month(), year = m_page.Year();
    m_hooks.DoSaveRichtext();
    dialog.Prepare(NewDocument, m_page.IsShown());
    const bool ok = dialog.Exec();
    PropertiesAccepted = false;
    if (ok) {
        // Must be asked before ApplyToPage; afterwards the page would carry the dialog's settings
        // and the two would agree.
        if (!dialog.SameSettingsAsPage()) SetModified(true);
        PropertiesAccepted = true;
        const int kind = m_page.LayoutKind();
        dialog.ApplyToPage();
        // Text typed for one kind of page or one month does not belong to another.
        if (m_page.LayoutKind() != kind) m_page.ClearAllCells();
        // Going from March to April 2024 empties the days, and so does the same month of another
        // year. Layouts without day cells are left alone.
        if ((m_page.Month() != month || m_page.Year() != year) && m_page.HasDayCells())
            m_page.ClearAllCells();
    }
    NewDocument = false;
    m_page.Repaint();
    m_hooks.CheckFloaterStatus();
    m_hooks.RestorePaletteAfterDialog();
    m_hooks.SetButtons();
    m_hooks.SavePreferences();
    return ok;
}

bool TMainController::CloseQuery() { return CheckSaveNeeded(); }

// --- zoom ------------------------------------------------------------------

bool TMainController::ZoomOut()
{
    // ProcessEvents below can deliver another zoom command while this one is running; the flag
    // turns it away, and TFinally clears it on each way out.
    if (ZoomBusy) return false;
    ZoomBusy = true;
    TFinally done([this] { ZoomBusy = false; });
    const float zoom = m_page.Zoom();
    // 0.601 still passes, so the last step down is to 0.501, where the command stops.
    if (!(double(zoom) > 0.6)) return false;
    // The editor was placed for the old zoom, so its text is stored before the page changes size.
    m_hooks.DoSaveRichtext();
    const float next = steppedZoom(zoom, -0.1);
    m_io.ProcessEvents();
    m_page.SetZoom(next);
    SetCaption();
    return true;
}

bool TMainController::ZoomIn()
{
    if (ZoomBusy) return false;
    ZoomBusy = true;
    TFinally done([this] { ZoomBusy = false; });
    // 0.901 passes and steps to 1.001, which is refused the next time.
    if (!(double(m_page.Zoom()) <= 0.95)) return false;
    m_hooks.DoSaveRichtext();
    m_io.ProcessEvents();
    m_page.SetZoom(steppedZoom(m_page.Zoom(), 0.1));
    SetCaption();
    return true;
}

// --- printing --------------------------------------------------------------

bool TMainController::CheckPrinterMargins()
{
    const TMarginCheck check = CheckMargins(m_printer.Unprintable(), m_page.Margins());
    if (!check.Warn) return true;
    return m_io.ConfirmYesNo(check.Text, QStringLiteral("Margin Warning"));
}

void TMainController::proposePage()
{
    m_printer.SetPage(m_page.A4(), m_page.Landscape());
    // Named as Save As would name the document, without the extension.
    m_printer.SetJobName(ProposedFileName(CurrentFile, m_page.MonthName(), m_page.Year(), QString()));
}

void TMainController::PrintSetup()
{
    proposePage();
    m_printer.SetupDialog();
}

void TMainController::Print()
{
    // PrintPages sets this once it starts drawing, so the closing message appears only if the job
    // got that far.
    PrintDone = false;
    const bool wasModified = Modified;
    // Whatever happens below, printing leaves the modified mark as it was.
    TFinally restoreMark([&] { SetModified(wasModified); });

    bool jobOk = true;
    QString error;
    try {
        proposePage();
        if (!m_printer.SetupDialog()) return;
        // A queue chosen in the dialog brings its own default paper: the
        // page is printed on the paper it was laid out for.
        proposePage();
        if (!CheckPrinterMargins()) return;
        const TCopyPlan plan = PlanCopies(m_printer.ChosenCopies(), m_printer.DriverMaxCopies());
        // Must be set before Run, since PrintPages reads it when the report calls back.
        CopiesToPrint = plan.CopiesToPrint;
        m_printer.SetDriverCopies(plan.DriverCopies);
        jobOk = m_printer.Run([this](TBaseReport &report) { PrintPages(report); }, &error);
    } catch (const std::exception &e) {
        jobOk = false;
        error = errorText(e);
    }
    if (!jobOk) {
        QString text = QStringLiteral("Unable to print the calendar.");
        if (!error.isEmpty()) text += QStringLiteral("\r\r") + error;
        m_io.ShowInfo(text);
        return;
    }
    if (!PrintDone) return;
    if (m_page.HasSuperText())
        m_io.ShowInfo(QStringLiteral(
            "Print job completed and sent to printer!\r\rNote: this design contains complex "
            "shapes or text.\rPlease be patient while the printer produces its\routput..."));
    else
        m_io.ShowInfo(QStringLiteral("Print job completed and sent to printer!"));
}

void TMainController::PrintPages(TBaseReport &report)
{
    m_hooks.DoSaveRichtext();
    m_page.SetPaintSuppressed(true);
    float zoom = m_page.Zoom();
    // Runs also when PrintTo throws. The zoom goes back before painting is allowed again, so the
    // print size does not flash up on the screen.
    TFinally cleanup([&] {
        m_io.EndHourglass();
        if (m_page.Zoom() != zoom) m_page.SetZoom(zoom);
        m_hooks.SetAutoScroll(true);
        m_page.SetPaintSuppressed(false);
        if (zoom != 1.0f) m_page.Repaint();
        m_page.SetPrinting(false);
        // Drops any mark left by the zoom changes and drawing; Print() then puts back the value
        // from before the job.
        SetModified(false);
    });
    SetModified(false);
    m_page.SetPrinting(true);
    PrintDone = true;
    m_io.BeginHourglass();
    m_hooks.SetAutoScroll(false);
    m_page.SetZoom(1.0f);
    // Pages are separated, not ended, by NewPage: three copies make two calls, so no blank sheet
    // follows the last.
    for (int i = 1; i <= CopiesToPrint; ++i) {
        m_page.PrintTo(report, 0, 0);
        if (i < CopiesToPrint) report.NewPage();
    }
}

// --- export ----------------------------------------------------------------

bool TMainController::SaveCalendarToBitmap(const QString &path, bool asJpeg)
{
    m_io.BeginHourglass();
    m_page.Repaint();
    m_io.ProcessEvents();
    bool written = false;
    try {
        const QImage full = m_page.RenderToBitmap();
        const QRect r =
            ExportCropRect(full.size(), m_page.Margins(), m_page.Zoom(), ScreenPixelsPerInch());
        const QSize size = ExportPictureSize(r);
        // A null rendering or margins that leave no area end as "not written", without touching
        // the file at `path`.
        if (!full.isNull() && !size.isEmpty()) {
            const QImage crop =
                full.copy(r).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QByteArray bytes = asJpeg ? EncodeJpeg(crop, 80) : EncodeBmpFile(crop);
            written = !bytes.isEmpty() && WriteFileAtomically(path, bytes);
        }
    } catch (const std::exception &) {
        written = false;  // told below, with the reasons it may have
    }
    m_page.SetPaintSuppressed(false);
    m_page.Repaint();
    m_io.EndHourglass();
    m_io.ProcessEvents();
    m_hooks.SetButtons();
    SetCaption();
    return written;
}

void TMainController::ExportPicture(bool asJpeg)
{
    const QString ext = asJpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP");
    const QString proposed = ProposedFileName(CurrentFile, m_page.MonthName(), m_page.Year(), ext);
    const QString filter = asJpeg ? QStringLiteral("JPG File (*.JPG *.jpg)")
                                  : QStringLiteral("Bitmap File (*.BMP *.bmp)");
    QString path = FileDialogService().SaveFileName(
        calendarFileDialog(QStringLiteral("Save Calendar As Bitmap"), DocumentsDir, proposed, filter));
    if (path.isEmpty()) return;
    // Completes a name typed without a suffix, so "May" becomes "May.JPG". The format itself
    // follows `asJpeg`, not the name.
    if (!hasSuffix(path)) path += ext;
    if (SaveCalendarToBitmap(path, asJpeg)) {
        m_io.ShowInfo(QStringLiteral("Saved as ") + path +
                      QStringLiteral("\r\rNote: the calendar has been saved at its\rcurrent "
                                     "magnification level of ") +
                      ZoomCaptionText(m_page.Zoom()));
    } else {
        m_io.ShowInfo(QStringLiteral("Unable to save ") + path +
                      QStringLiteral("\r\rPossible reasons include:\r -Not enough available "
                                     "memory\r -Not enough disk space\r -Invalid file name"));
    }
}

// --- the day-cell editor ----------------------------------------------------

void TCellEditController::CellClicked(int cell, const QPoint &pageTopLeft, int freeLeft,
                                      int freeTop, int freeRight, int freeBottom, float zoom)
{
    CurrentCell = cell;
    EditorActive = false;  // filling the editor is no change of the document
    // Stores the previous cell while EditedCell still names it; after the next line its text would
    // go into the cell just clicked.
    DoSaveRichtext();
    EditedCell = cell;
    EditorShown = true;
    const TCellEditorPlace p = PlaceCellEditor(pageTopLeft, freeLeft, freeTop, freeRight,
                                               freeBottom, zoom, ScreenPixelsPerInch());
    m_view.PlaceOver(cell, p.Bounds, p.PageWidthTwips, p.PageHeightTwips, p.ZoomPercent);
    EditorActive = true;
}

void TCellEditController::DoSaveRichtext()
{
    // Cell 0 means none. Since EditorShown is cleared at the end, repeated calls do nothing until
    // another cell is clicked.
    if (!EditorShown || EditedCell == 0) return;
    m_view.StoreInto(EditedCell);
    m_view.HideEditor();
    EditorShown = false;
}

void TCellEditController::EditorChanged()
{
    // Filling the editor from CellClicked also raises changes; EditorActive is off for that time,
    // so just opening a cell does not mark the document.
    if (EditorActive) m_setModified(true);
}

bool TCellEditController::TabKey(bool shift)
{
    // False tells the caller that the key was not used here. With the editor visible and focused,
    // the move starts from CurrentCell, the last cell clicked.
    if (!m_view.EditorVisible() || !m_view.EditorFocused()) return false;
    if (shift)
        m_view.FirePreviousCell(CurrentCell);
    else
        m_view.FireNextCell(CurrentCell);
    return true;
}
