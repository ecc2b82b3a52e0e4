/*
 * Finds the program's folders and matches file names on disk. Each folder follows from the one
 * before: the program folder comes first, the data folder is sought from it, and comparing the two
 * decides where files are written. Lookups by name go through findBelow(), which walks a path part
 * by part with matchEntry(). Only the override is kept between calls; the rest is worked out again
 * from the environment and the disk.
 */
#include "platform/AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Empty means no override; otherwise absolute and ending in '/', as SetAppDir() stores it.
QString g_overrideDir;

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString executableDir()
{
    // Qt can tell the program's folder only while an application object exists.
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
    // The listing below leaves out "." and "..", so they are passed through as they are.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    // Sorted by name, so that of several entries differing only in case the same one is taken on
    // each call.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

// relativePath below base, each part matched without regard to letter case.
QString findBelow(const QString &base, const QString &relativePath)
{
    // With "Borders/Flowers.wpo" on disk, "borders/FLOWERS.wpo" first becomes base/Borders, then
    // base/Borders/Flowers.wpo. An empty relative path gives base itself.
    QString current = QDir(base).absolutePath();
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString hit = matchEntry(QDir(current), part);
        if (hit.isEmpty())
            return {};
        current = QDir(current).filePath(hit);
    }
    // The listing also returns links whose target is gone, so the end of the walk is checked once
    // more.
    return QFileInfo::exists(current) ? QDir::cleanPath(current) : QString();
}

// An installed program's folder belongs to the package, whoever runs it
// (the super-user can write anywhere): only a copy that keeps its data
// beside itself takes the program's files there.
bool programFolderTakesFiles()
{
    // GetDataDir() hands back the program folder's own string when no installed data folder
    // exists, so comparing the strings is enough.
    const QString app = GetAppDir();
    if (GetDataDir() != app)
        return false;
    const QFileInfo info(app);
    return info.isDir() && info.isWritable();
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
    // Made absolute now, so a later change of the current folder does not move it.
    g_overrideDir = dir.isEmpty() ? QString() : withSlash(QDir(dir).absolutePath());
}

QString GetDataDir()
{
    const QString app = GetAppDir();
    // The build names where installing puts the data, seen from the program.
    const QString installed = QDir::cleanPath(app + QStringLiteral(DW_DATA_FROM_PROGRAM));
    // From /usr/bin/ and "../share/datewright" this tests /usr/share/datewright.
    return QFileInfo(installed).isDir() ? withSlash(installed) : app;
}

QString GetWritableDir()
{
    if (programFolderTakesFiles())
        return GetAppDir();
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Datewright");
    // Made on each call, so the folder can be there before a caller opens a file in it; mkpath()
    // also succeeds on an existing folder.
    QDir().mkpath(data);
    return withSlash(data);
}

QString GetDocumentsDir()
{
    if (programFolderTakesFiles())
        return GetAppDir();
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
    // Only an entry directly in the folder is matched by case; a name without a match is kept as
    // given, for a file about to be created.
    return dir + (hit.isEmpty() ? name : hit);
}

QString FindFileNoCase(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;
    // ".." is resolved in the text here, before the walk from the root begins.
    const QString clean = QDir::cleanPath(QDir(path).isAbsolute() ? path
                                                                    : QDir::current().absoluteFilePath(path));
    return findBelow(QStringLiteral("/"), clean);
}

QString FindResource(const QString &relativePath)
{
    if (relativePath.isEmpty())
        return {};
    QString rel = relativePath;
    // Backslashes must go first, since findBelow() splits at '/' only.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(rel))
        return FindFileNoCase(rel);
    return findBelow(GetDataDir(), rel);
}

QStringList DataFolders(const QString &name)
{
    QStringList folders;
    for (const QString &base : {GetWritableDir(), GetDataDir()}) {
        const QString hit = findBelow(base, name);
        // When both bases are the same folder they give the same hit, and the second is dropped.
        if (!hit.isEmpty() && QFileInfo(hit).isDir() && !folders.contains(hit))
            folders << hit;
    }
    return folders;
}

QString FindDataFile(const QString &folder, const QString &fileName)
{
    for (const QString &dir : DataFolders(folder)) {
        const QString hit = findBelow(dir, fileName);
        if (!hit.isEmpty())
            return hit;
    }
    return {};
}
