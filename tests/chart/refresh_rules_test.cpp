#include "chart/refresh_rules.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/security_news_file.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::DataFolderScope;
using test::TempFolder;

// March 2026: the 5th is a Thursday, the 8th a Sunday.
TDateTime Mar(int day) { return EncodeDate(2026, 3, day); }

MergeContext Context(const char* period, std::uint8_t group, std::uint8_t subtype = 0) {
    MergeContext c;
    c.Period = period;
    c.Group = group;
    c.Subtype = subtype;
    return c;
}

TEST(RefreshRules, NewBarsByInterval) {
    struct Case {
        const char* name;
        MergeContext c;
        TDateTime end, quote;
        bool newBar;
    };
    const Case cases[] = {
        {"TA week on Sunday", Context("WEEKS", 2), Mar(5), Mar(8), true},
        {"TA Monday after a Thursday week", Context("WEEKS", 2), Mar(5), Mar(9), true},
        {"TA Wednesday after a Thursday week", Context("WEEKS", 2), Mar(5), Mar(11), true},
        {"TA Monday in a week that began Sunday", Context("WEEKS", 2), Mar(8), Mar(9), false},
        {"TA Friday", Context("WEEKS", 2), Mar(5), Mar(6), false},
        {"foreign Monday", Context("WEEKS", 3), Mar(6), Mar(9), true},
        {"foreign Tuesday after a Friday week", Context("WEEKS", 3), Mar(6), Mar(10), true},
        {"foreign Tuesday in the week", Context("WEEKS", 3), Mar(9), Mar(10), false},
        {"local index Sunday", Context("WEEKS", 1, 2), Mar(5), Mar(8), true},
        {"world index Monday", Context("WEEKS", 1, 5), Mar(6), Mar(9), true},
        {"month's first quote", Context("MONTHS", 2), EncodeDate(2026, 2, 26), Mar(1), true},
        {"month's second quote", Context("MONTHS", 2), Mar(1), Mar(2), false},
        {"quarter starts", Context("QUATERS", 2), Mar(31), EncodeDate(2026, 4, 1), true},
        {"quarter goes on", Context("QUATERS", 2), EncodeDate(2026, 1, 30), EncodeDate(2026, 2, 1), false},
        {"year never", Context("YEARS", 2), EncodeDate(2025, 12, 31), EncodeDate(2026, 1, 4), false},
        {"days always", Context("DAYS", 2), Mar(9), Mar(10), true},
    };
    for (const Case& c : cases) {
        bool newPeriod = false;
        EXPECT_EQ(StartsNewBar(c.c, c.quote, c.end, newPeriod), c.newBar) << c.name;
    }
}

PriceBar Quote(TDateTime day, double close, std::int32_t volume, double open = 0) {
    return PriceBar{static_cast<std::int32_t>(day), open, close, close - 1, close + 1, volume};
}

