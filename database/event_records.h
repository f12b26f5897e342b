#pragma once
// The records of the server-made event files: the daily set under "Database/Blist/"
// (one file per trading day, and for the first three kinds per security group),
// the intraday set of the same folder, and the two undated tables under
// "Database/". The scanner reads them whole into its tables; the chart, the stock
// report and the comparison window read one security's record at a time through
// the single-security readers at the end of this header.
//
// Every file is a headerless array of these packed little-endian records; a tail
// shorter than one record is not a record. Reserved stretches are written as zeros
// and never read. Every record starts with the security number, except FundRecord,
// whose key is its second field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/date_time.h"
#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
// "<date>.t<g>": events, trends and indicator states of one security. Event slot i
// (0-7 here) is (EventLetters[i], ChartLetters[i], EventCodes[i]); code 0 marks an
// empty slot. The state arrays of two or three parameter sets hold, per set, the
// daily, weekly and monthly value.
struct DayEventRecord {
    std::int32_t Number;
    double LastPrice;
    std::uint8_t TrendMonthly;  // 0 none, 1 up, 2 down
    std::uint8_t TrendWeekly;
    std::uint8_t TrendDaily;
    char EventLetters[8];      // B S U D N C K
    char ChartLetters[8];      // 'D', 'W', 'M'
    std::int32_t EventCodes[8];
    double YearHigh;
    double AllTimeHigh;
    std::int32_t AvgVolume3M;
    std::int32_t AvgVolume6M;
    std::int32_t AvgVolume12M;
    std::uint8_t MaStates[12];        // four sets; 1 above the average, 0 below
    std::uint8_t RsiStates[6];        // two sets; 1-100, 0 = none
    std::int8_t BollingerStates[6];   // two sets; 0 inside, +n percent above, -n percent below
    std::uint8_t MacdStates[6];       // two sets; 21, 20, 11, 10
    std::uint8_t DmiStates[3];        // 20-22 plus above minus, 10-12 minus above plus
    std::uint8_t ForceStates[9];      // three sets; 1 above zero, 0 below
    std::uint8_t StochasticStates[6];  // two sets; 1 %K above 80, 2 below 20
    std::uint8_t CciStates[6];        // two sets; 0-4
    std::uint8_t DayChangeWhole;
    std::uint8_t DayChangeHundredths;
    std::uint8_t DayChangeSign;  // 2: negative
    std::uint8_t Reserved148;
    // Candle states: daily in bits 0-3 and weekly in bits 4-7 of the first byte,
    // monthly in bits 0-3 of the second. In a state, 8 marks a green candle, the
    // bits of 6 the place against the Bollinger bands (2 above, 4 below), 1 a long
    // shadow.
    std::uint8_t CandleStates[2];
};

// "<date>.s<g>": bar values, statistics and strength figures of one security, one
// record beside each event record of the same group.
struct DayStatsRecord {
    std::int32_t Number;
    double Close;
    double LowMonthly;
    double HighMonthly;
    double OpenMonthly;
    double LowWeekly;
    double HighWeekly;
    double OpenWeekly;
    double LowDaily;
    double HighDaily;
    double OpenDaily;
    std::uint8_t Reserved84[3];
    std::uint8_t SequenceDirMonthly;  // 1 up, 2 down
    std::uint8_t SequenceDirWeekly;
    std::uint8_t SequenceDirDaily;
    std::uint8_t Reserved90[3];
    std::uint8_t ShortTermCandidate[3];  // daily, weekly, monthly; non-zero = candidate
    std::uint8_t Ichimoku1States[3];     // monthly, weekly, daily
    std::uint8_t Ichimoku2States[3];     // monthly, weekly, daily
    double Atr[6];                       // first parameter D, W, M; second parameter D, W, M
    std::uint8_t AdxValues[3];           // daily, weekly, monthly
    std::uint8_t Reserved153[3];
    std::uint8_t StochRsiStates[6];  // two parameter sets x (D, W, M); 0 = none
    double Support;                  // nearest support (0 = none)
    double Resistance;               // nearest resistance (0 = none)
    double StdDev1M;
    double StdDev3M;
    double StdDev1Y;
    std::uint8_t Reserved202[24];
    std::int32_t StrengthMonthly;  // 0-100
    std::int32_t StrengthWeekly;
    std::int32_t StrengthDaily;
    std::int32_t SequenceStrengthMonthly;  // 1 weak, 2 medium, 3 strong
    std::int32_t SequenceStrengthWeekly;
    std::int32_t SequenceStrengthDaily;
    std::uint8_t TradeStatus[3];  // monthly, weekly, daily
    std::uint8_t MfiValues[3];    // daily, weekly, monthly
};

