#include "platform/SystemInfo.h"

#include "platform/ScreenInfo.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

#include <sys/sysinfo.h>

namespace {

ISystemInfo *g_source = nullptr;

// "en_US" gives "US"; a locale without a country gives its language code.
QString countryCode(const QLocale &locale)
{
    const QString name = locale.name();
    const qsizetype cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? name : name.mid(cut + 1);
}

QString languageName(const QLocale &locale)
{
    return QLocale::languageToString(locale.language()) + QStringLiteral(" (")
           + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
}

const QScreen *screen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

TOsVersion TLocalSystemInfo::OsVersion() const
{
    TOsVersion v;
    v.OtherName = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{1,6})(?:\\.(\\d{1,6}))?(?:\\.(\\d{1,6}))?"))
            .match(kernel);
    if (m.hasMatch()) {
        v.Major = m.captured(1).toInt();
        v.Minor = m.captured(2).toInt();
        v.Build = m.captured(3).toInt();
    }
    v.ServicePack = QSysInfo::kernelType() + QLatin1Char(' ') + kernel;
    return v;
}

TProcessorInfo TLocalSystemInfo::Processor() const
{
    TProcessorInfo p;
    p.OtherArchitecture = QSysInfo::currentCpuArchitecture();
    return p;
}

QSize TLocalSystemInfo::ScreenSize() const
{
    const QScreen *s = screen();
    return s ? s->size() : QSize();
}

int TLocalSystemInfo::ScreenBitsPerPixel() const
{
    const QScreen *s = screen();
    return s ? s->depth() : 0;
}

int TLocalSystemInfo::ScreenPixelsPerInch() const { return ::ScreenPixelsPerInch(); }

TMemoryStatus TLocalSystemInfo::Memory() const
{
    TMemoryStatus m;
    struct sysinfo info {};
    if (sysinfo(&info) != 0 || info.mem_unit == 0)
        return m;
    const qint64 unit = info.mem_unit;
    m.TotalPhys = qint64(info.totalram) * unit;
    m.AvailPhys = qint64(info.freeram + info.bufferram) * unit;
    m.TotalPageFile = qint64(info.totalswap) * unit;
    m.AvailPageFile = qint64(info.freeswap) * unit;
    if (m.TotalPhys > 0)
        m.MemoryLoad = int((m.TotalPhys - m.AvailPhys) * 100 / m.TotalPhys);
    return m;
}

// One locale serves the session here; the user's and the system's agree.
QString TLocalSystemInfo::UserLanguage() const { return languageName(QLocale::system()); }
QString TLocalSystemInfo::SystemLanguage() const { return languageName(QLocale::system()); }
QString TLocalSystemInfo::UserCountry() const { return countryCode(QLocale::system()); }
QString TLocalSystemInfo::SystemCountry() const { return countryCode(QLocale::system()); }

QString TLocalSystemInfo::ShortDateFormat() const
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString TLocalSystemInfo::LongDateFormat() const
{
    return QLocale::system().dateFormat(QLocale::LongFormat);
}

QString TLocalSystemInfo::ShortTimeFormat() const
{
    return QLocale::system().timeFormat(QLocale::ShortFormat);
}

QString TLocalSystemInfo::LongTimeFormat() const
{
    return QLocale::system().timeFormat(QLocale::LongFormat);
}

QString TLocalSystemInfo::LongDate(const QDate &date) const
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

QString TLocalSystemInfo::ThousandsSeparator() const { return QLocale::system().groupSeparator(); }

QString TLocalSystemInfo::SystemIniValue(const QString &section, const QString &key) const
{
    // The window system stands in for the display driver.
    if (section == QLatin1String("boot.description") && key == QLatin1String("display.drv")
        && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::platformName();
    return QString();
}

TIniLines TLocalSystemInfo::WinIniSection(const QString &section) const
{
    TIniLines lines;
    if (section == QLatin1String("Devices")) {
        for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
            lines.append({p.printerName(), p.makeAndModel()});
    } else if (section == QLatin1String("PrinterPorts")) {
        for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
            lines.append({p.printerName(), p.location()});
    } else if (section == QLatin1String("intl")) {
        const QLocale l = QLocale::system();
        lines.append({QStringLiteral("sLanguage"), l.bcp47Name()});
        lines.append({QStringLiteral("sCountry"), QLocale::territoryToString(l.territory())});
        lines.append({QStringLiteral("iMeasure"),
                      l.measurementSystem() == QLocale::MetricSystem ? QStringLiteral("0")
                                                                     : QStringLiteral("1")});
        lines.append({QStringLiteral("sDecimal"), l.decimalPoint()});
        lines.append({QStringLiteral("sThousand"), l.groupSeparator()});
        lines.append({QStringLiteral("sCurrency"), l.currencySymbol()});
        lines.append({QStringLiteral("s1159"), l.amText()});
        lines.append({QStringLiteral("s2359"), l.pmText()});
        lines.append({QStringLiteral("sShortDate"), l.dateFormat(QLocale::ShortFormat)});
        lines.append({QStringLiteral("sLongDate"), l.dateFormat(QLocale::LongFormat)});
    }
    return lines;
}

ISystemInfo &SystemInfo()
{
    static TLocalSystemInfo local;
    return g_source ? *g_source : local;
}

void SetSystemInfo(ISystemInfo *source) { g_source = source; }
