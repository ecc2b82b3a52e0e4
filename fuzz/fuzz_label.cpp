// Feeds arbitrary bytes to a 3D text label as a stored component. A read
// either fails with a stream error or gives a label that lays out, paints
// at two zooms and all four angles, prints and writes again, and whose
// bounds never go below one pixel, whatever its depths, font and text.
#include "fuzz_common.h"
#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "objects/Kplabel.h"
#include "objects/PageObjects.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

struct Setup {
    QApplication *app = nullptr;
    TKBasePanel *panel = nullptr;
    Setup()
    {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz_label";
            static char *argv[] = {name, nullptr};
            app = new QApplication(argc, argv);
        }
        RegisterPageObjects();
        panel = new TKBasePanel;
        panel->DeleteClipboardOnDestroy = false;
        panel->resize(300, 300);
    }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void paintAndPrint(TKPLabel &label)
{
    QImage screen(160, 160, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter p(&screen);
        TCanvas canvas(&p);
        label.PaintToCanvas(canvas, 0, 0);
    }
    check(label.Width() >= 1 && label.Height() >= 1);
    QImage paper(64, 64, QImage::Format_RGB32);
    auto report = TBaseReport::OnImage(paper, 8);
    label.PrintObject(*report, 0.1, 0.1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TKPLabel label;
    try {
        TReader reader(bytes);
        reader.TakeRootComponent(label);
    } catch (const EStreamError &) {
        return 0;
    }
    label.SetParentPanel(setup.panel);
    paintAndPrint(label);
    QByteArray again;
    TWriter writer(again);
    writer.AppendRootComponent(label);
    TKPLabel copy;
    try {
        TReader reader(again);
        reader.TakeRootComponent(copy);
    } catch (const EStreamError &) {
        std::abort();
    }
    label.SetObjectZoom(0.6f);
    for (int angle : {90, 180, 270, 0}) {
        label.SetAngle(angle);
        paintAndPrint(label);
    }
    label.GrowToFit();
    check(label.Width() >= 1 && label.Height() >= 1);
    return 0;
}
