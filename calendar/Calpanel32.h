#pragma once

#include "calendar/Calrender.h"
#include "framework/Kbasepnl.h"
#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "platform/TPicture.h"
#include "platform/WPRichText.h"
#include "platform/WPRtfStorage.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class TCalendarPanel32;

// The calendar page's event for a click in a day cell: the page's canvas
// (its font is the cell font at the zoom), the cell's whole and free
// rectangles, its index 1..42, its day number and the cell's document
// (the receiver may keep the pointer; assigning another one to the
// parameter leaves the page's cell as it is).
using TClickedInCellEvent = std::function<void(TCanvas &canvas, TRect rTotal, TRect rFree,
                                               int iCell, int iDay, TWPRtfStorage *&rtfstorage)>;
using TPageNotifyEvent = std::function<void(TCalendarPanel32 *sender)>;

// How a drawing tool makes its page object; each page-object class
// registers one for its tool with RegisterPageObjectKind.
struct TPageObjectKind {
    // A new object owned by `owner`, set up as it must be before the page
    // adopts it (a label copies the page's own font, for instance).
    std::function<TKGraphicControl *(QObject *owner, TCalendarPanel32 &page)> Create;
    // Settings made once the page holds the object (border, transparency).
    std::function<void(TKGraphicControl *object)> AfterAdd;
    // The first edit step (the object's dialog); may be empty.
    std::function<void(TKGraphicControl *object)> FirstEdit;
};
void RegisterPageObjectKind(TLPanelState tool, TPageObjectKind kind);
void UnregisterPageObjectKind(TLPanelState tool);
const TPageObjectKind *FindPageObjectKind(TLPanelState tool);

// What a document read could not take in: the settings, cells and title
// were read whole, but the list of page objects ended in an error. The
// objects read before it stay on the page.
struct TDocumentLoadResult {
    bool ObjectsComplete = true;
    QString ObjectError;
    int ObjectsRead = 0;
};

struct TMiniMonth {
    int Month = 1;
    int Year = 1997;
};

// The calendar page: one printed page of a calendar document, with its
// settings, its geometry in screen pixels at 100 % and its drawing.
class TCalendarPanel32 : public TKBasePanel {
    Q_OBJECT
public:
    explicit TCalendarPanel32(QWidget *parent = nullptr);
    ~TCalendarPanel32() override;

    // --- settings -------------------------------------------------------
    TCalendarOrientation CalendarOrientation() const { return m_calendarOrientation; }
    void SetCalendarOrientation(TCalendarOrientation value);
    TCalendarLayout CalendarLayout() const { return m_calendarLayout; }
    void SetCalendarLayout(TCalendarLayout value);
    TCalendarLineLayout CalendarLineLayout() const { return m_calendarLineLayout; }
    void SetCalendarLineLayout(TCalendarLineLayout value);
    TMiniCalendarLineLayout MiniCalendarLineLayout() const { return m_miniCalendarLineLayout; }
    void SetMiniCalendarLineLayout(TMiniCalendarLineLayout value);

    TColor TitleBGColor() const { return m_titleBGColor; }
    void SetTitleBGColor(TColor value);
    TColor HeadersBGColor() const { return m_headersBGColor; }
    void SetHeadersBGColor(TColor value);
    TColor MiniHeadersBGColor() const { return m_miniHeadersBGColor; }
    void SetMiniHeadersBGColor(TColor value);
    TColor MiniCalBGColor() const { return m_miniCalBGColor; }
    void SetMiniCalBGColor(TColor value);

    // The page's own fonts; changing one repaints the page. The writers
    // copy the given font (nullptr does nothing).
    TFont &TitleFont() { return m_titleFont; }
    TFont &HeadersFont() { return m_headersFont; }
    TFont &CellFont() { return m_cellFont; }
    TFont &MiniTitleFont() { return m_miniTitleFont; }
    TFont &MiniHeadersFont() { return m_miniHeadersFont; }
    TFont &MiniCellFont() { return m_miniCellFont; }
    const TFont &TitleFont() const { return m_titleFont; }
    const TFont &HeadersFont() const { return m_headersFont; }
    const TFont &CellFont() const { return m_cellFont; }
    const TFont &MiniTitleFont() const { return m_miniTitleFont; }
    const TFont &MiniHeadersFont() const { return m_miniHeadersFont; }
    const TFont &MiniCellFont() const { return m_miniCellFont; }
    void SetTitleFont(const TFont *font);
    void SetHeadersFont(const TFont *font);
    void SetCellFont(const TFont *font);
    void SetMiniTitleFont(const TFont *font);
    void SetMiniHeadersFont(const TFont *font);
    void SetMiniCellFont(const TFont *font);

