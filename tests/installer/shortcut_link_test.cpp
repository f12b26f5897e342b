// The shortcut writer: desktop entries with their quoting, links to web pages, the
// file's mode and replacement, the refusals, and the two kept-only properties.
#include "installer/shortcut_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sys/paths.h"
#include "tests/installer/setup_env.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Checks the text that TShortcutLink builds and then the file it writes. The quoting of one
// argument is tried alone, then whole entries through DesktopEntry, which are compared as strings
// without saving, then Save, which gets a real temporary folder because it must find one. The
// folder getters come last and run in a SetupEnv, whose paths say where the desktop and
// applications folders belong. Each test builds its own link, so the tests need no order between
// them.
TEST(ShortcutLink, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
    // A blank or an apostrophe is enough to force the surrounding quotes, but inside them only the
    // double quote, dollar, backtick and backslash get a backslash. A percent sign is doubled
    // instead, since Exec reads a single one as a field code, and that alone adds no quotes.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/home/u/Velcarta/Kvt5", "/home/u/Velcarta/Kvt5"},
        {"/home/u/My Apps/Kvt5", "\"/home/u/My Apps/Kvt5\""},
        {"/home/u/a \"b\"/Kvt5", "\"/home/u/a \\\"b\\\"/Kvt5\""},
        {"/x/$HOME/`id`", "\"/x/\\$HOME/\\`id\\`\""},
        {"/x/back\\slash", "\"/x/back\\\\slash\""},
        {"/x/100%", "/x/100%%"},
        {"/x/it's", "\"/x/it's\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted);
    }
}

