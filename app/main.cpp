#include "app/Justone.h"
#include "calendar/Calpanel32.h"

#include <QApplication>
#include <QScrollArea>

// Until the main window exists the program shows a page of this month.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Names the per-user data folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    // A second start hands over to the running copy before any window opens.
    TJustOne *guard = CheckPreviousInstance();
    if (!guard)
        return 0;

    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Datewright"));
    area.setBackgroundRole(QPalette::Dark);
    auto *page = new TCalendarPanel32;
    page->SetZoom(0.601f);
    page->ResetToDefaults();
    area.setWidget(page);
    area.resize(page->width() + 40, std::min(page->height() + 40, 900));
    guard->SetMainWindow(&area);
    area.show();
    return app.exec();
}
