/*
 * Runs HttpClient against servers on the local machine and checks both the result it returns and
 * the files it leaves behind. Download takes a request and a folder, and a successful body lands
 * in a new file there, named by the result. The tests read that file and then remove it
 * themselves, which is what lets several of them end by requiring an empty folder. Cancelling,
 * parallel downloads and the raw request head need a second thread, and its results are read only
 * after the join. The redirect rule is also checked on its own, without a server.
 */
#include "platform/sys/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/closed_port.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"

namespace kvt {
namespace {

using test::TempFolder;
using test::TestHttpServer;

// A file that cannot be read counts as an empty body, so a lost file shows up as a mismatch
// wherever text is expected.
std::string Body(const HttpResult& r) { return ReadWholeFile(r.file).value_or(""); }

TEST(HttpClient, AnswersComeBackAsResults) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    const test::ClosedPort closed;
    // The refused connection can only be tested while the port is sure to stay closed; otherwise
    // the test is skipped with the reason.
    if (!closed.holds()) GTEST_SKIP() << closed.why();
    // The failure tells whether the exchange worked, not whether it was useful: a 404 and an empty
    // 200 both have failure None and yet are not ok. Status 0 means that no HTTP answer came at
    // all.
    struct Case {
        std::string url;
        HttpFailure failure;
        long status;
        bool ok;
        std::string body;
    } cases[] = {
        {server.url("ok.txt"), HttpFailure::None, 200, true, "hello"},
        {server.url("redirect"), HttpFailure::None, 200, true, "hello"},
        {server.url("missing"), HttpFailure::None, 404, false, ""},
        {server.url("empty"), HttpFailure::None, 200, false, ""},
        // Nothing listens there.
        {closed.url() + "/x", HttpFailure::ConnectFailed, 0, false, ""},
        {"http://no-such-host.invalid/x", HttpFailure::InvalidHost, 0, false, ""},
        {"ftp://127.0.0.1/x", HttpFailure::Other, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResult r = client.Download({c.url}, temp.path());
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(Body(r), c.body);
            // Removed here so that the listing after the loop can only show what the failed
            // downloads left.
            RemoveFile(r.file);
        } else {
            EXPECT_EQ(r.file, "");
        }
    }
    // No temp file is left behind by the failures.
    EXPECT_TRUE(ListFolder(temp.path()).empty());
}

// The raw request head of one GET (the test server library drops empty header
// values, so the empty agent is looked for in the bytes on the wire).
std::string CaptureRequestHead(HttpClient& client, const std::string& tempFolder) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes the system pick a free one at the bind.
    // The call to getsockname then overwrites the address with the port really taken.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/agent";
    std::string head;
    // Download blocks until it is answered, so the answering side needs its own thread. The socket
    // already listens by now, so a connection made before the accept waits in the queue.
    std::thread peer([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        char buf[4096];
        // The blank line ending the head may arrive split over two reads, so the search covers
        // everything gathered so far and not just the latest piece.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        // The body is not empty because a 200 without content would not count as ok.
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
        ::send(c, reply.data(), reply.size(), 0);
        ::close(c);
    });
    const HttpResult r = client.Download({url}, tempFolder);
    // The thread writes the head and uses the listener, so it has to end before the listener is
    // closed and the head returned.
    peer.join();
    ::close(listener);
    if (r.ok()) RemoveFile(r.file);
    return head;
}

// No agent and an empty agent are different settings: the first sends the default, the second a
// header with no value. Each expected line includes the line breaks around it, so a longer value
// or another header ending in the same text does not match.
TEST(HttpClient, UserAgentIsDefaultEmptyOrGiven) {
    TempFolder temp;
    struct Case {
        std::optional<std::string> agent;
        std::string line;
    } cases[] = {
        {std::nullopt, std::string("\r\nUser-Agent: ") + kDefaultUserAgent + "\r\n"},
        {std::string(), "\r\nUser-Agent:\r\n"},
        {std::string("Mozilla/4.0 (compatible; MSIE 8.0)"), "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 8.0)\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HttpSettings s;
        s.userAgent = c.agent;
        HttpClient client(s);
        const std::string head = CaptureRequestHead(client, temp.path());
        EXPECT_NE(head.find(c.line), std::string::npos) << head;
    }
}

TEST(HttpClient, PostSendsItsBody) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    HttpRequest request{server.url("post")};
    // The body is already percent-encoded and must arrive as given: encoding it again would turn
    // %D7 into %25D7.
    request.postBody = "a=1&b=%D7%90";
    const HttpResult r = client.Download(request, temp.path());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Body(r), "posted:a=1&b=%D7%90");
    RemoveFile(r.file);
}

