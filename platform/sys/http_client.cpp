/*
 * Runs HTTP downloads into temp files over libcurl, following redirects itself so that each target
 * is checked first. Download copies the settings, creates the file and drives a multi handle in a
 * loop, one pass per hop. During that loop libcurl calls WriteBody, ReadHeader and Progress, which
 * share one Transfer with it and record why a transfer stopped. Afterwards Classify turns the curl
 * code and those records into an HttpFailure, and the file is kept or removed. Cancel reaches
 * running transfers through a generation counter that they compare with the value they started
 * from.
 */
#include "platform/sys/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <memory>

#include "platform/sys/paths.h"
#include "platform/sys/temp_files.h"

namespace kvt {
namespace {

// This and the deleters below let unique_ptr release libcurl's objects on every return path.
struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// curl_global_init must not race with itself, so call_once makes simultaneous first downloads wait
// for a single initialisation.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How often a running transfer looks at its cancel flags while it waits for data.
constexpr int kPollMs = 50;
// Redirects followed at most in one request.
constexpr int kMaxRedirects = 10;

bool IsRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// State of one Download call, reached by the callbacks through their user pointer. libcurl runs
// them inside curl_multi_perform on the downloading thread, so only the cancel sources need to be
// atomic.
struct Transfer {
    int fd = -1;
    std::int64_t bytes = 0;  // body bytes written to the file
    std::int64_t maxBytes = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    // Of the answer that arrives now (a redirect's or the last).
    long answerStatus = 0;
    std::int64_t answerBytes = 0;
    std::string statusLine;
    const std::atomic<std::uint64_t>* generation = nullptr;
    std::uint64_t startGeneration = 0;
    CancelToken token;

    bool cancelled() const { return generation->load() != startGeneration || token.requested(); }
};

// Returning less than was offered makes libcurl stop with CURLE_WRITE_ERROR. The flags set here
// tell Classify which reason it was.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t total = size * count;
    if (t->cancelled()) return 0;
    t->answerBytes += static_cast<std::int64_t>(total);
    // Checked before anything is written, so the piece that passes the cap never reaches the file:
    // with a cap of 100 bytes, two pieces of 60 leave 60 on disk. Redirect bodies count towards
    // the cap too, each answer on its own.
    if (t->maxBytes > 0 && t->answerBytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    // A redirect's own body is nobody's file.
    if (IsRedirectStatus(t->answerStatus)) return total;
    size_t done = 0;
    // write may take only part of the data or be interrupted by a signal, so it goes on from where
    // it stopped.
    while (done < total) {
        const ssize_t n = ::write(t->fd, data + done, total - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            t->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    t->bytes += static_cast<std::int64_t>(total);
    return total;
}

// Keeps the status line of each answer ("HTTP/1.1 200 OK").
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t total = size * count;
    std::string_view line(data, total);
    // A new status line means a new answer, so the byte count starts again.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        t->statusLine = std::string(line);
        t->answerBytes = 0;
        const size_t space = line.find(' ');
        // For "HTTP/1.1 404 Not Found" the space is at 8 and the three characters after it give
        // 404. A line without a space gives 0.
        t->answerStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    }
    return total;
}

// A non-zero result makes libcurl abort the transfer, which covers the times when no body data
// arrives.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancelled() ? 1 : 0;
}

// A finished transfer counts as None even if a cancel came too late to stop it. Otherwise
// cancelling is tested before the code, because a cancelled WriteBody shows up as a plain write
// error.
HttpFailure Classify(CURLcode code, bool cancelled, bool wasConnected, bool writeFailed, bool tooLarge) {
    if (code == CURLE_OK) return HttpFailure::None;
    if (cancelled) return HttpFailure::Cancelled;
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::InvalidHost;
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::ConnectFailed;
        case CURLE_OPERATION_TIMEDOUT:
            // libcurl uses one code for every time-out, so whether an address was ever reached
            // separates a failed connection from a stalled answer.
            return wasConnected ? HttpFailure::TimedOut : HttpFailure::ConnectFailed;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpFailure::Cancelled;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_WRITE_ERROR:
            if (tooLarge) return HttpFailure::TooLarge;
            return writeFailed ? HttpFailure::WriteFailed : HttpFailure::Other;
        default:
            return HttpFailure::Other;
    }
}

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct Origin {
    std::string scheme, host, port;
};

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Parses the URL with libcurl's own parser and lower-cases scheme and host so that they compare by
// value. Returns nothing when the URL does not parse or lacks one of the three parts.
std::optional<Origin> OriginOf(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&u](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(u.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string value = text;
        curl_free(text);
        return value;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return Origin{Lower(*scheme), Lower(*host), *port};
}

}  // namespace

