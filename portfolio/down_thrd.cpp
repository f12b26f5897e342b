#include "portfolio/down_thrd.h"

#include <map>
#include <mutex>
#include <thread>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/paths.h"
#include "platform/sys/worker_threads.h"
#include "platform/ui/synchronize.h"
#include "update/security_download.h"
#include "update/server_download.h"

namespace kvt {

struct DownRegistry {
    std::mutex mutex;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<DownThrd>> jobs;  // started, work not ended
    std::uint64_t familyJob[2] = {0, 0};                     // the job holding each busy flag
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
        if (reg.shuttingDown || BusyFlag(*family).load() != 0) return 0;
        BusyFlag(*family) = 1;
        const std::uint64_t id = ++reg.nextId;
        instance = std::make_shared<DownThrd>(id, std::move(job));
        reg.jobs[id] = instance;
        reg.familyJob[static_cast<int>(*family)] = id;
    }
    reg.threads.Start([instance] {
        {
            const JobServerScope scope(*instance->job_.settings);
            instance->Execute();
        }
        Synchronize([&instance] { instance->JobDone(); });
        auto& r = DownRegistry::get();
        std::lock_guard lock(r.mutex);
        r.jobs.erase(instance->id_);
    });
    return instance->id_;
}

void DownThrd::Execute() {
    const std::string folder = job_.dataFolder.empty() ? DataFolder : job_.dataFolder;
    switch (job_.mode) {
        case 'B':
            for (const SecurityRecord& record : ChartJobRecords(job_.chartSecurity, job_.chartTerms.OpenChartMode,
                                                                job_.mainConfIntraday)) {
                RunOrLog("DownloadSecurityData", [&] {
                    const SecurityDownloadOutcome o = DownloadSecurityData(record, &cancel_);
                    if (o.attempted && o.history && !o.succeeded) result_.historyFailed = true;
                });
            }
            break;
        case 'R':
        case 'P':
            RunOrLog("Quote download", [&] {
                if (job_.mode == 'R') WriteUpdateLog("***** Downloadfile Start:" + job_.quoteRequestUrl);
                result_.succeeded = MainDownloadServerFile(job_.quoteRequestUrl, "", folder + "Database/Rt/Downloaded.kvt",
                                                           false, false, {.cancel = &cancel_})
                                        .ok();
                if (job_.mode == 'R') WriteUpdateLog("***** Downloadfile End");
            });
            break;
        case 'N':
            RunOrLog("News download", [&] {
                // The reply's name comes from the request; it must stay in its folder.
                if (!IsPlainFileName(job_.newsFileName)) return;
                result_.succeeded = MainDownloadServerFile(job_.newsRequestUrl, "",
                                                           folder + "Database/DataNews/" + job_.newsFileName, false,
                                                           false,
                                                           {.cancel = &cancel_,
                                                            .limits = SizedTransferLimits(TransferKind::NewsReply)})
                                        .ok();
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
    if (shuttingDown || !job_.done) return;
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
}

bool DownThrd::Expire(std::uint64_t id) {
    std::shared_ptr<DownThrd> job = DownRegistry::get().find(id);
    if (!job || !job->claimCompletion()) return false;
    job->cancel_ = true;
    job->releaseBusy();
    DownJobResult result;
    result.id = id;
    result.expired = true;
    job->runCompletion(result);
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

bool DownThrd::WaitIdle(int timeoutMs) {
    auto& reg = DownRegistry::get();
    const bool idle = WaitUntil(
        [&reg] {
            std::lock_guard lock(reg.mutex);
            return reg.jobs.empty();
        },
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
