/*
 * Checks the caches that hold the quotes of foreign shares, of options and of the latest day
 * files. Each test writes files into its own data folder, rebuilds a cache from them and looks
 * quotes up by number. A lookup that finds nothing returns a quote whose Number is 0, so many
 * checks read that field. The cache dates matter as much as the entries, since they tell which day
 * was loaded. The last test rebuilds two of the caches on one thread while another reads them.
 */
#include "database/quote_caches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "database/day_quotes.h"
#include "database/intraday_files.h"
#include "platform/sys/paths.h"
#include "database/dates.h"
#include "tests/database/quote_test_env.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using test::At;
using test::TestToday;

using test::MakeDayQuote;

using QuoteCaches = test::QuoteTestEnv;

TEST_F(QuoteCaches, ForeignCachePromotesTheNewUsFileByRename) {
    const int today = TestToday();
    // The older US file gives the share a close of 100 and the new one 101, so the close found
    // later tells which of them was loaded.
    WriteDay(today, 9, {MakeDayQuote(70000001, 100)});
    // The new file arrives under ".kv9n".
    folder_.write("Database/Days/" + DateToYmd(today) + ".kv9n",
                  fixtures::EncodeDayFileBytes(std::vector{MakeDayQuote(70000001, 101), MakeDayQuote(70000002, 55)}, 9));
    WriteDay(today, 3, {MakeDayQuote(62000001, 30)});
    LoadForeignDayCache();

    EXPECT_FALSE(FileExists(folder() + "Database/Days/" + DateToYmd(today) + ".kv9n"));
    EXPECT_EQ(ForeignDayCacheDate, today);
    EXPECT_DOUBLE_EQ(FindForeignDayQuote(70000001).Close, 101);
    EXPECT_DOUBLE_EQ(FindForeignDayQuote(70000002).Close, 55);
    EXPECT_DOUBLE_EQ(FindForeignDayQuote(62000001).Close, 30);
    EXPECT_EQ(FindForeignDayQuote(12345).Number, 0);
    // Two US quotes from the new file and one from abroad; the replaced file adds no second entry
    // for 70000001.
    EXPECT_EQ(ForeignDayCacheSnapshot()->Entries.size(), 3u);
}

