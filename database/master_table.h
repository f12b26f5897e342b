#pragma once
// The securities master table and its side tables: every security the system
// knows, the security-type table and the foreign sector table, loaded from the
// four master files in the data folder; the lookups by number, symbol and name;
// the names of a security's history file; and the named browse groups.
//
// Threads: the tables are built aside and published whole. LoadMasterTables
// (GUI thread only: start-up and the update window) reads the files into a new
// MasterTables object and swaps it in under a short lock; readers on any thread
// take the current snapshot (MasterTablesSnapshot) and keep it alive for as long
// as they use it, so a reload never changes a table under a reader. The
// program-wide names Securities, SecurityCount, ... below are views that read the
// current snapshot on every access; code that walks the table takes one snapshot
// and walks that instead, so that its count and entries belong together.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
// One entry of the master table.
struct SecurityRecord {
    std::uint8_t Group;    // 1 indices, currencies, commodities; 2 Tel Aviv shares; 3 shares
                           // abroad; 4 options; 5 bonds; 6 funds; 7 intraday chart; 9 US list
    std::uint8_t Subtype;  // kind within the group; group 7: the intraday source
    std::uint8_t Class;    // 18 exchange-traded fund, 90 member of the 90-share list, else 0
    std::int32_t Number;   // unique key; names the history file
    ShortStr<8> Symbol;
    ShortStr<45> Name;
    std::int32_t IndexCode;       // index membership; group 7: bar length in minutes
    ShortStr<6> SectorCode;       // Tel Aviv sector code ("0" when none); group 7: source tag
    std::int32_t ForeignSectorCode;  // sector x 100 + industry of a foreign share, 0 when none
};

// A record of "TheIndex08n.Kvt".
struct IndexFileRecord {
    std::int32_t Number;
    ShortStr<30> Name;
    ShortStr<15> NameSuffix;
    ShortStr<8> Symbol;
    ShortStr<6> SectorCode;
    std::uint8_t Group;
    std::uint8_t Subtype;
    std::uint8_t Class;
    std::int32_t IndexCode;
};

// A record of "TheIndex09h.kvt", the US list.
struct UsIndexFileRecord {
    std::int32_t Number;
    ShortStr<6> Symbol;
    ShortStr<30> Name;
    std::uint8_t IndexCode;
    std::int32_t ForeignSectorCode;
    std::uint8_t Subtype;  // 0 share, non-zero exchange-traded fund
};

// A record of "SugIndex2023.kvt" and an entry of SecurityTypes.
struct TypeRecord {
    std::uint8_t Group;
    std::int32_t TypeCode;  // compared with a security's subtype
    ShortStr<50> TypeName;
    std::uint8_t TopTypeCode;
    ShortStr<50> TopTypeName;
    std::uint8_t SubTopTypeCode;
    ShortStr<50> SubTopTypeName;
};

// A record of "SugIndexH.kvt" and an entry of Sectors.
struct SectorRecord {
    std::int32_t SectorCode;    // 0 on industry rows
    std::int32_t IndustryCode;  // 0 on sector rows
    ShortStr<70> Name;
};
#pragma pack(pop)

static_assert(sizeof(SecurityRecord) == 77);
static_assert(offsetof(SecurityRecord, Subtype) == 1);
static_assert(offsetof(SecurityRecord, Class) == 2);
static_assert(offsetof(SecurityRecord, Number) == 3);
static_assert(offsetof(SecurityRecord, Symbol) == 7);
static_assert(offsetof(SecurityRecord, Name) == 16);
static_assert(offsetof(SecurityRecord, IndexCode) == 62);
static_assert(offsetof(SecurityRecord, SectorCode) == 66);
static_assert(offsetof(SecurityRecord, ForeignSectorCode) == 73);

static_assert(sizeof(IndexFileRecord) == 74);
static_assert(offsetof(IndexFileRecord, Name) == 4);
static_assert(offsetof(IndexFileRecord, NameSuffix) == 35);
static_assert(offsetof(IndexFileRecord, Symbol) == 51);
static_assert(offsetof(IndexFileRecord, SectorCode) == 60);
static_assert(offsetof(IndexFileRecord, Group) == 67);
static_assert(offsetof(IndexFileRecord, Subtype) == 68);
static_assert(offsetof(IndexFileRecord, Class) == 69);
static_assert(offsetof(IndexFileRecord, IndexCode) == 70);

static_assert(sizeof(UsIndexFileRecord) == 48);
static_assert(offsetof(UsIndexFileRecord, Symbol) == 4);
static_assert(offsetof(UsIndexFileRecord, Name) == 11);
static_assert(offsetof(UsIndexFileRecord, IndexCode) == 42);
static_assert(offsetof(UsIndexFileRecord, ForeignSectorCode) == 43);
static_assert(offsetof(UsIndexFileRecord, Subtype) == 47);

