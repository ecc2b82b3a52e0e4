// Floating month calendars: a month page on A4 holding twelve of them,
// painted at zoom 1.0.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "objects/kcalflat.h"
#include "platform/AppDir.h"
#include "platform/ScreenInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Twelve calendars in a grid of 3 x 4 on an A4 page, each of another
// month, language and look, half of them with a shadow.
void placeCalendars(TCalendarPanel32 &page, QObject *owner)
{
    for (int i = 0; i < 12; ++i) {
        auto *c = new TKFlatCalendar(owner);
        c->Loaded();
        const int x = 20 + (i % 3) * 250, y = 40 + (i / 3) * 260;
        page.AddObject(c, {x, y, x + 230, y + 200});
        c->SetMonth(i + 1);
        c->SetYear(2027);
        c->SetLanguage(TFlatCalLanguage(i % 5));
        c->SetStartOfWeek(1 + i % 2);
        c->SetShowYear(i % 2 == 0);
        c->SetDayNameStyle(TFlatCalHeadersStyle(i % 3));
        c->SetCellBorderStyle(TFlatCalBorderStyle(i % 5));
        c->SetTitleBGcolor(i % 3 ? clWhite : clYellow);
        c->SetShadowDepth(i % 2 ? 6 : 0);
    }
}

void BM_PaintFloatingCalendars(benchmark::State &state)
{
    QTemporaryDir folder;
    SetAppDir(folder.path());
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->DeleteClipboardOnDestroy = false;
    page->SetPaperSize(1);
    page->SetCalendarLayout(loFullCalendar);
    page->SetZoom(1.0f);
    placeCalendars(*page, &window);
    window.resize(page->size());
    window.show();
    QCoreApplication::processEvents();
    page->repaint();
    for (auto _ : state)
        page->repaint();
    // Every calendar really drew its month.
    for (TKGraphicControl *o : page->Objects()) {
        auto *c = qobject_cast<TKFlatCalendar *>(o);
        if (!c || c->Attributes().DayNamesRect.Bottom <= c->Attributes().DayNamesRect.Top)
            state.SkipWithError("a calendar was not painted");
    }
}
BENCHMARK(BM_PaintFloatingCalendars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
