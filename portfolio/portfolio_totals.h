#pragma once
// The list's summary (cost, value, profit, winners and losers, the day's profit, the
// risk to the stop levels, and with the tax flag the commissions and taxes), the
// twelve commission and tax settings of "Wlist/Portfolio.ini", and the plan of the
// holdings pie. Plain computations over the grid's row texts; the window puts the
// results on its labels and paints the pie.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portfolio/portfolio_rows.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// ---- Commission and tax settings ----

inline constexpr const char* kTaxSettingsFile = "Wlist/Portfolio.ini";  // below the data folder

enum TaxSetting : int {
    kRezefCom = 0,      // commission percent, groups 2 and 5
    kMaofCom = 1,       // kept and shown; no figure uses it
    kHulCom = 2,        // commission percent, groups 3 and 9
    kRezefMinCom = 3,   // minimum commission a leg, groups 2 and 5
    kMaofMinCom = 4,    // commission per unit, group 4
    kHulMinCom = 5,     // minimum commission a leg, groups 3 and 9
    kTaStocksTax = 6,   // tax percent, group 2
    kHulStocksTax = 7,  // groups 3 and 9
    kBondsTax = 8,      // group 5
    kMaofTax = 9,       // group 4
    kMakamTax = 10,     // group 5 with sector code "080001" (treasury bills)
    kFundsTax = 11,     // group 6
};
inline constexpr int kTaxSettingCount = 12;
using TaxSettings = std::array<double, kTaxSettingCount>;

// The file's keys, in file order.
const std::array<const char*, kTaxSettingCount>& TaxSettingKeys();
// The edits' captions, in the same order.
const std::array<const char*, kTaxSettingCount>& TaxSettingCaptions();
TaxSettings DefaultTaxSettings();
// The file's lines in order, each whole line through ParseNumber (the keys hold no
// digits); a missing line gives 0. nullopt when the file does not exist.
std::optional<TaxSettings> ReadTaxSettings(const std::string& path);
// One "KEY=text" line per setting, the texts as typed (Windows-1255, CR LF).
Status WriteTaxSettings(const std::string& path, const std::array<std::string, kTaxSettingCount>& texts);

// ---- Summary ----

// One data row as the summary reads it: its cells and its security's group and
// sector code (from the master record of column 26).
struct TotalsRow {
    const PortfolioRow* Cells = nullptr;
    std::uint8_t Group = 0;
    std::string SectorCode;
};

enum class LabelLook { Gain, Loss };  // lime with black text / red with white text

struct PortfolioTotals {
    // The summary tab's eighteen labels.
    std::string NumOfTrades1, NumOfTrades2, WinTrades1, WinTrades2, LossTrades1, LossTrades2;
    std::string AverageProf, AverageLoss, AverageTotal, TotalCost, CurrentValue, ProfitLoss, Yield;
    std::string Commission, Tax, ValueAfterTaxCommission, ProfitAfterTaxCommission, YieldAfterTaxCommission;
    // The six under the grid.
    std::string TotalCostBelow, CurrentValueBelow, PLTotalBelow, PLDailyBelow, YieldBelow, TotalRiskBelow;
    LabelLook PLTotalLook = LabelLook::Loss;  // also the yield label's
    LabelLook PLDailyLook = LabelLook::Loss;
    // Column 4 of each row, in the rows' order; nullopt leaves the cell as it was.
    std::vector<std::optional<std::string>> Shares;
};

PortfolioTotals ComputeTotals(const std::vector<TotalsRow>& rows, const TaxSettings& taxes, bool withTax);

// A whole amount of money as text: the nearest integer (a tie away from zero) in
// 64 bits, so large lists never overflow.
std::string WholeMoneyText(double value);

// ---- Holdings pie ----

struct PiePoint {
    int X = 0;
    int Y = 0;
};
// A percent (0-100) as a point on the diamond inscribed in the pie's box: 0 % at
// the top, 25 % at the left, 50 % at the bottom, 75 % at the right.
PiePoint PiePercentPoint(double percent);

struct PieSlice {
    double Start = 0;
    double End = 0;
    int Label = 0;  // 1..10; 10 is "אחרים"
    std::string Name;
};
inline constexpr const char* kPieOthers = "אחרים";
// The colour of a slice and its legend label (1 blue ... 9 maroon, 10 black).
TColor PieLabelColor(int label);

// The slices of the holdings: up to nine of the rows with the largest values
// (column 7; the first of equal rows wins; a name already shown is passed over),
// then "אחרים" for the rest up to 100. total: the current value of the summary.
struct PieRow {
    std::string Name;  // column 25
    double Value = 0;  // column 7
};
std::vector<PieSlice> PlanHoldingsPie(const std::vector<PieRow>& rows, double total);

}  // namespace kvt
