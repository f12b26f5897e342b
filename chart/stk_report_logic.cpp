/*
 * Turns a price series, a day-event record and a security's classification codes into the texts,
 * pictures and colours that a stock report shows. The price side clamps the bar count, runs the
 * indicator and swing helpers over the series and reduces their numbers to an up or down picture
 * or a formatted string. The classification side maps group, subtype and index codes to captions,
 * and most codes it does not know give an empty text instead of an error. No state of its own is
 * kept between calls, so the functions can be called in any order.
 */
#include "chart/stk_report_logic.h"

#include <algorithm>
#include <cmath>

#include "database/event_lookups.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "engine/series_indicators.h"
#include "engine/swing_trend.h"
#include "platform/sys/number_format.h"

namespace kvt {

// The result keeps the time of day of `now`, because only whole days are subtracted.
TDateTime ReportDateAt(TDateTime now) {
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(now, hour, minute, second, msec);
    const int weekday = DayOfWeek(now);
    TDateTime day = now;
    if (hour < 8) day = now - 1;
    if (weekday == 7) day = now - 1;
    // Must stay last, since it overrides the one-day step taken above. Sunday 07:30 first becomes
    // Saturday 07:30 and here Friday 07:30; from 08:00 on, Sunday stays Sunday.
    if (weekday == 1 && hour < 8) day = now - 2;
    return day;
}

// `period` indexes the minimum table directly, so it must be 0, 1 or 2. A series below the minimum
// returns the default status with Enough false, and no indicator is run on it.
ReportPeriodStatus ComputePeriodStatus(const PriceSeries& series, int period) {
    ReportPeriodStatus status;
    const std::int32_t n = std::clamp(series.Count, 0, kMaxSeriesBars);
    if (n < kReportMinimumBars[static_cast<std::size_t>(period)]) return status;
    status.Enough = true;

    // One swing analysis supplies three fields: the return value is the swing state, while trend
    // and strength come back through `swing`, whose TargetMode is set before the call.
    SwingTrendResult swing;
    swing.TargetMode = 0;
    status.SwingState = AnalyzeSwingTrend(series, n, swing);
    status.Trend = swing.TrendStructure;
    status.Strength = swing.BarStrength;

    const double last = GetLastClose(series);
    // Entry 0 is a filler, so that the index equals the report's row number 1 to 5.
    constexpr std::array<std::uint8_t, 6> kLengths = {0, 5, 13, 26, 50, 200};
    for (std::size_t row = 1; row <= 5; ++row) {
        // Monthly charts have no 200-bar row; an average needs more bars than its length.
        if (period == 0 && row == 5) continue;
        // The comparison is strict: with exactly 200 daily bars row 5 stays unfilled, and bar 201
        // fills it. A monthly series of 26 bars likewise fills rows 1 and 2 but not the 26-bar
        // row.
        if (n <= kLengths[row]) continue;
        const double average = CalcSMA(series, n, kLengths[row]);
        // Set apart from the picture, because a close equal to the average also gives None; this
        // flag tells that case from a row that was never computed.
        status.MaFilled[row] = true;
        status.MaPicture[row] = last > average ? ReportPicture::Up : last < average ? ReportPicture::Down
                                                                                     : ReportPicture::None;
    }
    // The oscillators need no length test of their own: even the smallest minimum, 26 bars,
    // exceeds the longest length passed below, 17.
    status.Rsi = FormatFixed(CalcRSI(series, n, 13), 2);
    MacdResult macd;
    CalcMACD(series, n, 8, 17, 9, macd);
    status.Macd = macd.Macd > macd.Signal ? ReportPicture::Up
                  : macd.Macd < macd.Signal ? ReportPicture::Down
                                            : ReportPicture::None;
    // CalcDMI also hands back two ADX values, but the picture depends only on which of the two
    // directional lines is higher.
    std::uint8_t adx = 0, prevAdx = 0;
    DmiResult dmi;
    CalcDMI(series, n, 14, adx, prevAdx, dmi);
    status.Dmi = dmi.PlusDI > dmi.MinusDI ? ReportPicture::Up
                 : dmi.PlusDI < dmi.MinusDI ? ReportPicture::Down
                                            : ReportPicture::None;
    status.Stochastic = FormatFixed(CalcStochasticK(series, n, 5), 2);
    status.Roc = FormatFixed(CalcMomentum(series, 14), 2);
    return status;
}

// Any strength other than 3 or 2 reads as weak, including 0, so a state of 1 or 2 never gives an
// empty text.
std::string SequenceText(std::uint8_t state, std::int32_t strength) {
    if (state == 1) return strength == 3 ? "עולה חזק" : strength == 2 ? "עולה בינוני" : "עולה חלש";
    if (state == 2) return strength == 3 ? "יורד חזק" : strength == 2 ? "יורד בינוני" : "יורד חלש";
    return "";
}

// The starting points are calendar dates, not bar counts: each is looked up as a bar and then
// turned into a span back from the last bar.
ReportReturns ComputeReturns(const PriceSeries& days, TDateTime now) {
    ReportReturns r;
    const std::int32_t n = std::clamp(days.Count, 0, kMaxSeriesBars);
    const auto change = [&](std::int32_t span) { return FormatFixed(GetChangePercent(days, span), 2) + "%"; };
    const auto volume = [&](std::int32_t span) {
        return FormatThousands(IntToStr(SafeRound(GetAverageVolume(days, span))));
    };
    int year = 0, month = 0, day = 0;
    DecodeDate(now, year, month, day);
    std::int32_t b = FindBarByDate(days, EncodeDate(year, 1, 1));
    // n - b + 1 counts bars b to n with both ends included: with n = 250 and b = 101 the span is
    // 150.
    r.StartYear = change(n - b + 1);
    r.StartYearVol = volume(n - b + 1);
    b = FindBarByDate(days, now - 7);
    r.LastWeek = change(n - b);
    r.LastWeekVol = volume(n - b + 1);
    b = FindBarByDate(days, now - 30);
    r.LastMonth = change(n - b + 1);
    r.LastMonthVol = volume(n - b + 1);
    b = FindBarByDate(days, now - 365);
    r.LastYear = change(n - b + 1);
    r.LastYearVol = volume(n - b + 1);
    return r;
}

std::vector<ReportEventRow> ReportEventRows(const DayEventRecord& record) {
    std::vector<ReportEventRow> rows;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::int32_t code = record.EventCodes[i];
        // An empty slot is skipped, not taken as the end, so filled slots after a gap are still
        // listed.
        if (code == 0) continue;
        ReportEventRow row;
        // The same letter means different things in the two arrays: 'D' here is a downward event,
        // while in ChartLetters it is the daily chart. An unknown letter leaves the picture or
        // chart text empty, but the row is still added.
        switch (record.EventLetters[i]) {
            case 'B': case 'C': case 'U': row.Picture = ReportPicture::Up; break;
            case 'D': case 'K': case 'S': row.Picture = ReportPicture::Down; break;
            case 'N': row.Picture = ReportPicture::Neutral; break;
            default: break;
        }
        switch (record.ChartLetters[i]) {
            case 'D': row.Chart = "גרף יומי"; break;
            case 'W': row.Chart = "גרף שבועי"; break;
            case 'M': row.Chart = "גרף חודשי"; break;
            default: break;
        }
        row.Text = GetEventName(code);
        rows.push_back(std::move(row));
    }
    return rows;
}

