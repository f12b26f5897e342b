#pragma once
// Fetching files from the maker's servers: the server's URL layout, the two HTTP
// components as two settings of one client, one transfer from a URL onto its
// target (a plain file moved into place, a zipped one unpacked), and the status
// and log texts of the windows' transfer handlers.
//
// Every transfer lands in its own temp file under DataFolder + "Database/" and
// returns its own result; a target changes only after a status-200, non-empty
// answer (and, for an archive, once it unpacked). The global flags below are
// mirrors of the latest result for the windows that read them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"
#include "platform/sys/http_client.h"
#include "platform/sys/tcolor.h"
#include "platform/sys/zip_extract.h"

namespace kvt {

struct SecurityRecord;
struct SettingsRecord;

// ---- Transfer state of the windows (mirrors) ----

inline std::atomic<std::uint8_t> MainDownloadSucceeded{0};
inline std::atomic<std::uint8_t> MainDownloadBusy{0};
inline Guarded<std::string> MainDownloadTarget;
inline std::atomic<std::uint8_t> DownloadSucceeded{0};
inline Guarded<std::string> DownloadTargetFile;
// Consecutive failed connections of the update window (reset by a successful
// request of the first component and at start-up).
inline std::atomic<std::uint8_t> ConnectionFailures{0};

// ---- URL layout ----

inline constexpr const char* kPlainServerFolder = "user/ver4kvt/";
inline constexpr const char* kZippedServerFolder = "user/ver43zip/";
inline constexpr const char* kDatabaseServerArea = "databasez/";
inline constexpr const char* kEventServerFolder = "databasez/blist/";

// SiteBaseUrl while the update-server byte is 0 or 1, DataServerBaseUrl while it is 2.
std::string ServerBaseUrl(std::uint8_t updateServerMode);
// The same for Settings.UpdateServerMode, read on the GUI thread (the settings window
// writes the setting there); on a worker, the address its job took when it started
// (a JobServerScope, DownloadGuards::serverBase, UpdateRequest::ServerBase).
std::string ServerBaseUrl();

// Settings.CommChecks == 1, read as ServerBaseUrl() reads its setting.
bool CommChecksSetting();

// The settings a worker's transfers use, taken on the GUI thread when its job starts.
struct JobSettings {
    std::string serverBase;
    bool commChecks = false;
};
JobSettings TakeJobSettings();

// For the length of a worker's job: ServerBaseUrl() and CommChecksSetting() on this
// thread answer what the job took on the GUI thread when it started, so that no
// transfer reads the settings while the settings window may be writing them.
class JobServerScope {
public:
    explicit JobServerScope(JobSettings settings);
    ~JobServerScope();
    JobServerScope(const JobServerScope&) = delete;
    JobServerScope& operator=(const JobServerScope&) = delete;

private:
    std::optional<JobSettings> previous_;
};

std::string PlainFileUrl(const std::string& base, const std::string& name);
std::string ZippedFileUrl(const std::string& base, const std::string& name);
// base + "databasez/" + relative name + ".zip".
std::string DatabaseFileUrl(const std::string& base, const std::string& relativeName);
std::string EventFileUrl(const std::string& base, const std::string& name);

// "group<g>/<8-digit number>.kvt"; "" outside groups 1-6 and 9.
std::string HistoryServerName(const SecurityRecord& security);
// "indayv/<yyyymmdd>.<number>".
std::string IntradayServerName(TDateTime day, std::int32_t number);

// The update window's rule: zipped, base + (folder or "user/ver43zip/") + name +
// ".zip"; plain, base + (folder or "user/ver4kvt/") + name.
std::string UpdateFormUrl(const std::string& base, const std::string& folder, const std::string& name, bool zipped);
// The main window's rule: zipped, base + ("databasez/" or "user/ver43zip/") + name
// + ".zip"; plain, the name is the whole URL.
std::string MainFormUrl(const std::string& base, const std::string& name, bool zipped, bool fromDatabaseArea);

// ---- The two components ----

enum class HttpWindow { Update, Main };

// The agent of a user-agent index: 0 (and any unknown index) the component's own,
// 1-4 the browser texts, 5 an empty agent.
std::optional<std::string> UserAgentForIndex(std::uint8_t index);
// Components 1 and 2 make transfers; any other setting makes none.
inline bool IsHttpComponent(std::uint8_t component) { return component == 1 || component == 2; }
// The client settings of a window's component (time-outs as the windows create them).
HttpSettings ComponentHttpSettings(HttpWindow window, std::uint8_t component, std::uint8_t agentIndex);

// The HTTP components of one window: the component setting, the agent and the proxy
// over one client. Any thread may download, cancel or ask for the connected state.
class WindowHttp {
public:
    explicit WindowHttp(HttpWindow window) : window_(window) {}

