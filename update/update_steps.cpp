// The steps of one update. Each returns the next step (0 when the update ends);
// every file is fetched, merged or purged with failures swallowed, so one missing
// file never stops the machine, and the cancel token is tested between files.
#include <cmath>
#include <string>

#include "database/dates.h"
#include "database/event_records.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/open_charts.h"
#include "database/platform_ini.h"
#include "database/quote_caches.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/synchronize.h"
#include "update/day_merge.h"
#include "update/master_refresh.h"
#include "update/portfolio_backup.h"
#include "update/server_download.h"
#include "update/server_date.h"
#include "database/status_files.h"
#include "update/update_run.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// The trailing slash matters: file names are appended to this directly, and it also serves as the
// unzip folder of the day files.
constexpr const char* kDays = "Database/Days/";

// These kinds take a ".kv" file that is merged day by day in FetchDay; 7 and 8 are not among them.
bool IsDailyKind(int kind) { return (kind >= 1 && kind <= 6) || kind == 9; }

// Kind 13 has a slot in the status table but is left out here. Execute ignores a requested start
// day for a kind this refuses, and PrepareGroup gives such a kind day 0, which DownloadGroupDays
// skips.
bool HasStatusDate(int kind) {
    return IsDailyKind(kind) || (kind >= 10 && kind <= 12) || (kind >= 14 && kind <= 16);
}

// The first day with the foreign snapshot beside ".usa" (2 August 2010), with the
// share and bond snapshots beside the options' (8 August 2009), and with the foreign
// snapshot among the options' (19 August 2012).
constexpr std::int32_t kUsaWithForeignSnapshot = 40392;
constexpr std::int32_t kOptionsWithShares = 40033;
constexpr std::int32_t kOptionsWithForeign = 41140;

// DayOfWeek counts from Sunday = 1, so 7 is Saturday: 41139 becomes 41138. Day 0 means "no date"
// and must stay 0; it falls on a Saturday itself, and turned into -1 it would pass the "UpdateDay
// != 0" test and start a day loop from 1899.
std::int32_t SaturdayToFriday(std::int32_t day) { return day != 0 && DayOfWeek(day) == 7 ? day - 1 : day; }

const char* IntradayCaption(int kind) {
    switch (kind) {
        case 10: return "הורדת נתונים תוך יומיים תל אביב";
        case 11: return "הורדת נתונים תוך יומיים ארה\"ב";
        case 12: return "הורדת נתונים תוך יומיים מט\"ח";
        case 14: return "הורדת נתונים תוך יומיים סינטטי וגלום";
        case 15: return "הורדת נתונים תוך יומיים שקל-דולר";
        case 16: return "הורדת נתונים תוך יומיים אופציות ומניות";
        default: return "";
    }
}

// Changes the ASCII letters alone and leaves other bytes as they are, so the result does not
// depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The first line of a server list names the address of every later request: only an
// address the server-address check takes, with a host, and an https address is never
// given up for http.
bool AcceptServerAddress(const std::string& line, const std::string& currentBase, std::string& why) {
    // The blanks are cut from a copy for the checks; the list that FetchServerList installs keeps
    // its line as it came. On refusal, why gets the reason for the log; on success it is left
    // untouched.
    std::string address = line;
    while (!address.empty() && (address.back() == ' ' || address.back() == '\t')) address.pop_back();
    while (!address.empty() && (address.front() == ' ' || address.front() == '\t')) address.erase(0, 1);
    const std::string lower = Lower(address);
    const bool https = lower.rfind("https://", 0) == 0;
    const bool http = lower.rfind("http://", 0) == 0;
    if (!IsServerAddress(address) || address.size() <= (https ? 8u : 7u)) {
        why = "not an http or https address: " + address;
        return false;
    }
    // The rule works one way: a current http base may move to https or stay on http, but a current
    // https base takes https alone.
    if (http && Lower(currentBase).rfind("https://", 0) == 0) {
        why = "http in place of https: " + address;
        return false;
    }
    return true;
}

}  // namespace

// The request, callbacks, timing and cancel token are kept as references, so they must outlive
// this object; the pause function is the one argument it owns.
UpdateRun::UpdateRun(const UpdateRequest& request, const UpdateCallbacks& callbacks, const UpdateTiming& timing,
                     const std::atomic<bool>& cancel, std::function<bool(int)> pause)
    : request_(request), callbacks_(callbacks), timing_(timing), cancel_(cancel), pause_(std::move(pause)) {}

