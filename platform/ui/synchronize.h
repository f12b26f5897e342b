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

}  // namespace kvt