    float LeftMarginInch() const { return m_leftMarginInch; }
    float TopMarginInch() const { return m_topMarginInch; }
    float RightMarginInch() const { return m_rightMarginInch; }
    float BottomMarginInch() const { return m_bottomMarginInch; }
    void SetLeftMarginInch(float value);
    void SetTopMarginInch(float value);
    void SetRightMarginInch(float value);
    void SetBottomMarginInch(float value);

    TCalBorderStyle CalendarBorder() const { return m_calendarBorder; }
    TCalBorderStyle HeadersBorder() const { return m_headersBorder; }
    TCalBorderStyle CellBorder() const { return m_cellBorder; }
    TCalBorderStyle MiniCalBorder() const { return m_miniCalBorder; }
    TCalBorderStyle MiniHeadersBorder() const { return m_miniHeadersBorder; }
    TCalBorderStyle MiniCellBorder() const { return m_miniCellBorder; }
    void SetCalendarBorder(TCalBorderStyle value);
    void SetHeadersBorder(TCalBorderStyle value);
    void SetCellBorder(TCalBorderStyle value);
    void SetMiniCalBorder(TCalBorderStyle value);
    void SetMiniHeadersBorder(TCalBorderStyle value);
    void SetMiniCellBorder(TCalBorderStyle value);

    bool MiniShowYear() const { return m_miniShowYear; }
    void SetMiniShowYear(bool value);
    bool TitleShowYear() const { return m_titleShowYear; }
    void SetTitleShowYear(bool value);
    TCalHeadersStyle HeadersStyle() const { return m_headersStyle; }
    void SetHeadersStyle(TCalHeadersStyle value);
    TCalHeadersStyle MiniHeadersStyle() const { return m_miniHeadersStyle; }
    void SetMiniHeadersStyle(TCalHeadersStyle value);
    TCalendarNumberPosition NumberPosition() const { return m_numberPosition; }
    void SetNumberPosition(TCalendarNumberPosition value);

    // The shown date. Month is kept in 1..12, year in 1..9999 and the day
    // in 0..days of the month (0 = not chosen; planners then start on the 1st).
    int MainCalDay() const { return m_mainCalDay; }
    int MainCalMonth() const { return m_mainCalMonth; }
    int MainCalYear() const { return m_mainCalYear; }
    void SetMainCalDay(int value);
    void SetMainCalMonth(int value);
    void SetMainCalYear(int value);
    // 1 = weeks begin on Sunday, any other value on Monday.
    int StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(int value);

    QString UserTitle() const { return m_userTitle; }
    void SetUserTitle(const QString &value);
    TLPanelState PanelState() const { return m_panelState; }
    void SetPanelState(TLPanelState value);
    QString WMFBorderFile() const { return m_wmfBorderFile; }
    void SetWMFBorderFile(const QString &name);

    // 0 = Letter (8.5 x 11 in), 1 = A4 (8.27 x 11.69 in).
    uint8_t PaperSize() const { return m_paperSize; }
    void SetPaperSize(uint8_t value);
    TDateTime StartTime() const { return m_startTime; }
    void SetStartTime(TDateTime value);

    // 1 = January; 1 = Sunday. Indexes out of range read empty and write nothing.
    QString GetMonthName(int index) const;
    void SetMonthName(int index, const QString &text);
    QString GetDayName(int index) const;
    void SetDayName(int index, const QString &text);

    void SetMiniFontSizes(int size);
    void ResetToDefaults();
    void AssignSettings(const TCalendarPanel32 &source);
    bool SameSettings(const TCalendarPanel32 &other) const;
    // Name, style, colour and size.
    static bool SameFont(const TFont &a, const TFont &b);
    // 0 month pages, 1 pages of small months, 2 week, 3 two weeks, 4 day 10, 5 day 15.
    int LayoutKind() const;

    // --- geometry -------------------------------------------------------
    int InchesToPixels(float inches) const;
    void ComputePageSize();
    static void AddMonths(int &month, int &year, int n);
    void LayoutMiniGrid(int rows, int columns, int firstIndex, int lastIndex, const TRect &area);
    void RecalcLayout(bool resetMiniFonts);

    int PageWidth = 0;
    int PageHeight = 0;
    TRect MarginRect;
    TRect MainCalendarRect;
    std::array<TRect, 61> MiniRects{};       // 1..60
    std::array<TMiniMonth, 61> MiniMonths{}; // 1..60
    int MiniCount = 0;
    bool ShowMonthCalendar = true;
    bool ShowMiniCalendars = false;
    bool IsPlanner = false;

