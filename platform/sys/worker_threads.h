#pragma once
// The threads of one-shot workers that end on their own: each runs its body and is
// joined once it has ended (at the owner's next start or wait), so that no thread
// object is joined while its body may still wait for the thread that joins it. A
// thread still running when the set is destroyed (the program ends) is detached and
// ends with the process.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kvt {

class WorkerThreads {
public:
    // onEnded runs on each thread once its body has returned and it counts as ended
    // (a waiter for Idle is woken through it).
    explicit WorkerThreads(std::function<void()> onEnded = {}) : onEnded_(std::move(onEnded)) {}
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs body on a new thread; the thread counts as ended once body returns.
    void Start(std::function<void()> body);
    // Joins the threads that have ended; with all set, every thread (waiting for it).
    void Reap(bool all = false);
    // True when no thread still runs its body.
    bool Idle() const;
    // Leaves the threads to end with the process.
    void DetachAll();

private:
    struct Running {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Finished;
    };
    std::function<void()> onEnded_;
    mutable std::mutex mutex_;
    std::vector<Running> threads_;
};

}  // namespace kvt
