#pragma once

#include "platform/Types.h"

#include <QLabel>
#include <QUrl>
#include <functional>

class QMenu;

// A hyperlink label: hand cursor, blue underlined text; a click opens its
// address (or, without one, its caption) with the desktop's default
// handler; its context menu copies the caption.
class TUrlLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE SetURL)
    Q_PROPERTY(int ActiveColor READ ActiveColor WRITE SetActiveColor)
public:
    explicit TUrlLabel(QWidget *parent = nullptr);

    QString URL() const { return m_url; }
    void SetURL(const QString &url) { m_url = url; }
    TColor ActiveColor() const { return m_activeColor; }
    void SetActiveColor(TColor c) { m_activeColor = c; }
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor c);

    // The text a click opens: URL unless blank, else the caption; empty
    // when both are blank.
    QString Target() const;
    // How a target becomes an address for the desktop: a web address, a
    // mail address or a local file.
    static QUrl TargetToUrl(const QString &target);

    // The desktop's URL opener (platform/DesktopUrl.h).
    static std::function<bool(const QUrl &)> &UrlOpener();

    std::function<void()> OnClick;
    // When set, a click hands the target to it instead of opening it: a
    // window whose link shows a setting opens only what it allows.
    std::function<void(const QString &target)> OpenTarget;

    QMenu *ContextMenu() const { return m_menu; }
    void CopyCaption();

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void click();
    QString m_url;
    TColor m_activeColor = 0x800080;
    TColor m_fontColor = 0xFF0000;
    TColor m_savedColor = 0xFF0000;
    bool m_pressed = false;
    QMenu *m_menu;
};
