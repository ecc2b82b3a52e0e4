// Choosing an icon collection in the palette: the list box reads a file of
// 100 icons (32 x 32 and 16 x 16 images each) and decodes every icon.

#include "benchsupport.h"
#include "platform/AtomicFile.h"
#include "platform/IconListBox.h"
#include "platform/IconResources.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QImage picture(int side, int seed)
{
    QImage img(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, (x + y) % 7 == 0 ? 0 : qRgb((x * seed) & 255, (y * 3 + seed) & 255, 128));
    return img;
}

QByteArray collection(int icons)
{
    QList<TIconCollectionEntry> entries;
    for (int i = 0; i < icons; ++i)
        entries.append({QStringLiteral("ICON%1").arg(i), {picture(32, i), picture(16, i)}});
    return EncodeIconCollection(entries);
}

}  // namespace

static void BM_LoadIconCollection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = collection(100);
    // Two files alike: the list reloads only when the name changes.
    const QString files[2] = {dir.filePath(QStringLiteral("a.icl")), dir.filePath(QStringLiteral("b.icl"))};
    for (const QString &f : files)
        if (!WriteFileAtomically(f, bytes)) {
            state.SkipWithError("cannot write the collection");
            return;
        }
    TIconListBox list;
    list.resize(140, 140);
    int next = 0;
    for (auto _ : state) {
        list.SetFileName(files[next]);
        next = 1 - next;
        if (list.NumberOfIcons() != 100) {
            state.SkipWithError("the collection did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadIconCollection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
