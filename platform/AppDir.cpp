#include "platform/AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString g_overrideDir;

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: ask the kernel.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QDir::currentPath();
}

// One path component of dir matched without regard to letter case.
QString matchEntry(const QDir &dir, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

QString GetAppDir()
{
    if (!g_overrideDir.isEmpty())
        return g_overrideDir;
    const QString env = qEnvironmentVariable("DW_PROGRAM_DIR");
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    return withSlash(executableDir());
}

void SetAppDir(const QString &dir)
{
    g_overrideDir = dir.isEmpty() ? QString() : withSlash(QDir(dir).absolutePath());
}

QString GetWritableDir()
{
    const QString app = GetAppDir();
    const QFileInfo info(app);
    if (info.isDir() && info.isWritable())
        return app;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Datewright");
    QDir().mkpath(data);
    return withSlash(data);
}

QString GetDocumentsDir()
{
    const QString app = GetAppDir();
    const QFileInfo info(app);
    if (info.isDir() && info.isWritable())
        return app;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return withSlash(documents);
    return withSlash(QDir::homePath());
}

QString WritableFilePath(const QString &name)
{
    const QString dir = GetWritableDir();
    // A file copied in under another letter case is still the program's.
    const QString hit = matchEntry(QDir(dir), name);
    return dir + (hit.isEmpty() ? name : hit);
}

QString FindFileNoCase(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(QDir(path).isAbsolute() ? path
                                                                    : QDir::current().absoluteFilePath(path));
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString &part : parts) {
        const QString hit = matchEntry(QDir(current), part);
        if (hit.isEmpty())
            return {};
        current = QDir(current).filePath(hit);
    }
    return QFileInfo::exists(current) ? current : QString();
}

QString FindResource(const QString &relativePath)
{
    if (relativePath.isEmpty())
        return {};
    QString rel = relativePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(rel))
        return FindFileNoCase(rel);
    QDir dir(GetAppDir());
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = dir.absolutePath();
    for (const QString &part : parts) {
        const QString hit = matchEntry(QDir(current), part);
        if (hit.isEmpty())
            return {};
        current = QDir(current).filePath(hit);
    }
    return QFileInfo::exists(current) ? QDir::cleanPath(current) : QString();
}
