/*
 * Times the drawing of every calendar layout into a picture at two zooms, and the printing of one
 * landscape month to a PDF held in memory. The benchmarks are registered at run time by the
 * callback that main hands to RunBenchmarks, because their names and arguments come from a loop
 * over the layouts. Both kinds set up their page through preparePage before the timed loop, and
 * neither puts it in a window.
 */
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QBuffer>
#include <QLocale>
#include <QPdfWriter>

namespace {

// The date, header style and layout follow ResetToDefaults so that the reset cannot undo them, and
// the layout is recalculated last, once they are all in place. The fixed date makes every run draw
// the same month.
void preparePage(TCalendarPanel32 &page, TCalendarLayout layout, float zoom)
{
    page.SetZoom(zoom);
    page.ResetToDefaults();
    page.SetMainCalYear(1998);
    page.SetMainCalMonth(3);
    page.SetMainCalDay(2);
    page.SetHeadersStyle(dsWhole);
    page.SetCalendarLayout(layout);
    page.RecalcLayout(true);
}

// One layout drawn into a 96-PPI picture of the page at the zoom.
void BM_PaintLayout(benchmark::State &state, TCalendarLayout layout, float zoom)
{
    TCalendarPanel32 page;
    preparePage(page, layout, zoom);
    // The picture takes its size from the page after preparePage has applied the zoom. It is made
    // once, so only the fill and the drawing are timed.
    QImage image(page.width(), page.height(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        page.DrawPage(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A month page with its two small months printed to a PDF in memory.
void BM_PrintMonthToPdf(benchmark::State &state)
{
    TCalendarPanel32 page;
    preparePage(page, loFCMinisInTitleLS, 1.0f);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the report and then the writer before the buffer is read, so
            // the size is that of a finished PDF.
            QPdfWriter writer(&buffer);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageOrientation(QPageLayout::Landscape);
            auto report = TBaseReport::OnPdf(writer);
            page.PrintTo(*report, 0, 0);
        }
        benchmark::DoNotOptimize(buffer.data().size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, [] {
        // Text that follows the default locale thus stays the same whatever language the machine
        // is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        // Layout values are taken to run from 0 without gaps. Each gives two benchmarks, whose
        // names end in /1.0 and /0.6.
        for (int l = 0; l < kCalendarLayoutCount; ++l) {
            for (float zoom : {1.0f, 0.6f}) {
                const std::string name = "BM_PaintLayout/" +
                                         CalendarLayoutName(TCalendarLayout(l)).toStdString() +
                                         (zoom == 1.0f ? "/1.0" : "/0.6");
                // The layout and zoom are copied into the registered benchmark, so they outlive
                // the loop's variables.
                benchmark::RegisterBenchmark(name.c_str(), BM_PaintLayout, TCalendarLayout(l), zoom)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        benchmark::RegisterBenchmark("BM_PrintMonthToPdf", BM_PrintMonthToPdf)
            ->Unit(benchmark::kMillisecond);
    });
}
