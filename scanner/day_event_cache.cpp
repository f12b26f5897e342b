#include "scanner/day_event_cache.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

#include "database/data_file_cache.h"
#include "database/event_records.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

constexpr std::size_t kGroups = std::size(kEventFileGroups);
// Days kept besides those the windows hold: the last two read, so that going back
// and forth between two dates reads neither again.
constexpr std::size_t kKeptDays = 2;

// The stamps of a day's files: the event files, then the statistics files.
using DayStamps = std::array<FileStamp, 2 * kGroups>;

DayStamps StampsOf(const DayEventFiles& files) {
    DayStamps stamps;
    for (std::size_t k = 0; k < kGroups; ++k) {
        stamps[k] = StampDataFile(files.Events[k]);
        stamps[kGroups + k] = StampDataFile(files.Stats[k]);
    }
    return stamps;
}

// Tables read from files that had not changed just before (so that a change since
// shows in their stamps).
struct DayRead {
    DayEventFiles Files;
    DayStamps Stamps;
    std::shared_ptr<const DayEventTables> Tables;

    bool standsFor(const DayEventFiles& files, const DayStamps& now) const {
        if (!(Files == files)) return false;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!Stamps[i].sameFile(now[i])) return false;
        return true;
    }
};

std::shared_ptr<const DayEventTables> ReadDay(const DayEventFiles& files, const DayStamps& stamps,
                                              const std::atomic<bool>* cancel) {
    auto day = std::make_shared<DayEventTables>();
    // Room for every record the event files hold (up to the cap), so that the
    // tables are filled in place and take no more memory than their records.
    std::size_t records = 0;
    for (std::size_t k = 0; k < kGroups; ++k)
        if (stamps[k].exists()) records += static_cast<std::size_t>(stamps[k].Size) / sizeof(DayEventRecord);
    records = std::min<std::size_t>(records, kMaxDayEvents) + 1;
    day->Events.reserve(records);
    day->Stats.reserve(records);
    day->EventGroups.reserve(records);
    for (std::size_t k = 0; k < kGroups; ++k) {
        if (cancel && cancel->load()) return nullptr;
        // The files as stamped (their spelling on disk), so that what is read is
        // what the stamps describe.
        const FileStamp& events = stamps[k];
        const FileStamp& stats = stamps[kGroups + k];
        LoadDayEventFiles(*day, events.exists() ? events.Path : files.Events[k],
                          stats.exists() ? stats.Path : files.Stats[k], kEventFileGroups[k]);
    }
    return day;
}

class DayEventCache {
public:
    std::shared_ptr<const DayEventTables> get(const DayEventFiles& files, const std::atomic<bool>* cancel) {
        // One read at a time: whoever asks while the day is being read waits for it
        // and then finds it.
        std::lock_guard lock(mutex_);
        const FileLook look = LookAtFiles();
        const DayStamps stamps = StampsOf(files);
        for (auto it = reads_.begin(); it != reads_.end(); ++it) {
            if (!it->standsFor(files, stamps)) continue;
            reads_.splice(reads_.begin(), reads_, it);
            return it->Tables;
        }
        std::shared_ptr<const DayEventTables> tables = ReadDay(files, stamps, cancel);
        if (!tables) return nullptr;
        reads_.remove_if([&files](const DayRead& read) { return read.Files == files; });
        // Files changed a moment ago, or stamped ahead of the clock and not yet seen
        // standing, are read again by the next scan.
        if (StampsSettled(stamps, look)) {
            reads_.push_front(DayRead{files, stamps, tables});
            if (reads_.size() > kKeptDays) reads_.pop_back();
        }
        return tables;
    }

    bool ready(const DayEventFiles& files) {
        std::lock_guard lock(mutex_);
        const DayStamps stamps = StampsOf(files);
        return std::any_of(reads_.begin(), reads_.end(),
                           [&](const DayRead& read) { return read.standsFor(files, stamps); });
    }

private:
    std::mutex mutex_;
    std::list<DayRead> reads_;  // the last used first
};

DayEventCache& Cache() {
    static DayEventCache cache;
    return cache;
}

}  // namespace

DayEventFiles DayEventFilesOf(TDateTime day) {
    DayEventFiles files;
    for (std::size_t k = 0; k < kGroups; ++k) {
        files.Events[k] = EventFileName(day, "t" + IntToStr(kEventFileGroups[k]));
        files.Stats[k] = EventFileName(day, "s" + IntToStr(kEventFileGroups[k]));
    }
    return files;
}

std::shared_ptr<const DayEventTables> SharedDayEventTables(const DayEventFiles& files,
                                                           const std::atomic<bool>* cancel) {
    return Cache().get(files, cancel);
}

void ReadDayEventTablesAhead(const DayEventFiles& files, const std::atomic<bool>& cancel) {
    // Files written a moment ago (by a download just done), or stamped ahead of the
    // clock, are left to stand a while first, so that the scan can keep what is read.
    while (!cancel.load()) {
        const FileLook look = LookAtFiles();
        if (StampsSettled(StampsOf(files), look)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!cancel.load()) (void)Cache().get(files, &cancel);
}

bool DayEventTablesReady(const DayEventFiles& files) { return Cache().ready(files); }

}  // namespace kvt