// "<date>.ar<g>": buy/sell areas of three terms and the previous bar of each period.
// A price lies in an area when low <= price <= high.
struct BuySellAreaRecord {
    std::int32_t Number;
    std::uint8_t AreaTrendMonthly;  // 0 no trend, 1 buy area, 2 sell area
    std::uint8_t AreaTrendWeekly;
    std::uint8_t AreaTrendDaily;
    double Price;
    double AreaLowMonthly;
    double AreaHighMonthly;
    double AreaLowWeekly;
    double AreaHighWeekly;
    double AreaLowDaily;
    double AreaHighDaily;
    double PrevLowMonthly;
    double PrevHighMonthly;
    double PrevOpenMonthly;
    double PrevCloseMonthly;
    double PrevLowWeekly;
    double PrevHighWeekly;
    double PrevOpenWeekly;
    double PrevCloseWeekly;
    double PrevLowDaily;
    double PrevHighDaily;
    double PrevOpenDaily;
    double PrevCloseDaily;
};

// "<date>.ec": fundamentals of a Tel Aviv company (money in thousands of shekels).
struct FundamentalsRecord {
    std::int32_t Number;
    std::uint8_t Reserved4[12];
    std::int32_t MarketCap;
    std::int32_t Equity;
    std::uint8_t Reserved24[28];
    double PriceToBook;
    double EquityToBalance;
    double PriceToEarnings;
    std::int32_t Dividend1Y;  // dividends in the last year (count)
    std::int32_t Dividend5Y;
    std::int32_t DaysSinceDividend;
    std::uint8_t Reserved88[16];
};

// "<date>.int": fundamentals of a foreign-list company (market value in thousands
// of dollars; margins and growths as fractions).
struct ForeignFundamentalsRecord {
    std::int32_t Number;
    std::uint8_t Reserved4[9];
    std::int32_t MarketCap;
    float DividendRatio;
    float CurrentRatio;
    float GrossMargin;
    float OperatingMargin;
    float ProfitMargin;
    float PriceToSales;
    float PriceToEarnings;
    float RevenueGrowthYear;
    float Eps;
    float DividendPerShare;
    float RevenueGrowthQuarter;
    std::uint8_t Reserved61[40];
};

// "<date>.bd": bond data.
struct BondRecord {
    std::int32_t Number;
    std::uint8_t TaxRate;  // percent
    double NextInterestDate;
    double LastPrincipalDate;
    ShortStr<20> RedemptionType;
    ShortStr<20> Linkage;
    double Coupon;
    double GrossYield;
    double NetYield;
    double TimeToRedemption;
    double GrossYieldFactor;
    double NetYieldFactor;
    double Duration;
    std::int32_t CouponFrequency;  // payments a year: 1, 2 or 4
    ShortStr<20> MaalotRating;
    ShortStr<20> MidroogRating;
    double GovernmentSpread;
    std::uint8_t Reserved173[114];
};

// "Database/FundsFull.kvt": one fund; the key is Number, the second field.
struct FundRecord {
    std::int32_t TypeCode;  // the fund's entry in the group-6 type table
    std::int32_t Number;
    double SellPrice;
    double BuyPrice;
    std::uint8_t Reserved24[8];
    double PriceChange;
    std::uint8_t UnlinkedPercent;
    std::uint8_t ConvertiblePercent;
    std::uint8_t SharesPercent;
    std::uint8_t ForexPercent;
    std::uint8_t IndexLinkedPercent;
    double Assets;
    double ManagementFee;
    double BuyFee;
    double AddFee;
    double Return3M;
    double Return6M;
    double Return12M;
    double Return36M;
    std::uint8_t Reserved109[8];
    double StdDev;
    double BetaYear;
    std::uint8_t Reserved133[8];
    double Sharpe1Y;
    double Sharpe3Y;
    std::uint8_t Reserved157[8];
    char ForexExposure;           // '0', 'A'-'F'
    std::uint8_t SharesExposure;  // 0-6
    ShortStr<20> ManagerName;
};

