/*
 * Keeps a fixed table of strategies and turns an entry, together with a spread in points, into
 * description lines or a StrategyTemplate. Table legs hold signed multiples of the spread, while
 * template legs hold a rule sign and an unsigned distance from a base strike, so one template fits
 * any base. ParsePatternRow and PatternRowOf translate between that leg form and the editor's
 * absolute strikes. Lookups hand out pointers into the table and copy no entries.
 */
#include "options/strategy_catalogue.h"

#include <cstdlib>

#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// A leg in the table reads side, kind, spreads: {S, C, 1} is a short call one spread above the
// base strike.
constexpr std::uint8_t L = kLongSide, S = kShortSide, C = kCallKind, P = kPutKind;

// Built on the first call and kept until the program ends. The spans and pointers handed out below
// refer to this vector, so it must stay unchanged once built.
const std::vector<CatalogueEntry>& Entries() {
    // The two lists of a row must agree but count differently. A memo line has its sign in the
    // text and a positive count, while a leg has a signed count. A memo line for 2 units matches
    // two equal legs, because CatalogueTemplate adds one unit per leg.
    static const std::vector<CatalogueEntry> entries = {
        {1, "מרווח עולה - רכש", {{"1 LONG  CALL X", 0}, {"1 SHORT CALL X + ", 1}}, 1, "BULL SPREAD CALL ",
         {{L, C, 0}, {S, C, 1}}},
        {1, "מרווח עולה - מכר", {{"1 LONG  PUT X", 0}, {"1 SHORT PUT X + ", 1}}, 1, "BULL SPREAD PUT ",
         {{L, P, 0}, {S, P, 1}}},
        {2, "אוכף - קנייה", {{"1 LONG CALL X", 0}, {"1 LONG PUT  X", 0}}, 0, "LONG STRADDLE ", {{L, C, 0}, {L, P, 0}}},
        {2, "שוקת - קנייה", {{"1 LONG CALL X - ", 1}, {"1 LONG PUT  X + ", 1}}, 0, "LONG STRANGLE ",
         {{L, C, -1}, {L, P, 1}}},
        {2, "פרפר - מכירה", {{"1 SHORT CALL X - ", 1}, {"2 LONG  CALL X", 0}, {"1 SHORT CALL X + ", 1}}, 1,
         "SHORT BUTTERFLY ", {{S, C, -1}, {L, C, 0}, {L, C, 0}, {S, C, 1}}},
        {2, "קונדור - מכירה",
         {{"1 SHORT PUT X - ", 2}, {"1 LONG CALL X - ", 1}, {"1 LONG PUT  X + ", 1}, {"1 SHORT CALL  X + ", 2}}, 1,
         "SHORT CONDOR ", {{S, P, -2}, {L, C, -1}, {L, P, 1}, {S, C, 2}}},
        {3, "אוכף - מכירה", {{"1 SHORT CALL X", 0}, {"1 SHORT PUT  X", 0}}, 2, "SHORT STRADDLE ",
         {{S, C, 0}, {S, P, 0}}},
        {3, "שוקת - מכירה", {{"1 SHORT CALL X - ", 1}, {"1 SHORT PUT  X + ", 1}}, 2, "SHORT STRANGLE ",
         {{S, C, -1}, {S, P, 1}}},
        {3, "פרפר - קנייה", {{"1 LONG  CALL X - ", 1}, {"2 SHORT CALL X", 0}, {"1 LONG  CALL X + ", 1}}, 1,
         "LONG BUTTERFLY ", {{L, C, -1}, {S, C, 0}, {S, C, 0}, {L, C, 1}}},
        // The long condor and the box carry the short condor's name, as the
        // catalogue always named them.
        {3, "קונדור - קנייה",
         {{"1 LONG PUT X - ", 2}, {"1 SHORT CALL X - ", 1}, {"1 SHORT PUT  X + ", 1}, {"1 LONG CALL  X + ", 2}}, 1,
         "SHORT CONDOR ", {{L, P, -2}, {S, C, -1}, {S, P, 1}, {L, C, 2}}},
        {3, "קופסה - בוקס", {{"1 LONG PUT X + ", 1}, {"1 SHORT PUT X", 0}, {"1 LONG CALL X", 0}, {"1 SHORT CALL X + ", 1}},
         0, "SHORT CONDOR ", {{L, P, 1}, {S, P, 0}, {L, C, 0}, {S, C, 1}}},
        {4, "מרווח יורד - רכש", {{"1 SHORT CALL X", 0}, {"1 LONG  CALL X + ", 1}}, 1, "BEAR SPREAD CALL ",
         {{S, C, 0}, {L, C, 1}}},
        {4, "מרווח יורד - מכר", {{"1 SHORT PUT X", 0}, {"1 LONG  PUT X + ", 1}}, 1, "BEAR SPREAD PUT ",
         {{S, P, 0}, {L, P, 1}}},
    };
    return entries;
}

}  // namespace

