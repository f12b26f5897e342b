#include "database/data_file_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>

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

FileStamp MakeStamp(const std::string& path, const struct stat& st) {
    FileStamp stamp;
    stamp.Path = path;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.Inode = st.st_ino;
    return stamp;
}

// Lower-cased names of a folder's entries, kept until the folder's own stamp changes.
class FolderListings {
public:
    // The spelling on disk of name inside folder (an existing folder path), "" when none.
    std::string find(const std::string& folder, const struct stat& folderStat, const std::string& name) {
        const std::int64_t modified =
            static_cast<std::int64_t>(folderStat.st_mtim.tv_sec) * 1000000000LL + folderStat.st_mtim.tv_nsec;
        std::lock_guard lock(mutex_);
        Listing& listing = listings_[folder];
        // A folder changed within the file system's timestamp granularity of the last
        // listing may have changed again without a new stamp: list it once more.
        if (!listing.valid || listing.modifiedNs != modified || listing.inode != folderStat.st_ino ||
            !SettledWhenSeen(modified, listing.listedNs)) {
            listing.names.clear();
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* e = ::readdir(dir)) {
                    const std::string entry = e->d_name;
                    if (entry == "." || entry == "..") continue;
                    listing.names.emplace(Lower(entry), entry);  // the first spelling met wins
                }
                ::closedir(dir);
            }
            listing.modifiedNs = modified;
            listing.listedNs = FileClockNs();
            listing.inode = folderStat.st_ino;
            listing.valid = true;
        }
        const auto it = listing.names.find(Lower(name));
        return it == listing.names.end() ? std::string() : it->second;
    }

private:
    struct Listing {
        bool valid = false;
        std::int64_t modifiedNs = 0;
        std::int64_t listedNs = 0;
        std::uint64_t inode = 0;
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

std::int64_t FileClockNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool SettledWhenSeen(std::int64_t modifiedNs, std::int64_t seenNs) {
    constexpr std::int64_t kSettleNs = 200'000'000;
    return seenNs - modifiedNs >= kSettleNs;
}

bool StampsSettled(std::span<const FileStamp> stamps, std::int64_t seenNs) {
    for (const FileStamp& stamp : stamps)
        if (stamp.exists() && !SettledWhenSeen(stamp.ModifiedNs, seenNs)) return false;
    return true;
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
