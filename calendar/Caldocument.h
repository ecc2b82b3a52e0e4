#pragma once

// A calendar document apart from any widget: the page's settings and
// names, the shown date, the 42 day cells' rich text, the page objects in
// z-order and the page border, with the rules of changing them. Files are
// read into it and written from it (Calfiles); the calendar page widget
// (Calpanel32) shows and edits one; Calpainter draws one.

#include "calendar/Calgeometry.h"
#include "calendar/Calsettings.h"
#include "framework/ObjectList.h"
#include "platform/TPicture.h"
#include "platform/WPRtfStorage.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>

// What changed in a document.
enum TPageChange : uint8_t {
    pcLayout, // the layout was computed again: sizes and places may differ
    pcLook,   // a setting that needs a new drawing but no new layout
    pcCells,  // the text of day cells
};

class TCalendarDocument : public QObject {
    Q_OBJECT
public:
    explicit TCalendarDocument(QObject *parent = nullptr);
    ~TCalendarDocument() override;

    // Raised after every change of the page, with what changed. This is
    // the one point where a view learns that the page must be drawn again.
    std::function<void(TPageChange)> OnChanged;
    // Grows with every change of layout or look: a page's geometry stays
    // the same while its revision does (and the zoom and resolution).
    int Revision() const { return m_revision; }

    // --- settings ----------------------------------------------------------
    const TCalendarSettings &Settings() const { return m_settings; }
    const TCalendarStyle &Style() const { return m_settings.Style; }
    // Stores settings as they are, without the writers and without a new
    // layout: what the file readers do.
    void StoreSettings(const TCalendarSettings &settings);
    void ApplyStyle(const TCalendarStyle &style);
    // Takes what copying settings between pages carries (everything but
    // the day-number position and the line styles, which the line layouts
    // set only where they change), the border through its writer, and
    // lays the page out.
    void AssignSettings(const TCalendarSettings &source);
    bool SameSettings(const TCalendarSettings &other) const;
    // The settings of a new calendar: today's month, a landscape month
    // with its two neighbours, half-inch margins, no border.
    void ResetToDefaults();

    // The writers. Each stores a changed value only; the layout writers
    // (orientation, layout, paper, margins, date, start time) lay the page
    // out again, the others ask for a new drawing.
    void SetCalendarOrientation(TCalendarOrientation value);
    void SetCalendarLayout(TCalendarLayout value);
    void SetCalendarLineLayout(TCalendarLineLayout value);
    void SetMiniCalendarLineLayout(TMiniCalendarLineLayout value);
    void SetTitleBGColor(TColor value);
    void SetHeadersBGColor(TColor value);
    void SetMiniHeadersBGColor(TColor value);
    void SetMiniCalBGColor(TColor value);
    void SetLeftMarginInch(float value);
    void SetTopMarginInch(float value);
    void SetRightMarginInch(float value);
    void SetBottomMarginInch(float value);
    void SetCalendarBorder(TCalBorderStyle value);
    void SetHeadersBorder(TCalBorderStyle value);
    void SetCellBorder(TCalBorderStyle value);
    void SetMiniCalBorder(TCalBorderStyle value);
    void SetMiniHeadersBorder(TCalBorderStyle value);
    void SetMiniCellBorder(TCalBorderStyle value);
    void SetMiniShowYear(bool value);
    void SetTitleShowYear(bool value);
    void SetHeadersStyle(TCalHeadersStyle value);
    void SetMiniHeadersStyle(TCalHeadersStyle value);
    void SetNumberPosition(TCalendarNumberPosition value);
    // Month kept in 1..12, year in 1..9999, the day in 0..days of the month.
    void SetMainCalDay(int value);
    void SetMainCalMonth(int value);
    void SetMainCalYear(int value);
    void SetStartOfWeek(int value);
    void SetUserTitle(const QString &value);
    void SetPaperSize(uint8_t value);
    // Only the time of day counts.
    void SetStartTime(TDateTime value);

