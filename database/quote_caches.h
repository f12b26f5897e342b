#pragma once
// The program-wide quote caches: whole day snapshots kept in memory.
//
//   ForeignDayCache   the newest ".kv9" and ".kv3" day files (quotes of groups 3, 9)
//   OptionQuoteCache  the day's option quotes built from the options real-time files
//   LatestDayCache    the newest day file of groups 2, 3, 4, 5 and 9, with the
//                     yields of the bonds, for the portfolio window
//
// Threads: the update worker rebuilds the first two while windows look quotes up.
// Each loader builds a new cache aside and publishes it whole under a short lock;
// a reader takes the current snapshot and keeps it for as long as it uses it, so a
// quote and the date of the cache it came from always belong together.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "database/day_files.h"

namespace kvt {

inline constexpr std::size_t kForeignDayCacheCapacity = 10000;
inline constexpr std::size_t kOptionQuoteCacheCapacity = 1000;
inline constexpr std::size_t kLatestDayCacheCapacity = 12000;
inline constexpr std::size_t kBondYieldCapacity = 1000;

// One loaded cache of day quotes.
struct DayQuoteCache {
    std::vector<DayQuote> Entries;
    std::int32_t Date = 0;  // the day (number) the cache holds; 0 when none

    // The first entry of the number, null when absent.
    const DayQuote* find(std::int32_t number) const;
    // Appends unless the capacity is reached; false when full.
    bool add(const DayQuote& quote, std::size_t capacity);
    DayQuote* last() { return Entries.empty() ? nullptr : &Entries.back(); }

private:
    std::unordered_map<std::int32_t, std::uint32_t> index_;
};

// A quote of the newest day file of a security with its change against the previous close.
struct LatestQuote {
    std::int32_t Number = 0;
    double Close = 0;
    double ChangePercent = 0;
    double High = 0;
    double Low = 0;
    double Open = 0;
    std::int32_t Volume = 0;
};

struct BondYield {
    std::int32_t Number = 0;
    double Yield = 0;
};

struct LatestQuoteCache {
    std::vector<LatestQuote> Quotes;
    std::vector<BondYield> BondYields;

    const LatestQuote* find(std::int32_t number) const;
    const BondYield* findYield(std::int32_t number) const;
    void add(const LatestQuote& quote);
    void addYield(const BondYield& yield);

private:
    std::unordered_map<std::int32_t, std::uint32_t> quoteIndex_;
    std::unordered_map<std::int32_t, std::uint32_t> yieldIndex_;
};

// ---- ForeignDayCache ----

// Promotes the ".kv9n" files of the last five days over their ".kv9" files and
// rebuilds the cache from the newest ".kv9" file and the ".kv3" file of its day.
void LoadForeignDayCache();
std::shared_ptr<const DayQuoteCache> ForeignDayCacheSnapshot();
// The security's quote; Number 0 when absent.
DayQuote FindForeignDayQuote(std::int32_t number);

// ---- OptionQuoteCache ----

// Rebuilds the cache from the ".Maof_Kvi" and ".Dol_Kvi" real-time files of the day.
void LoadOptionsRtCache(int dayNumber);
std::shared_ptr<const DayQuoteCache> OptionQuoteCacheSnapshot();
// The option's quote; Number 0 when absent or when the cache is not of the day of
// CurrentDateTime.
DayQuote FindOptionQuote(std::int32_t number);
// Adds the entries of one options real-time file to the cache being built.
void ReadOptionsRtFile(const std::string& path, DayQuoteCache& cache);

// ---- LatestDayCache ----

void LoadLatestDayCache();
// Appends the quotes of the group's newest day file (today or up to 3 days back).
void LoadLatestDayFile(std::uint8_t group, LatestQuoteCache& cache);
std::shared_ptr<const LatestQuoteCache> LatestDayCacheSnapshot();
// Number 0 when absent.
LatestQuote FindLatestQuote(std::int32_t number);
// 0 when absent.
double FindLatestBondYield(std::int32_t number);

// The day each cache holds, read from its current snapshot where it is used.
struct QuoteCacheDate {
    std::shared_ptr<const DayQuoteCache> (*snapshot)();
    operator std::int32_t() const { return snapshot()->Date; }  // NOLINT: reads like the plain day number
};
inline constexpr QuoteCacheDate ForeignDayCacheDate{&ForeignDayCacheSnapshot};
inline constexpr QuoteCacheDate OptionQuoteCacheDate{&OptionQuoteCacheSnapshot};

}  // namespace kvt
