#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Times whole programs from their start until their first top-level window
// is mapped on an X server, watched from outside: the programs are started
// as they are shipped and ended once their window shows. It uses the
// server of DISPLAY, or starts a private Xvfb when there is none.
class TStartClock {
public:
    TStartClock();
    ~TStartClock();
    TStartClock(const TStartClock &) = delete;
    TStartClock &operator=(const TStartClock &) = delete;

    // Empty when ready, else why not (no server could be reached).
    QString Problem() const { return m_problem; }

    // Milliseconds from starting `program` until a window of its process
    // is mapped; nothing when none is mapped within `timeoutMs` or it
    // cannot start. The program runs with `home` as its HOME and user
    // folders, and is killed afterwards.
    std::optional<double> TimeToWindow(const QString &program, const QString &home,
                                       int timeoutMs = 20000);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    QString m_problem;
};
