/*
 * Decides what the scan window offers, shows, sorts and exports, as functions that keep nothing
 * between calls. Set-up picks the scan date, reads ranges and ratings from the bond and fund files
 * and reports how fresh the events file is. Later steps work on texts: panel controls are looked
 * up by exact name, and colours and chart presets are derived by reading back the words in a row's
 * cells. The writers and readers of those cells are therefore tied by column number and exact
 * wording. AreaRowTexts, for instance, fills the trend and mark columns that
 * ResultsListGetCellColor compares in mode 3 and AreaRowPresets tests for content.
 */
#include "scanner/scan_window_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "database/dates.h"
#include "database/globals.h"
#include "database/text_utils.h"
#include "platform/sys/markup_text.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/sort_keys.h"

namespace kvt {
namespace {

// A double of a packed record, copied out byte-wise: the field may sit at an odd
// offset, where a typed load is undefined.
template <class R>
double PackedValue(const R& record, double R::*field) {
    double value;
    std::memcpy(&value, static_cast<const void*>(&(record.*field)), sizeof value);
    return value;
}

// Day numbers as DayOfWeek returns them, with the week running from Sunday 1 to Saturday 7.
constexpr int kSaturday = 7;
constexpr int kSunday = 1;

// A control that the panel lacks counts as unticked, so a misspelled name fails silently.
bool Box(const ScanPanelValues& panel, const std::string& name) {
    const auto it = panel.find(name);
    return it != panel.end() && it->second == "1";
}

// A missing combo reads as item 0, its first entry, while text that does not start with a number
// gives -1, which matches none of the items the presets test for.
int Item(const ScanPanelValues& panel, const std::string& name) {
    const auto it = panel.find(name);
    if (it == panel.end()) return 0;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return -1;
    }
}

// The used count must reach the end of the text, so "213a" gives 0 and not 213. EventRowPresets
// then treats such a row as one without an event.
std::int32_t WholeNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? static_cast<std::int32_t>(v) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

// ---- Set-up ----

TDateTime InitialScanDate(TDateTime now) {
    // The small addition keeps a time of exactly 08:00, whose fraction times 24 may come out just
    // under 8, from being floored to 7.
    const int hour = static_cast<int>(std::floor((now - std::floor(now)) * 24.0 + 1e-9));
    const int day = DayOfWeek(now);
    TDateTime date = now;
    // The conditions overlap and the last one that holds wins, each counting back from now. On
    // Sunday at 07:00 the first line gives Saturday and the third replaces it with Friday; on
    // Saturday any hour gives Friday; on Monday at 07:00 the result is Sunday. The time of day
    // stays in the result.
    if (hour < 8) date = now - 1;
    if (day == kSaturday) date = now - 1;
    if (day == kSunday && hour < 8) date = now - 2;
    return date;
}

void ValueRange::add(double value) {
    if (value == 0 || !std::isfinite(value)) return;
    if (!seen_ || value < min_) min_ = value;
    if (!seen_ || value > max_) max_ = value;
    seen_ = true;
}

// When no value was counted, the pair of texts falls back to 0.00 and 100.00.
std::string ValueRange::minText() const { return FormatFixed(seen_ ? min_ : 0.0, 2); }
std::string ValueRange::maxText() const { return FormatFixed(seen_ ? max_ : 100.0, 2); }

// Tries today, yesterday and the day before, and the newest file found wins. The empty result is
// what ReadBondFundRanges takes as having no bond file.
std::string LatestBondFile(TDateTime today) {
    for (int back = 0; back <= 2; ++back) {
        const std::string name = EventFileName(today - back, "bd");
        if (FileExists(ResolvePath(name))) return ResolvePath(name);
    }
    return {};
}

// Without a bond file name the result stays empty and the fund file is not read either.
// BondFileFound reflects the name passed in, not whether any records were read.
BondFundRanges ReadBondFundRanges(const std::string& bondFile, const std::string& fundFile) {
    BondFundRanges out;
    if (bondFile.empty()) return out;
    out.BondFileFound = true;
    struct BondField {
        const char* Edit;
        double BondRecord::*Field;
    };
    // The position in this table also selects the ValueRange in bondRanges, so a new field needs
    // just a new entry here. Edit is the stem of the control names.
    static constexpr BondField kBondFields[] = {
        {"cupon_Edit", &BondRecord::Coupon},
        {"yield_bruto_Edit", &BondRecord::GrossYield},
        {"yield_neto_Edit", &BondRecord::NetYield},
        {"duration_average_Edit", &BondRecord::TimeToRedemption},
        {"mekadem_tsuah_bruto_Edit", &BondRecord::GrossYieldFactor},
        {"mekadem_tsuah_netto_Edit", &BondRecord::NetYieldFactor},
        {"duration_bruto_Edit", &BondRecord::Duration},
        {"gov_gap_Edit", &BondRecord::GovernmentSpread},
    };
    std::array<ValueRange, std::size(kBondFields)> bondRanges{};
    for (const BondRecord& bond : ReadRecords<BondRecord>(bondFile)) {
        const std::string maalot = bond.MaalotRating.str();
        const std::string midroog = bond.MidroogRating.str();
        // ComboHasItem answers true for an empty rating, so unrated bonds add no blank entry. The
        // lists keep the order in which the ratings first appear in the file.
        if (!ComboHasItem(maalot, out.MaalotRatings)) out.MaalotRatings.push_back(maalot);
        if (!ComboHasItem(midroog, out.MidroogRatings)) out.MidroogRatings.push_back(midroog);
        for (std::size_t i = 0; i < std::size(kBondFields); ++i) bondRanges[i].add(PackedValue(bond, kBondFields[i].Field));
    }
    for (std::size_t i = 0; i < std::size(kBondFields); ++i) {
        // One stem yields two controls: cupon_Edit becomes cupon_Edit_Min and cupon_Edit_Max.
        out.EditTexts.emplace_back(std::string(kBondFields[i].Edit) + "_Min", bondRanges[i].minText());
        out.EditTexts.emplace_back(std::string(kBondFields[i].Edit) + "_Max", bondRanges[i].maxText());
    }
    // A missing fund file is no failure: the bond texts and ratings gathered so far are returned
    // without any fund texts.
    if (fundFile.empty() || !FileExists(fundFile)) return out;
    struct FundField {
        const char* Edit;
        double FundRecord::*Field;
    };
    static constexpr FundField kFundFields[] = {
        {"Stiyat_Teken_Edit", &FundRecord::StdDev}, {"Beta_year_Edit", &FundRecord::BetaYear},
        {"Sharp_year_Edit", &FundRecord::Sharpe1Y}, {"MaxFee_Edit", &FundRecord::ManagementFee},
        {"Assets_Edit", &FundRecord::Assets},
    };
    std::array<ValueRange, std::size(kFundFields)> fundRanges{};
    for (const FundRecord& fund : ReadRecords<FundRecord>(fundFile))
        for (std::size_t i = 0; i < std::size(kFundFields); ++i) fundRanges[i].add(PackedValue(fund, kFundFields[i].Field));
    for (std::size_t i = 0; i < std::size(kFundFields); ++i) {
        out.EditTexts.emplace_back(std::string(kFundFields[i].Edit) + "_Min", fundRanges[i].minText());
        out.EditTexts.emplace_back(std::string(kFundFields[i].Edit) + "_Max", fundRanges[i].maxText());
    }
    return out;
}

// An empty text counts as already present, which keeps blanks out of lists built with this test.
// The comparison is exact, including case.
bool ComboHasItem(const std::string& text, const std::vector<std::string>& items) {
    if (text.empty()) return true;
    for (const std::string& item : items)
        if (item == text) return true;
    return false;
}

// ---- Events database ----

EventsDbStatus CheckEventsDatabase(TDateTime date, bool intraday) {
    EventsDbStatus status;
    const std::string name = ResolvePath(EventFileName(date, intraday ? "sc0" : "t1"));
    TDateTime created = 0, written = 0, accessed = 0;
    // A file whose times cannot be read is reported like a missing one, in red, and FileTime keeps
    // its default value.
    if (!FileExists(name) || !GetFileTimes(name, created, written, accessed)) {
        status.Text = "לא מעודכן";
        status.Color = clRed;
        return status;
    }
    status.Text = FormatDateTime(kShortDateFormat, written) + "," + FormatDateTime(kLongTimeFormat, written);
    status.Color = clGreen;
    status.FileTime = written;
    return status;
}

// The span runs from the later of the file's time and the last check, so a check postpones the
// next offer by a full span even when the file did not change. On Saturday no offer is made.
bool StaleDataOffer(TDateTime now, TDateTime eventsFileTime, TDateTime checkedAt) {
    return now - std::max(eventsFileTime, checkedAt) > kEventsStaleSpan && DayOfWeek(now) != kSaturday;
}

// ---- Result cells ----

ScanCellStyle ResultsListGetCellColor(int mode, int col, int row, const std::vector<std::string>& rowTexts,
                                      bool sameAsAbove) {
    ScanCellStyle s;
    // A column outside the row reads as empty text, so short rows need no checks below. The empty
    // string is static because the lambda returns a reference, which must outlive the call.
    const auto text = [&](int c) -> const std::string& {
        static const std::string kNone;
        return c >= 0 && c < static_cast<int>(rowTexts.size()) ? rowTexts[static_cast<std::size_t>(c)] : kNone;
    };
    // Mode 3 uses the column layout of AreaRowTexts and returns before the event rules, whose
    // column numbers mean other things.
    if (mode == 3) {
        if (row <= 0) return s;
        if (col == 8) s.Bold = true;
        if (col == 2 || col == 4 || col == 6) {
            if (text(col) == "מגמת עלייה") s = {std::nullopt, clGreen, true};
            if (text(col) == "מגמת ירידה") s = {std::nullopt, clRed, true};
        }
        // A zone cell takes its colours from the mark column of the same term: 5 looks at 10, 3 at
        // 11 and 1 at 12. AreaRowTexts writes "+" there for a price inside a buy zone and "-" for
        // one inside a sell zone. A mark that matches none of the cases leaves the default style.
        const int markCol = col == 5 ? 10 : col == 3 ? 11 : col == 1 ? 12 : -1;
        if (markCol > 0) {
            const std::string& mark = text(markCol);
            if (mark == "+") s = {clLime, clBlack, false};
            else if (mark == "-") s = {clRed, clWhite, false};
            else if (mark.empty() || (col == 1 && mark == "שיא שנתי")) s = {clWhite, clBlack, false};
        }
        return s;
    }
    // From here on the rules apply in sequence and a later one may overwrite what an earlier one
    // set, so their order matters.
    if (col >= 4 && col <= 6) {
        if (text(col) == "עלייה") s = {clLime, clBlack, false};
        if (text(col) == "ירידה") s = {clRed, clWhite, false};
    }
    if (col == 8 && row > 0) s.Bold = true;
    // Columns 1 to 3 are all coloured by the text of column 3. Signals are bold, while candidates
    // and plain positive or negative events get the colour alone; the background is kept.
    if (col >= 1 && col <= 3) {
        const std::string& kind = text(3);
        if (kind == "אירוע חריג") s.Text = clBlack;
        else if (kind == "אירוע חיובי" || kind == "מועמד לקנייה") s.Text = clGreen;
        else if (kind == "איתות קנייה") s = {s.Background, clGreen, true};
        else if (kind == "אירוע שלילי" || kind == "מועמד למכירה") s.Text = clRed;
        else if (kind == "איתות מכירה") s = {s.Background, clRed, true};
    }
    // These are the columns EventRowPresets maps to days, weeks and months. Strong sequences are
    // bold, medium and weak ones are not.
    if (col >= 23 && col <= 25) {
        const std::string& seq = text(col);
        if (seq == "עולה חזק") s = {s.Background, clGreen, true};
        else if (seq == "עולה בינוני" || seq == "עולה חלש") s.Text = clGreen;
        else if (seq == "יורד חזק") s = {s.Background, clRed, true};
        else if (seq == "יורד בינוני" || seq == "יורד חלש") s.Text = clRed;
    }
    // Comes after the earlier colour rules so that a repeated security shows white on black.
    // Column 8 keeps the bold set above, since Bold is not touched.
    if ((col == 8 || col == 9) && row > 0 && sameAsAbove) {
        s.Background = clBlack;
        s.Text = clWhite;
    }
    // The sign of the number picks the colour; zero and text that is not a number keep the style
    // reached so far.
    if (col >= 59 && col <= 66 && !text(col).empty()) {
        double v = 0;
        if (TryStrToFloat(text(col), v)) {
            if (v > 0) s.Text = clGreen;
            else if (v < 0) s.Text = clRed;
        }
    }
    return s;
}

bool ResultsCellLeftAligned(int col, int row) { return col == 9 && row > 0; }

// ---- Buy/sell areas ----

std::string AreaPriceText(double value, double price) {
    // The decimals follow the price and not the value, so both bounds of a zone match the current
    // price. With a price of 12.5 a bound of 9.8 is written 9.80, though as a price of its own it
    // would be 9.8000.
    return FormatFixed(value, price >= 1000 ? 0 : price >= 10 ? 2 : 4);
}

std::string AreaPriceText(double price) { return AreaPriceText(price, price); }

// Returns 1 for a price inside a rising term's zone, 2 inside a falling term's zone and 0
// otherwise. Both bounds belong to the zone. The trend test also matters for an all-zero record,
// where price 0 lies between 0 and 0 but trend 0 still gives state 0.
int AreaZoneState(std::uint8_t trend, double price, double low, double high) {
    const bool inside = low <= price && price <= high;
    if (!inside) return 0;
    return trend == 1 ? 1 : trend == 2 ? 2 : 0;
}

namespace {
struct Term {
    std::uint8_t Trend;
    double Low, High;
};
// The order is monthly, weekly, daily. The Buy and Sell arrays of AreaFilter and the column arrays
// in AreaRowTexts are indexed by the same position.
std::array<Term, 3> Terms(const BuySellAreaRecord& r) {
    return {Term{r.AreaTrendMonthly, r.AreaLowMonthly, r.AreaHighMonthly},
            Term{r.AreaTrendWeekly, r.AreaLowWeekly, r.AreaHighWeekly},
            Term{r.AreaTrendDaily, r.AreaLowDaily, r.AreaHighDaily}};
}
}  // namespace

// All ticked conditions must hold together, and with none ticked every record passes. Buy[0] with
// Sell[2] asks for a monthly state of 1 and a daily state of 2; ticking both Buy and Sell for one
// term lets nothing through, as a term has one state.
bool AreaRecordPasses(const BuySellAreaRecord& record, const AreaFilter& filter) {
    const auto terms = Terms(record);
    const double price = record.Price;
    for (int t = 0; t < 3; ++t) {
        const int state = AreaZoneState(terms[t].Trend, price, terms[t].Low, terms[t].High);
        if (filter.Buy[t] && state != 1) return false;
        if (filter.Sell[t] && state != 2) return false;
    }
    return true;
}

std::array<std::string, kAreaColumns> AreaRowTexts(const BuySellAreaRecord& record, const SecurityRecord& security) {
    std::array<std::string, kAreaColumns> cells{};
    cells[8] = security.Name.str();
    const std::uint8_t group = security.Group;
    // Groups 3 and 9 are identified by their symbol, the others by their number.
    cells[9] = (group == 3 || group == 9) ? security.Symbol.str() : IntToStr(RecordNumber(security));
    static constexpr const char* kTrend[3] = {"חסר מגמה", "מגמת עלייה", "מגמת ירידה"};
    const auto terms = Terms(record);
    const double price = record.Price;
    cells[7] = AreaPriceText(price);
    // long: trend 6, zone 5, mark 10; medium: 4, 3, 11; short: 2, 1, 12.
    static constexpr int kTrendCol[3] = {6, 4, 2}, kZoneCol[3] = {5, 3, 1}, kMarkCol[3] = {10, 11, 12};
    for (int t = 0; t < 3; ++t) {
        const Term& term = terms[t];
        // A trend value above 2 would run past kTrend, so it is shown as a missing trend.
        cells[kTrendCol[t]] = kTrend[term.Trend <= 2 ? term.Trend : 0];
        // This is the same inclusive test as in AreaZoneState. The two must stay in step, or the
        // marks would disagree with the rows that AreaRecordPasses lets through.
        const bool inside = term.Low <= price && price <= term.High;
        if (term.Trend == 1) {
            // A price of 12.5 in a rising zone from 12 to 13 gives the bounds 12.00 and 13.00 and
            // the mark "+". A falling term names its high bound first, and a term without a trend
            // leaves zone and mark empty.
            cells[kZoneCol[t]] = AreaPriceText(term.Low, price) + " - " + AreaPriceText(term.High, price) + " :קנייה";
            if (inside) cells[kMarkCol[t]] = "+";
        } else if (term.Trend == 2) {
            cells[kZoneCol[t]] = AreaPriceText(term.High, price) + " - " + AreaPriceText(term.Low, price) + " :מכירה";
            if (inside) cells[kMarkCol[t]] = "-";
        }
    }
    return cells;
}

// The positions match the cells of AreaRowTexts. The mark columns 10 to 12 have empty headings, as
// has column 0.
const std::array<std::string, kAreaColumns>& AreaHeadings() {
    static const std::array<std::string, kAreaColumns> headings = {
        "", "אזור פעולה", "מגמה מינורית", "אזור פעולה", "מגמה משנית", "אזור פעולה", "מגמה ראשית",
        "מחיר נוכחי", "שם נייר", "קוד נייר", "", "", ""};
    return headings;
}

// ---- Chart presets ----

std::string PeriodOfChartText(const std::string& text) {
    // Any text other than the weekly and monthly words, an empty one included, means days.
    if (text == "שבועי") return "WEEKS";
    if (text == "חודשי") return "MONTHS";
    return "DAYS";
}

namespace {
// Both ends of a pair are included, so a single code is written as a pair of equal numbers.
bool InRanges(std::int32_t code, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [lo, hi] : ranges)
        if (code >= lo && code <= hi) return true;
    return false;
}
// Indexed by page: 0 daily, 1 weekly, 2 monthly. EventRowPresets also uses kPeriods for its
// clicked columns.
constexpr const char* kPeriods[3] = {"DAYS", "WEEKS", "MONTHS"};
constexpr const char* kPages[3] = {"Daily", "Weekly", "Monthly"};
// The monthly controls that the form spells with a capital O.
std::string FilterBox(const char* stem, int page, const char* suffix) {
    // For "MAFilter", page 2 and "_CB" the built name is in the list and comes back as
    // MAFilter_MOnthly_CB, while the "_Param" name of the same filter keeps the usual spelling.
    // The exact name matters because Box takes an unknown control as unticked.
    std::string name = std::string(stem) + "_" + kPages[page] + suffix;
    for (const char* odd : {"MAFilter_Monthly_CB", "BolFilter_Monthly_Cb", "StochasticsFilter_Monthly_Cb",
                            "BolFilter_Monthly_Param"})
        if (name == odd) return std::string(stem) + "_MOnthly" + suffix;
    return name;
}
}  // namespace

