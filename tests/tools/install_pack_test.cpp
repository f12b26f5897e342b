// The package writer as the build runs it: install.zip and update.zip alike, its
// program files staged in a folder of its own under TMPDIR, which it leaves empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::RawListing;
using test::TempFolder;

// Runs the package writer with TMPDIR set to tmp; its exit status.
int Pack(const TempFolder& out, const std::string& tmp) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // (Qt makes a runtime folder under TMPDIR when it is given none.)
        ::setenv("XDG_RUNTIME_DIR", out.file("run").c_str(), 1);
        ::execl(KVT_INSTALL_PACK, "kvt-install-pack", out.file("install.zip").c_str(), out.file("update.zip").c_str(),
                out.file("Setup.ini").c_str(), "6.12", out.file("Kvt5").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstallPack, StagesUnderTmpdirAndWritesBothArchives) {
    const struct {
        const char* what;
        bool tmpExists;
        bool packs;
    } cases[] = {
        {"a temp folder", true, true},
        {"a temp folder that is not there", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder out;
        out.write("Kvt5", "the program");
        ASSERT_TRUE(MakeFolders(out.file("run")));
        ::chmod(out.file("run").c_str(), 0700);
        const std::string tmp = out.file("tmp");
        if (c.tmpExists) {
            ASSERT_TRUE(MakeFolders(tmp));
        }
        EXPECT_EQ(Pack(out, tmp) == 0, c.packs);
        EXPECT_EQ(FileExists(out.file("install.zip")), c.packs);
        EXPECT_EQ(FileExists(out.file("update.zip")), c.packs);
        if (c.packs) {
            EXPECT_TRUE(ReadWholeFile(out.file("install.zip")) == ReadWholeFile(out.file("update.zip")));
            EXPECT_TRUE(RawListing(tmp).empty());
        }
    }
}

}  // namespace
}  // namespace kvt
