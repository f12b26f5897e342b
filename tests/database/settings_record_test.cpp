/*
 * Checks what a program start leaves in memory and on disk, depending on what the data folder held
 * before. The fixture points the program at a fresh temp folder; a test lays down its files, calls
 * LoadOptions, and compares the globals with the bytes then in the folder. Those globals outlive a
 * test, so expectations rest on LoadOptions setting them again from the folder. The soundness test
 * skips LoadOptions and judges altered chart settings files directly, and the screen size presets
 * are plain arithmetic without a folder.
 */
#include "database/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// The member order matters: scope is built from folder.path(), so folder must be declared first.
// Destruction runs the other way, so the scope ends while the folder object still exists.
class SettingsRecordTest : public testing::Test {
protected:
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    std::string record() { return folder.read("Defs2010.Dat"); }
};

// Copies the four bytes out instead of casting the pointer, because the record is packed: 0x0A and
// 0x0E are not multiples of 4. The caller must keep offset + 4 within the string.
std::int32_t Int32At(const std::string& bytes, size_t offset) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Pins the file layout byte by byte, so a member added, moved or resized in the record shows up
// here.
TEST_F(SettingsRecordTest, FirstStartWritesTheDefaultsAtTheirOffsets) {
    LoadOptions();
    const std::string bytes = record();
    ASSERT_EQ(bytes.size(), 168u);
    EXPECT_EQ(bytes[0x00], 'H');
    EXPECT_EQ(bytes[0x01], 2);
    EXPECT_EQ(bytes[0x03], 8);
    EXPECT_EQ(bytes[0x09], 1);
    EXPECT_EQ(Int32At(bytes, 0x0A), 640);
    EXPECT_EQ(Int32At(bytes, 0x0E), 380);
    EXPECT_EQ(bytes[0x12], 9);
    EXPECT_EQ(bytes[0x13], 7);
    EXPECT_EQ(bytes[0x14], 35);
    EXPECT_EQ(bytes[0x16], 2);
    // Strings are stored with a length byte in front: 0x0A, then the ten characters of the path,
    // eleven bytes together. The literal is split because a hex escape would swallow the "c" that
    // follows it as one more hex digit.
    EXPECT_EQ(bytes.substr(0x1D, 11), std::string("\x0A") + "c:\\rizeva\\");
    EXPECT_EQ(bytes[0x46], 0);
    EXPECT_EQ(bytes.substr(0x50, 3), "\x02NO");
    EXPECT_EQ(Int32At(bytes, 0x54), 1);
    EXPECT_EQ(bytes.substr(0x59, 19), "\x12" "Enter proxy Server");
    EXPECT_EQ(Int32At(bytes, 0x78), 0);
    // From 0x88 (136) to the end at 168 the record has 32 bytes, written as zeros.
    EXPECT_EQ(bytes.substr(0x88), std::string(32, '\0'));
}

TEST_F(SettingsRecordTest, ASecondStartReadsTheRecordBackUnchanged) {
    LoadOptions();
    const std::string first = record();
    // Clears the memory copy first, so that the comparison below can succeed only if the second
    // start really fills it from the file.
    Settings = SettingsRecord{};
    LoadOptions();
    EXPECT_EQ(record(), first);
    EXPECT_EQ(std::memcmp(&Settings, first.data(), 168), 0);
}

// The flag file works once: the start that moves mode 1 to 2, in memory and in the record, also
// deletes it. Were it left behind, a user who later went back to mode 1 would be moved again.
TEST_F(SettingsRecordTest, ServerChangeFlagMovesAnExistingRecordToTheDataServerOnce) {
    SettingsRecord r = DefaultSettings();
    r.UpdateServerMode = 1;
    ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
    folder.write("server2020.change", "");
    LoadOptions();
    EXPECT_EQ(Settings.UpdateServerMode, 2);
    EXPECT_EQ(record()[0x16], 2);
    EXPECT_FALSE(FileExists(folder.file("server2020.change")));
}

// Without a record the written defaults already carry mode 2, so there is nothing to move and the
// flag is not used up.
TEST_F(SettingsRecordTest, ServerChangeFlagWithoutARecordStays) {
    folder.write("server2020.change", "");
    LoadOptions();
    EXPECT_EQ(record()[0x16], 2);
    EXPECT_TRUE(FileExists(folder.file("server2020.change")));
}

