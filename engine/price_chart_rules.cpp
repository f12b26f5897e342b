/*
 * Works out where the grid lines and labels of a price chart go and what they say. ChooseGridStep
 * turns a price range into a step, GridPrices lists the multiples of that step within the range,
 * and GridLabelText writes a price as text. A fractional step makes GridPrices count in
 * thousandths instead of whole prices. ComputeImpulseCodes stands apart: it walks the closes once,
 * carrying its averages from bar to bar. Nothing is kept between calls, though SiteStampLabel
 * reads the program-wide PlatformIni.
 */
#include "engine/price_chart_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/text_utils.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Bounds of the integer walks: far beyond any price, well inside int64 arithmetic.
constexpr std::int64_t kWalkLimit = std::int64_t{1} << 50;

// The clamp keeps a far value from overflowing the conversion to an integer.
std::int64_t Round64(double value) { return SafeRound(value, -kWalkLimit, kWalkLimit, 0); }

// The multiples of s (s > 0) from lo to hi, at most maxLines of them. Counted in
// doubles: whole prices are exact there far beyond any price, and a range of any
// size is walked in its few steps.
std::vector<double> Multiples(double lo, double hi, double s, double unit, std::size_t maxLines) {
    std::vector<double> out;
    // The negated comparisons also turn away NaN, and an infinite bound could not be counted from.
    if (!(lo <= hi) || !(s > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return out;
    // The first multiple at or above lo, for negative values too.
    const double first = std::ceil(lo / s);
    // A hair of the step over the bound: a multiple of a huge step may round past it.
    for (double k = first; k * s <= hi + s * 1e-9 && out.size() < maxLines; k += 1) {
        // Each line is computed from its own multiple, not by adding steps, so rounding errors do
        // not pile up. With lo 101, hi 119 and s 5, k runs from 21 to 23 and gives 105, 110 and
        // 115.
        const double n = k * s;
        out.push_back(unit == 1 ? n : n / unit);
    }
    return out;
}

// The least step of 1, 2, 5 x 10^k at or above raw (raw finite and above 0), read
// from its text so that it is the double nearest to the round number.
double SeriesStepAbove(double raw) {
    // Starts at the power of ten at or below raw and moves up until a step fits: 300000 starts at
    // 1e5 and takes 5e5, 600000 goes on to 1e6.
    for (int k = static_cast<int>(std::floor(std::log10(raw)));; ++k)
        for (const char* m : {"1", "2", "5"}) {
            const double step = std::strtod((std::string(m) + "e" + std::to_string(k)).c_str(), nullptr);
            if (step >= raw) return step;
        }
}

// A number in at most three figures: "987", "98.7", "9.87", "0.98".
std::string ThreeFigures(double value) {
    // The limits sit where rounding would add a figure: 99.95 with one decimal could become
    // "100.0", so it is written without decimals.
    const double size = std::fabs(value);
    if (size >= 99.95) return FormatNumber("%.0f", value);
    if (size >= 9.995) return FormatNumber("%.1f", value);
    return FormatNumber("%.2f", value);
}

// Expects the units in descending order, since the first one that fits is taken. 12340 becomes
// "12.3K", and a value below 999.5 keeps its decimals and gets no suffix.
std::string CompactText(double value) {
    static constexpr std::array<std::pair<double, const char*>, 4> kUnits{
        {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}}};
    const double size = std::fabs(value);
    // From here on three figures of trillions would round up to "1000T", so the power of ten takes
    // over.
    if (size >= 999.5e12) {
        const int exponent = static_cast<int>(std::floor(std::log10(size)));
        const double mantissa = value / std::pow(10.0, exponent);
        return FormatNumber("%.1f", mantissa) + "E" + IntToStr(exponent);
    }
    for (const auto& [unit, suffix] : kUnits) {
        // A value that three figures round up to the next unit takes that unit.
        if (size >= unit * 0.9995) {
            std::string text = ThreeFigures(value / unit);
            // Trailing zeros of the decimals say nothing: "14.0K" is "14K".
            if (text.find('.') != std::string::npos) {
                while (text.back() == '0') text.pop_back();
                if (text.back() == '.') text.pop_back();
            }
            return text + suffix;
        }
    }
    return ThreeFigures(value);
}

}  // namespace

