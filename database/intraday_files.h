#pragma once
// Intraday charts are drawn from two kinds of server files below the data folder:
//
//   "Database/IndayV/<yyyymmdd>.<number>"  tick file of one security for one day
//                                          (the "IndayV" source): a header record,
//                                          then one TickRecord per trade
//   "Database/RtV/<yyyymmdd>.<kind>"       real-time file of one kind for one day
//                                          (the "RtV" source): per security a block
//                                          header, then one RtRecord per minute
//
// LoadIntradayDay turns one day of either into bars of N minutes plus a summary bar
// of the day; BuildStrategySeries does the same for an options position whose value
// is the quantity-weighted sum of its legs. Of a real-time file only the wanted
// blocks are read, through the file's block index (rt_file_index.h). Every minute
// read from a file is checked to lie in 0..1439 before it is used.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/strategy_chart.h"
#include "platform/sys/date_time.h"

namespace kvt {

#pragma pack(push, 1)
// A trade of a tick file; the first record of the file is its header.
struct TickRecord {
    std::int32_t Minute;  // minute of the day 0..1439; the header: -1
    std::int32_t Price;   // price x 10000; the header: the file's size in bytes
    std::int32_t Volume;  // the header: previous close x 10000
};

// A minute of a real-time file; each security's block starts with a header.
struct RtRecord {
    std::int32_t Minute;  // minute of the day; a block header: -2
    std::int32_t High;    // prices x 10000
    std::int32_t Low;
    std::int32_t Open;
    std::int32_t Last;    // a block header: the security number
    std::int32_t Volume;  // a block header: previous close x 10000
};
#pragma pack(pop)

static_assert(sizeof(TickRecord) == 12);
static_assert(offsetof(TickRecord, Price) == 4);
static_assert(offsetof(TickRecord, Volume) == 8);
static_assert(sizeof(RtRecord) == 24);
static_assert(offsetof(RtRecord, High) == 4);
static_assert(offsetof(RtRecord, Low) == 8);
static_assert(offsetof(RtRecord, Open) == 12);
static_assert(offsetof(RtRecord, Last) == 16);
static_assert(offsetof(RtRecord, Volume) == 20);

inline constexpr std::int32_t kTickHeaderMinute = -1;
inline constexpr std::int32_t kRtBlockHeaderMinute = -2;
inline constexpr double kIntradayPriceScale = 10000.0;
inline constexpr int kMinutesPerDay = 1440;

// Source tags of intraday records (the sector-code field of a group-7 record).
inline constexpr std::string_view kTickSourceTag = "IndayV";
inline constexpr std::string_view kRtSourceTag = "RtV";

// Intraday source subtypes and the real-time file kinds that belong to them.
inline constexpr std::uint8_t kRtSharesSubtype = 100;        // ".Tas_Kvi"
inline constexpr std::uint8_t kRtIndexOptionsSubtype = 101;  // ".Maof_Kvi"
inline constexpr std::uint8_t kRtDollarOptionsSubtype = 102; // ".Dol_Kvi"
inline constexpr std::uint8_t kRtBondsSubtype = 105;         // ".Tab_Kvi"
inline constexpr std::uint8_t kRtForeignSubtype = 220;       // ".Hul_kvi1"
inline constexpr std::uint8_t kRt999Subtype = 99;            // ".999"

// The extension of a real-time file kind ("Tas_Kvi"); "" for another subtype.
std::string RtFileKind(std::uint8_t subtype);

// DataFolder + "Database/IndayV/<yyyymmdd>.<number>".
std::string TickFileName(TDateTime day, std::int32_t number);
// DataFolder + "Database/RtV/<yyyymmdd>.<kind>" ("" for a subtype without a kind).
std::string RtFileName(TDateTime day, std::uint8_t subtype);

// One day's intraday bars, oldest first, in slots 1..Count (slot 0 unused). A day
// has at most one bar per minute, so 1440 slots always suffice.
inline constexpr int kMaxIntradayDayBars = kMinutesPerDay;
struct IntradayDayBars {
    std::array<std::int32_t, kMaxIntradayDayBars + 1> Volume{};
    std::array<double, kMaxIntradayDayBars + 1> Date{};  // TDateTime of the bar's closing minute
    std::array<double, kMaxIntradayDayBars + 1> Open{};
    std::array<double, kMaxIntradayDayBars + 1> Close{};
    std::array<double, kMaxIntradayDayBars + 1> Low{};
    std::array<double, kMaxIntradayDayBars + 1> High{};
    double PreviousClose = 0;
    std::int32_t Count = 0;
};

// Loads the bars of barMinutes minutes (below 1 taken as 1) of the security's day
// from its source ("IndayV" or "RtV" in SectorCode; the RtV kind from Subtype).
// bars.Count and bars.PreviousClose are reset first (slots past Count keep whatever
// they held). Returns the summary bar of the day (Date = the day, first
// open, extremes, last close, volume 0); its Date is 0 when there is no data or the
// last data minute is more than 30 minutes before CurrentDateTime.
PriceBar LoadIntradayDay(const SecurityRecord& security, std::int32_t barMinutes, TDateTime day,
                         IntradayDayBars& bars);

// The bars of an options position (a copy of the options window's record) on a day:
// the quantity-weighted sum of the legs' minutes from 9:30, in bars of barMinutes.
// Returns the summary bar (Date 0 when no leg had data); bars.PreviousClose is the
// position's value at the previous close.
PriceBar BuildStrategySeries(StrategyChartRecord strategy, std::int32_t barMinutes, TDateTime day,
                             IntradayDayBars& bars);

// The leg (0-based) whose option number is number and that is not read yet; -1 when none.
int FindStrategyLeg(const StrategyChartRecord& strategy, std::int32_t number);
// Every leg (up to the clamped leg count) is marked read.
bool AllStrategyLegsRead(const StrategyChartRecord& strategy);
// The leg count taken into 0..20.
int StrategyLegCount(const StrategyChartRecord& strategy);

// Whether intraday charts are offered for the security.
bool HasIntradayData(const SecurityRecord& security);

// The intraday source subtype of an index: 105 for the bond indices, else 100.
std::uint8_t GetIndexIntradaySource(std::int32_t number);

}  // namespace kvt
