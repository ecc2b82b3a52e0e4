/*
 * Replaces a file by writing a temporary one and renaming it over the target.
 * WriteFileAtomically() makes its checks first, then takes a TTemporaryFile through WriteAll(),
 * Finish() and RenameTo(), in that order. The temporary file object owns the descriptor and keeps
 * the errno of the step that failed, which fail() turns into the caller's message.
 */
#include "platform/AtomicFile.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString *error, const char *what, const QString &fileName, int err)
{
    // One arg() call fills all three places together, so a "%3" inside a file name is not
    // expanded.
    if (error)
        *error = QStringLiteral("%1 %2: %3")
                     .arg(QLatin1String(what), QDir::toNativeSeparators(fileName),
                          QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

// The file a path finally names: a symbolic link is written through.
QString resolveTarget(const QString &fileName)
{
    // rename() replaces a link instead of following it, so the real path must be known beforehand.
    const QFileInfo info(fileName);
    if (info.exists()) {
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    }
    if (info.isSymLink())
        return info.symLinkTarget();  // a link to a file not made yet
    return info.absoluteFilePath();
}

// A new, empty file beside the target, removed again unless renamed.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const QString &folder)
    {
        // O_EXCL refuses a name already in use, and only that error leads to another random name;
        // a different one, such as a missing folder, ends the loop at once.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const QString name = QStringLiteral(".dw-%1.tmp").arg(
                QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFull, 11, 36, QLatin1Char('0'));
            m_path = QFile::encodeName(QDir(folder).filePath(name));
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            m_error = m_fd < 0 ? errno : 0;
            if (m_fd < 0 && m_error != EEXIST)
                break;
        }
    }
    ~TTemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed && !m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    // A copy would close the same descriptor and remove the same file a second time.
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    int Fd() const { return m_fd; }
    int Error() const { return m_error; }

    bool WriteAll(const QByteArray &bytes)
    {
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            // One call takes at most 1 GiB and may accept less: if 4 of 10 bytes go out, the next
            // round offers the other 6.
            const ssize_t n = ::write(m_fd, p, size_t(std::min<qsizetype>(left, 1 << 30)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return setError(errno);
            }
            // Counted as a full disk, because retrying a write that makes no progress could loop
            // for ever.
            if (n == 0)
                return setError(ENOSPC);
            p += n;
            left -= n;
        }
        return true;
    }

    // Synced, the size on disk checked, closed.
    bool Finish(qsizetype expectedSize)
    {
        // Must come before the rename, or a crash could leave the target's name on a file whose
        // data never reached the disk.
        if (::fsync(m_fd) != 0)
            return setError(errno);
        struct stat st;
        if (::fstat(m_fd, &st) != 0)
            return setError(errno);
        if (st.st_size != expectedSize)
            return setError(EIO);
        // Forgotten before closing, so the destructor does not close the number again even when
        // close() reports an error.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return setError(errno);
        return true;
    }

    // The switch is a single step because both names are in the same folder, so other programs see
    // either the old file or the new one. Call it after Finish().
    bool RenameTo(const QByteArray &target)
    {
        if (::rename(m_path.constData(), target.constData()) != 0)
            return setError(errno);
        m_renamed = true;
        return true;
    }

private:
    bool setError(int err)
    {
        m_error = err;
        return false;
    }

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_renamed = false;
};

// The new name is on the disk only once its folder is synced. A file
// system that cannot sync folders has nothing more to do.
int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error is saved before close() can overwrite errno.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err == EINVAL || err == ENOTSUP)
        err = 0;
    return err;
}

} // namespace

bool WriteFileAtomically(const QString &fileName, const QByteArray &bytes, QString *error)
{
    if (fileName.isEmpty())
        return fail(error, "Cannot create file", fileName, ENOENT);
    // What could not be read back is refused before the disk is touched.
    if (const QString refusal = FileSizeRefusal(fileName, bytes.size()); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    const QString target = resolveTarget(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    const QString folder = QFileInfo(target).absolutePath();

    // Filled in only when exists is true.
    struct stat existing;
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(error, "Cannot create file", fileName, EISDIR);
    // The rename would replace a file its owner has made read-only.
    if (exists && ::access(targetPath.constData(), W_OK) != 0)
        return fail(error, "Cannot create file", fileName, errno);

    // Each return from here on runs the destructor, which cleans up.
    TTemporaryFile temp(folder);
    if (temp.Fd() < 0)
        return fail(error, "Cannot create file", fileName, temp.Error());
    // Set on the open file because the umask trims the mode given at creation. The mask drops the
    // file type: 0100644 becomes 0644.
    if (exists && ::fchmod(temp.Fd(), existing.st_mode & 07777) != 0)
        return fail(error, "Cannot create file", fileName, errno);
    // The chain stops at the first step that fails, so Error() belongs to that step.
    if (!temp.WriteAll(bytes) || !temp.Finish(bytes.size()) || !temp.RenameTo(targetPath))
        return fail(error, "Cannot write file", fileName, temp.Error());
    // The rename is already done here, so an error means that the new name may not outlast a
    // crash, not that the old file is still in place.
    if (const int err = syncFolder(folder))
        return fail(error, "Cannot write file", fileName, err);
    return true;
}
