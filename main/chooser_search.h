#pragma once
// The chart chooser's search pages and keyboard search, without widgets: the
// items of its search boxes, the lists its search word, sector, type and fund
// boxes make, the information panel's texts of a security, and the key map of
// the list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

class MasterTables;
struct SecurityRecord;

// The items of the search boxes as the chooser's creation fills them (unsorted;
// the boxes sort them).
struct ChooserBoxes {
    std::vector<std::string> HebrewNames;     // NrNameSeachHebCombo: names beginning with a Hebrew letter
    std::vector<std::string> EnglishNames;    // NrNameSeachEngCombo: names beginning with a Latin letter
    std::vector<std::string> Sectors;         // Wst1Combo: the sector rows (and "--- הכל ---")
    std::vector<std::string> Industries;      // Wst2Combo: the industry rows
    std::vector<std::string> StockTypes;      // StocksCombo1: the group-2 types in table order
    std::vector<std::string> BondTypes;       // BondsCombo1: the group-5 types in table order
    std::vector<std::string> FundTypes;       // FundsCombo1: distinct group-6 types, "תל בונד" left out
    std::vector<std::string> TrackedIndices;  // FundsCombo2: distinct names of what funds track
};
ChooserBoxes BuildChooserBoxes(const MasterTables& tables);

inline constexpr const char* kAllSectorsItem = "--- הכל ---";
inline constexpr const char* kAllIndustriesItem = "--- All ---";

// The names whose capitals contain the word's capitals.
std::vector<std::string> SearchWordList(std::string_view word, const MasterTables& tables);
// The industry box of a chosen sector name: the industry rows of that sector, or
// every row when the name is no sector; then "--- All ---".
std::vector<std::string> IndustryItems(std::string_view sectorName, const MasterTables& tables);
// The US list of an industry name, or of the chosen sector for "--- All ---".
std::vector<std::string> UsIndustryList(std::string_view industryName, std::string_view sectorName,
                                        const MasterTables& tables);
// Tel Aviv shares (group 2) or bonds (group 5) whose sector code's type name is the
// chosen type; codes that are no number are passed over.
std::vector<std::string> TypeList(std::uint8_t group, std::string_view typeName, const MasterTables& tables);
// Funds whose subtype's type name is the chosen type.
std::vector<std::string> FundTypeList(std::string_view typeName, const MasterTables& tables);
// Funds that track the security of that name.
std::vector<std::string> TrackedIndexList(std::string_view indexName, const MasterTables& tables);

// ---- The information panel ----

struct StockInfoTexts {
    std::optional<std::string> Caption;  // nullopt: the panel keeps its caption
    std::string Name;
    bool NameRightToLeft = false;
    std::string Code;
    std::string Index;
    std::string Sector;
    std::string SubSector;
    bool RealTimeEnabled = false;
};
StockInfoTexts StockInfoOf(const SecurityRecord& security);

// ---- Keyboard search in the list ----

// The character a key looks for: a capital, or in a right-to-left list the Hebrew
// letter of the same key on the Israeli keyboard. A Hebrew letter stays as it is.
std::string ChooserListKey(std::string_view typed, bool rightToLeft);
// Whether an item's first character is the key's.
bool ItemStartsWithKey(std::string_view item, std::string_view key);

}  // namespace kvt
