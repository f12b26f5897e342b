/*
 * Generates one small demo folder and checks that its quote files agree with each other when read
 * through the database loaders. The histories, read straight from their files, serve as the
 * reference: day quotes, intraday bars, cached quotes and dividend-adjusted series are each
 * compared with them. The folder is built once for the suite. Before each test the fixture points
 * the data folder at it, sets the global clock to the demo's last day and loads the master tables;
 * afterwards it puts that shared state back.
 */
#include "tools/fixtures/demo_quote_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/dividends.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/price_series.h"
#include "database/quote_caches.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt::fixtures {
namespace {

// Everything but the thread count is fixed, the seed included, so two builds with different counts
// can be compared byte for byte.
DemoOptions SmallDemo(int threads) {
    DemoOptions options;
    options.Securities = 400;
    options.Years = 1;
    options.Seed = 11;
    options.Threads = threads;
    return options;
}

// Keys are paths relative to the folder, so maps taken from two different folders compare equal
// only when both hold the same file names with the same bytes.
std::map<std::string, std::string> QuoteFiles(const test::TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const char* sub : {"Database/Days/", "Database/IndayV/", "Database/RtV/"})
        for (const std::string& name : ListFolder(folder.file(sub))) files[sub + name] = folder.read(sub + name);
    // These are read by name rather than from a listing, which gives the map an entry for each of
    // the four groups that the byte test later looks up with at().
    for (const std::uint8_t group : {2, 3, 5, 9})
        files[DividendFileRelativePath(group)] = folder.read(DividendFileRelativePath(group));
    return files;
}

// The demo folder is shared by the tests of this suite.
class DemoQuoteFiles : public ::testing::Test {
protected:
    // The pointer is set before the build, so the teardown can still remove the folder when the
    // assertion stops this function early.
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        const auto summary = BuildDemoFolder(folder_->path(), SmallDemo(3));
        ASSERT_TRUE(summary);
        summary_ = *summary;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // The folder scope comes first, so that the master tables are loaded from the demo folder. The
    // clock is a day number plus a fraction of a day: 17:30 adds 17.5 / 24, about 0.729.
    void SetUp() override {
        scope_ = std::make_unique<test::DataFolderScope>(folder_->path());
        saved_ = CurrentDateTime.load();
        CurrentDateTime = DemoLastDay() + EncodeTime(17, 30, 0);
        LoadMasterTables();
    }
    // Tables, clock and quote caches outlive a test, so each is reset here to keep its demo data
    // from reaching the next one. The caches are reloaded after the clock is restored and while
    // the folder scope still stands; the scope is released last.
    void TearDown() override {
        InstallMasterTables(nullptr);
        CurrentDateTime = saved_;
        LoadForeignDayCache();
        LoadOptionsRtCache(0);
        scope_.reset();
    }

    // Takes the bars directly from the history file, without the quote loaders, so that the
    // expected values do not come from the code being checked.
    static std::vector<PriceBar> History(const SecurityRecord& s) {
        return ReadHistoryFile(HistoryPath(folder_->path(), s.Group, s.Number), s.Group);
    }
    // The first securities of a group (in table order).
    static std::vector<SecurityRecord> OfGroup(std::uint8_t group, std::size_t count) {
        // Table slots count from 1 to SecurityCount inclusive. The records are copied out, so the
        // result stays usable after the snapshot is released. A group with fewer than count
        // securities gives a shorter list, and a very large count gives the whole group.
        std::vector<SecurityRecord> out;
        const auto tables = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount && out.size() < count; ++i)
            if (tables->Securities[i].Group == group) out.push_back(tables->Securities[i]);
        return out;
    }

    // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite.
    static test::TempFolder* folder_;
    static DemoSummary summary_;
    // Held by pointer so that TearDown can end the scope at a chosen point, after the caches are
    // reloaded.
    std::unique_ptr<test::DataFolderScope> scope_;
    TDateTime saved_ = 0;
};

test::TempFolder* DemoQuoteFiles::folder_ = nullptr;
DemoSummary DemoQuoteFiles::summary_;

TEST_F(DemoQuoteFiles, EveryKindIsWrittenAndTheBytesAreReproducible) {
    EXPECT_GE(summary_.DayFiles, 5 * 6);
    EXPECT_GE(summary_.IntradayFiles, 10);
    EXPECT_EQ(summary_.DividendFiles, 4);
    test::TempFolder again;
    // One thread here against three for the shared folder: output that depended on the order in
    // which workers finish would differ.
    ASSERT_TRUE(BuildDemoFolder(again.path(), SmallDemo(1)));
    const auto first = QuoteFiles(*folder_);
    EXPECT_EQ(first, QuoteFiles(again));
    // Equal maps could still hold empty dividend files on both sides, so their content is checked
    // separately.
    for (const std::uint8_t group : {2, 3, 5, 9}) EXPECT_FALSE(first.at(DividendFileRelativePath(group)).empty());
}

