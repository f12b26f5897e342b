// The scanner's tables over event files written as the server writes them: the
// shared capacity of the six groups, statistics paired with their events, the
// returns kept for the loaded events only, and the first-match lookups.
#include "scanner/scan_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/logs.h"
#include "scanner/scan_driver.h"
#include "tests/scanner/scan_test_support.h"

namespace kvt {
namespace {

using fixtures::DayEventEntry;

// Builds consecutive security numbers with prices rising from 10. Stats uses the same start and
// step for Close, so the event and the statistics of one security carry the same figure, which
// exposes a wrong pairing.
std::vector<DayEventEntry> Events(std::int32_t first, int count) {
    std::vector<DayEventEntry> out;
    for (int i = 0; i < count; ++i) out.push_back({.Number = first + i, .LastPrice = 10.0 + i});
    return out;
}

std::vector<DayStatsRecord> Stats(std::int32_t first, int count) {
    std::vector<DayStatsRecord> out;
    for (int i = 0; i < count; ++i) {
        DayStatsRecord s = test::StatsOf(first + i);
        s.Close = 10.0 + i;
        out.push_back(s);
    }
    return out;
}

// Works on the raw loaders rather than on a whole scan: a test writes files, loads them through
// LoadAllGroups and then inspects the tables by index.
class ScanTablesTest : public test::ScanFolderTest {
protected:
    // The ASSERT macros need a function that returns void, and a failure in here leaves this
    // helper without ending the test that called it.
    void WriteGroup(std::uint8_t group, std::int32_t first, int count) {
        ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), test::ScanDay(), group, Events(first, count)));
        ASSERT_TRUE(fixtures::WriteDayStatsFile(folder.path(), test::ScanDay(), group, Stats(first, count)));
    }
    // The six groups' files of the day, into `day` (and the scan tables).
    void LoadAllGroups() {
        // A new table for each call lets a test load several times without records from an earlier
        // load using up the capacity.
        auto loaded = std::make_shared<DayEventTables>();
        // The groups are loaded in list order into one shared table, so the order decides whose
        // records are cut when it fills.
        for (const std::uint8_t k : kEventFileGroups)
            LoadDayEventFiles(*loaded, EventFileName(test::ScanDay(), "t" + std::to_string(k)),
                              EventFileName(test::ScanDay(), "s" + std::to_string(k)), k);
        tables.Day = loaded;
        tables.LoadNotes = loaded->LoadNotes;
    }
    // Every event is paired with the statistics record of its own security.
    void ExpectPaired() {
        // The tables count from 1, and the last event sits at EventCount itself. A statistics
        // number of 0 means that none was found and is accepted here, so tests that require a pair
        // must check for it themselves.
        for (std::int32_t i = 1; i <= day().EventCount; ++i) {
            SCOPED_TRACE(i);
            const std::int32_t stats = day().Stats[i].Number;
            if (stats != 0) {
                // The unary plus passes a copy of the value, so the macro does not bind a
                // reference to the record's field.
                EXPECT_EQ(stats, +day().Events[i].Number);
            }
        }
    }
    // Shows whatever LoadAllGroups last stored, so a test calls that first.
    const DayEventTables& day() const { return *tables.Day; }
};

// Six groups of 2000 make 12000 records for 9000 places. Groups 1, 2, 3 and 5 take 8000, group 6
// gets the remaining 1000 and group 9 gets none.
TEST_F(ScanTablesTest, SixGroupsOfTwoThousandFillNineThousandAndSayWhatWasLeftOut) {
    for (const std::uint8_t k : kEventFileGroups) WriteGroup(k, k * 100000, 2000);
    LoadAllGroups();
    ASSERT_EQ(day().EventCount, 9000);
    // Indexed directly by the group number, the highest of which is 9.
    int perGroup[10] = {};
    for (std::int32_t i = 1; i <= day().EventCount; ++i) ++perGroup[day().EventGroups[i]];
    EXPECT_EQ(perGroup[1], 2000);
    EXPECT_EQ(perGroup[2], 2000);
    EXPECT_EQ(perGroup[3], 2000);
    EXPECT_EQ(perGroup[5], 2000);
    EXPECT_EQ(perGroup[6], 1000);  // the first 1000 of group 6
    EXPECT_EQ(perGroup[9], 0);
    // Group 6 starts at 600000, so its thousandth record, in the last place, is 600999.
    EXPECT_EQ(+day().Events[9000].Number, 6 * 100000 + 999);
    ExpectPaired();
    EXPECT_DOUBLE_EQ(+day().Stats[9000].Close, 10.0 + 999);
    EXPECT_EQ(tables.LoadNotes,
              (std::vector<std::string>{"20261210.t6: 1000 of 2000 records kept, the table is full at 9000",
                                        "20261210.t9: 0 of 2000 records kept, the table is full at 9000"}));

    // A scan names them in one line of the log.
    folder.write("Update.log", "");
    LoggingOn = 1;
    // No event was added to the fixture's lists, so this scan writes no event files and reads the
    // ones made above.
    const ScanRunResult r = Scan({test::Group("מדדים מרכזיים")});
    LoggingOn = 0;
    EXPECT_EQ(r.FileNotes, tables.LoadNotes);
    const std::string log = folder.read("Update.log");
    // Both notes are joined into a single log line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("Scanner: event files of 20261210 not taken whole: 20261210.t6: 1000 of 2000"), std::string::npos)
        << log;
}

