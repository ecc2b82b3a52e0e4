// Decoding the outside library's formats and playing a page border.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "platform/ByteReader.h"
#include "platform/ImageDecoders.h"
#include "platform/MetafilePlayer.h"
#include "platform/ScreenInfo.h"
#include "platform/TPicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// A photo-like 24-bit picture: smooth gradients with some noise.
uint8_t sample(int x, int y, int c)
{
    return uint8_t((x * (c + 1) + y * (3 - c) + ((x * 7 + y * 13) % 5)) & 0xFF);
}

QByteArray tga1024x768()
{
    QByteArray b;
    b.append(char(0)); b.append(char(0)); b.append(char(10));  // RLE true colour
    AppendLE16(b, 0); AppendLE16(b, 0); b.append(char(0));
    AppendLE16(b, 0); AppendLE16(b, 0); AppendLE16(b, 1024); AppendLE16(b, 768);
    b.append(char(24)); b.append(char(0x20));
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; x += 4) {
            // Alternate raw and run packets of 4 pixels.
            if ((x / 4) % 2) {
                b.append(char(0x83));
                for (int c = 0; c < 3; ++c) b.append(char(sample(x, y, c)));
            } else {
                b.append(char(0x03));
                for (int k = 0; k < 4; ++k)
                    for (int c = 0; c < 3; ++c) b.append(char(sample(x + k, y, c)));
            }
        }
    }
    return b;
}

QByteArray pcx1024x768()
{
    QByteArray b(128, '\0');
    b[0] = 0x0A; b[1] = 5; b[2] = 1; b[3] = 8;
    b[8] = char(1023 & 0xFF); b[9] = char(1023 >> 8); b[10] = char(767 & 0xFF); b[11] = char(767 >> 8);
    b[65] = 3; b[66] = char(1024 & 0xFF); b[67] = char(1024 >> 8); b[68] = 1;
    for (int y = 0; y < 768; ++y)
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < 1024;) {
                const uint8_t v = sample(x & ~7, y, c);
                if (x % 16 < 8) {  // a run of 8, then 8 single bytes
                    b.append(char(0xC8)); b.append(char(v));
                    x += 8;
                } else {
                    for (int k = 0; k < 8; ++k, ++x) {
                        const uint8_t s = sample(x, y, c);
                        if (s >= 0xC0) b.append(char(0xC1));
                        b.append(char(s));
                    }
                }
            }
    return b;
}

// An EMF page border of about 2000 records: 500 small leaves around the
// edge of an A4 page, each a brush made, selected, drawn and deleted.
QByteArray borderEmf()
{
    QByteArray recs;
    int count = 0;
    auto rec = [&](uint32_t type, std::initializer_list<int32_t> v, const QByteArray &tail = {}) {
        AppendLE32(recs, type);
        AppendLE32(recs, uint32_t(8 + 4 * v.size() + tail.size()));
        for (int32_t x : v) AppendLE32(recs, uint32_t(x));
        recs.append(tail);
        ++count;
    };
    rec(17, {8});
    rec(9, {2100, 2970});   // 0.1 mm units over A4
    rec(11, {794, 1123});
    rec(37, {int32_t(0x80000008)});  // no pen
    for (int i = 0; i < 500; ++i) {
        const double t = i / 500.0 * 4;
        int x, y;
        if (t < 1) { x = int(100 + t * 1900); y = 100; }
        else if (t < 2) { x = 2000; y = int(100 + (t - 1) * 2770); }
        else if (t < 3) { x = int(2000 - (t - 2) * 1900); y = 2870; }
        else { x = 100; y = int(2870 - (t - 3) * 2770); }
        rec(39, {1, 0, int32_t(0x2080C0 + i * 3), 0});
        rec(37, {1});
        QByteArray pts;
        AppendLE32(pts, 8);
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            AppendLE16(pts, int(x + std::cos(a) * (k % 2 ? 20 : 45)));
            AppendLE16(pts, int(y + std::sin(a) * (k % 2 ? 20 : 45)));
        }
        rec(86, {x - 45, y - 45, x + 45, y + 45}, pts);
        rec(40, {1});
    }
    QByteArray h;
    AppendLE32(h, 1); AppendLE32(h, 88);
    for (int v : {0, 0, 793, 1122}) AppendLE32(h, uint32_t(v));
    for (int v : {0, 0, 21000, 29700}) AppendLE32(h, uint32_t(v));
    AppendLE32(h, 0x464D4520); AppendLE32(h, 0x10000);
    AppendLE32(h, uint32_t(88 + recs.size() + 20)); AppendLE32(h, uint32_t(count + 2));
    AppendLE16(h, 4); AppendLE16(h, 0);
    AppendLE32(h, 0); AppendLE32(h, 0); AppendLE32(h, 0);
    AppendLE32(h, 794); AppendLE32(h, 1123); AppendLE32(h, 210); AppendLE32(h, 297);
    QByteArray eof;
    AppendLE32(eof, 14); AppendLE32(eof, 20); AppendLE32(eof, 0); AppendLE32(eof, 16); AppendLE32(eof, 20);
    return h + recs + eof;
}

