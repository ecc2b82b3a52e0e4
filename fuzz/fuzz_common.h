#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

// Drawing needs a GUI application (fonts); the replay driver makes one,
// a libFuzzer binary does not.
inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
