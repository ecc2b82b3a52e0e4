#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

// Fontconfig keeps what it loads for each new font name in caches of its
// own for the life of the process; those are not leaks of ours. Defined
// here once for each target: every fuzz target is one source file that
// includes this header.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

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
