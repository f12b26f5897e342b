#pragma once
// A fresh data folder and clock for the tests of quotes, caches, intraday files and
// price series, which read program-wide state: every test starts with empty caches,
// no real-time quote, no ticker values and empty master tables, and leaves them so.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/open_charts.h"
#include "database/quote_caches.h"
#include "database/real_time_quote.h"
#include "database/ticker_values.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt::test {

// Wednesday 9 December 2026, the usual "today" of these tests.
inline int TestToday() { return static_cast<int>(EncodeDate(2026, 12, 9)); }

inline TDateTime At(int day, int hour, int minute) { return day + EncodeTime(hour, minute, 0); }

// A day-file quote with a one-point spread around the close.
inline DayQuote MakeDayQuote(std::int32_t number, double close, double previous = 0) {
    DayQuote q;
    q.Number = number;
    q.PreviousClose = previous;
    q.Open = close - 1;
    q.Close = close;
    q.Low = close - 2;
    q.High = close + 2;
    q.Volume = 500;
    return q;
}

// The group-7 record of an intraday chart of the number from a source ("IndayV" or
// "RtV") and its subtype.
inline SecurityRecord IntradayRecord(std::int32_t number, std::string_view tag, std::uint8_t subtype) {
    SecurityRecord r{};
    r.Group = 7;
    r.Number = number;
    r.Subtype = subtype;
    r.SectorCode.setRaw(tag);
    return r;
}

// The quote the real-time window fetched at time.
inline void SetRealTimeQuote(std::int32_t number, TDateTime time, double last, double high, double low, double open,
                             std::int32_t volume = 0) {
    RealTimeQuoteRecord rt;
    rt.Security.Number = number;
    rt.Last = last;
    rt.High = high;
    rt.Low = low;
    rt.Open = open;
    rt.Volume = volume;
    rt.QuoteTime = time;
    rt.Valid = 1;
    RealTimeQuote.set(rt);
}

class QuoteTestEnv : public ::testing::Test {
protected:
    QuoteTestEnv() : scope_(folder_.path()), savedClock_(CurrentDateTime.load()) {}

    void SetUp() override {
        SetNow(At(TestToday(), 12, 0));
        ResetShared();
    }
    void TearDown() override {
        ResetShared();
        CurrentDateTime = savedClock_;
    }

    static void SetNow(TDateTime now) { CurrentDateTime = now; }

    // Rebuilds every cache from the (test's) data folder.
    static void ReloadCaches() {
        LoadForeignDayCache();
        LoadOptionsRtCache(DatePart(CurrentDateTime.load()));
        LoadLatestDayCache();
    }

    static void InstallSecurities(const std::vector<fixtures::IndexEntry>& entries) {
        std::vector<IndexFileRecord> records;
        for (const auto& e : entries) records.push_back(fixtures::MakeIndexRecord(e));
        InstallMasterTables(std::make_shared<const MasterTables>(records, std::span<const UsIndexFileRecord>{},
                                                                 std::span<const TypeRecord>{},
                                                                 std::span<const SectorRecord>{}));
    }

    const std::string& folder() const { return folder_.path(); }
    void WriteDay(int day, std::uint8_t group, std::vector<DayQuote> quotes) {
        ASSERT_TRUE(fixtures::WriteDayFile(folder(), day, group, quotes));
    }

    TempFolder folder_;

private:
    void ResetShared() {
        ReloadCaches();
        RealTimeQuote.set({});
        TickerValues.set({});
        DollarRate = 0;
        EmptyOpenChartsList();
        InstallMasterTables(nullptr);
    }

    DataFolderScope scope_;
    TDateTime savedClock_;
};

}  // namespace kvt::test
