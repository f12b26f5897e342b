// Test main for executables that create widgets: one QApplication, offscreen
// unless a platform was chosen, that paints texts as the program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/closed_box_wheel.h"
#include "platform/ui/display_text.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvt::InstallDisplayStyle();
    kvt::InstallClosedBoxWheelRule();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