    // Takes the component, the agent and (when configured) the proxy of the record.
    void Configure(const SettingsRecord& settings);
    void Configure(std::uint8_t component, std::uint8_t agentIndex);
    void DefineProxy(const std::string& host, int port);
    std::uint8_t component() const { return component_.load(); }
    HttpClient& client() { return client_; }

private:
    HttpWindow window_;
    std::atomic<std::uint8_t> component_{1};
    HttpClient client_;
};

// The main window's components and the update window's (configured from Settings
// on first use).
WindowHttp& MainWindowHttp();
WindowHttp& UpdateWindowHttp();

// ---- One transfer ----

enum class DownloadOutcome {
    Ok,
    NoComponent,      // the component setting allows no transfer
    InvalidHost,
    ConnectFailed,
    TimedOut,
    HttpStatus,       // an answer other than 200 and 5xx: the server has no such file
    ServerFailed,     // a 5xx answer: the server could not give the file now, though it may have it
    EmptyBody,        // status 200 without a body
    Cancelled,        // aborted before the body was complete
    Discarded,        // arrived, but the request was cancelled meanwhile
    NotUnpacked,      // the archive did not unpack
    InstallFailed,    // the body could not be moved onto its target
    TooLarge,         // the body passed its cap
    RedirectRefused,  // sent on to another origin, or from https to http
    TransferError,    // any other transport failure
};

// Called (on the transfer's thread) with how it ended when a transfer of the main
// window's first component that reached the server has ended and its connection
// closes. A plain function: it may be set while a transfer runs.
inline std::atomic<void (*)(DownloadOutcome)> MainConnectionClosedHook{nullptr};

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::TransferError;
    long status = 0;
    std::int64_t bytes = 0;
    std::string detail;      // the transport's or the archive's error text
    std::string statusLine;  // the answer's status line, "" without an answer
    std::string tempFile;    // the temp file the body arrived in (gone by now)
    std::vector<std::string> refused;  // archive entries left out
    bool ok() const { return outcome == DownloadOutcome::Ok; }
};

// Whether the trader is told that the download failed: the server could not be
// reached or could not give the file (a transfer cut or stalled, a 5xx, a dropped
// connection), or what came could not be used. Not after a cancel, nor for a file
// the server answers it does not have (a 404: a day whose set is not out yet), nor
// where the settings allow no transfer.
bool DownloadFailed(DownloadOutcome outcome);

// What a transfer fetches, for the time it may take at most: a slow line brings the
// largest such file well within it, and a server that trickles just above the
// low speed is still cut off.
enum class TransferKind {
    PlainFile,    // any other plain file (a quote reply, a ticker file): 10 minutes
    ListReply,    // the site's reply of the user's lists, a fund's holdings: 5 minutes
    NewsReply,    // a security's news items: 2 minutes
    HistoryFile,  // a security's zipped history, a window's server table: 15 minutes
    DayArchive,   // the update's archives of a trading day: 30 minutes
};

// The limits of a transfer of that kind: the size cap of an archive or of a plain
// file, the low-speed abort and the deadline.
TransferLimits SizedTransferLimits(TransferKind kind);

// The limits of a transfer unless its caller sets others: those of a day archive or
// of a plain file. The main window's archives are taken as history files.
TransferLimits DefaultTransferLimits(bool zipped);

// What a caller may add to one transfer.
struct DownloadGuards {
    // Requested: the transfer ends, and a body that arrives anyway is not installed.
    CancelToken cancel;
    // nullopt: DefaultTransferLimits.
    std::optional<TransferLimits> limits;
    // Which entries an archive may write (none of them: the download failed), and
    // the lock held while they land.
    UnzipOptions unzip;
    // The server's address as the job took it on the GUI thread when it started
    // (the settings window may change the setting while a worker runs); empty:
    // ServerBaseUrl() now, for a transfer started on the GUI thread.
    std::string serverBase;
    // A plain reply the caller reads and deletes in the same run (a site answer):
    // installed without a flush to the disk, which only a file that must outlive a
    // crash needs.
    bool transient = false;
};