int ReportPriceDecimals(double lastClose) { return lastClose >= 5 ? 2 : 4; }
// The decimals are passed in, not derived from `value`, so prices on both sides of 5 can share one
// precision.
std::string FormatReportPrice(double value, int decimals) { return FormatFixed(value, decimals); }

// ---- Data pages ----

TColor StrengthColor(std::int32_t value) {
    // The bounds are not symmetric: 75 is the first green value, 25 is still red, and 26 to 74 are
    // black.
    if (value > 74) return clGreen;
    if (value <= 25) return clRed;
    return clBlack;
}

int AreaPriceDecimals(double price) { return price >= 1000 ? 0 : price >= 10 ? 2 : 4; }

// `price` sets the decimals of both bounds as well as the highlight. The range includes its ends:
// trend 1 with 12 to 13.5 and a price of 13.5 shows "12.00 - 13.50" on lime. A price outside, or a
// trend other than 1 and 2, keeps the default white.
AreaLabel MakeAreaLabel(std::uint8_t trend, double low, double high, double price) {
    AreaLabel label;
    const int d = AreaPriceDecimals(price);
    const bool inside = low <= price && price <= high;
    if (trend == 1) {
        label.Text = FormatFixed(low, d) + " - " + FormatFixed(high, d) + " :קנייה";
        if (inside) label.Background = clLime;
    } else if (trend == 2) {
        // The falling case writes the high bound first, the reverse of the rising one.
        label.Text = FormatFixed(high, d) + " - " + FormatFixed(low, d) + " :מכירה";
        if (inside) label.Background = clRed;
    } else {
        label.Text = "חסר מגמה";
    }
    return label;
}

