/*
 * Works out which result rows one record of the day's events yields under the ticked criteria, and
 * remembers them for the rest of the run. RecordMatches is the entry: on first use it compiles the
 * signal and breakout criteria into a SlotPlan, then sends each record once through the plan and
 * the Run functions, which share a Collect. All rows go into one vector in the context, with a
 * start and a count for each record. Nothing here locks, so a context must not be used by two
 * threads at once.
 */
#include "scanner/event_criteria.h"

#include <algorithm>
#include <vector>

#include "scanner/scan_rows.h"

namespace kvt {
namespace {

// Daily, weekly, monthly: the arrays of states and values below are laid out in the same order and
// share its index.
constexpr char kPeriodLetters[3] = {'D', 'W', 'M'};

// Item 1 gives W; -1 (nothing selected) or 3 gives 0, on which AddBreakouts drops the criterion.
char PeriodOfItem(int item) { return item >= 0 && item < 3 ? kPeriodLetters[item] : 0; }

}  // namespace

// One test of the signal and breakout criteria: a row of its letter and period when
// a slot of the record carries a code of its range.
struct SlotTest {
    RowKind Kind;  // Event: Has_Event of Lowest; Range: Find_Event_In_Range
    // 0 lets a slot of any letter match; the same goes for Period.
    char Letter;
    char Period;
    // An Event test has its one code in both bounds; a Range test takes both ends as included.
    std::int32_t Lowest;
    std::int32_t Highest;
};

// The tests of the ticked signal and breakout criteria in their order, made once per
// run, with an index from each event code to the tests that take it: a record's
// eight slots are each looked up once, in place of every test walking them.
class SlotPlan {
public:
    // Filters the tests before indexing them, because the index stores positions in tests_, which
    // a later erase would shift. The positions are 16 bits wide, which bounds the number of tests.
    explicit SlotPlan(const ScanCriteria& c) {
        AddSignals(c);
        AddBreakouts(c);
        // The chart and signal quick filters look at the test alone.
        std::erase_if(tests_, [&c](const SlotTest& t) {
            return !QuickChartPasses(c.QuickChart, t.Period) || !QuickSignalPasses(c.QuickSignal, t.Letter);
        });
        // The highest code worth a place in the index. Event tests that hold without a slot are
        // left out, so that a large code of theirs does not stretch the table.
        std::int32_t top = 0;
        for (const SlotTest& t : tests_)
            if (t.Kind == RowKind::Range || (t.Lowest > 0 && t.Lowest <= kAlways)) top = std::max(top, t.Highest);
        // For each code 0..top the tests whose range holds it, in test order.
        std::vector<std::vector<std::uint16_t>> byCode(static_cast<std::size_t>(top) + 1);
        for (std::size_t i = 0; i < tests_.size(); ++i) {
            const SlotTest& t = tests_[i];
            // Such a test needs no slot to match, so it goes to the list that Match takes for each
            // record and stays out of the index.
            if (t.Kind == RowKind::Event && (t.Lowest == 0 || t.Lowest > kAlways)) {
                always_.push_back(static_cast<std::uint16_t>(i));
                continue;
            }
            for (std::int32_t code = std::max(t.Lowest, 0); code <= t.Highest; ++code)
                byCode[static_cast<std::size_t>(code)].push_back(static_cast<std::uint16_t>(i));
        }
        // Flattens the lists into one array with offsets. If codes 0, 1 and 2 have the tests {},
        // {0, 2} and {1}, start_ becomes 0, 0, 2, 3 and index_ becomes 0, 2, 1, so code 1 reads
        // positions 0 and 1.
        start_.push_back(0);
        for (const auto& tests : byCode) {
            index_.insert(index_.end(), tests.begin(), tests.end());
            start_.push_back(static_cast<std::uint32_t>(index_.size()));
        }
    }