std::span<const CatalogueEntry> StrategyCatalogue() { return Entries(); }

// Keeps the table's order; an outlook that no entry has gives an empty list.
std::vector<const CatalogueEntry*> CatalogueOf(int outlook) {
    std::vector<const CatalogueEntry*> out;
    for (const CatalogueEntry& e : Entries())
        if (e.Outlook == outlook) out.push_back(&e);
    return out;
}

// The caption is compared exactly. Prefix could not serve as the key, since several entries share
// one.
const CatalogueEntry* FindCatalogueEntry(int outlook, std::string_view caption) {
    for (const CatalogueEntry& e : Entries())
        if (e.Outlook == outlook && e.Caption == caption) return &e;
    return nullptr;
}

std::vector<std::string> CatalogueMemo(const CatalogueEntry& entry, int spread) {
    std::vector<std::string> lines;
    for (const CatalogueMemoLine& line : entry.Memo) {
        std::string text(line.Text);
        // With a spread of 10, a text ending in "X - " and a count of 2 becomes "X - 20". A count
        // of 0 stands for the base strike itself and adds no number.
        if (line.Spreads > 0) text += std::to_string(line.Spreads * spread);
        lines.push_back(std::move(text));
    }
    return lines;
}

StrategyTemplate CatalogueTemplate(const CatalogueEntry& entry, int spread) {
    StrategyTemplate tpl = EmptyTemplate();
    for (const CatalogueLeg& leg : entry.Legs) {
        // The sign moves into the rule and the offset stays positive: -2 spreads of 10 become '-'
        // with 20, and 0 spreads become rule 0 with offset 0.
        const char rule = leg.Spreads > 0 ? '+' : leg.Spreads < 0 ? '-' : 0;
        AddTemplateLeg(tpl, 1, leg.Side, leg.Kind, rule, std::abs(leg.Spreads) * spread);
    }
    return tpl;
}

std::string_view CollateralText(int collateral) {
    switch (collateral) {
        case 0: return "אין צורך בבטחונות";
        case 1: return "בטחונות מוגבלים - הפסד מוגבל";
        // Takes 2 and also any number outside the table's range.
        default: return "בטחונות רגילים - על פי תרחישי הבורסה";
    }
}

std::vector<std::int32_t> BaseStrikes(double underlying, std::uint8_t market) {
    const auto u = static_cast<std::int32_t>(SafeRound(underlying));
    const std::int32_t unit = market == 2 ? 100 : 10;
    // An underlying of 1234.6 rounds to 1235. With a unit of 10 the centre is 1230 and the strikes
    // run from 1130 to 1330; with 100 the centre is 1200 and they run from 200 to 2200.
    const std::int32_t centre = u - u % unit;
    std::vector<std::int32_t> strikes;
    for (int k = -10; k <= 10; ++k) strikes.push_back(centre + k * unit);
    return strikes;
}

std::optional<TemplateLeg> ParsePatternRow(const PatternRow& row, std::int32_t base) {
    // The units are tested before the strike text is converted, so an unused row with an empty
    // strike is skipped without a conversion error.
    if (row.Units.empty()) return std::nullopt;
    const std::int32_t units = StrToInt(row.Units);
    if (units == 0) return std::nullopt;
    const std::int32_t strike = StrToInt(row.Strike);
    TemplateLeg leg{};
    // The record keeps a unit count of one byte.
    leg.Quantity = static_cast<std::uint8_t>(units);
    // Only the exact text "Long" gives a long leg; anything else counts as short. The kind works
    // the same way, with put as the fallback.
    leg.Side = row.Side == "Long" ? kLongSide : kShortSide;
    leg.Kind = row.Kind == "Call" ? kCallKind : kPutKind;
    // Stores the strike relative to the base: against 1230, a strike of 1250 becomes '+' 20 and
    // 1210 becomes '-' 20.
    if (strike == base) {
        leg.StrikeRule = 0;
        leg.Offset = 0;
    } else if (strike > base) {
        leg.StrikeRule = '+';
        leg.Offset = strike - base;
    } else {
        leg.StrikeRule = '-';
        leg.Offset = base - strike;
    }
    return leg;
}

// Reverses ParsePatternRow for the given base: '+' 20 shows as 1250 for base 1230 and as 1260 for
// base 1240. A rule other than '+' or '-' shows the base and ignores the offset.
PatternRow PatternRowOf(const TemplateLeg& leg, std::int32_t base) {
    PatternRow row;
    row.Units = std::to_string(leg.Quantity);
    row.Side = leg.Side == kLongSide ? "Long" : "Short";
    row.Kind = leg.Kind == kCallKind ? "Call" : "Put";
    const std::int32_t offset = leg.Offset;
    const std::int32_t strike = leg.StrikeRule == '+' ? base + offset : leg.StrikeRule == '-' ? base - offset : base;
    row.Strike = std::to_string(strike);
    return row;
}

}  // namespace kvt