// "Database/TsoaTable2017.kvt": returns in percent, betas, deviation and turnover.
// The Tel Aviv securities come first; numbers of 90,000,000 and above begin at or
// after record 3500.
struct ReturnsRecord {
    std::int32_t Number;
    double Return1D;
    double Return1W;
    double Return2W;
    double Return1M;
    double Return3M;
    double Return6M;
    double Return1Y;
    double Return2Y;
    double Return5Y;
    double Beta1M;
    double ReturnThisMonth;
    double StdDev1Y;
    double ReturnThisYear;
    double Beta1Y;
    double ReturnLastMonth;
    double ReturnYearToMonthEnd;
    double Return1YToMonthEnd;
    double Return2YToMonthEnd;
    double Return3YToMonthEnd;
    std::uint8_t Reserved156[64];
    std::int32_t Volume1Y;
    std::uint8_t Reserved224[4];
};

// "<date>.sc0" to ".sc4": intraday events and indicator states of one security and
// bar length. SlotValues[k][i] is the k-th number (0-3) of event slot i (0-7).
struct IntradayEventRecord {
    std::int32_t Number;
    std::uint8_t Reserved4[4];
    std::uint8_t BarMinutes;
    std::uint8_t Group;
    std::uint8_t Subtype;
    double LastPrice;
    double LastBarChange;  // percent
    std::int32_t RsiValues[2];          // 14 and 26 bars
    std::int32_t StochasticValues[2];   // 5,3 and 14,3
    std::uint8_t MaStates[8];           // 5, 10, 13, 20, 26, 40, 50, 100 bars: 1 above, 2 below
    std::uint8_t Reserved51[4];
    std::uint8_t BollingerStates[4];    // 10,1; 10,2; 20,2; 20,1
    std::uint8_t MacdStates[2];         // 8/17/9 and 12/26/9: 1 above the signal, 2 below
    std::uint8_t ForceStates[3];        // 5, 13, 26 bars: 1 above zero, 2 below
    std::uint8_t CciStates[3];          // 5, 14, 26 bars
    char EventLetters[8];               // 'U' rising, 'D' falling
    std::int32_t EventCodes[8];
    double SlotValues[4][8];
};
#pragma pack(pop)

static_assert(sizeof(DayEventRecord) == 151);
static_assert(offsetof(DayEventRecord, LastPrice) == 4);
static_assert(offsetof(DayEventRecord, TrendMonthly) == 12);
static_assert(offsetof(DayEventRecord, TrendDaily) == 14);
static_assert(offsetof(DayEventRecord, EventLetters) == 15);
static_assert(offsetof(DayEventRecord, ChartLetters) == 23);
static_assert(offsetof(DayEventRecord, EventCodes) == 31);
static_assert(offsetof(DayEventRecord, YearHigh) == 63);
static_assert(offsetof(DayEventRecord, AllTimeHigh) == 71);
static_assert(offsetof(DayEventRecord, AvgVolume3M) == 79);
static_assert(offsetof(DayEventRecord, AvgVolume12M) == 87);
static_assert(offsetof(DayEventRecord, MaStates) == 91);
static_assert(offsetof(DayEventRecord, RsiStates) == 103);
static_assert(offsetof(DayEventRecord, BollingerStates) == 109);
static_assert(offsetof(DayEventRecord, MacdStates) == 115);
static_assert(offsetof(DayEventRecord, DmiStates) == 121);
static_assert(offsetof(DayEventRecord, ForceStates) == 124);
static_assert(offsetof(DayEventRecord, StochasticStates) == 133);
static_assert(offsetof(DayEventRecord, CciStates) == 139);
static_assert(offsetof(DayEventRecord, DayChangeWhole) == 145);
static_assert(offsetof(DayEventRecord, DayChangeSign) == 147);
static_assert(offsetof(DayEventRecord, CandleStates) == 149);

