#include "scanner/scan_result_table.h"

#include "database/event_lookups.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

const std::array<std::string, kScanColumns> kHeadings = [] {
    std::array<std::string, kScanColumns> h{};
    const char* const texts[] = {
        "", "פירוט", "גרף", "אירוע", "מינורית", "משנית", "ראשית", "קבוצה/סקטור", "שם נייר", "קוד נייר", "מחיר",
        "מחזור ממוצע", "מרחק מהשיא", "שווי שוק", "הון עצמי", "מכפיל הון", "מכפיל רווח", "יחס הון מאזן",
        "דוודנד בשנה", "דוודנד ב5שנים", "ימים מדוודנד", "תנודה יומית", "תנודה מהפתיחה", "רצף יומי", "רצף שבועי",
        "רצף חודשי", "תנודת נר אחרון", "ATR", "עוצמה יומית", "עוצמה שבועית", "עוצמה חודשית", "סוג פדיון", "הצמדה",
        "מס", "ריבית", "תדירות ריבית", "תשואה ברוטו", "תשואה נטו", "מקדם ברוטו", "מקדם נטו", "מח\"מ", "טווח לפדיון",
        "מרווח ממשלתי", "מעלות", "מדרוג", "חשיפה מניות", "חשיפה מט\"ח", "דמי ניהול", "נכסים", "סטיית תקן",
        "בטא שנתית", "שארפ 1ש", "שארפ 3ש", "לא צמוד%", "המרה%", "מניות%", "מט\"ח%", "מדד%", "", "1D", "1W", "1M",
        "3M", "6M", "1Y", "2Y", "5Y", "Low_M", "High_M", "Open_M", "Low_W", "High_W", "Open_W", "Low_D", "High_D",
        "Open_D", "Close", "AvrgVol_3m", "AvrgVol_6m", "AvrgVol_12y", "Market Cap", "Dividend Ratio",
        "Current Ratio", "Price to Revenue", "Price to Earnings", "Gross Margin", "Operation Margin",
        "Profit Margin", "E.p.s", "Div per Share", "Revenue Growth(Y)", "Revenue Growth(Q)", "נייר", "***",
    };
    static_assert(std::size(texts) == kScanColumns);
    for (int i = 0; i < kScanColumns; ++i) h[i] = texts[i];
    return h;
}();

std::string Fixed2(double value) { return FormatFixed(value, 2); }

std::string ChartText(char letter) {
    switch (letter) {
        case 'D': return "יומי";
        case 'W': return "שבועי";
        case 'M': return "חודשי";
        default: return "";
    }
}

std::string EventKindText(const std::string& letter) {
    if (letter.empty() || letter[0] == 0) return "";
    switch (letter[0]) {
        case 'N': return "אירוע חריג";
        case 'U': return "אירוע חיובי";
        case 'D': return "אירוע שלילי";
        case 'B': return "איתות קנייה";
        case 'S': return "איתות מכירה";
        case 'C': return "מועמד לקנייה";
        case 'K': return "מועמד למכירה";
        default: return "";
    }
}

TrendPicture TrendOf(std::uint8_t trend) {
    return trend == 1 ? TrendPicture::Rising : trend == 2 ? TrendPicture::Falling : TrendPicture::NoTrend;
}

// A sequence code's text; nullptr for a code without one (the cell stays as it was).
const char* SequenceText(std::uint8_t code) {
    switch (code) {
        case 0: return "";
        case 10: return "עולה";
        case 11: return "עולה חלש";
        case 12: return "עולה בינוני";
        case 13: return "עולה חזק";
        case 20: return "יורד";
        case 21: return "יורד חלש";
        case 22: return "יורד בינוני";
        case 23: return "יורד חזק";
        default: return nullptr;
    }
}

// Column 7: the group or sector of the security; nullptr leaves the cell as it was.
std::string GroupText(const SecurityRecord& s, bool& write) {
    write = true;
    const int subtype = s.Subtype;
    switch (s.Group) {
        case 2:
        case 5:
            // A sector code that is no number reads 0.
            return GetTypeName(s.Group, StrToIntDef(s.SectorCode.str(), 0));
        case 6: return GetTypeName(6, subtype);
        case 3:
            switch (subtype) {
                case 23: return "ישראליות בנאסד\"ק";
                case 26: return "ישראליות בניו יורק";
                case 27: return "ישראליות באירופה";
                case 28: return "מניות נאסד\"ק 100";
                case 29: return "מניות דאו 30";
                case 33: return "אג\"ח ישראליות בחו\"ל";
                default: write = false; return "";
            }
        case 9: return subtype == 0 ? GetSectorNames(s.ForeignSectorCode).Sector : EtfKindText(subtype);
        case 1: {
            std::string kind = IndexKindText(subtype);
            if (kind.empty()) write = false;
            return kind;
        }
        default: write = false; return "";
    }
}

