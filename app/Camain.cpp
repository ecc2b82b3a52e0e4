/*
 * Builds the main window and joins its menus, buttons, calendar page, day-cell editor and icon
 * palette to two controllers, one for the document and one for cell editing. A command goes from a
 * Qt signal to a controller, which calls back into the window for captions, button states and the
 * placing of the editor. Text being edited lives in the editor widget until DoSaveRichtext puts it
 * into its cell, so clearing, dropping and filling call that first. Start-up has two stages: the
 * constructor makes and connects the parts, and FormActivate, run once after the first activation,
 * restores the window and opens the latest file. SetButtons works out the command states afresh
 * from the current state of these parts.
 */
#include "app/Camain.h"

#include "app/Apputil.h"
#include "app/AsstOrb.h"
#include "app/Calprop.h"
#include "app/ConfigInfo.h"
#include "app/Floater.h"
#include "app/Gettitle.h"
#include "app/KUrlForm.h"
#include "app/Recd.h"
#include "app/Recfill.h"
#include "app/Recurring.h"
#include "app/Selrecu.h"
#include "app/Splash.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "platform/DialogKit.h"
#include "platform/FontDialog.h"
#include "platform/IconListBox.h"
#include "platform/WPRichText.h"
#include "platform/WPToolBar.h"
#include "ui_Camain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextCharFormat>
#include <QScrollBar>
#include <QTimer>

namespace {


// A key event that no widget takes travels up to the parents, passing the
// application's filter each time; it acts only at its first receiver.
bool firstReceiver(QObject *watched, QWidget *window)
{
    // With no focus widget the window itself counts as the first receiver. Without this test a
    // Page Down pressed in a nested widget could zoom again at each parent the event travels to.
    QWidget *focus = QApplication::focusWidget();
    return focus ? watched == focus : watched == window;
}

// Icons come from the icon lists as pictures.
QImage droppedIcon(const QMimeData *data)
{
    // Missing data and data without a picture both give a null image, which the drag and drop
    // handlers test with isNull.
    if (!data || !data->hasImage()) return {};
    return qvariant_cast<QImage>(data->imageData());
}

}  // namespace

// The order matters: buildWindow makes the page that the page adapter refers to, and the
// controller takes references to the adapter, file, recent-list and printing objects made before
// it. connectCommands then needs both controllers.
TCalendarMain::TCalendarMain(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TCalendarMain>())
{
    RegisterPageObjects();
    buildWindow();

    m_io = std::make_unique<TQtUserIo>();
    m_printer = std::make_unique<TQtPrintService>(this);
    m_mru = std::make_unique<TMRUFileList>(this);
    m_recent = std::make_unique<TMainRecentFiles>(*m_mru);
    m_page = std::make_unique<TMainPageAdapter>(*m_calendar, this);
    m_ctl = std::make_unique<TMainController>(*m_page, *m_io, m_fs, *m_recent, *m_printer, *this);
    m_ctl->DocumentsDir = GetDocumentsDir();
    // Modified marks from cell editing are passed on to the document controller, so that one
    // object holds the state of the document.
    m_cellCtl = std::make_unique<TCellEditController>(
        static_cast<ICellEditorView &>(*this), [this](bool m) { m_ctl->SetModified(m); });
    SetMainForm(this);
    // Qt's own dialogs (files, printing) give the focus back too.
    DialogKit::ReturnFocusAfterDialogs();

    // Creation, in the order the rest of the window relies on.
    m_io->BeginHourglass();
    m_calendar->hide();
    m_calendar->move(5, 5);
    FirstActivation = true;
    CurrentCell = 0;
    // Preferences are read before the zoom, the hint menu item and the hint state below are set
    // from them.
    LoadPreferences();
    m_ctl->SetModified(false);
    m_calendar->SetZoom(PercentToZoom(Prefs.MainZoomPercent));
    m_calendar->SetCalendarLayout(LOFullCalendarLS);
    m_mru->SetFileMenu(ui->FileMenu);
    m_mru->SetRemoveOnClick(true);
    m_mru->SetMaximum(5);
    m_mru->OnMRUItemClick = [this](TMRUFileList *, const QString &file) { openRecent(file); };
    m_mru->SetAutoSaveName(GetIniFileName());
    m_mru->SetAutoSaveKey(QStringLiteral("MRU"));
    m_mru->SetAutoSave(false);
    // Reading the list comes after its length, file name and key are set.
    m_mru->LoadFromIni();
    ui->mnuShowHint->setChecked(Prefs.HintsOn);
    showHints(Prefs.HintsOn);
    // The filter now sees events of the whole application, so eventFilter has to check the
    // receiver. The page and Panel3 also carry this filter directly: an event of theirs that is
    // not consumed at application level arrives a second time, and its handling must bear
    // repetition.
    qApp->installEventFilter(this);
    // An old-format recurring-dates list becomes DWRECUR.DAX, once.
    try {
        // A failed conversion shows its message and start-up goes on.
        ConvertOldRecurringDates();
    } catch (const std::exception &e) {
        m_io->ShowInfo(QString::fromUtf8(e.what()) + QLatin1Char('.'));
    }

    connectCommands();
    SetButtons();
    // The palette belongs right after the window as made here; it is made
    // later, and placed as it would have been then.
    m_builtBounds = geometry();
}

