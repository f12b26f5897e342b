// The list load apart from the window: the filters of the job, the quotes, and a
// whole list read into rows.
#include "portfolio/portfolio_load.h"

#include <gtest/gtest.h>

#include "tests/portfolio/portfolio_test_env.h"

namespace kvt {
namespace {

using test::ListEntry;

// The body is empty because the base supplies what the tests lean on: the WriteList helper and the
// securities behind kTeva, kApple, kLeumi and kIndex.
class PortfolioLoadTest : public test::PortfolioTestEnv {};

// Fields not set here stay zero, so amounts and prices play no part in the filter cases. The
// security can be the same throughout because the filter receives the name to search as a separate
// argument.
PortfolioRecord Dated(std::uint8_t status, const char* enter, const char* exit, const char* remark = "") {
    PortfolioRecord r{};
    r.TheNrNum = test::kTeva;
    r.TheStatus = status;
    r.Enter_Date.set(enter);
    r.Exit_Date.set(exit);
    r.Remark.set(remark);
    return r;
}

TEST_F(PortfolioLoadTest, Filters) {
    // The date cases count back from noon on 9 December: this month begins on 01/12/2026, this
    // year on 01/01/2026, and 30 days back is 9 November, so an entry on 10/11 passes and one on
    // 08/11 does not.
    const TDateTime now = EncodeDate(2026, 12, 9) + 0.5;
    struct Case {
        const char* Name;
        PortfolioRecord Record;
        PortfolioLoadRequest Request;
        bool Passes;
    };
    // TextFilter is derived from the text, so a case without search text leaves the text filter
    // off.
    const auto request = [&](int status, int date, const char* search = "") {
        PortfolioLoadRequest r;
        r.StatusFilter = status;
        r.DateFilter = date;
        r.Now = now;
        r.SearchText = search;
        r.TextFilter = *search != 0;
        return r;
    };
    // Status filter 5 asks for closed shorts. The status alone does not tell a closed short from a
    // closed long, so the dates decide: an exit on or before the entry day counts as short. Date
    // filters 1 to 3 look at the entry date and 6 at the exit date. An empty exit date or an
    // unreadable entry date lets the record through instead of hiding it.
    const Case cases[] = {
        {"closed short with equal dates", Dated(3, "05/11/2026", "05/11/2026"), request(5, 0), true},
        {"closed short sold before bought", Dated(3, "05/11/2026", "01/11/2026"), request(5, 0), true},
        {"closed long is not a closed short", Dated(3, "01/11/2026", "05/11/2026"), request(5, 0), false},
        {"open trade is not closed", Dated(1, "", ""), request(5, 0), false},
        {"long only", Dated(1, "", ""), request(2, 0), true},
        {"long only drops watch", Dated(0, "", ""), request(2, 0), false},
        {"match in the buy remark only", Dated(1, "", "", "פריצה, יעד"), request(0, 0, "פריצה"), true},
        {"match in the name", Dated(1, "", ""), request(0, 0, "טב"), true},
        {"no match", Dated(1, "", ""), request(0, 0, "לאומי"), false},
        {"search text is case-sensitive", Dated(1, "", "", "Break"), request(0, 0, "break"), false},
        {"empty exit date passes an exit filter", Dated(3, "01/01/2020", ""), request(0, 6), true},
        {"exit before this month", Dated(3, "01/01/2020", "30/11/2026"), request(0, 6), false},
        {"exit this month", Dated(3, "01/01/2020", "01/12/2026"), request(0, 6), true},
        {"entry this year", Dated(1, "02/01/2026", ""), request(0, 2), true},
        {"entry last year", Dated(1, "31/12/2025", ""), request(0, 2), false},
        {"entry within 30 days", Dated(1, "10/11/2026", ""), request(0, 3), true},
        {"entry 31 days back", Dated(1, "08/11/2026", ""), request(0, 3), false},
        {"a bad date passes", Dated(1, "40/40/2026", ""), request(0, 1), true},
        {"a blank second character is no date", Dated(1, "1 /01/2000", ""), request(0, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The name comes from this argument and not from the record, so the case that searches for
        // part of the name can match only here; its remark is empty.
        EXPECT_EQ(RecordPassesFilters(c.Record, "טבע", c.Request), c.Passes);
    }
}

TEST_F(PortfolioLoadTest, DateThresholds) {
    const TDateTime now = EncodeDate(2026, 12, 9) + 0.5;
    // Filter 0 yields no threshold, so a caller has to test the result before dereferencing it.
    EXPECT_FALSE(DateFilterThreshold(0, now));
    EXPECT_EQ(*DateFilterThreshold(1, now), EncodeDate(2026, 12, 1));
    EXPECT_EQ(*DateFilterThreshold(7, now), EncodeDate(2026, 1, 1));
    // The rolling filters subtract whole days from the current moment and keep its time of day,
    // here noon, while the month and year filters above start at midnight.
    EXPECT_EQ(*DateFilterThreshold(9, now), now - 90);
    EXPECT_EQ(*DateFilterThreshold(10, now), now - 365);
}

TEST_F(PortfolioLoadTest, RowsOfTheRecordsThatPassAndExist) {
    // No security has the number 777. It stands second so that the rows after it show whether a
    // dropped record shifts the ids.
    WriteList("L", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(777, 1, 5, 10), ListEntry(test::kApple, 0),
                    ListEntry(test::kLeumi, 2, 10, 0, 2100)});
    PortfolioLoadRequest request;
    request.ListName = "L";
    request.DollarRate = 4;
    const PortfolioLoad load = LoadPortfolioList(request);
    EXPECT_TRUE(load.FileFound);
    // Every record is kept; the one whose security is missing gets no row.
    ASSERT_EQ(load.Records.size(), 4u);
    ASSERT_EQ(load.Rows.size(), 3u);
    // The number after the bar follows the record's place in the list, not the row's: Apple is the
    // second row but the third record, hence 3 below.
    EXPECT_EQ(load.Rows[0][kPcKey], "טבע |1");
    EXPECT_EQ(load.Rows[0][kPcPrice], "550.00");
    EXPECT_EQ(load.Rows[0][kPcChange], "10.00");
    // 100 shares bought at 500 and now at 550 gain 5000 agorot, shown as 50.00.
    EXPECT_EQ(load.Rows[0][kPcProfitMoney], "50.00");
    EXPECT_EQ(load.Rows[1][kPcKey], "AAPL |3");
    EXPECT_EQ(load.Rows[1][kPcPrice], "12.0000");
    EXPECT_EQ(load.Rows[2][kPcName], "(S)לאומי");
    // Everything filtered out: no rows, the records still read.
    request.StatusFilter = 4;
    const PortfolioLoad none = LoadPortfolioList(request);
    EXPECT_EQ(none.Rows.size(), 0u);
    EXPECT_EQ(none.Records.size(), 4u);
    // A vanished file.
    request.ListName = "gone";
    EXPECT_FALSE(LoadPortfolioList(request).FileFound);
}

TEST_F(PortfolioLoadTest, LargeListLoadsWhole) {
    std::vector<PortfolioRecord> records;
    // Amounts run from 1 to 600 and two securities alternate, so neighbouring records always
    // differ.
    for (int i = 0; i < 600; ++i) records.push_back(ListEntry(i % 2 ? test::kTeva : test::kLeumi, 1, i + 1, 100));
    WriteList("Big", records);
    PortfolioLoadRequest request;
    request.ListName = "Big";
    int told = 0;
    // With a callback each row is moved out as it is made. Positions count from 0 and ids from 1,
    // so the position is compared before the increment and the id after it. Nothing is dropped in
    // this list, so row and record positions coincide.
    const PortfolioLoad load = LoadPortfolioList(request, [&](PortfolioRow&& row, std::size_t position) {
        EXPECT_EQ(position, static_cast<std::size_t>(told));
        ++told;
        EXPECT_EQ(KeyId(row[kPcKey]), told);
    });
    EXPECT_EQ(load.Records.size(), 600u);
    EXPECT_EQ(told, 600);
    EXPECT_TRUE(load.Rows.empty());  // handed over, not kept
}

TEST_F(PortfolioLoadTest, QuoteFallsBackToTheLastQuote) {
    // The index has no latest-day entry: its last quote comes from the history (none
    // here), so its price is 0; the share's comes from the cache.
    EXPECT_DOUBLE_EQ(QuoteForRow(FindSecurity({}, 0, test::kTeva, {}, 0)).Price, 550);
    EXPECT_DOUBLE_EQ(QuoteForRow(FindSecurity({}, 0, test::kIndex, {}, 0)).Price, 0);
}

}  // namespace
}  // namespace kvt
