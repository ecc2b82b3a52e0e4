#include "testsupport.h"

#include "app/Calprop.h"
#include "calendar/Calpanel32.h"
#include "calendar/Calrender.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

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

TChildRun dwRunTestChild(const QString &function, const QProcessEnvironment &env,
                         qint64 fileSizeLimit)
{
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        all.insert(key, env.value(key));
    all.insert(QStringLiteral("DW_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(all);
    if (fileSizeLimit >= 0) {
        // Runs in the child between fork and exec; both settings survive exec.
        child.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {function, QStringLiteral("-silent")});
    TChildRun run;
    run.Finished = child.waitForFinished(60000);
    run.ExitCode = child.exitCode();
    run.Output = child.readAllStandardOutput();
    return run;
}

bool dwIsTestChild()
{
    return !qEnvironmentVariableIsEmpty("DW_TEST_CHILD");
}