GridStep ChooseGridStep(double priceMin, double priceMax, int gridCount) {
    const double raw = (priceMax - priceMin) / std::max(1, gridCount);
    GridStep best;
    double bestDistance = INFINITY;
    for (std::size_t e = 0; e < kGridSteps.size(); ++e) {
        const double distance = std::fabs(raw - kGridSteps[e]);
        // The strict comparison lets the earlier entry win a tie: a raw step of 7.5 is as near to
        // 5 as to 10 and takes 5. A NaN or infinite raw step never passes, which leaves the
        // default step of 5.
        if (distance < bestDistance) {
            bestDistance = distance;
            best.Entry = static_cast<int>(e) + 1;
            best.Step = kGridSteps[e];
        }
    }
    // The finite check protects SeriesStepAbove, which takes a logarithm of the raw step. Giving
    // the table's largest entry marks the new step as whole, so GridPrices and the labels treat it
    // as such.
    if (std::isfinite(raw) && raw > 2 * kGridSteps[kLargestGridStep - 1]) {
        best.Entry = kLargestGridStep;
        best.Step = SeriesStepAbove(raw);
    }
    return best;
}

std::vector<double> GridPrices(const GridStep& step, double priceMin, double priceMax, std::size_t maxLines) {
    if (!step.Fractional())
        return Multiples(RoundHalfEven(priceMin), RoundHalfEven(priceMax), std::max(1.0, RoundHalfEven(step.Step)), 1,
                         maxLines);
    // Thousandths are whole numbers, so the multiples are exact before the division by 1000. Step
    // 0.25 between 10.1 and 10.8 counts by 250 from 10100 to 10800 and gives 10.25, 10.5 and
    // 10.75.
    std::int64_t s = Round64(step.Step * 1000);
    // The step 0.0001 rounds to 0 thousandths here, and Multiples would return no lines for a step
    // of 0.
    if (s == 0) s = 1;
    return Multiples(static_cast<double>(Round64(priceMin * 1000)), static_cast<double>(Round64(priceMax * 1000)),
                     static_cast<double>(s), 1000, maxLines);
}

int DateLabelStep(double spanDays, std::string_view period) {
    // Rounding first leaves no gap between the ranges below, such as between 400 and 401. A span
    // of 0 or less keeps the step of 5.
    const std::int64_t span = SafeRound(spanDays, -kWalkLimit, kWalkLimit, 0);
    int step = 5;
    if (span >= 1 && span <= 400)
        step = 1;
    else if (span >= 401 && span <= 680)
        step = 2;
    else if (span >= 681 && span <= 1200)
        step = 3;
    // The later tests override the earlier ones, so their order decides: the period names in the
    // last test win over any span.
    if (span > 3000 && period != "MONTHS") step = 24;
    if (span > 1000 && period == "MONTHS") step = 12;
    if (period == "YEARS" || period == "QUATERS") step = 12;
    return step;
}

int PeriodLabelTop(int volumeBottom, int plotHeight, int lineWidth) {
    if (lineWidth == 3) return volumeBottom + 3;
    int up = 0;
    if (plotHeight > 1000)
        up = 8;
    else if (plotHeight > 700)
        up = 6;
    else if (plotHeight > 500)
        up = 3;
    else if (plotHeight > 300)
        up = 1;
    // One percent below the volume pane, less a lift that grows with the plot: a bottom of 600 in
    // a plot 800 high gives 606 - 6 = 600.
    return static_cast<int>(SafeRound(volumeBottom * 1.01)) - up;
}

int DayLabelTop(int volumeBottom, int plotHeight) {
    int up = 4;
    if (plotHeight <= 300)
        up = 0;
    else if (plotHeight <= 500)
        up = 1;
    else if (plotHeight <= 900)
        up = 3;
    return static_cast<int>(SafeRound(volumeBottom * 1.01)) - up;
}

