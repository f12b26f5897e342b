/*
 * Runs posted requests one at a time on a single worker thread. Post queues a job, Execute takes
 * it, and RunJob carries it through an UpdateRun and hands its ending to the Closing callback. One
 * mutex guards the queue, the running job and the id sets; one condition variable wakes the idle
 * worker, its pauses and the waiting callers, which is why each change is announced with
 * notify_all. An id leaves pending_ only after RunJob returns, so a successful Wait also means
 * that the closing hand-off is over.
 */
#include "update/update_worker.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>

#include "database/dates.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/ui/synchronize.h"
#include "update/update_run.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Ids are unique in the process, so a stale id never names a later request.
std::atomic<std::uint64_t> NextRequestId{1};

}  // namespace

UpdateRequest MakeUpdateRequest(int kind) {
    UpdateRequest r;
    r.Kind = kind;
    r.Hebrew = Settings.Language == 'H';
    r.AutoUpdateGroups12 = Settings.AutoUpdateGroups12;
    r.AutoUpdateGroup3 = Settings.AutoUpdateGroup3;
    r.AutoUpdateGroup4 = Settings.AutoUpdateGroup4;
    r.IntradayAtLogOn = Settings.InitialIntradayUpdate != 0;
    r.IntradayScannerMode = IntradayScannerMode != 0;
    r.OptionsWindowOpen = OptionsWindowOpen != 0;
    r.ServerBase = ServerBaseUrl();
    r.CommChecks = Settings.CommChecks == 1;
    return r;
}

std::string DayHandOffText(TDateTime day, bool hebrew) {
    const std::string date = FormatDateTime(kShortDateFormat, day);
    return hebrew ? date + " מבצע עיבוד נתונים לתאריך" : "Processing data for " + date;
}

// A Sunday gives 1, so kind 2 accepts it and kind 3 does not. Kinds 20, 99 and 100 reach the
// default and have no trading day.
bool IsUpdateTradingDay(int kind, TDateTime day) {
    const int dow = DayOfWeek(day);  // 1 Sunday .. 7 Saturday
    switch (kind) {
        case 2: case 4: case 5: case 6: case 10: case 14: return dow >= 1 && dow <= 5;
        case 3: case 9: case 11: case 12: case 15: return dow >= 2 && dow <= 6;
        case 1: case 16: return dow >= 1 && dow <= 6;
        default: return false;
    }
}

FTPThread::FTPThread(UpdateCallbacks callbacks, UpdateTiming timing)
    : callbacks_(std::move(callbacks)), timing_(timing) {
    UpdateWorkerActive = 1;
    // Started last, when every member and UpdateWorkerActive are already set, because Execute uses
    // them at once.
    thread_ = std::thread([this] { Execute(); });
}

FTPThread::~FTPThread() {
    {
        std::lock_guard lock(mutex_);
        // Execute still drains the queue after this, so cancelled jobs also reach their closing.
        stopping_ = true;
        if (running_) running_->cancel = true;
        for (auto& job : queue_) job->cancel = true;
    }
    cv_.notify_all();
    // The thread may be waiting for the GUI thread to run a hand-off: keep running
    // them until it has ended.
    WaitFor([this] { return pending_.empty(); }, -1);
    // With pending_ empty the worker has no hand-off left that needs this thread, so the join
    // cannot deadlock.
    thread_.join();
    UpdateWorkerActive = 0;
}

std::uint64_t FTPThread::Post(UpdateRequest request) {
    auto job = std::make_shared<Job>();
    request.Id = NextRequestId++;
    job->request = std::move(request);
    const std::uint64_t id = job->request.Id;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) job->cancel = true;
        // Inserted under the same lock as the push; otherwise the worker could finish the job and
        // erase its id first, and a Wait on it would never end.
        pending_.insert(id);
        queue_.push_back(std::move(job));
    }
    cv_.notify_all();
    return id;
}

// Only sets the token: a queued job keeps its place and ends as Cancelled when its turn comes.
bool FTPThread::Cancel(std::uint64_t id) {
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        if (running_ && running_->request.Id == id) {
            running_->cancel = true;
            found = true;
        }
        for (auto& job : queue_)
            if (job->request.Id == id) {
                job->cancel = true;
                found = true;
            }
    }
    cv_.notify_all();
    return found;
}

// An id that was never posted counts as ended. A negative time-out waits without limit, and 0
// tests once.
bool FTPThread::Wait(std::uint64_t id, int timeoutMs) {
    return WaitFor([this, id] { return pending_.count(id) == 0; }, timeoutMs);
}

std::uint64_t FTPThread::RunningRequest() const {
    std::lock_guard lock(mutex_);
    return running_ ? running_->request.Id : 0;
}

bool FTPThread::ClaimClosing(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // Ids grow, so the claims of long-ended requests can go.
    while (claimed_.size() > 64) claimed_.erase(claimed_.begin());
    // The set is trimmed before the insert, so it holds at most 65 ids.
    return claimed_.insert(id).second;
}

// The predicate runs with mutex_ held and must not lock it again.
bool FTPThread::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const bool gui = QCoreApplication::instance() && IsGuiThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (pred()) return true;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
        if (gui) {
            // The worker may be blocked in a hand-off to this very thread.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            lock.lock();
            // A queued hand-off does not signal cv_, so this wait stays short and the loop soon
            // returns to the event queue.
            cv_.wait_for(lock, std::chrono::milliseconds(2));
        } else if (timeoutMs < 0) {
            cv_.wait(lock);
        } else {
            cv_.wait_until(lock, deadline);
        }
    }
}

// Returns true when the request may go on. A cancel cuts the pause short, and with ms at 0 only
// the token is read.
bool FTPThread::Pause(const Job& job, int ms) {
    std::unique_lock lock(mutex_);
    if (ms > 0) cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return job.cancel.load(); });
    return !job.cancel.load();
}

void FTPThread::Execute() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue gets past the wait only when stopping_ is set.
            if (queue_.empty()) return;
            job = queue_.front();
            queue_.pop_front();
            // Set under the lock that covers the pop, so Cancel finds the job either in the queue
            // or here.
            running_ = job;
        }
        // Runs unlocked, since Pause and ClaimClosing take the mutex themselves.
        RunJob(*job);
        {
            std::lock_guard lock(mutex_);
            running_.reset();
            pending_.erase(job->request.Id);
        }
        cv_.notify_all();
    }
}

void FTPThread::RunJob(Job& job) {
    UpdateEnding ending;
    ending.Id = job.request.Id;
    if (job.cancel) {
        ending.End = UpdateEnd::Cancelled;
        ending.Kind = job.request.Kind;
    } else {
        UpdateRun run(job.request, callbacks_, timing_, job.cancel, [this, &job](int ms) { return Pause(job, ms); });
        ending.End = run.Execute();
        ending.Kind = run.kind();
        ending.EveryDownloadFailed = run.everyDownloadFailed();
    }
    if (ending.End != UpdateEnd::Completed)
        WriteUpdateLog(ending.End == UpdateEnd::Cancelled ? "Update cancelled" : "Update ended by a failed connection");
    ending.FullUpdate = FullUpdate != 0;
    ending.DayDataChanged = DayDataChanged != 0;
    UpdateDay = 0;
    // The claim comes second, so without a Closing callback the id stays unclaimed.
    if (callbacks_.Closing && ClaimClosing(ending.Id)) Synchronize([&] { callbacks_.Closing(ending); });
}

}  // namespace kvt