    // The document's own fonts; changing one asks for a new drawing. The
    // writers copy the given font (nullptr does nothing).
    TFont &TitleFont() { return m_settings.Style.TitleFont; }
    TFont &HeadersFont() { return m_settings.Style.HeadersFont; }
    TFont &CellFont() { return m_settings.Style.CellFont; }
    TFont &MiniTitleFont() { return m_settings.Style.MiniTitleFont; }
    TFont &MiniHeadersFont() { return m_settings.Style.MiniHeadersFont; }
    TFont &MiniCellFont() { return m_settings.Style.MiniCellFont; }
    void SetFont(TFont &own, const TFont *font);
    void SetMiniFontSizes(int size);

    // 1 = January; 1 = Sunday. Indexes out of range read empty and write nothing.
    QString GetMonthName(int index) const;
    void SetMonthName(int index, const QString &text);
    QString GetDayName(int index) const;
    void SetDayName(int index, const QString &text);
    // 0 month pages, 1 pages of small months, 2 week, 3 two weeks, 4 day 10, 5 day 15.
    int LayoutKind() const;

    // --- layout ------------------------------------------------------------
    const TPageLayout &Layout() const { return m_layout; }
    // Lays the page out from its settings: the orientation follows the
    // layout, and with `resetMiniFonts` the small months' fonts take the
    // layout's sizes.
    void RecalcLayout(bool resetMiniFonts);
    // The page's rectangles on the screen at `zoom`, and on a report.
    TPageGeometry ScreenGeometry(double zoom) const;
    TPageGeometry ReportGeometry(TBaseReport &report, double xInch, double yInch) const;

    // --- the page border ------------------------------------------------------
    // Loads the named border for the page's orientation. A name whose file
    // is missing leaves the border as it was; a file that cannot be read
    // leaves no border.
    void SetWMFBorderFile(const QString &name);
    // Takes a border name read from a file: kept even when its file is
    // missing (nothing is drawn then); a name with folder parts is dropped.
    void SetBorderFromFile(const QString &name);
    // The loaded border picture, nullptr when none is held.
    const TGraphic *BorderMetafile() const { return m_borderMetafile.get(); }
    // A border is named and its picture is held: it is drawn, and the
    // calendar stands 0.47 inch inside the margins.
    bool BorderDrawn() const;
    // The picture of a border name for an orientation: the first folder
    // "Borders" holding it, the user's own before the shipped one; empty
    // when none does.
    static QString BorderFile(const QString &name, TCalendarOrientation orientation);
    // A border name is a bare file name: no folder parts, no "..".
    static bool IsBareBorderName(const QString &name);

    // --- day cells ------------------------------------------------------------
    static constexpr int CellCount = 42;
    // The cell's document, nullptr for an index outside 1..42.
    TWPRtfStorage *CellStorage(int index) const;
    TWPRtfStorage *EmptyCell() const { return m_emptyCell; }
    // The live content object of the cell's document; nullptr out of range.
    TWPRTFTextIo *GetCellRtf(int index);
    void SetCellRtf(int index, const TWPRTFTextIo &source);
    // Every cell's text emptied.
    void ClearCellTexts();
    bool HasCellContents() const;

    // --- page objects -------------------------------------------------------------
    TPageObjectList &Objects() const { return *m_objects; }
    bool HasObjects() const { return m_objects->Count() > 0; }
    // Some object is super text (or of a class derived from it).
    bool HasSuperText() const;

private:
    void changed(TPageChange what);
    template <class T> void storeLook(T &field, const T &value);
    template <class T> void storeLayout(T &field, const T &value);
    void normaliseDate();
    bool loadBorderMetafile(const QString &path);

    TCalendarSettings m_settings;
    TPageLayout m_layout;
    std::unique_ptr<TMetafile> m_borderMetafile;
    TWPRtfStorage *m_emptyCell = nullptr;
    std::array<TWPRtfStorage *, 43> m_cells{};
    TPageObjectList *m_objects = nullptr;
    int m_revision = 0;
    // While set, changes are not raised one by one.
    int m_quiet = 0;
};
