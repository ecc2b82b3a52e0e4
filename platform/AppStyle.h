#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's widget style: the platform's own, with the pause before a
// hint shows, and each standard icon (dialog buttons, the menu bar's and
// toolbars' overflow arrows) looked up once. A lookup searches the icon
// theme's folders and reads pictures through every image plugin, which
// costs more than most dialogs take to build.
class TAppStyle : public QProxyStyle {
public:
    explicit TAppStyle(int hintPauseMs);

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    int m_hintPauseMs;
    mutable QHash<int, QIcon> m_icons;
};
