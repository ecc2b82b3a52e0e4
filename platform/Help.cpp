/*
 * Turns a help context number, or the request for the contents, into the URL of a local page and
 * opens it. Both calls end in one function, which tells the user when the URL is empty, else gives
 * it to the opener that was set, or to the help window when there is none.
 */
#include "platform/Help.h"

#include "platform/AppDir.h"
#include "platform/HelpWindow.h"
#include "platform/MessageBox.h"

#include <QDir>

namespace {

std::function<bool(const QUrl &)> g_opener;

QUrl pageUrl(const QString &page)
{
    const QString path = FindResource(QStringLiteral("help/") + page);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(path).absolutePath());
}

bool open(const QUrl &url)
{
    if (url.isEmpty()) {
        MessageService().MessageBox(
            QStringLiteral("The help pages could not be found.\n\nThey belong in the folder "
                           "\"help\" beside the program."),
            QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (g_opener)
        return g_opener(url);
    THelpWindow::Instance()->ShowPage(url, HelpContentsUrl());
    return true;
}

} // namespace

QUrl HelpContentsUrl()
{
    return pageUrl(QStringLiteral("index.html"));
}

QUrl HelpContextUrl(int context)
{
    const QUrl page = pageUrl(QString::number(context) + QStringLiteral(".html"));
    // Context 12 asks for help/12.html; the URL stays empty only when index.html is not found
    // either.
    return page.isEmpty() ? HelpContentsUrl() : page;
}

bool CallHelp(int context)
{
    return open(HelpContextUrl(context));
}

bool CallHelpContents()
{
    return open(HelpContentsUrl());
}

void SetHelpOpener(std::function<bool(const QUrl &)> opener)
{
    g_opener = std::move(opener);
}