// Drives the steps as a state machine: each step method names its successor, and the cancel token
// is tested before each one starts. step_ keeps the last step entered, and that is how the end is
// judged after the loop.
UpdateEnd UpdateRun::Execute() {
    kind_ = request_.Kind;
    list_ = request_.IntradayList;
    FullUpdate = 0;
    UpdateKind = kind_;
    // The start days chosen for this request go into the shared table before any step runs,
    // because PrepareGroup and DownloadGroupDays read their start from there.
    for (const auto& [kind, day] : request_.StatusDays)
        if (HasStatusDate(kind)) SetGroupStatusDate(kind, day);

    // The order of the steps, by the kind of update:
    //   automatic: LogOn -> AutomaticDownload -> DownloadTickersAndMessages -> done
    //   log-on:    LogOn -> DownloadTodayAtLogOn -> DownloadTickersAndMessages -> DownloadGeneralFiles -> done;
    //              with the intraday data at log-on, DownloadTodayAtLogOn goes on to a combined
    //              update of the intraday groups (PrepareGroup -> DownloadGroupDays -> ...)
    //   a group:   LogOn -> PrepareGroup -> DownloadGroupDays -> DownloadTickersAndMessages
    //              -> DownloadGeneralFiles -> done
    int step = kStepLogOn;
    while (step != 0 && !Cancelled()) {
        step_ = step;
        UpdateStep = step;
        WriteUpdateLog("Update step " + std::to_string(step));
        switch (step) {
            case kStepLogOn: step = LogOn(); break;
            case kStepPrepareGroup: step = PrepareGroup(); break;
            case kStepGroupDays: step = DownloadGroupDays(); break;
            case kStepAutomatic: step = AutomaticDownload(); break;
            case kStepTickersAndMessages: step = DownloadTickersAndMessages(); break;
            case kStepGeneralFiles: step = DownloadGeneralFiles(); break;
            case kStepTodayAtLogOn: step = DownloadTodayAtLogOn(); break;
            // kStepDone arrives here too: it does no work, but passing through the loop once
            // records it in step_, which marks the update as complete.
            default: step = 0; break;
        }
    }
    // A step that returned 0 early leaves step_ at its own number, so the run does not count as
    // completed. A cancel that comes after the last real step also prevents completion, since the
    // loop ends before step 200 is entered.
    const bool completed = step_ == kStepDone && !Cancelled();
    UpdateStep = 0;
    if (completed) return UpdateEnd::Completed;
    return stopped_ ? UpdateEnd::Stopped : UpdateEnd::Cancelled;
}

// ---- Steps ----

int UpdateRun::LogOn() {
    WriteUpdateLog("U0");
    // The local clock is stored first, so a date is in place before the server's date file is
    // asked for.
    CurrentDateTime = Now();
    DayDataChanged = 0;
    // The date file goes through Fetch like any other file, so it obeys the cancel token, reports
    // to the window and counts in everyDownloadFailed.
    ReadServerDate([this](const std::string& folder, const std::string& name, bool zipped, const std::string& target,
                          const std::string& unzipFolder) { return Fetch(folder, name, zipped, target, unzipFolder); });
    RememberLogOn = request_.Remember ? 1 : 0;
    SiteUserName.set(request_.UserName);
    SitePassword.set(request_.Password);
    // The result is not needed: a cancel during this pause is caught by the loop in Execute before
    // the next step starts.
    Pause(timing_.LogOnPauseMs);
    QuoteReady = 1;
    if (kind_ == kUpdateKindAutomatic) return kStepAutomatic;
    if (kind_ == kUpdateKindLogOn) return kStepTodayAtLogOn;
    // Single groups and the combined kind 99 both go this way.
    return kStepPrepareGroup;
}

int UpdateRun::PrepareGroup() {
    // For the combined kind 99 this gives 0; DownloadGroupDays then sets the start day of each
    // group itself.
    std::int32_t day = HasStatusDate(kind_) ? GroupStatusDate(kind_) : 0;
    UpdateDay = SaturdayToFriday(day);
    WriteUpdateLog("Prepare Level Succeed");
    return kStepGroupDays;
}

