#pragma once

// The About box: the product name, the version and a link to the maker's
// web site.

#include "platform/DialogKit.h"

#include <QImage>
#include <memory>

namespace Ui {
class TSplashform;
}
class TUrlLabel;

class TSplashform : public TKDialog {
    Q_OBJECT
public:
    explicit TSplashform(QWidget *parent = nullptr);
    ~TSplashform() override;

    Ui::TSplashform *Form() const { return m_ui.get(); }
    TUrlLabel *UrlLabel1() const;

    // The product name in white italic letters on a blue ground, 160 x 50.
    static QImage ProductNamePicture();

private:
    std::unique_ptr<Ui::TSplashform> m_ui;
};

// Help > About: the box centred on the main window, modal.
void ShowAboutBox();
