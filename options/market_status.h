#pragma once
// The market-status page of the options window: six small charts of the index
// market's trading day (the index and the implied index, the volatility index, the
// butterfly values, the implied-volatility smiles, Trin and the put/call ratio),
// computed here as plain series and painted by StatusChartPainter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The intraday series of the page.
inline constexpr std::int32_t kStatusIndexNumber = 1334;
inline constexpr std::int32_t kStatusImpliedIndexNumber = 60000011;
inline constexpr std::int32_t kStatusVixNumber = 518;
inline constexpr std::int32_t kStatusTrinNumber = 18000007;
inline constexpr std::int32_t kStatusPutCallNumber = 18000005;
// The implied index series starts at 9:46.
inline constexpr int kImpliedIndexFirstMinute = 9 * 60 + 46;
inline constexpr TColor kStatusOrange = 33023;

struct StatusPoint {
    double X = 0;
    double Y = 0;
    std::string Label;
};

struct StatusSeries {
    std::string Name;
    TColor Color = clWhite;
    bool Bars = false;
    std::vector<StatusPoint> Points;
};

struct StatusChart {
    std::string Title;
    std::vector<StatusSeries> Series;
};

// The day the charts show: the day before on Monday to Friday before 9:30, Thursday
// on a Sunday before 9:30, else the same day.
TDateTime MarketStatusDay(TDateTime now);

// The record of a one-minute intraday series of the "IndayV" files (group 7), as the
// window registers and reads its series.
SecurityRecord IntradaySeriesRecord(std::int32_t number);

// One day's one-minute closes of an intraday series ("IndayV"): x the minute of
// the day (or the bar's ordinal 1, 2, ... with ordinalX), y the close, the label
// "hh:mm"; bars before fromMinute are left out. None when the file is missing.
std::vector<StatusPoint> IntradayStatusPoints(std::int32_t number, TDateTime day, bool ordinalX, int fromMinute = 0);

// The smile of a month: for consecutive entries of the option table with the same
// strike in that month, both with an implied volatility, the strike within
// atm - 40 .. atm + 40: x the strike, y the volatility x 100 of the put below atm and
// of the call from atm up.
std::vector<StatusPoint> SmilePoints(std::string_view monthCode, std::int32_t atm);

// The last close of a series as a title number ("%f"), "" without points.
std::string LastCloseText(const std::vector<StatusPoint>& points);

}  // namespace kvt
