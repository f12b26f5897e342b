#pragma once
// The ready-made lists of the other-lists page: market lists (a browse group, a
// share, bond or fund type, a foreign sector), the arbitrage pairs of dual-listed
// shares and the option families, as grid rows. Plain computations over one
// master-table snapshot; the window puts the rows into its grid.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/tcolor.h"
#include "portfolio/fund_holdings.h"

namespace kvt {

using GridRows = std::vector<std::vector<std::string>>;

// The combo's names for a mode letter: G the fixed browse groups, S and B the type
// names of groups 2 and 5, F those of group 6 (each once), H the sector rows.
std::vector<std::string> OtherListsComboItems(char mode);

enum class MarketListExtra { None, BondYield, TrackedIndex };

struct MarketList {
    std::vector<std::string> Titles;  // 8 or 9
    MarketListExtra Extra = MarketListExtra::None;
    GridRows Rows;
};

// The members of the chosen list, in table order, priced through quote.
MarketList BuildMarketList(const MasterTables& tables, char mode, const std::string& name,
                           const std::function<MarketQuote(const SecurityRecord&)>& quote);

struct ArbitragePair {
    std::int32_t TelAviv = 0;
    std::int32_t Foreign = 0;
    double Ratio = 0;
};

// The pair of one line of "arbi.kvt"; nullopt when its first two fields are not
// whole numbers.
std::optional<ArbitragePair> ParseArbitragePair(const std::string& line);

// The pairs of "arbi.kvt": a line whose first two fields are not whole numbers is
// skipped.
std::vector<ArbitragePair> ParseArbitragePairs(const std::vector<std::string>& lines);

// The arbitrage list keeps at most this many pairs, the first of the file: the shares
// traded both in Tel Aviv and abroad are far fewer, and each row reads two price files.
inline constexpr std::size_t kArbitragePairLimit = 1000;

// The pairs of an "arbi.kvt" file (path as given), read line by line and no further
// than the kArbitragePairLimit-th pair; empty when the file cannot be read.
std::vector<ArbitragePair> ReadArbitragePairs(const std::string& path);

// One arbitrage row (7 cells) from the two closes found (nullopt: no bar found).
std::vector<std::string> ArbitrageRow(const ArbitragePair& pair, std::optional<double> telAvivClose,
                                      std::optional<double> foreignClose, double dollarRate,
                                      const std::string& telAvivName, const std::string& foreignSymbol);

// The option family of a letter: its title, class byte, underlying text (empty:
// the first 4 characters of the name) and the characters dropped from the name.
struct OptionFamily {
    char Letter;
    const char* Title;
    std::uint8_t Class;
    const char* Underlying;
    int Dropped;
};
const OptionFamily* FindOptionFamily(char letter);
const OptionFamily* FindOptionFamilyByTitle(std::string_view title);

struct OptionNameParts {
    std::string Month;
    std::string Strike;  // "" for a future
    std::string Kind;    // "CALL", "PUT" or ""
};
// The month, strike and kind of an option's name; nullopt when the name does not
// follow the pattern (no blank after the month, a strike that is not a whole number).
std::optional<OptionNameParts> ParseOptionName(std::string_view name, int dropped);

// The option rows (10 cells) of a family, in table order; names that do not
// parse are skipped.
GridRows BuildOptionList(const MasterTables& tables, char letter,
                         const std::function<MarketQuote(const SecurityRecord&)>& quote);

// The look of a change cell of value v: lime above 1, light green above 0, light
// pink from -1 below 0, red below -1; nothing for 0.
struct ChangeLook {
    bool Colored = false;
    TColor Background = 0;
    TColor Text = 0;
    bool Bold = false;
};
ChangeLook OtherListChangeLook(double v);

}  // namespace kvt
