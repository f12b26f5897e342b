#include "database/master_table.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "database/globals.h"
#include "database/logs.h"
#include "database/text_utils.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/guarded.h"
#include "platform/sys/number_format.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

template <class R>
R Cleared() {
    static_assert(std::is_trivially_copyable_v<R>);
    R record;
    std::memset(&record, 0, sizeof(R));
    return record;
}

const SecurityRecord kClearedSecurity = Cleared<SecurityRecord>();
const TypeRecord kClearedType = Cleared<TypeRecord>();
const SectorRecord kClearedSector = Cleared<SectorRecord>();

// Record texts are Windows-1255 bytes; a UTF-8 argument is compared in that form.
// A text with characters that Windows-1255 cannot hold matches no record text
// (its "?" stand-ins must not match a real "?").
std::optional<std::string> RecordText(std::string_view utf8) {
    std::string bytes = Utf8ToCp1255(utf8);
    if (std::count(bytes.begin(), bytes.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        return std::nullopt;
    return bytes;
}

// Symbols are Latin; Windows-1255 has no other cased letters.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Length bytes from a file may exceed the field; rewriting the text clamps them
// and zeroes the bytes behind it.
template <std::size_t N>
void Normalize(ShortStr<N>& text) {
    text.setRaw(text.raw());
}

bool HasHistoryFiles(std::uint8_t group) { return (group >= 1 && group <= 6) || group == 9; }

// The published tables. A reader copies the pointer under the lock (a few
// nanoseconds); the reloader swaps in a new one. Nothing else happens under it.
Guarded<std::shared_ptr<const MasterTables>>& CurrentTables() {
    static Guarded<std::shared_ptr<const MasterTables>> current{std::make_shared<const MasterTables>()};
    return current;
}

}  // namespace

// ---- Postings ----

template <class Key>
std::int32_t MasterTables::Postings<Key>::first(const Key& key, std::int32_t start) const {
    const auto it = runs.find(key);
    if (it == runs.end()) return 0;
    const auto begin = positions.begin() + it->second.first;
    const auto end = begin + it->second.second;
    const auto at = std::lower_bound(begin, end, start);
    return at == end ? 0 : *at;
}

namespace {

// Fills a postings index from keyOf(i) for i = 1..count, skipping entries without
// a key. Entries are visited in ascending order, so every run is sorted.
template <class Postings, class KeyOf>
void BuildPostings(Postings& postings, std::int32_t count, KeyOf keyOf) {
    using Run = std::pair<std::uint32_t, std::uint32_t>;
    std::vector<Run*> runOf(static_cast<std::size_t>(count) + 1, nullptr);
    postings.runs.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) {
        if (auto key = keyOf(i)) {
            Run& run = postings.runs.try_emplace(*key, Run{0, 0}).first->second;
            ++run.second;
            runOf[i] = &run;  // nodes of an unordered_map keep their address
        }
    }
    std::uint32_t offset = 0;
    for (auto& [key, run] : postings.runs) {
        run.first = offset;
        offset += run.second;
        run.second = 0;
    }
    postings.positions.resize(offset);
    for (std::int32_t i = 1; i <= count; ++i)
        if (Run* run = runOf[i]) postings.positions[run->first + run->second++] = i;
}

}  // namespace

// ---- Building ----

MasterTables::MasterTables()
    : Securities(1, kClearedSecurity), SecurityTypes(1, kClearedType), Sectors(1, kClearedSector) {}

