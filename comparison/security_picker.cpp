/*
 * Works in two steps: a group kind is turned into the entries of a combo, and the entry chosen
 * there, passed back as plain text with the same kind, is turned into security names. The text is
 * the only link between the steps, so the second resolves it again through type names, sector
 * codes, index names or a file name. Both steps read the master tables, whose records are counted
 * from 1, and portfolio entries come from record files in a folder. Nothing is kept between calls
 * except the constant list of names.
 */
#include "comparison/security_picker.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "database/master_table.h"
#include "database/watch_list.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {

const std::array<const char*, 37>& GeneralListNames() {
    // The size must match the initializers: a larger number would compile and leave null pointers
    // at the end, which PickerEntriesFor would then turn into strings.
    static const std::array<const char*, 37> names{
        group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices,
        group_list::IsraeliIndicesIndex, group_list::ForeignIndices, group_list::CurrenciesVsShekel,
        group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities, group_list::DigitalCurrencies,
        group_list::Ta35Shares, group_list::Ta125Shares, group_list::Ta90Shares, group_list::Sme60Shares,
        group_list::AllOtherShares, group_list::AllTaShares, group_list::ShareOptions, group_list::ConvertibleBonds,
        group_list::Bonds, group_list::TelBond20, group_list::TelBond40, group_list::TelBond60,
        group_list::MutualFunds, group_list::IndexFunds, group_list::ForeignFunds, group_list::IsraelisInUs,
        group_list::IsraelisInEurope, group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400,
        group_list::Sp500, group_list::Sp600, group_list::Russell2000, group_list::UsEtfs, group_list::MaofOptions,
        group_list::TaEtns,
        group_list::AllUsSecurities};
    return names;
}

