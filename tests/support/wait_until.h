#pragma once
// Waiting in a test for what another thread, another process or the window system
// brings about: looks at the state until it holds, with a limit that only a step
// that never comes reaches. A test never waits a fixed time for what a step does:
// on a machine busy with other work a thread or a process may not run for seconds,
// and a pause long enough on an idle machine is too short there.
#include <chrono>
#include <functional>
#include <thread>

namespace kvt::test {

// How long a test waits for what a step brings about before it takes it as never
// coming: long enough for a machine busy with other work. A test that passes waits
// only as long as the step takes.
inline constexpr int kBusyMachineMs = 60000;

// Looks at done until it holds or ms have passed; done's last value. between runs
// before each look (the GUI thread's events, where the test's own thread has to run
// them for the step to come about).
inline bool WaitUntil(const std::function<bool()>& done, int ms = kBusyMachineMs,
                      const std::function<void()>& between = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        if (between) between();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace kvt::test
