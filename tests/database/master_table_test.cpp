#include "database/master_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include "database/globals.h"
#include "database/logs.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/random.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using fixtures::IndexEntry;
using fixtures::SectorEntry;
using fixtures::TypeEntry;
using fixtures::UsEntry;

// Every test that loads or installs tables leaves the empty tables behind.
class MasterTable : public ::testing::Test {
protected:
    void TearDown() override { InstallMasterTables(nullptr); }

    // Installs tables built from file records, without files.
    static std::shared_ptr<const MasterTables> Install(const std::vector<IndexEntry>& index,
                                                       const std::vector<UsEntry>& us,
                                                       const std::vector<TypeEntry>& types = {},
                                                       const std::vector<SectorEntry>& sectors = {}) {
        auto tables = fixtures::MakeMasterTables(index, us, types, sectors);
        InstallMasterTables(tables);
        return tables;
    }
};

// A file record assembled byte by byte at the offsets of the file format.
class RecordBytes {
public:
    explicit RecordBytes(std::size_t size) : bytes_(size, '\0') {}
    RecordBytes& i32(std::size_t at, std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    RecordBytes& u8(std::size_t at, std::uint8_t value) {
        bytes_.at(at) = static_cast<char>(value);
        return *this;
    }
    // A length byte and the text; lengthByte overrides the length (a damaged file).
    RecordBytes& str(std::size_t at, std::size_t capacity, const std::string& raw, int lengthByte = -1) {
        bytes_.at(at) = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(raw.size()));
        for (std::size_t i = 0; i < raw.size() && i < capacity; ++i) bytes_.at(at + 1 + i) = raw[i];
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

const std::string kTevaCp1255 = "\xE8\xE1\xF2";        // "טבע"
const std::string kOptionSuffixCp1255 = " \xE0\xF4 5";  // " אפ 5"

// ---- File layouts ----

TEST_F(MasterTable, IndexFileRecordIsReadAtItsOffsets) {
    test::TempFolder folder;
    const std::string share = RecordBytes(74)
                                  .i32(0, 629014)
                                  .str(4, 30, kTevaCp1255)
                                  .str(35, 15, kOptionSuffixCp1255)
                                  .str(51, 8, "TEVA")
                                  .str(60, 6, "011001")
                                  .u8(67, 2)
                                  .u8(68, 2)
                                  .u8(69, 90)
                                  .i32(70, 25)
                                  .bytes();
    const std::string index = RecordBytes(74)
                                  .i32(0, -1334)
                                  .str(4, 30, "MAOF INDEX")
                                  .str(35, 15, " SFX")
                                  .str(51, 8, "ABCDEFGH")
                                  .str(60, 6, "")
                                  .u8(67, 1)
                                  .u8(68, 18)
                                  .u8(69, 0)
                                  .i32(70, -7)
                                  .bytes();
    folder.write(kIndexFileName, share + index);
    const auto tables = MasterTables::Load(folder.path());
    ASSERT_EQ(tables->SecurityCount, 2);

    const SecurityRecord& a = tables->Securities[1];
    EXPECT_EQ(+a.Number, 629014);
    EXPECT_EQ(a.Name.str(), "טבע אפ 5");  // group 2 takes the suffix
    EXPECT_EQ(a.Symbol.str(), "TEVA");
    EXPECT_EQ(a.SectorCode.str(), "011001");
    EXPECT_EQ(a.Group, 2);
    EXPECT_EQ(a.Subtype, 2);
    EXPECT_EQ(a.Class, 90);
    EXPECT_EQ(+a.IndexCode, 25);
    EXPECT_EQ(+a.ForeignSectorCode, 0);

    const SecurityRecord& b = tables->Securities[2];
    EXPECT_EQ(+b.Number, -1334);
    EXPECT_EQ(b.Name.str(), "MAOF INDEX");  // group 1 does not
    EXPECT_EQ(b.Symbol.str(), "ABCDEFGH");
    EXPECT_EQ(b.SectorCode.str(), "0");  // empty in the file
    EXPECT_EQ(b.Group, 1);
    EXPECT_EQ(b.Subtype, 18);
    EXPECT_EQ(+b.IndexCode, -7);
}

TEST_F(MasterTable, UsFileRecordIsReadAtItsOffsets) {
    test::TempFolder folder;
    folder.write(kIndexFileName, RecordBytes(74).i32(0, 1).str(4, 30, "First").u8(67, 2).bytes());
    folder.write(kUsIndexFileName, RecordBytes(48)
                                       .i32(0, 70000001)
                                       .str(4, 6, "AAPL")
                                       .str(11, 30, "Apple Inc")
                                       .u8(42, 5)
                                       .i32(43, 0x01020367)
                                       .u8(47, 1)
                                       .bytes());
    const auto tables = MasterTables::Load(folder.path());
    ASSERT_EQ(tables->SecurityCount, 2);
    EXPECT_EQ(tables->FirstUsIndex, 2);
    const SecurityRecord& us = tables->Securities[2];
    EXPECT_EQ(+us.Number, 70000001);
    EXPECT_EQ(us.Symbol.str(), "AAPL");
    EXPECT_EQ(us.Name.str(), "Apple Inc");
    EXPECT_EQ(+us.IndexCode, 5);
    EXPECT_EQ(+us.ForeignSectorCode, 0x01020367);
    EXPECT_EQ(us.Subtype, 1);
    EXPECT_EQ(us.Group, 9);
    EXPECT_EQ(us.Class, 0);
    EXPECT_TRUE(us.SectorCode.empty());
}

TEST_F(MasterTable, TypeAndSectorRecordsAreReadAtTheirOffsets) {
    test::TempFolder folder;
    folder.write(kTypeFileName, RecordBytes(160)
                                    .u8(0, 6)
                                    .i32(1, 70000)
                                    .str(5, 50, "Type name")
                                    .u8(56, 3)
                                    .str(57, 50, "Top name")
                                    .u8(108, 2)
                                    .str(109, 50, "Sub-top name")
                                    .bytes());
    folder.write(kSectorFileName, RecordBytes(79).i32(0, 7).i32(4, 0).str(8, 70, "Industrials").bytes() +
                                      RecordBytes(79).i32(0, 0).i32(4, 703).str(8, 70, "Machinery").bytes());
    const auto tables = MasterTables::Load(folder.path());
    ASSERT_EQ(tables->SecurityTypeCount, 1);
    const TypeRecord& type = tables->SecurityTypes[1];
    EXPECT_EQ(type.Group, 6);
    EXPECT_EQ(+type.TypeCode, 70000);
    EXPECT_EQ(type.TypeName.str(), "Type name");
    EXPECT_EQ(type.TopTypeCode, 3);
    EXPECT_EQ(type.TopTypeName.str(), "Top name");
    EXPECT_EQ(type.SubTopTypeCode, 2);
    EXPECT_EQ(type.SubTopTypeName.str(), "Sub-top name");
    ASSERT_EQ(tables->SectorCount, 2);
    EXPECT_EQ(+tables->Sectors[1].SectorCode, 7);
    EXPECT_EQ(tables->Sectors[1].Name.str(), "Industrials");
    EXPECT_EQ(+tables->Sectors[2].IndustryCode, 703);
    EXPECT_EQ(tables->Sectors[2].Name.str(), "Machinery");
}

TEST_F(MasterTable, LengthBytesBeyondAFieldAreClamped) {
    test::TempFolder folder;
    folder.write(kIndexFileName, RecordBytes(74)
                                     .i32(0, 5)
                                     .str(4, 30, std::string(30, 'N'), 200)
                                     .str(35, 15, std::string(15, 'S'), 16)
                                     .str(51, 8, "SYMBOLXX", 9)
                                     .str(60, 6, "123456", 255)
                                     .u8(67, 5)
                                     .bytes());
    folder.write(kUsIndexFileName, RecordBytes(48).i32(0, 6).str(4, 6, "ABCDEF", 255).str(11, 30, "U", 31).bytes());
    folder.write(kTypeFileName, RecordBytes(160).u8(0, 1).str(5, 50, std::string(50, 'T'), 99).bytes());
    folder.write(kSectorFileName, RecordBytes(79).i32(0, 1).str(8, 70, std::string(70, 'X'), 255).bytes());
    const auto tables = MasterTables::Load(folder.path());
    ASSERT_EQ(tables->SecurityCount, 2);
    const SecurityRecord& bond = tables->Securities[1];
    EXPECT_EQ(bond.Name.raw(), std::string(30, 'N') + std::string(15, 'S'));  // 45: the whole name field
    EXPECT_EQ(bond.Name.len, 45);
    EXPECT_EQ(bond.Symbol.raw(), "SYMBOLXX");
    EXPECT_EQ(bond.Symbol.len, 8);
    EXPECT_EQ(bond.SectorCode.raw(), "123456");
    const SecurityRecord& us = tables->Securities[2];
    EXPECT_EQ(us.Symbol.raw(), "ABCDEF");
    EXPECT_EQ(us.Name.raw().substr(0, 1), "U");
    EXPECT_EQ(us.Name.len, 30);
    EXPECT_EQ(tables->SecurityTypes[1].TypeName.raw(), std::string(50, 'T'));
    EXPECT_EQ(tables->SecurityTypes[1].TypeName.len, 50);
    EXPECT_EQ(tables->Sectors[1].Name.raw(), std::string(70, 'X'));
    EXPECT_EQ(tables->Sectors[1].Name.len, 70);
}

// ---- Loading ----

TEST_F(MasterTable, LoadKeepsFileOrderAndTheLoadRules) {
    test::TempFolder folder;
    const std::string name30(30, 'n');
    const std::vector<IndexEntry> index = {
        {.Number = 1, .Name = "Index", .Group = 1, .NameSuffix = " X"},
        {.Number = 2, .Name = "US share in the wrong file", .Group = 9},
        {.Number = 3, .Name = "", .Group = 2, .NameSuffix = " nameless"},
        {.Number = 4, .Name = "Share", .Group = 2, .NameSuffix = " B"},
        {.Number = 5, .Name = "Abroad", .Group = 3, .NameSuffix = " C"},
        {.Number = 6, .Name = "Option", .Group = 4, .NameSuffix = " D"},
        {.Number = 7, .Name = "Bond", .Group = 5, .NameSuffix = " E"},
        {.Number = 8, .Name = "Fund", .Group = 6, .NameSuffix = " F"},
        {.Number = 9, .Name = name30, .Group = 6, .NameSuffix = std::string(15, 's')},
    };
    const std::vector<UsEntry> us = {{.Number = 10, .Symbol = "AAPL", .Name = "Apple"},
                                     {.Number = 11, .Symbol = "NONE", .Name = ""},
                                     {.Number = 12, .Symbol = "MSFT", .Name = "Microsoft"}};
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), index));
    ASSERT_TRUE(fixtures::WriteUsIndexFile(folder.path(), us));
    test::DataFolderScope scope(folder.path());
    LoadMasterTables();

    struct Expected {
        std::uint8_t group;
        std::int32_t number;
        std::string name;
    };
    const Expected expected[] = {
        {1, 1, "Index"}, {2, 4, "Share B"}, {3, 5, "Abroad C"}, {4, 6, "Option"}, {5, 7, "Bond E"},
        {6, 8, "Fund F"}, {6, 9, name30 + std::string(15, 's')}, {9, 10, "Apple"}, {9, 12, "Microsoft"},
    };
    ASSERT_EQ(SecurityCount, 9);
    for (std::int32_t i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const SecurityRecord s = Securities[i];
        EXPECT_EQ(s.Group, expected[i - 1].group);
        EXPECT_EQ(+s.Number, expected[i - 1].number);
        EXPECT_EQ(s.Name.str(), expected[i - 1].name);
    }
    EXPECT_EQ(FirstFundIndex, 6);
    EXPECT_EQ(FirstUsIndex, 8);
    // The share is known by its name with the suffix, not by the name alone.
    EXPECT_EQ(+FindSecurity("Share B", 0, 0, "", 0).Number, 4);
    EXPECT_EQ(+FindSecurity("Share", 0, 0, "", 0).Number, 0);
    // Outside 1..SecurityCount the table reads as cleared records.
    EXPECT_EQ(+Securities[0].Number, 0);
    EXPECT_EQ(+Securities[10].Number, 0);
    EXPECT_EQ(Securities[-1].Group, 0);
}

