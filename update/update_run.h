#pragma once
// One update as the worker performs it: the steps of a request from the log-on step
// to the closing step, on the worker's thread. FTPThread owns the thread, the queue
// and the cancel tokens; this class owns what one request does.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/rt_download_times.h"
#include "update/update_worker.h"

namespace kvt {

class UpdateRun {
public:
    UpdateRun(const UpdateRequest& request, const UpdateCallbacks& callbacks, const UpdateTiming& timing,
              const std::atomic<bool>& cancel, std::function<bool(int)> pause);

    // Runs the steps until the closing step, a cancel or a stop; the closing hand-off
    // is the caller's.
    UpdateEnd Execute();
    // The kind at the end (a combined update ends with its last group's).
    int kind() const { return kind_; }
    // The update made transfers and every one of them failed.
    bool everyDownloadFailed() const { return transfers_ > 0 && failedTransfers_ == transfers_; }

private:
    // The steps (UpdateStepNumber); each returns the next step's number, 0 to end.
    //
    // The log-on: the server date, the account's log-on kept.
    int LogOn();
    // The day a group's download starts from: its status date (a Saturday taken
    // back to Friday).
    int PrepareGroup();
    // Every trading day of the group (or of each group of a combined update) up to
    // today downloaded and merged; old files purged.
    int DownloadGroupDays();
    // The automatic update: today's day files every fifth time, the intraday
    // files and snapshots of the open charts and the options window.
    int AutomaticDownload();
    // The ticker files, the messages and the events.
    int DownloadTickersAndMessages();
    // The general information: messages, the server lists, events, index lists
    // and dividends.
    int DownloadGeneralFiles();
    // The log-on update's current day: today's data, the snapshots, the new index,
    // the arbitrage list, the purges; with the intraday data at log-on, the intraday
    // groups follow as one combined update.
    int DownloadTodayAtLogOn();

    // The day loop of one group from UpdateDay up to today.
    void DayLoop();
    bool FetchDay(TDateTime day);

    // One transfer through the update window's routine, with this request's texts and
    // cancel token. True when the file arrived (and unpacked).
    bool Fetch(const std::string& folder, const std::string& name, bool zipped, const std::string& target,
               const std::string& unzipFolder);
    // A zipped day file of a daily group into "Database/Days/": three tries.
    bool FetchDayFile(const std::string& name);
    // A zipped intraday or snapshot file into "Database/<folder>/": three tries.
    bool FetchIntraday(const std::string& name, const std::string& folder);
    // A snapshot into "Database/RtV/", stamping its kind's download time.
    bool FetchSnapshot(const std::string& name, RtSnapshotKind kind);
    // A plain file onto a temp name, moved over target only when accept passes.
    void FetchServerList(const std::string& name, const std::string& target, const std::string& currentBase);
    bool InstallTicker(const std::string& temp, const std::string& target);

    void ShowStatus(const std::string& text, bool startWatchdog = false);
    void ShowDay(TDateTime day);
    void HandTransfer(const UpdateHandlerEffect& effect);
    void Purge(const std::string& folder, double days);
    bool Pause(int ms) { return pause_(ms); }
    bool Cancelled() const { return cancel_.load() || stopped_; }
    UpdateTransferContext TransferContext() const;
    bool Combined() const { return !list_.empty(); }
    const char* Text(const char* hebrew, const char* english) const { return request_.Hebrew ? hebrew : english; }

    const UpdateRequest& request_;
    const UpdateCallbacks& callbacks_;
    const UpdateTiming& timing_;
    const std::atomic<bool>& cancel_;
    std::function<bool(int)> pause_;

    int kind_ = 0;
    int step_ = 0;
    std::vector<std::uint8_t> list_;
    bool stopped_ = false;           // a transfer handler ended the update
    bool lastTransferAnswered_ = false;  // the latest transfer got a status-200 answer
    int transfers_ = 0;
    int failedTransfers_ = 0;
};

}  // namespace kvt
