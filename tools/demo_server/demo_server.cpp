#include "tools/demo_server/demo_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "database/globals.h"
#include "database/intraday_files.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "tools/demo_server/demo_live_archives.h"
#include "tools/demo_server/demo_live_pages.h"
#include "tools/demo_server/front_door.h"
#include "tools/demo_server/site_pages.h"
#include "tools/demo_server/worker_pool.h"
#include "tools/fixtures/demo_event_files.h"

namespace kvt {
namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

// The path split into plain names; nullopt when any part is empty, ".", ".." or
// holds a separator or control character.
std::optional<std::vector<std::string>> SplitUrlPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!IsPlainFileName(part)) return std::nullopt;
        parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// The only files the server takes from the top of the folder: the master tables
// and the server lists. The log-on, the settings and the user's lists stay private.
bool IsPublishedTopFile(const std::string& name) {
    const std::string n = Lower(name);
    return n == "theindex08n.kvt" || n == "theindex09h.kvt" || n == "sugindex2023.kvt" || n == "sugindexh.kvt" ||
           n == "server.txt" || n == "server2020.txt";
}

// The places a served file may really lie in (relative to the folder): below
// "Database/", or a prepared tree below "user/" or "databasez/", or one of the
// published files at the top. The user's log-on, settings and lists are elsewhere.
bool IsServedPlace(const std::string& relative) {
    const auto slash = relative.find('/');
    if (slash == std::string::npos) return IsPublishedTopFile(relative);
    const std::string top = Lower(relative.substr(0, slash));
    return top == "database" || top == "user" || top == "databasez";
}

class Folder {
public:
    explicit Folder(const std::string& root) : root_(root), canonical_(RealFolderPath(root)) {}

    // The existing regular file at the relative path (any letter case); "" when
    // there is none. A link is followed, and the file it reaches must itself be
    // one the server may give: inside the folder and in a served place.
    std::string File(const std::string& relative) const {
        const std::string real = RealFileInside(canonical_, ResolvePath(DemoPath(root_, relative)));
        if (real.empty() || !IsServedPlace(real.substr(canonical_.size() + 1))) return {};
        return real;
    }

    std::string FirstOf(const std::vector<std::string>& folders, const std::string& name) const {
        for (const auto& f : folders)
            if (std::string path = File(f + name); !path.empty()) return path;
        return {};
    }

    std::vector<std::string> List(const std::string& relative) const { return ListFolder(DemoPath(root_, relative)); }

private:
    std::string root_;
    std::string canonical_;
};

}  // namespace

std::string RealFolderPath(const std::string& folder) {
    char buf[PATH_MAX];
    if (!::realpath(folder.c_str(), buf)) return {};
    struct stat st;
    if (::stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return buf;
}

namespace {

// Whether the real path real lies below the folder whose real path is realFolder.
bool LiesBelow(const std::string& realFolder, const std::string& real) {
    if (realFolder.empty()) return false;
    const std::string inside = realFolder == "/" ? realFolder : realFolder + "/";
    return real.size() > inside.size() && real.compare(0, inside.size(), inside) == 0;
}

}  // namespace

std::string RealFolderInside(const std::string& realFolder, const std::string& path) {
    if (realFolder.empty()) return {};
    const std::string real = RealFolderPath(path);
    return real == realFolder || LiesBelow(realFolder, real) ? real : std::string();
}

std::string RealFileInside(const std::string& realFolder, const std::string& path) {
    if (realFolder.empty()) return {};
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return {};
    const std::string real = buf;
    if (!LiesBelow(realFolder, real)) return {};
    struct stat st;
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return real;
}

std::shared_ptr<const DemoFile> DemoFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return std::shared_ptr<const DemoFile>(new DemoFile(fd, static_cast<std::size_t>(st.st_size)));
}

DemoFile::~DemoFile() { ::close(fd_); }

bool ShortOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS || error == ENOSPC ||
           error == EDQUOT;
}

DemoReply DemoUnavailable() { return DemoReply{503, "Service Unavailable", "text/plain"}; }

