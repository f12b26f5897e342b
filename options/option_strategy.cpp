/*
 * Keeps multi-leg option positions as fixed packed records and derives their figures from the
 * shared option table. Legs enter through AddStrategyLeg, directly or from a template resolved
 * against a base strike, and hold a table index plus the option number. Totals and payoffs look
 * each leg up again through that index, so they follow the table's current prices, and a leg
 * without an entry is passed over. Indexes go stale when the table is rebuilt;
 * ValidateStrategyLegs repairs them by option number, so the table must be filled before
 * LoadStrategy runs, or the legs are dropped.
 */
#include "options/option_strategy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "options/option_table.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// Any side other than long counts as short here, so callers that need a valid side must check it
// beforehand.
double SignOf(std::uint8_t side) { return side == kLongSide ? 1.0 : -1.0; }

// The table entry of a leg, null when its index is outside the table.
const OptionEntry* EntryOf(const StrategyLeg& leg) {
    const std::int32_t index = leg.TableIndex;
    // The table is 1-based: index 0 means no option, and OptionCount itself is still a valid
    // index.
    if (index < 1 || index > OptionCount) return nullptr;
    return &OptionTable[index];
}

std::int32_t ClampToInt32(std::int64_t value) {
    // Saturates instead of wrapping: a sum of 3000000000 is stored as 2147483647, not as a
    // negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void ZeroIfNotFinite(char* field) {
    double value = 0;
    std::memcpy(&value, field, sizeof value);
    if (std::isfinite(value)) return;
    value = 0;
    std::memcpy(field, &value, sizeof value);
}

// LegCount is a byte that can hold up to 255, so it is capped before anything indexes the 10 leg
// slots with it.
int TemplateLegCount(const StrategyTemplate& tpl) { return std::min<int>(tpl.LegCount, kMaxTemplateLegs); }

}  // namespace

OptionStrategy EmptyStrategy() {
    OptionStrategy s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    return s;
}

// The unary plus makes a temporary copy, because std::clamp takes references and a reference must
// not bind to a packed, possibly unaligned field. Every loop over legs here takes its bound from
// this range, so a damaged count cannot run past the array.
int LegCountOf(const OptionStrategy& strategy) { return std::clamp(+strategy.LegCount, 0, kMaxLegs); }

bool AddStrategyLeg(OptionStrategy& strategy, int tableIndex, std::int32_t quantity, std::uint8_t side) {
    const int count = LegCountOf(strategy);
    if (count >= kMaxLegs) return false;
    StrategyLeg& leg = strategy.Legs[count];
    leg.TableIndex = tableIndex;
    leg.Quantity = quantity;
    leg.Side = side;
    leg.EntryPrice = 0;
    // The number is what lets the leg be found again after a table rebuild. An index outside the
    // table is still accepted, but gets number 0, which ValidateStrategyLegs later drops.
    leg.OptionNumber = tableIndex >= 1 && tableIndex <= OptionCount ? OptionTable[tableIndex].Number : 0;
    strategy.LegCount = count + 1;
    return true;
}

bool RemoveStrategyLeg(OptionStrategy& strategy, std::int32_t optionNumber, std::string_view sideText,
                       std::string_view quantityText) {
    const std::uint8_t side = SideOfText(sideText);
    std::int32_t quantity = 0;
    // Text that is not a whole number ends the call before any leg is touched.
    if (!TryStrToInt(quantityText, quantity)) return false;
    const int count = LegCountOf(strategy);
    for (int i = 0; i < count; ++i) {
        const StrategyLeg& leg = strategy.Legs[i];
        const OptionEntry* entry = EntryOf(leg);
        // The number is compared with the entry the leg points at now, not with the number stored
        // in the leg, so a leg whose index is outside the table never matches.
        if (!entry || entry->Number != optionNumber || leg.Quantity != quantity || leg.Side != side) continue;
        // Closes the gap so that the used slots stay contiguous: with 3 legs and a match at slot
        // 1, slot 2 moves to slot 1, slot 2 is cleared and the count becomes 2.
        for (int j = i; j + 1 < count; ++j) strategy.Legs[j] = strategy.Legs[j + 1];
        strategy.Legs[count - 1] = StrategyLeg{};
        strategy.LegCount = count - 1;
        return true;
    }
    return false;
}