MasterTables::MasterTables(std::span<const IndexFileRecord> indexRecords,
                           std::span<const UsIndexFileRecord> usRecords, std::span<const TypeRecord> typeRecords,
                           std::span<const SectorRecord> sectorRecords)
    : MasterTables() {
    Securities.reserve(std::min<std::size_t>(indexRecords.size() + usRecords.size(), kMaxSecurities) + 1);

    // A full table keeps its entries: a record beyond the capacity is left out
    // rather than written over the last entry.
    const auto append = [this](const SecurityRecord& entry) {
        if (SecurityCount >= kMaxSecurities) {
            ++DroppedRecords;
            return false;
        }
        Securities.push_back(entry);
        ++SecurityCount;
        return true;
    };

    for (const IndexFileRecord& record : indexRecords) {
        if (record.Group == 9 || record.Name.empty()) continue;
        SecurityRecord entry = kClearedSecurity;
        entry.Group = record.Group;
        entry.Subtype = record.Subtype;
        entry.Class = record.Class;
        entry.Number = record.Number;
        entry.IndexCode = record.IndexCode;
        entry.Symbol.setRaw(record.Symbol.raw());
        std::string name = record.Name.raw();
        const bool takesSuffix = record.Group == 2 || record.Group == 3 || record.Group == 5 || record.Group == 6;
        if (takesSuffix && !record.NameSuffix.empty()) name += record.NameSuffix.raw();
        entry.Name.setRaw(name);  // cut at 45
        entry.SectorCode.setRaw(record.SectorCode.empty() ? std::string("0") : record.SectorCode.raw());
        entry.ForeignSectorCode = 0;
        if (append(entry) && entry.Group == 6 && FirstFundIndex == 0) FirstFundIndex = SecurityCount;
    }

    FirstUsIndex = SecurityCount + 1;
    for (const UsIndexFileRecord& record : usRecords) {
        if (record.Name.empty()) continue;
        SecurityRecord entry = kClearedSecurity;
        entry.Group = 9;
        entry.Subtype = record.Subtype;
        entry.Class = 0;
        entry.Number = record.Number;
        entry.Symbol.setRaw(record.Symbol.raw());
        entry.Name.setRaw(record.Name.raw());
        entry.IndexCode = record.IndexCode;
        entry.SectorCode.clear();
        entry.ForeignSectorCode = record.ForeignSectorCode;
        append(entry);
    }

    for (const TypeRecord& record : typeRecords) {
        if (SecurityTypeCount >= kMaxSecurityTypes) break;
        TypeRecord entry = record;
        Normalize(entry.TypeName);
        Normalize(entry.TopTypeName);
        Normalize(entry.SubTopTypeName);
        SecurityTypes.push_back(entry);
        ++SecurityTypeCount;
    }
    for (const SectorRecord& record : sectorRecords) {
        if (SectorCount >= kMaxSectors) break;
        SectorRecord entry = record;
        Normalize(entry.Name);
        Sectors.push_back(entry);
        ++SectorCount;
    }

    // Shares abroad take the foreign sector code of the US entry with the same
    // symbol. The shares abroad lie ahead of the funds; without funds the walk
    // covers every entry ahead of the US list.
    const std::int32_t lastShareAbroad = FirstFundIndex != 0 ? FirstFundIndex : FirstUsIndex - 1;
    std::unordered_map<std::string, std::int32_t> usCodeBySymbol;
    for (std::int32_t i = FirstUsIndex; i <= SecurityCount; ++i) {
        // Packed fields are copied out before they meet a reference parameter.
        const std::int32_t code = Securities[i].ForeignSectorCode;
        if (code != 0) usCodeBySymbol.try_emplace(Securities[i].Symbol.raw(), code);
    }
    if (!usCodeBySymbol.empty()) {
        for (std::int32_t i = 1; i <= lastShareAbroad && i <= SecurityCount; ++i) {
            if (Securities[i].Group != 3) continue;
            const auto it = usCodeBySymbol.find(Securities[i].Symbol.raw());
            if (it != usCodeBySymbol.end()) Securities[i].ForeignSectorCode = it->second;
        }
    }

    buildIndexes();
}

void MasterTables::buildIndexes() {
    upperSymbols_.assign(static_cast<std::size_t>(SecurityCount) + 1, std::string());
    for (std::int32_t i = 1; i <= SecurityCount; ++i) upperSymbols_[i] = UpperAscii(Securities[i].Symbol.raw());

    // The views below point into Securities and upperSymbols_, which are not
    // resized again for the life of the object.
    const auto nameOf = [this](std::int32_t i) {
        const ShortStr<45>& name = Securities[i].Name;
        return std::string_view(name.data, name.size());
    };
    BuildPostings(byNumber_, SecurityCount, [this](std::int32_t i) -> std::optional<std::int32_t> {
        const std::int32_t number = Securities[i].Number;
        if (number == 0) return std::nullopt;
        return number;
    });
    BuildPostings(bySymbol_, SecurityCount, [this](std::int32_t i) -> std::optional<std::string_view> {
        if (upperSymbols_[i].empty()) return std::nullopt;
        return std::string_view(upperSymbols_[i]);
    });
    BuildPostings(byName_, SecurityCount, [&](std::int32_t i) -> std::optional<std::string_view> {
        if (Securities[i].Name.empty()) return std::nullopt;
        return nameOf(i);
    });
    BuildPostings(byNameNotGroup2_, SecurityCount, [&](std::int32_t i) -> std::optional<std::string_view> {
        if (Securities[i].Name.empty() || Securities[i].Group == 2) return std::nullopt;
        return nameOf(i);
    });
}

