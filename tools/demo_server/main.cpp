// kvt-demo-server --root DIR [--port P] [--stall S] [--verbose]: serves a demo data
// folder in the data server's URL layout on 127.0.0.1 until SIGINT or SIGTERM. An
// answer its client takes nothing of for S seconds (30 unless given) ends its
// connection.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/sys/paths.h"
#include "tools/demo_server/demo_server.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kvt-demo-server --root DIR [--port P] [--stall S] [--verbose]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    int port = kvt::DefaultDemoServerPort();
    kvt::DemoServerLimits limits;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535) return Usage();
            port = static_cast<int>(p);
        } else if (arg == "--stall" && i + 1 < argc) {
            char* end = nullptr;
            const long s = std::strtol(argv[++i], &end, 10);
            if (!end || *end || s < 1 || s > 24 * 3600) return Usage();
            limits.stall = std::chrono::seconds(s);
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            return Usage();
        }
    }
    if (root.empty()) return Usage();
    if (!kvt::FolderExists(root)) {
        std::fprintf(stderr, "kvt-demo-server: no such folder: %s\n", root.c_str());
        return 1;
    }

    // The signals wait for a watcher thread of their own, which stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kvt::DemoServer server(root, kvt::kDemoServerWorkers, limits);
    server.setVerbose(verbose);
    if (server.Start(port) < 0) {
        std::fprintf(stderr, "kvt-demo-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("kvt-demo-server: serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