// Makes the palette on first use and returns the same one afterwards. Its Hidden signal refreshes
// the buttons, so the caption of the show/hide button follows however the palette was hidden.
TFloatingPalette *TCalendarMain::Palette()
{
    if (!m_palette) {
        m_palette = std::make_unique<TFloatingPalette>(this, m_builtBounds);
        connect(m_palette.get(), &TFloatingPalette::Hidden, this, [this] { SetButtons(); });
    }
    return m_palette.get();
}

TCalendarMain::~TCalendarMain()
{
    // The focus moves while the widgets go; the window's parts are gone by then.
    disconnect(m_focusWatch);
    qApp->removeEventFilter(this);
    // Closing a window that is destroyed while the cell editor has the focus
    // takes the focus away, after this window's members are gone: the
    // editor's signals must no longer reach them.
    disconnect(m_editor, nullptr, this, nullptr);
}

void TCalendarMain::buildWindow()
{
    ui->setupUi(this);
    // The menu bar takes its height from the window, so it is added to leave 635 by 378 below it;
    // a bar 22 high gives a window 400 high.
    resize(635, 378 + menuBar()->sizeHint().height());

    m_calendar = new TMainPage(ui->ScrollContents);
    m_calendar->setObjectName(QStringLiteral("CalendarPanel"));
    // Objects drawn with a tool belong to the window, as read ones do.
    m_calendar->SetOwner(this);
    m_calendar->installEventFilter(this);
    ui->ScrollBox2->setBackgroundRole(QPalette::Button);
    ui->Panel3->installEventFilter(this);

    // The formatting toolbar works on the cell editor while it has the focus.
    m_toolBar = new TWPToolBar(ui->WPToolBarHolder,
                               TWPToolBar::btnStyles | TWPToolBar::btnAlign);
    m_toolBar->setObjectName(QStringLiteral("WPToolBar1"));
    ui->WPToolBarHolder->layout()->addWidget(m_toolBar);
    // Stays disabled until the focus enters the editor, see editorEntered and SetButtons.
    ui->WPToolBarHolder->setEnabled(false);

    // The in-place day-cell editor lies in the scroll box beside the page.
    m_editor = new TWPRichText(ui->ScrollContents);
    m_editor->setObjectName(QStringLiteral("WPRichText1"));
    m_editor->SetWordWrap(true);
    m_editor->SetBackgroundColor(clWhite);
    m_editor->SetBorder(true);
    m_editor->SetWantTabs(false);  // Tab moves between the cells
    // Pictures dragged over the editor are handled through its DragOver and Dropped signals,
    // connected in connectCommands.
    m_editor->SetAcceptTextDrops(false);
    m_editor->hide();

    // The hidden engine that lays out and paints rich-text labels.
    m_master = MakeMasterRichText(this);

    // The position in this array becomes the button id, 0 to 5, and setTool casts that id straight
    // to TLPanelState. Reordering the buttons here would select other tools.
    QToolButton *tools[] = {ui->Pointerbutton,  ui->DrawLabelButton, ui->DrawImageButton,
                            ui->DrawRichText,   ui->DrawSuperText,   ui->PSpeedButton1};
    m_tools.setExclusive(true);
    for (int i = 0; i < 6; ++i) m_tools.addButton(tools[i], i);

    m_assistant = new TAssistantOrb(this);
    m_assistant->setObjectName(QStringLiteral("AssistantOrb1"));
    m_assistant->Caption = QStringLiteral("Quick Tips");
    m_assistant->Toggle = 13623572;
    TAssistantOrb::AddStandardTopics(*m_assistant);
}