// The US file is looked for first, going back up to three days and passing over one without
// quotes. The file abroad is then taken from that day or a nearby one, and the cache's date
// follows it: with US quotes two days back and the others one day back, the date is yesterday.
TEST_F(QuoteCaches, ForeignCacheFallsBackToOlderFiles) {
    const int today = TestToday();
    struct Case {
        const char* name;
        std::vector<int> kv9Back;  // days back with a .kv9 file holding one quote
        bool todayHeaderOnly;      // today's .kv9 holds its header alone
        std::vector<int> kv3Back;
        int expectDateBack;
        std::size_t expectEntries;
    } cases[] = {
        {"today's files", {0}, false, {0}, 0, 2},
        {"today's US file is empty", {2}, true, {2}, 2, 2},
        {"no .kv3 of the US day: yesterday's", {2}, false, {1}, 1, 2},
        {"nothing within three days", {4}, false, {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so files of one case can't serve as older files for
        // the next. The scope is declared after the folder and therefore ends before the folder is
        // removed.
        test::TempFolder f;
        test::DataFolderScope scope(f.path());
        for (int back : c.kv9Back)
            ASSERT_TRUE(fixtures::WriteDayFile(f.path(), today - back, 9, std::vector{MakeDayQuote(70000001, 100)}));
        if (c.todayHeaderOnly) {
            ASSERT_TRUE(fixtures::WriteDayFile(f.path(), today, 9, std::vector<DayQuote>{}));
        }
        for (int back : c.kv3Back)
            ASSERT_TRUE(fixtures::WriteDayFile(f.path(), today - back, 3, std::vector{MakeDayQuote(62000001, 30)}));
        LoadForeignDayCache();
        EXPECT_EQ(ForeignDayCacheDate, today - c.expectDateBack);
        EXPECT_EQ(ForeignDayCacheSnapshot()->Entries.size(), c.expectEntries);
    }
}

TEST_F(QuoteCaches, ForeignCacheStopsAtItsCapacity) {
    const int today = TestToday();
    std::vector<DayQuote> us, abroad;
    // The US quotes go in first and take 9990 of the 10000 places, which leaves ten for the shares
    // abroad: 62000009 is the last to fit.
    for (int i = 0; i < 9990; ++i) us.push_back(MakeDayQuote(70000000 + i, 10));
    for (int i = 0; i < 20; ++i) abroad.push_back(MakeDayQuote(62000000 + i, 10));
    WriteDay(today, 9, us);
    WriteDay(today, 3, abroad);
    LoadForeignDayCache();
    EXPECT_EQ(ForeignDayCacheSnapshot()->Entries.size(), kForeignDayCacheCapacity);
    EXPECT_EQ(FindForeignDayQuote(62000009).Number, 62000009);
    EXPECT_EQ(FindForeignDayQuote(62000010).Number, 0);
}

TEST_F(QuoteCaches, OptionCacheSumsTheDaysMinuteRecords) {
    const int today = TestToday();
    // The numbers of a minute record are minute, high, low, open, close and volume. The day opens
    // with the first record's 12 and closes with the last one's 11, while its high of 14 and low
    // of 10.5 come from different minutes.
    fixtures::RtBlock a{80000001, 12.5, {{600, 13, 11, 12, 12.2, 5}, {601, 14, 11.5, 12.2, 13.8, 7}, {602, 13.9, 10.5, 13.8, 11, 1}}};
    fixtures::RtBlock b{80000002, 3, {{700, 3.5, 2.5, 3.1, 3.2, -4}}};
    std::string bytes = fixtures::EncodeRtFileBytes(std::vector{a, b});
    // A stray minute record before the first block belongs to nothing.
    const std::string stray = fixtures::EncodeRtFileBytes(std::vector{fixtures::RtBlock{0, 0, {{500, 99, 99, 99, 99, 99}}}});
    // Cutting off the first record removes the stray block's opening and leaves its minute record
    // alone at the head of the file.
    folder_.write("Database/RtV/" + DateToYmd(today) + ".Maof_Kvi", stray.substr(sizeof(RtRecord)) + bytes);
    ASSERT_TRUE(fixtures::WriteRtFile(folder(), today, kRtDollarOptionsSubtype,
                                      std::vector{fixtures::RtBlock{90000001, 3.7, {{600, 3.72, 3.69, 3.7, 3.71, 100}}}}));
    LoadOptionsRtCache(today);

    EXPECT_EQ(OptionQuoteCacheDate, today);
    const DayQuote q = FindOptionQuote(80000001);
    EXPECT_EQ(q.Number, 80000001);
    EXPECT_DOUBLE_EQ(q.PreviousClose, 12.5);
    EXPECT_DOUBLE_EQ(q.Open, 12);
    EXPECT_DOUBLE_EQ(q.Close, 11);
    EXPECT_DOUBLE_EQ(q.High, 14);
    EXPECT_DOUBLE_EQ(q.Low, 10.5);
    // 5 + 7 + 1, the volumes of the three minutes.
    EXPECT_EQ(q.Volume, 13);
    EXPECT_EQ(FindOptionQuote(80000002).Volume, 0);  // a negative volume adds nothing
    EXPECT_DOUBLE_EQ(FindOptionQuote(90000001).Close, 3.71);
    // Two index options and one dollar option: both files feed the same cache.
    EXPECT_EQ(OptionQuoteCacheSnapshot()->Entries.size(), 3u);

    // After midnight, before the cache is rebuilt, nothing is found.
    SetNow(At(today + 1, 0, 10));
    // The entries are still there, but their day no longer matches the clock.
    EXPECT_EQ(FindOptionQuote(80000001).Number, 0);
    // A day without files leaves an empty cache without a date.
    LoadOptionsRtCache(today + 1);
    EXPECT_EQ(OptionQuoteCacheDate, 0);
}

TEST_F(QuoteCaches, OptionCacheOpensAtMostAThousandEntries) {
    const int today = TestToday();
    std::vector<fixtures::RtBlock> blocks;
    // Numbers run on from 80000000, so the thousandth block is 80000999 and the five after it find
    // no room.
    for (int i = 0; i < 1005; ++i) blocks.push_back({80000000 + i, 1, {{600, 2, 1, 1.5, 1.5, 1}}});
    ASSERT_TRUE(fixtures::WriteRtFile(folder(), today, kRtIndexOptionsSubtype, blocks));
    LoadOptionsRtCache(today);
    EXPECT_EQ(OptionQuoteCacheSnapshot()->Entries.size(), kOptionQuoteCacheCapacity);
    EXPECT_EQ(FindOptionQuote(80000999).Number, 80000999);
    EXPECT_EQ(FindOptionQuote(80001000).Number, 0);
}

TEST_F(QuoteCaches, LatestCacheHoldsTheNewestFileOfEachGroup) {
    const int today = TestToday();
    WriteDay(today - 1, 2, {MakeDayQuote(604611, 105, 100), MakeDayQuote(604612, 7, 0)});
    // Three days back is still recent enough, while the file four days back is not. Each group is
    // judged by itself, so groups in one cache can stem from different days.
    WriteDay(today - 3, 3, {MakeDayQuote(62000001, 22, 20)});
    DayQuote bond = MakeDayQuote(1110001, 101, 100);
    bond.LastField = 412;
    WriteDay(today, 5, {bond});
    WriteDay(today - 4, 9, {MakeDayQuote(70000001, 10, 9)});  // too old
    LoadLatestDayCache();

    const LatestQuote share = FindLatestQuote(604611);
    EXPECT_EQ(share.Number, 604611);
    EXPECT_DOUBLE_EQ(share.Close, 105);
    EXPECT_NEAR(share.ChangePercent, 5, 1e-9);
    EXPECT_EQ(share.Volume, 500);
    EXPECT_EQ(FindLatestQuote(604612).Number, 0);  // no previous close: no change to show
    EXPECT_NEAR(FindLatestQuote(62000001).ChangePercent, 10, 1e-9);
    EXPECT_EQ(FindLatestQuote(70000001).Number, 0);
    // The yield is stored in hundredths, so 412 reads as 4.12; a share has none and gives 0.
    EXPECT_DOUBLE_EQ(FindLatestBondYield(1110001), 4.12);
    EXPECT_DOUBLE_EQ(FindLatestBondYield(604611), 0);
}

// The update worker rebuilds the caches while a window reads quotes: a reader sees
// one whole cache or the other, never a mix, and never a quote without its day.
TEST_F(QuoteCaches, ReloadsWhileQuotesAreRead) {
    const int today = TestToday();
    // Even and odd versions differ only in one close of each file, 100 or 101 and 10 or 11, so
    // either value is right for a reader and anything else is not.
    const auto writeVersion = [&](int v) {
        ASSERT_TRUE(fixtures::WriteDayFile(folder(), today, 9,
                                           std::vector{MakeDayQuote(70000001, 100 + v % 2), MakeDayQuote(70000002, 50)}));
        ASSERT_TRUE(fixtures::WriteRtFile(
            folder(), today, kRtIndexOptionsSubtype,
            std::vector{fixtures::RtBlock{80000001, 10, {{600, 12, 9, 10, 10.0 + v % 2, 1}}}}));
    };
    // Fills the caches before the worker starts, so the reader has no excuse for finding nothing.
    writeVersion(0);
    ReloadCaches();

    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    std::thread worker([&] {
        for (int v = 0; v < 60; ++v) {
            writeVersion(v);
            LoadForeignDayCache();
            LoadOptionsRtCache(today);
            ++reloads;
        }
        stop = true;
    });
    // Bad reads are counted and checked once at the end, which keeps a failure from printing a
    // message for every read.
    int reads = 0, bad = 0;
    // Goes on until the worker is done and at least 100 reads were made, so a quick worker can't
    // leave the test without readings.
    while (!stop.load() || reads < 100) {
        const DayQuoteBar us = GetDayQuote(70000001, 9, 0, 0, today, false);
        if (us.Date != today || (us.Close != 100 && us.Close != 101)) ++bad;
        const DayQuote option = FindOptionQuote(80000001);
        if (option.Number != 80000001 || (option.Close != 10 && option.Close != 11)) ++bad;
        if (ForeignDayCacheSnapshot()->Entries.size() != 2) ++bad;
        ++reads;
    }
    worker.join();
    EXPECT_EQ(reloads.load(), 60);
    EXPECT_EQ(bad, 0);
    EXPECT_GE(reads, 100);
}

}  // namespace
}  // namespace kvt