TEST(RefreshRules, MergesTheDayQuote) {
    struct Step {
        PriceBar quote;
        bool applied;
    };
    struct Case {
        const char* name;
        MergeContext c;
        MergeBar last;
        std::int64_t lastDayVolume;
        std::vector<Step> steps;
        std::function<void(const MergeBar&, std::int64_t)> check;
        bool newBar;
    };
    const std::vector<Case> cases = {
        {"three quotes of a day on a week", Context("WEEKS", 2), {Mar(9), 50, 52, 49, 51, 1000}, 0,
         {{Quote(Mar(10), 51.5, 100), true}, {Quote(Mar(10), 52, 150), true}, {Quote(Mar(10), 52.5, 180), true}},
         [](const MergeBar& b, std::int64_t ldv) {
             EXPECT_EQ(b.Volume, 1180);
             EXPECT_EQ(ldv, 180);
             EXPECT_EQ(b.Close, 52.5);
             EXPECT_EQ(b.High, 53.5);
             EXPECT_EQ(b.Open, 50);
         },
         false},
        {"a new week starts with its first day's volume", Context("WEEKS", 2), {Mar(5), 50, 52, 49, 51, 5000}, 300,
         {{Quote(Mar(8), 53, 200, 52), true}},
         [](const MergeBar& b, std::int64_t ldv) {
             EXPECT_EQ(b.Volume, 200);
             EXPECT_EQ(ldv, 200);
             EXPECT_EQ(b.Open, 52);
             EXPECT_EQ(b.Low, 52);
             EXPECT_EQ(b.Date, Mar(8));
         },
         true},
        {"unchanged quote repaints nothing", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 50, 100), false}},
         [](const MergeBar& b, std::int64_t) { EXPECT_EQ(b.High, 51); }, false},
        {"an earlier day's quote changes nothing", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(9), 60, 900), false}},
         [](const MergeBar& b, std::int64_t) {
             EXPECT_EQ(b.Close, 50);
             EXPECT_EQ(b.Date, Mar(10));
         },
         false},
        {"next day on a daily chart", Context("DAYS", 2), {Mar(9), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 55, 700, 54), true}},
         [](const MergeBar& b, std::int64_t) {
             EXPECT_EQ(b.Open, 54);
             EXPECT_EQ(b.High, 56);
             EXPECT_EQ(b.Low, 54);
             EXPECT_EQ(b.Close, 55);
             EXPECT_EQ(b.Volume, 700);
             EXPECT_EQ(b.Date, Mar(10));
         },
         true},
        {"same day, new close", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 53, 0), true}},
         [](const MergeBar& b, std::int64_t) {
             EXPECT_EQ(b.Close, 53);
             EXPECT_EQ(b.High, 54);
             EXPECT_EQ(b.Volume, 100);
         },
         false},
        {"a year keeps its bar", Context("YEARS", 2), {EncodeDate(2025, 12, 31), 40, 60, 30, 50, 9000}, 0,
         {{Quote(EncodeDate(2026, 1, 4), 61, 10, 58), true}},
         [](const MergeBar& b, std::int64_t) {
             EXPECT_EQ(b.High, 62);
             EXPECT_EQ(b.Open, 40);
             EXPECT_EQ(b.Volume, 9010);
         },
         false},
        {"no quote outside a build", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(0, 0, 0), false}}, [](const MergeBar&, std::int64_t) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeBar last = c.last;
        std::int64_t ldv = c.lastDayVolume;
        bool newBar = false;
        for (const Step& s : c.steps) {
            const MergeOutcome out = MergeDayQuote(c.c, s.quote, last, ldv);
            EXPECT_EQ(out.Applied, s.applied);
            newBar |= out.NewBar;
        }
        EXPECT_EQ(newBar, c.newBar);
        c.check(last, ldv);
    }
}

TEST(RefreshRules, RealTimePrices) {
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(739037, 12345, true), 123.45);
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(739037, 12345, false), 12345);
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(1234, 12345, true), 12345);
    const TDateTime quote = Mar(10) + EncodeTime(11, 30, 0);
    EXPECT_TRUE(RealTimeQuoteLands(Mar(10), quote, false));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(9), quote, false));
    EXPECT_TRUE(RealTimeQuoteLands(Mar(10) + EncodeTime(11, 25, 0), quote, true));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(10) + EncodeTime(11, 35, 0), quote, true));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(9) + EncodeTime(11, 25, 0), quote, true));
}

TEST(RefreshRules, IntradayFetchPlans) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    SecurityRecord s{};
    s.Group = 7;
    s.Number = 1234;
    s.SectorCode.set("IndayV");
    auto plan = PlanIndayFetch(s, Mar(10) + 0.5);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->ServerName, "indayv/20260310.1234");
    EXPECT_TRUE(plan->FromDatabaseArea);
    EXPECT_FALSE(plan->Kind);
    const std::pair<std::uint8_t, const char*> kinds[] = {
        {100, "20260310.Tas_kvi"}, {105, "20260310.Tab_kvi"}, {220, "20260310.Hul_kvi1"},
        {101, "20260310.Maof_kvi"}, {102, "20260310.Dol_kvi"}};
    s.SectorCode.set("RtV");
    for (const auto& [subtype, name] : kinds) {
        s.Subtype = subtype;
        plan = PlanIndayFetch(s, Mar(10) + 0.5);
        ASSERT_TRUE(plan) << name;
        EXPECT_EQ(plan->ServerName, name);
        EXPECT_EQ(plan->UnzipFolder, folder.path() + "Database/RtV/");
        EXPECT_FALSE(plan->FromDatabaseArea);
        EXPECT_TRUE(plan->Kind);
    }
    s.Subtype = 99;
    EXPECT_FALSE(PlanIndayFetch(s, Mar(10)));
}

