// The waiting box: its place over the main window, the cancel flag and the
// self-cancel of its timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <functional>

#include "main/about_box.h"
#include "main/waiting_form.h"
#include "platform/ui/transparent_button.h"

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

// One box for every download: it shows the latest one still running. A download's
// end takes away its own show alone; when the download shown ends, the box comes
// back for the latest one still running, with its text, its Cancel and its
// self-close (the timer runs again for a download its caller gave one).
TEST(WaitingForm, ShowsTheLatestDownloadStillRunning) {
    QWidget main;
    TWaitingForm box(&main);
    int firstCancels = 0;
    box.CloseTimer.start();
    const WaitingBoxTicket first = box.ShowMsg("לאומי", [&firstCancels] { ++firstCancels; });
    box.CloseTimer.start();
    const WaitingBoxTicket second = box.ShowMsg("פועלים");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(box.Owner(), second);
    EXPECT_EQ(box.StaticText1->text().toStdString(), "פועלים");
    box.CloseFor(0);
    EXPECT_EQ(box.Owner(), second);

    box.CloseFor(second);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Owner(), first);
    EXPECT_EQ(box.StaticText1->text().toStdString(), "לאומי");
    EXPECT_TRUE(box.CloseTimer.isActive());
    box.CancelBut->OnClick();
    EXPECT_EQ(firstCancels, 1);
    EXPECT_EQ(WaitingBoxCancelled.load(), 0);
    EXPECT_TRUE(box.isVisible());  // until the download's end
    box.CloseFor(first);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.CloseTimer.isActive());
    EXPECT_EQ(box.Owner(), 0u);

    // An earlier download ends first: the box stays as it is for the latest.
    const WaitingBoxTicket third = box.ShowMsg("לאומי");
    box.CloseTimer.start();
    const WaitingBoxTicket fourth = box.ShowMsg("מבצע עדכון אירועים");
    box.CloseFor(third);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Owner(), fourth);
    EXPECT_EQ(box.StaticText1->text().toStdString(), "מבצע עדכון אירועים");
    EXPECT_TRUE(box.CloseTimer.isActive());
    box.CloseFor(third);  // twice: nothing
    EXPECT_EQ(box.Owner(), fourth);
    box.CloseFor(fourth);
    EXPECT_FALSE(box.isVisible());

    // Back for a download shown without a self-close: the timer stays off.
    const WaitingBoxTicket plain = box.ShowMsg("לאומי");
    box.CloseTimer.start();
    const WaitingBoxTicket timed = box.ShowMsg("פועלים");
    box.CloseFor(timed);
    EXPECT_EQ(box.Owner(), plain);
    EXPECT_FALSE(box.CloseTimer.isActive());
    box.CloseFor(plain);
    WaitingBoxCancelled = 0;
}

// Cancel, the self-cancel of the timer and closing the box end the download it
// shows for: by that download's own cancel when it brought one, without touching
// the flag other downloads poll; else by the flag (set by the two cancels).
TEST(WaitingForm, ADownloadsOwnCancelLeavesTheSharedFlag) {
    enum class Way { Button, Timer, Close };
    const struct {
        const char* name;
        Way way;
        bool ownCancel;
        int ownCancels;
        std::uint8_t flag;
    } cases[] = {
        {"button, own cancel", Way::Button, true, 1, 0}, {"timer, own cancel", Way::Timer, true, 1, 0},
        {"closed, own cancel", Way::Close, true, 1, 0},  {"button, shared flag", Way::Button, false, 0, 1},
        {"timer, shared flag", Way::Timer, false, 0, 1}, {"closed, shared flag", Way::Close, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        TWaitingForm box(&main);
        int cancels = 0;
        box.ShowMsg("x", c.ownCancel ? std::function<void()>([&cancels] { ++cancels; }) : nullptr);
        switch (c.way) {
            case Way::Button: box.CancelBut->OnClick(); break;
            case Way::Timer: box.CloseTimerTimer(); break;
            case Way::Close: box.close(); break;
        }
        EXPECT_EQ(cancels, c.ownCancels);
        EXPECT_EQ(WaitingBoxCancelled.load(), c.flag);
        WaitingBoxCancelled = 0;
    }
}

// The shared flag belongs to the downloads without a cancel of their own: a show
// with its own leaves it as another download's Cancel set it.
TEST(WaitingForm, AShowWithItsOwnCancelLeavesTheSharedFlag) {
    QWidget main;
    TWaitingForm box(&main);
    WaitingBoxCancelled = 1;
    box.ShowMsg("לאומי", [] {});
    EXPECT_EQ(WaitingBoxCancelled.load(), 1);
    box.ShowMsg("מבצע עדכון אירועים");
    EXPECT_EQ(WaitingBoxCancelled.load(), 0);
    box.hide();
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
