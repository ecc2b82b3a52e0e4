#pragma once

#include "calendar/Calpanel32.h"
#include "platform/DialogKit.h"

#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TCalendarProperties;
}
struct TFileDialogRequest;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class TColorButton;

// The look of the calendar page, edited on a preview page inside the
// dialog: layout and paper, date, fonts and colours, day-name and line
// styles, the planners' start time, month and day names, margins and the
// page border; with style-sheet save and load and a reset to the look of
// a new calendar.
class TCalendarProperties : public TKDialog {
    Q_OBJECT
public:
    explicit TCalendarProperties(QWidget *parent = nullptr);
    ~TCalendarProperties() override;

    // The preview page, showing the settings being edited.
    TCalendarPanel32 *ExampleCalendar = nullptr;
    // The dialog works on a copy of a page's settings: the caller hands
    // them in before showing it (as pages copy settings, AssignSettings)
    // and takes the edited ones back after OK.
    void EditSettings(const TCalendarSettings &settings) { ExampleCalendar->AssignSettings(settings); }
    const TCalendarSettings &Settings() const { return ExampleCalendar->Settings(); }

    // Set by the caller before showing the dialog.
    bool NewCalendar = false;
    bool PageHasText = false;
    bool PageHasObjects = false;
    int PageLayoutKind = 1;

    // While set, the controls' handlers leave the preview alone.
    bool Loading = true;
    bool PlannerChosen = false;
    float InitialLeftMargin = 0, InitialTopMargin = 0, InitialRightMargin = 0,
          InitialBottomMargin = 0;
    QString InitialBorderFile;
    TCalendarLayout InitialLayout = loFullCalendar;
    uint8_t InitialPaperSize = 0;
    TCalendarOrientation InitialOrientation = coPortrait;

    // --- tables ---------------------------------------------------------
    static constexpr int LayoutItemCount = 13;
    // Layout list item (-1 = none) and orientation to a layout; no item
    // keeps `current`.
    static TCalendarLayout ItemToLayout(int item, bool landscape, TCalendarLayout current);
    // The inverse: list item and whether "Landscape" is chosen. A value
    // outside the 22 layouts gives the item of a new calendar's layout.
    static void LayoutToItem(int layout, int &item, bool &landscape);

    enum TLanguage { lgEnglish, lgFrench, lgGerman, lgItalian, lgSpanish };
    static QStringList LanguageDayNames(TLanguage language);
    static QStringList LanguageMonthNames(TLanguage language);

    static constexpr int MarginCount = 6;
    static float MarginIndexToInches(int index);
    static int MarginToIndex(float inches);
    static QStringList MarginInchTexts();
    static QStringList MarginMillimetreTexts();

    // Help context of each notebook page.
    static constexpr std::array<int, 10> PageHelpContexts = {2100, 2101, 2102, 2103, 2104,
                                                             2105, 2106, 2107, 2108, 3109};
    static QStringList TabCaptions();

    // The entries of the border list for the Borders folders, in the order
    // the page looks names up: " [No Special Border]" and the landscape
    // border names, sorted, each name once; empty when none of the folders
    // exists (`found` then false).
    static QStringList BorderEntries(const QStringList &bordersFolders, bool *found = nullptr);
    // A border file's name without its extension: "my.border.wls" gives
    // "my.border".
    static QString BorderName(const QString &fileName);
    static QString NoBorderEntry();

    // The two OK-time questions.
    static QString LayoutKindWarning();
    static QString PlacedObjectsWarning();
    // Which questions OK would ask now.
    bool WouldWarnLayoutKind() const;
    bool WouldWarnPlacedObjects() const;

    // --- handlers -------------------------------------------------------
    void FormActivate();
    void DetermineSettings();
    void LayoutListClick();
    void SetButtons();
    void CalendarChange();
    void MonthNamesExit();
    void DayNamesExit();
    void LanguageClick(TLanguage language);
    void MarginComboxChange(QComboBox *combo);
    void UseInchesClick();
    void BorderFilesClick();
    void ZoomInButtonClick();
    void ZoomOutbuttonClick();
    void StartingtimeButtonClick();
    void SaveAsStyleSheetButtonClick();
    void LoadStyleSheetButtonClick();
    void DefaultbuttonClick();
    // The OK button: asks the warnings; true when the dialog ended with OK.
    bool OkButtonClick();

    // The start-time picker; replaceable for tests. Gets the time shown
    // and returns the chosen time, or nothing on Cancel.
    std::function<std::optional<QTime>(const QTime &)> ChooseStartTime;

    // The preview's style-sheet file I/O. A failed save shows why; a failed
    // load leaves the preview with what was read and returns false.
    bool PreviewSaveStyleSheet(const QString &fileName);
    bool PreviewLoadStyleSheet(const QString &fileName);

    int CurrentHelpContext() const override;
    Ui::TCalendarProperties *Form() const { return m_ui.get(); }
    QList<QComboBox *> MarginCombos() const;
    int CurrentPage() const;
    void ShowPage(int index);

    // "Select Month && Year" as a label shows it.
    static QString SelectMonthYearText();
    static QString SelectStartingDateText();
    // The locale's short time, as the time label shows a start time.
    static QString TimeText(const QTime &time);
    static bool IsTimeText(const QString &text, QTime *time = nullptr);
    static QTime ToQTime(TDateTime time);
    static TDateTime FromQTime(const QTime &time);

    void done(int result) override;

protected:
    void FirstActivate() override { FormActivate(); }
    void OkClicked() override { OkButtonClick(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the two style-sheet buttons' file dialogs share.
    TFileDialogRequest styleSheetDialog(const QString &title);
    void setUpPreview();
    void setUpHints();
    void connectControls();
    void fillBorderList();
    void chooseFont(TFont &(TCalendarPanel32::*font)(), void (TCalendarPanel32::*setter)(const TFont *));
    void applyNames(QPlainTextEdit *memo, int count, bool months);
    void showZoom();
    void moveDate(int months, int years);
    int radioIndex(QWidget *group) const;
    void setRadioIndex(QWidget *group, int index);
    void selectListRow(QListWidget *list, int row);
    static QStringList memoLines(const QPlainTextEdit *memo);

    std::unique_ptr<Ui::TCalendarProperties> m_ui;
};
