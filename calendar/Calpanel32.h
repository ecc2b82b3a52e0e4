#pragma once

// The calendar page widget: shows and edits one calendar document at a zoom.

#include "calendar/Caldocument.h"
#include "calendar/Calfiles.h"
#include "calendar/Calgeometry.h"
#include "calendar/Calpainter.h"
#include "calendar/Calrender.h"
#include "framework/Kbasepnl.h"
#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "platform/TPicture.h"
#include "platform/WPRtfStorage.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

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

// The calendar page: the widget that shows and edits one calendar document
// (TCalendarDocument) at a zoom. The settings, cells and objects are the
// document's, and the page's properties hand on to it; the page adds the
// current tool, the clicks and their events, and the painting on the
// screen. Its rectangles are asked of the document's geometry.
class TCalendarPanel32 : public TKBasePanel {
    Q_OBJECT
public:
    explicit TCalendarPanel32(QWidget *parent = nullptr);
    ~TCalendarPanel32() override;

    // The document shown: owned by the page, its objects the ones the page hosts.
    TCalendarDocument &Document() const { return *m_doc; }
    const TCalendarSettings &Settings() const { return m_doc->Settings(); }

    // --- settings -------------------------------------------------------
    TCalendarOrientation CalendarOrientation() const { return style().CalendarOrientation; }
    void SetCalendarOrientation(TCalendarOrientation v) { m_doc->SetCalendarOrientation(v); }
    TCalendarLayout CalendarLayout() const { return style().CalendarLayout; }
    void SetCalendarLayout(TCalendarLayout v) { m_doc->SetCalendarLayout(v); }
    TCalendarLineLayout CalendarLineLayout() const { return style().CalendarLineLayout; }
    void SetCalendarLineLayout(TCalendarLineLayout v) { m_doc->SetCalendarLineLayout(v); }
    TMiniCalendarLineLayout MiniCalendarLineLayout() const { return style().MiniCalendarLineLayout; }
    void SetMiniCalendarLineLayout(TMiniCalendarLineLayout v) { m_doc->SetMiniCalendarLineLayout(v); }

    TColor TitleBGColor() const { return style().TitleBGColor; }
    void SetTitleBGColor(TColor v) { m_doc->SetTitleBGColor(v); }
    TColor HeadersBGColor() const { return style().HeadersBGColor; }
    void SetHeadersBGColor(TColor v) { m_doc->SetHeadersBGColor(v); }
    TColor MiniHeadersBGColor() const { return style().MiniHeadersBGColor; }
    void SetMiniHeadersBGColor(TColor v) { m_doc->SetMiniHeadersBGColor(v); }
    TColor MiniCalBGColor() const { return style().MiniCalBGColor; }
    void SetMiniCalBGColor(TColor v) { m_doc->SetMiniCalBGColor(v); }

    // The page's own fonts; changing one repaints the page. The writers
    // copy the given font (nullptr does nothing).
    TFont &TitleFont() { return m_doc->TitleFont(); }
    TFont &HeadersFont() { return m_doc->HeadersFont(); }
    TFont &CellFont() { return m_doc->CellFont(); }
    TFont &MiniTitleFont() { return m_doc->MiniTitleFont(); }
    TFont &MiniHeadersFont() { return m_doc->MiniHeadersFont(); }
    TFont &MiniCellFont() { return m_doc->MiniCellFont(); }
    const TFont &TitleFont() const { return style().TitleFont; }
    const TFont &HeadersFont() const { return style().HeadersFont; }
    const TFont &CellFont() const { return style().CellFont; }
    const TFont &MiniTitleFont() const { return style().MiniTitleFont; }
    const TFont &MiniHeadersFont() const { return style().MiniHeadersFont; }
    const TFont &MiniCellFont() const { return style().MiniCellFont; }
    void SetTitleFont(const TFont *f) { m_doc->SetFont(m_doc->TitleFont(), f); }
    void SetHeadersFont(const TFont *f) { m_doc->SetFont(m_doc->HeadersFont(), f); }
    void SetCellFont(const TFont *f) { m_doc->SetFont(m_doc->CellFont(), f); }
    void SetMiniTitleFont(const TFont *f) { m_doc->SetFont(m_doc->MiniTitleFont(), f); }
    void SetMiniHeadersFont(const TFont *f) { m_doc->SetFont(m_doc->MiniHeadersFont(), f); }
    void SetMiniCellFont(const TFont *f) { m_doc->SetFont(m_doc->MiniCellFont(), f); }