static_assert(sizeof(DayStatsRecord) == 256);
static_assert(offsetof(DayStatsRecord, Close) == 4);
static_assert(offsetof(DayStatsRecord, LowMonthly) == 12);
static_assert(offsetof(DayStatsRecord, OpenMonthly) == 28);
static_assert(offsetof(DayStatsRecord, LowWeekly) == 36);
static_assert(offsetof(DayStatsRecord, OpenWeekly) == 52);
static_assert(offsetof(DayStatsRecord, LowDaily) == 60);
static_assert(offsetof(DayStatsRecord, OpenDaily) == 76);
static_assert(offsetof(DayStatsRecord, SequenceDirMonthly) == 87);
static_assert(offsetof(DayStatsRecord, SequenceDirDaily) == 89);
static_assert(offsetof(DayStatsRecord, ShortTermCandidate) == 93);
static_assert(offsetof(DayStatsRecord, Ichimoku1States) == 96);
static_assert(offsetof(DayStatsRecord, Ichimoku2States) == 99);
static_assert(offsetof(DayStatsRecord, Atr) == 102);
static_assert(offsetof(DayStatsRecord, AdxValues) == 150);
static_assert(offsetof(DayStatsRecord, StochRsiStates) == 156);
static_assert(offsetof(DayStatsRecord, Support) == 162);
static_assert(offsetof(DayStatsRecord, Resistance) == 170);
static_assert(offsetof(DayStatsRecord, StdDev1M) == 178);
static_assert(offsetof(DayStatsRecord, StdDev3M) == 186);
static_assert(offsetof(DayStatsRecord, StdDev1Y) == 194);
static_assert(offsetof(DayStatsRecord, StrengthMonthly) == 226);
static_assert(offsetof(DayStatsRecord, StrengthDaily) == 234);
static_assert(offsetof(DayStatsRecord, SequenceStrengthMonthly) == 238);
static_assert(offsetof(DayStatsRecord, SequenceStrengthDaily) == 246);
static_assert(offsetof(DayStatsRecord, TradeStatus) == 250);
static_assert(offsetof(DayStatsRecord, MfiValues) == 253);

static_assert(sizeof(BuySellAreaRecord) == 159);
static_assert(offsetof(BuySellAreaRecord, AreaTrendMonthly) == 4);
static_assert(offsetof(BuySellAreaRecord, AreaTrendDaily) == 6);
static_assert(offsetof(BuySellAreaRecord, Price) == 7);
static_assert(offsetof(BuySellAreaRecord, AreaLowMonthly) == 15);
static_assert(offsetof(BuySellAreaRecord, AreaHighMonthly) == 23);
static_assert(offsetof(BuySellAreaRecord, AreaLowWeekly) == 31);
static_assert(offsetof(BuySellAreaRecord, AreaHighDaily) == 55);
static_assert(offsetof(BuySellAreaRecord, PrevLowMonthly) == 63);
static_assert(offsetof(BuySellAreaRecord, PrevCloseMonthly) == 87);
static_assert(offsetof(BuySellAreaRecord, PrevLowWeekly) == 95);
static_assert(offsetof(BuySellAreaRecord, PrevCloseWeekly) == 119);
static_assert(offsetof(BuySellAreaRecord, PrevLowDaily) == 127);
static_assert(offsetof(BuySellAreaRecord, PrevCloseDaily) == 151);

static_assert(sizeof(FundamentalsRecord) == 104);
static_assert(offsetof(FundamentalsRecord, MarketCap) == 16);
static_assert(offsetof(FundamentalsRecord, Equity) == 20);
static_assert(offsetof(FundamentalsRecord, PriceToBook) == 52);
static_assert(offsetof(FundamentalsRecord, EquityToBalance) == 60);
static_assert(offsetof(FundamentalsRecord, PriceToEarnings) == 68);
static_assert(offsetof(FundamentalsRecord, Dividend1Y) == 76);
static_assert(offsetof(FundamentalsRecord, Dividend5Y) == 80);
static_assert(offsetof(FundamentalsRecord, DaysSinceDividend) == 84);

