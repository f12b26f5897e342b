#pragma once
// What the walks of the chart, technical-tools, comparison and real-time windows
// share: the main window at its full size, the addresses handed to the browser, and
// the child windows a walk opened closed again.
#include <QApplication>
#include <QMdiArea>
#include <string>
#include <vector>

#include "platform/sys/launch.h"
#include "tests/main/walk_fixture.h"

namespace kvt::test {

class WindowWalk : public WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        // Shown, the main window takes the size it keeps in its settings; the walk
        // works in the full size.
        form->resize(1600, 1000);
        QApplication::processEvents();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            if (argv.size() > 1) opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        StartDetachedOverride = nullptr;
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        WalkFixture::TearDown();
    }

    // The addresses the browser was asked to open, oldest first.
    std::vector<std::string> opened;
};

}  // namespace kvt::test
