#include "tools/demo_server/demo_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::TempFolder;

// The entries of a served archive, unpacked into a folder of their own.
std::vector<std::string> Unpacked(const TempFolder& temp, const std::string& zip) {
    static int n = 0;
    const std::string name = "unpacked" + std::to_string(++n);
    temp.write(name + ".zip", zip);
    auto r = ExtractZip(temp.file(name + ".zip"), temp.file(name));
    if (!r) return {"<" + r.error() + ">"};
    return ListFolder(temp.file(name));
}

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.write("server.txt", "http://127.0.0.1:8631/");
        data_.write("Database/Days/Pas.qop", "pas");
        data_.write("TheIndex08n.Kvt", "master");
        data_.write("UU.kvt", "log-on");
        data_.write("Defs2010.Dat", "settings");
        data_.write("Database/Group2/00001234.kvt", "history");
        data_.write("Database/Group9/90000001.kvt", "us history");
        data_.write("Database/IndayV/20240305.60000010", "ticks");
        data_.write("Database/RtV/20240305.Tas_Kvi", "snapshot");
        for (const char* f : {"20240305.t1", "20240305.s1", "20240305.ar2", "20240305.ec", "20240305.int",
                              "20240305.bd", "20240305.sc0", "20240305.sc4", "20240304.t1"})
            data_.write(std::string("Database/Blist/") + f, f);
        data_.write("databasez/group5/00000777.kvt.zip", "prepared archive");
        outside_.write("secret.kvt", "secret");
        ::symlink(outside_.file("secret.kvt").c_str(), data_.file("Database/Group2/00009999.kvt").c_str());
        // Links inside the folder: to the private log-on and settings, to a folder,
        // and to a history file of another group, which may be served.
        ::symlink(data_.file("UU.kvt").c_str(), data_.file("Database/Days/Logon.qop").c_str());
        ::symlink("../../Defs2010.Dat", data_.file("Database/Group2/00007777.kvt").c_str());
        ::symlink(data_.file("Database/Days").c_str(), data_.file("Database/Group2/00006666.kvt").c_str());
        data_.write("Database/Group3/00008888.kvt", "group 3 history");
        ::symlink("../Group3/00008888.kvt", data_.file("Database/Group2/00008888.kvt").c_str());
    }

    TempFolder data_;
    TempFolder outside_;
    TempFolder temp_;
};

TEST_F(DemoServerTest, AnswersInTheServerLayout) {
    struct Case {
        const char* path;
        int status;
        std::vector<std::string> entries;  // for archives
        const char* body;                  // for plain files
    } cases[] = {
        {"user/ver4kvt/server.txt", 200, {}, "http://127.0.0.1:8631/"},
        {"user/ver4kvt/pas.qop", 200, {}, "pas"},
        {"user/ver4kvt/TheIndex08n.Kvt", 200, {}, "master"},
        {"user/ver43zip/TheIndex08n.Kvt.zip", 200, {"TheIndex08n.Kvt"}, nullptr},
        // The user's own files at the top of the folder stay private.
        {"user/ver4kvt/UU.kvt", 404, {}, nullptr},
        {"user/ver43zip/Defs2010.Dat.zip", 404, {}, nullptr},
        {"UU.kvt", 404, {}, nullptr},
        {"user/ver43zip/20240305.Tas_kvi.zip", 200, {"20240305.Tas_Kvi"}, nullptr},
        {"databasez/group2/00001234.kvt.zip", 200, {"00001234.kvt"}, nullptr},
        {"databasez/group9/90000001.kvt.zip", 200, {"90000001.kvt"}, nullptr},
        {"databasez/indayv/20240305.60000010.zip", 200, {"20240305.60000010"}, nullptr},
        {"databasez/blist/20240305_blist48.zip", 200,
         {"20240305.ar2", "20240305.bd", "20240305.ec", "20240305.int", "20240305.s1", "20240305.t1"}, nullptr},
        {"databasez/blist/20240305_inday.zip", 200, {"20240305.sc0", "20240305.sc4"}, nullptr},
        {"databasez/group5/00000777.kvt.zip", 200, {}, "prepared archive"},
        {"databasez/group2/00005555.kvt.zip", 404, {}, nullptr},
        {"databasez/group7/00001234.kvt.zip", 404, {}, nullptr},
        // A day past the newest set gets that set under its own names; a day before it, nothing.
        {"databasez/blist/20240306_blist48.zip", 200,
         {"20240306.ar2", "20240306.bd", "20240306.ec", "20240306.int", "20240306.s1", "20240306.t1"}, nullptr},
        {"databasez/blist/20240303_blist48.zip", 404, {}, nullptr},
        {"user/ver4kvt/nothing.txt", 404, {}, nullptr},
        {"other/place/server.txt", 404, {}, nullptr},
        // Never outside the folder: no "..", and no link leading out.
        {"user/ver4kvt/../server.txt", 404, {}, nullptr},
        {"databasez/group2/../../server.txt.zip", 404, {}, nullptr},
        {"databasez/group2/00009999.kvt.zip", 404, {}, nullptr},
        {"user/ver4kvt/%2e%2e", 404, {}, nullptr},
        // A link is judged by the file it leads to; only regular files are served.
        {"user/ver4kvt/Logon.qop", 404, {}, nullptr},
        {"user/ver43zip/Logon.qop.zip", 404, {}, nullptr},
        {"databasez/group2/00007777.kvt.zip", 404, {}, nullptr},
        {"databasez/group2/00006666.kvt.zip", 404, {}, nullptr},
        {"databasez/group2/00008888.kvt.zip", 200, {"00008888.kvt"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DemoReply r = AnswerDemoRequest(data_.path(), c.path);
        EXPECT_EQ(r.status, c.status);
        if (c.status != 200) continue;
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(Unpacked(temp_, r.body), c.entries);
        }
    }
}

TEST_F(DemoServerTest, ServesOverHttpOnLoopback) {
    DemoServer server(data_.path());
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(port) + "/");
    HttpClient client;
    const HttpResult ok = client.Download({server.BaseUrl() + "databasez/group2/00001234.kvt.zip"}, temp_.path());
    ASSERT_TRUE(ok.ok()) << DescribeHttpResult(ok);
    auto unzipped = ExtractZip(ok.file, temp_.file("out"));
    ASSERT_TRUE(unzipped.ok());
    EXPECT_EQ(temp_.read("out/00001234.kvt"), "history");
    RemoveFile(ok.file);
    // The path as sent on the wire, dot segments and all.
    const HttpResult escape = client.Download({server.BaseUrl() + "user/ver4kvt/%2E%2E/%2E%2E/etc/passwd"}, temp_.path());
    EXPECT_EQ(escape.status, 404);
    EXPECT_EQ(client.Download({server.BaseUrl() + "nothing"}, temp_.path()).status, 404);
    EXPECT_EQ(server.requests(), 3);
    EXPECT_EQ(DefaultDemoServerPort(), 8631);
}

