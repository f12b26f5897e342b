/*
 * Finds an executable and starts it as an independent process through posix_spawn. StartDetached
 * turns argv[0] into a file name with FindOnPath, prepares the child's signals, input and folder
 * as spawn attributes and file actions, and leaves a detached thread to collect the exit status. A
 * false result means that nothing was started.
 */
#include "platform/sys/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace kvt {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    // The "<=" lets a trailing colon count as an empty entry: for "/bin:" the second round starts
    // at 5, the length of the text, and searches ".".
    while (from <= dirs.size()) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        // An empty entry of PATH means the working folder.
        const std::string dir = to > from ? dirs.substr(from, to - from) : std::string(".");
        const std::string candidate = dir + "/" + program;

        if (IsExecutableFile(candidate)) return candidate;
        from = to + 1;
    }
    return {};
}

bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder) {
    if (StartDetachedOverride) return StartDetachedOverride(argv, workingFolder);
    if (argv.empty() || argv[0].empty()) return false;
    const std::string program = FindOnPath(argv[0]);
    if (program.empty()) return false;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to argv's own strings, which outlive the spawn call; posix_spawn takes
    // non-const pointers but does not change the texts.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    if (posix_spawnattr_init(&attr) != 0) return false;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attr);
        return false;
    }
    // Its own session (a browser outlives the program), default signal handling and
    // an empty signal mask whatever this process blocks, and no terminal input.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    pid_t pid = 0;
    // The program is given by the name already found, so PATH is not searched again, while the
    // child still sees argv[0] as the caller wrote it.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // Reaped in the background so that no zombie stays behind.
    std::thread([pid] {
        // A signal can interrupt the wait before the child ends; only then is it repeated. The pid
        // is captured by value because StartDetached has returned by then.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace kvt
