// The saved log-on: "UU.kvt" keeps the user name and an empty password record;
// the password lives in the desktop keyring, or nowhere when none answers.
#include "update/saved_logon.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/keyring.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/short_str.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/update/update_form_fixture.h"
#include "update/update_form.h"

// POSIX leaves this declaration to the program; RunChild reads the list to decide what its child
// inherits.
extern char** environ;

namespace kvt {
namespace {

using test::TempFolder;

// FilesHolding looks for these exact bytes, so the text has to be one that no other file in the
// folder would hold by chance.
constexpr const char* kPassword = "Secret-Pa55";
// Not ASCII, so it enters the widgets through QString::fromUtf8 and is compared as UTF-8 bytes.
constexpr const char* kUser = "דני";

// Every file below the folder whose bytes hold the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        // Binary mode and one search over the whole content, so a match is found across line ends
        // and zero bytes too. It finds the text only where it is stored as plain bytes.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str().find(text) != std::string::npos) found.push_back(e.path().string());
    }
    return found;
}

// Both records start out empty and are overwritten by what the file yields, so a file with fewer
// than two records still gives two to compare, and further ones are ignored.
std::array<ShortStr<255>, 2> LogOnRecords(const std::string& path) {
    std::array<ShortStr<255>, 2> r{};
    const auto records = ReadRecords<ShortStr<255>>(path);
    for (std::size_t i = 0; i < records.size() && i < 2; ++i) r[i] = records[i];
    return r;
}

// Saves the log-on through the window's fields and checks what the folder holds.
void SaveThroughTheWindow(TUpdateForm& f) {
    f.UnameEdit->setText(QString::fromUtf8(kUser));
    f.UpassEdit->setText(kPassword);
    f.SaveUpCb->setChecked(true);
    f.Check_Save_For_NextLogin();
    // Two records of 256 bytes each: the password's record keeps its place in the file although it
    // is empty.
    EXPECT_EQ(FileSize(DataFolder + "UU.kvt"), 512);
    const auto records = LogOnRecords(DataFolder + "UU.kvt");
    EXPECT_EQ(records[0].str(), kUser);
    EXPECT_TRUE(records[1].empty());
    // The running program still has the password in memory; only the file goes without it.
    EXPECT_EQ(SitePassword.get(), kPassword);
}

