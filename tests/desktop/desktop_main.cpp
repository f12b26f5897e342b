// The test program of the real desktop: before the application exists it starts an
// X server with the screen that KVT_DESKTOP names ("1024x768", or "1280x1024,nowm"
// for one without a window manager; 1366x768 when unset) and openbox on it, and
// the program's windows go there through Qt's X11 platform, as on a user's desktop.
// The server takes a free display of KVT_DESKTOP_DISPLAYS ("200-299" when unset);
// where every one of them is taken, each test is skipped, saying so. First it clears
// what test programs that were killed left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/application.h"
#include "tests/desktop/desktop.h"
#include "tests/support/temp_folder.h"

namespace kvt::test {
namespace {
XSession* session = nullptr;
std::unique_ptr<XView> view;
}  // namespace
XSession& Desktop() { return *session; }

// Skips every test, saying why.
class SkipEveryTest : public testing::Environment {
public:
    explicit SkipEveryTest(std::string why) : why_(std::move(why)) {}
    void SetUp() override { GTEST_SKIP() << why_; }

private:
    std::string why_;
};
XView& X() { return *view; }
}  // namespace kvt::test

int main(int argc, char** argv) {
    using namespace kvt::test;
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no desktop.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    DesktopSpec spec;
    const char* asked = std::getenv("KVT_DESKTOP");
    if (asked && !ParseDesktopSpec(asked, spec)) {
        std::fprintf(stderr, "KVT_DESKTOP=%s: expected WxH or WxH,nowm\n", asked);
        return 2;
    }
    DisplayRange displays;
    const char* range = std::getenv(kDisplayRangeVariable);
    if (range && !ParseDisplayRange(range, displays)) {
        std::fprintf(stderr, "%s=%s: expected first-last\n", kDisplayRangeVariable, range);
        return 2;
    }
    // Their test folders now, their desktops as this one starts.
    RemoveEndedOwnersFolders("test");
    XSession xsession;
    if (!xsession.Start(spec, displays)) {
        std::fprintf(stderr, "desktop: %s\n", xsession.error().c_str());
        if (!xsession.noFreeDisplay()) return 1;
        // No display to be had is the machine's state, not a fault of the program.
        testing::AddGlobalTestEnvironment(new SkipEveryTest(xsession.error()));
        return RUN_ALL_TESTS();
    }
    session = &xsession;
    view = std::make_unique<XView>(xsession.display());
    ::setenv("DISPLAY", xsession.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The screen's own size decides the layout, at one pixel per point.
    ::unsetenv("QT_SCALE_FACTOR");
    ::setenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0", 1);
    auto app = kvt::CreateApplication(argc, argv, "Velcarta");
    const int rc = RUN_ALL_TESTS();
    app.reset();
    view.reset();
    session = nullptr;
    return rc;
}