void EventRowPresets(ScannerChartPresetsRecord& p, const std::vector<std::string>& row, int clickedCol,
                     bool scanOfToday, const ScanPanelValues& panel) {
    const auto text = [&](int c) -> std::string {
        return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : std::string();
    };
    p.Period = PeriodOfChartText(text(2));
    p.MarkerLetter = 0;
    p.EventCode = 0;
    p.SequencesOn = 0;
    // The record is filled again for each row, so the indicators are switched off first; otherwise
    // those of an earlier row would stay on.
    p.RsiPeriod = p.SrsiPeriod = p.BollingerMode = p.ForcePeriod = p.MacdMode = 0;
    p.AdxDmiOn = p.MfiOn = p.StochasticsMode = p.CciMode = p.AtrPeriod = p.IchimokuOn = 0;
    if (!text(0).empty()) p.EventCode = WholeNumber(text(0));
    const std::int32_t code = p.EventCode;
    // The second list is the first one plus 100, for example 51 to 62 against 151 to 162, and
    // turns 'U' into 'D'. For other codes, or a scan of another day, the marker date and price are
    // left as they were.
    if (scanOfToday) {
        if (InRanges(code, {{51, 62}, {71, 71}, {73, 73}, {75, 75}, {91, 94}, {97, 98}})) {
            p.MarkerLetter = 'U';
            p.MarkerDate = p.MarkerPrice = 0;
        } else if (InRanges(code, {{151, 162}, {171, 171}, {173, 173}, {175, 175}, {191, 194}, {197, 198}})) {
            p.MarkerLetter = 'D';
            p.MarkerDate = p.MarkerPrice = 0;
        }
    }
    // Covers codes 301 to 318.
    if (code > 300 && code < 319) p.BollingerMode = 2;
    if (Box(panel, "JcsBol_BuyPattern_CB") || Box(panel, "JcsBol_SellPattern_CB")) p.BollingerMode = 2;
    if (code == 213) p.SequencesOn = 1;
    // A click on one of these columns overrides the period taken from column 2: column 24 gives
    // WEEKS.
    if (clickedCol >= 23 && clickedCol <= 25) {
        p.SequencesOn = 1;
        p.Period = kPeriods[clickedCol - 23];
    }
    if (Box(panel, "Rezef_Up_CB") || Box(panel, "Rezef_Down_CB")) p.SequencesOn = 1;
    // A row that has an event keeps its own code and period; the ticked filters below must not
    // replace them.
    if (p.EventCode != 0) return;

    // A row found by filters alone: the ticked technical filters become presets, the
    // last match deciding the period.
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("MAFilter", pg, "_CB"))) {
            // An item outside the table leaves the event code at 0, yet the period is still set
            // from the page.
            static constexpr std::int32_t kCodes[4] = {223, 224, 225, 226};
            const int item = Item(panel, FilterBox("MAFilter", pg, "_Param"));
            if (item >= 0 && item < 4) p.EventCode = kCodes[item];
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("RsiFilter", pg, "_CB"))) {
            const int item = Item(panel, FilterBox("RsiFilter", pg, "_Param"));
            if (item == 0) p.RsiPeriod = 13;
            if (item == 1) p.RsiPeriod = 26;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        for (const char* atr : {"Atr1Filter", "Atr2Filter"})
            if (Box(panel, FilterBox(atr, pg, "_Cb"))) {
                // Atr2Filter is tried after Atr1Filter on the same page, so its period length wins
                // when both are ticked.
                const int item = Item(panel, FilterBox(atr, pg, "_Param"));
                if (item == 0) p.AtrPeriod = 3;
                if (item == 1) p.AtrPeriod = 14;
                p.Period = kPeriods[pg];
            }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("SRsiFilter", pg, "_Cb"))) {
            const int item = Item(panel, FilterBox("SRsiFilter", pg, "_Param"));
            if (item == 0) p.SrsiPeriod = 13;
            if (item == 1) p.SrsiPeriod = 26;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("AdxFilter", pg, "_Cb"))) {
            // The ADX and DMI filters share this one switch; the DMI block further down can still
            // change the period.
            p.AdxDmiOn = 1;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("MFIFilter", pg, "_CB"))) {
            p.MfiOn = 1;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("Ichi1Filter", pg, "_CB")) || Box(panel, FilterBox("Ichi2Filter", pg, "_CB"))) {
            p.IchimokuOn = 1;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("BolFilter", pg, "_Cb"))) {
            const int item = Item(panel, FilterBox("BolFilter", pg, "_Param"));
            // The combo order is the reverse of the mode numbers: item 0 is mode 2 and item 1 is
            // mode 1.
            if (item == 0) p.BollingerMode = 2;
            if (item == 1) p.BollingerMode = 1;
            p.Period = kPeriods[pg];
        }
    // Overrides the mode chosen by the Bollinger pages but leaves the period alone.
    if (Box(panel, "GatheringBol_CB")) p.BollingerMode = 2;
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("ForceFilter", pg, "_CB"))) {
            static constexpr std::uint8_t kForce[3] = {5, 13, 26};
            const int item = Item(panel, FilterBox("ForceFilter", pg, "_Param"));
            if (item >= 0 && item < 3) p.ForcePeriod = kForce[item];
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("MacdFilter", pg, "_Cb"))) {
            p.MacdMode = 1;
            p.Period = kPeriods[pg];
        }
    for (int pg = 0; pg < 3; ++pg)
        if (Box(panel, FilterBox("DmiFilter", pg, "_CB"))) {
            p.AdxDmiOn = 1;
            p.Period = kPeriods[pg];
        }
    // Stochastics and CCI: the pages whose combo is on item 0 first, then those on 1.
    for (int item = 0; item < 2; ++item)
        for (int pg = 0; pg < 3; ++pg)
            if (Box(panel, FilterBox("StochasticsFilter", pg, "_Cb")) &&
                Item(panel, FilterBox("StochasticsFilter", pg, "_Param")) == item) {
                // Because the item loop is the outer one, a page on item 1 beats any page on item
                // 0. With daily on 1 and monthly on 0 the result is mode 2 and DAYS; looping over
                // pages first would end with mode 1 and MONTHS.
                p.StochasticsMode = static_cast<std::uint8_t>(item + 1);
                p.Period = kPeriods[pg];
            }
    // As the last block, a matching CCI filter decides the period over all the filters above.
    for (int item = 0; item < 2; ++item)
        for (int pg = 0; pg < 3; ++pg)
            if (Box(panel, FilterBox("CCIFilter", pg, "_CB")) && Item(panel, FilterBox("CCIFilter", pg, "_Param")) == item) {
                p.CciMode = static_cast<std::uint8_t>(item + 1);
                p.Period = kPeriods[pg];
            }
}

