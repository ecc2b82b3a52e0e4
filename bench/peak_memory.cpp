// For bm_peak_memory: opens a document in the main window as File > Open
// does, shows and paints it, and prints "objects <n> peak_kb <VmHWM>"; with
// no document, the window alone. A process of its own, so that the peak is
// the window's and the document's only.
#include "app/Camain.h"
#include "calendar/Calpanel32.h"
#include "platform/AppDir.h"
#include "platform/ScreenInfo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    QTemporaryDir folder;
    SetAppDir(folder.path());
    TCalendarMain window;
    window.show();
    window.FormActivate();
    QApplication::processEvents();
    if (argc > 1)
        window.Controller().OpenCalendarFile(QString::fromLocal8Bit(argv[1]));
    window.CalendarPanel()->repaint();
    QApplication::processEvents();
    std::printf("objects %d peak_kb %ld\n", window.CalendarPanel()->ObjectCount(), peakKb());
    return 0;
}
