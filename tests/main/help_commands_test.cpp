// The Help menu and web links: each handler opens its fixed page on its host.
#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/web_links.h"
#include "platform/sys/launch.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using Command = std::vector<std::string>;

// Launches and program exits go to recorders, so a click leaves its mark in opened or terminated
// instead of starting a browser or ending the test run. The folder is declared before the scope
// that points at it, and the form is built in SetUp, once the scope and the dialog script exist.
class HelpCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TControlForm>();
        // The two bases have different hosts and both close with a slash, so an expected address
        // shows which base a handler used: the guide, for example, is the data server's base
        // followed by docs/Velcarta_Guide.pdf.
        SiteBaseUrl.set("https://site.example.org/");
        DataServerBaseUrl.set("http://data.example.org/");
        StartDetachedOverride = [this](const Command& argv, const std::string&) {
            // Only the last argument, the address, is kept; whatever precedes it on the command
            // line goes unchecked. Returning true reports a successful start.
            opened.push_back(argv.back());
            return true;
        };
        TerminateApplicationOverride = [this] { ++terminated; };
    }
    void TearDown() override {
        // Both lambdas hold this, so they must go before the fixture does; left in place, a later
        // launch or exit would write into a destroyed object.
        StartDetachedOverride = nullptr;
        TerminateApplicationOverride = nullptr;
        form.reset();
        // PlatformIni is global: one test loads it from a file and another assigns UpdatePageUrl,
        // and without this reset their addresses would carry over into the next test.
        PlatformIni = DefaultPlatformSettings();
        SiteBaseUrl.set("");
        DataServerBaseUrl.set("");
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    std::vector<std::string> opened;
    int terminated = 0;
};

TEST_F(HelpCommandsTest, HandlersOpenTheirPages) {
    using F = TControlForm;
    // Taken from the settings in force, so these rows follow the default hosts if they change and
    // pin only the path that a handler adds.
    const std::string social = PlatformIni.SocialUrl;
    const std::string study = PlatformIni.StudySiteUrl;
    const struct {
        void (F::*handler)();
        std::string url;
    } cases[] = {
        {&F::Help_WhatsNew5Click, "http://data.example.org/docs/Velcarta5.pdf"},
        {&F::Help_guideClick, "http://data.example.org/docs/Velcarta_Guide.pdf"},
        {&F::Help_HowToMakeClick, "http://data.example.org/docs/Velcarta_How.pdf"},
        {&F::Help_Pdf_ItemClick, "http://data.example.org/docs/Velcarta_Guide.pdf"},
        {&F::Help_forumClick, social},
        {&F::Help_Forum_ItemClick, social},
        {&F::YouTube1Click, "https://site.example.org/software.shtml"},
        {&F::Help_FaqClick, "https://site.example.org/software.shtml"},
        {&F::Help_Movies_ItemClick, "https://site.example.org/software.shtml"},
        {&F::Help_Course_ItemClick, "https://site.example.org/Courses.shtml?brenvikW="},
        {&F::Help_Ta1_ItemClick, "https://site.example.org/articles.shtml"},
        {&F::Help_Ta2_ItemClick, study + "%D7%96%D7%99%D7%A8%D7%AA-%D7%94%D7%9E%D7%95%D7%9E%D7%97%D7%99%D7%9D/"},
        {&F::Help_Ta3_ItemClick, "https://site.example.org/Velcarta_life.shtml"},
        {&F::Help_Rezef_ItemClick, "https://site.example.org/download/technical_analysis_l13.shtml"},
        {&F::N4Click, "https://site.example.org/Velcarta_Contact.shtml"},
        {&F::Help_Change_passClick, "https://site.example.org/Velcarta_User.shtml"},
        {&F::TB_MachineOnlineClick, "https://site.example.org/chart.shtml"},
        {&F::Label21Click, "https://site.example.org/Velcarta_Expert.shtml"},
        {&F::Image1Click, "https://site.example.org/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        (form.get()->*c.handler)();
        // Comparing the whole list, cleared before the click, also catches a handler that opens
        // nothing or opens its page twice.
        EXPECT_EQ(opened, Command{c.url});
    }
    EXPECT_TRUE(script.calls.empty());
}

// A launcher that fails: the item tells the user so, with the page's address, in
// the interface's language.
TEST_F(HelpCommandsTest, ABrowserThatDoesNotStartIsReportedWithTheAddress) {
    int tries = 0;
    // This takes the place of SetUp's recorder. It refers to a local counter, which is fine
    // because TearDown drops the lambda before it destroys the form.
    StartDetachedOverride = [&tries](const Command&, const std::string&) {
        ++tries;
        return false;
    };
    using F = TControlForm;
    const struct {
        void (F::*handler)();
        char language;
        std::string message;
    } cases[] = {
        {&F::Help_guideClick, 'H', "לא ניתן היה לפתוח דפדפן. כתובת העמוד:\nhttp://data.example.org/docs/Velcarta_Guide.pdf"},
        {&F::Help_guideClick, 'E', "No browser could be started. The page's address:\nhttp://data.example.org/docs/Velcarta_Guide.pdf"},
        {&F::Help_FaqClick, 'H', "לא ניתן היה לפתוח דפדפן. כתובת העמוד:\nhttps://site.example.org/software.shtml"},
        {&F::N4Click, 'E', "No browser could be started. The page's address:\nhttps://site.example.org/Velcarta_Contact.shtml"},
    };
    // The language is a global setting that the loop changes for each case, so it is kept here and
    // put back after the loop. The checks in between are non-fatal, so a mismatch still reaches
    // the restore.
    const char language = Settings.Language;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        script.calls.clear();
        Settings.Language = c.language;
        (form.get()->*c.handler)();
        EXPECT_EQ(script.messages(), std::vector<std::string>{c.message});
    }
    Settings.Language = language;
    // Four cases make four attempts: a failed start is reported at once, not tried again.
    EXPECT_EQ(tries, 4);
}

