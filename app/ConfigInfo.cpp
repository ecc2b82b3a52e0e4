/*
 * Builds a support report line by line in a text widget and hands that text on to the clipboard or
 * a file. WriteConfigurationReport drives it: it adds the date and product lines, calls FillReport
 * for the system lines and closes with the preferences. Lines go in through AddLine, and both
 * output buttons read them back through Lines, so the widget's document is the only store.
 * GetWindowsVersion has to run before the two INI methods, since it sets the flag that decides
 * whether they write anything; the constructor sees to that.
 */
#include "app/ConfigInfo.h"

#include "app/Apputil.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialog.h"
#include "ui_ConfigInfo.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kCaption = QStringLiteral("Configuration Information");

QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A memory figure, empty where the system does not tell.
QString memoryText(qint64 bytes)
{
    // Zero is a real figure and is printed; only a negative value stands for "not known".
    return bytes < 0 ? QString() : TConfigurationInfo::FormatThousands(bytes);
}

QString memoryLine(const QString &label, qint64 total, qint64 available)
{
    return label + QStringLiteral("Total: ") + memoryText(total) + QStringLiteral(";    Available: ")
           + memoryText(available);
}

// Codes 0 to 3 have fixed names; for any other code the system service supplies the text itself.
QString architectureName(const TProcessorInfo &p)
{
    switch (p.Architecture) {
    case 0: return QStringLiteral("Intel");
    case 1: return QStringLiteral("MIPS");
    case 2: return QStringLiteral("Alpha");
    case 3: return QStringLiteral("PowerPC");
    default: return p.OtherArchitecture;
    }
}

QString processorTypeName(const TProcessorInfo &p)
{
    switch (p.Type) {
    case 386: return QStringLiteral("386");
    case 486: return QStringLiteral("486");
    case 586: return QStringLiteral("Pentium");
    case 4000: return QStringLiteral("MIPS");
    case 21064: return QStringLiteral("Alpha");
    default: return p.OtherType;
    }
}

// Turns a colour depth into a number of colours. 24 and 32 bits give the same 16777216 (2^24), as
// the extra eight bits of a 32-bit pixel add no colours. A depth not listed is returned unchanged,
// so the report then shows the bit count itself.
qint64 screenColors(int bits)
{
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 15: return 32768;
    case 16: return 65535;
    case 24:
    case 32: return 16777216;
    default: return bits;
    }
}

// The report's save dialog: the chosen file, ".TXT" added to a name
// without an extension; empty when cancelled.
QString chooseSaveFile(QWidget *parent)
{
    TFileDialogRequest request;
    request.Parent = parent;
    request.Title = QStringLiteral("Save As");
    request.Folder = GetDocumentsDir();
    request.ProposedName = QStringLiteral("ConfigInfo.txt");
    request.Filters = {QStringLiteral("Text files (*.TXT)")};
    QString file = FileDialogService().SaveFileName(request);
    // Only a name with no extension at all is completed: "report" becomes "report.TXT", while
    // "report.log" stays as typed. The test for an empty name comes first, so that a cancelled
    // dialog does not turn into a file called ".TXT".
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".TXT");
    return file;
}

} // namespace

