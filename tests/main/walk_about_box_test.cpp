// The walk through every command of the about box, opened from the Help menu: its
// links open the maker's home and contact pages.
#include "tests/main/walk_fixture.h"

#include "main/about_box.h"
#include "platform/sys/launch.h"

namespace kvt::test {
namespace {

// The rows run against a recorder instead of a real launch, so a link is proved by the address it
// hands over.
class WalkAboutBox : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        // Keeps the last argument, the page address, and returns true so that the caller sees a
        // successful launch.
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        // The recorder captures this fixture, so it goes before the fixture does.
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
    }
    // Emptying the list first makes the size of 1 prove that this command alone opened one page;
    // page is called when the row is checked, not when the table is built.
    WalkCommand Opens(const std::string& name, std::function<std::string()> page) {
        return {name, [this] { opened.clear(); }, [this, page] {
                    ASSERT_EQ(opened.size(), 1u);
                    EXPECT_EQ(opened.back(), page());
                    EXPECT_TRUE(opened.back().starts_with("http")) << opened.back();
                }};
    }
    std::vector<std::string> opened;
};

TEST_P(WalkAboutBox, EveryCommandDoesItsWork) {
    ASSERT_TRUE(FireCommand(*form, "Help_About_Item"));
    ASSERT_TRUE(AboutBox);
    ASSERT_TRUE(AboutBox->isVisible());
    SaveWindowShot(*AboutBox, English() ? "about-english.png" : "about-hebrew.png");
    const std::vector<WalkCommand> table = {
        Opens("Image2", MakerHomePage),       Opens("Label2", MakerHomePage),
        Opens("Label3", MakerHomePage),       Opens("Label4", MakerHomePage),
        Opens("Label5", MakerContactPage),    Opens("Label6", MakerContactPage),
    };
    ExpectTableCoversWindow(*AboutBox, table);
    Walk(*AboutBox, table);
    // Were the two pages equal, the rows could not tell a home link from a contact link.
    EXPECT_NE(MakerHomePage(), MakerContactPage());
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkAboutBox, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
