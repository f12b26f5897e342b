#pragma once
// Runs the update worker of a test against the demo data server on 127.0.0.1 (any
// free port): the workstation's data folder and the server's folder are the test's,
// the clock is the test's, and the worker's pauses are 0. What the server was asked
// for and what the worker logged and handed over are kept for the checks.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "update/update_worker.h"

namespace kvt::test {

class UpdateHarness {
public:
    UpdateHarness(const std::string& clientFolder, const std::string& serverFolder, TDateTime now);
    ~UpdateHarness();
    UpdateHarness(const UpdateHarness&) = delete;
    UpdateHarness& operator=(const UpdateHarness&) = delete;

    void setNow(TDateTime now) { now_ = now; }
    DemoServer& server() { return *server_; }
    const std::string& client() const { return client_; }

    // Posts the request to a new worker and waits until it has handed over its end.
    UpdateEnding run(UpdateRequest request);
    // Posts the request to the harness's own worker and returns its id at once.
    std::uint64_t post(UpdateRequest request);
    FTPThread& worker() { return *worker_; }

    // The URL paths requested since the last clear.
    std::vector<std::string> requests() const { return server_->requestLog(); }
    void clearRequests() { server_->clearRequestLog(); }
    // The paths that contain text, each once, in the order first asked for.
    std::vector<std::string> requestsWith(const std::string& text) const;
    // The messages of "Update.log" (the text after " --> "), and the log emptied.
    std::vector<std::string> log() const;
    void clearLog() const;
    // The steps the log shows, in order.
    std::vector<int> steps() const;

    std::vector<UpdateEnding> endings() const;
    std::vector<std::string> statusTexts() const;
    std::vector<std::string> dayTexts() const;

private:
    UpdateCallbacks Recorders();

    std::string client_;
    DataFolderScope scope_;
    std::atomic<TDateTime> now_;
    SettingsRecord savedSettings_;
    std::string savedSite_, savedData_;
    std::unique_ptr<DemoServer> server_;
    std::unique_ptr<FTPThread> worker_;
    mutable std::mutex mutex_;
    std::vector<UpdateEnding> endings_;
    std::vector<std::string> statusTexts_;
    std::vector<std::string> dayTexts_;
};

// A request of the kind as the update window builds it, with the Hebrew texts.
UpdateRequest Request(int kind);

}  // namespace kvt::test
