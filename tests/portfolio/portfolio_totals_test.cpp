// The list's summary, the commission and tax settings file and the holdings pie.
#include "portfolio/portfolio_totals.h"

#include <gtest/gtest.h>

#include "platform/sys/text_file.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Cells hold display texts, as in the portfolio grid, so the status number is turned into its text
// here. Columns not set, such as price, change and lower level, stay empty until a test fills
// them.
PortfolioRow Row(std::uint8_t status, const char* amount, const char* buyValue, const char* sellValue,
                 const char* money = "", const char* percent = "") {
    PortfolioRow row(kPortfolioColumns);
    row[kPcStatus] = PortfolioStatusTexts()[status];
    row[kPcAmount] = amount;
    row[kPcBuyValue] = buyValue;
    row[kPcSellValue] = sellValue;
    row[kPcProfitMoney] = money;
    row[kPcProfitPercent] = percent;
    return row;
}

std::vector<TotalsRow> Rows(const std::vector<PortfolioRow>& cells, std::uint8_t group, const char* sector = "") {
    std::vector<TotalsRow> rows;
    // Each TotalsRow keeps a pointer into cells, so the vector must outlive the result and must
    // not grow while it is in use.
    for (const PortfolioRow& r : cells) rows.push_back({&r, group, sector});
    return rows;
}

TEST(PortfolioTotals, CommissionLegsHaveTheirMinimum) {
    // A closed trade of group 2: legs of 1000 and 20000 at 0.25 % with a minimum of
    // 26 cost 26 and 50.
    const std::vector<PortfolioRow> cells = {Row(kStatusClosed, "10", "1000.00", "20000.00", "19000.00", "1900.00")};
    const PortfolioTotals t = ComputeTotals(Rows(cells, 2), DefaultTaxSettings(), true);
    EXPECT_EQ(t.Commission, "76");
    EXPECT_EQ(t.Tax, "3800");  // 20 % of the profit
    // The tax of 3800 is 20 % of 19000. From it follow 20000 - 3800 = 16200, 19000 - 3800 = 15200
    // and, over the cost, 15200 / 1000 = 1520 %.
    EXPECT_EQ(t.ValueAfterTaxCommission, "16200");
    EXPECT_EQ(t.ProfitAfterTaxCommission, "15200");
    EXPECT_EQ(t.YieldAfterTaxCommission, "1520.00%");
    EXPECT_EQ(t.TotalCost, "1,000");
    EXPECT_EQ(t.CurrentValue, "20,000");
    EXPECT_EQ(t.PLTotalLook, LabelLook::Gain);
    // Without the tax flag the tax labels stay empty.
    EXPECT_EQ(ComputeTotals(Rows(cells, 2), DefaultTaxSettings(), false).Commission, "");
}

// The same loss of 1000 runs through each rate: 20 % in group 2 gives -200, 15 % in group 5 with
// sector 080001 gives -150, group 5 without that sector falls back to 20 %, and group 1 has no
// tax. The sign is kept, so a loss lowers the tax instead of stopping at 0.
TEST(PortfolioTotals, TaxRatesByGroupAndALossGivesANegativeTax) {
    const std::vector<PortfolioRow> loss = {Row(kStatusClosed, "10", "2000.00", "1000.00", "-1000.00", "-50.00")};
    struct Case {
        std::uint8_t Group;
        const char* Sector;
        const char* Tax;
    } cases[] = {{2, "", "-200"}, {5, "080001", "-150"}, {5, "", "-200"}, {1, "", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Group));
        EXPECT_EQ(ComputeTotals(Rows(loss, c.Group, c.Sector), DefaultTaxSettings(), true).Tax, c.Tax);
    }
}

TEST(PortfolioTotals, WatchOnlyListLeavesEveryLabelEmpty) {
    const std::vector<PortfolioRow> cells = {Row(kStatusWatch, "", "", ""), Row(kStatusWatch, "", "", "")};
    const PortfolioTotals t = ComputeTotals(Rows(cells, 2), DefaultTaxSettings(), true);
    for (const std::string* s : {&t.NumOfTrades1, &t.TotalCost, &t.CurrentValue, &t.ProfitLoss, &t.Yield,
                                 &t.Commission, &t.TotalCostBelow, &t.PLDailyBelow, &t.TotalRiskBelow})
        EXPECT_EQ(*s, "");
    // A watched row has no share at all, which differs from a share of 0.
    for (const auto& share : t.Shares) EXPECT_FALSE(share);
}