void TCalendarMain::connectCommands()
{
    // The lambdas below refer to the controller object itself, so it must not be replaced while
    // these connections exist.
    TMainController &c = *m_ctl;
    connect(ui->New1, &QAction::triggered, this, [&c] { c.New(); });
    connect(ui->Open1, &QAction::triggered, this, [&c] { c.Open(); });
    connect(ui->mnuSave, &QAction::triggered, this, [&c] { c.Save(); });
    connect(ui->mnuSaveAs, &QAction::triggered, this, [&c] { c.SaveAs(); });
    connect(ui->mnuSaveAsBitmap, &QAction::triggered, this, [&c] { c.ExportPicture(false); });
    connect(ui->mnuSaveAsJPG, &QAction::triggered, this, [&c] { c.ExportPicture(true); });
    connect(ui->mnuProperties, &QAction::triggered, this, [this] { RunProperties(); });
    connect(ui->mnuCancelChanges, &QAction::triggered, this, [&c] { c.CancelChanges(); });
    connect(ui->mnuUserTitle, &QAction::triggered, this, [this] { userTitle(); });
    connect(ui->mnuClearAllCellContents, &QAction::triggered, this,
            [this] { clearAllCellContents(); });
    connect(ui->mnuPrintCalendar, &QAction::triggered, this, [&c] { c.Print(); });
    connect(ui->mnuPrintSetup, &QAction::triggered, this, [&c] { c.PrintSetup(); });
    connect(ui->mnuFillCalendarwithRecurringDates, &QAction::triggered, this,
            [this] { mnuFillCalendarwithRecurringDatesClick(); });
    connect(ui->mnuEditrecurringDates, &QAction::triggered, this,
            [this] { mnuEditrecurringDatesClick(); });
    // Leaving through close() brings closeEvent into play, which may keep the window open.
    connect(ui->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui->DefaultEditorFont1, &QAction::triggered, this, [this] { chooseDefaultFont(); });
    connect(ui->Contents1, &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(ui->About1, &QAction::triggered, this, [] { ShowAboutBox(); });
    connect(ui->VisitOurInternetW1, &QAction::triggered, this, [] { OpenMakerWebSite(); });
    connect(ui->mnuBonusArtwork, &QAction::triggered, this, [] { ShowBonusArtPage(); });
    connect(ui->ConfigurationInformation1, &QAction::triggered, this,
            [this] { configurationInformation(); });
    connect(ui->Technicalsupport1, &QAction::triggered, this,
            [] { ShowHelpContext(HelpTechnicalSupport); });
    connect(ui->FrequentlyAskedQuestions1, &QAction::triggered, this,
            [] { ShowHelpContext(HelpFrequentlyAskedQuestions); });
    // F1 opens the help at the main window's context, the contents.
    auto *helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("HelpKey"));
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(ui->mnuShowHint, &QAction::triggered, this, [this] {
        Prefs.HintsOn = ui->mnuShowHint->isChecked();
        SavePreferences();
        showHints(Prefs.HintsOn);
    });

    connect(ui->ZoomSpinnerUp, &QToolButton::clicked, this, [&c] { c.ZoomIn(); });
    connect(ui->ZoomSpinnerDown, &QToolButton::clicked, this, [&c] { c.ZoomOut(); });
    connect(ui->PropertiesButton, &QToolButton::clicked, this, [this] { RunProperties(); });
    connect(ui->Printbutton, &QToolButton::clicked, this, [&c] { c.Print(); });
    connect(ui->Savebutton, &QToolButton::clicked, this, [&c] { c.SaveButton(); });
    connect(ui->ShowHideIconTool, &QToolButton::clicked, this, [this] { ShowHideIconToolClick(); });
    connect(ui->CancelButton, &QToolButton::clicked, this, [&c] { c.CancelChanges(); });
    connect(ui->Assistantbutton, &QToolButton::clicked, this, [this] { m_assistant->Execute(); });
    // idClicked comes from a click by the user, not from setChecked, so checking the pointer
    // button in code does not reach setTool.
    connect(&m_tools, &QButtonGroup::idClicked, this, [this](int id) { setTool(id); });

    connect(m_editor, &TWPRichText::Changed, this, [this] { m_cellCtl->EditorChanged(); });
    // The editor's own toolbar, its lists and their drop-downs are part of
    // the editing: focus passing to them neither leaves nor re-enters it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *old, QWidget *now) {
                               // Both ends of the move are classed. Going from the toolbar back
                               // into the editor gives true and true, so nothing runs; going from
                               // a button into the editor gives false and true, so the toolbar is
                               // attached and the buttons are refreshed.
                               const bool was = editingFocus(old), is = editingFocus(now);
                               if (!was && is && inEditor(now)) editorEntered();
                               if (was != is) SetButtons();
                           });
    connect(m_editor, &TWPRichText::TabPressed, this,
            [this](bool shift) { m_cellCtl->TabKey(shift); });
    connect(m_editor, &TWPRichText::DragOver, this,
            [this](QDragMoveEvent *e) { editorDragOver(e); });
    connect(m_editor, &TWPRichText::Dropped, this, [this](QDropEvent *e) { editorDropped(e); });

    m_calendar->ClickedInCellEvent = [this](TCanvas &, TRect, TRect rFree, int iCell, int,
                                            TWPRtfStorage *&) {
        // The editor is a sibling of the page inside the scroll box, so the page's position goes
        // along with the free rectangle of the cell and the zoom.
        m_cellCtl->CellClicked(iCell, m_calendar->pos(), rFree.Left, rFree.Top, rFree.Right,
                               rFree.Bottom, m_calendar->Zoom());
    };
    m_calendar->setAcceptDrops(true);
    m_calendar->LabelChangedEvent = [this] { m_ctl->SetModified(true); };
    m_calendar->DroppedObjectEvent = [this](const TRect &) {
        m_ctl->SetModified(true);
        ui->Pointerbutton->setChecked(true);  // without running its click handler
    };
}

