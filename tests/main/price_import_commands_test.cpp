// The main window's price file import: the dialogue, the chart it opens and the
// message of a file that cannot be used.
#include "tests/main/chart_hub_fixture.h"

#include "database/csv_import.h"
#include "database/platform_ini.h"
#include "platform/sys/launch.h"

namespace kvt::test {
namespace {

using PriceImportTest = ChartHubTest;

constexpr const char* kPrices =
    "Date,Open,High,Low,Close,Volume\r\n"
    "2024-01-07,10,12,9,11,1500\r\n"
    "2024-01-08,11,13,10,12,1500\r\n"
    "2024-3-09,11,13,10,12,1500\r\n"
    "2024-01-10,12,14,11,13,1500\r\n";

TEST_F(PriceImportTest, FileCommandImportsAndOpensTheChart) {
    folder.write("prices.csv", kPrices);
    script.answerButton(MsgButton::Yes);  // one record per line
    script.answerButton(MsgButton::No);   // oldest first
    script.answerText(folder.file("prices.csv"));
    form->M_File_ImportClick();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Date,Open,High,Low,Close,Volume - ניתן לייבא קובץ טקסט מופרד פסיקים על פי הסדר הבא");
    EXPECT_EQ(messages[3], "לא נקלטו 1 שורות מהקובץ, הראשונה בהן שורה 4");
    EXPECT_EQ(ReadHistoryFile(UserChartFileName(), 1).size(), 3u);
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(+charts[0].Number, kImportedChartNumber);
}

TEST_F(PriceImportTest, UnusableFileSaysSoAndKeepsTheChart) {
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 1, kImportedChartNumber,
                                       fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 7)), 5, 50)));
    // The whole file is kept as bytes, so that a change to even one bar by the failed import
    // shows.
    const std::string before = folder.read("Database/Group1/01111111.kvt");
    folder.write("bad.csv", "Date,Open,High,Low,Close,Volume\nnothing here\n");
    script.answerText(folder.file("bad.csv"));
    script.answerText(std::string("ABC"));
    form->YahooP2Click();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "קובץ לא תיקן - לא ניתן לביצוע\nלא נקלטו 1 שורות מהקובץ, הראשונה בהן שורה 2");
    EXPECT_EQ(folder.read("Database/Group1/01111111.kvt"), before);
    EXPECT_TRUE(OpenedCharts(*form).empty());
    EXPECT_EQ(ImportedSymbol.get(), "");
}

TEST_F(PriceImportTest, QuoteSiteFileTakesTheTypedSymbolWhenTheChartOpens) {
    folder.write("yahoo.csv",
                 "Date,Open,High,Low,Close,Adj Close,Volume\n"
                 "2024-01-07,10,12,9,11,11,1500\n"
                 "2024-01-08,11,13,10,12,6,1500\n");
    script.answerText(folder.file("yahoo.csv"));
    script.answerText(std::string("MYCSV"));
    form->YahooP2Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ImportedSymbol.get(), "MYCSV");
    const auto bars = ReadHistoryFile(UserChartFileName(), 1);
    ASSERT_EQ(bars.size(), 2u);
    // The adjusted close takes the place of the close, and the open is scaled by the same ratio: 6
    // / 12 = 0.5, so 11 becomes 5.5.
    EXPECT_DOUBLE_EQ(+bars[1].Close, 6);
    EXPECT_DOUBLE_EQ(+bars[1].Open, 5.5);
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].Symbol.str(), "MYCSV");
}

TEST_F(PriceImportTest, QuoteSitePageEncodesTheSymbol) {
    std::vector<std::string> opened;
    StartDetachedOverride = [&](const std::vector<std::string>& argv, const std::string&) {
        opened.push_back(argv.back());
        return true;
    };
    script.answerText(std::string("BRK B&C"));
    form->YahooP1Click();
    form->YahooP1Click();  // cancelled: nothing opens
    // Reset before the first ASSERT, which leaves the test when it fails: the lambda refers to the
    // local list and must not outlive it.
    StartDetachedOverride = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    // The space becomes %20 and the ampersand %26; a bare ampersand would end the p_id value after
    // "BRK B".
    EXPECT_EQ(opened[0], PlatformIni.SecureSiteUrl + "brenvik_links/get_yahoo_symbol.shtml?p_id=BRK%20B%26C");
    EXPECT_EQ(ImportedSymbol.get(), "");
}

}  // namespace
}  // namespace kvt::test
