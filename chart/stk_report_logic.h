#pragma once
// The technical stock report's figures without widgets: the report date, the
// trend, sequence, moving-average and oscillator status of one period, returns and
// turnover, the day's events of the security, and the texts and colours of the
// data pages.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/price_series.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The trading day whose event files a report made at `now` reads: before 08:00 the
// day before, on a Saturday the Friday, on a Sunday before 08:00 the Friday.
TDateTime ReportDateAt(TDateTime now);

enum class ReportPicture : std::uint8_t { None, Up, Down, Neutral };

// One period's column of the report (months, weeks or days).
struct ReportPeriodStatus {
    bool Enough = false;          // the series reached the period's minimum
    std::uint8_t SwingState = 0;  // 0 none, 1 rising, 2 falling
    std::uint8_t Trend = 0;       // 1 up, 2 down, other none
    std::int32_t Strength = 0;    // 1 weak, 2 medium, 3 strong
    // Moving-average rows 1-5 (5, 13, 26, 50, 200 bars); Filled says the row was set.
    std::array<bool, 6> MaFilled{};
    std::array<ReportPicture, 6> MaPicture{};
    std::string Rsi;        // row 1
    ReportPicture Macd{};   // row 2
    ReportPicture Dmi{};    // row 3
    std::string Stochastic; // row 4
    std::string Roc;        // row 5
};

// period 0 MONTHS, 1 WEEKS, 2 DAYS.
inline constexpr std::array<std::int32_t, 3> kReportMinimumBars = {26, 52, 75};
ReportPeriodStatus ComputePeriodStatus(const PriceSeries& series, int period);

// Label texts of a swing state and strength ("עולה חזק" ...); "" for state 0.
std::string SequenceText(std::uint8_t state, std::int32_t strength);

struct ReportReturns {
    std::string StartYear, LastWeek, LastMonth, LastYear;
    std::string StartYearVol, LastWeekVol, LastMonthVol, LastYearVol;
};
ReportReturns ComputeReturns(const PriceSeries& days, TDateTime now);

struct ReportEventRow {
    std::string Text;
    std::string Chart;
    ReportPicture Picture = ReportPicture::None;
};
// The filled slots of a day-event record, in slot order.
std::vector<ReportEventRow> ReportEventRows(const DayEventRecord& record);

// "%.2f" from 5 up, else "%.4f".
int ReportPriceDecimals(double lastClose);
std::string FormatReportPrice(double value, int decimals);

// ---- Data pages ----
TColor StrengthColor(std::int32_t value);
int AreaPriceDecimals(double price);
struct AreaLabel {
    std::string Text;
    TColor Background = clWhite;
};
AreaLabel MakeAreaLabel(std::uint8_t trend, double low, double high, double price);
std::string BetaCaption(std::uint8_t group);
std::string IndexMembershipText(std::int32_t indexCode, std::uint8_t group, std::uint8_t subtype);
// Sector and sub-sector texts of the security.
std::array<std::string, 2> SectorTexts(std::uint8_t group, std::uint8_t subtype, std::int32_t sectorCode,
                                       std::int32_t foreignSectorCode);
std::string GroupOneSectorText(std::uint8_t subtype);
std::string EtfSubtypeText(std::uint8_t subtype);
std::string SharesExposureText(std::uint8_t value);
std::string ForexExposureText(char value);
std::string CouponFrequencyText(std::int32_t frequency);
std::string TurnoverHint(std::uint8_t group);
// The index security linked to an index code (1334 for 25, 401 for 30, 1333 for 100).
std::int32_t LinkedIndexNumber(std::int32_t indexCode);
// Money in thousands as a rounded whole number with separators.
std::string ThousandsText(double value, double divisor);

// The paths of the twelve explanation buttons, in button order.
extern const std::array<const char*, 12> kReportExplanationPaths;

}  // namespace kvt
