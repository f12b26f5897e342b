/*
 * Prepares a chart opened from the scanner and fills in indicator periods that were left unset.
 * ApplyScannerPresets settles the period and a base date range, then walks one ordered table:
 * PresetRowMatches tests a row against the scan's event code or one of its filters, and the
 * function of a matching row writes into the chart settings. Rows add to each other, and where two
 * set the same field the later one wins, so table order is part of the result. Parameter defaults
 * are a separate step that does not use this table.
 */
#include "chart/chart_presets.h"

#include <limits>
#include <variant>

#include "engine/chart_indicators.h"

namespace kvt {
namespace {

using Set = ChartSettings;
using Ctx = PresetContext;

// Date ranges and one pair of averages depend on this coarse class rather than on the exact period
// name.
enum class PeriodClass { Days, Weeks, Long };

// "MONTHS", "YEARS" and "QUATERS" share their ranges; anything else counts as days.
PeriodClass ClassOf(const std::string& period) {
    // Names are compared exactly, in upper case; an empty or lower-case name ends up as Days.
    if (period == "WEEKS") return PeriodClass::Weeks;
    if (period == "MONTHS" || period == "YEARS" || period == "QUATERS") return PeriodClass::Long;
    return PeriodClass::Days;
}

// The days before now that a chart shows, by period class.
double DaysBack(const std::string& period, double days, double weeks, double longer) {
    // With the values 60, 180 and 365, "WEEKS" gives 180, "YEARS" gives 365 and "DAYS" gives 60.
    switch (ClassOf(period)) {
        case PeriodClass::Weeks: return weeks;
        case PeriodClass::Long: return longer;
        case PeriodClass::Days: break;
    }
    return days;
}

// Each code becomes a range that starts and ends on itself. Codes({95, 195}) therefore means just
// those two codes, while a row written with {63, 65} as a range also takes 64.
std::vector<CodeRange> Codes(std::initializer_list<std::int32_t> codes) {
    std::vector<CodeRange> out;
    for (const std::int32_t c : codes) out.push_back({c, c});
    return out;
}

// Like the helpers after it, this switches an indicator on and sets its period in one go and
// leaves the other indicators alone, which is what lets several rows work on one chart.
void Ma1(Set& c, std::int32_t days) {
    c.ChartIndicators.Ma1 = 1;
    c.ChartIndicators.Ma1Days = days;
}
void Ma12(Set& c, std::int32_t first, std::int32_t second) {
    // A first average set by an earlier row is replaced here. The reverse does not hold: a later
    // row that calls only Ma1 leaves Ma2 switched on.
    Ma1(c, first);
    c.ChartIndicators.Ma2 = 1;
    c.ChartIndicators.Ma2Days = second;
}
void Ema1(Set& c, std::int32_t days) {
    // These fields are separate from those of Ma1 and Ma2, so a row of one kind does not undo a
    // row of the other.
    c.ChartIndicators.Ema1 = 1;
    c.ChartIndicators.Ema1Days = days;
}
void Ema12(Set& c, std::int32_t first, std::int32_t second) {
    Ema1(c, first);
    c.ChartIndicators.Ema2 = 1;
    c.ChartIndicators.Ema2Days = second;
}
void Rsi(Set& c, std::int32_t days) {
    c.ChartIndicators.Rsi = 1;
    c.ChartIndicators.RsiDays = days;
}
// Days and deviation vary independently between the rows: filter mode 1 is 10 x 1.0, mode 10 is 10
// x 2.0, mode 2 is 20 x 2.0 and mode 20 is 20 x 1.0.
void Bol(Set& c, std::int32_t days, double deviation) {
    c.ChartIndicators.Bol = 1;
    c.ChartIndicators.BolDays = days;
    c.ChartIndicators.BolDevi = deviation;
}
void Cci(Set& c, std::int32_t days) {
    c.ChartIndicators.Cci = 1;
    c.ChartIndicators.CciDays = days;
}
// Used by both the event-code row and the filter row, so the two ways in give the same three
// periods.
void Ichimoku(Set& c) {
    c.ChartIndicators.Ichimoku = 1;
    c.ChartIndicators.IchimokuP1 = 9;
    c.ChartIndicators.IchimokuP2 = 26;
    c.ChartIndicators.IchimokuP3 = 52;
}
void Force(Set& c, std::int32_t days) {
    c.ChartIndicators.Force = 1;
    c.ChartIndicators.ForceDays = days;
    // The rows that use this type describe it as the histogram form.
    c.ChartIndicators.ForceType = 2;
}
// "Without the histogram": the histogram switch is left as the chart had it.
void Macd(Set& c, std::int32_t shortDays, std::int32_t longDays, std::int32_t signalDays, bool histogram) {
    c.ChartIndicators.Macd = 1;
    // Event code 222 together with MacdMode 1 shows the effect: the code row sets 12/26/9 and
    // turns the histogram on, then the filter row changes the periods to 8/17/9 and the histogram
    // stays on.
    if (histogram) c.ChartIndicators.MacdHis = 1;
    c.ChartIndicators.MacdShortDays = shortDays;
    c.ChartIndicators.MacdLongDays = longDays;
    c.ChartIndicators.MacdMaDays = signalDays;
}
void Dmi(Set& c) {
    c.ChartIndicators.Dmi = 1;
    c.ChartIndicators.DmiDays = 14;
}
void SlowStoch(Set& c, std::int32_t days) {
    c.ChartIndicators.StocS = 1;
    c.ChartIndicators.StocDays = days;
    // The second period is 3 in both variants; only the first one changes, 5 or 14.
    c.ChartIndicators.StocDDays = 3;
}

// The effect is a plain function pointer, so a row's lambda cannot capture anything. Whatever it
// needs from the scan or the clock has to come through PresetContext.
ChartPresetRow CodeRow(std::vector<CodeRange> codes, const char* effect, void (*apply)(Set&, const Ctx&)) {
    return {PresetTrigger::EventCode, std::move(codes), 0, effect, apply};
}
// The code list stays empty because these rows are matched by a filter. A value of 0 accepts any
// filter that is set and passes its number on; another value must be equal.
ChartPresetRow FilterRow(PresetTrigger trigger, std::int32_t value, const char* effect,
                         void (*apply)(Set&, const Ctx&)) {
    return {trigger, {}, value, effect, apply};
}

// Moving a row can change charts. Event code 52 with BollingerMode 1 first gets 20 x 2.0 and ends
// at 10 x 1.0, because the filter row comes later. Code 88 stands after the filter rows, so there
// the code's own bands win.
std::vector<ChartPresetRow> BuildTable() {
    // Makes the candles row open-ended from 301 up. It overlaps the specific rows above 300 on
    // purpose of matching: code 22310 gets both Ma1 10 and candles, and 1301 gets candles and buy
    // signals.
    constexpr std::int32_t kMaxCode = std::numeric_limits<std::int32_t>::max();
    using T = PresetTrigger;
    return {
        CodeRow(Codes({96}), "Ma1 20", [](Set& c, const Ctx&) { Ma1(c, 20); }),
        CodeRow(Codes({223}), "Ma1 5", [](Set& c, const Ctx&) { Ma1(c, 5); }),
        CodeRow(Codes({22310}), "Ma1 10", [](Set& c, const Ctx&) { Ma1(c, 10); }),
        CodeRow(Codes({224}), "Ma1 13", [](Set& c, const Ctx&) { Ma1(c, 13); }),
        CodeRow(Codes({22410}), "Ma1 20", [](Set& c, const Ctx&) { Ma1(c, 20); }),
        CodeRow(Codes({225}), "Ma1 26", [](Set& c, const Ctx&) { Ma1(c, 26); }),
        CodeRow(Codes({22510}), "Ma1 40", [](Set& c, const Ctx&) { Ma1(c, 40); }),
        CodeRow(Codes({226}), "Ma1 50", [](Set& c, const Ctx&) { Ma1(c, 50); }),
        CodeRow(Codes({227}), "Ma1 200", [](Set& c, const Ctx&) { Ma1(c, 200); }),
        CodeRow(Codes({22710}), "Ma1 100", [](Set& c, const Ctx&) { Ma1(c, 100); }),
        CodeRow(Codes({243}), "Ma1 5, Ma2 13", [](Set& c, const Ctx&) { Ma12(c, 5, 13); }),
        CodeRow(Codes({244}), "Ma1 13, Ma2 26", [](Set& c, const Ctx&) { Ma12(c, 13, 26); }),
        CodeRow(Codes({245}), "Ma1 10, Ma2 20", [](Set& c, const Ctx&) { Ma12(c, 10, 20); }),
        CodeRow(Codes({246}), "Ma1 20, Ma2 40", [](Set& c, const Ctx&) { Ma12(c, 20, 40); }),
        CodeRow(Codes({247}), "Ma1 50, Ma2 100", [](Set& c, const Ctx&) { Ma12(c, 50, 100); }),
        CodeRow(Codes({248}), "Ma1 100, Ma2 200", [](Set& c, const Ctx&) { Ma12(c, 100, 200); }),
        CodeRow(Codes({215}), "Ema1 5, Ema2 13", [](Set& c, const Ctx&) { Ema12(c, 5, 13); }),
        CodeRow(Codes({216}), "Ema1 13, Ema2 26", [](Set& c, const Ctx&) { Ema12(c, 13, 26); }),
        CodeRow(Codes({217}), "Ema1 10, Ema2 20", [](Set& c, const Ctx&) { Ema12(c, 10, 20); }),
        CodeRow(Codes({218}), "Ema1 20, Ema2 40", [](Set& c, const Ctx&) { Ema12(c, 20, 40); }),
        CodeRow(Codes({95, 195}), "Alligator, sequences and trend",
                [](Set& c, const Ctx&) {
                    c.ChartIndicators.Alligator = 1;
                    c.ChartIndicators.REZEF = 1;
                    c.ChartIndicators.TREND = 1;
                }),
        CodeRow(Codes({83, 183}), "sequences on, trend off",
                [](Set& c, const Ctx&) {
                    c.ChartIndicators.REZEF = 1;
                    // Cleared explicitly because the chart may arrive with the trend on; without
                    // this line the earlier value would remain.
                    c.ChartIndicators.TREND = 0;
                }),
        CodeRow(Codes({50}), "Alligator", [](Set& c, const Ctx&) { c.ChartIndicators.Alligator = 1; }),
        CodeRow({{63, 65}, {163, 165}}, "Ichimoku 9, 26, 52", [](Set& c, const Ctx&) { Ichimoku(c); }),
        CodeRow(Codes({66, 67, 68, 70, 75, 77, 166, 167, 168, 170, 175, 177}), "Cci 5",
                [](Set& c, const Ctx&) { Cci(c, 5); }),
        CodeRow(Codes({74, 174}), "Psar 0.02, 0.2",
                [](Set& c, const Ctx&) {
                    c.ChartIndicators.Psar = 1;
                    c.ChartIndicators.PsarInc = 0.02;
                    c.ChartIndicators.PsarMax = 0.2;
                }),
        CodeRow(Codes({99}), "Ma1 4, average bands 3, a short range",
                [](Set& c, const Ctx& x) {
                    Ma1(c, 4);
                    c.ChartIndicators.MaBands = 1;
                    c.ChartIndicators.MaBandsDays = 3;
                    // Narrows the base range set before the rows run: 60 days instead of 180 on a
                    // daily chart, 180 instead of 1095 on a weekly one and 365 instead of 1825 on
                    // longer periods.
                    c.FromDate = x.now - DaysBack(x.period, 60, 180, 365);
                }),
        CodeRow({{228, 233}, {252, 253}}, "Rsi 13", [](Set& c, const Ctx&) { Rsi(c, 13); }),
        FilterRow(T::RsiPeriod, 0, "Rsi of the filter's period", [](Set& c, const Ctx& x) { Rsi(c, x.filterValue); }),
        FilterRow(T::SrsiPeriod, 0, "smoothed Rsi of the filter's period",
                  [](Set& c, const Ctx& x) {
                      c.ChartIndicators.RsiS = 1;
                      // The plain Rsi uses the same period field, so when both filters are set
                      // this later row decides the value for both.
                      c.ChartIndicators.RsiDays = x.filterValue;
                  }),
        CodeRow(Codes({52, 87, 98, 152, 187, 198, 203, 239, 240}), "Bol 20 x 2.0",
                [](Set& c, const Ctx&) { Bol(c, 20, 2.0); }),
        CodeRow(Codes({53, 97, 153, 189, 190, 197}), "Bol 10 x 1.0", [](Set& c, const Ctx&) { Bol(c, 10, 1.0); }),
        FilterRow(T::BollingerMode, 1, "Bol 10 x 1.0", [](Set& c, const Ctx&) { Bol(c, 10, 1.0); }),
        FilterRow(T::BollingerMode, 10, "Bol 10 x 2.0", [](Set& c, const Ctx&) { Bol(c, 10, 2.0); }),
        FilterRow(T::BollingerMode, 2, "Bol 20 x 2.0", [](Set& c, const Ctx&) { Bol(c, 20, 2.0); }),
        FilterRow(T::BollingerMode, 20, "Bol 20 x 1.0", [](Set& c, const Ctx&) { Bol(c, 20, 1.0); }),
        CodeRow(Codes({88, 188}), "Bol 10 x 1.0", [](Set& c, const Ctx&) { Bol(c, 10, 1.0); }),
        CodeRow(Codes({84, 184}), "Ema1 20", [](Set& c, const Ctx&) { Ema1(c, 20); }),
        CodeRow(Codes({85, 185}), "Ema1 50", [](Set& c, const Ctx&) { Ema1(c, 50); }),
        CodeRow(Codes({86, 186}), "Vwap", [](Set& c, const Ctx&) { c.ChartIndicators.Vwap = 1; }),
        CodeRow(Codes({1111, 1211}), "Bol 10 x 1.0", [](Set& c, const Ctx&) { Bol(c, 10, 1.0); }),
        CodeRow(Codes({1115, 1215}), "Rsi 5", [](Set& c, const Ctx&) { Rsi(c, 5); }),
        CodeRow(Codes({1101, 1102, 1201, 1202}), "sequences and trend",
                [](Set& c, const Ctx&) {
                    c.ChartIndicators.REZEF = 1;
                    c.ChartIndicators.TREND = 1;
                }),
        CodeRow(Codes({242}), "Force 5, histogram", [](Set& c, const Ctx&) { Force(c, 5); }),
        CodeRow(Codes({254}), "Force 13, histogram", [](Set& c, const Ctx&) { Force(c, 13); }),
        FilterRow(T::ForcePeriod, 0, "Force of the filter's period, histogram",
                  [](Set& c, const Ctx& x) { Force(c, x.filterValue); }),
        CodeRow(Codes({220, 221}), "Cci 14", [](Set& c, const Ctx&) { Cci(c, 14); }),
        CodeRow(Codes({234}), "Macd 8/17/9 with histogram", [](Set& c, const Ctx&) { Macd(c, 8, 17, 9, true); }),
        CodeRow(Codes({222}), "Macd 12/26/9 with histogram", [](Set& c, const Ctx&) { Macd(c, 12, 26, 9, true); }),
        FilterRow(T::MacdMode, 1, "Macd 8/17/9", [](Set& c, const Ctx&) { Macd(c, 8, 17, 9, false); }),
        FilterRow(T::MacdMode, 2, "Macd 12/26/9", [](Set& c, const Ctx&) { Macd(c, 12, 26, 9, false); }),
        CodeRow(Codes({241}), "Dmi 14", [](Set& c, const Ctx&) { Dmi(c); }),
        FilterRow(T::AdxDmiOn, 1, "Dmi 14", [](Set& c, const Ctx&) { Dmi(c); }),
        FilterRow(T::MfiOn, 1, "Mfi 14",
                  [](Set& c, const Ctx&) {
                      c.ChartIndicators.Mfi = 1;
                      c.ChartIndicators.MfiDays = 14;
                  }),
        FilterRow(T::StochasticsMode, 1, "slow stochastic 5/3", [](Set& c, const Ctx&) { SlowStoch(c, 5); }),
        FilterRow(T::StochasticsMode, 2, "slow stochastic 14/3", [](Set& c, const Ctx&) { SlowStoch(c, 14); }),
        FilterRow(T::CciMode, 1, "Cci 5", [](Set& c, const Ctx&) { Cci(c, 5); }),
        FilterRow(T::CciMode, 2, "Cci 13", [](Set& c, const Ctx&) { Cci(c, 13); }),
        FilterRow(T::CciMode, 3, "Cci 26", [](Set& c, const Ctx&) { Cci(c, 26); }),
        FilterRow(T::IchimokuOn, 1, "Ichimoku 9, 26, 52", [](Set& c, const Ctx&) { Ichimoku(c); }),
        FilterRow(T::AtrPeriod, 0, "Atr of the filter's period",
                  [](Set& c, const Ctx& x) {
                      c.ChartIndicators.Atr = 1;
                      c.ChartIndicators.AtrDays = x.filterValue;
                  }),
        CodeRow({{235, 238}}, "slow stochastic 5/3", [](Set& c, const Ctx&) { SlowStoch(c, 5); }),
        CodeRow({{248, 251}}, "slow stochastic 14/3", [](Set& c, const Ctx&) { SlowStoch(c, 14); }),
        CodeRow({{1, 25}, {101, 125}}, "candlestick patterns on candles",
                [](Set& c, const Ctx& x) {
                    c.ChartIndicators.JCS = 1;
                    c.GraphKind = "CANDLES";
                    // Weekly charts get the same 180 days as daily ones here, about 25 weekly
                    // bars, far fewer than the base range of 1095 days would hold.
                    c.FromDate = x.now - DaysBack(x.period, 180, 180, 1825);
                }),
        CodeRow({{301, kMaxCode}}, "candles",
                [](Set& c, const Ctx& x) {
                    c.GraphKind = "CANDLES";
                    // Only the weekly range differs from the base, 730 days instead of 1095; the
                    // other two repeat it.
                    c.FromDate = x.now - DaysBack(x.period, 180, 730, 1825);
                }),
        CodeRow(Codes({80, 81, 180, 181}), "Ma1 10", [](Set& c, const Ctx&) { Ma1(c, 10); }),
        CodeRow(Codes({75, 175}), "two averages by the period",
                [](Set& c, const Ctx& x) {
                    // Codes 75 and 175 also match the Cci 5 row further up, so the chart gets
                    // both. The averages shorten as the bars grow longer: 20 and 40 for days, 10
                    // and 20 for weeks, 5 and 13 beyond.
                    switch (ClassOf(x.period)) {
                        case PeriodClass::Days: Ma12(c, 20, 40); break;
                        case PeriodClass::Weeks: Ma12(c, 10, 20); break;
                        case PeriodClass::Long: Ma12(c, 5, 13); break;
                    }
                }),
        CodeRow(Codes({71, 171}), "Ma1 10, Ma2 40", [](Set& c, const Ctx&) { Ma12(c, 10, 40); }),
        CodeRow(Codes({77, 177}), "Ma1 20", [](Set& c, const Ctx&) { Ma1(c, 20); }),
        CodeRow(Codes({78, 178}), "Rsi 13, Macd 8/17/9",
                [](Set& c, const Ctx&) {
                    Rsi(c, 13);
                    Macd(c, 8, 17, 9, false);
                }),
        FilterRow(T::SequencesOn, 1, "sequences", [](Set& c, const Ctx&) { c.ChartIndicators.REZEF = 1; }),
        CodeRow({{1301, 1305}}, "buy signals", [](Set& c, const Ctx&) { c.ChartIndicators.BUYSIGNALS = 1; }),
        CodeRow({{1311, 1315}}, "sell signals", [](Set& c, const Ctx&) { c.ChartIndicators.SELLSIGNALS = 1; }),
    };
}

// Reads the scan field that belongs to a trigger. 0 stands for a filter that is not set, and
// PresetRowMatches relies on that.
std::int32_t FilterOf(PresetTrigger trigger, const ScannerChartPresetsRecord& s) {
    switch (trigger) {
        case PresetTrigger::RsiPeriod: return s.RsiPeriod;
        case PresetTrigger::SrsiPeriod: return s.SrsiPeriod;
        case PresetTrigger::BollingerMode: return s.BollingerMode;
        case PresetTrigger::ForcePeriod: return s.ForcePeriod;
        case PresetTrigger::MacdMode: return s.MacdMode;
        case PresetTrigger::AdxDmiOn: return s.AdxDmiOn;
        case PresetTrigger::MfiOn: return s.MfiOn;
        case PresetTrigger::StochasticsMode: return s.StochasticsMode;
        case PresetTrigger::CciMode: return s.CciMode;
        case PresetTrigger::SequencesOn: return s.SequencesOn;
        case PresetTrigger::AtrPeriod: return s.AtrPeriod;
        case PresetTrigger::IchimokuOn: return s.IchimokuOn;
        // Event codes are matched by range and have no filter value, so they fall to the 0 below.
        // With no default label, a compiler that checks enum switches can point out a new trigger
        // without a case.
        case PresetTrigger::EventCode: break;
    }
    return 0;
}

}  // namespace

const std::vector<ChartPresetRow>& ChartPresetTable() {
    // Built on the first call and then shared, so the rows and their order stay the same for the
    // whole run.
    static const std::vector<ChartPresetRow> table = BuildTable();
    return table;
}

bool PresetRowMatches(const ChartPresetRow& row, const ScannerChartPresetsRecord& scan, std::int32_t& filterValue) {
    // Reset before any test, since the caller passes the same variable for each row; an event-code
    // row then sees 0 and not the number of an earlier filter.
    filterValue = 0;
    if (row.trigger == PresetTrigger::EventCode) {
        // Both ends belong to the range and one matching range is enough: {163, 165} accepts 163,
        // 164 and 165.
        for (const CodeRange& r : row.codes)
            if (scan.EventCode >= r.from && scan.EventCode <= r.to) return true;
        return false;
    }
    const std::int32_t value = FilterOf(row.trigger, scan);
    // BollingerMode 10 fails the row for 1 and passes the row for 10. AtrPeriod 21 passes its row,
    // whose own value is 0, and 21 is handed on as the period.
    if (value == 0 || (row.filterValue != 0 && value != row.filterValue)) return false;
    filterValue = value;
    return true;
}

bool ScannerPresetsApply(std::uint8_t chartFromScanner, const std::string& chartTemplateName) {
    // A chart that names a template gets no presets, even when it comes from the scanner.
    return chartFromScanner == 1 && chartTemplateName.empty();
}

void ApplyScannerPresets(const ScannerChartPresetsRecord& scan, bool intradayChart, std::int32_t intradayMinutes,
                         TDateTime now, ChartSettings& chart) {
    // This has to come first, because the period name settled here selects the date ranges below
    // and inside the rows. A scan without a period keeps the chart's own.
    if (!scan.Period.empty()) chart.PeriodName = scan.Period;
    PresetContext context;
    // The fallback is only for choosing ranges; an empty PeriodName in the chart itself stays
    // empty.
    context.period = chart.PeriodName.empty() ? std::string("DAYS") : chart.PeriodName;
    context.now = now;
    // The base range is set before the loop so that a row can replace it. A weekly scan with event
    // code 5 starts at 1095 days back and ends at 180.
    chart.FromDate = now - DaysBack(context.period, 180, 1095, 1825);
    for (const ChartPresetRow& row : ChartPresetTable()) {
        // Matching also fills context.filterValue, so the test must directly precede the row's
        // apply. The loop does not stop at a match, since several rows may contribute.
        if (!PresetRowMatches(row, scan, context.filterValue)) continue;
        row.apply(chart, context);
    }
    if (intradayChart) {
        // The limits are tested from the largest down: 5-minute bars show 3 days, 15-minute bars
        // 7, 60-minute bars 10 and 480-minute bars 20.
        double days = 3;
        if (intradayMinutes >= 480)
            days = 20;
        else if (intradayMinutes >= 60)
            days = 10;
        else if (intradayMinutes >= 15)
            days = 7;
        // Placed after the rows, so on an intraday chart this range replaces whatever they chose;
        // their indicators and graph kind remain.
        chart.FromDate = now - days;
    }
}

// Lists the periods with the smallest value each may keep. A field added here is covered by
// ApplyParameterDefaults without further code.
const std::vector<ParameterDefault>& ParameterDefaultTable() {
    using I = ChartIndicatorSet;
    // The value is the default of the chart indicator row that holds the field.
    const auto Default = [](const char* name, std::int32_t I::*field, std::int32_t below) {
        // Taking the value from the indicator's own row keeps one source for each default; the
        // cast drops any fraction.
        return ParameterDefault{name, field, static_cast<std::int32_t>(DefaultOf(field)), below};
    };
    static const std::vector<ParameterDefault> table = {
        Default("DmiDays", &I::DmiDays, 3),
        Default("ForceDays", &I::ForceDays, 1),
        Default("VaDays", &I::VaDays, 1),
        Default("MfiDays", &I::MfiDays, 1),
        Default("CmfDays", &I::CmfDays, 1),
        Default("WrDays", &I::WrDays, 1),
        Default("AtrDays", &I::AtrDays, 1),
        Default("ObosDays", &I::ObosDays, 1),
        Default("AcdsDays", &I::AcdsDays, 1),
        Default("VolMaDays", &I::VolMaDays, 1),
        Default("UltimateT1", &I::UltimateT1, 1),
        Default("UltimateT2", &I::UltimateT2, 1),
        Default("UltimateT3", &I::UltimateT3, 1),
        Default("DetrendedMa", &I::DetrendedMa, 1),
        Default("AcP1", &I::AcP1, 1),
        Default("AcP2", &I::AcP2, 1),
        Default("AoP1", &I::AoP1, 1),
        Default("AoP2", &I::AoP2, 1),
        Default("SafeZoneDays", &I::SafeZoneDays, 1),
        Default("SafeZoneNumOfDnPn", &I::SafeZoneNumOfDnPn, 1),
        Default("ChandelierDays", &I::ChandelierDays, 1),
        Default("ChandelierNumOfAtr", &I::ChandelierNumOfAtr, 1),
        Default("MaAutoBandsEma", &I::MaAutoBandsEma, 1),
        Default("MaAutoBandsSpare", &I::MaAutoBandsSpare, 1),
        Default("MaAutoBandsPerc", &I::MaAutoBandsPerc, 1),
        Default("ArmsDays", &I::ArmsDays, 1),
    };
    return table;
}

// Changes the set in place and leaves usable values alone, so a second call has no further effect
// as long as the defaults themselves reach their minimum.
void ApplyParameterDefaults(ChartIndicatorSet& indicators) {
    for (const ParameterDefault& d : ParameterDefaultTable()) {
        // A reference into the caller's set, so the assignment below changes the set itself.
        // DmiDays of 2 is replaced while 3 is kept; for the other rows 1 is the smallest value
        // kept.
        std::int32_t& field = indicators.*(d.field);
        // A negative period read from a file means nothing either: it takes the default too.
        if (field < d.below) field = d.value;
    }
    // This default is another field, not a constant, so it cannot be a table row. RsiDays is
    // copied as it stands.
    if (indicators.RsiMaParam == 0) indicators.RsiMaParam = indicators.RsiDays;
}

// Both names must exist in the indicator table, because the lookup result is dereferenced
// directly.
void ApplyPushDefaults(TechToolsBlock& block) {
    // The periods of these rows are fields of the shared block itself.
    for (const char* name : {"ICHIMOKU", "ALLIGATOR"})
        for (const IndicatorParameter& p : FindChartIndicator(name)->Params) {
            // The parameter must hold a 32-bit integer field, or std::get throws. The cast to a
            // member of the block is meaningful only for fields the block itself contains, so an
            // indicator added to the list above must meet both conditions.
            const auto own = static_cast<std::int32_t TechToolsBlock::*>(
                std::get<std::int32_t ChartIndicatorSet::*>(p.Field));
            // Only 0 counts as unset here; unlike in ApplyParameterDefaults, a negative period is
            // left as it is.
            if (block.*own == 0) block.*own = static_cast<std::int32_t>(p.Default);
        }
}

}  // namespace kvt
