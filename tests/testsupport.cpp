#include "testsupport.h"

#include <QDir>
#include <QFile>

void dwPrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString dwTestData(const QString &name)
{
    return QDir(QStringLiteral(DW_TEST_DATA)).filePath(name);
}

QByteArray dwFuzzSeed(const QString &target, const QString &name)
{
    QFile f(QDir(QStringLiteral(DW_TEST_DATA)).filePath(QStringLiteral("../../fuzz/corpus/%1/%2").arg(target, name)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing seed %s/%s", qPrintable(target), qPrintable(name));
    return f.readAll();
}

namespace {

// A "Vm...:" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

}  // namespace

qint64 dwPeakMemoryGrowth(const std::function<void()> &work)
{
    // Writing 5 to clear_refs starts the peak again from the present size.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool canReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const qint64 before = statusBytes("VmRSS");
    work();
    const qint64 peak = statusBytes("VmHWM");
    if (!canReset || before < 0 || peak < 0)
        return -1;
    return std::max<qint64>(0, peak - before);
}

TAddressSpaceCap::TAddressSpaceCap(qint64 extraBytes)
{
    const qint64 mapped = statusBytes("VmSize");
    if (mapped < 0 || getrlimit(RLIMIT_AS, &m_saved) != 0)
        return;
    rlimit cap = m_saved;
    cap.rlim_cur = rlim_t(mapped + extraBytes);
    if (m_saved.rlim_cur != RLIM_INFINITY && cap.rlim_cur > m_saved.rlim_cur)
        return;
    m_set = setrlimit(RLIMIT_AS, &cap) == 0;
}

TAddressSpaceCap::~TAddressSpaceCap()
{
    if (m_set)
        setrlimit(RLIMIT_AS, &m_saved);
}

namespace {
QtMessageHandler g_previousHandler = nullptr;

void dropFontFallbackNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("OpenType support missing")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
}  // namespace

void dwQuietFontFallbackNotes()
{
    QtMessageHandler previous = qInstallMessageHandler(dropFontFallbackNotes);
    if (previous != dropFontFallbackNotes)
        g_previousHandler = previous;
}
