#pragma once

// Where a page's geometry is computed. First the page laid out at 100 % in
// screen pixels from its settings (paper, margins, where the main calendar
// and the small months stand, which months they show); then every
// rectangle of the page drawn on a target, the screen at a zoom or a
// report page: the border picture's place, the title and day-name bands,
// the 42 or planner cells, the small months' frames, the page objects'
// places. Nothing here draws:
// painting, printing and the hit tests all ask these functions, and the
// answers depend only on the settings, the target's resolution and the
// fonts' metrics.

#include "calendar/Calrecord.h"
#include "calendar/Calsettings.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TBaseReport;
class TCanvas;
class TKGraphicControl;
class TPageObjectList;
class TPageTarget;

// --- the page at 100 % ---------------------------------------------------------

struct TMiniMonth {
    int Month = 1;
    int Year = 1997;
};

// The page's places in screen pixels at 100 %.
struct TPageLayout {
    int PageWidth = 0;
    int PageHeight = 0;
    TRect MarginRect;       // the paper inside the margins; the border picture goes here
    TRect MainCalendarRect; // the main month or planner; kept by pages of small months
    std::array<TRect, 61> MiniRects{};       // 1..60
    std::array<TMiniMonth, 61> MiniMonths{}; // 1..60
    int MiniCount = 0;      // kept by layouts without small months
    bool ShowMonthCalendar = true;
    bool ShowMiniCalendars = false;
    bool IsPlanner = false;
};

// Trunc(ppi x inches), the inches held in single precision.
int InchesToPixels(float inches, int ppi);
// The page's width and height: the paper, Letter or A4 (`paperSize` 1),
// in the orientation.
void ComputePageSize(TPageLayout &layout, uint8_t paperSize, TCalendarOrientation orientation,
                     int ppi);
// Moves (month, year) n months on (n > 0) or back (n < 0).
void AddMonths(int &month, int &year, int n);
// Small months firstIndex.. in a grid of rows x columns over `area`, the
// last row and column on its bottom and right edges.
void LayoutMiniGrid(TPageLayout &layout, int rows, int columns, int firstIndex, int lastIndex,
                    const TRect &area);
// The page laid out for `settings` at `ppi`; a drawn border moves the
// calendars 0.47 inch inside the margins. What the layout does not lay out
// (the main calendar of a page of small months, the small months it does
// not have, their count) stays as `kept` has it.
TPageLayout LayoutPage(const TCalendarSettings &settings, bool borderDrawn, int ppi,
                       TPageLayout kept);

// --- one calendar in target pixels ----------------------------------------------

// A line from (X1, Y1) to (X2, Y2) in target pixels.
struct TGridLine {
    int X1, Y1, X2, Y2;
    bool operator==(const TGridLine &) const = default;
};

// What a target measures of a record's fonts, in its pixels.
struct TCalendarMetrics {
    int DayNamesHeight = 0;     // a month's day-name band (headers font)
    int NumberHeight = 0;       // the day number above a cell's text (cell font)
    int PlannerTitleHeight = 0; // a planner's title band (title font)
};
// The fonts as the screen, or a bitmap, sets them (SetCanvasFont).
TCalendarMetrics MeasureOnScreen(const TCalendarAttributes &a);
// The fonts as a report sets them (SetReportFont); its own font is kept.
TCalendarMetrics MeasureOnReport(TBaseReport &report, const TCalendarAttributes &a);

// How a target sets a record's fonts.
void SetCanvasFont(TCanvas &canvas, const QString &name, int size, TFontStyles style,
                   TColor color);
void SetReportFont(TBaseReport &report, const QString &name, int size, TFontStyles style,
                   TColor color);

// The gaps of a month's bands: one pixel above the title and the day names
// and above the next row for the page's calendars; none for a floating
// calendar object.
struct TMonthSpacing {
    int BandGap = 1;
    int BottomInset = 1;
};

// The rectangles of one month calendar.
struct TMonthFrame {
    int Offset = 0;  // column of the 1st, counted from 1
    int Days = 0;    // days of the month
    TRect R;         // the calendar rectangle less its right and bottom pixel
    int W = 0;       // column width
    TRect TitleRect; // the title band the record keeps: 17 % of the height
    TRect T;         // the title band as drawn, grown to the least title height
    TRect D;         // day-name band
    TRect A;         // grid of the day cells
    int H = 0;       // row height
    TCalendarNumberPosition Position = cnpUpperRight;
    int BottomInset = 1;
    int FreeTop = 0; // how far below a number box's top its text area starts

