#pragma once
// Server files that many quotes read over and over (day files, dividend files) are
// parsed once and kept while the file stays the same: an entry is reused as long as
// the file's size, modification time and inode are those it was parsed from. The
// update worker replaces such files by rename, so a changed file always shows a new
// stamp and is parsed again. A file changed a moment before it was read may change
// again within the file system's timestamp granularity under the same stamp: what
// was read of it is not kept until its stamp has stood (StampsSettled, the rule of
// every cache of files).
//
// Missing files are the common case when quotes walk back over weekends and holidays;
// their case-insensitive fallback reads the folder once and keeps its listing until
// the folder itself changes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvt {

// A regular file as found on disk.
struct FileStamp {
    std::string Path;             // the spelling on disk; "" when the file does not exist
    std::int64_t Size = -1;       // -1 when the file does not exist
    std::int64_t ModifiedNs = 0;  // modification time, nanoseconds since the epoch
    std::uint64_t Inode = 0;

    bool exists() const { return Size >= 0; }
    bool sameFile(const FileStamp& other) const {
        return Path == other.Path && Size == other.Size && ModifiedNs == other.ModifiedNs && Inode == other.Inode;
    }
};

// Finds a regular file by its exact name or, when that does not exist, by a name
// that differs only in letter case. Safe on any thread.
FileStamp StampDataFile(const std::string& path);
// The stamp of a file the caller holds open (path as it was opened); Size -1 when
// it is not a regular file.
FileStamp StampOpenFile(int fd, const std::string& path);

// The moment a look at files starts: the wall clock, as file times count it, and a
// clock that never steps, for how long a stamp has been seen.
struct FileLook {
    std::int64_t WallNs = 0;
    std::int64_t SteadyNs = 0;
};
// Taken before the files are stamped. Safe on any thread.
FileLook LookAtFiles();
// Tests set the clocks of the looks; nullptr gives the system's back.
void SetFileLookClock(std::function<FileLook()> clock);

// The rule of every cache of what is read from files: what was read of files
// stamped after the look may be kept, and serve for as long as every stamp stays
// the same, only when no file that exists can change again without a new stamp.
// A file is sure to show a change once the clock has passed its stamp by more than
// the file system's timestamp granularity (whole-second stamps count as two
// seconds, as FAT keeps them); a stamp ahead of the clock (a zip entry's time, set
// from the packer's local clock) or of a moment ago is trusted once the same stamp
// has been seen at two looks that long apart. Else what was read serves the reader
// that read it, and the next reads the files again. Safe on any thread.
bool StampsSettled(std::span<const FileStamp> stamps, const FileLook& look);

// Parsed contents of files, shared between threads. Parse runs outside the lock;
// two threads that miss at once may both parse, and the later result is kept.
template <class T>
class ParsedFileCache {
public:
    using Parser = std::function<std::shared_ptr<const T>(const FileStamp& stamp)>;

    explicit ParsedFileCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    // The parsed contents of the file; null when it does not exist (or the parser
    // returned null).
    std::shared_ptr<const T> get(const std::string& path, const Parser& parse) {
        const FileLook look = LookAtFiles();
        const FileStamp stamp = StampDataFile(path);
        if (!stamp.exists()) return nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = entries_.find(stamp.Path);
            if (it != entries_.end() && it->second.stamp.sameFile(stamp)) {
                order_.splice(order_.begin(), order_, it->second.position);
                return it->second.value;
            }
        }
        std::shared_ptr<const T> value = parse(stamp);
        if (!value) return nullptr;
        std::lock_guard lock(mutex_);
        auto it = entries_.find(stamp.Path);
        if (!StampsSettled(std::span(&stamp, 1), look)) {
            // Read again next time; an older entry of the file is stale by now.
            if (it != entries_.end()) {
                order_.erase(it->second.position);
                entries_.erase(it);
            }
            return value;
        }
        if (it != entries_.end()) {
            it->second.stamp = stamp;
            it->second.value = value;
            order_.splice(order_.begin(), order_, it->second.position);
            return value;
        }
        order_.push_front(stamp.Path);
        entries_.emplace(stamp.Path, Entry{stamp, value, order_.begin()});
        while (entries_.size() > capacity_) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
        return value;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        order_.clear();
    }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const T> value;
        std::list<std::string>::iterator position;
    };
    std::mutex mutex_;
    std::size_t capacity_;
    std::list<std::string> order_;  // most recently used first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kvt