// The tests run from the shortest term to the longest, and a filled mark column counts as much as
// a click. A click on column 5 with only column 11 filled gives WEEKS, and one on column 3 with
// column 12 filled gives DAYS. Apart from the event code and the period the record is left as it
// was.
void AreaRowPresets(ScannerChartPresetsRecord& p, const std::vector<std::string>& row, int clickedCol) {
    const auto filled = [&](int c) { return c < static_cast<int>(row.size()) && !row[static_cast<std::size_t>(c)].empty(); };
    p.EventCode = 99;
    if (clickedCol == 1 || clickedCol == 2 || filled(12)) p.Period = "DAYS";
    else if (clickedCol == 3 || clickedCol == 4 || filled(11)) p.Period = "WEEKS";
    else p.Period = "MONTHS";
}

// ---- Sorting ----

void SortResultRows(ScanResultTable& table, int col, bool descending) {
    // Row 0 is the heading and last is the end of the data rows, not itself sorted. Taking the
    // smaller count keeps the indexes inside Rows, and below 3 there is at most one data row, so
    // nothing to sort.
    const std::int32_t last = std::min<std::int32_t>(table.ResultRowCounter, static_cast<std::int32_t>(table.Rows.size()));
    if (col < 0 || col >= kScanColumns || last < 3) return;
    // Each row's text of the column, made once (a scan's rows make their texts when read).
    std::vector<std::string> keys(static_cast<std::size_t>(last));
    for (std::int32_t r = 1; r < last; ++r) {
        const ScanRowCells& cells = table.Rows[r].Cells;
        std::string text = cells.text(static_cast<std::size_t>(col));
        // The leading star of a starred row is dropped from the key, so the row sorts by its name
        // and not among the stars.
        if (col == 8 && cells.starred() && !text.empty() && text[0] == '*') text.erase(0, 1);
        keys[static_cast<std::size_t>(r)] = std::move(text);
    }
    const auto key = [&](std::int32_t r) -> const std::string& { return keys[static_cast<std::size_t>(r)]; };
    // One filled cell that is not a number switches the whole column to text comparison, since
    // mixing both kinds would give no consistent order. Empty cells keep minus infinity in a
    // numeric sort: "10", "9" and "" ascend as "", 9, 10.
    bool numeric = true;
    std::vector<double> values(static_cast<std::size_t>(last), -HUGE_VAL);
    for (std::int32_t r = 1; r < last && numeric; ++r) {
        const std::string& text = key(r);
        if (!text.empty()) numeric = SortNumber(text, values[static_cast<std::size_t>(r)]);
    }
    std::vector<std::int32_t> order(static_cast<std::size_t>(last - 1));
    for (std::int32_t r = 1; r < last; ++r) order[static_cast<std::size_t>(r - 1)] = r;
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        // Swapping the arguments, instead of reversing the sorted list, keeps rows with equal keys
        // in their present order when descending too.
        if (descending) std::swap(a, b);
        if (numeric) return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
        return CompareSortText(key(a), key(b)) < 0;
    });
    std::deque<ScanResultRow> sorted;
    // The heading stays first and the rows from last onward follow unsorted. Rows are moved out of
    // the old deque, so it must not be read again before it is replaced.
    sorted.push_back(std::move(table.Rows[0]));
    for (std::int32_t r : order) sorted.push_back(std::move(table.Rows[r]));
    for (std::size_t r = static_cast<std::size_t>(last); r < table.Rows.size(); ++r) sorted.push_back(std::move(table.Rows[r]));
    table.Rows = std::move(sorted);
    // Has to follow the reordering, because which rows repeat the one above depends on their new
    // neighbours.
    MarkRepeatedRows(table);
}

