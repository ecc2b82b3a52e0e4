#include "platform/Together.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>

namespace {

// The threads stay: each keeps what it loaded for drawing (fonts, their
// glyphs), which the next time is needed again. They go with the
// application, before its fonts do.
QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(-1);
        qAddPostRoutine([] { delete threads; });
        return p;
    }();
    return *threads;
}

// The works of one call, taken one at a time by whichever thread is free.
class TWorkQueue {
public:
    explicit TWorkQueue(const std::vector<std::function<void()>> &works) : m_works(works) {}

    // Runs works until none is left.
    void Take()
    {
        for (;;) {
            size_t i;
            {
                const std::lock_guard lock(m_lock);
                if (m_next == m_works.size())
                    return;
                i = m_next++;
            }
            try {
                m_works[i]();
            } catch (...) {
                const std::lock_guard lock(m_lock);
                if (!m_failure)
                    m_failure = std::current_exception();
            }
        }
    }
    void WorkerStarts()
    {
        const std::lock_guard lock(m_lock);
        ++m_workers;
    }
    void WorkerEnds()
    {
        const std::lock_guard lock(m_lock);
        if (--m_workers == 0)
            m_workersDone.notify_all();
    }
    // Waits for the threads, then throws what a work threw.
    void Finish()
    {
        Finish(std::nothrow);
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
    void Finish(std::nothrow_t)
    {
        std::unique_lock lock(m_lock);
        m_workersDone.wait(lock, [this] { return m_workers == 0; });
    }

private:
    const std::vector<std::function<void()>> &m_works;
    std::mutex m_lock;
    std::condition_variable m_workersDone;
    size_t m_next = 0;
    int m_workers = 0;
    std::exception_ptr m_failure;
};

} // namespace

void RunTogether(const std::vector<std::function<void()>> &aside, const std::vector<std::function<void()>> &here)
{
    TWorkQueue queue(aside), own(here);
    if (aside.size() < 2 || !QCoreApplication::instance()) {
        queue.Take();
        own.Take();
        own.Finish();
        queue.Finish();
        return;
    }
    QThreadPool &threads = pool();
    const size_t workers = std::min(aside.size(), size_t(threads.maxThreadCount()));
    for (size_t i = 0; i < workers; ++i) {
        queue.WorkerStarts();
        threads.start([&queue] {
            queue.Take();
            queue.WorkerEnds();
        });
    }
    own.Take();
    // The kept threads' works are waited for even when one of these failed.
    try {
        own.Finish();
    } catch (...) {
        queue.Finish(std::nothrow);
        throw;
    }
    queue.Finish();
}
