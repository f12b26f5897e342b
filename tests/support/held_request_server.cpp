/*
 * Answers HTTP requests on loopback in the way a test sets for each path ending, and counts how
 * the held ones end. One thread accepts connections and starts another for each; that one reads
 * the request's head, picks the first matching rule, then replies, closes or holds the connection.
 * mutex_ guards the rules, counts, paths and connection threads, while the stop flag and the
 * release counter are atomics that the polling loops look at between short waits. The last
 * function runs a step beside a watcher thread that unblocks it when it takes too long.
 */
#include "tests/support/held_request_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>

#include "tests/support/wait_until.h"

namespace kvt::test {

namespace {

bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from what was sent. Without
        // MSG_NOSIGNAL a write to a closed connection would raise SIGPIPE and end the test
        // process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Reply(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The client closed its end (or its connection broke).
bool ClientGone(int fd, short revents) {
    if (revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
    // Readable means either bytes or the end of the stream. Peeking tells them apart and leaves
    // the byte in place: 0 is the end, EAGAIN a client still there.
    if (revents & POLLIN) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
    return false;
}

}  // namespace

HeldRequestServer::HeldRequestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    // The bind used port 0, so the system chose a free port; it is read back here for base().
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The socket listens by now, so a client can connect as soon as the constructor returns.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HeldRequestServer::~HeldRequestServer() {
    stopping_ = true;
    // The acceptor ends first, so no connection thread can be added after the list is taken below.
    acceptor_.join();
    ::close(listener_);
    // Joined outside the lock: a connection thread takes mutex_ for its counts, and joining it
    // with the lock held would deadlock.
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& t : connections) t.join();
}

std::string HeldRequestServer::base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void HeldRequestServer::answer(const std::string& name, Answer how, std::string body) {
    const std::lock_guard lock(mutex_);
    // A known name is changed in place and keeps its rank, which matters because the first match
    // wins.
    for (Rule& r : rules_)
        if (r.name == name) {
            r.how = how;
            r.body = std::move(body);
            return;
        }
    rules_.push_back({name, how, std::move(body)});
}

// A counter, not a flag: each hold compares it with the value it began with, so requests held
// later wait for a release of their own.
void HeldRequestServer::release() { ++releases_; }

int HeldRequestServer::Count(const std::string& name, int Counts::*field) const {
    const std::lock_guard lock(mutex_);
    // The key is the rule's name exactly as given to answer(), not a path; a name that had no
    // request reads as 0.
    const auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second.*field;
}

int HeldRequestServer::requests(const std::string& name) const { return Count(name, &Counts::requests); }
int HeldRequestServer::holding(const std::string& name) const { return Count(name, &Counts::holding); }
int HeldRequestServer::givenUp(const std::string& name) const { return Count(name, &Counts::givenUp); }
int HeldRequestServer::answered(const std::string& name) const { return Count(name, &Counts::answered); }

std::string HeldRequestServer::paths() const {
    const std::lock_guard lock(mutex_);
    std::string out;
    for (const std::string& p : paths_) out += p + "\n";
    return out;
}

void HeldRequestServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop see stopping_ when no client comes.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        const std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

bool HeldRequestServer::Hold(int fd, bool trickle) {
    const unsigned released = releases_.load();
    auto nextByte = std::chrono::steady_clock::now();
    while (!stopping_ && releases_.load() == released) {
        pollfd p{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
        const int ready = ::poll(&p, 1, 5);
        if (ready > 0 && ClientGone(fd, p.revents)) return true;
        if (trickle && std::chrono::steady_clock::now() >= nextByte) {
            if (!SendAll(fd, "x")) return true;
            nextByte += std::chrono::milliseconds(5);
        }
    }
    // False stands for a release and for a stop alike, so Serve looks at stopping_ again before it
    // sends a body.
    return false;
}

void HeldRequestServer::Serve(int fd) {
    // The request's head.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // From "GET /a/x.zip?v=1 HTTP/1.1" the path is "/a/x.zip?v=1" and bare is "/a/x.zip". Without
    // a query, find gives npos and substr keeps the whole path.
    const std::size_t first = head.find(' ');
    const std::size_t second = first == std::string::npos ? std::string::npos : head.find(' ', first + 1);
    if (second == std::string::npos) return;
    std::string path = head.substr(first + 1, second - first - 1);
    const std::string bare = path.substr(0, path.find('?'));

    Rule rule{"", Answer::Fail500, ""};
    bool matched = false;
    {
        const std::lock_guard lock(mutex_);
        paths_.push_back(path);
        // With "b.zip" set before "ab.zip", a request for /ab.zip gets the first rule. An empty
        // name would match every path.
        for (const Rule& r : rules_)
            if (bare.size() >= r.name.size() && bare.compare(bare.size() - r.name.size(), r.name.size(), r.name) == 0) {
                // Copied, so that answer() can change the list while this request is held.
                rule = r;
                matched = true;
                break;
            }
        if (matched) ++counts_[rule.name].requests;
    }
    if (!matched) {
        SendAll(fd, Reply("404 Not Found", "<html>Error 404</html>"));
        return;
    }
    // Locks for the one change only, so a test can read the counts while the request is held.
    const auto count = [this, &rule](int Counts::*field, int by) {
        const std::lock_guard lock(mutex_);
        counts_[rule.name].*field += by;
    };
    switch (rule.how) {
        case Answer::Fail500:
            SendAll(fd, Reply("500 Internal Server Error", "<html>Error 500</html>"));
            return;
        case Answer::Missing:
            SendAll(fd, Reply("404 Not Found", "<html>Error 404</html>"));
            return;
        case Answer::Drop:
            return;
        case Answer::Trickle:
            // At a byte every 5 ms the promised 10,000,000 would take about 14 hours, so the
            // client never has the whole body.
            if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\nConnection: close\r\n\r\n")) return;
            [[fallthrough]];
        case Answer::Silent:
        case Answer::Late: {
            count(&Counts::holding, 1);
            const bool gone = Hold(fd, rule.how == Answer::Trickle);
            // The request leaves holding before its outcome is counted; a test that wants the
            // outcome waits for that count itself.
            count(&Counts::holding, -1);
            if (gone) {
                count(&Counts::givenUp, 1);
                return;
            }
            // A released Silent or Trickle request gets nothing more and its connection is closed.
            // A stop counts neither as answered nor as given up.
            if (rule.how == Answer::Late && !stopping_) {
                if (SendAll(fd, Reply("200 OK", rule.body)))
                    count(&Counts::answered, 1);
                else
                    count(&Counts::givenUp, 1);
            }
            return;
        }
    }
}

bool ReturnsWithoutWaiting(const std::function<void()>& step, const std::function<void()>& unblock) {
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool helped = false;
    std::thread watcher([&] {
        std::unique_lock lock(mutex);
        // The predicate also covers a step that returned before this wait began, when the
        // notification would be missed.
        if (changed.wait_for(lock, std::chrono::milliseconds(kBusyMachineMs), [&] { return returned; })) return;
        helped = true;
        // Unlocked first, so that the step's thread can take the mutex while unblock still runs.
        lock.unlock();
        unblock();
    });
    step();
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    changed.notify_all();
    // After the join helped can be read without the lock, and the watcher no longer refers to this
    // function's locals.
    watcher.join();
    return !helped;
}

}  // namespace kvt::test
