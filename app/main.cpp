#include "app/Justone.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Names the per-user data folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    // A second start hands over to the running copy before any window opens.
    TJustOne *guard = CheckPreviousInstance();
    if (!guard)
        return 0;
    QLabel label(QStringLiteral("Datewright"));
    guard->SetMainWindow(&label);
    label.show();
    return app.exec();
}