std::string CouponFrequencyText(std::int32_t frequency) {
    switch (frequency) {
        case 1: return "שנתי";
        case 2: return "חצי-שנתי";
        case 4: return "רבעוני";
        default: return "";
    }
}

void WriteBond(std::array<std::string, kScanColumns>& c, const BondRecord& b) {
    c[31] = b.RedemptionType.str();
    c[32] = b.Linkage.str();
    c[33] = IntToStr(b.TaxRate);
    c[34] = Fixed2(b.Coupon);
    c[35] = CouponFrequencyText(b.CouponFrequency);
    c[36] = Fixed2(b.GrossYield);
    c[37] = Fixed2(b.NetYield);
    c[38] = Fixed2(b.GrossYieldFactor);
    c[39] = Fixed2(b.NetYieldFactor);
    c[40] = Fixed2(b.Duration);
    c[41] = Fixed2(b.TimeToRedemption);
    c[42] = Fixed2(b.GovernmentSpread);
    c[43] = b.MaalotRating.str();
    c[44] = b.MidroogRating.str();
}

void WriteFund(std::array<std::string, kScanColumns>& c, const FundRecord& f) {
    c[45] = IntToStr(f.SharesExposure);
    c[46] = f.ForexExposure != 0 ? Cp1255ToUtf8(std::string(1, f.ForexExposure)) : std::string();
    c[47] = Fixed2(f.ManagementFee);
    c[48] = Fixed2(f.Assets);
    c[49] = Fixed2(f.StdDev);
    c[50] = Fixed2(f.BetaYear);
    c[51] = Fixed2(f.Sharpe1Y);
    c[52] = Fixed2(f.Sharpe3Y);
    c[53] = IntToStr(f.UnlinkedPercent);
    c[54] = IntToStr(f.ConvertiblePercent);
    c[55] = IntToStr(f.SharesPercent);
    c[56] = IntToStr(f.ForexPercent);
    c[57] = IntToStr(f.IndexLinkedPercent);
}

void WriteForeign(std::array<std::string, kScanColumns>& c, const ForeignFundamentalsRecord& f) {
    c[80] = IntToStr(SafeRound(f.MarketCap / 1000000.0));
    c[81] = Fixed2(f.DividendRatio);
    c[82] = Fixed2(f.CurrentRatio);
    c[83] = Fixed2(f.PriceToSales);
    c[84] = Fixed2(f.PriceToEarnings);
    c[85] = Fixed2(f.GrossMargin * 100.0);
    c[86] = Fixed2(f.OperatingMargin * 100.0);
    c[87] = Fixed2(f.ProfitMargin * 100.0);
    c[88] = Fixed2(f.Eps);
    c[89] = Fixed2(f.DividendPerShare);
    c[90] = Fixed2(f.RevenueGrowthYear * 100.0);
    c[91] = Fixed2(f.RevenueGrowthQuarter * 100.0);
}

}  // namespace

ScanResultTable::ScanResultTable() { Reset(); }

void ScanResultTable::Reset() {
    Rows.assign(1, ScanResultRow{});
    Rows[0].Cells = kHeadings;
    ResultRowCounter = 1;
    ResultsGridMode = 0;
}

const std::array<std::string, kScanColumns>& ScanColumnHeadings() { return kHeadings; }

