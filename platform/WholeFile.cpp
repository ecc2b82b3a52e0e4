#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace {

qint64 g_maxFileBytes = kMaxFileBytes;

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

QString bytesText(qint64 bytes)
{
    return QStringLiteral("%1 bytes").arg(QLocale().toString(bytes));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A buffer this large is mapped on its own by the C library (its largest
// threshold for that is 32 MB), so it gets fresh pages from the kernel at
// each read and gives them back when freed. Faulting those in one 4 KiB page
// at a time costs far more than reading the file: the whole 2 MiB pages
// inside it are asked for as huge pages (the advice ends with the mapping),
// and the small pages at its two ends are made in one call, not one fault
// each.
constexpr qint64 kHugePageBufferBytes = qint64(32) << 20;

void prepareLargeBuffer(char *data, qint64 size)
{
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    if (size < kHugePageBufferBytes)
        return;
    constexpr uintptr_t huge = uintptr_t(2) << 20, small = 4096;
    const auto up = [](uintptr_t a, uintptr_t to) { return (a + to - 1) & ~(to - 1); };
    const auto down = [](uintptr_t a, uintptr_t to) { return a & ~(to - 1); };
    const auto advise = [](uintptr_t from, uintptr_t to, int advice) {
        if (to > from)
            (void)madvise(reinterpret_cast<void *>(from), to - from, advice);
    };
    const uintptr_t start = reinterpret_cast<uintptr_t>(data), end = start + uintptr_t(size);
    const uintptr_t hugeFrom = up(start, huge), hugeTo = down(end, huge);
    // At this size there are whole huge pages inside. Only pages wholly of
    // the buffer are touched; advice refused (an older kernel) costs the
    // faults it would have saved, nothing more.
    advise(hugeFrom, hugeTo, MADV_HUGEPAGE);
    advise(up(start, small), hugeFrom, MADV_POPULATE_WRITE);
    advise(hugeTo, down(end, small), MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace

qint64 MaxFileBytes()
{
    return g_maxFileBytes;
}

TScopedFileSizeLimit::TScopedFileSizeLimit(qint64 bytes) : m_saved(g_maxFileBytes)
{
    g_maxFileBytes = bytes;
}

TScopedFileSizeLimit::~TScopedFileSizeLimit()
{
    g_maxFileBytes = m_saved;
}

QString FileSizeRefusal(const QString &fileName, qint64 size)
{
    if (size <= MaxFileBytes())
        return {};
    QString wanted = sizeText(size), allowed = sizeText(MaxFileBytes());
    // Just past the limit both round alike: the bytes show the difference.
    if (wanted == allowed) {
        wanted = bytesText(size);
        allowed = bytesText(MaxFileBytes());
    }
    return QStringLiteral("Cannot write file %1: it would take %2, more than the %3 a file may take "
                          "to be read back")
        .arg(QDir::toNativeSeparators(fileName), wanted, allowed);
}

bool ReadWholeFile(const QString &fileName, QByteArray *bytes, QString *error)
{
    const QString name = QDir::toNativeSeparators(fileName);
    QFile f(fileName);
    // Unbuffered: the bytes go from the file straight into the result.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("Cannot open file %1: %2").arg(name, f.errorString()));
    const qint64 cap = MaxFileBytes();
    const QString tooLarge =
        QStringLiteral("Cannot read file %1: it takes more than %2").arg(name, sizeText(cap));
    const auto unreadable = [&] { return QStringLiteral("Cannot read file %1: %2").arg(name, f.errorString()); };
    // The announced size only sizes the buffer: the file may be shorter,
    // longer, or (a device, a pipe) announce nothing at all.
    const qint64 announced = f.isSequential() ? 0 : f.size();
    if (announced > cap)
        return fail(error, tooLarge);
    QByteArray out(qsizetype(announced), Qt::Uninitialized);
    prepareLargeBuffer(out.data(), announced);
    qint64 have = 0;
    while (have < announced) {
        const qint64 got = f.read(out.data() + have, announced - have);
        if (got < 0)
            return fail(error, unreadable());
        if (got == 0)
            break;
        have += got;
    }
    out.truncate(qsizetype(have));
    // Whatever follows, up to one byte past the limit.
    char chunk[1 << 16];
    for (;;) {
        const qint64 got = f.read(chunk, std::min<qint64>(sizeof chunk, cap + 1 - out.size()));
        if (got < 0)
            return fail(error, unreadable());
        if (got == 0)
            break;
        out.append(chunk, qsizetype(got));
        if (out.size() > cap)
            return fail(error, tooLarge);
    }
    *bytes = std::move(out);
    return true;
}
