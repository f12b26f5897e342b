#pragma once
// The demo as `make run` makes it, at a clock of the test's choosing: kvt-demo-data
// writes the workstation's folder (lacking what the log-on brings of the server's
// newest day) and the server's folder, the demo server serves the latter on a free
// port of 127.0.0.1 from its path without the trailing "/" (as
// scripts/run-workstation gives it), and the workstation's server lists lead there.
// The test program links the demo server and gives the demo data writer's path.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"

namespace kvt::test {

class DemoRun {
public:
    // Writes both folders for the clock and starts the server, whose clock is
    // clock(); an empty text, else what failed. options go to the demo data writer
    // ("--securities", "300", say).
    std::string Start(const char* demoDataBinary, ClockFunction clock, std::vector<std::string> options = {}) {
        root_ = std::make_unique<TempFolder>();
        const std::string data = root_->file("demo-data");
        const std::string serverFolder = root_->file("demo-server");
        const std::string until = FormatDateTime("yyyy-mm-dd hh:nn", clock());
        std::vector<std::string> args = {"kvt-demo-data", data, "--server", serverFolder, "--behind", "1", "--until", until};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // It ends with the test program, however that ends (a crash, a time-out's
            // kill), not seconds later into a folder nobody reads; a program that ended
            // before the request took hold has already gone.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            ::execv(demoDataBinary, argv.data());
            ::_exit(127);
        }
        int status = -1;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "kvt-demo-data failed: " + std::to_string(status);
        server_ = std::make_unique<DemoServer>(serverFolder);
        server_->setClock(std::move(clock));
        if (server_->Start(0) <= 0) return "the demo server did not start";
        data_ = data + "/";
        serverFolder_ = serverFolder + "/";
        // The workstation's server lists lead to the server's free port.
        for (const char* name : {"Server.ini", "Server2020.ini"})
            if (!WriteFileAtomic(data_ + name, server_->BaseUrl() + "\r\n")) return std::string("cannot write ") + name;
        return {};
    }
    void Stop() {
        server_.reset();
        root_.reset();
    }
    bool started() const { return server_ != nullptr; }
    // The workstation's folder and the server's, each ending with "/".
    const std::string& data() const { return data_; }
    const std::string& serverFolder() const { return serverFolder_; }
    DemoServer& server() { return *server_; }

private:
    std::unique_ptr<TempFolder> root_;
    std::string data_, serverFolder_;
    std::unique_ptr<DemoServer> server_;
};

}  // namespace kvt::test