struct ServerFileRequest {
    std::string url;
    bool zipped = false;
    std::string target;       // plain: the full file name the body replaces
    std::string unzipFolder;  // zipped: the full folder the archive unpacks into
    DownloadGuards guards;
};

// Fetches the URL through the client into a temp file under DataFolder +
// "Database/", then installs it; the temp file is gone afterwards in every case.
DownloadResult FetchServerFile(HttpClient& client, std::uint8_t component, const ServerFileRequest& request);

// "ok", "HTTP status 404", "server error: HTTP status 503", "unknown host: ...": for
// log lines.
std::string DescribeDownload(const DownloadResult& result);

// ---- The windows' routines, callable from any thread ----

// The main window's download: name is the server name of a zipped file or the
// whole URL of a plain one; unzipFolder and targetFile are full names. Sets the mirrors and writes the handlers' log lines.
DownloadResult MainDownloadServerFile(const std::string& name, const std::string& unzipFolder,
                                      const std::string& targetFile, bool zipped, bool fromDatabaseArea,
                                      const DownloadGuards& guards = {});

// What the update window's transfer handlers need to know about the running update.
struct UpdateTransferContext {
    bool hebrew = true;
    int kind = 0;             // UpdateKind; 100 is the automatic update
    TDateTime updateDay = 0;  // UpdateDay; below 1: no date
    TDateTime today = 0;
    bool fullUpdate = false;
    int step = 0;             // UpdateStep
    bool combined = false;    // a combined update: texts carry the group's tag
    // The communication-check setting as the update took it when it started;
    // nullopt: the setting now, for a transfer started on the GUI thread.
    std::optional<bool> commChecks;
};

// The effect of one finished transfer on the update window, the running update
// and the main window, as the handlers of the two components give it.
struct UpdateHandlerEffect {
    std::optional<std::string> statusLabel;
    std::optional<std::string> msgLabel;
    std::vector<std::string> log;
    bool stopUpdate = false;          // tell the worker to stop; clear UpdateRunning, UpdateWorkerActive
    bool connectionFailure = false;   // counts toward ConnectionFailures
    bool resetConnectionFailures = false;
    std::optional<std::string> autoUpdateHint;   // the main window's automatic-update indicator
    std::optional<TColor> autoUpdateColor;
    std::optional<std::string> mainStatusLine;   // the main window's message line
    bool offerCommunicationCheck = false;        // the third failure, with the check setting on
};

// The regional date text of the update day + " - ", or "" below day 1.
std::string UpdateDatePrefix(const UpdateTransferContext& context);
// "[Tel Aviv] " ... for the combined kinds 10-16, else "".
std::string UpdateGroupTag(int kind);
// The connect handler's status text (kinds other than 100, while context.step is 101).
std::optional<std::string> UpdateConnectText(const UpdateTransferContext& context);
// The handlers' effect for a finished transfer of the update window.
UpdateHandlerEffect UpdateHandlerEffectFor(std::uint8_t component, const DownloadResult& result,
                                           const UpdateTransferContext& context);
// The main window's handler log lines for a finished transfer; the request-complete
// line names the temp file the body arrived in.
std::vector<std::string> MainHandlerLogLines(std::uint8_t component, const DownloadResult& result);

// Counts a failed connection; on the third in a row the effect carries the main
// window's communication-error line, and the offer of the communication check when
// commChecks is on. True on that third failure.
bool RegisterConnectionFailure(UpdateHandlerEffect& effect, bool commChecks);

struct UpdateDownloadResult {
    bool ok = false;
    DownloadResult result;
    UpdateHandlerEffect effect;
};

// The update window's download (TUpdateForm.DownLoadFile): target and unzipFolder
// are relative to DataFolder. Sets the mirrors, writes the log lines and counts
// failed connections; applying the texts is the window's part.
UpdateDownloadResult UpdateDownloadFile(const std::string& folder, const std::string& name, bool zipped,
                                        const std::string& target, const std::string& unzipFolder,
                                        const UpdateTransferContext& context,
                                        const DownloadGuards& guards = {});

}  // namespace kvt