std::string PeriodMarkText(int year, int month, int step) {
    // Slots 0 and 1 are never read: January and months outside 1 to 12 return the year first.
    static constexpr std::array<const char*, 13> kMonths{"",    "",    "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month == 1 || step > 6 || month < 1 || month > 12) return IntToStr(year);
    return kMonths[static_cast<std::size_t>(month)];
}

std::string DayMonthText(TDateTime date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", d, m);
    return text;
}

std::string YearMonthDayText(TDateTime date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
    return text;
}

std::string GridLabelText(double price, bool fractional, ScaleLabelForm form) {
    // Compact comes first, so it applies to fractional steps as well; the thousands separators are
    // for whole prices in the Full form.
    if (form == ScaleLabelForm::Compact) return CompactText(price);
    if (fractional) return FloatToStr(price);
    const std::string whole = FormatNumber("%.0f", price);
    return form == ScaleLabelForm::Full ? FormatThousands(whole) : whole;
}

std::string LastPriceText(double price, bool isClose, ScaleLabelForm form) {
    // Without isClose the sign stays in, so a negative price falls through to the form for the
    // smallest values: in Full, -250 gets four decimals.
    const double size = isClose ? std::fabs(price) : price;
    if (form == ScaleLabelForm::Compact) return CompactText(price);
    if (form == ScaleLabelForm::Plain) {
        if (size >= 100) return FormatNumber("%.0f", price);
        if (size >= 10) return FormatNumber("%.1f", price);
        return FormatNumber("%.2f", price);
    }
    if (size > 10000) return FormatNumber("%.0f", price);
    if (size >= 10) return FormatNumber("%f", price);
    return FormatNumber("%.4f", price);
}

bool MostlyFlat(std::int32_t flatBars, std::int32_t visibleBars) {
    // Multiplied in 64 bits so that large counts cannot overflow. Exactly 80 of 100 is not enough,
    // 81 is.
    return visibleBars > 0 && std::int64_t{flatBars} * 100 > std::int64_t{visibleBars} * 80;
}

void ComputeImpulseCodes(std::span<const double> closes, std::int32_t count, std::int32_t firstVisible,
                         std::span<std::uint8_t> codes) {
    // The shortest of the three lengths bounds the walk; empty spans give -1 and return below.
    // Codes past this bar are left as they were.
    const std::int32_t last = std::min<std::int64_t>({count, static_cast<std::int64_t>(closes.size()) - 1,
                                                      static_cast<std::int64_t>(codes.size()) - 1});
    if (last < 1) return;
    codes[1] = 0;
    const std::size_t start = (firstVisible >= 1 && firstVisible <= last) ? static_cast<std::size_t>(firstVisible) : 0;
    // Equal starting values make the MACD begin at 0. Bars before firstVisible are coded too, with
    // averages that start from its later close.
    double ema13 = closes[start], ema12 = closes[start], ema26 = closes[start];
    double signal = 0, histogram = 0;
    for (std::int32_t i = 2; i <= last; ++i) {
        const double close = closes[static_cast<std::size_t>(i)];
        const double previousEma13 = ema13, previousHistogram = histogram;
        // An average over n bars moves by 2 / (n + 1) of the gap, so 2 / 14 is written as 1 / 7.
        // From 100, a close of 107 lifts this one to 101.
        ema13 += (close - ema13) / 7;
        ema12 += (close - ema12) * 2 / 13;
        ema26 += (close - ema26) * 2 / 27;
        const double macd = ema12 - ema26;
        signal += (macd - signal) * 0.2;
        histogram = macd - signal;
        std::uint8_t code = 0;
        // Both must move the same way since the previous bar; if they disagree or one stands
        // still, the code stays 0.
        if (ema13 > previousEma13 && histogram > previousHistogram)
            code = 1;
        else if (ema13 < previousEma13 && histogram < previousHistogram)
            code = 2;
        codes[static_cast<std::size_t>(i)] = code;
    }
}

std::string SiteStampLabel(const SecurityRecord& security) {
    std::string text = PlatformIni.SiteStampText + " | ";
    const std::uint8_t group = security.Group;
    const std::int32_t number = security.Number;
    if (group == 3 || group == 9)
        text += security.Symbol.str();
    else if (group == 2 || group == 4 || group == 5 || group == 6)
        text += security.Name.str() + " | " + IntToStr(number);
    else
        text += security.Name.str();
    return text;
}

int SiteStampTop(int plotHeight, int fontSize) {
    // A larger font starts higher above the pane's bottom: a plot of 500 has its bottom at 400,
    // and size 12 puts the text at 372.
    const int paneBottom = static_cast<int>(SafeRound(plotHeight * 0.8));
    if (fontSize >= 14) return paneBottom - 34;
    if (fontSize >= 12) return paneBottom - 28;
    return paneBottom - 24;
}

}  // namespace kvt
