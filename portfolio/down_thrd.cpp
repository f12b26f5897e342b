#include "portfolio/down_thrd.h"

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/paths.h"
#include "platform/sys/worker_threads.h"
#include "platform/ui/synchronize.h"
#include "portfolio/quote_reply.h"
#include "update/security_download.h"
#include "update/server_download.h"

namespace kvt {

struct DownRegistry {
    std::mutex mutex;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<DownThrd>> jobs;  // started, work not ended
    std::uint64_t familyJob[2] = {0, 0};                     // the job holding each busy flag
    std::deque<std::shared_ptr<DownThrd>> waiting[2];        // jobs waiting for their turn, in order
    // A thread still waiting for a completion that no event loop will run ends
    // with the process.
    WorkerThreads threads{WakeWaiters};
    bool shuttingDown = false;

    static DownRegistry& get() {
        static DownRegistry registry;
        return registry;
    }

    std::shared_ptr<DownThrd> find(std::uint64_t id) {
        std::lock_guard lock(mutex);
        auto it = jobs.find(id);
        return it == jobs.end() ? nullptr : it->second;
    }

    // Takes the job out of the line; nullptr when it does not wait. Under mutex.
    std::shared_ptr<DownThrd> takeWaiting(std::uint64_t id) {
        for (auto& line : waiting)
            for (auto it = line.begin(); it != line.end(); ++it)
                if ((*it)->id_ == id) {
                    std::shared_ptr<DownThrd> job = *it;
                    line.erase(it);
                    return job;
                }
        return nullptr;
    }

    // A new request of the asker takes the place of its earlier ones: the waiting one
    // leaves the line, the running one's transfer is aborted and its completion
    // dropped. Under mutex.
    void supersede(const std::string& asker) {
        for (auto& line : waiting)
            std::erase_if(line, [&](const std::shared_ptr<DownThrd>& job) { return job->job_.asker == asker; });
        for (auto& [id, job] : jobs) {
            if (job->job_.asker != asker || job->completed_) continue;
            job->superseded_ = true;
            job->cancel_ = true;
        }
    }

