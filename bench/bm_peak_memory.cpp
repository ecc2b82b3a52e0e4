// Peak memory with a mixed document of 10 to 5000 objects open in the main
// window (the page of BuildMixedPage, read from its file): the helper
// peak_memory, a process of its own, opens it as File > Open does, shows
// and paints it, and tells its peak resident size (VmHWM). Counters: that
// peak, the window's alone, and what each object adds. The time is the
// helper's whole run.
#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <QProcess>
#include <QStringList>

#include <optional>

namespace {

struct TPeak {
    int objects = 0;
    double kb = 0;
};

// Runs the helper on `file` (none: the window alone).
std::optional<TPeak> peakOf(const QString &file)
{
    QProcess helper;
    helper.start(QStringLiteral(DW_PEAK_MEMORY), file.isEmpty() ? QStringList() : QStringList{file});
    if (!helper.waitForFinished(600000)) {
        helper.kill();
        helper.waitForFinished();
        return {};
    }
    // "objects <n> peak_kb <k>"
    const QStringList words = QString::fromLocal8Bit(helper.readAllStandardOutput()).split(QLatin1Char(' '));
    if (helper.exitCode() != 0 || words.size() != 4)
        return {};
    return TPeak{words[1].toInt(), words[3].trimmed().toDouble()};
}

void BM_PeakMemory(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString file = MixedDocument(count);
    static const std::optional<TPeak> alone = peakOf({});
    std::optional<TPeak> peak;
    for (auto _ : state)
        peak = peakOf(file);
    if (!alone || !peak || peak->objects != count) {
        state.SkipWithError("the helper did not open the document");
        return;
    }
    state.counters["peak_MB"] = peak->kb / 1024;
    state.counters["window_alone_MB"] = alone->kb / 1024;
    state.counters["kB_per_object"] = (peak->kb - alone->kb) / count;
}
BENCHMARK(BM_PeakMemory)
    ->ArgName("objects")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
