/*
 * Exercises copying watch lists to a chosen folder, restoring them from it and backing them all
 * up, with real files under the fixture's data folder. A list file holds 402 bytes per entry, so
 * its size alone tells which version of a list lies where. A folder that equals, contains or lies
 * inside the data folder is expected to be refused as a copy target.
 */
#include "database/list_backups.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "platform/sys/paths.h"
#include "tests/portfolio/portfolio_test_env.h"

namespace kvt::test {
namespace {

class ListBackups : public PortfolioTestEnv {};

TEST_F(ListBackups, RefusedFolders) {
    const std::string data = DataFolder;  // ends with "/"
    // The closing slash is dropped first, so that the result is the folder above the data folder
    // and not the data folder itself.
    const std::string parent = FolderOf(data.substr(0, data.size() - 1));
    TempFolder other;
    const struct {
        std::string folder;
        bool refused;
    } cases[] = {
        {data, true},
        {data.substr(0, data.size() - 1), true},
        {parent, true},                   // holds the data folder
        {"/", true},
        {data + "Old/", true},            // inside it
        {data + "Wlist/../Old", true},
        {other.path(), false},
        {other.path() + "Save", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsRefusedListCopyFolder(c.folder), c.refused);
    }
}

TEST_F(ListBackups, CopyToAFolderAndRestore) {
    WriteList("A", {ListEntry(kTeva, 0), ListEntry(kLeumi, 0)});
    WriteList("B", {ListEntry(kApple, 0)});
    TempFolder target;
    const std::string save = target.path() + "Save";  // no trailing slash
    // The empty name is passed over without counting as a failure: three names give Copied 2 and
    // Failed 0.
    const ListCopyCount copied = CopyListsToFolder(save, {"A", "B", ""});
    EXPECT_EQ(copied.Copied, 2);
    EXPECT_EQ(copied.Failed, 0);
    EXPECT_EQ(FileSize(save + "/Wlist/Portfolio2010/A"), 2 * 402);
    EXPECT_TRUE(FolderExists(save + "/Wlist/Portfolio"));

    // The source gets a changed A, a 403-byte file and an empty one.
    target.write("Save/Wlist/Portfolio2010/A", std::string(402, '\0'));
    // 403 is no multiple of 402, so this file is skipped and counted neither as copied nor as
    // failed. Zero bytes are a whole number of entries, so Empty is restored.
    target.write("Save/Wlist/Portfolio2010/Odd", std::string(403, 'x'));
    target.write("Save/Wlist/Portfolio2010/Empty", "");
    WriteList("C", {ListEntry(kApple, 0)});  // not in the source: left alone
    const ListCopyCount restored = RestoreListsFromFolder(save + "/");
    EXPECT_EQ(restored.Failed, 0);
    EXPECT_EQ(restored.Copied, 3);  // A, B, Empty
    // One entry now, where WriteList had put two.
    EXPECT_EQ(FileSize(WatchListFolder() + "A"), 402);
    EXPECT_EQ(FileSize(ListBackupFolder() + "A"), 2 * 402);  // what the restore overwrote
    EXPECT_FALSE(FileExists(WatchListFolder() + "Odd"));
    EXPECT_TRUE(FileExists(WatchListFolder() + "Empty"));
    EXPECT_EQ(FileSize(WatchListFolder() + "C"), 402);
}

TEST_F(ListBackups, BackupAllCopiesEveryList) {
    WriteList("A", {ListEntry(kTeva, 0)});
    WriteList("B", {ListEntry(kApple, 0)});
    const ListCopyCount count = BackupAllLists();
    EXPECT_EQ(count.Copied, 2);
    EXPECT_EQ(FileSize(ListBackupFolder() + "B"), 402);
}

TEST_F(ListBackups, AMissingSourceRestoresNothing) {
    TempFolder empty;
    // A folder that does not exist is an empty source, not a failure.
    const ListCopyCount c = RestoreListsFromFolder(empty.path() + "nothing");
    EXPECT_EQ(c.Copied, 0);
    EXPECT_EQ(c.Failed, 0);
}

}  // namespace
}  // namespace kvt::test