DemoReply UnlessShortOfResources(DemoReply reply) {
    if (reply.status != 404 && reply.status != 500) return reply;
    const int probe = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe < 0) return ShortOfResources(errno) ? DemoUnavailable() : reply;
    ::close(probe);
    return reply;
}

std::string DemoReply::content() const {
    if (!file) return body;
    std::string bytes(file->size(), '\0');
    bytes.resize(file->Read(0, bytes.data(), bytes.size()));
    return bytes;
}

std::size_t DemoFile::Read(std::size_t offset, char* out, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

namespace {

DemoReply NotFound() { return DemoReply{404, "Not Found", "text/plain"}; }

DemoReply ServeFile(const std::string& path) {
    if (path.empty()) return NotFound();
    auto file = DemoFile::Open(path);
    if (!file) return ShortOfResources(errno) ? DemoUnavailable() : NotFound();
    return DemoReply{200, {}, "application/octet-stream", std::move(file)};
}

// A file to zip: where it lies, its entry name and time (0: the file's own).
struct ZipSource {
    std::string Path;
    std::string Name;
    std::time_t Time = 0;
};

// The answer to an archive that could not be made: 503 where the system's error
// behind it is a want of resources (a file the writer could not open for want of a
// descriptor is there all the same), else 500 with what failed.
DemoReply ZipFailed(int error, std::string what) {
    return ShortOfResources(error) ? DemoUnavailable() : DemoReply{500, std::move(what), "text/plain"};
}

// The files zipped. Files of no more than a piece together are zipped in memory (the
// answer is a piece at most); larger ones into a temp file, which is removed at once
// and read through its descriptor, so that neither the archive nor its files lie in
// memory while it is sent.
DemoReply ServeZip(const std::vector<ZipSource>& sources, const std::string& tempFolder) {
    if (sources.empty()) return NotFound();
    std::vector<ZipInput> entries;
    std::uint64_t total = 0;
    for (const ZipSource& source : sources) {
        struct stat st;
        if (::stat(source.Path.c_str(), &st) != 0) return NotFound();
        ZipInput e;
        e.name = source.Name.empty() ? BaseName(source.Path) : source.Name;
        e.path = source.Path;
        e.mtime = source.Time != 0 ? source.Time : st.st_mtime;
        entries.push_back(std::move(e));
        total += static_cast<std::uint64_t>(st.st_size);
    }
    if (total <= kDemoAnswerPieceBytes) {
        Result<std::string> zip = BuildZip(entries);
        if (!zip) return ZipFailed(errno, zip.error());
        return DemoReply{200, std::move(*zip), "application/zip"};
    }
    std::error_code error;
    const std::string folder = tempFolder.empty() ? std::filesystem::temp_directory_path(error).string() : tempFolder;
    std::string temp = folder + "/kvt-demo-zip-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return ZipFailed(errno, "cannot make a temp file");
    ::close(fd);
    const Status written = WriteZip(entries, temp);
    auto file = written ? DemoFile::Open(temp) : nullptr;
    const int failure = errno;
    RemoveFile(temp);
    if (!written) return ZipFailed(failure, written.error());
    if (!file) return ZipFailed(failure, "cannot read the archive");
    return DemoReply{200, {}, "application/zip", std::move(file)};
}

DemoReply ServeZip(const std::vector<std::string>& paths, const std::string& tempFolder) {
    std::vector<ZipSource> sources;
    for (const std::string& path : paths) sources.push_back({path, "", 0});
    return ServeZip(sources, tempFolder);
}

// Whether a file name "<yyyymmdd>.<ext>" belongs to the daily ("_blist48") or the
// intraday ("_inday") event set; the date when it does.
std::optional<std::string> EventSetDate(const std::string& name, bool intraday) {
    if (name.size() <= 9 || name[8] != '.' || !AllDigits(name.substr(0, 8))) return std::nullopt;
    const std::string ext = Lower(name.substr(9));
    bool wanted;
    if (intraday) {
        wanted = ext.size() == 3 && ext.compare(0, 2, "sc") == 0 && ext[2] >= '0' && ext[2] <= '4';
    } else {
        wanted = ext == "ec" || ext == "int" || ext == "bd" ||
                 (ext.size() == 2 && (ext[0] == 't' || ext[0] == 's') && std::isdigit(static_cast<unsigned char>(ext[1]))) ||
                 (ext.size() == 3 && ext.compare(0, 2, "ar") == 0 && std::isdigit(static_cast<unsigned char>(ext[2])));
    }
    return wanted ? std::optional<std::string>(name.substr(0, 8)) : std::nullopt;
}

// The minute of the day from which the day's event sets are out: the scanner turns to
// a day at 08:00 and asks for its sets then, before the market opens.
constexpr int kEventSetOutMinute = 8 * 60;

// The day number of a "yyyymmdd" text; 0 for an impossible date.
std::int32_t DayOfYmd(const std::string& date) {
    const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(4, 2)), d = std::stoi(date.substr(6, 2));
    return IsValidDate(y, m, d) ? static_cast<std::int32_t>(EncodeDate(y, m, d)) : 0;
}

// The time a file served at clock carries: the clock's second, cut down to an even one,
// since a zip keeps times to two seconds. The clock's millisecond may round up to the
// next second on the way, which is taken back: no file is dated after the clock.
std::time_t ServedAt(TDateTime clock) {
    std::time_t t = DateTimeToLocalTime(clock);
    if (LocalTimeToDateTime(t) > clock) --t;
    return t - t % 2;
}

// The day's event files of a "_blist48" or "_inday" archive by the clock. A day's sets
// are out from 08:00 of that day, the hour the scanner turns to it; before that no set
// claims the day, the folder's own included. They are the events of the last close:
// the day's own sets when the folder holds them, else, for a day after the newest sets
// the folder holds, those under the day's names. The clock's own day's sets carry the
// time they are served, as a data server that remakes them through the day gives them,
// so that a trader's set is as old as its download; an earlier day's carry the evening
// of the close they come from, when its sets were last made. Never the time the
// folder's file was written. An earlier day without sets of its own has none.
DemoReply EventSet(const Folder& folder, const std::string& date, bool intraday, TDateTime clock,
                   const std::string& tempFolder) {
    const std::int32_t day = DayOfYmd(date);
    // Reached to a tenth of a second, so that a clock set to the hour counts.
    if (day == 0 || clock + 1e-6 < day + kEventSetOutMinute / static_cast<double>(kMinutesPerDay)) return NotFound();
    std::map<std::int32_t, std::vector<std::string>> sets;  // the day of the close -> names
    for (const std::string& name : folder.List("Database/Blist/"))
        if (const auto from = EventSetDate(name, intraday))
            if (const std::int32_t close = DayOfYmd(*from); close != 0) sets[close].push_back(name);
    auto it = sets.find(day);
    if (it == sets.end() && !sets.empty() && sets.rbegin()->first < day) it = sets.find(sets.rbegin()->first);
    if (it == sets.end()) return NotFound();
    const std::time_t stamp = day == static_cast<std::int32_t>(std::floor(clock))
                                  ? ServedAt(clock)
                                  : DateTimeToLocalTime(fixtures::DemoEventSetMadeAt(it->first));
    std::vector<ZipSource> sources;
    for (const std::string& name : it->second)
        if (std::string path = folder.File("Database/Blist/" + name); !path.empty())
            sources.push_back({path, date + name.substr(8), stamp});
    return ServeZip(sources, tempFolder);
}

// The file of a plain name below "user/ver4kvt/" when no prepared one lies there.
std::string PlainFile(const Folder& folder, const std::string& name) {
    std::vector<std::string> places{"Database/Days/", "Database/"};
    if (IsPublishedTopFile(name)) places.push_back("");
    return folder.FirstOf(places, name);
}

// The undated tables of the database folder the server also gives zipped.
bool IsPublishedTable(const std::string& name) {
    const std::string n = Lower(name);
    return n == "tsoatable2017.kvt" || n == "fundsfull.kvt";
}

}  // namespace

