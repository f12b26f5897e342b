/*
 * Turns the panel's texts into settings, runs the day's event records through them and builds the
 * rows of the result grid. A record must pass the kind, bar length and indicator filters before
 * its events are compared with the ticked items of the three event tables. A record can give
 * several rows, or a single row without an event when no event item is ticked. The cell style and
 * the chart presets are later worked out from the finished row, so its column order and its texts
 * are shared by all these functions.
 */
#include "scanner/intraday_scan.h"

#include <cmath>
#include <cstring>

#include "database/event_lookups.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "scanner/intraday_events.h"

namespace kvt {
namespace {

// Returns a reference, so the empty text for a missing key has to be static to outlive the call.
const std::string& Value(const ScanPanelValues& panel, const std::string& key) {
    static const std::string kEmpty;
    const auto it = panel.find(key);
    return it == panel.end() ? kEmpty : it->second;
}
bool Ticked(const ScanPanelValues& panel, const std::string& key) { return Value(panel, key) == "1"; }
// A missing or unreadable item becomes -1, which the filter functions below reject, so a ticked
// filter without a choice lets no record pass.
int ItemOf(const ScanPanelValues& panel, const std::string& key) { return StrToIntDef(Value(panel, key), -1); }

// The box key is given in full, the other two are built from the stem: "ScnInd_Rsi" leads to
// "ScnInd_RsiParam" and "ScnInd_RsiStatus".
IntradayComboFilter ComboFilter(const ScanPanelValues& panel, const char* box, const char* stem) {
    const std::string s = stem;
    return {Ticked(panel, box), ItemOf(panel, s + "Param"), ItemOf(panel, s + "Status")};
}

IntradayNumberFilter NumberFilter(const ScanPanelValues& panel, const char* box, const char* edit) {
    return {Ticked(panel, box), ParseNumber(Value(panel, edit))};
}

template <std::size_t N>
void ReadList(const ScanPanelValues& panel, const char* list, std::array<bool, N>& out) {
    // The keys have the form "Scn_Group1,0", and the size of the array decides how many are read.
    for (std::size_t i = 0; i < N; ++i) out[i] = Ticked(panel, std::string(list) + "," + std::to_string(i));
}

// The moving-average lengths of the state bytes, in their order.
constexpr const char* kMaLengths[8] = {"5", "10", "13", "20", "26", "40", "50", "100"};
// The chart's event code of each length.
constexpr std::int32_t kMaEventCodes[8] = {223, 22310, 224, 22410, 225, 22510, 226, 22710};

// The text must match exactly: "20" gives 3, while "21" or an empty text gives -1. The index
// serves both kMaEventCodes and the record's MaStates, so the three must keep one order.
int MaIndex(const std::string& text) {
    for (int i = 0; i < 8; ++i)
        if (text == kMaLengths[i]) return i;
    return -1;
}

// A length not in the list fails the record. States other than 1 and 2 satisfy neither status.
bool MaHolds(const IntradayMaFilter& f, const IntradayEventRecord& r) {
    const int i = MaIndex(f.ParamText);
    if (i < 0) return false;
    const std::uint8_t state = r.MaStates[i];
    return (f.Status == 0 && state == 1) || (f.Status == 1 && state == 2);
}

bool BollingerHolds(const IntradayComboFilter& f, const IntradayEventRecord& r) {
    // The items "10,1", "10,2", "20,1", "20,2"; the file keeps 20,2 before 20,1.
    static constexpr int kByte[4] = {0, 1, 3, 2};
    if (f.Param < 0 || f.Param > 3) return false;
    // Item 2, which is "20,1", reads byte 3, and item 3 reads byte 2.
    const std::uint8_t s = r.BollingerStates[kByte[f.Param]];
    // The statuses overlap: a state of 4 satisfies both 0 and 1, and a state of 1 both 3 and 4.
    // State 0 satisfies status 2 alone.
    switch (f.Status) {
        case 0: return s == 4;
        case 1: return s == 3 || s == 4;
        case 2: return s == 0;
        case 3: return s == 1 || s == 2;
        case 4: return s == 1;
        default: return false;
    }
}

// Shared by the MACD and the Force filter; the span's size sets how many parameters are valid.
bool TwoStateHolds(const IntradayComboFilter& f, std::span<const std::uint8_t> states) {
    if (f.Param < 0 || f.Param >= static_cast<int>(states.size())) return false;
    const std::uint8_t s = states[static_cast<std::size_t>(f.Param)];
    return (f.Status == 0 && s == 1) || (f.Status == 1 && s == 2);
}

// The limits are strict and overlap: 75 satisfies statuses 1 and 2, while exactly 50 satisfies
// none.
bool RsiHolds(const IntradayComboFilter& f, const IntradayEventRecord& r) {
    if (f.Param < 0 || f.Param > 1) return false;
    std::int32_t v;
    std::memcpy(&v, &r.RsiValues[f.Param], sizeof v);
    switch (f.Status) {
        case 0: return v > 80;
        case 1: return v > 70;
        case 2: return v > 50;
        case 3: return v < 50;
        case 4: return v < 30;
        case 5: return v < 20;
        default: return false;
    }
}

// Has its own numbering, so a status here does not mean what the same number means for the RSI:
// status 2 is below 50 here and above 50 there.
bool StochasticHolds(const IntradayComboFilter& f, const IntradayEventRecord& r) {
    if (f.Param < 0 || f.Param > 1) return false;
    std::int32_t v;
    std::memcpy(&v, &r.StochasticValues[f.Param], sizeof v);
    switch (f.Status) {
        case 0: return v > 80;
        case 1: return v > 50;
        case 2: return v < 50;
        case 3: return v < 20;
        default: return false;
    }
}

// Unlike with Bollinger, a state of 0 satisfies no status.
bool CciHolds(const IntradayComboFilter& f, const IntradayEventRecord& r) {
    if (f.Param < 0 || f.Param > 2) return false;
    const std::uint8_t s = r.CciStates[f.Param];
    switch (f.Status) {
        case 0: return s == 4;
        case 1: return s == 3 || s == 4;
        case 2: return s == 1 || s == 2;
        case 3: return s == 1;
        default: return false;
    }
}

using Item = IntradayEventItem;
// IntradayCellStyle compares the row's text with its own copies of these words, so a change here
// needs the same change there or the colour is lost.
constexpr const char* kUp = "פריצה מעלה";
constexpr const char* kDown = "שבירה מטה";

// The position of an entry is the number of its check box in "BuyEventsList", so entries must not
// be moved or inserted without the panel. An entry holds its text and its codes, each as lowest
// code, highest code and letter.
const std::vector<Item> kBuyItems = {
    {kUp, {{223, 223, 'U'}}}, {kUp, {{224, 224, 'U'}}}, {kUp, {{225, 225, 'U'}}}, {kUp, {{226, 226, 'U'}}},
    {kUp, {{243, 243, 'U'}}}, {kUp, {{244, 244, 'U'}}}, {kUp, {{245, 245, 'U'}}}, {kUp, {{246, 246, 'U'}}},
    {kUp, {{215, 215, 'U'}}}, {kUp, {{216, 216, 'U'}}}, {kUp, {{217, 217, 'U'}}}, {kUp, {{218, 218, 'U'}}},
    {kUp, {{232, 232, 'U'}}}, {kUp, {{230, 230, 'U'}}}, {kUp, {{228, 228, 'U'}}}, {kUp, {{253, 253, 'U'}}},
    {kUp, {{234, 234, 'U'}}}, {kUp, {{222, 222, 'U'}}}, {kUp, {{235, 235, 'U'}}}, {kUp, {{236, 236, 'U'}}},
    {kUp, {{248, 248, 'U'}}}, {kUp, {{249, 249, 'U'}}}, {kUp, {{239, 239, 'U'}}}, {kUp, {{241, 241, 'U'}}},
    {kUp, {{242, 242, 'U'}}}, {kUp, {{254, 254, 'U'}}}, {kUp, {{220, 220, 'U'}}}, {kUp, {{221, 221, 'U'}}},
    {"נגיעה בתמיכה", {{52, 52, 'U'}}}, {"נגיעה בתמיכה", {{53, 53, 'U'}}},
    {kUp, {{187, 187, 'D'}}}, {kUp, {{188, 188, 'D'}}},
    {kUp, {{227, 227, 'U'}}}, {kUp, {{84, 84, 'U'}}}, {kUp, {{85, 85, 'U'}}}, {kUp, {{86, 86, 'U'}}},
};

// Tied to "SellEventsList" by position in the same way. The letter belongs to the event and not to
// the list: 152, 153, 87 and 88 are looked for with 'U' here.
const std::vector<Item> kSellItems = {
    {kDown, {{223, 223, 'D'}}}, {kDown, {{224, 224, 'D'}}}, {kDown, {{225, 225, 'D'}}}, {kDown, {{226, 226, 'D'}}},
    {kDown, {{243, 243, 'D'}}}, {kDown, {{244, 244, 'D'}}}, {kDown, {{245, 245, 'D'}}}, {kDown, {{246, 246, 'D'}}},
    {kDown, {{215, 215, 'D'}}}, {kDown, {{216, 216, 'D'}}}, {kDown, {{217, 217, 'D'}}}, {kDown, {{218, 218, 'D'}}},
    {kDown, {{252, 252, 'D'}}}, {kDown, {{229, 229, 'D'}}}, {kDown, {{231, 231, 'D'}}}, {kDown, {{233, 233, 'D'}}},
    {kDown, {{234, 234, 'D'}}}, {kDown, {{222, 222, 'D'}}}, {kDown, {{237, 237, 'D'}}}, {kDown, {{238, 238, 'D'}}},
    {kDown, {{250, 250, 'D'}}}, {kDown, {{251, 251, 'D'}}}, {kDown, {{240, 240, 'D'}}}, {kDown, {{241, 241, 'D'}}},
    {kDown, {{242, 242, 'D'}}}, {kDown, {{254, 254, 'D'}}}, {kDown, {{220, 220, 'D'}}}, {kDown, {{221, 221, 'D'}}},
    {"נגיעה בהתנגדות", {{152, 152, 'U'}}}, {"נגיעה בהתנגדות", {{153, 153, 'U'}}},
    {kDown, {{87, 87, 'U'}}}, {kDown, {{88, 88, 'U'}}},
    {kDown, {{227, 227, 'D'}}}, {kDown, {{84, 84, 'D'}}}, {kDown, {{85, 85, 'D'}}}, {kDown, {{186, 186, 'D'}}},
};

// Tied to "SignalsList" by position. Entries with several codes give a row for each code found,
// while the ranges 1 to 50 and 101 to 150 give one row at most, for the first slot that fits. A
// letter of 0 is compared like the others and needs a 0 in the slot.
const std::vector<Item> kSignalItems = {
    {kUp, {{83, 83, 'B'}}},
    {kDown, {{183, 183, 'S'}}},
    {"אירוע חיובי", {{82, 82, 'U'}}},
    {"אירוע שלילי", {{182, 182, 'D'}}},
    {kUp, {{204, 204, 'B'}, {211, 211, 'B'}}},
    {kDown, {{205, 205, 'S'}, {212, 212, 'S'}}},
    {"איתות למעקב", {{219, 219, 0}}},
    {"איתות חיובי",
     {{78, 78, 'U'}, {76, 76, 'B'}, {94, 94, 'B'}, {60, 60, 'B'}, {61, 61, 'B'}, {62, 62, 'B'}, {77, 77, 'B'}, {71, 71, 'B'}}},
    {"איתות שלילי",
     {{178, 178, 'D'}, {176, 176, 'S'}, {194, 194, 'S'}, {160, 160, 'S'}, {161, 161, 'S'}, {162, 162, 'S'}, {177, 177, 'S'},
      {171, 171, 'S'}}},
    {"תבנית קנייה", {{1, 50, 'B'}}},
    {"תבנית מכירה", {{101, 150, 'S'}}},
    {"מחזור חריג", {{202, 202, 0}}},
};

}  // namespace

// The spans look into the tables themselves, which are filled during static initialisation, so
// they must not be used before that.
std::span<const IntradayEventItem> IntradayBuyEventTable() { return kBuyItems; }
std::span<const IntradayEventItem> IntradaySellEventTable() { return kSellItems; }
std::span<const IntradayEventItem> IntradaySignalTable() { return kSignalItems; }

IntradayScanSettings ReadIntradayScanSettings(const ScanPanelValues& panel) {
    IntradayScanSettings s;
    ReadList(panel, "Scn_Group1", s.Groups);
    ReadList(panel, "Scn_Group2", s.BarLengths);
    // The moving averages keep the chosen text and not the item number, because MaIndex looks the
    // length up by its text.
    s.Ma1 = {Ticked(panel, "ScnInd_Ma1Cb"), Value(panel, "ScnInd_Ma1Param.Text"), ItemOf(panel, "ScnInd_Ma1Status")};
    s.Ma2 = {Ticked(panel, "ScnInd_Ma2Cb"), Value(panel, "ScnInd_Ma2Param.Text"), ItemOf(panel, "ScnInd_Ma2Status")};
    s.Bollinger = ComboFilter(panel, "ScnInd_BolCb", "ScnInd_Bol");
    s.Macd = ComboFilter(panel, "ScnInd_MacdCb", "ScnInd_Macd");
    s.Rsi = ComboFilter(panel, "ScnInd_RsiCb", "ScnInd_Rsi");
    s.Stochastic = ComboFilter(panel, "ScnInd_StocCb", "ScnInd_Stoc");
    s.Force = ComboFilter(panel, "ScnInd_ForceCb", "ScnInd_Force");
    s.Cci = ComboFilter(panel, "ScnInd_CCICb", "ScnInd_CCI");
    s.PriceUp = NumberFilter(panel, "PriceUp_Cb", "PriceUp_Edit");
    s.PriceDown = NumberFilter(panel, "PriceDown_Cb", "PriceDown_Edit");
    s.PercUp = NumberFilter(panel, "PercUp_Cb", "PercUp_Edit");
    s.PercDown = NumberFilter(panel, "PercDown_Cb", "PercDown_Edit");
    ReadList(panel, "BuyEventsList", s.BuyEvents);
    ReadList(panel, "SellEventsList", s.SellEvents);
    ReadList(panel, "SignalsList", s.Signals);
    return s;
}

// The groups combine with OR, so with none ticked no record passes. Kind and subtype must both
// fit: kind 1 with subtype 12 needs Groups[2]. Groups[4] goes with kind 4 and Groups[5] with kind
// 3, so the index cannot be derived from the kind.
bool IntradayKindPasses(const IntradayScanSettings& s, const IntradayEventRecord& r) {
    const std::uint8_t kind = r.Group, sub = r.Subtype;
    return (s.Groups[0] && kind == 1 && sub == 1) || (s.Groups[1] && kind == 1 && sub == 4) ||
           (s.Groups[2] && kind == 1 && (sub == 9 || sub == 12 || sub == 15)) ||
           (s.Groups[3] && kind == 2 && sub == 100) || (s.Groups[4] && kind == 4 && sub == 101) ||
           (s.Groups[5] && kind == 3 && sub == 220);
}

// As with the groups, no ticked length means that no record passes.
bool IntradayBarLengthPasses(const IntradayScanSettings& s, const IntradayEventRecord& r) {
    for (std::size_t i = 0; i < kIntradayBarMinutes.size(); ++i)
        if (s.BarLengths[i] && r.BarMinutes == kIntradayBarMinutes[i]) return true;
    return false;
}

bool IntradayFiltersPass(const IntradayScanSettings& s, const IntradayEventRecord& r) {
    // Copies of the packed doubles, never references to them.
    const double price = r.LastPrice;
    const double change = r.LastBarChange;
    // From here on the ticked filters combine with AND, and an unticked one is not looked at.
    if (s.Ma1.On && !MaHolds(s.Ma1, r)) return false;
    if (s.Ma2.On && !MaHolds(s.Ma2, r)) return false;
    if (s.Bollinger.On && !BollingerHolds(s.Bollinger, r)) return false;
    if (s.Macd.On && !TwoStateHolds(s.Macd, r.MacdStates)) return false;
    if (s.Rsi.On && !RsiHolds(s.Rsi, r)) return false;
    if (s.Stochastic.On && !StochasticHolds(s.Stochastic, r)) return false;
    if (s.Force.On && !TwoStateHolds(s.Force, r.ForceStates)) return false;
    if (s.Cci.On && !CciHolds(s.Cci, r)) return false;
    // Written as a negated comparison so that a price that is not a number fails the filter; the
    // tests below do the same.
    if (s.PriceUp.On && !(price > s.PriceUp.Value)) return false;
    if (s.PriceDown.On && !(price < s.PriceDown.Value)) return false;
    if (s.PercUp.On && !(change > s.PercUp.Value)) return false;
    // The sign typed in the box does not matter: with 2 or -2 a change of -2.5 passes, while -2
    // and 3 fail. PercUp above does compare with the sign.
    if (s.PercDown.On && !(change < 0 && std::fabs(change) > std::fabs(s.PercDown.Value))) return false;
    return true;
}

std::vector<std::string> IntradayResultRow(const SecurityRecord& security, const std::string& kindText,
                                           std::int32_t minutes, std::int32_t code, double lastBarChange,
                                           const std::string& details) {
    // Code 0 stands for a row without an event. This form looks the name up on each call, while
    // the scan passes names it has prepared.
    return IntradayResultRow(security, kindText, minutes, code == 0 ? std::string(kIntradayFiltersOnly) : GetEventName(code),
                             lastBarChange, details);
}

std::vector<std::string> IntradayResultRow(const SecurityRecord& security, const std::string& kindText,
                                           std::int32_t minutes, const std::string& eventText, double lastBarChange,
                                           const std::string& details) {
    // The positions are fixed: IntradayCellStyle relies on columns 1, 2 and 4, and
    // IntradayRowPresets reads column 7.
    std::vector<std::string> row(kIntradayColumns);
    row[0] = IntToStr(security.Number);
    row[1] = eventText;
    row[2] = kindText;
    row[3] = IntToStr(minutes);
    row[4] = security.Name.str();
    // A change that is not finite is shown as "0.00" and looks like no change.
    row[5] = std::isfinite(lastBarChange) ? FormatFixed(lastBarChange, 2) : "0.00";
    row[6] = security.Symbol.str();
    row[7] = details;
    return row;
}

namespace {

// Adds the rows of the ticked items of one list that the record carries.
void AddItemRows(std::vector<std::vector<std::string>>& rows, std::span<const IntradayEventItem> items,
                 std::span<const bool> ticked, const IntradayEventRecord& r, const SecurityRecord& security,
                 double change, const EventNames& names) {
    // One string serves all look-ups, as each of them overwrites or clears it.
    std::string details;
    for (std::size_t i = 0; i < items.size() && i < ticked.size(); ++i) {
        if (!ticked[i]) continue;
        // There is no stop after the first hit, so an item with several codes can add several rows
        // for one record.
        for (const IntradayEventCode& c : items[i].Codes) {
            std::int32_t code = 0;
            // A single code is reported as the table gives it; for a range the code found in the
            // slot is used, so the row names the actual event.
            if (c.Low == c.High) {
                if (MatchIntradayEvent(r, c.Low, c.Letter, details)) code = c.Low;
            } else {
                code = MatchIntradayEventRange(r, c.Low, c.High, c.Letter, details);
            }
            // 0 means not found, so no table entry may use 0 as its code.
            if (code != 0)
                rows.push_back(IntradayResultRow(security, items[i].KindText, r.BarMinutes, names(code), change, details));
        }
    }
}

template <std::size_t N>
bool AnyTicked(const std::array<bool, N>& a) {
    for (bool b : a)
        if (b) return true;
    return false;
}

}  // namespace

std::vector<std::vector<std::string>> RunIntradayScan(const IntradayScanSettings& s,
                                                      std::span<const IntradayEventRecord> records) {
    std::vector<std::vector<std::string>> rows;
    // Decides the form of the result for the whole scan: without a ticked event each passing
    // record gives one row, with one a record gives rows only for events it carries.
    const bool anyEvent = AnyTicked(s.BuyEvents) || AnyTicked(s.SellEvents) || AnyTicked(s.Signals);
    // The event texts of the scan: the event list is looked at once, not per row.
    const EventNames names = EventNames::Now();
    std::int32_t lastNumber = 0;
    bool looked = false;
    SecurityRecord security{};
    for (const IntradayEventRecord& r : records) {
        if (!IntradayKindPasses(s, r) || !IntradayBarLengthPasses(s, r) || !IntradayFiltersPass(s, r)) continue;
        std::int32_t number;
        std::memcpy(&number, &r.Number, sizeof number);
        // Neighbouring records of the same security share one look-up. looked is needed because a
        // first record numbered 0 would otherwise equal the starting lastNumber and pass for
        // already looked up.
        if (!looked || number != lastNumber) {
            // The kind byte selects the search's start only when it is one of the four kinds.
            const std::uint8_t hint = r.Group >= 1 && r.Group <= 4 ? r.Group : 0;
            security = number > 0 ? FindSecurity("", 0, number, "", hint) : SecurityRecord{};
            // A result with another number is replaced by an empty record, so the row never
            // carries the name of a different security. The row itself is still added.
            if (security.Number != number) security = SecurityRecord{};
            lastNumber = number;
            looked = true;
        }
        const double change = r.LastBarChange;
        if (!anyEvent) {
            rows.push_back(IntradayResultRow(security, "", r.BarMinutes, kIntradayFiltersOnly, change, ""));
            continue;
        }
        // The order of the calls fixes the order of a record's rows: buy, sell, then signals.
        AddItemRows(rows, kBuyItems, s.BuyEvents, r, security, change, names);
        AddItemRows(rows, kSellItems, s.SellEvents, r, security, change, names);
        AddItemRows(rows, kSignalItems, s.Signals, r, security, change, names);
    }
    return rows;
}

ScanCellStyle IntradayCellStyle(int col, int row, const std::vector<std::string>& texts) {
    ScanCellStyle style;
    // Row 0 and below keep the default style.
    if (row <= 0) return style;
    if (col == 4) style.Bold = true;
    // Columns 1 and 2 are coloured together, both by the text in column 2. Texts not listed below,
    // such as those for touching a support, stay plain.
    if (col != 1 && col != 2) return style;
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& kind = texts.size() > 2 ? texts[2] : std::string();
    if (kind == "פריצה מעלה" || kind == "אירוע חיובי" || kind == "איתות חיובי" || kind == "תבנית קנייה") {
        style.Bold = true;
        style.Text = clGreen;
    } else if (kind == "שבירה מטה" || kind == "אירוע שלילי" || kind == "איתות שלילי" || kind == "תבנית מכירה") {
        style.Bold = true;
        style.Text = clRed;
    }
    return style;
}

void IntradayRowPresets(ScannerChartPresetsRecord& p, const IntradayScanSettings& s,
                        const std::vector<std::string>& row) {
    // The record may still hold the presets of an earlier row, so these fields are cleared first.
    // EventCode is then set in rising priority: moving average, RSI, and last the event in the
    // row's details.
    p.EventCode = 0;
    p.RsiPeriod = p.SrsiPeriod = p.BollingerMode = p.ForcePeriod = p.MacdMode = 0;
    p.AdxDmiOn = p.MfiOn = p.StochasticsMode = p.CciMode = p.SequencesOn = p.AtrPeriod = p.IchimokuOn = 0;
    if (s.Ma1.On) {
        // A length of "20" has index 3 and gives code 22410; an unknown length leaves the code at
        // 0.
        const int i = MaIndex(s.Ma1.ParamText);
        if (i >= 0) p.EventCode = kMaEventCodes[i];
    }
    if (s.Bollinger.On) {
        // Items 0 to 3 become modes 1, 10, 20 and 2; another item leaves the mode at 0.
        static constexpr std::uint8_t kModes[4] = {1, 10, 20, 2};
        if (s.Bollinger.Param >= 0 && s.Bollinger.Param < 4) p.BollingerMode = kModes[s.Bollinger.Param];
    }
    // Stored one higher than the item, because 0 is the cleared value: item 0 becomes mode 1.
    // Stochastic and CCI below follow the same rule.
    if (s.Macd.On && (s.Macd.Param == 0 || s.Macd.Param == 1)) p.MacdMode = static_cast<std::uint8_t>(s.Macd.Param + 1);
    if (s.Rsi.On) {
        // Replaces a code set by the moving average. A parameter other than 1, including -1 for no
        // choice, gives period 14.
        p.EventCode = 228;
        p.RsiPeriod = s.Rsi.Param == 1 ? 26 : 14;
    }
    if (s.Stochastic.On && (s.Stochastic.Param == 0 || s.Stochastic.Param == 1))
        p.StochasticsMode = static_cast<std::uint8_t>(s.Stochastic.Param + 1);
    if (s.Force.On) {
        static constexpr std::uint8_t kPeriods[3] = {5, 13, 26};
        if (s.Force.Param >= 0 && s.Force.Param < 3) p.ForcePeriod = kPeriods[s.Force.Param];
    }
    if (s.Cci.On && s.Cci.Param >= 0 && s.Cci.Param < 3) p.CciMode = static_cast<std::uint8_t>(s.Cci.Param + 1);
    const std::string details = row.size() > 7 ? row[7] : std::string();
    if (!details.empty()) {
        // ExtractField counts from 1 and the code is field 1, so value k is field k + 1:
        // "223|101.5|0|0|0" gives EventCode 223 and EventValues[1] 101.5. EventValues[0] is not
        // touched, and without details the old values stay.
        p.EventCode = StrToIntDef(ExtractField(details, U'|', 1), 0);
        for (int k = 1; k <= 4; ++k) p.EventValues[static_cast<std::size_t>(k)] = ParseNumber(ExtractField(details, U'|', k + 1));
    }
}

}  // namespace kvt
