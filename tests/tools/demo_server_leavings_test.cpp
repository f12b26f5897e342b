// What a killed demo server leaves in the temp folder (its folder, with its socket
// and the archives it was zipping) is removed by the next server that starts, and
// nothing of a server that still runs is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"

namespace kvt {
namespace {

using test::RawListing;
using test::TempFolder;

// The temp folder of the servers this test starts (and of the process it forks),
// so that servers of other tests running at the same time do not count.
class OwnTempFolder {
public:
    explicit OwnTempFolder(const std::string& folder) {
        if (const char* was = std::getenv("TMPDIR")) was_ = was;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~OwnTempFolder() {
        if (was_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", was_.c_str(), 1);
    }

private:
    std::string was_;
};

bool Answers(const DemoServer& server, const TempFolder& downloads) {
    HttpClient client;
    HttpRequest request{server.BaseUrl() + "user/ver4kvt/pas.qop"};
    request.limits.deadlineMs = 60000;
    const HttpResult result = client.Download(request, downloads.path());
    RemoveFile(result.file);
    return result.ok();
}

TEST(DemoServerLeavings, AServerStartedAfterAKilledOneRemovesWhatItLeft) {
    TempFolder data, temp, downloads;
    data.write("Database/Days/Pas.qop", "pas");
    // A path short enough for a socket's name.
    ASSERT_LT(temp.path().size(), 64u);
    const OwnTempFolder own(temp.path());

    // A server in a process of its own, killed while it runs.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        DemoServer server(data.path());
        const char started = server.Start(0) > 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &started, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char started = 'n';
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(started, 'y');
    const std::vector<std::string> killedOnes = RawListing(temp.path());
    ASSERT_EQ(killedOnes.size(), 1u);
    const std::string killed = temp.path() + killedOnes[0];
    // An archive it was zipping when it was killed.
    temp.write(killedOnes[0] + "/kvt-demo-zip-a1b2c3.d4e5f6", std::string(1 << 20, 'z'));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(FolderExists(killed));

    auto first = std::make_unique<DemoServer>(data.path());
    ASSERT_GT(first->Start(0), 0);
    EXPECT_FALSE(FolderExists(killed)) << "the killed server's folder is still there";
    const std::vector<std::string> running = RawListing(temp.path());
    ASSERT_EQ(running.size(), 1u);

    // A server that starts while another runs leaves the other's folder alone.
    auto second = std::make_unique<DemoServer>(data.path());
    ASSERT_GT(second->Start(0), 0);
    EXPECT_TRUE(FolderExists(temp.path() + running[0]));
    EXPECT_EQ(RawListing(temp.path()).size(), 2u);
    EXPECT_TRUE(Answers(*first, downloads));
    EXPECT_TRUE(Answers(*second, downloads));

    // Ended, a server leaves nothing.
    first.reset();
    second.reset();
    EXPECT_TRUE(RawListing(temp.path()).empty());
}

}  // namespace
}  // namespace kvt
