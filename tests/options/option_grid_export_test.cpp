/*
 * Checks the export of a text grid in its two forms, an HTML page and CSV lines, plus the file
 * name a CSV export gets. The HTML is checked first as a list of lines, then as the bytes written
 * to disk, because encoding and line ends only appear there.
 */
#include "options/option_grid_export.h"

#include <gtest/gtest.h>

#include "platform/sys/cp1255.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

TEST(OptionGridExport, HtmlTableLines) {
    // The first row becomes the grey heading. The others cover an empty cell, which turns into
    // &nbsp;, and the characters HTML must escape.
    const GridRows rows = {{"Code", "T"}, {"7654321", ""}, {"<b>&", "\"q\""}};
    const std::vector<std::string> lines = GridHtmlLines(rows);
    const std::vector<std::string> head = {
        "<html>",
        "<head>",
        "<title>Velcarta - Portfolio and Stocks List</title>",
        "<meta content=\"text/html; charset=windows-1255\" http-equiv=\"Content-Type\">",
        "</head>",
        "<body>",
        "<table align=\"center\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" width=\"600\">",
        "<tr>",
        "<td align=\"left\" bgcolor=\"#C0C0C0\"><small><font face=\"Arial\">Code</small></font></td>",
        "<td align=\"left\" bgcolor=\"#C0C0C0\"><small><font face=\"Arial\">T</small></font></td>",
        "</tr>",
        "<tr>",
        "<td align=\"left\"><small><font face=\"Arial\">7654321</small></font></td>",
        "<td align=\"left\"><small><font face=\"Arial\">&nbsp;</small></font></td>",
        "</tr>",
        "<tr>",
        "<td align=\"left\"><small><font face=\"Arial\">&lt;b&gt;&amp;</small></font></td>",
        "<td align=\"left\"><small><font face=\"Arial\">&quot;q&quot;</small></font></td>",
        "</tr>",
        "</table>",
    };
    // Three more lines must follow the table: the footer paragraph and two closing tags. Without
    // this check the indexing below could run past the end.
    ASSERT_GE(lines.size(), head.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
    // rfind with position 0 is a prefix test, so the rest of the footer may vary.
    EXPECT_EQ(lines[head.size()].rfind("<p align=\"center\"><font face=\"Arial\">Velcarta", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2], "</body>");
    EXPECT_EQ(lines.back(), "</html>");
}

TEST(OptionGridExport, HtmlFileIsWindows1255WithCrLf) {
    test::TempFolder folder;
    ASSERT_TRUE(WriteGridHtmlFile({{"שם"}, {"ערך"}}, folder.file("Temp.html")));
    const std::string bytes = folder.read("Temp.html");
    EXPECT_EQ(bytes.rfind("<html>\r\n<head>\r\n", 0), 0u);
    EXPECT_NE(bytes.find(Utf8ToCp1255("שם")), std::string::npos);
    EXPECT_EQ(bytes.find("שם"), std::string::npos);  // no UTF-8 inside
}

TEST(OptionGridExport, CsvOfTheVisibleColumns) {
    const GridRows rows = {{"Details", "", "Current"}, {"BULL SPREAD, CALL", "hidden", "5\"6"}, {"a", "b", ""}};
    // The mask drops the middle column. A comma or quote forces quoting, inner quotes are doubled,
    // and an empty last cell leaves a trailing comma.
    EXPECT_EQ(GridCsvLines(rows, {true, false, true}),
              (std::vector<std::string>{"Details,Current", "\"BULL SPREAD, CALL\",\"5\"\"6\"", "a,"}));
    EXPECT_EQ(CsvLine({"x\ny", "plain"}), "\"x\ny\",plain");
}

// The name is cut at its first dot, so report.2024.txt becomes report.csv. Dots in folder names
// and a leading dot don't count.
TEST(OptionGridExport, ExportFileName) {
    struct Case {
        const char* chosen;
        const char* file;
    } cases[] = {
        {"/home/u/Filename.csv", "/home/u/Filename.csv"},
        {"/home/u/report.2024.txt", "/home/u/report.csv"},
        {"/home/my.folder/list", "/home/my.folder/list.csv"},
        {"/home/u/.hidden", "/home/u/.hidden.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvExportFileName(c.chosen), c.file) << c.chosen;
}

}  // namespace
}  // namespace kvt