std::shared_ptr<const MasterTables> MasterTables::Load(const std::string& dataFolder) {
    const auto indexRecords = ReadRecords<IndexFileRecord>(dataFolder + kIndexFileName);
    const auto usRecords = ReadRecords<UsIndexFileRecord>(dataFolder + kUsIndexFileName);
    const auto typeRecords = ReadRecords<TypeRecord>(dataFolder + kTypeFileName);
    const auto sectorRecords = ReadRecords<SectorRecord>(dataFolder + kSectorFileName);
    return std::make_shared<const MasterTables>(indexRecords, usRecords, typeRecords, sectorRecords);
}

// ---- Access ----

const SecurityRecord& MasterTables::security(std::int32_t index) const {
    return index >= 1 && index <= SecurityCount ? Securities[index] : kClearedSecurity;
}

const TypeRecord& MasterTables::securityType(std::int32_t index) const {
    return index >= 1 && index <= SecurityTypeCount ? SecurityTypes[index] : kClearedType;
}

const SectorRecord& MasterTables::sector(std::int32_t index) const {
    return index >= 1 && index <= SectorCount ? Sectors[index] : kClearedSector;
}

std::int32_t MasterTables::findIndex(std::string_view name, std::uint8_t outsideGroup2, std::int32_t number,
                                     std::string_view symbol, std::uint8_t groupHint) const {
    if (number >= 90000000 && number <= 99999900) groupHint = 9;
    std::int32_t start = 1;
    if (groupHint == 6 && FirstFundIndex != 0) start = FirstFundIndex;
    if (groupHint == 9) start = std::max(FirstUsIndex, 1);

    // The first entry from start that meets any of the three tests is the first
    // of the three first matches.
    std::int32_t found = 0;
    const auto take = [&found](std::int32_t index) {
        if (index != 0 && (found == 0 || index < found)) found = index;
    };
    if (!name.empty()) {
        if (const auto key = RecordText(name)) {
            const auto& postings = outsideGroup2 != 0 ? byNameNotGroup2_ : byName_;
            take(postings.first(std::string_view(*key), start));
        }
    }
    if (!symbol.empty()) {
        if (const auto key = RecordText(symbol)) {
            const std::string upper = UpperAscii(*key);
            take(bySymbol_.first(std::string_view(upper), start));
        }
    }
    if (number != 0) take(byNumber_.first(number, start));
    return found;
}

std::shared_ptr<const MasterTables> MasterTablesSnapshot() { return CurrentTables().get(); }

void InstallMasterTables(std::shared_ptr<const MasterTables> tables) {
    if (!tables) tables = std::make_shared<const MasterTables>();
    CurrentTables().with([&tables](std::shared_ptr<const MasterTables>& current) { current.swap(tables); });
    // The old tables are freed here, outside the lock, unless a reader still holds them.
}

void LoadMasterTables() {
    auto tables = MasterTables::Load(DataFolder);
    WriteUpdateLog("LoadMasterTables: " + IntToStr(tables->SecurityCount) + " securities (" +
                   IntToStr(tables->SecurityCount - tables->FirstUsIndex + 1) + " of the US list), " +
                   IntToStr(tables->SecurityTypeCount) + " types, " + IntToStr(tables->SectorCount) + " sectors");
    if (tables->DroppedRecords > 0)
        WriteUpdateLog("LoadMasterTables: the table is full at " + IntToStr(kMaxSecurities) + " securities; " +
                       IntToStr(tables->DroppedRecords) + " records left out");
    InstallMasterTables(std::move(tables));
}

SecurityRecord SecurityTableView::operator[](std::int32_t index) const {
    return MasterTablesSnapshot()->security(index);
}

TypeRecord SecurityTypeTableView::operator[](std::int32_t index) const {
    return MasterTablesSnapshot()->securityType(index);
}