    // Appends the rows of the record's slots, in test order.
    void Match(const RecordQuickFilters& quick, const DayEventRecord& e, std::vector<RowMatch>& out) const {
        if (tests_.empty() || (!quick.EventRows && !quick.RangeRows)) return;
        // The tests that matched, each with the code of the first slot that did.
        hits_.clear();
        for (const std::uint16_t i : always_) hits_.push_back({i, tests_[i].Lowest});
        // start_ has one entry more than there are codes, hence the 2: four entries mean codes 0
        // to 2.
        const std::int32_t top = static_cast<std::int32_t>(start_.size()) - 2;
        for (int slot = 0; slot < 8; ++slot) {
            const std::int32_t code = e.EventCodes[slot];
            // No indexed test takes such a code, and the check keeps start_[code + 1] within
            // bounds.
            if (code < 0 || code > top) continue;
            for (std::uint32_t k = start_[code]; k < start_[code + 1]; ++k) {
                const std::uint16_t i = index_[k];
                const SlotTest& t = tests_[i];
                if (t.Letter != 0 && e.EventLetters[slot] != t.Letter) continue;
                if (t.Period != 0 && e.ChartLetters[slot] != t.Period) continue;
                // A test gives at most one row, with the code of its earliest matching slot: for a
                // range of 1 to 50 and matching slots carrying 7 and then 3, the row says 7.
                const bool taken = std::any_of(hits_.begin(), hits_.end(), [i](const Hit& h) { return h.Test == i; });
                if (!taken) hits_.push_back({i, code});
            }
        }
        // Hits were gathered in slot order; sorting by test restores the order of the criteria for
        // the rows.
        std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) { return a.Test < b.Test; });
        for (const Hit& h : hits_) {
            const SlotTest& t = tests_[h.Test];
            // A range hit on code 0 gives no row, just as Collect::range takes 0 for nothing
            // found.
            if (t.Kind == RowKind::Event ? quick.EventRows : (quick.RangeRows && h.Code != 0))
                out.push_back({t.Kind, t.Letter, t.Period, t.Kind == RowKind::Event ? t.Lowest : h.Code});
        }
    }

private:
    // Has_Event holds for code 0 and for codes above 300 whatever the slots carry.
    static constexpr std::int32_t kAlways = 300;

    // Turns each ticked signal into one test per range and period letter, in table order, which
    // becomes the order of the rows.
    void AddSignals(const ScanCriteria& c) {
        const auto table = SignalCriteria();
        for (std::size_t i = 0; i < table.size() && i < c.Signals.size(); ++i) {
            if (!c.Signals[i]) continue;
            const SignalCriterion& s = table[i];
            if (s.CodeFromPatternCombo) {
                const std::int32_t code = c.PatternCode;
                // The chosen pattern's code decides the letter: 1 to 25 is B, 101 to 125 is S, and
                // any other code adds no test. Code 107 with the periods DW gives two S tests, one
                // daily and one weekly.
                const char letter = code >= 1 && code <= 25 ? 'B' : code >= 101 && code <= 125 ? 'S' : 0;
                if (letter == 0) continue;
                for (const char* p = s.Periods; *p; ++p) tests_.push_back({RowKind::Event, letter, *p, code, code});
                continue;
            }
            for (int n = 0; n < s.RangeCount; ++n) {
                const std::int32_t lowest = s.Ranges[n].Lowest;
                std::int32_t highest = s.Ranges[n].Highest;
                // Replaces the upper end of the range; 0 in the table means that the signal has no
                // such variant and keeps its own end.
                if (c.CandlesWithoutConfirmation && s.HighestWithoutConfirmation != 0)
                    highest = s.HighestWithoutConfirmation;
                for (const char* p = s.Periods; *p; ++p) {
                    // A Single criterion looks for its lowest code alone, so the upper end,
                    // replaced or not, plays no part.
                    if (s.Emitter == CriterionEmitter::Single)
                        tests_.push_back({RowKind::Event, s.Letter, *p, lowest, lowest});
                    else
                        tests_.push_back({RowKind::Range, s.Letter, *p, lowest, highest});
                }
            }
        }
    }

    void AddBreakouts(const ScanCriteria& c) {
        const auto table = BreakoutCriteria();
        for (std::size_t i = 0; i < table.size() && i < c.Breakouts.size(); ++i) {
            const BreakoutSetting& s = c.Breakouts[i];
            if (!s.On) continue;
            const BreakoutCriterion& b = table[i];
            const char period = PeriodOfItem(s.Period);
            const int param = b.ParamCombo ? s.Param : 0;
            // Must come before the table is indexed: an unselected combo or an item beyond the
            // criterion's own counts drops the criterion.
            if (period == 0 || param < 0 || param >= b.Params || s.Event < 0 || s.Event >= b.Events) continue;
            // The code depends on parameter and event, the letter on the event alone; without a
            // parameter combo the first row of codes is used.
            const std::int32_t code = b.Codes[param][s.Event];
            tests_.push_back({RowKind::Event, b.Letters[s.Event], period, code, code});
        }
    }

    std::vector<SlotTest> tests_;
    std::vector<std::uint16_t> always_;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint16_t> index_;
    struct Hit {
        std::uint16_t Test;
        std::int32_t Code;
    };
    // Working space kept between calls to save allocations. Match changes it although const, so
    // two threads must not call Match on one plan at the same time.
    mutable std::vector<Hit> hits_;
};