TEST_F(DemoQuoteFiles, DayFilesQuoteTheHistoriesLastDays) {
    const int last = DemoLastDay();
    int checked = 0;
    for (const std::uint8_t group : {1, 2, 4, 5, 6, 9}) {
        for (const SecurityRecord& s : OfGroup(group, 15)) {
            const auto bars = History(s);
            // The quote needs a bar on the last day and one before it for the previous close. A
            // security that did not trade on the last day is passed over.
            if (bars.size() < 2 || bars.back().Date != last) continue;
            SCOPED_TRACE(testing::Message() << int(group) << " " << +s.Number);
            const DayQuoteBar q = GetDayQuote(s.Number, s.Group, s.Subtype, s.Class, last, false);
            EXPECT_EQ(+q.Date, last);
            EXPECT_NEAR(+q.Close, +bars.back().Close, 1e-6);
            EXPECT_NEAR(+q.High, +bars.back().High, 1e-6);
            EXPECT_NEAR(q.PreviousClose, +bars[bars.size() - 2].Close, 1e-6);
            if (group == 5) {
                EXPECT_GT(q.BondYield, 0);
            }
            ++checked;
        }
    }
    // At most 6 groups of 15, or 90 securities, can be checked. The floor keeps the test from
    // passing because nearly all were skipped.
    EXPECT_GT(checked, 40);
}

TEST_F(DemoQuoteFiles, IntradayFilesAddUpToTheDayBar) {
    const int last = DemoLastDay();
    // Intraday data is asked for with a group 7 record built by hand, while the day bar to compare
    // with comes from the ordinary history of the security numbered 1334.
    SecurityRecord ta35{};
    ta35.Group = 7;
    ta35.Number = 1334;
    ta35.SectorCode.setRaw(kTickSourceTag);
    const auto indexBars = History(FindSecurity("", 0, 1334, "", 0));
    ASSERT_EQ(indexBars.back().Date, last);

    // With the decimals of the series' prices: the index's two, the shares' one (a
    // tenth of an agora).
    struct Case {
        SecurityRecord security;
        PriceBar day;
        int decimals;
    };
    std::vector<Case> cases{{ta35, indexBars.back(), 2}};
    for (const SecurityRecord& s : OfGroup(2, 3)) {
        SecurityRecord rt{};
        // The share keeps its own number; group, subtype and source tag are replaced to address
        // its real-time minutes.
        rt.Group = 7;
        rt.Number = s.Number;
        rt.Subtype = kRtSharesSubtype;
        rt.SectorCode.setRaw(kRtSourceTag);
        const auto bars = History(s);
        if (!bars.empty() && bars.back().Date == last) cases.push_back({rt, bars.back(), 1});
    }
    // The index plus at least two of the three shares, since a share without a bar on the last day
    // is left out.
    ASSERT_GE(cases.size(), 3u);
    for (const auto& [security, day, decimals] : cases) {
        SCOPED_TRACE(+security.Number);
        IntradayDayBars bars;
        // The loader fills the day's bars and returns the single day bar they add up to, which
        // must match the history.
        const PriceBar summary = LoadIntradayDay(security, 5, last, bars);
        // Every price of the day's bars is one the series trades at, as the real-time
        // quote made from them shows it.
        const double scale = std::pow(10.0, decimals);
        // Bars count from 1. With two decimals the scale is 100: a price of 1234.56 becomes the
        // whole number 123456, while 1234.565 would be half a unit off and fail.
        for (int i = 1; i <= bars.Count; ++i)
            for (const double price : {bars.Open[i], bars.High[i], bars.Low[i], bars.Close[i]})
                EXPECT_NEAR(price * scale, std::nearbyint(price * scale), 1e-6) << "bar " << i << ": " << price;
        EXPECT_GT(bars.Count, 80);
        EXPECT_EQ(+summary.Date, last);
        EXPECT_NEAR(+summary.Open, +day.Open, 1e-6);
        EXPECT_NEAR(+summary.Close, +day.Close, 1e-6);
        EXPECT_NEAR(+summary.High, +day.High, 1e-6);
        EXPECT_NEAR(+summary.Low, +day.Low, 1e-6);
        EXPECT_GT(bars.PreviousClose, 0);
    }
    // Two days of intraday bars for a series.
    const PriceSeries series = LoadIntradaySeries(ta35, 5, false, last);
    // Twice the floor of 80 bars asked of a single day above.
    EXPECT_GT(series.Count, 160);
}

