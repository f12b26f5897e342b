#pragma once
// An option position of up to 20 legs, OptionStrategy: the record of the strategies
// built from the catalogue, of the options portfolios, of the option alerts and of
// the simulated position. The same 4658 bytes are the record in memory and the
// record of the portfolio and alert files. Also the strategy template (a pattern of
// legs around a base strike, 81 bytes, the record of a pattern file), the figures a
// strategy sums from the option table, and its payoff over 201 underlying levels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/short_str.h"

namespace kvt {

inline constexpr int kMaxLegs = 20;
inline constexpr int kMaxTemplateLegs = 10;
inline constexpr int kPayoffPoints = 201;
inline constexpr int kPayoffMiddleSlot = 100;
inline constexpr std::size_t kStrategyNameLength = 25;

inline constexpr std::uint8_t kLongSide = 1;
inline constexpr std::uint8_t kShortSide = 2;
inline constexpr std::uint8_t kCallKind = 1;
inline constexpr std::uint8_t kPutKind = 2;

#pragma pack(push, 1)
struct StrategyLeg {
    std::int32_t TableIndex;    // 1-based index into OptionTable
    std::int32_t Quantity;
    std::uint8_t Side;          // 1 long, 2 short
    double EntryPrice;          // paid or received; 0 until typed
    std::int32_t OptionNumber;  // finds the option again after the table is rebuilt
};

struct PayoffPoint {
    std::int32_t Level;
    double Value;
    double Profit;
};

struct OptionStrategy {
    std::array<StrategyLeg, kMaxLegs> Legs;
    std::int32_t LegCount;
    ShortStr<kStrategyNameLength> Name;
    double BaseValue;         // signed sum of quantity x previous close
    double CurrentValue;      // signed sum of quantity x last
    double ChangePercent;
    double HighSum;
    double LowSum;
    std::int32_t Turnover;       // sum of quantity x turnover, all legs added
    std::int32_t OpenPositions;  // the same sum
    double Delta;
    double Leverage;
    double Gamma;
    double Theta;
    double Vega;
    double Rho;
    double ModelValue;
    double PercentFromModel;
    double ImpliedVolatility;  // percent, weighted by quantity
    double ImpliedUnderlying;  // weighted by quantity
    std::array<PayoffPoint, kPayoffPoints> Payoff;
    std::int32_t MaxLevel;
    double MaxValue;
    double MaxProfit;
    std::int32_t MinLevel;
    double MinValue;
    double MinProfit;
    std::int32_t MiddleLevel;
    double MiddleValue;
    double MiddleProfit;
};

struct TemplateLeg {
    std::uint8_t Quantity;
    std::uint8_t Side;      // 1 long, 2 short
    std::uint8_t Kind;      // 1 call, 2 put
    char StrikeRule;        // 0 base strike, '+' base + offset, '-' base - offset, else the previous leg's strike
    std::int32_t Offset;    // strike units
};

struct StrategyTemplate {
    std::array<TemplateLeg, kMaxTemplateLegs> Legs;
    std::uint8_t LegCount;
};
#pragma pack(pop)

static_assert(sizeof(StrategyLeg) == 21);
static_assert(offsetof(StrategyLeg, Quantity) == 4);
static_assert(offsetof(StrategyLeg, Side) == 8);
static_assert(offsetof(StrategyLeg, EntryPrice) == 9);
static_assert(offsetof(StrategyLeg, OptionNumber) == 17);
static_assert(sizeof(PayoffPoint) == 20);
static_assert(sizeof(OptionStrategy) == 4658);
static_assert(offsetof(OptionStrategy, LegCount) == 420);
static_assert(offsetof(OptionStrategy, Name) == 424);
static_assert(offsetof(OptionStrategy, BaseValue) == 450);
static_assert(offsetof(OptionStrategy, CurrentValue) == 458);
static_assert(offsetof(OptionStrategy, ChangePercent) == 466);
static_assert(offsetof(OptionStrategy, HighSum) == 474);
static_assert(offsetof(OptionStrategy, LowSum) == 482);
static_assert(offsetof(OptionStrategy, Turnover) == 490);
static_assert(offsetof(OptionStrategy, OpenPositions) == 494);
static_assert(offsetof(OptionStrategy, Delta) == 498);
static_assert(offsetof(OptionStrategy, Rho) == 538);
static_assert(offsetof(OptionStrategy, ModelValue) == 546);
static_assert(offsetof(OptionStrategy, PercentFromModel) == 554);
static_assert(offsetof(OptionStrategy, ImpliedVolatility) == 562);
static_assert(offsetof(OptionStrategy, ImpliedUnderlying) == 570);
static_assert(offsetof(OptionStrategy, Payoff) == 578);
static_assert(offsetof(OptionStrategy, MaxLevel) == 4598);
static_assert(offsetof(OptionStrategy, MinLevel) == 4618);
static_assert(offsetof(OptionStrategy, MiddleLevel) == 4638);
static_assert(offsetof(OptionStrategy, MiddleProfit) == 4650);
static_assert(sizeof(TemplateLeg) == 8);
static_assert(offsetof(TemplateLeg, Offset) == 4);
static_assert(sizeof(StrategyTemplate) == 81);
static_assert(offsetof(StrategyTemplate, LegCount) == 80);

// The Black-Scholes parameters of payoff mode "B" (fractions and years) and the
// levels of the first and last point of the payoff chart drawn last.
inline double SimRate = 0.05;
inline double SimVolatility = 0.25;
inline double SimYears = 0;
inline std::int32_t PayoffFirstLevel = 0;
inline std::int32_t PayoffLastLevel = 0;

// A zeroed strategy.
OptionStrategy EmptyStrategy();
// The leg count taken into 0..20.
int LegCountOf(const OptionStrategy& strategy);

// Appends a leg of the option at a table index (entry price 0, the option's number);
// false, with nothing changed, when the strategy already holds 20 legs.
bool AddStrategyLeg(OptionStrategy& strategy, int tableIndex, std::int32_t quantity, std::uint8_t side);
// Removes the first leg of that option number, quantity and side ("Long"/"Short");
// the legs behind it move up. False when no leg matches.
bool RemoveStrategyLeg(OptionStrategy& strategy, std::int32_t optionNumber, std::string_view sideText,
                       std::string_view quantityText);

// Recomputes the figures from the legs and the option table (a leg whose index is
// outside the table adds nothing).
void ComputeStrategyTotals(OptionStrategy& strategy);
// The strategy's value and profit at a level: mode 'P' values at expiry, 'B' by the
// model with SimYears, SimRate and SimVolatility. The profit basis is each option's
// last price with marketPrices, else the leg's entry price.
PayoffPoint EvaluateStrategyAt(const OptionStrategy& strategy, char mode, bool marketPrices, double level);
// Evaluates every level firstLevel..lastLevel into the payoff slots (at most 201)
// and sets the extremes and the middle point (slot 100).
void BuildPayoffTable(OptionStrategy& strategy, std::int32_t firstLevel, std::int32_t lastLevel, char mode,
                      bool marketPrices);
// Whether a leg's option was priced since the grids last showed it.
bool StrategyHasRepricedLeg(const OptionStrategy& strategy);

// What LoadStrategy and the list loaders kept of a record.
struct LegCheck {
    int Kept = 0;
    int Dropped = 0;  // legs whose option cannot be found in the table
    bool NameCut = false;
};
// Makes a record read from a file safe and current: the leg count into 0..20, the
// name's length byte to 25 at most, every leg found again by its option number when
// its index no longer holds it; legs that are not found (or name no option) are
// dropped and the rest move up.
LegCheck ValidateStrategyLegs(OptionStrategy& strategy);

// What a load found.
struct StrategyLoad {
    bool Found = false;     // a whole record was read
    bool WrongSize = false; // the file's size is not one record (or a multiple of it)
    LegCheck Legs;
};
// Reads the first record of a file; a missing or short file gives a leg count of 0
// and leaves the rest of the strategy as it was.
StrategyLoad LoadStrategy(OptionStrategy& strategy, const std::string& fileName);
// Writes the record as the file's only record (temp file + rename).
bool SaveStrategy(const OptionStrategy& strategy, const std::string& fileName);

// ---- Templates ----
StrategyTemplate EmptyTemplate();
// Appends a leg; false when the template already holds 10.
bool AddTemplateLeg(StrategyTemplate& tpl, std::uint8_t quantity, std::uint8_t side, std::uint8_t kind, char rule,
                    std::int32_t offset);
// The strikes of the template's legs for a base strike.
std::int32_t TemplateLegStrike(const StrategyTemplate& tpl, int leg, std::int32_t baseStrike);
// Clears the strategy's legs, names it prefix + base strike (cut to 25) and adds the
// option of each template leg found in the month; true when every leg was found.
bool BuildStrategyFromTemplate(const StrategyTemplate& tpl, OptionStrategy& strategy, std::int32_t baseStrike,
                               std::string_view monthCode, std::string_view namePrefix);

// The side texts of the grids.
const char* SideText(std::uint8_t side);
// 1 for "Long", 2 for "Short", 0 otherwise.
std::uint8_t SideOfText(std::string_view text);

}  // namespace kvt