SectorRecord SectorTableView::operator[](std::int32_t index) const { return MasterTablesSnapshot()->sector(index); }

MasterTableValue::operator std::int32_t() const { return (*MasterTablesSnapshot()).*field; }

// ---- Lookups ----

SecurityRecord FindSecurity(std::string_view name, std::uint8_t outsideGroup2, std::int32_t number,
                            std::string_view symbol, std::uint8_t groupHint) {
    const auto tables = MasterTablesSnapshot();
    return tables->security(tables->findIndex(name, outsideGroup2, number, symbol, groupHint));
}

std::string HistoryFileRelativePath(std::uint8_t group, std::int32_t number) {
    if (!HasHistoryFiles(group)) return {};
    return "Database/Group" + IntToStr(group) + "/" + PadNumber8(number) + ".kvt";
}

std::string GetHistoryFileName(const SecurityRecord& security) {
    const std::string relative = HistoryFileRelativePath(security.Group, security.Number);
    return relative.empty() ? std::string() : DataFolder + relative;
}

std::string GetGroupFolder(const SecurityRecord& security) {
    if (!HasHistoryFiles(security.Group)) return {};
    return DataFolder + "Database/Group" + IntToStr(security.Group) + "/";
}

std::string GetServerFileName(const SecurityRecord& security, char letter) {
    if (!HasHistoryFiles(security.Group)) return {};
    return "group" + IntToStr(security.Group) + std::string(1, letter) + PadNumber8(security.Number) + ".kvt";
}

std::string GetTypeName(std::uint8_t group, std::int32_t typeCode) {
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityTypeCount; ++i) {
        const TypeRecord& type = tables->SecurityTypes[i];
        if (type.Group == group && type.TypeCode == typeCode) return type.TypeName.str();
    }
    return {};
}

std::string GetAnyTypeName(std::uint8_t group, std::int32_t code) {
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityTypeCount; ++i) {
        const TypeRecord& type = tables->SecurityTypes[i];
        if (type.Group != group) continue;
        std::string name;
        if (type.SubTopTypeCode == code)
            name = type.SubTopTypeName.str();
        else if (type.TopTypeCode == code)
            name = type.TopTypeName.str();
        else if (type.TypeCode == code)
            name = type.TypeName.str();
        if (!name.empty()) return name;
    }
    return {};
}

std::string GetTopTypeName(std::uint8_t /*group*/, std::int32_t typeCode) {
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityTypeCount; ++i) {
        const TypeRecord& type = tables->SecurityTypes[i];
        if ((type.Group == 2 || type.Group == 5 || type.Group == 6) && type.TypeCode == typeCode)
            return type.TopTypeName.str();
    }
    return {};
}

std::string GetSubTopTypeName(std::uint8_t /*group*/, std::int32_t typeCode) {
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityTypeCount; ++i) {
        const TypeRecord& type = tables->SecurityTypes[i];
        if (type.Group == 6 && type.TypeCode == typeCode) return type.SubTopTypeName.str();
    }
    return {};
}

std::string GetTypeNameByOrder(std::uint8_t group, std::int32_t n) {
    if (n < 1) return {};
    const auto tables = MasterTablesSnapshot();
    std::int32_t seen = 0;
    for (std::int32_t i = 1; i <= tables->SecurityTypeCount; ++i) {
        const TypeRecord& type = tables->SecurityTypes[i];
        if (type.Group == group && ++seen == n) return type.TypeName.str();
    }
    return {};
}

std::string EtfKindText(std::uint8_t subtype) {
    static const char* const kKinds[] = {"",
                                         "Etf-Short",
                                         "Etf-Speciality",
                                         "Etf-Sector",
                                         "Etf-Leveraged",
                                         "Etf-World",
                                         "Etf-Bonds",
                                         "Etf-Commodities",
                                         "Etf-Currencies",
                                         "Etf-Broad Market",
                                         "Etf-Growth&Value",
                                         "Etf-Industry",
                                         "Etf-Real Estate"};
    return subtype < std::size(kKinds) ? kKinds[subtype] : "";
}