    // --- day cells ------------------------------------------------------
    static constexpr int CellCount = 42;
    // The cell's document, nullptr for an index outside 1..42.
    TWPRtfStorage *CellStorage(int index) const;
    TWPRtfStorage *EmptyCell() const { return m_emptyCell; }
    bool IsPointInCell(int x, int y) const;
    // First cell 1..42 whose rTotal holds the point; 0 when none.
    int CellAtPoint(int x, int y) const;
    void FireCellEventAt(int x, int y);
    void FireCellEvent(int index);
    void FirePreviousCellEvent(int index);
    void FireNextCellEvent(int index);
    // The live content object of the cell's document; nullptr out of range.
    TWPRTFTextIo *GetCellRtf(int index);
    void SetCellRtf(int index, const TWPRTFTextIo &source);
    int CellDay(int index) const;
    // First cell showing `day` (0: the first without a day); -1 when none.
    int CellOfDay(int day) const;
    // The date cell `index` shows in the most recent drawing: a day of the
    // page's month, or of the span of a week planner (which may run into the
    // next month); invalid for a cell without a day.
    QDate CellDate(int index) const;
    // First cell showing `date`; -1 when the page does not show it.
    int CellOfDate(const QDate &date) const;
    void ClearAllCells();
    bool HasCellContents() const;
    bool HasDayCells() const;
    bool HasSuperText() const;
    bool HasObjects() const;

    TClickedInCellEvent ClickedInCellEvent;
    TPageNotifyEvent OnClickedHeader;
    TPageNotifyEvent OnClickedDaysArea;
    TPageNotifyEvent OnClick;
    // The click routing of a left-button release at (x, y) on the page.
    void Click(int x, int y);
    bool IsCreatingObject() const { return CreatingObject; }
    void CreateObjectInRect(const TRect &rect) override;

    // The page canvas handed to ClickedInCellEvent.
    TCanvas &PageCanvas() { return *m_pageCanvas; }

    // --- files ----------------------------------------------------------
    // Writes a version-4 document through a temporary file; throws
    // std::exception (EStreamError) and leaves any earlier file intact.
    void SaveToFile(const QString &fileName);
    void SaveStyleSheet(const QString &fileName);
    // Reads a document; the page changes only when the file was read whole
    // up to its object list. Objects are created with `owner` (the page's
    // owner when nullptr) and the page as parent. Throws std::exception
    // (EStreamError, EConvertError) with the page untouched. Returns false
    // when some page objects could not be read (the others are kept).
    bool LoadFromFile(const QString &fileName, QObject *owner = nullptr);
    TDocumentLoadResult LoadFromFileEx(const QString &fileName, QObject *owner = nullptr);
    // Reads a style sheet into the settings (no relayout); throws with the
    // settings untouched.
    void LoadStyleSheet(const QString &fileName);

    // --- drawing --------------------------------------------------------
    // The renderer's records of the most recent screen drawing; the hit
    // tests use them.
    TCalendarAttributes MainAttributes;
    TCalendarAttributes MiniAttributes;
    // The records of the most recent printing, in device pixels.
    TCalendarAttributes PrintMainAttributes;
    TCalendarAttributes PrintMiniAttributes;
    TRect CellPrintRect;
    TWPRichText *CellPainter() const { return m_cellPainter; }
    // The loaded border picture, nullptr when none is held.
    const TGraphic *BorderMetafile() const { return m_borderMetafile.get(); }
    // A border is named and its picture is held: it is drawn, and the
    // calendar stands 0.47 inch inside the margins.
    bool BorderDrawn() const;

    // The whole page at the current zoom, as the screen shows it.
    QImage RenderToBitmap();
    // Draws the page's calendar parts into `image` (the page at the zoom).
    void DrawPage(QImage &image);
    void PaintMonth(QImage &bitmap);
    void PaintWeek(QImage &bitmap, int days);
    void PaintDay(QImage &bitmap, int hours, TDateTime startTime);
    void PaintMiniCalendars(QImage &bitmap);

    // The page onto a report with its top-left corner at (xInch, yInch).
    void PrintTo(TBaseReport &report, double xInch, double yInch);
    void PrintMonth(TBaseReport &report);
    void PrintWeek(TBaseReport &report, int days);
    void PrintDay(TBaseReport &report, int hours, TDateTime startTime);
    void PrintMiniCalendars(TBaseReport &report);

    // The picture of a border name for an orientation: the first folder
    // "Borders" holding it, the user's own before the shipped one; empty
    // when none does.
    static QString BorderFile(const QString &name, TCalendarOrientation orientation);
    // A border name is a bare file name: no folder parts, no "..".
    static bool IsBareBorderName(const QString &name);
    // Takes a border name read from a file: kept even when its file is
    // missing (nothing is drawn then); a name with folder parts is dropped.
    void SetBorderFromFile(const QString &name);

