// The server's event files of a demo folder: the sets of the last trading days,
// their capacity with every group present, the tables, the event texts and the
// index member lists, the intraday sets, and what a folder behind the server holds.
#include "tools/fixtures/demo_event_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "database/dates.h"
#include "database/event_lookups.h"
#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"

namespace kvt::fixtures {
namespace {

// The shared folder and EventDays both start from these options. They have to stay the same for
// both, or the planned days and securities would no longer match the files on disk.
DemoOptions SmallDemo() {
    DemoOptions options;
    options.Securities = 1500;
    options.Years = 2;
    options.Seed = 11;
    options.Threads = 3;
    return options;
}

// Holds one demo folder for the whole suite, because building it for each test would repeat the
// same work. The tests only read it; a test that needs other options, such as a folder behind the
// server, builds its own.
class DemoEventFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        ASSERT_TRUE(BuildDemoFolder(folder_->path(), SmallDemo()));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Works the event days out again from the plan instead of listing the folder, so the files are
    // checked against an independent list. The days come oldest first, with the last trading day
    // at the back.
    static std::vector<std::int32_t> EventDays() {
        return PlanDemoEvents(MakeDemoMaster(SmallDemo().Securities, SmallDemo().Seed), DemoLastDay(), 0,
                              SmallDemo().Seed)
            .Days;
    }
    static test::TempFolder* folder_;
};
test::TempFolder* DemoEventFiles::folder_ = nullptr;

TEST_F(DemoEventFiles, TheLastFiveTradingDaysHoldWholeSetsOfEveryGroup) {
    const std::vector<std::int32_t> days = EventDays();
    ASSERT_EQ(days.size(), 5u);
    EXPECT_EQ(days.back(), DemoLastDay());
    const auto master = MasterTables::Load(folder_->path());
    for (const std::int32_t day : days) {
        SCOPED_TRACE(day);
        std::int64_t events = 0;
        // Group 4 has no event files; the plan test at the end checks that none of its securities
        // is selected.
        for (const std::uint8_t group : {1, 2, 3, 5, 6, 9}) {
            const std::string k = std::to_string(group);
            const auto t = ReadRecords<DayEventRecord>(EventFilePath(folder_->path(), day, "t" + k));
            const auto s = ReadRecords<DayStatsRecord>(EventFilePath(folder_->path(), day, "s" + k));
            const auto ar = ReadRecords<BuySellAreaRecord>(EventFilePath(folder_->path(), day, "ar" + k));
            EXPECT_FALSE(t.empty()) << "group " << k;
            // The three files of a group are parallel: record i of each describes the same
            // security. The sizes are asserted first because the loop below indexes all three with
            // one i.
            ASSERT_EQ(s.size(), t.size());
            ASSERT_EQ(ar.size(), t.size());
            // ReadRecords gives whole records, so the raw size is checked as well: a remainder
            // would mean a partial record at the end of the file.
            EXPECT_EQ(FileSize(EventFilePath(folder_->path(), day, "t" + k)) % sizeof(DayEventRecord), 0);
            for (std::size_t i = 0; i < t.size(); ++i) {
                ASSERT_EQ(+s[i].Number, +t[i].Number);
                ASSERT_EQ(+ar[i].Number, +t[i].Number);
                // The event record carries only the number here, so the group is taken from the
                // master table and has to match the group in the file's name.
                const SecurityRecord security = master->security(master->findIndex("", 0, t[i].Number, "", 0));
                EXPECT_EQ(+security.Group, group);
                EXPECT_GT(+t[i].LastPrice, 0);
                EXPECT_DOUBLE_EQ(+t[i].LastPrice, +s[i].Close);
                EXPECT_LE(+s[i].LowDaily, +s[i].HighDaily);
                EXPECT_GE(+t[i].YearHigh, +s[i].HighDaily);
                for (int p = 0; p < 6; ++p) EXPECT_LE(+t[i].RsiStates[p], 100);
                for (const std::int32_t strength : {std::int32_t{s[i].StrengthDaily}, std::int32_t{s[i].StrengthWeekly}, std::int32_t{s[i].StrengthMonthly}}) {
                    EXPECT_GE(strength, 0);
                    EXPECT_LE(strength, 100);
                }
            }
            events += static_cast<std::int64_t>(t.size());
        }
        // The limit is for the whole day, summed over the six groups, not for each file.
        EXPECT_LE(events, 9000);
        for (const char* ext : {"ec", "int", "bd", "sc0", "sc4"})
            EXPECT_GT(FileSize(EventFilePath(folder_->path(), day, ext)), 0) << ext;
    }
}

// Each dated file of a set carries the time the server made its day's sets, the
// evening of that day's close, as a download of it leaves it: never the time the folder
// was written.
TEST_F(DemoEventFiles, EachSetIsDatedTheEveningOfItsClose) {
    const std::vector<std::int32_t> days = EventDays();
    int dated = 0;
    for (const std::string& name : ListFolder(folder_->file("Database/Blist/"))) {
        SCOPED_TRACE(name);
        // A file name starts with its day as yyyymmdd, so 20261210 at the front gives the date
        // 10/12/2026. The rest of the name tells the kind of file.
        const auto day = static_cast<std::int32_t>(YmdToDate(name.substr(0, 8)));
        ASSERT_NE(std::find(days.begin(), days.end(), day), days.end());
        struct stat st;
        ASSERT_EQ(::stat(folder_->file("Database/Blist/" + name).c_str(), &st), 0);
        // The times are compared as text to the second, which avoids comparing fractions of a day
        // held in floating point.
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", LocalTimeToDateTime(st.st_mtime)),
                  FormatDateTime("dd/mm/yyyy", day) + " 23:00:00");
        ++dated;
    }
    // A day has 6 groups with 3 files each (t, s, ar), then ec, int and bd, then sc0 to sc4: 18 +
    // 3 + 5 = 26, or 130 for five days. An exact count catches a stray file as well as a missing
    // one.
    EXPECT_EQ(dated, static_cast<int>(days.size()) * (6 * 3 + 3 + 5));
}

