/*
 * Shows text as a link and opens its target on a left click. The press swaps in the active colour;
 * the release restores the old one and, inside the label, calls click(). That notifies OnClick and
 * Clicked first, then passes the text from Target() to OpenTarget or, converted by TargetToUrl, to
 * the desktop opener.
 */
#include "framework/UrlLabel.h"

#include "platform/DesktopUrl.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

TUrlLabel::TUrlLabel(QWidget *parent) : QLabel(parent), m_menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetFontColor(0xFF0000);
    QAction *copy = m_menu->addAction(QStringLiteral("Copy"));
    connect(copy, &QAction::triggered, this, &TUrlLabel::CopyCaption);
}

void TUrlLabel::SetFontColor(TColor c)
{
    m_fontColor = c;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(c));
    setPalette(pal);
}

std::function<bool(const QUrl &)> &TUrlLabel::UrlOpener() { return DesktopUrlOpener(); }

QString TUrlLabel::Target() const
{
    const auto trimSpaces = [](const QString &s) {
        int b = 0, e = int(s.size());
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
        return s.mid(b, e - b);
    };
    QString t = trimSpaces(m_url);
    // A URL of spaces only counts as blank; tabs and other white space do not.
    if (t.isEmpty())
        t = trimSpaces(text());
    return t;
}

QUrl TUrlLabel::TargetToUrl(const QString &target)
{
    // Never handed to a shell: the desktop opener receives a parsed URL.
    const QUrl asGiven(target, QUrl::StrictMode);
    // A one-letter scheme is taken for a drive: "C:/notes.txt" parses with the scheme "c" and so
    // goes on to the file test.
    if (asGiven.isValid() && !asGiven.scheme().isEmpty() && asGiven.scheme().size() > 1)
        return asGiven;
    // Tested before the mail rule, so an existing file with '@' in its name opens as a file.
    if (QFileInfo::exists(target))
        return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    if (target.contains(QLatin1Char('@')) && !target.contains(QLatin1Char('/')))
        return QUrl(QStringLiteral("mailto:") + target);
    return QUrl::fromUserInput(target);
}

void TUrlLabel::click()
{
    if (OnClick)
        OnClick();
    emit Clicked();
    // Read after the handlers, so a URL set in OnClick already applies to this click.
    const QString target = Target();
    if (target.isEmpty())
        return;
    if (OpenTarget) {
        OpenTarget(target);
        return;
    }
    OpenUrlOnDesktop(TargetToUrl(target));
}

void TUrlLabel::CopyCaption()
{
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text());
}

void TUrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Kept for the release, which must bring back a colour set through SetFontColor, not just
        // the default.
        m_savedColor = m_fontColor;
        SetFontColor(m_activeColor);
    }
    QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        SetFontColor(m_savedColor);
        if (rect().contains(event->position().toPoint()))
            click();
    }
    QLabel::mouseReleaseEvent(event);
}

void TUrlLabel::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
    event->accept();
}
