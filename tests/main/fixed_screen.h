#pragma once
// A test that needs a screen of a given size. Qt's offscreen platform takes its
// screens from a configuration file named in the platform's argument
// ("offscreen:configfile=<file>") when the application starts, and a screen does not
// change size afterwards; so a test that finds another screen runs itself again in
// a child process of the same test program, under a screen of that size, and
// reports the child's result as its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <string>

#include "tests/support/temp_folder.h"

namespace kvt::test {

// Whether the windows of their own get a frame from a window manager, or stand
// bare on the screen as without one.
enum class WindowFrames { Managed, Bare };

// True when the primary screen is width x height (with its windows framed as
// asked): the caller goes on with its test. Otherwise the current test runs in a
// child under such a screen; its output is passed on, a failure of the child fails
// the test, and false tells the caller to stop.
inline bool OnScreenOfSize(int width, int height, WindowFrames frames = WindowFrames::Managed) {
    const bool framed = frames == WindowFrames::Managed;
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + (framed ? "" : " bare");
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen of a real display (Xvfb) is taken as it is, with or without a manager.
    const bool offscreen = QGuiApplication::platformName() == "offscreen";
    if (screen && screen->geometry().size() == QSize(width, height) &&
        (!offscreen || qEnvironmentVariable("KVT_FIXED_SCREEN").toStdString() == size || framed))
        return true;
    // A child that did not get its screen says so instead of starting another child.
    if (qEnvironmentVariable("KVT_FIXED_SCREEN").toStdString() == size) {
        ADD_FAILURE() << "the offscreen platform did not take the screen " << size;
        return false;
    }
    TempFolder folder;
    folder.write("screen.json", std::string("{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": ") +
                                    (framed ? "true" : "false") + ", "
                                "\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " +
                                    std::to_string(width) + ", \"height\": " + std::to_string(height) +
                                    ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + folder.file("screen.json")));
    environment.insert("KVT_FIXED_SCREEN", QString::fromStdString(size));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name())});
    const bool ended = child.waitForFinished(-1);
    const std::string output = child.readAll().toStdString();
    std::printf("---- under a screen of %s ----\n%s---- end of %s ----\n", size.c_str(), output.c_str(), size.c_str());
    const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    EXPECT_TRUE(passed) << "the test failed under a screen of " << size << " (its output is above)";
    // The child ran no test at all when the filter matched none.
    if (passed) {
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << "the child ran no test";
    }
    return false;
}

}  // namespace kvt::test