// A connection that has sent half a request head and then says nothing more.
int OpenStalledConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string half = "GET /user/ver4kvt/pas.qop HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    return fd;
}

// True while the server has neither answered nor closed the connection.
bool StillWaiting(int fd) {
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

TEST_F(DemoServerTest, SlowClientsDoNotHoldUpTheOthers) {
    DemoServer server(data_.path());
    ASSERT_GT(server.Start(0), 0);
    std::vector<int> stalled;
    for (int i = 0; i < 16; ++i) stalled.push_back(OpenStalledConnection(server.port()));
    HttpClient client;
    const HttpResult ok = client.Download({server.BaseUrl() + "user/ver4kvt/pas.qop"}, temp_.path());
    EXPECT_TRUE(ok.ok()) << DescribeHttpResult(ok);
    // The server stamps its clock into the ticker file's line 12; its first line is the file's.
    EXPECT_TRUE(ReadWholeFile(ok.file).value_or("").starts_with("pas\r\n"));
    RemoveFile(ok.file);
    // Answered while all sixteen still hold their connections: none of them had
    // to time out first to make room.
    for (const int fd : stalled) {
        EXPECT_GE(fd, 0);
        EXPECT_TRUE(StillWaiting(fd));
        if (fd >= 0) ::close(fd);
    }
}

// Clients that send a request a byte a second and never end it, each on its own
// thread; dropped by the server, each connects again at once.
class TricklingClients {
public:
    TricklingClients(int port, int count) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, port] { Trickle(port); });
    }
    ~TricklingClients() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    // Connections the server has dropped so far.
    int dropped() const { return dropped_.load(); }
    // The most bytes of its slow header one connection sent before the server let
    // it go: at most a byte a second, so a count of the seconds the server waited
    // that a busy machine can only make smaller.
    int mostTrickled() const { return mostTrickled_.load(); }

private:
    void Trickle(int port) {
        const std::string header = "X-Slow: ";
        while (!stop_) {
            // The first line and a header at once, then one byte of another a second.
            const int fd = OpenStalledConnection(port);
            if (fd < 0) return;
            bool open = ::send(fd, header.data(), header.size(), MSG_NOSIGNAL) > 0;
            int trickled = 0;
            while (open && !stop_) {
                for (int t = 0; t < 20 && !stop_; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // An answer (a refusal) or the end of the connection: the server let go.
                char c;
                const ssize_t got = ::recv(fd, &c, 1, MSG_DONTWAIT);
                open = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
                if (open) ++trickled;
            }
            if (!open) {
                ++dropped_;
                for (int most = mostTrickled_.load(); trickled > most && !mostTrickled_.compare_exchange_weak(most, trickled);) {
                }
            }
            ::close(fd);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::atomic<int> mostTrickled_{0};
    std::vector<std::thread> threads_;
};

// More clients that trickle their requests than the server has workers: an ordinary
// request is answered all the same, because a trickling client holds a worker only
// until its request's deadline (no more of its seconds than the deadline's).
TEST_F(DemoServerTest, ClientsThatTrickleTheirRequestsHoldNoWorkerForLong) {
    constexpr int kWorkers = 2;
    DemoServer server(data_.path(), kWorkers);
    ASSERT_GT(server.Start(0), 0);
    TricklingClients slow(server.port(), kWorkers + 1);
    // Every worker taken by a trickling client before the ordinary request comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    HttpClient client;
    HttpRequest request{server.BaseUrl() + "user/ver4kvt/pas.qop"};
    // Only so that a server that never lets go ends the test.
    request.limits.deadlineMs = 120000;
    const HttpResult ok = client.Download(request, temp_.path());
    EXPECT_TRUE(ok.ok()) << DescribeHttpResult(ok);
    EXPECT_TRUE(ReadWholeFile(ok.file).value_or("").starts_with("pas\r\n"));
    RemoveFile(ok.file);
    EXPECT_GE(slow.dropped(), kWorkers);
    EXPECT_LE(slow.mostTrickled(), 2 * kDemoRequestSeconds);
}

}  // namespace
}  // namespace kvt
