#pragma once
// The Point & Figure chart as a plain table of cell texts: the box ladder, the
// layout of the columns, month and year marks, the price column, the price label,
// the cell colours and the 45-degree trend lines of "+" cells. No widgets: the
// Point & Figure window shows the table through the program's grid.
#include <cstdint>
#include <string>
#include <vector>

#include "database/price_series.h"
#include "engine/pf_columns.h"
#include "platform/sys/result.h"

namespace kvt {

// Cells addressed (col, row) as the grid does; reads outside the table give "".
class PFCellTable {
public:
    void Resize(int cols, int rows);
    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    const std::string& At(int col, int row) const;
    void Set(int col, int row, std::string text);
    // The texts row by row (rows x cols), for filling a grid in one batch.
    std::vector<std::vector<std::string>> Rows() const;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<std::string> cells_;  // row-major
};

// Grids larger than these are refused: a tiny box over a wide price range would
// otherwise ask for millions of cells.
inline constexpr int kMaxPFGridRows = 5000;
inline constexpr int kMaxPFGridCols = 2000;

inline constexpr const char* kPFNoDataMessage = "חסרים נתונים, לא ניתן להציג גרף";
inline constexpr const char* kPFBadBoxMessage = "גודל הריבוע חייב להיות גדול מאפס";
inline constexpr const char* kPFTooLargeMessage =
    "הגרף גדול מדי להצגה - הגדל את גודל הריבוע או קצר את טווח התאריכים";

// The scale of one drawing.
struct PFScale {
    std::uint8_t BoxType = kPFBoxByPrice;
    double BoxPercent = 0;
    double BoxFixed = 0;
    std::int32_t Reversal = 3;
};

// The box prices from the lowest box L upwards, each the previous one plus the box
// size at it, until the highest box H is reached: built once per drawing so that
// every row lookup adds the same steps in the same order, and searched by bisection.
class PFBoxLadder {
public:
    // Fails when a box size is not above 0 or the ladder would pass maxSteps.
    Status Build(const PFScale& scale, double lowest, double highest, int maxSteps);
    // The box size at a price under the scale.
    static double BoxAt(const PFScale& scale, double price);
    // CountBoxes(L, price): the additions from L until the price is no longer below it.
    int CountBoxes(double price) const;
    // CountBoxes(L, H).
    int Steps() const { return static_cast<int>(prices_.size()) - 1; }
    const std::vector<double>& Prices() const { return prices_; }

private:
    std::vector<double> prices_;  // prices_[0] = L
};

struct PFDrawRequest {
    PFScale Scale;
    double FromDate = 0;
    double UntilDate = 0;
    std::string Multiplier = "1";  // prices are shown divided by it unless it is exactly "1"
    bool Intraday = false;         // the label carries the bar's time
    bool AutoLines = false;
};

struct PFDrawResult {
    std::string Label;
    double ShownRate = 0;  // the undivided close of the label
    // Where the chart ends: the grid column of the last Point & Figure column and
    // the grid row of the box the close of the label falls in.
    int LastColumn = 0;
    int PriceRow = 0;
};

// Draws the series into the table. A series without bars, a box not above 0 or a
// grid over the limits gives the message to show and leaves table and columns as
// they were.
Result<PFDrawResult> DrawPFGrid(const PriceSeries& series, const PFDrawRequest& request, PFColumnTable& columns,
                                PFCellTable& table);

// The colour a cell's text is painted in.
enum class PFCellColor { Default, Green, Red, Blue };
PFCellColor PFCellColorAt(const PFCellTable& table, int col, int row);

// A double click on a cell: draws a rising or falling line of "+" cells that
// starts there, or erases the line that starts there.
void DrawTrendLine(PFCellTable& table, int col, int row);
// Draws every line the columns allow (on) or erases every line (off).
void AutoDrawLines(PFCellTable& table, bool on);

}  // namespace kvt
