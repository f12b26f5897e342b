#include "database/data_file_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/sys/paths.h"

namespace kvt {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool StatRegular(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The one way a stamp is taken from what stat gives.
FileStamp MakeStamp(const std::string& path, const struct stat& st) {
    FileStamp stamp;
    stamp.Path = path;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.Inode = st.st_ino;
    return stamp;
}

std::int64_t ClockNs(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::mutex& LookClockMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<FileLook()>& LookClock() {
    static std::function<FileLook()> clock;
    return clock;
}

// How long after a change another change may keep its stamp: the timestamp
// granularity of the file system that keeps the file, with room. A stamp of whole
// seconds may come from a file system that keeps seconds, or two (FAT).
std::int64_t SettleNs(const FileStamp& stamp) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    return stamp.ModifiedNs % kSecond == 0 ? 2 * kSecond : kSecond / 5;
}

// The stamps not yet settled by the clock, each with the moment (on the steady
// clock) it was first seen as it is, so that a stamp that stands can be trusted
// however its time reads. Two generations keep it bounded: a stamp forgotten is
// seen anew, which costs one read more.
class StampWatch {
public:
    // Whether the stamp has been seen as it is since at least settleNs before the
    // look; else it is noted as seen now (after it was taken) unless it already was.
    bool StoodSince(const FileStamp& stamp, const FileLook& look, std::int64_t settleNs) {
        std::lock_guard lock(mutex_);
        auto it = current_.find(stamp.Path);
        if (it == current_.end()) {
            // What the generation before saw of the file is carried over.
            if (auto old = previous_.find(stamp.Path); old != previous_.end()) {
                Seen carried = std::move(old->second);
                previous_.erase(old);
                it = Note(std::move(carried));
            }
        }
        if (it != current_.end() && it->second.Stamp.sameFile(stamp))
            return look.SteadyNs - it->second.SteadyNs >= settleNs;
        // Another stamp of the file, or none seen: it starts standing now.
        Note({stamp, LookAtFiles().SteadyNs});
        return false;
    }

private:
    struct Seen {
        FileStamp Stamp;
        std::int64_t SteadyNs = 0;
    };
    static constexpr std::size_t kWatched = 4096;
    std::unordered_map<std::string, Seen>::iterator Note(Seen seen) {
        if (current_.size() >= kWatched) {
            previous_ = std::move(current_);
            current_.clear();
        }
        std::string path = seen.Stamp.Path;
        return current_.insert_or_assign(std::move(path), std::move(seen)).first;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Seen> current_, previous_;
};

StampWatch& Watch() {
    static StampWatch watch;
    return watch;
}

bool StampSettled(const FileStamp& stamp, const FileLook& look) {
    if (!stamp.exists()) return true;
    const std::int64_t settle = SettleNs(stamp);
    if (look.WallNs - stamp.ModifiedNs >= settle) return true;
    return Watch().StoodSince(stamp, look, settle);
}

// Lower-cased names of a folder's entries, kept until the folder's own stamp changes.
class FolderListings {
public:
    // The spelling on disk of name inside folder (an existing folder path), "" when none.
    std::string find(const std::string& folder, const struct stat& folderStat, const std::string& name) {
        const FileStamp stamp = MakeStamp(folder, folderStat);
        std::lock_guard lock(mutex_);
        Listing& listing = listings_[folder];
        // A folder changed within the file system's timestamp granularity of the last
        // listing may have changed again without a new stamp: list it once more.
        if (!listing.settled || !listing.stamp.sameFile(stamp)) {
            const FileLook look = LookAtFiles();
            listing.names.clear();
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* e = ::readdir(dir)) {
                    const std::string entry = e->d_name;
                    if (entry == "." || entry == "..") continue;
                    listing.names.emplace(Lower(entry), entry);  // the first spelling met wins
                }
                ::closedir(dir);
            }
            listing.stamp = stamp;
            listing.settled = StampSettled(stamp, look);
        }
        const auto it = listing.names.find(Lower(name));
        return it == listing.names.end() ? std::string() : it->second;
    }

private:
    struct Listing {
        FileStamp stamp;
        bool settled = false;
        std::unordered_map<std::string, std::string> names;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

FolderListings& Listings() {
    static FolderListings listings;
    return listings;
}

}  // namespace

FileLook LookAtFiles() {
    {
        std::lock_guard lock(LookClockMutex());
        if (LookClock()) return LookClock()();
    }
    return {ClockNs(CLOCK_REALTIME), ClockNs(CLOCK_MONOTONIC)};
}

void SetFileLookClock(std::function<FileLook()> clock) {
    std::lock_guard lock(LookClockMutex());
    LookClock() = std::move(clock);
}

bool StampsSettled(std::span<const FileStamp> stamps, const FileLook& look) {
    bool settled = true;
    // Every stamp is looked at, so that each starts standing at this look.
    for (const FileStamp& stamp : stamps) settled = StampSettled(stamp, look) && settled;
    return settled;
}

FileStamp StampOpenFile(int fd, const std::string& path) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return MakeStamp(path, st);
}

FileStamp StampDataFile(const std::string& path) {
    struct stat st;
    if (path.empty()) return {};
    if (StatRegular(path, st)) return MakeStamp(path, st);
    std::string folder = FolderOf(path);
    const std::string name = BaseName(path);
    if (folder.empty() || name.empty()) return {};
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
        // The folder itself under another spelling ("DATABASE/DAYS/"): rare, resolved
        // the slow way.
        folder = ResolvePath(folder);
        if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) return {};
        if (!folder.empty() && folder.back() != '/') folder += '/';
    }
    const std::string variant = Listings().find(folder, folderStat, name);
    if (variant.empty()) return {};
    const std::string found = folder + variant;
    if (!StatRegular(found, st)) return {};
    return MakeStamp(found, st);
}

}  // namespace kvt