// The share whose news the tests read (news file "604611.kvt").
SecurityRecord NewsShare() {
    SecurityRecord share{};
    share.Group = 2;
    share.Number = 604611;
    return share;
}

TEST(RefreshRules, NewsItems) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    const std::string name = NewsFileName(NewsShare());
    EXPECT_EQ(name, folder.path() + "Database/DataNews/604611.kvt");
    // Reading a missing file finds nothing.
    EXPECT_TRUE(ReadNewsFile(name).empty());
    EXPECT_EQ(NearestNewsDate(ReadNewsFile(name), Mar(10), "DAYS"), 0);
    folder.write("Database/DataNews/604611.kvt",
                 "11|10/03/2026|a|b|First\n12|10/03/2026|a|b|Second\nx1|11/03/2026|a|b|Bad id\n"
                 "13|31/02/2026|a|b|Bad date\n14|20/03/2026|a|b|Later\n");
    const std::vector<NewsItem> items = ReadNewsFile(name);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Headline, "First");
    const struct {
        TDateTime click;
        const char* period;
        TDateTime found;
    } cases[] = {{Mar(13), "DAYS", Mar(10)}, {Mar(7) + 0.4, "DAYS", Mar(10)}, {Mar(15), "DAYS", 0},
                 {Mar(10), "MONTHS", 0},     {Mar(17), "WEEKS", Mar(20)},     {Mar(5), "DAYS", 0}};
    for (const auto& c : cases) EXPECT_EQ(NearestNewsDate(items, c.click, c.period), c.found) << c.click;
    // A symbol with a slash stays in the news folder.
    SecurityRecord foreign{};
    foreign.Group = 3;
    foreign.Symbol.set("BRK/B");
    const std::string foreignName = NewsFileName(foreign);
    EXPECT_EQ(foreignName.rfind(folder.path() + "Database/DataNews/", 0), 0u);
    EXPECT_EQ(foreignName.find('/', (folder.path() + "Database/DataNews/").size()), std::string::npos);
}

// The chart reads a news file as the real-time window lists it: megabytes of line
// ends make no items, a list of thousands keeps its first kNewsRowLimit rows, a line
// of megabytes is one cut row; and the items are read once for each state of the file.
TEST(RefreshRules, NewsFileReadWithinTheListsBoundsOncePerState) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    const std::string name = NewsFileName(NewsShare());
    const auto item = [](int id, int day) {
        return std::to_string(id) + "|" + FormatDateTime("dd/mm/yyyy", Mar(day)) + "|a|b|headline " +
               std::to_string(id) + "|https://e/" + std::to_string(id) + "\r\n";
    };
    std::string items3000;
    for (int id = 1; id <= 3000; ++id) items3000 += item(id, id <= 1000 ? 10 : 20);
    const struct {
        const char* what;
        std::string bytes;
        std::size_t count;
        TDateTime last;
    } cases[] = {
        {"4 MiB of line ends, then an item", std::string(4 << 20, '\n') + item(1, 12), 1, Mar(12)},
        {"an item, then 4 MiB of line ends", item(1, 12) + std::string(4 << 20, '\n'), 1, Mar(12)},
        {"3000 items", items3000, kNewsRowLimit, Mar(10)},
        {"a line of megabytes, then an item", std::string(3 << 20, '7') + "\n" + item(2, 13), 1, Mar(13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("Database/DataNews/604611.kvt", c.bytes);
        const std::vector<NewsItem> items = ReadNewsFile(name);
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items.back().Date, c.last);
        const auto cached = NewsFileItems(name);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->size(), c.count);
        EXPECT_EQ(NewsFileItems(name), cached) << "read again though the file stayed the same";
    }
    EXPECT_EQ(NewsFileItems(folder.file("Database/DataNews/missing.kvt")), nullptr);
}

}  // namespace
}  // namespace kvt
