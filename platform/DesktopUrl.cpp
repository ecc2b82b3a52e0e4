/*
 * Passes valid URLs to one shared, replaceable opener, by default QDesktopServices.
 */
#include "platform/DesktopUrl.h"

#include <QDesktopServices>

std::function<bool(const QUrl &)> &DesktopUrlOpener()
{
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

bool OpenUrlOnDesktop(const QUrl &url)
{
    const auto &opener = DesktopUrlOpener();
    // Calling an empty std::function would throw.
    return url.isValid() && opener && opener(url);
}
