#pragma once

// What the configuration report tells about the system it runs on: the
// operating system, processor, screen, memory, language and formats, the
// printers. Everything goes through one replaceable source, so tests can
// pretend any system. Nothing here reads the environment or anything
// that could hold a secret.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

struct TOsVersion {
    // 0 Win32s, 1 the Windows 95 family, 2 the NT family; any other value
    // for systems of other kinds, which give their name in OtherName.
    int PlatformId = -1;
    int Major = 0, Minor = 0, Build = 0;
    QString ServicePack;
    QString OtherName;
};

struct TProcessorInfo {
    // The architecture word (0 Intel, 1 MIPS, 2 Alpha, 3 PowerPC) and the
    // processor type (386, 486, 586, 4000, 21064); systems whose
    // processors have no such numbers give -1 and 0 and their names.
    int Architecture = -1;
    int Type = 0;
    QString OtherArchitecture;
    QString OtherType;
};

// Memory in bytes (load in percent); -1 where the system does not tell.
struct TMemoryStatus {
    int MemoryLoad = -1;
    qint64 TotalPhys = -1, AvailPhys = -1;
    qint64 TotalPageFile = -1, AvailPageFile = -1;
    qint64 TotalVirtual = -1, AvailVirtual = -1;
};

// Memory as the kernel's /proc/meminfo text tells it: total and
// available physical memory (the kernel's own "MemAvailable", which counts
// the page cache as free; "MemFree" + "Buffers" + "Cached" where an older
// kernel lacks it), the swap space as the page file, and the load from
// those two. Only the first MemInfoReadLimit bytes are looked at; a line or
// number that does not read leaves its figure at -1.
TMemoryStatus ParseMemInfo(const QByteArray &text);
constexpr qsizetype MemInfoReadLimit = 64 * 1024;

using TIniLines = QList<QPair<QString, QString>>;

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    virtual TOsVersion OsVersion() const = 0;
    virtual TProcessorInfo Processor() const = 0;
    virtual QSize ScreenSize() const = 0;
    // Bits per pixel times colour planes of the screen.
    virtual int ScreenBitsPerPixel() const = 0;
    virtual int ScreenPixelsPerInch() const = 0;
    virtual TMemoryStatus Memory() const = 0;
    virtual QString UserLanguage() const = 0;
    virtual QString SystemLanguage() const = 0;
    // Abbreviated country names of the user's and the system's locale.
    virtual QString UserCountry() const = 0;
    virtual QString SystemCountry() const = 0;
    // Format pictures of the system's locale.
    virtual QString ShortDateFormat() const = 0;
    virtual QString LongDateFormat() const = 0;
    virtual QString ShortTimeFormat() const = 0;
    virtual QString LongTimeFormat() const = 0;
    // A date in the system's long date format.
    virtual QString LongDate(const QDate &date) const = 0;
    // The locale's thousands separator.
    virtual QString ThousandsSeparator() const = 0;
    // A value of the system's SYSTEM.INI ("boot.description": "display.drv",
    // "keyboard.typ", "mouse.drv"); empty when there is none.
    virtual QString SystemIniValue(const QString &section, const QString &key) const = 0;
    // The keys of a WIN.INI section in file order ("PrinterPorts",
    // "Devices", "Ports", "intl"); empty when there is none.
    virtual TIniLines WinIniSection(const QString &section) const = 0;
};

// The system this program runs on. Where a Windows file or service has a
// counterpart here it stands in (the window system's name for the display
// driver, the print queues for the printer sections, the locale for the
// international section); the rest stays empty.
class TLocalSystemInfo : public ISystemInfo {
public:
    TOsVersion OsVersion() const override;
    TProcessorInfo Processor() const override;
    QSize ScreenSize() const override;
    int ScreenBitsPerPixel() const override;
    int ScreenPixelsPerInch() const override;
    TMemoryStatus Memory() const override;
    QString UserLanguage() const override;
    QString SystemLanguage() const override;
    QString UserCountry() const override;
    QString SystemCountry() const override;
    QString ShortDateFormat() const override;
    QString LongDateFormat() const override;
    QString ShortTimeFormat() const override;
    QString LongTimeFormat() const override;
    QString LongDate(const QDate &date) const override;
    QString ThousandsSeparator() const override;
    QString SystemIniValue(const QString &section, const QString &key) const override;
    TIniLines WinIniSection(const QString &section) const override;
};

// The source in use: the local system unless replaced.
ISystemInfo &SystemInfo();
// Replaces the source (not owned); nullptr returns to the local system.
void SetSystemInfo(ISystemInfo *source);