void ComputeStrategyTotals(OptionStrategy& s) {
    s.BaseValue = s.CurrentValue = s.HighSum = s.LowSum = 0;
    s.Turnover = s.OpenPositions = 0;
    s.Delta = s.Leverage = s.Gamma = s.Theta = s.Vega = s.Rho = 0;
    s.ModelValue = s.PercentFromModel = s.ImpliedVolatility = s.ImpliedUnderlying = 0;
    const int count = LegCountOf(s);
    if (count == 0) return;
    double base = 0, current = 0, high = 0, low = 0, delta = 0, leverage = 0, gamma = 0, theta = 0, vega = 0,
           rho = 0, model = 0, iv = 0, iu = 0, quantities = 0;
    std::int64_t turnover = 0;
    for (int i = 0; i < count; ++i) {
        const StrategyLeg& leg = s.Legs[i];
        const OptionEntry* e = EntryOf(leg);
        if (!e) continue;
        const double q = leg.Quantity;
        // Short legs enter the price and greek sums negatively: long 2 at 150 and short 1 at 100
        // give a current value of 300 - 100 = 200.
        const double signedQ = SignOf(leg.Side) * q;
        base += signedQ * e->PreviousClose;
        current += signedQ * e->Last;
        high += signedQ * e->High;
        low += signedQ * e->Low;
        delta += signedQ * e->Delta;
        leverage += signedQ * e->Leverage;
        gamma += signedQ * e->Gamma;
        theta += signedQ * e->Theta;
        vega += signedQ * e->Vega;
        rho += signedQ * e->Rho;
        model += signedQ * e->ModelValue;
        // Both integer sums, turnover and the open-positions column, add quantity x
        // turnover, whatever the leg's side.
        turnover += static_cast<std::int64_t>(leg.Quantity) * e->Turnover;
        // The implied figures are averages weighted by the plain quantity, so the side plays no
        // part. Long 1 at 0.20 and short 3 at 0.24 give (0.20 + 0.72) / 4 = 0.23, stored as 23
        // percent.
        iv += q * e->ImpliedVol;
        iu += q * e->ImpliedUnder;
        quantities += q;
    }
    s.BaseValue = base;
    s.CurrentValue = current;
    s.HighSum = high;
    s.LowSum = low;
    s.Delta = delta;
    s.Leverage = leverage;
    s.Gamma = gamma;
    s.Theta = theta;
    s.Vega = vega;
    s.Rho = rho;
    s.ModelValue = model;
    s.Turnover = ClampToInt32(turnover);
    s.OpenPositions = s.Turnover;
    if (base != 0) {
        // Dividing by the absolute base keeps the sign tied to the direction of the move even for
        // a net short position: from -200 to -150 is 50 / 200, stored as +25.
        const double change = std::fabs(current - base) / std::fabs(base) * 100.0;
        s.ChangePercent = current < base ? -change : change;
    }
    // The quantity sum stays 0 when no leg has a table entry; the guard avoids dividing by it and
    // leaves the zeros set at the start.
    if (quantities != 0) {
        if (model != 0) s.PercentFromModel = (current - model) / model * 100.0;
        s.ImpliedVolatility = iv / quantities * 100.0;
        s.ImpliedUnderlying = iu / quantities;
    }
}

PayoffPoint EvaluateStrategyAt(const OptionStrategy& s, char mode, bool marketPrices, double level) {
    PayoffPoint point{};
    double value = 0, profit = 0;
    const double m = CurrentMultiplier();
    const int count = LegCountOf(s);
    for (int i = 0; i < count; ++i) {
        const StrategyLeg& leg = s.Legs[i];
        const OptionEntry* e = EntryOf(leg);
        if (!e) continue;
        double v = 0;
        if (mode == 'P')
            v = ExpiryValue(*e, level);
        else if (mode == 'B')
            v = BlackScholesValue(e->KindChar(), level * m, e->Strike * m, SimYears, SimRate, SimVolatility);
        const double q = leg.Quantity;
        // The plus copies the packed field, so that the conditional yields a plain double rather
        // than a reference into the record.
        const double basis = marketPrices ? e->Last : +leg.EntryPrice;
        // The two branches mirror each other. With quantity 2, option value 150 and basis 100, a
        // long leg adds 300 to value and 100 to profit; a short leg adds -300 and -100.
        if (leg.Side == kLongSide) {
            value += q * v;
            profit += q * v - q * basis;
        } else {
            value -= q * v;
            profit += q * basis - q * v;
        }
    }
    point.Level = static_cast<std::int32_t>(SafeRound(level));
    point.Value = value;
    point.Profit = profit;
    return point;
}

