#pragma once

// Local sockets: a stream socket at a path of the file system, through
// which a later copy of the program reaches the running one. Plain system
// sockets watched by the event loop: Qt's network module, with the dozen
// libraries it brings, is not loaded for this one use.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;

// Listens at a path and hands on each short line a client sends.
class TLocalListener : public QObject {
    Q_OBJECT
public:
    explicit TLocalListener(QObject *parent = nullptr);
    ~TLocalListener() override;

    // Listens at `path`, which must be free (see RemoveLocalSocket); only
    // the user can connect. False when the socket cannot be made there.
    bool Listen(const QString &path);
    // Stops listening and removes the socket; pending clients are dropped.
    void Close();
    bool IsListening() const { return m_fd >= 0; }

signals:
    // A client sent `line` (its line end removed). Each client is heard
    // for one line of at most MaxLine bytes and then let go; a client
    // that sends more before a line end is dropped unheard.
    void LineReceived(const QByteArray &line);

public:
    static constexpr int MaxLine = 64;

private:
    struct Client;
    void accept();
    void read(int fd);
    void drop(int fd);

    int m_fd = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, std::unique_ptr<Client>> m_clients;
};

// Whether something listens at `path`: a socket a process answers on (one
// whose process is gone refuses at once). Waits at most `timeoutMs`.
bool LocalSocketAnswers(const QString &path, int timeoutMs);
// Sends `data` to the listener at `path`; false when it cannot be reached,
// or the data cannot be handed over within `timeoutMs`.
bool SendToLocalSocket(const QString &path, const QByteArray &data, int timeoutMs);
// Removes whatever socket is left at `path`.
void RemoveLocalSocket(const QString &path);
