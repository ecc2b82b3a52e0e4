// Speed of the rich-text layer: reading a day cell's RTF, and painting the
// 42 cells of a calendar page through the one shared painter.
#include "benchsupport.h"
#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/WPRichText.h"
#include "platform/WPRtfStorage.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const char *const kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green128\\blue0;}\r\n"
    "\\viewkind4\\uc1";

// A cell of about 4 KB as the period's writers leave it: many short runs,
// accents, paragraph settings.
QByteArray fourKilobyteCell()
{
    QByteArray rtf = kHeader;
    int i = 0;
    while (rtf.size() < 4000) {
        rtf += "\\pard\\sl240\\slmult1\\qc\\li120\\sa60\\plain\\f" + QByteArray::number(i % 3) +
               "\\fs" + QByteArray::number(16 + 2 * (i % 5)) + "\\cf" + QByteArray::number(i % 4) +
               (i % 2 ? "\\b " : " ") + "Caf\\'e9 meeting " + QByteArray::number(i) +
               "\\b0\\i  with the team \\'80 5\\i0\\ul  room 4B\\ulnone  at 10:30\\par\r\n";
        ++i;
    }
    return rtf + "}";
}

// Three formatted lines, different in every cell.
QByteArray threeLineCell(int day)
{
    const QByteArray n = QByteArray::number(day);
    return QByteArray(kHeader) +
           "\\pard\\plain\\f0\\fs20\\b Day " + n + "\\b0  dentist at nine\\par"
           "\\pard\\qc\\plain\\f1\\fs24\\i\\cf1 Birthday " + n + "\\par"
           "\\pard\\plain\\f0\\fs16\\ul call\\ulnone  plumber " + n + "\\par}";
}

void BM_RtfParse(benchmark::State &state)
{
    const QByteArray cell = fourKilobyteCell();
    for (auto _ : state) {
        auto doc = ReadRtfDocument(cell);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * cell.size());
}
BENCHMARK(BM_RtfParse);

// One screen paint of a month page's cells at zoom 0.6: per cell a white
// bitmap, the shared painter takes the cell's text and zoom, paints, and
// the bitmap is copied into the page.
void paintCells(TWPRichText &painter, const std::vector<TWPRtfStorage *> &cells, QImage &page,
                QImage &cellBitmap)
{
    QPainter pagePainter(&page);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int w = cellBitmap.width(), h = cellBitmap.height();
        cellBitmap.fill(Qt::white);
        painter.SetRtfText(cells[i]->RtfText());
        painter.SetZooming(60);
        {
            QPainter p(&cellBitmap);
            painter.PaintTo(p, QRectF(0, 0, w, h));
        }
        const int col = int(i % 7), row = int(i / 7);
        pagePainter.drawImage(QRect(col * (w + 1), row * (h + 1), w - 1, h - 1), cellBitmap);
    }
}

void BM_PaintCells(benchmark::State &state)
{
    std::vector<TWPRtfStorage *> cells;
    for (int i = 1; i <= 42; ++i) {
        auto *s = new TWPRtfStorage;
        s->SetRtfBytes(threeLineCell(i));
        cells.push_back(s);
    }
    TWPRichText painter;
    QImage page(7 * 80, 6 * 60, QImage::Format_RGB32);
    QImage cellBitmap(79, 59, QImage::Format_RGB32);
    for (auto _ : state)
        paintCells(painter, cells, page, cellBitmap);
    qDeleteAll(cells);
}
BENCHMARK(BM_PaintCells)->Unit(benchmark::kMillisecond);

// The first paint after the cells were read: every cell is parsed and
// laid out once.
void BM_PaintCellsFirstTime(benchmark::State &state)
{
    TWPRichText painter;
    QImage page(7 * 80, 6 * 60, QImage::Format_RGB32);
    QImage cellBitmap(79, 59, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TWPRtfStorage *> cells;
        for (int i = 1; i <= 42; ++i) {
            auto *s = new TWPRtfStorage;
            s->SetRtfBytes(threeLineCell(i));
            cells.push_back(s);
        }
        state.ResumeTiming();
        paintCells(painter, cells, page, cellBitmap);
        state.PauseTiming();
        painter.Clear();
        qDeleteAll(cells);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintCellsFirstTime)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
