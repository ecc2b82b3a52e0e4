/*
 * Chooses the folder for the program's own files by trying the candidates in a fixed order on each
 * call; nothing is remembered but the override, so a change takes effect at once.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

void SetProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return withSlash(overrideFolder());
    const QString env = qEnvironmentVariable("DW_PROGRAM_DIR");
    if (!env.isEmpty())
        return withSlash(env);
    // applicationDirPath needs an application object; before one exists the current directory
    // stands in for it.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QDir::currentPath();
    if (QFileInfo(exeDir).isWritable())
        return withSlash(exeDir);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        data = QDir::homePath();
    // Only this last choice is created if absent.
    QDir().mkpath(data);
    return withSlash(data);
}