TEST_F(MasterTable, MissingFilesGiveEmptyTables) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    LoadMasterTables();
    EXPECT_EQ(SecurityCount, 0);
    EXPECT_EQ(FirstFundIndex, 0);
    EXPECT_EQ(FirstUsIndex, 1);
    EXPECT_EQ(SecurityTypeCount, 0);
    EXPECT_EQ(SectorCount, 0);
    EXPECT_EQ(+FindSecurity("", 0, 1334, "", 0).Number, 0);
}

TEST_F(MasterTable, SharesAbroadTakeTheForeignSectorOfTheirUsListing) {
    const std::vector<UsEntry> us = {
        {.Number = 20, .Symbol = "TEVA", .Name = "Teva no code", .ForeignSectorCode = 0},
        {.Number = 21, .Symbol = "TEVA", .Name = "Teva", .ForeignSectorCode = 202},
        {.Number = 22, .Symbol = "AAPL", .Name = "Apple", .ForeignSectorCode = 103},
        {.Number = 23, .Symbol = "MSFT", .Name = "Microsoft", .ForeignSectorCode = 101},
    };
    struct Case {
        const char* what;
        bool withFund;
        std::vector<std::int32_t> expected;  // foreign sector code of entries 1..5 (by number 1..5)
    };
    const Case cases[] = {
        // The walk covers the entries ahead of the first fund.
        {"with a fund", true, {202, 0, 0, 0, 0}},
        // Without a fund it covers everything ahead of the US list.
        {"without a fund", false, {202, 0, 0, 0, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<IndexEntry> index = {
            {.Number = 1, .Name = "Teva abroad", .Group = 3, .Symbol = "TEVA"},
            {.Number = 2, .Name = "Apple lower", .Group = 3, .Symbol = "aapl"},  // symbols compare exactly here
            {.Number = 3, .Name = "Microsoft TA", .Group = 2, .Symbol = "MSFT"},  // not a share abroad
            {.Number = 4, .Name = "A fund", .Group = c.withFund ? std::uint8_t{6} : std::uint8_t{5}},
            {.Number = 5, .Name = "Microsoft abroad", .Group = 3, .Symbol = "MSFT"},
        };
        const auto tables = Install(index, us);
        for (std::int32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(+FindSecurity("", 0, n, "", 0).ForeignSectorCode, c.expected[n - 1]) << "number " << n;
        EXPECT_EQ(+FindSecurity("", 0, 21, "", 0).ForeignSectorCode, 202);  // US entries keep theirs
    }
}

TEST_F(MasterTable, FullTableKeepsItsEntriesAndLogsTheRest) {
    test::TempFolder folder;
    std::vector<IndexEntry> index;
    for (int i = 1; i < kMaxSecurities; ++i)
        index.push_back({.Number = i, .Name = "Share " + std::to_string(i), .Group = 2});
    index.push_back({.Number = 30000, .Name = "Last fund that fits", .Group = 6});
    index.push_back({.Number = 30001, .Name = "Fund beyond", .Group = 6});
    const std::vector<UsEntry> us = {{.Number = 40000, .Symbol = "A", .Name = "Beyond A"},
                                     {.Number = 40001, .Symbol = "B", .Name = "Beyond B"},
                                     {.Number = 40002, .Symbol = "C", .Name = "Beyond C"}};
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), index));
    ASSERT_TRUE(fixtures::WriteUsIndexFile(folder.path(), us));
    test::DataFolderScope scope(folder.path());
    const auto logging = LoggingOn.load();
    LoggingOn = 1;
    CreateLogFiles();
    LoadMasterTables();
    LoggingOn = logging;

    EXPECT_EQ(SecurityCount, kMaxSecurities);
    EXPECT_EQ(+Securities[kMaxSecurities].Number, 30000);  // never written over
    EXPECT_EQ(FirstFundIndex, kMaxSecurities);
    EXPECT_EQ(FirstUsIndex, kMaxSecurities + 1);
    EXPECT_EQ(MasterTablesSnapshot()->DroppedRecords, 4);
    EXPECT_EQ(+FindSecurity("", 0, 40002, "", 9).Number, 0);
    EXPECT_EQ(+FindSecurity("Fund beyond", 0, 0, "", 0).Number, 0);
    const std::string log = folder.read("Update.log");
    EXPECT_NE(log.find("full at 20000 securities; 4 records left out"), std::string::npos) << log;
}

