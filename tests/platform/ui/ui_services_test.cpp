// The dialogs service's scripted responder, the hand-off to the GUI thread and the
// handler wrapper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <thread>

#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/synchronize.h"

namespace kvt {
namespace {

TEST(DialogScript, AnswersInOrderAndRecordsWhatWasAsked) {
    DialogScript script;
    script.answerButton(MsgButton::Yes);
    script.answerText("abc");
    EXPECT_TRUE(AskYesNo("sure?"));
    std::string value = "default";
    EXPECT_TRUE(InputQuery("Name", "Type a name", value));
    EXPECT_EQ(value, "abc");
    // Nothing left: a question is answered No, an input is cancelled.
    EXPECT_FALSE(AskYesNo("again?"));
    EXPECT_EQ(InputBox("c", "p", "kept"), "kept");
    EXPECT_FALSE(SaveFileDialog("Save", "/tmp", "*.csv", "csv").has_value());
    ShowMessage("done");
    ASSERT_EQ(script.calls.size(), 6u);
    EXPECT_EQ(script.calls[1].kind, "InputQuery");
    EXPECT_EQ(script.calls[1].text, "Type a name");
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"sure?", "again?", "done"}));
}

TEST(DialogText, HebrewQuestionsEndWithTheirMark) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"? האם הנך בטוח שברצונך לסגור את Velcarta", "האם הנך בטוח שברצונך לסגור את Velcarta ?"},
        {"? האם ברצונך להזין נתוני קנייה לפוזיציה", "האם ברצונך להזין נתוני קנייה לפוזיציה ?"},
        {"?  2 האם", "2 האם  ?"},
        {"? Are you sure", "? Are you sure"},  // read left to right: the mark stays
        {"הגרף הודפס", "הגרף הודפס"},
        {"Are you sure?", "Are you sure?"},
        {"?", "?"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DialogDisplayText(c.stored), c.shown);
    }
}

TEST(Synchronize, RunsOnTheGuiThreadAndWaits) {
    std::atomic<bool> ranOnGui{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        Synchronize([&] { ranOnGui = IsGuiThread(); });
        done = true;  // only after the GUI thread ran the function
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(ranOnGui);
    bool direct = false;
    Synchronize([&] { direct = true; });  // on the GUI thread: at once
    EXPECT_TRUE(direct);
}

// A wait on the GUI thread runs the hand-offs of the worker it waits for and ends
// when the worker says its state changed; from another thread it waits on the same
// word; a condition that never comes ends the wait at its time limit.
TEST(Synchronize, WaitUntilRunsHandOffsAndWakesOnTheWord) {
    std::atomic<bool> finished{false};
    bool handedOff = false;
    std::thread worker([&] {
        Synchronize([&] { handedOff = true; });
        finished = true;
        WakeWaiters();
    });
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }, 60000));
    worker.join();
    EXPECT_TRUE(handedOff);

    std::atomic<bool> seen{false};
    std::atomic<bool> set{false};
    std::thread waiter([&] { seen = WaitUntil([&] { return set.load(); }, 60000); });
    set = true;
    WakeWaiters();
    waiter.join();
    EXPECT_TRUE(seen);

    EXPECT_FALSE(WaitUntil([] { return false; }, 1));
    std::thread offGui([] { EXPECT_FALSE(WaitUntil([] { return false; }, 1)); });
    offGui.join();
}

TEST(RunHandler, ShowsTheConversionErrorAndGoesOn) {
    DialogScript script;
    bool after = false;
    RunHandler([] { StrToInt("12x"); });
    RunHandler([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"'12x' is not a valid integer value"}));
}

}  // namespace
}  // namespace kvt
