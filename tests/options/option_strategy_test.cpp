#include "options/option_strategy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "options/option_table.h"
#include "platform/sys/record_file.h"
#include "tests/options/options_test_env.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

template <class T>
T At(const std::string& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class StrategyTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetOptionGlobals();
        // Index options of December: calls and puts of 1750, 1800 and 1850.
        int i = 0;
        for (const int strike : {1750, 1800, 1850})
            for (const char* kind : {"C", "P"}) {
                OptionEntry& e = OptionTable[static_cast<std::size_t>(++i)];
                e.Number = 7654320 + i;
                e.MonthCode = "Dec";
                e.Kind = kind;
                e.Strike = strike;
                e.Last = 1000.0 * i;
                e.PreviousClose = 900.0 * i;
                e.High = 1100.0 * i;
                e.Low = 800.0 * i;
                e.Delta = kind[0] == 'C' ? 50 : -50;
                e.ModelValue = 950.0 * i;
                e.ImpliedVol = 0.2;
                e.ImpliedUnder = 1800;
                e.Turnover = 3;
                e.OpenPositions = 100 * i;
            }
        OptionCount = i;
    }
    void TearDown() override { test::ResetOptionGlobals(); }
};

TEST_F(StrategyTest, RecordLayoutIsTheFilesLayout) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 2, 3, kShortSide);
    s.Legs[0].EntryPrice = 1234.5;
    s.Name.set("BULL SPREAD CALL 1800");
    s.BaseValue = 11;
    s.Payoff[0] = PayoffPoint{1700, 22, 33};
    s.MaxLevel = 1850;
    s.MiddleLevel = 1800;
    s.MiddleProfit = 44;
    std::string bytes(sizeof s, '\0');
    std::memcpy(bytes.data(), &s, sizeof s);
    ASSERT_EQ(bytes.size(), 4658u);
    EXPECT_EQ(At<std::int32_t>(bytes, 0), 2);        // first leg: table index
    EXPECT_EQ(At<std::int32_t>(bytes, 4), 3);        // quantity
    EXPECT_EQ(At<std::uint8_t>(bytes, 8), 2);        // side
    EXPECT_EQ(At<double>(bytes, 9), 1234.5);         // entry price
    EXPECT_EQ(At<std::int32_t>(bytes, 17), 7654322); // option number
    EXPECT_EQ(At<std::int32_t>(bytes, 420), 1);      // leg count
    EXPECT_EQ(At<std::uint8_t>(bytes, 424), 21);     // name length
    EXPECT_EQ(bytes.substr(425, 21), "BULL SPREAD CALL 1800");
    EXPECT_EQ(At<double>(bytes, 450), 11);
    EXPECT_EQ(At<std::int32_t>(bytes, 578), 1700);   // first payoff point
    EXPECT_EQ(At<double>(bytes, 582), 22);
    EXPECT_EQ(At<double>(bytes, 590), 33);
    EXPECT_EQ(At<std::int32_t>(bytes, 4598), 1850);
    EXPECT_EQ(At<std::int32_t>(bytes, 4638), 1800);
    EXPECT_EQ(At<double>(bytes, 4650), 44);

    StrategyTemplate t = EmptyTemplate();
    AddTemplateLeg(t, 2, kLongSide, kPutKind, '-', 20);
    std::string tb(sizeof t, '\0');
    std::memcpy(tb.data(), &t, sizeof t);
    ASSERT_EQ(tb.size(), 81u);
    EXPECT_EQ(tb.substr(0, 4), std::string("\x02\x01\x02-", 4));
    EXPECT_EQ(At<std::int32_t>(tb, 4), 20);
    EXPECT_EQ(At<std::uint8_t>(tb, 80), 1);
}

TEST_F(StrategyTest, TwentyLegsAtMost) {
    OptionStrategy s = EmptyStrategy();
    for (int i = 0; i < kMaxLegs; ++i) EXPECT_TRUE(AddStrategyLeg(s, 1 + i % 6, 1, kLongSide));
    const StrategyLeg last = s.Legs[19];
    EXPECT_FALSE(AddStrategyLeg(s, 3, 9, kShortSide));
    EXPECT_EQ(+s.LegCount, 20);
    EXPECT_EQ(+s.Legs[19].Quantity, +last.Quantity);
    EXPECT_EQ(+s.Legs[19].Side, kLongSide);
}

