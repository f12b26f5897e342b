// The waiting box: its place over the main window, the cancel flag and the
// self-cancel of its timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>

#include "main/about_box.h"
#include "main/waiting_form.h"

namespace kvt {
namespace {

TEST(WaitingForm, ShowsCentredOnTheMainWindowWithTheText) {
    const struct {
        int w, h, left, top;
    } cases[] = {
        {1000, 700, 385, 298},
        {1890, 1020, 830, 458},
        {200, 80, -15, -12},  // a main window smaller than the box: signed division
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        QWidget main;
        main.resize(c.w, c.h);
        TWaitingForm box(&main);
        WaitingBoxCancelled = 1;
        box.ShowMsg("טבע");
        EXPECT_EQ(box.pos(), QPoint(c.left, c.top));
        EXPECT_EQ(box.StaticText1->text().toStdString(), "טבע");
        EXPECT_EQ(WaitingBoxCancelled.load(), 0);  // each show clears the cancel flag
        EXPECT_TRUE(box.isVisible());
        box.hide();
    }
}

TEST(WaitingForm, CancelSetsTheFlagAndTheBoxStays) {
    QWidget main;
    main.resize(800, 600);
    TWaitingForm box(&main);
    box.ShowMsg("x");
    box.CancelButClick();
    EXPECT_EQ(WaitingBoxCancelled.load(), 1);
    EXPECT_TRUE(box.isVisible());  // the download's completion closes it
}

TEST(WaitingForm, TimerCancelsTheTransferAndStops) {
    QWidget main;
    TWaitingForm box(&main);
    EXPECT_EQ(box.CloseTimer.interval(), 25000);
    EXPECT_FALSE(box.CloseTimer.isActive());  // the caller starts it
    box.CloseTimer.setInterval(10);            // a short timer stands in for 25 seconds
    box.CloseTimer.start();
    box.ShowMsg("x");
    QElapsedTimer waited;
    waited.start();
    while (WaitingBoxCancelled.load() == 0 && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(WaitingBoxCancelled.load(), 1);
    EXPECT_FALSE(box.CloseTimer.isActive());
}

TEST(WaitingForm, ClosingStopsTheTimer) {
    QWidget main;
    TWaitingForm box(&main);
    box.CloseTimer.start();
    box.ShowMsg("x");
    box.close();
    EXPECT_FALSE(box.CloseTimer.isActive());
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, ShowsNameVersionAndDate) {
    TAboutBox about;
    const std::string name = about.ProductName->text().toStdString();
    EXPECT_NE(name.find("Velcarta"), std::string::npos);
    EXPECT_NE(name.find(" - "), std::string::npos);
    EXPECT_NE(name.find("ולקרטה"), std::string::npos);
    EXPECT_EQ(about.Version->text().toStdString(), "6.12");
    EXPECT_EQ(about.Label1->text().toStdString(), "Apr 2024");
    EXPECT_EQ(about.windowTitle().toStdString(), "About");
}

// Escape closes the box, as it closes every dialog; other keys leave it open.
TEST(AboutBox, EscapeClosesIt) {
    TAboutBox about;
    about.show();
    QApplication::processEvents();
    const auto press = [&about](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&about, &event);
    };
    press(Qt::Key_A);
    EXPECT_TRUE(about.isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace kvt