std::string DemoPath(const std::string& root, const std::string& relative) {
    std::string_view tail = relative;
    while (!tail.empty() && tail.front() == '/') tail.remove_prefix(1);
    return (std::filesystem::path(root) / std::filesystem::path(tail)).string();
}

namespace {

DemoReply AnswerFromFolder(const std::string& root, const std::string& urlPath, TDateTime clock,
                           const std::string& tempFolder) {
    std::string path = urlPath;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    const auto parts = SplitUrlPath(path);
    if (!parts) return NotFound();
    const Folder folder(root);

    const auto& p = *parts;
    // A prepared tree of the server's own folders wins.
    const std::string top = Lower(p[0]);
    if (top != "user" && top != "databasez") return NotFound();
    if (std::string prepared = folder.File(path); !prepared.empty()) return ServeFile(prepared);

    if (p.size() == 2 && top == "databasez" && EndsWithNoCase(p[1], ".zip")) {
        const std::string table = p[1].substr(0, p[1].size() - 4);
        if (!IsPublishedTable(table)) return NotFound();
        const std::string file = folder.File("Database/" + table);
        return file.empty() ? NotFound() : ServeZip(std::vector<std::string>{file}, tempFolder);
    }
    if (p.size() != 3) return NotFound();
    const std::string area = Lower(p[0]) + "/" + Lower(p[1]);
    const std::string& name = p[2];
    const bool zip = EndsWithNoCase(name, ".zip");
    const std::string inner = zip ? name.substr(0, name.size() - 4) : name;

    if (area == "user/ver4kvt") return ServeFile(PlainFile(folder, name));
    if (!zip || inner.empty()) return NotFound();
    if (area == "user/ver43zip") {
        std::vector<std::string> places{"Database/RtV/", "Database/Days/", "Database/IndayV/", "Database/"};
        if (IsPublishedTopFile(inner)) places.push_back("");
        const std::string file = folder.FirstOf(places, inner);
        return file.empty() ? NotFound() : ServeZip({file}, tempFolder);
    }
    if (Lower(p[0]) != "databasez") return NotFound();
    const std::string sub = Lower(p[1]);
    if (sub.size() == 6 && sub.compare(0, 5, "group") == 0) {
        const char g = sub[5];
        if (!(g >= '1' && g <= '6') && g != '9') return NotFound();
        if (!EndsWithNoCase(inner, ".kvt") || !AllDigits(inner.substr(0, inner.size() - 4)))
            return NotFound();
        const std::string file = folder.File(std::string("Database/Group") + g + "/" + inner);
        return file.empty() ? NotFound() : ServeZip({file}, tempFolder);
    }
    if (sub == "indayv") {
        const std::string file = folder.File("Database/IndayV/" + inner);
        return file.empty() ? NotFound() : ServeZip({file}, tempFolder);
    }
    if (sub == "blist") {
        const auto underscore = inner.find('_');
        if (underscore == 8 && AllDigits(inner.substr(0, 8))) {
            const std::string kind = Lower(inner.substr(9));
            if (kind == "blist48" || kind == "inday")
                return EventSet(folder, inner.substr(0, 8), kind == "inday", clock, tempFolder);
        }
        const std::string file = folder.File("Database/Blist/" + inner);
        return file.empty() ? NotFound() : ServeZip({file}, tempFolder);
    }
    return NotFound();
}

}  // namespace

