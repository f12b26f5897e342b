// The readers of the real-time window's and the other-lists tab's replies: line by
// line, to the first line or to the rows the list keeps, whatever the reply holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portfolio/news.h"
#include "portfolio/other_lists.h"
#include "portfolio/quote_reply.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_news_files.h"

namespace kvt {
namespace {

// Large enough that a reader holding one string per line would show in memory and
// time; small enough for a unit test.
const std::string kManyLineEnds(4 << 20, '\n');

// Each case writes a whole reply and expects only its first line back, without its CR LF. An empty
// first line is itself the answer: "\r\n11:00|d|100" reads as "", not as the quote below it. A
// first line with no end is cut at kQuoteReplyLineBytes, so 3 MiB of 'x' gives just that many.
TEST(ReplyReaders, QuoteReplyIsTheFirstLineEvenOfAHugeReply) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string first;
    } cases[] = {
        {"empty file", "", ""},
        {"line ends only", kManyLineEnds, ""},
        {"a quote, then line ends", "11:00|d|100\r\n" + kManyLineEnds, "11:00|d|100"},
        {"an empty first line before a quote", "\r\n11:00|d|100\r\n", ""},
        {"one long line without an end", std::string(3 << 20, 'x'), std::string(kQuoteReplyLineBytes, 'x')},
        {"a long line, then a quote", std::string(3 << 20, '|') + "\r\n11:00|d|100\r\n", std::string(kQuoteReplyLineBytes, '|')},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        folder.write(kQuoteReplyFile, c.bytes);
        EXPECT_EQ(ReadQuoteReply(folder.path()), c.first) << c.what;
    }
    // A folder that holds no reply file reads as "", the same as an empty file.
    test::TempFolder none;
    EXPECT_EQ(ReadQuoteReply(none.path()), "");
}

TEST(ReplyReaders, SecurityNewsKeepsTheFirstRowsOfTheList) {
    test::TempFolder folder;
    // The line ends come first, so a reader that counted blank lines against kNewsRowLimit could
    // run out of room before the first headline.
    std::string bytes = kManyLineEnds;
    for (std::size_t i = 1; i <= kNewsRowLimit + 300; ++i)
        bytes += std::to_string(i) + "|01/12/2026|||headline " + std::to_string(i) + "|https://e/" +
                 std::to_string(i) + "\r\n\r\n";
    folder.write("n.kvt", bytes);
    const auto rows = ReadSecurityNewsRows(folder.file("n.kvt"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), kNewsRowLimit);
    EXPECT_EQ(rows->front(), (NewsRow{"headline 1", "01/12/2026", "1", "https://e/1"}));
    EXPECT_EQ(rows->back()[2], std::to_string(kNewsRowLimit));
    // A missing file gives no list at all, so the result must be tested before it is used.
    EXPECT_FALSE(ReadSecurityNewsRows(folder.file("missing.kvt")));
}

TEST(ReplyReaders, DailyNewsKeepsTheFirstRowsWithAHeadline) {
    test::TempFolder folder;
    std::vector<NewsDailyRecord> records;
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(kNewsRowLimit) + 300; ++i) {
        records.push_back(fixtures::MakeNewsDailyRecord(i, 46000.5, "headline " + std::to_string(i), "x"));
        // Records 7, 14, 21 and so on are followed by one without a headline. If those took up
        // places, the last kept row would carry a number below kNewsRowLimit.
        if (i % 7 == 0) records.push_back(fixtures::MakeNewsDailyRecord(-i, 46000.5, "", "no headline"));
    }
    ASSERT_TRUE(fixtures::WriteNewsDailyFile(folder.file("d.kvt"), records));
    const auto rows = ReadDailyNewsRows(folder.file("d.kvt"));
    ASSERT_EQ(rows.size(), kNewsRowLimit);
    EXPECT_EQ(rows.front()[0], "headline 1");
    EXPECT_EQ(rows.back()[3], std::to_string(kNewsRowLimit));
}

TEST(ReplyReaders, ArbitrageListReadsAsItParsesUpToItsBound) {
    const std::vector<std::string> lines = {"11,22,0.5", "x,22,1", "11", "", "33,44", "55,66,2"};
    std::string bytes = kManyLineEnds;
    for (const std::string& line : lines) bytes += line + "\r\n";
    test::TempFolder folder;
    folder.write("arbi.kvt", bytes);
    const auto read = ReadArbitragePairs(folder.file("arbi.kvt"));
    // The expected pairs are not spelled out: the file reader is held to whatever
    // ParseArbitragePairs makes of the same lines, malformed ones included. The sizes agree only
    // if the leading line ends add no pair.
    const auto parsed = ParseArbitragePairs(lines);
    ASSERT_EQ(read.size(), parsed.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].TelAviv, parsed[i].TelAviv);
        EXPECT_EQ(read[i].Foreign, parsed[i].Foreign);
        EXPECT_EQ(read[i].Ratio, parsed[i].Ratio);
    }
    bytes.clear();
    // Pairs are numbered from 1, so a last TelAviv equal to the limit shows that the first pairs
    // are kept and the 100 beyond are dropped.
    for (std::size_t i = 1; i <= kArbitragePairLimit + 100; ++i) bytes += std::to_string(i) + ",7,1\n";
    folder.write("arbi.kvt", bytes);
    const auto bounded = ReadArbitragePairs(folder.file("arbi.kvt"));
    ASSERT_EQ(bounded.size(), kArbitragePairLimit);
    EXPECT_EQ(bounded.back().TelAviv, static_cast<std::int32_t>(kArbitragePairLimit));
    EXPECT_TRUE(ReadArbitragePairs(folder.file("missing.kvt")).empty());
}

}  // namespace
}  // namespace kvt
