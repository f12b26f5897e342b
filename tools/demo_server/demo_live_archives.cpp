#include "tools/demo_server/demo_live_archives.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/intraday_files.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "portfolio/news.h"
#include "tools/fixtures/demo_live_day.h"

namespace kvt {
namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The records of a file of fixed-size records that the keep function accepts.
template <class Record, class Keep>
std::string KeepRecords(const std::string& bytes, Keep keep) {
    std::string out;
    for (std::size_t at = 0; at + sizeof(Record) <= bytes.size(); at += sizeof(Record)) {
        Record r{};
        std::memcpy(&r, bytes.data() + at, sizeof r);
        if (keep(r)) out.append(bytes, at, sizeof r);
    }
    return out;
}

// The day of an entry named "<yyyymmdd>.<kind>"; 0 for another name.
std::int32_t EntryDay(const std::string& name) {
    if (name.size() < 10 || name[8] != '.' || !AllDigits(std::string_view(name).substr(0, 8))) return 0;
    const int y = std::stoi(name.substr(0, 4)), m = std::stoi(name.substr(4, 2)), d = std::stoi(name.substr(6, 2));
    return IsValidDate(y, m, d) ? static_cast<std::int32_t>(EncodeDate(y, m, d)) : 0;
}

// The news items of the clock's day up to the clock.
std::string NewsUpTo(const std::string& bytes, TDateTime clock) {
    const double day = std::floor(clock);
    return KeepRecords<NewsDailyRecord>(bytes, [&](const NewsDailyRecord& r) {
        const double time = r.Time;
        return time >= day && time <= clock;
    });
}

}  // namespace

std::string TickFileUpTo(const std::string& bytes, int minute) {
    std::string out = KeepRecords<TickRecord>(
        bytes, [minute](const TickRecord& r) { return r.Minute == kTickHeaderMinute || r.Minute <= minute; });
    if (out.size() >= sizeof(TickRecord)) {
        TickRecord header{};
        std::memcpy(&header, out.data(), sizeof header);
        if (header.Minute == kTickHeaderMinute) {
            header.Price = static_cast<std::int32_t>(out.size());
            std::memcpy(out.data(), &header, sizeof header);
        }
    }
    return out;
}

std::string RtFileUpTo(const std::string& bytes, int minute) {
    return KeepRecords<RtRecord>(
        bytes, [minute](const RtRecord& r) { return r.Minute == kRtBlockHeaderMinute || r.Minute <= minute; });
}

namespace {

// The entries of the live archive the URL path names as the clock finds them, by
// name; nullopt when the path names no live archive. unreadable: an entry could not
// be read for want of resources, and the entries lack it.
struct LiveEntries {
    std::vector<ZipInput> entries;
    bool unreadable = false;
};
std::optional<LiveEntries> LiveArchiveEntries(const std::string& root, const std::string& urlPath, TDateTime clock) {
    std::string path = urlPath;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.size() <= 4 || Lower(path.substr(path.size() - 4)) != ".zip") return std::nullopt;
    path.resize(path.size() - 4);
    // Plain names only: nothing outside the live folder is reached.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (!IsPlainFileName(std::string_view(path).substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    const std::string folder = ResolvePath(DemoPath(root, std::string(fixtures::kDemoLiveFolder) + path));
    if (!FolderExists(folder)) return std::nullopt;

    const auto day = static_cast<std::int32_t>(std::floor(clock));
    const int minute = static_cast<int>(std::floor((clock - day) * kMinutesPerDay + 1e-6));
    std::vector<std::string> names = ListFolder(folder);
    std::sort(names.begin(), names.end());
    // Each entry by the server's one rule: a regular file whose real path lies inside
    // the live folder. A link out of it, a folder, a FIFO or a device is left out, so
    // that no answer shows another file or waits on one for good.
    const std::string live = RealFolderPath(DemoPath(root, fixtures::kDemoLiveFolder));
    LiveEntries out;
    std::vector<ZipInput>& entries = out.entries;
    for (const std::string& name : names) {
        const std::string real = RealFileInside(live, folder + "/" + name);
        if (real.empty()) continue;
        auto bytes = ReadWholeFile(real);
        if (!bytes) {
            out.unreadable = out.unreadable || ShortOfResources(errno);
            continue;
        }
        const std::int32_t entryDay = EntryDay(name);
        if (entryDay > day) continue;
        if (entryDay == day) {
            const std::string kind = name.substr(9);
            *bytes = AllDigits(kind) ? TickFileUpTo(*bytes, minute) : RtFileUpTo(*bytes, minute);
        }
        if (Lower(name) == Lower(BaseName(kDailyNewsFile))) *bytes = NewsUpTo(*bytes, clock);
        entries.push_back({name, std::move(*bytes), 0, false});
    }
    return out;
}

}  // namespace

std::optional<DemoReply> AnswerLiveArchive(const std::string& root, const std::string& urlPath, TDateTime clock) {
    std::optional<LiveEntries> live = LiveArchiveEntries(root, urlPath, clock);
    if (!live) return std::nullopt;
    // An archive that lacks an entry the server has is no answer at all.
    if (live->unreadable) return DemoUnavailable();
    if (live->entries.empty()) return UnlessShortOfResources(DemoReply{404, "Not Found", "text/plain"});
    Result<std::string> zip = BuildZip(live->entries);
    if (!zip) return UnlessShortOfResources(DemoReply{500, zip.error(), "text/plain"});
    return DemoReply{200, std::move(*zip), "application/zip"};
}

std::optional<std::string> LiveArchiveEntry(const std::string& root, const std::string& urlPath,
                                            const std::string& name, TDateTime clock) {
    std::optional<LiveEntries> live = LiveArchiveEntries(root, urlPath, clock);
    if (!live || live->unreadable) return std::nullopt;
    for (ZipInput& entry : live->entries)
        if (Lower(entry.name) == Lower(name)) return std::move(entry.bytes);
    return std::nullopt;
}

}  // namespace kvt
