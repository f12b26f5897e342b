#pragma once
// The comma-separated export of the comparison window's grids ("List.Csv"): one line
// per row, the cells of the visible columns from the last column to the first, each
// followed by ",". A cell holding a comma or a double quote is quoted, its quotes
// doubled, so that a name with a comma stays one cell.
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// rows[r][c]; widths[c] 0 leaves column c out; maxRows < 0 writes every row.
std::vector<std::string> GridCsvLines(const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<int>& widths, int maxRows = -1);
// The export's file name: ".csv" appended unless ".CSV" is in the name in any case.
std::string CsvExportName(const std::string& chosen);
// Replaces the file with the lines (Windows-1255, CR LF).
Status WriteCsvExport(const std::string& fileName, const std::vector<std::string>& lines);

}  // namespace kvt
