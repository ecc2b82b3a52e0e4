/*
 * Carries one short line from a client process to a listening one over a Unix stream socket that
 * stands at a file path. The listening side runs on the Qt event loop: the notifier of the
 * listening descriptor calls accept(), which gives each client a notifier of its own that calls
 * read(), and read() ends a client through drop(), emitting LineReceived when a whole line came.
 * Waiting clients are kept in a map by descriptor. The sending side uses no event loop; it works
 * against a deadline fixed once at the start, so retries do not lengthen the wait.
 */
#include "platform/LocalSocket.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The socket address of `path`; false when the path does not fit in one.
bool addressOf(const QString &path, sockaddr_un &addr)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&addr, 0, sizeof addr);
    // The name must be shorter than sun_path, not equal to it, so that the zeroed buffer still
    // ends it with a NUL.
    if (name.isEmpty() || size_t(name.size()) >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Never negative: poll() takes 0 as "return at once" but a negative time as "wait without end".
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// A socket connected to the listener at `path`, or -1.
int connectTo(const QString &path, Clock::time_point deadline)
{
    sockaddr_un addr;
    if (!addressOf(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
            return fd;
        if (errno == EINTR)
            continue;
        // A listener with a full queue of clients: it may take this one soon.
        if (errno == EAGAIN && msLeft(deadline) > 0) {
            ::poll(nullptr, 0, 5);
            continue;
        }
        ::close(fd);
        return -1;
    }
}

} // namespace

// One accepted client and the bytes it has sent so far. It owns its descriptor, so erasing its map
// entry closes the connection.
struct TLocalListener::Client {
    explicit Client(int socket) : fd(socket) {}
    ~Client() { ::close(fd); }
    int fd;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
};

TLocalListener::TLocalListener(QObject *parent) : QObject(parent) {}

TLocalListener::~TLocalListener() { Close(); }

bool TLocalListener::Listen(const QString &path)
{
    Close();
    // The socket is made in a folder of its own and then moved into place,
    // so that from the moment it can be reached only the user can reach it.
    QTemporaryDir staging(QFileInfo(path).absolutePath() + QStringLiteral("/.socket-XXXXXX"));
    sockaddr_un addr;
    if (!staging.isValid() || !addressOf(staging.filePath(QStringLiteral("s")), addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The rename comes last, so the path never names a socket that does not listen yet or still
    // has wider rights. The staging folder lies beside the path because a rename cannot cross file
    // systems.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 50) != 0
        || ::chmod(addr.sun_path, S_IRWXU) != 0
        || ::rename(addr.sun_path, QFile::encodeName(path).constData()) != 0) {
        ::close(fd);
        return false;
    }
    // Set only after every step has worked, so IsListening() stays false after a failed Listen().
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { accept(); });
    return true;
}

void TLocalListener::Close()
{
    m_clients.clear();
    if (m_fd < 0)
        return;
    // The notifier goes before the descriptor is closed, as it must not watch a closed number.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    // Nobody can reach a closed listener: its socket goes with it.
    RemoveLocalSocket(m_path);
    m_path.clear();
}

void TLocalListener::accept()
{
    // One activation may stand for several clients, so the queue is emptied; the non-blocking
    // accept4 then fails and ends the loop.
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none left waiting
        }
        auto client = std::make_unique<Client>(fd);
        client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // Captures the number, not the client: read() looks it up again and does nothing when no
        // client has it.
        connect(client->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { read(fd); });
        m_clients[fd] = std::move(client);
        // What it sent before being taken.
        read(fd);
    }
}

void TLocalListener::read(int fd)
{
    const auto it = m_clients.find(fd);
    if (it == m_clients.end())
        return;
    QByteArray &received = it->second->received;
    char chunk[MaxLine + 1];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return; // more to come
        if (n <= 0) {
            drop(fd); // gone before a whole line
            return;
        }
        received.append(chunk, n);
        const qsizetype end = received.indexOf('\n');
        // The line end must lie within the first MaxLine bytes: 63 bytes and '\n' pass, while 64
        // bytes without a '\n' fall to the size check below.
        if (end >= 0 && end < MaxLine) {
            const QByteArray line = received.left(end);
            // The line is copied and the client let go before the signal, so a slot may call
            // Close() without read() touching the client afterwards. Bytes after the line end are
            // discarded.
            drop(fd);
            emit LineReceived(line);
            return;
        }
        if (received.size() >= MaxLine) {
            drop(fd); // too much for a request
            return;
        }
    }
}

void TLocalListener::drop(int fd)
{
    const auto it = m_clients.find(fd);
    if (it == m_clients.end())
        return;
    // Its notifier may be the one whose signal is running.
    it->second->notifier->setEnabled(false);
    // release() keeps the erase below from deleting the notifier at once. The erase closes the
    // descriptor while the notifier still exists, hence it is disabled first.
    it->second->notifier.release()->deleteLater();
    m_clients.erase(it);
}

// Connects and hangs up without sending; a TLocalListener sees the end of the stream and drops the
// client without a signal.
bool LocalSocketAnswers(const QString &path, int timeoutMs)
{
    const int fd = connectTo(path, Clock::now() + std::chrono::milliseconds(timeoutMs));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// True means the system took every byte, not that the listener has read them. The data goes out as
// it is, so a line meant for TLocalListener must bring its own '\n'.
bool SendToLocalSocket(const QString &path, const QByteArray &data, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = connectTo(path, deadline);
    if (fd < 0)
        return false;
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a listener that has gone into an error here instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        pollfd p{fd, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && ::poll(&p, 1, msLeft(deadline)) > 0)
            continue;
        break;
    }
    ::close(fd);
    return sent == data.size();
}

void RemoveLocalSocket(const QString &path)
{
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}
