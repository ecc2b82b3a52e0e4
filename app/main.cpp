#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Justone.h"
#include "platform/AppStyle.h"
#include "platform/FontSystemWarmup.h"
#include "platform/Hourglass.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

int main(int argc, char **argv)
{
    TFontSystemWarmup fonts;
    QApplication app(argc, argv);
    fonts.ApplicationMade();
    // Whichever way the program ends (a second start ends at once), the
    // font thread is done before the application object goes.
    const auto fontsDone = qScopeGuard([&fonts] { fonts.Finish(); });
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
    // Made with the busy cursor on; the program's start takes it off
    // before the window shows and runs (the first activation puts it
    // back on while it loads).
    EndHourglass();
    guard->SetMainWindow(&window);
    window.show();
    // The first activation also runs where the window system never activates.
    QTimer::singleShot(0, &window, [&window] { window.FormActivate(); });
    return app.exec();
}