TEST_F(DemoEventFiles, EveryEventCodeHasAText) {
    // GetEventName takes no folder, so the scope makes the demo folder the data folder while the
    // texts are looked up.
    test::DataFolderScope scope(folder_->path());
    std::set<std::int32_t> codes;
    std::map<char, int> letters;
    for (const std::int32_t day : EventDays())
        for (const std::uint8_t group : {1, 2, 3, 5, 6, 9})
            for (const DayEventRecord& r :
                 ReadRecords<DayEventRecord>(EventFilePath(folder_->path(), day, "t" + std::to_string(group))))
                for (int i = 0; i < 8; ++i)
                    if (+r.EventCodes[i] != 0) {
                        // A record has eight event slots and code 0 marks an empty one, so letters
                        // are counted and checked for filled slots only.
                        codes.insert(+r.EventCodes[i]);
                        ++letters[r.EventLetters[i]];
                        EXPECT_NE(std::string("DWM").find(r.ChartLetters[i]), std::string::npos);
                    }
    EXPECT_GT(codes.size(), 30u);
    EXPECT_GT(letters['B'], 0);
    EXPECT_GT(letters['S'], 0);
    EXPECT_GT(letters['U'], 0);
    // The Hebrew text says that no events were found. It is the answer for a code without a text,
    // so getting it here means the demo uses a code that its text table lacks.
    for (const std::int32_t code : codes) EXPECT_NE(GetEventName(code), "לא נמצאו אירועים") << code;
    // Candlestick patterns came from the recogniser.
    EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](std::int32_t c) { return c >= 1 && c <= 25; }));
}

