// Opening documents of real page objects on the main window's shown page,
// as File > Open does: painting held back, the document read at zoom 1,
// the page back at 60 %. The objects were placed with the page's own
// tools: super texts with their gradient, and pictures chosen in the
// picture dialog from a 200 x 200 JPG photo and a shipped clip-art
// metafile. "Open" is the read alone, "OpenAndShow" adds the first paint
// of the page, where the super texts' gradients are made.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "app/Camain.h"
#include "calendar/Calpanel32.h"
#include "objects/Kimage.h"
#include "objects/Kimageb.h"
#include "objects/ksstext.h"
#include "objects/kstprop.h"
#include "platform/AppDir.h"
#include "platform/DialogKit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        // The program folder, so that the window keeps its settings there.
        SetAppDir(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("pictures"));
        WriteBenchPhoto(dir.filePath(QStringLiteral("pictures/photo.JPG")));
        QFile::copy(QStringLiteral(DW_SOURCE_DIR "/data/ClipArt/Balloons.wmf"),
                    dir.filePath(QStringLiteral("pictures/Balloons.wmf")));
        return true;
    }();
    (void)ready;
    return dir;
}

enum TKind { kSuperText, kPictures };

TRect placeOf(int k)
{
    const int x = 20 + (k * 37) % 640, y = 20 + (k * 53) % 900;
    return {x, y, x + 142, y + 60};
}

// A document of `count` objects of the kind, placed one by one with the
// tool, each first dialog answered at once.
QString document(TKind kind, int count)
{
    static std::map<std::pair<int, int>, QString> made;
    QString &file = made[{kind, count}];
    if (!file.isEmpty())
        return file;
    file = folder().filePath(QStringLiteral("bench-%1-%2.DWF").arg(int(kind)).arg(count));
    TCalendarMain window;
    TCalendarPanel32 *page = window.CalendarPanel();
    SetSuperTextDialogRunner([](QDialog &) { return int(DialogKit::mrOk); });
    int picture = 0;
    TDialogRunner<TKImageBrowser>::Set([&](TKImageBrowser &b) {
        b.SetDirectory(folder().filePath(QStringLiteral("pictures")));
        b.SelectFile(picture++ % 2 ? QStringLiteral("Balloons.wmf") : QStringLiteral("photo.JPG"));
        return int(DialogKit::mrOk);
    });
    for (int k = 0; k < count; ++k) {
        page->SetPanelState(kind == kSuperText ? psSuperText : psImage);
        page->CreateObjectInRect(placeOf(k));
    }
    SetSuperTextDialogRunner({});
    TDialogRunner<TKImageBrowser>::Set({});
    page->SaveToFile(file);
    return file;
}

int gradientsMade(const TCalendarPanel32 &page)
{
    int n = 0;
    for (int i = 0; i < page.ObjectCount(); ++i)
        if (const auto *t = qobject_cast<const TKSuperText *>(page.Object(i)))
            n += t->GradientBuilds();
    return n;
}

// The super texts the page shows: a paint draws only what is in view.
int superTextsInView(const TCalendarPanel32 &page)
{
    const QRegion inView = page.visibleRegion();
    int n = 0;
    for (int i = 0; i < page.ObjectCount(); ++i)
        if (qobject_cast<const TKSuperText *>(page.Object(i)) && inView.intersects(page.Object(i)->PaintArea()))
            ++n;
    return n;
}

void openDocument(benchmark::State &state, TKind kind, bool show)
{
    const int count = int(state.range(0));
    const QString file = document(kind, count);
    TShownMainWindow shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Clear();
        state.ResumeTiming();
        shown.Read(file);
        if (show)
            shown.Page().repaint();
    }
    if (shown.Page().ObjectCount() != count)
        state.SkipWithError("objects lost");
    if (kind == kSuperText && gradientsMade(shown.Page()) != (show ? superTextsInView(shown.Page()) : 0))
        state.SkipWithError("gradients made while reading, or not made by the paint for the super texts in view");
}

void BM_OpenSuperTexts(benchmark::State &state) { openDocument(state, kSuperText, false); }
void BM_OpenAndShowSuperTexts(benchmark::State &state) { openDocument(state, kSuperText, true); }
void BM_OpenPictures(benchmark::State &state) { openDocument(state, kPictures, false); }
void BM_OpenAndShowPictures(benchmark::State &state) { openDocument(state, kPictures, true); }

BENCHMARK(BM_OpenSuperTexts)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShowSuperTexts)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPictures)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShowPictures)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
