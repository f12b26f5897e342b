#pragma once
// A grid's own printable and exportable forms: its visible cells (columns of width
// 0 are left out) row by row, the title rows included. Texts stay UTF-8; the caller
// encodes them for the file it writes.
#include <string>

namespace kvt {

class StringGrid;

// An HTML table ("<table>...</table>"), every cell HTML-escaped; the table reads in
// the grid's own direction, so the columns stand where the screen shows them.
std::string GridHtmlTable(const StringGrid& grid);

// One CSV line per row, fields separated by ",", lines ended by CR LF; a field
// holding ",", CR or LF is quoted with its inner quotes doubled.
std::string GridCsvText(const StringGrid& grid);

}  // namespace kvt