std::string BetaCaption(std::uint8_t group) {
    switch (group) {
        case 2: return "נתוני בטא מול מדד המניות הכללי";
        case 5: return "נתוני בטא מול מדד אגח כללי";
        case 3: case 9: return "S&P 500 נתוני בטא מול מדד";
        default: return "לא קיימים נתוני בטא לנייר זה";
    }
}

// The tests are separate ifs, so the last match wins: group 3, subtype 28 with index code 5 is
// first named as the Nasdaq index and then replaced by "S&P 500". Code 0 returns before the
// subtype is looked at.
std::string IndexMembershipText(std::int32_t indexCode, std::uint8_t group, std::uint8_t subtype) {
    std::string text;
    if (indexCode == 0) return text;
    if (indexCode == 25) text = "ת״א 35";
    if (indexCode == 30) text = "SME 60";
    if (indexCode == 1 || (group == 3 && subtype == 28)) text = "נאסד״ק 100";
    if (indexCode == 2 || (group == 3 && subtype == 29)) text = "דאו גונס";
    if (indexCode == 4) text = "S&P 400";
    if (indexCode == 5) text = "S&P 500";
    if (indexCode == 6) text = "S&P 600";
    // Code 100 is a Tel Aviv index for Tel Aviv securities (its linked index is a
    // Tel Aviv one) and the OTC list for shares abroad.
    if (indexCode == 100) text = group == 3 || group == 9 ? "OTC QX&QB" : "ת״א 126";
    return text;
}

std::string EtfSubtypeText(std::uint8_t subtype) {
    // The subtype is the position in this table, so entries must not be reordered or removed. It
    // covers 0 to 21; 0 and anything above 21 give an empty text.
    static const char* const kTexts[] = {
        "",                   "Etf-Short",       "Etf-Speciality",       "Etf-Sector",         "Etf-Leveraged",
        "Etf-World",          "Etf-Bonds",       "Etf-Commodities",      "Etf-Currencies",     "Etf-Broad Market",
        "Etf-Growth&Value",   "Etf-Industry",    "Etf-Real Estate",      "Etf-Emerging Markets",
        "Etf-Super Short x3", "Etf-Equity Indices", "Etf-Developed Markets", "Etf-Fixed Income",
        "Etf-Dividend Income", "Etf-Vix",        "Etf-Asset Allocation", "Etf-Equity Income"};
    return subtype < std::size(kTexts) ? kTexts[subtype] : "";
}

std::string GroupOneSectorText(std::uint8_t subtype) {
    switch (subtype) {
        case 1: case 2: return "מדדי מניות ת״א";
        case 3: return "מדדי אג״ח ת״א";
        case 4: case 5: case 6: case 7: return "מדדי חו״ל";
        case 8: return "מט״ח מול השקל";
        case 9: return "מט״ח מול הדולר";
        case 10: return "סחורות";
        case 12: return "מט״ח";
        default: return "";
    }
}

// Which code is looked up depends on the group: sectorCode for 2 and 5, subtype for 6, 1 and most
// of 9, foreignSectorCode for 3 and for 9 with subtype 0. That last case must be tested before the
// plain group 9 branch, which would otherwise label it "ETF". Only groups 3 and 9 can fill the
// second text.
std::array<std::string, 2> SectorTexts(std::uint8_t group, std::uint8_t subtype, std::int32_t sectorCode,
                                       std::int32_t foreignSectorCode) {
    std::array<std::string, 2> texts;
    if (group == 2 || group == 5) {
        texts[0] = GetTypeName(group, sectorCode);
    } else if (group == 6) {
        texts[0] = GetTypeName(6, subtype);
    } else if (group == 3 || (group == 9 && subtype == 0)) {
        const SectorNames names = GetSectorNames(foreignSectorCode);
        texts = {names.Sector, names.Industry};
    } else if (group == 9) {
        texts = {"ETF", EtfSubtypeText(subtype)};
    } else if (group == 1) {
        texts[0] = GroupOneSectorText(subtype);
    }
    return texts;
}

