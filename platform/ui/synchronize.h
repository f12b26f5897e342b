#pragma once
// Hand-off from worker threads to the GUI thread.
#include <functional>

namespace kvt {

// True on the thread that runs the application's event loop.
bool IsGuiThread();
// Runs fn on the GUI thread and waits for it; runs it directly when already there.
void Synchronize(const std::function<void()>& fn);
// Queues fn to run on the GUI thread and returns at once.
void PostToGui(std::function<void()> fn);

// Waits until done() holds, at most timeoutMs; false when the time ran out. On the
// GUI thread its events run meanwhile (a worker may be handing work to it), and the
// wait sleeps until an event comes, so a worker that changes what done() reads
// without an event of its own calls WakeWaiters after the change.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
// Wakes every WaitUntil to test its condition again.
void WakeWaiters();

}  // namespace kvt