int UpdateRun::DownloadGroupDays() {
    WriteUpdateLog("Start Group Download Level");
    // A single group is treated as a list of one, so both forms share the loop.
    const std::vector<std::uint8_t> groups = Combined() ? list_ : std::vector<std::uint8_t>{static_cast<std::uint8_t>(kind_)};
    for (const std::uint8_t group : groups) {
        // Leaves the loop rather than the method, so the purges below still run after a cancel;
        // Execute then stops before the next step.
        if (Cancelled()) break;
        if (Combined()) {
            // From here on kind_ is the group and no longer 99. FetchDay, the status dates and the
            // transfer texts depend on it, and after the loop it stays at the last group reached.
            kind_ = group;
            UpdateKind = kind_;
            ShowStatus(IntradayCaption(kind_));
            UpdateDay = SaturdayToFriday(GroupStatusDate(kind_));
        }
        // Day 0 means the group has no start date, so nothing is downloaded for it.
        if (kind_ != 0 && UpdateDay != 0) DayLoop();
    }
    if (kind_ == 1) Purge("Database/Days/", 10);
    // In a combined update kind_ holds just the last group by now, so Combined() has to stand in
    // for the test on 10, and likewise for 16 below.
    if (kind_ == 10 || Combined()) Purge("Database/IndayV/", 180);
    if (kind_ == 16 || Combined()) Purge("Database/RtV/", 180);
    return kStepTickersAndMessages;
}

void UpdateRun::DayLoop() {
    // Taken once before the loop, so the end does not move if midnight passes during a long
    // download.
    const std::int32_t today = DatePart(CurrentDateTime);
    // The end is tested after each day: a start day after today is still tried once.
    std::int32_t day = UpdateDay;
    do {
        if (Cancelled()) return;
        UpdateDay = day;
        // A day without trading asks for no file and leaves the status date alone, but the loop
        // still moves past it.
        if (IsUpdateTradingDay(kind_, day)) {
            const bool ok = FetchDay(day);
            // A day after today can be fetched, yet it must not be recorded as the last completed
            // one. A failed day does not end the loop.
            if (ok && day <= today) {
                // The date moves forward only. With 41136 stored and today 41138, the loop fetches
                // 41136 again without touching the status file, then records 41137 and 41138 as
                // each succeeds.
                if (GroupStatusDate(kind_) < day) {
                    if (Status s = Update_Status_File(StatusFileName(kind_), day); !s)
                        WriteUpdateLog("Status file not written: " + s.error());
                    // The table in memory advances even when the status file could not be written,
                    // so the windows and the rest of this run see the new day.
                    SetGroupStatusDate(kind_, day);
                }
                WriteUpdateLog("The Day was Added");
            }
            WriteUpdateLog("Finish Reg Level");
        }
        ++day;
    } while (day <= today);
}

// Fetches what one day of the current kind consists of. The result decides whether DayLoop moves
// the status date, so where a day has several files, the choice of which result to return matters.
bool UpdateRun::FetchDay(TDateTime day) {
    const std::string ymd = DateToYmd(day);
    const std::int32_t dayNumber = DatePart(day);
    if (IsDailyKind(kind_)) {
        const std::string name = ymd + ".kv" + std::to_string(kind_);
        WriteUpdateLog("Start Download Reg file -> " + name);
        bool ok = FetchDayFile(name);
        DayDataChanged = 1;
        // A cancel after the file arrived leaves it unmerged and the day unrecorded, so a later
        // update starting from the status date asks for it again.
        if (!ok || Cancelled()) return false;
        ShowDay(day);
        WriteUpdateLog("Adding the day");
        return MergeDayFile(kDays + name, static_cast<std::uint8_t>(kind_), dayNumber);
    }
    switch (kind_) {
        case 10:
        case 12:
        case 14:
        case 15: {
            const char* ext = kind_ == 10 ? ".telaviv" : kind_ == 12 ? ".forex" : kind_ == 14 ? ".galum" : ".shekel";
            const std::string name = ymd + ext;
            WriteUpdateLog("Start Download InDay file -> " + name);
            return FetchIntraday(name, "IndayV");
        }
        case 11: {
            const bool usa = FetchIntraday(ymd + ".usa", "IndayV");
            // Up to day 40392 the ".usa" file decides whether the day counts; from 40393 on the
            // foreign snapshot's result decides instead.
            if (dayNumber <= kUsaWithForeignSnapshot) return usa;
            return FetchSnapshot(ymd + ".Hul_kvi1", RtSnapshotKind::Foreign);
        }
        case 16: {
            FetchSnapshot(ymd + ".Maof_kvi", RtSnapshotKind::Options);
            const bool dol = FetchSnapshot(ymd + ".Dol_kvi", RtSnapshotKind::DollarOptions);
            bool tab = false;
            // The test is strict: day 40033 takes the two options files alone and is judged by the
            // ".Dol_kvi" file, while 40034 also asks for shares and bonds and is judged by the
            // ".Tab_kvi" file.
            if (dayNumber > kOptionsWithShares) {
                FetchSnapshot(ymd + ".Tas_kvi", RtSnapshotKind::Shares);
                tab = FetchSnapshot(ymd + ".Tab_kvi", RtSnapshotKind::Bonds);
            }
            if (dayNumber > kOptionsWithForeign) FetchSnapshot(ymd + ".Hul_kvi1", RtSnapshotKind::Foreign);
            // Loads the cache for today, not for the day being fetched, and does so after each day
            // of the loop.
            LoadOptionsRtCache(DatePart(CurrentDateTime));
            return dayNumber > kOptionsWithShares ? tab : dol;
        }
        default: return false;
    }
}

