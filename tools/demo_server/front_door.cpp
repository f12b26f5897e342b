#include "tools/demo_server/front_door.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kvt {
namespace {

using Clock = std::chrono::steady_clock;

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Each header of a head that ends at end (where its blank line begins): each(name,
// value), trimmed; a line without a colon is passed over.
template <class Each>
void ForEachHeader(std::string_view head, std::size_t end, Each each) {
    for (std::size_t at = head.find("\r\n"); at < end;) {
        const std::size_t from = at + 2;
        const std::size_t to = head.find("\r\n", from);
        const std::string_view line = head.substr(from, to - from);
        at = to;
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) each(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
}

// A header's value read whole as a length.
std::optional<std::uint64_t> LengthOf(std::string_view value) {
    std::uint64_t length = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error != std::errc() || rest != value.data() + value.size()) return std::nullopt;
    return length;
}

// The whole length of a request of which bytes have come: its head and the body its
// Content-Length gives. 0 while the head has not ended; nullopt for a request the
// door does not take (a body sent in chunks, a length that is no number).
std::optional<std::size_t> RequestLength(std::string_view bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) return 0;
    std::uint64_t body = 0;
    bool taken = true;
    ForEachHeader(bytes, end, [&](std::string_view name, std::string_view value) {
        if (SameNoCase(name, "transfer-encoding")) taken = false;
        if (SameNoCase(name, "content-length")) {
            const std::optional<std::uint64_t> length = LengthOf(value);
            if (!length) taken = false;
            body = length.value_or(0);
        }
    });
    if (!taken) return std::nullopt;
    return end + 4 + std::min<std::uint64_t>(body, SIZE_MAX / 2);
}

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The descriptors the process holds: the entries of /proc/self/fd, less the one that
// lists them; limit (no room) where none is left to list them with. Without /proc,
// the open ones among the lowest, as poll tells them.
std::size_t OpenDescriptors(std::size_t limit) {
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        std::size_t n = 0;
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++n;
        ::closedir(dir);
        return n > 0 ? n - 1 : 0;
    }
    if (OutOfDescriptors(errno) || errno == ENOMEM) return limit;
    std::vector<pollfd> all(std::min<std::size_t>(limit, 65536));
    for (std::size_t fd = 0; fd < all.size(); ++fd) all[fd] = {static_cast<int>(fd), 0, 0};
    if (::poll(all.data(), all.size(), 0) < 0) return limit;
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const pollfd& p) { return (p.revents & POLLNVAL) == 0; }));
}

// The process's soft limit of descriptors; 0 where there is none.
std::size_t DescriptorLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 0;
    return files.rlim_cur;
}

// A descriptor to give up where none is left (DemoFrontDoor::spare_).
int OpenSpare() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// The answer to a connection the door cannot hold: a few dozen bytes, which a new
// connection's socket always has room for.
constexpr std::string_view kRefusal =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 19\r\n"
    "Connection: close\r\n\r\nService Unavailable";