TEST_F(StrategyTest, RemovesTheFirstMatchingLeg) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 1, 1, kLongSide);
    AddStrategyLeg(s, 2, 2, kShortSide);
    AddStrategyLeg(s, 2, 2, kLongSide);
    AddStrategyLeg(s, 3, 1, kLongSide);
    EXPECT_FALSE(RemoveStrategyLeg(s, 7654322, "Short", "3"));
    EXPECT_TRUE(RemoveStrategyLeg(s, 7654322, "Long", "2"));
    ASSERT_EQ(+s.LegCount, 3);
    EXPECT_EQ(+s.Legs[1].Side, kShortSide);
    EXPECT_EQ(+s.Legs[2].TableIndex, 3);
}

// Both integer sums add quantity x turnover over every leg, long or short; the
// legs' open positions take no part.
TEST_F(StrategyTest, OpenPositionsSumIsTheTurnoverSum) {
    OptionTable[1].Turnover = 5;
    OptionTable[3].Turnover = 3;
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 1, 2, kLongSide);   // 2 x turnover 5; open positions 100
    AddStrategyLeg(s, 3, 1, kShortSide);  // 1 x turnover 3; open positions 300
    ComputeStrategyTotals(s);
    EXPECT_EQ(+s.Turnover, 13);
    EXPECT_EQ(+s.OpenPositions, 13);
    std::string bytes(sizeof s, '\0');
    std::memcpy(bytes.data(), &s, sizeof s);
    EXPECT_EQ(At<std::int32_t>(bytes, 490), 13);
    EXPECT_EQ(At<std::int32_t>(bytes, 494), 13);
}

TEST_F(StrategyTest, TotalsSumTheLegsWithTheirSides) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 1, 2, kLongSide);   // last 1000, previous 900
    AddStrategyLeg(s, 3, 1, kShortSide);  // last 3000, previous 2700
    AddStrategyLeg(s, 99, 5, kLongSide);  // outside the table: adds nothing
    s.ChangePercent = 7;
    ComputeStrategyTotals(s);
    EXPECT_EQ(+s.CurrentValue, 2 * 1000 - 3000);
    EXPECT_EQ(+s.BaseValue, 2 * 900 - 2700);
    EXPECT_EQ(+s.HighSum, 2 * 1100 - 3300);
    EXPECT_EQ(+s.Delta, 2 * 50 - 50);
    EXPECT_EQ(+s.ModelValue, 2 * 950 - 2850);
    EXPECT_EQ(+s.Turnover, 3 * 3);
    EXPECT_EQ(+s.OpenPositions, 3 * 3);  // the same sum as the turnover
    // Current below base: a negative change.
    EXPECT_NEAR(+s.ChangePercent, -std::fabs(-1000.0 - -900.0) / 900.0 * 100, 1e-9);
    EXPECT_NEAR(+s.PercentFromModel, (-1000.0 - -950.0) / -950.0 * 100, 1e-9);
    EXPECT_NEAR(+s.ImpliedVolatility, 20, 1e-9);
    EXPECT_NEAR(+s.ImpliedUnderlying, 1800, 1e-9);

    // A base value of 0 leaves the change as it was.
    OptionStrategy flat = EmptyStrategy();
    OptionTable[5].PreviousClose = 0;
    AddStrategyLeg(flat, 5, 1, kLongSide);
    flat.ChangePercent = 12.5;
    ComputeStrategyTotals(flat);
    EXPECT_EQ(+flat.ChangePercent, 12.5);
}

TEST_F(StrategyTest, ExpiryModeValueAndProfit) {
    // A long call 1800 bought at 3000, at the level 1850.
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 3, 1, kLongSide);
    s.Legs[0].EntryPrice = 3000;
    const PayoffPoint p = EvaluateStrategyAt(s, 'P', false, 1850);
    EXPECT_EQ(+p.Level, 1850);
    EXPECT_EQ(+p.Value, 5000);
    EXPECT_EQ(+p.Profit, 2000);
    // On market prices the basis is the last price (3000 too here: entry 3).
    EXPECT_EQ(+EvaluateStrategyAt(s, 'P', true, 1850).Profit, 5000 - 3000);
    // Short: the value and the profit turn.
    s.Legs[0].Side = kShortSide;
    const PayoffPoint q = EvaluateStrategyAt(s, 'P', false, 1850);
    EXPECT_EQ(+q.Value, -5000);
    EXPECT_EQ(+q.Profit, -2000);
    // The dollar market's multiplier is 10.
    OptionMarket = kDollarMarket;
    EXPECT_EQ(+EvaluateStrategyAt(s, 'P', false, 1850).Value, -500);
}