// Refreshes today's files without the merging and status dates of the group updates: day files are
// unpacked into the days folder, and DayDataChanged tells others that they may have changed.
int UpdateRun::AutomaticDownload() {
    DayDataChanged = 0;
    // fetch_add returns the old value, so 1 is added to get this update's number; the cast wraps
    // 255 + 1 to 0, just as the atomic byte does.
    const std::uint8_t counter = static_cast<std::uint8_t>(AutoUpdateCounter.fetch_add(1) + 1);
    const TDateTime now = CurrentDateTime;
    const std::string today = DateToYmd(now);
    const int dow = DayOfWeek(now);
    const int hour = GetCurrentHour();
    const int minute = GetCurrentMinute();
    const int minuteOfDay = hour * 60 + minute;
    const bool sundayToThursday = dow >= 1 && dow <= 5;
    const bool mondayToFriday = dow >= 2 && dow <= 6;
    const auto dayFile = [this](const std::string& name) {
        WriteUpdateLog("Start Download Reg file -> " + name);
        return FetchDayFile(name);
    };

    // Holds for updates 1, 6, 11 and so on up to 251, so the first automatic update fetches the
    // day files at once. Because the counter wraps, the next one after 251 is six updates later
    // instead of five.
    if (counter % 5 == 1) {
        DayDataChanged = 1;
        dayFile(today + ".kv1");
        if (request_.AutoUpdateGroups12 && sundayToThursday && hour < 19) {
            dayFile(today + ".kv2");
            dayFile(today + ".kv5");
            // Both ends count: minutes 635 to 645 of the day. The test is reached only on an
            // update that fetches day files, so the dividend files come when such an update falls
            // within these ten minutes.
            if (minuteOfDay >= 10 * 60 + 35 && minuteOfDay <= 10 * 60 + 45) {
                Fetch("", "Israel.div", false, "Database/Group2/Israel.div", "");
                Fetch("", "Bonds.div", false, "Database/Group5/Bonds.div", "");
            }
        }
        // Before 15:00 the name carries the previous calendar day, from 15:00 on today's.
        if (request_.AutoUpdateGroup3 && mondayToFriday)
            dayFile((hour < 15 ? DateToYmd(now - 1) : today) + ".kv3");
        if (request_.AutoUpdateGroup4 && sundayToThursday && hour < 19) dayFile(today + ".kv4");
        if (request_.AutoUpdateGroup3 && mondayToFriday && hour >= 15) {
            dayFile(today + ".kv9n");
            LoadForeignDayCache();
        }
        if (sundayToThursday) dayFile(today + ".kv6");
        Fetch("", "Kvtnews.kvt", true, "", kDays);
    }
    // Returning 0 without having reached kStepDone makes Execute report that the update did not
    // complete.
    if (Cancelled()) return 0;

    if (request_.IntradayScannerMode) Fetch("databasez/blist/", today + "_inday", true, "", "Database/Blist/");

    // Works on a copy, so charts opened or closed while the transfers run do not disturb the loop;
    // they count from the next automatic update.
    const OpenChartsTable charts = OpenChartsCopy();
    WriteUpdateLog("Inday download, OpensIndex_Counter : " + std::to_string(charts.size()));
    // The flags gather what the open charts need, so a snapshot is fetched once however many
    // charts show it.
    bool tas = false, tab = false, maof = false, dol = false;
    for (const OpenChartEntry& entry : charts) {
        if (Cancelled()) return 0;
        const SecurityRecord& s = entry.Security;
        if (s.Group != 7) continue;
        // For these entries the sector code holds the folder of the chart's data, which tells a
        // chart with its own intraday file from one fed by the shared snapshots.
        const std::string tag = s.SectorCode.str();
        if (tag == "IndayV") {
            const std::string name = "indayv/" + today + "." + std::to_string(s.Number);
            WriteUpdateLog("Download_Specific_IndayFile --> FileName_ToDownload:" + name);
            // This is the file of a single security and gets one try, unlike the three tries of
            // FetchIntraday.
            const bool ok = Fetch(kDatabaseServerArea, name, true, "", "Database/IndayV/");
            WriteUpdateLog(ok ? "Download succeed" : "Download failed.");
        } else if (tag == "RtV") {
            // This number needs both options snapshots, whatever its subtype says.
            if (s.Number == 60000101) maof = dol = true;
            switch (s.Subtype) {
                case 100: tas = true; break;
                case 105: tab = true; break;
                case 101: maof = true; break;
                case 102: dol = true; break;
                default: break;
            }
        }
    }
    WriteUpdateLog("Rtv update");
    if (request_.OptionsWindowOpen) maof = dol = true;
    // True from 9:00 on: 8 * 60 + 59 is 539, and 9:00 is minute 540.
    const bool trading = minuteOfDay > 8 * 60 + 59;
    if (tas && trading) FetchSnapshot(today + ".Tas_kvi", RtSnapshotKind::Shares);
    // Depends on the hour alone; no open chart is needed for the foreign snapshot.
    if (hour >= 16) FetchSnapshot(today + ".Hul_kvi1", RtSnapshotKind::Foreign);
    if (tab && trading) FetchSnapshot(today + ".Tab_kvi", RtSnapshotKind::Bonds);
    if (maof && trading) FetchSnapshot(today + ".Maof_kvi", RtSnapshotKind::Options);
    if (dol && trading) FetchSnapshot(today + ".Dol_kvi", RtSnapshotKind::DollarOptions);
    if (maof || dol) LoadOptionsRtCache(DatePart(now));
    WriteUpdateLog("Auto Update Succeed");
    return kStepTickersAndMessages;
}

