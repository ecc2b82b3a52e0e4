/*
 * Offers the list file's entries for one month and puts the chosen ones on their days. Run reads
 * and filters the lines, lets Choose narrow them, then hands each to putLine, which calls
 * PutTextOnDay for each matching day. Once the palette is hidden, each way out of Run must restore
 * it.
 */
#include "app/Recfill.h"

#include "app/Recurring.h"
#include "platform/WPRichText.h"

#include <QFileInfo>
#include <exception>

QStringList RecurringLinesForMonth(const QStringList &lines, int year, int month)
{
    QStringList offered;
    for (const QString &line : lines)
        if (RecurringLineOffered(line, year, month))
            offered << line;
    return offered;
}

QTextCharFormat LastSizedCharFormat(const TWPRichText &text)
{
    QTextCharFormat format;
    // Walks back from the end; a size of 0 means none is set. With sizes 12, 10, 0 the second
    // character's format is returned. An empty text gives a default format.
    for (int position = text.TextLength() - 1; position >= 0; --position) {
        format = text.CharFormatAt(position);
        if (format.fontPointSize() != 0)
            break;
    }
    return format;
}

void TRecurringFill::Run(int year, int month)
{
    const QString file = ListFile.isEmpty() ? RecurringDatesFileName() : ListFile;
    if (!QFileInfo::exists(file))
        return;
    m_hooks.HidePaletteForDialog();
    QStringList lines;
    try {
        lines = RecurringLinesForMonth(ReadRecurringDatesFile(file), year, month);
    } catch (const std::exception &e) {
        m_io.ShowInfo(QString::fromUtf8(e.what()) + QLatin1Char('.'));
        m_hooks.RestorePaletteAfterDialog();
        return;
    }
    // Emptying the list here makes a planner page end in the same message as a month without
    // matches.
    if (!PageShowsDays)
        lines.clear();
    if (lines.isEmpty()) {
        m_io.ShowInfo(QStringLiteral("No predefined dates match the current month"));
        m_hooks.RestorePaletteAfterDialog();
        return;
    }
    // An unset Choose counts as a cancel.
    if (!Choose || !Choose(lines)) {
        m_hooks.RestorePaletteAfterDialog();
        return;
    }
    for (const QString &line : lines) {
        try {
            putLine(line, year, month);
        } catch (const std::exception &) {
            // One entry that fails does not keep the others off the page.
        }
    }
    m_hooks.RestorePaletteAfterDialog();
    m_hooks.SetButtons();
}

void TRecurringFill::putLine(const QString &line, int year, int month)
{
    const QString text = RecurringEventText(line);
    for (int day : RecurringDaysInMonth(line, year, month))
        PutTextOnDay(QDate(year, month, day), text);
}
