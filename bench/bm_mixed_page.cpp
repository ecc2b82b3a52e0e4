// The mixed page of BuildMixedPage (3D labels, floating calendars, super
// text, a JPG photo, clip art and rich-text labels in turn, made through
// the page's own creation path on a shown Letter page) at 10 to 5000
// objects, so that growth shows: creating it, painting it, repainting
// after one change, reading it as File > Open does and saving it.
// "us_per_object" is the time of one run divided by its objects.
//
// A single creation run that passes DW_BENCH_BUDGET seconds (60 when not
// set) stops there and is reported as an error that says how far it got,
// so that a creation path gone slow again still ends.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "objects/Kplabel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <ctime>
#include <functional>

namespace {

// Object by object through the page's tools, each given its look, until
// the page is painted. Painting is never held back: each creation's
// repaint is part of the cost. Counters: the paints and the area they
// covered, per object.
void createMixed(benchmark::State &state, TCalendarPanel32 &page, const std::function<void()> &clear)
{
    const int count = int(state.range(0));
    const double budgetMs = BenchBudgetSeconds() * 1000;
    // One object of each kind first: the fonts and pictures read once
    // per program are no cost of the objects.
    BuildMixedPage(page, 6);
    TPaintSpy spy(page);
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        spy.Reset();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const int made = BuildMixedPage(page, count, [&] { return clock.elapsed() < budgetMs; });
        QCoreApplication::processEvents();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (made < count) {
            state.SkipWithError(qPrintable(
                QStringLiteral("over the budget of %1 s: %2 of %3 objects made, %4 ms each on average")
                    .arg(budgetMs / 1000)
                    .arg(made)
                    .arg(count)
                    .arg(ms / made, 0, 'f', 1)));
            break;
        }
        totalMs += ms;
        if (page.ObjectCount() != count) {
            state.SkipWithError("objects missing");
            break;
        }
    }
    SetTimePerObject(state, totalMs, count);
    state.counters["paints"] = spy.Paints();
    state.counters["painted_px_per_object"] = spy.Area() / count;
}

void BM_CreateMixedBarePage(benchmark::State &state)
{
    TShownPage shown;
    createMixed(state, shown.Page(), [&] {
        shown.Page().ClearObjects();
        QCoreApplication::processEvents();
    });
}

void BM_CreateMixedMainWindow(benchmark::State &state)
{
    TShownMainWindow shown;
    createMixed(state, shown.Page(), [&] { shown.Clear(); });
}

// The whole page painted at 100 %, at once.
void BM_PaintMixedPage(benchmark::State &state)
{
    const int count = int(state.range(0));
    TShownPage shown;
    BuildMixedPageUnpainted(shown.Page(), count);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        shown.Page().repaint();
    SetTimePerObject(state, double(clock.nsecsElapsed()) / 1e6, count);
}

// One change to the label on top of the others, then the event loop's
// repaint. Counters: the paints per change, the area each repainted, and
// that area as a share of the page.
void repaintAfter(benchmark::State &state, const std::function<void(TKPLabel &, bool)> &change)
{
    const int count = int(state.range(0));
    TShownPage shown;
    TCalendarPanel32 &page = shown.Page();
    BuildMixedPageUnpainted(page, count);
    auto *label = qobject_cast<TKPLabel *>(page.Object(LastMixedLabel(count)));
    if (!label) {
        state.SkipWithError("no label on top");
        return;
    }
    TPaintSpy spy(page);
    bool back = false;
    for (auto _ : state) {
        change(*label, back);
        back = !back;
        QCoreApplication::processEvents();
    }
    if (spy.Paints() == 0) {
        state.SkipWithError("nothing was repainted");
        return;
    }
    const double pagePixels = double(page.width()) * page.height();
    state.counters["paints_per_change"] = double(spy.Paints()) / double(state.iterations());
    state.counters["px_per_paint"] = spy.Area() / spy.Paints();
    state.counters["page_share"] = spy.Area() / spy.Paints() / pagePixels;
}

void BM_RepaintAfterMove(benchmark::State &state)
{
    repaintAfter(state, [](TKPLabel &label, bool back) { label.SetLeft(label.Left() + (back ? -1 : 1)); });
}

void BM_RepaintAfterEdit(benchmark::State &state)
{
    const QString caption = MixedPageText(LastMixedLabel(int(state.range(0))));
    repaintAfter(state, [&](TKPLabel &label, bool back) {
        label.SetCaption(back ? caption : caption + QStringLiteral(" edited"));
    });
}

// File > Open's steps on the main window's shown page, the read alone or
// with the first paint.
void loadMixed(benchmark::State &state, bool paint)
{
    const int count = int(state.range(0));
    const QString file = MixedDocument(count);
    TShownMainWindow shown;
    QElapsedTimer clock;
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Clear();
        state.ResumeTiming();
        clock.start();
        shown.Read(file);
        if (paint)
            shown.Page().repaint();
        totalMs += double(clock.nsecsElapsed()) / 1e6;
    }
    if (shown.Page().ObjectCount() != count)
        state.SkipWithError("objects lost");
    SetTimePerObject(state, totalMs, count);
    state.counters["file_bytes"] = double(QFileInfo(file).size());
}

void BM_LoadMixedDocument(benchmark::State &state) { loadMixed(state, false); }
void BM_LoadMixedDocumentAndPaint(benchmark::State &state) { loadMixed(state, true); }

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The page written to its file as File > Save writes it (the disk's sync
// included), with its pictures (second argument 1) or without them (0).
// Time is wall time, CPU the main thread's (Qt's helper threads are left
// out: they run whatever the save does).
void BM_SaveMixedDocument(benchmark::State &state)
{
    const int count = int(state.range(0));
    TShownPage shown;
    BuildMixedPageUnpainted(shown.Page(), count);
    if (state.range(1) == 0)
        RemovePictures(shown.Page());
    const QString file = shown.FolderPath() + QStringLiteral("/saved.DWF");
    const double cpuBefore = threadCpuMs();
    for (auto _ : state)
        shown.Page().SaveToFile(file);
    const int objects = shown.Page().ObjectCount();
    state.counters["objects"] = objects;
    state.counters["file_bytes"] = double(QFileInfo(file).size());
    state.counters["cpu_us_per_object"] = benchmark::Counter(
        (threadCpuMs() - cpuBefore) * 1000 / objects, benchmark::Counter::kAvgIterations);
}

void counts(benchmark::internal::Benchmark *b)
{
    b->ArgName("objects")->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_CreateMixedBarePage)->Apply(counts);
BENCHMARK(BM_CreateMixedMainWindow)->Apply(counts);
BENCHMARK(BM_PaintMixedPage)->Apply(counts);
BENCHMARK(BM_RepaintAfterMove)->Apply(counts);
BENCHMARK(BM_RepaintAfterEdit)->Apply(counts);
BENCHMARK(BM_LoadMixedDocument)->Apply(counts);
BENCHMARK(BM_LoadMixedDocumentAndPaint)->Apply(counts);
BENCHMARK(BM_SaveMixedDocument)
    ->ArgNames({"objects", "pictures"})
    ->ArgsProduct({{10, 100, 1000, 5000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
