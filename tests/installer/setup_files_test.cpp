// The wizard's own files: the .ini reader and writer, Setup.ini, the installation
// record, the uninstall entry and the summary.
#include "installer/setup_files.h"

#include <gtest/gtest.h>

#include "installer/ini_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

TEST(IniFile, WritingKeepsEveryOtherLine) {
    test::TempFolder temp;
    // The section name is in lower case and the key has blanks around it, so the reads below must
    // ignore case and trim. The comment line and the neighbouring sections are there to be
    // preserved.
    temp.write("a.ini",
               "; made by hand\r\n[Other]\r\npath=elsewhere\r\n\r\n[setup]\r\n Path = /old \r\nextra=1\r\n\r\n[Last]\r\nx=y\r\n");
    TIniFile ini(temp.file("a.ini"));
    EXPECT_EQ(ini.ReadString("SETUP", "path", "-"), "/old");
    EXPECT_EQ(ini.ReadString("SETUP", "missing", "-"), "-");
    EXPECT_EQ(ini.ReadString("Nowhere", "path", "-"), "-");
    // A replaced line stays in its place but is written afresh, with the caller's spelling of the
    // key and without the old blanks.
    ini.WriteString("SETUP", "path", "/new");
    // A new key goes after the section's last entry and before the blank line that separates it
    // from [Last].
    ini.WriteString("SETUP", "version", "6.12");
    // An unknown section is appended at the end of the file, with no blank line before it.
    ini.WriteString("Fresh", "k", "v");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(temp.read("a.ini"),
              "; made by hand\r\n[Other]\r\npath=elsewhere\r\n\r\n[setup]\r\npath=/new\r\nextra=1\r\nversion=6.12\r\n"
              "\r\n[Last]\r\nx=y\r\n[Fresh]\r\nk=v\r\n");
    // LF files stay LF.
    temp.write("b.ini", "[S]\nk=1\n");
    // The added and changed lines follow the line ending the file already uses.
    TIniFile lf(temp.file("b.ini"));
    lf.WriteString("S", "k", "2");
    ASSERT_TRUE(lf.UpdateFile());
    EXPECT_EQ(temp.read("b.ini"), "[S]\nk=2\n");
}

TEST(SetupFiles, VersionFromSetupIniOrUnknown) {
    test::TempFolder temp;
    EXPECT_EQ(ReadSetupVersion(temp.path()), "לא ידוע");  // no file
    temp.write("Setup.ini", "[Other]\r\nversion=1\r\n");
    EXPECT_EQ(ReadSetupVersion(temp.path()), "לא ידוע");  // no section
    temp.write("Setup.ini", "[Install]\r\nname=x\r\n");
    EXPECT_EQ(ReadSetupVersion(temp.path()), "לא ידוע");  // no key
    // The three bytes after the space are not valid UTF-8, so the reader has to convert them; the
    // result is expected in UTF-8.
    temp.write("Setup.ini", "[Install]\r\nversion=6.12 \xE1\xE8\xE0\r\n");  // Windows-1255 from Windows
    EXPECT_EQ(ReadSetupVersion(temp.path()), "6.12 בטא");
    // This file has a version but no MessagesUrl, so the built-in address is returned.
    EXPECT_EQ(ReadMessagesUrl(temp.path()), "http://127.0.0.1:8631/messages.shtml");
    temp.write("Setup.ini", "[Install]\r\nMessagesUrl=https://example.com/messages.shtml\r\n");
    EXPECT_EQ(ReadMessagesUrl(temp.path()), "https://example.com/messages.shtml");
    // The key is present, but a file address is not accepted and the built-in one is used instead.
    temp.write("Setup.ini", "[Install]\r\nMessagesUrl=file:///etc/passwd\r\n");
    EXPECT_EQ(ReadMessagesUrl(temp.path()), "http://127.0.0.1:8631/messages.shtml");
}

TEST(SetupFiles, ARecordWithoutShortcutsWritesPathAndVersionAndKeepsOlderKeys) {
    test::TempFolder temp;
    // The config folder does not exist yet; writing the record has to make it.
    const std::string record = RecordFile(temp.path() + "config");
    ASSERT_TRUE(WriteInstallRecord(record, {"/opt/old", "6.11", "/apps/Velcarta.desktop", "/desk/Velcarta.desktop"}));
    // An empty shortcut means "leave the key alone", not "clear it": path and version are replaced
    // in place, while both links of the first record stay.
    ASSERT_TRUE(WriteInstallRecord(record, {"/opt/new", "6.12", "", ""}));
    EXPECT_EQ(temp.read("config/KVTSetup.ini"),
              "[SETUP]\r\npath=/opt/new\r\nversion=6.12\r\nShortcutLinkStartFolder=/apps/Velcarta.desktop\r\n"
              "ShortcutLinkDesktop=/desk/Velcarta.desktop\r\n");
    EXPECT_EQ(ReadRecordedPath(record), "/opt/new");
    // A record that does not exist reads as an empty path rather than as an error.
    EXPECT_EQ(ReadRecordedPath(temp.file("none.ini")), "");
    // A fresh record holds only the two keys.
    const std::string fresh = RecordFile(temp.path() + "fresh");
    ASSERT_TRUE(WriteInstallRecord(fresh, {"/opt/v", "לא ידוע", "", ""}));
    EXPECT_EQ(temp.read("fresh/KVTSetup.ini"), "[SETUP]\r\npath=/opt/v\r\nversion=לא ידוע\r\n");
}