// Every security whose chart offers minute items has minutes on each day of the
// folder's real-time files that it traded, so that each of its minute charts opens.
TEST_F(DemoQuoteFiles, EverySecurityWithMinuteChartsHasMinutesOnItsTradingDays) {
    const int last = DemoLastDay();
    struct Case {
        const char* name;
        std::uint8_t group;
        std::uint8_t subtype;  // the minutes' source; 0: the security's own (options)
        int least;             // securities checked at least
    };
    const Case cases[] = {
        {"shares", 2, kRtSharesSubtype, 50},
        {"bonds", 5, kRtBondsSubtype, 30},
        {"shares abroad", 3, kRtForeignSubtype, 5},
        {"options", 4, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int securities = 0;
        // The count is far above the size of the demo, so the whole group is taken.
        for (const SecurityRecord& s : OfGroup(c.group, 100000)) {
            if (!HasIntradayData(s)) continue;
            SecurityRecord minutes{};
            minutes.Group = 7;
            minutes.Number = s.Number;
            // The unary plus reads the packed subtype as a value. For options the 0 in the table
            // selects the security's own subtype.
            minutes.Subtype = c.subtype != 0 ? c.subtype : +s.Subtype;
            minutes.SectorCode.setRaw(kRtSourceTag);
            bool traded = false;
            // Bars from last - 20 up to the last day are considered, and only where a real-time
            // file of this kind exists for the date.
            for (const PriceBar& bar : History(s)) {
                // The days the folder holds minutes of the security's kind.
                if (bar.Date < last - 20 || !FileExists(RtFileName(bar.Date, minutes.Subtype))) continue;
                traded = true;
                IntradayDayBars bars;
                LoadIntradayDay(minutes, 1, bar.Date, bars);
                EXPECT_GT(bars.Count, 0) << +s.Number << " on " << DateToYmd(bar.Date);
            }
            // A security counts once however many days it traded, so the floor below is on
            // securities and not on days.
            securities += traded ? 1 : 0;
        }
        EXPECT_GE(securities, c.least);
    }
}

TEST_F(DemoQuoteFiles, OptionAndForeignCachesLoad) {
    const int last = DemoLastDay();
    // SetUp loads only the master tables, so this test fills both caches itself.
    LoadOptionsRtCache(last);
    LoadForeignDayCache();
    EXPECT_EQ(OptionQuoteCacheDate, last);
    EXPECT_EQ(ForeignDayCacheDate, last);
    const auto options = OfGroup(4, 5);
    ASSERT_FALSE(options.empty());
    int found = 0;
    for (const SecurityRecord& s : options) {
        const DayQuote q = FindOptionQuote(s.Number);
        // A zero number marks an option the cache has no quote for. Such options are skipped, but
        // the count below requires at least one hit.
        if (q.Number == 0) continue;
        ++found;
        EXPECT_NEAR(q.Close, +History(s).back().Close, 1e-6);
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(ForeignDayCacheSnapshot()->Entries.size(), 100u);
}

TEST_F(DemoQuoteFiles, DividendsAdjustThePricesBeforeTheExDate) {
    int checked = 0;
    for (const std::uint8_t group : {2, 9}) {
        for (const SecurityRecord& s : OfGroup(group, 400)) {
            const auto dividends = LoadDividends(group, s.Number);
            if (dividends.empty()) continue;
            SCOPED_TRACE(+s.Number);
            const auto raw = History(s);
            const PriceSeries days = LoadPriceSeries(s.Number, group, "DAYS");
            // The loaded series is expected to hold the newest 1349 bars at most; a shorter
            // history is loaded whole.
            ASSERT_EQ(static_cast<std::size_t>(days.Count), std::min<std::size_t>(raw.size(), 1349));
            // Lines up the two ends: with 1500 raw bars and 1349 loaded, the offset is 151, so
            // loaded bar 1 matches raw[151] and bar 1349 matches raw[1499].
            const std::size_t offset = raw.size() - static_cast<std::size_t>(days.Count);
            for (std::int32_t i = 1; i <= days.Count; ++i) {
                const PriceBar& r = raw[offset + static_cast<std::size_t>(i) - 1];
                // Factor is in hundred-thousandths: 98000 turns a close of 50 before the ex-date
                // into 49. From the ex-date on, prices stay as they are.
                const double factor = r.Date < dividends[0].ExDate ? dividends[0].Factor / 100000.0 : 1.0;
                ASSERT_NEAR(days.Close[i], r.Close * factor, 1e-9) << i;
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace kvt::fixtures
