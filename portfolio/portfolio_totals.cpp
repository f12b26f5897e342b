/*
 * Sums the portfolio rows into the texts of the summary labels, and also keeps the tax settings
 * and plans the holdings pie. ComputeTotals reads the cell texts of each row, so the value cells
 * must be up to date before it is called. It passes over the rows twice, because a row's share
 * needs the full value of the open positions. The tax settings come in as an array addressed by
 * position, from the defaults or from a file. The pie functions stand apart and work on names and
 * values given by the caller.
 */
#include "portfolio/portfolio_totals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// The order is the file format: WriteTaxSettings writes entry i as line i, and ReadTaxSettings
// fills setting i from line i without looking at the key. A new order would give existing files
// other meanings.
constexpr std::array<const char*, kTaxSettingCount> kKeys = {
    "REZEF_COM",    "MAOF_COM",      "HUL_COM",   "REZEF_MINCOM", "MAOF_MINCOM", "HUL_MINCOM",
    "TASTOCKS_TAX", "HULSTOCKS_TAX", "BONDS_TAX", "MAOF_TAX",     "MAKAM_TAX",   "FUNDS_TAX",
};

constexpr std::array<const char*, kTaxSettingCount> kCaptions = {
    "רצף - עמלה באחוז",   "מעו\"ף - עמלה באחוז",   "חו\"ל - עמלה באחוז",  "רצף - עמלת מינימום",
    "מעו\"ף - עמלת מינימום", "חו\"ל - עמלת מינימום", "מס% - מניות ישראל",  "מס% - מניות חו\"ל",
    "מס% - אג\"ח בארץ",     "מס% - מעו\"ף",          "מס% - מק\"מ",          "מס% - קרנות",
};

std::string Percent(double value, const char* format) { return FormatNumber(format, value) + "%"; }

const std::string& At(const PortfolioRow& row, int col) { return row[static_cast<std::size_t>(col)]; }

// Group 5 has two rates, told apart by the sector code; a group not listed here is taxed at 0.
double TaxRate(const TaxSettings& t, std::uint8_t group, const std::string& sectorCode) {
    switch (group) {
        case 2: return t[kTaStocksTax];
        case 3:
        case 9: return t[kHulStocksTax];
        case 4: return t[kMaofTax];
        case 5: return sectorCode == "080001" ? t[kMakamTax] : t[kBondsTax];
        case 6: return t[kFundsTax];
        default: return 0;
    }
}

// Each leg costs its percent, at least the minimum.
double LegCommission(double value, double percent, double minimum) { return std::max(value * percent / 100, minimum); }

}  // namespace

const std::array<const char*, kTaxSettingCount>& TaxSettingKeys() { return kKeys; }
const std::array<const char*, kTaxSettingCount>& TaxSettingCaptions() { return kCaptions; }

// Listed in the order of kKeys: two zero-point-two-five percents around a 0, three minimums, then
// the tax rates, where only MAKAM_TAX differs with 15.
TaxSettings DefaultTaxSettings() { return {0.25, 0, 0.25, 26, 10, 25, 20, 20, 20, 20, 15, 20}; }

std::optional<TaxSettings> ReadTaxSettings(const std::string& path) {
    const auto lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    // Starts from zeros, so a file with too few lines leaves the remaining settings at 0, not at
    // their defaults; extra lines are ignored.
    TaxSettings settings{};
    for (std::size_t i = 0; i < settings.size() && i < lines->size(); ++i) settings[i] = ParseNumber((*lines)[i]);
    return settings;
}

Status WriteTaxSettings(const std::string& path, const std::array<std::string, kTaxSettingCount>& texts) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kKeys.size(); ++i) lines.push_back(std::string(kKeys[i]) + "=" + texts[i]);
    return WriteTextLines(path, lines);
}

std::string WholeMoneyText(double value) {
    if (!std::isfinite(value)) return "0";
    // "%.0f" rounds a tie away from zero; the integer keeps whole sums of any size.
    const double rounded = std::trunc(value + (value < 0 ? -0.5 : 0.5));
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    // Going through an integer also drops the sign of a zero: -0.3 gives "0", where a float format
    // could give "-0".
    return IntToStr(SafeTrunc(rounded, lo, hi));
}

