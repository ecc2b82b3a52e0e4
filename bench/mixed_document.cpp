// Writes the benchmarks' mixed page of <count> objects as the document
// <file>, and prints "<left> <top> <width> <height> <text>" (on the page at
// 100 %) for each object that shows a text, in the order they were made,
// for the by-hand checks that look for them (scripts/e2e-drag.sh).
//
//   mixed_document <count> <file>
#include "benchsupport.h"

#include "calendar/Calpanel32.h"
#include "framework/KGraphc.h"
#include "platform/ScreenInfo.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    const int count = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: mixed_document <count> <file>\n");
        return 2;
    }
    TShownPage shown;
    TCalendarPanel32 &page = shown.Page();
    BuildMixedPageUnpainted(page, count);
    try {
        page.SaveToFile(QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mixed_document: %s\n", e.what());
        return 1;
    }
    for (int i = 0; i < page.ObjectCount(); ++i) {
        const TKGraphicControl *o = page.Object(i);
        if (const QString text = MixedPageText(i); !text.isEmpty())
            std::printf("%d %d %d %d %s\n", o->Left(), o->Top(), o->Width(), o->Height(), qPrintable(text));
    }
    return 0;
}
