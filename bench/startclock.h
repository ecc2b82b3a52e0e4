#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Times whole programs from their start until their first top-level window
// is mapped on an X server, watched from outside: the programs are started
// as they are shipped and ended once their window shows. It uses the
// server of DISPLAY, or starts a private Xvfb when there is none.
//
// Each start finds what a user's session gives a program that starts after
// a normal exit: a session bus (DBUS_SESSION_BUS_ADDRESS, or a private
// dbus-daemon when there is none and one is installed) and an empty
// runtime folder of its own on a memory file system, as XDG_RUNTIME_DIR
// is. The programs are killed, so what they leave there (a lock, a socket)
// would otherwise make the next start take a crashed copy's path. The
// next start waits until the server has let go of the killed program's
// windows.
class TStartClock {
public:
    TStartClock();
    ~TStartClock();
    TStartClock(const TStartClock &) = delete;
    TStartClock &operator=(const TStartClock &) = delete;

    // Empty when ready, else why not (no server could be reached).
    QString Problem() const { return m_problem; }
    // Whether the programs have a session bus to talk to.
    bool HasSessionBus() const;

    // Milliseconds from starting `program` with `arguments` until a window
    // of its process is mapped; nothing when none is mapped within
    // `timeoutMs` or it cannot start. The program runs with `home` as its
    // HOME and user folders, and is killed afterwards.
    std::optional<double> TimeToWindow(const QString &program, const QStringList &arguments,
                                       const QString &home, int timeoutMs = 20000);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    QString m_problem;
};