static_assert(sizeof(TypeRecord) == 160);
static_assert(offsetof(TypeRecord, TypeCode) == 1);
static_assert(offsetof(TypeRecord, TypeName) == 5);
static_assert(offsetof(TypeRecord, TopTypeCode) == 56);
static_assert(offsetof(TypeRecord, TopTypeName) == 57);
static_assert(offsetof(TypeRecord, SubTopTypeCode) == 108);
static_assert(offsetof(TypeRecord, SubTopTypeName) == 109);

static_assert(sizeof(SectorRecord) == 79);
static_assert(offsetof(SectorRecord, IndustryCode) == 4);
static_assert(offsetof(SectorRecord, Name) == 8);

// Capacities of the three tables.
inline constexpr std::int32_t kMaxSecurities = 20000;
inline constexpr std::int32_t kMaxSecurityTypes = 500;
inline constexpr std::int32_t kMaxSectors = 2000;

// File names of the master files, relative to the data folder.
inline constexpr const char* kIndexFileName = "TheIndex08n.Kvt";
inline constexpr const char* kUsIndexFileName = "TheIndex09h.kvt";
inline constexpr const char* kTypeFileName = "SugIndex2023.kvt";
inline constexpr const char* kSectorFileName = "SugIndexH.kvt";

// One loaded set of tables. Immutable once built; shared between threads.
class MasterTables {
public:
    // Builds the tables from the records of the four files, in file order.
    MasterTables(std::span<const IndexFileRecord> indexRecords, std::span<const UsIndexFileRecord> usRecords,
                 std::span<const TypeRecord> typeRecords, std::span<const SectorRecord> sectorRecords);
    // Empty tables.
    MasterTables();

    // Reads the four master files of a data folder (a missing file adds nothing).
    static std::shared_ptr<const MasterTables> Load(const std::string& dataFolder);

    // Entries 1..SecurityCount; slot 0 (and every index outside that range) is the
    // cleared record.
    std::vector<SecurityRecord> Securities;
    std::int32_t SecurityCount = 0;
    std::int32_t FirstFundIndex = 0;  // first group-6 entry, 0 when none
    std::int32_t FirstUsIndex = 0;    // first entry from the US file
    std::vector<TypeRecord> SecurityTypes;  // 1..SecurityTypeCount, slot 0 cleared
    std::int32_t SecurityTypeCount = 0;
    std::vector<SectorRecord> Sectors;  // 1..SectorCount, slot 0 cleared
    std::int32_t SectorCount = 0;
    // Records of "TheIndex08n.Kvt" and "TheIndex09h.kvt" left out because the
    // table was full.
    std::int32_t DroppedRecords = 0;

    const SecurityRecord& security(std::int32_t index) const;
    const TypeRecord& securityType(std::int32_t index) const;
    const SectorRecord& sector(std::int32_t index) const;

    // FindSecurity on these tables: the index of the entry found, 0 when none.
    std::int32_t findIndex(std::string_view name, std::uint8_t outsideGroup2, std::int32_t number,
                           std::string_view symbol, std::uint8_t groupHint) const;

private:
    // Ascending entry indexes per key, stored flat: a key maps to its run in
    // positions_. Built once per load; a lookup costs one hash and one binary search.
    template <class Key>
    struct Postings {
        std::unordered_map<Key, std::pair<std::uint32_t, std::uint32_t>> runs;
        std::vector<std::int32_t> positions;
        std::int32_t first(const Key& key, std::int32_t start) const;
    };
    void buildIndexes();

    std::vector<std::string> upperSymbols_;
    Postings<std::int32_t> byNumber_;
    Postings<std::string_view> bySymbol_;        // upper-cased record bytes
    Postings<std::string_view> byName_;          // record bytes
    Postings<std::string_view> byNameNotGroup2_;
};

// The current tables (never null; empty before the first load).
std::shared_ptr<const MasterTables> MasterTablesSnapshot();
// Publishes a set of tables as the current one.
void InstallMasterTables(std::shared_ptr<const MasterTables> tables);

// Loads the four master files of DataFolder and publishes them. GUI thread only.
void LoadMasterTables();

// ---- The program-wide names of the tables ----

// Securities[i]: a copy of entry i of the current table; the cleared record
// outside 1..SecurityCount.
struct SecurityTableView {
    SecurityRecord operator[](std::int32_t index) const;
};
struct SecurityTypeTableView {
    TypeRecord operator[](std::int32_t index) const;
};
struct SectorTableView {
    SectorRecord operator[](std::int32_t index) const;
};
// A count or index of the current table, read where it is used. It converts to
// int32 wherever one is expected; where a template deduces the type (std::max, a
// stream of mixed types) read the field of MasterTablesSnapshot() instead.
struct MasterTableValue {
    std::int32_t MasterTables::*field;
    operator std::int32_t() const;  // NOLINT: reads like the plain integer it stands for
};

