/*
 * Stores the rows of a scan and makes their cell texts only when asked for. A row holds a shared
 * source, with the security and its computed values, plus its own event letter, chart letter and
 * code; CellText turns these into the text of one column. Sources go in through AddSource, rows
 * through Add_ItemtoList, and MarkRepeatedRows compares neighbours once the rows stand in their
 * order. Row 0 holds the headings, so result rows start at 1.
 */
#include "scanner/scan_result_table.h"

#include <algorithm>

#include "database/event_lookups.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// The position of a heading is its column number, the same number CellText switches on. The empty
// texts at 0 and 58 hold their places.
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
    // One heading too few or too many would shift those after it away from their columns. The
    // check catches a wrong count, not a wrong order.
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

// The letters have their own meaning here: D is a negative event, while in ChartText D is the
// daily chart.
std::string EventKindText(char letter) {
    switch (letter) {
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

// A sequence code's text; nullptr for a code without one (the cell stays empty).
const char* SequenceText(std::uint8_t code) {
    switch (code) {
        // The tens are the direction and the units the strength, as SequenceAndStrengthHold packs
        // them: 1 x 10 + 3 = 13 is a strong rise.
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

// Column 7: the group or sector of the security; write false leaves the cell empty.
std::string GroupText(const SecurityRecord& s, bool& write) {
    // Assumed true, then cleared by the groups and subtypes that have no text.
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
        // Subtype 0 is named by its sector; any other subtype is named by its ETF kind.
        case 9: return subtype == 0 ? GetSectorNames(s.ForeignSectorCode).Sector : EtfKindText(subtype);
        case 1: {
            std::string kind = IndexKindText(subtype);
            if (kind.empty()) write = false;
            return kind;
        }
        default: write = false; return "";
    }
}

// The number is payments in a year: 1 yearly, 2 half-yearly, 4 quarterly. Other counts give an
// empty cell.
std::string CouponFrequencyText(std::int32_t frequency) {
    switch (frequency) {
        case 1: return "שנתי";
        case 2: return "חצי-שנתי";
        case 4: return "רבעוני";
        default: return "";
    }
}

std::string BondText(const BondRecord& b, int column) {
    switch (column) {
        case 31: return b.RedemptionType.str();
        case 32: return b.Linkage.str();
        case 33: return IntToStr(b.TaxRate);
        case 34: return Fixed2(b.Coupon);
        case 35: return CouponFrequencyText(b.CouponFrequency);
        case 36: return Fixed2(b.GrossYield);
        case 37: return Fixed2(b.NetYield);
        case 38: return Fixed2(b.GrossYieldFactor);
        case 39: return Fixed2(b.NetYieldFactor);
        case 40: return Fixed2(b.Duration);
        case 41: return Fixed2(b.TimeToRedemption);
        case 42: return Fixed2(b.GovernmentSpread);
        case 43: return b.MaalotRating.str();
        case 44: return b.MidroogRating.str();
        default: return "";
    }
}

std::string FundText(const FundRecord& f, int column) {
    switch (column) {
        case 45: return IntToStr(f.SharesExposure);
        // The exposure is a single code page 1255 byte, converted because the other cell texts are
        // UTF-8; a zero byte means no letter.
        case 46: return f.ForexExposure != 0 ? Cp1255ToUtf8(std::string(1, f.ForexExposure)) : std::string();
        case 47: return Fixed2(f.ManagementFee);
        case 48: return Fixed2(f.Assets);
        case 49: return Fixed2(f.StdDev);
        case 50: return Fixed2(f.BetaYear);
        case 51: return Fixed2(f.Sharpe1Y);
        case 52: return Fixed2(f.Sharpe3Y);
        case 53: return IntToStr(f.UnlinkedPercent);
        case 54: return IntToStr(f.ConvertiblePercent);
        case 55: return IntToStr(f.SharesPercent);
        case 56: return IntToStr(f.ForexPercent);
        case 57: return IntToStr(f.IndexLinkedPercent);
        default: return "";
    }
}

std::string ReturnText(const ReturnsEntry& r, int column) {
    const double returns[8] = {r.Return1D, r.Return1W, r.Return1M, r.Return3M,
                               r.Return6M, r.Return1Y, r.Return2Y, r.Return5Y};
    // The column must be 59 to 66, which CellText checks before the call; column 64 reads index 5,
    // the one-year return.
    return Fixed2(returns[column - 59]);
}

std::string BarText(const ScanRowBars& bars, int column) {
    // Columns 77 to 79 are the average volumes and 67 to 76 the bars, in the order the
    // ScanRowSource constructor lays them down: column 72 reads index 5, the weekly open.
    return column >= 77 ? IntToStr(bars.AverageVolumes[static_cast<std::size_t>(column - 77)])
                        : Fixed2(bars.Bars[static_cast<std::size_t>(column - 67)]);
}

std::string ForeignText(const ForeignFundamentalsRecord& f, int column) {
    switch (column) {
        // Shown in millions: 2,500,000,000 reads 2500.
        case 80: return IntToStr(SafeRound(f.MarketCap / 1000000.0));
        case 81: return Fixed2(f.DividendRatio);
        case 82: return Fixed2(f.CurrentRatio);
        case 83: return Fixed2(f.PriceToSales);
        case 84: return Fixed2(f.PriceToEarnings);
        // Margins and growth rates are stored as fractions and shown as percentages: 0.153 reads
        // 15.30.
        case 85: return Fixed2(f.GrossMargin * 100.0);
        case 86: return Fixed2(f.OperatingMargin * 100.0);
        case 87: return Fixed2(f.ProfitMargin * 100.0);
        case 88: return Fixed2(f.Eps);
        case 89: return Fixed2(f.DividendPerShare);
        case 90: return Fixed2(f.RevenueGrowthYear * 100.0);
        case 91: return Fixed2(f.RevenueGrowthQuarter * 100.0);
        default: return "";
    }
}

// This test and the two below serve twice: the ScanRowSource constructor uses them to decide
// whether to keep the records, and CellText to decide whether to show them. Both must ask the same
// question, or a cell would look for records that were not kept and stay empty.
bool ShowsBond(const ScanRowRecords& r, const ScanRowDisplay& display) {
    return RecordNumber(r.Bond) > 0 && display.BondsColumns;
}
bool ShowsFund(const ScanRowRecords& r) { return RecordNumber(r.Fund) > 0; }
bool ShowsForeign(const ScanRowRecords& r, const ScanRowDisplay& display) {
    return display.FinUs && RecordNumber(r.Foreign) != 0;
}

// One text of a scan row; the star of a repeated name is added by the caller.
std::string CellText(const ScanRowSource& source, char letter, char chart, std::int32_t code, int column) {
    const ScanRowValues& v = source.Values;
    const ScanRowDisplay& display = source.Display;
    const SecurityRecord& s = *source.Security;
    // Securities of groups 3 and 9 are known by their symbol, the others by their number.
    const bool foreign = s.Group == 3 || s.Group == 9;
    const auto fixedUnlessZero = [](double value) { return value != 0 ? Fixed2(value) : std::string(); };
    switch (column) {
        case 0: return code != 0 ? IntToStr(code) : "";
        case 1: return code != 0 ? source.Names(code) : "";
        case 2: return ChartText(chart);
        case 3: return EventKindText(letter);
        case 7: {
            bool write = false;
            std::string group = GroupText(s, write);
            return write ? group : "";
        }
        case 8: return s.Name.str();
        case 9: return foreign ? s.Symbol.str() : IntToStr(source.Number);
        case 10: return v.Price > 0 ? Fixed2(v.Price) : "";
        case 11: return v.AverageVolume != 0 ? IntToStr(v.AverageVolume) : "";
        // A distance of 0 is worded as the yearly high instead of "0%"; -10 reads "-10%".
        case 12: return v.DistanceFromHigh != 0 ? IntToStr(v.DistanceFromHigh) + "%" : "שיא שנתי";
        // With the Israeli fundamentals display on, a zero is printed as a number; otherwise it
        // leaves the cell empty. Columns 14 to 17 follow the same rule.
        case 13: return v.MarketCap != 0 || display.FinIsr ? IntToStr(v.MarketCap) : "";
        case 14: return v.Equity != 0 || display.FinIsr ? IntToStr(v.Equity) : "";
        case 15: return v.PriceToBook != 0 || display.FinIsr ? Fixed2(v.PriceToBook) : "";
        case 16: return v.PriceToEarnings != 0 || display.FinIsr ? Fixed2(v.PriceToEarnings) : "";
        case 17: return v.EquityToBalance != 0 || display.FinIsr ? Fixed2(v.EquityToBalance) : "";
        case 18: return IntToStr(v.Dividend1Y);
        case 19: return IntToStr(v.Dividend5Y);
        case 20: return IntToStr(v.DaysSinceDividend);
        case 21: return fixedUnlessZero(v.DayChange);
        case 22: return fixedUnlessZero(v.ChangeFromOpen);
        case 23:
        case 24:
        case 25: {
            // Daily comes first to match columns 23 to 25, the reverse of the monthly-first order
            // the filters use.
            const std::uint8_t sequences[3] = {v.SequenceD, v.SequenceW, v.SequenceM};
            const char* text = SequenceText(sequences[column - 23]);
            return text ? text : "";
        }
        case 26: return fixedUnlessZero(v.HighLowRange);
        case 27: return fixedUnlessZero(v.Atr);
        case 28:
        case 29:
        case 30: {
            const std::int32_t strengths[3] = {v.StrengthD, v.StrengthW, v.StrengthM};
            const std::int32_t strength = strengths[column - 28];
            // -1 stands for no strength, so a real strength of 0 is still printed.
            return strength != -1 ? IntToStr(strength) : "";
        }
        case 92: return foreign ? s.Symbol.str() : s.Name.str();
        default: break;
    }
    // Has to come before the test of Columns: bar columns alone do not make the constructor keep
    // the full records, so Columns may be null while Bars is set.
    if (column >= 67 && column <= 79) return display.BarColumns && source.Bars ? BarText(*source.Bars, column) : "";
    const ScanRowRecords* r = source.Columns.get();
    if (!r) return "";
    if (column >= 31 && column <= 44) return ShowsBond(*r, display) ? BondText(r->Bond, column) : "";
    if (column >= 45 && column <= 57) return ShowsFund(*r) ? FundText(r->Fund, column) : "";
    if (column >= 59 && column <= 66) return display.ReturnsColumns ? ReturnText(r->Returns, column) : "";
    if (column >= 80 && column <= 91) return ShowsForeign(*r, display) ? ForeignText(r->Foreign, column) : "";
    return "";  // the pictures of 4-6, the gap at 58, the last column
}

}  // namespace

// Copies only what the shown columns will need, because texts are made later, when the day's
// records may no longer be at hand. A security pointer passed in is not owned; whatever holds it
// must outlive the source, which is the purpose of AddSource's keep argument.
ScanRowSource::ScanRowSource(const ScanRowRecords& r, const SecurityRecord* security, const ScanRowValues& values,
                             const ScanRowDisplay& display, EventNames names)
    : Security(security),
      Names(std::move(names)),
      Values(values),
      Number(RecordNumber(r.Event)),
      Trends{TrendOf(r.Event.TrendDaily), TrendOf(r.Event.TrendWeekly), TrendOf(r.Event.TrendMonthly)},
      Display(display) {
    if (display.BarColumns) {
        const DayStatsRecord& st = r.Stats;
        // The order is low, high, open for month, week and day, then the close; BarText indexes by
        // it.
        Bars = std::make_unique<const ScanRowBars>(ScanRowBars{
            {st.LowMonthly, st.HighMonthly, st.OpenMonthly, st.LowWeekly, st.HighWeekly, st.OpenWeekly, st.LowDaily,
             st.HighDaily, st.OpenDaily, st.Close},
            {r.Event.AvgVolume3M, r.Event.AvgVolume6M, r.Event.AvgVolume12M}});
    }
    // The full records are copied only when a column group reads them or when no security pointer
    // was given.
    if (!Security || ShowsBond(r, display) || ShowsFund(r) || display.ReturnsColumns || ShowsForeign(r, display))
        Columns = std::make_shared<const ScanRowRecords>(r);
    // Points into the shared copy, not into this object, so the pointer stays good when the source
    // is moved into its block.
    if (!Security) Security = &Columns->Security;
}

ScanRowCells::ScanRowCells(std::shared_ptr<const ScanRowSource> source, char letter, char chart, std::int32_t code)
    : source_(std::move(source)), code_(code), letter_(letter), chart_(chart) {}

// Fixed texts without a source, as the heading row uses.
ScanRowCells::ScanRowCells(const std::array<std::string, kScanColumns>& texts)
    : texts_(std::make_unique<std::array<std::string, kScanColumns>>(texts)) {}

// The source is shared between copies, but texts already made are duplicated, so editing one row's
// texts does not change the other's.
ScanRowCells::ScanRowCells(const ScanRowCells& other)
    : source_(other.source_),
      code_(other.code_),
      letter_(other.letter_),
      chart_(other.chart_),
      starred_(other.starred_),
      texts_(other.texts_ ? std::make_unique<std::array<std::string, kScanColumns>>(*other.texts_) : nullptr) {}

ScanRowCells& ScanRowCells::operator=(const ScanRowCells& other) {
    // The copy is finished before this row changes, so a failed allocation leaves it as it was.
    // The assignment from a temporary needs the move assignment; without one this operator would
    // call itself.
    if (this != &other) *this = ScanRowCells(other);
    return *this;
}

std::array<std::string, kScanColumns>& ScanRowCells::made() const {
    if (!texts_) {
        // Filled in a local array and stored last, because text() answers from texts_ as soon as
        // it is set and would return the empty cells. A const row changes here, so two threads
        // must not make the same row's texts at once.
        auto texts = std::make_unique<std::array<std::string, kScanColumns>>();
        if (source_)
            for (std::size_t column = 0; column < kScanColumns; ++column) (*texts)[column] = text(column);
        texts_ = std::move(texts);
    }
    return *texts_;
}

std::string ScanRowCells::text(std::size_t column) const {
    // Texts once made take precedence over the source, since they may have been changed through
    // made().
    if (texts_) return (*texts_)[column];
    if (!source_) return "";
    std::string text = CellText(*source_, letter_, chart_, code_, static_cast<int>(column));
    if (column == 8 && starred_) text.insert(0, "*");
    return text;
}

bool ScanRowCells::repeats(const ScanRowCells& other, std::size_t column) const {
    if (!texts_ && !other.texts_ && source_ && other.source_) {
        // Rows the scan wrote compare their records: the code page gives distinct
        // bytes distinct texts, and a number one text.
        const SecurityRecord& a = *source_->Security;
        const SecurityRecord& b = *other.source_->Security;
        const auto bytes = [](const auto& text) { return std::string_view(text.data, text.size()); };
        // Empty names never count as repeated.
        if (column == 8) return !a.Name.empty() && bytes(a.Name) == bytes(b.Name);
        const bool foreignA = a.Group == 3 || a.Group == 9, foreignB = b.Group == 3 || b.Group == 9;
        if (column == 9 && foreignA && foreignB) return !a.Symbol.empty() && bytes(a.Symbol) == bytes(b.Symbol);
        // A pair with one foreign and one local security falls through to the comparison of texts.
        if (column == 9 && !foreignA && !foreignB)
            return source_->Number == other.source_->Number;
    }
    const std::string mine = text(column);
    return !mine.empty() && mine == other.text(column);
}

void ScanRowCells::setStarred(bool starred) {
    // Without this check a second call would put two stars on a name already made. While no texts
    // exist the flag is enough, as text() adds the star itself.
    if (starred == starred_) return;
    starred_ = starred;
    if (!texts_) return;
    std::string& name = (*texts_)[8];
    if (starred)
        name.insert(0, "*");
    else if (!name.empty() && name[0] == '*')
        name.erase(0, 1);
}

ScanResultTable::ScanResultTable() { Reset(); }

// The sources are replaced, not cleared: rows copied out of the table keep the old blocks alive
// through their own pointers.
void ScanResultTable::Reset() {
    Rows.assign(1, ScanResultRow{});
    Rows[0].Cells = ScanRowCells(kHeadings);
    ResultRowCounter = 1;
    ResultsGridMode = 0;
    sources_ = std::make_shared<SourceBlocks>();
}

std::shared_ptr<const ScanRowSource> ScanResultTable::AddSource(ScanRowSource source, std::shared_ptr<const void> keep) {
    constexpr std::size_t kBlock = 32;
    // Rows of one scan usually share a keeper, so it is stored once and not again for each source.
    if (keep && std::find(sources_->Kept.begin(), sources_->Kept.end(), keep) == sources_->Kept.end())
        sources_->Kept.push_back(std::move(keep));
    std::vector<std::vector<ScanRowSource>>& blocks = sources_->Blocks;
    // A block is reserved at its full size and never grows past it, so the addresses handed out
    // stay valid; the 33rd source opens a second block. Growing the outer vector moves the blocks
    // but not their elements.
    if (blocks.empty() || blocks.back().size() == kBlock) blocks.emplace_back().reserve(kBlock);
    std::vector<ScanRowSource>& block = blocks.back();
    block.push_back(std::move(source));
    // The pointer shares ownership of the whole set of blocks, so a single surviving row keeps
    // every source and every kept object alive.
    return std::shared_ptr<const ScanRowSource>(sources_, &block.back());
}

const std::array<std::string, kScanColumns>& ScanColumnHeadings() { return kHeadings; }

void Add_ItemtoList(ScanResultTable& table, const ScanRowDisplay& display, const ScanRowRecords& records,
                    const std::string& eventLetter, char chartLetter, std::int32_t eventCode, std::uint8_t& emitted,
                    const ScanRowValues& values) {
    // With no security pointer the source copies the full records, so the caller's may go away
    // after the call.
    Add_ItemtoList(table, table.AddSource({records, nullptr, values, display, EventNames::Now()}),
                   eventLetter.empty() ? '\0' : eventLetter[0], chartLetter, eventCode, emitted);
}

void Add_ItemtoList(ScanResultTable& table, std::shared_ptr<const ScanRowSource> source, char eventLetter,
                    char chartLetter, std::int32_t eventCode, std::uint8_t& emitted) {
    // Row 0 is the heading, so a lower counter is raised before it can overwrite it.
    if (table.ResultRowCounter < 1) table.ResultRowCounter = 1;
    const auto index = static_cast<std::size_t>(table.ResultRowCounter);
    // The counter decides where the row goes: rows at or past it are dropped, and a shorter table
    // is padded with blank rows. With a counter of 5 the new row is Rows[5] whatever the size was.
    if (table.Rows.size() > index) table.Rows.resize(index);
    if (table.Rows.size() < index) table.Rows.resize(index);
    ScanResultRow& row = table.Rows.emplace_back();
    // A flag, not a count: Scan_The_List reads it to see whether the record already has a row.
    emitted = 1;
    // Has to be read before the source is moved into the cells below.
    row.Trends = source->Trends;
    row.HasCheckBox = true;
    row.Cells = ScanRowCells(std::move(source), eventLetter, chartLetter, eventCode);
    ++table.ResultRowCounter;
}

void MarkRepeatedRows(ScanResultTable& table) {
    // Takes the smaller of counter and size, so neither rows past the counter nor missing ones are
    // touched: counter 5 with 4 rows gives 3.
    const std::int32_t last = std::min<std::int32_t>(table.ResultRowCounter, static_cast<std::int32_t>(table.Rows.size())) - 1;
    for (std::int32_t r = 1; r <= last; ++r) {
        ScanResultRow& row = table.Rows[r];
        // Old stars go first, because a star left in a made name would spoil the comparison; this
        // also lets the marking be run again after the rows change order.
        row.Cells.setStarred(false);
        row.SameNameAsAbove = row.SameCodeAsAbove = false;
    }
    // Starts at 2, as row 1 has only the heading above it. Only neighbours are compared, so equal
    // names further apart stay unmarked.
    for (std::int32_t r = 2; r <= last; ++r) {
        ScanResultRow& row = table.Rows[r];
        const ScanRowCells& above = table.Rows[r - 1].Cells;
        row.SameNameAsAbove = row.Cells.repeats(above, 8);
        row.SameCodeAsAbove = row.Cells.repeats(above, 9);
    }
    // Stars wait until the comparisons are done, for they alter the names being compared. Both
    // rows of a pair get one: if rows 4, 5 and 6 share a name, 5 and 6 are flagged and all three
    // are starred.
    for (std::int32_t r = 2; r <= last; ++r) {
        if (!table.Rows[r].SameNameAsAbove && !table.Rows[r].SameCodeAsAbove) continue;
        table.Rows[r].Cells.setStarred(true);
        table.Rows[r - 1].Cells.setStarred(true);
    }
}

}  // namespace kvt
