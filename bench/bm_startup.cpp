// Start-up as a user sees it: from starting the program until its window
// is mapped, beside a minimal Qt Widgets program that shows one window,
// both started alternately in the same run and watched from outside on an
// X server (DISPLAY, or a private Xvfb). The counters give each program's
// median and the ratio of the medians, the figure the target is set in.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "startclock.h"

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartToWindowMapped(benchmark::State &state)
{
    TStartClock clock;
    if (!clock.Problem().isEmpty()) {
        state.SkipWithError(clock.Problem().toStdString().c_str());
        return;
    }
    QTemporaryDir home;
    const QString programs[2] = {QStringLiteral(DW_MINIMAL_WINDOW), QStringLiteral(DW_PROGRAM)};
    // One start of each first, so both find the libraries and fonts cached.
    for (const QString &p : programs)
        clock.TimeToWindow(p, home.path());
    std::vector<double> minimal, datewright;
    for (auto _ : state) {
        const auto m = clock.TimeToWindow(programs[0], home.path());
        const auto d = clock.TimeToWindow(programs[1], home.path());
        if (!m || !d) {
            state.SkipWithError("a program showed no window");
            return;
        }
        minimal.push_back(*m);
        datewright.push_back(*d);
        state.SetIterationTime(*d / 1000);
    }
    state.counters["minimal_ms"] = median(minimal);
    state.counters["datewright_ms"] = median(datewright);
    state.counters["ratio"] = median(datewright) / median(minimal);
}
BENCHMARK(BM_StartToWindowMapped)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
