#pragma once

// What the tests of the recurring-date dialogs and of the fill command
// share: a program folder of their own, without a recurring-dates list at
// the start of each test, with message boxes recorded and dates in English.

#include "testsupport.h"

#include "app/Recurring.h"

#include <QDir>
#include <QFile>
#include <QLocale>

// A list line as the list editor writes it (the text padded to 120
// columns, the formula to 10), built without the program's own padding.
inline QString recurringLine(const char *text, const char *formula)
{
    return QString::fromLatin1(text).leftJustified(120, QLatin1Char(' '), true) +
           QString::fromLatin1(formula).leftJustified(10, QLatin1Char(' '), true);
}

struct TRecurringFolder {
    TRecordingMessageService messages;
    TTestProgramFolder folder{&messages};

    // Before each test: no boxes yet, no list (nor a folder in its place).
    void Reset()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        messages.calls.clear();
        QFile::remove(RecurringDatesFileName());
        QDir(RecurringDatesFileName()).removeRecursively();
    }
};
