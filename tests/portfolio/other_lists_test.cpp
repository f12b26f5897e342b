/*
 * Checks the parsing and row building behind the lists of other markets: arbitrage pairs, option
 * names, the colours of a change, and sector and option lists. The first tests pass plain text and
 * numbers to free functions and compare the cells or fields that come back. The last one needs a
 * data folder: it installs small master tables, takes a snapshot of them and builds its lists from
 * that snapshot, so the installation has to come first. Its quotes come from a function that has
 * none to give.
 */
#include "portfolio/other_lists.h"

#include <gtest/gtest.h>

#include "tests/portfolio/portfolio_test_env.h"
#include "tools/fixtures/master_files.h"

namespace kvt::test {
namespace {

MarketQuote NoQuote(const SecurityRecord&) { return {}; }

TEST(OtherLists, ArbitragePairs) {
    // A line needs two numbers to make a pair, so "x,22,1", "11" and the empty line are dropped.
    // "33,44" is kept with ratio 0.
    const auto pairs = ParseArbitragePairs({"11,22,0.5", "x,22,1", "11", "33,44", "", "55,66,2"});
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_DOUBLE_EQ(pairs[0].Ratio, 0.5);
    EXPECT_DOUBLE_EQ(pairs[1].Ratio, 0);
    EXPECT_EQ(pairs[2].TelAviv, 55);
    EXPECT_TRUE(ParseArbitragePairs({}).empty());
}

TEST(OtherLists, ArbitrageRows) {
    const ArbitragePair pair{11, 22, 0.5};
    const auto row = ArbitrageRow(pair, 500.0, 3.0, 4.0, "שם", "SYM");
    // The cells work out as 3.0 * 4.0 = 12.00 and 500 / 100 = 5.00. Then 12.00 * 0.5 = 6.00, which
    // is 20.0% above 5.00.
    EXPECT_EQ(row, (std::vector<std::string>{"20.0%", "0.5", "12.00", "5.00", "שם", "11", "SYM"}));
    // A missing quote: no difference, the closes as found.
    const auto missing = ArbitrageRow(pair, 500.0, std::nullopt, 4.0, "שם", "SYM");
    EXPECT_EQ(missing[0], "0.0%");
    EXPECT_EQ(missing[2], "0.00");
    // With a quote missing the first close is shown undivided, 500.00 rather than 5.00.
    EXPECT_EQ(missing[3], "500.00");
}

TEST(OtherLists, OptionNames) {
    const struct {
        const char* name;
        // The count of leading characters to skip before the month. It counts letters, not UTF-8
        // bytes: the four Hebrew letters of the last case take eight bytes.
        int dropped;
        bool ok;
        const char* month;
        const char* strike;
        const char* kind;
    } cases[] = {
        {"MAOF 0312 1200 C", 5, true, "0312", "1200", "CALL"},
        {"MAOF 0312 1200 P", 5, true, "0312", "1200", "PUT"},
        {"MAOF 0312 F", 5, true, "0312", "", ""},
        {"MAOF 0312", 5, false, "", "", ""},
        {"MAOF 0312 12X0 C", 5, false, "", "", ""},
        {"דולר0312 4000 C", 4, true, "0312", "4000", "CALL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = ParseOptionName(c.name, c.dropped);
        ASSERT_EQ(parts.has_value(), c.ok);
        if (!parts) continue;
        EXPECT_EQ(parts->Month, c.month);
        EXPECT_EQ(parts->Strike, c.strike);
        EXPECT_EQ(parts->Kind, c.kind);
    }
}

TEST(OtherLists, ChangeColours) {
    const struct {
        double v;
        bool colored;
        TColor background;
        // The strong colour and bold type start beyond 1 percent, not at it: -1 still gets the
        // pale shade and -1.2 the full red. A change of 0 gets no colour, so its other two values
        // are not compared.
        bool bold;
    } cases[] = {{1.05, true, 0x00FF00, true}, {0.5, true, 0x00D9FFD9, false}, {-0.3, true, 0x00DEE6FE, false},
                 {-1.2, true, clRed, true},    {0, false, 0, false},           {-1, true, 0x00DEE6FE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        const ChangeLook look = OtherListChangeLook(c.v);
        EXPECT_EQ(look.Colored, c.colored);
        if (!c.colored) continue;
        EXPECT_EQ(look.Background, c.background);
        EXPECT_EQ(look.Bold, c.bold);
    }
}

class OtherListsTables : public PortfolioTestEnv {};

TEST_F(OtherListsTables, ForeignSectorsAndOptions) {
    std::vector<fixtures::IndexEntry> index = PortfolioSecurities();
    index.push_back({41001, "MAOF 0312 1200 C", 4, 1, "M1", "", "0", 41, 0});
    index.push_back({41002, "MAOF 0312 F", 4, 1, "M2", "", "0", 41, 0});
    // This name does not parse as an option, so it gets no row and the list below has 2 rows for 3
    // entries.
    index.push_back({41003, "MAOF bad", 4, 1, "M3", "", "0", 41, 0});
    // The security with 1305 is listed under sector 13 and the one with 1405 is not. The third has
    // no sector value and reaches sector 9905 through its subtype 5.
    std::vector<fixtures::UsEntry> us{{90100, "INS", "In sector", 0, 1305, 0},
                                      {90101, "OUT", "Out of sector", 0, 1405, 0},
                                      {90102, "SUB", "Subtype five", 0, 0, 5}};
    std::vector<fixtures::SectorEntry> sectors{{13, 0, "טכנולוגיה"}, {9905, 0, "קרנות"}};
    InstallMasterTables(fixtures::MakeMasterTables(index, us, {}, sectors));
    const auto tables = MasterTablesSnapshot();
    const auto names = [](const MarketList& l) {
        std::vector<std::string> n;
        // Column 7 holds the symbol, which is enough to tell the rows apart.
        for (const auto& r : l.Rows) n.push_back(r[7]);
        return n;
    };
    EXPECT_EQ(names(BuildMarketList(*tables, 'H', "טכנולוגיה", NoQuote)), std::vector<std::string>{"INS"});
    EXPECT_EQ(names(BuildMarketList(*tables, 'H', "קרנות", NoQuote)), std::vector<std::string>{"SUB"});
    EXPECT_EQ(OtherListsComboItems('H'), (std::vector<std::string>{"טכנולוגיה", "קרנות"}));
    const GridRows options = BuildOptionList(*tables, 'M', NoQuote);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0][5], "1200");
    EXPECT_EQ(options[0][6], "CALL");
    EXPECT_EQ(options[0][8], "מעו\"ף");
    EXPECT_EQ(options[1][5], "");
    EXPECT_EQ(options[0][3], "");  // no quote: the price cells empty
}

}  // namespace
}  // namespace kvt::test
