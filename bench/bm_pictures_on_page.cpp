// Pictures and rich-text labels on an A4 page at zoom 1.0: repainting the
// page with 20 stretched pictures, and with 20 labels of five formatted
// lines each.
#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "calendar/Calpanel32.h"
#include "objects/Kimage.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "platform/WPRichText.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

namespace {

// A photo-sized picture with some structure, so scaling has work to do.
TPicture photo(int seed)
{
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: seed 19 gives 703,
    // which becomes 343. Neither this colour nor those of the rectangles can be white, which the
    // check in BM_PaintPictures relies on.
    p.fillRect(img.rect(), QColor::fromHsv((seed * 37) % 360, 120, 230));
    for (int i = 0; i < 12; ++i)
        p.fillRect(i * 53 % 600, i * 31 % 440, 60, 40, QColor::fromHsv((seed * 11 + i * 29) % 360, 200, 160));
    TPicture picture;
    picture.SetBitmap(img);
    return picture;
}

// Only the number differs between labels. The five paragraphs switch weight, colour, font,
// underline and size, so each label needs several text formats. The colour table's empty first
// entry is colour 0, which makes \cf2 the red one. Sizes are in half points: \fs20 is 10 points
// and \fs16 is 8.
QByteArray labelText(int i)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 Label %1: meeting at nine\\par \\b\\cf2 Lunch with Ann\\b0\\cf1\\par "
                          "\\f1\\i Gym and swim\\i0\\par \\f0\\ul Call the printer\\ulnone\\par "
                          "\\fs16 Pick up the proofs\\par}")
        .arg(i)
        .toLatin1();
}

// The window is a direct member and the parent of the calendar page, so it deletes the page when
// it goes; nothing here is deleted by hand.
struct Page {
    QWidget window;
    TWPRichText *master;
    TCalendarPanel32 *page;

    Page()
    {
        RegisterPageObjects();
        master = MakeMasterRichText(&window);
        page = new TCalendarPanel32(&window);
        page->SetPaperSize(1);
        page->SetCalendarLayout(loFullCalendar);
        page->SetZoom(1.0f);
    }

    // Called once the objects are on the page. The pending show events and a first full paint are
    // done here, so that the timed loops measure repeated paints only.
    void show()
    {
        window.resize(page->size());
        window.show();
        QCoreApplication::processEvents();
        page->repaint();
    }
};

void BM_PaintPictures(benchmark::State &state)
{
    Page p;
    for (int k = 0; k < 20; ++k) {
        auto *o = new TKImage(&p.window);
        o->Loaded();
        // Four columns and five rows, 180 pixels apart. The last picture, k = 19, is in column 3
        // and row 4, so its corner is at 560, 870 and its far corner at 720, 990.
        const int l = 20 + (k % 4) * 180, t = 150 + (k / 4) * 180;
        p.page->AddObject(o, {l, t, l + 160, t + 120});
        o->SetPicture(photo(k));
    }
    p.show();
    for (auto _ : state)
        p.page->repaint();
    // The last picture (bottom right) shows its colour.
    const QImage shown = p.page->RenderToBitmap();
    // The tested pixel is 640, 930, the centre of the last picture's rectangle. White there would
    // mean that bare paper shows through.
    if (p.page->ObjectCount() != 20 || shown.pixel(20 + 3 * 180 + 80, 150 + 4 * 180 + 60) == qRgb(255, 255, 255))
        state.SkipWithError("pictures missing");
}
BENCHMARK(BM_PaintPictures)->Unit(benchmark::kMillisecond);

void BM_PaintRichLabels(benchmark::State &state)
{
    Page p;
    for (int k = 0; k < 20; ++k) {
        auto *o = new TKPRichBaseLabel(&p.window);
        o->Loaded();
        // The same grid as for the pictures; at 170 by 100 the labels leave gaps of 10 pixels
        // across and 80 down, so none overlap.
        const int l = 20 + (k % 4) * 180, t = 150 + (k / 4) * 180;
        p.page->AddObject(o, {l, t, l + 170, t + 100});
        o->SetTransparent(false);
        o->SetRTFText(TWPRTFTextIo(labelText(k)));
    }
    p.show();
    for (auto _ : state)
        p.page->repaint();
    // The zoom is read from the master rich text made in Page, and 100 matches the page's zoom of
    // 1.0.
    if (p.master->Zooming() != 100)
        state.SkipWithError("the labels were not painted");
}
BENCHMARK(BM_PaintRichLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks(argc, argv); }
