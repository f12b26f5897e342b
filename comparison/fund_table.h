#pragma once
// The fund comparison of the comparison window: the fund table of the server, the
// 27 filter values and their file "FundsFilter.ini", the group and filter tests of a
// fund, the texts of a grid row, and the letter jump of the fund name list.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/master_table.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr int kFundColumns = 34;
inline constexpr int kFundCodeColumn = 33;
inline constexpr int kFundFilterCount = 27;
inline constexpr int kFundExposureCombos = 4;
inline constexpr const char* kFundsFilterFile = "FundsFilter.ini";

// The control names of the filter, in the file's order: the four exposure combos,
// then the 23 edits.
const std::array<const char*, kFundFilterCount>& FundsFilterNames();

struct FundsFilterValues {
    // HasifaStocksFrom, HasifaStocksUntil, HasifaForexFrom, HasifaForexUntil: 0..6.
    std::array<int, kFundExposureCombos> Exposure{0, 6, 0, 6};
    // The edits in the file's order (P_Nominal_From ... Sharp3_Until).
    std::array<std::string, kFundFilterCount - kFundExposureCombos> Edits{
        "0", "100", "0", "100", "0", "100", "0", "100", "0", "100", "10", "10",
        "10", "0", "99999", "0", "100", "0", "100", "-100", "100", "-100", "100"};
    // The edit of a control name; nullptr for a combo or an unknown name.
    std::string* Edit(const std::string& name);
    const std::string& EditText(const std::string& name) const;
};

// The file's 27 lines (name=value).
std::vector<std::string> FundsFilterLines(const FundsFilterValues& values);
Status SaveFundsFilter(const std::string& path, const FundsFilterValues& values);
// Reads the file over the values (a missing file changes nothing). A combo line whose
// value is no integer is skipped; indexes are clamped to 0..6; unknown names are
// ignored. The number of lines skipped.
int LoadFundsFilter(const std::string& path, FundsFilterValues& values);
// The "from" edits of the statistics and assets that read "0" become "-100".
void ApplyFundFromCorrections(FundsFilterValues& values);

// The foreign-currency grade of a record's letter: "0" 0, "A".."F" 1..6; any other
// letter counts as 0 (no exposure).
int ForexGrade(char letter);
// The letter of a foreign-currency combo index: "0", "A".."F".
std::string ForexGradeCode(int index);

// The filter read as numbers; raises the conversion error of an edit that is no
// integer (the percent and asset edits).
struct FundFilterNumbers {
    int StocksFrom = 0, StocksUntil = 6, ForexFrom = 0, ForexUntil = 6;
    std::array<std::int32_t, 5> PercentFrom{}, PercentUntil{};  // unlinked, convertible, shares, forex, index
    std::int32_t AssetsFrom = 0, AssetsUntil = 0;
    double MaxFee = 0, BuyFee = 0, AddFee = 0;
    double StdFrom = 0, StdUntil = 0, BetaFrom = 0, BetaUntil = 0;
    double Sharp1From = 0, Sharp1Until = 0, Sharp3From = 0, Sharp3Until = 0;
};
FundFilterNumbers ReadFundFilterNumbers(const FundsFilterValues& values);
bool FundPassesFilter(const FundRecord& record, const FundFilterNumbers& filter);

// The group conditions of mode 1 (an empty text: no condition) or the names of
// mode 2.
struct FundSelection {
    int Mode = 1;
    std::string Manager, MainType, TopType, SubTopType;
    std::set<std::string> Names;
};
bool FundMatchesSelection(const FundRecord& record, const std::string& fundName, const FundSelection& selection);

// The 34 texts of a fund's grid row.
std::vector<std::string> FundRowTexts(const FundRecord& record, const std::string& name);
// Column titles; column 6 holds the current year.
std::vector<std::string> FundTitles(int year);

// The rows of the funds that pass, in file order. Funds not in the master table are
// left out.
struct FundShowResult {
    std::vector<std::vector<std::string>> Rows;
    std::int64_t TailBytes = 0;  // a damaged file's bytes after its last whole record
    bool Missing = false;
};
FundShowResult SelectFunds(const std::vector<FundRecord>& records, const MasterTables& tables,
                           const FundSelection& selection, const FundFilterNumbers& filter);

// The colour of a text of columns 6..10 and 29 by its sign; nullopt elsewhere.
std::optional<TColor> FundCellColor(int col, const std::string& text);

// The Hebrew letter of a key of the Israeli keyboard layout (upper-cased key for other
// keys), as Windows-1255 UTF-8 text; a Hebrew letter stays as it is.
std::string FundJumpKey(const std::string& key, bool rightToLeft);
// The first item starting with the key, -1 when none.
int FindFirstStartingWith(const std::vector<std::string>& items, const std::string& key);

// The distinct manager names of the table, in file order.
std::vector<std::string> FundManagers(const std::vector<FundRecord>& records);
// The distinct non-empty names of the type table's group-6 entries, in table order:
// 0 type names, 1 top-type names, 2 sub-top-type names.
std::vector<std::string> FundTypeNames(const MasterTables& tables, int which);

}  // namespace kvt