TEST(SetupFiles, UninstallEntryNamesOnlyWhatExists) {
    test::TempFolder temp;
    // A folder without an uninstaller: the entry names none.
    ASSERT_TRUE(WriteUninstallEntry(temp.path() + "config", "/opt/My Velcarta"));
    // The display name is written in any case; the UninstallString key is left out altogether, not
    // written empty.
    EXPECT_EQ(temp.read("config/Uninstall-Velcarta.ini"), "[Uninstall]\r\nDisplayName=Velcarta\r\n");
    // One that the archive brought is named.
    const std::string folder = temp.path() + "My Velcarta";
    // The presence of this file is what makes the entry name it. The folder's name has a space,
    // and the path is expected without quotes.
    temp.write("My Velcarta/Uninstall", "#!/bin/sh\n");
    ASSERT_TRUE(WriteUninstallEntry(temp.path() + "config2", folder));
    EXPECT_EQ(temp.read("config2/Uninstall-Velcarta.ini"),
              "[Uninstall]\r\nDisplayName=Velcarta\r\nUninstallString=" + folder + "/Uninstall\r\n");
}

TEST(SetupFiles, SummaryLines) {
    const std::string rule(76, '-');
    // Four empty lines follow the rule in each row. Without a shortcut the shortcut line is
    // dropped, not left blank, so the third row has seven lines where the others have eight.
    const struct {
        bool fresh, update, desktop, start;
        std::vector<std::string> lines;
    } cases[] = {
        {true, false, true, false,
         {"סוג ההתקנה: התקנה מלאה חדשה של תוכנת Velcarta", "נתיב ההתקנה: /opt/V", "קיצורי דרך: בשולחן העבודה", rule,
          "", "", "", ""}},
        {false, true, false, true,
         {"סוג ההתקנה: עדכון גרסה של תוכנת Velcarta", "נתיב ההתקנה: /opt/V", "קיצורי דרך: בתפריט התחל", rule, "", "",
          "", ""}},
        {true, false, false, false, {"סוג ההתקנה: התקנה מלאה חדשה של תוכנת Velcarta", "נתיב ההתקנה: /opt/V", rule, "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.size());
        EXPECT_EQ(SummaryLines(c.fresh, c.update, "/opt/V", c.desktop, c.start), c.lines);
    }
}

TEST(SetupFiles, ShortcutPlans) {
    // The arguments after the kind are the install folder, the desktop folder, the applications
    // folder and the messages address. Program and icon paths are built from the install folder,
    // the entry's own path from the folder that suits the kind.
    const ShortcutPlan desk = PlanShortcut(ShortcutKind::Desktop, "/opt/V", "/h/Desktop", "/h/apps", "http://m/messages.shtml");
    EXPECT_EQ(desk.file, "/h/Desktop/Velcarta.desktop");
    EXPECT_EQ(desk.target, "/opt/V/Kvt5");
    EXPECT_EQ(desk.workingDir, "/opt/V");
    EXPECT_EQ(desk.iconLocation, "/opt/V/velcarta5.png");
    EXPECT_EQ(desk.description, "Velcarta");
    const ShortcutPlan menu = PlanShortcut(ShortcutKind::StartMenu, "/opt/V", "/h/Desktop", "/h/apps", "u");
    EXPECT_EQ(menu.file, "/h/apps/Velcarta.desktop");
    // This kind also lands on the desktop, but under another file name, so it does not overwrite
    // the program's shortcut. Its target is the address itself, while its icon still comes from
    // the install folder.
    const ShortcutPlan messages = PlanShortcut(ShortcutKind::Messages, "/opt/V", "/h/Desktop", "/h/apps", "http://m/messages.shtml");
    EXPECT_EQ(messages.file, "/h/Desktop/Velcarta Scanner.desktop");
    EXPECT_EQ(messages.target, "http://m/messages.shtml");
    EXPECT_EQ(messages.description, "הודעות Velcarta");
    EXPECT_EQ(messages.iconLocation, "/opt/V/sc.png");
    // An unknown desktop folder leaves the name empty (the writer refuses it).
    EXPECT_EQ(PlanShortcut(ShortcutKind::Desktop, "/opt/V", "", "/h/apps", "u").file, "");
}

}  // namespace
}  // namespace kvt
