#pragma once
// The rows of the portfolio grid as plain texts: the 28 cells of a row filled from a
// list record, its security and its quote; the value and profit cells computed again
// from the row's own cells (so a typed value takes part at once); and the record a
// row is written back as. No widgets here: the window and the load worker call these
// and put the texts on the grid.
//
// The grid is read right to left: column 27 stands at the right edge, column 0 (the
// row key) at the left.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "database/watch_list.h"

namespace kvt {

inline constexpr int kPortfolioColumns = 28;

enum PortfolioColumn : int {
    kPcKey = 0,            // name (symbol for groups 3 and 9) + " |" + record id
    kPcExitRate = 1,       // Exit_Co; the dollar rate for a converted LONG row
    kPcEnterRate = 2,      // Enter_Co
    kPcSeparator1 = 3,
    kPcShare = 4,          // share of the open positions' value, whole percent
    kPcProfitMoney = 5,
    kPcProfitPercent = 6,
    kPcSellValue = 7,      // at the sale price (closed, short) or the current price (long)
    kPcBuyValue = 8,       // at the buy price (short: at the current price)
    kPcSellPrice = 9,
    kPcBuyPrice = 10,
    kPcAmount = 11,
    kPcSeparator2 = 12,
    kPcLowerLevel = 13,
    kPcUpperLevel = 14,
    kPcSeparator3 = 15,
    kPcEvent = 16,
    kPcSellRemark = 17,    // Remark2
    kPcBuyRemark = 18,     // Remark
    kPcExitDate = 19,
    kPcEnterDate = 20,
    kPcSeparator4 = 21,
    kPcQuote = 22,         // "ציטוט" when a real-time quote can be asked for
    kPcChange = 23,
    kPcPrice = 24,
    kPcName = 25,
    kPcNumber = 26,        // with a tick box that marks the row
    kPcStatus = 27,
};

using PortfolioRow = std::vector<std::string>;  // kPortfolioColumns texts

// The header texts of the 28 columns ("" for the separators).
const std::array<const char*, kPortfolioColumns>& PortfolioTitles();

// The status texts by TheStatus 0-3, in the order of the status drop-down list.
inline constexpr std::uint8_t kStatusWatch = 0;
inline constexpr std::uint8_t kStatusLong = 1;
inline constexpr std::uint8_t kStatusShort = 2;
inline constexpr std::uint8_t kStatusClosed = 3;
const std::array<const char*, 4>& PortfolioStatusTexts();
// The status of a text; nullopt for any other text.
std::optional<std::uint8_t> StatusOfText(std::string_view text);

// The separator columns, painted in the grid's fixed colour.
bool IsSeparatorColumn(int col);

// Prices of groups 2, 5 and 6 are in agorot: their money values are divided by 100.
bool IsAgorotGroup(std::uint8_t group);
// Foreign shares (groups 3 and 9 but subtype 27) take the dollar rate when their
// row has an entry rate.
bool TakesDollarRate(std::uint8_t group, std::uint8_t subtype);

// The format of the prices, levels and rates a row fill writes: "%.4f" for the
// indices of subtypes 9, 10 and 12 of group 1 and for prices below 100, else "%.2f".
const char* RowPriceFormat(std::uint8_t group, std::uint8_t subtype, double price);
// The same for the price refresh, which takes four decimals only below 10.
const char* RefreshPriceFormat(std::uint8_t group, std::uint8_t subtype, double price);

// A cell's number, read as a typed figure is (ReadTypedNumber); 0 when it names none.
double CellNumber(std::string_view text);
// The record id in a key cell (the text after "|"); 0 when none converts.
std::int32_t KeyId(std::string_view key);
// Whether a key cell is a record's: an id converts after its "|" (0 included, the id
// of a record in a damaged list).
bool HasKeyId(std::string_view key);
// Whether a row shows "ציטוט": groups 2, 4 and 5 and funds of class 18 (the row fill)...
bool FillOffersQuote(std::uint8_t group, std::uint8_t classByte);
// ...and groups 2 to 5 and 9 and funds of class 18 (the price refresh).
bool RefreshOffersQuote(std::uint8_t group, std::uint8_t classByte);

inline constexpr const char* kQuoteMark = "ציטוט";

// What a row is filled from. The record's dates are given back normalised (a date
// that is not valid becomes empty, in the row and in the record).
struct RowSource {
    PortfolioRecord Record{};
    SecurityRecord Security{};
    double Price = 0;
    double ChangePercent = 0;
    std::string EventText;
};

// The row of a list record (the worker's FillRow).
PortfolioRow FillRowCells(RowSource& source, double dollarRate);

// What RecalcRowCells needs beside the row: the security's group and subtype
// (looked up by the number of column 26), the dollar rate, and whether a closed
// trade is valued at the current price instead of its sale price.
struct RecalcInput {
    std::uint8_t Group = 0;
    std::uint8_t Subtype = 0;
    double DollarRate = 0;
    bool ClosedByCurrentPrice = false;
};
// Recomputes columns 1, 5, 6, 7 and 8 from the row's cells and clears the cells
// that do not apply to its status.
void RecalcRowCells(PortfolioRow& row, const RecalcInput& input);

// A row read back as its record: the stored record (so that the fields the grid
// does not show keep their values) with the row's cells laid over it. The level
// cells may be rewritten: a typed "+n" or "-n" becomes the level at n percent from
// the current price, and a level above 50 times the price shows with two decimals.
// The typed figures (amount, prices, rates, levels) are read as every typed figure
// is (ReadTypedNumber): a number's thousands commas are dropped from its cell, and a
// text that names no number keeps the stored value, which its cell shows again as
// the row fill writes it; such texts are added to `refused` when given.
// nullopt when the row is no record's (no key id) or has no security number.
std::optional<PortfolioRecord> RowToRecord(PortfolioRow& row, const PortfolioRecord& stored,
                                           const SecurityRecord& security,
                                           std::vector<std::string>* refused = nullptr);

// A fresh list record of a security: its number and kinds, every other field empty.
PortfolioRecord WatchRecordOf(const SecurityRecord& security);

// Whether a level cell shows a level (not a typed percent).
bool IsLevelText(std::string_view text);

// Cell colours by the price against its levels and by the change bands.
enum class CellBand { None, Strong, Light, LightLow, StrongLow };
// Column 14: Strong when the price reached the upper level, Light when it is below
// it by less than 0.5 % of the price.
CellBand UpperLevelBand(double price, double level);
// Column 13: StrongLow when the price fell to the lower level, LightLow when it is
// above it by less than 0.5 % of the level.
CellBand LowerLevelBand(double price, double level);
// Columns 23 and 6: above 1, above 0 up to 1, from -1 up to below 0, below -1.
CellBand ChangeBand(double percent);

}  // namespace kvt
