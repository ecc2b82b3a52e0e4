/*
 * Shows one calendar document as a page widget and turns mouse input on it into cell events,
 * clicks and new page objects. The document reports each change through a callback, which resizes
 * or repaints the widget. Painting copies from a cached background picture, and that picture and
 * the hit tests both rest on one cached geometry; the caches compare the document's revision, the
 * zoom and the screen resolution to know when they are out of date. Clearing the cells also hides
 * their boxes until the page is next drawn. Printing and file work are handed on with the same
 * document.
 */
#include "calendar/Calpanel32.h"

#include "platform/ScreenInfo.h"

#include <QPainter>
#include <algorithm>
#include <map>

namespace {

std::map<TLPanelState, TPageObjectKind> &objectKinds()
{
    // A local static is built on first use, so kinds can be registered from other static
    // initialisers whatever their order.
    static std::map<TLPanelState, TPageObjectKind> kinds;
    return kinds;
}

// Keeps a guard flag honest when the guarded step fails.
struct GuardFlag {
    // Leaving the scope clears the flag whatever it held before, so guards on one flag must not
    // nest; both users test the flag and return first.
    bool &flag;
    explicit GuardFlag(bool &f) : flag(f) { flag = true; }
    ~GuardFlag() { flag = false; }
};

} // namespace

// A second registration for a tool replaces the first. The pointing tool creates nothing, so a
// kind given for it is ignored.
void RegisterPageObjectKind(TLPanelState tool, TPageObjectKind kind)
{
    if (tool != psPointing)
        objectKinds()[tool] = std::move(kind);
}

void UnregisterPageObjectKind(TLPanelState tool)
{
    objectKinds().erase(tool);
}

// The pointer stays good while other tools are registered, since map nodes do not move, but it
// dies when this tool is unregistered and its target changes when the tool is registered again.
const TPageObjectKind *FindPageObjectKind(TLPanelState tool)
{
    const auto it = objectKinds().find(tool);
    return it == objectKinds().end() ? nullptr : &it->second;
}

TCalendarPanel32::TCalendarPanel32(QWidget *parent)
    : TKBasePanel(parent), m_doc(new TCalendarDocument(this))
{
    PaintSuppressed = false;
    PaintingNow = false;
    CreatingObject = false;
    // The page shows its document's objects.
    ViewObjectList(&m_doc->Objects());
    m_doc->OnChanged = [this](TPageChange what) { documentChanged(what); };

    // A one-pixel canvas exists only to be handed to the cell handler, carrying a font and brush;
    // what is drawn on it does not reach the page. The image must outlive the painter working on
    // it.
    m_pageCanvasImage = QImage(1, 1, QImage::Format_RGB32);
    m_pageCanvasPainter = std::make_unique<QPainter>(&m_pageCanvasImage);
    m_pageCanvas = std::make_unique<TCanvas>(m_pageCanvasPainter.get());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(false);
    // Qt no longer erases the widget before painting, so Paint has to cover the whole exposed
    // region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The callback was set after the document was built, so this call gives the widget its first
    // size.
    documentChanged(pcLayout);
}

TCalendarPanel32::~TCalendarPanel32()
{
    // The callback holds this panel, so it is cut before teardown can trigger it.
    m_doc->OnChanged = nullptr;
    // The objects go with the document; the page stops showing them first.
    ViewObjectList(nullptr);
}

void TCalendarPanel32::documentChanged(TPageChange what)
{
    if (what == pcLayout) {
        const double zoom = Zoom();
        // Sizes are cut to whole pixels, as in the painter's Render: a page 816 wide at zoom 0.75
        // becomes 612.
        resize(int(layout().PageWidth * zoom), int(layout().PageHeight * zoom));
    }
    update();
}

void TCalendarPanel32::SetPanelState(TLPanelState value)
{
    if (value == m_panelState)
        return;
    m_panelState = value;
    SetPointing(value == psPointing);
    setCursor(value == psPointing ? Qt::ArrowCursor : Qt::DragMoveCursor);
}

// --- geometry ---------------------------------------------------------------