int UpdateRun::DownloadTickersAndMessages() {
    DownloadSucceeded = 0;
    Fetch("", "pas.qop", false, "Database/Days/TempPas.qop", "");
    // Kept now because each later Fetch overwrites the flag. It tells whether the server answered
    // at all: a file that came with status 200 but fails the check in InstallTicker does not start
    // the recovery below.
    const bool answered = lastTransferAnswered_;
    // The name carries "Pas.Qop", which the check takes as it comes.
    if (!InstallTicker("Database/Days/TempPas.Qop", "Database/Days/Pas.qop"))
        WriteUpdateLog("pas.qop not taken; the old file stays");
    // Gives a troubled connection time: three pauses with two small test transfers between them.
    // Their results are not looked at, but they count as transfers in everyDownloadFailed. The
    // ticker file itself is not asked for again in this step.
    if (!answered && !Cancelled()) {
        WriteUpdateLog("--- Recovering ---");
        Pause(timing_.RecoveryPausesMs[0]);
        Fetch("", "test.kvt", false, "test.kvt", "");
        Pause(timing_.RecoveryPausesMs[1]);
        Fetch("", "test.kvt", false, "test.kvt", "");
        Pause(timing_.RecoveryPausesMs[2]);
    }
    Fetch("", "pas_vol.qop", false, "Database/Days/TempVol.Qop", "");
    if (!InstallTicker("Database/Days/TempVol.Qop", "Database/Days/Pas_Vol.qop"))
        WriteUpdateLog("pas_vol.qop not taken; the old file stays");
    const int minute = GetCurrentMinute();
    // This is the minute within any hour, so an update at 9:12 or 14:12 fetches the events and one
    // at 14:16 does not.
    if (minute >= 10 && minute <= 15) Fetch("", "Events46.kvt", false, "Database/Days/Events46.kvt", "");
    Fetch("", "msg6final.kvt", false, "Database/Days/msg6final.kvt", "");
    Fetch("", "qv_chat.qop", false, "Database/Days/qv_chat.qop", "");
    WriteUpdateLog("Pas has been downloaded");
    return kind_ == kUpdateKindAutomatic ? kStepDone : kStepGeneralFiles;
}