PortfolioTotals ComputeTotals(const std::vector<TotalsRow>& rows, const TaxSettings& taxes, bool withTax) {
    PortfolioTotals t;
    // Shares runs parallel to rows, so a row skipped below keeps its place with nullopt.
    t.Shares.assign(rows.size(), std::nullopt);
    int n = 0, winners = 0, losers = 0;
    double winSum = 0, lossSum = 0, cost = 0, value = 0, commission = 0, tax = 0, daily = 0, risk = 0, open = 0;
    for (const TotalsRow& r : rows) {
        if (!r.Cells || r.Cells->size() < static_cast<std::size_t>(kPortfolioColumns)) continue;
        const PortfolioRow& row = *r.Cells;
        const std::optional<std::uint8_t> status = StatusOfText(At(row, kPcStatus));
        // Watch rows and rows without a status are left out of n, so they do not weigh on the
        // averages.
        if (!status || *status == kStatusWatch) continue;
        ++n;
        const double percent = CellNumber(At(row, kPcProfitPercent));
        // A blank or zero percent counts as neither win nor loss but stays in n, so the two
        // percentages need not add up to 100.
        if (percent > 0) ++winners, winSum += percent;
        if (percent < 0) ++losers, lossSum += percent;
        const double buyValue = CellNumber(At(row, kPcBuyValue)), sellValue = CellNumber(At(row, kPcSellValue));
        cost += buyValue;
        value += sellValue;
        const double amount = CellNumber(At(row, kPcAmount));
        // Both values must be present, since otherwise a row without a price would still be
        // charged the minimum commission.
        if (withTax && !At(row, kPcBuyValue).empty() && !At(row, kPcSellValue).empty()) {
            // Buying and selling are charged apart: at 0.25 percent with a minimum of 26, a side
            // of 20000 costs 50 and a side of 4000 costs 26. Group 4 pays a fixed sum per unit
            // instead, and other groups pay nothing.
            if (r.Group == 2 || r.Group == 5)
                commission += LegCommission(buyValue, taxes[kRezefCom], taxes[kRezefMinCom]) +
                              LegCommission(sellValue, taxes[kRezefCom], taxes[kRezefMinCom]);
            else if (r.Group == 3 || r.Group == 9)
                commission += LegCommission(buyValue, taxes[kHulCom], taxes[kHulMinCom]) +
                              LegCommission(sellValue, taxes[kHulCom], taxes[kHulMinCom]);
            else if (r.Group == 4 && !At(row, kPcAmount).empty())
                commission += amount * taxes[kMaofMinCom];
            // A loss makes this negative, so it lowers the tax of the winning rows: -1000 at 20
            // percent adds -200.
            tax += CellNumber(At(row, kPcProfitMoney)) * TaxRate(taxes, r.Group, r.SectorCode) / 100;
        }
        if (amount != 0 && *status != kStatusClosed) {
            const double d = IsAgorotGroup(r.Group) ? 100 : 1;
            const double price = CellNumber(At(row, kPcPrice));
            // Works back to the price before the change: 110 after a rise of 10% gives 110 / 1.1 =
            // 100, so the change is 10. At -100% the base is 0 and the division is skipped.
            const double base = 1 + CellNumber(At(row, kPcChange)) / 100;
            const double change = base != 0 ? (price - price / base) / d : 0;
            // A short gains when the price falls, hence the opposite sign.
            daily += *status == kStatusLong ? amount * change : -amount * change;
            if (*status == kStatusLong) {
                const double level = CellNumber(At(row, kPcLowerLevel));
                // The result if the price moved to the level: 10 units at 200 with a lower level
                // of 190 give -100, before the agorot division. A short uses its upper level the
                // same way; a level of 0 adds nothing.
                if (level != 0) risk += amount * (level - price) / d;
            } else {
                const double level = CellNumber(At(row, kPcUpperLevel));
                if (level != 0) risk += amount * (price - level) / d;
            }
            open += sellValue;
        }
    }
    // Shares need the finished sum and a positive divisor. A row worth 3000 out of 12000 gets
    // "25"; closed rows get none.
    if (open > 0)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].Cells || rows[i].Cells->size() < static_cast<std::size_t>(kPortfolioColumns)) continue;
            const auto status = StatusOfText(At(*rows[i].Cells, kPcStatus));
            if (status == kStatusLong || status == kStatusShort)
                t.Shares[i] = FormatNumber("%.0f", CellNumber(At(*rows[i].Cells, kPcSellValue)) / open * 100);
        }
    if (n > 0) {
        t.NumOfTrades1 = "100%";
        t.NumOfTrades2 = IntToStr(n);
        t.WinTrades1 = Percent(100.0 * winners / n, "%.0f");
        t.WinTrades2 = IntToStr(winners);
        t.LossTrades1 = Percent(100.0 * losers / n, "%.0f");
        t.LossTrades2 = IntToStr(losers);
        if (winners > 0) t.AverageProf = Percent(winSum / winners, "%.2f");
        if (losers > 0) t.AverageLoss = Percent(lossSum / losers, "%.2f");
        // Divides by all counted trades, flat ones included: 10, 20, -6 and 0 percent average to
        // 6.00%.
        t.AverageTotal = Percent((winSum + lossSum) / n, "%.2f");
        t.TotalCost = t.TotalCostBelow = FormatThousands(WholeMoneyText(cost));
        t.CurrentValue = t.CurrentValueBelow = FormatThousands(WholeMoneyText(value));
        t.ProfitLoss = t.PLTotalBelow = WholeMoneyText(value - cost);
        t.TotalRiskBelow = WholeMoneyText(risk) + " / " + Percent(value > 0 ? risk / value * 100 : 0, "%.2f");
        if (cost != 0) t.Yield = t.YieldBelow = Percent((value - cost) / cost * 100, "%.2f");
        t.PLDailyBelow = WholeMoneyText(daily);
    }
    // Set even when no trade was counted; equal sums, and so an empty list, take the Loss look.
    t.PLTotalLook = value > cost ? LabelLook::Gain : LabelLook::Loss;
    t.PLDailyLook = daily > 0 ? LabelLook::Gain : LabelLook::Loss;
    // The commission is shown beside the figures, not taken from them.
    if (withTax && n > 0) {
        t.Commission = WholeMoneyText(commission);
        t.Tax = WholeMoneyText(tax);
        t.ValueAfterTaxCommission = WholeMoneyText(value - tax);
        t.ProfitAfterTaxCommission = WholeMoneyText(value - cost - tax);
        if (cost > 0) t.YieldAfterTaxCommission = Percent((value - cost - tax) / cost * 100, "%.2f");
    }
    return t;
}

