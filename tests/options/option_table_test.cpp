#include "options/option_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/ticker_values.h"
#include "platform/sys/date_time.h"
#include "options/option_strategy.h"
#include "tests/options/options_test_env.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using fixtures::IndexEntry;

// Thursday 10 December 2026; the December index options expire on Thursday 24
// December (the day before the last Friday).
const TDateTime kToday = EncodeDate(2026, 12, 10);

DayQuote Quote(std::int32_t number, double previous, double last, std::int32_t volume = 0) {
    DayQuote q;
    q.Number = number;
    q.PreviousClose = previous;
    q.Open = last;
    q.Close = last;
    q.Low = last * 0.95;
    q.High = last * 1.05;
    q.Volume = volume;
    return q;
}

class OptionTableTest : public testing::Test {
protected:
    void SetUp() override {
        scope_ = std::make_unique<test::DataFolderScope>(folder.path());
        savedNow_ = CurrentDateTime.load();
        CurrentDateTime = kToday + EncodeTime(14, 0, 0);
        LoadOptionsRtCache(0);
        test::ResetOptionGlobals();
        SetIndex(1800);
    }
    void TearDown() override {
        test::ResetOptionGlobals();
        InstallMasterTables(nullptr);
        CurrentDateTime = savedNow_;
        DollarRate = 0;
        LoggingOn = 0;
        scope_.reset();
    }
    void Master(const std::vector<IndexEntry>& entries) {
        ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
        LoadMasterTables();
    }
    void Quotes(const std::vector<DayQuote>& quotes, TDateTime day = kToday) {
        ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), static_cast<std::int32_t>(day), 4, quotes));
    }
    // The ticker's values; the market's underlying follows them as the window sets it.
    static void SetIndex(double value, double implied = 0) {
        TickerValueBlock block{};
        block[1].Value = value;
        block[kImpliedIndexTickerLine].Value = implied;
        TickerValues.set(block);
        SetUnderlyingFromMarket();
    }
    // A chain of one month: a call and a put per strike.
    static std::vector<IndexEntry> Chain(const char* series, const char* month, std::vector<int> strikes,
                                        std::int32_t first) {
        std::vector<IndexEntry> out;
        for (const int strike : strikes)
            for (const char* kind : {"C", "P"})
                out.push_back({first++, std::string(series) + " " + month + " " + std::to_string(strike) + " " + kind, 4,
                               101});
        return out;
    }

    test::TempFolder folder;
    std::unique_ptr<test::DataFolderScope> scope_;
    TDateTime savedNow_ = 0;
};

