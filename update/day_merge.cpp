#include "update/day_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "database/dates.h"
#include "database/day_files.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

constexpr std::int64_t kRecord = sizeof(PriceRecord);
// Only the newest records are read for a bar of a recent day, so a daily merge costs
// a constant number of reads per security however long its history is.
constexpr std::int64_t kTailRecords = 10;

bool HasHistoryFiles(std::uint8_t group) { return (group >= 1 && group <= 6) || group == 9; }

// A descriptor closed on every path.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool ReadAt(int fd, std::int64_t offset, void* data, std::size_t count) {
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, p + got, count - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// One record is one pwrite of 25 bytes at a record boundary: a killed process
// leaves either the old record or the new one.
bool WriteRecordAtIndex(int fd, std::int64_t index, const PriceRecord& record) {
    const char* p = reinterpret_cast<const char*>(&record);
    std::size_t done = 0;
    while (done < sizeof record) {
        const ssize_t n = ::pwrite(fd, p + done, sizeof record - done,
                                   static_cast<off_t>(index * kRecord + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the history file for reading and writing, through the case fallback of
// the data tree; creates it (and its folder) when it does not exist. With the
// group's folder open (folder >= 0), the file is first opened by its name relative
// to it, and without touching its access time: a day file merges thousands of
// files of one folder.
int OpenHistory(const std::string& path, int groupFolder = -1) {
    if (groupFolder >= 0) {
        const std::string name = BaseName(path);
        int fd = ::openat(groupFolder, name.c_str(), O_RDWR | O_CLOEXEC | O_NOATIME);
        // O_NOATIME is for the files' owner only.
        if (fd < 0 && errno == EPERM) fd = ::openat(groupFolder, name.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    const std::string resolved = ResolvePath(path);
    if (resolved != path) {
        fd = ::open(resolved.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    std::string folder = ResolvePath(FolderOf(path));
    if (!FolderExists(folder)) {
        folder = FolderOf(path);
        if (!MakeFolders(folder)) return -1;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return ::open((folder + BaseName(path)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// The bar as the history file would store it: prices at the group's scale, so that
// a second merge of the same day compares equal and writes nothing.
PriceBar Quantised(const PriceBar& bar, std::uint8_t group) {
    const double scale = PriceScale(group);
    const auto q = [scale](double price) { return static_cast<double>(SafeRound(price * scale)) / scale; };
    PriceBar out = bar;
    out.Open = q(bar.Open);
    out.Close = q(bar.Close);
    out.Low = q(bar.Low);
    out.High = q(bar.High);
    return out;
}

// The bar's day is older than the records looked at, or lies before them: find it
// in the whole file. A stored day is rewritten in place when it changed; a missing
// day is inserted in date order by replacing the file whole (records that do not
// decode keep their places).
MergeOutcome MergeIntoWholeFile(Fd& fd, const std::string& path, std::int64_t count, const PriceBar& bar,
                                std::uint8_t group) {
    std::vector<PriceRecord> records(static_cast<std::size_t>(count));
    if (count > 0 && !ReadAt(fd.get(), 0, records.data(), records.size() * sizeof(PriceRecord)))
        return MergeOutcome::Failed;
    std::size_t insertAt = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto stored = DecodePriceRecord(records[i], group);
        if (!stored) continue;
        if (stored->Date == bar.Date) {
            if (SameBarValues(*stored, bar)) return MergeOutcome::Unchanged;
            return WriteRecordAtIndex(fd.get(), static_cast<std::int64_t>(i), EncodePriceRecord(bar, group))
                       ? MergeOutcome::Overwritten
                       : MergeOutcome::Failed;
        }
        if (stored->Date > bar.Date) {
            insertAt = i;
            break;
        }
    }
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(insertAt), EncodePriceRecord(bar, group));
    const std::string target = ResolvePath(path);
    fd.close();
    return WriteRecords<PriceRecord>(target, records) ? MergeOutcome::Inserted : MergeOutcome::Failed;
}

// The merge of one bar into an open history file (the write lock held).
MergeOutcome MergeIntoOpenFile(Fd& fd, const std::string& path, const PriceBar& bar, std::uint8_t group) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return MergeOutcome::Failed;
    // A torn tail is not a record: an append lands on the last record boundary.
    const std::int64_t count = static_cast<std::int64_t>(st.st_size) / kRecord;
    if (count == 0)
        return WriteRecordAtIndex(fd.get(), 0, EncodePriceRecord(bar, group)) ? MergeOutcome::Created
                                                                              : MergeOutcome::Failed;

    const std::int64_t first = count > kTailRecords ? count - kTailRecords : 0;
    PriceRecord tail[kTailRecords];
    const std::size_t n = static_cast<std::size_t>(count - first);
    if (!ReadAt(fd.get(), first * kRecord, tail, n * sizeof(PriceRecord))) return MergeOutcome::Failed;

    bool sawLater = false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto stored = DecodePriceRecord(tail[i], group);
        if (!stored) continue;
        if (stored->Date == bar.Date) {
            if (SameBarValues(*stored, bar)) return MergeOutcome::Unchanged;
            return WriteRecordAtIndex(fd.get(), first + static_cast<std::int64_t>(i), EncodePriceRecord(bar, group))
                       ? MergeOutcome::Overwritten
                       : MergeOutcome::Failed;
        }
        if (stored->Date > bar.Date) {
            sawLater = true;
            break;
        }
    }
    if (!sawLater)
        return WriteRecordAtIndex(fd.get(), count, EncodePriceRecord(bar, group)) ? MergeOutcome::Appended
                                                                                   : MergeOutcome::Failed;
    return MergeIntoWholeFile(fd, path, count, bar, group);
}

}  // namespace

bool SameBarValues(const PriceBar& A, const PriceBar& B) {
    return A.Open == B.Open && A.Close == B.Close && A.Low == B.Low && A.High == B.High && A.Volume == B.Volume;
}

namespace {

MergeOutcome MergeBar(const PriceBar& Bar, std::uint8_t Group, std::int32_t Number, int folder) {
    if (Bar.Close == 0 || !HasHistoryFiles(Group)) return MergeOutcome::Skipped;
    const std::string path = DataFolder + HistoryFileRelativePath(Group, Number);
    const PriceBar bar = Quantised(Bar, Group);
    std::lock_guard lock(HistoryWriteMutex());
    Fd fd(OpenHistory(path, folder));
    if (fd.get() < 0) return MergeOutcome::Failed;
    return MergeIntoOpenFile(fd, path, bar, Group);
}

}  // namespace

MergeOutcome MergeBarIntoHistory(const PriceBar& Bar, std::uint8_t Group, std::int32_t Number) {
    return MergeBar(Bar, Group, Number, -1);
}

bool MergeDayFile(const std::string& DayFileName, std::uint8_t Group, std::int32_t Day) {
    const std::string path = DataFolder + DayFileName;
    const std::int64_t size = FileSize(path);
    if (size <= 0 || !HasHistoryFiles(Group)) return false;
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return false;
    const auto contents = ParseDayFile(size, *bytes);
    if (!contents->HeaderValid) {
        // Nothing of a damaged file is trusted; the day stays due and comes again.
        WriteUpdateLog("Day file not valid: " + DayFileName);
        return false;
    }
    // The group's folder as it is named (a folder missing or named in another
    // letter case leaves each file to the full path).
    const std::string groupFolder = FolderOf(DataFolder + HistoryFileRelativePath(Group, 0));
    const Fd folder(::open(groupFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const DayRecord& record : contents->Records) {
        if (record.Number == 0) continue;
        const DayQuote quote = DecodeDayRecord(record, Group);
        MergeBar(DayQuoteToBar(quote, Day), Group, quote.Number, folder.get());
    }
    return true;
}

int PurgeOldDayFiles(const std::string& Folder, TDateTime Before) {
    const std::string folder = ResolvePath(Folder);
    int deleted = 0;
    for (const std::string& name : ListFolder(folder)) {
        const auto dot = name.find('.');
        if (dot != 8 || name[0] != '2') continue;
        const std::string_view stem(name.data(), 8);
        if (!std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const TDateTime day = YmdToDate(stem);
        if (day == 0 || day >= Before) continue;
        if (RemoveFile(JoinPath(folder, name))) ++deleted;
    }
    return deleted;
}

void SleepMilliseconds(int N) {
    if (N > 0) std::this_thread::sleep_for(std::chrono::milliseconds(N));
}

}  // namespace kvt