void BM_DecodeTga(benchmark::State &state)
{
    const QByteArray bytes = tga1024x768();
    for (auto _ : state) {
        QImage img = DecodeTga(bytes);
        benchmark::DoNotOptimize(img.constBits());
        if (img.width() != 1024)
            state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_DecodeTga)->Unit(benchmark::kMillisecond);

void BM_DecodePcx(benchmark::State &state)
{
    const QByteArray bytes = pcx1024x768();
    for (auto _ : state) {
        QImage img = DecodePcx(bytes);
        benchmark::DoNotOptimize(img.constBits());
        if (img.width() != 1024)
            state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_DecodePcx)->Unit(benchmark::kMillisecond);

void BM_PlayMetafile(benchmark::State &state)
{
    const QByteArray emf = borderEmf();
    TMetafile m;
    if (!m.LoadFromBytes(emf)) {
        state.SkipWithError("not a metafile");
        return;
    }
    QImage page(794, 1123, QImage::Format_RGB32);  // A4 at 96 pixels per inch
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter p(&page);
        m.Draw(p, QRectF(0, 0, 794, 1123));
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["records"] = 2004;
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMillisecond);

// Plays a metafile seed of fuzz/corpus/metafile into a day cell, a page
// at 96 pixels per inch or a page printed at 300 dpi (target 0, 1, 2).
void playSeed(benchmark::State &state, const char *seed, int target)
{
    static const QSize targets[] = {QSize(120, 90), QSize(794, 1123), QSize(2480, 3508)};
    QFile f(QStringLiteral(DW_SOURCE_DIR "/fuzz/corpus/metafile/") + QLatin1String(seed));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("seed missing");
        return;
    }
    const QByteArray emf = f.readAll();
    const QSize size = targets[target];
    QImage page(size, QImage::Format_RGB32);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter p(&page);
        PlayMetafile(p, emf, QRectF(QPointF(0, 0), size));
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

// The damaged metafiles kept as regression seeds: the target is well
// under 100 ms for each (before their mending: seconds and hundreds of
// megabytes).
void BM_PlayDamagedMetafile(benchmark::State &state)
{
    static const char *const seeds[] = {"regress_stretched_text.emf", "regress_huge_font.emf"};
    playSeed(state, seeds[state.range(0)], int(state.range(1)));
}
BENCHMARK(BM_PlayDamagedMetafile)
    ->ArgNames({"seed", "target"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// A line of 94 letters from 94 Unicode blocks, alone and at five sizes:
// the target is under 20 ms a play (before: 0.8 s and 4.8 s, the font
// searched every installed font for each script at each size).
void BM_PlayManyScripts(benchmark::State &state)
{
    static const char *const seeds[] = {"regress_many_scripts.emf", "regress_many_scripts_sizes.emf"};
    playSeed(state, seeds[state.range(0)], int(state.range(1)));
}
BENCHMARK(BM_PlayManyScripts)
    ->ArgNames({"seed", "target"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