TEST(HttpClient, EnvironmentProxyIsNeverUsed) {
    TestHttpServer server;
    TempFolder temp;
    const test::ClosedPort closed;
    if (!closed.holds()) GTEST_SKIP() << closed.why();
    // A proxy that does not exist: a request that took it would fail.
    ::setenv("http_proxy", closed.url().c_str(), 1);
    ::setenv("HTTP_PROXY", closed.url().c_str(), 1);
    // Created while the variables are set, so a proxy picked up at construction would be noticed
    // as well as one picked up by the request.
    HttpClient client;
    const HttpResult r = client.Download({server.url("ok.txt")}, temp.path());
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_TRUE(r.ok()) << DescribeHttpResult(r);
    if (r.ok()) RemoveFile(r.file);

    // A proxy named by the settings is used.
    HttpClient proxied;
    // The counterpart of the check above: the target server is running, so a failed connection
    // shows that the request really went to the closed proxy port.
    proxied.setProxy("127.0.0.1", closed.port());
    EXPECT_EQ(proxied.Download({server.url("ok.txt")}, temp.path()).failure, HttpFailure::ConnectFailed);
}

TEST(HttpClient, CancelFromAnotherThreadEndsASlowTransfer) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    std::atomic<bool> token{false};
    struct Case {
        const char* how;
    } cases[] = {{"client"}, {"token"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        token = false;
        // Without this reset the bytes of the first round would satisfy the wait below before the
        // second transfer had begun.
        server.forgetSlowBytes();
        HttpResult result;
        // The token is passed by address and polled from the other thread, so it is atomic and
        // outlives the transfer. The result is a plain variable, read only after the join.
        std::thread t([&] { result = client.Download({server.url("slow"), std::nullopt, &token}, temp.path()); });
        // The body on its way: the cancel comes in the middle of the transfer.
        EXPECT_TRUE(test::WaitUntil([&] { return client.Connected() && server.slowBytesSent() > 0; }))
            << "the transfer never began";
        // The two ways to cancel: the client's own call, or the flag that came with the request.
        if (std::string(c.how) == "client")
            client.Cancel();
        else
            token = true;
        t.join();
        // The body would take a minute: the cancel ended it, with most of it unsent.
        EXPECT_LT(server.slowBytesSent(), TestHttpServer::kSlowBodyBytes / 2);
        EXPECT_EQ(result.failure, HttpFailure::Cancelled);
        EXPECT_EQ(result.file, "");
        EXPECT_FALSE(client.Connected());
    }
    // A cancel affects only the transfers running at that moment.
    const HttpResult after = client.Download({server.url("ok.txt")}, temp.path());
    // The token is still true from the second round, but this request does not carry it. Success
    // also shows that the client's earlier Cancel did not stick.
    EXPECT_TRUE(after.ok());
    RemoveFile(after.file);
}

TEST(HttpClient, TwoThreadsDownloadIntoTheirOwnFiles) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    HttpResult a, b;
    std::thread ta([&] {
        for (int i = 0; i < 20; ++i) {
            a = client.Download({server.url("ok.txt")}, temp.path());
            // The file of the last round, i = 19, is kept for the checks after the join. Each
            // thread writes only its own result, so the two need no lock.
            if (i < 19) RemoveFile(a.file);
        }
    });
    std::thread tb([&] {
        for (int i = 0; i < 20; ++i) {
            b = client.Download({server.url("other.txt")}, temp.path());
            if (i < 19) RemoveFile(b.file);
        }
    });
    ta.join();
    tb.join();
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_NE(a.file, b.file);
    // Had the threads shared a file, one body would have replaced or mixed with the other.
    EXPECT_EQ(Body(a), "hello");
    EXPECT_EQ(Body(b), "other body");
}