    float LeftMarginInch() const { return style().LeftMarginInch; }
    float TopMarginInch() const { return style().TopMarginInch; }
    float RightMarginInch() const { return style().RightMarginInch; }
    float BottomMarginInch() const { return style().BottomMarginInch; }
    void SetLeftMarginInch(float v) { m_doc->SetLeftMarginInch(v); }
    void SetTopMarginInch(float v) { m_doc->SetTopMarginInch(v); }
    void SetRightMarginInch(float v) { m_doc->SetRightMarginInch(v); }
    void SetBottomMarginInch(float v) { m_doc->SetBottomMarginInch(v); }

    TCalBorderStyle CalendarBorder() const { return style().CalendarBorder; }
    TCalBorderStyle HeadersBorder() const { return style().HeadersBorder; }
    TCalBorderStyle CellBorder() const { return style().CellBorder; }
    TCalBorderStyle MiniCalBorder() const { return style().MiniCalBorder; }
    TCalBorderStyle MiniHeadersBorder() const { return style().MiniHeadersBorder; }
    TCalBorderStyle MiniCellBorder() const { return style().MiniCellBorder; }
    void SetCalendarBorder(TCalBorderStyle v) { m_doc->SetCalendarBorder(v); }
    void SetHeadersBorder(TCalBorderStyle v) { m_doc->SetHeadersBorder(v); }
    void SetCellBorder(TCalBorderStyle v) { m_doc->SetCellBorder(v); }
    void SetMiniCalBorder(TCalBorderStyle v) { m_doc->SetMiniCalBorder(v); }
    void SetMiniHeadersBorder(TCalBorderStyle v) { m_doc->SetMiniHeadersBorder(v); }
    void SetMiniCellBorder(TCalBorderStyle v) { m_doc->SetMiniCellBorder(v); }

    bool MiniShowYear() const { return style().MiniShowYear; }
    void SetMiniShowYear(bool v) { m_doc->SetMiniShowYear(v); }
    bool TitleShowYear() const { return style().TitleShowYear; }
    void SetTitleShowYear(bool v) { m_doc->SetTitleShowYear(v); }
    TCalHeadersStyle HeadersStyle() const { return style().HeadersStyle; }
    void SetHeadersStyle(TCalHeadersStyle v) { m_doc->SetHeadersStyle(v); }
    TCalHeadersStyle MiniHeadersStyle() const { return style().MiniHeadersStyle; }
    void SetMiniHeadersStyle(TCalHeadersStyle v) { m_doc->SetMiniHeadersStyle(v); }
    TCalendarNumberPosition NumberPosition() const { return style().NumberPosition; }
    void SetNumberPosition(TCalendarNumberPosition v) { m_doc->SetNumberPosition(v); }

    // The shown date. Month is kept in 1..12, year in 1..9999 and the day
    // in 0..days of the month (0 = not chosen; planners then start on the 1st).
    int MainCalDay() const { return Settings().MainCalDay; }
    int MainCalMonth() const { return Settings().MainCalMonth; }
    int MainCalYear() const { return Settings().MainCalYear; }
    void SetMainCalDay(int v) { m_doc->SetMainCalDay(v); }
    void SetMainCalMonth(int v) { m_doc->SetMainCalMonth(v); }
    void SetMainCalYear(int v) { m_doc->SetMainCalYear(v); }
    // 1 = weeks begin on Sunday, any other value on Monday.
    int StartOfWeek() const { return Settings().StartOfWeek; }
    void SetStartOfWeek(int v) { m_doc->SetStartOfWeek(v); }

    QString UserTitle() const { return Settings().UserTitle; }
    void SetUserTitle(const QString &v) { m_doc->SetUserTitle(v); }
    TLPanelState PanelState() const { return m_panelState; }
    void SetPanelState(TLPanelState value);
    QString WMFBorderFile() const { return Settings().WMFBorderFile; }
    void SetWMFBorderFile(const QString &name) { m_doc->SetWMFBorderFile(name); }

