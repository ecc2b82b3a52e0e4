/*
 * Builds the program's about box, with a drawn name picture, the version and a web link, and shows
 * it modally over the main window through ShowAboutBox.
 */
#include "app/Splash.h"

#include "app/Apputil.h"
#include "app/KUrlForm.h"
#include "framework/UrlLabel.h"
#include "ui_Splash.h"

#include <QPainter>

TSplashform::TSplashform(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSplashform>())
{
    m_ui->setupUi(this);
    // These flags replace the earlier ones, so whatever the window needs has to be listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    // Comes after setupUi, so the size that gets fixed is the one the form has set.
    setFixedSize(size());
    m_ui->Image1->setPixmap(QPixmap::fromImage(ProductNamePicture()));
    m_ui->Label3216->setText(QStringLiteral("32-bit version"));
    m_ui->URLPanel->setVisible(true);
    m_ui->versionlabel->setText(QStringLiteral("Version ") + VersionText);

    TUrlLabel *link = m_ui->UrlLabel1;
    link->SetFontColor(clBlue);
    link->setText(MakerWebSiteAddress());
    OpenLinksAsWebAddresses(link);
    WireButtons(m_ui->okbutton, nullptr, nullptr);
    m_ui->okbutton->setDefault(true);
}

TSplashform::~TSplashform() = default;

TUrlLabel *TSplashform::UrlLabel1() const { return m_ui->UrlLabel1; }

// Painted at run time, white on dark blue, so no image file has to be loaded.
QImage TSplashform::ProductNamePicture()
{
    QImage picture(160, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 160));
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = TFont(QStringLiteral("Times New Roman"), 22, fsBold | fsItalic, clWhite).ToQFont();
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Datewright"));
    return picture;
}

void ShowAboutBox()
{
    TSplashform box(MainForm());
    CenterForm(&box);
    box.Form()->okbutton->setVisible(true);
    // exec returns once the box is closed, so a local object lives long enough.
    box.exec();
}
