#include "app/Camainpage.h"

#include <QDate>
#include <QLocale>

namespace {
[[noreturn]] void missing(const char *what) { throw EPageOperationMissing(what); }
}  // namespace

bool TMainPageAdapter::Has(TPageOperation) { return false; }

bool TMainPageAdapter::IsShown() const { return m_page.isVisible(); }
void TMainPageAdapter::SetShown(bool shown) { m_page.setVisible(shown); }
float TMainPageAdapter::Zoom() const { return m_page.Zoom(); }
void TMainPageAdapter::SetZoom(float zoom) { m_page.SetZoom(zoom); }
void TMainPageAdapter::SetPaintSuppressed(bool on) { m_page.PaintSuppressed = on; }
void TMainPageAdapter::SetChangeNoticesMuted(bool on) { m_page.ChangeNoticesMuted = on; }
void TMainPageAdapter::SetPrinting(bool on) { m_page.Printing = on; }
void TMainPageAdapter::Repaint() { m_page.update(); }
bool TMainPageAdapter::HasDayCells() const { return false; }
bool TMainPageAdapter::HasSuperText() const { return false; }
void TMainPageAdapter::ClearAllCells() {}
void TMainPageAdapter::ClearObjects() {}
void TMainPageAdapter::SetUserTitle(const QString &) {}
void TMainPageAdapter::ResetToDefaults() {}
QString TMainPageAdapter::MonthName() const
{
    return QLocale(QLocale::English).monthName(QDate::currentDate().month());
}
int TMainPageAdapter::Year() const { return QDate::currentDate().year(); }
bool TMainPageAdapter::Landscape() const { return true; }
TSideInches TMainPageAdapter::Margins() const { return {0.5, 0.5, 0.5, 0.5}; }
int TMainPageAdapter::LayoutKind() const { return 0; }
int TMainPageAdapter::Month() const { return QDate::currentDate().month(); }
bool TMainPageAdapter::LoadFromFile(const QString &)
{
    missing("Reading calendar documents is not available in this build");
}
void TMainPageAdapter::AttachObjects() {}
void TMainPageAdapter::SaveToFile(const QString &)
{
    missing("Writing calendar documents is not available in this build");
}
void TMainPageAdapter::PrintTo(TBaseReport &, double, double)
{
    missing("Printing the calendar page is not available in this build");
}
QImage TMainPageAdapter::RenderToBitmap()
{
    missing("Rendering the calendar page is not available in this build");
}

void TMainRecentFiles::AddFile(const QString &path)
{
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].compare(path, Qt::CaseInsensitive) == 0) {
            m_files.move(i, 0);
            return;
        }
    m_files.prepend(path);
    while (m_files.size() > 5) m_files.removeLast();
}

void TMainRecentFiles::SaveToIni() {}
