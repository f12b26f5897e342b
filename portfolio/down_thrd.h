#pragma once
// The one-shot download thread: one network job away from the GUI thread, then
// the job's completion on the GUI thread while the thread waits. Six jobs, named
// by their mode letters: B chart data before a chart opens, R real-time quote, N
// news, A alert lists sent to the site, P a portfolio row's quote, S the alert
// beep. Two busy flags allow one running job each: ChartDownloadBusy for B, A and
// S, QuoteDownloadBusy for R, N and P; a request whose flag is set starts nothing.
//
// The request travels inside the job, and the job comes back to its completion:
// a later request never changes what a running job fetches or opens. Each job has
// an id; its completion runs once, either when its work ends or earlier from a
// watchdog (which also aborts the transfer), and a completion that comes late is
// dropped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "update/server_download.h"
#include "workspace/chart_open_terms.h"

namespace kvt {

enum class DownFamily { Chart = 0, Quote = 1 };

// Chart for B, A and S; Quote for R, N and P; nullopt for any other letter.
std::optional<DownFamily> FamilyOfMode(char mode);

// The letter of the latest request (the real-time window's watchdog reads it).
inline std::atomic<char> DownloadMode{0};
inline std::atomic<std::uint8_t> ChartDownloadBusy{0};
inline std::atomic<std::uint8_t> QuoteDownloadBusy{0};

struct DownJobResult {
    std::uint64_t id = 0;
    bool historyFailed = false;  // B: a daily history download failed
    bool cancelled = false;      // B: the waiting box's Cancel ended the job
    bool succeeded = false;      // R, N, P: the reply arrived
    bool failed = false;         // N: the transfer failed (DownloadFailed), said to the trader
    bool expired = false;        // completed by a watchdog before the work ended
    // R and P: the first line of the reply this job fetched, read as soon as its own
    // transfer ended ("" when none arrived).
    std::string reply;
};

struct DownJob {
    char mode = 0;
    // B: the security, the Point & Figure argument and whether a Point & Figure
    // window asked; the terms the chart is built with when the job ends (the job
    // reads their open mode) and the settings value the job reads.
    SecurityRecord chartSecurity{};
    std::uint8_t chartPF = 0;
    bool chartInPFWindow = false;
    ChartOpenTerms chartTerms{};
    double mainConfIntraday = 0;
    // R and P: the quote request and the security it asks for. The reply is that
    // security's alone: its completion stores and shows it under this record,
    // whatever has been asked since.
    std::string quoteRequestUrl;
    SecurityRecord quoteSecurity{};
    // N: the news request and its reply file's name.
    std::string newsRequestUrl;
    std::string newsFileName;
    // The data folder at the time of the request (DataFolder when empty).
    std::string dataFolder;
    // The server's address and the checks setting, taken on the GUI thread when the
    // job starts.
    std::optional<JobSettings> settings;
    // A and S: the work itself (the main window's alert routines).
    std::function<void()> work;
    // Who asked, for a request that must not be lost while its family is busy (empty:
    // such a request starts nothing). A job that names its asker waits for its turn
    // and starts once the running job of its family has completed, in the order
    // asked. A later job of the same asker takes its place: the one still waiting is
    // dropped, the one running is aborted, and neither's completion runs, since
    // nothing asked of them is left.
    std::string asker;
    // The completion, on the GUI thread.
    std::function<void(const DownJob&, const DownJobResult&)> done;
};

// The group of the daily security behind an intraday record: 100 gives 2, 220
// gives 3, 101 and 102 give 4, 105 gives 5, any other subtype 1.
std::uint8_t GroupOfIntradaySubtype(std::uint8_t subtype);

// The records job B fetches, in order: the pending record; then for an intraday
// record the daily security behind it, or, while a named chart configuration with
// intraday support is in force, the 5-minute intraday record of a daily security
// of groups 1-5.
std::vector<SecurityRecord> ChartJobRecords(const SecurityRecord& pending, std::uint8_t openChartMode,
                                            double mainConfIntraday);

class DownThrd {
public:
    // GUI thread. Sets DownloadMode; when the job's busy flag is clear, sets it and
    // starts a thread; otherwise a job that names its asker waits for its turn. The
    // job's id, or 0 when it was neither started nor set to wait.
    static std::uint64_t Start(DownJob job);
    // GUI thread. A watchdog's expiry: aborts the job's transfer (or takes it out of
    // the line) and runs its completion now; false when the job has already
    // completed or was taken over.
    static bool Expire(std::uint64_t id);
    // Aborts the transfer of the family's running job (the waiting box's cancel); a
    // body that arrives anyway is not installed.
    static void Abort(DownFamily family);
    // The id of the family's running job, 0 when none.
    static std::uint64_t RunningJob(DownFamily family);
    // True while the job's thread has not ended (also after an early completion).
    static bool IsRunning(std::uint64_t id);
    // True while the job waits for its turn.
    static bool IsWaiting(std::uint64_t id);
    // GUI thread. Runs completions while waiting until no job runs or waits; false
    // when jobs still run after timeoutMs.
    static bool WaitIdle(int timeoutMs);
    // GUI thread, at exit: aborts every job, drops their completions and waits.
    static void Shutdown();

    // The work on the thread, and the completion on the GUI thread.
    void Execute();
    void JobDone();

    DownThrd(std::uint64_t id, DownJob job) : id_(id), job_(std::move(job)) {}

private:
    bool claimCompletion();
    void releaseBusy();
    void runCompletion(const DownJobResult& result);
    // Starts the thread of a job that holds its family's busy flag.
    static void Launch(const std::shared_ptr<DownThrd>& job);
    // Starts the first waiting job of the family when the family is free.
    static void StartWaiting(DownFamily family);

    const std::uint64_t id_;
    const DownJob job_;
    DownJobResult result_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> completed_{false};
    std::atomic<bool> superseded_{false};  // a later job of its asker took its place

    friend struct DownRegistry;
};

}  // namespace kvt
