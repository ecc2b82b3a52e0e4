#pragma once

// The configuration report: a plain-text account of the program, the
// system and the preferences that a user can hand to technical support,
// shown in a dialog that copies it to the clipboard or saves it as text.
// The system lines come from SystemInfo() (platform/SystemInfo.h); the
// report shows no environment, no credentials and no paths but the
// program's own settings.

#include "platform/DialogKit.h"
#include "platform/SystemInfo.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TConfigurationInfo;
}
class QPlainTextEdit;
struct TPreferences;

class TConfigurationInfo : public TKDialog {
    Q_OBJECT
public:
    explicit TConfigurationInfo(QWidget *parent = nullptr);
    ~TConfigurationInfo() override;

    // The report.
    QPlainTextEdit *Memo1() const;
    void AddLine(const QString &line);
    QStringList Lines() const;

    // The system is of the NT family (set by GetWindowsVersion).
    bool IsWindowsNT = false;
    TMemoryStatus Memory;

    QString GetWindowsVersion();
    QString GetProcessorInfo() const;
    QString Getvideo() const;
    QString GetFontSize() const;
    void LoadMemoryValues();
    QString GetLanguage() const;
    QString GetCountry() const;
    void FillWithSystemIniValues();
    void FillWithWinIniPrinterValues();
    // The [Environment] lines.
    void FillReport();
    // The number with the locale's thousands separators.
    static QString FormatThousands(qint64 value);

    // Copy to Clipboard, Save As.
    void Button1Click();
    void Button3Click();

protected:
    void FirstActivate() override;

private:
    std::unique_ptr<Ui::TConfigurationInfo> m_ui;
    int m_lineCount = 0;
};

// The whole report into the dialog, the way Help > Configuration
// Information fills it: date, product, environment and the preferences as
// the main window holds them.
void WriteConfigurationReport(TConfigurationInfo &dialog, const TPreferences &prefs,
                              const QString &versionText);
