// The walk through the waiting box's one command: its cancel ends the download it
// stands for, as the trader's Cancel.
#include "tests/main/walk_fixture.h"

#include "main/waiting_form.h"

namespace kvt::test {
namespace {

class WalkWaitingBox : public WalkStartupFixture {};

TEST_P(WalkWaitingBox, EveryCommandDoesItsWork) {
    ASSERT_TRUE(WaitingForm);
    std::vector<WaitBoxEnd> ends;
    WaitingForm->ShowMsg(English() ? "Downloading" : "מבצע עדכון אירועים",
                         [&ends](WaitBoxEnd end) { ends.push_back(end); });
    ASSERT_TRUE(WaitingForm->isVisible());
    SaveWindowShot(*WaitingForm, English() ? "waiting-english.png" : "waiting-hebrew.png");
    const std::vector<WalkCommand> table = {
        {"CancelBut", [&ends] { ends.clear(); },
         [&ends] { EXPECT_EQ(ends, std::vector<WaitBoxEnd>{WaitBoxEnd::Cancelled}); }},
    };
    ExpectTableCoversWindow(*WaitingForm, table);
    Walk(*WaitingForm, table);
    WaitingForm->CloseFor(WaitingForm->Owner());
    WaitingForm->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkWaitingBox, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
