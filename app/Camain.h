#pragma once

// The main window: menus, tool panel, the calendar page in its scroll box,
// the in-place day-cell editor, preferences, first activation and closing.
// The rules of the commands live in TMainController (Camainctl).

#include "app/Apputil.h"
#include "app/Camainctl.h"
#include "app/Camainpage.h"
#include "app/Camainsvc.h"
#include "platform/Types.h"

#include <QButtonGroup>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMainWindow>

#include <functional>
#include <memory>

namespace Ui {
class TCalendarMain;
}

class TAssistantOrb;
class TFloatingPalette;
class TWPRichText;
class TWPToolBar;

class TCalendarMain : public QMainWindow, public IMainHooks, private ICellEditorView {
    Q_OBJECT
public:
    explicit TCalendarMain(QWidget *parent = nullptr);
    ~TCalendarMain() override;

    // The calendar page and the controller of the commands.
    TMainPage *CalendarPanel() const { return m_calendar; }
    TMainController &Controller() { return *m_ctl; }
    TCellEditController &CellEditor() { return *m_cellCtl; }
    TWPRichText *WPRichText1() const { return m_editor; }
    TWPToolBar *WPToolBar1() const { return m_toolBar; }
    TAssistantOrb *AssistantOrb1() const { return m_assistant; }
    // The floating icon palette. It stays hidden until the first activation
    // has run, so it is made then (or at its first use before that), after
    // the window has come up.
    TFloatingPalette *Palette();

    // Preferences held by the window (DW.ini).
    TPreferences Prefs;

    bool FirstActivation = true;
    int CurrentCell = 0;

    void LoadPreferences();
    void SavePreferences() override;
    // Gives the cell editor's text at the caret the default editor font.
    void SetDefaultFontNow();

    // The first activation: placement, printers, a new calendar of today's
    // month and the most recent file. Later calls do nothing.
    void FormActivate();

    // Recurring dates: the list editor, and the fill of the page's month
    // with the entries `choose` keeps (the selection dialog from the menu).
    void mnuEditrecurringDatesClick();
    void mnuFillCalendarwithRecurringDatesClick();
    void FillCalendarWithRecurringDates(const std::function<bool(QStringList &)> &choose);
    // Appends `text` as a new paragraph to the day cell showing `date`: in
    // the default editor font in an empty cell, else in the attributes of
    // the cell's last formatted character. Nothing when no cell shows it.
    void PuttextOnDay(const QDate &date, const QString &text);

    // IMainHooks
    void DoSaveRichtext() override;
    void SetButtons() override;
    void SetWindowCaption(const QString &caption) override;
    void SetZoomCaption(const QString &caption) override;
    void CheckFloaterStatus() override;
    void HidePaletteForDialog() override;
    void RestorePaletteAfterDialog() override;
    // The Show/Hide Icon Tool button.
    void ShowHideIconToolClick();
    bool RunProperties() override;
    void SetAutoScroll(bool on) override;

signals:
    // The page has been painted since the window was created.
    void FirstPagePainted();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // ICellEditorView
    void PlaceOver(int cell, const QRect &bounds, int pageWidthTwips, int pageHeightTwips,
                   int zoomPercent) override;
    void StoreInto(int cell) override;
    void HideEditor() override;
    bool EditorVisible() const override;
    bool EditorFocused() const override;
    void FireNextCell(int cell) override;
    void FirePreviousCell(int cell) override;

    void editorEntered();
    bool inEditor(const QWidget *w) const;
    // Inside the scroll box's view: the page, its objects, the area around.
    bool inScrolledArea(const QObject *o) const;
    // The editor or its formatting toolbar has the focus.
    bool editingFocus(const QWidget *w) const;
    void calendarDragOver(QDragMoveEvent *e);
    void calendarDropped(QDropEvent *e);
    void editorDragOver(QDragMoveEvent *e);
    void editorDropped(QDropEvent *e);
    void buildWindow();
    void fitScrollContents();
    void connectCommands();
    void setTool(int tool);
    void showHints(bool on);
    void clearAllCellContents();
    void openRecent(const QString &path);
    void chooseDefaultFont();
    void userTitle();
    void configurationInformation();

    std::unique_ptr<Ui::TCalendarMain> ui;
    TMainPage *m_calendar = nullptr;
    std::unique_ptr<TMainPageAdapter> m_page;
    std::unique_ptr<TQtUserIo> m_io;
    TQtFileSystem m_fs;
    std::unique_ptr<TMRUFileList> m_mru;
    std::unique_ptr<TMainRecentFiles> m_recent;
    std::unique_ptr<TQtPrintService> m_printer;
    std::unique_ptr<TMainController> m_ctl;
    std::unique_ptr<TCellEditController> m_cellCtl;
    TWPRichText *m_editor = nullptr;
    TWPRichText *m_master = nullptr;
    TWPToolBar *m_toolBar = nullptr;
    TAssistantOrb *m_assistant = nullptr;
    QButtonGroup m_tools;
    QMetaObject::Connection m_focusWatch;
    std::unique_ptr<TFloatingPalette> m_palette;
    QRect m_builtBounds;
    bool m_closing = false;
    bool m_painted = false;
};