TEST_F(StrategyTest, ModelModeUsesTheSimulationParameters) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 3, 1, kLongSide);
    SimRate = 0.05;
    SimVolatility = 0.25;
    SimYears = 31.0 / 365;
    EXPECT_NEAR(+EvaluateStrategyAt(s, 'B', true, 1800).Value, 5609.88, 0.02);
    SimYears = 0;
    EXPECT_EQ(+EvaluateStrategyAt(s, 'B', true, 1800).Value, 0);
}

TEST_F(StrategyTest, PayoffTableExtremesAndMiddle) {
    // A long call 1800 at entry 3000: flat below the strike, rising above.
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 3, 1, kLongSide);
    s.Legs[0].EntryPrice = 3000;
    BuildPayoffTable(s, 1700, 1900, 'P', false);
    EXPECT_EQ(+s.Payoff[0].Level, 1700);
    EXPECT_EQ(+s.Payoff[200].Level, 1900);
    EXPECT_EQ(+s.MiddleLevel, 1800);
    EXPECT_EQ(+s.MiddleValue, 0);
    EXPECT_EQ(+s.MiddleProfit, -3000);
    EXPECT_EQ(+s.MaxLevel, 1900);
    EXPECT_EQ(+s.MaxValue, 10000);
    EXPECT_EQ(+s.MaxProfit, 7000);
    // The minimum is reached at every level up to the strike: the first one stays.
    EXPECT_EQ(+s.MinLevel, 1700);
    EXPECT_EQ(+s.MinProfit, -3000);

    // A spread capped above keeps the first level of its maximum.
    OptionStrategy spread = EmptyStrategy();
    AddStrategyLeg(spread, 1, 1, kLongSide);   // call 1750
    AddStrategyLeg(spread, 3, 1, kShortSide);  // call 1800
    BuildPayoffTable(spread, 1700, 1900, 'P', false);
    EXPECT_EQ(+spread.MaxLevel, 1800);
    EXPECT_EQ(+spread.MaxValue, 5000);

    // A last level below the first leaves the table and sets only the reset extremes.
    OptionStrategy none = EmptyStrategy();
    AddStrategyLeg(none, 3, 1, kLongSide);
    BuildPayoffTable(none, 1900, 1800, 'P', false);
    EXPECT_EQ(+none.MaxProfit, -1000000);
    EXPECT_EQ(+none.MinProfit, 1000000);
    EXPECT_EQ(+none.Payoff[0].Level, 0);
}

TEST_F(StrategyTest, RepricedLegs) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 2, 1, kLongSide);
    EXPECT_FALSE(StrategyHasRepricedLeg(s));
    OptionTable[2].Repriced = 1;
    EXPECT_TRUE(StrategyHasRepricedLeg(s));
}

TEST_F(StrategyTest, TemplateAtABaseStrike) {
    StrategyTemplate t = EmptyTemplate();
    AddTemplateLeg(t, 1, kLongSide, kCallKind, 0, 0);
    AddTemplateLeg(t, 2, kShortSide, kCallKind, '+', 50);
    AddTemplateLeg(t, 1, kLongSide, kPutKind, '*', 0);  // the strike of the leg before
    EXPECT_EQ(TemplateLegStrike(t, 0, 1800), 1800);
    EXPECT_EQ(TemplateLegStrike(t, 1, 1800), 1850);
    EXPECT_EQ(TemplateLegStrike(t, 2, 1800), 1850);

    OptionStrategy s = EmptyStrategy();
    EXPECT_TRUE(BuildStrategyFromTemplate(t, s, 1800, "Dec", "MY PATTERN "));
    EXPECT_EQ(s.Name.str(), "MY PATTERN 1800");
    ASSERT_EQ(+s.LegCount, 3);
    EXPECT_EQ(+s.Legs[0].TableIndex, 3);
    EXPECT_EQ(+s.Legs[1].TableIndex, 5);
    EXPECT_EQ(+s.Legs[1].Quantity, 2);
    EXPECT_EQ(+s.Legs[2].TableIndex, 6);
    // A leg whose strike is missing: false, the found legs stay; the name is cut to 25.
    EXPECT_FALSE(BuildStrategyFromTemplate(t, s, 1850, "Dec", "A VERY LONG PATTERN NAME "));
    EXPECT_EQ(+s.LegCount, 1);
    EXPECT_EQ(s.Name.str(), "A VERY LONG PATTERN NAME ");
    EXPECT_FALSE(BuildStrategyFromTemplate(t, s, 1800, "Jan", "X "));
    EXPECT_FALSE(BuildStrategyFromTemplate(EmptyTemplate(), s, 1800, "Dec", "X "));
}

