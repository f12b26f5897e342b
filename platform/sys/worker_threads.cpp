#include "platform/sys/worker_threads.h"

namespace kvt {

WorkerThreads::~WorkerThreads() { DetachAll(); }

void WorkerThreads::Start(std::function<void()> body) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Started and listed under the lock, so that Idle never misses a thread just started.
    std::lock_guard lock(mutex_);
    threads_.reserve(threads_.size() + 1);  // the push below cannot throw with a thread in hand
    std::thread thread([body = std::move(body), finished, onEnded = onEnded_] {
        body();
        finished->store(true);
        if (onEnded) onEnded();
    });
    threads_.push_back({std::move(thread), std::move(finished)});
}

void WorkerThreads::Reap(bool all) {
    std::vector<Running> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (all || it->Finished->load()) {
                ended.push_back(std::move(*it));
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& r : ended)
        if (r.Thread.joinable()) r.Thread.join();
}

bool WorkerThreads::Idle() const {
    std::lock_guard lock(mutex_);
    for (const auto& r : threads_)
        if (!r.Finished->load()) return false;
    return true;
}

void WorkerThreads::DetachAll() {
    std::lock_guard lock(mutex_);
    for (auto& r : threads_)
        if (r.Thread.joinable()) r.Thread.detach();
    threads_.clear();
}

}  // namespace kvt
