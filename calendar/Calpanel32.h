#pragma once

#include "calendar/Calrender.h"
#include "framework/Kbasepnl.h"
#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>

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

    // --- drawing --------------------------------------------------------
    // The renderer's records of the most recent drawing (screen or report).
    TCalendarAttributes MainAttributes;
    TCalendarAttributes MiniAttributes;
    TRect CellPrintRect;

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

    // Program folder + "Borders/".
    static QString BordersFolder();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FontChanged();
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
    void PrintObjects(TBaseReport &report, double xInch, double yInch);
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
    double m_printX = 0;
    double m_printY = 0;
};
