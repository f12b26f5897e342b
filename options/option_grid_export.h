#pragma once
// The options window's grids leave the program in two forms: an HTML table
// ("Temp.html", printed from the browser) and a comma-separated file. Both take the
// grid as rows of texts, the title row first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

using GridRows = std::vector<std::vector<std::string>>;

// The lines of the HTML table: the head, one line per cell (the title row on a
// gray ground), an empty cell as "&nbsp;", every text escaped, and a closing
// paragraph with the product's name and site.
std::vector<std::string> GridHtmlLines(const GridRows& rows);
// Writes the lines as Windows-1255 text (temp file + rename).
Status WriteGridHtmlFile(const GridRows& rows, const std::string& fileName);

// One CSV line: fields joined by ",", a field holding a comma, a quote, CR or LF
// quoted with its quotes doubled.
std::string CsvLine(const std::vector<std::string>& fields);
// The lines of the grid's visible columns (in grid order).
std::vector<std::string> GridCsvLines(const GridRows& rows, const std::vector<bool>& visibleColumns);
// The file a chosen name is exported to: the name up to the first "." of its
// file-name part (the whole name when that is empty) + ".csv".
std::string CsvExportFileName(const std::string& chosen);

}  // namespace kvt