std::string DemoPlainFile(const std::string& root, const std::string& name) {
    if (!IsPlainFileName(name)) return {};
    const Folder folder(root);
    if (std::string prepared = folder.File("user/ver4kvt/" + name); !prepared.empty()) return prepared;
    return PlainFile(folder, name);
}

DemoReply AnswerDemoRequest(const std::string& root, const std::string& urlPath, TDateTime clock,
                            const std::string& tempFolder) {
    return UnlessShortOfResources(AnswerFromFolder(root, urlPath, clock != 0 ? clock : Now(), tempFolder));
}

int DefaultDemoServerPort() {
    const std::string url = kDefaultServerBaseUrl;
    const auto colon = url.rfind(':');
    return colon == std::string::npos ? 8631 : std::atoi(url.c_str() + colon + 1);
}

// The bytes of answers held in memory: now, and the most at once so far.
struct DemoHeldBytes {
    void Add(std::size_t n) {
        std::lock_guard lock(mutex);
        now += n;
        most = std::max(most, now);
    }
    void Remove(std::size_t n) {
        std::lock_guard lock(mutex);
        now -= n;
    }
    std::mutex mutex;
    std::size_t now = 0;
    std::size_t most = 0;
};

namespace {

// The workers' read time-out: the front door hands them whole requests at once.
constexpr int kWorkerReadSeconds = kDemoRequestSeconds;
// The workers' write time-out, only a backstop: a worker's write waits while the door
// holds a piece of its answer for a client that still takes it, however slowly; the
// door judges the client's stalls and, giving a connection up, closes the worker's
// end, which ends the write at once. No stall the door allows comes near this.
constexpr int kWorkerWriteSeconds = 3600;

// The descriptors a worker holds for a moment while it makes an answer: a folder it
// lists, a file it zips, the archive it writes and the temp file of its writing.
constexpr std::size_t kDescriptorsWhileAnswering = 4;

// The temp folder the server's own folder goes in. A short path: a socket's path has
// room for about 100 bytes.
std::string TempBase() {
    std::error_code error;
    std::string base = std::filesystem::temp_directory_path(error).string();
    return error || base.empty() || base.size() > 64 ? std::string("/tmp") : base;
}

// A running server's folder is named so, and locked (flock) for as long as it runs:
// a folder of the name that can be locked was left by a server that was killed.
constexpr std::string_view kOwnFolderPrefix = "kvt-demo-run-";

// Removes the folders killed servers left (with their sockets and the archives they
// were zipping); a running server's lock keeps its own.
void SweepKilledServers(const std::string& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kOwnFolderPrefix) || !entry.is_directory(error) || entry.is_symlink(error)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(entry.path(), error);
        ::close(fd);
    }
}

