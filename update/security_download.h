#pragma once
// Fetching one security's current data before its chart opens online: the whole
// history file of a daily security, the day's intraday file of an "IndayV" chart,
// or the day's real-time snapshot of an "RtV" chart's market, the last at most
// once a minute (every fifteen minutes for the foreign market).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "database/rt_download_times.h"
#include "platform/sys/date_time.h"
#include "platform/sys/http_client.h"

namespace kvt {

struct SecurityRecord;

// 1 when the latest request was a daily history file, 0 after an intraday or
// snapshot request (a mirror; the download thread's job keeps its own outcome).
inline std::atomic<std::uint8_t> HistoryDownloadPending{0};

struct SecurityDownloadStep {
    std::string name;         // the server name, without ".zip"
    std::string unzipFolder;  // full folder name
    bool fromDatabaseArea = false;
    bool history = false;     // the daily history file of groups 1-6 and 9
    std::string historyFile;  // its name in the group's folder ("00001234.kvt")
    std::optional<RtSnapshotKind> snapshot;
};

// What to fetch for the security on the program's date today (which names the
// day's files); nullopt when nothing is due. Whether a snapshot is due is measured
// on the computer's clock (ClaimRtDownload): one that is due has its
// LastRtDownloadTimes entry stamped here, before the download, so that a failed
// download also waits for the next interval.
std::optional<SecurityDownloadStep> PlanSecurityDownload(const SecurityRecord& security, TDateTime today);

struct SecurityDownloadOutcome {
    bool attempted = false;  // a download was made
    bool history = false;    // it was the daily history file
    bool succeeded = false;
};

// Whether the trader is told that the download failed: a history file was asked
// for and did not come. A snapshot or a day's minutes that did not come leave the
// chart on what it has without a word. A cancelled download reads as failed here
// too: the caller, which knows of its cancel, says nothing then.
inline bool HistoryDownloadFailed(const SecurityDownloadOutcome& o) {
    return o.attempted && o.history && !o.succeeded;
}

// TControlForm.DownloadSecurityData's work for CurrentDateTime's day, on any thread. A
// history archive may write only the security's own history file, and writes it
// under the history-write lock; its other entries are refused.
SecurityDownloadOutcome DownloadSecurityData(const SecurityRecord& security, CancelToken cancel = {});

}  // namespace kvt
