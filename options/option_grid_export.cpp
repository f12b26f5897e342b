/*
 * Formats a grid, given as rows of texts, as an HTML page or as CSV lines. GridHtmlLines builds
 * the page in memory and WriteGridHtmlFile writes it out. The CSV path filters the columns first,
 * then joins the remaining fields; the caller writes those lines under a name from
 * CsvExportFileName.
 */
#include "options/option_grid_export.h"

#include "database/platform_ini.h"
#include "database/text_utils.h"
#include "platform/sys/markup_text.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

std::string Cell(std::string_view text) { return text.empty() ? std::string("&nbsp;") : HtmlEscape(text); }

}  // namespace

std::vector<std::string> GridHtmlLines(const GridRows& rows) {
    // The charset named in the head must agree with the encoding the file is written in, or the
    // browser shows Hebrew letters wrongly.
    std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "<title>Velcarta - Portfolio and Stocks List</title>",
        "<meta content=\"text/html; charset=windows-1255\" http-equiv=\"Content-Type\">",
        "</head>",
        "<body>",
        "<table align=\"center\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" width=\"600\">",
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        lines.push_back("<tr>");
        for (const std::string& text : rows[r]) {
            if (r == 0)
                lines.push_back("<td align=\"left\" bgcolor=\"#C0C0C0\"><small><font face=\"Arial\">" + Cell(text) +
                                "</small></font></td>");
            else
                lines.push_back("<td align=\"left\"><small><font face=\"Arial\">" + Cell(text) + "</small></font></td>");
        }
        lines.push_back("</tr>");
    }
    lines.push_back("</table>");
    lines.push_back("<p align=\"center\"><font face=\"Arial\">Velcarta - " + HtmlEscape(PlatformIni.SiteStampText) +
                    "</font></p>");
    lines.push_back("</body>");
    lines.push_back("</html>");
    return lines;
}

Status WriteGridHtmlFile(const GridRows& rows, const std::string& fileName) {
    return WriteTextLines(fileName, GridHtmlLines(rows));
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += CsvField(fields[i]);
    }
    return line;
}

// A column without an entry in visibleColumns counts as hidden, so a short or empty vector drops
// columns instead of reading past its end. A row with no visible column still yields an empty
// line.
std::vector<std::string> GridCsvLines(const GridRows& rows, const std::vector<bool>& visibleColumns) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::vector<std::string> fields;
        for (std::size_t c = 0; c < row.size(); ++c)
            if (c < visibleColumns.size() && visibleColumns[c]) fields.push_back(row[c]);
        lines.push_back(CsvLine(fields));
    }
    return lines;
}

std::string CsvExportFileName(const std::string& chosen) {
    const std::string folder = FolderOf(chosen);
    const std::string name = chosen.substr(folder.size());
    // The cut is at the first dot: "list.old.txt" gives "list.csv". Without a dot, find returns
    // npos and the whole name is kept; ".txt" has an empty stem and becomes ".txt.csv".
    const std::string stem = name.substr(0, name.find('.'));
    return folder + (stem.empty() ? name : stem) + ".csv";
}

}  // namespace kvt