namespace {

void AddDistinct(std::vector<std::string>& items, std::unordered_set<std::string>& seen, std::string name) {
    // The set takes a copy of the name, so moving the original into the list afterwards is sound.
    // The first occurrence fixes the position; empty names are dropped.
    if (!name.empty() && seen.insert(name).second) items.push_back(std::move(name));
}

std::vector<std::string> TypeNamesByOrder(std::uint8_t group) {
    std::vector<std::string> items;
    std::unordered_set<std::string> seen;
    for (std::int32_t n = 1;; ++n) {
        std::string name = GetTypeNameByOrder(group, n);
        // An empty name is the sole end mark, so a gap in the order numbers would hide the types
        // after it.
        if (name.empty()) break;
        AddDistinct(items, seen, std::move(name));
    }
    return items;
}

// The portfolio record files of the folder: a size that is a whole number of records.
std::vector<std::string> PortfolioFiles(const std::string& folder) {
    std::vector<std::string> names;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    const std::string resolved = ResolvePath(folder);
    for (const auto& entry : std::filesystem::directory_iterator(resolved, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const auto size = entry.file_size(ec);
        // An empty file passes too, as 0 leaves no remainder, and lists as a portfolio without
        // securities.
        if (ec || size % sizeof(PortfolioRecord) != 0) continue;
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsUsList(const std::string& entry) {
    static const char* kUsLists[] = {
        group_list::DowJonesShares, group_list::Nasdaq100Shares, group_list::Sp400,  group_list::Sp500,
        group_list::Sp600,          group_list::Russell2000,     group_list::UsEtfs, group_list::AllUsSecurities};
    // Comparing a std::string with each pointer compares the text, not the address.
    return std::find_if(std::begin(kUsLists), std::end(kUsLists), [&](const char* n) { return entry == n; }) !=
           std::end(kUsLists);
}

}  // namespace

// Kinds without a case, such as kPickIntraday and kPickSynthetic, give no entries.
PickerEntries PickerEntriesFor(std::uint8_t kind, bool chartPicker, const MasterTables& tables,
                               const std::string& portfolioFolder) {
    PickerEntries e;
    std::unordered_set<std::string> seen;
    switch (kind) {
        case kPickGeneral:
            for (const char* name : GeneralListNames()) e.Items.emplace_back(name);
            break;
        case kPickShares:
        case kPickBonds:
            e.Items = TypeNamesByOrder(kind == kPickShares ? 2 : 5);
            e.Sorted = true;
            break;
        case kPickForeignSectors:
            for (std::int32_t i = 1; i <= tables.SectorCount; ++i) {
                const SectorRecord& s = tables.sector(i);
                if (s.SectorCode != 0) e.Items.push_back(s.Name.str());
            }
            e.Sorted = true;
            break;
        case kPickFundTypes:
            if (chartPicker) {
                for (std::int32_t i = 1; i <= tables.SecurityTypeCount; ++i) {
                    const TypeRecord& t = tables.securityType(i);
                    std::string name = t.TypeName.str();
                    // The chart picker walks the type table itself to leave out types with this
                    // text in their name, and keeps table order, whereas the other picker gets a
                    // sorted list.
                    if (t.Group == 6 && name.find("תל בונד") == std::string::npos)
                        AddDistinct(e.Items, seen, std::move(name));
                }
            } else {
                e.Items = TypeNamesByOrder(6);
                e.Sorted = true;
            }
            break;
        case kPickIndexFunds:
            for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
                const SecurityRecord& s = tables.security(i);
                const std::int32_t indexCode = s.IndexCode;
                if (s.Group != 6 || indexCode <= 0) continue;
                // A fund's IndexCode is the number of another security, whose name becomes the
                // entry. Several funds on one index give one entry; a number not found gives none.
                const std::int32_t found = tables.findIndex({}, 0, indexCode, {}, 0);
                if (found > 0) AddDistinct(e.Items, seen, tables.security(found).Name.str());
            }
            break;
        case kPickPortfolios: e.Items = PortfolioFiles(portfolioFolder); break;
        default: break;
    }
    if (e.Sorted) std::sort(e.Items.begin(), e.Items.end());
    return e;
}

bool ForeignSectorMatches(std::int32_t s, const SecurityRecord& security) {
    if (security.Group != 9) return false;
    const std::int32_t code = security.ForeignSectorCode;
    // Below 9900 the last two digits of the security's code are ignored: 4512 / 100 is 45, so
    // sector 45 takes it. From 9900 on the subtype decides: subtype 3 matches 9903.
    if (s < 9900) return s == code / 100;
    return s == security.Subtype + 9900;
}

PickerListing ListEntrySecurities(std::uint8_t kind, const std::string& entry, bool chartPicker,
                                  const MasterTables& tables, const std::string& portfolioFolder) {
    PickerListing l;
    if (IsUsList(entry) || kind == kPickForeignSectors) {
        l.LeftToRight = true;
        if (!chartPicker) l.PickOutsideGroup2 = true;
    }
    if (kind == kPickPortfolios) {
        // The file name is one of the folder's own entries; it never leaves it.
        if (entry.find('/') != std::string::npos || entry == ".." || entry == ".") return l;
        // The folder and the entry are joined as they are, so portfolioFolder must end with a
        // slash.
        for (const PortfolioRecord& r : ReadRecords<PortfolioRecord>(ResolvePath(portfolioFolder + entry))) {
            const std::int32_t index = tables.findIndex({}, 0, r.TheNrNum, {}, 0);
            // Records whose security is no longer listed are left out.
            if (index > 0) l.Names.push_back(tables.security(index).Name.str());
        }
        // Leaves before the sort below: names stay in record order, repeats included.
        return l;
    }
    // The -1 stands for an index that was not found. With 0 instead, funds whose IndexCode is 0
    // would be taken for it.
    std::int32_t sector = 0, indexNumber = -1;
    if (kind == kPickForeignSectors) sector = FindSectorCode(entry);
    if (kind == kPickIndexFunds) {
        const std::int32_t index = tables.findIndex(entry, 0, 0, {}, 0);
        if (index > 0) indexNumber = tables.security(index).Number;
    }
    // Type names per code, looked up once per listing.
    std::unordered_map<std::int32_t, bool> typeMatch;
    const auto typeIs = [&](std::uint8_t group, std::int32_t code) {
        // Group 2 with code 15 gives key 2000015. Mismatches are remembered as well, so each code
        // costs one name lookup per listing.
        const std::int32_t key = group * 1000000 + code;
        auto it = typeMatch.find(key);
        if (it == typeMatch.end()) it = typeMatch.emplace(key, GetTypeName(group, code) == entry).first;
        return it->second;
    };
    for (std::int32_t i = 1; i <= tables.SecurityCount; ++i) {
        const SecurityRecord& s = tables.security(i);
        bool take = false;
        switch (kind) {
            case kPickGeneral: take = IsSecurityInGroupList(entry, s); break;
            case kPickShares:
            case kPickBonds: {
                const std::uint8_t group = kind == kPickShares ? 2 : 5;
                if (s.Group != group) break;
                // A sector text that is no integer matches no type.
                std::int32_t code = 0;
                // The match is by name, not code, so types sharing a name, which the combo shows
                // once, are listed together.
                take = TryStrToInt(s.SectorCode.str(), code) && typeIs(group, code);
                break;
            }
            case kPickForeignSectors: take = ForeignSectorMatches(sector, s); break;
            case kPickFundTypes: take = s.Group == 6 && typeIs(6, s.Subtype); break;
            // Reverses the step that built the entries: there the code led to the index's name,
            // here the name has led back to its number.
            case kPickIndexFunds: take = s.Group == 6 && s.IndexCode == indexNumber; break;
            default: break;
        }
        if (take) l.Names.push_back(s.Name.str());
    }
    // Set for both pickers, unlike the flag above, which the chart picker doesn't get.
    if (entry == group_list::IsraelisInUs) l.PickOutsideGroup2 = true;
    std::sort(l.Names.begin(), l.Names.end());
    return l;
}

}  // namespace kvt
