#include "update/security_download.h"

#include <strings.h>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/quote_caches.h"
#include "platform/sys/paths.h"
#include "update/server_download.h"

namespace kvt {
namespace {

struct SnapshotKind {
    std::uint8_t subtype;
    RtSnapshotKind kind;
    const char* suffix;  // the server's spelling of the file name after the date
};

constexpr SnapshotKind kSnapshots[] = {
    {100, RtSnapshotKind::Shares, ".Tas_kvi"},
    {105, RtSnapshotKind::Bonds, ".Tab_kvi"},
    {220, RtSnapshotKind::Foreign, ".Hul_kvi1"},
    {101, RtSnapshotKind::Options, ".Maof_kvi"},
    {102, RtSnapshotKind::DollarOptions, ".Dol_kvi"},
};

bool IsDailyGroup(std::uint8_t g) { return (g >= 1 && g <= 6) || g == 9; }

}  // namespace

std::optional<SecurityDownloadStep> PlanSecurityDownload(const SecurityRecord& security, TDateTime today) {
    if (IsDailyGroup(security.Group)) {
        SecurityDownloadStep step;
        step.name = HistoryServerName(security);
        step.unzipFolder = GetGroupFolder(security);
        step.fromDatabaseArea = true;
        step.history = true;
        step.historyFile = BaseName(GetHistoryFileName(security));
        return step;
    }
    if (security.Group != 7) return std::nullopt;
    const std::string tag = security.SectorCode.str();
    if (tag == "IndayV") {
        SecurityDownloadStep step;
        step.name = IntradayServerName(today, security.Number);
        step.unzipFolder = DataFolder + "Database/IndayV/";
        step.fromDatabaseArea = true;
        return step;
    }
    if (tag != "RtV") return std::nullopt;
    for (const SnapshotKind& k : kSnapshots) {
        if (k.subtype != security.Subtype) continue;
        if (!ClaimRtDownload(k.kind)) return std::nullopt;
        SecurityDownloadStep step;
        step.name = DateToYmd(today) + k.suffix;
        step.unzipFolder = DataFolder + "Database/RtV/";
        step.snapshot = k.kind;
        return step;
    }
    return std::nullopt;
}

SecurityDownloadOutcome DownloadSecurityData(const SecurityRecord& security, CancelToken cancel) {
    MainDownloadBusy = 1;
    // Lowered however the request ends, with nothing to fetch as well: while it
    // stands, charts open without their download and the scanner's commands refuse.
    struct LowerBusy {
        ~LowerBusy() { MainDownloadBusy = 0; }
    } lowerBusy;
    // A request that fetches nothing must not leave an earlier success behind.
    MainDownloadSucceeded = 0;
    SecurityDownloadOutcome outcome;
    const TDateTime today = CurrentDateTime.load();
    const std::optional<SecurityDownloadStep> step = PlanSecurityDownload(security, today);
    if (!step) return outcome;
    HistoryDownloadPending = step->history ? 1 : 0;
    outcome.attempted = true;
    outcome.history = step->history;
    DownloadGuards guards;
    guards.cancel = cancel;
    if (step->history) {
        // The group's folder holds every history file and the group's status file:
        // this archive may replace its own security's file and no other.
        guards.unzip.accept = [wanted = step->historyFile](const std::string& name) {
            return ::strcasecmp(name.c_str(), wanted.c_str()) == 0;
        };
        guards.unzip.commitLock = &HistoryWriteMutex();
    }
    try {
        outcome.succeeded =
            MainDownloadServerFile(step->name, step->unzipFolder, "", true, step->fromDatabaseArea, guards).ok();
    } catch (...) {
        outcome.succeeded = false;
    }
    if (step->snapshot == RtSnapshotKind::Options || step->snapshot == RtSnapshotKind::DollarOptions) {
        // A snapshot that cannot be read leaves the options cache as it was.
        RunOrLog("LoadOptionsRtCache", [&] { LoadOptionsRtCache(DatePart(today)); });
    }
    return outcome;
}

}  // namespace kvt
