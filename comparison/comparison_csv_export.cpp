/*
 * Turns grid rows into lines of text, settles the export's file name and replaces the file; the
 * three functions share no state.
 */
#include "comparison/comparison_csv_export.h"

#include <algorithm>
#include <cctype>

#include "platform/sys/markup_text.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

std::vector<std::string> GridCsvLines(const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<int>& widths, int maxRows) {
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (maxRows >= 0 && static_cast<int>(r) >= maxRows) break;
        std::string line;
        const auto& row = rows[r];
        for (int c = static_cast<int>(widths.size()) - 1; c >= 0; --c) {
            if (widths[static_cast<std::size_t>(c)] <= 0) continue;
            // A row shorter than widths still gets its comma, so columns stay aligned: widths {50,
            // 0, 30} with cells a, b, c give "c,a,".
            if (static_cast<std::size_t>(c) < row.size()) line += CsvField(row[static_cast<std::size_t>(c)]);
            line += ',';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string CsvExportName(const std::string& chosen) {
    std::string upper = chosen;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The search runs on an upper-case copy, so "List.Csv" is returned in its own spelling and
    // "List" becomes "List.csv".
    return upper.find(".CSV") == std::string::npos ? chosen + ".csv" : chosen;
}

Status WriteCsvExport(const std::string& fileName, const std::vector<std::string>& lines) {
    if (FileExists(fileName)) RemoveFile(fileName);
    return WriteTextLines(fileName, lines);
}

}  // namespace kvt
