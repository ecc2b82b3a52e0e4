#include "platform/FontSystemWarmup.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <fontconfig/fontconfig.h>

#include <system_error>

TFontSystemWarmup::TFontSystemWarmup()
{
    try {
        m_thread = std::thread([made = m_applicationMade.get_future()]() mutable {
            FcInit();
            if (!made.get())
                return;
            QFontDatabase::families();
            // Measuring a text finds the font's fallbacks, which Qt keeps
            // for every thread (the font itself it keeps for this one).
            QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Datewright"));
        });
    } catch (const std::system_error &) {
        // No thread to be had: the font system starts with the first text,
        // as it would without this.
    }
}

void TFontSystemWarmup::Finish()
{
    if (!m_thread.joinable())
        return;
    if (!m_announced) {
        m_announced = true;
        m_applicationMade.set_value(false);
    }
    m_thread.join();
}

void TFontSystemWarmup::ApplicationMade()
{
    if (m_announced)
        return;
    m_announced = true;
    m_applicationMade.set_value(true);
}
