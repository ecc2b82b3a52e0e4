// Writes the benchmarks' mixed page of <count> objects as the document
// <file>, and prints the text of each of its labels, one a line, for the
// by-hand checks that look for them (scripts/e2e-drag.sh).
//
//   mixed_document <count> <file>
#include "benchsupport.h"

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
    if (!WriteMixedDocument(QString::fromLocal8Bit(argv[2]), count)) {
        std::fprintf(stderr, "mixed_document: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        if (const QString text = MixedPageText(i); !text.isEmpty())
            std::printf("%s\n", qPrintable(text));
    return 0;
}
