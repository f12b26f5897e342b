#pragma once
// The update worker (FTPThread): one long-lived thread that performs every data
// update of the workstation: the log-on update, the manual update of one group, the
// combined intraday update and the automatic update. It runs each update as its
// steps (99 log-on, 100 prepare, 101 group day files, 102 automatic, 140 ticker and
// messages, 150 general files, 170 current day, 200 close), fetching through the
// update window's download routine, merging day files into the history files and
// refreshing the master tables, and writes its progress to "Update.log".
//
// A start builds an immutable UpdateRequest on the GUI thread (nothing the worker
// does reads a widget) and posts it; requests wait in a queue (no polling) and run
// one after the other, each only after the one before has handed over its end. Stopping is an atomic cancel token
// per request, checked between files, in the pauses and inside the transfer, so a
// cancel never waits for a slow server. What the worker shows goes to the GUI
// thread through Synchronize, with the request's id, to callbacks the update window
// sets: the status text, the day being processed, each transfer's texts, and the
// closing hand-off, which runs exactly once per request.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/date_time.h"
#include "update/server_download.h"

namespace kvt {

// One update, as its starter asked for it.
struct UpdateRequest {
    std::uint64_t Id = 0;  // given by FTPThread::Post
    int Kind = 0;          // 1-6, 9 a daily group; 10-16 an intraday group; 20 log-on; 99 combined; 100 automatic
    // Kind 99: the intraday groups to process, in order.
    std::vector<std::uint8_t> IntradayList;
    // Status dates (whole days) the update starts from, by kind: the group's own for a
    // manual update, each listed group's for a combined one. They replace
    // GroupStatusDates when the request starts; kinds not named keep theirs.
    std::map<int, std::int32_t> StatusDays;
    // The log-on update with intraday data: the six intraday date pickers (kinds 10,
    // 11, 12, 14, 15, 16), whose days become those groups' status dates.
    std::map<int, TDateTime> IntradayPickers;
    // The log-on fields.
    std::string UserName;
    std::string Password;
    bool Remember = false;
    // What the worker would otherwise read from windows and settings while it runs.
    bool Hebrew = true;
    std::uint8_t AutoUpdateGroups12 = 0;  // settings 0x19: Tel Aviv shares and bonds
    std::uint8_t AutoUpdateGroup3 = 0;    // settings 0x1A: shares abroad
    std::uint8_t AutoUpdateGroup4 = 0;    // settings 0x1B: options
    bool IntradayAtLogOn = false;         // settings 0x80
    bool IntradayScannerMode = false;
    bool OptionsWindowOpen = false;
    // The server's address and the communication-check setting: the settings
    // window may change both while the worker runs. An empty address: the one the
    // setting names when a transfer starts.
    std::string ServerBase;
    bool CommChecks = false;
};

// A request of the kind with the settings' and windows' values of now (GUI thread);
// the starter adds the dates, the list and the log-on fields.
UpdateRequest MakeUpdateRequest(int kind);

// The worker's pauses, in milliseconds; tests set them to 0.
struct UpdateTiming {
    int RetryPauseMs = 1000;                     // before each try of a day, intraday or snapshot file
    int LogOnPauseMs = 10;                       // after the log-on fields are taken
    int RecoveryPausesMs[3] = {500, 1000, 500};  // around the two "test.kvt" requests of a recovery
    static UpdateTiming NoPauses() { return UpdateTiming{0, 0, {0, 0, 0}}; }
};

// How a request ended.
enum class UpdateEnd {
    Completed,  // it reached its closing step
    Cancelled,  // cancelled by its starter (or the worker was shut down)
    Stopped,    // a failed connection ended it, as the transfer handlers decide
};

struct UpdateEnding {
    std::uint64_t Id = 0;
    UpdateEnd End = UpdateEnd::Completed;
    int Kind = 0;  // the kind at the end (a combined update: its last group's)
    bool FullUpdate = false;
    bool DayDataChanged = false;
    // Every transfer the update made failed (DownloadFailed): it brought nothing.
    bool EveryDownloadFailed = false;
};

// The GUI-thread side of the worker. Each runs on the GUI thread while the worker
// waits (directly when there is no application object, as in tests); any may be empty.
struct UpdateCallbacks {
    // The status hand-off: UpdateStatusText for the update window's MsgLabel; the
    // general-files step also asks to start the window's watchdog.
    std::function<void(std::uint64_t id, const std::string& text, bool startWatchdog)> Status;
    // The day hand-off: the text for the update window's StatusLabel (not for kind 100).
    std::function<void(std::uint64_t id, const std::string& text)> Day;
    // The effect of each transfer on the update window and the main window.
    std::function<void(std::uint64_t id, const UpdateHandlerEffect& effect)> Transfer;
    // The closing hand-off (TUpdateForm.Close_Update): once per request, also for a
    // cancelled or stopped one, unless the window claimed it first (ClaimClosing).
    std::function<void(const UpdateEnding& ending)> Closing;
    // New master tables are in place: the program takes them at once.
    std::function<void(std::uint64_t id)> MasterTables;
};

// The day hand-off's text: the regional date + " מבצע עיבוד נתונים לתאריך", or
// "Processing data for " + the date.
std::string DayHandOffText(TDateTime day, bool hebrew);
// Whether the day is one of the kind's trading days: never Saturday; kinds 2, 4, 5,
// 6, 10, 14 Sunday-Thursday; 3, 9, 11, 12, 15 Monday-Friday; 1, 16 Sunday-Friday.
bool IsUpdateTradingDay(int kind, TDateTime day);

class FTPThread {
public:
    explicit FTPThread(UpdateCallbacks callbacks = {}, UpdateTiming timing = {});
    // Cancels every request and waits for the thread (running queued hand-offs when
    // called on the GUI thread).
    ~FTPThread();
    FTPThread(const FTPThread&) = delete;
    FTPThread& operator=(const FTPThread&) = delete;

    // Queues the request; it runs once every earlier one has ended. Its id.
    std::uint64_t Post(UpdateRequest request);
    // Cancels the request, running or queued; its transfer ends at once. False when
    // it has already ended.
    bool Cancel(std::uint64_t id);
    // Waits until the request has ended and handed over its end (running hand-offs
    // meanwhile when called on the GUI thread). False on time-out.
    bool Wait(std::uint64_t id, int timeoutMs);
    // The running request's id, 0 when idle.
    std::uint64_t RunningRequest() const;
    // True the first time for an id: whoever closes a request first (the worker's
    // closing hand-off or the update window's watchdog) claims it, so the closing
    // runs once.
    bool ClaimClosing(std::uint64_t id);

private:
    struct Job {
        UpdateRequest request;
        std::atomic<bool> cancel{false};
    };

    void Execute();
    void RunJob(Job& job);
    bool Pause(const Job& job, int ms);
    // Waits for pred under the lock, running GUI hand-offs when on the GUI thread.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs);

    const UpdateCallbacks callbacks_;
    const UpdateTiming timing_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::shared_ptr<Job> running_;
    std::set<std::uint64_t> pending_;  // posted and not yet ended
    std::set<std::uint64_t> claimed_;  // closings claimed
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kvt