std::string IndexKindText(std::uint8_t subtype) {
    switch (subtype) {
        case 1:
        case 2: return "מדדי מניות ת\"א";
        case 3: return "מדדי אג\"ח ת\"א";
        case 4:
        case 5:
        case 6:
        case 7: return "מדדי חו\"ל";
        case 8: return "מט\"ח מול השקל";
        case 9: return "מט\"ח מול הדולר";
        case 10: return "סחורות";
        case 12: return "מט\"ח";
        case 15: return "מטבעות דיגיטליים";
        default: return "";
    }
}

SectorNames GetSectorNames(std::int32_t foreignSectorCode) {
    SectorNames names;
    if (foreignSectorCode == 0) return names;
    const auto tables = MasterTablesSnapshot();
    const std::int32_t sectorCode = foreignSectorCode / 100;
    bool haveSector = false, haveIndustry = false;
    for (std::int32_t i = 1; i <= tables->SectorCount && !(haveSector && haveIndustry); ++i) {
        const SectorRecord& row = tables->Sectors[i];
        if (!haveSector && row.IndustryCode == 0 && row.SectorCode == sectorCode) {
            names.Sector = row.Name.str();
            haveSector = true;
        }
        if (!haveIndustry && row.SectorCode == 0 && row.IndustryCode == foreignSectorCode) {
            names.Industry = row.Name.str();
            haveIndustry = true;
        }
    }
    return names;
}

std::int32_t FindSectorCode(std::string_view name) {
    const auto key = RecordText(name);
    if (!key) return 0;
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SectorCount; ++i) {
        const SectorRecord& row = tables->Sectors[i];
        if (row.SectorCode != 0 && row.Name.raw() == *key) return row.SectorCode;
    }
    return 0;
}

std::int32_t FindIndustryCode(std::string_view name) {
    const auto key = RecordText(name);
    if (!key) return 0;
    const auto tables = MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SectorCount; ++i) {
        const SectorRecord& row = tables->Sectors[i];
        if (row.IndustryCode != 0 && row.Name.raw() == *key) return row.IndustryCode;
    }
    return 0;
}

bool IsMainIndexSymbol(std::string_view symbol) {
    static constexpr std::string_view kMainIndices[] = {"MAOF", "TA100", "TA75",  "YETER50", "NAD15", "FIN15",
                                                        "I1",   "I201",  "DJI",   "IXIC",    "GDAXI", "r02",
                                                        "r30",  "TBND20", "GSPC", "TNX",     "SSEA",  "STOXX50E"};
    return std::find(std::begin(kMainIndices), std::end(kMainIndices), symbol) != std::end(kMainIndices);
}

// ---- Browse groups ----