class SavedLogOnTest : public test::UpdateFormTest {
protected:
    SavedLogOnTest() : UpdateFormTest(EncodeDate(2026, 12, 9) + EncodeTime(9, 0, 0)) {}
    std::vector<std::string> log() const { return harness_.log(); }
    // Looks for a part of a line, so whatever else the line carries does not matter.
    bool Logged(const std::string& text) const {
        for (const std::string& line : log())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SavedLogOnTest, ThePasswordGoesToTheKeyringAndReadsBack) {
    SaveThroughTheWindow(form());
    // The data folder is the key of the entry, so two folders would have separate passwords.
    EXPECT_EQ(keyring_.entries[DataFolder], kPassword);
    // With both globals emptied, the recreated window can take the values only from the file and
    // the keyring.
    SiteUserName.set("");
    SitePassword.set("");
    TUpdateForm& next = recreate();
    EXPECT_TRUE(next.UP_CheckBox->isChecked());
    EXPECT_TRUE(next.SaveUpCb->isChecked());
    EXPECT_EQ(next.UnameEdit->text().toStdString(), kUser);
    EXPECT_EQ(next.UpassEdit->text().toStdString(), kPassword);
    EXPECT_EQ(SiteUserName.get(), kUser);
    EXPECT_EQ(SitePassword.get(), kPassword);
    EXPECT_EQ(RememberLogOn, 1);
    // A start with the same fields does not ask the keyring again.
    const int stores = keyring_.stores;
    next.Check_Save_For_NextLogin();
    EXPECT_EQ(keyring_.stores, stores);
    EXPECT_TRUE(FilesHolding(client_.path(), kPassword).empty());

    // Unticked: the next start forgets both.
    next.SaveUpCb->setChecked(false);
    next.Check_Save_For_NextLogin();
    // Unticking must clear both places: a file left behind would bring back the user name, an
    // entry left behind the password.
    EXPECT_FALSE(FileExists(DataFolder + "UU.kvt"));
    EXPECT_TRUE(keyring_.entries.empty());
    EXPECT_TRUE(recreate().UpassEdit->text().isEmpty());
}

TEST_F(SavedLogOnTest, WithoutAKeyringThePasswordIsNotStored) {
    // Set before the save, so that the store itself fails and the failure is logged.
    keyring_.available = false;
    SaveThroughTheWindow(form());
    EXPECT_TRUE(Logged("Log-on password not stored"));
    TUpdateForm& next = recreate();
    EXPECT_EQ(next.UnameEdit->text().toStdString(), kUser);
    EXPECT_TRUE(next.UpassEdit->text().isEmpty());
    EXPECT_TRUE(FilesHolding(client_.path(), kPassword).empty());
}

// A password that cannot be kept is said once a run, in the window's language,
// whichever way in comes first; nothing is said when there is nothing to keep.
TEST_F(SavedLogOnTest, APasswordThatCannotBeKeptIsSaidOnceInTheWindowsLanguage) {
    const struct {
        const char* name;
        char language;
        bool keyring;
        const char* password;
        bool save;
        std::vector<std::string> said;
    } cases[] = {
        {"Hebrew, no keyring", 'H', false, kPassword, true, {kPasswordNotKeptHebrew}},
        {"English, no keyring", 'E', false, kPassword, true, {kPasswordNotKeptEnglish}},
        {"a keyring answers", 'H', true, kPassword, true, {}},
        {"no password typed", 'H', false, "", true, {}},
        {"not asked to save", 'H', false, kPassword, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Language and keyring are set before the window is recreated, so it starts with them; the
        // entries are emptied so that no password comes over from the case before.
        Settings.Language = c.language;
        keyring_.available = c.keyring;
        keyring_.entries.clear();
        TUpdateForm& f = recreate();
        // Cleared after the window is built, so that only messages from the steps below are
        // counted.
        dialogs_.calls.clear();
        f.UnameEdit->setText(QString::fromUtf8(kUser));
        f.UpassEdit->setText(QString::fromUtf8(c.password));
        f.SaveUpCb->setChecked(c.save);
        // The full log-on, then a second way in and a manual update of the same run.
        f.OnlineButClick();
        settle();
        f.EnterButClick();
        f.FinishBackgroundWork();
        f.InDayTaButClick();
        settle();
        EXPECT_EQ(dialogs_.messages(), c.said);
        EXPECT_EQ(SitePassword.get(), c.password);
        EXPECT_TRUE(FilesHolding(client_.path(), kPassword).empty());
        // The next run says it again at its first log-on.
        if (!c.said.empty()) {
            TUpdateForm& next = recreate();
            next.UpassEdit->setText(QString::fromUtf8(c.password));
            next.Check_Save_For_NextLogin();
            // The calls were not cleared in between: one message from the run above and one from
            // this new run make two.
            EXPECT_EQ(dialogs_.messages().size(), 2u);
        }
    }
}

TEST_F(SavedLogOnTest, AnOldPasswordRecordMovesToTheKeyringOnce) {
    std::array<ShortStr<255>, 2> old{};
    old[0].set("old-user");
    old[1].set(kPassword);
    // Written before the window is asked for, so that its start finds a password record that is
    // still filled.
    ASSERT_TRUE(WriteRecords<ShortStr<255>>(client_.file("UU.kvt"), old));
    TUpdateForm& f = form();
    EXPECT_EQ(f.UpassEdit->text().toStdString(), kPassword);
    EXPECT_EQ(keyring_.entries[DataFolder], kPassword);
    // One store at the move; the count is still 1 after the next start, which shows that the move
    // is not repeated.
    EXPECT_EQ(keyring_.stores, 1);
    EXPECT_TRUE(LogOnRecords(client_.file("UU.kvt"))[1].empty());
    EXPECT_TRUE(FilesHolding(client_.path(), kPassword).empty());
    // The next start reads it from the keyring.
    EXPECT_EQ(recreate().UpassEdit->text().toStdString(), kPassword);
    EXPECT_EQ(keyring_.stores, 1);

    // Without a keyring the old record is blanked all the same.
    keyring_.available = false;
    keyring_.entries.clear();
    ASSERT_TRUE(WriteRecords<ShortStr<255>>(client_.file("UU.kvt"), old));
    // The password is still offered in this start, read from the old record, although it is no
    // longer on the disk afterwards.
    EXPECT_EQ(recreate().UpassEdit->text().toStdString(), kPassword);
    EXPECT_TRUE(FilesHolding(client_.path(), kPassword).empty());
}

// ---- The real keyring, in a session of its own ----

// Runs this test again in a child process, with the environment given; true when
// the child's checks passed.
bool RunChild(const std::vector<std::string>& prefix, const std::vector<std::string>& env) {
    // On Linux this link names the running executable, so the child is the same test program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> argv = prefix;
    argv.push_back(self);
    // The filter names the current test alone; otherwise the child would run the whole suite.
    argv.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
    std::vector<char*> args, envp;
    // These pointers reach into the strings of argv, so argv must not grow or change from here
    // until the spawn. The same holds for environment and envp below.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Without the caller's bus, display, home and XDG folders the child cannot reach the real
        // desktop session or its keyring. The values given in env are added after this filter, so
        // a bus address passed there gets through.
        if (name == "DBUS_SESSION_BUS_ADDRESS" || name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" ||
            name.rfind("XDG_", 0) == 0)
            continue;
        environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH, which dbus-run-session needs; without a prefix args[0] is the full path of
    // this program. A failure comes back as the return value, not through errno.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child ended by a signal counts as failed, as does a nonzero exit, which is how gtest
    // reports failed checks.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The checks inside the child's session.
void CheckInsideSession(bool withKeyring) {
    TempFolder folder;
    test::DataFolderScope scope(folder.path());
    Settings = DefaultSettings();
    LoggingOn = 1;
    CreateLogFiles();
    DialogScript dialogs;
    if (withKeyring) {
        // A fresh login keyring, unlocked by its password on standard input.
        FILE* daemon = ::popen("gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null", "w");
        ASSERT_NE(daemon, nullptr);
        // The daemon takes the password from its standard input; closing the pipe ends that input
        // and waits for the command to return.
        std::fputs("kvt-test-keyring", daemon);
        ::pclose(daemon);
    }
    {
        // The window is gone before the keyring is asked, so the answer cannot depend on it.
        auto f = std::make_unique<TUpdateForm>();
        SaveThroughTheWindow(*f);
    }
    const auto stored = KeyringLookup(DataFolder);
    // Two levels to tell apart: the lookup may fail as a whole, or succeed and find no entry,
    // which value_or turns into an empty text.
    if (withKeyring) {
        ASSERT_TRUE(stored) << stored.error();
        EXPECT_EQ(stored->value_or(""), kPassword);
    } else {
        EXPECT_FALSE(stored);
        const auto log = ReadWholeFile(DataFolder + "Update.log");
        ASSERT_TRUE(log);
        EXPECT_NE(log->find("Log-on password not stored"), std::string::npos);
    }
    // Emptied so that the next window cannot take the password from memory.
    SitePassword.set("");
    auto next = std::make_unique<TUpdateForm>();
    EXPECT_EQ(next->UpassEdit->text().toStdString(), withKeyring ? kPassword : "");
    EXPECT_TRUE(FilesHolding(folder.path(), kPassword).empty());
    next.reset();
    // Removes the saved log-on from the real service once the checks are done.
    if (withKeyring) ForgetLogOn();
    LoggingOn = 0;
    SitePassword.set("");
}

// This test plays two parts: the outer run prepares a private home and starts itself again, and
// the child, known by KVT_KEYRING_SESSION, makes the checks.
TEST(SavedLogOnKeyring, ARealSecretServiceKeepsThePassword) {
    if (const char* mode = std::getenv("KVT_KEYRING_SESSION")) {
        CheckInsideSession(std::string(mode) == "gnome-keyring");
        return;
    }
    if (FindOnPath("dbus-run-session").empty() || FindOnPath("gnome-keyring-daemon").empty())
        GTEST_SKIP() << "dbus-run-session and gnome-keyring-daemon are needed (scripts/install-deps)";
    TempFolder home;
    // Serves as XDG_RUNTIME_DIR, which must belong to the user alone, hence the mode 0700.
    ASSERT_TRUE(MakeFolders(home.file("run")));
    ::chmod(home.file("run").c_str(), 0700);
    // The offscreen platform lets the windows open although RunChild drops the display variables.
    const std::vector<std::string> env = {
        "HOME=" + home.path(), "XDG_DATA_HOME=" + home.file("data"), "XDG_CONFIG_HOME=" + home.file("config"),
        "XDG_RUNTIME_DIR=" + home.file("run"), "QT_QPA_PLATFORM=offscreen"};
    auto with = env;
    with.push_back("KVT_KEYRING_SESSION=gnome-keyring");
    EXPECT_TRUE(RunChild({"dbus-run-session", "--"}, with));
    // A session bus that is not there: no Secret Service answers.
    auto without = env;
    without.push_back("KVT_KEYRING_SESSION=none");
    // Nothing creates this socket, so connecting to the bus fails.
    without.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.file("run/no-bus"));
    EXPECT_TRUE(RunChild({}, without));
}

}  // namespace
}  // namespace kvt