int TCalendarPanel32::InchesToPixels(float inches) const
{
    return ::InchesToPixels(inches, ScreenPixelsPerInch());
}

// The reference points into the cache and is overwritten in place by a later call that finds a
// change, so copy what must survive a change to the document or zoom.
const TPageGeometry &TCalendarPanel32::ScreenGeometry() const
{
    TGeometryCache &c = m_geometry;
    const int ppi = ScreenPixelsPerInch();
    if (c.revision != m_doc->Revision() || c.zoom != Zoom() || c.ppi != ppi) {
        c.geometry = m_doc->ScreenGeometry(Zoom());
        c.revision = m_doc->Revision();
        c.zoom = Zoom();
        c.ppi = ppi;
    }
    return c.geometry;
}

TPageGeometry TCalendarPanel32::PrintGeometry(TBaseReport &report, double xInch, double yInch) const
{
    return m_doc->ReportGeometry(report, xInch, yInch);
}

TRect TCalendarPanel32::CellPrintRect() const
{
    // While the cell boxes are hidden, cell 1 is an empty rectangle and the result is 5 x 5 at the
    // origin.
    TRect r = cell(1).rFree;
    r.Right += 5;
    r.Bottom += 5;
    return r;
}

// --- drawing ----------------------------------------------------------------

void TCalendarPanel32::DrawPage(QImage &image)
{
    // The geometry is taken directly, not through cell(), so hidden boxes do not keep the texts
    // from being drawn.
    m_painter.DrawBackground(image, *m_doc, ScreenGeometry(), Zoom());
    m_cellBoxesHidden = false;
}