inline constexpr SecurityTableView Securities{};
inline constexpr MasterTableValue SecurityCount{&MasterTables::SecurityCount};
inline constexpr MasterTableValue FirstFundIndex{&MasterTables::FirstFundIndex};
inline constexpr MasterTableValue FirstUsIndex{&MasterTables::FirstUsIndex};
inline constexpr SecurityTypeTableView SecurityTypes{};
inline constexpr MasterTableValue SecurityTypeCount{&MasterTables::SecurityTypeCount};
inline constexpr SectorTableView Sectors{};
inline constexpr MasterTableValue SectorCount{&MasterTables::SectorCount};

// ---- Lookups ----

// A copy of the first entry that matches: by name (exact; with outsideGroup2 set,
// group-2 entries are passed over), by symbol (ignoring letter case) or by number;
// empty arguments and number 0 take no part. Group hint 6 starts the search at the
// first fund, 9 at the first US entry; numbers 90000000..99999900 force hint 9.
// The cleared record (group 0, number 0) when nothing matches.
SecurityRecord FindSecurity(std::string_view name, std::uint8_t outsideGroup2, std::int32_t number,
                            std::string_view symbol, std::uint8_t groupHint);

// "Database/Group<g>/<8-digit number>.kvt" for groups 1-6 and 9, else "".
std::string HistoryFileRelativePath(std::uint8_t group, std::int32_t number);
// DataFolder + "Database/Group<g>/<8-digit number>.kvt"; "" outside groups 1-6 and 9.
std::string GetHistoryFileName(const SecurityRecord& security);
// DataFolder + "Database/Group<g>/"; "" outside groups 1-6 and 9.
std::string GetGroupFolder(const SecurityRecord& security);
// The history file's name on the data server: "group<g>" + letter + 8-digit number
// + ".kvt"; "" outside groups 1-6 and 9.
std::string GetServerFileName(const SecurityRecord& security, char letter);

// Type names of the security-type table ("" when none).
std::string GetTypeName(std::uint8_t group, std::int32_t typeCode);
std::string GetAnyTypeName(std::uint8_t group, std::int32_t code);
std::string GetTopTypeName(std::uint8_t group, std::int32_t typeCode);
std::string GetSubTopTypeName(std::uint8_t group, std::int32_t typeCode);
std::string GetTypeNameByOrder(std::uint8_t group, std::int32_t n);

// Sector and industry names of a foreign sector code (sector x 100 + industry).
struct SectorNames {
    std::string Sector;
    std::string Industry;
};
SectorNames GetSectorNames(std::int32_t foreignSectorCode);
// The kind of a foreign ETF by its subtype ("Etf-Short" ...), "" past the list's end.
std::string EtfKindText(std::uint8_t subtype);
// The kind of an index or currency (group 1) by its subtype, "" for a subtype
// without one.
std::string IndexKindText(std::uint8_t subtype);
// The code of the first sector (industry) row with exactly this name; 0 when none.
std::int32_t FindSectorCode(std::string_view name);
std::int32_t FindIndustryCode(std::string_view name);

// True for the symbols of the main indices ("MAOF", "TA100", ...).
bool IsMainIndexSymbol(std::string_view symbol);