TEST_F(SettingsRecordTest, TemplateModeIsNeverInForceAtStart) {
    SettingsRecord r = DefaultSettings();
    r.OpenChartMode = 2;
    ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
    LoadOptions();
    EXPECT_EQ(Settings.OpenChartMode, 1);
    EXPECT_EQ(record()[0x09], 2);  // only the memory copy changes
}

// The file ends after 0x10 bytes, so language, theme and font size are read from it while the grid
// count at 0x12 is not there. A value out of range falls back alone: font size 99 becomes 8, but
// the theme 3 beside it is kept.
TEST_F(SettingsRecordTest, ShortOrDamagedRecordTakesDefaultsForWhatItLacks) {
    SettingsRecord r = DefaultSettings();
    r.Language = 'E';
    r.ColorTheme = 3;
    r.FontSize = 99;  // out of range
    std::string bytes(reinterpret_cast<const char*>(&r), 0x10);
    folder.write("Defs2010.Dat", bytes);
    LoadOptions();
    EXPECT_EQ(Settings.Language, 'E');
    EXPECT_EQ(Settings.ColorTheme, 3);
    EXPECT_EQ(Settings.FontSize, 8);
    EXPECT_EQ(Settings.GridCount, 9);  // beyond the short file
    EXPECT_EQ(Settings.ProxyHost.str(), "Enter proxy Server");
    // A language byte other than 'H' reads as English.
    r.Language = 'X';
    ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
    LoadOptions();
    EXPECT_EQ(Settings.Language, 'E');
}

// The user's own general chart settings: the shipped ones with other periods.
DefsGraphControls UsersGraphDefines() {
    // Starting from the shipped settings keeps the untouched values valid, while the three changes
    // make the file differ from the shipped one, so an unwanted overwrite is visible.
    DefsGraphControls own = ShippedGraphDefines();
    own.Values[0] = "21";  // MA1 DAYS
    own.Values[9] = "9";   // RSI DAYS
    own.Switches[7] = 1;   // RSI
    return own;
}

TEST_F(SettingsRecordTest, DefsGraphIsRestoredFromItsBackup) {
    DefsGraphControls copy = UsersGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(folder.file("DefsGraph.bak"), copy));
    LoadOptions();
    EXPECT_EQ(folder.read("DefsGraph.Dat"), folder.read("DefsGraph.bak"));
    // The second half writes settings that differ from the backup. A start that copied the backup
    // over an existing file would therefore change the bytes.
    DefsGraphControls own = ShippedGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(folder.file("DefsGraph.Dat"), own));
    const std::string mine = folder.read("DefsGraph.Dat");
    LoadOptions();
    EXPECT_EQ(folder.read("DefsGraph.Dat"), mine);
}

// A folder with neither file (an installation that lost its copy) starts with the
// general chart settings the copy ships, never with periods of 0; the user's own
// file is never replaced.
TEST_F(SettingsRecordTest, WithoutTheBackupDefsGraphTakesTheShippedSettings) {
    LoadOptions();
    DefsGraphControls read;
    ASSERT_TRUE(LoadGraphDefines(folder.file("DefsGraph.Dat"), read));
    EXPECT_EQ(read, ShippedGraphDefines());
    EXPECT_FALSE(FileExists(folder.file("DefsGraph.bak")));
    DefsGraphControls own = UsersGraphDefines();
    ASSERT_TRUE(WriteGraphDefines(folder.file("DefsGraph.Dat"), own));
    const std::string mine = folder.read("DefsGraph.Dat");
    LoadOptions();
    EXPECT_EQ(folder.read("DefsGraph.Dat"), mine);
}

