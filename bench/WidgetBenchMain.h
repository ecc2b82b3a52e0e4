#pragma once

// The main() of a benchmark that paints pages and widgets: an off-screen
// Qt application (unless QT_QPA_PLATFORM names another) on a 96-PPI screen.

#include <benchmark/benchmark.h>

#include "platform/ScreenInfo.h"

#include <QApplication>

inline int RunWidgetBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