void BuildPayoffTable(OptionStrategy& s, std::int32_t firstLevel, std::int32_t lastLevel, char mode,
                      bool marketPrices) {
    std::int32_t maxLevel = 0, minLevel = 0;
    double maxValue = 0, minValue = 0, maxProfit = -1000000, minProfit = 1000000;
    if (lastLevel >= firstLevel) {
        // Counted in 64 bits because the difference of two 32-bit levels can overflow. Levels 300
        // to 700 are 401 points, cut to 201, so the table then ends at level 500 rather than at
        // lastLevel.
        const std::int64_t points = std::min<std::int64_t>(static_cast<std::int64_t>(lastLevel) - firstLevel + 1,
                                                           kPayoffPoints);
        for (std::int64_t k = 0; k < points; ++k) {
            const PayoffPoint p = EvaluateStrategyAt(s, mode, marketPrices, static_cast<double>(firstLevel + k));
            s.Payoff[static_cast<std::size_t>(k)] = p;
            if (p.Value > maxValue || maxLevel == 0) {
                maxLevel = p.Level;
                maxValue = p.Value;
            }
            if (p.Value < minValue || minLevel == 0) {
                minLevel = p.Level;
                minValue = p.Value;
            }
            if (p.Profit > maxProfit) {
                maxProfit = p.Profit;
                maxLevel = p.Level;
            }
            if (p.Profit < minProfit) {
                minProfit = p.Profit;
                minLevel = p.Level;
            }
        }
        const PayoffPoint middle = s.Payoff[kPayoffMiddleSlot];
        s.MiddleLevel = middle.Level;
        s.MiddleValue = middle.Value;
        s.MiddleProfit = middle.Profit;
    }
    s.MaxLevel = maxLevel;
    s.MaxValue = maxValue;
    s.MaxProfit = maxProfit;
    s.MinLevel = minLevel;
    s.MinValue = minValue;
    s.MinProfit = minProfit;
}

// Only reads the Repriced flag and does not clear it, so the answer stays true until other code
// resets the flag.
bool StrategyHasRepricedLeg(const OptionStrategy& s) {
    const int count = LegCountOf(s);
    for (int i = 0; i < count; ++i)
        if (const OptionEntry* e = EntryOf(s.Legs[i]); e && e->Repriced == 1) return true;
    return false;
}

LegCheck ValidateStrategyLegs(OptionStrategy& s) {
    LegCheck check;
    // The length byte comes straight from the file and may claim more characters than the field
    // holds, so it is cut before the name is used.
    if (s.Name.len > kStrategyNameLength) {
        s.Name.len = kStrategyNameLength;
        check.NameCut = true;
    }
    // Figures from a damaged file never reach a grid as NaN (the fields are packed:
    // they are read and written through bytes).
    for (const std::size_t offset :
         {offsetof(OptionStrategy, BaseValue), offsetof(OptionStrategy, CurrentValue),
          offsetof(OptionStrategy, ChangePercent), offsetof(OptionStrategy, HighSum), offsetof(OptionStrategy, LowSum),
          offsetof(OptionStrategy, Delta), offsetof(OptionStrategy, Leverage), offsetof(OptionStrategy, Gamma),
          offsetof(OptionStrategy, Theta), offsetof(OptionStrategy, Vega), offsetof(OptionStrategy, Rho),
          offsetof(OptionStrategy, ModelValue), offsetof(OptionStrategy, PercentFromModel),
          offsetof(OptionStrategy, ImpliedVolatility), offsetof(OptionStrategy, ImpliedUnderlying),
          offsetof(OptionStrategy, MaxValue), offsetof(OptionStrategy, MaxProfit), offsetof(OptionStrategy, MinValue),
          offsetof(OptionStrategy, MinProfit), offsetof(OptionStrategy, MiddleValue),
          offsetof(OptionStrategy, MiddleProfit)})
        ZeroIfNotFinite(reinterpret_cast<char*>(&s) + offset);
    const int stored = std::clamp(+s.LegCount, 0, kMaxLegs);
    int kept = 0;
    for (int i = 0; i < stored; ++i) {
        // Works on a copy: kept never exceeds i, so writing the leg back to slot kept cannot
        // overwrite one that is still to be read.
        StrategyLeg leg = s.Legs[i];
        bool valid = leg.OptionNumber > 1 && (leg.Side == kLongSide || leg.Side == kShortSide);
        if (valid) {
            const std::int32_t index = leg.TableIndex;
            // A stored index is kept only if that row still holds the leg's option number. An
            // in-range index alone proves nothing, since a rebuilt table may have another option
            // there.
            if (index < 1 || index > OptionCount || OptionTable[index].Number != leg.OptionNumber)
                leg.TableIndex = FindOptionByNumber(std::to_string(leg.OptionNumber));
            const std::int32_t found = leg.TableIndex;
            // The search result is range-checked too, so a result outside the table drops the leg
            // instead of being stored as an index.
            valid = found >= 1 && found <= OptionCount;
        }
        if (!valid) {
            ++check.Dropped;
            continue;
        }
        if (!std::isfinite(leg.EntryPrice)) leg.EntryPrice = 0;
        s.Legs[kept++] = leg;
    }
    // Clears the slots behind the kept legs, so dropped or moved legs leave no old data in the
    // record.
    for (int i = kept; i < kMaxLegs; ++i) s.Legs[i] = StrategyLeg{};
    s.LegCount = kept;
    check.Kept = kept;
    return check;
}

