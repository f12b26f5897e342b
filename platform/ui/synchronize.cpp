/*
 * Passes work to the GUI thread through Qt's event queue and lets a thread wait for a condition. A
 * waiter on the GUI thread sleeps in event processing, a waiter elsewhere on a condition variable,
 * so WakeWaiters serves both: it raises a shared count and posts an empty event.
 */
#include "platform/ui/synchronize.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvt {

bool IsGuiThread() {
    auto* app = QCoreApplication::instance();
    // Without an application object every thread counts as the GUI thread, so Synchronize runs fn
    // in place.
    return !app || QThread::currentThread() == app->thread();
}

void Synchronize(const std::function<void()>& fn) {
    if (IsGuiThread()) {
        fn();
        return;
    }
    // Capturing fn by reference holds because the blocking call returns only after the lambda has
    // run.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

void PostToGui(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

namespace {

struct Wakes {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t count = 0;

    static Wakes& get() {
        static Wakes wakes;
        return wakes;
    }
};

}  // namespace

void WakeWaiters() {
    Wakes& w = Wakes::get();
    {
        std::lock_guard lock(w.mutex);
        ++w.count;
    }
    w.changed.notify_all();
    if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs);
    if (QCoreApplication::instance() && IsGuiThread()) {
        // The timer's event ends the last wait at the deadline.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(timeoutMs < 0 ? 0 : timeoutMs);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    Wakes& w = Wakes::get();
    std::unique_lock lock(w.mutex);
    for (;;) {
        // The count is read before done() runs unlocked, so a wake that arrives during the test
        // makes the wait's predicate true at once instead of being lost.
        const std::uint64_t seen = w.count;
        lock.unlock();
        const bool ended = done();
        lock.lock();
        if (ended) return true;
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (!w.changed.wait_for(lock, left, [&] { return w.count != seen; })) {
            lock.unlock();
            return done();
        }
    }
}

}  // namespace kvt
