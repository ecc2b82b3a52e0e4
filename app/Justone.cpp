#include "app/Justone.h"

#include "platform/LocalSocket.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {

// What a later copy sends, as one line.
const QByteArray activateMessage = "activate";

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
    if (LocalSocketAnswers(server, 1000)) {
        // A running copy whose lock went missing: it stays the one.
        m_lock->unlock();
        m_another = true;
        return;
    }
    // Whatever socket is left there belongs to a copy that is gone.
    RemoveLocalSocket(server);
    m_server = new TLocalListener(this);
    if (!m_server->Listen(server))
        qWarning("Single-instance socket unavailable: %s", qPrintable(server));
    connect(m_server, &TLocalListener::LineReceived, this, &TJustOne::onRequest);
}

TJustOne::~TJustOne()
{
    if (m_server)
        m_server->Close();
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

bool TJustOne::ActivateRunningInstance(int timeoutMs)
{
    if (!m_another)
        return false;
    return SendToLocalSocket(ServerName(m_name), activateMessage + '\n', timeoutMs);
}

void TJustOne::onRequest(const QByteArray &line)
{
    // Only the one known request is acted on (the listener takes short
    // lines only).
    if (line != activateMessage)
        return;
    bringToFront();
    emit ActivationRequested();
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
