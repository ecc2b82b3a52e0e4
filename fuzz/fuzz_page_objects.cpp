// Feeds arbitrary bytes to the reader of page-object lists (the object
// clipboard and the object part of documents) with the picture and the
// rich-text label registered. Whatever is read paints, prints, writes
// back and reads again without an error escaping.
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/Kimage.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "platform/Report.h"
#include "platform/WPRichText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

struct Setup {
    QWidget *form = nullptr;
    TKBasePanel *panel = nullptr;
    Setup()
    {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz_page_objects";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        RegisterPageObjects();
        form = new QWidget;
        MakeMasterRichText(form);
        panel = new TKBasePanel(form);
        panel->DeleteClipboardOnDestroy = false;
        panel->resize(400, 300);
    }
};

void readInto(Setup &s, const QByteArray &bytes)
{
    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(s.form, s.panel, bytes, false);
    } catch (const EStreamError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    setup.panel->ClearObjects();
    readInto(setup, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    QImage shot(64, 64, QImage::Format_RGB32);
    QImage paper(64, 64, QImage::Format_RGB32);
    {
        QPainter p(&shot);
        TCanvas canvas(&p);
        auto report = TBaseReport::OnImage(paper, 8);
        for (TKGraphicControl *o : setup.panel->Objects()) {
            o->PaintToCanvas(canvas, 0, 0);
            o->PrintObject(*report, 0, 0);
        }
    }
    // What was read writes back, and that reads again whole.
    const QByteArray again = TKLabelObjectFiler::ObjectsToBytes(setup.panel->Objects());
    const int count = setup.panel->ObjectCount();
    setup.panel->ClearObjects();
    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(setup.form, setup.panel, again, false);
    } catch (const EStreamError &) {
        std::abort();
    }
    if (setup.panel->ObjectCount() != count)
        std::abort();
    return 0;
}
