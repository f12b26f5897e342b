#pragma once
// The scanner window's criteria panel as one value, read once per scan from the
// panel's name -> value map (never from widgets), and the tables of the event
// criteria that the engine walks.
//
// The map is keyed as the saved scan settings are:
//   check box              its name -> "1" ticked, anything else unticked
//   combo box              its name -> the index of its item ("-1": none); where a
//                          test compares the item's text (the bond ratings, the
//                          pattern combo) "<name>.Text" -> that text
//   edit                   its name -> its text
//   check-list box item    "<list>,<index>" -> "1" ticked; the texts of the
//                          watch-list and sector items "<list>,<index>.Text"
//   sector button down     its name -> "1"
// A missing key stands for the control's state when the window opens (its default
// item or text). A key is found by its exact name, else by the same name without
// regard to letter case and underscores, since the window's forms spell a few names
// two ways ("MAFilter_MOnthly_CB", "Stiya_Buy_CB").
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/result.h"
#include "scanner/state_filters.h"

namespace kvt {

using ScanPanelValues = std::map<std::string, std::string>;

// The 37 entries of the group list, in list order; the engine maps each text to a
// security group through the group-list rules.
inline constexpr int kScanGroupCount = 37;
std::span<const char* const> ScanGroupNames();

// The list name of the watch-list pass.
inline constexpr const char* kPortfoliosListName = "PORTFOLIOS";

// ---- Event criteria of the signals page ----

enum class CriterionEmitter : std::uint8_t { Single, Range };

struct CodeRange {
    std::int32_t Lowest;
    std::int32_t Highest;  // equal to Lowest for a single code
};

// One check box: for each range in order, for each period letter in order, one call
// of its emitter.
struct SignalCriterion {
    const char* Box;
    CriterionEmitter Emitter;
    char Letter;
    const char* Periods;  // "DWM", "DW"
    std::array<CodeRange, 4> Ranges;
    int RangeCount;
    // The candlestick boxes: the highest code of their range while "Jcs_NoConfCB" is
    // ticked (0: the range stays).
    std::int32_t HighestWithoutConfirmation;
    // The pattern box: its code comes from "Jcs_PatternCombo" and its letter from
    // the code (B for 1-25, S for 101-125).
    bool CodeFromPatternCombo;
};

// The 31 boxes of the signals page, in the order they run.
std::span<const SignalCriterion> SignalCriteria();

// One criterion of the breakouts page: its period combo gives 'D', 'W' or 'M', its
// parameter and event combos the code (Codes[param][event]) and the letter
// (Letters[event]).
struct BreakoutCriterion {
    const char* Box;
    const char* PeriodCombo;
    const char* ParamCombo;  // nullptr: the code depends on the event item only
    const char* EventCombo;
    int DefaultParam;
    int Params;
    int Events;
    std::array<std::array<std::int16_t, 8>, 6> Codes;
    const char* Letters;
};
std::span<const BreakoutCriterion> BreakoutCriteria();

// The panel's choice for one breakout criterion.
struct BreakoutSetting {
    bool On = false;
    int Period = 0;  // item of the period combo
    int Param = 0;
    int Event = 0;
};

// ---- The whole panel ----

struct DecimalBox {
    bool On = false;
    double Value = 0;
};

struct IntegerBox {
    bool On = false;
    std::int32_t Value = 0;
};

struct RangeBox {
    bool On = false;
    double Min = 0;
    double Max = 100;
};

// A US fundamentals box: its edit and (for nine of them) its comparison combo.
struct UsFundamentalBox {
    bool On = false;
    int Item = 0;  // "גדול מ-", "קטן מ-", "שווה ל-" (-1 none)
    double Value = 0;
};

inline constexpr int kUsFundamentalBoxes = 13;
inline constexpr int kBondRangeBoxes = 8;
inline constexpr int kFundRangeBoxes = 10;

struct ScanCriteria {
    // Lists.
    std::array<bool, kScanGroupCount> Groups{};
    std::vector<std::string> WatchLists;  // ticked watch-list names, in list order
    std::vector<std::string> Sectors;     // ticked sector names, in list order
    bool SectorsIsrDown = false, SectorsBondsDown = false, SectorsUsDown = false, SectorsFundsDown = false;