// --- preferences --------------------------------------------------------------

void TCalendarMain::LoadPreferences()
{
    // The leading colons call the free function, not this method again. The whole of Prefs is
    // replaced, so changes held only in memory are lost.
    Prefs = ::LoadPreferences();
    ui->mnuShowHint->setChecked(Prefs.HintsOn);
}

void TCalendarMain::SavePreferences()
{
    // The icon file, palette visibility and hint state are read back from the widgets and
    // overwrite what Prefs held, so a caller has to bring the widgets up to date first. Palette()
    // may create the palette here. A failed write is reported and the program carries on with the
    // values in memory.
    TFloatingPalette *palette = Palette();
    Prefs.IconFile = palette->IconListBox()->FileName();
    Prefs.ShowIconPalette = palette->isVisible();
    Prefs.HintsOn = ui->mnuShowHint->isChecked();
    try {
        ::SavePreferences(Prefs);
    } catch (const std::exception &e) {
        m_io->ShowInfo(QString::fromLocal8Bit(e.what()) + QLatin1Char('.'));
    }
}

void TCalendarMain::chooseDefaultFont()
{
    LoadPreferences();
    TFont font = Prefs.DefaultFont();
    if (DialogKit::ChooseFont(font, this)) {
        Prefs.SetDefaultFont(font);
        SavePreferences();
    }
    // Runs after Cancel too, then with the preferences just reloaded.
    SetDefaultFontNow();
}

// --- first activation and closing ----------------------------------------------

