/*
 * Tests one scanned record against the fundamental, bond and fund criteria and keeps what it finds
 * for the result row. A step looks the security up by its number, copies the entry into the
 * RecordScan and then compares it with the boxes. A security without a bond or fund entry passes
 * those steps, while a ticked US box fails a record that has no US entry. Within a step a failed
 * test is final, since later tests cannot undo it. The Wanted functions tell the caller whether a
 * step has to run at all.
 */
#include "scanner/fundamental_filters.h"

#include "platform/sys/number_format.h"
#include "scanner/scan_tables.h"

namespace kvt {
namespace {

// The value a US box compares: the field, in billions for the market value and in
// percent for the margins and growths. Same order as ScanCriteria::Us.
double UsValue(const ForeignFundamentalsRecord& f, int box) {
    // Boxes 0 and 1 are two bounds on the same market value, hence the shared case. A field of
    // 2500000 is compared as 2.5, and a margin of 0.35 as 35.
    switch (box) {
        case 0:
        case 1: return f.MarketCap / 1000000.0;
        case 2: return f.DividendRatio;
        case 3: return f.CurrentRatio;
        case 4: return f.Eps;
        case 5: return f.DividendPerShare;
        case 6: return f.PriceToSales;
        case 7: return f.PriceToEarnings;
        case 8: return f.GrossMargin * 100.0;
        case 9: return f.OperatingMargin * 100.0;
        case 10: return f.ProfitMargin * 100.0;
        case 11: return f.RevenueGrowthYear * 100.0;
        case 12: return f.RevenueGrowthQuarter * 100.0;
        default: return 0;
    }
}

// The box's place decides the comparison: 0 and 11 upwards ask for more, 1 asks for less, and 2 to
// 10 take it from their combo. Greater and less are strict, so a value equal to the box fails.
bool UsBoxHolds(const UsFundamentalBox& box, int index, double value) {
    if (index == 0) return value > box.Value;
    if (index == 1) return value < box.Value;
    if (index >= 11) return value > box.Value;
    switch (box.Item) {  // "גדול מ-", "קטן מ-", "שווה ל-"; no item tests nothing
        case 0: return value > box.Value;
        case 1: return value < box.Value;
        // Both sides are rounded first, so values that round alike count as equal.
        case 2: return RoundHalfEven(value) == RoundHalfEven(box.Value);
        default: return true;
    }
}

// The size and ratio bounds are inclusive, unlike the strict US ones. The dividend tests know no
// missing value: counts of 0 pass NoDividend and FewDividends but fail ManyDividends.
bool IsraeliFiltersHold(const ScanCriteria& c, const ScanRowValues& v) {
    bool pass = true;
    // Sizes are tested only when known (above 0), ratios only when not 0.
    if (c.MarketCapBigger.On && v.MarketCap > 0 && !(v.MarketCap >= c.MarketCapBigger.Value)) pass = false;
    if (c.MarketCapLess.On && v.MarketCap > 0 && !(v.MarketCap <= c.MarketCapLess.Value)) pass = false;
    if (c.EquityBigger.On && v.Equity > 0 && !(v.Equity >= c.EquityBigger.Value)) pass = false;
    if (c.EquityLess.On && v.Equity > 0 && !(v.Equity <= c.EquityLess.Value)) pass = false;
    // A negative ratio is still tested: -5 fails a lower bound of 10 and passes an upper bound of
    // 10. The lambda can clear pass but not set it.
    const auto ratio = [&pass](const DecimalBox& box, double value, bool bigger) {
        if (box.On && value != 0 && !(bigger ? value >= box.Value : value <= box.Value)) pass = false;
    };
    ratio(c.PriceToBookBigger, v.PriceToBook, true);
    ratio(c.PriceToBookLess, v.PriceToBook, false);
    ratio(c.PriceToEarningsBigger, v.PriceToEarnings, true);
    ratio(c.PriceToEarningsLess, v.PriceToEarnings, false);
    ratio(c.EquityToBalanceBigger, v.EquityToBalance, true);
    ratio(c.EquityToBalanceLess, v.EquityToBalance, false);
    if (c.NoDividend && !(v.Dividend1Y <= 0 && v.Dividend5Y <= 0)) pass = false;
    if (c.FewDividends && !(v.Dividend1Y <= 2)) pass = false;
    if (c.ManyDividends && !(v.Dividend1Y >= 3)) pass = false;
    // Strict, unlike the bounds above: with 30 in the box, 30 days fail and 31 pass.
    if (c.DaysSinceDividend.On && !(v.DaysSinceDividend > c.DaysSinceDividend.Value)) pass = false;
    return pass;
}

// The ATR of the first ticked ATR box (daily, weekly, monthly; first then second
// filter) whose parameter is "3" or "14"; 0 when none.
double RowAtr(const ScanCriteria& c, const DayStatsRecord& stats) {
    // The state filters lie in threes, one per period, so an indicator's first filter stands at
    // its number times 3.
    constexpr int kAtr1 = static_cast<int>(StateIndicator::Atr1) * 3;
    constexpr int kAtr2 = static_cast<int>(StateIndicator::Atr2) * 3;
    for (int period = 0; period < 3; ++period) {
        for (const int first : {kAtr1, kAtr2}) {
            const StateFilterSetting& s = c.StateFilters[first + period];
            // A ticked box with another parameter is skipped and the search goes on. The
            // statistics hold three periods per parameter, so parameter 1 with period 2 reads
            // Atr[5].
            if (s.On && (s.Param == 0 || s.Param == 1)) return stats.Atr[s.Param * 3 + period];
        }
    }
    return 0;
}

// Both ends belong to the range, and a ticked box whose Min is above its Max lets nothing through.
bool InRange(const RangeBox& box, double value) { return !box.On || (value <= box.Max && value >= box.Min); }

const char* ItemText(std::span<const char* const> items, int item) {
    return item >= 0 && item < static_cast<int>(items.size()) ? items[item] : nullptr;
}

// The place in the list is the combo's item number, and the text is compared with the bond's field
// as it stands, so neither order nor spelling may change alone.
constexpr const char* kRedemptionItems[] = {"הכל", "פדיון בלתי מוסדר", "פדיון בתקבולים", "פדיון חד פעמי",
                                            "פדיון לשיעורין"};
constexpr const char* kLinkageItems[] = {"הכל", "מדד", "שקלי", "אירו", "דולר", "דולר אוסטרלי", "כתר נורבגי",
                                         "לירה טורקית", "ליש", "פורינט הונגרי", "פזו מקסיקו"};
// These texts are parsed and compared as numbers, unlike the two lists above.
constexpr const char* kTaxItems[] = {"הכל", "15", "20", "25", "30"};

template <std::size_t N>
bool TextItemHolds(std::span<const char* const> items, int item, const ShortStr<N>& field) {
    // Item 0 and a negative item mean no filter; an item past the end of the list fails the
    // record.
    if (item <= 0) return true;
    const char* text = ItemText(items, item);
    return text && field.str() == text;
}

}  // namespace

// Must cover the same criteria as BondStep: one tested there but left out here would not by itself
// make the step run.
bool AnyBondCriterion(const ScanCriteria& c) {
    if (c.RedemptionItem > 0 || c.LinkageItem > 0 || c.TaxItem > 0 || c.CouponFrequencyItem > 0 ||
        c.MaalotItem > 0 || c.MidroogItem > 0)
        return true;
    for (const RangeBox& r : c.BondRanges)
        if (r.On) return true;
    return false;
}

// Keeps the same bond with FundStep; an exposure group counts as soon as one of its boxes is
// ticked.
bool AnyFundCriterion(const ScanCriteria& c) {
    for (bool on : c.SharesExposure)
        if (on) return true;
    for (bool on : c.ForexExposure)
        if (on) return true;
    for (const RangeBox& r : c.FundRanges)
        if (r.On) return true;
    return false;
}

bool FundamentalsStepWanted(const ScanCriteria& c) {
    if (c.FinIsr || c.FinUs || AnyIsraeliFundamentalBox(c)) return true;
    // An ATR box counts because FundamentalsStep is what sets the row's ATR value.
    for (const StateIndicator atr : {StateIndicator::Atr1, StateIndicator::Atr2})
        for (int period = 0; period < 3; ++period)
            if (c.StateFilters[static_cast<int>(atr) * 3 + period].On) return true;
    return false;
}

FundamentalsOutcome FundamentalsStep(const ScanContext& ctx, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const std::int32_t number = r.number();
    FundamentalsOutcome out;
    ScanRowValues& v = r.Values;

    const FundamentalsRecord isr = FindFundamentals(ctx.Tables, number);
    // The number comparison tells a real entry from an empty one, and the test for 0 keeps an
    // empty entry from matching a record numbered 0.
    const bool israeli = RecordNumber(isr) == number && number != 0;
    if (israeli) {
        // The filters see the scaled and rounded sizes: 1234567 becomes 1235, while 400 becomes 0
        // and then counts as unknown.
        v.MarketCap = static_cast<std::int32_t>(SafeRound(isr.MarketCap / 1000.0));
        v.Equity = static_cast<std::int32_t>(SafeRound(isr.Equity / 1000.0));
        v.PriceToBook = isr.PriceToBook;
        v.EquityToBalance = isr.EquityToBalance;
        v.PriceToEarnings = isr.PriceToEarnings;
        v.Dividend1Y = isr.Dividend1Y;
        v.Dividend5Y = isr.Dividend5Y;
        v.DaysSinceDividend = isr.DaysSinceDividend;
    }
    ForeignFundamentalsRecord foreign{};
    if (!israeli) foreign = FindForeignFundamentals(ctx.Tables, number);
    const bool usList = ctx.ListGroup == 3 || ctx.ListGroup == 9;
    // Also reached by a record with an Israeli entry, because its foreign lookup was skipped and
    // foreign is still empty.
    if (usList && RecordNumber(foreign) == 0 && number < 90000000) {
        // A share abroad takes the fundamentals of its US twin of the same symbol.
        const SecurityRecord abroad = ctx.Master->security(ctx.Master->findIndex("", 1, number, "", 3));
        if (abroad.Number > 0) {
            // The search goes by symbol alone, so the result is used only if its number lies above
            // 90000000.
            const SecurityRecord twin =
                ctx.Master->security(ctx.Master->findIndex("", 1, 0, abroad.Symbol.str(), 9));
            if (twin.Number > 90000000) foreign = FindForeignFundamentals(ctx.Tables, twin.Number);
        }
    }
    r.Foreign = foreign;
    const bool hasUs = RecordNumber(foreign) != 0;
    // A missing US entry takes the record out of the list only when FinUs is ticked; the US boxes
    // below are judged apart from this.
    if (c.FinUs && usList && !hasUs) out.InList = false;

    if (AnyUsFundamentalBox(c)) {
        out.Fundamentals = hasUs;
        for (int i = 0; hasUs && i < kUsFundamentalBoxes; ++i)
            if (c.Us[i].On && !UsBoxHolds(c.Us[i], i, UsValue(foreign, i))) out.Fundamentals = false;
    }
    // Runs for records without an Israeli entry too, on whatever values the row already holds.
    if (!IsraeliFiltersHold(c, v)) out.Fundamentals = false;
    v.Atr = RowAtr(c, *r.Stats);
    return out;
}

// The two flags make the step run with no criterion set, so that r.Bond is still filled.
bool BondStepWanted(const ScanContext& ctx) {
    const ScanCriteria& c = ctx.Criteria;
    return ctx.BondListFlag || c.SectorsBondsDown || AnyBondCriterion(c);
}

bool BondStep(const ScanContext& ctx, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const std::int32_t number = r.number();
    // A record without a bond keeps the zero record it starts with.
    const BondRecord* found = ctx.Tables.Bonds.lookup(number);
    if (!found) return true;
    // The entry is copied before the tests, so the row has its bond data even when a criterion
    // fails.
    r.Bond = *found;
    const BondRecord& b = r.Bond;
    if (number == 0) return true;
    bool pass = TextItemHolds(kRedemptionItems, c.RedemptionItem, b.RedemptionType) &&
                TextItemHolds(kLinkageItems, c.LinkageItem, b.Linkage);
    if (c.TaxItem > 0) {
        const char* text = ItemText(kTaxItems, c.TaxItem);
        // Item 2 gives "20" and asks for a TaxRate of 20.
        if (!text || StrToIntDef(text, -1) != b.TaxRate) pass = false;
    }
    if (c.CouponFrequencyItem > 0) {
        // Item 1 asks for a frequency of 4, item 2 for 2 and item 3 for 1; the leading 0 only
        // fills the place of item 0.
        constexpr std::int32_t kFrequencies[4] = {0, 4, 2, 1};
        if (c.CouponFrequencyItem > 3 || b.CouponFrequency != kFrequencies[c.CouponFrequencyItem]) pass = false;
    }
    // The ratings are compared with the chosen item's text, so the item number only says whether
    // to test.
    if (c.MaalotItem > 0 && b.MaalotRating.str() != c.MaalotText) pass = false;
    if (c.MidroogItem > 0 && b.MidroogRating.str() != c.MidroogText) pass = false;
    // The order must be that of BondRanges, since value and box are paired by index alone.
    const double values[kBondRangeBoxes] = {b.Coupon,   b.Duration,   b.TimeToRedemption, b.GovernmentSpread,
                                            b.GrossYield, b.NetYield, b.GrossYieldFactor, b.NetYieldFactor};
    for (int i = 0; i < kBondRangeBoxes; ++i)
        if (!InRange(c.BondRanges[i], values[i])) pass = false;
    return pass;
}

void ReturnsStep(const ScanContext& ctx, RecordScan& r) {
    if (ctx.Criteria.ReturnsColumns) r.Returns = FindReturns(ctx.Tables, r.number());
}

bool FundStepWanted(const ScanContext& ctx) {
    return ctx.FundListFlag || ctx.Criteria.SectorsFundsDown || AnyFundCriterion(ctx.Criteria);
}

bool FundStep(const ScanContext& ctx, RecordScan& r) {
    const ScanCriteria& c = ctx.Criteria;
    const std::int32_t number = r.number();
    const FundRecord* found = ctx.Tables.Funds.lookup(number);
    if (!found) return true;
    r.Fund = *found;
    const FundRecord& f = r.Fund;
    if (number == 0) return true;
    bool pass = true;
    const auto anyOf = [](const std::array<bool, 7>& boxes) {
        for (bool on : boxes)
            if (on) return true;
        return false;
    };
    // With no box ticked the exposure is not tested. The check against 7 keeps the record's value
    // from indexing past the boxes.
    if (anyOf(c.SharesExposure)) pass = f.SharesExposure < 7 && c.SharesExposure[f.SharesExposure];
    if (pass && anyOf(c.ForexExposure)) {
        // The position of the class letter is the index of its box: "C" stands at 3 and needs
        // ForexExposure[3]. A letter not in the list fails.
        constexpr std::string_view kClasses = "0ABCDEF";
        const auto at = kClasses.find(f.ForexExposure);
        pass = at != std::string_view::npos && c.ForexExposure[at];
    }
    // Paired with FundRanges by index, so a new value needs its box at the same place.
    const double values[kFundRangeBoxes] = {
        static_cast<double>(f.UnlinkedPercent), static_cast<double>(f.ConvertiblePercent),
        static_cast<double>(f.SharesPercent),   static_cast<double>(f.ForexPercent),
        static_cast<double>(f.IndexLinkedPercent), f.StdDev, f.BetaYear, f.Sharpe1Y, f.ManagementFee, f.Assets};
    for (int i = 0; i < kFundRangeBoxes; ++i)
        if (!InRange(c.FundRanges[i], values[i])) pass = false;
    return pass;
}

}  // namespace kvt