TEST_F(DemoEventFiles, TheTablesFollowTheirLayouts) {
    test::DataFolderScope scope(folder_->path());
    const auto returns = ReadRecords<ReturnsRecord>(folder_->file(kReturnsFile));
    ASSERT_GT(returns.size(), 3500u);
    bool foreignBefore = false, localAfter = false;
    // The table has a fixed split: indexes 0 to 3499 are for local numbers, and those from 3500 on
    // for foreign ones, 70000000 to 79999999. A number of 70000001 at index 3499 would set
    // foreignBefore. The size check above ensures that the foreign part is not empty.
    for (std::size_t i = 0; i < returns.size(); ++i) {
        const std::int32_t n = returns[i].Number;
        if (i < 3500 && n >= 70000000 && n < 80000000) foreignBefore = true;
        if (i >= 3500 && (n < 70000000 || n >= 80000000)) localAfter = true;
    }
    EXPECT_FALSE(foreignBefore);
    EXPECT_FALSE(localAfter);
    const auto funds = ReadRecords<FundRecord>(folder_->file(kFundsFile));
    ASSERT_FALSE(funds.empty());
    const FundRecord& fund = funds.front();
    // The short code is the shares exposure in digits followed by the forex exposure as one
    // letter.
    EXPECT_EQ(GetFundShortCode(fund.Number), std::to_string(+fund.SharesExposure) + std::string(1, fund.ForexExposure));
    // The Dow Jones shares abroad head their member list.
    const auto dow = ReadTextLines(folder_->file("Database/Days/dow30.csv"));
    ASSERT_TRUE(dow);
    EXPECT_EQ(dow->size(), 30u);
    EXPECT_EQ(dow->front(), "JPM");
    EXPECT_TRUE(FileExists(folder_->file("Database/Days/Events.dat")));
}

TEST_F(DemoEventFiles, AFolderBehindHoldsOnlyTheDaysItHasAndNoLists) {
    test::TempFolder behind;
    DemoOptions options = SmallDemo();
    options.Behind = 2;
    ASSERT_TRUE(BuildDemoFolder(behind.path(), options));
    const std::vector<std::int32_t> days = EventDays();
    // Two days behind out of five leaves indexes 0 to 2 present and 3 and 4 absent. This also
    // shows that the first day's file exists, which the byte comparison at the end relies on: two
    // files that both failed to read would compare equal.
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(FileExists(EventFilePath(behind.path(), days[i], "t2")), i < 3) << days[i];
    EXPECT_FALSE(FileExists(behind.file("Database/Days/Events.dat")));
    EXPECT_TRUE(FileExists(behind.file(kFundsFile)));
    // The days it has are the server's own.
    EXPECT_EQ(ReadWholeFile(EventFilePath(behind.path(), days[0], "t2")),
              ReadWholeFile(EventFilePath(folder_->path(), days[0], "t2")));
}

