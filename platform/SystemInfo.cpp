/*
 * Answers questions about the running system from Qt's queries and from /proc/meminfo. Callers go
 * through SystemInfo(), which hands out the source given to SetSystemInfo or else one local
 * object. The local object keeps no data of its own: each call asks the system again. What cannot
 * be found keeps the default of its structure or comes back empty, so callers must be ready for
 * -1, an invalid size and empty texts.
 */
#include "platform/SystemInfo.h"

#include "platform/ScreenInfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>


namespace {

// Null means the local system. The pointer has no lock, so change it only while no other thread
// asks for the source.
ISystemInfo *g_source = nullptr;

// "en_US" gives "US"; a locale without a country gives its language code.
QString countryCode(const QLocale &locale)
{
    const QString name = locale.name();
    const qsizetype cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? name : name.mid(cut + 1);
}

// Gives for example "English (United States)".
QString languageName(const QLocale &locale)
{
    return QLocale::languageToString(locale.language()) + QStringLiteral(" (")
           + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
}

// Null in a program without a GUI application object, and also when no screen is present, so both
// callers test it.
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
    // "5.15.0-91-generic" gives 5, 15 and 0. Six digits at most keep each number within an int,
    // and a part that is absent is captured as empty text, which toInt() turns into 0.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{1,6})(?:\\.(\\d{1,6}))?(?:\\.(\\d{1,6}))?"))
            .match(kernel);
    if (m.hasMatch()) {
        v.Major = m.captured(1).toInt();
        v.Minor = m.captured(2).toInt();
        v.Build = m.captured(3).toInt();
    }
    // The whole kernel text is kept here, so the part behind the three numbers is not lost.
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
    // Without a screen the size is invalid, -1 by -1, not 0 by 0.
    return s ? s->size() : QSize();
}

int TLocalSystemInfo::ScreenBitsPerPixel() const
{
    const QScreen *s = screen();
    return s ? s->depth() : 0;
}

// The leading :: picks the free function; without it the method would call itself without end.
int TLocalSystemInfo::ScreenPixelsPerInch() const { return ::ScreenPixelsPerInch(); }

namespace {

// The value of a "Key:   1234 kB" line in bytes; -1 unless it reads.
qint64 memInfoBytes(QByteArrayView value)
{
    // "  16384 kB" is trimmed, loses its unit, is trimmed again to "16384" and gives 16777216.
    value = value.trimmed();
    if (!value.endsWith("kB"))
        return -1;
    value = value.chopped(2).trimmed();
    // Fifteen digits of kilobytes (an exabyte) leave room to add figures.
    if (value.isEmpty() || value.size() > 15)
        return -1;
    qint64 kilobytes = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -1;
        kilobytes = kilobytes * 10 + (c - '0');
    }
    return kilobytes * 1024;
}

} // namespace

TMemoryStatus ParseMemInfo(const QByteArray &text)
{
    qint64 total = -1, available = -1, free = -1, buffers = -1, cached = -1;
    qint64 swapTotal = -1, swapFree = -1;
    const std::pair<const char *, qint64 *> wanted[] = {
        {"MemTotal", &total}, {"MemAvailable", &available}, {"MemFree", &free},
        {"Buffers", &buffers}, {"Cached", &cached}, {"SwapTotal", &swapTotal},
        {"SwapFree", &swapFree}};
    // The limit is applied here too, since a caller may pass a text of any length. A line cut by
    // it has lost its "kB" and therefore reads as -1, not as a smaller number.
    for (const QByteArray &line : text.left(MemInfoReadLimit).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView key = QByteArrayView(line).first(colon);
        // The first line that reads wins. A figure still at -1 may be filled by a later line with
        // the same key.
        for (const auto &[name, figure] : wanted)
            if (key == name && *figure < 0)
                *figure = memInfoBytes(QByteArrayView(line).sliced(colon + 1));
    }
    // All three parts are needed; a sum with one of them absent would mix in a -1.
    if (available < 0 && free >= 0 && buffers >= 0 && cached >= 0)
        available = free + buffers + cached;

    TMemoryStatus m;
    m.TotalPhys = total;
    m.AvailPhys = available;
    m.TotalPageFile = swapTotal;
    m.AvailPageFile = swapFree;
    // Needs a total above 0 for the division, and more available than total leaves the load at -1
    // instead of making it negative. The percentage is cut, not rounded: 2999 available of 8000 is
    // 62.5 and gives 62.
    if (total > 0 && available >= 0 && available <= total)
        m.MemoryLoad = int(100.0 * double(total - available) / double(total));
    return m;
}

TMemoryStatus TLocalSystemInfo::Memory() const
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // A system without this file reports -1 for every figure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseMemInfo(file.read(MemInfoReadLimit));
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
    // Other names, and programs without a GUI application, end here.
    return QString();
}

TIniLines TLocalSystemInfo::WinIniSection(const QString &section) const
{
    // Section names must match exactly, case included; an unknown one leaves the list empty.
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
        // Metric is 0; both the American and the British imperial system give 1.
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
    // Made on the first call and kept until the program ends. A reference taken earlier still
    // points to the former source after SetSystemInfo, so ask again instead of storing it.
    static TLocalSystemInfo local;
    return g_source ? *g_source : local;
}

// The caller must keep the object alive until another source, or nullptr, has been set.
void SetSystemInfo(ISystemInfo *source) { g_source = source; }