int UpdateRun::DownloadGeneralFiles() {
    ShowStatus(Text("הורדת נתונים כלליים", "Download General Info"), true);
    Fetch("", "msg6final.kvt", false, "Database/Days/msg6final.kvt", "");
    Fetch("", "qv_chat.qop", false, "Database/Days/qv_chat.qop", "");
    // Each list is compared with the base address it belongs to, so the rule against leaving https
    // is applied to the two servers separately.
    FetchServerList("server.txt", "Server.ini", SiteBaseUrl.get());
    FetchServerList("server2020.txt", "Server2020.ini", DataServerBaseUrl.get());
    // A size of exactly 5000 bytes acts as a signal. The message file is then removed whether or
    // not the transfer below worked.
    if (GetFileSizeByName(DataFolder + "Database/Days/msg6final.kvt") == 5000) {
        // Stored for the server's own purposes; nothing here reads or runs it.
        Fetch("", "Source3.kvt", false, "Source3.kvt", "");
        RemoveFile(DataFolder + "Database/Days/msg6final.kvt");
    }
    // Still set when a log-on update went on to the intraday groups, so that path gets the events,
    // index lists and dividends too, although kind_ is then an intraday group.
    const bool full = FullUpdate != 0;
    if (full || kind_ == 2 || kind_ == 3 || kind_ == 5 || kind_ == 9) {
        Fetch("", "Events46.kvt", false, "Database/Days/Events46.kvt", "");
        Fetch("", "Events.csv", false, "Database/Days/Events.dat", "");
        for (const char* list : {"dow30.csv", "nas100.csv", "sp400.csv", "sp500.csv", "sp600.csv", "russel2000.csv"})
            Fetch("", list, false, std::string(kDays) + list, "");
        struct Dividends {
            int kind;
            const char* name;
            const char* target;
        } const dividends[] = {{2, "Israel.div", "Database/Group2/Israel.div"},
                               {3, "Hul.div", "Database/Group3/Hul.div"},
                               {5, "Bonds.div", "Database/Group5/Bonds.div"},
                               {9, "sp500.div", "Database/Group9/sp500.div"}};
        for (const Dividends& d : dividends)
            if (full || kind_ == d.kind) Fetch("", d.name, false, d.target, "");
    }
    return kStepDone;
}

