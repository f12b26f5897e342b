/*
 * Checks that programs can be started detached from an argument vector, looked up on PATH, and
 * replaced by a stub through a global hook. The tests that start touch look for the file it
 * leaves, since the call's result alone doesn't show where the program ran.
 */
#include "platform/sys/launch.h"

#include <gtest/gtest.h>

#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace kvt {
namespace {

TEST(Launch, StartsAProgramByArgumentVector) {
    test::TempFolder folder;
    // A name with a blank and a quote stays one argument: no shell splits it.
    const std::string target = folder.file("made by \"touch\".txt");
    ASSERT_TRUE(StartDetached({"touch", target}));
    EXPECT_TRUE(test::WaitUntil([&] { return FileExists(target); }));
}

TEST(Launch, StartsInTheWorkingFolderGiven) {
    test::TempFolder folder;
    ASSERT_TRUE(StartDetached({"touch", "made-here.txt"}, folder.path()));
    // The name given to touch is relative, so the file can appear here only if the program ran in
    // that folder. The wait covers the time touch needs after the start has returned.
    EXPECT_TRUE(test::WaitUntil([&] { return FileExists(folder.file("made-here.txt")); }));
    EXPECT_FALSE(StartDetached({"touch", "x"}, folder.file("no-such-folder")));
}

TEST(Launch, RefusesWhatCannotStart) {
    EXPECT_FALSE(StartDetached({}));
    EXPECT_FALSE(StartDetached({""}));
    EXPECT_FALSE(StartDetached({"no-such-program-of-velcarta"}));
    EXPECT_FALSE(StartDetached({"/no/such/folder/program"}));
}

TEST(Launch, FindsProgramsOnPath) {
    EXPECT_FALSE(FindOnPath("sh").empty());
    EXPECT_EQ(FindOnPath("no-such-program-of-velcarta"), "");
    EXPECT_EQ(FindOnPath(""), "");
}

TEST(Launch, OverrideReceivesTheVector) {
    std::vector<std::string> seen;
    StartDetachedOverride = [&](const std::vector<std::string>& argv, const std::string&) {
        seen = argv;
        return true;
    };
    EXPECT_TRUE(StartDetached({"xdg-open", "https://example.org/a b"}));
    // The hook refers to the local vector, so it must be gone before the test returns.
    StartDetachedOverride = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", "https://example.org/a b"}));
}

}  // namespace
}  // namespace kvt
