#pragma once
// The base of the tests that open windows: its teardown closes every top-level
// window the test opened and left visible, as the user would, and delivers the
// deletions they queued, so that the background tasks those windows started
// (downloads behind a report, a chart's fetch) are cancelled, and waits for their
// work to end before the test's data folder and program-wide values are put back.
// A window's task is cancelled when the window goes, and its work then ends on its
// own (platform/ui/background_task.h).
//
// A fixture that derives from it calls WindowTest::TearDown() last in its own
// TearDown, after it has destroyed the windows it owns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/ui/background_task.h"
#include "tests/support/wait_until.h"

namespace kvt::test {

// Closes the top-level windows that were not there when it was made.
class OpenedWindows {
public:
    OpenedWindows() {
        for (QWidget* w : QApplication::topLevelWidgets()) before_.emplace_back(w);
    }

    // Closes every visible top-level window opened since, then delivers the
    // deletions queued by the closing (twice: a window deleted may queue another).
    void CloseAll() {
        std::vector<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !WasThere(w)) opened.emplace_back(w);
        for (const QPointer<QWidget>& w : opened)
            if (w) w->close();
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(WaitUntil([] { return BackgroundTask::AllWorkEnded(); }, kBusyMachineMs,
                              [] { QApplication::processEvents(); }))
            << "a closed window's work still runs";
        QApplication::processEvents();
    }

private:
    bool WasThere(QWidget* w) const {
        for (const QPointer<QWidget>& b : before_)
            if (b == w) return true;
        return false;
    }

    std::vector<QPointer<QWidget>> before_;
};

class WindowTest : public testing::Test {
protected:
    void TearDown() override { windows_.CloseAll(); }
    // Runs the queued events and the deletions of the windows closed meanwhile.
    static void Flush() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    OpenedWindows windows_;
};

}  // namespace kvt::test