bool IsAllowedRedirect(const std::string& from, const std::string& to) {
    const auto a = OriginOf(from);
    const auto b = OriginOf(to);
    if (!a || !b || a->host != b->host) return false;
    if (b->scheme != "http" && b->scheme != "https") return false;
    if (a->scheme == b->scheme) return a->port == b->port;
    // The one change of origin allowed: up to TLS on the same host.
    return a->scheme == "http" && b->scheme == "https";
}

std::string DescribeHttpResult(const HttpResult& r) {
    switch (r.failure) {
        case HttpFailure::None:
            // None only says that an answer arrived, so the status and an empty body are still
            // reported here.
            if (r.status != 200) return "HTTP status " + std::to_string(r.status);
            if (r.bytes == 0) return "empty answer";
            return "ok";
        case HttpFailure::InvalidHost: return "unknown host: " + r.error;
        case HttpFailure::ConnectFailed: return "connection failed: " + r.error;
        case HttpFailure::TimedOut: return "timed out: " + r.error;
        case HttpFailure::Cancelled: return "cancelled";
        case HttpFailure::WriteFailed: return "cannot write the downloaded file";
        case HttpFailure::TooLarge: return "too large: " + r.error;
        case HttpFailure::RedirectRefused: return "redirect refused: " + r.error;
        case HttpFailure::Other: break;
    }
    return "transfer failed: " + r.error;
}

