#pragma once

#include <QUrl>
#include <functional>

// The desktop's handlers for addresses: the user's web browser for web
// pages, the mail program for mail addresses, the file's own program for
// a local file. The address goes over as a parsed URL, never as a command
// line, so no shell ever sees it.
//
// The opener in use: true when a handler took the address, false when
// none could (no browser installed, for example). Tests replace it by
// assigning to the reference; an empty function opens nothing.
std::function<bool(const QUrl &)> &DesktopUrlOpener();

// Opens `url` through the opener in use; false when no handler took it.
bool OpenUrlOnDesktop(const QUrl &url);
