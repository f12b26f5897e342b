#pragma once
// Processes for the tests of what a writer that no longer runs left behind: the id
// of one that has ended, and one that runs until the test lets it go.
#include <sys/wait.h>
#include <unistd.h>

namespace kvt::test {

// The id of a child process that has ended (and been reaped).
inline long EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A child process that waits for its pipe to close; it ends with the object.
class RunningProcess {
public:
    RunningProcess() {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[1]);
            char c;
            while (::read(fds[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(fds[0]);
        write_ = fds[1];
    }
    ~RunningProcess() {
        if (write_ >= 0) ::close(write_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    long id() const { return pid_; }

private:
    pid_t pid_ = -1;
    int write_ = -1;
};

}  // namespace kvt::test
