// The waiting box: its place over the main window, the download's own cancel told
// why it runs (the trader's Cancel, the box's own close after its span), and the
// ways the trader cancels by the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "main/about_box.h"
#include "main/waiting_form.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/keyboard.h"
#include "tests/support/wait_until.h"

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
        box.ShowMsg("טבע");
        EXPECT_EQ(box.pos(), QPoint(c.left, c.top));
        EXPECT_EQ(box.StaticText1->text().toStdString(), "טבע");
        EXPECT_TRUE(box.isVisible());
        box.hide();
    }
}

// The trader's Cancel and the box's own close after its span (a short timer stands
// in for 25 seconds) each end the download once, telling it which; the box stays
// until the download's completion closes it.
TEST(WaitingForm, CancelAndTheTimerTellTheDownloadWhyItEnds) {
    EXPECT_EQ(TWaitingForm(nullptr).CloseTimer.interval(), 25000);
    const struct {
        const char* name;
        bool timer;
        WaitBoxEnd told;
    } rows[] = {{"Cancel", false, WaitBoxEnd::Cancelled}, {"the timer", true, WaitBoxEnd::TimedOut}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget main;
        main.resize(800, 600);
        TWaitingForm box(&main);
        EXPECT_FALSE(box.CloseTimer.isActive());  // the caller starts it
        std::vector<WaitBoxEnd> told;
        if (r.timer) {
            box.CloseTimer.setInterval(10);
            box.CloseTimer.start();
        }
        box.ShowMsg("x", [&told](WaitBoxEnd end) { told.push_back(end); });
        if (r.timer) {
            EXPECT_TRUE(test::WaitUntil([&told] { return !told.empty(); }, test::kBusyMachineMs,
                                        [] { QApplication::processEvents(QEventLoop::AllEvents, 20); }));
        } else {
            box.CancelButClick();
        }
        EXPECT_EQ(told, std::vector<WaitBoxEnd>{r.told});
        EXPECT_FALSE(box.CloseTimer.isActive());
        EXPECT_TRUE(box.isVisible());
        box.CloseFor(box.Owner());
    }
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
    const WaitingBoxTicket first = box.ShowMsg("לאומי", [&firstCancels](WaitBoxEnd) { ++firstCancels; });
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
}

// Every way the wait ends cancels the download the box shows for, by the mouse and
// by the keys: Cancel, the box's own close (its title bar's button, Alt+F4), Escape
// on the box, and the keyboard that comes to the box landing on Cancel, a Tab stop
// that shows its focus (Tab keeps it there, the box's one stop) and clicks on Space
// and Return, each the trader's; and the timer's self-cancel, the box's own. The
// download's cancel runs once, told which; a show without one has nothing to cancel.
TEST(WaitingForm, EveryWayOfCancellingEndsTheDownload) {
    enum class Way { Button, Timer, Close, Escape, TabSpace, TabReturn };
    const struct {
        const char* name;
        Way way;
        WaitBoxEnd told;
    } ways[] = {
        {"button", Way::Button, WaitBoxEnd::Cancelled},     {"timer", Way::Timer, WaitBoxEnd::TimedOut},
        {"closed", Way::Close, WaitBoxEnd::Cancelled},      {"Escape", Way::Escape, WaitBoxEnd::Cancelled},
        {"Tab, Space", Way::TabSpace, WaitBoxEnd::Cancelled}, {"Tab, Return", Way::TabReturn, WaitBoxEnd::Cancelled},
    };
    for (const auto& w : ways) {
        for (const bool ownCancel : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (ownCancel ? ", own cancel" : ", no cancel"));
            QWidget main;
            main.resize(800, 600);
            TWaitingForm box(&main);
            std::vector<WaitBoxEnd> told;
            box.ShowMsg("x", ownCancel ? WaitBoxCancel([&told](WaitBoxEnd end) { told.push_back(end); }) : nullptr);
            EXPECT_TRUE(box.CancelBut->TabStop());
            switch (w.way) {
                case Way::Button: box.CancelBut->OnClick(); break;
                case Way::Timer: box.CloseTimerTimer(); break;
                case Way::Close: box.close(); break;
                case Way::Escape:
                case Way::TabSpace:
                case Way::TabReturn: {
                    ASSERT_TRUE(test::ActivateWindow(&box));
                    // The keyboard brought to the box lands on Cancel, which shows it.
                    EXPECT_EQ(QApplication::focusWidget(), box.CancelBut);
                    const QImage focused = box.CancelBut->grab().toImage();
                    box.CancelBut->clearFocus();
                    EXPECT_NE(box.CancelBut->grab().toImage(), focused) << "Cancel shows no focus";
                    box.CancelBut->setFocus(Qt::ActiveWindowFocusReason);
                    if (w.way == Way::Escape) {
                        test::PressKey(Qt::Key_Escape);
                        break;
                    }
                    test::PressKey(Qt::Key_Tab);
                    EXPECT_EQ(QApplication::focusWidget(), box.CancelBut);
                    test::PressKey(w.way == Way::TabSpace ? Qt::Key_Space : Qt::Key_Return);
                    break;
                }
            }
            EXPECT_EQ(told, ownCancel ? std::vector<WaitBoxEnd>{w.told} : std::vector<WaitBoxEnd>{});
            // Only the box's own close takes it away at once; after a cancel it
            // stays until the download's completion closes it.
            EXPECT_EQ(box.isVisible(), w.way != Way::Close);
            box.CloseFor(box.Owner());
        }
    }
}

// Keys other than the cancelling ones leave the download running: a letter, and
// Escape with a modifier (another key).
TEST(WaitingForm, OtherKeysCancelNothing) {
    QWidget main;
    TWaitingForm box(&main);
    int cancels = 0;
    box.ShowMsg("x", [&cancels](WaitBoxEnd) { ++cancels; });
    ASSERT_TRUE(test::ActivateWindow(&box));
    test::PressKey(Qt::Key_A);
    test::PressKey(Qt::Key_Escape, Qt::ShiftModifier);
    test::PressKey(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(box.isVisible());
    box.CloseFor(box.Owner());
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
