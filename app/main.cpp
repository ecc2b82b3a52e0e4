#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Justone.h"

#include <QApplication>
#include <QProxyStyle>
#include <QTimer>

namespace {

// Hints show after the pointer rests 1200 ms on a control.
class THintPauseStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay) return 1200;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Names the per-user data folder, so it comes first.
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    QApplication::setWindowIcon(ProgramIcon());
    // A second start hands over to the running copy before any window opens.
    TJustOne *guard = CheckPreviousInstance();
    if (!guard) return 0;
    // No display name: the window system would add it to every caption,
    // and the captions are the program's own ("Datewright  [file]").
    app.setStyle(new THintPauseStyle);

    TCalendarMain window;
    guard->SetMainWindow(&window);
    window.show();
    // The first activation also runs where the window system never activates.
    QTimer::singleShot(0, &window, [&window] { window.FormActivate(); });
    return app.exec();
}
