/*
 * Builds the server's download addresses, carries out one HTTP transfer and turns its outcome into
 * the texts and log lines of two windows. MainDownloadServerFile and UpdateDownloadFile each take
 * their window's WindowHttp, form a URL and hand a request to FetchServerFile, which downloads
 * into a temp file and then unpacks it or moves it onto its target. OutcomeOf reduces the
 * transport's answer to a DownloadOutcome, and the handler functions choose their texts from that
 * and from the component number. The global flags are set around the transfer. A worker thread
 * should hold a JobServerScope first, so that the address and the check setting come from its job
 * and not from Settings.
 */
#include "update/server_download.h"

#include <mutex>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "update/update_state.h"

namespace kvt {

// ---- URL layout ----

std::string ServerBaseUrl(std::uint8_t updateServerMode) {
    return updateServerMode == 2 ? DataServerBaseUrl.get() : SiteBaseUrl.get();
}

namespace {
// Empty on a thread without a JobServerScope; the two getters below then read Settings directly.
thread_local std::optional<JobSettings> tJobSettings;
}  // namespace

std::string ServerBaseUrl() {
    if (tJobSettings) return tJobSettings->serverBase;
    return ServerBaseUrl(Settings.UpdateServerMode);
}

bool CommChecksSetting() {
    if (tJobSettings) return tJobSettings->commChecks;
    return Settings.CommChecks == 1;
}

// Goes through the getters, so a call made inside a JobServerScope hands on that scope's values
// and does not read Settings again.
JobSettings TakeJobSettings() { return {ServerBaseUrl(), CommChecksSetting()}; }

// The member initializer runs before the body, so the outer scope's values are saved before they
// are overwritten. That lets scopes nest, provided they end in the reverse order of their start.
JobServerScope::JobServerScope(JobSettings settings) : previous_(std::move(tJobSettings)) {
    tJobSettings = std::move(settings);
}

// The slot is thread-local, so the scope has to end on the thread that began it; elsewhere it
// would overwrite another thread's settings and leave its own in place.
JobServerScope::~JobServerScope() { tJobSettings = std::move(previous_); }

// The parts are joined without a separator, here and in the builders below, so base has to end in
// a slash.
std::string PlainFileUrl(const std::string& base, const std::string& name) { return base + kPlainServerFolder + name; }

std::string ZippedFileUrl(const std::string& base, const std::string& name) {
    return base + kZippedServerFolder + name + ".zip";
}

// relativeName may bring folders of its own: "indayv/20240105.7", as IntradayServerName forms it,
// gives base + "databasez/indayv/20240105.7.zip".
std::string DatabaseFileUrl(const std::string& base, const std::string& relativeName) {
    return base + kDatabaseServerArea + relativeName + ".zip";
}

std::string EventFileUrl(const std::string& base, const std::string& name) {
    return base + kEventServerFolder + name + ".zip";
}

std::string HistoryServerName(const SecurityRecord& security) { return GetServerFileName(security, '/'); }

std::string IntradayServerName(TDateTime day, std::int32_t number) {
    return "indayv/" + DateToYmd(day) + "." + std::to_string(number);
}

// A given folder replaces the default folder whole, so it must be written from the server's root
// and end in a slash. Only an empty one falls back to the default, which differs for zipped and
// plain files.
std::string UpdateFormUrl(const std::string& base, const std::string& folder, const std::string& name, bool zipped) {
    if (zipped) return base + (folder.empty() ? kZippedServerFolder : folder) + name + ".zip";
    return base + (folder.empty() ? kPlainServerFolder : folder) + name;
}

std::string MainFormUrl(const std::string& base, const std::string& name, bool zipped, bool fromDatabaseArea) {
    // A plain name is returned untouched: base and fromDatabaseArea have no effect, which is why
    // MainDownloadServerFile may pass an empty base for it.
    if (!zipped) return name;
    return base + (fromDatabaseArea ? kDatabaseServerArea : kZippedServerFolder) + name + ".zip";
}

// ---- Components ----

std::optional<std::string> UserAgentForIndex(std::uint8_t index) {
    switch (index) {
        case 1: return "Mozilla/5.0 (Windows; U; Windows NT 6.1; nl; rv:1.9.2.13) Gecko/20101203 Firefox/3.6.13";
        case 2: return "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
        case 3: return "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0)";
        // Header bytes go out in Windows-1255 (the dot is 0xB7), as the server
        // knows this agent.
        case 4: return Utf8ToCp1255("Mozilla/4.0 (compatible; MSIE 6.0; Windows 98; Rogers Hi·Speed Internet)");
        // An empty string is a choice of its own, an agent without text, and must stay distinct
        // from the nullopt below, which leaves the agent to the component.
        case 5: return std::string();
        default: return std::nullopt;
    }
}

HttpSettings ComponentHttpSettings(HttpWindow window, std::uint8_t component, std::uint8_t agentIndex) {
    HttpSettings s;
    s.userAgent = UserAgentForIndex(agentIndex);
    // Only the main window's first component gets 45 seconds to connect; its second component and
    // both of the update window's get 30.
    s.connectTimeoutMs = (window == HttpWindow::Main && component == 1) ? 45000 : 30000;
    return s;
}

void WindowHttp::Configure(std::uint8_t component, std::uint8_t agentIndex) {
    component_ = component;
    HttpSettings s = ComponentHttpSettings(window_, component, agentIndex);
    // ComponentHttpSettings starts from a fresh HttpSettings that knows no proxy, so the current
    // one is copied over. Without this, changing only the component or the agent would drop the
    // proxy.
    const HttpSettings old = client_.settings();
    s.proxyHost = old.proxyHost;
    s.proxyPort = old.proxyPort;
    client_.setSettings(std::move(s));
}

void WindowHttp::Configure(const SettingsRecord& settings) {
    // The two-argument overload keeps the old proxy, so the proxy is set after it, and set in both
    // cases: with ProxyOn off, the empty host and port 0 replace one left from an earlier
    // configuration. A component number other than 1 or 2 is stored as it is and turned away later
    // by FetchServerFile.
    Configure(settings.HttpComponent, settings.UserAgentIndex);
    if (settings.ProxyOn)
        DefineProxy(settings.ProxyHost.str(), settings.ProxyPort);
    else
        DefineProxy("", 0);
}

void WindowHttp::DefineProxy(const std::string& host, int port) { client_.setProxy(host, port); }

namespace {

WindowHttp& ConfiguredOnce(WindowHttp& http, std::once_flag& once) {
    // The first caller configures while others arriving at the same time wait for it, so nobody
    // gets a client that is half set up. Later changes to Settings do not come through here; they
    // need a call of Configure.
    std::call_once(once, [&http] { http.Configure(Settings); });
    return http;
}

}  // namespace

WindowHttp& MainWindowHttp() {
    static WindowHttp http(HttpWindow::Main);
    // Each window has its own flag beside its own client, so using one window does not mark the
    // other as configured.
    static std::once_flag once;
    return ConfiguredOnce(http, once);
}

WindowHttp& UpdateWindowHttp() {
    static WindowHttp http(HttpWindow::Update);
    static std::once_flag once;
    return ConfiguredOnce(http, once);
}

// ---- One transfer ----

namespace {

DownloadOutcome OutcomeOf(const HttpResult& r) {
    switch (r.failure) {
        case HttpFailure::None:
            // The order of the tests matters. The 5xx test comes before the general one, or a 503
            // would pass for a file the server does not have; the status comes before the size, so
            // a 404 without a body is HttpStatus and not EmptyBody.
            if (r.status >= 500 && r.status <= 599) return DownloadOutcome::ServerFailed;
            if (r.status != 200) return DownloadOutcome::HttpStatus;
            if (r.bytes == 0) return DownloadOutcome::EmptyBody;
            return DownloadOutcome::Ok;
        case HttpFailure::InvalidHost: return DownloadOutcome::InvalidHost;
        case HttpFailure::ConnectFailed: return DownloadOutcome::ConnectFailed;
        case HttpFailure::TimedOut: return DownloadOutcome::TimedOut;
        case HttpFailure::Cancelled: return DownloadOutcome::Cancelled;
        // A body that could not be written is a local trouble, so it is grouped with the failed
        // installs and does not count as a lost connection.
        case HttpFailure::WriteFailed: return DownloadOutcome::InstallFailed;
        case HttpFailure::TooLarge: return DownloadOutcome::TooLarge;
        case HttpFailure::RedirectRefused: return DownloadOutcome::RedirectRefused;
        case HttpFailure::Other: break;
    }
    return DownloadOutcome::TransferError;
}

// Puts a finished body in the target's place, creating the target's folder when needed. An error
// from the folder or the sync leaves the temp file where it is, and the caller removes it.
Status InstallPlainFile(const std::string& temp, const std::string& target, bool transient) {
    const std::string folder = FolderOf(target);
    if (!folder.empty() && !MakeFolders(folder)) return Error{"cannot create the folder " + folder};
    // On the disk before it replaces the old file, so that a crash leaves one or the
    // other; a transient reply is gone before a crash would matter.
    if (!transient)
        if (Status synced = SyncFile(temp); !synced) return synced;
    if (RenameFile(temp, target)) return {};
    // Another file system: copy whole, then drop the temp file.
    Status copied = CopyFileAtomic(temp, target);
    // Removed whether or not the copy succeeded, so the fallback leaves no temp file behind; the
    // copy's own status is what the caller gets.
    RemoveFile(temp);
    return copied;
}

}  // namespace

// Sets only the size cap and the deadline; the other limits keep the defaults of TransferLimits. A
// day archive, for example, gets 30 * 60,000 = 1,800,000 ms.
TransferLimits SizedTransferLimits(TransferKind kind) {
    constexpr std::int64_t kMinute = 60 * 1000;
    TransferLimits limits;
    const bool archive = kind == TransferKind::HistoryFile || kind == TransferKind::DayArchive;
    limits.maxBytes = archive ? kMaxArchiveBodyBytes : kMaxPlainBodyBytes;
    // There is no default case: a kind added to the enum without a line here would keep the
    // deadline of a fresh TransferLimits, and the plain-file cap unless the archive test above
    // names it too.
    switch (kind) {
        case TransferKind::PlainFile: limits.deadlineMs = 10 * kMinute; break;
        case TransferKind::ListReply: limits.deadlineMs = 5 * kMinute; break;
        case TransferKind::NewsReply: limits.deadlineMs = 2 * kMinute; break;
        case TransferKind::HistoryFile: limits.deadlineMs = 15 * kMinute; break;
        case TransferKind::DayArchive: limits.deadlineMs = 30 * kMinute; break;
    }
    return limits;
}

TransferLimits DefaultTransferLimits(bool zipped) {
    // A zipped transfer without limits of its own gets the 30 minutes of a day archive. The main
    // window's archives do not come this far, since MainDownloadServerFile fills in the history
    // limits first.
    return SizedTransferLimits(zipped ? TransferKind::DayArchive : TransferKind::PlainFile);
}

// Runs the transfer in stages, each of which can end it: component check, download, late cancel,
// then unpacking or installing. Each exit after the download also disposes of the temp file, and a
// new exit must do the same.
DownloadResult FetchServerFile(HttpClient& client, std::uint8_t component, const ServerFileRequest& request) {
    DownloadResult result;
    // Tested before anything else, so a setting that allows no transfer creates no folder and
    // opens no connection.
    if (!IsHttpComponent(component)) {
        result.outcome = DownloadOutcome::NoComponent;
        return result;
    }
    const std::string tempFolder = DataFolder + "Database/";
    MakeFolders(tempFolder);
    const DownloadGuards& guards = request.guards;
    HttpRequest http;
    http.url = request.url;
    http.cancel = guards.cancel;
    http.limits = guards.limits.value_or(DefaultTransferLimits(request.zipped));
    HttpResult r = client.Download(http, tempFolder);
    // The answer's fields are copied before the success test, so a failed result still carries the
    // status, the error text and the temp file's name for the log.
    result.outcome = OutcomeOf(r);
    result.status = r.status;
    result.bytes = r.bytes;
    result.detail = r.error;
    result.statusLine = r.statusLine;
    result.tempFile = r.tempName;
    if (!r.ok()) {
        // The name can be empty, in which case there is nothing to remove.
        if (!r.file.empty()) RemoveFile(r.file);
        return result;
    }
    // A body that arrived after the user cancelled is not installed.
    if (guards.cancel.requested()) {
        RemoveFile(r.file);
        result.outcome = DownloadOutcome::Discarded;
        return result;
    }
    if (request.zipped) {
        Result<UnzipReport> unzipped = ExtractZip(r.file, request.unzipFolder, guards.unzip);
        // The archive is deleted before the result is looked at, which covers the failed and the
        // successful unpacking with one line.
        RemoveFile(r.file);
        if (!unzipped) {
            result.outcome = DownloadOutcome::NotUnpacked;
            result.detail = unzipped.error();
            return result;
        }
        // Copied before the next test, so the log names the refused entries even when nothing else
        // was extracted.
        result.refused = unzipped->refused;
        // Only a caller that filters entries has an empty extraction treated as a failure. If
        // accept refuses all three entries of an archive, the outcome is NotUnpacked; without a
        // filter, an archive that yields no file stays Ok.
        if (guards.unzip.accept && unzipped->extracted == 0) {
            result.outcome = DownloadOutcome::NotUnpacked;
            result.detail = "the archive holds no file that may land in " + request.unzipFolder;
        }
        return result;
    }
    // A plain request without a target is noticed only here, after the body has been fetched, and
    // ends as InstallFailed.
    if (request.target.empty()) {
        RemoveFile(r.file);
        result.outcome = DownloadOutcome::InstallFailed;
        result.detail = "no target file";
        return result;
    }
    if (Status s = InstallPlainFile(r.file, request.target, guards.transient); !s) {
        // Needed only on failure: a successful install has already renamed the temp file away, or
        // copied and removed it.
        RemoveFile(r.file);
        result.outcome = DownloadOutcome::InstallFailed;
        result.detail = s.error();
    }
    return result;
}

bool DownloadFailed(DownloadOutcome outcome) {
    switch (outcome) {
        case DownloadOutcome::Ok:
        case DownloadOutcome::NoComponent:
        case DownloadOutcome::HttpStatus:
        case DownloadOutcome::Cancelled:
        case DownloadOutcome::Discarded:
            return false;
        // EmptyBody, the broken transfers and the unusable bodies end here. An outcome added to
        // the enum also counts as failed until it is listed above.
        default:
            return true;
    }
}

std::string DescribeDownload(const DownloadResult& r) {
    switch (r.outcome) {
        case DownloadOutcome::Ok: return "ok";
        case DownloadOutcome::NoComponent: return "no HTTP component";
        case DownloadOutcome::InvalidHost: return "unknown host: " + r.detail;
        case DownloadOutcome::ConnectFailed: return "connection failed: " + r.detail;
        case DownloadOutcome::TimedOut: return "timed out: " + r.detail;
        case DownloadOutcome::HttpStatus: return "HTTP status " + std::to_string(r.status);
        case DownloadOutcome::ServerFailed: return "server error: HTTP status " + std::to_string(r.status);
        case DownloadOutcome::EmptyBody: return "empty answer";
        case DownloadOutcome::Cancelled: return "cancelled";
        case DownloadOutcome::Discarded: return "discarded after a cancel";
        case DownloadOutcome::NotUnpacked: return "not unpacked: " + r.detail;
        case DownloadOutcome::InstallFailed: return "not installed: " + r.detail;
        case DownloadOutcome::TooLarge: return "too large: " + r.detail;
        case DownloadOutcome::RedirectRefused: return "redirect refused: " + r.detail;
        // Leaves the switch for the last return, which also gives the function a value after a
        // switch without a default.
        case DownloadOutcome::TransferError: break;
    }
    return "transfer failed: " + r.detail;
}

// ---- Handler texts ----

std::string UpdateDatePrefix(const UpdateTransferContext& c) {
    // A TDateTime counts whole days from 1, so 0 or 0.5 holds no date to show.
    if (c.updateDay < 1) return {};
    return FormatDateTime(kShortDateFormat, c.updateDay) + " - ";
}

// Each tag ends in a blank, so callers join it straight to the date. Kind 13 has no tag and gets
// the empty text, like kinds outside the range.
std::string UpdateGroupTag(int kind) {
    switch (kind) {
        case 10: return "[Tel Aviv] ";
        case 11: return "[US Indices] ";
        case 12: return "[Forex] ";
        case 14: return "[Syn] ";
        case 15: return "[Shekel-USD] ";
        case 16: return "[Maof] ";
        default: return {};
    }
}

std::optional<std::string> UpdateConnectText(const UpdateTransferContext& c) {
    // nullopt means that the label is left as it is, which differs from an empty text that would
    // clear it.
    if (c.kind == 100 || c.step != kStepGroupDays) return std::nullopt;
    const std::string date = c.updateDay < 1 ? std::string() : FormatDateTime(kShortDateFormat, c.updateDay);
    // Tested before the language, so a combined update shows the Hebrew text whatever c.hebrew
    // says.
    if (c.combined) return UpdateGroupTag(c.kind) + date + " מבצע הורדת נתונים לתאריך";
    if (c.hebrew) return date + " מבצע הורדת נתונים לתאריך";
    return "Downloading data for " + date;
}

namespace {

constexpr const char* kCommErrorHe = "תקלת תקשורת - לא ניתן לבצע עדכון נתונים";

void SuccessTexts(std::uint8_t component, const UpdateTransferContext& c, UpdateHandlerEffect& e) {
    // The automatic update leaves the update window's label alone.
    if (c.kind == 100) return;
    const std::string prefix = UpdateDatePrefix(c);
    // The second component is tested first and pays no heed to c.combined; the group's tag appears
    // only with the first.
    if (component == 2) {
        e.statusLabel = prefix + (c.hebrew ? "קובץ הורד בהצלחה, המתן לסיום העדכון" : "File succesfully downloaded, please wait");
    } else if (c.combined) {
        e.statusLabel = UpdateGroupTag(c.kind) + prefix + " מבצע הורדת נתונים לתאריך";
    } else {
        e.statusLabel = prefix + (c.hebrew ? "קובץ הורד בהצלחה, המתן לסיום העדכון" : "File successfully downloaded,");
    }
}

// The second component's failure handler. An HTTP error status other than 5xx only
// means that the server has no such file, so it never ends the update; a broken
// transfer may.
void FailureTexts(const UpdateTransferContext& c, bool statusOnly, UpdateHandlerEffect& e) {
    e.log.emplace_back("U-NMHTTP1-Download Failed");
    // Whole days are compared, so the time of day plays no part. A past day that fails can leave a
    // gap in the data, while today's or a later one only means that the update ends without the
    // current day, and does not stop it.
    if (DatePart(c.updateDay) < DatePart(c.today)) {
        if (c.kind != 100) {
            e.statusLabel = c.hebrew ? "תיתכן בעיה בנתונים, יש להמתין להמשך" : "Wait to continue while downloading";
            // For yesterday's file a 404 comes in with statusOnly true and the update goes on; a
            // time-out comes in with it false and stops the update, unless this is a full update,
            // which carries on past a broken day.
            if (!statusOnly && !c.fullUpdate) {
                e.stopUpdate = true;
                e.log.emplace_back("During update 3 = False");
            }
        }
    } else if (c.kind != 100) {
        e.statusLabel = c.hebrew ? "בוצע עדכון ללא היום הנוכחי" : "Updated without current day";
    }
}

// A 5xx answer with either component: the server could not give the file now, though
// it may well have it. Taken for a missing file, a day would be passed over for good
// (a later day that arrives moves the status date past it), so the update ends here
// and says why; the next update asks again.
void ServerFailedTexts(std::uint8_t component, const UpdateTransferContext& c, const DownloadResult& r,
                       UpdateHandlerEffect& e) {
    // The first component has no such line of its own; its log gets only the reason line that
    // AddReasonLines adds.
    if (component == 2) e.log.emplace_back("U-NMHTTP1-Download Failed");
    const std::string status = std::to_string(r.status);
    const std::string text = c.hebrew ? "תקלה בשרת (" + status + ") - העדכון הופסק, יש לנסות שוב מאוחר יותר"
                                      : "Server error " + status + " - update stopped, please try again later";
    // The automatic update shows on the main window; a manual one on the update
    // window, in the line of either of its layouts.
    if (c.kind == 100) {
        e.mainStatusLine = text;
    } else {
        e.statusLabel = text;
        e.msgLabel = text;
    }
    e.stopUpdate = true;
}

// Our own lines beside the components' texts: why a transfer failed, and which
// entries of an archive were left out.
void AddReasonLines(const DownloadResult& r, std::vector<std::string>& lines) {
    // "Download failed" stands for a transfer that went wrong, "Download not used" for one that
    // could not be put to use on this computer. HttpStatus, EmptyBody, Cancelled and NoComponent
    // add no line here.
    switch (r.outcome) {
        case DownloadOutcome::ServerFailed:
        case DownloadOutcome::InvalidHost:
        case DownloadOutcome::ConnectFailed:
        case DownloadOutcome::TimedOut:
        case DownloadOutcome::TooLarge:
        case DownloadOutcome::RedirectRefused:
        case DownloadOutcome::TransferError:
            lines.push_back("Download failed: " + DescribeDownload(r));
            break;
        case DownloadOutcome::NotUnpacked:
        case DownloadOutcome::InstallFailed:
        case DownloadOutcome::Discarded:
            lines.push_back("Download not used: " + DescribeDownload(r));
            break;
        default:
            break;
    }
    // Outside the switch because an Ok transfer can have refused entries too, when other entries
    // of the archive were accepted.
    for (const auto& name : r.refused) lines.push_back("Zip entry refused: " + name);
}

void ConnectionFailedTexts(const UpdateTransferContext& c, UpdateHandlerEffect& e) {
    // The automatic update is stopped at the first failed connection; a manual one only gets a
    // label. Both are marked as connection failures below, so both count toward the third in a
    // row.
    if (c.kind == 100) {
        e.autoUpdateHint = c.hebrew ? "תקלת תקשורת - עדכון הופסק" : "Auto update is off";
        e.stopUpdate = true;
        e.log.emplace_back("During update 2 = False");
        e.log.emplace_back("NMHTTP1 Error 03");
    } else {
        e.statusLabel = c.hebrew ? "ההתחברות לאתר נכשלה - יש לנסות שנית" : "Connecting to web-site failed, please try again";
    }
    e.log.emplace_back("U-NMHTTP1-Download Failed");
    e.msgLabel = c.hebrew ? kCommErrorHe : "Communication Error - Update failed";
    e.connectionFailure = true;
}

// Stops the update for each kind, but leaves connectionFailure unset: an unknown host met by the
// second component does not count toward the third failure in a row.
void InvalidHostTexts(const UpdateTransferContext& c, UpdateHandlerEffect& e) {
    if (c.kind == 100) {
        e.autoUpdateColor = 0x8080FF;
        e.autoUpdateHint = c.hebrew ? "עדכון אוטומטי מופעל" : "Auto update is on";
        e.mainStatusLine = c.hebrew ? kCommErrorHe : "Update failed - Communication problem";
    } else {
        e.statusLabel = c.hebrew ? "תקלה תקשורת - לא ניתן לעדכן" : "Updating failed - Communication problem";
    }
    e.log.emplace_back("Invalid Host");
    if (c.fullUpdate)
        e.msgLabel = c.hebrew ? "תקלת תקשורת - לא  ניתן לבצע עדכון ראשוני" : "First update failed - Communication problem";
    e.stopUpdate = true;
    e.log.emplace_back("During update 4 = False");
}

}  // namespace

// Only describes the effect and changes no global state. UpdateDownloadFile does the counting and
// logging, and the window applies the texts.
UpdateHandlerEffect UpdateHandlerEffectFor(std::uint8_t component, const DownloadResult& r,
                                           const UpdateTransferContext& c) {
    UpdateHandlerEffect e;
    // The second component reports the status of the answer as it arrives.
    if (component == 2 && !r.statusLine.empty()) e.log.push_back("Status found: " + r.statusLine);
    switch (r.outcome) {
        case DownloadOutcome::Ok:
        case DownloadOutcome::NotUnpacked:
        case DownloadOutcome::InstallFailed:
        case DownloadOutcome::Discarded:
            // For all but Ok the transfer itself went well; only what came could
            // not be used.
            SuccessTexts(component, c, e);
            // Holds for unusable bodies as well, since the server was reached. A success of the
            // second component leaves the count as it is.
            e.resetConnectionFailures = component == 1;
            break;
        case DownloadOutcome::HttpStatus:
        case DownloadOutcome::EmptyBody:
            // The first component ignores an answer other than 200.
            if (component == 2) FailureTexts(c, true, e);
            break;
        case DownloadOutcome::ServerFailed:
            ServerFailedTexts(component, c, r, e);
            break;
        case DownloadOutcome::TimedOut:
        case DownloadOutcome::TooLarge:
        case DownloadOutcome::RedirectRefused:
        case DownloadOutcome::TransferError:
            // The same broken transfer is handled in two ways: with the second component it is
            // judged by its day and not counted, with the first it counts as a failed connection.
            if (component == 2)
                FailureTexts(c, false, e);
            else
                ConnectionFailedTexts(c, e);
            break;
        case DownloadOutcome::ConnectFailed:
            ConnectionFailedTexts(c, e);
            break;
        case DownloadOutcome::InvalidHost:
            if (component == 2)
                InvalidHostTexts(c, e);
            else
                ConnectionFailedTexts(c, e);
            break;
        case DownloadOutcome::Cancelled:
            e.log.emplace_back("Download cancelled");
            break;
        case DownloadOutcome::NoComponent:
            break;
    }
    // Comes after the switch so that the reason follows the handler's own lines, and before the
    // "Disconnected" line that closes the second component's log.
    AddReasonLines(r, e.log);
    // The second component reports the end of every connection it made.
    if (component == 2 && r.status != 0) e.log.emplace_back("Disconnected");
    return e;
}

// Gives the lines in which the two components differ, then the shared reason lines. The second
// component has no line of its own for an unknown host or a failed connection, and the first has
// none for a status other than 200 and 5xx.
std::vector<std::string> MainHandlerLogLines(std::uint8_t component, const DownloadResult& r) {
    std::vector<std::string> lines;
    switch (r.outcome) {
        case DownloadOutcome::Ok:
        case DownloadOutcome::NotUnpacked:
        case DownloadOutcome::InstallFailed:
        case DownloadOutcome::Discarded:
            if (component == 1) lines.push_back("***** AdvHttp1RequestComplete " + r.tempFile);
            break;
        case DownloadOutcome::HttpStatus:
        case DownloadOutcome::EmptyBody:
            if (component == 2) lines.emplace_back("NMHTTP1 Error 03");
            break;
        case DownloadOutcome::ServerFailed:
        case DownloadOutcome::TimedOut:
        case DownloadOutcome::TooLarge:
        case DownloadOutcome::RedirectRefused:
        case DownloadOutcome::TransferError:
            lines.emplace_back(component == 2 ? "NMHTTP1 Error 03" : "AdvHttp1 Error 03");
            break;
        case DownloadOutcome::InvalidHost:
        case DownloadOutcome::ConnectFailed:
            if (component == 1) lines.emplace_back("AdvHttp1 Error 03");
            break;
        case DownloadOutcome::Cancelled:
        case DownloadOutcome::NoComponent:
            break;
    }
    AddReasonLines(r, lines);
    return lines;
}

bool RegisterConnectionFailure(UpdateHandlerEffect& e, bool commChecks) {
    // fetch_add returns the count before the addition, so with 2 stored this call sees 3. As the
    // addition is atomic, two threads failing together get different numbers and only one of them
    // sees the third.
    const int failures = ConnectionFailures.fetch_add(1) + 1;
    // Tested for equality so that the message comes once: the fourth failure sees 4 and returns
    // false, leaving the effect untouched.
    if (failures != 3) return false;
    e.mainStatusLine = kCommErrorHe;
    e.offerCommunicationCheck = commChecks;
    return true;
}

// ---- The windows' routines ----

DownloadResult MainDownloadServerFile(const std::string& name, const std::string& unzipFolder,
                                      const std::string& targetFile, bool zipped, bool fromDatabaseArea,
                                      const DownloadGuards& guards) {
    // Cleared before the transfer, so that a window reading it meanwhile does not take an earlier
    // success for this one.
    MainDownloadSucceeded = 0;
    WriteUpdateLog("Download: " + name);
    WindowHttp& http = MainWindowHttp();
    // Read once, so the transfer, the log lines and the hook go by the same component even if
    // Configure runs meanwhile.
    const std::uint8_t component = http.component();
    ServerFileRequest request;
    // A plain file's name is its whole address: the settings are not read for it.
    const std::string base = !zipped ? std::string() : guards.serverBase.empty() ? ServerBaseUrl() : guards.serverBase;
    request.url = MainFormUrl(base, name, zipped, fromDatabaseArea);
    request.zipped = zipped;
    request.target = targetFile;
    request.unzipFolder = unzipFolder;
    request.guards = guards;
    // Limits set by the caller win. A plain file without any is left to FetchServerFile, which
    // gives it 10 minutes.
    if (!request.guards.limits && zipped) request.guards.limits = SizedTransferLimits(TransferKind::HistoryFile);
    const DownloadResult result = FetchServerFile(http.client(), component, request);
    // The body's own file, as the request-complete line names it.
    MainDownloadTarget.set(result.tempFile);
    for (const auto& line : MainHandlerLogLines(component, result)) WriteUpdateLog(line);
    // A cancelled or timed-out transfer counts as having reached the server, so the hook is called
    // for it too.
    const bool reachedServer = result.outcome != DownloadOutcome::NoComponent &&
                               result.outcome != DownloadOutcome::InvalidHost &&
                               result.outcome != DownloadOutcome::ConnectFailed;
    // The pointer is loaded once and kept, so the one tested is the one called even if the hook is
    // replaced in between. MainDownloadSucceeded is still 0 during the call; the hook has to go by
    // its argument.
    if (void (*closed)(DownloadOutcome) = MainConnectionClosedHook.load(); component == 1 && reachedServer && closed)
        closed(result.outcome);
    MainDownloadSucceeded = result.ok() ? 1 : 0;
    // Cleared last, so a thread that waits for it to drop then finds the final target and success
    // flag.
    MainDownloadBusy = 0;
    return result;
}

UpdateDownloadResult UpdateDownloadFile(const std::string& folder, const std::string& name, bool zipped,
                                        const std::string& target, const std::string& unzipFolder,
                                        const UpdateTransferContext& context, const DownloadGuards& guards) {
    DownloadSucceeded = 0;
    WindowHttp& http = UpdateWindowHttp();
    const std::uint8_t component = http.component();
    ServerFileRequest request;
    request.url = UpdateFormUrl(guards.serverBase.empty() ? ServerBaseUrl() : guards.serverBase, folder, name, zipped);
    request.zipped = zipped;
    // Both full names are built for each request, but FetchServerFile uses only the one that fits
    // zipped; the mirror below shows that one.
    request.target = DataFolder + target;
    request.unzipFolder = DataFolder + unzipFolder;
    request.guards = guards;
    DownloadTargetFile.set(zipped ? request.unzipFolder : request.target);

    UpdateDownloadResult out;
    out.result = FetchServerFile(http.client(), component, request);
    out.effect = UpdateHandlerEffectFor(component, out.result, context);
    // The effect never asks for both a reset and a count, so these two steps cannot undo each
    // other.
    if (out.effect.resetConnectionFailures) ConnectionFailures = 0;
    // Has to come before the return, since the third failure adds the main window's message and
    // the offer to the effect. value_or evaluates its argument even when commChecks is set, so on
    // a worker it is the JobServerScope that keeps this call from reading Settings.
    if (out.effect.connectionFailure)
        RegisterConnectionFailure(out.effect, context.commChecks.value_or(CommChecksSetting()));
    for (const auto& line : out.effect.log) WriteUpdateLog(line);
    out.ok = out.result.ok();
    DownloadSucceeded = out.ok ? 1 : 0;
    return out;
}

}  // namespace kvt
