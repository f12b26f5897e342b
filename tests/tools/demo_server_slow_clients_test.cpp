// The demo server against clients that send slowly or read slowly, started on
// 127.0.0.1 with port 0 and spoken to over plain sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tools/demo_server/demo_server.h"
#include "tools/demo_server/front_door.h"

namespace kvt {
namespace {

using test::TempFolder;
using namespace std::chrono_literals;

// A receive buffer the kernel takes as its least (a few kilobytes), and segments
// that small that the server's socket stays small too: what the client does not read
// stays with the server, not in the sockets between.
constexpr int kSmallestBuffer = 1;
constexpr int kSmallSegment = 536;

// A socket connected to the server; its receive buffer (and its segments) kept small
// when asked, so that what the client does not read stays with the server. Blocking,
// and a read gives up after a minute rather than hang the test.
int Connect(int port, int receiveBuffer = 0, int maxSegment = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (maxSegment > 0) ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &maxSegment, sizeof maxSegment);
    const timeval minute{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &minute, sizeof minute);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A connection that has sent half a request head and then says nothing more.
int OpenStalledConnection(int port) {
    const int fd = Connect(port);
    if (fd >= 0) SendAll(fd, "GET /user/ver4kvt/pas.qop HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    return fd;
}

// True while the server has neither answered nor closed the connection.
bool StillWaiting(int fd) {
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

std::string Request(const std::string& path) {
    return "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
}

// One answer read off a connection: its head, and as much of its body as was asked.
struct Answer {
    std::string head;
    std::string body;
    std::size_t length = 0;  // the body's, as the head gives it
    bool closes = false;     // the server ends the connection after it
};

// Reads an answer's head and then up to `upTo` bytes of its body (all of it when
// upTo is npos); nullopt when the connection ends first.
std::optional<Answer> ReadAnswer(int fd, std::size_t upTo = std::string::npos) {
    std::string bytes;
    char buffer[16 * 1024];
    std::size_t end;
    while ((end = bytes.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    Answer answer;
    answer.head = bytes.substr(0, end + 4);
    answer.body = bytes.substr(end + 4);
    if (const auto at = answer.head.find("Content-Length: "); at != std::string::npos)
        answer.length = std::strtoull(answer.head.c_str() + at + 16, nullptr, 10);
    answer.closes = answer.head.find("Connection: close") != std::string::npos;
    const std::size_t wanted = std::min(upTo, answer.length);
    while (answer.body.size() < wanted) {
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, wanted - answer.body.size()), 0);
        if (n <= 0) return std::nullopt;
        answer.body.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
}

// Reads the rest of an answer's body.
bool ReadRest(int fd, Answer& answer) {
    char buffer[64 * 1024];
    while (answer.body.size() < answer.length) {
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, answer.length - answer.body.size()), 0);
        if (n <= 0) return false;
        answer.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// An ordinary client downloads a file of the server's; what came of it ("" when
// nothing did).
std::string Download(const DemoServer& server, const TempFolder& temp, const std::string& path) {
    HttpClient client;
    HttpRequest request{server.BaseUrl() + path};
    request.limits.deadlineMs = 60000;
    const HttpResult ok = client.Download(request, temp.path());
    EXPECT_TRUE(ok.ok()) << path << ": " << DescribeHttpResult(ok);
    EXPECT_EQ(ok.status, 200) << path;
    std::string body = ok.ok() ? ReadWholeFile(ok.file).value_or("") : std::string();
    if (!ok.file.empty()) RemoveFile(ok.file);
    return body;
}

// An ordinary client downloads the ticker file: the folder's, with the server's
// clock stamped into it.
void ExpectTheTicker(const DemoServer& server, const TempFolder& temp) {
    EXPECT_TRUE(Download(server, temp, "user/ver4kvt/pas.qop").starts_with("pas\r\n"));
}

using test::WaitUntil;

// A client that asks for a file again and again until it is stopped, one request
// after another on a kept-open connection while the server keeps it open (else on a
// new one), and sends each request in pieces a tenth of a second apart: slow, but well
// within the request deadline the test gives the server, so that each is answered.
class SlowSender {
public:
    static constexpr int kPieces = 8;

    SlowSender(int port, std::string path) : thread_([this, port, path] { Send(port, path); }) {}
    ~SlowSender() {
        stop_ = true;
        thread_.join();
    }
    // Answers taken whole so far.
    int answers() const { return answers_.load(); }
    // The server ended a connection before it answered a request of it.
    bool dropped() const { return dropped_.load(); }

private:
    void Send(int port, const std::string& path) {
        const std::string request = Request(path);
        const auto pause = 100ms;
        int fd = -1;
        while (!stop_) {
            if (fd < 0) fd = Connect(port);
            const std::size_t piece = (request.size() + kPieces - 1) / kPieces;
            for (int i = 0; i < kPieces && !stop_; ++i) {
                if (i > 0) std::this_thread::sleep_for(pause);
                if (!SendAll(fd, std::string_view(request).substr(std::min(i * piece, request.size()), piece))) {
                    dropped_ = true;
                    break;
                }
            }
            if (stop_ || dropped_) break;
            const std::optional<Answer> answer = ReadAnswer(fd);
            if (!answer) {
                dropped_ = true;
                break;
            }
            ++answers_;
            if (answer->closes) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd >= 0) ::close(fd);
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> answers_{0};
    std::atomic<bool> dropped_{false};
    std::thread thread_;
};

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
    // Connections that have sent their half request and wait for the server now.
    int waiting() const { return waiting_.load(); }

private:
    void Trickle(int port) {
        const std::string header = "X-Slow: ";
        while (!stop_) {
            // The first line and a header at once, then one byte of another a second.
            const int fd = OpenStalledConnection(port);
            if (fd < 0) return;
            bool open = ::send(fd, header.data(), header.size(), MSG_NOSIGNAL) > 0;
            const bool sent = open;
            if (sent) ++waiting_;
            while (open && !stop_) {
                for (int t = 0; t < 20 && !stop_; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // An answer (a refusal) or the end of the connection: the server let go.
                char c;
                const ssize_t got = ::recv(fd, &c, 1, MSG_DONTWAIT);
                open = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
            }
            if (!open) ++dropped_;
            if (sent) --waiting_;
            ::close(fd);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::atomic<int> waiting_{0};
    std::vector<std::thread> threads_;
};

class DemoServerSlowClients : public ::testing::Test {
protected:
    void SetUp() override {
        data_.write("Database/Days/Pas.qop", "pas");
        // A large file of bytes that do not repeat, plain and as a history to zip.
        std::string large(kLargeBytes, '\0');
        std::uint32_t x = 2463534242u;
        for (char& c : large) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = static_cast<char>(x);
        }
        data_.write("Database/Days/Large.qop", large);
        data_.write("Database/Group2/00001234.kvt", large);
        piece_ = large.substr(0, kPieceBytes);
        data_.write("Database/Days/Piece.qop", piece_);
        large_ = std::move(large);
    }

    static constexpr std::size_t kLargeBytes = 8 * 1024 * 1024;
    // An answer the server sends as one piece, its head included.
    static constexpr std::size_t kPieceBytes = kDemoAnswerPieceBytes - 4 * 1024;
    TempFolder data_;
    TempFolder temp_;
    std::string large_;
    std::string piece_;
};

// The limits a test gives the server where its clients wait on purpose: far beyond
// anything a busy machine takes, so that only the clients' own choices decide.
DemoServerLimits Patient() {
    DemoServerLimits limits;
    limits.request = std::chrono::minutes(10);
    limits.stall = std::chrono::minutes(10);
    return limits;
}

TEST_F(DemoServerSlowClients, SlowClientsDoNotHoldUpTheOthers) {
    DemoServer server(data_.path(), kDemoServerWorkers, Patient());
    ASSERT_GT(server.Start(0), 0);
    std::vector<int> stalled;
    for (int i = 0; i < 16; ++i) stalled.push_back(OpenStalledConnection(server.port()));
    ExpectTheTicker(server, temp_);
    // Answered while all sixteen still hold their connections: none of them had
    // to time out first to make room.
    for (const int fd : stalled) {
        EXPECT_GE(fd, 0);
        EXPECT_TRUE(StillWaiting(fd));
        if (fd >= 0) ::close(fd);
    }
}

// More clients that trickle their requests than the server has workers: an ordinary
// request is answered all the same, for a trickling request waits at the front door
// and holds no worker, and each trickling connection is closed at its request's
// deadline.
TEST_F(DemoServerSlowClients, ClientsThatTrickleTheirRequestsHoldNoWorkerForLong) {
    constexpr int kWorkers = 2;
    DemoServer server(data_.path(), kWorkers);
    ASSERT_GT(server.Start(0), 0);
    TricklingClients slow(server.port(), kWorkers + 1);
    // Every worker taken by a trickling client before the ordinary request comes.
    ASSERT_TRUE(WaitUntil([&] { return slow.waiting() == kWorkers + 1; }));
    ExpectTheTicker(server, temp_);
    EXPECT_TRUE(WaitUntil([&] { return slow.dropped() >= kWorkers + 1; }));
}

// Clients that send every request slowly on a kept-open connection, and never stop
// asking, as many as the server has workers: an ordinary request is answered all the
// same, for a request waits at the front door until it is whole and holds a worker
// only while it is answered.
TEST_F(DemoServerSlowClients, SlowKeepAliveSendersKeepNoOneWaiting) {
    constexpr int kWorkers = 2;
    DemoServer server(data_.path(), kWorkers, Patient());
    ASSERT_GT(server.Start(0), 0);
    std::vector<std::unique_ptr<SlowSender>> slow;
    for (int i = 0; i < kWorkers; ++i) slow.push_back(std::make_unique<SlowSender>(server.port(), "user/ver4kvt/pas.qop"));
    // Each slow sender has had its first answer and is sending its next request.
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(slow.begin(), slow.end(), [](const auto& s) { return s->answers() >= 1 || s->dropped(); });
    }));
    std::vector<int> before;
    for (const auto& s : slow) before.push_back(s->answers());
    ExpectTheTicker(server, temp_);
    // Served while every slow sender was still at its requests, none of them cut off,
    // and each of them served on.
    for (std::size_t i = 0; i < slow.size(); ++i) {
        EXPECT_GE(slow[i]->answers(), 1);
        EXPECT_FALSE(slow[i]->dropped());
        EXPECT_TRUE(WaitUntil([&] { return slow[i]->answers() > before[i] || slow[i]->dropped(); }));
        EXPECT_FALSE(slow[i]->dropped());
    }
}

// Readers that take the head of a large answer and then read nothing for a while:
// the server holds no more than a piece of each answer in memory, and each answer
// comes whole once its reader takes it, the file as it lies and the same file zipped.
TEST_F(DemoServerSlowClients, SlowReadersOfALargeFileHoldAPieceEach) {
    constexpr int kReaders = 6;
    // The later readers take nothing until those before them are done: a wait of the
    // test's own, which the server is told to allow.
    DemoServer server(data_.path(), kDemoServerWorkers, Patient());
    ASSERT_GT(server.Start(0), 0);
    struct Case {
        const char* path;
        bool zipped;
    } cases[] = {{"user/ver4kvt/Large.qop", false}, {"databasez/group2/00001234.kvt.zip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<int> readers;
        std::vector<Answer> answers;
        for (int i = 0; i < kReaders; ++i) {
            const int fd = Connect(server.port(), 32 * 1024);
            ASSERT_GE(fd, 0);
            readers.push_back(fd);
            ASSERT_TRUE(SendAll(fd, Request(c.path)));
            // The head and a first few bytes: the answer is under way.
            std::optional<Answer> answer = ReadAnswer(fd, 16);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->head.substr(0, 12), "HTTP/1.1 200");
            EXPECT_GT(answer->length, kLargeBytes / 2);
            answers.push_back(std::move(*answer));
        }
        // All the answers under way at once, and none of them held whole.
        EXPECT_LE(server.answerBytesHeldAtMost(), kReaders * kDemoAnswerPieceBytes);
        for (int i = 0; i < kReaders; ++i) {
            ASSERT_TRUE(ReadRest(readers[i], answers[i]));
            ::close(readers[i]);
            if (!c.zipped) {
                EXPECT_TRUE(answers[i].body == large_);
                continue;
            }
            temp_.write("large.zip", answers[i].body);
            ASSERT_TRUE(ExtractZip(temp_.file("large.zip"), temp_.file("unzipped")).ok());
            EXPECT_TRUE(temp_.read("unzipped/00001234.kvt") == large_);
            RemoveFile(temp_.file("unzipped/00001234.kvt"));
        }
    }
}

// The state of the client's side of a TCP connection (TCP_ESTABLISHED while the
// server has neither ended nor reset it).
int ConnectionState(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 ? info.tcpi_state : -1;
}

// How a reader of an answer takes it, the limits it gives the server, and what comes
// of it. The server judges a stall by what the reader's socket takes: one that takes a
// little at a time keeps its answer however long it takes, and is given it whole, even
// where the server's own socket, holding a megabyte, tells of room again only after
// tens of seconds; one that takes nothing for longer than the stall it gives the server
// loses its connection, reset, so that what it has cannot pass for the whole answer,
// also where the server holds the answer's last piece when the reader stops.
TEST_F(DemoServerSlowClients, AReaderKeepsItsAnswerWhileItTakesAnyOfIt) {
    enum class Reading { SlowThenFull, NothingUntilTheServerEnds };
    const auto limits = [](std::chrono::milliseconds stall) {
        return DemoServerLimits{std::chrono::seconds(kDemoRequestSeconds), stall};
    };
    const struct Case {
        const char* name;
        DemoServerLimits limits;
        const char* path;
        const std::string& content;
        int receiveBuffer, maxSegment;
        Reading reading;
        std::size_t step;  // bytes read every quarter of a second while slow
        std::chrono::seconds slow;
        bool whole;
    } cases[] = {
        // Sockets and the server's relay hold far less than what is left, so the answer
        // waits on the reader all that time.
        {"4 KB/s through a 16 KB buffer for 15 s, then at full speed", limits(std::chrono::seconds(kDemoStallSeconds)),
         "user/ver4kvt/Large.qop", large_, 16 * 1024, 0, Reading::SlowThenFull, 1024, 15s, true},
        // The reader's socket takes a little at every read, while the server's socket
        // takes more of the answer only after far longer than the stall.
        {"2 KB/s through the smallest buffer for 15 s, against a stall of 6 s, then at full speed", limits(6s),
         "user/ver4kvt/Large.qop", large_, kSmallestBuffer, 0, Reading::SlowThenFull, 512, 15s, true},
        {"nothing, for longer than the stall it gives the server", limits(1s), "user/ver4kvt/Large.qop", large_,
         16 * 1024, 0, Reading::NothingUntilTheServerEnds, 0, 0s, false},
        // The answer is one piece, which the server has whole when the reader stops,
        // more than the sockets between hold.
        {"nothing of an answer of one piece, more than the sockets hold", limits(1s), "user/ver4kvt/Piece.qop", piece_,
         kSmallestBuffer, kSmallSegment, Reading::NothingUntilTheServerEnds, 0, 0s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoServer server(data_.path(), kDemoServerWorkers, c.limits);
        ASSERT_GT(server.Start(0), 0);
        const int fd = Connect(server.port(), c.receiveBuffer, c.maxSegment);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, Request(c.path)));
        std::optional<Answer> answer = ReadAnswer(fd, 16);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->length, c.content.size());
        bool whole = false;
        if (c.reading == Reading::SlowThenFull) {
            const auto start = std::chrono::steady_clock::now();
            std::vector<char> step(c.step);
            bool open = true;
            while (open && std::chrono::steady_clock::now() - start < c.slow) {
                const ssize_t n = ::recv(fd, step.data(), std::min(step.size(), answer->length - answer->body.size()), 0);
                if (n > 0) answer->body.append(step.data(), static_cast<std::size_t>(n));
                open = n > 0;
                std::this_thread::sleep_for(250ms);
            }
            EXPECT_TRUE(open) << "the connection ended after " << answer->body.size() << " bytes";
            whole = open && ReadRest(fd, *answer) && answer->body == c.content;
        } else {
            // Nothing read until the server has ended the connection, however long it takes.
            EXPECT_TRUE(WaitUntil([fd] { return ConnectionState(fd) != TCP_ESTABLISHED; }));
            EXPECT_EQ(ConnectionState(fd), TCP_CLOSE) << "ended, but not reset";
            whole = ReadRest(fd, *answer);
            EXPECT_EQ(errno, ECONNRESET);
        }
        EXPECT_EQ(whole, c.whole) << answer->body.size() << " of " << answer->length << " bytes";
        ::close(fd);
    }
}

// Readers that take nothing of a large answer, more of them than the server has
// workers, with a stall far beyond the test: an ordinary request is answered while
// every one of them still holds its connection with its answer under way. A worker
// whose answer waits for its reader keeps no other request waiting.
TEST_F(DemoServerSlowClients, ReadersThatTakeNothingKeepNoOneWaiting) {
    constexpr std::size_t kSilent = kDemoServerWorkers + 6;
    DemoServer server(data_.path(), kDemoServerWorkers, Patient());
    ASSERT_GT(server.Start(0), 0);
    std::vector<int> silent;
    for (std::size_t i = 0; i < kSilent; ++i) {
        // The sockets between hold a few kilobytes of the answer: the rest waits on the
        // server, its worker's among it.
        const int fd = Connect(server.port(), kSmallestBuffer, kSmallSegment);
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
        ASSERT_TRUE(SendAll(fd, Request("user/ver4kvt/Large.qop")));
        // The answer is under way: its head has come.
        const std::optional<Answer> answer = ReadAnswer(fd, 0);
        ASSERT_TRUE(answer) << "reader " << i << " got no answer";
        EXPECT_EQ(answer->length, kLargeBytes);
    }
    ExpectTheTicker(server, temp_);
    for (const int fd : silent) {
        EXPECT_EQ(ConnectionState(fd), TCP_ESTABLISHED);
        ::close(fd);
    }
}

// The demo server's program in a process of its own, started with soft and hard
// limits of descriptors of the test's choosing (set in the child before the program
// starts, so that the test's own stay as they are) on a free port of 127.0.0.1; it is
// stopped with the object.
class ServerProgram {
public:
    ServerProgram(const std::string& root, rlim_t descriptors, std::chrono::seconds stall) {
        std::vector<std::string> args = {KVT_DEMO_SERVER, "--root", root, "--port", "0", "--stall",
                                         std::to_string(stall.count())};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        const rlimit limit{descriptors, descriptors};
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // It ends with the test program, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent || ::setrlimit(RLIMIT_NOFILE, &limit) != 0 || ::dup2(out[1], 1) < 0) ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "kvt-demo-server: serving <root> on http://127.0.0.1:<port>/", once it listens.
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
        ::close(out[0]);
        const std::size_t at = line.rfind(':');
        if (pid_ > 0 && at != std::string::npos) port_ = std::atoi(line.c_str() + at + 1);
    }
    ~ServerProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
            ADD_FAILURE() << "the server did not end when asked to";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;
    // 0 where it did not start.
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The descriptors the test's process holds now.
rlim_t HeldDescriptors() {
    std::error_code error;
    return static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd", error), {}));
}

// Sockets closed with the object, however the test ends.
struct Sockets {
    ~Sockets() {
        for (const int fd : fds) ::close(fd);
    }
    std::vector<int> fds;
};

// The server's program under the hard limits of descriptors of a machine set up
// sparingly, and more readers that request a large file and take nothing of it than
// those limits leave the server room for (their stall far beyond the test): an
// ordinary request is answered, the file or "503 Service Unavailable", while every
// reader the server holds still holds its connection with its answer under way, so
// that no place freed by a reader cut off gave the answer; each reader the server
// could not hold is answered 503 too, not left waiting in the queue.
TEST_F(DemoServerSlowClients, UnderAnyDescriptorLimitAFullServerAnswersAtOnce) {
    const struct Case {
        rlim_t limit;
        std::size_t readers;
    } cases[] = {{1024, 260}, {1024, 500}, {1024, 1000}, {256, 260}, {256, 500}, {256, 1000}};
    // The test's own descriptors: every reader's socket, and a few of its own besides.
    const rlim_t needed = 1000 + HeldDescriptors() + 16;
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    if (now.rlim_max != RLIM_INFINITY && now.rlim_max < needed)
        GTEST_SKIP() << "the hard limit of descriptors (" << now.rlim_max << ") leaves no room for the " << needed
                     << " the test opens";
    const test::SoftDescriptorLimit room(std::max(now.rlim_cur, needed));
    ASSERT_TRUE(room.set());
    for (const Case& c : cases) {
        SCOPED_TRACE("a limit of " + std::to_string(c.limit) + ", " + std::to_string(c.readers) + " silent readers");
        const ServerProgram server(data_.path(), c.limit, std::chrono::minutes(10));
        ASSERT_GT(server.port(), 0);
        Sockets silent;
        for (std::size_t i = 0; i < c.readers; ++i) {
            const int fd = Connect(server.port(), kSmallestBuffer, kSmallSegment);
            ASSERT_GE(fd, 0) << "reader " << i << ": " << std::strerror(errno);
            silent.fds.push_back(fd);
            ASSERT_TRUE(SendAll(fd, Request("user/ver4kvt/Large.qop")));
        }
        Sockets ordinary;
        ordinary.fds.push_back(Connect(server.port()));
        ASSERT_GE(ordinary.fds[0], 0);
        ASSERT_TRUE(SendAll(ordinary.fds[0], Request("user/ver4kvt/pas.qop")));
        const std::optional<Answer> answer = ReadAnswer(ordinary.fds[0]);
        ASSERT_TRUE(answer) << "the ordinary request got no answer";
        const std::string status = answer->head.substr(0, 12);
        EXPECT_TRUE(status == "HTTP/1.1 200" || status == "HTTP/1.1 503") << answer->head;
        if (status == "HTTP/1.1 200") {
            EXPECT_TRUE(answer->body.starts_with("pas\r\n"));
        }
        std::size_t held = 0, refused = 0;
        for (const int fd : silent.fds) {
            const std::optional<Answer> head = ReadAnswer(fd, 0);
            const std::string seen = head ? head->head.substr(0, 12) : "nothing";
            if (seen == "HTTP/1.1 200") {
                ++held;
                EXPECT_EQ(ConnectionState(fd), TCP_ESTABLISHED) << "a held reader was cut off";
            } else {
                ++refused;
                EXPECT_EQ(seen, "HTTP/1.1 503");
            }
        }
        EXPECT_GT(held, 0u);
        EXPECT_GT(refused, 0u);
    }
}

// A connection that comes while the process has (next to) no descriptor left, none
// for the connection itself or none for its worker's socket: it is answered "503
// Service Unavailable" at once, not left in the queue until descriptors come free.
TEST_F(DemoServerSlowClients, AConnectionThatFindsNoDescriptorLeftIsRefusedAtOnce) {
    const struct Case {
        const char* what;
        std::size_t free;  // the client's own socket takes one
    } cases[] = {{"none for the connection", 1}, {"none for its worker's socket", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoServer server(data_.path(), kDemoServerWorkers, Patient());
        ASSERT_GT(server.Start(0), 0);
        // Its threads at work before the descriptors run out: the sanitizers' runtime
        // opens some as a thread starts.
        ExpectTheTicker(server, temp_);
        std::optional<Answer> answer;
        {
            const test::DescriptorsUsedUp scarce(c.free);
            ASSERT_TRUE(scarce.usedUp());
            Sockets client;
            client.fds.push_back(Connect(server.port()));
            ASSERT_GE(client.fds[0], 0);
            ASSERT_TRUE(SendAll(client.fds[0], Request("user/ver4kvt/pas.qop")));
            answer = ReadAnswer(client.fds[0]);
        }
        ASSERT_TRUE(answer) << "no answer";
        EXPECT_EQ(answer->head.substr(0, 12), "HTTP/1.1 503") << answer->head;
        EXPECT_TRUE(answer->closes);
        // With descriptors free again, the server answers as before.
        ExpectTheTicker(server, temp_);
    }
}

// The usual soft limit of 1,024 descriptors, and the readers of the server's (and
// this test's) process that take nothing of a large answer, each of which holds a
// connection, both ends of its worker's and the file it is answered from: each reader
// has the head of its answer, and an ordinary request for a small file is answered
// with the file, while every reader still holds its connection with its answer under
// way. The server raises its soft limit toward the hard one, which it needs here.
TEST_F(DemoServerSlowClients, SilentReadersUnderTheUsualDescriptorLimitKeepNoOneWaiting) {
    constexpr rlim_t kUsualSoftLimit = 1024;
    constexpr std::size_t kMostReaders = 300;
    // What the test opens: each reader's socket and the ordinary request's, and the
    // server's descriptors for each, besides what the process holds and a margin for
    // what the workers open for a moment.
    const rlim_t needed = HeldDescriptors() + (kMostReaders + 1) * (1 + kDescriptorsPerConnection) + kDemoServerWorkers;
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    if (now.rlim_max != RLIM_INFINITY && now.rlim_max < needed)
        GTEST_SKIP() << "the hard limit of descriptors (" << now.rlim_max << ") leaves no room for the " << needed
                     << " the test opens";
    std::string small(2048, '\0');
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<char>('a' + i % 26);
    data_.write("Database/Days/Small.qop", small);
    for (const std::size_t silentReaders : {std::size_t{260}, kMostReaders}) {
        SCOPED_TRACE(std::to_string(silentReaders) + " silent readers");
        const test::SoftDescriptorLimit usual(kUsualSoftLimit);
        ASSERT_TRUE(usual.set());
        DemoServer server(data_.path(), kDemoServerWorkers, Patient());
        ASSERT_GT(server.Start(0), 0);
        std::vector<int> silent;
        for (std::size_t i = 0; i < silentReaders; ++i) {
            // The sockets between hold a few kilobytes of the answer: the rest waits on
            // the server, its worker and its file among it.
            const int fd = Connect(server.port(), kSmallestBuffer, kSmallSegment);
            ASSERT_GE(fd, 0) << "reader " << i << ": " << std::strerror(errno);
            silent.push_back(fd);
            ASSERT_TRUE(SendAll(fd, Request("user/ver4kvt/Large.qop")));
            const std::optional<Answer> answer = ReadAnswer(fd, 0);
            ASSERT_TRUE(answer) << "reader " << i << " got no answer";
            ASSERT_EQ(answer->head.substr(0, 12), "HTTP/1.1 200") << "reader " << i << ": " << answer->head;
            EXPECT_EQ(answer->length, kLargeBytes);
        }
        EXPECT_TRUE(Download(server, temp_, "user/ver4kvt/Small.qop") == small);
        for (const int fd : silent) {
            EXPECT_EQ(ConnectionState(fd), TCP_ESTABLISHED);
            ::close(fd);
        }
        EXPECT_TRUE(server.failedRequests().empty());
    }
}

}  // namespace
}  // namespace kvt
