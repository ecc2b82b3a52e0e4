#pragma once

#include "framework/Derived.h"
#include "framework/KGraphc.h"
#include "objects/DrawnLook.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class TBaseReport;
class TFlatCalendarEditor;
class TMetafile;

// First day of the week: 1 Sunday, 2 Monday (the calendar takes only these).
using TFCDayOfWeek = int;
enum TFlatCalBorderStyle : uint8_t { fcbNone, fcbAll, fcbTop, fcbBottom, fcbTopBottom };
enum TFlatCalHeadersStyle : uint8_t { fdsFirstChar, fdsThreeChars, fdsWhole };
enum TFlatShadowPosition : uint8_t { fcpLowerRight, fcpLowerLeft, fcpUpperRight, fcpUpperLeft };
enum TFlatCalLanguage : uint8_t { fclEnglish, fclGerman, fclFrench, fclItalian, fclSpanish };

// What one drawing of a floating calendar needs, refilled before each.
// Arrays are indexed from 1 (entry 0 unused), day 1 being Sunday.
struct TKFlatCalendarAttributes {
    TColor BodyColor = clWhite;
    TColor TitleColor = clWhite;
    int MinTitleHeight = 0;  // written: text height of "Wy" in the title font
    int Month = 1;
    int Year = 1998;
    int Day = 1;             // not used
    TRect CalendarRect;
    int StartOfWeek = 1;     // 1 Sunday first, anything else Monday first
    TFlatCalBorderStyle CalendarBorder = fcbAll;
    QString TitleFontName;
    int TitleFontSize = 8;
    TFontStyles TitleFontStyle = 0;
    TColor TitleFontColor = clWindowText;
    bool ShowYear = false;
    QString HeadersFontName;
    int HeadersFontSize = 8;
    TFontStyles HeadersFontStyle = 0;
    TColor HeadersFontColor = clWindowText;
    TFlatCalBorderStyle HeadersBorder = fcbAll;
    TFlatCalHeadersStyle HeadersStyle = fdsFirstChar;
    TColor HeadersBGColor = clWhite;
    QString CellFontName;
    int CellFontSize = 7;
    TFontStyles CellFontStyle = 0;
    TColor CellFontColor = clWindowText;
    TFlatCalBorderStyle CellBorder = fcbNone;
    std::array<QString, 13> MonthNames;
    std::array<QString, 8> DayNames;
    TRect TitleRect;     // written: the title band before the least height
    TRect DayNamesRect;  // written: the day-name band
    bool Transparent = false;
};

// Month names 1..12 and day names 1..7 (Sunday first) of a language.
void LoadLanguageNames(TFlatCalLanguage language, std::array<QString, 13> &monthNames,
                       std::array<QString, 8> &dayNames);

// One month, drawn as the floating calendar draws it. A month or year no
// date can be formed from gives the empty frame: its fill and outline.
void DrawMonth(TCanvas &canvas, TKFlatCalendarAttributes &a);

// A small self-contained month calendar placed anywhere on the page, with
// its own fonts, colours, lines, drop shadow and language.
class TKFlatCalendar : public TKGraphicControl {
    Q_OBJECT
public:
    explicit TKFlatCalendar(QObject *owner = nullptr);
    ~TKFlatCalendar() override;

    static const TTypeInfo &StaticTypeInfo();

