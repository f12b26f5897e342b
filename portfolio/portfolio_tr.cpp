#include "portfolio/portfolio_tr.h"

#include <mutex>

#include "database/logs.h"
#include "platform/sys/worker_threads.h"
#include "platform/ui/synchronize.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/site_sync.h"
#include "update/server_download.h"

namespace kvt {
namespace {

// The runs' threads and their ids.
struct Runs {
    WorkerThreads threads{WakeWaiters};
    std::atomic<std::uint64_t> nextId{0};
    // The outcomes of the loads from the site started so far (a finished load's
    // entry is dropped at the next start).
    std::mutex siteLoadsMutex;
    std::vector<std::weak_ptr<SiteJobOutcome>> siteLoads;

    static Runs& get() {
        static Runs runs;
        return runs;
    }
};

template <class Fn>
void Guard(Fn&& fn) {
    // A failing job ends silently; the finishing routine still runs.
    try {
        fn();
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Portfolio job failed: ") + e.what());
    } catch (...) {
        WriteUpdateLog("Portfolio job failed");
    }
}

}  // namespace

const char* PortfolioJobName(PortfolioJobKind kind) {
    switch (kind) {
        case PortfolioJobKind::SendToSite: return "SEND_TO_SITE";
        case PortfolioJobKind::LoadFromSite: return "LOAD_FROM_SITE";
        case PortfolioJobKind::FundHoldings: return "FUND_HOLDINGS";
        default: return "SHOW_PORTFOLIO";
    }
}

std::uint64_t PortfolioTr::Start(TPortfolioForm* form, PortfolioJob job) {
    Runs& runs = Runs::get();
    runs.threads.Reap();
    job.Id = ++runs.nextId;
    const std::uint64_t id = job.Id;
    if (job.Kind != PortfolioJobKind::FundHoldings) PortfolioBusy.Set(id);
    if (job.Kind == PortfolioJobKind::LoadFromSite) {
        std::lock_guard lock(runs.siteLoadsMutex);
        std::erase_if(runs.siteLoads, [](const std::weak_ptr<SiteJobOutcome>& w) { return w.expired(); });
        runs.siteLoads.push_back(job.Outcome);
    }
    auto worker = std::make_shared<PortfolioTr>(form, std::move(job));
    runs.threads.Start([worker] { worker->Execute(); });
    return id;
}

bool PortfolioTr::WaitIdle(int timeoutMs) {
    Runs& runs = Runs::get();
    if (!WaitUntil([&runs] { return runs.threads.Idle(); }, timeoutMs)) return false;
    runs.threads.Reap();
    return true;
}

void PortfolioTr::CancelSiteLoads() {
    Runs& runs = Runs::get();
    std::lock_guard lock(runs.siteLoadsMutex);
    for (const auto& load : runs.siteLoads)
        if (const auto outcome = load.lock()) outcome->Cancel = true;
}

PortfolioTr::PortfolioTr(TPortfolioForm* form, PortfolioJob job) : form_(form), job_(std::move(job)) {}

void PortfolioTr::Execute() {
    switch (job_.Kind) {
        case PortfolioJobKind::SendToSite: Guard([this] { SendPortfolios(); }); break;
        case PortfolioJobKind::LoadFromSite: Guard([this] { LoadPortfoliosFromSite(); }); break;
        case PortfolioJobKind::ShowPortfolio: Guard([this] { LoadRows(); }); break;
        case PortfolioJobKind::FundHoldings: Guard([this] { DownloadFundHoldings(); }); break;
    }
    // The finishing routine: the window's when it is still open; else only the run's
    // own flags are cleared.
    Synchronize([this] {
        if (form_) {
            form_->PortfolioThreadDone(job_);
            return;
        }
        PortfolioBusy.ClearIfHeldBy(job_.Id);
        LoadInProgress.ClearIfHeldBy(job_.Id);
    });
}

void PortfolioTr::HandRows(std::vector<PortfolioRow>& rows, std::vector<std::size_t>& positions) {
    if (rows.empty()) return;
    Synchronize([this, &rows, &positions] {
        if (form_) form_->FillRows(job_.Id, std::move(rows), std::move(positions));
    });
    rows.clear();
    positions.clear();
}

void PortfolioTr::LoadRows() {
    LoadInProgress.Set(job_.Id);
    std::vector<PortfolioRow> batch;
    std::vector<std::size_t> positions;
    batch.reserve(kRowsPerHandOff);
    positions.reserve(kRowsPerHandOff);
    PortfolioLoad load = LoadPortfolioList(job_.Load, [&](PortfolioRow&& row, std::size_t position) {
        batch.push_back(std::move(row));
        positions.push_back(position);
        if (batch.size() >= kRowsPerHandOff) HandRows(batch, positions);
    });
    // A list file that vanished since the count gives no rows and no hand-off.
    if (!load.FileFound) return;
    HandRows(batch, positions);
    Synchronize([this, &load] {
        if (form_) form_->ShowRows(job_.Id, std::move(load.Records));
    });
}

// Sends the lists the job names, one after the other: "ALL" every list, a name that
// list, none the ticked lists.
void PortfolioTr::SendPortfolios() {
    for (const std::string& name : SiteSendNames(job_)) {
        job_.Outcome->FailedRequests += SendPortfolioRecordsToSite(name);
        ++job_.Outcome->ListsSent;
    }
}

// Loads the user's lists from the site (all, or the one SendTarget names); the
// finishing routine reloads the shown list.
void PortfolioTr::LoadPortfoliosFromSite() {
    const SiteLoadResult result = kvt::LoadPortfoliosFromSite(job_.SendTarget, {.cancel = &job_.Outcome->Cancel});
    job_.Outcome->Downloaded = result.Downloaded;
    job_.Outcome->Refused = result.Refused;
    job_.Outcome->FailedRequests = result.Downloaded ? result.ListsFailed : 1;
}

void PortfolioTr::DownloadFundHoldings() {
    *job_.FundDownload = MainDownloadServerFile(job_.FundUrl, "", job_.FundFile, false, false,
                                                {.limits = SizedTransferLimits(TransferKind::ListReply)})
                             .outcome;
    // Only a file this download brought is the fund's holdings now: one kept from an
    // earlier download is not read for it.
    if (*job_.FundDownload != DownloadOutcome::Ok) return;
    // Read here, not on the GUI thread: the file is outside input of any length.
    *job_.Fund = ReadFundHoldingsFile(job_.FundFile, job_.FundTyped,
                                      [](const SecurityRecord& s) { return MarketRowQuote(s, false); });
}

std::vector<std::string> SiteSendNames(const PortfolioJob& job) {
    std::vector<std::string> names;
    if (job.SendTarget == "ALL") {
        for (const auto& [name, ticked] : job.Portfolios) names.push_back(name);
    } else if (!job.SendTarget.empty()) {
        names.push_back(job.SendTarget);
    } else {
        for (const auto& [name, ticked] : job.Portfolios)
            if (ticked) names.push_back(name);
    }
    std::erase_if(names, [](const std::string& n) { return n.empty(); });
    return names;
}

}  // namespace kvt
