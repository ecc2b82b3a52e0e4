// Feeds arbitrary bytes to the calendar document and style-sheet readers.
// A read either fails with an error and leaves the document as it was, or
// takes effect whole; either way the document draws and prints afterwards
// without an error escaping. Documents are read, written and drawn
// without any widget: a GUI application is there for the fonts only.
#include "fuzz_common.h"

#include "calendar/Caldocument.h"
#include "calendar/Calfiles.h"
#include "calendar/Calpainter.h"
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
    std::unique_ptr<TCalendarDocument> doc;
    TPagePainter painter;
    Setup()
    {
        EnsureGuiApplication();
        RegisterClass<TFuzzBox>(TFuzzBox::StaticTypeInfo());
        // The program's own page objects, as the main window registers them.
        RegisterPageObjects();
        doc = std::make_unique<TCalendarDocument>();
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
    TCalendarDocument &doc = *setup.doc;
    doc.Objects().Clear();
    doc.ClearCellTexts();
    doc.ResetToDefaults();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArray before = CalendarDocumentBytes(doc);
    bool read = false;
    try {
        ReadCalendarDocument(doc, bytes, &setup.owner);
        read = true;
    } catch (const std::exception &) {
    }
    if (!read) {
        check(doc.Objects().Count() == 0);
        check(CalendarDocumentBytes(doc) == before);
    }
    // What was read is written back and reads again. (Margins that are
    // not whole quarters may lose a hundredth each time: the file keeps
    // whole hundredths truncated from single precision.)
    if (read) {
        doc.Objects().Clear();
        const QByteArray again = CalendarDocumentBytes(doc);
        try {
            ReadCalendarDocument(doc, again, &setup.owner);
        } catch (const std::exception &) {
            std::abort();
        }
    }
    const QImage shot = setup.painter.Render(doc, 0.2);
    check(!shot.isNull());
    QImage paper(64, 64, QImage::Format_RGB32);
    {
        auto report = TBaseReport::OnImage(paper, 8);
        setup.painter.Print(*report, doc, 0, 0);
    }

    const QByteArray style = StyleSheetBytes(doc);
    try {
        ReadStyleSheet(doc, bytes);
    } catch (const std::exception &) {
        check(StyleSheetBytes(doc) == style);
    }
    // Nothing of all this made a widget.
    check(QApplication::allWidgets().isEmpty());
    return 0;
}
