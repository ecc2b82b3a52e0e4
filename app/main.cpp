#include "calendar/Calpanel32.h"

#include <QApplication>
#include <QScrollArea>

// Until the main window exists the program shows a page of this month.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Datewright"));

    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Datewright"));
    area.setBackgroundRole(QPalette::Dark);
    auto *page = new TCalendarPanel32;
    page->SetZoom(0.601f);
    page->ResetToDefaults();
    area.setWidget(page);
    area.resize(page->width() + 40, std::min(page->height() + 40, 900));
    area.show();
    return app.exec();
}
