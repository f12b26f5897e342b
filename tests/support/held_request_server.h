#pragma once
// A data server on 127.0.0.1 for the tests of a download that a window gives up:
// it holds chosen requests as a silent or a slow server would, and sees whether
// the client gave a request up (closed its connection before the answer was
// whole). Plain sockets, so that it notices a closed connection while it holds the
// answer. Any free port, started and stopped with the test.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvt::test {

class HeldRequestServer {
public:
    enum class Answer {
        Silent,   // not a byte, until release() or the client gives up
        Trickle,  // a 200 head, then a byte every 5 ms: above curl's low-speed floor, never done
        Late,     // held as Silent; release() sends the body
        Fail500,  // a 500 at once
        Missing,  // a 404 at once: the server has no such file
        Drop,     // the connection closed at once, without an answer
    };

    HeldRequestServer();
    ~HeldRequestServer();
    HeldRequestServer(const HeldRequestServer&) = delete;
    HeldRequestServer& operator=(const HeldRequestServer&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string base() const;
    // From now on a request whose path (its query left out) ends in name gets the
    // answer; the body is what a 200 carries. Any other request gets a 404.
    void answer(const std::string& name, Answer how, std::string body = {});
    // Ends the holds of the requests held now: a Late one gets its body, a Silent
    // or Trickle one is closed.
    void release();

    // Of the requests whose path ends in name: those that came, those held now
    // with the client still there, those the client gave up while held, and those
    // answered whole.
    int requests(const std::string& name) const;
    int holding(const std::string& name) const;
    int givenUp(const std::string& name) const;
    int answered(const std::string& name) const;
    // The paths of every request, in order (for a failure's message).
    std::string paths() const;

private:
    struct Rule {
        std::string name;
        Answer how;
        std::string body;
    };
    struct Counts {
        int requests = 0;
        int holding = 0;
        int givenUp = 0;
        int answered = 0;
    };
    void AcceptLoop();
    void Serve(int fd);
    // Holds the request until release() or the client goes; true when the client went.
    bool Hold(int fd, bool trickle);
    int Count(const std::string& name, int Counts::*field) const;

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned> releases_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::map<std::string, Counts> counts_;
    std::vector<std::string> paths_;
    std::vector<std::thread> connections_;
};

// Runs step on this thread while a watcher stands by: a step that waits for what
// the test holds (a server's answer, a gate) would never return, so once
// kBusyMachineMs have passed the watcher runs unblock, which lets it end, and the
// test goes on to fail. True when the step returned without the watcher's help.
bool ReturnsWithoutWaiting(const std::function<void()>& step, const std::function<void()>& unblock);

}  // namespace kvt::test
