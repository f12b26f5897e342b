// The communication check's script as the demo builder ships it: run in its data
// folder against the demo server, it writes what it found into "tracert.log".
#include "update/check_com_script.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"

extern char** environ;

namespace kvt {
namespace {

using test::TempFolder;

TEST(CheckComScript, WritesTheDateTheHostAndTheServersAnswer) {
    TempFolder client, server;
    fixtures::DemoOptions options;
    options.Securities = 20;
    options.Years = 0;
    ASSERT_TRUE(fixtures::BuildDemoFolder(client.path(), options));
    ASSERT_TRUE(FileExists(client.file(kCheckComScriptFile)));
    server.write("Database/test.htm", "VELCARTA TEST - demo data server\r\n");
    DemoServer demo(server.path());
    ASSERT_GT(demo.Start(0), 0);
    client.write("Server.ini", demo.BaseUrl() + "\r\n");
    client.write("Server2020.ini", demo.BaseUrl() + "\r\n");

    // Started as the main window starts it, but waited for.
    std::string script = client.file(kCheckComScriptFile);
    char sh[] = "/bin/sh";
    char* argv[] = {sh, script.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, sh, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string log = client.read(kCheckComLogFile);
    std::string base = demo.BaseUrl();
    base.pop_back();
    EXPECT_EQ(log.rfind("Velcarta communication check\n", 0), 0u) << log;
    EXPECT_NE(log.find("== " + base + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Host: 127.0.0.1\n"), std::string::npos) << log;
    if (!FindOnPath("curl").empty() || !FindOnPath("wget").empty()) {
        EXPECT_NE(log.find("HTTP 200"), std::string::npos) << log;
        EXPECT_EQ(demo.requestLog(), std::vector<std::string>{"user/ver4kvt/test.htm"});
    }
    // One probe: both files name the same server.
    EXPECT_EQ(log.find("== ", log.find("== ") + 1), std::string::npos) << log;
    EXPECT_FALSE(FileExists(client.file("tracert.log.tmp")));
}

}  // namespace
}  // namespace kvt
