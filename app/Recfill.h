#pragma once

// Fill Calendar with Recurring Dates: the entries of the list file that can
// fall in the page's month are offered, and the text of each chosen one is
// appended to the day cells of the days it falls on.

#include "app/Mainports.h"

#include <QDate>
#include <QStringList>
#include <QTextCharFormat>

#include <functional>

class TWPRichText;

// The lines of `lines` the fill offers for the month, in their order
// (RecurringLineOffered).
QStringList RecurringLinesForMonth(const QStringList &lines, int year, int month);

// The attributes a text appended to a document that is not empty takes:
// those of its last character with a font size; when none has one, those
// of its first character.
QTextCharFormat LastSizedCharFormat(const TWPRichText &text);

class TRecurringFill {
public:
    TRecurringFill(IUserIo &io, IMainHooks &hooks) : m_io(io), m_hooks(hooks) {}

    // The list file (DWRECUR.DAX of the program folder by default).
    QString ListFile;
    // Offers the lines, all chosen at first; true on OK, with the chosen
    // lines left in `lines`.
    std::function<bool(QStringList &lines)> Choose;
    // Appends the text to the day cell showing the date (PuttextOnDay).
    std::function<void(const QDate &date, const QString &text)> PutTextOnDay;
    // Whether the page's cells show days at all: a day planner's rows are
    // hours, so no entry has a day to land on there.
    bool PageShowsDays = true;

    // Fills the month `month` of `year`.
    void Run(int year, int month);

private:
    void putLine(const QString &line, int year, int month);

    IUserIo &m_io;
    IMainHooks &m_hooks;
};