void SendRefusal(int client) {
    [[maybe_unused]] const ssize_t n = ::send(client, kRefusal.data(), kRefusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Ends a connection whose answer has gone whole. Whatever the client sent that was
// not read is read first, so that the close does not reset the connection under the
// end of the answer.
void CloseAnswered(int client) {
    ::shutdown(client, SHUT_WR);
    char sink[4096];
    while (::recv(client, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    ::close(client);
}

// Answers a connection the door cannot hold, and ends it.
void Refuse(int client) {
    SendRefusal(client);
    CloseAnswered(client);
}

// The part of the headers that says where an answer's body ends, of a head of which
// bytes have come: its Content-Length, or its chunks, or (neither) the end of the
// connection. nullopt while the head has not ended.
struct AnswerFraming {
    enum class Kind { Length, Chunked, UntilClose };
    Kind kind = Kind::UntilClose;
    std::uint64_t length = 0;
};

std::optional<AnswerFraming> FramingOf(std::string_view head) {
    const std::size_t end = head.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    AnswerFraming framing;
    ForEachHeader(head, end, [&](std::string_view name, std::string_view value) {
        if (SameNoCase(name, "transfer-encoding") && SameNoCase(value, "chunked")) {
            framing.kind = AnswerFraming::Kind::Chunked;
        } else if (SameNoCase(name, "content-length") && framing.kind != AnswerFraming::Kind::Chunked) {
            if (const std::optional<std::uint64_t> length = LengthOf(value))
                framing = {AnswerFraming::Kind::Length, *length};
        }
    });
    return framing;
}

// What of an answer the client's socket has been handed: enough to tell whether it
// went whole, as its head announced it. What the door holds in its relay has not
// gone, the answer's last piece included.
class AnswerTally {
public:
    void Add(const char* bytes, std::size_t n) {
        std::string_view piece(bytes, n);
        if (!framing_) {
            const std::size_t before = head_.size();
            head_.append(piece.substr(0, kHeadBytes - std::min(kHeadBytes, head_.size())));
            framing_ = FramingOf(head_);
            if (!framing_) return;
            const std::size_t headLength = head_.find("\r\n\r\n") + 4;
            piece.remove_prefix(std::min(piece.size(), headLength - before));
            std::string().swap(head_);
        }
        body_ += piece.size();
        tail_.append(piece.substr(piece.size() - std::min<std::size_t>(piece.size(), 5)));
        if (tail_.size() > 5) tail_.erase(0, tail_.size() - 5);
    }
    // Every byte of the body its head announced has been handed on (the worker has
    // ended it, for a body that ends with the connection).
    bool Whole(bool ended) const {
        if (!framing_) return false;
        switch (framing_->kind) {
            case AnswerFraming::Kind::Length: return body_ >= framing_->length;
            case AnswerFraming::Kind::Chunked: return tail_ == "0\r\n\r\n";
            case AnswerFraming::Kind::UntilClose: return ended;
        }
        return false;
    }

private:
    // The longest head looked at: the workers' heads are a few hundred bytes.
    static constexpr std::size_t kHeadBytes = 16 * 1024;
    std::string head_;
    std::optional<AnswerFraming> framing_;
    std::uint64_t body_ = 0;
    std::string tail_;
};

// One client's connection, from its request to the end of its answer.
struct Link {
    enum class Step {
        Request,  // taking the request from the client, by its deadline
        Worker,   // whole; waiting for the workers' socket to take a connection
        Pass,     // handing the request to a worker
        Answer,   // passing the worker's answer on to the client
    };
    Step step = Step::Request;
    int client = -1;
    int worker = -1;
    // The request's; then, while answer bytes wait for the client, the time its
    // socket has taken nothing until.
    Clock::time_point deadline;
    Clock::time_point lookAt;  // the next look at what the client's socket has taken
    std::string request;
    std::size_t length = 0;  // of the whole request, once its head is in
    std::size_t passed = 0;
    std::unique_ptr<char[]> relay;  // answer bytes on their way: [from, to)
    std::size_t from = 0, to = 0;
    std::uint64_t sent = 0;   // answer bytes handed to the client's socket
    std::uint64_t taken = 0;  // of them, gone from the socket to the client
    AnswerTally tally;        // of the bytes handed to the client's socket
    // The worker has begun its answer: what it opens for it is open by then.
    bool made = false;
    bool answered = false;  // the worker has ended its answer
    bool done = false;

    // The descriptors the connection may still come to hold: the door's end of its
    // worker's socket until it has it, the worker's end and the file its answer is
    // read from until the answer has begun.
    std::size_t StillToOpen() const { return (worker < 0 ? 1 : 0) + (made ? 0 : 2); }

    ~Link() {
        if (worker >= 0) ::close(worker);
        if (client < 0) return;
        if (step == Step::Answer && !tally.Whole(answered)) {
            // Cut short (a stall, the server's stop, a worker that failed): reset, so
            // that the client cannot take what it has for the whole answer.
            const linger reset{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(client);
            return;
        }
        CloseAnswered(client);
    }
};

}  // namespace

DemoFrontDoor::DemoFrontDoor(std::string workers, FrontDoorLimits limits)
    : workers_(std::move(workers)), limits_(limits) {}

DemoFrontDoor::~DemoFrontDoor() {
    Stop();
    if (listener_ >= 0) ::close(listener_);
    if (wake_ >= 0) ::close(wake_);
    if (spare_ >= 0) ::close(spare_);
}

int DemoFrontDoor::Listen(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    spare_ = OpenSpare();
    if (listener_ < 0 || wake_ < 0) return -1;
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    // The usual soft limit (1,024) leaves room for a couple of hundred connections;
    // the hard one, for as many as the door holds.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const std::size_t held = OpenDescriptors(files.rlim_cur);
        const rlim_t wanted =
            held + kDescriptorsPerConnection * limits_.connections + limits_.answering * limits_.workers;
        if (files.rlim_cur < wanted && files.rlim_cur < files.rlim_max) {
            rlimit raised = files;
            raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
            if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
        }
        const std::size_t room = files.rlim_cur > held ? (files.rlim_cur - held) / kDescriptorsPerConnection : 0;
        limits_.connections = std::clamp<std::size_t>(room, 1, limits_.connections);
    }
    return ntohs(address.sin_port);
}

void DemoFrontDoor::Start() {
    if (listener_ >= 0 && wake_ >= 0 && !thread_.joinable()) thread_ = std::thread([this] { Serve(); });
}

void DemoFrontDoor::Stop() {
    stopping_ = true;
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
}

void DemoFrontDoor::Serve() {
    sockaddr_un workers{};
    workers.sun_family = AF_UNIX;
    std::memcpy(workers.sun_path, workers_.data(), std::min(workers_.size(), sizeof workers.sun_path - 1));

    std::vector<std::unique_ptr<Link>> links;
    Clock::time_point acceptAgain{};  // after running out of descriptors
    const auto retryWorkers = std::chrono::milliseconds(10);

    const auto take = [&](Link& link) {
        char bytes[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(link.client, bytes, sizeof bytes, 0);
            if (n < 0 && WouldBlock()) return;
            if (n <= 0) {
                link.done = true;  // gone, or failed, before its request was whole
                return;
            }
            link.request.append(bytes, static_cast<std::size_t>(n));
            const std::optional<std::size_t> length = RequestLength(link.request);
            if (!length || *length > limits_.requestBytes ||
                (*length == 0 && link.request.size() > limits_.requestBytes)) {
                link.done = true;
                return;
            }
            if (*length != 0 && link.request.size() >= *length) {
                // One request per connection: anything after it is not passed on.
                link.request.resize(*length);
                link.length = *length;
                link.step = Link::Step::Worker;
                return;
            }
        }
    };
    const auto connect = [&](Link& link) {
        const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (sock < 0) {
            // No descriptor for the worker's socket: the client is told to come again.
            if (OutOfDescriptors(errno) || errno == ENOBUFS || errno == ENOMEM) {
                SendRefusal(link.client);
                link.done = true;
            }
            return;
        }
        if (::connect(sock, reinterpret_cast<const sockaddr*>(&workers), sizeof workers) == 0 || errno == EINPROGRESS) {
            link.worker = sock;
            link.step = Link::Step::Pass;
            return;
        }
        const bool busy = errno == EAGAIN;  // every place in the workers' queue taken: again soon
        ::close(sock);
        if (!busy) link.done = true;
    };
    const auto pass = [&](Link& link) {
        const ssize_t n = ::send(link.worker, link.request.data() + link.passed, link.length - link.passed, MSG_NOSIGNAL);
        if (n < 0 && WouldBlock()) return;
        if (n <= 0) {
            link.done = true;
            return;
        }
        link.passed += static_cast<std::size_t>(n);
        if (link.passed == link.length) {
            std::string().swap(link.request);
            link.relay = std::make_unique<char[]>(limits_.relayBytes);
            link.step = Link::Step::Answer;
        }
    };
    // How often what a client's socket has taken is looked at while answer bytes wait
    // for it: a stall is told within a quarter of its time.
    const auto lookEvery = std::max<Clock::duration>(limits_.stall / 4, std::chrono::milliseconds(1));
    // The client's progress: what its socket no longer holds of what it was handed.
    // Where the kernel does not tell, what the door could hand on counts.
    const auto look = [&](Link& link, Clock::time_point now) {
        int held = 0;
        if (::ioctl(link.client, SIOCOUTQ, &held) != 0 || held < 0) held = 0;
        const std::uint64_t taken = link.sent - std::min<std::uint64_t>(link.sent, static_cast<std::uint64_t>(held));
        if (taken > link.taken) {
            link.taken = taken;
            link.deadline = now + limits_.stall;
        }
        link.lookAt = now + lookEvery;
    };
    const auto fetch = [&](Link& link, Clock::time_point now) {
        const ssize_t n = ::recv(link.worker, link.relay.get(), limits_.relayBytes, 0);
        if (n < 0 && WouldBlock()) return;
        if (n <= 0) {
            link.answered = true;
            return;
        }
        link.from = 0;
        link.to = static_cast<std::size_t>(n);
        link.made = true;
        // The clock runs from now where the client had taken all it was handed; else
        // it still runs from its last progress.
        look(link, now);
        if (link.taken == link.sent) link.deadline = now + limits_.stall;
    };
    const auto deliver = [&](Link& link, Clock::time_point now) {
        const ssize_t n = ::send(link.client, link.relay.get() + link.from, link.to - link.from, MSG_NOSIGNAL);
        if (n < 0 && WouldBlock()) return;
        if (n <= 0) {
            link.done = true;  // the client went away
            return;
        }
        link.tally.Add(link.relay.get() + link.from, static_cast<std::size_t>(n));
        link.from += static_cast<std::size_t>(n);
        link.sent += static_cast<std::uint64_t>(n);
        look(link, now);
    };

    std::vector<pollfd> polled;
    std::vector<Link*> owners;  // the link of each polled descriptor after the first two
    while (!stopping_) {
        auto now = Clock::now();
        if (spare_ < 0) spare_ = OpenSpare();
        polled.assign({{wake_, POLLIN, 0}, {-1, POLLIN, 0}});
        owners.clear();
        // Taken from the queue however many are held: what the door cannot hold it
        // refuses at once.
        if (now >= acceptAgain) polled[1].fd = listener_;
        std::optional<Clock::time_point> until;
        const auto wakeBy = [&until](Clock::time_point t) { until = until ? std::min(*until, t) : t; };
        if (now < acceptAgain) wakeBy(acceptAgain);
        for (const auto& link : links) {
            switch (link->step) {
                case Link::Step::Request:
                    polled.push_back({link->client, POLLIN, 0});
                    wakeBy(link->deadline);
                    break;
                case Link::Step::Worker:
                    wakeBy(now + retryWorkers);
                    continue;
                case Link::Step::Pass:
                    polled.push_back({link->worker, POLLOUT, 0});
                    break;
                case Link::Step::Answer:
                    if (link->from < link->to) {
                        polled.push_back({link->client, POLLOUT, 0});
                        wakeBy(std::min(link->deadline, link->lookAt));
                    } else {
                        polled.push_back({link->worker, POLLIN, 0});
                    }
                    break;
            }
            owners.push_back(link.get());
        }
        int timeout = -1;
        if (until)
            timeout = static_cast<int>(std::clamp<std::int64_t>(
                std::chrono::ceil<std::chrono::milliseconds>(*until - now).count(), 0, 60000));
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
        now = Clock::now();

        if (polled[1].revents & POLLIN) {
            // The descriptors the process holds, counted once a round where it
            // matters (against its limit as it is then), and what the connections
            // held may still open, besides the moments of the workers that make their
            // answers. The first connection is held however few are left: where they
            // run out on its way, the door or its worker answers it 503 itself.
            const std::size_t limit = DescriptorLimit();
            std::optional<std::size_t> open;  // the connection just taken among them
            std::size_t toOpen = 0, making = 0;
            const auto fits = [&] {
                if (links.empty()) return true;
                if (links.size() >= limits_.connections) return false;
                if (limit == 0) return true;
                if (!open) {
                    open = OpenDescriptors(limit);
                    for (const auto& link : links) {
                        toOpen += link->StillToOpen();
                        making += link->made ? 0 : 1;
                    }
                }
                const std::size_t moments = limits_.answering * std::min(limits_.workers, making + 1);
                return *open + toOpen + (kDescriptorsPerConnection - 1) + moments <= limit;
            };
            for (;;) {
                const int sock = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (sock < 0) {
                    const int error = errno;
                    if (error == EINTR || error == ECONNABORTED) continue;
                    if (OutOfDescriptors(error) && spare_ >= 0) {
                        // No descriptor left to take the connection with: the spare
                        // makes room to refuse it, and is opened again.
                        ::close(spare_);
                        const int refused = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                        const bool none = refused < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                        if (refused >= 0) Refuse(refused);
                        spare_ = OpenSpare();
                        if (refused >= 0) continue;
                        if (none) break;
                    }
                    if (OutOfDescriptors(error) || error == ENOBUFS || error == ENOMEM)
                        acceptAgain = now + std::chrono::milliseconds(100);
                    break;
                }
                if (open) ++*open;
                if (!fits()) {
                    Refuse(sock);
                    if (open) --*open;
                    continue;
                }
                if (open) {
                    toOpen += kDescriptorsPerConnection - 1;
                    ++making;
                }
                const int yes = 1;
                ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                auto link = std::make_unique<Link>();
                link->client = sock;
                link->deadline = now + limits_.request;
                links.push_back(std::move(link));
            }
        }
        for (std::size_t i = 0; i < owners.size(); ++i) {
            Link& link = *owners[i];
            if (polled[i + 2].revents == 0 || link.done) continue;
            switch (link.step) {
                case Link::Step::Request: take(link); break;
                case Link::Step::Worker: break;
                case Link::Step::Pass: pass(link); break;
                case Link::Step::Answer:
                    if (link.from < link.to)
                        deliver(link, now);
                    else
                        fetch(link, now);
                    break;
            }
        }
        for (const auto& link : links) {
            if (link->done) continue;
            if (link->step == Link::Step::Worker) connect(*link);
            const bool answerWaits = link->step == Link::Step::Answer && link->from < link->to;
            if (answerWaits && now >= std::min(link->lookAt, link->deadline)) look(*link, now);
            if ((link->step == Link::Step::Request || answerWaits) && now >= link->deadline) link->done = true;
            if (link->step == Link::Step::Answer && link->answered && link->from == link->to) link->done = true;
        }
        std::erase_if(links, [](const std::unique_ptr<Link>& link) { return link->done; });
    }
}

}  // namespace kvt
