/*
 * Determines the pixels per inch on first use, from the environment variable, else the primary
 * screen, else 96, and keeps the result in g_ppi.
 */
#include "platform/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
int g_ppi = 0;

int detectPpi()
{
    const QByteArray env = qgetenv("DW_SCREEN_PPI");
    bool ok = false;
    const int fromEnv = env.toInt(&ok);
    if (ok && fromEnv >= 24 && fromEnv <= 1200)
        return fromEnv;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const int dpi = int(std::lround(screen->logicalDotsPerInchY()));
            if (dpi >= 24 && dpi <= 1200)
                return dpi;
        }
    }
    return 96;
}
} // namespace

int ScreenPixelsPerInch()
{
    if (g_ppi == 0)
        g_ppi = detectPpi();
    return g_ppi;
}

void SetScreenPixelsPerInch(int ppi)
{
    // A value outside 24 to 1200 stores 0, so the next read detects again.
    g_ppi = (ppi >= 24 && ppi <= 1200) ? ppi : 0;
}
