#pragma once
// The left browse panel's rules apart from its widgets: the groups each category
// offers, the securities of a group, the chart alert levels of a security, the
// text of a price-grid row, the column widths, and the look of the grid's cells.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/day_quotes.h"
#include "database/master_table.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"

class QFont;

namespace kvt {

inline constexpr int kBrowseColumns = 15;
// Columns of the price grid.
enum BrowseColumn : int {
    kBrowseName = 0,
    kBrowseNumber = 1,
    kBrowseLast = 2,
    kBrowseChange = 3,
    kBrowseOpen = 4,
    kBrowseHigh = 5,
    kBrowseLow = 6,
    kBrowseVolume = 7,
    kBrowseDown = 12,
    kBrowseUp = 13,
    kBrowseRecordId = 14,
};

// The price grid's titles, columns 0-14.
const std::array<const char*, kBrowseColumns>& BrowseTitles();

// The groups the group list offers for a category, in the order shown (sorted
// for the categories the panel sorts). PORTFOLIOS and ALERTS are filled by the
// panel itself and give nothing here.
std::vector<std::string> BrowseGroupItems(const MasterTables& tables, const std::string& category);

// The securities of a group of a category (empty category: the start-up list), in
// table order.
std::vector<SecurityRecord> BrowseGroupMembers(const MasterTables& tables, const std::string& category,
                                               const std::string& item);

// The name a row shows: the symbol for groups 3 and 9, else the name; in FOREX
// eight pairs by their fixed names ("USD\JPY" ...).
std::string BrowseRowName(const SecurityRecord& security, bool forex);

// ReadChartAlertLevels: the two levels of a security's "NLINES/<number>.alr", the
// later line of a key winning. 0 (Up and Down 0) when the file is missing or holds
// no level with a direction; else 1, each level in Up (direction 0) or Down
// (direction 1); a second level goes in when it is beyond the first.
std::uint8_t ReadChartAlertLevels(std::int32_t Number, double& Up, double& Down);

// Appends the four level lines of a row typed into the price grid to the
// security's alert file (created when missing), 0 for no level. The file is
// replaced whole.
Status AppendChartAlertLevels(std::int32_t number, double down, double up);

// A level typed into a level cell: empty is no level (0), a figure is read as every
// typed figure is (ReadTypedNumber). A text that names no number gives nullopt and
// the cell is given `stored` again, with as many decimals as the row's last price
// `lastText` shows (empty for no level).
std::optional<double> TypedLevel(std::string& cell, double stored, std::string_view lastText);

// AddBrowseRow's cells: nullopt when the quote has no last price. Levels show only
// while the levels columns are shown and one of them is set.
std::optional<std::vector<std::string>> BrowseRowCells(const SecurityRecord& security, const std::string& name,
                                                       const LastQuote& quote, std::int32_t recordId, double up,
                                                       double down, bool showLevels);

// Column widths of the price grid for a grid width (0 hides a column).
std::array<int, kBrowseColumns> BrowseColumnWidths(int gridWidth, bool hloDown, bool levelsDown);

// The look of one cell: colours, bold, and a point size (0 keeps the grid's).
struct GridCellLook {
    std::optional<TColor> Background;
    std::optional<TColor> Text;
    bool Bold = false;
    int PointSize = 0;
};
void ApplyLookToFont(const GridCellLook& look, QFont& font);

// Colours of a change column: green above 0 (bold above 1), red below 0 (bold
// below -1).
GridCellLook ChangeCellLook(double change);

// Where a price stands against an alert level.
enum class LevelState { None, Touched, Fired };
// A down level fires when the last price is at or below it and is touched when the
// day's low is; an up level the same with the high. pricesMustBePositive: a price
// of 0 or less takes no part (the alerts view), else it counts as 0 (the price grid).
LevelState DownLevelState(double level, double last, double low, bool pricesMustBePositive);
LevelState UpLevelState(double level, double last, double high, bool pricesMustBePositive);
// Red with bold white text, pink (254, 230, 222); lime with bold black text, light
// green (217, 255, 217).
GridCellLook DownLevelLook(LevelState state);
GridCellLook UpLevelLook(LevelState state);

// OOListGetCellColor over a row's texts (a text that does not convert counts as 0).
GridCellLook BrowseCellLook(const std::vector<std::string>& row, int col);
// Right for every column but 0; column 0 right when it begins with a Hebrew letter.
bool BrowseCellRightAligned(int col, const std::string& text);
bool StartsWithHebrewLetter(const std::string& text);

}  // namespace kvt
