#include "platform/ui/background_task.h"

#include <QCoreApplication>
#include <QObject>
#include <condition_variable>
#include <mutex>

#include "platform/sys/worker_threads.h"
#include "platform/ui/synchronize.h"

namespace kvt {

struct BackgroundTask::State {
    std::atomic<bool> busy{false};
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool workEnded = false;
};

namespace {

// Every task's thread: joined once it has ended, so that a task never waits for
// its thread on the GUI thread.
WorkerThreads& TaskThreads() {
    static WorkerThreads threads{WakeWaiters};
    return threads;
}

}  // namespace

BackgroundTask::~BackgroundTask() {
    if (state_) state_->cancel = true;
}

bool BackgroundTask::Busy() const { return state_ && state_->busy.load(); }

void BackgroundTask::Start(QObject* owner, std::function<void(const std::atomic<bool>& cancel)> work,
                           std::function<void()> done) {
    TaskThreads().Reap();
    // A fresh state: a completion still queued from an earlier task clears only its own.
    state_ = std::make_shared<State>();
    state_->busy = true;
    std::shared_ptr<State> state = state_;
    QPointer<QObject> guard(owner);
    TaskThreads().Start([state, guard, work = std::move(work), done = std::move(done)]() mutable {
        work(state->cancel);
        // What the work held goes with the thread; the completion goes to the GUI thread.
        work = nullptr;
        PostToGui([state, guard, done = std::move(done)] {
            state->busy = false;
            if (guard && done) done();
        });
        {
            const std::lock_guard lock(state->mutex);
            state->workEnded = true;
        }
        state->ended.notify_all();
    });
}

void BackgroundTask::Cancel() {
    if (state_) state_->cancel = true;
}

void BackgroundTask::WaitForWork() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [this] { return state_->workEnded; });
}

void BackgroundTask::Finish() {
    WaitForWork();
    QCoreApplication::sendPostedEvents();
}

void BackgroundTask::CancelAndWait() {
    Cancel();
    WaitForWork();
}

bool BackgroundTask::AllWorkEnded() { return TaskThreads().Idle(); }

void BackgroundTask::Shutdown(int timeoutMs) {
    if (WaitUntil([] { return TaskThreads().Idle(); }, timeoutMs)) {
        TaskThreads().Reap(true);
        return;
    }
    TaskThreads().DetachAll();
}

}  // namespace kvt
