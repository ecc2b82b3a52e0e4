// Super text: painting a 600 x 150 object at 100 % with each surface, and
// printing one to PDF; a caption of 70,000 letters from a document opened
// on a shown page, repainted there and printed.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calfiles.h"
#include "calendar/Calpanel32.h"
#include "objects/PageObjects.h"
#include "objects/ksstext.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

// Gives the painting and the printing benchmark the same object, so that their surfaces differ and
// nothing else. The texture is set for stBrushImage alone.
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
    // The surface comes from the Arg values registered below, one run for each.
    prepare(t, TSurfaceType(state.range(0)));
    QImage image(600, 150, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each round starts on white, so no round paints over the last one's result. The fill is
        // part of the measured time.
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
        // Each round writes the same path anew. The report is declared after the writer it prints
        // through, so it is destroyed first.
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        auto report = TBaseReport::OnPdf(writer);
        t.PrintObject(*report, 0.5, 0.5);
    }
    // Read after the loop, when the last round's report and writer are gone and the file is
    // complete.
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_PrintSuperTextToPdf)->Unit(benchmark::kMillisecond);

// The shown page opened from a document whose super text holds a caption
// of 70,000 letters: the object as placed with the tool, 600 x 150.
struct LongCaptionPage {
    TShownPage shown;
    TKSuperText *text = nullptr;

    LongCaptionPage()
    {
        // Declared outside the block below, so the bytes outlive the widgets they were written
        // from.
        QByteArray document;
        {
            QWidget writer;
            auto *source = new TCalendarPanel32(&writer);
            source->DeleteClipboardOnDestroy = false;
            TKSuperText *placed = TKSuperText::CreateBoxed(&writer);
            placed->Loaded();
            // The numbers are left, top, right and bottom: 640 - 40 gives the width of 600, 210 -
            // 60 the height of 150.
            source->AddObject(placed, {40, 60, 640, 210});
            // The phrase has 15 characters with its space, so 4667 copies make 70,005 and left()
            // cuts them to exactly 70,000.
            placed->SetCaption(QStringLiteral("Happy Birthday ").repeated(4667).left(70000));
            document = CalendarDocumentBytes(source->Document());
        }
        TCalendarPanel32 &page = shown.Page();
        ReadCalendarDocument(page.Document(), document, &shown.Window());
        page.AttachObjects();
        // The cast is unchecked: it relies on the super text being the one object added to the
        // document above.
        text = static_cast<TKSuperText *>(page.Object(0));
        // repaint() paints at once, where update() would wait for the event loop, so the page's
        // first paint falls outside the timed loops.
        page.repaint();
    }
};

// The first repaint of the object on the page after opening: the caption
// is measured and cut to the object.
void BM_PaintLongCaption(benchmark::State &state)
{
    LongCaptionPage p;
    for (auto _ : state) {
        // Without this a later round could reuse the layout of the one before, and the measuring
        // would drop out of the time.
        p.text->SetLayoutDirty();
        p.shown.Page().repaint(p.text->PaintArea());
    }
    // Qt skips repaint() on a hidden widget. The flag would then still be set, and the run is
    // reported as an error instead of a very fast time.
    if (p.text->LayoutDirty())
        state.SkipWithError("the object was not painted");
    state.counters["letters"] = double(p.text->Caption().size());
}
BENCHMARK(BM_PaintLongCaption)->Unit(benchmark::kMillisecond);

void BM_PrintLongCaptionToPdf(benchmark::State &state)
{
    LongCaptionPage p;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("caption.pdf"));
    // The layout is not marked dirty here, unlike in BM_PaintLongCaption: each round prints the
    // object as the previous one left it.
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        auto report = TBaseReport::OnPdf(writer);
        p.text->PrintObject(*report, 0.5, 0.5);
    }
    state.counters["letters"] = double(p.text->Caption().size());
}
BENCHMARK(BM_PrintLongCaptionToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