namespace {

// What the criteria of one record share while their rows are collected.
struct Collect {
    const ScanCriteria& c;
    const ScanTables& tables;
    const RecordScan& r;
    // Worked out once per record and used by every criterion of that record.
    RecordQuickFilters quick;
    std::vector<RowMatch>& out;

    void event(char letter, char period, std::int32_t code) {
        if (EventRowHolds(c, quick, *r.Event, letter, period, code)) out.push_back({RowKind::Event, letter, period, code});
    }
    // Adds a row with the code that was found, not the bounds that were asked for.
    void range(char letter, char period, std::int32_t lowest, std::int32_t highest) {
        if (const std::int32_t code = RangeRowCode(c, quick, *r.Event, letter, period, lowest, highest))
            out.push_back({RowKind::Range, letter, period, code});
    }
};

void RunCandlesAndBands(Collect& k) {
    const ScanCriteria& c = k.c;
    const RecordScan& r = k.r;
    const bool periods[3] = {c.CandleDaily, c.CandleWeekly, c.CandleMonthly};
    const std::uint8_t first = r.Event->CandleStates[0], second = r.Event->CandleStates[1];
    // Each state is four bits: daily in the low half of the first byte, weekly in its high half,
    // monthly in the low half of the second. A first byte of 0x3A gives daily 10 (green, above the
    // band) and weekly 3 (not green, above the band, long shadow).
    const int states[3] = {first & 0x0F, first >> 4, second & 0x0F};
    for (int n = 0; n < 3; ++n) {
        if (!periods[n]) continue;
        const char p = kPeriodLetters[n];
        const int state = states[n];
        const bool green = (state & 8) != 0;
        // Compared for equality below, so a state with both bits or neither counts as neither
        // above nor below.
        const int position = state & 6;  // 2 above the upper band, 4 below the lower band
        const bool longShadow = (state & 1) != 0;
        const int bands = r.Event->BollingerStates[n];  // the first parameter set
        if (c.GreenCandle && c.AboveBands && green && position == 2) k.event('U', p, 301);
        if (c.GreenCandle && c.BelowBands && green && position == 4) k.event('U', p, 302);
        if (c.BuyersCandle && green && position == 4 && longShadow) k.event('U', p, 303);
        // The pattern criteria go by the sign of the Bollinger state, not by the candle's position
        // or colour, and search the slots for a pattern code.
        if (c.BuyPatternBelowBands && bands < 0) k.range('B', p, 1, 50);
        if (c.RedCandle && c.AboveBands && !green && position == 2) k.event('D', p, 311);
        if (c.RedCandle && c.BelowBands && !green && position == 4) k.event('D', p, 312);
        if (c.SellersCandle && !green && position == 2 && longShadow) k.event('D', p, 313);
        if (c.SellPatternAboveBands && bands > 0) k.range('S', p, 101, 150);
    }
}

void RunTradeStatus(Collect& k) {
    // Maps the selected item to a status kind, so item 4 asks for 201. Entry 0 is a filler, as the
    // check below lets through items 1 to 6.
    constexpr std::int32_t kKinds[7] = {0, 101, 102, 110, 201, 202, 210};
    const int item = k.c.TradeStatus;
    RowMatch row{};
    if (item >= 1 && item <= 6 && StatusRowHolds(k.c, k.quick, *k.r.Stats, kKinds[item], row)) k.out.push_back(row);
}

// A bar value of the current bar of a chart (close, open, high, low).
bool CurrentValue(const DayStatsRecord& s, int chart, int rate, double& value) {
    if (chart < 0 || chart > 2 || rate < 0 || rate > 3) return false;
    const double opens[3] = {s.OpenDaily, s.OpenWeekly, s.OpenMonthly};
    const double highs[3] = {s.HighDaily, s.HighWeekly, s.HighMonthly};
    const double lows[3] = {s.LowDaily, s.LowWeekly, s.LowMonthly};
    // The three charts share one close, so the chart matters for open, high and low alone.
    value = rate == 0 ? s.Close : rate == 1 ? opens[chart] : rate == 2 ? highs[chart] : lows[chart];
    return true;
}

void RunJump(Collect& k) {
    const ScanCriteria& c = k.c;
    const RecordScan& r = k.r;
    if (!c.Jump) return;
    const BuySellAreaRecord area = FindBuySellArea(k.tables, r.number());
    // An area with another number means that this record has none. The test for 0 keeps a record
    // without a number from pairing with an area numbered 0.
    if (RecordNumber(area) != r.number() || r.number() == 0) return;
    double current = 0, previous = 0;
    if (!CurrentValue(*r.Stats, c.JumpCurrentChart, c.JumpCurrentRate, current)) return;
    const int chart = c.JumpPreviousChart, rate = c.JumpPreviousRate;
    // Rates 4 to 7 are close, open, high and low of the previous bar, so rate 5 on chart 1 is the
    // previous weekly open. Rates 0 to 3 take the current bar, possibly of another chart.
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
    // Change in percent of the previous value, which the check above keeps from being zero: from
    // 200 to 212 is 6, so with a limit of 5 direction 0 gives a row and direction 2 does not.
    const double change = (current - previous) / previous * 100;
    const double x = c.JumpPercent;
    // The row carries the period of the current value's chart, even when the previous value comes
    // from another one.
    const char period = PeriodOfItem(c.JumpCurrentChart);
    switch (c.JumpDirection) {
        case 0: if (change >= x) k.event('U', period, 320); break;
        case 1: if (-change >= x) k.event('D', period, 321); break;
        case 2: if (-x <= change && change <= x) k.event('N', period, 322); break;
        default: break;
    }
}

void RunShortTermCandidate(Collect& k) {
    if (!k.c.ShortTermCandidate) return;
    for (int p = 0; p < 3; ++p)
        if (k.r.Stats->ShortTermCandidate[p] != 0) k.event('U', kPeriodLetters[p], 323);
}

}  // namespace

