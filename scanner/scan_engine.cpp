/*
 * Tests each record of the loaded day against the panel's filters and hands those that pass to the
 * row writers. Scan_The_List stores the list's group, sector code and test in the context before
 * it walks the table, and that same context goes to the fundamentals, bond, returns and fund
 * steps. The two filter functions depend on their arguments alone, and besides a verdict they fill
 * the row values that the result cells later show.
 */
#include "scanner/scan_engine.h"

#include <algorithm>
#include <cmath>

#include "database/master_table.h"
#include "platform/sys/number_format.h"
#include "scanner/event_criteria.h"
#include "scanner/fundamental_filters.h"
#include "scanner/scan_rows.h"

namespace kvt {
namespace {

constexpr std::string_view kAllUs = group_list::AllUsSecurities;
constexpr std::string_view kUsWithoutEtf = group_list::UsWithoutEtfs;

// Items 3 to 5 mean rising with strength 3 down to 1, and items 6 to 8 mean falling likewise: item
// 4 needs direction 1 and strength 2, item 8 direction 2 and strength 1. An unset item passes; one
// above 8 fails.
bool SequenceItemHolds(int item, int direction, int strength) {
    if (item <= 0) return true;
    if (item == 1 || item == 2) return direction == item;
    if (item >= 3 && item <= 5) return direction == 1 && strength == 6 - item;
    if (item >= 6 && item <= 8) return direction == 2 && strength == 9 - item;
    return false;
}

// Items 1 and 2 overlap, as do 4 and 5: a value of 90 satisfies both 1 and 2. An unset item
// passes; one above 5 fails.
bool StrengthItemHolds(int item, std::int32_t value) {
    switch (item) {
        case 1: return value >= 85;
        case 2: return value >= 75;
        case 3: return value >= 26 && value <= 74;
        case 4: return value <= 25;
        case 5: return value <= 15;
        default: return item <= 0;
    }
}

// The open, high and low of a chart's current bar by a combo item (0 daily, 1
// weekly, 2 monthly); false for any other item.
bool ChartBar(const DayStatsRecord& s, int item, double& open, double& high, double& low) {
    switch (item) {
        case 0: open = s.OpenDaily, high = s.HighDaily, low = s.LowDaily; return true;
        case 1: open = s.OpenWeekly, high = s.HighWeekly, low = s.LowWeekly; return true;
        case 2: open = s.OpenMonthly, high = s.HighMonthly, low = s.LowMonthly; return true;
        default: return false;
    }
}

}  // namespace

// A failed test only clears the flag, so the later ticked criteria still compute their values. The
// comparisons are written as !(a >= b) so that a NaN fails the filter.
bool GeneralFiltersHold(const ScanCriteria& c, const DayEventRecord& e, const DayStatsRecord& s, ScanRowValues& v) {
    bool pass = true;
    // Only items 1 and 2 filter; any other item leaves that trend untested.
    const int trendItems[3] = {c.TrendM, c.TrendW, c.TrendD};
    const int trends[3] = {e.TrendMonthly, e.TrendWeekly, e.TrendDaily};
    for (int k = 0; k < 3; ++k)
        if ((trendItems[k] == 1 || trendItems[k] == 2) && trends[k] != trendItems[k]) pass = false;

    const double price = e.LastPrice;
    if (c.PriceLessThan.On || c.PriceMoreThan.On) v.Price = price;
    if (c.PriceLessThan.On && !(price <= c.PriceLessThan.Value)) pass = false;
    if (c.PriceMoreThan.On && !(price >= c.PriceMoreThan.Value)) pass = false;

    if (c.DayChange.On) {
        v.DayChange = DayChangePercent(e);
        // The size of the move counts, not its sign: a threshold of 3 accepts both +4 and -4.
        if (!(std::abs(v.DayChange) >= c.DayChange.Value)) pass = false;
    }
    if (c.ChangeFromOpen.On) {
        double open = 0, high = 0, low = 0;
        ChartBar(s, c.ChangeFromOpenChart, open, high, low);
        v.ChangeFromOpen = open != 0 ? (s.Close - open) / open * 100 : 0;
        if (!(std::abs(v.ChangeFromOpen) >= c.ChangeFromOpen.Value)) pass = false;
    }
    if (c.HighLowRange.On) {
        double open = 0, high = 0, low = 0;
        if (ChartBar(s, c.HighLowRangeChart, open, high, low)) {
            // A high of 110 over a low of 100 gives 10. An unknown high or low gives 0, which also
            // keeps the division from a zero low.
            v.HighLowRange = high != 0 && low != 0 ? (high - low) / low * 100 : 0;
            if (!(std::abs(v.HighLowRange) >= c.HighLowRange.Value)) pass = false;
        }
    }
    if (c.Volume) {
        // Kinds 0 to 2 are share counts; kind 3 is turnover, so 100,000 shares at a price of 25
        // give 2,500,000.
        std::int64_t volume = 0;
        switch (c.VolumeKind) {
            case 0: volume = e.AvgVolume3M; break;
            case 1: volume = e.AvgVolume6M; break;
            case 2: volume = e.AvgVolume12M; break;
            case 3: volume = SafeRound(static_cast<double>(e.AvgVolume3M) * price); break;
            default: break;
        }
        v.AverageVolume = static_cast<std::int32_t>(volume);
        if (c.VolumeMinOn && !(volume >= c.VolumeMin)) pass = false;
        if (c.VolumeMaxOn && !(volume <= c.VolumeMax)) pass = false;
    }
    const DecimalBox* distances[4] = {&c.FarFromYearHigh, &c.CloseToYearHigh, &c.FarFromAllTimeHigh,
                                      &c.CloseToAllTimeHigh};
    if (c.FarFromYearHigh.On || c.CloseToYearHigh.On || c.FarFromAllTimeHigh.On || c.CloseToAllTimeHigh.On ||
        c.YearlyRecord) {
        // Each ticked box, in order, measures from its own high when that is known.
        std::int64_t d = 0;
        const auto measure = [&d, price](double high) {
            if (high != 0) d = SafeRound((price - high) / high * 100);
        };
        for (int k = 0; k < 4; ++k) {
            if (!distances[k]->On) continue;
            measure(k < 2 ? e.YearHigh : e.AllTimeHigh);
            const bool far = k % 2 == 0;
            // The boxes hold positive percentages while d is negative below the high. Price 90
            // under a high of 100 gives d = -10: "far" with 10 passes, "close" with 5 fails.
            if (far ? !(d <= -distances[k]->Value) : !(d >= -distances[k]->Value)) pass = false;
        }
        if (c.YearlyRecord) {
            // The test is on the rounded distance, so a price of 99.6 under a high of 100 still
            // counts as a record.
            measure(e.YearHigh);
            if (d != 0) pass = false;
        }
        v.DistanceFromHigh = static_cast<std::int32_t>(d);
    }
    return pass;
}

bool SequenceAndStrengthHold(const ScanCriteria& c, const DayStatsRecord& s, ScanRowValues& v) {
    bool pass = true;
    // One set item is enough to fill all three codes; the unset ones pass and are shown beside it.
    if (c.SequenceM > 0 || c.SequenceW > 0 || c.SequenceD > 0) {
        const int directions[3] = {s.SequenceDirMonthly, s.SequenceDirWeekly, s.SequenceDirDaily};
        const std::int32_t strengths[3] = {s.SequenceStrengthMonthly, s.SequenceStrengthWeekly, s.SequenceStrengthDaily};
        const int items[3] = {c.SequenceM, c.SequenceW, c.SequenceD};
        for (int k = 0; k < 3; ++k)
            if (!SequenceItemHolds(items[k], directions[k], strengths[k])) pass = false;
        // The low byte of direction x 10 + strength (64 bits: a damaged strength may be any number).
        const auto code = [&](int k) {
            // Direction 2 with strength 3 gives 23, the form SequenceText reads back.
            return static_cast<std::uint8_t>((directions[k] * 10 + static_cast<std::int64_t>(strengths[k])) & 0xFF);
        };
        v.SequenceM = code(0);
        v.SequenceW = code(1);
        v.SequenceD = code(2);
    }
    if (c.StrengthM > 0 || c.StrengthW > 0 || c.StrengthD > 0) {
        const std::int32_t values[3] = {s.StrengthMonthly, s.StrengthWeekly, s.StrengthDaily};
        const int items[3] = {c.StrengthM, c.StrengthW, c.StrengthD};
        for (int k = 0; k < 3; ++k)
            if (!StrengthItemHolds(items[k], values[k])) pass = false;
        v.StrengthM = values[0];
        v.StrengthW = values[1];
        v.StrengthD = values[2];
    }
    return pass;
}

void Scan_The_List(ScanContext& ctx, std::string_view listName) {
    const bool portfolios = listName == kPortfoliosListName;
    // For portfolios ListGroup keeps its former value, since membership then comes from ListCodes.
    // In a sector mode the mode number is itself the file group.
    if (!portfolios) ctx.ListGroup = ctx.ScanSectorMode == 0 ? GroupOfGroupList(listName) : ctx.ScanSectorMode;
    if (ctx.ScanSectorMode == 9) ctx.UsSectorCode = FindSectorCode(listName);
    ctx.ListTest = FindGroupListTest(listName);
    const bool usList = listName == kAllUs || listName == kUsWithoutEtf;
    const ScanCriteria& c = ctx.Criteria;
    const DayEventTables& t = *ctx.Tables.Day;
    const bool fundamentalsWanted = FundamentalsStepWanted(c);
    const bool bondsWanted = BondStepWanted(ctx);
    const bool fundsWanted = FundStepWanted(ctx);
    const bool statesWanted = std::any_of(c.StateFilters.begin(), c.StateFilters.end(),
                                          [](const StateFilterSetting& s) { return s.On; });

    // Slots count from 1, and Events, Stats and EventGroups share the same index.
    for (std::int32_t i = 1; i <= t.EventCount; ++i) {
        // The filters of a record outside the list change nothing that is shown, so
        // such a record is passed over at once.
        const std::uint8_t fileGroup = t.EventGroups[i];
        bool inList;
        if (portfolios)
            inList = Is_In_List_Codes(ctx.ListCodes, RecordNumber(t.Events[i]));
        else
            inList = fileGroup == ctx.ListGroup || (usList && fileGroup == 3);
        if (!inList) continue;

        // A fresh RecordScan for each record keeps one security's values out of the next one's
        // row.
        RecordScan r;
        r.Index = i;
        r.Event = &t.Events[i];
        r.Stats = &t.Stats[i];
        r.FileGroup = fileGroup;
        // Both functions run before the verdicts are joined, because a short-circuit would leave
        // row values unfilled.
        const bool general = GeneralFiltersHold(c, *r.Event, *r.Stats, r.Values);
        const bool sequences = SequenceAndStrengthHold(c, *r.Stats, r.Values);
        bool fundamentals = true;
        if (fundamentalsWanted) {
            const FundamentalsOutcome outcome = FundamentalsStep(ctx, r);
            // The fundamentals step can still rule that the record does not belong to the list,
            // which ends its turn before the later steps.
            if (!outcome.InList) continue;
            fundamentals = outcome.Fundamentals;
        }
        const bool bond = !bondsWanted || BondStep(ctx, r);
        // Gives no verdict, so it cannot drop the record.
        ReturnsStep(ctx, r);
        const bool fund = !fundsWanted || FundStep(ctx, r);
        const bool indicator = !statesWanted || StateFiltersHold(c.StateFilters, *r.Event, *r.Stats);
        if (!(general && sequences && fundamentals && bond && fund && indicator)) continue;

        r.Emitted = 0;
        EmitRows(ctx, listName, r, RecordMatches(ctx, r));
        // With event criteria on, a record that matched none of them gets no row at all.
        if (ctx.EventCriteriaOn == 0 && r.Emitted == 0) Add_Event_Row(ctx, listName, r, 0, 0, 0);
    }
}

}  // namespace kvt
