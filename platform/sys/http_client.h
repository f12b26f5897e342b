#pragma once
// One HTTP client over libcurl for every transfer of the program. A client holds
// its settings (user agent, proxy, time-outs); each Download call has its own curl
// handle and its own temp file and returns its own result, so two threads may
// download through one client at once. Cancel() ends the transfers running at that
// moment from any thread; a request may also carry a cancel token of its own.
//
// Rules kept for every request: TLS verification always on, only http and https,
// redirects followed only to the same origin (or from http to https on the same
// host), a body no larger than the request's cap, a transfer that crawls below the
// request's low speed or outlasts its deadline ended, a proxy only when the settings name one (never taken
// from the environment), and no signals (safe on worker threads).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace kvt {

// The agent sent when a client is left with its own default.
inline constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (compatible; Velcarta)";

struct HttpSettings {
    // nullopt: kDefaultUserAgent; "": an empty "User-Agent:" header.
    std::optional<std::string> userAgent;
    // Empty host: no proxy at all.
    std::string proxyHost;
    int proxyPort = 0;
    long connectTimeoutMs = 30000;
    // The whole transfer may take at most this long (0: no limit).
    long totalTimeoutMs = 0;
    // A PEM file of the certificate authorities to trust in place of the system's
    // ("": the system's), for a private server. Verification stays on either way.
    std::string caFile;
};

// The most body bytes a plain file and an archive may bring by default.
inline constexpr std::int64_t kMaxPlainBodyBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t kMaxArchiveBodyBytes = std::int64_t{256} << 20;

// Hard limits of one transfer: a body over the cap, one that arrives slower than
// lowSpeedBytesPerSec for lowSpeedSeconds on end, or one still running at its
// deadline fails the transfer. The deadline counts from the start of the request
// over every redirect: a server that keeps a trickle just above the low speed
// still ends (as TimedOut).
struct TransferLimits {
    std::int64_t maxBytes = kMaxPlainBodyBytes;  // 0: no cap
    long lowSpeedBytesPerSec = 100;
    long lowSpeedSeconds = 30;                   // 0: no low-speed abort
    std::int64_t deadlineMs = 0;                 // 0: no deadline
};

// A flag that asks a transfer to end: a bool, a byte flag (the waiting box's), or
// none at all.
class CancelToken {
public:
    CancelToken() = default;
    CancelToken(std::nullptr_t) {}
    CancelToken(const std::atomic<bool>* flag) : bool_(flag) {}
    CancelToken(const std::atomic<std::uint8_t>* flag) : byte_(flag) {}
    // Either flag (each may be null) asks the transfer to end.
    CancelToken(const std::atomic<bool>* flag, const std::atomic<std::uint8_t>* byteFlag)
        : bool_(flag), byte_(byteFlag) {}
    bool requested() const { return (bool_ && bool_->load()) || (byte_ && byte_->load() != 0); }

private:
    const std::atomic<bool>* bool_ = nullptr;
    const std::atomic<std::uint8_t>* byte_ = nullptr;
};

struct HttpRequest {
    std::string url;
    // Set: a POST with this body (application/x-www-form-urlencoded); else a GET.
    std::optional<std::string> postBody;
    // When requested, the transfer ends as cancelled.
    CancelToken cancel;
    TransferLimits limits;
};

enum class HttpFailure {
    None,             // an HTTP answer arrived (see status)
    InvalidHost,      // the host (or the proxy) name did not resolve
    ConnectFailed,    // no connection (refused, unreachable, connect time-out)
    TimedOut,         // connected, then the answer stalled or took too long
    Cancelled,        // Cancel() or the request's token
    WriteFailed,      // the temp file could not be created or written
    TooLarge,         // the body passed the request's cap
    RedirectRefused,  // a redirect to another origin, from https to http, or too many
    Other,            // any other transport error (TLS, protocol, bad URL)
};

struct HttpResult {
    HttpFailure failure = HttpFailure::Other;
    long status = 0;          // the HTTP status of the last answer, 0 without one
    std::int64_t bytes = 0;   // body bytes written
    std::string statusLine;   // the last answer's status line ("HTTP/1.1 200 OK"), "" without one
    std::string error;        // the transport's error text, "" without one
    // The temp file the body was written to, kept or not.
    std::string tempName;
    // The temp file holding the body: kept only for a status-200 answer with a
    // non-empty body (the caller moves or removes it); "" otherwise.
    std::string file;

    bool transferred() const { return failure == HttpFailure::None; }
    bool ok() const { return failure == HttpFailure::None && status == 200 && bytes > 0 && !file.empty(); }
};

// "connection refused", "HTTP status 404", ...: a short text for logs and reports.
std::string DescribeHttpResult(const HttpResult& result);

// Whether a redirect from one absolute URL to another may be followed: the same
// scheme, host and port, or http to https on the same host.
bool IsAllowedRedirect(const std::string& from, const std::string& to);

// Called at the start of every transfer, on the thread that runs it, with the URL:
// lets a test see that no window command waits on the network on the GUI thread.
// nullptr (the default) observes nothing.
using HttpTransferObserver = void (*)(const std::string& url);
void SetHttpTransferObserver(HttpTransferObserver observer);

class HttpClient {
public:
    HttpClient() = default;
    explicit HttpClient(HttpSettings settings) : settings_(std::move(settings)) {}
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setSettings(HttpSettings settings);
    HttpSettings settings() const;
    void setProxy(const std::string& host, int port);

    // Fetches the URL; the body goes to a new unique temp file in tempFolder (which
    // must exist). Blocks the calling thread until the transfer ends.
    HttpResult Download(const HttpRequest& request, const std::string& tempFolder);

    // Ends every transfer of this client that is running now; later ones are not
    // affected.
    void Cancel();
    // True while a transfer of this client holds a connection.
    bool Connected() const { return connected_.load() > 0; }

private:
    mutable std::mutex mutex_;
    HttpSettings settings_;
    std::atomic<std::uint64_t> cancelGeneration_{0};
    std::atomic<int> connected_{0};
};

}  // namespace kvt
