// 3D text labels: a hundred labels with shadow and highlight copies
// painted at 60 % on an A4 page, as the page paints its objects.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "objects/Kplabel.h"
#include "objects/PageObjects.h"
#include "platform/ScreenInfo.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The window is never shown: the labels are painted straight into an image, so window system and
// event loop stay out of the time.
void BM_PaintLabels(benchmark::State &state)
{
    RegisterPageObjects();
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->DeleteClipboardOnDestroy = false;
    page->SetPaperSize(1);
    page->SetCalendarLayout(loFullCalendar);
    for (int k = 0; k < 100; ++k) {
        auto *label = new TKPLabel(&window);
        label->Loaded();
        // Ten labels to a row: number 37 is in column 7 of row 3, at x = 20 + 525 = 545 and y = 40
        // + 315 = 355.
        const int x = 20 + (k % 10) * 75, y = 40 + (k / 10) * 105;
        page->AddObject(label, {x, y, x + 70, y + 33});
        label->SetCaption(QStringLiteral("Label %1").arg(k));
        label->Font().SetSize(12 + k % 8);
        label->SetDepthShadow(2 + k % 3);
        label->SetDepthHighlight(1 + k % 2);
        label->SetAngle(k % 4 * 90);
        label->SetTransparent(k % 2 == 0);
        label->SetBorderStyle(k % 3 == 0 ? bsSingle : bsNone);
    }
    page->SetZoom(0.601f);
    // Made after the zoom is set, so it has the size of the page at 60 %.
    QImage surface(page->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        surface.fill(Qt::white);
        // Lives for one pass, so it has let go of the image before the next fill.
        QPainter painter(&surface);
        static_cast<TKBasePanel *>(page)->PaintObjects(painter);
    }
    state.counters["labels"] = page->ObjectCount();
}
BENCHMARK(BM_PaintLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
