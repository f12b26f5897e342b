#pragma once
// One piece of a window's work off the GUI thread (a download the window waits
// for), so that the window never freezes: the work runs on a thread of its own
// with a cancel flag, and its completion runs afterwards on the GUI thread, unless
// the window that started it has gone. One task runs at a time; the owner refuses
// or queues nothing itself, it asks Busy().
//
// The task belongs to its window, but its thread does not: destroying the task
// cancels the work and lets its thread end on its own, so that a window closed
// while its transfer waits goes at once (the transfer ends on the cancel within
// its poll; what the work does after it, an unpack or a hand-off to the GUI
// thread, no close waits for). The work therefore takes everything it touches by
// value (the window's request, copies of the hooks) or by shared ownership; what
// it reaches besides lives as long as the program. A work that touches its owner
// is waited for with CancelAndWait before the owner goes. The program waits for
// the threads let go at its end (Shutdown).
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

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
    // exists.
    void Start(QObject* owner, std::function<void(const std::atomic<bool>& cancel)> work, std::function<void()> done);
    // Asks the running work to stop (its transfers end at once).
    void Cancel();
    // Waits for the running work and runs its completion now (tests). GUI thread.
    void Finish();
    // Cancels the running work and waits for it, without its completion: for an
    // owner whose work touches the owner itself, before the owner goes.
    void CancelAndWait();

    // True when no task's work still runs, its owner's or one let go (tests).
    static bool AllWorkEnded();
    // At the program's end, once its windows have gone: waits up to timeoutMs for
    // the work let go to end (each was cancelled with its task); what still runs then
    // ends with the process. GUI thread.
    static void Shutdown(int timeoutMs);

private:
    struct State;
    void WaitForWork() const;
    std::shared_ptr<State> state_;
};

}  // namespace kvt
