// Writing and reading a component stream of 100 page objects.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "framework/ComponentStream.h"
#include "framework/KGraphc.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"

#include <memory>
#include <vector>

namespace {

// A page object with a text, a colour, a float and a font, like a label.
class TBenchLabel : public TKGraphicControl {
public:
    explicit TBenchLabel(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    // The table is built on the first call and shared by all labels afterwards. Caption, Color and
    // Depth go through a getter and a setter; Font instead yields the address of the label's own
    // font, described by TFontTypeInfo.
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info =
            TClassBuilder<TBenchLabel>(QStringLiteral("TBenchLabel"))
                .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                .String(QStringLiteral("Caption"), [](const TBenchLabel &o) { return o.Caption; },
                        [](TBenchLabel &o, const QString &v) { o.Caption = v; })
                .Color(QStringLiteral("Color"), [](const TBenchLabel &o) { return o.Color; },
                       [](TBenchLabel &o, TColor v) { o.Color = v; })
                .Float(QStringLiteral("Depth"), [](const TBenchLabel &o) { return o.Depth; },
                       [](TBenchLabel &o, double v) { o.Depth = v; })
                .Object(QStringLiteral("Font"), [](TBenchLabel &o) { return &o.Font(); }, TFontTypeInfo())
                .Build();
        return info;
    }
    QString Caption;
    TColor Color = clRed;
    double Depth = 0;
};

struct Page {
    QWidget window;
    TKBasePanel *panel;
    std::vector<TKGraphicControl *> objects;
    Page()
    {
        // page() builds a single Page, so this runs once. BM_StreamRead calls page() before it
        // reads, so the class is registered there even when a filter runs that benchmark alone.
        RegisterClass<TBenchLabel>(TBenchLabel::StaticTypeInfo());
        panel = new TKBasePanel(&window);
        panel->DeleteClipboardOnDestroy = false;
        for (int i = 0; i < 100; ++i) {
            auto *o = new TBenchLabel(&window);
            o->Loaded();
            // Names run from Special1 to Special100, so no two labels share one, while the
            // captions count from Holiday 0.
            o->setObjectName(QStringLiteral("Special%1").arg(i + 1));
            o->SetParentPanel(panel);
            o->SetBounds(10 + i, 20 + 2 * i, 120, 40);
            o->Caption = QStringLiteral("Holiday %1").arg(i);
            o->Depth = 2.5;
            o->Font().SetName(QStringLiteral("Arial"));
            o->Font().SetHeight(-16);
            objects.push_back(o);
        }
    }
    QList<TKGraphicControl *> list() const { return QList<TKGraphicControl *>(objects.begin(), objects.end()); }
};

// Built at the first call and not during static initialisation, because a QWidget may only be made
// once the QApplication exists. Both benchmarks share the one page.
Page &page()
{
    static Page p;
    return p;
}

void BM_StreamWrite(benchmark::State &state)
{
    const QList<TKGraphicControl *> objects = page().list();
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray out = TKLabelObjectFiler::ObjectsToBytes(objects);
        bytes = size_t(out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMicrosecond);

void BM_StreamRead(benchmark::State &state)
{
    // Written once before the loop, so that only reading is timed.
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes(page().list());
    QWidget window;
    // Declared after the window and so destroyed before it: a Qt parent that went first would
    // delete its children, and this panel lives on the stack.
    TKBasePanel panel(&window);
    panel.DeleteClipboardOnDestroy = false;
    for (auto _ : state) {
        TKLabelObjectFiler filer;
        filer.LoadObjectsFromBytes(&window, &panel, bytes, true);
        benchmark::DoNotOptimize(filer.ReadObjects().size());
        // Emptying the panel is kept off the clock, and it keeps the objects of one round from
        // piling up under the next.
        state.PauseTiming();
        panel.ClearObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StreamRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
