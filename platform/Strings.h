#pragma once

#include <QString>

// Blank trimming: only the character 32 counts; tabs and other white space
// stay.
QString TrimLeftBlanks(const QString &text);
QString TrimRightBlanks(const QString &text);
QString TrimBlanks(const QString &text);

// A setting read from outside that can name something: not blank, and
// free of control characters and of the replacement character that bytes
// which were no text decode to.
bool IsPlainName(const QString &text);
