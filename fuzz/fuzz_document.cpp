// Feeds arbitrary bytes to the calendar document and style-sheet readers.
// A read either fails with an error and leaves the page as it was, or
// takes effect whole; either way the page draws and prints afterwards
// without an error escaping.
#include "fuzz_common.h"

#include "calendar/Calfiles.h"
#include "calendar/Calpanel32.h"
#include "framework/KGraphc.h"
#include "objects/PageObjects.h"
#include "platform/Report.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

// A page object class for the object list, so that objects are created.
class TFuzzBox : public TKGraphicControl {
public:
    explicit TFuzzBox(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info = TClassBuilder<TFuzzBox>(QStringLiteral("TFuzzBox"))
                                          .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                                          .Build();
        return info;
    }
};

struct Setup {
    QObject owner;
    TCalendarPanel32 *page = nullptr;
    Setup()
    {
        EnsureWidgetApplication();
        RegisterClass<TFuzzBox>(TFuzzBox::StaticTypeInfo());
        // The program's own page objects, as the main window registers them.
        RegisterPageObjects();
        page = new TCalendarPanel32;
        page->DeleteClipboardOnDestroy = false;
        page->SetOwner(&owner);
    }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    TCalendarPanel32 &page = *setup.page;
    page.ClearObjects();
    page.ClearAllCells();
    page.ResetToDefaults();
    page.SetZoom(0.2f);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArray before = CalendarDocumentBytes(page.Document());
    bool read = false;
    try {
        ReadCalendarDocument(page.Document(), bytes, &setup.owner);
        read = true;
    } catch (const std::exception &) {
    }
    if (!read) {
        check(page.ObjectCount() == 0);
        check(CalendarDocumentBytes(page.Document()) == before);
    }
    // What was read is written back and reads again. (Margins that are
    // not whole quarters may lose a hundredth each time: the file keeps
    // whole hundredths truncated from single precision.)
    if (read) {
        page.ClearObjects();
        const QByteArray again = CalendarDocumentBytes(page.Document());
        try {
            ReadCalendarDocument(page.Document(), again, &setup.owner);
        } catch (const std::exception &) {
            std::abort();
        }
    }
    const QImage shot = page.RenderToBitmap();
    check(!shot.isNull());
    QImage paper(64, 64, QImage::Format_RGB32);
    {
        auto report = TBaseReport::OnImage(paper, 8);
        try {
            page.PrintTo(*report, 0, 0);
        } catch (const EConvertError &) {
            // A date the calendar cannot show ends the print, as it should.
        }
    }

    const QByteArray style = StyleSheetBytes(page.Document());
    try {
        ReadStyleSheet(page.Document(), bytes);
    } catch (const std::exception &) {
        check(StyleSheetBytes(page.Document()) == style);
    }
    return 0;
}