    // 0 = Letter (8.5 x 11 in), 1 = A4 (8.27 x 11.69 in).
    uint8_t PaperSize() const { return style().PaperSize; }
    void SetPaperSize(uint8_t v) { m_doc->SetPaperSize(v); }
    TDateTime StartTime() const { return Settings().StartTime; }
    void SetStartTime(TDateTime v) { m_doc->SetStartTime(v); }

    // 1 = January; 1 = Sunday. Indexes out of range read empty and write nothing.
    QString GetMonthName(int index) const { return m_doc->GetMonthName(index); }
    void SetMonthName(int index, const QString &text) { m_doc->SetMonthName(index, text); }
    QString GetDayName(int index) const { return m_doc->GetDayName(index); }
    void SetDayName(int index, const QString &text) { m_doc->SetDayName(index, text); }

    void SetMiniFontSizes(int size) { m_doc->SetMiniFontSizes(size); }
    void ResetToDefaults() { m_doc->ResetToDefaults(); }
    void AssignSettings(const TCalendarPanel32 &source) { AssignSettings(source.Settings()); }
    void AssignSettings(const TCalendarSettings &source) { m_doc->AssignSettings(source); }
    bool SameSettings(const TCalendarPanel32 &other) const { return SameSettings(other.Settings()); }
    bool SameSettings(const TCalendarSettings &other) const { return m_doc->SameSettings(other); }
    // Name, style, colour and size.
    static bool SameFont(const TFont &a, const TFont &b) { return ::SameFont(a, b); }
    // 0 month pages, 1 pages of small months, 2 week, 3 two weeks, 4 day 10, 5 day 15.
    int LayoutKind() const { return m_doc->LayoutKind(); }

    // --- geometry -------------------------------------------------------
    // At 100 %, as the last layout left it.
    int InchesToPixels(float inches) const;
    static void AddMonths(int &month, int &year, int n) { ::AddMonths(month, year, n); }
    void RecalcLayout(bool resetMiniFonts) { m_doc->RecalcLayout(resetMiniFonts); }
    int PageWidth() const { return layout().PageWidth; }
    int PageHeight() const { return layout().PageHeight; }
    TRect MarginRect() const { return layout().MarginRect; }
    TRect MainCalendarRect() const { return layout().MainCalendarRect; }
    const std::array<TRect, 61> &MiniRects() const { return layout().MiniRects; }
    const std::array<TMiniMonth, 61> &MiniMonths() const { return layout().MiniMonths; }
    int MiniCount() const { return layout().MiniCount; }
    bool ShowMonthCalendar() const { return layout().ShowMonthCalendar; }
    bool ShowMiniCalendars() const { return layout().ShowMiniCalendars; }
    bool IsPlanner() const { return layout().IsPlanner; }
    // Every rectangle of the page on the screen at the current zoom,
    // whether it was painted or not; the hit tests ask it.
    const TPageGeometry &ScreenGeometry() const;
    // The same on a report, with the page's top-left corner at (xInch, yInch).
    TPageGeometry PrintGeometry(TBaseReport &report, double xInch, double yInch) const;
    // The first cell's text area on the screen, with Right and Bottom each + 5.
    TRect CellPrintRect() const;

