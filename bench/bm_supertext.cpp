// Super text: painting a 600 x 150 object at 100 % with each surface, and
// printing one to PDF.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "objects/ksstext.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

void prepare(TKSuperText &t, TSurfaceType surface)
{
    t.SetBounds(0, 0, 600, 150);
    t.SetControlTransparent(false);
    t.SetCaption(QStringLiteral("Happy Birthday"));
    t.SetShadowDepth(4);
    t.SetOutlineWidth(1);
    t.SetSurfaceType(surface);
    if (surface == stBrushImage) {
        const TBitmap stripes = TKSuperText::DefaultTexture();
        t.SetImage(&stripes);
    }
}

void BM_PaintSuperText(benchmark::State &state)
{
    TKSuperText t;
    prepare(t, TSurfaceType(state.range(0)));
    QImage image(600, 150, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        TCanvas canvas(&p);
        t.PaintToCanvas(canvas, 0, 0);
    }
}
BENCHMARK(BM_PaintSuperText)
    ->ArgName("surface")
    ->Arg(stNormal)
    ->Arg(stBrushTransparent)
    ->Arg(stBrushImage)
    ->Arg(stGradientFill)
    ->Unit(benchmark::kMillisecond);

void BM_PrintSuperTextToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("supertext.pdf"));
    TKSuperText t;
    prepare(t, stGradientFill);
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        auto report = TBaseReport::OnPdf(writer);
        t.PrintObject(*report, 0.5, 0.5);
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_PrintSuperTextToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