// ---- Exports ----

std::string CsvLine(const std::vector<std::string>& cells, bool reversed) {
    // A comma follows every cell, the last one included, and no line end is added. With reversed
    // set, the last column is written first.
    std::string line;
    const auto add = [&](const std::string& cell) {
        line += CsvField(cell);
        line += ',';
    };
    if (reversed)
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) add(*it);
    else
        for (const std::string& cell : cells) add(cell);
    return line;
}

std::string CsvFileName(const std::string& chosen) {
    std::string upper = chosen;
    // The cast is needed because toupper is undefined for negative char values, which bytes of
    // non-ASCII names can be. Only the copy is changed, so the chosen name keeps its case.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find(".CSV") == std::string::npos ? chosen + ".csv" : chosen;
}

std::string GridHtmlTable(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& visible) {
    std::string html = "<table border=\"1\" dir=\"rtl\">\r\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        html += "<tr>";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // A column beyond the end of visible is exported, so an empty list exports all
            // columns. The first row is written as heading cells.
            if (c < visible.size() && !visible[c]) continue;
            html += r == 0 ? "<th>" : "<td>";
            html += HtmlEscape(rows[r][c]);
            html += r == 0 ? "</th>" : "</td>";
        }
        html += "</tr>\r\n";
    }
    html += "</table>\r\n";
    return html;
}

std::string SignalNote(const std::string& chartText, const std::string& eventText) {
    // The cut applies to the joined text, so a long chart text shortens or drops the event text.
    return LeftCharacters(chartText + " - " + eventText, 150);
}

}  // namespace kvt