    bool idle() {
        std::lock_guard lock(mutex);
        return jobs.empty() && waiting[0].empty() && waiting[1].empty();
    }
};

namespace {

std::atomic<std::uint8_t>& BusyFlag(DownFamily f) {
    return f == DownFamily::Chart ? ChartDownloadBusy : QuoteDownloadBusy;
}


}  // namespace

std::optional<DownFamily> FamilyOfMode(char mode) {
    switch (mode) {
        case 'B':
        case 'A':
        case 'S':
            return DownFamily::Chart;
        case 'R':
        case 'N':
        case 'P':
            return DownFamily::Quote;
        default:
            return std::nullopt;
    }
}

std::uint8_t GroupOfIntradaySubtype(std::uint8_t subtype) {
    switch (subtype) {
        case 100: return 2;
        case 220: return 3;
        case 101:
        case 102: return 4;
        case 105: return 5;
        default: return 1;
    }
}

std::vector<SecurityRecord> ChartJobRecords(const SecurityRecord& pending, std::uint8_t openChartMode,
                                            double mainConfIntraday) {
    std::vector<SecurityRecord> records{pending};
    if (pending.Group == 7) {
        SecurityRecord daily = pending;
        daily.Group = GroupOfIntradaySubtype(pending.Subtype);
        records.push_back(daily);
    } else if (openChartMode == 2 && mainConfIntraday == 10.0) {
        // A template may turn the chart into a 5-minute intraday one: fetch that too.
        SecurityRecord intraday = pending;
        switch (pending.Group) {
            case 1: intraday.SectorCode.set("IndayV"); break;
            case 2: intraday.SectorCode.set("RtV"); intraday.Subtype = 100; break;
            case 3: intraday.SectorCode.set("RtV"); intraday.Subtype = 220; break;
            case 4: intraday.SectorCode.set("RtV"); break;
            case 5: intraday.SectorCode.set("RtV"); intraday.Subtype = 105; break;
            default: return records;  // no intraday source: the download would ignore it
        }
        intraday.IndexCode = 5;
        intraday.Group = 7;
        records.push_back(intraday);
    }
    return records;
}

std::uint64_t DownThrd::Start(DownJob job) {
    DownloadMode = job.mode;
    const std::optional<DownFamily> family = FamilyOfMode(job.mode);
    if (!family) return 0;
    if (!job.settings) job.settings = TakeJobSettings();
    auto& reg = DownRegistry::get();
    reg.threads.Reap();
    std::shared_ptr<DownThrd> instance;
    {
        std::lock_guard lock(reg.mutex);
        if (reg.shuttingDown) return 0;
        if (!job.asker.empty()) reg.supersede(job.asker);
        const bool busy = BusyFlag(*family).load() != 0;
        if (busy && job.asker.empty()) return 0;
        const std::uint64_t id = ++reg.nextId;
        instance = std::make_shared<DownThrd>(id, std::move(job));
        if (busy) {
            reg.waiting[static_cast<int>(*family)].push_back(instance);
            return id;
        }
        BusyFlag(*family) = 1;
        reg.jobs[id] = instance;
        reg.familyJob[static_cast<int>(*family)] = id;
    }
    Launch(instance);
    return instance->id_;
}

void DownThrd::StartWaiting(DownFamily family) {
    auto& reg = DownRegistry::get();
    std::shared_ptr<DownThrd> next;
    {
        std::lock_guard lock(reg.mutex);
        auto& line = reg.waiting[static_cast<int>(family)];
        if (reg.shuttingDown || line.empty() || BusyFlag(family).load() != 0) return;
        next = line.front();
        line.pop_front();
        BusyFlag(family) = 1;
        reg.jobs[next->id_] = next;
        reg.familyJob[static_cast<int>(family)] = next->id_;
    }
    Launch(next);
}

void DownThrd::Launch(const std::shared_ptr<DownThrd>& job) {
    auto& reg = DownRegistry::get();
    reg.threads.Start([instance = job] {
        {
            const JobServerScope scope(*instance->job_.settings);
            instance->Execute();
        }
        Synchronize([&instance] { instance->JobDone(); });
        auto& r = DownRegistry::get();
        std::lock_guard lock(r.mutex);
        r.jobs.erase(instance->id_);
    });
}

void DownThrd::Execute() {
    const std::string folder = job_.dataFolder.empty() ? DataFolder : job_.dataFolder;
    switch (job_.mode) {
        case 'B':
            for (const SecurityRecord& record : ChartJobRecords(job_.chartSecurity, job_.chartTerms.OpenChartMode,
                                                                job_.mainConfIntraday)) {
                RunOrLog("DownloadSecurityData", [&] {
                    const SecurityDownloadOutcome o = DownloadSecurityData(record, &cancel_);
                    if (HistoryDownloadFailed(o)) result_.historyFailed = true;
                });
            }
            result_.cancelled = cancel_.load();
            break;
        case 'R':
        case 'P':
            RunOrLog("Quote download", [&] {
                // An earlier request's reply never passes for this one's.
                RemoveFile(folder + kQuoteReplyFile);
                if (job_.mode == 'R') WriteUpdateLog("***** Downloadfile Start:" + job_.quoteRequestUrl);
                result_.succeeded = MainDownloadServerFile(job_.quoteRequestUrl, "", folder + kQuoteReplyFile, false,
                                                           false, {.cancel = &cancel_})
                                        .ok();
                if (job_.mode == 'R') WriteUpdateLog("***** Downloadfile End");
                // Read at once, while no other quote job can replace the file: the
                // completion shows this job's reply, whatever is fetched after it.
                if (result_.succeeded) result_.reply = ReadQuoteReply(folder);
            });
            break;
        case 'N':
            RunOrLog("News download", [&] {
                // The reply's name comes from the request; it must stay in its folder.
                if (!IsPlainFileName(job_.newsFileName)) return;
                // A reply that does not come leaves the stored news as they were.
                const DownloadResult r = MainDownloadServerFile(
                    job_.newsRequestUrl, "", folder + "Database/DataNews/" + job_.newsFileName, false, false,
                    {.cancel = &cancel_, .limits = SizedTransferLimits(TransferKind::NewsReply)});
                result_.succeeded = r.ok();
                result_.failed = DownloadFailed(r.outcome);
            });
            break;
        case 'A':
        case 'S':
            RunOrLog("Download job", [&] {
                if (job_.work) job_.work();
            });
            break;
        default:
            break;
    }
}

bool DownThrd::claimCompletion() { return !completed_.exchange(true); }

void DownThrd::releaseBusy() {
    const std::optional<DownFamily> family = FamilyOfMode(job_.mode);
    if (!family) return;
    auto& reg = DownRegistry::get();
    std::lock_guard lock(reg.mutex);
    // A completion clears only the flag its own job holds.
    if (reg.familyJob[static_cast<int>(*family)] != id_) return;
    reg.familyJob[static_cast<int>(*family)] = 0;
    BusyFlag(*family) = 0;
    if (job_.mode == 'B') MainDownloadBusy = 0;
}

void DownThrd::runCompletion(const DownJobResult& result) {
    bool shuttingDown;
    {
        auto& reg = DownRegistry::get();
        std::lock_guard lock(reg.mutex);
        shuttingDown = reg.shuttingDown;
    }
    // A job another request of its asker took over has nobody left to tell.
    if (shuttingDown || !job_.done || superseded_) return;
    if (job_.mode == 'R') WriteUpdateLog("***** Show Quote Start");
    RunOrLog("Download job's completion", [&] { job_.done(job_, result); });

    if (job_.mode == 'R') WriteUpdateLog("***** Show Quote End");
}

void DownThrd::JobDone() {
    if (!claimCompletion()) return;  // a watchdog has completed this job already
    releaseBusy();
    DownJobResult result = result_;
    result.id = id_;
    runCompletion(result);
    // The next in line starts after this completion, which may have asked again.
    if (const std::optional<DownFamily> family = FamilyOfMode(job_.mode)) StartWaiting(*family);
}

bool DownThrd::Expire(std::uint64_t id) {
    auto& reg = DownRegistry::get();
    std::shared_ptr<DownThrd> job = reg.find(id);
    if (!job) {
        // A job still waiting for its turn leaves the line.
        {
            std::lock_guard lock(reg.mutex);
            job = reg.takeWaiting(id);
        }
        if (!job || !job->claimCompletion()) return false;
    } else {
        if (job->superseded_ || !job->claimCompletion()) return false;
        job->cancel_ = true;
        job->releaseBusy();
    }
    DownJobResult result;
    result.id = id;
    result.expired = true;
    job->runCompletion(result);
    if (const std::optional<DownFamily> family = FamilyOfMode(job->job_.mode)) StartWaiting(*family);
    return true;
}

void DownThrd::Abort(DownFamily family) {
    auto& reg = DownRegistry::get();
    std::shared_ptr<DownThrd> job;
    {
        std::lock_guard lock(reg.mutex);
        auto it = reg.jobs.find(reg.familyJob[static_cast<int>(family)]);
        if (it != reg.jobs.end()) job = it->second;
    }
    if (job) job->cancel_ = true;
}

std::uint64_t DownThrd::RunningJob(DownFamily family) {
    auto& reg = DownRegistry::get();
    std::lock_guard lock(reg.mutex);
    const std::uint64_t id = reg.familyJob[static_cast<int>(family)];
    return reg.jobs.count(id) ? id : 0;
}

bool DownThrd::IsRunning(std::uint64_t id) { return DownRegistry::get().find(id) != nullptr; }

bool DownThrd::IsWaiting(std::uint64_t id) {
    auto& reg = DownRegistry::get();
    std::lock_guard lock(reg.mutex);
    for (const auto& line : reg.waiting)
        for (const auto& job : line)
            if (job->id_ == id) return true;
    return false;
}

bool DownThrd::WaitIdle(int timeoutMs) {
    auto& reg = DownRegistry::get();
    const bool idle = WaitUntil(
        [&reg] { return reg.idle(); },
        timeoutMs);
    if (!idle) return false;
    reg.threads.Reap();
    return true;
}

void DownThrd::Shutdown() {
    auto& reg = DownRegistry::get();
    {
        std::lock_guard lock(reg.mutex);
        reg.shuttingDown = true;
        for (auto& line : reg.waiting) line.clear();
        for (auto& [id, job] : reg.jobs) job->cancel_ = true;
    }
    if (WaitIdle(10000)) {
        reg.threads.Reap(true);
        return;
    }
    // A job's own work (a beep, a site request) still runs: leave it to end with the process.
    reg.threads.DetachAll();
}

}  // namespace kvt