TEST_F(HelpCommandsTest, PlatformIniMovesAHost) {
    ASSERT_TRUE(WriteTextLines(folder.file("Platform.ini"),
                               {"StudySiteUrl=https://study.example.net", "SocialUrl=https://social.example.net/vc"}));
    // The form already exists when the file is loaded, so the new hosts show up only if the
    // handlers read PlatformIni at the click. The study host is written without a closing slash,
    // yet exactly one stands before the path; the social address is used whole.
    LoadPlatformIni();
    form->Help_Ta2_ItemClick();
    form->Help_forumClick();
    EXPECT_EQ(opened, (Command{"https://study.example.net/%D7%96%D7%99%D7%A8%D7%AA-%D7%94%D7%9E%D7%95%D7%9E%D7%97%D7%99%D7%9D/",
                               "https://social.example.net/vc"}));
}

TEST_F(HelpCommandsTest, NoOnEitherQuestionOpensNothing) {
    // The answer must be in place before the click, because the handler asks its question while it
    // runs.
    script.answerButton(MsgButton::No);
    form->Help_RemoteControlClick();
    script.answerButton(MsgButton::No);
    form->Help_Update_ItemClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(script.messages(), (std::vector<std::string>{kRemoteSupportQuestion, kVersionUpdateQuestion}));
}

TEST_F(HelpCommandsTest, YesOpensRemoteSupportAndTheUpdatePageWhichEndsTheProgram) {
    script.answerButton(MsgButton::Yes);
    form->Help_RemoteControlClick();
    EXPECT_EQ(opened, Command{PlatformIni.RemoteSupportUrl});
    EXPECT_EQ(terminated, 0);

    opened.clear();
    script.answerButton(MsgButton::Yes);
    form->Help_Update_ItemClick();
    // With UpdatePageUrl still at its default, the page is the data server's base followed by
    // update/; the address assigned further down replaces it whole.
    EXPECT_EQ(opened, Command{"http://data.example.org/update/"});
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(script.messages().back(), kVersionUpdateMessage);

    PlatformIni.UpdatePageUrl = "https://get.example.org/velcarta";
    opened.clear();
    script.answerButton(MsgButton::Yes);
    form->Help_Update_ItemClick();
    EXPECT_EQ(opened, Command{"https://get.example.org/velcarta"});
    // The counter is not cleared between the two updates, so 2 means one exit for each.
    EXPECT_EQ(terminated, 2);
}

}  // namespace
}  // namespace kvt
