#include "scanner/event_criteria.h"

#include "scanner/scan_rows.h"

namespace kvt {
namespace {

constexpr char kPeriodLetters[3] = {'D', 'W', 'M'};

char PeriodOfItem(int item) { return item >= 0 && item < 3 ? kPeriodLetters[item] : 0; }

void RunSignals(ScanContext& ctx, std::string_view list, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const auto table = SignalCriteria();
    for (std::size_t i = 0; i < table.size() && i < c.Signals.size(); ++i) {
        if (!c.Signals[i]) continue;
        const SignalCriterion& s = table[i];
        if (s.CodeFromPatternCombo) {
            const std::int32_t code = c.PatternCode;
            const char letter = code >= 1 && code <= 25 ? 'B' : code >= 101 && code <= 125 ? 'S' : 0;
            if (letter == 0) continue;
            for (const char* p = s.Periods; *p; ++p) Add_Event_Row(ctx, list, r, letter, *p, code);
            continue;
        }
        for (int k = 0; k < s.RangeCount; ++k) {
            const std::int32_t lowest = s.Ranges[k].Lowest;
            std::int32_t highest = s.Ranges[k].Highest;
            if (c.CandlesWithoutConfirmation && s.HighestWithoutConfirmation != 0) highest = s.HighestWithoutConfirmation;
            for (const char* p = s.Periods; *p; ++p) {
                if (s.Emitter == CriterionEmitter::Single)
                    Add_Event_Row(ctx, list, r, s.Letter, *p, lowest);
                else
                    Add_Range_Row(ctx, list, r, s.Letter, *p, lowest, highest);
            }
        }
    }
}

void RunBreakouts(ScanContext& ctx, std::string_view list, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const auto table = BreakoutCriteria();
    for (std::size_t i = 0; i < table.size() && i < c.Breakouts.size(); ++i) {
        const BreakoutSetting& s = c.Breakouts[i];
        if (!s.On) continue;
        const BreakoutCriterion& b = table[i];
        const char period = PeriodOfItem(s.Period);
        const int param = b.ParamCombo ? s.Param : 0;
        if (period == 0 || param < 0 || param >= b.Params || s.Event < 0 || s.Event >= b.Events) continue;
        Add_Event_Row(ctx, list, r, b.Letters[s.Event], period, b.Codes[param][s.Event]);
    }
}

void RunCandlesAndBands(ScanContext& ctx, std::string_view list, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const bool periods[3] = {c.CandleDaily, c.CandleWeekly, c.CandleMonthly};
    const std::uint8_t first = r.Event->CandleStates[0], second = r.Event->CandleStates[1];
    const int states[3] = {first & 0x0F, first >> 4, second & 0x0F};
    for (int k = 0; k < 3; ++k) {
        if (!periods[k]) continue;
        const char p = kPeriodLetters[k];
        const int state = states[k];
        const bool green = (state & 8) != 0;
        const int position = state & 6;  // 2 above the upper band, 4 below the lower band
        const bool longShadow = (state & 1) != 0;
        const int bands = r.Event->BollingerStates[k];  // the first parameter set
        if (c.GreenCandle && c.AboveBands && green && position == 2) Add_Event_Row(ctx, list, r, 'U', p, 301);
        if (c.GreenCandle && c.BelowBands && green && position == 4) Add_Event_Row(ctx, list, r, 'U', p, 302);
        if (c.BuyersCandle && green && position == 4 && longShadow) Add_Event_Row(ctx, list, r, 'U', p, 303);
        if (c.BuyPatternBelowBands && bands < 0) Add_Range_Row(ctx, list, r, 'B', p, 1, 50);
        if (c.RedCandle && c.AboveBands && !green && position == 2) Add_Event_Row(ctx, list, r, 'D', p, 311);
        if (c.RedCandle && c.BelowBands && !green && position == 4) Add_Event_Row(ctx, list, r, 'D', p, 312);
        if (c.SellersCandle && !green && position == 2 && longShadow) Add_Event_Row(ctx, list, r, 'D', p, 313);
        if (c.SellPatternAboveBands && bands > 0) Add_Range_Row(ctx, list, r, 'S', p, 101, 150);
    }
}

void RunTradeStatus(ScanContext& ctx, std::string_view list, RecordScan& r) {
    constexpr std::int32_t kKinds[7] = {0, 101, 102, 110, 201, 202, 210};
    const int item = ctx.Criteria.TradeStatus;
    if (item >= 1 && item <= 6) Add_Status_Row(ctx, list, r, kKinds[item]);
}

// A bar value of the current bar of a chart (close, open, high, low).
bool CurrentValue(const DayStatsRecord& s, int chart, int rate, double& value) {
    if (chart < 0 || chart > 2 || rate < 0 || rate > 3) return false;
    const double opens[3] = {s.OpenDaily, s.OpenWeekly, s.OpenMonthly};
    const double highs[3] = {s.HighDaily, s.HighWeekly, s.HighMonthly};
    const double lows[3] = {s.LowDaily, s.LowWeekly, s.LowMonthly};
    value = rate == 0 ? s.Close : rate == 1 ? opens[chart] : rate == 2 ? highs[chart] : lows[chart];
    return true;
}

void RunJump(ScanContext& ctx, std::string_view list, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    if (!c.Jump) return;
    const BuySellAreaRecord area = FindBuySellArea(ctx.Tables, r.number());
    if (RecordNumber(area) != r.number() || r.number() == 0) return;
    double current = 0, previous = 0;
    if (!CurrentValue(*r.Stats, c.JumpCurrentChart, c.JumpCurrentRate, current)) return;
    const int chart = c.JumpPreviousChart, rate = c.JumpPreviousRate;
    if (rate >= 4 && rate <= 7 && chart >= 0 && chart <= 2) {
        const double closes[3] = {area.PrevCloseDaily, area.PrevCloseWeekly, area.PrevCloseMonthly};
        const double opens[3] = {area.PrevOpenDaily, area.PrevOpenWeekly, area.PrevOpenMonthly};
        const double highs[3] = {area.PrevHighDaily, area.PrevHighWeekly, area.PrevHighMonthly};
        const double lows[3] = {area.PrevLowDaily, area.PrevLowWeekly, area.PrevLowMonthly};
        const double* values[4] = {closes, opens, highs, lows};
        previous = values[rate - 4][chart];
    } else if (!CurrentValue(*r.Stats, chart, rate, previous)) {
        return;
    }
    if (previous == 0) return;
    const double change = (current - previous) / previous * 100;
    const double x = c.JumpPercent;
    const char period = PeriodOfItem(c.JumpCurrentChart);
    switch (c.JumpDirection) {
        case 0: if (change >= x) Add_Event_Row(ctx, list, r, 'U', period, 320); break;
        case 1: if (-change >= x) Add_Event_Row(ctx, list, r, 'D', period, 321); break;
        case 2: if (-x <= change && change <= x) Add_Event_Row(ctx, list, r, 'N', period, 322); break;
        default: break;
    }
}

void RunShortTermCandidate(ScanContext& ctx, std::string_view list, RecordScan& r) {
    if (!ctx.Criteria.ShortTermCandidate) return;
    for (int k = 0; k < 3; ++k)
        if (r.Stats->ShortTermCandidate[k] != 0) Add_Event_Row(ctx, list, r, 'U', kPeriodLetters[k], 323);
}

}  // namespace

void RunEventCriteria(ScanContext& ctx, std::string_view listName, RecordScan& record) {
    RunSignals(ctx, listName, record);
    RunBreakouts(ctx, listName, record);
    RunCandlesAndBands(ctx, listName, record);
    RunTradeStatus(ctx, listName, record);
    RunJump(ctx, listName, record);
    RunShortTermCandidate(ctx, listName, record);
}

}  // namespace kvt