static_assert(sizeof(ForeignFundamentalsRecord) == 101);
static_assert(offsetof(ForeignFundamentalsRecord, MarketCap) == 13);
static_assert(offsetof(ForeignFundamentalsRecord, DividendRatio) == 17);
static_assert(offsetof(ForeignFundamentalsRecord, CurrentRatio) == 21);
static_assert(offsetof(ForeignFundamentalsRecord, GrossMargin) == 25);
static_assert(offsetof(ForeignFundamentalsRecord, OperatingMargin) == 29);
static_assert(offsetof(ForeignFundamentalsRecord, ProfitMargin) == 33);
static_assert(offsetof(ForeignFundamentalsRecord, PriceToSales) == 37);
static_assert(offsetof(ForeignFundamentalsRecord, PriceToEarnings) == 41);
static_assert(offsetof(ForeignFundamentalsRecord, RevenueGrowthYear) == 45);
static_assert(offsetof(ForeignFundamentalsRecord, Eps) == 49);
static_assert(offsetof(ForeignFundamentalsRecord, DividendPerShare) == 53);
static_assert(offsetof(ForeignFundamentalsRecord, RevenueGrowthQuarter) == 57);

static_assert(sizeof(BondRecord) == 287);
static_assert(offsetof(BondRecord, TaxRate) == 4);
static_assert(offsetof(BondRecord, NextInterestDate) == 5);
static_assert(offsetof(BondRecord, LastPrincipalDate) == 13);
static_assert(offsetof(BondRecord, RedemptionType) == 21);
static_assert(offsetof(BondRecord, Linkage) == 42);
static_assert(offsetof(BondRecord, Coupon) == 63);
static_assert(offsetof(BondRecord, GrossYield) == 71);
static_assert(offsetof(BondRecord, NetYield) == 79);
static_assert(offsetof(BondRecord, TimeToRedemption) == 87);
static_assert(offsetof(BondRecord, GrossYieldFactor) == 95);
static_assert(offsetof(BondRecord, NetYieldFactor) == 103);
static_assert(offsetof(BondRecord, Duration) == 111);
static_assert(offsetof(BondRecord, CouponFrequency) == 119);
static_assert(offsetof(BondRecord, MaalotRating) == 123);
static_assert(offsetof(BondRecord, MidroogRating) == 144);
static_assert(offsetof(BondRecord, GovernmentSpread) == 165);

static_assert(sizeof(FundRecord) == 188);
static_assert(offsetof(FundRecord, Number) == 4);
static_assert(offsetof(FundRecord, SellPrice) == 8);
static_assert(offsetof(FundRecord, BuyPrice) == 16);
static_assert(offsetof(FundRecord, PriceChange) == 32);
static_assert(offsetof(FundRecord, UnlinkedPercent) == 40);
static_assert(offsetof(FundRecord, IndexLinkedPercent) == 44);
static_assert(offsetof(FundRecord, Assets) == 45);
static_assert(offsetof(FundRecord, ManagementFee) == 53);
static_assert(offsetof(FundRecord, BuyFee) == 61);
static_assert(offsetof(FundRecord, AddFee) == 69);
static_assert(offsetof(FundRecord, Return3M) == 77);
static_assert(offsetof(FundRecord, Return36M) == 101);
static_assert(offsetof(FundRecord, StdDev) == 117);
static_assert(offsetof(FundRecord, BetaYear) == 125);
static_assert(offsetof(FundRecord, Sharpe1Y) == 141);
static_assert(offsetof(FundRecord, Sharpe3Y) == 149);
static_assert(offsetof(FundRecord, ForexExposure) == 165);
static_assert(offsetof(FundRecord, SharesExposure) == 166);
static_assert(offsetof(FundRecord, ManagerName) == 167);

static_assert(sizeof(ReturnsRecord) == 228);
static_assert(offsetof(ReturnsRecord, Return1D) == 4);
static_assert(offsetof(ReturnsRecord, Return2W) == 20);
static_assert(offsetof(ReturnsRecord, Return1M) == 28);
static_assert(offsetof(ReturnsRecord, Return5Y) == 68);
static_assert(offsetof(ReturnsRecord, Beta1M) == 76);
static_assert(offsetof(ReturnsRecord, ReturnThisMonth) == 84);
static_assert(offsetof(ReturnsRecord, StdDev1Y) == 92);
static_assert(offsetof(ReturnsRecord, ReturnThisYear) == 100);
static_assert(offsetof(ReturnsRecord, Beta1Y) == 108);
static_assert(offsetof(ReturnsRecord, ReturnLastMonth) == 116);
static_assert(offsetof(ReturnsRecord, ReturnYearToMonthEnd) == 124);
static_assert(offsetof(ReturnsRecord, Return3YToMonthEnd) == 148);
static_assert(offsetof(ReturnsRecord, Volume1Y) == 220);

