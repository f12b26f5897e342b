/*
 * Decides whether a chart's alerts may be tested, which of them hold and how their settings are
 * read, without touching the window. AlertTimeAllows is the gate by the clock; PriceAlertColor
 * judges one price level and TestIndicatorAlerts the indicator conditions, both answering with
 * colours and a fired flag. ReadAlertBox turns the box's texts and list positions into
 * ChartAlertSettings, the same settings the indicator tests take their levels and periods from. No
 * state is kept between calls: results go back by value or through the reference arguments.
 */
#include "chart/alert_rules.h"

#include <cmath>
#include <optional>

#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "engine/series_indicators.h"
#include "engine/swing_trend.h"
#include "platform/sys/number_format.h"
#include "platform/sys/url_encode.h"

namespace kvt {

namespace {

// A whole number of the text, or a failure naming it.
Status ReadWhole(const std::string& text, std::int32_t& value) {
    if (!TryStrToInt(text, value)) return Status(Error{"'" + text + "' is not a valid integer value"});
    return Status::Ok();
}

// A period of an alert: the indicator routines take 8-bit counts.
Status ReadAlertPeriod(const std::string& text, std::int32_t& value) {
    // The number is written to value before its range is checked, so after "300" value holds 300
    // although the call fails. A caller must therefore pass a scratch copy and drop it on failure,
    // as ReadAlertBox does.
    if (Status s = ReadWhole(text, value); !s) return s;
    if (value < 1 || value > 255) return Status(Error{"'" + text + "' is not a valid period (1-255)"});
    return Status::Ok();
}

// Keeps empty parts: "12,26,9" gives three parts, "5," gives "5" and "", and an empty text gives
// one empty part. The result is never empty, so callers may read parts[0] unchecked.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

// Rules 1 and 2 look at the minute alone, so they stay true for the whole minute: 10:35:59 passes
// rule 1, and 10:03:59 passes rule 2. Rule 3 compares the hour alone, so a group 2 security passes
// from 17:00 until midnight and fails again at 00:00. A rule outside 0 to 3 sets no limit.
bool AlertTimeAllows(std::int32_t rule, TDateTime now, std::uint8_t group) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(now, h, m, s, ms);
    switch (rule) {
        case 0: return true;
        case 1: return m % 5 == 0;
        case 2: return m <= 3;
        case 3:
            if (group == 2 || group == 4 || group == 5 || group == 6) return h >= 17;
            if (group == 3 || group == 9) return h >= 23;
            return group == 1;
        default: return true;
    }
}

// The close is tested before the high or low because only a close at the level fires; a touch
// merely tints the edit. With level 100 and direction 0, a high of 101 and a close of 99 give
// light green and fired false, while a close of 100 gives lime and true. A direction other than 0
// is taken as below.
TColor PriceAlertColor(double level, std::int32_t direction, double high, double low, double close, bool& fired) {
    fired = false;
    if (level == 0) return kAlertWhite;
    if (direction == 0) {
        if (close >= level) {
            fired = true;
            return kAlertLime;
        }
        return high >= level ? kAlertLightGreen : kAlertWhite;
    }
    if (close <= level) {
        fired = true;
        return kAlertRed;
    }
    return low <= level ? kAlertLightRed : kAlertWhite;
}

// RSI and stochastic are switched on by their level, since their direction code 0 already means
// "at or above" and cannot also mean off. For the others code 0 is off.
bool IndicatorAlertsSet(const ChartAlertSettings& a, const AlertListCodes& l) {
    return a.RsiLvl != 0 || a.StocLvl != 0 || l.Bol != 0 || l.Macd != 0 || l.Ma != 0 || l.TwoMa != 0 ||
           a.CciDir != 0 || a.ForceDir != 0 || a.RezefDir != 0 || a.VwapDir != 0;
}

IndicatorAlertColors TestIndicatorAlerts(const ChartAlertSettings& a, const AlertListCodes& l,
                                         const PriceSeries& s) {
    IndicatorAlertColors c;
    const std::int32_t n = s.Count;
    if (n < 2) return c;
    // The series counts its bars from 1, so the last bar sits at index Count, not Count - 1.
    const double close = s.Close[static_cast<std::size_t>(n)];
    // A condition holds: its control takes the colour and the alert fires.
    auto hold = [&c](TColor& control, TColor colour) {
        control = colour;
        c.Fired = true;
    };
    // Narrowing is lossless for the 1 to 255 that ReadAlertPeriod admits; 256 would wrap to 0.
    auto byte = [](std::int32_t p) { return static_cast<std::uint8_t>(p); };
    if (a.RsiLvl != 0) {
        const double rsi = CalcRSI(s, n, a.RsiP);
        if (a.RsiDir == 0 && rsi >= a.RsiLvl) hold(c.Rsi, kAlertLime);
        if (a.RsiDir == 1 && rsi <= a.RsiLvl) hold(c.Rsi, kAlertRed);
    }
    if (a.StocLvl != 0) {
        const double k = CalcStochasticK(s, n, a.StocP);
        if (a.StocDir == 0 && k >= a.StocLvl) hold(c.Stoc, kAlertLime);
        if (a.StocDir == 1 && k <= a.StocLvl) hold(c.Stoc, kAlertRed);
    }
    // An average that cannot be computed yet (too few bars) answers 0 and tests nothing.
    if (l.Ma != 0) {
        const double ma = CalcSMA(s, n, byte(a.MaP));
        if (ma != 0 && l.Ma == 1 && ma < close) hold(c.Ma, kAlertLime);
        if (ma != 0 && l.Ma == 2 && close < ma) hold(c.Ma, kAlertRed);
    }
    if (l.TwoMa != 0) {
        const double shortMa = CalcSMA(s, n, byte(a.MaP1));
        const double longMa = CalcSMA(s, n, byte(a.MaP2));
        if (shortMa != 0 && longMa != 0) {
            if (l.TwoMa == 1 && longMa < shortMa) hold(c.TwoMa, kAlertLime);
            if (l.TwoMa == 2 && longMa > shortMa) hold(c.TwoMa, kAlertRed);
        }
    }
    if (l.Bol != 0) {
        BollingerResult bands;
        CalcBollinger(s, n, byte(a.BolP1), a.BolP2, bands);
        // Two zero bands count as no result. Without this check a positive close would pass close
        // >= Upper and fire at once.
        if (bands.Upper != 0 || bands.Lower != 0) {
            if (l.Bol == 1 && close >= bands.Upper) hold(c.Bol, kAlertLime);
            if (l.Bol == 2 && close <= bands.Lower) hold(c.Bol, kAlertRed);
        }
    }
    if (l.Macd != 0 && a.MacdP1 > 0 && a.MacdP2 > 0 && a.MacdP3 > 0) {
        MacdResult m;
        CalcMACD(s, n, a.MacdP1, a.MacdP2, a.MacdP3, m);
        // Both figures at 0 are likewise taken as no result and test nothing.
        if (m.Macd != 0 || m.Signal != 0) {
            const double histogram = m.Macd - m.Signal;
            if (l.Macd == 1 && histogram > 0) hold(c.Macd, kAlertLime);
            if (l.Macd == 2 && histogram < 0) hold(c.Macd, kAlertRed);
            if (l.Macd == 3 && m.Macd > m.Signal) hold(c.Macd, kAlertLime);
            if (l.Macd == 4 && m.Macd < m.Signal) hold(c.Macd, kAlertRed);
        }
    }
    // A CCI level of 0 tests nothing, even with a direction chosen.
    if (a.CciDir != 0 && a.CciLvl != 0) {
        const std::int32_t cci = CalcCCI(s, n, a.CciP);
        if (a.CciDir == 1 && cci >= a.CciLvl) hold(c.Cci, kAlertLime);
        if (a.CciDir == 2 && cci <= a.CciLvl) hold(c.Cci, kAlertRed);
    }
    if (a.ForceDir != 0) {
        const double force = CalcForceIndex(s, n, a.ForceP);
        if (a.ForceDir == 1 && force > 0) hold(c.Force, kAlertLime);
        if (a.ForceDir == 2 && force < 0) hold(c.Force, kAlertRed);
    }
    if (a.RezefDir != 0) {
        SwingTrendResult swing;
        const std::uint8_t state = AnalyzeSwingTrend(s, n, swing);
        if (a.RezefDir == 1 && state == 1) hold(c.Rezef, kAlertLime);
        if (a.RezefDir == 2 && state == 2) hold(c.Rezef, kAlertRed);
    }
    if (a.VwapDir != 0) {
        const double vwap = CalcIntradayVwap(s, n);
        // A VWAP of 0 is skipped, or the upward test would hold for any positive close.
        if (vwap != 0 && a.VwapDir == 1 && vwap < close) hold(c.Vwap, kAlertLime);
        if (vwap != 0 && a.VwapDir == 2 && vwap > close) hold(c.Vwap, kAlertRed);
    }
    return c;
}

// All edits go into this copy, so an early return on a bad one leaves stored as it was, including
// the fields read before it.
Status ReadAlertBox(const AlertBoxInput& in, ChartAlertSettings& stored) {
    ChartAlertSettings a = stored;
    // Levels: an empty edit keeps the stored level; one that names no number stores
    // nothing and says so.
    double* prices[4] = {&a.PriceLvl, &a.PriceLvl2, &a.ChgLvl, &a.VolLvl};
    for (std::size_t i = 0; i < 4; ++i) {
        if (in.Levels[i].empty()) continue;
        const std::optional<double> level = ReadTypedNumber(in.Levels[i]);
        if (!level) return Error{NotANumberKeptText(in.Levels[i])};
        *prices[i] = *level;
    }
    double* wholes[3] = {&a.RsiLvl, &a.StocLvl, &a.CciLvl};
    for (std::size_t i = 0; i < 3; ++i) {
        if (in.Levels[4 + i].empty()) continue;
        std::int32_t v = 0;
        if (Status s = ReadWhole(in.Levels[4 + i], v); !s) return s;
        *wholes[i] = v;
    }
    // Lists.
    std::int32_t* codes[15] = {&a.PriceDir, &a.PriceDir2, &a.ChgDir, &a.VolDir,   &a.RsiDir,
                               &a.StocDir,  &a.BolDir,    &a.MaDir,  &a.TwoMaDir, &a.CciDir,
                               &a.ForceDir, &a.RezefDir,  &a.VwapDir, &a.MacdDir, &a.TimeCheck};
    // A negative list position becomes code 0, the first item. The pointers above follow the order
    // of AlertBoxInput::Lists, and the two must change together.
    for (std::size_t i = 0; i < 15; ++i) *codes[i] = in.Lists[i] < 0 ? 0 : in.Lists[i];
    // Periods.
    std::int32_t* periods[8] = {&a.RsiP, &a.StocP, nullptr, &a.MaP, &a.MaP1, &a.MaP2, &a.CciP, &a.ForceP};
    for (std::size_t i = 0; i < 8; ++i) {
        // The null pointer marks slot 2, the Bollinger text, which holds two values and is split
        // below; slot 8, the MACD text, lies beyond this loop.
        if (!periods[i] || in.Periods[i].empty()) continue;
        if (Status s = ReadAlertPeriod(in.Periods[i], *periods[i]); !s) return s;
    }
    if (!in.Periods[2].empty()) {
        const std::vector<std::string> parts = SplitCommas(in.Periods[2]);
        if (Status s = ReadAlertPeriod(parts[0], a.BolP1); !s) return s;
        // A text without a comma changes the period only: "20" keeps the stored width, "20,2"
        // replaces both.
        if (parts.size() > 1) a.BolP2 = ParseNumber(parts[1]);
    }
    if (!in.Periods[8].empty()) {
        const std::vector<std::string> parts = SplitCommas(in.Periods[8]);
        std::int32_t* macd[3] = {&a.MacdP1, &a.MacdP2, &a.MacdP3};
        // Missing parts keep their stored periods and parts after the third are ignored, so
        // "12,26" leaves MacdP3 alone.
        for (std::size_t i = 0; i < 3 && i < parts.size(); ++i)
            if (Status s = ReadAlertPeriod(parts[i], *macd[i]); !s) return s;
    }
    // The only write to stored, reached once every edit has been accepted.
    stored = a;
    return Status::Ok();
}

// The last close picks the decimals, not the price itself: with a last close of 12, a price of
// 9.87654 becomes "9.88". Closes of exactly 10 and 10000 fall in the two-decimal range.
std::string FormatAlertLinePrice(double price, double lastClose) {
    const double c = std::fabs(lastClose);
    if (c > 10000) return FormatFixed(price, 0);
    if (c < 10) return FormatFixed(price, 4);
    return FormatFixed(price, 2);
}

std::string AlertPageUrl(const std::string& host, const std::string& user, const std::string& password,
                         std::int32_t number, const std::string& extra) {
    std::string base = host;
    // The account travels in the query: never over a plain connection to the site.
    const bool loopback = base.rfind("http://127.0.0.1", 0) == 0 || base.rfind("http://localhost", 0) == 0;
    if (base.rfind("http://", 0) == 0 && !loopback) base = "https://" + base.substr(7);
    // Encoding keeps an "&" or "=" in the account from splitting the query. extra is appended as
    // it stands, so it must bring its own "&" and encoding.
    return base + "chart.shtml?softenter=1&uun=" + PercentEncodeQueryValue(user) +
           "&uup=" + PercentEncodeQueryValue(password) + "&nrnum=" + IntToStr(number) + extra;
}

// Replaces what lies between "&uup=" and the next "&", so it relies on the password having been
// encoded: a raw "&" in it would end the mask early. "&uup=abc&nrnum=5" becomes
// "&uup=***&nrnum=5"; an address without the field comes back unchanged.
std::string MaskedAlertPageUrl(const std::string& url) {
    const std::size_t at = url.find("&uup=");
    if (at == std::string::npos) return url;
    const std::size_t end = url.find('&', at + 5);
    return url.substr(0, at + 5) + "***" + (end == std::string::npos ? "" : url.substr(end));
}

}  // namespace kvt