// Two open trades cost 500 + 1000 = 1500 and are now worth 550 + 450 = 1000; the watched row
// counts in none of the figures.
TEST(PortfolioTotals, WinnersLosersSharesDailyProfitAndRisk) {
    std::vector<PortfolioRow> cells = {Row(kStatusLong, "100", "500.00", "550.00", "50.00", "10.00"),
                                       Row(kStatusLong, "100", "1000.00", "450.00", "-550.00", "-55.00"),
                                       Row(kStatusWatch, "", "", "")};
    // The first row's price 550 rose 10 % today; a stop at 500 risks 100 x (500 - 550) / 100.
    cells[0][kPcPrice] = "550.00";
    cells[0][kPcChange] = "10.00";
    cells[0][kPcLowerLevel] = "500";
    cells[1][kPcPrice] = "450.00";
    cells[1][kPcChange] = "0.00";
    const PortfolioTotals t = ComputeTotals(Rows(cells, 2), DefaultTaxSettings(), false);
    EXPECT_EQ(t.NumOfTrades1, "100%");
    EXPECT_EQ(t.NumOfTrades2, "2");
    EXPECT_EQ(t.WinTrades1, "50%");
    EXPECT_EQ(t.AverageProf, "10.00%");
    EXPECT_EQ(t.AverageLoss, "-55.00%");
    // The plain mean of the row percentages, (10 - 55) / 2, not weighted by cost. The yield below
    // is weighted: -500 / 1500 = -33.33 %.
    EXPECT_EQ(t.AverageTotal, "-22.50%");
    EXPECT_EQ(t.PLTotalBelow, "-500");
    EXPECT_EQ(t.PLTotalLook, LabelLook::Loss);
    EXPECT_EQ(t.YieldBelow, "-33.33%");
    EXPECT_EQ(t.PLDailyBelow, "50");  // 100 x (550 - 500) / 100
    EXPECT_EQ(t.PLDailyLook, LabelLook::Gain);
    // The percentage is taken of the open value: -50 / 1000. The second row has no lower level and
    // adds no risk.
    EXPECT_EQ(t.TotalRiskBelow, "-50 / -5.00%");
    ASSERT_EQ(t.Shares.size(), 3u);
    EXPECT_EQ(t.Shares[0], "55");
    EXPECT_EQ(t.Shares[1], "45");
    EXPECT_FALSE(t.Shares[2]);
}

// Group 1 prices are not divided by 100 as those of group 2 are: 100 x (400 - 0) = 40000. With the
// sell value empty the open value is 0, and the percentage must come out as 0.00 instead of a
// division by zero.
TEST(PortfolioTotals, RiskPercentIsZeroWithoutValue) {
    std::vector<PortfolioRow> cells = {Row(kStatusLong, "100", "500.00", "")};
    cells[0][kPcPrice] = "0";
    cells[0][kPcLowerLevel] = "400";
    const PortfolioTotals t = ComputeTotals(Rows(cells, 1), DefaultTaxSettings(), false);
    EXPECT_EQ(t.TotalRiskBelow, "40000 / 0.00%");
    EXPECT_EQ(t.Shares[0], std::nullopt);  // no open value: column 4 stays as it was
}

// 3e12 is beyond a 32-bit integer. Halves round away from zero, 2.5 to 3 and -2.5 to -3, and a
// small negative amount loses its sign, so no "-0" is shown.
TEST(PortfolioTotals, WholeMoneyTextsDoNotOverflow) {
    EXPECT_EQ(WholeMoneyText(3e12), "3000000000000");
    EXPECT_EQ(WholeMoneyText(2.5), "3");
    EXPECT_EQ(WholeMoneyText(-2.5), "-3");
    EXPECT_EQ(WholeMoneyText(-0.4), "0");
}

