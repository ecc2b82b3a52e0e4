/*
 * Reads the program's web addresses from the settings and opens them under one rule. Menu commands
 * and link labels both go through OpenWebAddress, which lets WebAddressUrl decide whether the text
 * may be opened before anything reaches the desktop. The link dialog only displays an address; the
 * check is made when the link is used, so an unsuitable address can be shown but is refused on
 * opening.
 */
#include "app/KUrlForm.h"

#include "app/Apputil.h"
#include "framework/UrlLabel.h"
#include "platform/DesktopUrl.h"
#include "ui_KUrlForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString kWebSection = QStringLiteral("Web");

} // namespace

QString MakerWebSiteAddress(const TIniFile &ini)
{
    return ini.ReadString(kWebSection, QStringLiteral("MakerWebSiteAddress"),
                          QStringLiteral("https://datewright.example.org/"));
}

// Makes a new TIniFile for each call and keeps no address between calls.
QString MakerWebSiteAddress() { return MakerWebSiteAddress(TIniFile(GetIniFileName())); }

QString BonusArtPageAddress(const TIniFile &ini)
{
    return ini.ReadString(kWebSection, QStringLiteral("BonusArtPageAddress"),
                          QStringLiteral("https://datewright.example.org/bonus-art/"));
}

QString BonusArtPageAddress() { return BonusArtPageAddress(TIniFile(GetIniFileName())); }

QUrl WebAddressUrl(const QString &address)
{
    const QUrl url(TrimBlanks(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QUrl();
    return url;
}

bool OpenWebAddress(const QString &address)
{
    const QUrl url = WebAddressUrl(address);
    if (url.isEmpty()) {
        // The text is joined rather than filled in with arg(), so percent signs in the address
        // appear as they were written.
        ShowInfo(QStringLiteral("The address \"") + address
                 + QStringLiteral("\" is not a web address (http or https) and was not opened."));
        return false;
    }
    // Without a browser the command would seem to do nothing: say why.
    if (!OpenUrlOnDesktop(url))
        ShowInfo(QStringLiteral("No web browser could be started to show ")
                 + url.toDisplayString() + QStringLiteral("."));
    // True means the address was accepted, even when no browser could be started.
    return true;
}

void OpenLinksAsWebAddresses(TUrlLabel *label)
{
    label->OpenTarget = [](const QString &target) { OpenWebAddress(target); };
}

void OpenMakerWebSite() { OpenWebAddress(MakerWebSiteAddress()); }

void ShowBonusArtPage()
{
    ShowGoURL(QStringLiteral("Datewright Bonus Art Web Page"), BonusArtPageAddress());
}

// The dialog is centred by subtracting its own middle from the screen's: at 400 x 200 on a 1920 x
// 1080 screen starting at 0,0 its corner goes to 959 - 199 = 760 and 539 - 99 = 440. The size must
// therefore be settled first.
TShowGoURLForm::TShowGoURLForm(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TShowGoURLForm>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    m_ui->Label2->setText(DialogKit::DisplayText(
        QStringLiteral("This web page contains both instructions and links for downloading the "
                       "bonus \rart files:")));
    m_ui->Label1->setText(DialogKit::DisplayText(
        QStringLiteral("Click the link to open your browser and go to the web page. Right-click "
                       "on the \rlink to copy it to the clipboard.")));
    TUrlLabel *link = m_ui->UrlLabel;
    link->SetFontColor(clBlue);
    OpenLinksAsWebAddresses(link);
    WireButtons(m_ui->BitBtn1, nullptr, nullptr);
    m_ui->BitBtn1->setDefault(true);
    // The link dialog stands in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TShowGoURLForm::~TShowGoURLForm() = default;

TUrlLabel *TShowGoURLForm::UrlLabel() const { return m_ui->UrlLabel; }

// Returns only when the dialog is closed, and the form is destroyed with it.
void ShowGoURL(const QString &caption, const QString &address)
{
    TShowGoURLForm form(MainForm());
    form.setWindowTitle(caption);
    form.UrlLabel()->setText(address);
    form.exec();
}