bool TCalendarMain::event(QEvent *e)
{
    // The work is queued so that it starts after the activation has been handled. Several
    // activations may queue it before the first run; FormActivate tests the flag again and the
    // later calls return at once.
    if (e->type() == QEvent::WindowActivate && FirstActivation)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TCalendarMain::FormActivate()
{
    if (!FirstActivation) return;
    FirstActivation = false;  // a nested activation (a message box below) must not re-run this
    m_io->BeginHourglass();
    // From here on the palette exists, which is why m_palette is used directly further down.
    Palette()->SelectIconFile(Prefs.IconFile);
    RestoreWindowPlacement(this);
    show();
    // Printing to a PDF file works on every system, so the print commands
    // never lack a printer and no "no printers" message is due.
    m_ctl->PrintersAvailable = true;
    // The page gets its defaults before a file is opened over them, so that it is in a defined
    // state when there is no file to open.
    m_page->ResetToDefaults();
    const QStringList recent = m_mru->Items();
    // A latest file that no longer exists is passed over without a message, and the window starts
    // without a page.
    if (!recent.isEmpty() && m_fs.Exists(recent.first()))
        m_ctl->OpenCalendarFile(recent.first());
    QApplication::processEvents();
    // CurrentFile is still empty when nothing was opened, and the page then stays hidden.
    m_page->SetShown(!m_ctl->CurrentFile.isEmpty());
    QApplication::processEvents();
    // Modified marks set while the page was reset and filled are no work of the user's, so they
    // are cleared before the buttons and the caption are set.
    m_ctl->SetModified(false);
    SetButtons();
    m_ctl->SetCaption();
    m_io->EndHourglass();
    // Must come before the test of ShowIconPalette below, because it clears that flag for a page
    // without day cells.
    CheckFloaterStatus();
    if (Prefs.ShowIconPalette) m_palette->show();
    SetButtons();
    // Painting is released last, once file, layout and buttons are settled, and the repaint then
    // shows the finished page.
    m_page->SetPaintSuppressed(false);
    m_page->Repaint();
    // Where no window manager activates windows, the main window takes the
    // keyboard itself, as it takes it back when a dialog closes.
    activateWindow();
}

void TCalendarMain::closeEvent(QCloseEvent *e)
{
    if (!m_ctl->CloseQuery()) {
        e->ignore();  // the user's work could not be saved: keep the window
        return;
    }
    Prefs.MainZoomPercent = ZoomToPercent(m_calendar->Zoom());
    // Must run before the palette is hidden below: it stores the palette's visibility, and hiding
    // first would record the palette as closed for the next start.
    SavePreferences();
    SaveWindowPlacement(this);
    Palette()->hide();
    e->accept();
}

// --- hooks of the controller ---------------------------------------------------

void TCalendarMain::DoSaveRichtext() { m_cellCtl->DoSaveRichtext(); }

// --- the day-cell editor -----------------------------------------------------

void TCalendarMain::PlaceOver(int cell, const QRect &bounds, int pageWidthTwips,
                              int pageHeightTwips, int zoomPercent)
{
    // Sizes are in twips, 1440 to the inch, so a cell two inches wide is passed as 2880, whatever
    // the zoom.
    m_editor->SetPageSize(pageWidthTwips, pageHeightTwips);
    m_editor->SetMargins(0, 0, 0, 0);
    m_editor->SetZooming(zoomPercent);
    // The text is loaded before the focus is set, since gaining the focus may run editorEntered,
    // which applies the default font if the editor is empty. A cell without a document clears the
    // editor, so that text of the previous cell does not stay in it.
    if (TWPRtfStorage *doc = m_page->CellDocument(cell))
        m_editor->SetRtfText(doc->RtfText());
    else
        m_editor->Clear();
    m_editor->setGeometry(bounds);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
}

void TCalendarMain::StoreInto(int cell)
{
    // A cell without a document takes nothing; none is made here.
    if (TWPRtfStorage *doc = m_page->CellDocument(cell)) doc->SetRtfText(m_editor->GetRtfText());
}

void TCalendarMain::HideEditor()
{
    m_editor->hide();
    // The toolbar lets go of the editor so that its buttons do not act on a hidden one;
    // editorEntered attaches it again.
    m_toolBar->SetEditor(nullptr);
    ui->WPToolBarHolder->setEnabled(false);
}

bool TCalendarMain::EditorVisible() const { return m_editor->isVisible(); }

// Narrower than editingFocus: focus in the formatting toolbar does not count here, so Ctrl+A in
// one of its lists is left to that list.
bool TCalendarMain::EditorFocused() const { return inEditor(QApplication::focusWidget()); }

bool TCalendarMain::inEditor(const QWidget *w) const
{
    return w && (w == m_editor || m_editor->isAncestorOf(w));
}

bool TCalendarMain::inScrolledArea(const QObject *o) const
{
    // The scroll bars lie outside the viewport, so clicking them does not count and scrolling
    // leaves the editing open.
    const QWidget *viewport = ui->ScrollBox2->viewport();
    auto *w = qobject_cast<const QWidget *>(o);
    return w && (w == viewport || viewport->isAncestorOf(w));
}

bool TCalendarMain::editingFocus(const QWidget *w) const
{
    if (inEditor(w)) return true;
    // A list's drop-down is a window of its own: follow the parents across it.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == ui->WPToolBarHolder) return true;
    return false;
}

void TCalendarMain::FireNextCell(int cell) { m_page->FireNextCellEvent(cell); }

void TCalendarMain::FirePreviousCell(int cell) { m_page->FirePreviousCellEvent(cell); }

void TCalendarMain::editorEntered()
{
    m_toolBar->SetEditor(m_editor);
    ui->WPToolBarHolder->setEnabled(true);
    // Only an empty editor gets the default font; existing text keeps its own formatting.
    if (m_editor->IsEmpty()) SetDefaultFontNow();
}


void TCalendarMain::calendarDragOver(QDragMoveEvent *e)
{
    // An icon lands only on a day cell.
    if (!droppedIcon(e->mimeData()).isNull() &&
        m_page->IsPointInCell(e->position().toPoint()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCalendarMain::calendarDropped(QDropEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (droppedIcon(e->mimeData()).isNull() || !m_page->IsPointInCell(at)) {
        e->ignore();
        return;
    }
    // Has to come before the cell event, which brings the editor over the target cell and loads
    // that cell's text in place of the one being edited.
    DoSaveRichtext();
    m_page->FireCellEventAt(at);  // the editor comes over the cell with its text
    // The picture goes into the editor, not straight into the cell; it reaches the cell when the
    // editor's text is next stored.
    editorDropped(e);
    m_cellCtl->CurrentCell = m_page->CellAtPoint(at);
}

void TCalendarMain::editorDragOver(QDragMoveEvent *e)
{
    if (e->mimeData() && e->mimeData()->hasImage())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCalendarMain::editorDropped(QDropEvent *e)
{
    const QImage icon = droppedIcon(e->mimeData());
    if (icon.isNull()) {
        e->ignore();
        return;
    }
    // Transparent parts of the icon are painted onto white, the background colour the editor was
    // given in buildWindow.
    QImage bitmap(icon.size(), QImage::Format_ARGB32);
    bitmap.fill(Qt::white);
    {
        // The inner block ends the painter before the bitmap is handed to the editor.
        QPainter p(&bitmap);
        p.drawImage(0, 0, icon);
    }
    QApplication::processEvents();
    m_editor->InsertGraphic(bitmap);
    m_ctl->SetModified(true);
    e->acceptProposedAction();
}

void TCalendarMain::SetButtons()
{
    TButtonInputs in;
    // isVisibleTo tells whether the page would show inside the scroll box, even while the window
    // itself is not yet on screen, as when the constructor calls this.
    in.PageShown = m_calendar->isVisibleTo(ui->ScrollContents);
    in.HasDayCells = m_page && m_page->HasDayCells();
    in.HasFile = m_ctl && !m_ctl->CurrentFile.isEmpty();
    in.Modified = m_ctl && m_ctl->Modified;
    in.EditorFocused = m_editor && editingFocus(QApplication::focusWidget());
    in.PrintersAvailable = m_ctl && m_ctl->PrintersAvailable;
    // Tests the pointer and does not call Palette(): the constructor comes here before
    // m_builtBounds is set, and a palette made then would be placed by unset bounds.
    in.PaletteVisible = m_palette && m_palette->isVisible();
    const TButtonStates s = ComputeButtonStates(in);

    ui->New1->setEnabled(true);
    ui->Open1->setEnabled(true);
    ui->mnuSave->setEnabled(s.Save);
    ui->mnuSaveAs->setEnabled(s.SaveAs);
    ui->mnuSaveAsBitmap->setEnabled(s.SaveAsBitmap);
    ui->mnuSaveAsJPG->setEnabled(s.SaveAsJpg);
    ui->mnuProperties->setEnabled(s.Properties);
    ui->PropertiesButton->setEnabled(s.Properties);
    ui->mnuCancelChanges->setEnabled(s.CancelChanges);
    ui->mnuClearAllCellContents->setEnabled(s.ClearAllCells);
    ui->mnuFillCalendarwithRecurringDates->setEnabled(s.FillRecurring);
    ui->mnuUserTitle->setEnabled(s.UserTitle);
    ui->mnuPrintSetup->setEnabled(s.PrintSetup);
    ui->mnuPrintCalendar->setEnabled(s.PrintCalendar);
    ui->Printbutton->setEnabled(s.PrintButton);
    ui->ZoomSpinner->setEnabled(s.ZoomSpinner);
    ui->WPToolBarHolder->setEnabled(s.ToolBar);
    ui->Savebutton->setVisible(s.SaveButtonVisible);
    ui->CancelButton->setVisible(s.CancelButtonVisible);
    ui->ShowHideIconTool->setText(s.ShowHideIconCaption);
    ui->ShowHideIconTool->setEnabled(s.ShowHideIconTool);
}

void TCalendarMain::SetWindowCaption(const QString &caption) { setWindowTitle(caption); }

void TCalendarMain::SetZoomCaption(const QString &caption) { ui->ZoomCaption->setText(caption); }

// A page without day cells clears the preference as well as hiding the palette. After a change
// from a month to such a page and back, the flag is false and the palette stays hidden until the
// user shows it.
void TCalendarMain::CheckFloaterStatus()
{
    TFloatingPalette *palette = Palette();
    if (!m_page->HasDayCells()) {
        Prefs.ShowIconPalette = false;
        palette->hide();
    } else if (Prefs.ShowIconPalette && !palette->isVisible()) {
        palette->show();
    }
}

void TCalendarMain::ShowHideIconToolClick()
{
    TFloatingPalette *palette = Palette();
    if (palette->isVisible()) {
        palette->hide();
        Prefs.ShowIconPalette = false;
    } else {
        palette->show();
        Prefs.ShowIconPalette = true;
    }
    // Needed for showing, because the palette's own signal covers hiding alone.
    SetButtons();
}

// Leaves the preference untouched, as RestorePaletteAfterDialog reads it to know whether to show
// the palette again. SavePreferences must not run between the two, since it would copy the hidden
// state into that flag.
void TCalendarMain::HidePaletteForDialog()
{
    if (Prefs.ShowIconPalette) Palette()->hide();
}

void TCalendarMain::RestorePaletteAfterDialog()
{
    if (Prefs.ShowIconPalette) Palette()->show();
}

namespace {

// One run of the properties dialog over the main window's page.
class TPropertiesRun : public IPropertiesSession {
public:
    // Keeps references to the page and to the caller's zoom value, so both must outlive the run.
    TPropertiesRun(TMainPage &page, int &propZoomPercent)
        : m_page(page), m_propZoomPercent(propZoomPercent)
    {
    }
    // Must be called before the other methods, which use the dialog made here. When there is
    // neither a new document nor a shown page, the dialog keeps its defaults: layout kind 1, no
    // text and no objects.
    void Prepare(bool newDocument, bool pageShown) override
    {
        m_dialog = std::make_unique<TCalendarProperties>(MainForm());
        CenterForm(m_dialog.get());
        m_dialog->ExampleCalendar->SetZoom(PercentToZoom(m_propZoomPercent));
        if (newDocument) {
            m_dialog->NewCalendar = true;
            m_dialog->PageHasText = false;
            m_dialog->PageHasObjects = false;
        } else if (pageShown) {
            m_dialog->PageLayoutKind = m_page.LayoutKind();
            m_dialog->PageHasText = m_page.HasCellContents();
            m_dialog->PageHasObjects = m_page.HasObjects();
        }
        // The dialog edits a copy, so the page stays as it is until ApplyToPage.
        m_dialog->EditSettings(m_page.Settings());
    }
    bool Exec() override
    {
        const bool ok = m_dialog->exec() == DialogKit::mrOk;
        // The preview's zoom is kept after Cancel too, as it belongs to the dialog and not to the
        // calendar.
        m_propZoomPercent = ZoomToPercent(m_dialog->ExampleCalendar->Zoom());
        return ok;
    }
    bool SameSettingsAsPage() const override
    {
        return m_page.SameSettings(m_dialog->Settings());
    }
    void ApplyToPage() override { m_page.AssignSettings(m_dialog->Settings()); }

private:
    TMainPage &m_page;
    int &m_propZoomPercent;
    std::unique_ptr<TCalendarProperties> m_dialog;
};

}  // namespace

bool TCalendarMain::RunProperties()
{
    // The zoom is passed by reference, so Exec writes the new value straight into the preferences;
    // it is stored with the next SavePreferences.
    TPropertiesRun run(*m_calendar, Prefs.PropZoomPercent);
    return m_ctl->Properties(run);
}

void TCalendarMain::SetAutoScroll(bool on)
{
    const Qt::ScrollBarPolicy p = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    ui->ScrollBox2->setHorizontalScrollBarPolicy(p);
    ui->ScrollBox2->setVerticalScrollBarPolicy(p);
}

// --- commands ------------------------------------------------------------------

void TCalendarMain::fitScrollContents()
{
    // QRect's right() is left + width - 1, hence the + 1. A page at 5 and 600 wide has right()
    // 604, and 604 + 1 + 5 = 610 leaves the same margin of 5 on both sides.
    const QRect g = m_calendar->geometry();
    ui->ScrollContents->resize(g.right() + 1 + g.left(), g.bottom() + 1 + g.top());
}

void TCalendarMain::setTool(int tool) { m_calendar->SetPanelState(static_cast<TLPanelState>(tool)); }

void TCalendarMain::SetDefaultFontNow()
{
    QTextCharFormat f = m_editor->CurrentCharFormat();
    f.setFontFamilies({Prefs.DefaultFontName});
    f.setFontPointSize(Prefs.DefaultFontSize);
    // Styles already present stay.
    if (Prefs.DefaultFontBold) f.setFontWeight(QFont::Bold);
    if (Prefs.DefaultFontItalic) f.setFontItalic(true);
    if (Prefs.DefaultFontUnderline) f.setFontUnderline(true);
    if (Prefs.DefaultFontStrikeout) f.setFontStrikeOut(true);
    // The editor's colours are the 16 basic ones; another colour gives the first.
    TColor color = TFontColorDialog::ColorAt(0);
    // The smaller of 16 and ColorCount keeps the index within a list that has fewer colours.
    for (int i = 0; i < std::min(16, TFontColorDialog::ColorCount()); ++i)
        if (TFontColorDialog::ColorAt(i) == Prefs.DefaultFontColor) color = Prefs.DefaultFontColor;
    f.setForeground(ToQColor(color));
    m_editor->SetCurrentCharFormat(f);
}

// Setting the flag is enough: eventFilter reads it at each tooltip event.
void TCalendarMain::showHints(bool on) { Prefs.HintsOn = on; }

void TCalendarMain::clearAllCellContents()
{
    // The open editor's text is stored first, so that it is cleared with the rest and not written
    // back into an emptied cell later.
    DoSaveRichtext();
    m_page->ClearAllCells();
    m_page->Repaint();
    m_ctl->SetModified(true);
}

// --- recurring dates -------------------------------------------------------------

void TCalendarMain::mnuEditrecurringDatesClick()
{
    // The flag behind this pair of calls brings the palette back only if it was in use before.
    HidePaletteForDialog();
    EditRecurringDates();
    RestorePaletteAfterDialog();
}

void TCalendarMain::mnuFillCalendarwithRecurringDatesClick()
{
    FillCalendarWithRecurringDates(SelectRecurringDates);
}

// The choice of dates comes in as a function, so the caller decides how it is made; the menu
// command passes SelectRecurringDates. The fill runs to its end inside this call, so its callback
// may rely on the window.
void TCalendarMain::FillCalendarWithRecurringDates(
    const std::function<bool(QStringList &)> &choose)
{
    TRecurringFill fill(*m_io, *this);
    fill.Choose = choose;
    const TCalendarLayout layout = m_calendar->CalendarLayout();
    fill.PageShowsDays = layout != loDay10 && layout != loDay15;  // the day planners show hours
    fill.PutTextOnDay = [this](const QDate &date, const QString &text) {
        PuttextOnDay(date, text);
    };
    fill.Run(m_calendar->MainCalYear(), m_calendar->MainCalMonth());
}

void TCalendarMain::PuttextOnDay(const QDate &date, const QString &text)
{
    // Noted before the editor's text is stored, so that the editor can return to this cell at the
    // end.
    const int remembered = m_cellCtl->CurrentCell;
    DoSaveRichtext();
    // By the whole date: a planner's cells may show the next month's days.
    const int cell = m_calendar->CellOfDate(date);
    if (cell < 1) return;
    // The hidden cell editor is the working document; what it is given is
    // no typing of the user's.
    const bool typing = m_cellCtl->EditorActive;
    m_cellCtl->EditorActive = false;
    m_editor->SetRtfText(*m_calendar->GetCellRtf(cell));
    QTextCharFormat format;
    // An empty cell takes the default font, while a cell with text continues in the format of its
    // last sized characters, so the added line matches what stands above it.
    if (m_editor->IsEmpty()) {
        SetDefaultFontNow();
        format = m_editor->CurrentCharFormat();
    } else {
        format = LastSizedCharFormat(*m_editor);
    }
    m_editor->AppendParagraph(text, format);
    m_cellCtl->EditorActive = typing;
    // The fill refreshes the buttons once at its end.
    m_ctl->Modified = true;
    m_calendar->SetCellRtf(cell, m_editor->GetRtfText());
    // The editor still holds the text of the filled cell. If the user was in cell 12 and cell 20
    // was filled, this loads cell 12 again; 0 means no cell was being edited and the editor is not
    // placed.
    if (remembered > 0) m_calendar->FireCellEvent(remembered);
}

void TCalendarMain::userTitle()
{
    TUserTitleForm form(this);
    form.TitleText()->setText(m_calendar->UserTitle());
    CenterForm(&form);
    // Cancel leaves both the title and the modified mark as they were.
    if (form.exec() != DialogKit::mrOk) return;
    // An empty title gives the page its own title again.
    m_page->SetUserTitle(form.TitleText()->text());
    m_ctl->SetModified(true);
}

void TCalendarMain::configurationInformation()
{
    TConfigurationInfo dialog(this);
    WriteConfigurationReport(dialog, Prefs, VersionText);
    CenterForm(&dialog);
    dialog.exec();
}

void TCalendarMain::openRecent(const QString &path)
{
    m_ctl->OpenRecent(path);
}

// --- application-wide keys, hints and the tool panel ----------------------------

bool TCalendarMain::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        // The active window is tested because the filter also sees keys typed in dialogs and in
        // other windows of the program, which must not zoom the page.
        if (QApplication::activeWindow() == this && firstReceiver(watched, this)) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The zoom keys are not consumed and still reach the focused widget. Ctrl+A is
            // consumed, and the exact comparison of modifiers lets Ctrl+Shift+A pass by.
            if (k->key() == Qt::Key_PageDown) m_ctl->ZoomIn();
            else if (k->key() == Qt::Key_PageUp) m_ctl->ZoomOut();
            else if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier &&
                     EditorFocused()) {
                m_editor->SelectAll();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonPress:
        // A click elsewhere in the scroll box (on an object, beside the
        // cells, around the page) ends the editing: the text goes back into
        // its cell instead of the editor staying over the page and its
        // objects. A click on a cell places the editor there again.
        if (m_cellCtl->EditorShown && inScrolledArea(watched) &&
            !inEditor(static_cast<QWidget *>(watched)))
            DoSaveRichtext();
        break;
    case QEvent::ToolTip:
        // Consuming the event suppresses tooltips throughout the application, not just in this
        // window.
        if (!Prefs.HintsOn) return true;
        break;
    case QEvent::DragEnter:
        // An icon may enter anywhere; where it may land is told as it moves.
        if (watched == m_calendar) {
            auto *d = static_cast<QDragEnterEvent *>(e);
            if (!droppedIcon(d->mimeData()).isNull()) d->acceptProposedAction();
            else d->ignore();
            // Drag events of the page are consumed here whether accepted or not, so the page's own
            // handlers do not change the answer.
            return true;
        }
        break;
    case QEvent::DragMove:
        if (watched == m_calendar) {
            calendarDragOver(static_cast<QDragMoveEvent *>(e));
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched == m_calendar) {
            calendarDropped(static_cast<QDropEvent *>(e));
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == ui->Panel3) {
            if (const QCursor *c = QApplication::overrideCursor()) {
                // An override cursor of another shape, such as a wait cursor, is taken back when
                // the mouse moves over the panel. Each pass removes one level of the cursor stack;
                // the arrow and the two drag cursors stay.
                const Qt::CursorShape s = c->shape();
                if (s != Qt::ArrowCursor && s != Qt::DragMoveCursor && s != Qt::DragCopyCursor)
                    QApplication::restoreOverrideCursor();
            }
        }
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        // The scroll box scrolls over the page and the margin around it.
        if (watched == m_calendar) fitScrollContents();
        break;
    case QEvent::Paint:
        if (watched == m_calendar && !m_painted) {
            // The flag is set at once so that the signal is queued a single time. The filter runs
            // before the page has painted, so the zero timer delays the signal until this paint
            // event is done.
            m_painted = true;
            QTimer::singleShot(0, this, [this] { emit FirstPagePainted(); });
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}
