/*
 * Puts up the wait cursor and takes it down; the flag keeps repeated Begins from stacking override
 * cursors, since Qt needs one restore for each.
 */
#include "platform/Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool g_shown = false;
}

void BeginHourglass()
{
    if (g_shown || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    g_shown = true;
}

void EndHourglass()
{
    if (!g_shown)
        return;
    QGuiApplication::restoreOverrideCursor();
    g_shown = false;
}

bool HourglassShown()
{
    return g_shown;
}
