#pragma once
// The column layout of a list in the portfolio grid, "Wlist/PortfolioIni/<list>w.ini":
// one line per column ("a" + header + "a=" + width in pixels), "PL=" and the first
// visible scrolling column, "SORT=" + column + "=" + 12 (ascending) or 21
// (descending), and "HOLD=" + the column that would give way in a narrow window
// but holds the width the user gave it (only when one does; readers that know
// only the other lines pass it by). Windows-1255 with CR LF, rewritten whole at
// each save.
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/result.h"

namespace kvt {

// WlistFolder + "PortfolioIni/" + list + "w.ini"; an error for a list name that is
// not a plain file name.
Result<std::string> GridLayoutFileName(const std::string& listName);

struct GridLayoutColumn {
    std::string Caption;
    int Width = 0;
};

struct GridLayout {
    std::vector<GridLayoutColumn> Columns;  // the "a" lines, in file order
    std::optional<int> LeftCol;             // the "PL=" line
    std::optional<int> SortColumn;          // the "SORT=" line's column
    std::string SortOrder;                  // its third field ("12", "21" or other)
    std::optional<int> HeldColumn;          // the "HOLD=" line
    // A width that is not a whole number ends the reading: the framework's
    // conversion message, the lines before it kept.
    std::string Error;
};

// The lines of the file as a layout (nullopt when it cannot be read). A caption is
// the text before the first "=" less its first and last character; an empty caption
// gives width 9; a width above 100 becomes 100, but for the captions of the event,
// the two remarks and the name. Lines are told by their first character ("a", "P",
// "S", "H"); others are ignored.
std::optional<GridLayout> ReadGridLayout(const std::string& path);

// heldColumn: the column that holds its width, or nullopt for none.
Status WriteGridLayout(const std::string& path, const std::vector<GridLayoutColumn>& columns, int leftCol,
                       int sortColumn, int sortOrder, std::optional<int> heldColumn = std::nullopt);

}  // namespace kvt