// The names of the browse groups, written once: every window that lists groups
// (the browse panel, the Point & Figure window, the comparison picker, the scanner,
// the portfolio's market lists) builds its list from these, and
// IsSecurityInGroupList has a list for each of them, so that a name cannot drift
// into another spelling in one window.
namespace group_list {
inline constexpr char MainIndices[] = "מדדים מרכזיים";
inline constexpr char LeadingTaIndices[] = "מדדים מובילים - ת\"א";
inline constexpr char IsraeliBondIndices[] = "מדדי אג\"ח - ישראל";
inline constexpr char IsraeliIndicesIndex[] = "מדדי ישראל - אינדקס";
inline constexpr char ForeignIndices[] = "מדדי חו\"ל";
inline constexpr char CurrenciesVsShekel[] = "מט\"ח מול שקל";
inline constexpr char CurrenciesVsDollar[] = "מט\"ח מול דולר";
inline constexpr char Crosses[] = "קרוסים";
inline constexpr char Commodities[] = "סחורות";
inline constexpr char DigitalCurrencies[] = "מטבעות דיגיטליים";
inline constexpr char MainCurrencies[] = "מטבעות מרכזיים";
inline constexpr char Ta35Shares[] = "מניות ת\"א 35";
inline constexpr char Ta125Shares[] = "מניות ת\"א 125";
inline constexpr char Ta90Shares[] = "מניות ת\"א 90";
inline constexpr char Sme60Shares[] = "מניות SME 60";
inline constexpr char AllOtherShares[] = "כל מניות היתר";
inline constexpr char AllTaShares[] = "כל מניות ת\"א";
inline constexpr char ShareOptions[] = "אופציות למניות";
inline constexpr char ConvertibleBonds[] = "אגרות חוב להמרה";
inline constexpr char Bonds[] = "אגרות חוב";
inline constexpr char TelBond20[] = "תל בונד 20";
inline constexpr char TelBond40[] = "תל בונד 40";
inline constexpr char TelBond60[] = "תל בונד 60";
inline constexpr char MutualFunds[] = "קרנות נאמנות";
inline constexpr char IndexFunds[] = "קרנות סל";
inline constexpr char ForeignFunds[] = "קרנות חוץ";
inline constexpr char IsraelisInUs[] = "ישראליות בארה\"ב";
inline constexpr char IsraelisInEurope[] = "ישראליות באירופה";
inline constexpr char DowJonesShares[] = "מניות הדאו גונס";
inline constexpr char Nasdaq100Shares[] = "מניות הנאסד\"ק 100";
inline constexpr char MaofOptions[] = "אופציות מעוף";
inline constexpr char TaEtns[] = "תעודות סל ת\"א";
inline constexpr char Sp400[] = "אס.אנד.פי 400";
inline constexpr char Sp500[] = "אס.אנד.פי 500";
inline constexpr char Sp600[] = "אס.אנד.פי 600";
inline constexpr char Russell2000[] = "ראסל 2000";
inline constexpr char UsEtfs[] = "ETF תעודות סל";
inline constexpr char AllUsSecurities[] = "כל ניירות ארה\"ב";
inline constexpr char UsWithoutEtfs[] = "ארה\"ב ללא ETF";
inline constexpr char UsSecuritiesAtoE[] = "ניירות ארה\"ב A-E";
inline constexpr char UsSecuritiesFtoJ[] = "ניירות ארה\"ב F-J";
inline constexpr char UsSecuritiesKtoO[] = "ניירות ארה\"ב K-O";
inline constexpr char UsSecuritiesPtoT[] = "ניירות ארה\"ב P-T";
inline constexpr char UsSecuritiesUtoZ[] = "ניירות ארה\"ב U-Z";
inline constexpr char OtcQxQb[] = "OTC QX&QB";
// The English mode's names.
inline constexpr char EnIsraeliIndices[] = "Isreali Indexes";
inline constexpr char EnForeignIndices[] = "Abroad  Indexes";
inline constexpr char EnCurrenciesVsShekel[] = "Currencies - Shekel";
inline constexpr char EnCurrenciesVsDollar[] = "Currencies - Dollar";
inline constexpr char EnDigitalCurrencies[] = "Currencies - Digital";
inline constexpr char EnTa35Shares[] = "Ta 35 Stocks";
inline constexpr char EnTa125Shares[] = "Ta 125 Stocks";
inline constexpr char EnSme60Shares[] = "SME 60 Stocks";
inline constexpr char EnBonds[] = "Bonds";
inline constexpr char EnFunds[] = "Funds";
inline constexpr char EnIsraelisOnNasdaq[] = "Israelis on Nasdaq";
inline constexpr char EnIsraelisOnEurope[] = "Israelis on Europe";
inline constexpr char EnDowJonesShares[] = "DJI Stocks";
inline constexpr char EnNasdaq100Shares[] = "Nasdaq 100 Stocks";
inline constexpr char EnSp400[] = "S&P 400 Stocks";
inline constexpr char EnSp500[] = "S&P 500 Stocks";
inline constexpr char EnSp600[] = "S&P 600 Stocks";
inline constexpr char EnRussell2000[] = "Russel 2000";
inline constexpr char EnTaSpiders[] = "TA Spiders";
inline constexpr char EnSpiders[] = "Spiders";
inline constexpr char EnEtfs[] = "ETF";
inline constexpr char EnAllUsSecurities[] = "USA - All Symbols";
}  // namespace group_list

// Whether the security belongs to the named browse group (Hebrew or English name).
bool IsSecurityInGroupList(std::string_view listName, const SecurityRecord& security);
// Whether IsSecurityInGroupList has a list of that name (every other name lists nothing).
bool IsGroupListName(std::string_view listName);
// The same test found once for many securities; null when the name is no group's
// (no security belongs).
using GroupListTest = bool (*)(const SecurityRecord&);
GroupListTest FindGroupListTest(std::string_view listName);
// The security group a named browse group draws from; 0 for any other name.
std::uint8_t GroupOfGroupList(std::string_view listName);

}  // namespace kvt