TEST(HttpClient, RedirectsStayWithTheirOrigin) {
    // Scheme, host and port must match, with the host compared as a whole and without regard to
    // case, and a missing port read as 80 or 443. The one change allowed is from http to https on
    // the same host; the way back is refused even on an equal port.
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://a.example/x", "http://a.example/y?z=1", true},
        {"http://a.example/x", "http://A.EXAMPLE:80/y", true},
        {"https://a.example/x", "https://a.example:443/y", true},
        // Up to TLS on the same host, whatever port it takes.
        {"http://a.example/x", "https://a.example/x", true},
        {"http://a.example:8631/x", "https://a.example:8443/x", true},
        {"http://a.example:8631/x", "http://a.example:8632/x", false},
        {"http://a.example/x", "http://b.example/x", false},
        {"http://a.example/x", "http://a.example.b.example/x", false},
        {"https://a.example/x", "http://a.example/x", false},
        {"https://a.example:8443/x", "http://a.example:8443/x", false},
        {"http://a.example/x", "ftp://a.example/x", false},
        {"http://a.example/x", "file:///etc/passwd", false},
        {"http://a.example/x", "no url", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(IsAllowedRedirect(c.from, c.to), c.allowed);
    }
}

TEST(HttpClient, HostileAnswersEndTheTransfer) {
    TestHttpServer server;
    TestHttpServer elsewhere;
    TempFolder temp;
    HttpClient client;
    TransferLimits small;
    small.maxBytes = 1000;
    TransferLimits exact;
    // The cap is inclusive: a body of exactly this many bytes still succeeds.
    exact.maxBytes = TestHttpServer::kBigBodyBytes;
    // The "slow" answer brings 10 bytes a second.
    TransferLimits quick;
    // At 10 bytes a second the slow answer stays under the 100 required, so one second of it is
    // enough to end the transfer.
    quick.lowSpeedBytesPerSec = 100;
    quick.lowSpeedSeconds = 1;
    // A chunked body announces no length, so that cap has to be applied to the bytes as they
    // arrive, while the plain one can be refused from its header.
    struct Case {
        const char* what;
        std::string url;
        TransferLimits limits;
        HttpFailure failure;
    } cases[] = {
        {"announced length over the cap", server.url("big"), small, HttpFailure::TooLarge},
        {"chunked body over the cap", server.url("bigchunked"), small, HttpFailure::TooLarge},
        {"body of exactly the cap", server.url("big"), exact, HttpFailure::None},
        {"trickle", server.url("slow"), quick, HttpFailure::TimedOut},
        {"redirect to another port", server.url("away?to=" + elsewhere.url("ok.txt")), {}, HttpFailure::RedirectRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request{c.url};
        request.limits = c.limits;
        const HttpResult r = client.Download(request, temp.path());
        EXPECT_EQ(r.failure, c.failure) << DescribeHttpResult(r);
        if (c.failure == HttpFailure::None) {
            EXPECT_EQ(r.bytes, static_cast<std::int64_t>(TestHttpServer::kBigBodyBytes));
            RemoveFile(r.file);
        } else {
            EXPECT_EQ(r.file, "");
        }
    }
    // The refusal comes before anything is sent: the second server never saw a request.
    EXPECT_EQ(elsewhere.requests(), 0);
    EXPECT_TRUE(test::RawListing(temp.path()).empty());
}

// A trickle the low-speed rule lets through still ends at the request's deadline,
// as a timed-out transfer that says so.
TEST(HttpClient, ATrickleEndsAtTheDeadline) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    HttpRequest request{server.url("slow")};
    // Zero seconds takes the low-speed rule out of play, so the deadline is what ends this
    // transfer and what the message has to name. The 1200 ms are reported as 1.2 s.
    request.limits.lowSpeedSeconds = 0;
    request.limits.deadlineMs = 1200;
    const HttpResult r = client.Download(request, temp.path());
    EXPECT_EQ(r.failure, HttpFailure::TimedOut);
    EXPECT_EQ(DescribeHttpResult(r), "timed out: the transfer took longer than 1.2 s");
    EXPECT_EQ(r.file, "");
    EXPECT_TRUE(test::RawListing(temp.path()).empty());
}

TEST(HttpClient, TheStatusLineOfTheAnswerIsKept) {
    TestHttpServer server;
    TempFolder temp;
    HttpClient client;
    const HttpResult ok = client.Download({server.url("ok.txt")}, temp.path());
    // The line is kept without its closing line break.
    EXPECT_EQ(ok.statusLine, "HTTP/1.1 200 OK");
    RemoveFile(ok.file);
    // An answer that is not ok keeps its status line too. It leaves no file, so there is nothing
    // to remove.
    EXPECT_EQ(client.Download({server.url("missing")}, temp.path()).statusLine, "HTTP/1.1 404 Not Found");
    // After a redirect, the line of the last answer.
    const HttpResult redirected = client.Download({server.url("redirect")}, temp.path());
    EXPECT_EQ(redirected.statusLine, "HTTP/1.1 200 OK");
    RemoveFile(redirected.file);
}

}  // namespace
}  // namespace kvt