    TFCDayOfWeek StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(TFCDayOfWeek value);
    int Month() const { return m_month; }
    void SetMonth(int value);
    int Year() const { return m_year; }
    void SetYear(int value);
    const TFont &TitleFont() const { return m_titleFont; }
    const TFont &DayNameFont() const { return m_dayNameFont; }
    const TFont &CellFont() const { return m_cellFont; }
    // The own font takes over every attribute of `font`; null is ignored.
    void SetTitleFont(const TFont *font);
    void SetDayNameFont(const TFont *font);
    void SetCellFont(const TFont *font);
    bool ShowYear() const { return m_showYear; }
    void SetShowYear(bool value);
    TColor DayNameBGColor() const { return m_dayNameBGColor; }
    void SetDayNameBGColor(TColor value);
    TFlatCalBorderStyle CalendarBorderStyle() const { return m_calendarBorderStyle; }
    void SetCalendarBorderStyle(TFlatCalBorderStyle value);
    TFlatCalBorderStyle DayNameBorderStyle() const { return m_dayNameBorderStyle; }
    void SetDayNameBorderStyle(TFlatCalBorderStyle value);
    TFlatCalBorderStyle CellBorderStyle() const { return m_cellBorderStyle; }
    void SetCellBorderStyle(TFlatCalBorderStyle value);
    TFlatCalHeadersStyle DayNameStyle() const { return m_dayNameStyle; }
    void SetDayNameStyle(TFlatCalHeadersStyle value);
    TColor TitleBGcolor() const { return m_titleBGcolor; }
    void SetTitleBGcolor(TColor value);
    TColor Backgroundcolor() const { return m_backgroundcolor; }
    void SetBackgroundcolor(TColor value);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor value);
    // Offset in pixels at zoom 1.0; values above 10 are ignored, negative
    // ones are kept and draw no shadow.
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int value);
    TFlatShadowPosition ShadowPosition() const { return m_shadowPosition; }
    void SetShadowPosition(TFlatShadowPosition value);
    TFlatCalLanguage Language() const { return m_language; }
    void SetLanguage(TFlatCalLanguage value);
    // Nothing is filled: only lines and texts are drawn.
    bool CalTransparent() const { return m_calTransparent; }
    void SetCalTransparent(bool value);

    // Takes over everything but the bounds from `other` ("Properties" copies
    // the calendar into the editor's preview and back with it).
    void AssignLook(const TKFlatCalendar &other);

    void Paint() override;
    std::function<void()> LookWork() override;
    void PrintObject(TBaseReport &report, double xInch, double yInch) override;
    void BuildObjectMenu(QMenu *menu) override;

    // The "Properties" dialog: OK takes its settings over and marks the
    // document changed; Cancel changes nothing.
    void EditProperties();
    // Runs the dialog modally and gives its result; tests replace it to
    // drive the real dialog without a modal loop. Empty restores exec().
    using TEditorRunner = std::function<int(TFlatCalendarEditor &editor)>;
    static void SetEditorRunner(TEditorRunner runner);

    // The whole object (shadow and month) in its own pixels.
    void DrawCalendar(TCanvas &canvas);
    // The drawing PrintObject stretches onto the paper: Width x Height.
    std::unique_ptr<TMetafile> CreateMetafile();
    // The record as the last drawing filled it.
    const TKFlatCalendarAttributes &Attributes() const { return m_attributes; }

private:
    void repaint();
    void fontChanged();
    void fillAttributes(const TRect &body);
    // Everything the calendar's drawing is made from, and that drawing.
    using TFontKey = std::tuple<QString, int, int, TColor, int>;
    struct TLookKey {
        int width, height;
        float zoom;
        int startOfWeek, month, year;
        TFontKey title, dayNames, cells;
        bool showYear;
        TColor dayNameBG;
        int calendarBorder, dayNameBorder, cellBorder, dayNameStyle;
        TColor titleBG, background, shadowColor;
        int shadowDepth, shadowPosition, language;
        bool transparent;
        int renderHints;
        bool operator==(const TLookKey &) const = default;
    };
    TKeptLook<TLookKey> m_look;
    // What the look is made from where it is kept: on pixel surfaces.
    std::optional<TLookKey> lookKey(const QPainter *painter) const;
    TDrawnLook makeLook(const TFont &font, int renderHints);

    TFCDayOfWeek m_startOfWeek = 1;
    int m_month = 1;
    int m_year = 1998;
    TFont m_titleFont;
    TFont m_dayNameFont;
    TFont m_cellFont;
    bool m_showYear = false;
    TColor m_dayNameBGColor = clWhite;
    TFlatCalBorderStyle m_calendarBorderStyle = fcbAll;
    TFlatCalBorderStyle m_dayNameBorderStyle = fcbAll;
    TFlatCalBorderStyle m_cellBorderStyle = fcbNone;
    TFlatCalHeadersStyle m_dayNameStyle = fdsFirstChar;
    TColor m_titleBGcolor = clWhite;
    TColor m_backgroundcolor = clWhite;
    TColor m_shadowColor = clBlack;
    int m_shadowDepth = 0;
    TFlatShadowPosition m_shadowPosition = fcpLowerRight;
    TFlatCalLanguage m_language = fclEnglish;
    bool m_calTransparent = false;
    TKFlatCalendarAttributes m_attributes;
};
