#include "platform/ui/background_task.h"

#include <QCoreApplication>
#include <QObject>

#include "platform/ui/synchronize.h"

namespace kvt {

BackgroundTask::~BackgroundTask() {
    state_->cancel = true;
    if (thread_.joinable()) thread_.join();
}

bool BackgroundTask::Busy() const { return state_->busy.load(); }

void BackgroundTask::Start(QObject* owner, std::function<void(const std::atomic<bool>& cancel)> work,
                           std::function<void()> done) {
    if (thread_.joinable()) thread_.join();
    // A fresh state: a completion still queued from an earlier task clears only its own.
    state_ = std::make_shared<State>();
    state_->busy = true;
    std::shared_ptr<State> state = state_;
    QPointer<QObject> guard(owner);
    thread_ = std::thread([state, guard, work = std::move(work), done = std::move(done)] {
        work(state->cancel);
        PostToGui([state, guard, done] {
            state->busy = false;
            if (guard && done) done();
        });
    });
}

void BackgroundTask::Cancel() { state_->cancel = true; }

void BackgroundTask::Finish() {
    if (thread_.joinable()) thread_.join();
    QCoreApplication::sendPostedEvents();
}

}  // namespace kvt
