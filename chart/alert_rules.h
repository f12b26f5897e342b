#pragma once
// The rules of a chart window's own alerts, apart from the window: when the
// check-time rule lets a test run, how a price level colours its edit, which
// indicator conditions hold at the last bar, how the alerts box's edits become the
// stored definition, the price a drawn line puts into a price edit, and the
// address of the web alert page. The chart window and the tests share them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "database/price_series.h"
#include "platform/sys/date_time.h"
#include "platform/sys/result.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The colours of a condition's control.
inline constexpr TColor kAlertWhite = 0xFFFFFF;
inline constexpr TColor kAlertLime = 0x00FF00;
inline constexpr TColor kAlertRed = 0x0000FF;
inline constexpr TColor kAlertLightGreen = 0xD9FFD9;  // RGB 217, 255, 217
inline constexpr TColor kAlertLightRed = 0xDEE6FE;    // RGB 254, 230, 222

// Whether the check-time rule lets the alerts be tested now: 0 always, 1 when the
// minute ends in 0 or 5, 2 in minutes 0-3, 3 at the day's end of the security's
// group (2, 4, 5, 6 from 17:00; 3 and 9 from 23:00; 1 always; others never).
bool AlertTimeAllows(std::int32_t rule, TDateTime now, std::uint8_t group);

// A price level's colour on the last bar: above (direction 0) light green when the
// high reached it, lime and fired when the close did; below the same with the low,
// light red and red. White for a level of 0.
TColor PriceAlertColor(double level, std::int32_t direction, double high, double low, double close, bool& fired);

// The conditions' selected codes as the box's lists show them (the moving-average,
// two-average, Bollinger and MACD tests use these rather than the stored codes).
struct AlertListCodes {
    std::int32_t Ma = 0;
    std::int32_t TwoMa = 0;
    std::int32_t Bol = 0;
    std::int32_t Macd = 0;
};

// The colours of the indicator conditions at the last bar.
struct IndicatorAlertColors {
    TColor Rsi = kAlertWhite, Stoc = kAlertWhite, Cci = kAlertWhite, Ma = kAlertWhite, TwoMa = kAlertWhite,
           Bol = kAlertWhite, Macd = kAlertWhite, Force = kAlertWhite, Rezef = kAlertWhite, Vwap = kAlertWhite;
    bool Fired = false;
};

// Whether any indicator condition is set (a level or a list off its first item).
bool IndicatorAlertsSet(const ChartAlertSettings& a, const AlertListCodes& lists);

// Tests the indicator conditions at the series' last bar. The upward VWAP
// condition (code 1) holds when the last close is above the intraday VWAP, the
// mirror of the downward one.
IndicatorAlertColors TestIndicatorAlerts(const ChartAlertSettings& a, const AlertListCodes& lists,
                                         const PriceSeries& series);

// The alerts box's edits and lists as activate reads them.
struct AlertBoxInput {
    // price 1, price 2, change, volume, RSI, stochastic, CCI
    std::array<std::string, 7> Levels;
    // price 1, price 2, change, volume, RSI, stochastic, Bollinger, MA, 2MA, CCI,
    // force, sequence, VWAP, MACD, check time
    std::array<std::int32_t, 15> Lists{};
    // RSI, stochastic, Bollinger "period,width", MA, 2MA short, 2MA long, CCI, force,
    // MACD "short,long,signal"
    std::array<std::string, 9> Periods;
};

// Reads every edit before anything is stored: an empty edit keeps the stored value;
// a price, change or volume level that does not convert is 0; an RSI, stochastic or
// CCI level and every period must be whole numbers, the periods 1 to 255. On a bad
// edit the error names it and a is unchanged.
Status ReadAlertBox(const AlertBoxInput& input, ChartAlertSettings& a);

// The price a drawn line puts into a price edit: two decimals, four when the
// absolute last close is below 10, none (rounded) when it is above 10000.
std::string FormatAlertLinePrice(double price, double lastClose);

// The web alert page on host (a Platform.ini host ending in "/"), over https, with
// the account encoded: "chart.shtml?softenter=1&uun=..&uup=..&nrnum=.." + extra.
std::string AlertPageUrl(const std::string& host, const std::string& user, const std::string& password,
                         std::int32_t number, const std::string& extra = "");
// The same address with the password shown as "***", for the log.
std::string MaskedAlertPageUrl(const std::string& url);

}  // namespace kvt