// The intraday sets: at most 2,500 records a day in five files by bar length, states
// within their ranges, and every event a change the record's own states agree with.
TEST_F(DemoEventFiles, IntradaySetsHoldStatesOfTheWalksAndEventsOfTheirChanges) {
    test::DataFolderScope scope(folder_->path());
    // Indexed by the digit in the file's extension: sc2, for example, may hold bars of 15 and 30
    // minutes but not of 60.
    static const std::set<int> kFileMinutes[5] = {{1}, {5}, {15, 30}, {60}, {120, 240}};
    std::map<std::int32_t, int> codes;
    for (const std::int32_t day : EventDays()) {
        SCOPED_TRACE(day);
        std::size_t total = 0;
        for (int file = 0; file < 5; ++file) {
            const auto records = ReadRecords<IntradayEventRecord>(EventFilePath(folder_->path(), day, "sc" + std::to_string(file)));
            EXPECT_FALSE(records.empty()) << file;
            total += records.size();
            for (const IntradayEventRecord& r : records) {
                ASSERT_EQ(kFileMinutes[file].count(+r.BarMinutes), 1u) << +r.BarMinutes;
                // Only these pairs of group and subtype may appear in the intraday sets; in group
                // 1 each subtype from 9 up is allowed.
                const bool kind = (r.Group == 1 && (r.Subtype == 1 || r.Subtype == 4 || r.Subtype >= 9)) ||
                                  (r.Group == 2 && r.Subtype == 100) || (r.Group == 3 && r.Subtype == 220);
                EXPECT_TRUE(kind) << +r.Group << "/" << +r.Subtype;
                EXPECT_GT(+r.LastPrice, 0);
                for (int k = 0; k < 2; ++k) {
                    EXPECT_LE(+r.RsiValues[k], 100);
                    EXPECT_GE(+r.StochasticValues[k], 0);
                    EXPECT_LE(+r.StochasticValues[k], 100);
                }
                for (int k = 0; k < 8; ++k) EXPECT_TRUE(r.MaStates[k] == 1 || r.MaStates[k] == 2);
                for (int k = 0; k < 4; ++k) EXPECT_LE(r.BollingerStates[k], 4);
                for (int k = 0; k < 8; ++k) {
                    const std::int32_t code = r.EventCodes[k];
                    if (code == 0) continue;
                    ++codes[code];
                    // For a filled slot k, row 0 has to be strictly below row 1, and row 3 has to
                    // repeat the record's last price.
                    EXPECT_LT(+r.SlotValues[0][k], +r.SlotValues[1][k]);
                    EXPECT_DOUBLE_EQ(+r.SlotValues[3][k], +r.LastPrice);
                    // A crossing of the 5-bar average leaves the price on the side it crossed to.
                    if (code == 223) {
                        // Slot 0 of the average states is 1 after an upward crossing and 2 after a
                        // downward one, so the event's letter and the state have to tell the same
                        // story.
                        EXPECT_EQ(r.MaStates[0], r.EventLetters[k] == 'U' ? 1 : 2);
                    }
                    if (code == 239) {
                        EXPECT_GE(r.BollingerStates[2], 3);
                    }
                }
            }
        }
        // Both bounds apply to the five files of one day together; the lower one keeps a nearly
        // empty day from passing.
        EXPECT_LE(total, 2500u);
        EXPECT_GT(total, 500u);
    }
    // The size is taken before the next line, because codes[code] adds a zero entry for a code
    // that was not seen.
    EXPECT_GT(codes.size(), 10u);
    for (const std::int32_t code : {223, 224, 83, 183}) EXPECT_GT(codes[code], 0) << code;
    for (const auto& [code, count] : codes) EXPECT_NE(GetEventName(code), "לא נמצאו אירועים") << code;
}

TEST(DemoEventPlan, AFullMarketKeepsTheIntradaySetsWithinTheirCapacity) {
    const DemoMaster master = MakeDemoMaster(kMaxSecurities, 3);
    const DemoEventPlan plan = PlanDemoEvents(master, DemoLastDay(), 0, 3);
    // A kind of group 1 with subtype 9 or above counts 7 records, another used kind 6, and an
    // entry with group 0 nothing. With 100 of the first and 300 of the second the sum is 700 +
    // 1800 = 2500, exactly the limit.
    int records = 0;
    for (const DemoIntradayKind& kind : plan.IntradayKinds)
        if (kind.Group != 0) records += kind.Group == 1 && kind.Subtype >= 9 ? 7 : 6;
    EXPECT_LE(records, 2500);
    // The plan has to use its capacity as well as respect it: at most 9 of the 2,500 places may
    // stay free.
    EXPECT_GT(records, 2490);
}

TEST(DemoEventPlan, AFullMarketKeepsNineThousandRecordsWithEveryGroup) {
    const DemoMaster master = MakeDemoMaster(kMaxSecurities, 3);
    const DemoEventPlan plan = PlanDemoEvents(master, DemoLastDay(), 0, 3);
    // Selected runs parallel to the master's Series, so index i means the same security in both.
    // The total and the count per group are kept together, to show that filling the 9,000 places
    // does not squeeze a small group out.
    std::map<int, int> selected;
    int total = 0;
    for (std::size_t i = 0; i < master.Series.size(); ++i)
        if (plan.Selected[i]) ++selected[master.Series[i].Group], ++total;
    EXPECT_LE(total, 9000);
    EXPECT_GT(total, 8990);
    for (const int group : {1, 2, 3, 5, 6, 9}) EXPECT_GT(selected[group], 0) << group;
    // Uses count, not [], because [] would insert group 4 and hide the difference between absent
    // and zero.
    EXPECT_EQ(selected.count(4), 0u);
}

}  // namespace
}  // namespace kvt::fixtures