namespace {

bool OneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Sector codes of the Tel Aviv exchange-traded notes.
bool IsEtnSector(const SecurityRecord& s) {
    const std::string code = s.SectorCode.raw();
    return code == "097004" || code == "075001";
}

bool SymbolStartsIn(const SecurityRecord& s, char first, char last) {
    if (s.Symbol.empty()) return false;
    char c = s.Symbol.data[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= first && c <= last;
}

bool G(const SecurityRecord& s, int group) { return s.Group == group; }


struct GroupList {
    std::string_view name;
    std::uint8_t group;  // what GroupOfGroupList answers
    GroupListTest test;  // null: a name that no list uses
};

// clang-format off
const GroupList kGroupLists[] = {
    // Hebrew names.
    {group_list::MainIndices, 1, [](const SecurityRecord& s) { return IsMainIndexSymbol(s.Symbol.raw()); }},
    {group_list::LeadingTaIndices, 1, [](const SecurityRecord& s) { return G(s, 1) && OneOf(s.Subtype, {1, 2, 18}); }},
    {group_list::IsraeliBondIndices, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 3; }},
    {group_list::IsraeliIndicesIndex, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 20; }},
    {group_list::ForeignIndices, 1, [](const SecurityRecord& s) { return G(s, 1) && OneOf(s.Subtype, {4, 6, 7}); }},
    {group_list::CurrenciesVsShekel, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 8; }},
    {group_list::CurrenciesVsDollar, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 9; }},
    {group_list::Crosses, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 12; }},
    {group_list::DigitalCurrencies, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 15; }},
    {group_list::Commodities, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 10; }},
    {group_list::Ta35Shares, 2, [](const SecurityRecord& s) { return G(s, 2) && s.IndexCode == 25; }},
    {group_list::Ta125Shares, 2, [](const SecurityRecord& s) { return G(s, 2) && OneOf(s.IndexCode, {25, 100}); }},
    {group_list::Ta90Shares, 2, [](const SecurityRecord& s) { return G(s, 2) && s.Class == 90; }},
    {group_list::Sme60Shares, 2, [](const SecurityRecord& s) {
         return G(s, 2) && s.Subtype == 1 && s.IndexCode == 30; }},
    {group_list::AllOtherShares, 2, [](const SecurityRecord& s) {
         return G(s, 2) && s.Subtype == 1 && !OneOf(s.IndexCode, {25, 100}) && !IsEtnSector(s); }},
    {group_list::AllTaShares, 2, [](const SecurityRecord& s) { return G(s, 2) && s.Subtype == 1 && !IsEtnSector(s); }},
    {group_list::ShareOptions, 2, [](const SecurityRecord& s) { return G(s, 2) && s.Subtype == 2; }},
    {group_list::ConvertibleBonds, 2, [](const SecurityRecord& s) { return G(s, 2) && s.Subtype == 3; }},
    {group_list::Bonds, 5, [](const SecurityRecord& s) { return G(s, 5) && !IsEtnSector(s); }},
    {group_list::TelBond20, 5, [](const SecurityRecord& s) { return G(s, 5) && s.Subtype == 1 && s.IndexCode == 20; }},
    {group_list::TelBond40, 5, [](const SecurityRecord& s) { return G(s, 5) && s.Subtype == 1 && s.IndexCode == 40; }},
    {group_list::TelBond60, 5, [](const SecurityRecord& s) {
         return G(s, 5) && s.Subtype == 1 && OneOf(s.IndexCode, {20, 40}); }},
    {group_list::MutualFunds, 6, [](const SecurityRecord& s) { return G(s, 6) && s.Subtype != 99; }},
    {group_list::IndexFunds, 6, [](const SecurityRecord& s) { return G(s, 6) && s.Class == 18; }},
    {group_list::ForeignFunds, 0, [](const SecurityRecord& s) { return G(s, 6) && s.Subtype == 99; }},
    {group_list::IsraelisInUs, 3, [](const SecurityRecord& s) { return G(s, 3) && OneOf(s.Subtype, {23, 26}); }},
    {group_list::IsraelisInEurope, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 27; }},
    {group_list::DowJonesShares, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 29; }},
    {group_list::Nasdaq100Shares, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 28; }},
    {group_list::MaofOptions, 4, [](const SecurityRecord& s) { return G(s, 4) && s.Subtype == 101; }},
    {group_list::TaEtns, 2, [](const SecurityRecord& s) { return IsEtnSector(s); }},
    {group_list::Sp400, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 4; }},
    {group_list::Sp500, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 5; }},
    {group_list::Sp600, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 6; }},
    {group_list::Russell2000, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 2; }},
    {group_list::UsEtfs, 9, [](const SecurityRecord& s) { return G(s, 9) && s.Subtype != 0; }},
    {group_list::AllUsSecurities, 9, [](const SecurityRecord& s) {
         return G(s, 9) || (G(s, 3) && OneOf(s.Subtype, {23, 26, 28, 35})); }},
    {group_list::UsWithoutEtfs, 9, [](const SecurityRecord& s) {
         return (G(s, 9) && s.Subtype == 0) || (G(s, 3) && OneOf(s.Subtype, {23, 26, 28, 35})); }},
    {group_list::UsSecuritiesAtoE, 0, [](const SecurityRecord& s) { return G(s, 9) && SymbolStartsIn(s, 'A', 'E'); }},
    {group_list::UsSecuritiesFtoJ, 0, [](const SecurityRecord& s) { return G(s, 9) && SymbolStartsIn(s, 'F', 'J'); }},
    {group_list::UsSecuritiesKtoO, 0, [](const SecurityRecord& s) { return G(s, 9) && SymbolStartsIn(s, 'K', 'O'); }},
    // Symbols beginning with "O" belong to this list as well as to K-O.
    {group_list::UsSecuritiesPtoT, 0, [](const SecurityRecord& s) { return G(s, 9) && SymbolStartsIn(s, 'O', 'T'); }},
    {group_list::UsSecuritiesUtoZ, 0, [](const SecurityRecord& s) { return G(s, 9) && SymbolStartsIn(s, 'U', 'Z'); }},
    {group_list::MainCurrencies, 0, [](const SecurityRecord& s) {
         return OneOf(s.Number, {11111000, 11111002, 11111004, 11111006, 11111008, 11111013, 11111332, 11111333,
                                 11112029}); }},
    // English names.
    {group_list::EnIsraeliIndices, 1, [](const SecurityRecord& s) { return G(s, 1) && OneOf(s.Subtype, {1, 2}); }},
    {group_list::EnForeignIndices, 1, [](const SecurityRecord& s) { return G(s, 1) && OneOf(s.Subtype, {4, 6, 7}); }},
    {group_list::EnCurrenciesVsShekel, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 8; }},
    {group_list::EnCurrenciesVsDollar, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 9; }},
    {group_list::EnDigitalCurrencies, 1, [](const SecurityRecord& s) { return G(s, 1) && s.Subtype == 15; }},
    {group_list::EnTa35Shares, 2, [](const SecurityRecord& s) { return G(s, 2) && s.IndexCode == 25; }},
    {group_list::EnTa125Shares, 2, [](const SecurityRecord& s) { return G(s, 2) && OneOf(s.IndexCode, {25, 100}); }},
    // The same test as its Hebrew twin: the 60 small and medium shares only.
    {group_list::EnSme60Shares, 2, [](const SecurityRecord& s) {
         return G(s, 2) && s.Subtype == 1 && s.IndexCode == 30; }},
    {group_list::EnBonds, 5, [](const SecurityRecord& s) { return G(s, 5); }},
    {group_list::EnFunds, 6, [](const SecurityRecord& s) { return G(s, 6); }},
    {group_list::EnIsraelisOnNasdaq, 3, [](const SecurityRecord& s) { return G(s, 3) && OneOf(s.Subtype, {23, 26}); }},
    {group_list::EnIsraelisOnEurope, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 27; }},
    {group_list::EnDowJonesShares, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 29; }},
    {group_list::EnNasdaq100Shares, 3, [](const SecurityRecord& s) { return G(s, 3) && s.Subtype == 28; }},
    {group_list::EnSp400, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 4; }},
    {group_list::EnSp500, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 5; }},
    {group_list::EnSp600, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 6; }},
    {group_list::EnRussell2000, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 2; }},
    {group_list::OtcQxQb, 9, [](const SecurityRecord& s) { return G(s, 9) && s.IndexCode == 100; }},
    // Both spellings draw from group 2.
    {group_list::EnTaSpiders, 2, [](const SecurityRecord& s) { return IsEtnSector(s); }},
    {group_list::EnSpiders, 2, nullptr},
    {group_list::EnEtfs, 9, [](const SecurityRecord& s) { return G(s, 9) && s.Subtype != 0; }},
    {group_list::EnAllUsSecurities, 9, [](const SecurityRecord& s) { return G(s, 9); }},
};
// clang-format on