TConfigurationInfo::TConfigurationInfo(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TConfigurationInfo>())
{
    // Creates the child widgets, so it has to come before every use of m_ui below.
    m_ui->setupUi(this);
    // CustomizeWindowHint with only the title hint leaves the title bar without a system menu or
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(420, 373);
    // Tabs line the values up in columns of eight characters.
    QPlainTextEdit *memo = m_ui->Memo1;
    // The labels in the report are padded to 13 characters before their tab, so in a fixed-pitch
    // font each value starts at column 16. A longer label would need the padding of all the others
    // changed too.
    memo->setTabStopDistance(8 * memo->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    connect(m_ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(m_ui->Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(m_ui->Button2, &QPushButton::clicked, this, [this] { done(DialogKit::mrOk); });
    m_ui->Button2->setDefault(true);
    // GetWindowsVersion only ever raises this flag, so it is cleared first. The call below is made
    // for the flag alone and its text is dropped; with it, the INI methods work even when they are
    // called before FillReport.
    IsWindowsNT = false;
    GetWindowsVersion();
}

// Defaulted here and not in the header, because unique_ptr needs the complete Ui class to delete
// it.
TConfigurationInfo::~TConfigurationInfo() = default;

QPlainTextEdit *TConfigurationInfo::Memo1() const { return m_ui->Memo1; }

// Appends through a cursor of its own, so the place of insertion does not depend on where the user
// has put the caret.
void TConfigurationInfo::AddLine(const QString &line)
{
    QTextCursor end(m_ui->Memo1->document());
    end.movePosition(QTextCursor::End);
    // A new document already holds one empty block, which the first line fills. The count decides
    // this and not the document's emptiness: after an empty first line the document still looks
    // empty, yet the second line must start a new block.
    if (m_lineCount++ > 0)
        end.insertBlock();
    end.insertText(line);
}

QStringList TConfigurationInfo::Lines() const
{
    const QTextDocument *doc = m_ui->Memo1->document();
    // An empty document still has one block, which the loop would report as one empty line. The
    // count tells "nothing added", which gives an empty list, from a single empty line added,
    // which gives a list of one.
    if (m_lineCount == 0 && doc->isEmpty())
        return {};
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

// Filling the report can carry the caret along to its end; this shows the dialog from the first
// line.
void TConfigurationInfo::FirstActivate()
{
    QTextCursor start(m_ui->Memo1->document());
    m_ui->Memo1->setTextCursor(start);
    m_ui->Memo1->ensureCursorVisible();
}

// Returns the version text and, as a side effect, sets IsWindowsNT for platform 2. Platform 1 with
// version 4.10 and a build whose low word is 1998 gives "Windows 98 version 4.10 build:1998 ",
// followed by the service pack text, if there is one.
QString TConfigurationInfo::GetWindowsVersion()
{
    const TOsVersion v = SystemInfo().OsVersion();
    QString text;
    switch (v.PlatformId) {
    case 0: text = QStringLiteral("Windows 3.1x running Win32s"); break;
    case 1: text = v.Minor < 10 ? QStringLiteral("Windows 95 ") : QStringLiteral("Windows 98 "); break;
    case 2:
        text = QStringLiteral("Windows NT ");
        IsWindowsNT = true;
        break;
    default:
        if (!v.OtherName.isEmpty())
            text = v.OtherName + QLatin1Char(' ');
        break;
    }
    // Only the low 16 bits of the build are shown: 0x040A07CE gives 0x07CE, which is 1998.
    return text + QStringLiteral("version ") + QString::number(v.Major) + QLatin1Char('.')
           + QString::number(v.Minor) + QStringLiteral(" build:") + QString::number(v.Build & 0xFFFF)
           + QLatin1Char(' ') + v.ServicePack;
}

QString TConfigurationInfo::GetProcessorInfo() const
{
    const TProcessorInfo p = SystemInfo().Processor();
    return QStringLiteral("Processor:  ") + architectureName(p) + QLatin1Char(' ')
           + processorTypeName(p);
}

// Gives, for example, "1920 x 1080 x 16,777,216 colors" for a 32-bit screen and a comma as
// separator.
QString TConfigurationInfo::Getvideo() const
{
    const QSize screen = SystemInfo().ScreenSize();
    return QString::number(screen.width()) + QStringLiteral(" x ") + QString::number(screen.height())
           + QStringLiteral(" x ") + FormatThousands(screenColors(SystemInfo().ScreenBitsPerPixel()))
           + QStringLiteral(" colors");
}

// 96 pixels per inch is the standard 100% scale of Windows and 120 is 125%; any other density
// counts as custom.
QString TConfigurationInfo::GetFontSize() const
{
    switch (SystemInfo().ScreenPixelsPerInch()) {
    case 96: return QStringLiteral("Small Fonts in use");
    case 120: return QStringLiteral("Large Fonts in use");
    default: return QStringLiteral("Custom font size in use");
    }
}

// Takes one snapshot, so the three memory lines of the report belong to the same moment. Memory
// keeps these values until the next call.
void TConfigurationInfo::LoadMemoryValues() { Memory = SystemInfo().Memory(); }

QString TConfigurationInfo::GetLanguage() const
{
    return QStringLiteral("User: ") + SystemInfo().UserLanguage() + QStringLiteral(";    System: ")
           + SystemInfo().SystemLanguage();
}

QString TConfigurationInfo::GetCountry() const
{
    return QStringLiteral("User: ") + SystemInfo().UserCountry() + QStringLiteral(";    System: ")
           + SystemInfo().SystemCountry();
}

// Adds nothing on the NT family, where FillReport goes straight from the video line to the font
// line.
void TConfigurationInfo::FillWithSystemIniValues()
{
    if (IsWindowsNT)
        return;
    const QString section = QStringLiteral("boot.description");
    const ISystemInfo &sys = SystemInfo();
    AddLine(QStringLiteral("Video Driver:\t") + sys.SystemIniValue(section, QStringLiteral("display.drv")));
    AddLine(QStringLiteral("Keyboard:    \t") + sys.SystemIniValue(section, QStringLiteral("keyboard.typ")));
    AddLine(QStringLiteral("Mouse:       \t") + sys.SystemIniValue(section, QStringLiteral("mouse.drv")));
}

void TConfigurationInfo::FillWithWinIniPrinterValues()
{
    if (IsWindowsNT)
        return;
    AddLine(QString());
    // Each pair is the section name to look up and the heading to print; they differ for "intl",
    // which is shown as [International]. A section without entries still gets its heading and the
    // empty line after it.
    const std::pair<const char *, const char *> sections[] = {{"PrinterPorts", "[PrinterPorts]"},
                                                              {"Devices", "[Devices]"},
                                                              {"Ports", "[Ports]"},
                                                              {"intl", "[International]"}};
    for (const auto &[name, header] : sections) {
        AddLine(QLatin1String(header));
        for (const auto &[key, value] : SystemInfo().WinIniSection(QLatin1String(name)))
            AddLine(key + QLatin1Char('=') + value);
        AddLine(QString());
    }
}

void TConfigurationInfo::FillReport()
{
    const ISystemInfo &sys = SystemInfo();
    AddLine(QStringLiteral("Windows:     \t") + GetWindowsVersion());
    AddLine(QStringLiteral("CPU:         \t") + GetProcessorInfo());
    AddLine(QStringLiteral("Video:       \t") + Getvideo());
    FillWithSystemIniValues();
    AddLine(QStringLiteral("Font:        \t") + GetFontSize());
    // Must come before the four lines below, which read Memory.
    LoadMemoryValues();
    // A negative load means it is not known; the label is still written, so the report keeps the
    // same lines.
    AddLine(QStringLiteral("Memory Load: \t")
            + (Memory.MemoryLoad < 0 ? QString() : QString::number(Memory.MemoryLoad)));
    AddLine(memoryLine(QStringLiteral("Phys Memory: \t"), Memory.TotalPhys, Memory.AvailPhys));
    AddLine(memoryLine(QStringLiteral("Page File:   \t"), Memory.TotalPageFile, Memory.AvailPageFile));
    AddLine(memoryLine(QStringLiteral("Virt Memory: \t"), Memory.TotalVirtual, Memory.AvailVirtual));
    AddLine(QStringLiteral("Language:    \t") + GetLanguage());
    AddLine(QStringLiteral("Country:     \t") + GetCountry());
    AddLine(QStringLiteral("Date Format: \tShort: ") + sys.ShortDateFormat()
            + QStringLiteral(";    Long: ") + sys.LongDateFormat());
    AddLine(QStringLiteral("Time Format: \tShort: ") + sys.ShortTimeFormat()
            + QStringLiteral(";    Long: ") + sys.LongTimeFormat());
    FillWithWinIniPrinterValues();
}

// Works on the digits without their sign, so that a minus is not counted as a digit, and puts the
// sign back at the end.
QString TConfigurationInfo::FormatThousands(qint64 value)
{
    // 64 bits: the memory of today's machines is well beyond 2^31 bytes,
    // which a 32-bit figure would show as a negative number.
    const QString digits = QString::number(value < 0 ? -value : value);
    const QString separator = SystemInfo().ThousandsSeparator();
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits is still to come. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test i > 0
        // keeps 123456 from starting with a separator.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

void TConfigurationInfo::Button1Click()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(Lines().join(QLatin1Char('\n')));
    ShowMessageBox(QStringLiteral("Information copied to Windows clipboard"), kCaption,
                   MB_OK | MB_ICONINFORMATION);
}

void TConfigurationInfo::Button3Click()
{
    const QString file = chooseSaveFile(this);
    if (file.isEmpty())
        return;
    // Every line, the last included, ends in CR LF here, whereas the clipboard text has a bare LF
    // between lines and none at the end.
    QString text;
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    QString error;
    // On failure the function's own error text is shown, with the full stop added here, and the
    // success message is skipped.
    if (!WriteFileAtomically(file, text.toUtf8(), &error)) {
        ShowMessageBox(error + QLatin1Char('.'), QStringLiteral("Datewright"), MB_OK | MB_ICONERROR);
        return;
    }
    ShowMessageBox(QStringLiteral("Information was saved as: ") + file, kCaption,
                   MB_OK | MB_ICONINFORMATION);
}

// Expects a newly made dialog: AddLine only appends, so a second call would put a second report
// below the first.
void WriteConfigurationReport(TConfigurationInfo &dialog, const TPreferences &prefs,
                              const QString &versionText)
{
    dialog.AddLine(SystemInfo().LongDate(QDate::currentDate()));
    dialog.AddLine(QString());
    dialog.AddLine(QStringLiteral("[Product]"));
    dialog.AddLine(QStringLiteral("Program:     \tDatewright"));
    dialog.AddLine(QStringLiteral("Version:     \t") + versionText);
    dialog.AddLine(QString());
    dialog.AddLine(QStringLiteral("[Environment]"));
    // Runs GetWindowsVersion again and adds the system lines, including the INI sections where the
    // system has them.
    dialog.FillReport();
    dialog.AddLine(QString());
    dialog.AddLine(QStringLiteral("[DW.INI]"));
    dialog.AddLine(QString());
    dialog.AddLine(QStringLiteral("LastZoom:    \t") + QString::number(prefs.MainZoomPercent)
                   + QLatin1Char('/') + QString::number(prefs.PropZoomPercent));
    // One line in the order name, size, bold, italic, underline, colour, with flags as 1 or 0: a
    // bold Arial of size 10 in colour 255 reads "Arial,10,1,0,0,255".
    dialog.AddLine(QStringLiteral("DeFFont      \t") + prefs.DefaultFontName + QLatin1Char(',')
                   + QString::number(prefs.DefaultFontSize) + QLatin1Char(',')
                   + bit(prefs.DefaultFontBold) + QLatin1Char(',') + bit(prefs.DefaultFontItalic)
                   + QLatin1Char(',') + bit(prefs.DefaultFontUnderline) + QLatin1Char(',')
                   + QString::number(prefs.DefaultFontColor));
    dialog.AddLine(QStringLiteral("LastIconFile:\t") + prefs.IconFile);
    dialog.AddLine(QStringLiteral("IconShowing :\t") + bit(prefs.ShowIconPalette));
    dialog.AddLine(QStringLiteral("ShowHint:   :\t") + bit(prefs.HintsOn));
}