    // General filters.
    int TrendM = 0, TrendW = 0, TrendD = 0;
    DecimalBox PriceLessThan, PriceMoreThan;
    DecimalBox DayChange;
    DecimalBox ChangeFromOpen;
    int ChangeFromOpenChart = 0;
    DecimalBox HighLowRange;
    int HighLowRangeChart = 0;
    bool Volume = false;
    int VolumeKind = 0;            // three months, six months, a year, three months x price
    bool VolumeMinOn = false;      // "גדול מ-" neither empty nor "0"
    std::int32_t VolumeMin = 0;
    bool VolumeMaxOn = false;      // "קטן מ-" neither empty nor "0"
    std::int32_t VolumeMax = 0;
    DecimalBox FarFromYearHigh, CloseToYearHigh, FarFromAllTimeHigh, CloseToAllTimeHigh;
    bool YearlyRecord = false;
    int SequenceM = 0, SequenceW = 0, SequenceD = 0;
    int StrengthM = 0, StrengthW = 0, StrengthD = 0;

    // Fundamentals.
    bool FinIsr = false, FinUs = false;
    IntegerBox MarketCapBigger, MarketCapLess, EquityBigger, EquityLess;
    DecimalBox PriceToBookBigger, PriceToBookLess, PriceToEarningsBigger, PriceToEarningsLess;
    DecimalBox EquityToBalanceBigger, EquityToBalanceLess;
    bool NoDividend = false, FewDividends = false, ManyDividends = false;
    IntegerBox DaysSinceDividend;
    std::array<UsFundamentalBox, kUsFundamentalBoxes> Us{};

    // Bonds: the combos (item; the rating combos with their texts) and the ranges of
    // coupon, duration, time to redemption, government spread, gross and net yield,
    // gross and net yield factor.
    int RedemptionItem = 0, LinkageItem = 0, TaxItem = 0, CouponFrequencyItem = 0;
    int MaalotItem = 0, MidroogItem = 0;
    std::string MaalotText, MidroogText;
    std::array<RangeBox, kBondRangeBoxes> BondRanges{};

    // Funds: share exposure classes 0-6, currency classes '0', 'A'-'F', and the
    // ranges of unlinked, convertible, shares, forex and index-linked percents,
    // deviation, beta, Sharpe, fee and assets.
    std::array<bool, 7> SharesExposure{};
    std::array<bool, 7> ForexExposure{};
    std::array<RangeBox, kFundRangeBoxes> FundRanges{};

    // Display boxes of the result grid.
    bool BondsColumns = false;    // BondsCB
    bool ReturnsColumns = false;  // TsoaCB
    bool BarColumns = false;      // HLOCB

    // Indicator-state filters.
    StateFilterSettings StateFilters{};

    // Event criteria.
    std::vector<bool> Signals;  // one per SignalCriteria() row
    bool CandlesWithoutConfirmation = false;  // Jcs_NoConfCB
    std::int32_t PatternCode = 0;             // from Jcs_PatternCombo; 0 no pattern
    std::vector<BreakoutSetting> Breakouts;   // one per BreakoutCriteria() row
    bool CandleDaily = false, CandleWeekly = false, CandleMonthly = false;
    bool GreenCandle = false, RedCandle = false, AboveBands = false, BelowBands = false;
    bool BuyersCandle = false, SellersCandle = false, BuyPatternBelowBands = false, SellPatternAboveBands = false;
    int TradeStatus = 0;
    bool Jump = false;
    int JumpCurrentChart = 0, JumpCurrentRate = 0, JumpPreviousChart = 0, JumpPreviousRate = 4, JumpDirection = 0;
    double JumpPercent = 5;
    bool ShortTermCandidate = false;

    // Quick filters of the result grid.
    int QuickChart = 0, QuickSignal = 0, QuickVolume = 0, QuickDaily = 0, QuickWeekly = 0, QuickMonthly = 0;
};

// The panel's criteria. An integer edit whose text does not convert refuses the
// scan: the error names the field ("<caption>: '<text>' is not a valid integer
// value"); only the edits a ticked box would read are converted.
Result<ScanCriteria> ReadScanCriteria(const ScanPanelValues& panel);

// True when any US fundamentals box or any Israeli fundamentals box is ticked.
bool AnyUsFundamentalBox(const ScanCriteria& criteria);
bool AnyIsraeliFundamentalBox(const ScanCriteria& criteria);
// True when any event criterion is ticked or the trade-status combo is above item 0.
bool AnyEventCriterion(const ScanCriteria& criteria);

}  // namespace kvt