TEST_F(OptionTableTest, TakesTheMarketsOptionsInTableOrder) {
    Master({
        {1334, "ת\"א 35", 1, 1, "MAOF"},
        {80000001, "MAOF Dec 1800 C", 4, 101},
        {80000002, "MAOF Dec 1800 P", 4, 101},
        {80000003, "MAOF Dec F 1800", 4, 101},   // a future
        {80000004, "DOL Dec 3700 C", 4, 102},    // the other market
        {80000005, "MAOF Dec abc C", 4, 101},    // no strike
        {80000006, "MAOF Jan 1850 C", 4, 101},
        {80000007, "MAOF Dec 1810 C", 2, 2},     // not an option record
    });
    BuildOptionTable();
    EXPECT_EQ(OptionTableReady, 1);
    ASSERT_EQ(OptionCount, 3);
    struct Expected {
        std::int32_t number;
        const char* month;
        const char* kind;
        std::int32_t strike;
    } expected[] = {{80000001, "Dec", "C", 1800}, {80000002, "Dec", "P", 1800}, {80000006, "Jan", "C", 1850}};
    for (int i = 1; i <= 3; ++i) {
        const Expected& e = expected[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(OptionTable[i].Number, e.number);
        EXPECT_EQ(OptionTable[i].MonthCode, e.month);
        EXPECT_EQ(OptionTable[i].Kind, e.kind);
        EXPECT_EQ(OptionTable[i].Strike, e.strike);
        EXPECT_EQ(OptionTable[i].Repriced, 1);
    }
    EXPECT_EQ(OptionTable[1].ExpiryDate, EncodeDate(2026, 12, 24));
    EXPECT_EQ(OptionTable[1].DaysToExpiry, 15);
    EXPECT_EQ(OptionTable[3].ExpiryDate, EncodeDate(2027, 1, 28));

    OptionMarket = kDollarMarket;
    BuildOptionTable();
    ASSERT_EQ(OptionCount, 1);
    EXPECT_EQ(OptionTable[1].Number, 80000004);
    EXPECT_EQ(OptionTable[1].Strike, 3700);
    // The dollar options expire the day before the last Wednesday.
    EXPECT_EQ(OptionTable[1].ExpiryDate, EncodeDate(2026, 12, 29));
}

TEST_F(OptionTableTest, DaysToExpiryCountBothEnds) {
    Master(Chain("MAOF", "Dec", {1800}, 80000001));
    struct Case {
        TDateTime now;
        std::int32_t days;
        bool priced;
    } cases[] = {
        {EncodeDate(2026, 12, 23), 2, true},
        {EncodeDate(2026, 12, 24), 1, true},   // expiry today
        {EncodeDate(2026, 12, 25), 0, false},  // expiry yesterday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDateTime("dd/mm/yyyy", c.now));
        CurrentDateTime = c.now + EncodeTime(11, 0, 0);
        BuildOptionTable();
        EXPECT_EQ(OptionTable[1].DaysToExpiry, c.days);
        EXPECT_EQ(OptionTable[1].ModelValue > 0, c.priced);
    }
}

// The dollar options of December expire on Tuesday 29 December 2026, those of
// January on Tuesday 26 January 2027 (the day before the last Wednesday). A series
// whose month has come is this month's, on every day of the month: from the day
// after its expiry it has no days left, no model value and no Greeks.
TEST_F(OptionTableTest, ASeriesOfThisMonthExpiresThisMonth) {
    Master({{80000001, "DOL Dec 3700 C", 4, 102},
            {80000002, "DOL Dec 3700 P", 4, 102},
            {80000003, "DOL Jan 3700 C", 4, 102},
            {80000004, "DOL Jan 3700 P", 4, 102}});
    OptionMarket = kDollarMarket;
    Underlying = 3800;
    struct Case {
        TDateTime now;
        int index;  // 1 the December call, 3 the January call
        TDateTime expiry;
        std::int32_t days;
    } cases[] = {
        {EncodeDate(2026, 12, 31), 1, EncodeDate(2026, 12, 29), 0},   // the month's last day: expired
        {EncodeDate(2026, 12, 30), 1, EncodeDate(2026, 12, 29), 0},   // the day after expiry
        {EncodeDate(2026, 12, 29), 1, EncodeDate(2026, 12, 29), 1},   // the expiry day itself
        {EncodeDate(2026, 12, 1), 1, EncodeDate(2026, 12, 29), 29},
        {EncodeDate(2026, 12, 31), 3, EncodeDate(2027, 1, 26), 27},   // a later month: as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDateTime("dd/mm/yyyy", c.now) + (c.index == 1 ? " Dec" : " Jan"));
        CurrentDateTime = c.now + EncodeTime(11, 0, 0);
        BuildOptionTable();
        ASSERT_EQ(OptionCount, 4);
        for (const int i : {c.index, c.index + 1}) {
            const OptionEntry& e = OptionTable[i];
            SCOPED_TRACE(e.Kind);
            EXPECT_EQ(e.ExpiryDate, c.expiry);
            EXPECT_EQ(e.DaysToExpiry, c.days);
            EXPECT_EQ(e.ModelValue > 0 || e.Delta != 0, c.days > 0);
            if (c.days == 0) {
                EXPECT_EQ(e.ModelValue, 0);
                EXPECT_EQ(e.Delta, 0);
                EXPECT_EQ(e.Gamma, 0);
                EXPECT_EQ(e.Theta, 0);
            }
        }
    }

    // A strategy holding the expired, out-of-the-money put takes no delta or gamma
    // from it.
    CurrentDateTime = EncodeDate(2026, 12, 31) + EncodeTime(11, 0, 0);
    BuildOptionTable();
    OptionStrategy s = EmptyStrategy();
    ASSERT_TRUE(AddStrategyLeg(s, 2, 3, kLongSide));
    ComputeStrategyTotals(s);
    EXPECT_EQ(+s.Delta, 0);
    EXPECT_EQ(+s.Gamma, 0);
}

TEST_F(OptionTableTest, PricesFromTheQuotesAndTheMarket) {
    Master(Chain("MAOF", "Dec", {1780, 1800, 1820}, 80000001));
    Quotes({Quote(80000001, 4000, 4200, 2500), Quote(80000002, 2000, 1900, 1700), Quote(80000003, 3000, 3100),
            Quote(80000004, 2500, 2400), Quote(80000006, 0.5, 0.8)});  // the last below 1: no quote
    BuildOptionTable();
    ASSERT_EQ(OptionCount, 6);
    const OptionEntry& call = OptionTable[1];
    EXPECT_EQ(call.Last, 4200);
    EXPECT_EQ(call.PreviousClose, 4000);
    EXPECT_NEAR(+call.ChangePercent, 5.0, 1e-9);
    EXPECT_EQ(+call.Turnover, 2);  // 2500 / 1000, to even
    // Black-Scholes at the index 1800, 15 days, 5 % and 25 %.
    const double T = 15.0 / 365;
    EXPECT_NEAR(+call.ModelValue, BlackScholes('C', 180000, 178000, T, 0.05, 0.25, {kIndexMarket, 0}).Value, 1e-9);
    EXPECT_NEAR(+call.PercentFromModel, (4200 - +call.ModelValue) / +call.ModelValue * 100, 1e-9);
    EXPECT_GT(call.ImpliedVol, 0.05);
    EXPECT_NEAR(BlackScholes('C', 180000, 178000, T, 0.05, call.ImpliedVol, {kIndexMarket, 0}).Value, 4200, 10);
    EXPECT_NEAR(call.ImpliedUnder, 1800, 30);
    // The put after its call carries the synthetic values.
    const OptionEntry& put = OptionTable[2];
    const SyntheticValues s = Synthetic(1780, 1900, 4200, 5, 15, 100);
    EXPECT_DOUBLE_EQ(put.SyntheticForward, s.Forward);
    EXPECT_DOUBLE_EQ(put.SyntheticUnderlying, s.Underlying);
    EXPECT_EQ(call.SyntheticForward, 0);
    // The put of a call without a quote has none; neither has an option without a quote
    // any implied figure.
    EXPECT_EQ(OptionTable[6].SyntheticForward, 0);
    EXPECT_EQ(OptionTable[5].Last, 0);
    EXPECT_EQ(OptionTable[5].ImpliedVol, 0);
    EXPECT_GT(OptionTable[5].ModelValue, 0);
    // Open positions come from the volume field of today's options day file.
    EXPECT_EQ(+call.OpenPositions, 2500);
    EXPECT_EQ(OptionTable[2].OpenPositions, 1700);
    EXPECT_EQ(OptionTable[3].OpenPositions, 0);
}

TEST_F(OptionTableTest, AFirstPutHasNoSyntheticValues) {
    Master({{80000002, "MAOF Dec 1800 P", 4, 101}, {80000001, "MAOF Dec 1800 C", 4, 101}});
    Quotes({Quote(80000001, 4000, 4200), Quote(80000002, 2000, 1900)});
    BuildOptionTable();
    EXPECT_EQ(OptionTable[1].SyntheticForward, 0);
    EXPECT_EQ(OptionTable[1].SyntheticUnderlying, 0);
}

TEST_F(OptionTableTest, NoVolatilityPricesNothing) {
    Master(Chain("MAOF", "Dec", {1800}, 80000001));
    IndexVolatility = 0;
    BuildOptionTable();
    EXPECT_EQ(OptionTable[1].ModelValue, 0);
    EXPECT_EQ(OptionTable[1].Delta, 0);
}

TEST_F(OptionTableTest, RefreshRepricesOnlyWhatMoved) {
    Master(Chain("MAOF", "Dec", {1800, 1820}, 80000001));
    Quotes({Quote(80000001, 4000, 4200), Quote(80000002, 2000, 1900), Quote(80000003, 3000, 3100)});
    BuildOptionTable();
    RefreshOptionChain();  // the underlying of the build becomes the previous one
    for (int i = 1; i <= OptionCount; ++i) OptionTable[i].Repriced = 0;
    const double model = OptionTable[1].ModelValue;

    RefreshOptionChain();
    for (int i = 1; i <= OptionCount; ++i) EXPECT_EQ(OptionTable[i].Repriced, 0) << i;
    EXPECT_EQ(OptionTable[1].ModelValue, model);

    // A new last price re-prices that option only.
    Quotes({Quote(80000001, 4000, 4300), Quote(80000002, 2000, 1900), Quote(80000003, 3000, 3100)});
    RefreshOptionChain();
    EXPECT_EQ(OptionTable[1].Repriced, 1);
    EXPECT_EQ(OptionTable[1].Last, 4300);
    EXPECT_EQ(OptionTable[2].Repriced, 0);
    for (int i = 1; i <= OptionCount; ++i) OptionTable[i].Repriced = 0;

    // Forced, every quoted option is re-priced; one without a quote is skipped.
    ForceReprice = 1;
    RefreshOptionChain();
    EXPECT_EQ(OptionTable[1].Repriced, 1);
    EXPECT_EQ(OptionTable[3].Repriced, 1);
    EXPECT_EQ(OptionTable[4].Repriced, 0);
    for (int i = 1; i <= OptionCount; ++i) OptionTable[i].Repriced = 0;
    ForceReprice = 0;

    // A move of the underlying re-prices every quoted option.
    SetIndex(1810);
    RefreshOptionChain();
    EXPECT_EQ(Underlying, 1810);
    EXPECT_EQ(PreviousUnderlying, 1810);
    EXPECT_EQ(OptionTable[2].Repriced, 1);
    EXPECT_NE(OptionTable[1].ModelValue, model);
}

TEST_F(OptionTableTest, UnderlyingOfEachMarket) {
    SetIndex(1800, 1812.5);
    UseImpliedIndex = 1;
    SetUnderlyingFromMarket();
    EXPECT_EQ(Underlying, 1812.5);
    UseImpliedIndex = 0;
    SetUnderlyingFromMarket();
    EXPECT_EQ(Underlying, 1800);
    // Without the implied value the index stands in.
    SetIndex(1800, 0);
    UseImpliedIndex = 1;
    SetUnderlyingFromMarket();
    EXPECT_EQ(Underlying, 1800);
    OptionMarket = kDollarMarket;
    DollarRate = 3.712;
    SetUnderlyingFromMarket();
    EXPECT_NEAR(Underlying, 3712, 1e-9);
}

TEST_F(OptionTableTest, HoldsFiveHundredOptionsAndLogsTheRest) {
    LoggingOn = 1;
    CreateLogFiles();
    std::vector<int> strikes;
    for (int i = 0; i < 255; ++i) strikes.push_back(1000 + 10 * i);
    Master(Chain("MAOF", "Dec", strikes, 80000001));
    BuildOptionTable();
    EXPECT_EQ(OptionCount, kOptionTableCapacity);
    EXPECT_EQ(OptionTable[500].Number, 80000500);
    EXPECT_NE(folder.read("Update.log").find("Options: the table holds 500 options, 10 left out"), std::string::npos);
}

TEST_F(OptionTableTest, Lookups) {
    Master(Chain("MAOF", "Dec", {1800, 1820}, 80000001));
    BuildOptionTable();
    EXPECT_EQ(FindOptionByNumber("80000003"), 3);
    EXPECT_EQ(FindOptionByNumber("80000099"), OptionCount + 1);
    EXPECT_EQ(FindOptionByNumber(""), OptionCount + 1);
    EXPECT_EQ(FindOptionByNumber("abc"), OptionCount + 1);
    EXPECT_EQ(FindOption("Dec", "P", 1820), 4);
    EXPECT_EQ(FindOption("Dec", "P", 1830), 0);
    EXPECT_EQ(FindOption("Jan", "P", 1820), 0);
    // Value at expiry in the market's units.
    EXPECT_EQ(ExpiryValue(OptionTable[1], 1850), 5000);
    EXPECT_EQ(ExpiryValue(OptionTable[1], 1800), 0);
    OptionMarket = kDollarMarket;
    EXPECT_EQ(ExpiryValue(OptionTable[1], 1850), 500);
}

TEST_F(OptionTableTest, MarketRatesFromTheirClosesOrDefaults) {
    InterestRate = ForeignRate = IndexVolatility = DollarVolatility = 0;
    LoadMarketRates();
    EXPECT_EQ(InterestRate, 5);
    EXPECT_EQ(IndexVolatility, 25);
    EXPECT_EQ(ForeignRate, 1);
    EXPECT_EQ(DollarVolatility, 7);
    // Two days back for the interest rate; the volatility's close is too old.
    DayQuote rate = Quote(kInterestRateNumber, 4.5, 4.25);
    ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), static_cast<std::int32_t>(kToday) - 2, 1,
                                       std::vector<DayQuote>{rate}));
    DayQuote volatility = Quote(kIndexVolatilityNumber, 17, 18.5);
    ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), static_cast<std::int32_t>(kToday) - 6, 1,
                                       std::vector<DayQuote>{volatility}));
    LoadMarketRates();
    EXPECT_EQ(InterestRate, 4.25);
    EXPECT_EQ(IndexVolatility, 25);
}

}  // namespace
}  // namespace kvt