// Entry 0 only fills the place before label 1, so that a label indexes its own colour; numbers
// outside 1 to 10 give black.
TColor PieLabelColor(int label) {
    // PLabel1 ... PLabel10: blue, red, olive, fuchsia, aqua, teal, purple, green, maroon, black.
    static constexpr std::array<TColor, 11> colors = {clBlack,  clBlue,   clRed,   clOlive,  0xFF00FF, 0xFFFF00,
                                                      0x808000, 0x800080, clGreen, 0x000080, clBlack};
    return label >= 1 && label <= 10 ? colors[static_cast<std::size_t>(label)] : clBlack;
}

// Walks a diamond, not a circle, in straight quarters: from (65,0) at 0 through about (0,52) at
// 25, (65,105) at 50 and (130,52) at 75, back to the start at 100. For 10 percent, f is 0.4 and
// the point is (39,21).
PiePoint PiePercentPoint(double p) {
    double x = 0, y = 0;
    if (p <= 25) {
        const double f = p / 25;
        x = 65 - 65 * f, y = 52 * f;
    } else if (p <= 50) {
        const double f = (50 - p) / 25;
        x = 65 - 65 * f, y = 105 - 52 * f;
    } else if (p <= 75) {
        const double f = (75 - p) / 25;
        x = 130 - 65 * f, y = 52 + 52 * f;
    } else {
        const double f = (100 - p) / 25;
        x = 65 + 65 * f, y = 52 * f;
    }
    return {static_cast<int>(SafeRound(x)), static_cast<int>(SafeRound(y))};
}

std::vector<PieSlice> PlanHoldingsPie(const std::vector<PieRow>& rows, double total) {
    std::vector<PieSlice> slices;
    if (total == 0 || !std::isfinite(total)) return slices;
    // Absorbs the rounding error of the added shares, which could otherwise leave a sliver as a
    // tenth slice.
    constexpr double kTolerance = 1e-9;
    double running = 0;
    std::vector<std::string> shown;
    for (int label = 1; label <= 9; ++label) {
        // The largest value of a name not shown yet; the first of equal rows wins.
        const PieRow* best = nullptr;
        for (const PieRow& row : rows) {
            // Names are marked as shown, not rows, so a second row of the same name gets no slice
            // of its own.
            if (std::find(shown.begin(), shown.end(), row.Name) != shown.end()) continue;
            // Starting from 0 keeps rows with zero or negative values out of the pie.
            if (row.Value > (best ? best->Value : 0)) best = &row;
        }
        if (!best) break;
        const double share = best->Value / total * 100;
        slices.push_back({running, running + share, label, best->Name});
        shown.push_back(best->Name);
        running += share;
        if (slices.size() >= rows.size() || std::fabs(running - 100) <= kTolerance) break;
    }
    // What the named slices leave open goes to label 10: after 80 percent it spans 80 to 100. This
    // also happens when total is larger than the sum of the rows.
    if (running < 100 - kTolerance) slices.push_back({running, 100, 10, kPieOthers});
    return slices;
}

}  // namespace kvt
