#pragma once

#include <functional>

// The main of every benchmark program: headless (unless QT_QPA_PLATFORM
// says otherwise) at 96 pixels per inch, as the tests run. `setUp` runs
// once the application exists, before the benchmarks do (for benchmarks
// registered at run time, say). Unknown arguments end it with 1.
int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {});