TEST_F(MasterTable, TablesBuiltInMemoryStopAtTheCapacityToo) {
    std::vector<IndexEntry> index;
    for (int i = 1; i <= kMaxSecurities + 5; ++i) index.push_back({.Number = i, .Name = "S", .Group = 1});
    const auto tables = Install(index, {{.Number = 1, .Name = "US"}});
    EXPECT_EQ(tables->SecurityCount, kMaxSecurities);
    EXPECT_EQ(+tables->Securities[kMaxSecurities].Number, kMaxSecurities);
    EXPECT_EQ(tables->DroppedRecords, 6);
}

// ---- FindSecurity ----

TEST_F(MasterTable, FindSecurityFollowsTheFirstMatchAndHintRules) {
    const std::vector<IndexEntry> index = {
        {.Number = 1334, .Name = "ת\"א 35", .Group = 1, .Symbol = "MAOF"},  // 1
        {.Number = 604611, .Name = "לאומי", .Group = 2, .Symbol = "LUMI"},  // 2
        {.Number = 1000, .Name = "Twin", .Group = 2, .Symbol = "TWN"},      // 3
        {.Number = 62000001, .Name = "Twin", .Group = 3, .Symbol = "TEVA"},  // 4
        {.Number = 629014, .Name = "טבע", .Group = 2, .Symbol = "TEVA"},    // 5
        {.Number = 91000000, .Name = "Ghost", .Group = 4},                  // 6
        {.Number = 5100001, .Name = "Fund A", .Group = 6},                  // 7
        {.Number = 5100002, .Name = "Twin", .Group = 6},                    // 8
    };
    const std::vector<UsEntry> us = {
        {.Number = 70000001, .Symbol = "TEVA", .Name = "Teva Pharma"},  // 9
        {.Number = 95000000, .Symbol = "FAR", .Name = "Far"},           // 10
        {.Number = 70000002, .Symbol = "AAPL", .Name = "Apple Inc"},    // 11
        {.Number = 629014, .Symbol = "SN", .Name = "Same number"},      // 12
    };
    const auto tables = Install(index, us);
    ASSERT_EQ(tables->FirstFundIndex, 7);
    ASSERT_EQ(tables->FirstUsIndex, 9);

    struct Case {
        const char* name;
        std::uint8_t outsideGroup2;
        std::int32_t number;
        const char* symbol;
        std::uint8_t hint;
        std::int32_t expected;  // entry index, 0 = the cleared record
    };
    const Case cases[] = {
        {"", 0, 604611, "", 0, 2},
        {"ת\"א 35", 0, 0, "", 0, 1},
        {"Twin", 0, 0, "", 0, 3},
        {"Twin", 1, 0, "", 0, 4},       // group 2 passed over
        {"twin", 0, 0, "", 0, 0},       // names compare exactly
        {"Twin ", 0, 0, "", 0, 0},      // blanks count
        {"Twin", 0, 0, "", 6, 8},       // from the first fund
        {"Fund A", 0, 0, "", 6, 7},     // the first fund itself
        {"לאומי", 0, 0, "", 6, 0},      // entries ahead of the hint are never looked at
        {"", 0, 0, "lumi", 0, 2},       // symbols ignore letter case
        {"", 0, 0, "Teva", 0, 4},
        {"", 0, 0, "teva", 9, 9},
        {"", 0, 0, "aapl", 2, 11},      // other hints start at entry 1
        {"", 0, 95000000, "", 0, 10},   // 90000000..99999900 forces hint 9
        {"", 0, 91000000, "", 0, 0},    // ... so a non-US entry with such a number is not found
        {"", 0, 629014, "", 0, 5},
        {"", 0, 629014, "", 9, 12},
        {"Twin", 0, 604611, "", 0, 2},  // the earliest entry meeting any test
        {"Fund A", 0, 0, "twn", 0, 3},
        {"Far", 0, 1334, "FAR", 0, 1},
        {"", 0, 0, "", 0, 0},
        {"Twin\u2713", 0, 0, "", 0, 0},  // a name Windows-1255 cannot hold matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "' flag " + std::to_string(c.outsideGroup2) + " number " +
                     std::to_string(c.number) + " symbol '" + c.symbol + "' hint " + std::to_string(c.hint));
        EXPECT_EQ(tables->findIndex(c.name, c.outsideGroup2, c.number, c.symbol, c.hint), c.expected);
        const SecurityRecord found = FindSecurity(c.name, c.outsideGroup2, c.number, c.symbol, c.hint);
        if (c.expected == 0) {
            EXPECT_EQ(found.Group, 0);
            EXPECT_EQ(+found.Number, 0);
            EXPECT_TRUE(found.Symbol.empty());
            EXPECT_TRUE(found.Name.empty());
        } else {
            EXPECT_EQ(std::memcmp(&found, &tables->Securities[c.expected], sizeof found), 0);
        }
    }
}

