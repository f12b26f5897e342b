/*
 * Converts a grid's column layout to and from short text lines. The writer puts the column lines
 * first and the scroll, sort and held-column lines after them. The reader tells each line by its
 * first character and fills only the settings it finds, leaving the rest unset for the caller to
 * judge.
 */
#include "portfolio/grid_layout_file.h"

#include <algorithm>
#include <array>

#include "database/globals.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// Columns whose texts are long keep any width.
bool KeepsWideWidth(const std::string& caption) {
    // Captions are compared as exact text, so a column title changed elsewhere must change here
    // too, or its saved width is cut to 100.
    static const std::array<const char*, 4> wide = {"אירוע טכני", "הערת מכירה", "הערת קנייה", "שם נייר"};
    return std::any_of(wide.begin(), wide.end(), [&](const char* c) { return caption == c; });
}

}  // namespace

Result<std::string> GridLayoutFileName(const std::string& listName) {
    if (!IsPlainFileName(listName)) return Error{"שם קובץ לא חוקי"};
    return WlistFolder + "PortfolioIni/" + listName + "w.ini";
}

std::optional<GridLayout> ReadGridLayout(const std::string& path) {
    const auto lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    GridLayout layout;
    for (const std::string& line : *lines) {
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        // A line without "=" has an empty value: that ends the reading for a column line and
        // leaves the P and H settings unset.
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (line[0] == 'a') {
            const std::string head = line.substr(0, std::min(eq, line.size()));
            const std::vector<std::string_view> chars = SplitCharacters(head);
            std::string caption;
            // Strips the marker at each end by whole characters, not bytes, since captions hold
            // multi-byte letters: "aABCa" gives "ABC".
            for (std::size_t i = 1; i + 1 < chars.size(); ++i) caption += chars[i];
            std::int32_t width = 0;
            if (!TryStrToInt(value, width)) {
                // Columns are written first, so stopping here also leaves the scroll, sort and
                // held settings unset.
                layout.Error = "'" + value + "' is not a valid integer value";
                break;
            }
            if (caption.empty()) width = 9;
            if (width > 100 && !KeepsWideWidth(caption)) width = 100;
            layout.Columns.push_back({caption, width});
        } else if (line[0] == 'P') {
            std::int32_t col = 0;
            if (TryStrToInt(value, col)) layout.LeftCol = col;
        } else if (line[0] == 'S') {
            // For "SORT=3=21" the value is "3=21": field 1 is the column, field 2 the direction,
            // kept as text and not checked.
            const std::string column = ExtractField(value, U'=', 1);
            std::int32_t col = 0;
            if (TryStrToInt(column, col)) layout.SortColumn = col;
            // A line without a third field leaves the direction as it is.
            if (value.find('=') != std::string::npos) layout.SortOrder = ExtractField(value, U'=', 2);
        } else if (line[0] == 'H') {
            std::int32_t col = 0;
            if (TryStrToInt(value, col)) layout.HeldColumn = col;
        }
    }
    return layout;
}

Status WriteGridLayout(const std::string& path, const std::vector<GridLayoutColumn>& columns, int leftCol,
                       int sortColumn, int sortOrder, std::optional<int> heldColumn) {
    std::vector<std::string> lines;
    lines.reserve(columns.size() + 3);
    // The closing "a" is needed: the reader drops the last character before "=", whatever it is.
    for (const GridLayoutColumn& c : columns) lines.push_back("a" + c.Caption + "a=" + IntToStr(c.Width));
    lines.push_back("PL=" + IntToStr(leftCol));
    lines.push_back("SORT=" + IntToStr(sortColumn) + "=" + IntToStr(sortOrder));
    if (heldColumn) lines.push_back("HOLD=" + IntToStr(*heldColumn));
    return WriteTextLines(path, lines);
}

}  // namespace kvt