    // The style block of documents and style sheets, in file order.
    struct TStyleBlock;
    void CaptureStyle(TStyleBlock &style) const;
    // Stores a style straight into the fields, without the writers.
    void ApplyStyle(const TStyleBlock &style);

protected:
    void Paint(TCanvas &canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;

private:
    friend TDocumentLoadResult ReadCalendarDocument(TCalendarPanel32 &page, const QByteArray &bytes,
                                                    QObject *owner);
    void FontChanged();
    // The six font writers: copy `font` (unless null) into `own`, repaint.
    void assignFont(TFont &own, const TFont *font);
    void Relayout() { RecalcLayout(false); }
    void NormaliseDate();
    void LoadNames();
    void FillMainAttributes(double zoom, bool screen);
    void FillMiniAttributes(bool screen);
    TRect Zoomed(const TRect &r) const;
    TRect DeviceRect(const TBaseReport &report, const TRect &r) const;
    // Hooks filled by the cell, border and object layers.
    void PaintBorder(QImage &bitmap);
    void PaintCellTexts(QImage &bitmap, TCalendarLayout layout);
    void PrintBorder(TBaseReport &report, const TRect &marginDevice);
    void PrintCellTexts(TBaseReport &report);
    void CellEvent(int index);
    // Cells the drawn layout did not lay out: no day, no rectangles.
    void ClearUndrawnCells(int drawnCount);
    void PrintObjects(TBaseReport &report, double xInch, double yInch);
    using TKBasePanel::PaintObjects;
    void PaintObjects(QImage &bitmap);
    void RegisterObjectClasses();
    bool LoadBorderMetafile(const QString &path);

    TLPanelState m_panelState = psPointing;
    bool PaintingNow = false;
    bool CreatingObject = false;
    TCalendarOrientation m_calendarOrientation = coPortrait;
    uint8_t m_paperSize = 0;
    QString m_userTitle;
    TCalendarLayout m_calendarLayout = loFullCalendar;
    TCalendarLineLayout m_calendarLineLayout = llFull;
    TMiniCalendarLineLayout m_miniCalendarLineLayout = mllFull;
    int m_mainCalMonth = 1;
    int m_mainCalYear = 1997;
    int m_mainCalDay = 0;
    int m_startOfWeek = 1;
    TCalBorderStyle m_calendarBorder = cbAll;
    bool m_titleShowYear = true;
    TColor m_titleBGColor = clWhite;
    TCalBorderStyle m_headersBorder = cbAll;
    TCalHeadersStyle m_headersStyle = dsThreeChars;
    TCalHeadersStyle m_miniHeadersStyle = dsFirstChar;
    TColor m_headersBGColor = clWhite;
    TCalendarNumberPosition m_numberPosition = cnpUpperRight;
    TCalBorderStyle m_cellBorder = cbAll;
    TDateTime m_startTime = 8.0 / 24.0;
    TCalBorderStyle m_miniCalBorder = cbAll;
    TCalBorderStyle m_miniHeadersBorder = cbBottom;
    TCalBorderStyle m_miniCellBorder = cbNone;
    bool m_miniShowYear = true;
    TColor m_miniHeadersBGColor = clWhite;
    TColor m_miniCalBGColor = clWhite;
    TFont m_titleFont, m_headersFont, m_cellFont;
    TFont m_miniTitleFont, m_miniHeadersFont, m_miniCellFont;
    std::array<QString, 13> m_monthNames;
    std::array<QString, 8> m_dayNames;
    float m_leftMarginInch = 0.25f;
    float m_topMarginInch = 0.25f;
    float m_rightMarginInch = 0.25f;
    float m_bottomMarginInch = 0.25f;
    QString m_wmfBorderFile;
    std::unique_ptr<TMetafile> m_borderMetafile;
    TWPRtfStorage *m_emptyCell = nullptr;
    std::array<TWPRtfStorage *, 43> m_cells{};
    TWPRichText *m_cellPainter = nullptr;
    QImage m_pageCanvasImage;
    std::unique_ptr<QPainter> m_pageCanvasPainter;
    std::unique_ptr<TCanvas> m_pageCanvas;
    bool m_leftDownOnPage = false;
    // The cells' text boxes of the screen drawing, while printing.
    std::array<TRect, 43> m_screenCellBoxes{};
    // Printing fills these instead of the screen's records.
    bool m_printing = false;
    double m_printX = 0;
    double m_printY = 0;
};
