// The calendar page: painting a month with text in every cell and a
// border, writing it as a document, printing it to PDF. The page objects'
// own figures are in bm_mixed_page.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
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

namespace {

// The static folder lasts until the program exits, when QTemporaryDir deletes it with the
// benchmarks' output files. The `ready` initialiser runs on the first call only, so later calls
// just return the same folder.
QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        QDir(dir.path()).mkdir(QStringLiteral("Borders"));
        // The border is found relative to this source file's own path, so the source tree must
        // still be in place when the benchmark runs. QFile::copy makes no folders, which is why
        // Borders is created first.
        const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                               QStringLiteral("/../tests/data/Borders/Frame.wpo");
        QFile::copy(source, dir.filePath(QStringLiteral("Borders/Frame.wpo")));
        SetAppDir(dir.path());
        return true;
    }();
    (void)ready;
    return dir;
}

// The hour runs from 8 to 17 and repeats every ten cells: cell 1 gets 9:00, cell 10 gets 8:00 and
// cell 42 gets 10:00.
QByteArray cellText(int i)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 Meeting at %1:00\\par \\b\\cf2 Lunch with Ann\\b0\\cf1\\par "
                          "\\f1\\i Gym and swim\\i0\\par}")
        .arg(8 + i % 10)
        .toLatin1();
}

// programFolder() comes first so that the application folder is set before the border is asked for
// by its bare name. The 42 cells are six weeks of seven days, numbered from 1.
void fillPage(TCalendarPanel32 &p)
{
    programFolder();
    p.SetCalendarLayout(loFullCalendar);
    p.SetMainCalYear(2027);
    p.SetMainCalMonth(3);
    p.SetWMFBorderFile(QStringLiteral("Frame"));
    for (int i = 1; i <= 42; ++i)
        p.SetCellRtf(i, TWPRTFTextIo(cellText(i)));
}

void BM_PaintPage(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p);
    // The check after the loop expects the cell painter's Zooming() to be 60 at this factor.
    p->SetZoom(0.601f);
    window.resize(p->size());
    window.show();
    QCoreApplication::processEvents();
    p->repaint();
    // Emptied cells answer no hit test until the page is drawn again.
    const TRect first = p->ScreenGeometry().Main.Cells[1].rTotal;
    // The corner of cell 1 is taken before the cells are emptied. Filling them again without a
    // paint leaves the hit test at the end to depend on the repaints in the timed loop.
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

// Each pass writes the same file again, so the byte count read after the loop is that of one
// document, not a sum. The window is never shown here.
void BM_SaveDocument(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p);
    const QString file = programFolder().filePath(QStringLiteral("bench.dwf"));
    for (auto _ : state)
        p->SaveToFile(file);
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_PrintPageToPdf(benchmark::State &state)
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    fillPage(*p);
    p->RenderToBitmap();
    const QString file = programFolder().filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        // Writer and report are made anew in each pass, so their setup and the finishing of the
        // PDF are timed too. The report is declared last and so goes first, while its writer still
        // exists.
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // With no margins the printable area is the full sheet: 8.5 by 11 inches at 600 dots per
        // inch, or 5100 by 6600 dots.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        auto report = TBaseReport::OnPdf(writer);
        p->PrintTo(*report, 0, 0);
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
