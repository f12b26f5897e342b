#pragma once
// The rules of the price chart that need no canvas: the grid step table and the
// prices of the grid lines, the month step of the date labels and where those
// labels sit, the texts of the period marks, last-price boxes and site stamp, and
// the Elder impulse codes. TStockGraph::Paint draws with them; tests check them
// without painting.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "database/platform_ini.h"
#include "platform/sys/date_time.h"

namespace kvt {

// The price steps the horizontal grid chooses from, in the order in which equally
// near entries win. Entries 1-17 (index 0-16) are whole numbers, 18-24 fractions.
inline constexpr std::array<double, 24> kGridSteps{
    5, 10, 20, 50, 100, 200, 400, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 1, 2,
    0.5, 0.25, 0.1, 0.05, 0.01, 0.005, 0.0001};
inline constexpr int kWholeGridSteps = 17;
// The entry of the table's largest step (100000).
inline constexpr int kLargestGridStep = 15;

// More lines than any pane has pixel rows: beyond it a grid is only a smear.
inline constexpr std::size_t kMaxGridLines = 100000;

struct GridStep {
    int Entry = 1;      // 1-based entry of kGridSteps
    double Step = 5;
    bool Fractional() const { return Entry > kWholeGridSteps; }
};

// The entry nearest to (priceMax - priceMin) / gridCount; a grid count below 1
// counts as 1. A range whose raw step lies beyond twice the table's largest step
// takes the least step of the 1-2-5 series at or above the raw one instead, so that
// a range of any size keeps to a grid of about gridCount lines.
GridStep ChooseGridStep(double priceMin, double priceMax, int gridCount);

// The prices that get a grid line, ascending, before the painter keeps those well
// inside the pane. Whole steps: the multiples of the step between the nearest
// integers to the bounds. Fractional steps: the multiples of rnd(step x 1000)
// thousandths (at least one) between rnd(bound x 1000). At most maxLines (the rows
// of the pane they are drawn in: more lines than rows would only be a smear).
std::vector<double> GridPrices(const GridStep& step, double priceMin, double priceMax,
                               std::size_t maxLines = kMaxGridLines);
// The month step of the period marks of a daily chart: 1, 2, 3 or 5 months by the
// visible span in days, 24 above 3000 days (12 on "MONTHS" above 1000 days) and
// always 12 on "YEARS" and "QUATERS".
int DateLabelStep(double spanDays, std::string_view period);

// The top of the period-mark texts of a daily chart.
int PeriodLabelTop(int volumeBottom, int plotHeight, int lineWidth);
// The top of the day labels of an intraday chart.
int DayLabelTop(int volumeBottom, int plotHeight);

// The text of a period mark: the year in January and whenever the step is above
// 6 months, else the month's short English name.
std::string PeriodMarkText(int year, int month, int step);
// "dd/mm" of a date.
std::string DayMonthText(TDateTime date);
// "yyyymmdd" of a date.
std::string YearMonthDayText(TDateTime date);

// How the price labels of the scale are written. Full: as a roomy chart writes
// them. Where the room beside the plot is short (a narrow tile) a shorter form that
// fits: Plain without thousands separators and with fewer decimals, Compact in
// three figures with K, M, B or T for thousands, millions, billions and trillions
// (beyond, a power of ten: "1.2E24").
enum class ScaleLabelForm : std::uint8_t { Full, Plain, Compact };

// The label of a grid line at a price.
std::string GridLabelText(double price, bool fractional, ScaleLabelForm form = ScaleLabelForm::Full);

// The text of a last-range or last-price box. Full: "%.0f" above 10000, two
// decimals from 10, four below; for the close its magnitude decides. Plain: no
// decimals from 100, one from 10, two below.
std::string LastPriceText(double price, bool isClose, ScaleLabelForm form = ScaleLabelForm::Full);

// More than 80 % of the visible bars are flat (low, close and high equal).
bool MostlyFlat(std::int32_t flatBars, std::int32_t visibleBars);

// The Elder impulse code of every bar 1..count (0 neutral, 1 rising, 2 falling):
// EMA 13 and the MACD(12, 26) histogram with a 5-bar signal, all started from the
// close of firstVisible. closes and codes are indexed by bar (slot 0 unused).
void ComputeImpulseCodes(std::span<const double> closes, std::int32_t count, std::int32_t firstVisible,
                         std::span<std::uint8_t> codes);

// The stamp: the site address (PlatformIni.SiteStampText), " | " and the security
// (the symbol for groups 3 and 9; name, " | " and number for groups 2, 4, 5 and 6;
// the name otherwise).
std::string SiteStampLabel(const SecurityRecord& security);
// The top of the stamp's text for a price pane of plotHeight x 0.8 and a font size.
int SiteStampTop(int plotHeight, int fontSize);

}  // namespace kvt
