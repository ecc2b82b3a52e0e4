#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The program's help: HTML pages in the folder "help" beside the
// executable, "index.html" for the contents and "<context>.html" for each
// help context number. A context without a page opens the contents.

// The page that opens for a context (the contents page when none), or an
// empty URL when no help folder is installed.
QUrl HelpContextUrl(int context);
QUrl HelpContentsUrl();
// Opens the page of a context in the program's help window; false, and
// the user is told, when no help is installed.
bool CallHelp(int context);
bool CallHelpContents();

// Replaces the opener (the help window unless set); tests record the URL
// instead. An empty function restores it.
void SetHelpOpener(std::function<bool(const QUrl &)> opener);
