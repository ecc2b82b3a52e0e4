/*
 * Forwards the window controller's page calls to one calendar panel, which holds the document, so
 * that the controller needs no widget type. The adapter keeps no document state of its own, only a
 * reference to the panel and the owner for loaded objects; the panel must therefore outlive it.
 * Most calls pass straight through, while visibility, orientation, margins and the load result are
 * translated on the way.
 */
#include "app/Camainpage.h"

// Asks for visibility relative to the parent, so a page that is switched on counts as shown even
// while the window around it is hidden or minimized.
bool TMainPageAdapter::IsShown() const { return m_page.isVisibleTo(m_page.parentWidget()); }
void TMainPageAdapter::SetShown(bool shown) { m_page.setVisible(shown); }
float TMainPageAdapter::Zoom() const { return m_page.Zoom(); }
void TMainPageAdapter::SetZoom(float zoom) { m_page.SetZoom(zoom); }
void TMainPageAdapter::SetPaintSuppressed(bool on) { m_page.PaintSuppressed = on; }
void TMainPageAdapter::SetChangeNoticesMuted(bool on) { m_page.ChangeNoticesMuted = on; }
void TMainPageAdapter::SetPrinting(bool on) { m_page.Printing = on; }
// update() only queues a paint event, so the call returns before anything is drawn, and several
// calls in a row can merge into one paint.
void TMainPageAdapter::Repaint() { m_page.update(); }

bool TMainPageAdapter::HasDayCells() const
{
    // A hidden page (no document yet) offers no cells to type into.
    return IsShown() && m_page.HasDayCells();
}

bool TMainPageAdapter::HasSuperText() const { return m_page.HasSuperText(); }
bool TMainPageAdapter::HasCellContents() const { return m_page.HasCellContents(); }
bool TMainPageAdapter::HasObjects() const { return m_page.HasObjects(); }
void TMainPageAdapter::ClearAllCells() { m_page.ClearAllCells(); }
void TMainPageAdapter::ClearObjects() { m_page.ClearObjects(); }
void TMainPageAdapter::SetUserTitle(const QString &title) { m_page.SetUserTitle(title); }
void TMainPageAdapter::ResetToDefaults() { m_page.ResetToDefaults(); }
QString TMainPageAdapter::MonthName() const { return m_page.GetMonthName(m_page.MainCalMonth()); }
int TMainPageAdapter::Year() const { return m_page.MainCalYear(); }
int TMainPageAdapter::Month() const { return m_page.MainCalMonth(); }
bool TMainPageAdapter::Landscape() const
{
    return m_page.CalendarOrientation() == coLandscape;
}
TSideInches TMainPageAdapter::Margins() const
{
    // The values are matched by position: left, top, right, bottom. Reordering them would still
    // compile but swap the margins.
    return {m_page.LeftMarginInch(), m_page.TopMarginInch(), m_page.RightMarginInch(),
            m_page.BottomMarginInch()};
}
int TMainPageAdapter::LayoutKind() const { return m_page.LayoutKind(); }

bool TMainPageAdapter::LoadFromFile(const QString &path)
{
    // Only ObjectsComplete reaches the caller, so false reports on the document's objects and
    // carries no further detail.
    const TDocumentLoadResult r = m_page.LoadFromFileEx(path, m_objectOwner);
    return r.ObjectsComplete;
}
void TMainPageAdapter::AttachObjects() { m_page.AttachObjects(); }
void TMainPageAdapter::SaveToFile(const QString &path) { m_page.SaveToFile(path); }
void TMainPageAdapter::PrintTo(TBaseReport &report, double xInch, double yInch)
{
    m_page.PrintTo(report, xInch, yInch);
}
QImage TMainPageAdapter::RenderToBitmap() { return m_page.RenderToBitmap(); }

TWPRtfStorage *TMainPageAdapter::CellDocument(int cell) { return m_page.CellStorage(cell); }
void TMainPageAdapter::FireNextCellEvent(int cell) { m_page.FireNextCellEvent(cell); }
void TMainPageAdapter::FirePreviousCellEvent(int cell) { m_page.FirePreviousCellEvent(cell); }
bool TMainPageAdapter::IsPointInCell(const QPoint &p) const { return m_page.IsPointInCell(p.x(), p.y()); }
int TMainPageAdapter::CellAtPoint(const QPoint &p) const { return m_page.CellAtPoint(p.x(), p.y()); }
void TMainPageAdapter::FireCellEventAt(const QPoint &p) { m_page.FireCellEventAt(p.x(), p.y()); }
