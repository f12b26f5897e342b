#pragma once
// The demo server's hold on its connections. cpp-httplib gives a connection a worker
// thread as soon as it accepts it and bounds only each read, so a client that sends
// its requests a little at a time, one after another on a kept-open connection, holds
// a worker for as long as it keeps sending. The front door owns the server's socket
// instead: one thread takes every connection, gives it a deadline for its request,
// and hands the workers only whole requests, one per connection, over a Unix socket
// that nobody else reaches; their answers go back through it as the client takes
// them, a bounded piece at a time. A client that sends slowly costs a descriptor and
// a little memory until its deadline, never a worker.
//
// The door alone judges a client that stops taking its answer: by what the client's
// socket has taken (what the kernel still holds for it shrinks), not by what the
// door could hand on, since a socket buffers megabytes and tells of room again only
// once much of it has gone. A worker waits for the door as long as the client takes
// its answer; when the door gives a connection up, it closes the worker's end too,
// which ends the worker's write at once.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace kvt {

struct FrontDoorLimits {
    // A connection's request must have arrived whole this long after it was taken.
    std::chrono::milliseconds request{3000};
    // An answer the client's socket takes nothing of for this long ends its
    // connection, reset: an answer cut short never ends as a whole one does.
    std::chrono::milliseconds stall{5000};
    // The longest request taken (head and body); a longer one ends its connection.
    std::size_t requestBytes = 64 * 1024;
    // The bytes of an answer held on their way to the client, per connection.
    std::size_t relayBytes = 64 * 1024;
    // The connections held at once at most. A connection beyond them, or beyond what
    // the process's descriptors leave room for, is answered "503 Service Unavailable"
    // at once and closed: left in the listening socket's queue, it would wait for a
    // held one to end, which a client that reads nothing makes take until its stall.
    std::size_t connections = 1024;
    // The workers that make answers at once, and the descriptors each may open for a
    // moment while it does, beyond its connection's (a folder it lists, the files of
    // an archive it writes): kept free for them.
    std::size_t workers = 64;
    std::size_t answering = 4;
};

// The descriptors of the process one connection may hold at once: the client's
// socket, both ends of its worker's, and the file its answer is read from.
inline constexpr std::size_t kDescriptorsPerConnection = 4;

class DemoFrontDoor {
public:
    // workers: the path of the Unix socket the workers listen on.
    DemoFrontDoor(std::string workers, FrontDoorLimits limits);
    ~DemoFrontDoor();
    DemoFrontDoor(const DemoFrontDoor&) = delete;
    DemoFrontDoor& operator=(const DemoFrontDoor&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). The port, or -1. First it raises
    // the process's soft limit of descriptors toward the hard one, as far as what the
    // process holds, its connections and the workers' moments need. A connection is
    // then held only while the descriptors the process holds, counted as it comes,
    // leave room for it besides what the connections held may still open.
    int Listen(int port);
    // Serves the connections on a thread of its own until Stop, which closes them all.
    void Start();
    void Stop();
    // The most connections held at once (after Listen: as many as the process may open).
    std::size_t connections() const { return limits_.connections; }

private:
    void Serve();

    std::string workers_;
    FrontDoorLimits limits_;
    int listener_ = -1;
    int wake_ = -1;  // an eventfd that ends Serve's wait
    // A descriptor kept open so that one can be given up where none is left: the
    // door then takes a waiting connection, refuses it and opens this again.
    int spare_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace kvt
