// The calendar page: painting a month with text in every cell and a
// border, writing and reading a full document, printing to PDF.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calfiles.h"
#include "calendar/Calpanel32.h"
#include "framework/KGraphc.h"
#include "platform/AppDir.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <vector>

namespace {

class TBenchBox : public TKGraphicControl {
public:
    explicit TBenchBox(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info = TClassBuilder<TBenchBox>(QStringLiteral("TBenchBox"))
                                          .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                                          .Build();
        return info;
    }
};

QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        QDir(dir.path()).mkdir(QStringLiteral("Borders"));
        const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                               QStringLiteral("/../tests/data/Borders/Frame.wpo");
        QFile::copy(source, dir.filePath(QStringLiteral("Borders/Frame.wpo")));
        SetAppDir(dir.path());
        RegisterClass<TBenchBox>(TBenchBox::StaticTypeInfo());
        return true;
    }();
    (void)ready;
    return dir;
}

QByteArray cellText(int i)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 Meeting at %1:00\\par \\b\\cf2 Lunch with Ann\\b0\\cf1\\par "
                          "\\f1\\i Gym and swim\\i0\\par}")
        .arg(8 + i % 10)
        .toLatin1();
}

void fillPage(TCalendarPanel32 &p, QObject *owner, int objects)
{
    programFolder();
    p.SetCalendarLayout(loFullCalendar);
    p.SetMainCalYear(2027);
    p.SetMainCalMonth(3);
    p.SetWMFBorderFile(QStringLiteral("Frame"));
    for (int i = 1; i <= 42; ++i)
        p.SetCellRtf(i, TWPRTFTextIo(cellText(i)));
    for (int k = 0; k < objects; ++k) {
        auto *box = new TBenchBox(owner);
        p.AddObject(box, {10 + 20 * k, 40 + 10 * k, 60 + 20 * k, 80 + 10 * k});
        box->setObjectName(QStringLiteral("Component%1").arg(k));
    }
}

void BM_PaintPage(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p, &window, 0);
    p->SetZoom(0.601f);
    window.resize(p->size());
    window.show();
    QCoreApplication::processEvents();
    p->repaint();
    // Emptied cells answer no hit test until the page is drawn again.
    const TRect first = p->ScreenGeometry().Main.Cells[1].rTotal;
    p->ClearAllCells();
    for (int i = 1; i <= 42; ++i)
        p->SetCellRtf(i, TWPRTFTextIo(cellText(i)));
    for (auto _ : state)
        p->repaint();
    // The paint really drew the month.
    if (!p->IsPointInCell(first.Left, first.Top) || p->CellPainter()->Zooming() != 60)
        state.SkipWithError("the page was not painted");
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p, &window, 30);
    const QString file = programFolder().filePath(QStringLiteral("bench.dwf"));
    for (auto _ : state)
        p->SaveToFile(file);
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// Opening a page of 10, 100 and 1000 placed objects: each object read is
// named after the first free "Component<n>" of the window.
void BM_LoadDocument(benchmark::State &state)
{
    const int objects = int(state.range(0));
    QWidget window;
    auto *source = new TCalendarPanel32(&window);
    fillPage(*source, &window, objects);
    const QString file = programFolder().filePath(QStringLiteral("bench-load.dwf"));
    source->SaveToFile(file);
    QWidget target;
    auto *p = new TCalendarPanel32(&target);
    for (auto _ : state) {
        state.PauseTiming();
        p->ClearObjects();
        p->ClearAllCells();
        state.ResumeTiming();
        if (!p->LoadFromFile(file, &target))
            state.SkipWithError("objects lost");
    }
    if (p->ObjectCount() != objects ||
        p->Object(objects - 1)->objectName() != QStringLiteral("Component%1").arg(objects - 1))
        state.SkipWithError("objects missing or misnamed");
}
BENCHMARK(BM_LoadDocument)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Placing 10, 100 and 1000 new objects one after the other, each named
// after the first free "Special<n>".
void BM_AddObjects(benchmark::State &state)
{
    programFolder();
    const int objects = int(state.range(0));
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    for (auto _ : state) {
        state.PauseTiming();
        p->ClearObjects();
        std::vector<TBenchBox *> boxes;
        for (int k = 0; k < objects; ++k)
            boxes.push_back(new TBenchBox(&window));
        state.ResumeTiming();
        for (int k = 0; k < objects; ++k)
            p->AddObject(boxes[size_t(k)], {10 + k % 500, 40 + k % 300, 60 + k % 500, 80 + k % 300});
    }
    if (p->ObjectCount() != objects ||
        p->Object(objects - 1)->objectName() != QStringLiteral("Special%1").arg(objects))
        state.SkipWithError("objects missing or misnamed");
}
BENCHMARK(BM_AddObjects)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PrintPageToPdf(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p, &window, 0);
    p->RenderToBitmap();
    const QString file = programFolder().filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto report = TBaseReport::OnPdf(writer);
        p->PrintTo(*report, 0, 0);
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