    TRect DayNameBox(int column) const;
    // Grid line k of the rows (0..6) and of the columns (0..7); the last
    // lies on the calendar's last pixel.
    int RowLine(int k) const;
    int ColumnLine(int k) const;
    // The grid lines a cell border style draws: whole rows, and for cbAll
    // whole columns, each line once.
    std::vector<TGridLine> GridLines(TCalBorderStyle cellBorder) const;
    // The box a day number stands in.
    TRect NumberBox(int row, int column) const;
    // The day shown in a cell, 0 for none.
    int DayAt(int row, int column) const;
    // Cell 1 + column + 7 x row as the record keeps it.
    TDayCell Cell(int row, int column) const;
    // The record's title and day-name bands and its 42 cells.
    void WriteTo(TCalendarAttributes &a) const;
};
// Throws EConvertError for a month or year that gives no date.
TMonthFrame LayMonth(const TCalendarAttributes &a, const TCalendarMetrics &m,
                     TMonthSpacing spacing = {});

// The rectangles of one planner: a title band over a table of rows.
struct TPlannerFrame {
    TRect R; // the calendar rectangle less its right and bottom pixel
    TRect T; // title band
    TRect A; // table
    TRect L; // label column
    int H = 0;
    int Rows = 0;

    TRect UpperLabelBox(int row) const;
    TRect LowerLabelBox(int row) const;
    // The label column's edge, then the separators between the rows.
    std::vector<TGridLine> Lines() const;
    // The row's cell; its day comes from the row's lower label.
    TDayCell Cell(int row, const QString &lowerLabel) const;
    // The record's title band and cells 1..Rows.
    void WriteTo(TCalendarAttributes &a, const QStringList &lowerLabels) const;
};
TPlannerFrame LayPlanner(const TCalendarAttributes &a, int rows, int titleHeight);

// --- the page on a target ---------------------------------------------------------

enum class TCalendarKind : uint8_t { None, Month, Week, Day };

// One small month on the target.
struct TMiniGeometry {
    int Month = 1;
    int Year = 1997;
    TRect CalendarRect;
    // None for a month past the last year a date can have: it stays blank.
    std::optional<TMonthFrame> Frame;
};

// Every rectangle of a page on one target.
struct TPageGeometry {
    // Where the border picture is stretched: the margins at the target.
    TRect Border;
    // The main month or planner, none on a page of small months.
    TCalendarKind Calendar = TCalendarKind::None;
    // False when the main calendar's date gives none: it is not drawn.
    bool CalendarLaidOut = false;
    // The record the renderer gets for it, its bands and cells laid out.
    TCalendarAttributes Main;
    TMonthFrame MonthFrame;
    TPlannerFrame PlannerFrame;
    TPlannerContent Planner;
    // Cells 1..CellCount are laid out; the others have no day and no box.
    int CellCount = 0;
    // The small months' record, without their months and places.
    TCalendarAttributes MiniLook;
    std::vector<TMiniGeometry> Minis; // small month k at index k - 1

    // The first cell whose box holds the point; 0 when none does.
    int CellAt(int x, int y) const;
    // The record small month k (1..) is drawn from.
    TCalendarAttributes MiniRecord(int k) const;

    // Where a page object stands on the target, from its bounds at the
    // time of asking: on the screen its bounds at the geometry's zoom (an
    // object holds them at the zoom it was last scaled to), on a report
    // the device rectangle it prints into. Nothing is kept per object, so
    // no answer goes stale, and one object is answered without the others.
    // A report's geometry answers while its report lives.
    TRect ObjectRect(const TKGraphicControl &object) const;
    // The topmost of `objects` whose rectangle holds the point, shown or
    // not; nullptr when none does.
    const TKGraphicControl *ObjectAt(const TPageObjectList &objects, int x, int y) const;

    // The target the rectangles are on.
    std::shared_ptr<const TPageTarget> Target;
};

// The page on the screen, or a bitmap, at `zoom` (1.0 = 100 %).
TPageGeometry ScreenGeometry(const TCalendarSettings &settings, const TPageLayout &layout,
                             double zoom);
// The page on a report with its top-left corner at (xInch, yInch); the
// report's font is kept.
TPageGeometry ReportGeometry(const TCalendarSettings &settings, const TPageLayout &layout,
                             TBaseReport &report, double xInch, double yInch);
