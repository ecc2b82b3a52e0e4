#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Justone.h"
#include "platform/AppStyle.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Names the per-user data folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    QApplication::setWindowIcon(WindowIcon());
    // A second start hands over to the running copy before any window opens.
    TJustOne *guard = CheckPreviousInstance();
    if (!guard) return 0;
    // No display name: the window system would add it to every caption,
    // and the captions are the program's own ("Datewright  [file]").
    // Hints show after the pointer rests 1200 ms on a control.
    app.setStyle(new TAppStyle(1200));

    TCalendarMain window;
    guard->SetMainWindow(&window);
    window.show();
    // The first activation also runs where the window system never activates.
    QTimer::singleShot(0, &window, [&window] { window.FormActivate(); });
    return app.exec();
}
