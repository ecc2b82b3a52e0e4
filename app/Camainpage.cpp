#include "app/Camainpage.h"

namespace {
[[noreturn]] void missing(const char *what) { throw EPageOperationMissing(what); }
}  // namespace

bool TMainPageAdapter::Has(TPageOperation op)
{
    switch (op) {
    case TPageOperation::Print:
    case TPageOperation::Render:
        return true;
    // Unfinished: the page has no day-cell documents, click-in-cell event
    // or document files yet.
    case TPageOperation::ReadDocument:
    case TPageOperation::WriteDocument:
    case TPageOperation::CellEditing:
        return false;
    }
    return false;
}

bool TMainPageAdapter::IsShown() const { return m_page.isVisibleTo(m_page.parentWidget()); }
void TMainPageAdapter::SetShown(bool shown) { m_page.setVisible(shown); }
float TMainPageAdapter::Zoom() const { return m_page.Zoom(); }
void TMainPageAdapter::SetZoom(float zoom) { m_page.SetZoom(zoom); }
void TMainPageAdapter::SetPaintSuppressed(bool on) { m_page.PaintSuppressed = on; }
void TMainPageAdapter::SetChangeNoticesMuted(bool on) { m_page.ChangeNoticesMuted = on; }
void TMainPageAdapter::SetPrinting(bool on) { m_page.Printing = on; }
void TMainPageAdapter::Repaint() { m_page.update(); }

bool TMainPageAdapter::HasDayCells() const
{
    if (!IsShown()) return false;
    const int layout = static_cast<int>(m_page.CalendarLayout());
    return layout <= 7 || layout >= 18;  // month calendars and planners
}

bool TMainPageAdapter::HasSuperText() const
{
    // No super-text object exists in this build; the page holds none.
    return false;
}

void TMainPageAdapter::ClearAllCells()
{
    // Unfinished: the page keeps no day-cell documents yet, so there is
    // nothing to empty.
}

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
    return {m_page.LeftMarginInch(), m_page.TopMarginInch(), m_page.RightMarginInch(),
            m_page.BottomMarginInch()};
}
int TMainPageAdapter::LayoutKind() const { return m_page.LayoutKind(); }

bool TMainPageAdapter::LoadFromFile(const QString &)
{
    missing("Reading calendar documents is not available in this build");
}
void TMainPageAdapter::AttachObjects() { m_page.AttachObjects(); }
void TMainPageAdapter::SaveToFile(const QString &)
{
    missing("Writing calendar documents is not available in this build");
}
void TMainPageAdapter::PrintTo(TBaseReport &report, double xInch, double yInch)
{
    m_page.PrintTo(report, xInch, yInch);
}
QImage TMainPageAdapter::RenderToBitmap() { return m_page.RenderToBitmap(); }

// Unfinished: the page keeps no cell documents and raises no click-in-cell
// event yet; the window's cell editor is wired to these three calls.
TWPRtfStorage *TMainPageAdapter::CellDocument(int) { return nullptr; }
void TMainPageAdapter::FireNextCellEvent(int) {}
void TMainPageAdapter::FirePreviousCellEvent(int) {}