    // --- day cells ------------------------------------------------------
    static constexpr int CellCount = TCalendarDocument::CellCount;
    // The cell's document, nullptr for an index outside 1..42.
    TWPRtfStorage *CellStorage(int index) const { return m_doc->CellStorage(index); }
    TWPRtfStorage *EmptyCell() const { return m_doc->EmptyCell(); }
    bool IsPointInCell(int x, int y) const;
    // First cell 1..42 whose rTotal holds the point; 0 when none.
    int CellAtPoint(int x, int y) const;
    void FireCellEventAt(int x, int y);
    void FireCellEvent(int index);
    void FirePreviousCellEvent(int index);
    void FireNextCellEvent(int index);
    // The live content object of the cell's document; nullptr out of range.
    TWPRTFTextIo *GetCellRtf(int index) { return m_doc->GetCellRtf(index); }
    void SetCellRtf(int index, const TWPRTFTextIo &source) { m_doc->SetCellRtf(index, source); }
    int CellDay(int index) const;
    // First cell showing `day` (0: the first without a day); -1 when none.
    int CellOfDay(int day) const;
    // The date cell `index` shows: a day of the page's month, or of the
    // span of a week planner (which may run into the next month); invalid
    // for a cell without a day.
    QDate CellDate(int index) const;
    // First cell showing `date`; -1 when the page does not show it.
    int CellOfDate(const QDate &date) const;
    // Empties every cell. Their boxes answer no hit test until the page is
    // drawn again; their days stay.
    void ClearAllCells();
    bool HasCellContents() const { return m_doc->HasCellContents(); }
    bool HasDayCells() const;
    bool HasSuperText() const { return m_doc->HasSuperText(); }
    bool HasObjects() const { return m_doc->HasObjects(); }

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
    // owner when nullptr) in the page's object list. Throws std::exception
    // (EStreamError, EConvertError) with the page untouched. Returns false
    // when some page objects could not be read (the others are kept).
    bool LoadFromFile(const QString &fileName, QObject *owner = nullptr);
    TDocumentLoadResult LoadFromFileEx(const QString &fileName, QObject *owner = nullptr);
    // Reads a style sheet into the settings (no relayout); throws with the
    // settings untouched.
    void LoadStyleSheet(const QString &fileName);

    // --- drawing --------------------------------------------------------
    // The painter of the day cells' texts.
    const TRtfPainter *CellPainter() const { return &m_painter.CellPainter(); }
    // The loaded border picture, nullptr when none is held.
    const TGraphic *BorderMetafile() const { return m_doc->BorderMetafile(); }
    // A border is named and its picture is held: it is drawn, and the
    // calendar stands 0.47 inch inside the margins.
    bool BorderDrawn() const { return m_doc->BorderDrawn(); }

    // The whole page at the current zoom, as the screen shows it.
    QImage RenderToBitmap();
    // How often the screen's page background was drawn anew: once per
    // change of the page, its zoom, size or resolution, never for objects.
    int BackgroundBuilds() const { return m_background.builds; }
    // Draws the page's background (border, calendar, day texts) into
    // `image` (the page at the zoom).
    void DrawPage(QImage &image);

    // The page onto a report with its top-left corner at (xInch, yInch).
    void PrintTo(TBaseReport &report, double xInch, double yInch);

    static QString BorderFile(const QString &name, TCalendarOrientation orientation)
    {
        return TCalendarDocument::BorderFile(name, orientation);
    }
    static bool IsBareBorderName(const QString &name) { return TCalendarDocument::IsBareBorderName(name); }
    void SetBorderFromFile(const QString &name) { m_doc->SetBorderFromFile(name); }

protected:
    void Paint(TCanvas &canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;

private:
    const TCalendarStyle &style() const { return m_doc->Style(); }
    const TPageLayout &layout() const { return m_doc->Layout(); }
    void documentChanged(TPageChange what);
    // The cell as hit tests see it: no boxes after ClearAllCells until the
    // page is drawn again.
    TDayCell cell(int index) const;
    void CellEvent(int index);

    TCalendarDocument *m_doc = nullptr;
    TPagePainter m_painter;
    TLPanelState m_panelState = psPointing;
    bool PaintingNow = false;
    bool CreatingObject = false;
    bool m_cellBoxesHidden = false;
    // The screen geometry at the zoom and resolution it was computed for.
    struct TGeometryCache {
        int revision = -1;
        float zoom = 0;
        int ppi = 0;
        TPageGeometry geometry;
    };
    mutable TGeometryCache m_geometry;
    // The page background the screen shows under the objects, and what it
    // was drawn from.
    struct TBackgroundCache {
        QImage image;
        int revision = -1;
        float zoom = 0;
        int ppi = 0;
        std::array<QByteArray, CellCount + 1> cells;
        int builds = 0;
    };
    TBackgroundCache m_background;
    const QImage &background();
    QImage m_pageCanvasImage;
    std::unique_ptr<QPainter> m_pageCanvasPainter;
    std::unique_ptr<TCanvas> m_pageCanvas;
    bool m_leftDownOnPage = false;
};
