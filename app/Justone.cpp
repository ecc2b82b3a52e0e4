#include "app/Justone.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QByteArray activateMessage = "activate\n";

QString defaultInstanceName()
{
    QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString name = QFileInfo(exe).fileName();
    return name.isEmpty() ? QStringLiteral("Datewright") : name;
}

} // namespace

QString TJustOne::InstanceFolder()
{
    // The user's runtime folder (Qt makes a private one when the session
    // names none): one place for the lock and the socket, so a copy that
    // finds the one also finds the other.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString TJustOne::LockFilePath(const QString &instanceName)
{
    return QDir(InstanceFolder()).filePath(instanceName + QStringLiteral(".lock"));
}

QString TJustOne::ServerName(const QString &instanceName)
{
    return QDir(InstanceFolder()).filePath(instanceName + QStringLiteral(".socket"));
}

namespace {

// Whether a running copy answers on the socket.
bool socketAnswers(const QString &server)
{
    QLocalSocket probe;
    probe.connectToServer(server);
    const bool live = probe.waitForConnected(1000);
    probe.abort();
    return live;
}

} // namespace

TJustOne::TJustOne(const QString &instanceName, QObject *parent)
    : QObject(parent), m_name(instanceName.isEmpty() ? defaultInstanceName() : instanceName)
{
    m_lock = std::make_unique<QLockFile>(LockFilePath(m_name));
    // Never take a live copy's lock for old; a dead copy's lock is taken
    // over whatever its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_another = m_lock->error() == QLockFile::LockFailedError;
        if (!m_another) {
            // The lock cannot be made at all (no runtime folder): run
            // unguarded rather than not at all.
            qWarning("Single-instance lock unavailable: %s", qPrintable(LockFilePath(m_name)));
        }
        return;
    }
    const QString server = ServerName(m_name);
    // Asked before listening: listening on a name replaces its socket.
    if (socketAnswers(server)) {
        // A running copy whose lock went missing: it stays the one.
        m_lock->unlock();
        m_another = true;
        return;
    }
    // Whatever socket is left there belongs to a copy that is gone.
    QLocalServer::removeServer(server);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(server))
        qWarning("Single-instance socket unavailable: %s", qPrintable(server));
    connect(m_server, &QLocalServer::newConnection, this, &TJustOne::onNewConnection);
}

TJustOne::~TJustOne()
{
    if (m_server)
        m_server->close();
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

bool TJustOne::ActivateRunningInstance(int timeoutMs)
{
    if (!m_another)
        return false;
    QLocalSocket socket;
    socket.connectToServer(ServerName(m_name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(activateMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void TJustOne::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto handle = [this, socket] {
            // Only a short, known request is acted on.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == activateMessage) {
                bringToFront();
                emit ActivationRequested();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
            handle();
    }
}

void TJustOne::bringToFront()
{
    QWidget *w = m_window.data();
    if (!w)
        return;
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    // The window that has the user's attention comes forward: a dialog or
    // message box open over the main window, else the main window. Without
    // a window manager nothing keeps a dialog above its window, so it is
    // raised after the main window.
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = w;
    front->raise();
    front->activateWindow();
}

TJustOne *CheckPreviousInstance()
{
    static TJustOne *guard = nullptr;
    if (!guard)
        guard = new TJustOne(QString(), QCoreApplication::instance());
    if (guard->AnotherInstance()) {
        guard->ActivateRunningInstance();
        return nullptr;
    }
    return guard;
}
