#pragma once
// The rules of a chart window's periodic and real-time refresh, apart from the
// window: merging the day's quote into the last bar (and when an interval starts a
// new bar), which file today's intraday fetch asks for, when a real-time price may
// land in the last bar, and the security's news file. The chart window and the
// tests share them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/day_quotes.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/rt_download_times.h"
#include "platform/sys/date_time.h"

namespace kvt {

class TStockGraph;

// The last bar of a chart series as the merge reads and writes it.
struct MergeBar {
    TDateTime Date = 0;
    double Open = 0;
    double High = 0;
    double Low = 0;
    double Close = 0;
    std::int64_t Volume = 0;
};

struct MergeContext {
    std::string Period;  // "DAYS", "WEEKS", "MONTHS", "QUATERS", "YEARS"
    std::uint8_t Group = 0;
    std::uint8_t Subtype = 0;
    std::uint8_t WeekStart = 5;  // the series' week start
    bool Building = false;
};

struct MergeOutcome {
    bool Applied = false;  // the chart is updated and repainted
    bool NewBar = false;   // an empty bar was appended before last was filled
};

// Whether a quote of day q starts a new bar on a chart whose series ends on day
// end ("DAYS" always; weeks by the group's trading week; months and quarters by the
// calendar; years never). newPeriod: the bar's open is taken from the quote.
bool StartsNewBar(const MergeContext& c, TDateTime q, TDateTime end, bool& newPeriod);

// Merges the day quote q into last (the series' last bar). A quote of a day before
// the last bar's changes nothing; an unchanged quote outside a build repaints
// nothing. When a new bar starts, last is emptied first and lastDayVolume set to 0,
// so the bar starts with its first day's volume; later quotes of the same day
// replace that day's contribution to a multi-day bar. The bar is dated q's day.
// A price q lacks (0) leaves the bar's; whatever q lacks, the bar's low and high
// hold its open and its close.
MergeOutcome MergeDayQuote(const MergeContext& c, PriceBar q, MergeBar& last, std::int64_t& lastDayVolume);

// The merge's context for a chart of the security in the interval.
MergeContext ChartMergeContext(const SecurityRecord& security, const std::string& period, bool building);

// Today's quote as a daily, weekly or monthly chart merges it: GetDayQuote for now
// with the intraday data, an option's volume left out, and the indices the ticker
// shows at the ticker's value.
DayQuoteBar ChartDayQuote(const SecurityRecord& security, TDateTime now);

// MergeDayQuote on the series' last bar, a new bar appended when one starts. A
// series shown in percent (percent) goes back to prices for the merge (the bar is
// read in the quote's unit) and returns to percent after it.
MergeOutcome MergeDayQuoteIntoSeries(TStockGraph& series, const MergeContext& c, const PriceBar& q,
                                     std::int64_t& lastDayVolume, bool percent);

// The real-time price moved into a bar: for the numbers 576017, 739037 and 759019
// on an intraday chart the quote's price is in hundredths.
double RealTimeBarPrice(std::int32_t number, double price, bool intraday);

// Whether a real-time quote of quoteTime may land in a last bar dated lastBar: only
// a quote of the last bar's day, and on an intraday chart not before the bar.
bool RealTimeQuoteLands(TDateTime lastBar, TDateTime quoteTime, bool intraday);

// Today's fetch of an intraday chart's file: the server name, the area and the
// folder it is unpacked into, and the snapshot kind whose throttle applies.
struct IndayFetch {
    std::string ServerName;
    std::string UnzipFolder;  // full name, below DataFolder
    bool FromDatabaseArea = false;
    std::optional<RtSnapshotKind> Kind;  // a snapshot: fetched again after RtRequestInterval
};
// nullopt for a security without a fetch.
std::optional<IndayFetch> PlanIndayFetch(const SecurityRecord& security, TDateTime now);

// ---- news ----
struct NewsItem {
    std::int32_t Id = 0;
    TDateTime Date = 0;
    std::string Headline;
};
// DataFolder + "Database/DataNews/" + (the number for groups 2, 5 and 6, else the
// symbol, made a safe file name) + ".kvt".
std::string NewsFileName(const SecurityRecord& security);
// The items of the file's rows as the real-time window reads them (at most
// kNewsRowLimit, each line within kNewsLineBytes); a row whose id is not a whole
// number or whose date does not read is skipped. A missing file gives none.
std::vector<NewsItem> ReadNewsFile(const std::string& fileName);
// The longest headline an item keeps.
inline constexpr std::size_t kNewsHeadlineCharacters = 255;
// ReadNewsFile read once for each state of the file: the same list while the file
// keeps its size, time and inode (a download replaces it, so a new one is read
// again); null when the file is missing. Redraws and clicks take it from here.
std::shared_ptr<const std::vector<NewsItem>> NewsFileItems(const std::string& fileName);
// The date of the item nearest the whole day of date (the first of equally near
// ones) when it is less than 5 days away and the interval is not "MONTHS"; else 0.
TDateTime NearestNewsDate(const std::vector<NewsItem>& items, TDateTime date, const std::string& period);

}  // namespace kvt