// A folder of the server's own, which only its user reaches, locked through lock
// until the server ends; "" when none can be made. It is made under another name and
// takes its own once locked, so that no other server's sweep finds it unlocked.
std::string MakeOwnFolder(const std::string& base, int& lock) {
    std::string pattern = base + "/kvt-demo-new-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string own = base + "/" + std::string(kOwnFolderPrefix) + pattern.substr(pattern.size() - 6);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::rename(pattern.c_str(), own.c_str()) != 0) {
        if (lock >= 0) ::close(lock);
        lock = -1;
        ::rmdir(pattern.c_str());
        return {};
    }
    return own;
}

// cpp-httplib's queue of the connections to answer, over the server's pool.
class PoolQueue final : public httplib::TaskQueue {
public:
    explicit PoolQueue(DemoWorkerPool& pool) : pool_(pool) {}
    void enqueue(std::function<void()> task) override { pool_.Enqueue(std::move(task)); }
    void shutdown() override { pool_.Shutdown(); }

private:
    DemoWorkerPool& pool_;
};

// An answer on its way: its bytes in memory, or its file read a piece at a time
// into a buffer of one piece. What it holds counts in the server's tally while it lasts.
class SentAnswer {
public:
    SentAnswer(DemoReply reply, std::shared_ptr<DemoHeldBytes> held)
        : reply_(std::move(reply)), held_(std::move(held)) {
        if (reply_.file) piece_.resize(std::min(reply_.file->size(), kDemoAnswerPieceBytes));
        held_->Add(reply_.body.size() + piece_.size());
    }
    ~SentAnswer() { held_->Remove(reply_.body.size() + piece_.size()); }
    SentAnswer(const SentAnswer&) = delete;
    SentAnswer& operator=(const SentAnswer&) = delete;

    std::size_t size() const { return reply_.file ? reply_.file->size() : reply_.body.size(); }
    // At most one piece from offset; empty when the file no longer holds it.
    std::string_view Piece(std::size_t offset, std::size_t length) {
        if (!reply_.file) return std::string_view(reply_.body).substr(offset, std::min(length, kDemoAnswerPieceBytes));
        const std::size_t n = reply_.file->Read(offset, piece_.data(), std::min(length, piece_.size()));
        return std::string_view(piece_.data(), n);
    }

private:
    DemoReply reply_;
    std::vector<char> piece_;
    std::shared_ptr<DemoHeldBytes> held_;
};

}  // namespace