TEST_F(StrategyTest, LoadFindsItsOptionsAgainAndDropsWhatIsGone) {
    test::TempFolder folder;
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 2, 1, kLongSide);
    AddStrategyLeg(s, 5, 2, kShortSide);
    s.Name.set("Mine");
    ASSERT_TRUE(SaveStrategy(s, folder.file("Port/Mine")));
    EXPECT_EQ(folder.read("Port/Mine").size(), 4658u);

    // The table rebuilt in another order: both legs are found by number.
    std::swap(OptionTable[2], OptionTable[4]);
    OptionStrategy back = EmptyStrategy();
    StrategyLoad load = LoadStrategy(back, folder.file("Port/Mine"));
    EXPECT_TRUE(load.Found);
    EXPECT_FALSE(load.WrongSize);
    EXPECT_EQ(load.Legs.Dropped, 0);
    ASSERT_EQ(+back.LegCount, 2);
    EXPECT_EQ(+back.Legs[0].TableIndex, 4);
    EXPECT_EQ(+back.Legs[1].TableIndex, 5);
    EXPECT_EQ(back.Name.str(), "Mine");

    // A missing file gives no legs and leaves the rest.
    back.Name.set("kept");
    load = LoadStrategy(back, folder.file("Port/None"));
    EXPECT_FALSE(load.Found);
    EXPECT_EQ(+back.LegCount, 0);
    EXPECT_EQ(back.Name.str(), "kept");
}

TEST_F(StrategyTest, DamagedRecordsLoadWhatIsValid) {
    test::TempFolder folder;
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 1, 1, kLongSide);
    AddStrategyLeg(s, 2, 1, kLongSide);
    AddStrategyLeg(s, 3, 1, kLongSide);
    AddStrategyLeg(s, 4, 1, kLongSide);
    s.Legs[0].OptionNumber = 7654399;  // gone from the table
    s.Legs[1].TableIndex = 600;        // index out of range, number still known
    s.Legs[2].Side = 9;                // no side
    s.Legs[3].EntryPrice = std::nan("");
    s.Name.len = 200;                  // a long name byte
    s.ChangePercent = std::nan("");
    std::string bytes(sizeof s, '\0');
    std::memcpy(bytes.data(), &s, sizeof s);
    bytes += "tail";  // not a whole record
    folder.write("Port/Damaged", bytes);

    OptionStrategy back = EmptyStrategy();
    const StrategyLoad load = LoadStrategy(back, folder.file("Port/Damaged"));
    EXPECT_TRUE(load.Found);
    EXPECT_TRUE(load.WrongSize);
    EXPECT_EQ(load.Legs.Dropped, 2);
    EXPECT_TRUE(load.Legs.NameCut);
    ASSERT_EQ(+back.LegCount, 2);
    EXPECT_EQ(+back.Legs[0].TableIndex, 2);
    EXPECT_EQ(+back.Legs[1].TableIndex, 4);
    EXPECT_EQ(+back.Legs[1].EntryPrice, 0);
    EXPECT_EQ(+back.Name.len, 25);
    EXPECT_EQ(+back.ChangePercent, 0);

    // A leg count beyond 20 is taken as 20; a file shorter than a record loads nothing.
    s = EmptyStrategy();
    s.LegCount = 1000;
    folder.write("Port/Many", std::string(reinterpret_cast<const char*>(&s), sizeof s));
    EXPECT_EQ(LoadStrategy(back, folder.file("Port/Many")).Legs.Kept, 0);
    folder.write("Port/Short", std::string(100, 'x'));
    const StrategyLoad shortLoad = LoadStrategy(back, folder.file("Port/Short"));
    EXPECT_FALSE(shortLoad.Found);
    EXPECT_TRUE(shortLoad.WrongSize);
    EXPECT_EQ(+back.LegCount, 0);
}

}  // namespace
}  // namespace kvt