int UpdateRun::DownloadTodayAtLogOn() {
    FullUpdate = 1;
    DayDataChanged = 1;
    ShowStatus(Text("הורדת נתוני היום הנוכחי", "Downloading current day data"));
    Fetch("", "today09", true, "", kDays);
    LoadForeignDayCache();

    const TDateTime now = CurrentDateTime;
    const std::string today = DateToYmd(now);
    const int minuteOfDay = GetCurrentHour() * 60 + GetCurrentMinute();
    // Left out when the intraday data is wanted at log-on, because the combined update queued at
    // the end of this step fetches these files itself, day by day up to today.
    if (minuteOfDay > 8 * 60 + 59 && !request_.IntradayAtLogOn && !Cancelled()) {
        ShowStatus(Text("הורדת נתונים תוך יומיים למניות ואופציות", "Downloading Intraday for Options"));
        FetchSnapshot(today + ".Maof_kvi", RtSnapshotKind::Options);
        FetchSnapshot(today + ".Dol_kvi", RtSnapshotKind::DollarOptions);
        FetchSnapshot(today + ".Tas_kvi", RtSnapshotKind::Shares);
        FetchSnapshot(today + ".Tab_kvi", RtSnapshotKind::Bonds);
        FetchIntraday(today + ".telaviv", "IndayV");
        FetchIntraday(today + ".galum", "IndayV");
        LoadOptionsRtCache(DatePart(now));
        FetchSnapshot(today + ".Hul_kvi1", RtSnapshotKind::Foreign);
    }
    if (Cancelled()) return 0;

    // Counts whole days, so "> 6" needs at least seven full days: an age of 6.9 gives 6 and does
    // not pass. A write time left at its starting 0 gives an age of tens of thousands of days,
    // which passes both tests below.
    const auto daysSinceWritten = [now](const std::string& file) {
        TDateTime created = 0, written = 0, accessed = 0;
        GetFileTimes(DataFolder + file, created, written, accessed);
        return std::floor(now - written);
    };
    if (daysSinceWritten("TheIndex08n.Kvt") > 6) {
        ShowStatus(Text("הורדת מבנה נתונים חדש", "Download new Index"));
        const bool replaced =
            Load_New_index([this](const std::string& folder, const std::string& name, bool zipped,
                                  const std::string& target, const std::string& unzipFolder) {
                return Fetch(folder, name, zipped, target, unzipFolder);
            });
        // The windows are told to take new tables only when the files were really replaced, and on
        // the GUI thread, since their lists are rebuilt there. The portfolio backup follows in
        // either case.
        if (replaced && callbacks_.MasterTables) Synchronize([&] { callbacks_.MasterTables(request_.Id); });
        Backup_Portfolio();
    }
    if (daysSinceWritten("arbi.kvt") > 10) {
        ShowStatus(Text("הורדת רשימת ארביטראג", "Download arbitrage list"));
        Fetch("", "arbi.kvt", false, "arbi.kvt", "");
    }
    // The stock report's betas and the fund charts' codes come from the returns and
    // fund tables, which the comparison window brings up to date as it opens. A
    // folder without them (a fresh installation) gets them here, asked for as that
    // window asks; one that holds them keeps them until then.
    for (const char* table : {kReturnsFile, kFundsFile}) {
        const std::string path = table;
        // Splits at the last slash: "a/b/c.x" is asked for as "c.x" and unpacked into "a/b/".
        // Without a slash, npos + 1 wraps to 0, giving the whole name and an empty folder.
        const std::size_t slash = path.rfind('/');
        if (!FileExists(DataFolder + path))
            Fetch(kDatabaseServerArea, path.substr(slash + 1), true, "", path.substr(0, slash + 1));
    }
    ShowStatus(Text("בדיקת תקינות קבצים", "Check final files "));
    Purge("Database/IndayV/", 180);
    Purge("Database/Days/", 10);
    Purge("Database/Blist/", 30);
    Purge("Database/RtV/", 180);
    Fetch("", "specials", true, "", "Database/Group1/");

    if (!request_.IntradayAtLogOn) {
        WriteUpdateLog("First Update Succeed");
        return kStepTickersAndMessages;
    }
    ShowStatus("הורדת נתונים תוך יומיים");
    const std::int32_t todayNumber = DatePart(now);
    // A group without a picker gives 0, which counts as a start in the far past and is raised by
    // the reach table below. A picker with a time is rounded, not cut: 41136.75 becomes 41137.
    const auto picker = [this](int kind) {
        const auto it = request_.IntradayPickers.find(kind);
        return it == request_.IntradayPickers.end() ? 0 : RoundDay(it->second);
    };
    // Filling this list turns the running log-on update into a combined one, because Combined()
    // tests nothing but whether it is empty.
    list_.clear();
    for (const int kind : {10, 11, 12, 15, 14}) {
        const std::int32_t day = picker(kind);
        SetGroupStatusDate(kind, day);
        // A group picked for today or later is left out of the list, though its date is still set.
        if (day < todayNumber) list_.push_back(static_cast<std::uint8_t>(kind));
    }
    SetGroupStatusDate(16, picker(16));
    // Group 16 joins whatever its date, so the list is never empty and Combined() holds for the
    // steps that follow.
    list_.push_back(16);
    // A start further back than the server keeps intraday data moves up to it.
    struct Reach {
        int kind;
        int days;
    } const reaches[] = {{10, 20}, {11, 20}, {12, 15}, {14, 10}, {15, 10}, {16, 10}};
    for (const Reach& r : reaches) {
        const std::int32_t earliest = RoundDay(now - r.days);
        // Moves a start forward, never back. With now at 41140.25 and a reach of 10, the earliest
        // day is 41130: a start of 41100 becomes 41130, one of 41135 stays.
        if (GroupStatusDate(r.kind) < earliest) SetGroupStatusDate(r.kind, earliest);
    }
    kind_ = kUpdateKindCombined;
    UpdateKind = kind_;
    // The same run goes on through the group steps. FullUpdate stays set, and each group's start
    // is read from the dates set above.
    return kStepPrepareGroup;
}

// ---- Transfers ----

UpdateTransferContext UpdateRun::TransferContext() const {
    UpdateTransferContext c;
    c.hebrew = request_.Hebrew;
    c.kind = kind_;
    c.updateDay = UpdateDay.load();
    c.today = CurrentDateTime;
    c.fullUpdate = FullUpdate != 0;
    c.step = step_;
    c.combined = Combined();
    c.commChecks = request_.CommChecks;
    return c;
}

// The single way out to the server for this class, so cancelling, counting, window messages and
// the stop request are handled here once for every file.
bool UpdateRun::Fetch(const std::string& folder, const std::string& name, bool zipped, const std::string& target,
                      const std::string& unzipFolder) {
    // Cleared before the cancel test, so a transfer that is never made does not leave the previous
    // one's answer standing.
    lastTransferAnswered_ = false;
    if (Cancelled()) return false;
    const UpdateTransferContext context = TransferContext();
    if (auto text = UpdateConnectText(context)) {
        UpdateHandlerEffect connecting;
        connecting.statusLabel = *text;
        HandTransfer(connecting);
    }
    const UpdateDownloadResult r = UpdateDownloadFile(folder, name, zipped, target, unzipFolder, context,
                                                        {.cancel = &cancel_, .serverBase = request_.ServerBase});
    lastTransferAnswered_ = r.result.status == 200;
    // Counts tries, not files: a day file that fails three times adds three to both counters, so
    // they stay comparable.
    ++transfers_;
    if (DownloadFailed(r.result.outcome)) ++failedTransfers_;
    HandTransfer(r.effect);
    // When the user has already cancelled, the stop request is ignored and the run ends as
    // cancelled, not as stopped. Otherwise stopped_ makes Cancelled() true, which ends the
    // retries, loops and steps above.
    if (r.effect.stopUpdate && !cancel_.load()) {
        stopped_ = true;
        WriteUpdateLog("Update stopped: " + DescribeDownload(r.result));
    }
    return r.ok;
}