std::string StampServerTime(const std::string& text, TDateTime now) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.size() < 12) lines.resize(12);
    lines[11] = FloatToStr(now);
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

DemoServer::DemoServer(std::string root, std::size_t workers, DemoServerLimits limits)
    : root_(std::move(root)),
      workers_(std::max<std::size_t>(workers, 1)),
      server_(std::make_unique<httplib::Server>()),
      held_(std::make_shared<DemoHeldBytes>()),
      limits_(limits) {
    // The workers' loop runs only once the pool exists (Start).
    server_->new_task_queue = [this] { return new PoolQueue(*pool_); };
    // The front door hands each worker connection one whole request.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(kWorkerReadSeconds, 0);
    server_->set_write_timeout(std::max<int>(kWorkerWriteSeconds, static_cast<int>(limits_.stall.count() / 1000) + 1), 0);
    server_->set_address_family(AF_UNIX);
    Route();
}

DemoServer::~DemoServer() {
    Stop();
    if (!ownFolder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(ownFolder_, error);
    }
    if (ownFolderLock_ >= 0) ::close(ownFolderLock_);
}

void DemoServer::Route() {
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        while (!path.empty() && path.front() == '/') path.erase(0, 1);
        {
            std::lock_guard lock(mutex_);
            requestLog_.push_back(path);
        }
        ++requests_;
        DemoOverride custom;
        if (Override(path, custom) && custom.trickle) {
            if (verbose_) std::printf("GET %s -> trickle\n", req.path.c_str()), std::fflush(stdout);
            res.status = custom.status;
            auto body = std::make_shared<std::string>(std::move(custom.body));
            res.set_chunked_content_provider("application/octet-stream", [this, body](size_t offset, httplib::DataSink& sink) {
                for (std::size_t i = offset; i < body->size() && !stopping_; ++i) {
                    if (!sink.write(body->data() + i, 1)) return false;
                    for (int t = 0; t < 10 && !stopping_; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                sink.done();
                return true;
            });
            return;
        }
        DemoReply reply = Override(path, custom) ? Answer(path) : LivePage(path, req);
        if (verbose_) std::printf("GET %s -> %d\n", req.path.c_str(), reply.status), std::fflush(stdout);
        if (reply.status != 200) {
            std::lock_guard lock(mutex_);
            failedLog_.push_back(path);
        }
        res.status = reply.status;
        Send(std::move(reply), res);
    });
}

void DemoServer::Send(DemoReply reply, httplib::Response& res) const {
    const std::string type = reply.contentType;
    auto answer = std::make_shared<SentAnswer>(std::move(reply), held_);
    // An empty answer has no content to provide, and is announced as empty.
    if (answer->size() == 0) return res.set_content(std::string(), type);
    res.set_content_provider(answer->size(), type, [answer, pool = pool_.get()](std::size_t offset, std::size_t length,
                                                                                httplib::DataSink& sink) {
        const std::string_view piece = answer->Piece(offset, length);
        if (piece.empty()) return false;
        // The write waits while the front door holds what the client has not taken.
        const DemoWorkerPool::WaitingOnClient waiting(*pool);
        return sink.write(piece.data(), piece.size());
    });
}

DemoReply DemoServer::LivePage(const std::string& path, const httplib::Request& req) const {
    const std::string lower = Lower(path);
    if (lower == "user/get_user_data_2018.shtml")
        return DemoQuotePage(root_, req.get_param_value("the_id"), req.get_param_value("field_code"),
                             req.get_param_value("hul") == "1", ServerNow());
    if (lower == "main_load_news.shtml")
        return DemoNewsPage(root_, req.get_param_value("what_to_do"), req.get_param_value("thenrnum"), ServerNow(),
                            BaseUrl());
    if (lower == "user/portfolio.shtml") return AnswerPortfolioPage(root_, DemoQuery(req.params.begin(), req.params.end()));
    if (lower == "user/get_fund.shtml") return AnswerFundPage(root_, DemoQuery(req.params.begin(), req.params.end()));
    if (lower == "velcarta_chat.shtml")
        return AnswerChatPage(root_, DemoQuery(req.params.begin(), req.params.end()), ServerNow());
    return Answer(path);
}