QImage TCalendarPanel32::RenderToBitmap()
{
    QImage b(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    b.fill(Qt::white);
    DrawPage(b);
    TPagePainter::DrawObjects(b, m_doc->Objects());
    return b;
}

const QImage &TCalendarPanel32::background()
{
    TBackgroundCache &c = m_background;
    const QSize size(std::max(1, width()), std::max(1, height()));
    const int ppi = ScreenPixelsPerInch();
    // Cell texts can be set on their storage without a notice of the
    // document: the cache holds the bytes it drew (shared, not copied).
    bool sameCells = true;
    // Bytes still shared with the cached copy are equal without being compared; only detached ones
    // are compared in full.
    for (int i = 1; i <= CellCount && sameCells; ++i) {
        const QByteArray bytes = m_doc->CellStorage(i)->RtfText().Data();
        sameCells = bytes.isSharedWith(c.cells[i]) || bytes == c.cells[i];
    }
    // Hidden cell boxes come back with the page's next drawing.
    if (!c.image.isNull() && sameCells && !m_cellBoxesHidden && c.revision == m_doc->Revision() &&
        c.zoom == Zoom() && c.ppi == ppi && c.image.size() == size)
        return c.image;
    if (c.image.size() != size)
        c.image = QImage(size, QImage::Format_RGB32);
    c.image.fill(Qt::white);
    DrawPage(c.image);
    c.revision = m_doc->Revision();
    c.zoom = Zoom();
    c.ppi = ppi;
    for (int i = 1; i <= CellCount; ++i)
        c.cells[i] = m_doc->CellStorage(i)->RtfText().Data();
    ++c.builds;
    return c.image;
}

void TCalendarPanel32::Paint(TCanvas &canvas)
{
    // Building the background can lead back into painting, and the flag stops that second pass.
    if (PaintingNow || PaintSuppressed || !isVisible())
        return;
    GuardFlag guard(PaintingNow);
    const QImage &b = background();
    // The canvas the cell handler receives carries the cell font at the zoom.
    m_pageCanvas->Font.Assign(CellFont());
    m_pageCanvas->Font.OnChange = nullptr;
    // The size is cut to an integer: 10 at zoom 0.75 gives 7.
    m_pageCanvas->Font.SetSize(int(CellFont().Size() * double(Zoom())));
    m_pageCanvas->SetBrushStyle(bsSolid);
    QPainter *p = canvas.Painter();
    for (const QRect &r : PaintRegion())
        p->drawImage(r.topLeft(), b, r);
}

void TCalendarPanel32::PrintTo(TBaseReport &report, double xInch, double yInch)
{
    m_painter.Print(report, *m_doc, xInch, yInch);
}

// --- files --------------------------------------------------------------------

void TCalendarPanel32::SaveToFile(const QString &fileName)
{
    WriteDocumentFile(*m_doc, fileName);
}

void TCalendarPanel32::SaveStyleSheet(const QString &fileName)
{
    WriteStyleSheetFile(*m_doc, fileName);
}

TDocumentLoadResult TCalendarPanel32::LoadFromFileEx(const QString &fileName, QObject *owner)
{
    return ReadDocumentFile(*m_doc, fileName, owner ? owner : Owner());
}

bool TCalendarPanel32::LoadFromFile(const QString &fileName, QObject *owner)
{
    return LoadFromFileEx(fileName, owner).ObjectsComplete;
}

void TCalendarPanel32::LoadStyleSheet(const QString &fileName)
{
    ReadStyleSheetFile(*m_doc, fileName);
}

// --- day cells ----------------------------------------------------------------

TDayCell TCalendarPanel32::cell(int index) const
{
    if (index < 1 || index > CellCount)
        return {};
    // This is a copy, so emptying its boxes leaves the cached geometry intact; the day number is
    // kept even while the boxes are hidden.
    TDayCell c = ScreenGeometry().Main.Cells[index];
    if (m_cellBoxesHidden)
        c.rTotal = c.rFree = TRect{};
    return c;
}

bool TCalendarPanel32::IsPointInCell(int x, int y) const
{
    return CellAtPoint(x, y) != 0;
}

int TCalendarPanel32::CellAtPoint(int x, int y) const
{
    return m_cellBoxesHidden ? 0 : ScreenGeometry().CellAt(x, y);
}

void TCalendarPanel32::CellEvent(int index)
{
    if (!ClickedInCellEvent || index < 1 || index > CellCount)
        return;
    // The cell is copied before the handler runs, because the handler may change the document and
    // so replace the cached geometry.
    const TDayCell c = cell(index);
    // The receiver gets the cell's document; the page keeps its own slot.
    TWPRtfStorage *storage = CellStorage(index);
    ClickedInCellEvent(*m_pageCanvas, c.rTotal, c.rFree, index, c.iDay, storage);
}

void TCalendarPanel32::FireCellEventAt(int x, int y)
{
    CellEvent(CellAtPoint(x, y));
}

void TCalendarPanel32::FireCellEvent(int index)
{
    CellEvent(index);
}

void TCalendarPanel32::FirePreviousCellEvent(int index)
{
    if (index < 2 || index > CellCount)
        return;
    // A neighbour without a text box is not skipped over: the step simply ends there.
    if (cell(index - 1).rFree != TRect{})
        CellEvent(index - 1);
}

void TCalendarPanel32::FireNextCellEvent(int index)
{
    if (index < 1 || index > CellCount - 1)
        return;
    if (cell(index + 1).rFree != TRect{})
        CellEvent(index + 1);
}

int TCalendarPanel32::CellDay(int index) const
{
    return cell(index).iDay;
}

int TCalendarPanel32::CellOfDay(int day) const
{
    for (int i = 1; i <= CellCount; ++i)
        if (CellDay(i) == day)
            return i;
    return -1;
}

QDate TCalendarPanel32::CellDate(int index) const
{
    const int day = CellDay(index);
    if (day < 1)
        return {};
    switch (LayoutKind()) {
    case 0:
        return QDate(MainCalYear(), MainCalMonth(), day);
    case 2:
    case 3: {
        // Row i of a week planner is the planner's first day + i - 1; the
        // "Notes" row after the days has no day.
        const int span = LayoutKind() == 2 ? 7 : 14;
        if (index > span)
            return {};
        // A planner starting on 28 January has 1 February in row 5, four days on. A start day
        // below 1 counts as the 1st.
        const QDate date =
            QDate(MainCalYear(), MainCalMonth(), std::max(1, MainCalDay())).addDays(index - 1);
        // The day read from the row's label must agree with the computed date, otherwise the row
        // has no date.
        return date.day() == day ? date : QDate();
    }
    default:
        return {};
    }
}

int TCalendarPanel32::CellOfDate(const QDate &date) const
{
    // Cells without a date return an invalid QDate, and two invalid dates compare equal, so an
    // invalid argument would otherwise match the first blank cell.
    if (!date.isValid())
        return -1;
    for (int i = 1; i <= CellCount; ++i)
        if (CellDate(i) == date)
            return i;
    return -1;
}

void TCalendarPanel32::ClearAllCells()
{
    m_doc->ClearCellTexts();
    // Until the next drawing, cells report empty boxes and no point hits one; the flag also forces
    // the cached background to be rebuilt.
    m_cellBoxesHidden = true;
}

bool TCalendarPanel32::HasDayCells() const
{
    // Visible as the page's own flag: shown unless hidden on purpose.
    const bool hidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    const int layout = CalendarLayout();
    return !hidden && (layout <= 7 || (layout >= 18 && layout <= 21));
}

// --- clicks and new objects ---------------------------------------------------

void TCalendarPanel32::Click(int x, int y)
{
    if (m_panelState != psPointing)
        return;
    const TPageGeometry &g = ScreenGeometry();
    // The cell is found before the handlers run, so a handler that changes the page does not alter
    // which cell was clicked.
    const int i = CellAtPoint(x, y);
    if (g.Main.TitleRect.Contains(x, y) && OnClickedHeader)
        OnClickedHeader(this);
    if (g.Main.DayNamesRect.Contains(x, y) && OnClickedDaysArea)
        OnClickedDaysArea(this);
    // A click in a cell never reaches OnClick, even without a cell handler or with an object on
    // top. A click on the title or day names does go on to OnClick when no cell lies there.
    if (i != 0 && (ShowMonthCalendar() || IsPlanner())) {
        if (!ClickedInCellEvent || IsObjectAt(x, y))
            return;
        CellEvent(i);
        return;
    }
    if (OnClick)
        OnClick(this);
}

void TCalendarPanel32::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Pressing another button during a left press clears the flag, so the later left release is no
    // click.
    m_leftDownOnPage = button == mbLeft;
    TKBasePanel::MouseDown(button, shift, x, y);
}