static_assert(sizeof(IntradayEventRecord) == 363);
static_assert(offsetof(IntradayEventRecord, BarMinutes) == 8);
static_assert(offsetof(IntradayEventRecord, Group) == 9);
static_assert(offsetof(IntradayEventRecord, Subtype) == 10);
static_assert(offsetof(IntradayEventRecord, LastPrice) == 11);
static_assert(offsetof(IntradayEventRecord, LastBarChange) == 19);
static_assert(offsetof(IntradayEventRecord, RsiValues) == 27);
static_assert(offsetof(IntradayEventRecord, StochasticValues) == 35);
static_assert(offsetof(IntradayEventRecord, MaStates) == 43);
static_assert(offsetof(IntradayEventRecord, BollingerStates) == 55);
static_assert(offsetof(IntradayEventRecord, MacdStates) == 59);
static_assert(offsetof(IntradayEventRecord, ForceStates) == 61);
static_assert(offsetof(IntradayEventRecord, CciStates) == 64);
static_assert(offsetof(IntradayEventRecord, EventLetters) == 67);
static_assert(offsetof(IntradayEventRecord, EventCodes) == 75);
static_assert(offsetof(IntradayEventRecord, SlotValues) == 107);

// The day's change in percent: whole + hundredths / 100, negative when the sign byte
// is 2.
double DayChangePercent(const DayEventRecord& record);

// The security number a record is keyed by.
template <class R>
std::int32_t RecordNumber(const R& record) {
    const std::int32_t number = record.Number;  // a packed field is copied, never bound
    return number;
}

// ---- File names ----

// The data-folder relative folder of the event files and the undated tables.
inline constexpr const char* kEventFileFolder = "Database/Blist/";
inline constexpr const char* kFundsFile = "Database/FundsFull.kvt";
inline constexpr const char* kReturnsFile = "Database/TsoaTable2017.kvt";
// Records of the returns table before the first of the foreign list (0-based).
inline constexpr std::int64_t kFirstForeignReturnsRecord = 3500;

// "Database/Blist/<yyyymmdd>.<extension>" ("t3", "s3", "ar3", "ec", "int", "bd", "sc0").
std::string EventFileRelativePath(TDateTime day, std::string_view extension);
// DataFolder + EventFileRelativePath.
std::string EventFileName(TDateTime day, std::string_view extension);
// DataFolder + "Database/Blist/<yyyymmdd>.s<group>".
std::string DayStatsFileName(TDateTime day, std::uint8_t group);

// ---- Single-security readers ----
//
// Each opens its file, reads records from the start until one carries the number,
// and closes it; a missing file or number gives false (or a record whose key is 0).

// The record of the security in the group's statistics file of the day.
bool FindDayStats(TDateTime day, std::uint8_t group, std::int32_t number, DayStatsRecord& record);
bool FindDayEvent(TDateTime day, std::uint8_t group, std::int32_t number, DayEventRecord& record);
bool FindDayBuySellArea(TDateTime day, std::uint8_t group, std::int32_t number, BuySellAreaRecord& record);
// The day's fundamentals, foreign fundamentals and bond record; Number 0 when none.
FundamentalsRecord ReadFundamentalsRecord(TDateTime day, std::int32_t number);
ForeignFundamentalsRecord ReadForeignFundamentalsRecord(TDateTime day, std::int32_t number);
BondRecord ReadBondRecord(TDateTime day, std::int32_t number);
// The fund's record of "Database/FundsFull.kvt" (matched on Number, never on
// TypeCode); Number 0 when none.
FundRecord ReadFundRecord(std::int32_t number);
// The security's record of "Database/TsoaTable2017.kvt"; Number 0 when none. A
// number of 90,000,000 and above is sought from record 3500 on, and, when not
// found there, from the start (a file that puts a foreign security early still
// answers for it).
ReturnsRecord ReadReturnsRecord(std::int32_t number);

}  // namespace kvt