// Statistics are matched by security number, not by position. In the reordered case the counts
// agree at 5 and every event still finds its own record, yet a note is made; with the stranger 777
// in second place, event 300001 stays without statistics.
TEST_F(ScanTablesTest, StatisticsFollowTheirSecurityWhateverTheirFileDoes) {
    const struct {
        const char* name;
        std::vector<DayStatsRecord> stats;  // of group 3, whose events are 300000..300004
        // Tells a file that does not exist apart from one that exists with no records.
        bool missing;
        // Indexed by the event number less 300000; 0 marks an event left without statistics.
        std::vector<std::int32_t> paired;  // the statistics number beside each event of group 3
        std::string note;
    } cases[] = {
        {"missing .s3", {}, true, {0, 0, 0, 0, 0},
         "20261210.s3: missing, the 5 records of 20261210.t3 have no statistics"},
        {"short .s3", Stats(300000, 3), false, {300000, 300001, 300002, 0, 0},
         "20261210.s3: 3 records out of step with the 5 of 20261210.t3, paired by security number"},
        {"reordered .s3",
         {test::StatsOf(300004), test::StatsOf(300002), test::StatsOf(300000), test::StatsOf(300001),
          test::StatsOf(300003)},
         false,
         {300000, 300001, 300002, 300003, 300004},
         "20261210.s3: 5 records out of step with the 5 of 20261210.t3, paired by security number"},
        {"a stranger in .s3", {test::StatsOf(300000), test::StatsOf(777), test::StatsOf(300002)}, false,
         {300000, 0, 300002, 0, 0},
         "20261210.s3: 3 records out of step with the 5 of 20261210.t3, paired by security number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case keeps the .s3 file of an earlier case from being
        // found, and the inner scope redirects the data folder until the end of the pass.
        test::TempFolder other;
        test::DataFolderScope scope2(other.path());
        // Groups 6 and 9 get no files at all, and the single note expected below shows that this
        // goes unmentioned.
        for (const std::uint8_t k : {1, 2, 5}) {
            ASSERT_TRUE(fixtures::WriteDayEventFile(other.path(), test::ScanDay(), k, Events(k * 100000, 5)));
            ASSERT_TRUE(fixtures::WriteDayStatsFile(other.path(), test::ScanDay(), k, Stats(k * 100000, 5)));
        }
        ASSERT_TRUE(fixtures::WriteDayEventFile(other.path(), test::ScanDay(), 3, Events(300000, 5)));
        if (!c.missing) {
            ASSERT_TRUE(fixtures::WriteDayStatsFile(other.path(), test::ScanDay(), 3, c.stats));
        }
        LoadAllGroups();
        // Four groups of 5 events. The loop below reads 20 entries, so a wrong count has to end
        // the test here.
        ASSERT_EQ(day().EventCount, 20);
        // The groups before and after group 3 keep their pairs.
        for (std::int32_t i = 1; i <= 20; ++i) {
            SCOPED_TRACE(i);
            const std::int32_t event = day().Events[i].Number;
            const std::int32_t stats = day().Stats[i].Number;
            EXPECT_EQ(stats, day().EventGroups[i] == 3 ? c.paired[event - 300000] : event);
        }
        EXPECT_EQ(tables.LoadNotes, std::vector<std::string>{c.note});
    }
}

// The events a full table keeps find their statistics wherever their file holds
// them, past the records kept too; a torn statistics file is named.
TEST_F(ScanTablesTest, EventsCutByTheCapArePairedFromTheWholeStatisticsFile) {
    // These four groups fill 8000 places and leave 1000 for the 2000 events of group 6.
    for (const std::uint8_t k : {1, 2, 3, 5}) WriteGroup(k, k * 100000, 2000);
    ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), test::ScanDay(), 6, Events(600000, 2000)));
    std::vector<DayStatsRecord> reversed = Stats(600000, 2000);
    // After the reversal, the statistics of the kept events 600000 to 600999 lie in the second
    // half of the file. A reader that stopped after 1000 records would miss all of them.
    std::reverse(reversed.begin(), reversed.end());
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "s6",
                                              fixtures::RecordBytes<DayStatsRecord>(reversed) + "torn"));
    LoadAllGroups();
    ASSERT_EQ(day().EventCount, 9000);
    ExpectPaired();
    // The first, a middle and the last place of group 6. They are compared directly because
    // ExpectPaired would let a missing record through; place 8500 holds 600499, whose Close is
    // 509.
    for (const std::int32_t i : {8001, 8500, 9000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+day().Stats[i].Number, +day().Events[i].Number);
        EXPECT_DOUBLE_EQ(+day().Stats[i].Close, 10.0 + (day().Events[i].Number - 600000));
    }
    EXPECT_EQ(tables.LoadNotes,
              (std::vector<std::string>{
                  "20261210.t6: 1000 of 2000 records kept, the table is full at 9000",
                  "20261210.s6: a partial record at the end was left out",
                  "20261210.s6: 2000 records out of step with the 2000 of 20261210.t6, paired by security number"}));
}