void TCalendarPanel32::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // A click is a left press and release on the page itself.
    if (button == mbLeft && m_leftDownOnPage && rect().contains(x, y)) {
        // Cleared before Click, so a handler that runs its own event loop does not find the old
        // press still pending.
        m_leftDownOnPage = false;
        Click(x, y);
    }
    if (button == mbLeft)
        m_leftDownOnPage = false;
    TKBasePanel::MouseUp(button, shift, x, y);
}

void TCalendarPanel32::DblClick()
{
    // A double click on the page itself does nothing.
}

void TCalendarPanel32::CreateObjectInRect(const TRect &rect)
{
    // The flag stays set through the first edit below, so a dialog open there cannot start a
    // second object.
    if (CreatingObject)
        return;
    GuardFlag guard(CreatingObject);
    TRect r = rect;
    // A mere click gives an object of 50 x 15. A width of 10 becomes 50, while 25 is kept.
    if (r.Right - r.Left < 25)
        r.Right = r.Left + 50;
    if (r.Bottom - r.Top < 15)
        r.Bottom = r.Top + 15;
    const TPageObjectKind *found = FindPageObjectKind(m_panelState);
    if (!found || !found->Create)
        return;
    // A copy: the edit dialog below may run code that registers kinds.
    const TPageObjectKind kind = *found;
    TKGraphicControl *object = kind.Create(Owner(), *this);
    if (!object)
        return;
    object->Loaded();
    AddObject(object, r);
    // The callbacks may delete the object, so FirstEdit runs only if it still exists.
    QPointer<TKGraphicControl> alive(object);
    if (kind.AfterAdd)
        kind.AfterAdd(object);
    SetScreenCursor(crDefault);
    // The tool returns to pointing before the first edit opens. When no object was created, the
    // earlier returns leave the tool selected.
    SetPanelState(psPointing);
    if (kind.FirstEdit && alive)
        kind.FirstEdit(object);
}
