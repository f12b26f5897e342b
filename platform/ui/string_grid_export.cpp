/*
 * Turns a grid into text as an HTML table or as CSV. Both functions first collect the shown
 * columns, then walk every row over that list, so the two outputs hold the same cells in the same
 * order.
 */
#include "platform/ui/string_grid_export.h"

#include <vector>

#include "platform/sys/markup_text.h"
#include "platform/ui/string_grid.h"

namespace kvt {
namespace {

std::vector<int> VisibleColumns(const StringGrid& grid) {
    std::vector<int> cols;
    for (int col = 0; col < grid.ColCount(); ++col)
        if (grid.ColWidths(col) > 0) cols.push_back(col);
    return cols;
}

}  // namespace

std::string GridHtmlTable(const StringGrid& grid) {
    const std::vector<int> cols = VisibleColumns(grid);
    std::string html = grid.RightToLeft() ? "<table border=\"1\" dir=\"rtl\">\r\n" : "<table border=\"1\" dir=\"ltr\">\r\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        // With FixedRows() at 1, row 0 gets th cells and the rows from 1 on get td.
        const char* cell = row < grid.FixedRows() ? "th" : "td";
        html += "<tr>";
        for (const int col : cols) {
            html += std::string("<") + cell + ">" + HtmlEscape(grid.Cells(col, row)) + "</" + cell + ">";
        }
        html += "</tr>\r\n";
    }
    html += "</table>\r\n";
    return html;
}

std::string GridCsvText(const StringGrid& grid) {
    const std::vector<int> cols = VisibleColumns(grid);
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            // The comma goes before every field but the first, so three columns give two commas.
            if (i > 0) text += ',';
            text += CsvField(grid.Cells(cols[i], row));
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace kvt
