/*
 * Puts one update worker between a demo server and a set of recorded results, so that a test can
 * post a request and then inspect what happened. Construction saves the settings and base
 * addresses, points them at the server and starts the worker last; destruction undoes this in an
 * order that keeps the callbacks valid. Requests from run() and post() go to the same worker,
 * whose callbacks append to three lists under mutex_. The log checks read Update.log in the client
 * folder instead, so they cover the file since it was last emptied.
 */
#include "tests/update/update_harness.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/logs.h"
#include "database/open_charts.h"
#include "database/rt_download_times.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace kvt::test {

UpdateRequest Request(int kind) {
    UpdateRequest r;
    r.Kind = kind;
    r.Hebrew = true;
    r.UserName = "demo-user";
    r.Password = "Secret-Pa55";
    r.Remember = true;
    return r;
}

UpdateHarness::UpdateHarness(const std::string& clientFolder, const std::string& serverFolder, TDateTime now)
    : client_(clientFolder), scope_(clientFolder), now_(now), savedSettings_(Settings) {
    savedSite_ = SiteBaseUrl.get();
    savedData_ = DataServerBaseUrl.get();
    SetClock([this] { return now_.load(); });
    CurrentDateTime = now;
    server_ = std::make_unique<DemoServer>(serverFolder);
    EXPECT_GT(server_->Start(0), 0);
    Settings.Language = 'H';
    Settings.UpdateServerMode = 1;
    SiteBaseUrl.set(server_->BaseUrl());
    DataServerBaseUrl.set(server_->BaseUrl());
    UpdateWindowHttp().Configure(1, 0);
    UpdateWindowHttp().DefineProxy("", 0);
    // Process-wide state left by an earlier test is reset here, because the destructor doesn't
    // restore it. A leftover AutoUpdateCounter, for one, would change which files an automatic
    // update asks for.
    GroupStatusDates.set({});
    AutoUpdateCounter = 0;
    FullUpdate = 0;
    DayDataChanged = 0;
    LastRtDownloadTimes.set({});
    EmptyOpenChartsList();
    LoggingOn = 1;
    CreateLogFiles();
    worker_ = std::make_unique<FTPThread>(Recorders(), UpdateTiming::NoPauses());
}

UpdateHarness::~UpdateHarness() {
    // The worker has to go first: its callbacks use mutex_ and the lists, which are declared after
    // worker_ and would otherwise be destroyed before it.
    worker_.reset();
    server_.reset();
    LoggingOn = 0;
    EmptyOpenChartsList();
    Settings = savedSettings_;
    SiteBaseUrl.set(savedSite_);
    DataServerBaseUrl.set(savedData_);
    SetClock({});
}

UpdateCallbacks UpdateHarness::Recorders() {
    UpdateCallbacks c;
    c.Status = [this](std::uint64_t, const std::string& text, bool) {
        std::lock_guard lock(mutex_);
        statusTexts_.push_back(text);
    };
    c.Day = [this](std::uint64_t, const std::string& text) {
        std::lock_guard lock(mutex_);
        dayTexts_.push_back(text);
    };
    c.Closing = [this](const UpdateEnding& ending) {
        std::lock_guard lock(mutex_);
        endings_.push_back(ending);
    };
    return c;
}

UpdateEnding UpdateHarness::run(UpdateRequest request) {
    const std::uint64_t id = worker_->Post(std::move(request));
    EXPECT_TRUE(worker_->Wait(id, 120000));
    std::lock_guard lock(mutex_);
    // endings_ keeps growing over the harness's life, so the result is found by id, not taken from
    // the back.
    for (const UpdateEnding& e : endings_)
        if (e.Id == id) return e;
    ADD_FAILURE() << "no closing hand-off for request " << id;
    return {};
}

std::uint64_t UpdateHarness::post(UpdateRequest request) { return worker_->Post(std::move(request)); }

std::vector<std::string> UpdateHarness::requestsWith(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& path : requests())
        if (path.find(text) != std::string::npos && std::find(out.begin(), out.end(), path) == out.end())
            out.push_back(path);
    return out;
}

std::vector<std::string> UpdateHarness::log() const {
    std::vector<std::string> messages;
    const auto lines = ReadTextLines(client_ + "Update.log");
    if (!lines) return messages;
    for (const std::string& line : *lines) {
        const auto arrow = line.find(" --> ");
        // The separator is 5 characters long, so "x --> Update step 99" gives "Update step 99"; a
        // line without it is kept whole.
        messages.push_back(arrow == std::string::npos ? line : line.substr(arrow + 5));
    }
    return messages;
}

void UpdateHarness::clearLog() const { ASSERT_TRUE(WriteFileAtomic(client_ + "Update.log", "").ok()); }


std::vector<int> UpdateHarness::steps() const {
    std::vector<int> out;
    const std::string prefix = "Update step ";
    // The prefix has 12 characters, so "Update step 140" leaves "140". std::stoi throws if no
    // number follows.
    for (const std::string& m : log())
        if (m.rfind(prefix, 0) == 0) out.push_back(std::stoi(m.substr(prefix.size())));
    return out;
}

std::vector<UpdateEnding> UpdateHarness::endings() const {
    std::lock_guard lock(mutex_);
    return endings_;
}

std::vector<std::string> UpdateHarness::dayTexts() const {
    std::lock_guard lock(mutex_);
    return dayTexts_;
}

std::vector<std::string> UpdateHarness::statusTexts() const {
    std::lock_guard lock(mutex_);
    return statusTexts_;
}

}  // namespace kvt::test
