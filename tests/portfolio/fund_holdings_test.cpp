/*
 * Checks how pipe-separated holding lines become table rows, a total weight and a weighted daily
 * change, and that the demo server understands the ids used in requests for such files. Read
 * supplies the quotes itself: the price is fixed at 150 and the change comes from changes_, so a
 * case must fill that map before it reads. A holding is found by its number or, where that field
 * is blank, by its symbol.
 */
#include "portfolio/fund_holdings.h"

#include <gtest/gtest.h>

#include <map>

#include "database/platform_ini.h"
#include "database/quote_id.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tools/demo_server/demo_server.h"
#include "tools/demo_server/site_pages.h"

namespace kvt::test {
namespace {

class FundHoldingsTest : public PortfolioTestEnv {
protected:
    // Changes by number; weight lines of fund 5000.
    std::map<std::int32_t, double> changes_;
    FundHoldings Read(const std::vector<std::string>& lines) {
        return ReadFundHoldings(lines, "5000", [this](const SecurityRecord& s) {
            MarketQuote q;
            q.Last = 150;
            // A security without an entry gets 0 here, since operator[] inserts it. The unary plus
            // makes a copy of the packed Number field, to which a reference could not bind.
            q.ChangePercent = changes_[+s.Number];
            return q;
        });
    }
};

TEST_F(FundHoldingsTest, CoveredShareAndDailyChange) {
    // Only holdings that are found count: 40 + 35 gives 75%, and the unknown one adds neither a
    // row nor its 10. The weighted case is 60 * 1.0 - 40 * 2.0 = -20, which at a total of 100
    // reads -0.20%.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::map<std::int32_t, double> changes;
        std::size_t rows;
        const char* total;
        const char* daily;
    } cases[] = {
        {"one holding unknown",
         {"5000|קרן|0|629014|0|40|TEVA|01/12/2026 x", "5000|קרן|0|604611|0|35|LUMI|01/12/2026",
          "5000|קרן|0|999999|0|10|NONE|01/12/2026"},
         {},
         2,
         "75%",
         "0.00%"},
        {"weighted change",
         {"5000|קרן|0|629014|0|60|TEVA|d", "5000|קרן|0|604611|0|40|LUMI|d"},
         {{kTeva, 1.0}, {kLeumi, -2.0}},
         2,
         "100%",
         "-0.20%"},
        {"a half goes up to even", {"5000|קרן|0|629014|0|99.5|TEVA|d"}, {}, 1, "100%", "0.00%"},
        {"a half goes down to even", {"5000|קרן|0|629014|0|98.5|TEVA|d"}, {}, 1, "98%", "0.00%"},
        {"by symbol without blanks", {"5000|קרן|0||0|20|  AAPL |d"}, {}, 1, "20%", "0.00%"},
        {"another fund's line", {"5001|קרן|0|629014|0|20|TEVA|d"}, {}, 0, "0%", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes_ = c.changes;
        const FundHoldings h = Read(c.lines);
        EXPECT_EQ(h.Rows.size(), c.rows);
        EXPECT_EQ(FundTotalText(h.Total), c.total);
        // With a total of 0 the text is empty, so no share is computed from nothing.
        EXPECT_EQ(FundDailyChangeText(h.Weighted, h.Total), c.daily);
    }
}

TEST_F(FundHoldingsTest, AFileNamingMoreThan20000HoldingsIsRefusedWhole) {
    const std::string holding = "5000|קרן|0|629014|0|0.001|TEVA|d";
    const struct {
        const char* name;
        std::size_t holdings;
        std::size_t otherFund;  // lines of another fund beside them
        bool refused;
    } cases[] = {
        {"at the bound", kFundHoldingsLimit, 0, false},
        {"one more", kFundHoldingsLimit + 1, 0, true},
        {"another fund's lines do not count", 1, kFundHoldingsLimit + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same holding is repeated on purpose: the limit counts lines of the fund, not
        // distinct securities.
        std::vector<std::string> lines(c.holdings, holding);
        lines.insert(lines.end(), c.otherFund, "5001|קרן|0|629014|0|0.001|TEVA|d");
        const FundHoldings h = ReadFundHoldings(lines, "5000", [](const SecurityRecord&) { return MarketQuote{}; });
        EXPECT_EQ(h.Refused, c.refused);
        // A refused file gives no rows at all, not the first ones up to the limit. An accepted one
        // keeps repeated holdings as separate rows.
        EXPECT_EQ(h.Rows.size(), c.refused ? 0 : c.holdings);
    }
}

TEST_F(FundHoldingsTest, RowCellsNameAndDate) {
    // The fund name is the line's second field. The date is cut at the blank, so the time does not
    // reach ReportDate.
    const FundHoldings h = Read({"5000|קרן טובה|0|629014|0|40|TEVA|01/12/2026 10:00"});
    ASSERT_EQ(h.Rows.size(), 1u);
    EXPECT_EQ(h.Rows[0][4], "150.00");
    // The line carries only the number and symbol; this name comes from the security that was
    // found.
    EXPECT_EQ(h.Rows[0][6], "טבע");
    EXPECT_EQ(h.Rows[0][7], "TEVA");
    EXPECT_EQ(h.Rows[0][8], "40");
    EXPECT_EQ(h.FundName, "קרן טובה");
    EXPECT_EQ(h.ReportDate, "01/12/2026");
}

TEST_F(FundHoldingsTest, PriceFormats) {
    const SecurityRecord share = FindSecurity("", 0, kTeva, "", 0);
    MarketQuote q;
    // Small prices show four decimals and larger ones two, rounded: 123.456 becomes 123.46. 100
    // itself already belongs to the two-decimal group.
    const struct {
        double price;
        const char* text;
    } cases[] = {{57.3, "57.3000"}, {123.456, "123.46"}, {100, "100.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        q.Last = c.price;
        EXPECT_EQ(MarketRowText(share, q)[4], c.text);
    }
}

TEST_F(FundHoldingsTest, RequestsAndTheDemoServerAgree) {
    SiteBaseUrl.set("http://site/");
    const std::string code = "DEMO4821";
    // The index request carries mdd=1, while the share request below must leave the parameter out.
    EXPECT_NE(FundHoldingsUrl(kIndex, 1, code).find("get_fund.shtml?mdd=1&nrnum="), std::string::npos);
    EXPECT_NE(FundHoldingsUrl(kTeva, 6, code).find("get_fund.shtml?nrnum="), std::string::npos);
    EXPECT_EQ(FundHoldingsUrl(kTeva, 6, code).find("mdd"), std::string::npos);
    SiteBaseUrl.set("");
    TempFolder server;
    server.write("DemoServer/Funds/629014.qop", "629014|x|0|1|0|1|A|d\r\n");
    // The server has to get 629014 back from this id to find the file written above, so both sides
    // must agree on the encoding.
    const std::string nr = std::to_string(QuoteRequestId(kTeva, code));
    EXPECT_EQ(AnswerFundPage(server.path(), {{"nrnum", nr}}).status, 200);
    // A well-formed id without a file gives 404; an id with a letter in it gives 400 below.
    EXPECT_EQ(AnswerFundPage(server.path(), {{"nrnum", std::to_string(QuoteRequestId(kLeumi, code))}}).status, 404);
    EXPECT_EQ(AnswerFundPage(server.path(), {{"nrnum", "1x"}}).status, 400);
}

}  // namespace
}  // namespace kvt::test
