#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

// Drawing needs a GUI application (fonts), pages and panels a widget
// application; the replay driver makes one, a libFuzzer binary does not.
template <class TApplication> void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TApplication app(argc, argv);
}

inline void EnsureGuiApplication() { EnsureApplication<QGuiApplication>(); }
inline void EnsureWidgetApplication() { EnsureApplication<QApplication>(); }