void Add_ItemtoList(ScanResultTable& table, const ScanRowDisplay& display, const ScanRowRecords& r,
                    const std::string& eventLetter, char chartLetter, std::int32_t eventCode, std::uint8_t& emitted,
                    const ScanRowValues& v) {
    if (table.ResultRowCounter < 1) table.ResultRowCounter = 1;
    // A row is built in place: a table of thousands of rows is mostly the cost of
    // its cells, so no row is made twice.
    const auto index = static_cast<std::size_t>(table.ResultRowCounter);
    if (table.Rows.size() > index) table.Rows.resize(index);
    if (table.Rows.size() < index) table.Rows.resize(index);
    ScanResultRow& row = table.Rows.emplace_back();
    emitted = 1;
    auto& c = row.Cells;
    const SecurityRecord& s = r.Security;
    const bool foreign = s.Group == 3 || s.Group == 9;

    c[0] = eventCode != 0 ? IntToStr(eventCode) : "";
    c[1] = eventCode != 0 ? GetEventName(eventCode) : "";
    c[2] = ChartText(chartLetter);
    c[3] = EventKindText(eventLetter);
    row.Trends = {TrendOf(r.Event.TrendDaily), TrendOf(r.Event.TrendWeekly), TrendOf(r.Event.TrendMonthly)};
    bool writeGroup = false;
    std::string group = GroupText(s, writeGroup);
    if (writeGroup) c[7] = std::move(group);
    c[8] = s.Name.str();
    row.HasCheckBox = true;
    c[9] = foreign ? s.Symbol.str() : IntToStr(RecordNumber(r.Event));
    c[10] = v.Price > 0 ? Fixed2(v.Price) : "";
    c[11] = v.AverageVolume != 0 ? IntToStr(v.AverageVolume) : "";
    c[12] = v.DistanceFromHigh != 0 ? IntToStr(v.DistanceFromHigh) + "%" : "שיא שנתי";
    c[13] = v.MarketCap != 0 || display.FinIsr ? IntToStr(v.MarketCap) : "";
    c[14] = v.Equity != 0 || display.FinIsr ? IntToStr(v.Equity) : "";
    c[15] = v.PriceToBook != 0 || display.FinIsr ? Fixed2(v.PriceToBook) : "";
    c[16] = v.PriceToEarnings != 0 || display.FinIsr ? Fixed2(v.PriceToEarnings) : "";
    c[17] = v.EquityToBalance != 0 || display.FinIsr ? Fixed2(v.EquityToBalance) : "";
    c[18] = IntToStr(v.Dividend1Y);
    c[19] = IntToStr(v.Dividend5Y);
    c[20] = IntToStr(v.DaysSinceDividend);
    c[21] = v.DayChange != 0 ? Fixed2(v.DayChange) : "";
    c[22] = v.ChangeFromOpen != 0 ? Fixed2(v.ChangeFromOpen) : "";
    const std::uint8_t sequences[3] = {v.SequenceD, v.SequenceW, v.SequenceM};
    for (int k = 0; k < 3; ++k)
        if (const char* text = SequenceText(sequences[k])) c[23 + k] = text;
    c[26] = v.HighLowRange != 0 ? Fixed2(v.HighLowRange) : "";
    c[27] = v.Atr != 0 ? Fixed2(v.Atr) : "";
    const std::int32_t strengths[3] = {v.StrengthD, v.StrengthW, v.StrengthM};
    for (int k = 0; k < 3; ++k)
        if (strengths[k] != -1) c[28 + k] = IntToStr(strengths[k]);

    if (RecordNumber(r.Bond) > 0 && display.BondsColumns) WriteBond(c, r.Bond);
    if (RecordNumber(r.Fund) > 0) WriteFund(c, r.Fund);
    if (display.ReturnsColumns) {
        const double returns[8] = {r.Returns.Return1D, r.Returns.Return1W, r.Returns.Return1M, r.Returns.Return3M,
                                   r.Returns.Return6M, r.Returns.Return1Y, r.Returns.Return2Y, r.Returns.Return5Y};
        for (int k = 0; k < 8; ++k) c[59 + k] = Fixed2(returns[k]);
    }
    if (display.BarColumns) {
        const DayStatsRecord& st = r.Stats;
        const double bars[10] = {st.LowMonthly, st.HighMonthly, st.OpenMonthly, st.LowWeekly, st.HighWeekly,
                                 st.OpenWeekly, st.LowDaily,    st.HighDaily,   st.OpenDaily, st.Close};
        for (int k = 0; k < 10; ++k) c[67 + k] = Fixed2(bars[k]);
        c[77] = IntToStr(r.Event.AvgVolume3M);
        c[78] = IntToStr(r.Event.AvgVolume6M);
        c[79] = IntToStr(r.Event.AvgVolume12M);
    }
    if (display.FinUs && RecordNumber(r.Foreign) != 0) WriteForeign(c, r.Foreign);
    c[92] = foreign ? s.Symbol.str() : s.Name.str();

    ++table.ResultRowCounter;
}

void MarkRepeatedRows(ScanResultTable& table) {
    const std::int32_t last = std::min<std::int32_t>(table.ResultRowCounter, static_cast<std::int32_t>(table.Rows.size())) - 1;
    for (std::int32_t r = 1; r <= last; ++r) {
        ScanResultRow& row = table.Rows[r];
        if (row.Starred && !row.Cells[8].empty() && row.Cells[8][0] == '*') row.Cells[8].erase(0, 1);
        row.Starred = row.SameNameAsAbove = row.SameCodeAsAbove = false;
    }
    for (std::int32_t r = 2; r <= last; ++r) {
        ScanResultRow& row = table.Rows[r];
        const ScanResultRow& above = table.Rows[r - 1];
        row.SameNameAsAbove = !row.Cells[8].empty() && row.Cells[8] == above.Cells[8];
        row.SameCodeAsAbove = !row.Cells[9].empty() && row.Cells[9] == above.Cells[9];
    }
    for (std::int32_t r = 2; r <= last; ++r) {
        if (!table.Rows[r].SameNameAsAbove && !table.Rows[r].SameCodeAsAbove) continue;
        table.Rows[r].Starred = table.Rows[r - 1].Starred = true;
    }
    for (std::int32_t r = 1; r <= last; ++r)
        if (table.Rows[r].Starred) table.Rows[r].Cells[8].insert(0, "*");
}

}  // namespace kvt
