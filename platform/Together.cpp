#include "platform/Together.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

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
        std::unique_lock lock(m_lock);
        m_workersDone.wait(lock, [this] { return m_workers == 0; });
        if (m_failure)
            std::rethrow_exception(m_failure);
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

void RunTogether(const std::vector<std::function<void()>> &works)
{
    if (works.size() < 2 || !QCoreApplication::instance()) {
        for (const auto &work : works)
            work();
        return;
    }
    TWorkQueue queue(works);
    QThreadPool &threads = pool();
    const size_t workers = std::min(works.size(), size_t(threads.maxThreadCount()));
    for (size_t i = 0; i < workers; ++i) {
        queue.WorkerStarts();
        threads.start([&queue] {
            queue.Take();
            queue.WorkerEnds();
        });
    }
    queue.Finish();
}
