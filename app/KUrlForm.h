#pragma once

// The two web commands of the Help menu and the link dialog that shows a
// clickable web address. The addresses are settings (DW.ini, section
// "Web") with defaults of our own. Only http and https addresses are ever
// opened, as parsed URLs through the desktop's URL opener; anything else
// (a file, a script, a program name, a relative path) is refused with a
// message, so a changed DW.ini cannot start a program.

#include "platform/DialogKit.h"

#include <QUrl>
#include <memory>

namespace Ui {
class TShowGoURLForm;
}
class TIniFile;
class TUrlLabel;

// The maker's web site (the About box link, "Visit Our Internet Website").
QString MakerWebSiteAddress(const TIniFile &ini);
QString MakerWebSiteAddress();  // from GetIniFileName()
// The bonus-artwork web page.
QString BonusArtPageAddress(const TIniFile &ini);
QString BonusArtPageAddress();

// The address as the URL to open: only an absolute http or https address
// with a host; an empty URL for anything else. Blanks at either end are
// ignored.
QUrl WebAddressUrl(const QString &address);
// Opens a web address in the browser; anything WebAddressUrl refuses is
// not opened and the user is told, as they are when no browser starts.
// False when refused.
bool OpenWebAddress(const QString &address);
// Makes a link label open its address by the web rule.
void OpenLinksAsWebAddresses(TUrlLabel *label);

// Help > Visit Our Internet Website.
void OpenMakerWebSite();
// Help > Visit the Bonus Artwork Web Page.
void ShowBonusArtPage();

class TShowGoURLForm : public TKDialog {
    Q_OBJECT
public:
    explicit TShowGoURLForm(QWidget *parent = nullptr);
    ~TShowGoURLForm() override;

    TUrlLabel *UrlLabel() const;
    Ui::TShowGoURLForm *Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TShowGoURLForm> m_ui;
};

// The link dialog with `caption` showing `address`, modal.
void ShowGoURL(const QString &caption, const QString &address);
