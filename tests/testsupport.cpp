#include "testsupport.h"

#include "app/Calprop.h"
#include "calendar/Calpanel32.h"
#include "calendar/Calrender.h"

#include <QDir>

void dwPrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString dwTestData(const QString &name)
{
    return QDir(QStringLiteral(DW_TEST_DATA)).filePath(name);
}

void dwSetEnglishNames(TCalendarAttributes &a)
{
    const QStringList months = TCalendarProperties::LanguageMonthNames(TCalendarProperties::lgEnglish);
    const QStringList days = TCalendarProperties::LanguageDayNames(TCalendarProperties::lgEnglish);
    for (int m = 1; m <= 12; ++m)
        a.MonthNames[m] = months.value(m - 1);
    for (int d = 1; d <= 7; ++d)
        a.DayNames[d] = days.value(d - 1);
}

void dwSetUpTablePage(TCalendarPanel32 &p, TCalendarLayout layout, uint8_t paper)
{
    p.SetPaperSize(paper);
    p.SetLeftMarginInch(0.5f);
    p.SetTopMarginInch(0.5f);
    p.SetRightMarginInch(0.5f);
    p.SetBottomMarginInch(0.5f);
    p.SetMainCalYear(1998);
    p.SetMainCalMonth(3);
    p.SetCalendarLayout(layout);
}
