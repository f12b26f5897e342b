#pragma once
// The portfolio window's worker: one job a run (the list load, sending lists to the
// site, loading them from it, a fund's holdings file), off the GUI thread. The job carries everything the
// run needs of the window, taken when it starts, so the worker never reads a widget;
// what it shows passes through hand-offs that run on the GUI thread while the worker
// waits, each to a guarded pointer to the window (a closed window gets nothing) and
// each with the job's id (a window that started another run since drops it). The
// GUI thread never waits for the worker.
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "portfolio/fund_holdings.h"
#include "portfolio/portfolio_load.h"
#include "update/server_download.h"

namespace kvt {

// A flag that one job holds at a time: set with the job's id; the job's end clears
// it only while that job still holds it, so a late end never clears a newer run's.
class JobFlag {
public:
    bool IsSet() const { return job_.load() != 0; }
    std::uint64_t Holder() const { return job_.load(); }
    void Set(std::uint64_t job) { job_ = job; }
    void Clear() { job_ = 0; }
    bool ClearIfHeldBy(std::uint64_t job) {
        std::uint64_t held = job;
        return job != 0 && job_.compare_exchange_strong(held, 0);
    }

private:
    std::atomic<std::uint64_t> job_{0};
};

// A worker run from its start until its finishing routine (one run at a time).
inline JobFlag PortfolioBusy;
// A list load from its first read until the end of the load in the window; the
// main window's periodic price refresh stays away meanwhile.
inline JobFlag LoadInProgress;

enum class PortfolioJobKind { ShowPortfolio, SendToSite, LoadFromSite, FundHoldings };
// "SHOW_PORTFOLIO", "SEND_TO_SITE", "LOAD_FROM_SITE", "FUND_HOLDINGS".
const char* PortfolioJobName(PortfolioJobKind kind);

// What a site job found, read by its finishing routine on the GUI thread after the
// run has ended.
struct SiteJobOutcome {
    std::atomic<int> FailedRequests{0};
    std::atomic<int> ListsSent{0};
    std::atomic<bool> Downloaded{false};
    std::atomic<bool> Refused{false};  // a site reply beyond its bounds
    // Set by PortfolioTr::CancelSiteLoads: the load's request ends and no list is written.
    std::atomic<bool> Cancel{false};
};

struct PortfolioJob {
    std::uint64_t Id = 0;  // given by Start
    PortfolioJobKind Kind = PortfolioJobKind::ShowPortfolio;
    PortfolioLoadRequest Load;
    // The site jobs: "ALL", one list's name, or empty (the ticked lists); and the
    // names and ticks of the window's check list.
    std::string SendTarget;
    std::vector<std::pair<std::string, bool>> Portfolios;
    // The fund-holdings job: the request, the file it writes and the text typed;
    // how its download ended and the holdings read from the file it brought, on the
    // worker, for the finishing routine.
    std::string FundUrl;
    std::string FundFile;
    std::string FundTyped;
    std::shared_ptr<DownloadOutcome> FundDownload = std::make_shared<DownloadOutcome>(DownloadOutcome::TransferError);
    std::shared_ptr<FundHoldings> Fund = std::make_shared<FundHoldings>();
    std::shared_ptr<SiteJobOutcome> Outcome = std::make_shared<SiteJobOutcome>();
};

// The lists a send job sends: "ALL" every list of the job, a name that list, empty
// the ticked ones.
std::vector<std::string> SiteSendNames(const PortfolioJob& job);

class TPortfolioForm;

class PortfolioTr {
public:
    // Rows handed to the window at once during a load.
    static constexpr std::size_t kRowsPerHandOff = 64;

    // GUI thread. Gives the job an id, sets PortfolioBusy with it (not for a fund's
    // holdings, which runs beside the window's other runs) and starts the run for
    // the window; the id.
    static std::uint64_t Start(TPortfolioForm* form, PortfolioJob job);
    // GUI thread (tests, exit): runs the hand-offs while waiting until no run is
    // left; false when runs remain after timeoutMs.
    static bool WaitIdle(int timeoutMs);
    // Any thread: asks every load from the site that is running now to end (the
    // window that started it is closing); its lists stay as they are.
    static void CancelSiteLoads();

    PortfolioTr(TPortfolioForm* form, PortfolioJob job);

    // The thread body: the job under a guard, then the finishing routine.
    void Execute();
    // The list load: rows to the window in batches, then ShowRows with the records.
    void LoadRows();
    // The site jobs.
    void SendPortfolios();
    void LoadPortfoliosFromSite();
    void DownloadFundHoldings();

private:
    // Hands a batch of rows, with their records' positions, to the window.
    void HandRows(std::vector<PortfolioRow>& rows, std::vector<std::size_t>& positions);

    QPointer<TPortfolioForm> form_;  // read on the GUI thread only
    const PortfolioJob job_;
};

}  // namespace kvt
