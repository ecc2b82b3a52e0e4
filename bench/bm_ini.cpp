// DW.ini with many sections: listing them, looking keys up, changing one.
#include <benchmark/benchmark.h>

#include "platform/IniFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// n placement-like sections of five keys each.
QByteArray manySections(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        out += "[Window" + QByteArray::number(i) + "_Placement]\r\n";
        out += "Left=10\r\nTop=20\r\nRight=300\r\nBottom=400\r\nMaximized=0\r\n";
    }
    return out;
}

void BM_IniReadSections(benchmark::State &state)
{
    const TIniDocument doc = TIniDocument::FromBytes(manySections(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.ReadSections());
}
BENCHMARK(BM_IniReadSections)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_IniLookup(benchmark::State &state)
{
    const int n = int(state.range(0));
    const TIniDocument doc = TIniDocument::FromBytes(manySections(n));
    int i = 0;
    for (auto _ : state) {
        const QString section = QStringLiteral("window%1_placement").arg((i += 7919) % n);
        benchmark::DoNotOptimize(doc.ReadString(section, QStringLiteral("BOTTOM"), QString()));
    }
}
BENCHMARK(BM_IniLookup)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Reading and indexing the whole text once.
void BM_IniParse(benchmark::State &state)
{
    const QByteArray bytes = manySections(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TIniDocument::FromBytes(bytes));
}
BENCHMARK(BM_IniParse)->Arg(8000)->Unit(benchmark::kMillisecond);

// One key changed in memory, the way the preferences are stored.
void BM_IniWriteKey(benchmark::State &state)
{
    const int n = int(state.range(0));
    TIniDocument doc = TIniDocument::FromBytes(manySections(n));
    int i = 0;
    for (auto _ : state) {
        const QString section = QStringLiteral("Window%1_Placement").arg((i += 7919) % n);
        benchmark::DoNotOptimize(doc.WriteString(section, QStringLiteral("Left"), QString::number(i)));
    }
}
BENCHMARK(BM_IniWriteKey)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Repeated lookups through the file object: the file is read again only
// when it changed on disk.
void BM_IniFileLookup(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(manySections(n)) < 0) {
        state.SkipWithError("cannot write the test file");
        return;
    }
    // A file last changed a while ago, as DW.ini is between two saves.
    f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    f.close();
    const TIniFile ini(path);
    int i = 0;
    for (auto _ : state) {
        const QString section = QStringLiteral("Window%1_Placement").arg((i += 7919) % n);
        benchmark::DoNotOptimize(ini.ReadInteger(section, QStringLiteral("Bottom"), 0));
    }
}
BENCHMARK(BM_IniFileLookup)->Arg(8000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