bool UpdateRun::FetchDayFile(const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Cancelled()) return false;
        WriteUpdateLog("Downloading " + name + " Try Counter: " + std::to_string(attempt));
        // The pause comes before the first try as well, spacing out successive files. A false
        // result ends the tries at once.
        if (!Pause(timing_.RetryPauseMs)) return false;
        if (Fetch("", name, true, "", kDays)) return true;
    }
    return false;
}

bool UpdateRun::FetchIntraday(const std::string& name, const std::string& folder) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Cancelled()) return false;
        WriteUpdateLog("Downloading " + name);
        if (!Pause(timing_.RetryPauseMs)) return false;
        if (Fetch("", name, true, "", "Database/" + folder + "/")) return true;
    }
    return false;
}

bool UpdateRun::FetchSnapshot(const std::string& name, RtSnapshotKind kind) {
    if (Cancelled()) return false;
    // Stamped before the transfer, so the time is that of the request and is set even if all three
    // tries fail.
    NoteRtDownload(kind);
    return FetchIntraday(name, "RtV");
}

bool UpdateRun::InstallTicker(const std::string& temp, const std::string& target) {
    const std::string from = DataFolder + temp;
    // A file that does not pass is deleted, so a later call cannot take a stale temp file for a
    // new one.
    if (!IsValidDownload(from)) {
        RemoveFile(from);
        return false;
    }
    // Moved over the old file in one step: there is never a moment without one.
    if (RenameFile(from, DataFolder + target)) return true;
    // The fallback when the move fails. The temp file goes in either case, and the copy's result
    // tells the caller whether the new ticker is in place.
    const Status copied = CopyFileAtomic(from, DataFolder + target);
    RemoveFile(from);
    return copied.ok();
}

void UpdateRun::FetchServerList(const std::string& name, const std::string& target, const std::string& currentBase) {
    // Both server lists use this one temp name, which works because they are fetched one after the
    // other and each call moves or removes the file before it returns.
    const std::string temp = "Database/Days/TempServer.txt";
    if (!Fetch("", name, false, temp, "")) return;
    const auto first = ReadServerAddressLine(DataFolder + temp);
    // Stands when the list has no first line to read; AcceptServerAddress replaces it with its own
    // reason.
    std::string why = "empty";
    if (first && AcceptServerAddress(*first, currentBase, why)) {
        // The whole list is moved into place, although only its first line was checked.
        if (RenameFile(DataFolder + temp, DataFolder + target)) return;
        why = "cannot replace " + target;
    }
    RemoveFile(DataFolder + temp);
    WriteUpdateLog(name + " not taken (" + why + "); " + target + " stays");
}

// ---- Hand-offs and housekeeping ----

void UpdateRun::ShowStatus(const std::string& text, bool startWatchdog) {
    // Set even when there is no callback, so a window that reads the shared text still sees the
    // current phase.
    UpdateStatusText.set(text);
    // The callback runs on the GUI thread and captures locals by reference, so Synchronize has to
    // finish it before returning; the other hand-offs here rely on the same. The request's id goes
    // along so the receiver can tell which update is speaking.
    if (callbacks_.Status) Synchronize([&] { callbacks_.Status(request_.Id, text, startWatchdog); });
}

void UpdateRun::ShowDay(TDateTime day) {
    // An automatic update reports no days to the window.
    if (kind_ == kUpdateKindAutomatic || !callbacks_.Day) return;
    const std::string text = DayHandOffText(day, request_.Hebrew);
    Synchronize([&] { callbacks_.Day(request_.Id, text); });
}

void UpdateRun::HandTransfer(const UpdateHandlerEffect& effect) {
    if (callbacks_.Transfer) Synchronize([&] { callbacks_.Transfer(request_.Id, effect); });
}

void UpdateRun::Purge(const std::string& folder, double days) {
    // The cutoff is counted back from the update's own date, not from the clock at the moment of
    // the purge.
    PurgeOldDayFiles(DataFolder + folder, CurrentDateTime - days);
}

}  // namespace kvt