TDateTime DemoServer::ServerNow() const {
    ClockFunction clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock ? clock() : Now();
}

bool DemoServer::Override(const std::string& path, DemoOverride& out) const {
    std::lock_guard lock(mutex_);
    const auto it = overrides_.find(path);
    if (it == overrides_.end()) return false;
    out = it->second;
    return true;
}

DemoReply DemoServer::Answer(const std::string& path) const {
    DemoOverride custom;
    if (Override(path, custom)) return DemoReply{custom.status, std::move(custom.body), "application/octet-stream"};
    const std::string lower = Lower(path);
    // The server lists name the server itself, so a stored list leads back here.
    if (lower == "user/ver4kvt/server.txt" || lower == "user/ver4kvt/server2020.txt")
        return DemoReply{200, BaseUrl() + "\r\n", "text/plain"};
    // The trading day under way and the day's news, as far as the clock has come.
    const TDateTime now = ServerNow();
    if (auto live = AnswerLiveArchive(root_, path, now)) return std::move(*live);
    DemoReply reply = AnswerDemoRequest(root_, path, now, ownFolder_);
    if (reply.status == 200 && lower == "user/ver4kvt/pas.qop")
        reply = DemoReply{200, StampServerTime(reply.content(), now), reply.contentType};
    return reply;
}

std::vector<std::string> DemoServer::requestLog() const {
    std::lock_guard lock(mutex_);
    return requestLog_;
}

void DemoServer::clearRequestLog() {
    std::lock_guard lock(mutex_);
    requestLog_.clear();
    failedLog_.clear();
}

std::vector<std::string> DemoServer::failedRequests() const {
    std::lock_guard lock(mutex_);
    return failedLog_;
}

void DemoServer::setOverride(const std::string& urlPath, DemoOverride reply) {
    std::lock_guard lock(mutex_);
    overrides_[urlPath] = std::move(reply);
}

void DemoServer::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

void DemoServer::setClock(ClockFunction clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

int DemoServer::Start(int port) {
    if (door_) return -1;
    const std::string base = TempBase();
    SweepKilledServers(base);
    // What a server killed while it wrote to the served folder left there.
    RemoveStaleSiteTemps(root_);
    ownFolder_ = MakeOwnFolder(base, ownFolderLock_);
    if (ownFolder_.empty()) return -1;
    const std::string workers = ownFolder_ + "/workers";
    FrontDoorLimits limits;
    limits.request = limits_.request;
    limits.stall = limits_.stall;
    limits.relayBytes = kDemoAnswerPieceBytes;
    limits.workers = workers_;
    limits.answering = kDescriptorsWhileAnswering;
    door_ = std::make_unique<DemoFrontDoor>(workers, limits);
    port_ = door_->Listen(port);
    // A connection the door holds keeps one worker at most.
    pool_ = std::make_unique<DemoWorkerPool>(workers_, door_->connections());
    // A Unix socket has no port; httplib only wants one that is not 0.
    if (port_ <= 0 || !server_->bind_to_port(workers, 1)) {
        port_ = -1;
        return -1;
    }
    // Both sockets already listen: connections wait in their queues until the loops run.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    door_->Start();
    return port_;
}

void DemoServer::Stop() {
    stopping_ = true;
    // Every connection is closed first, so that no worker goes on writing to a client.
    if (door_) door_->Stop();
    if (!thread_.joinable()) return;
    // A stop before the workers' loop has started would be lost, and the loop would never end.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    thread_.join();
}

std::size_t DemoServer::answerBytesHeldAtMost() const {
    std::lock_guard lock(held_->mutex);
    return held_->most;
}

std::string DemoServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace kvt
