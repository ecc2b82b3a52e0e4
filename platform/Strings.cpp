/*
 * Cuts the blanks off either end of a text and tests whether a text can serve as a name.
 */
#include "platform/Strings.h"

QString TrimLeftBlanks(const QString &text)
{
    qsizetype b = 0;
    while (b < text.size() && text[b] == QLatin1Char(' '))
        ++b;
    return text.mid(b);
}

QString TrimRightBlanks(const QString &text)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.left(e);
}

QString TrimBlanks(const QString &text)
{
    return TrimRightBlanks(TrimLeftBlanks(text));
}

bool IsPlainName(const QString &text)
{
    // Empty text and text made of blanks alone both fail here.
    if (TrimBlanks(text).isEmpty())
        return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    return true;
}
