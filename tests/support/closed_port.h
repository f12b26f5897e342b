#pragma once
// A port on 127.0.0.1 that refuses connections, for the tests of a failed connect:
// the object binds a socket to a free port and never listens on it, so that no other
// program can take the port while the object lives, and a connect to it is refused.
// holds() tells whether a connect to it was refused when it was made; why() says
// otherwise what happened.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kvt::test {

class ClosedPort {
public:
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            why_ = std::string("no socket: ") + std::strerror(errno);
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            why_ = std::string("no port on 127.0.0.1: ") + std::strerror(errno);
            return;
        }
        port_ = ntohs(address.sin_port);
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int error = errno;
        if (probe >= 0) ::close(probe);
        if (connected || error != ECONNREFUSED)
            why_ = "a connect to 127.0.0.1:" + std::to_string(port_) + " was not refused" +
                   (connected ? std::string() : std::string(": ") + std::strerror(error));
    }
    ~ClosedPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    bool holds() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (no trailing "/").
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::string why_;
};

}  // namespace kvt::test
