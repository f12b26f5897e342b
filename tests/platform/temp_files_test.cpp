// Temp names that tell their writer: every writer of temp files names them after
// its process, and only names of that form are taken for ours.
#include "platform/sys/temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tests/update/test_http_server.h"

namespace kvt {
namespace {

TEST(TempFiles, EveryWriterNamesItsTempAfterItsProcess) {
    test::TempFolder dir;
    const long self = ::getpid();
    SaveFile save(dir.file("list"));
    ASSERT_TRUE(save.isOpen());
    const std::string folder = CreateTempFolder(dir.file(".reload"));
    ASSERT_FALSE(folder.empty());
    test::TestHttpServer server;
    HttpClient client;
    const HttpResult download = client.Download({server.url("ok.txt")}, dir.path());
    ASSERT_TRUE(download.ok());
    for (const std::string& path : {save.tempPath(), folder, download.tempName}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FolderOf(path), dir.path());
        EXPECT_EQ(TempNameWriter(BaseName(path)), std::optional<long>(self));
    }
    EXPECT_TRUE(BaseName(save.tempPath()).starts_with("list.p"));
    EXPECT_TRUE(BaseName(download.tempName).starts_with("Kvt.p"));
    RemoveFile(download.file);
}

TEST(TempFiles, OnlyNamesOfTheTempFormCarryAWriter) {
    const struct {
        const char* name;
        std::optional<long> writer;
    } cases[] = {
        {"list.p4321-Ab3dE9.kvttmp", 4321},
        {"a.b.p7-zzzzzz.kvttmp", 7},
        {".reload.p99-AAAAAA.kvttmp", 99},
        {"list.ab12cd.kvttmp", std::nullopt},          // no writer in the name
        {"list.p4321-Ab3dE9.txt", std::nullopt},       // not a temp
        {"list.p4321-Ab3d.kvttmp", std::nullopt},      // tag too short
        {"list.p4321_Ab3dE9.kvttmp", std::nullopt},    // no dash
        {"list.p-Ab3dE9.kvttmp", std::nullopt},        // no number
        {"list.p0-Ab3dE9.kvttmp", std::nullopt},       // no process 0
        {"list.p12x4-Ab3dE9.kvttmp", std::nullopt},    // not a number
        {"list.p1234567890-Ab3dE9.kvttmp", std::nullopt},  // longer than any process id
        {"list.4321-Ab3dE9.kvttmp", std::nullopt},     // no mark
        {".kvttmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TempNameWriter(c.name), c.writer);
    }
    EXPECT_TRUE(ProcessRuns(::getpid()));
    EXPECT_FALSE(ProcessRuns(0));
    EXPECT_FALSE(ProcessRuns(-1));
}

}  // namespace
}  // namespace kvt