TEST(ShortcutLink, AProgramInAFolderWithBlanksAndQuotes) {
    TShortcutLink link;
    link.ShortcutFile = "/home/u/Desktop/Velcarta.desktop";
    link.Target = "/home/u/My \"Apps\"/Velcarta/Kvt5";
    // The folder and the icon hold the same blanks and quotes as the target, yet Path and Icon
    // carry them unchanged, because only Exec is split into arguments.
    link.WorkingDir = "/home/u/My \"Apps\"/Velcarta";
    link.Description = "Velcarta";
    link.IconLocation = "/home/u/My \"Apps\"/Velcarta/velcarta5.png";
    // The quoting first, then the string escapes over it: each backslash doubled.
    EXPECT_EQ(link.DesktopEntry(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Velcarta\n"
              "Comment=Velcarta\n"
              "Exec=\"/home/u/My \\\\\"Apps\\\\\"/Velcarta/Kvt5\"\n"
              "Path=/home/u/My \"Apps\"/Velcarta\n"
              "Icon=/home/u/My \"Apps\"/Velcarta/velcarta5.png\n");
}

TEST(ShortcutLink, AWebPageIsALink) {
    TShortcutLink link;
    // Name comes from the file name without its extension, and Comment from Description; the two
    // differ here so that a mix-up would show.
    link.ShortcutFile = "/home/u/Desktop/Velcarta Scanner.desktop";
    link.Target = "http://127.0.0.1:8631/messages.shtml";
    // A working folder is set although the expected entry has no Path line: a link starts no
    // program that could use it.
    link.WorkingDir = "/opt/Velcarta";
    link.Description = "הודעות Velcarta";
    link.IconLocation = "/opt/Velcarta/sc.png";
    EXPECT_EQ(link.DesktopEntry(),
              "[Desktop Entry]\n"
              "Type=Link\n"
              "Name=Velcarta Scanner\n"
              "Comment=הודעות Velcarta\n"
              "URL=http://127.0.0.1:8631/messages.shtml\n"
              "Icon=/opt/Velcarta/sc.png\n");
}

TEST(ShortcutLink, SavedExecutableAndReplacedBySavingAgain) {
    test::TempFolder temp;
    TShortcutLink link;
    link.ShortcutFile = temp.file("Velcarta.desktop");
    link.Target = "/opt/a/Kvt5";
    ASSERT_TRUE(link.Save());
    struct stat st;
    ASSERT_EQ(::stat(link.ShortcutFile.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. Desktops commonly want the
    // executable bit before they will launch an entry.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    link.Target = "/opt/b/Kvt5";
    ASSERT_TRUE(link.Save());
    EXPECT_NE(temp.read("Velcarta.desktop").find("Exec=/opt/b/Kvt5\n"), std::string::npos);
    // The folder must hold just the one name, so a second Save may leave neither a numbered copy
    // nor a temporary file behind.
    EXPECT_EQ(ListFolder(temp.path()), std::vector<std::string>{"Velcarta.desktop"});
}

TEST(ShortcutLink, NamesOutsideARealFolderAreRefused) {
    test::TempFolder temp;
    const std::string names[] = {
        "/Velcarta.desktop",                  // an empty special folder
        "",                                   //
        "Velcarta.desktop",                   // relative
        temp.file("missing/Velcarta.desktop"),  // no such folder
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        TShortcutLink link;
        link.ShortcutFile = name;
        link.Target = "/opt/Kvt5";
        const Status s = link.Save();
        EXPECT_FALSE(s);
        EXPECT_EQ(s.error(), "Unable to create .lnk file");
    }
    // Run as root, a write to the top folder would succeed, so this makes sure the name itself was
    // refused.
    EXPECT_FALSE(PathExists("/Velcarta.desktop"));
}

TEST(ShortcutLink, HotKeyAndShowStateAreKeptAsProperties) {
    TShortcutLink link;
    link.SetHotKey("a");
    EXPECT_EQ(link.HotKey(), "A");
    // 'A' is 65 and shares no bits with 1536, so the value is 1601.
    EXPECT_EQ(link.HotKeyValue(), 'A' | 1536);
    link.SetHotKey("");
    // No key reads back as one blank, not as an empty string, while its value is 0.
    EXPECT_EQ(link.HotKey(), " ");
    EXPECT_EQ(link.HotKeyValue(), 0);
    link.SetHotKey("\x01");
    EXPECT_EQ(link.HotKey(), " ");
    // The show state has not been set yet, so this is the value of a new link.
    EXPECT_EQ(link.ShowValue(), 9);
    link.SetShowCmd(TShowCmd::scShowMinimized);
    EXPECT_EQ(link.ShowValue(), 7);
    EXPECT_EQ(link.ShowCmd(), TShowCmd::scShowMinimized);
    link.SetShowCmd(TShowCmd::scShowMaximized);
    EXPECT_EQ(link.ShowValue(), 3);
}

TEST(ShortcutLink, SpecialFoldersOfTheUser) {
    test::SetupEnv env;
    EXPECT_EQ(TShortcutLink::GetDesktopFolder(), env.desktop());
    // This has to come before the getter, which makes the folder as a side effect.
    EXPECT_FALSE(FolderExists(env.applications()));
    EXPECT_EQ(TShortcutLink::GetStartMenuFolder(), env.applications());
    EXPECT_TRUE(FolderExists(env.applications()));
}

// A home without its desktop folder gets one: the folder the user's XDG settings
// name, else ~/Desktop. Only a folder that cannot be made gives none.
TEST(ShortcutLink, AMissingDesktopFolderIsMade) {
    const struct {
        const char* what;
        const char* userDirs;  // the line of user-dirs.dirs, or null for none
        const char* folder;    // below the home folder; null: none can be made
        bool fileInTheWay;
    } cases[] = {
        {"no XDG setting", nullptr, "Desktop", false},
        {"the XDG desktop folder", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", false},
        {"a file where the folder would be", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each row keeps the folder or settings of one case from deciding the next.
        test::SetupEnv env;
        ::rmdir(env.desktop().c_str());
        // The result of rmdir is not looked at, and it removes only an empty folder, so the
        // precondition is checked here.
        ASSERT_FALSE(FolderExists(env.desktop()));
        if (c.userDirs) env.folder.write("home/.config/user-dirs.dirs", c.userDirs);
        // A plain file already holds the name, so no folder can be made there and the getter
        // returns an empty string.
        if (c.fileInTheWay) env.folder.write("home/Desktop", "x");
        const std::string folder = TShortcutLink::GetDesktopFolder();
        if (!c.folder) {
            EXPECT_EQ(folder, "");
            continue;
        }
        EXPECT_EQ(folder, env.home + "/" + c.folder);
        EXPECT_TRUE(FolderExists(folder));
    }
}

}  // namespace
}  // namespace kvt
