/*
 * Keeps three sets of quotes in memory, for foreign securities, options and the latest trading
 * day, and looks them up by security number. Each loader builds a fresh cache from files, without
 * holding a lock, and then publishes it in one swap, so readers see either the old set or the new
 * one. Lookups work on a snapshot and return a copy, or a default quote when the number is not
 * there. The loaders take their folder and date from the globals, which must be set first; until a
 * loader has run, its cache is empty.
 */
#include "database/quote_caches.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "database/dates.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// A published cache: swapped whole, read as a shared snapshot.
template <class T>
class Published {
public:
    // Starts with an empty object, so get() never returns null and callers need no check.
    Published() : value_(std::make_shared<const T>()) {}
    std::shared_ptr<const T> get() const {
        // The lock covers only the copy of the pointer. A reader's snapshot stays alive and
        // unchanged after a later set().
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(std::shared_ptr<const T> value) {
        if (!value) value = std::make_shared<const T>();
        std::lock_guard lock(mutex_);
        // The old cache ends up in the parameter, which is destroyed after the lock is released,
        // so freeing a large cache does not hold up readers.
        value_.swap(value);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_;
};

Published<DayQuoteCache>& ForeignCache() {
    static Published<DayQuoteCache> cache;
    return cache;
}
Published<DayQuoteCache>& OptionCache() {
    static Published<DayQuoteCache> cache;
    return cache;
}
Published<LatestQuoteCache>& LatestCache() {
    static Published<LatestQuoteCache> cache;
    return cache;
}

std::string DaysFolder() { return DataFolder + "Database/Days/"; }

// Appends the records of a day file whose header checks out, decoded with the group's scale.
void AppendDayFile(const std::string& path, std::uint8_t group, DayQuoteCache& cache) {
    const auto file = ReadDayFile(path);
    if (!file || !file->HeaderValid) return;
    // Stops at the first record that finds no room; the records added before it stay.
    for (const DayRecord& record : file->Records)
        if (!cache.add(DecodeDayRecord(record, group), kForeignDayCacheCapacity)) return;
}

}  // namespace

// ---- DayQuoteCache ----

const DayQuote* DayQuoteCache::find(std::int32_t number) const {
    const auto it = index_.find(number);
    // The index holds positions instead of pointers, because growing Entries may move its
    // elements.
    return it == index_.end() ? nullptr : &Entries[it->second];
}

bool DayQuoteCache::add(const DayQuote& quote, std::size_t capacity) {
    if (Entries.size() >= capacity) return false;
    // The size before the push is the position the entry is about to get. emplace does not replace
    // an existing number, so of two entries with the same number find() returns the first.
    index_.emplace(quote.Number, static_cast<std::uint32_t>(Entries.size()));
    Entries.push_back(quote);
    return true;
}

const LatestQuote* LatestQuoteCache::find(std::int32_t number) const {
    const auto it = quoteIndex_.find(number);
    return it == quoteIndex_.end() ? nullptr : &Quotes[it->second];
}

const BondYield* LatestQuoteCache::findYield(std::int32_t number) const {
    const auto it = yieldIndex_.find(number);
    return it == yieldIndex_.end() ? nullptr : &BondYields[it->second];
}

void LatestQuoteCache::add(const LatestQuote& quote) {
    quoteIndex_.emplace(quote.Number, static_cast<std::uint32_t>(Quotes.size()));
    Quotes.push_back(quote);
}

void LatestQuoteCache::addYield(const BondYield& yield) {
    yieldIndex_.emplace(yield.Number, static_cast<std::uint32_t>(BondYields.size()));
    BondYields.push_back(yield);
}

// ---- ForeignDayCache ----

void LoadForeignDayCache() {
    const TDateTime now = CurrentDateTime.load();
    const int today = DatePart(now);
    // The server may deliver the US day file under ".kv9n" while the old one is still
    // being read; the new one replaces it by rename, so a failed step loses nothing.
    for (int back = 0; back <= 4; ++back) {
        const std::string base = DaysFolder() + DateToYmd(today - back) + ".kv9";
        if (FileExists(base + "n")) RenameFile(base + "n", base);
    }

    auto cache = std::make_shared<DayQuoteCache>();
    // Looks for the newest group 9 file of today and the three days before that is larger than a
    // single record. When none is, day stays at today - 3.
    int day = today;
    for (int back = 0; back <= 3; ++back) {
        day = today - back;
        if (DayFileSize(DayFileName(day, 9)) > static_cast<std::int64_t>(sizeof(DayRecord))) break;
    }
    cache->Date = day;
    AppendDayFile(DayFileName(day, 9), 9, *cache);

    // The group 3 file of the same day is preferred, so that both groups show one date;
    // yesterday's is the only substitute. Group 9 was added first and wins if a number occurs in
    // both.
    if (DayFileSize(DayFileName(cache->Date, 3)) > static_cast<std::int64_t>(sizeof(DayRecord))) {
        AppendDayFile(DayFileName(cache->Date, 3), 3, *cache);
    } else if (DayFileSize(DayFileName(today - 1, 3)) > static_cast<std::int64_t>(sizeof(DayRecord))) {
        // The cache has a single date, which here follows the group 3 file even when the group 9
        // records come from another day.
        cache->Date = today - 1;
        AppendDayFile(DayFileName(today - 1, 3), 3, *cache);
    }
    ForeignCache().set(std::move(cache));
}

std::shared_ptr<const DayQuoteCache> ForeignDayCacheSnapshot() { return ForeignCache().get(); }

DayQuote FindForeignDayQuote(std::int32_t number) {
    const auto cache = ForeignDayCacheSnapshot();
    const DayQuote* quote = cache->find(number);
    return quote ? *quote : DayQuote{};
}

// ---- OptionQuoteCache ----

void ReadOptionsRtFile(const std::string& path, DayQuoteCache& cache) {
    // The file is a run of blocks: a header record names the option, and the minute records after
    // it are folded into one day quote.
    const auto records = ReadRecords<RtRecord>(path);
    DayQuote* current = nullptr;
    bool first = false;
    for (const RtRecord& r : records) {
        if (r.Minute == kRtBlockHeaderMinute) {
            // Dropped before the next add, which may move the entries this pointer refers to. It
            // also makes the records of a block without a valid number be passed over.
            current = nullptr;
            if (r.Last > 0) {
                DayQuote entry;
                // A header reuses the price fields: Last carries the security number and Volume
                // the previous close in scaled units.
                entry.Number = r.Last;
                entry.PreviousClose = r.Volume / kIntradayPriceScale;
                if (cache.add(entry, kOptionQuoteCacheCapacity)) current = cache.last();
                first = true;
            }
            continue;
        }
        // Records before the first block, of a block that found no room, and with a
        // minute no day has, belong to nothing.
        if (!current || r.Minute <= 0 || r.Minute >= kMinutesPerDay) continue;
        const double last = r.Last / kIntradayPriceScale;
        const double low = r.Low / kIntradayPriceScale;
        const double high = r.High / kIntradayPriceScale;
        // Overwritten by each record, so the last one in the block gives the close, while the open
        // comes from the first accepted one.
        current->Close = last;
        if (first) current->Open = r.Open / kIntradayPriceScale;
        // A low or high of 0 in the entry means none so far, so the first positive price is taken
        // as it is.
        if (low > 0 && (current->Low == 0 || low < current->Low)) current->Low = low;
        if (high > 0 && (current->High == 0 || high > current->High)) current->High = high;
        // Negative volumes count as 0, and the sum is made in 64 bits and capped: 2,147,483,000
        // plus 1,000 is stored as 2,147,483,647.
        const std::int64_t volume = static_cast<std::int64_t>(current->Volume) + std::max(r.Volume, 0);
        current->Volume = static_cast<std::int32_t>(std::min<std::int64_t>(volume, INT32_MAX));
        first = false;
    }
}

void LoadOptionsRtCache(int dayNumber) {
    auto cache = std::make_shared<DayQuoteCache>();
    // Both files go into one cache and share its capacity, the index options first.
    for (const std::uint8_t subtype : {kRtIndexOptionsSubtype, kRtDollarOptionsSubtype}) {
        const std::string path = RtFileName(dayNumber, subtype);
        if (FileSize(path) > 11) ReadOptionsRtFile(path, *cache);
    }
    if (!cache->Entries.empty()) cache->Date = dayNumber;
    // Published even when nothing was read, so the options of an earlier load do not linger.
    OptionCache().set(std::move(cache));
}

std::shared_ptr<const DayQuoteCache> OptionQuoteCacheSnapshot() { return OptionCache().get(); }

DayQuote FindOptionQuote(std::int32_t number) {
    const auto cache = OptionQuoteCacheSnapshot();
    // After midnight the cache still holds yesterday's options until it is rebuilt.
    if (cache->Date != DatePart(CurrentDateTime.load())) return {};
    const DayQuote* quote = cache->find(number);
    return quote ? *quote : DayQuote{};
}

// ---- LatestDayCache ----

void LoadLatestDayFile(std::uint8_t group, LatestQuoteCache& cache) {
    const int today = DatePart(CurrentDateTime.load());
    std::string path;
    // Each group picks its own newest file, so the finished cache can mix days. If no file is
    // large enough, path is left at the oldest candidate and the header check below decides.
    for (int back = 0; back <= 3; ++back) {
        path = DayFileName(today - back, group);
        if (DayFileSize(path) >= 33) break;
    }
    const auto file = ReadDayFile(path);
    if (!file || !file->HeaderValid) return;
    for (const DayRecord& record : file->Records) {
        if (cache.Quotes.size() >= kLatestDayCacheCapacity) return;
        const DayQuote q = DecodeDayRecord(record, group);
        // The percent change divides by the previous close, so a record without one is left out
        // altogether, its bond yield included.
        if (q.PreviousClose == 0) continue;
        LatestQuote latest;
        latest.Number = q.Number;
        latest.Close = q.Close;
        // A close of 205 after 200 gives 2.5.
        latest.ChangePercent = (q.Close - q.PreviousClose) / q.PreviousClose * 100.0;
        latest.High = q.High;
        latest.Low = q.Low;
        latest.Open = q.Open;
        latest.Volume = q.Volume;
        cache.add(latest);
        // For group 5 the last field holds the yield in hundredths: 325 becomes 3.25.
        if (group == 5 && cache.BondYields.size() < kBondYieldCapacity)
            cache.addYield({q.Number, q.LastField / 100.0});
    }
}

void LoadLatestDayCache() {
    auto cache = std::make_shared<LatestQuoteCache>();
    // The groups share one capacity in this order, so when it runs out the later ones lose
    // records.
    for (const std::uint8_t group : {2, 3, 4, 5, 9}) LoadLatestDayFile(group, *cache);
    LatestCache().set(std::move(cache));
}

std::shared_ptr<const LatestQuoteCache> LatestDayCacheSnapshot() { return LatestCache().get(); }

LatestQuote FindLatestQuote(std::int32_t number) {
    const auto cache = LatestDayCacheSnapshot();
    const LatestQuote* quote = cache->find(number);
    return quote ? *quote : LatestQuote{};
}

double FindLatestBondYield(std::int32_t number) {
    const auto cache = LatestDayCacheSnapshot();
    const BondYield* yield = cache->findYield(number);
    // A result of 0 can mean an unknown number as well as a yield of 0.
    return yield ? yield->Yield : 0.0;
}

}  // namespace kvt
