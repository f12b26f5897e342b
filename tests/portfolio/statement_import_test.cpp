/*
 * These tests turn a broker's delimited statement into portfolio records and check each stage of
 * that path. They begin with the split of one line into fields, go on to the mapping of numbered
 * columns onto records, and end with a whole file import that replaces a watch list. The fixture
 * supplies a temporary data folder and a ready request, which a test may extend before parsing.
 * The last test covers the reading of the file into UTF-8 lines, whichever of two encodings it
 * came in.
 */
#include "portfolio/statement_import.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/list_backups.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "tests/portfolio/portfolio_test_env.h"

namespace kvt::test {
namespace {

class StatementImport : public PortfolioTestEnv {
protected:
    // Column numbers count from one. The path is filled in for every request, but the tests that
    // hand their lines straight to ParseCsvPortfolio need no file there.
    CsvImportRequest Request(char32_t separator, int titleRows = 0) {
        CsvImportRequest r;
        r.SourceFile = folder_.file("statement.csv");
        r.TitleRows = titleRows;
        r.Separator = separator;
        r.Fields[kCsvNrNum] = 1;
        r.Fields[kCsvUnits] = 2;
        r.Fields[kCsvBuyPrice] = 3;
        r.Fields[kCsvSellPrice] = 4;
        r.Fields[kCsvRemark] = 5;
        r.ListName = "יבוא";
        return r;
    }
};

TEST(StatementImportField, StrictFields) {
    // The table brackets the valid range: in a,b,c field 1 is a and field 3 is c, while 0 and 4
    // lie just outside on either side.
    const struct {
        const char* line;
        int n;
        const char* field;
    } cases[] = {{"a,b,c", 1, "a"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""}, {"a,b,c", 0, ""}, {"a,,c", 2, ""}, {"", 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.n));
        EXPECT_EQ(ExtractFieldStrict(c.line, U',', c.n), c.field);
    }
}

TEST_F(StatementImport, Lines) {
    CsvImportRequest request = Request(U'\t');
    const std::vector<std::string> lines{
        "629014\t1,500\t12.5\t\tטבע ארוך",   // 1,500 -> 1500, long
        "\"604611\"\t0\t20\t\t",              // units 0: watch row, no price
        "AAPL\t10\t100\t120\t",               // a symbol; a sell price: closed
        "\t5\t1\t\t",                         // no key: skipped
        "999999\t5\t1\t\t",                   // unknown: skipped
        "629014\t\t7",                        // empty units: watch; fields past the end empty
    };
    const auto records = ParseCsvPortfolio(lines, request);
    // Six lines give four records, so from the first skipped line on the indexes no longer match:
    // records[3] comes from the sixth line.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(+records[0].TheNrNum, kTeva);
    EXPECT_EQ(+records[0].TheStatus, 1);
    EXPECT_EQ(+records[0].Amount, 1500);
    EXPECT_DOUBLE_EQ(records[0].Enter_Price, 12.5);
    EXPECT_EQ(records[0].Remark.str(), "טבע ארוך");
    EXPECT_EQ(+records[0].TheMainSug, 2);
    EXPECT_EQ(+records[1].TheNrNum, kLeumi);
    EXPECT_EQ(+records[1].TheStatus, 0);
    EXPECT_EQ(+records[1].Amount, 0);
    // The line does carry a price of 20, but zero units make it a watch row and the price is
    // dropped.
    EXPECT_DOUBLE_EQ(records[1].Enter_Price, 0);
    EXPECT_EQ(+records[2].TheNrNum, kApple);
    EXPECT_EQ(+records[2].TheStatus, 3);
    EXPECT_DOUBLE_EQ(records[2].Exit_Price, 120);
    EXPECT_EQ(+records[3].TheStatus, 0);
    EXPECT_EQ(records[3].Remark.str(), "");
}

TEST_F(StatementImport, CommaSeparatedQuotedNumber) {
    CsvImportRequest request = Request(U',');
    // Adds two columns to the five that Request numbers. The date is kept as text, and the
    // break-up column ends in Top_Limit.
    request.Fields[kCsvEnterDate] = 6;
    request.Fields[kCsvBreakUp] = 7;
    const auto records = ParseCsvPortfolio({"\"629014\",3,\"1200\",,rem,05/03/2024,\"600\""}, request);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(+records[0].TheNrNum, kTeva);
    EXPECT_EQ(+records[0].Amount, 3);
    EXPECT_EQ(records[0].Enter_Date.str(), "05/03/2024");
    EXPECT_DOUBLE_EQ(records[0].Top_Limit, 600);
}

TEST_F(StatementImport, ReplacesTheListOnlyWithRecords) {
    // One entry here against two in the statement lets the list size tell whether the old list or
    // the import is on disk.
    WriteList("יבוא", {ListEntry(kApple, 0)});
    // 6 title rows in a 4-line file: nothing, the old list intact.
    folder_.write("statement.csv", "t1\nt2\n629014\t1\t1\t\t\n604611\t1\t1\t\t\n");
    EXPECT_FALSE(ImportCsvPortfolio(Request(U'\t', 6)).Succeeded);
    ASSERT_EQ(ReadWatchList("יבוא").size(), 1u);
    // 2 title rows: two records, the old list kept in the backup folder.
    const CsvImportOutcome ok = ImportCsvPortfolio(Request(U'\t', 2));
    EXPECT_TRUE(ok.Succeeded);
    EXPECT_EQ(ok.Written, 2);
    const auto list = ReadWatchList("יבוא");
    ASSERT_EQ(list.size(), 2u);
    // Imported records are numbered from 1 in file order.
    EXPECT_EQ(+list[0].IdCode, 1);
    EXPECT_EQ(+list[1].IdCode, 2);
    EXPECT_EQ(FileSize(ListBackupFolder() + "יבוא"), 402);
}

TEST_F(StatementImport, StatementEncodings) {
    folder_.write("utf8.csv", "629014\tטבע\n");
    // Both files hold the same text, so both must come back as the same UTF-8 line.
    folder_.write("cp.csv", Utf8ToCp1255("629014\tטבע\n"));
    for (const char* name : {"utf8.csv", "cp.csv"}) {
        SCOPED_TRACE(name);
        const auto lines = ReadStatementLines(folder_.file(name));
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 1u);
        EXPECT_EQ((*lines)[0], "629014\tטבע");
    }
    // A line of megabytes is kept to its limit, even where the cut splits a character of
    // a UTF-8 file (which stays UTF-8), and the lines after it are read.
    std::string hebrew = "x";
    while (hebrew.size() < (3u << 20)) hebrew += "ט";
    // The leading x takes one byte and each Hebrew letter two, so letters start at odd offsets and
    // a cut at an even byte count falls inside one.
    folder_.write("long-utf8.csv", hebrew + "\n629014\tטבע\n");
    folder_.write("long-cp.csv", Utf8ToCp1255(hebrew + "\n629014\tטבע\n"));
    for (const char* name : {"long-utf8.csv", "long-cp.csv"}) {
        SCOPED_TRACE(name);
        const auto lines = ReadStatementLines(folder_.file(name));
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 2u);
        EXPECT_TRUE(IsValidUtf8((*lines)[0]));
        // A letter that takes one byte in CP1255 takes two in UTF-8, hence twice the limit.
        EXPECT_LE((*lines)[0].size(), 2 * kStatementLineBytes);
        // Three bytes are two characters here, one for x and two for the letter.
        EXPECT_EQ((*lines)[0].substr(0, 3), "xט");
        EXPECT_EQ((*lines)[1], "629014\tטבע");
    }
}

}  // namespace
}  // namespace kvt::test
