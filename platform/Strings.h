#pragma once

#include <QString>

// Blank trimming: only the character 32 counts; tabs and other white space
// stay.
QString TrimLeftBlanks(const QString &text);
QString TrimRightBlanks(const QString &text);
QString TrimBlanks(const QString &text);