// A whole record: the lines the settings window writes, values in their ranges. A
// combo without a chosen item writes no line; every other line must be there.
TEST_F(SettingsRecordTest, AWholeGraphDefinesRecordIsSound) {
    DefsGraphControls shipped = ShippedGraphDefines();
    const std::vector<std::string> lines = GraphDefinesLines(shipped);
    const std::string file = folder.file("DefsGraph.Dat");
    // Each call alters a new copy of the sound lines, so one case's damage does not reach the
    // next. The indexes used below depend on the order in which GraphDefinesLines returns its
    // lines.
    auto soundWith = [&](const std::function<void(std::vector<std::string>&)>& change) {
        std::vector<std::string> changed = lines;
        change(changed);
        EXPECT_TRUE(WriteTextLines(file, changed));
        return GraphDefinesSound(file);
    };
    EXPECT_TRUE(soundWith([](auto&) {}));
    EXPECT_TRUE(soundWith([](auto& l) { l.erase(l.begin()); }));                 // no period chosen
    EXPECT_TRUE(soundWith([](auto& l) { l.push_back(""); }));                    // a blank line
    EXPECT_FALSE(soundWith([](auto& l) { l.resize(l.size() / 2); }));            // cut short
    EXPECT_FALSE(soundWith([](auto& l) { l.pop_back(); }));                      // the last line lost
    EXPECT_FALSE(soundWith([](auto& l) { l[0] = "TIME KIND=YEARS"; }));          // no such item
    EXPECT_FALSE(soundWith([](auto& l) { l[6] = "SHOW VOLUMES=2"; }));           // a check of 2
    EXPECT_FALSE(soundWith([](auto& l) { l[35] = "ICHIMOKUCOLOR=9"; }));         // no such colour
    EXPECT_FALSE(soundWith([](auto& l) { l[45] = "RSI DAYS=0"; }));              // a period of 0
    EXPECT_FALSE(soundWith([](auto& l) { l[45] = "RSI DAYS="; }));               // no period
    EXPECT_FALSE(soundWith([](auto& l) { l[45] = "RSI DAYS=x"; }));              // no number
    EXPECT_FALSE(soundWith([](auto& l) { l.push_back("junk"); }));               // a line of no key
    EXPECT_FALSE(soundWith([](auto& l) { l.push_back(std::string(20000, 'x') + "=1"); }));  // too long
    folder.write("DefsGraph.Dat", "");
    EXPECT_FALSE(GraphDefinesSound(file));
    EXPECT_FALSE(GraphDefinesSound(folder.file("none")));
}

TEST_F(SettingsRecordTest, ExportFoldersKeepTheDataFolderForMissingLines) {
    LoadOptions();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ExportFolders[i], folder.path());
    EXPECT_EQ(TableTextColor, 0);
    folder.write("ExportDir.ini", "/tmp/a/\r\n\r\n/tmp/c/\r\n");
    LoadOptions();
    EXPECT_EQ(ExportFolders[1], "/tmp/a/");
    EXPECT_EQ(ExportFolders[2], folder.path());
    EXPECT_EQ(ExportFolders[3], "/tmp/c/");
    EXPECT_EQ(ExportFolders[4], folder.path());
    EXPECT_EQ(ExportFolders[5], folder.path());
    folder.write("ExportDir.ini", "a\nb\nc\nd\ne\n255\n");
    LoadOptions();
    EXPECT_EQ(ExportFolders[5], "e");
    EXPECT_EQ(TableTextColor, 255);
    // The colour was 255 after the previous load, so 0 here shows that an unreadable number resets
    // it instead of leaving the old value.
    folder.write("ExportDir.ini", "a\nb\nc\nd\ne\nred\n");
    LoadOptions();
    EXPECT_EQ(TableTextColor, 0);
}

// Presets 0 to 3 are shares of the screen: preset 0 takes 0.75 of the width and 0.6 of the height,
// so 1920 x 1080 gives 1440 x 648. Preset 7 is a square and may be taller than the screen, 1228
// against 1080.
TEST(ChartSizePresets, FollowTheScreenSize) {
    const struct {
        int preset, w, h, width, height;
    } cases[] = {
        {0, 1920, 1080, 1440, 648}, {1, 1920, 1080, 1632, 756}, {2, 1920, 1080, 1824, 810},
        {3, 1920, 1080, 1824, 918}, {4, 1920, 1080, 940, 525},  {5, 1920, 1080, 1804, 525},
        {6, 1920, 1080, 940, 903},  {7, 1920, 1080, 1228, 1228}, {2, 1024, 768, 973, 576},
        {0, 1366, 768, 1024, 461},  // 1024.5 rounds to the even 1024, 460.8 to 461
    };
    for (const auto& c : cases) {
        // Packs preset and screen width into one number for the failure message: preset 2 at 1024
        // reads 21024.
        SCOPED_TRACE(c.preset * 10000 + c.w);
        ChartSize s;
        ASSERT_TRUE(ChartSizeForPreset(c.preset, c.w, c.h, s));
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
    ChartSize s;
    EXPECT_FALSE(ChartSizeForPreset(8, 1920, 1080, s));
}

}  // namespace
}  // namespace kvt