// The plan and the stored rows are rebuilt when MatchStart does not fit the day's event count, so
// a context whose criteria change needs MatchStart emptied first. The one extra place leaves room
// for an index equal to the count.
std::span<const RowMatch> RecordMatches(ScanContext& ctx, const RecordScan& r) {
    const auto events = static_cast<std::size_t>(ctx.Tables.Day->EventCount) + 1;
    if (ctx.MatchStart.size() != events) {
        ctx.Slots = std::make_shared<const SlotPlan>(ctx.Criteria);
        ctx.Matches.clear();
        ctx.MatchStart.assign(events, -1);
        ctx.MatchCount.assign(events, 0);
    }
    const auto i = static_cast<std::size_t>(r.Index);
    // -1 marks a record not yet worked out. One without rows gets a start and a count of 0, so it
    // is not run again.
    if (ctx.MatchStart[i] < 0) {
        const std::size_t first = ctx.Matches.size();
        Collect k{ctx.Criteria, ctx.Tables, r, QuickFiltersOf(ctx.Criteria, r), ctx.Matches};
        // The order of these calls is the order of a record's rows: slot tests, candles, trade
        // status, jump, short-term candidate.
        ctx.Slots->Match(k.quick, *r.Event, ctx.Matches);
        RunCandlesAndBands(k);
        RunTradeStatus(k);
        RunJump(k);
        RunShortTermCandidate(k);
        // Kept as an offset, since a pointer would be lost when Matches grows. For the same reason
        // the returned span holds only until another record's rows are added.
        ctx.MatchStart[i] = static_cast<std::int32_t>(first);
        ctx.MatchCount[i] = static_cast<std::int32_t>(ctx.Matches.size() - first);
    }
    return std::span<const RowMatch>(ctx.Matches).subspan(static_cast<std::size_t>(ctx.MatchStart[i]),
                                                          static_cast<std::size_t>(ctx.MatchCount[i]));
}

}  // namespace kvt
