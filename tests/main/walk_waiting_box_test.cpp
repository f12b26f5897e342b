// The walk through the waiting box's one command: its cancel marks the wait
// cancelled and stops the chart download it stands for.
#include "tests/main/walk_fixture.h"

#include "main/waiting_form.h"

namespace kvt::test {
namespace {

class WalkWaitingBox : public WalkStartupFixture {};

TEST_P(WalkWaitingBox, EveryCommandDoesItsWork) {
    ASSERT_TRUE(WaitingForm);
    WaitingForm->ShowMsg(English() ? "Downloading" : "מבצע עדכון אירועים");
    ASSERT_TRUE(WaitingForm->isVisible());
    EXPECT_EQ(WaitingBoxCancelled, 0);
    SaveWindowShot(*WaitingForm, English() ? "waiting-english.png" : "waiting-hebrew.png");
    const std::vector<WalkCommand> table = {
        {"CancelBut", nullptr, [] { EXPECT_EQ(WaitingBoxCancelled, 1); }},
    };
    ExpectTableCoversWindow(*WaitingForm, table);
    Walk(*WaitingForm, table);
    WaitingForm->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkWaitingBox, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
