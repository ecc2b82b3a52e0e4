#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLockFile;
class TLocalListener;
class QWidget;

// The single-instance guard: one running copy of the program per user.
//
// The first copy holds a lock file named after the executable's file name
// and listens on a local socket of the same name, both in the user's
// runtime folder. A later copy finds the lock taken, asks the running copy
// over the socket to bring its window to the front, and quits before it
// opens a window. A socket that a running copy answers on is never taken
// over (a copy whose lock file was removed still counts as running); a
// lock or socket left behind by a copy that is gone is.
class TJustOne : public QObject
{
    Q_OBJECT
public:
    // instanceName: the name of the lock and the socket; by default the
    // executable's file name.
    explicit TJustOne(const QString &instanceName = QString(), QObject *parent = nullptr);
    ~TJustOne() override;

    QString InstanceName() const { return m_name; }
    // True when another copy holds the lock.
    bool AnotherInstance() const { return m_another; }
    // In a later copy: asks the running copy to come to the front; false
    // when it could not be reached in time.
    bool ActivateRunningInstance(int timeoutMs = 2000);
    // In the first copy: the window that comes to the front (restored when
    // minimised) when a later copy starts; a modal dialog open over it
    // comes forward above it and takes the focus.
    void SetMainWindow(QWidget *window) { m_window = window; }

    // Where the lock and the socket of a name live: one per-user folder.
    static QString InstanceFolder();
    static QString LockFilePath(const QString &instanceName);
    static QString ServerName(const QString &instanceName);

signals:
    // A later copy asked this one to come to the front.
    void ActivationRequested();

private:
    void onRequest(const QByteArray &line);
    void bringToFront();

    QString m_name;
    bool m_another = false;
    std::unique_ptr<QLockFile> m_lock;
    TLocalListener *m_server = nullptr;
    QPointer<QWidget> m_window;
};

// For the program entry, before the main window is created: creates the
// program's guard once. Returns nullptr when another copy runs (it has been
// asked to come to the front; the caller returns from main at once);
// otherwise the guard, to be given the main window with SetMainWindow.
TJustOne *CheckPreviousInstance();
