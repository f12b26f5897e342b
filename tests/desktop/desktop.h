#pragma once
// What every test on the real desktop shares: the X session the program's main
// started (tests/desktop/desktop_main.cpp), the test's own view of it, and waiting
// while the program's event loop runs. A test waits for what it judges, with a
// deadline (kBusyMachineMs), never for a fixed time: on a busy machine the window
// manager and the program's painting may lag by seconds.
#include <QApplication>
#include <functional>

#include "tests/desktop/x_session.h"
#include "tests/desktop/x_view.h"
#include "tests/support/wait_until.h"

namespace kvt::test {

// The session of this test program, started before the QApplication.
XSession& Desktop();
// The test's own connection to it.
XView& X();

// Runs the program's events until cond holds or ms have passed; cond's last value.
inline bool WaitFor(const std::function<bool()>& cond, int ms = kBusyMachineMs) {
    return WaitUntil(cond, ms, [] {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        X().sync();
    });
}

// The desktop and the program have caught up with every step so far: the window
// manager has carried out what the test and the program asked of it, and the
// program has run the events the window system sent it meanwhile. What a step must
// not bring about (a window coming back, a chart's indicators changing) is judged
// then, once the program has done what the step set off: by the order of events,
// not after a time. False when the manager did not answer within ms.
inline bool CaughtUp(int ms = kBusyMachineMs) {
    QGuiApplication::sync();
    X().sync();
    const bool answered = X().managerRoundTrip(ms);
    QGuiApplication::sync();
    return answered;
}

// Runs the program's events for ms. Only where the passing of time is itself the
// step (a user's hand held still); what a step brings about is waited for with
// WaitFor.
inline void Pause(int ms) {
    WaitFor([] { return false; }, ms);
}

}  // namespace kvt::test