// The three extra bytes are too few for a record and are dropped, then the 1600 whole records are
// cut to 1500. Each loss has its own note, with the torn end first.
TEST_F(ScanTablesTest, TornTailsAndFullTablesAreNamed) {
    std::string bytes = fixtures::RecordBytes<FundamentalsRecord>(std::vector<FundamentalsRecord>(1600));
    bytes += "xyz";
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "ec", bytes));
    LoadFundamentalsFile(tables, EventFileName(test::ScanDay(), "ec"));
    EXPECT_EQ(tables.Fundamentals.count(), kMaxFundamentals);
    EXPECT_EQ(tables.LoadNotes, (std::vector<std::string>{
                                    "20261210.ec: a partial record at the end was left out",
                                    "20261210.ec: 1500 of 1600 records kept, the table is full at 1500"}));
    // A missing file adds nothing and says nothing.
    tables.LoadNotes.clear();
    // Unlike a statistics file missing beside its events, an absent bond file is no cause for a
    // note.
    LoadBondFile(tables, EventFileName(test::ScanDay(), "bd"));
    EXPECT_EQ(tables.Bonds.count(), 0);
    EXPECT_TRUE(tables.LoadNotes.empty());
}

TEST_F(ScanTablesTest, ReturnsAreKeptForTheLoadedEventsOnly) {
    WriteGroup(2, 1000, 3);  // 1000, 1001, 1002
    // The events have to be loaded before the returns, because they decide which returns are kept.
    LoadAllGroups();
    std::vector<ReturnsRecord> returns(4, ReturnsRecord{});
    // 999 and 90000001 have no event and are dropped, so two entries remain. Event 1000 is the
    // reverse case, with no returns record.
    const std::int32_t numbers[] = {999, 1001, 90000001, 1002};
    for (int i = 0; i < 4; ++i) {
        returns[i].Number = numbers[i];
        returns[i].Return1D = i + 0.5;
        returns[i].Return2W = 99;  // not kept
        returns[i].Return5Y = -i;
    }
    ASSERT_TRUE(fixtures::WriteReturnsFile(folder.path(), returns));
    LoadReturnsTable(tables);
    EXPECT_EQ(tables.Returns.count(), 2);
    // A search that fails gives an entry with number 0, so callers test the number.
    EXPECT_EQ(+FindReturns(tables, 999).Number, 0);
    EXPECT_EQ(+FindReturns(tables, 90000001).Number, 0);
    const ReturnsEntry e = FindReturns(tables, 1002);
    EXPECT_EQ(+e.Number, 1002);
    // 1002 was written at index 3, hence 3 + 0.5 here and -3 below.
    EXPECT_DOUBLE_EQ(+e.Return1D, 3.5);
    EXPECT_DOUBLE_EQ(+e.Return5Y, -3);
    // Loading again starts afresh.
    LoadReturnsTable(tables);
    // Without the fresh start, the second load would bring the count to 4.
    EXPECT_EQ(tables.Returns.count(), 2);
}

// Numbers may repeat within a file, and the earlier record wins: 5001 yields the exposure 2 and
// not the 6 of its later duplicate.
TEST_F(ScanTablesTest, LookupsTakeTheFirstRecordOfANumber) {
    const std::vector<fixtures::FundEntry> funds = {
        {.TypeCode = 4321, .Number = 5001, .SharesExposure = 2},
        {.TypeCode = 7, .Number = 5002, .SharesExposure = 3},
        {.TypeCode = 8, .Number = 5001, .SharesExposure = 6},  // a second record of 5001
    };
    ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(), funds));
    LoadFundsFile(tables, DataFolder + kFundsFile);
    EXPECT_EQ(+FindFund(tables, 5001).SharesExposure, 2);
    EXPECT_EQ(+FindFund(tables, 5002).TypeCode, 7);
    EXPECT_EQ(+FindFund(tables, 4321).Number, 0);  // a type code is no fund number
    EXPECT_EQ(+FindFund(tables, 4321).TypeCode, 0);

    // Two bonds with the same number and different coupons, so the coupon returned tells which
    // record was found.
    std::vector<BondRecord> bonds(2, BondRecord{});
    bonds[0].Number = 7;
    bonds[0].Coupon = 3.5;
    bonds[1].Number = 7;
    bonds[1].Coupon = 9;
    ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "bd", fixtures::RecordBytes<BondRecord>(bonds)));
    LoadBondFile(tables, EventFileName(test::ScanDay(), "bd"));
    EXPECT_DOUBLE_EQ(+FindBond(tables, 7).Coupon, 3.5);
    EXPECT_EQ(+FindBond(tables, 8).Number, 0);
    EXPECT_EQ(+FindFundamentals(tables, 7).Number, 0);  // an empty table finds nothing
}

}  // namespace
}  // namespace kvt