TEST(PortfolioTotals, SettingsFile) {
    test::TempFolder folder;
    const std::string path = folder.file("Portfolio.ini");
    // Missing: the caller takes the defaults.
    EXPECT_FALSE(ReadTaxSettings(path));
    EXPECT_DOUBLE_EQ(DefaultTaxSettings()[kRezefMinCom], 26);
    EXPECT_DOUBLE_EQ(DefaultTaxSettings()[kMakamTax], 15);
    // Written as typed, one key a line; a typed text that is no number reads back
    // through ParseNumber.
    std::array<std::string, kTaxSettingCount> texts;
    // Each value carries its own index, so a key written or read in the wrong place shows up as a
    // wrong number.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::to_string(i) + ".5";
    texts[kHulCom] = "abc";
    texts[kMaofTax] = "1,5x";
    ASSERT_TRUE(WriteTaxSettings(path, texts));
    const auto lines = test::CrLfLines(folder.read("Portfolio.ini"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "REZEF_COM=0.5");
    EXPECT_EQ(lines[11], "FUNDS_TAX=11.5");
    const auto read = ReadTaxSettings(path);
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ((*read)[kRezefCom], 0.5);
    EXPECT_DOUBLE_EQ((*read)[kHulCom], 0);
    // The comma is skipped as a thousands separator and the trailing letter dropped, so "1,5x"
    // reads as 15, not 1.5; "abc" above has no digits and reads as 0.
    EXPECT_DOUBLE_EQ((*read)[kMaofTax], 15);
    // A short file gives 0 for the lines it lacks.
    folder.write("Short.ini", "REZEF_COM=0.1\r\nMAOF_COM=2\r\n");
    // Unlike a missing file, a short one still yields a full set of settings, and the gaps are 0,
    // not the defaults.
    const auto shortRead = ReadTaxSettings(folder.file("Short.ini"));
    ASSERT_TRUE(shortRead);
    EXPECT_DOUBLE_EQ((*shortRead)[kMaofCom], 2);
    EXPECT_DOUBLE_EQ((*shortRead)[kFundsTax], 0);
}

// Points run counterclockwise from the top middle of a box 130 wide and 105 high, with Y growing
// downwards. Between quarter points they follow straight lines, not an arc: 25.5 % lies 0.5 / 25
// of the way from (0, 52.5) to (65, 105), which is (1.3, 53.55) and rounds to (1, 54). 100 % meets
// 0 % again.
TEST(PortfolioTotals, PiePoints) {
    struct Case {
        double Percent;
        int X, Y;
    } cases[] = {{0, 65, 0}, {25, 0, 52}, {25.5, 1, 54}, {50, 65, 105}, {75, 130, 52}, {100, 65, 0}, {87.5, 98, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Percent);
        const PiePoint p = PiePercentPoint(c.Percent);
        EXPECT_EQ(p.X, c.X);
        EXPECT_EQ(p.Y, c.Y);
    }
}

TEST(PortfolioTotals, PieTakesTheLargestFirstAndTiesInRowOrder) {
    const std::vector<PieRow> rows = {{"א", 100}, {"ב", 300}, {"ג", 100}, {"ד", 0}};
    // Shares of 500 are 60, 20 and 20 %, so the last slice ends at 100. The row of value 0 gets no
    // slice.
    const auto slices = PlanHoldingsPie(rows, 500);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices[0].Name, "ב");
    EXPECT_EQ(slices[1].Name, "א");  // equal values: the earlier row first
    EXPECT_EQ(slices[2].Name, "ג");
    EXPECT_DOUBLE_EQ(slices[2].End, 100);
    EXPECT_EQ(slices[2].Label, 3);
    // A total above the rows' sum leaves the rest to "אחרים".
    const auto partial = PlanHoldingsPie(rows, 1000);
    ASSERT_EQ(partial.size(), 4u);
    EXPECT_EQ(partial[3].Name, "אחרים");
    EXPECT_EQ(partial[3].Label, 10);
    // The named slices cover 30 + 10 + 10 = 50 % of 1000, and the rest starts there. Its label is
    // 10 although it is only the fourth slice.
    EXPECT_DOUBLE_EQ(partial[3].Start, 50);
    // A total of 0 plans no slices, so no share is divided by it.
    EXPECT_TRUE(PlanHoldingsPie(rows, 0).empty());
}

// Nine holdings keep their names and the tenth goes into the rest, even though it is a single one.
// The values 100 down to 91 sum to 955, so that slice starts at 100 - 91 / 955 x 100, about 90.47.
TEST(PortfolioTotals, TenHoldingsMakeABlackOthersSlice) {
    std::vector<PieRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({"נייר " + std::to_string(i), 100.0 - i});
    double total = 0;
    for (const PieRow& r : rows) total += r.Value;
    const auto slices = PlanHoldingsPie(rows, total);
    ASSERT_EQ(slices.size(), 10u);
    EXPECT_EQ(slices[8].Name, "נייר 8");
    EXPECT_EQ(slices[9].Name, "אחרים");
    EXPECT_EQ(PieLabelColor(slices[9].Label), clBlack);
    EXPECT_NEAR(slices[9].Start, 100 - 91.0 / total * 100, 1e-9);
}

}  // namespace
}  // namespace kvt
