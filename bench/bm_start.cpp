// From creating the main window until its calendar page has been painted.

#include "benchsupport.h"
#include "app/Camain.h"
#include "platform/ScreenInfo.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

static void BM_StartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        TCalendarMain w;
        bool painted = false;
        QEventLoop loop;
        QObject::connect(&w, &TCalendarMain::FirstPagePainted, &loop, [&] {
            painted = true;
            loop.quit();
        });
        w.show();
        w.FormActivate();
        // What a confirmed File > New or a reopened document leaves: the page shown.
        w.CalendarPanel()->show();
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!painted) loop.exec();
        if (!painted) state.SkipWithError("the page was never painted");
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
