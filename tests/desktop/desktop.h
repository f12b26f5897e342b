#pragma once
// What every test on the real desktop shares: the X session the program's main
// started (tests/desktop/desktop_main.cpp), the test's own view of it, and waiting
// while the program's event loop runs. A test waits for what it judges, with a
// deadline, never for a fixed time: on a busy machine the window manager and the
// program's painting may lag by seconds.
#include <QApplication>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/desktop/x_session.h"
#include "tests/desktop/x_view.h"

namespace kvt::test {

// The session of this test program, started before the QApplication.
XSession& Desktop();
// The test's own connection to it.
XView& X();

// Runs the program's events until cond holds or ms have passed; cond's last value.
inline bool WaitFor(const std::function<bool()>& cond, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        X().sync();
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the program's events for ms, looking at cond all the while: true when it
// held at every look. For what must stay so for a stated time (a window that
// stays shown); false at the first look where it does not.
inline bool HoldsFor(const std::function<bool()>& cond, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        X().sync();
        if (!cond()) return false;
        if (std::chrono::steady_clock::now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the program's events for ms. Only where the passing of time is itself the
// step (a user's hand held still); what a step brings about is waited for with
// WaitFor.
inline void Pause(int ms) {
    WaitFor([] { return false; }, ms);
}

}  // namespace kvt::test