StrategyLoad LoadStrategy(OptionStrategy& strategy, const std::string& fileName) {
    StrategyLoad load;
    const std::int64_t size = FileSize(fileName);
    const auto record = ReadRecordAt<OptionStrategy>(fileName, 0);
    if (!record) {
        // Only the count is reset; with 0 legs the old slots are ignored by code that goes through
        // LegCountOf.
        strategy.LegCount = 0;
        load.WrongSize = size > 0;
        return load;
    }
    strategy = *record;
    load.Found = true;
    // Whole multiples pass because list files hold several records: 9316 bytes are two records of
    // 4658, while 5000 bytes leave 342 over and set the flag.
    load.WrongSize = size % static_cast<std::int64_t>(sizeof(OptionStrategy)) != 0;
    load.Legs = ValidateStrategyLegs(strategy);
    return load;
}

bool SaveStrategy(const OptionStrategy& strategy, const std::string& fileName) {
    MakeFolders(FolderOf(fileName));
    return static_cast<bool>(WriteRecord(fileName, strategy));
}

StrategyTemplate EmptyTemplate() {
    StrategyTemplate t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    return t;
}

bool AddTemplateLeg(StrategyTemplate& tpl, std::uint8_t quantity, std::uint8_t side, std::uint8_t kind, char rule,
                    std::int32_t offset) {
    const int count = TemplateLegCount(tpl);
    if (count >= kMaxTemplateLegs) return false;
    tpl.Legs[count] = TemplateLeg{quantity, side, kind, rule, offset};
    tpl.LegCount = static_cast<std::uint8_t>(count + 1);
    return true;
}

std::int32_t TemplateLegStrike(const StrategyTemplate& tpl, int leg, std::int32_t baseStrike) {
    std::int32_t strike = baseStrike;
    // Starts at leg 0 because a leg may inherit its strike from the one before. Offsets count from
    // the base and do not add up: with base 100, the rules '+' 5, inherit, '-' 5 give 105, 105 and
    // 95.
    for (int i = 0; i <= leg && i < kMaxTemplateLegs; ++i) {
        const TemplateLeg& t = tpl.Legs[i];
        if (t.StrikeRule == 0)
            strike = baseStrike;
        else if (t.StrikeRule == '+')
            strike = baseStrike + t.Offset;
        else if (t.StrikeRule == '-')
            strike = baseStrike - t.Offset;
        // Any other rule keeps the strike of the leg before (the base for the first).
    }
    return strike;
}

bool BuildStrategyFromTemplate(const StrategyTemplate& tpl, OptionStrategy& strategy, std::int32_t baseStrike,
                               std::string_view monthCode, std::string_view namePrefix) {
    const int count = TemplateLegCount(tpl);
    // An empty template returns before the strategy is changed; past this point the old legs and
    // name are replaced.
    if (count == 0) return false;
    strategy.LegCount = 0;
    strategy.Name.set(std::string(namePrefix) + std::to_string(baseStrike));
    for (int i = 0; i < count; ++i) {
        const TemplateLeg& t = tpl.Legs[i];
        const char* kind = t.Kind == kCallKind ? "C" : t.Kind == kPutKind ? "P" : "";
        const int index = FindOption(monthCode, kind, TemplateLegStrike(tpl, i, baseStrike));
        // Index 0 means the option was not found. The leg is skipped and the others are still
        // added, so a false result can leave a partly built strategy that the caller must handle.
        if (index != 0) AddStrategyLeg(strategy, index, t.Quantity, t.Side);
    }
    return LegCountOf(strategy) == count;
}

// Not an exact inverse of SideOfText: side 0 also reads "Short", while SideOfText gives 0 for
// unknown text.
const char* SideText(std::uint8_t side) { return side == kLongSide ? "Long" : "Short"; }

std::uint8_t SideOfText(std::string_view text) {
    if (text == "Long") return kLongSide;
    if (text == "Short") return kShortSide;
    return 0;
}

}  // namespace kvt
