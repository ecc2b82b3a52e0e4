// Printing a page of many page objects of every kind to a PDF file, as
// File > Print does with "Print to File": 10 to 5000 objects, so that the
// growth shows. Counters: the PDF's size, in all and per object, and the
// time per object. Printing is what is timed: the page is built with its
// painting held back, as printing does not need the screen's drawing.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "platform/Report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

void printToPdf(TCalendarPanel32 &page, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // As the main window prints: the screen's painting held, the page's
    // printing flag set.
    page.PaintSuppressed = true;
    page.Printing = true;
    {
        const auto report = TBaseReport::OnPrinter(printer);
        page.PrintTo(*report, 0, 0);
    }
    page.Printing = false;
    page.PaintSuppressed = false;
}

// The first object whose text pdftotext does not find in the file, or an
// empty text when it finds them all (or is not installed). The objects
// overlap, so the text is taken in the order it was printed.
QString missingText(const QString &file, int count)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess run;
    run.start(pdftotext, {QStringLiteral("-raw"), file, QStringLiteral("-")});
    run.waitForFinished(120000);
    const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
    for (int i = 0; i < count; ++i) {
        const QString wanted = MixedPageText(i);
        if (!wanted.isEmpty() && !text.contains(wanted))
            return wanted;
    }
    return {};
}

void BM_PrintMixedPageToPdf(benchmark::State &state)
{
    const int count = int(state.range(0));
    TShownPage shown;
    BuildMixedPageUnpainted(shown.Page(), count);
    const QString file = shown.FolderPath() + QStringLiteral("/mixed.pdf");
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        printToPdf(shown.Page(), file);
    SetTimePerObject(state, double(clock.nsecsElapsed()) / 1e6, count);
    const double bytes = double(QFileInfo(file).size());
    state.counters["pdf_bytes"] = bytes;
    state.counters["bytes_per_object"] = bytes / count;
    const QString missing = missingText(file, count);
    if (!missing.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("no \"%1\" in the PDF's text").arg(missing)));
}
BENCHMARK(BM_PrintMixedPageToPdf)
    ->ArgName("objects")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