const GroupList* FindGroupList(std::string_view name) {
    static const std::unordered_map<std::string_view, const GroupList*> byName = [] {
        std::unordered_map<std::string_view, const GroupList*> map;
        for (const GroupList& list : kGroupLists) map.emplace(list.name, &list);
        return map;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// The list a name shows: its own, or the 35 shares for every name that mentions
// them, whatever else it says; null when the name shows nothing.
const GroupList* ListShownBy(std::string_view name) {
    const GroupList* list = FindGroupList(name);
    if (!list && name.find(group_list::Ta35Shares) != std::string_view::npos)
        list = FindGroupList(group_list::Ta35Shares);

    return list && list->test ? list : nullptr;
}

}  // namespace

bool IsSecurityInGroupList(std::string_view listName, const SecurityRecord& security) {
    const GroupListTest test = FindGroupListTest(listName);
    return test && test(security);
}

GroupListTest FindGroupListTest(std::string_view listName) {
    const GroupList* list = ListShownBy(listName);
    return list ? list->test : nullptr;
}

bool IsGroupListName(std::string_view listName) { return ListShownBy(listName) != nullptr; }

std::uint8_t GroupOfGroupList(std::string_view listName) {
    const GroupList* list = FindGroupList(listName);
    return list ? list->group : 0;
}

}  // namespace kvt
