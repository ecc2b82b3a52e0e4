#include "framework/TickCount.h"

#include <QElapsedTimer>

namespace {
std::function<int64_t()> &source()
{
    static std::function<int64_t()> fn;
    return fn;
}
} // namespace

void SetTickCountSource(std::function<int64_t()> fn)
{
    source() = std::move(fn);
}

int64_t GetTickCount()
{
    if (source())
        return source()();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Offset so that the first reading is never the "no tick" value 0.
    return timer.elapsed() + 1000;
}
