#pragma once
// The security picker of the comparison window: the entries a group kind lists in
// the picker's combo and the securities of a chosen entry. Both pickers (chart and
// returns table) share these; the window fills its controls from them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/master_table.h"

namespace kvt {

// PickerGroup values.
enum PickerKind : std::uint8_t {
    kPickGeneral = 1,
    kPickShares = 2,
    kPickBonds = 3,
    kPickForeignSectors = 4,
    kPickFundTypes = 5,
    kPickPortfolios = 6,
    kPickIntraday = 11,
    kPickSynthetic = 12,
    kPickIndexFunds = 51,
};

// The 37 general lists in their order.
const std::array<const char*, 37>& GeneralListNames();

struct PickerEntries {
    std::vector<std::string> Items;
    bool Sorted = false;  // the combo sorts its items
};
// The combo's entries of a kind. portfolioFolder: WlistFolder + "Portfolio2010/".
PickerEntries PickerEntriesFor(std::uint8_t kind, bool chartPicker, const MasterTables& tables,
                               const std::string& portfolioFolder);

struct PickerListing {
    std::vector<std::string> Names;  // the check list's items (sorted by the list)
    bool LeftToRight = false;
    bool PickOutsideGroup2 = false;
};
// The securities of an entry. Throws the conversion error of a share or bond whose
// sector text is no integer only where the listing needs it (kinds 2 and 3).
PickerListing ListEntrySecurities(std::uint8_t kind, const std::string& entry, bool chartPicker,
                                  const MasterTables& tables, const std::string& portfolioFolder);

// Kind 4: whether a foreign listing belongs to the sector or industry code S.
bool ForeignSectorMatches(std::int32_t sectorCode, const SecurityRecord& security);

}  // namespace kvt
