#pragma once
// One piece of a window's work off the GUI thread (a download the window waits
// for), so that the window never freezes: the work runs on a thread of its own
// with a cancel flag, and its completion runs afterwards on the GUI thread, unless
// the window that started it has gone. One task runs at a time; the owner refuses
// or queues nothing itself, it asks Busy().
//
// The task belongs to its window: destroying it cancels the work and waits for
// its thread.
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace kvt {

class BackgroundTask {
public:
    BackgroundTask() = default;
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // True from Start until the completion has run (or was dropped with its window).
    bool Busy() const;
    // Runs work(cancel) on a new thread, then done() on the GUI thread while owner
    // exists. Waits first for a finished thread of an earlier task.
    void Start(QObject* owner, std::function<void(const std::atomic<bool>& cancel)> work, std::function<void()> done);
    // Asks the running work to stop (its transfers end at once).
    void Cancel();
    // Waits for the running work and runs its completion now (closing, tests). GUI thread.
    void Finish();

private:
    struct State {
        std::atomic<bool> busy{false};
        std::atomic<bool> cancel{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

}  // namespace kvt