void HttpClient::setSettings(HttpSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

HttpSettings HttpClient::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void HttpClient::setProxy(const std::string& host, int port) {
    // Host and port change under one lock, so no reader sees the new host with the old port.
    std::lock_guard lock(mutex_);
    settings_.proxyHost = host;
    settings_.proxyPort = port;
}

// A counter needs no reset: if it goes from 3 to 4, transfers that started at 3 see the difference
// and end, while later ones start from 4 and run on.
void HttpClient::Cancel() { cancelGeneration_.fetch_add(1); }

namespace {
std::atomic<HttpTransferObserver> transferObserver{nullptr};
}  // namespace

void SetHttpTransferObserver(HttpTransferObserver observer) { transferObserver = observer; }

HttpResult HttpClient::Download(const HttpRequest& request, const std::string& tempFolder) {
    if (HttpTransferObserver observer = transferObserver.load()) observer(request.url);
    GlobalInit();
    // Works on a copy, so a settings change during the transfer affects only later calls and the
    // lock is not held while waiting.
    const HttpSettings s = settings();
    HttpResult result;

    Transfer t;
    t.generation = &cancelGeneration_;
    t.startGeneration = cancelGeneration_.load();
    t.token = request.cancel;
    t.maxBytes = request.limits.maxBytes;
    // Tested before the temp file is made, so a request cancelled beforehand leaves nothing to
    // remove.
    if (t.cancelled()) {
        result.failure = HttpFailure::Cancelled;
        return result;
    }

    std::string tempPath;
    t.fd = CreateTempFile(JoinPath(ResolvePath(tempFolder), "Kvt"), tempPath);
    if (t.fd < 0) {
        result.failure = HttpFailure::WriteFailed;
        result.error = std::strerror(errno);
        return result;
    }
    result.tempName = tempPath;

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<curl_slist, ListDeleter> headers;
    char errorText[CURL_ERROR_SIZE] = {0};
    // The descriptor and the file have no owner object, so this early return must close and remove
    // them by hand. The failure stays at its default, Other.
    if (!easy || !multi) {
        ::close(t.fd);
        ::unlink(tempPath.c_str());
        result.error = "cannot create an HTTP handle";
        return result;
    }
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed here, one by one, so that each can be checked first.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());
        // Clears the default certificate directory, which would otherwise be trusted beside the
        // given file.
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    // libcurl calls the progress callback only when this is switched off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    // An announced length over the cap ends the transfer before the body; the
    // write callback counts the bodies that come without one.
    if (request.limits.maxBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.maxBytes));
    if (request.limits.lowSpeedSeconds > 0 && request.limits.lowSpeedBytesPerSec > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, request.limits.lowSpeedBytesPerSec);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, request.limits.lowSpeedSeconds);
    }
    // libcurl starts this limit afresh for each hop, while the request's deadline below runs over
    // all of them.
    if (s.totalTimeoutMs > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
    // An empty proxy string turns off every proxy, the environment's included.
    if (s.proxyHost.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, s.proxyHost.c_str());
        if (s.proxyPort > 0) curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(s.proxyPort));
        // Overrides a no_proxy list in the environment, which could otherwise send some hosts
        // around the proxy.
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    }
    if (!s.userAgent) {
        curl_easy_setopt(h, CURLOPT_USERAGENT, kDefaultUserAgent);
    } else if (s.userAgent->empty()) {
        // "Name;" is libcurl's spelling of a header sent with an empty value.
        headers.reset(curl_slist_append(nullptr, "User-Agent;"));
    } else {
        curl_easy_setopt(h, CURLOPT_USERAGENT, s.userAgent->c_str());
    }
    bool post = request.postBody.has_value();
    if (post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. libcurl does not copy the body, so
        // request must stay unchanged until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.postBody->c_str());
    }
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // The whole request's deadline, redirects included.
    const auto started = std::chrono::steady_clock::now();
    // Uses the steady clock, so changes to the system time neither shorten nor stretch the
    // deadline.
    const auto pastDeadline = [&request, started] {
        return request.limits.deadlineMs > 0 &&
               std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(request.limits.deadlineMs);
    };
    bool deadlinePassed = false;
    bool wasConnected = false;
    bool countedConnected = false;
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string url = request.url;
    std::optional<HttpFailure> refused;
    // Each pass performs one request with the same handles and ends by break, unless a redirect
    // has been accepted.
    for (int hop = 0;; ++hop) {
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        t.answerStatus = 0;
        curl_multi_add_handle(multi.get(), h);
        bool finished = false;
        while (!finished) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            // libcurl reports an address once a connection exists. It is counted once for all
            // hops, to match the single decrement after the loop.
            if (!countedConnected) {
                char* ip = nullptr;
                if (curl_easy_getinfo(h, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip) {
                    countedConnected = wasConnected = true;
                    connected_.fetch_add(1);
                }
            }
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    code = msg->data.result;
                    finished = true;
                }
            }
            if (finished || running == 0) break;
            // The loop checks for itself because the callbacks may not run while a name is
            // resolved or a connection is made.
            if (t.cancelled()) {
                code = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            if (pastDeadline()) {
                code = CURLE_OPERATION_TIMEDOUT;
                deadlinePassed = true;
                std::snprintf(errorText, sizeof errorText, "the transfer took longer than %g s",
                              static_cast<double>(request.limits.deadlineMs) / 1000.0);
                break;
            }
            // Returns early when there is socket activity, and otherwise limits the delay before
            // the next cancel and deadline check to kPollMs.
            curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
        }
        status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // The handle must leave the multi handle before the next hop can add it again.
        curl_multi_remove_handle(multi.get(), h);
        if (code != CURLE_OK || !IsRedirectStatus(status)) break;
        char* location = nullptr;
        // libcurl has already resolved a relative Location into an absolute URL. A redirect
        // without a target ends the loop as an ordinary answer with its own status.
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location || !*location) break;
        const std::string next = location;
        // hop starts at 0, so hops 0 to 9 may each follow a redirect and the eleventh in a row is
        // refused.
        if (hop >= kMaxRedirects) {
            refused = HttpFailure::RedirectRefused;
            std::snprintf(errorText, sizeof errorText, "more than %d redirects", kMaxRedirects);
            break;
        }
        // Compares with the URL of this hop, not the first one, so after a step up to https a step
        // back to http is refused.
        if (!IsAllowedRedirect(url, next)) {
            refused = HttpFailure::RedirectRefused;
            std::snprintf(errorText, sizeof errorText, "%s to %s", url.c_str(), next.c_str());
            break;
        }
        // As browsers do: a POST answered by 301, 302 or 303 goes on as a GET.
        if (post && status != 307 && status != 308) {
            // Setting GET also drops the body, and clearing post keeps the later hops as GET. A
            // 307 or 308 repeats the POST with its body.
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
            post = false;
        }
        url = next;
    }
    if (countedConnected) connected_.fetch_sub(1);

    // Read once, so that Classify and the deadline test below agree even if a cancel arrives in
    // between.
    const bool cancelled = t.cancelled();
    // close can report a write error that write itself did not, and that turns a success into
    // WriteFailed below.
    const bool closed = ::close(t.fd) == 0;
    // A refused redirect comes first, because the curl code is CURLE_OK in that case.
    result.failure = refused ? *refused : Classify(code, cancelled, wasConnected, t.writeFailed, t.tooLarge);
    // Without this, a deadline that passes before any connection would be reported as
    // ConnectFailed.
    if (deadlinePassed && !cancelled) result.failure = HttpFailure::TimedOut;
    if (result.failure == HttpFailure::None && !closed) result.failure = HttpFailure::WriteFailed;
    result.status = status;
    result.bytes = t.bytes;
    result.statusLine = t.statusLine;
    // The cap can be hit by the announced length or by the count in WriteBody, and both get the
    // same text.
    if (result.failure == HttpFailure::TooLarge)
        std::snprintf(errorText, sizeof errorText, "the body passed %lld bytes",
                      static_cast<long long>(request.limits.maxBytes));
    result.error = errorText[0] ? errorText : (code == CURLE_OK ? "" : curl_easy_strerror(code));
    // The same conditions as HttpResult::ok(). In all other cases the file is removed, though
    // tempName and bytes still describe it.
    if (result.failure == HttpFailure::None && status == 200 && t.bytes > 0) {
        result.file = tempPath;
    } else {
        ::unlink(tempPath.c_str());
    }
    return result;
}

}  // namespace kvt
