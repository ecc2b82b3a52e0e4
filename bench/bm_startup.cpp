// Start-up as a user sees it: from starting the program until its window
// is mapped, beside a minimal Qt Widgets program that shows one window,
// both started in turn in the same run and watched from outside on an X
// server (DISPLAY, or a private Xvfb). The counters give each program's
// median and the ratio of the medians, the figure the target is set in,
// and the same from the fastest starts. The minimal program with one
// label is timed too, for what any window with text pays; it is not part
// of the ratio.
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

double lowest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

void BM_StartToWindowMapped(benchmark::State &state)
{
    TStartClock clock;
    if (!clock.Problem().isEmpty()) {
        state.SkipWithError(clock.Problem().toStdString().c_str());
        return;
    }
    QTemporaryDir home;
    struct Program {
        QString path;
        QStringList arguments;
        std::vector<double> ms;
    };
    Program programs[] = {{QStringLiteral(DW_MINIMAL_WINDOW), {}, {}},
                          {QStringLiteral(DW_PROGRAM), {}, {}},
                          {QStringLiteral(DW_MINIMAL_WINDOW), {QStringLiteral("--label")}, {}}};
    Program &minimal = programs[0], &datewright = programs[1], &label = programs[2];
    // One start of each first, so all find the libraries and fonts cached.
    for (const Program &p : programs)
        clock.TimeToWindow(p.path, p.arguments, home.path());
    size_t turn = 0;
    for (auto _ : state) {
        // Each takes its turn first, so none always follows the same one.
        const size_t n = std::size(programs);
        for (size_t i = 0; i < n; ++i) {
            Program &p = programs[(turn + i) % n];
            const auto ms = clock.TimeToWindow(p.path, p.arguments, home.path());
            if (!ms) {
                state.SkipWithError("a program showed no window");
                return;
            }
            p.ms.push_back(*ms);
        }
        ++turn;
        state.SetIterationTime(datewright.ms.back() / 1000);
    }
    state.counters["minimal_ms"] = median(minimal.ms);
    state.counters["datewright_ms"] = median(datewright.ms);
    state.counters["ratio"] = median(datewright.ms) / median(minimal.ms);
    state.counters["minimal_min_ms"] = lowest(minimal.ms);
    state.counters["datewright_min_ms"] = lowest(datewright.ms);
    state.counters["ratio_of_mins"] = lowest(datewright.ms) / lowest(minimal.ms);
    state.counters["label_ms"] = median(label.ms);
    state.counters["label_ratio"] = median(label.ms) / median(minimal.ms);
    state.counters["session_bus"] = clock.HasSessionBus() ? 1 : 0;
}
BENCHMARK(BM_StartToWindowMapped)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
