#include "platform/FontSystemWarmup.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <fontconfig/fontconfig.h>

TFontSystemWarmup::TFontSystemWarmup()
    : m_thread([made = m_applicationMade.get_future()]() mutable {
          FcInit();
          if (!made.get())
              return;
          QFontDatabase::families();
          // Measuring a text finds the font's fallbacks, which Qt keeps
          // for every thread (the font itself it keeps for this one).
          QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Datewright"));
      })
{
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
