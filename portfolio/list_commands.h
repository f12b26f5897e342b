#pragma once
// The plain computations of the list commands of the portfolio window: the CSV
// export of the list grid, the names of new and exported lists, levels set by
// percent, the profit reset of a row, and the entry, exit, stop and target marks a
// row puts on its security's daily chart. No widgets here; the window's command
// files (portfolio_form_commands*.cpp) call these and write the results.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/date_time.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"
#include "portfolio/portfolio_rows.h"

namespace kvt {

// ---- export ----

// The list grid as CSV text (UTF-8): every row, the title row included, one line
// of the columns 27 down to 0, columns of width 0 left out, each field followed
// by ","; the two remark columns always quoted, other fields only when they hold
// ",", CR or LF; lines ended by CR LF. widths: the grid's column widths by column.
std::string PortfolioCsvText(const std::vector<PortfolioRow>& rows, const std::vector<int>& widths);

// The chosen export name with ".csv" appended unless its upper-case form holds ".CSV".
std::string ExportFileName(std::string name);

// The file of a new or renamed list: the list folder's file for the typed name, or
// "שם קובץ לא חוקי" for a name that is not a plain file name or holds a double quote.
Result<std::string> NewListPath(const std::string& name);

// ---- levels by percent ----

// price × (1 − percent/100) for the lower level, price × (1 + percent/100) for the
// upper one, as "%.4f"; nullopt when the typed text is not a number.
std::optional<std::string> PercentLevelText(double price, std::string_view typed, bool upper);

// ---- profit reset ----

// The row as the profit reset leaves it: status LONG, the buy price := the current
// price, the amount 1 when it was empty or "0".
void ResetRowProfit(PortfolioRow& row);

// ---- chart marks ----

inline constexpr std::uint8_t kBuyMarkKind = 15;
inline constexpr std::uint8_t kSellMarkKind = 14;
inline constexpr TColor kBuyMarkColor = 0x00008000;
inline constexpr TColor kSellMarkColor = 0x000000FF;

// One tool record a row's command writes on the daily chart.
struct ChartMark {
    std::uint8_t Kind = 0;
    TColor Color = 0;
    TDateTime Date1 = 0, Date2 = 0;
    double Price1 = 0, Price2 = 0;
    std::int32_t Level = 0;  // the first level field (Offset1)
    std::string Tag;
    std::string Text;
};

// A row's date cell as a date: "" gives now, a text that is no date gives 0.
TDateTime RowDate(std::string_view text, TDateTime now);

// The entry marks of a row (its status, dates, prices and current price): a buy
// mark at the entry date for LONG and watch rows, a sell mark at the exit date for
// SHORT rows, both for closed rows (then with level field 1). A buy or sale price
// of 0 is taken as the current price. Empty when both dates are 0.
std::vector<ChartMark> EntryMarks(const PortfolioRow& row, TDateTime now);

// The horizontal levels of the row's lower (red) and upper (green) level cells,
// "DASH" styled; a level that is 0 or does not convert gives none.
std::vector<ChartMark> StopTargetMarks(const PortfolioRow& row);

// The "P%" line of a closed row from (entry date, buy price) to (exit date, sale
// price); nullopt for any other row, a price of 0 or both dates 0.
std::optional<ChartMark> PercentLineMark(const PortfolioRow& row, TDateTime now, TColor color);

}  // namespace kvt