// The walk the lookup rules describe, entry by entry, on UTF-8 texts.
std::int32_t LinearFind(const MasterTables& t, const std::string& name, std::uint8_t outsideGroup2,
                        std::int32_t number, const std::string& symbol, std::uint8_t hint) {
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    if (number >= 90000000 && number <= 99999900) hint = 9;
    std::int32_t start = 1;
    if (hint == 6) start = t.FirstFundIndex != 0 ? t.FirstFundIndex : 1;
    if (hint == 9) start = t.FirstUsIndex;
    for (std::int32_t i = start; i <= t.SecurityCount; ++i) {
        const SecurityRecord& e = t.Securities[i];
        if (!name.empty() && e.Name.str() == name && (outsideGroup2 == 0 || e.Group != 2)) return i;
        if (!symbol.empty() && upper(e.Symbol.str()) == upper(symbol)) return i;
        if (number != 0 && e.Number == number) return i;
    }
    return 0;
}

TEST_F(MasterTable, IndexedLookupsGiveTheResultsOfTheWalk) {
    test::TempFolder folder;
    fixtures::DemoOptions options;
    options.Securities = 3000;
    options.Years = 0;
    ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
    const auto tables = MasterTables::Load(folder.path());
    ASSERT_EQ(tables->SecurityCount, 3000);

    fixtures::Random random(12345);
    const std::uint8_t hints[] = {0, 0, 2, 6, 9};
    for (int q = 0; q < 4000; ++q) {
        const SecurityRecord& a = tables->Securities[1 + static_cast<std::int32_t>(random.below(3000))];
        const SecurityRecord& b = tables->Securities[1 + static_cast<std::int32_t>(random.below(3000))];
        std::string name, symbol;
        std::int32_t number = 0;
        const int kind = static_cast<int>(random.below(6));
        if (kind == 0 || kind == 3) name = a.Name.str();
        if (kind == 1 || kind == 3) {
            symbol = b.Symbol.str();
            for (char& c : symbol)
                if (random.chance(0.5)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (kind == 2 || kind == 4) number = random.chance(0.1) ? 95000000 : a.Number;
        if (kind == 4) name = b.Name.str() + (random.chance(0.5) ? "x" : "");
        if (kind == 5) symbol = "ZZZZZZ";
        const std::uint8_t flag = random.chance(0.3) ? 1 : 0;
        const std::uint8_t hint = hints[random.below(5)];
        ASSERT_EQ(tables->findIndex(name, flag, number, symbol, hint), LinearFind(*tables, name, flag, number, symbol, hint))
            << "name '" << name << "' flag " << int(flag) << " number " << number << " symbol '" << symbol << "' hint "
            << int(hint);
    }
}

// ---- Reloading ----

TEST_F(MasterTable, ReloadSwapsTheWholeTableAndLeavesHeldSnapshotsAlone) {
    test::TempFolder alpha, beta;
    const std::vector<IndexEntry> a = {{.Number = 1, .Name = "Alpha", .Group = 2},
                                       {.Number = 3, .Name = "Alpha fund", .Group = 6}};
    const std::vector<IndexEntry> b = {{.Number = 2, .Name = "Beta", .Group = 2}};
    ASSERT_TRUE(fixtures::WriteIndexFile(alpha.path(), a));
    ASSERT_TRUE(fixtures::WriteIndexFile(beta.path(), b));

    std::optional<test::DataFolderScope> scope(std::in_place, alpha.path());
    LoadMasterTables();
    const auto held = MasterTablesSnapshot();
    scope.emplace(beta.path());
    LoadMasterTables();

    EXPECT_EQ(held->SecurityCount, 2);
    EXPECT_EQ(held->Securities[1].Name.str(), "Alpha");
    EXPECT_EQ(held->findIndex("Alpha fund", 0, 0, "", 6), 2);
    EXPECT_EQ(SecurityCount, 1);
    EXPECT_EQ(FirstFundIndex, 0);
    EXPECT_EQ(Securities[1].Name.str(), "Beta");
    EXPECT_EQ(+FindSecurity("Alpha", 0, 0, "", 0).Number, 0);
}

TEST_F(MasterTable, ReadersOnOtherThreadsSeeOneTableOrTheOther) {
    test::TempFolder alpha, beta;
    std::vector<IndexEntry> a, b;
    for (int i = 1; i <= 500; ++i) {
        a.push_back({.Number = i, .Name = "A" + std::to_string(i), .Group = 2});
        b.push_back({.Number = i, .Name = "B" + std::to_string(i), .Group = 2});
    }
    b.pop_back();
    ASSERT_TRUE(fixtures::WriteIndexFile(alpha.path(), a));
    ASSERT_TRUE(fixtures::WriteIndexFile(beta.path(), b));

    {
        test::DataFolderScope scope(alpha.path());
        LoadMasterTables();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            for (int n = 1; !stop; n = n % 500 + 1) {
                // Whatever table a read meets, the record it returns is whole: its
                // name belongs to its number.
                const SecurityRecord s = FindSecurity("", 0, n, "", 0);
                const std::string name = s.Name.str();
                const bool whole = s.Number == 0 ? name.empty()
                                                 : s.Number == n && (name == "A" + std::to_string(n) ||
                                                                     name == "B" + std::to_string(n));
                // Both tables hold every number but 500.
                if (!whole || (n != 500 && s.Number != n)) ++mismatches;
                const SecurityRecord v = Securities[n];
                if (v.Number != 0 && v.Name.str().substr(1) != std::to_string(v.Number)) ++mismatches;
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        test::DataFolderScope scope(i % 2 ? beta.path() : alpha.path());
        LoadMasterTables();
    }
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(mismatches, 0);
}

// ---- File names ----

TEST_F(MasterTable, HistoryAndServerFileNamesExistForGroups1To6And9) {
    test::DataFolderScope scope("/data/");
    struct Case {
        std::uint8_t group;
        std::int32_t number;
        std::string history;
        std::string folder;
        std::string server;
    };
    const Case cases[] = {
        {1, 1334, "/data/Database/Group1/00001334.kvt", "/data/Database/Group1/", "group1D00001334.kvt"},
        {2, 604611, "/data/Database/Group2/00604611.kvt", "/data/Database/Group2/", "group2D00604611.kvt"},
        {4, 80000001, "/data/Database/Group4/80000001.kvt", "/data/Database/Group4/", "group4D80000001.kvt"},
        {6, 5100001, "/data/Database/Group6/05100001.kvt", "/data/Database/Group6/", "group6D05100001.kvt"},
        {9, 123456789, "/data/Database/Group9/123456789.kvt", "/data/Database/Group9/", "group9D123456789.kvt"},
        {0, 1, "", "", ""},
        {7, 1334, "", "", ""},
        {8, 1334, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        SecurityRecord s{};
        s.Group = c.group;
        s.Number = c.number;
        EXPECT_EQ(GetHistoryFileName(s), c.history);
        EXPECT_EQ(GetGroupFolder(s), c.folder);
        EXPECT_EQ(GetServerFileName(s, 'D'), c.server);
    }
}

// ---- Type and sector tables ----

TEST_F(MasterTable, TypeLookups) {
    Install({}, {},
            {
                {.Group = 2, .TypeCode = 1, .TypeName = "מניות", .TopTypeCode = 1, .TopTypeName = "מניות והמירים"},
                {.Group = 2, .TypeCode = 2, .TypeName = "אופציות", .TopTypeCode = 1, .TopTypeName = "מניות והמירים"},
                {.Group = 6, .TypeCode = 5, .TypeName = "Type5", .TopTypeCode = 7, .TopTypeName = "Top7",
                 .SubTopTypeCode = 9, .SubTopTypeName = "Sub9"},
                {.Group = 6, .TypeCode = 7, .TypeName = "Type7", .TopTypeCode = 3, .TopTypeName = "Top3",
                 .SubTopTypeCode = 7, .SubTopTypeName = "Sub7"},
                {.Group = 1, .TypeCode = 4, .TypeName = "US indices", .TopTypeCode = 2, .TopTypeName = "Abroad"},
                {.Group = 5, .TypeCode = 4, .TypeName = "Bonds4", .TopTypeCode = 6, .TopTypeName = "TopBonds"},
            });
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {"type 2 of group 2", GetTypeName(2, 2), "אופציות"},
        {"type 7 of group 6", GetTypeName(6, 7), "Type7"},
        {"no such type", GetTypeName(2, 99), ""},
        {"top code of the first entry wins over a later sub-top", GetAnyTypeName(6, 7), "Top7"},
        {"sub-top over top and type", GetAnyTypeName(6, 9), "Sub9"},
        {"type code", GetAnyTypeName(6, 5), "Type5"},
        {"top over type within one entry", GetAnyTypeName(2, 1), "מניות והמירים"},
        {"other group", GetAnyTypeName(1, 7), ""},
        {"top type only from groups 2, 5, 6", GetTopTypeName(1, 4), "TopBonds"},
        {"sub-top only from group 6", GetSubTopTypeName(2, 7), "Sub7"},
        {"sub-top of a group-2 code", GetSubTopTypeName(0, 1), ""},
        {"second of group 6", GetTypeNameByOrder(6, 2), "Type7"},
        {"first of group 2", GetTypeNameByOrder(2, 1), "מניות"},
        {"beyond the group", GetTypeNameByOrder(6, 3), ""},
        {"zero", GetTypeNameByOrder(6, 0), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(MasterTable, SectorLookups) {
    Install({}, {}, {},
            {
                {.SectorCode = 3, .IndustryCode = 0, .Name = "Financial"},
                {.SectorCode = 0, .IndustryCode = 301, .Name = "Banks"},
                {.SectorCode = 3, .IndustryCode = 0, .Name = "Financial again"},
                {.SectorCode = 0, .IndustryCode = 302, .Name = "ביטוח"},
                {.SectorCode = 11, .IndustryCode = 0, .Name = "Banks"},
            });
    struct Case {
        std::int32_t code;
        std::string sector, industry;
    };
    const Case cases[] = {
        {301, "Financial", "Banks"}, {302, "Financial", "ביטוח"}, {399, "Financial", ""},
        {0, "", ""},                 {1101, "Banks", ""},         {-301, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const SectorNames names = GetSectorNames(c.code);
        EXPECT_EQ(names.Sector, c.sector);
        EXPECT_EQ(names.Industry, c.industry);
    }
    EXPECT_EQ(FindSectorCode("Financial"), 3);
    EXPECT_EQ(FindSectorCode("Banks"), 11);  // the industry row has no sector code
    EXPECT_EQ(FindSectorCode("banks"), 0);
    EXPECT_EQ(FindIndustryCode("Banks"), 301);
    EXPECT_EQ(FindIndustryCode("ביטוח"), 302);
    EXPECT_EQ(FindIndustryCode("Financial"), 0);
}

// ---- Browse groups ----

struct Sec {
    std::uint8_t group = 0;
    std::uint8_t subtype = 0;
    std::uint8_t cls = 0;
    std::int32_t index = 0;
    const char* sector = "0";
    const char* symbol = "";
    std::int32_t number = 1;
};

SecurityRecord Make(const Sec& s) {
    SecurityRecord r;
    std::memset(&r, 0, sizeof r);
    r.Group = s.group;
    r.Subtype = s.subtype;
    r.Class = s.cls;
    r.IndexCode = s.index;
    r.SectorCode.set(s.sector);
    r.Symbol.set(s.symbol);
    r.Number = s.number;
    return r;
}

struct ListCase {
    const char* list;
    Sec security;
    bool member;
};

void CheckLists(std::span<const ListCase> cases) {
    for (const ListCase& c : cases) {
        const Sec& s = c.security;
        SCOPED_TRACE(std::string(c.list) + ": group " + std::to_string(s.group) + " subtype " +
                     std::to_string(s.subtype) + " class " + std::to_string(s.cls) + " index " +
                     std::to_string(s.index) + " sector " + s.sector + " symbol " + s.symbol + " number " +
                     std::to_string(s.number));
        EXPECT_EQ(IsSecurityInGroupList(c.list, Make(s)), c.member);
    }
}

TEST_F(MasterTable, HebrewListNames) {
    const ListCase cases[] = {
        {"מדדים מרכזיים", {.group = 1, .symbol = "MAOF"}, true},
        {"מדדים מרכזיים", {.group = 9, .symbol = "GSPC"}, true},
        {"מדדים מרכזיים", {.group = 1, .symbol = "r02"}, true},
        {"מדדים מרכזיים", {.group = 1, .symbol = "maof"}, false},
        {"מדדים מובילים - ת\"א", {.group = 1, .subtype = 1}, true},
        {"מדדים מובילים - ת\"א", {.group = 1, .subtype = 18}, true},
        {"מדדים מובילים - ת\"א", {.group = 1, .subtype = 3}, false},
        {"מדדים מובילים - ת\"א", {.group = 2, .subtype = 1}, false},
        {"מדדי אג\"ח - ישראל", {.group = 1, .subtype = 3}, true},
        {"מדדי ישראל - אינדקס", {.group = 1, .subtype = 20}, true},
        {"מדדי חו\"ל", {.group = 1, .subtype = 6}, true},
        {"מדדי חו\"ל", {.group = 1, .subtype = 5}, false},
        {"מט\"ח מול שקל", {.group = 1, .subtype = 8}, true},
        {"מט\"ח מול דולר", {.group = 1, .subtype = 9}, true},
        {"מט\"ח מול דולר", {.group = 1, .subtype = 8}, false},
        {"קרוסים", {.group = 1, .subtype = 12}, true},
        {"מטבעות דיגיטליים", {.group = 1, .subtype = 15}, true},
        {"סחורות", {.group = 1, .subtype = 10}, true},
        {"מניות ת\"א 35", {.group = 2, .index = 25}, true},
        {"המניות שלי - מניות ת\"א 35 בלבד", {.group = 2, .subtype = 2, .index = 25}, true},
        {"מניות ת\"א 35", {.group = 2, .index = 100}, false},
        {"מניות ת\"א 125", {.group = 2, .index = 100}, true},
        {"מניות ת\"א 125", {.group = 2, .index = 30}, false},
        {"מניות ת\"א 90", {.group = 2, .cls = 90}, true},
        {"מניות ת\"א 90", {.group = 2, .cls = 18}, false},
        {"מניות SME 60", {.group = 2, .subtype = 1, .index = 30}, true},
        {"מניות SME 60", {.group = 2, .subtype = 2, .index = 30}, false},
        {"כל מניות היתר", {.group = 2, .subtype = 1}, true},
        {"כל מניות היתר", {.group = 2, .subtype = 1, .index = 25}, false},
        {"כל מניות היתר", {.group = 2, .subtype = 1, .sector = "097004"}, false},
        {"כל מניות ת\"א", {.group = 2, .subtype = 1, .index = 25}, true},
        {"כל מניות ת\"א", {.group = 2, .subtype = 1, .sector = "075001"}, false},
        {"כל מניות ת\"א", {.group = 2, .subtype = 2}, false},
        {"אופציות למניות", {.group = 2, .subtype = 2}, true},
        {"אגרות חוב להמרה", {.group = 2, .subtype = 3}, true},
        {"אגרות חוב", {.group = 5, .subtype = 2}, true},
        {"אגרות חוב", {.group = 5, .sector = "075001"}, false},
        {"תל בונד 20", {.group = 5, .subtype = 1, .index = 20}, true},
        {"תל בונד 20", {.group = 5, .subtype = 1, .index = 40}, false},
        {"תל בונד 40", {.group = 5, .subtype = 1, .index = 40}, true},
        {"תל בונד 60", {.group = 5, .subtype = 1, .index = 20}, true},
        {"תל בונד 60", {.group = 5, .subtype = 2, .index = 20}, false},
        {"קרנות נאמנות", {.group = 6, .subtype = 1}, true},
        {"קרנות נאמנות", {.group = 6, .subtype = 99}, false},
        {"קרנות סל", {.group = 6, .cls = 18}, true},
        {"קרנות חוץ", {.group = 6, .subtype = 99}, true},
        {"ישראליות בארה\"ב", {.group = 3, .subtype = 26}, true},
        {"ישראליות בארה\"ב", {.group = 3, .subtype = 27}, false},
        {"ישראליות באירופה", {.group = 3, .subtype = 27}, true},
        {"מניות הדאו גונס", {.group = 3, .subtype = 29}, true},
        {"מניות הנאסד\"ק 100", {.group = 3, .subtype = 28}, true},
        {"אופציות מעוף", {.group = 4, .subtype = 101}, true},
        {"אופציות מעוף", {.group = 4, .subtype = 100}, false},
        {"תעודות סל ת\"א", {.group = 5, .sector = "097004"}, true},
        {"תעודות סל ת\"א", {.group = 2, .sector = "075001"}, true},
        {"תעודות סל ת\"א", {.group = 2, .sector = "0"}, false},
        {"אס.אנד.פי 400", {.group = 9, .index = 4}, true},
        {"אס.אנד.פי 500", {.group = 9, .index = 5}, true},
        {"אס.אנד.פי 500", {.group = 3, .index = 5}, false},
        {"אס.אנד.פי 600", {.group = 9, .index = 6}, true},
        {"ראסל 2000", {.group = 9, .index = 2}, true},
        {"ETF תעודות סל", {.group = 9, .subtype = 1}, true},
        {"ETF תעודות סל", {.group = 9, .subtype = 0}, false},
        {"כל ניירות ארה\"ב", {.group = 9}, true},
        {"כל ניירות ארה\"ב", {.group = 3, .subtype = 35}, true},
        {"כל ניירות ארה\"ב", {.group = 3, .subtype = 27}, false},
        {"ארה\"ב ללא ETF", {.group = 9, .subtype = 0}, true},
        {"ארה\"ב ללא ETF", {.group = 9, .subtype = 1}, false},
        {"ארה\"ב ללא ETF", {.group = 3, .subtype = 28}, true},
        {"ניירות ארה\"ב A-E", {.group = 9, .symbol = "aapl"}, true},
        {"ניירות ארה\"ב A-E", {.group = 9, .symbol = "F"}, false},
        {"ניירות ארה\"ב A-E", {.group = 3, .symbol = "AAPL"}, false},
        {"ניירות ארה\"ב F-J", {.group = 9, .symbol = "IBM"}, true},
        {"ניירות ארה\"ב K-O", {.group = 9, .symbol = "ORCL"}, true},
        {"ניירות ארה\"ב P-T", {.group = 9, .symbol = "ORCL"}, true},  // "O" belongs to both
        {"ניירות ארה\"ב P-T", {.group = 9, .symbol = "tsla"}, true},
        {"ניירות ארה\"ב P-T", {.group = 9, .symbol = "KO"}, false},
        {"ניירות ארה\"ב U-Z", {.group = 9, .symbol = "ZM"}, true},
        {"ניירות ארה\"ב U-Z", {.group = 9, .symbol = ""}, false},
        {"מטבעות מרכזיים", {.group = 1, .number = 11111000}, true},
        {"מטבעות מרכזיים", {.group = 1, .number = 11112029}, true},
        {"מטבעות מרכזיים", {.group = 1, .number = 11111001}, false},
        {"רשימה אחרת", {.group = 2, .subtype = 1}, false},
        {"", {.group = 2, .subtype = 1}, false},
    };
    CheckLists(cases);
}

TEST_F(MasterTable, EnglishListNames) {
    const ListCase cases[] = {
        {"Isreali Indexes", {.group = 1, .subtype = 2}, true},
        {"Isreali Indexes", {.group = 1, .subtype = 18}, false},
        {"Abroad  Indexes", {.group = 1, .subtype = 7}, true},
        {"Abroad Indexes", {.group = 1, .subtype = 7}, false},  // the list's name has two blanks
        {"Currencies - Shekel", {.group = 1, .subtype = 8}, true},
        {"Currencies - Dollar", {.group = 1, .subtype = 9}, true},
        {"Currencies - Digital", {.group = 1, .subtype = 15}, true},
        {"Ta 35 Stocks", {.group = 2, .index = 25}, true},
        {"Ta 125 Stocks", {.group = 2, .index = 100}, true},
        {"Ta 125 Stocks", {.group = 5, .index = 100}, false},
        {"SME 60 Stocks", {.group = 2, .subtype = 1, .index = 30}, true},
        {"SME 60 Stocks", {.group = 2, .subtype = 2, .index = 30}, false},  // not the options
        {"SME 60 Stocks", {.group = 2, .subtype = 1, .index = 0}, false},
        {"Bonds", {.group = 5, .sector = "075001"}, true},
        {"Funds", {.group = 6, .subtype = 99}, true},
        {"Israelis on Nasdaq", {.group = 3, .subtype = 23}, true},
        {"Israelis on Europe", {.group = 3, .subtype = 27}, true},
        {"DJI Stocks", {.group = 3, .subtype = 29}, true},
        {"Nasdaq 100 Stocks", {.group = 3, .subtype = 28}, true},
        {"S&P 400 Stocks", {.group = 9, .index = 4}, true},
        {"S&P 500 Stocks", {.group = 9, .index = 5}, true},
        {"S&P 600 Stocks", {.group = 9, .index = 6}, true},
        {"S&P 600 Stocks", {.group = 9, .index = 5}, false},
        {"Russel 2000", {.group = 9, .index = 2}, true},
        {"OTC QX&QB", {.group = 9, .index = 100}, true},
        {"TA Spiders", {.group = 6, .sector = "097004"}, true},
        {"TA Spiders", {.group = 6, .sector = "097005"}, false},
        {"Spiders", {.group = 2, .sector = "097004"}, false},
        {"ETF", {.group = 9, .subtype = 3}, true},
        {"USA - All Symbols", {.group = 9}, true},
        {"USA - All Symbols", {.group = 3, .subtype = 35}, false},
        {"usa - all symbols", {.group = 9}, false},
    };
    CheckLists(cases);
}

TEST_F(MasterTable, GroupOfGroupList) {
    struct Case {
        const char* list;
        std::uint8_t group;
    };
    const Case cases[] = {
        {"מדדים מרכזיים", 1},       {"מטבעות דיגיטליים", 1},  {"Currencies - Digital", 1},
        {"Abroad  Indexes", 1},     {"מניות ת\"א 35", 2},       {"תעודות סל ת\"א", 2},
        {"SME 60 Stocks", 2},       {"Spiders", 2},             {"TA Spiders", 2},
        {"מניות הנאסד\"ק 100", 3},  {"DJI Stocks", 3},          {"אופציות מעוף", 4},
        {"תל בונד 60", 5},          {"Bonds", 5},               {"קרנות סל", 6},
        {"Funds", 6},               {"ארה\"ב ללא ETF", 9},      {"OTC QX&QB", 9},
        {"USA - All Symbols", 9},   {"קרנות חוץ", 0},           {"מטבעות מרכזיים", 0},
        {"ניירות ארה\"ב A-E", 0},   {"ניירות ארה\"ב P-T", 0},   {"המניות שלי - מניות ת\"א 35", 0},
        {"Abroad Indexes", 0},      {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupOfGroupList(c.list), c.group) << c.list;
}

TEST_F(MasterTable, MainIndexSymbols) {
    for (const char* symbol : {"MAOF", "TA100", "TA75", "YETER50", "NAD15", "FIN15", "I1", "I201", "DJI", "IXIC",
                               "GDAXI", "r02", "r30", "TBND20", "GSPC", "TNX", "SSEA", "STOXX50E"})
        EXPECT_TRUE(IsMainIndexSymbol(symbol)) << symbol;
    for (const char* symbol : {"", "R02", "maof", "TA35", "GSPC "}) EXPECT_FALSE(IsMainIndexSymbol(symbol)) << symbol;
}

}  // namespace
}  // namespace kvt
