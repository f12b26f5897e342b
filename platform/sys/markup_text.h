#pragma once
// Texts put into the HTML and CSV files the program writes for the browser and for
// spreadsheets: an inserted text must never change the file's structure.
#include <string>
#include <string_view>

namespace kvt {

// "&", "<", ">" and '"' as HTML entities.
std::string HtmlEscape(std::string_view text);

// One CSV field: quoted, with every inner quote doubled, when forceQuotes is set or
// the text holds ",", '"', CR or LF; else the text as it is. A bare quote would let a
// spreadsheet take a field that begins with one for a quoted field.
std::string CsvField(std::string_view text, bool forceQuotes = false);

}  // namespace kvt