// Takes a numeric value, 0 to 6, whereas ForexExposureText takes a character, '0' or 'A' to 'F',
// for the same steps: 3 here and 'C' there both mean up to 50%.
std::string SharesExposureText(std::uint8_t value) {
    static const char* const kTexts[] = {"0 - ללא חשיפה", "1 - עד 10%",  "2 - עד 30%",    "3 - עד 50%",
                                         "4 - עד 120%",   "5 - עד 200%", "6 - ללא הגבלה"};
    return value < std::size(kTexts) ? kTexts[value] : "";
}

std::string ForexExposureText(char value) {
    switch (value) {
        case '0': return "0 - ללא חשיפה";
        case 'A': return "A - עד 10%";
        case 'B': return "B - עד 30%";
        case 'C': return "C - עד 50%";
        case 'D': return "D - עד 120%";
        case 'E': return "E - עד 200%";
        case 'F': return "F - ללא הגבלה";
        default: return "";
    }
}

// The frequency is the number of payments a year; values other than 1, 2 and 4 show nothing.
std::string CouponFrequencyText(std::int32_t frequency) {
    switch (frequency) {
        case 1: return "שנתי";
        case 2: return "חצי שנתי";
        case 4: return "רבעוני";
        default: return "";
    }
}

// The unit differs by group: thousands of shekels for 2 and 5, thousands of shares for 3 and 9.
std::string TurnoverHint(std::uint8_t group) {
    if (group == 2 || group == 5) return "המחזור באלפי שח";
    if (group == 3 || group == 9) return "המחזור באלפי יחידות של המניה";
    return "";
}

// Codes without a mapping pass through unchanged, so 5 stays 5 and the result alone does not show
// whether a link was found.
std::int32_t LinkedIndexNumber(std::int32_t indexCode) {
    switch (indexCode) {
        case 25: return 1334;
        case 30: return 401;
        case 100: return 1333;
        default: return indexCode;
    }
}

// A zero divisor gives "0" instead of a division by zero. With 1,234,567 and a divisor of 1000,
// the quotient 1234.567 is rounded to 1235 before the separators are added.
std::string ThousandsText(double value, double divisor) {
    return FormatThousands(IntToStr(SafeRound(divisor != 0 ? value / divisor : 0)));
}

// The paths are relative, so a base address has to be put in front. They are already
// percent-encoded ("profit%20margin"), and encoding them again would corrupt that query. The
// header's extern declaration gives this const array external linkage, so the header must stay
// included here.
const std::array<const char*, 12> kReportExplanationPaths = {
    "data-tag/divpayoutratio/?category=search&category_name=Search&query=dividend_ratio&method=api",
    "data-tag/marketcap/?category=search&category_name=Search&query=market",
    "data-tag/currentratio/?category=search&category_name=Search&query=current_ratio&method=api",
    "data-tag/pricetorevenue/?category=search&category_name=Search&query=price_sales&method=api",
    "data-tag/pricetoearnings/?category=search&category_name=Search&query=price_earnings&method=api",
    "data-tag/grossmargin/?category=search&category_name=Search&query=gross_margin&method=api",
    "data-tag/operatingmargin/?category=search&category_name=Search&query=margin",
    "data-tag/profitmargin/?category=search&category_name=Search&query=profit%20margin&method=api",
    "data-tag/basiceps/?category=search&category_name=Search&query=basic&method=api",
    "data-tag/cashdividendspershare/?category=search&category_name=Search&query=dividend&method=api",
    "data-tag/revenuegrowth/?category=search&category_name=Search&query=revenue_growth&method=api",
    "data-tag/revenueqoqgrowth/?category=search&category_name=Search&query=growth",
};

}  // namespace kvt
