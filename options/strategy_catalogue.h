#pragma once
// The catalogue of classic option strategies by market outlook, and the pattern
// rows of the strategy editor: both give a StrategyTemplate that the strategies
// page builds at every base strike around the underlying.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/option_strategy.h"

namespace kvt {

// The outlook buttons: 0 none, 1 rising, 2 volatile, 3 stable, 4 falling market.
inline constexpr int kOutlookCount = 4;

// A leg of a catalogue entry: the strike is the base strike plus Spreads times the
// spread (Spreads -2 .. 2).
struct CatalogueLeg {
    std::uint8_t Side;
    std::uint8_t Kind;
    int Spreads;
};

// A description line: the text, then Spreads times the spread as a whole number
// when Spreads is above 0.
struct CatalogueMemoLine {
    std::string_view Text;
    int Spreads;
};

struct CatalogueEntry {
    int Outlook;
    std::string_view Caption;
    std::vector<CatalogueMemoLine> Memo;
    int Collateral;  // 0, 1 or 2: the text of CollateralText
    std::string_view Prefix;
    std::vector<CatalogueLeg> Legs;
};

// The 13 entries, in the order the list shows them.
std::span<const CatalogueEntry> StrategyCatalogue();
// The entries of one outlook (none for 0).
std::vector<const CatalogueEntry*> CatalogueOf(int outlook);
const CatalogueEntry* FindCatalogueEntry(int outlook, std::string_view caption);
std::vector<std::string> CatalogueMemo(const CatalogueEntry& entry, int spread);
// The template of an entry: quantity 1 per leg, rule 0 / '+' / '-' with the offset.
StrategyTemplate CatalogueTemplate(const CatalogueEntry& entry, int spread);
// "אין צורך בבטחונות", "בטחונות מוגבלים - הפסד מוגבל", "בטחונות רגילים - על פי תרחישי הבורסה".
std::string_view CollateralText(int collateral);

// The 21 base strikes around the underlying: index market every 10 points from
// U - (U mod 10) - 100, dollar market every 100 from U - (U mod 100) - 1000, where
// U is the underlying to the nearest whole number.
std::vector<std::int32_t> BaseStrikes(double underlying, std::uint8_t market);

// One row of the pattern editor as typed.
struct PatternRow {
    std::string Units;
    std::string Side;    // "Long" / "Short"
    std::string Kind;    // "Call" / "Put"
    std::string Strike;
};
// The template leg of a row against the base (rule 0 equal, '+' above, '-' below
// with the difference); nullopt for an empty units field or 0 units. A units or
// strike text that is not a whole number raises the framework's conversion error.
std::optional<TemplateLeg> ParsePatternRow(const PatternRow& row, std::int32_t base);
// The row that shows a template leg for a base.
PatternRow PatternRowOf(const TemplateLeg& leg, std::int32_t base);

}  // namespace kvt
