/*
 * Turns the scanner panel's name -> value map into a typed ScanCriteria, and holds the tables that
 * tie list positions and criterion boxes to group names and event codes. ReadScanCriteria wraps
 * the map in one PanelReader and hands it to six readers in turn, each filling its own part of the
 * criteria. A missing control takes a default, while a bad whole number in a filter that is on is
 * remembered by the PanelReader and refuses the whole scan at the end. Signals and Breakouts
 * follow the order of their tables, so a position links a setting to its codes.
 */
#include "scanner/scan_criteria.h"

#include <cctype>
#include <optional>
#include <unordered_map>

#include "database/master_table.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "scanner/scanner_controls.h"

namespace kvt {
namespace {

// The panel's values, found by exact name or by the name without case and
// underscores.
class PanelReader {
public:
    // Both lookups point into the caller's map, which must outlive the reader and stay unchanged.
    // When two keys differ only in case or underscores, emplace keeps the first one met.
    explicit PanelReader(const ScanPanelValues& values) : values_(values) {
        for (const auto& [key, value] : values) loose_.emplace(Loose(key), &value);
    }

    // The exact name wins; the loose one is tried only after it. That way a table entry spelled
    // "MaCross_Param" still finds a control named "MACross_Param".
    const std::string* find(const std::string& name) const {
        if (const auto it = values_.find(name); it != values_.end()) return &it->second;
        const auto it = loose_.find(Loose(name));
        return it == loose_.end() ? nullptr : it->second;
    }

    // A missing box counts as not ticked, as does any value other than "1".
    bool box(const std::string& name) const {
        const std::string* v = find(name);
        return v && *v == "1";
    }
    // The fallback stands in only for a missing control. A value that is present but is no number
    // gives -1, so callers that index with the result must check its range.
    int item(const std::string& name, int fallback = 0) const {
        const std::string* v = find(name);
        return v ? StrToIntDef(*v, -1) : fallback;
    }
    // An edit that is present but empty stays empty; the fallback is for a missing key only.
    std::string text(const std::string& name, const char* fallback = "") const {
        const std::string* v = find(name);
        return v ? *v : std::string(fallback);
    }
    // Unlike integer(), this never refuses: text that is no number counts as 0.
    double decimal(const std::string& name, const char* fallback = "") const {
        return ParseNumber(text(name, fallback));
    }
    // The edit's whole number, read as every typed figure is; the first text that
    // names none is kept as the refusal, naming the field.
    std::int32_t integer(const std::string& name, const char* fallback, const std::string& caption) {
        const std::string value = text(name, fallback);
        const std::optional<std::int32_t> out = ReadTypedInteger(value);
        if (!out && !refusal_) refusal_ = caption + ": " + NotANumberText(value);
        // A refused field reads as 0 so that the remaining fields can still be read;
        // ReadScanCriteria then drops the criteria altogether.
        return out.value_or(0);
    }
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    // "JcsBol_Daily_CB" becomes "jcsboldailycb". The cast to unsigned char is needed because
    // tolower is undefined for negative values, which bytes above 127 can be.
    static std::string Loose(const std::string& name) {
        std::string out;
        for (char c : name)
            if (c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }

    const ScanPanelValues& values_;
    std::unordered_map<std::string, const std::string*> loose_;
    std::optional<std::string> refusal_;
};

// The position is the item number in GroupsListBox and the index into ScanCriteria::Groups. Saved
// scans store these numbers, and WriteReadyScans ticks item 14, AllTaShares, by number, so moving
// an entry changes what existing files mean.
constexpr const char* kGroupNames[kScanGroupCount] = {
    group_list::MainIndices, group_list::LeadingTaIndices, group_list::IsraeliBondIndices, group_list::ForeignIndices,
    group_list::CurrenciesVsShekel, group_list::CurrenciesVsDollar, group_list::Crosses, group_list::Commodities,
    group_list::DigitalCurrencies, group_list::Ta35Shares, group_list::Ta125Shares, group_list::Ta90Shares,
    group_list::Sme60Shares, group_list::AllOtherShares, group_list::AllTaShares, group_list::ShareOptions,
    group_list::ConvertibleBonds, group_list::Bonds, group_list::TelBond20, group_list::TelBond40,
    group_list::TelBond60, group_list::MutualFunds, group_list::IndexFunds, group_list::ForeignFunds,
    group_list::IsraelisInUs, group_list::IsraelisInEurope, group_list::DowJonesShares, group_list::Nasdaq100Shares,
    group_list::Sp400, group_list::Sp500, group_list::Sp600, group_list::Russell2000, group_list::OtcQxQb,
    group_list::UsEtfs, group_list::TaEtns, group_list::AllUsSecurities, group_list::UsWithoutEtfs,
};

using S = CriterionEmitter;
// clang-format off
constexpr SignalCriterion kSignals[] = {
    {"DishdoshBreakUp_CB",   S::Single, 'B', "DWM", {{{204, 204}}}, 1, 0, false},
    {"DishdoshBreakDown_CB", S::Single, 'S', "DWM", {{{205, 205}}}, 1, 0, false},
    {"PatternBuy_Cb",        S::Single, 'B', "DWM", {{{211, 211}}}, 1, 0, false},
    {"PatternSell_Cb",       S::Single, 'S', "DWM", {{{212, 212}}}, 1, 0, false},
    {"SideWays_CB",          S::Single, 'N', "DWM", {{{219, 219}, {213, 213}}}, 2, 0, false},
    {"GatheringBol_CB",      S::Single, 'N', "DW",  {{{203, 203}}}, 1, 0, false},
    {"Rezef_Up_CB",          S::Single, 'B', "DWM", {{{83, 83}}}, 1, 0, false},
    {"Rezef_Down_CB",        S::Single, 'S', "DWM", {{{183, 183}}}, 1, 0, false},
    {"JcsBuy_CB",            S::Range,  'B', "DWM", {{{1, 20}}}, 1, 25, false},
    {"JcsSell_CB",           S::Range,  'S', "DWM", {{{101, 120}}}, 1, 125, false},
    {"Jcs_PatternCb",        S::Single, 0,   "DWM", {}, 0, 0, true},
    {"Gaps_Up_Cb",           S::Range,  'B', "DWM", {{{60, 62}}}, 1, 0, false},
    {"Gaps_Down_Cb",         S::Range,  'S', "DWM", {{{160, 162}}}, 1, 0, false},
    {"Stiya_Buy_CB",         S::Range,  'B', "DWM", {{{78, 78}}}, 1, 0, false},
    {"Stiya_Sell_CB",        S::Range,  'S', "DWM", {{{178, 178}}}, 1, 0, false},
    {"BreakResistance_CB",   S::Single, 'U', "DWM", {{{208, 208}}}, 1, 0, false},
    {"BreakSupport_CB",      S::Single, 'D', "DWM", {{{209, 209}}}, 1, 0, false},
    {"TouchSupport_CB",      S::Single, 'U', "DWM", {{{72, 72}}}, 1, 0, false},
    {"TouchResistance_CB",   S::Single, 'U', "DWM", {{{172, 172}}}, 1, 0, false},
    {"BuySignal_CB",         S::Range,  'B', "DWM", {{{51, 59}, {73, 74}, {76, 77}, {91, 94}}}, 4, 0, false},
    {"SellSignal_CB",        S::Range,  'S', "DWM", {{{151, 159}, {173, 174}, {176, 177}, {191, 194}}}, 4, 0, false},
    {"UpDayWeek_CB",         S::Single, 'U', "DW",  {{{200, 200}}}, 1, 0, false},
    {"DownDayWeek_CB",       S::Single, 'D', "DW",  {{{201, 201}}}, 1, 0, false},
    {"VolumeDayWeek_CB",     S::Single, 'N', "DW",  {{{202, 202}}}, 1, 0, false},
    {"GatorCross_CB",        S::Single, 'N', "DWM", {{{50, 50}}}, 1, 0, false},
    {"BuyCandidate_CB",      S::Single, 'B', "DWM", {{{75, 75}}}, 1, 0, false},
    {"SellCandidate_CB",     S::Single, 'S', "DWM", {{{175, 175}}}, 1, 0, false},
    {"FractalBuy_CB",        S::Single, 'B', "DWM", {{{95, 95}}}, 1, 0, false},
    {"FractalSell_CB",       S::Single, 'S', "DWM", {{{195, 195}}}, 1, 0, false},
    {"FourSignalsBuy_CB",    S::Range,  'B', "DWM", {{{1301, 1305}}}, 1, 0, false},
    {"FourSignalsSell_CB",   S::Range,  'S', "DWM", {{{1311, 1315}}}, 1, 0, false},
};

// Codes[param][event]; a criterion whose code does not depend on one of the two
// repeats it along that index.
constexpr BreakoutCriterion kBreakouts[] = {
    {"MA_CB", "MA_GraphType", "MA_Param", "MA_EventType", 1, 6, 2,
     {{{223, 223}, {224, 224}, {225, 225}, {226, 226}, {227, 227}, {96, 96}}}, "UD"},
    {"MACross_CB", "MACross_GraphType", "MaCross_Param", "MACross_EventType", 1, 6, 2,
     {{{243, 243}, {244, 244}, {245, 245}, {246, 246}, {247, 247}, {248, 248}}}, "UD"},
    {"EMACross_CB", "EMACross_GraphType", "EMaCross_Param", "EMACross_EventType", 1, 4, 2,
     {{{215, 215}, {216, 216}, {217, 217}, {218, 218}}}, "UD"},
    {"Bolinder_CB", "Bol_GraphType", "Bol_Param", "Bolinger_EventType", 0, 2, 4,
     {{{239, 240, 52, 152}, {189, 190, 53, 153}}}, "UDUD"},
    {"RSI_CB", "RSI_GraphType", nullptr, "Rsi_EventType", 0, 1, 8,
     {{{232, 230, 228, 229, 231, 233, 252, 253}}}, "UUUDDDDU"},
    {"DMI_cb", "Dmi_GraphType", nullptr, "DMI_EventType", 0, 1, 2, {{{241, 241}}}, "UD"},
    {"MACD_CB", "MACD_GraphType", "MACD_Param", "MACD_EventType", 0, 2, 2, {{{234, 234}, {222, 222}}}, "UD"},
    {"Stochastics_CB", "Stochastics_GraphType", "Stochastics_Param", "Stochastics_EventType", 0, 2, 4,
     {{{236, 238, 235, 237}, {249, 251, 248, 250}}}, "UDUD"},
    {"Forec_CB", "Force_GraphType", nullptr, "Force_EventType", 0, 1, 2, {{{242, 242}}}, "UD"},
    {"Ichimoku1_CB", "Ichimoku1_GraphType", nullptr, "Ichimoku1_EventType", 0, 1, 2, {{{63, 163}}}, "UD"},
    {"Ichimoku2_CB", "Ichimoku2_GraphType", nullptr, "Ichimoku2_EventType", 0, 1, 4, {{{64, 65, 164, 165}}}, "NNNN"},
    {"CCI_cb", "CCI_GraphType", nullptr, "CCI_EventType", 0, 1, 8,
     {{{66, 166, 67, 167, 68, 168, 170, 70}}}, "UDUDUDDU"},
    {"PSAR_cb", "PSAR_GraphType", nullptr, "PSAR_EventType", 0, 1, 2, {{{74, 174}}}, "UD"},
};
// clang-format on

constexpr const char* kUsStems[kUsFundamentalBoxes] = {
    "market_cap_High", "market_cap_Low", "dividend_ratio", "current_ratio",   "eps",
    "dividend_per_share", "price_sales", "price_earnings", "gross_margin",    "operation_margin",
    "profit_margin",   "revenue_growth", "revenue_q_growth",
};

// The position is the index into ScanCriteria::BondRanges, so the order is part of the contract
// with whoever reads those ranges.
constexpr const char* kBondRangeStems[kBondRangeBoxes] = {
    "cupon", "duration_bruto", "duration_average", "gov_gap",
    "yield_bruto", "yield_neto", "mekadem_tsuah_bruto", "mekadem_tsuah_netto",
};

// Box names; each range's edits are the box name with "_CB" or "_Cb" replaced.
constexpr const char* kFundRangeBoxNames[kFundRangeBoxes] = {
    "P_Nominal_CB", "P_ConvBond_CB", "P_Stocksopt_CB", "P_Matach_CB", "P_Madad_CB",
    "Stiyat_Teken_CB", "Beta_year_Cb", "Sharp_year_CB", "MaxFee_CB", "Assets_CB",
};

// Indexed by the Period of a state filter, 0 to 2, to name the chart when its number is refused.
constexpr const char* kPeriodCaptions[3] = {"גרף יומי", "גרף שבועי", "גרף חודשי"};

// Cuts three characters whatever their case, so "Beta_year_Cb" gives "Beta_year" just as
// "MaxFee_CB" gives "MaxFee". The name must end in such a suffix.
std::string BoxStem(const std::string& box) { return box.substr(0, box.size() - 3); }  // less "_CB"

// "MaxFee_CB" leads to "MaxFee_Edit_Min" and "MaxFee_Edit_Max", with 0.00 to 100.00 when the edits
// are missing. The bounds are read even when the box is off, which is harmless to the scan because
// decimals are never refused.
RangeBox ReadRange(const PanelReader& panel, const std::string& box) {
    const std::string stem = BoxStem(box);
    return {panel.box(box), panel.decimal(stem + "_Edit_Min", "0.00"), panel.decimal(stem + "_Edit_Max", "100.00")};
}

// The number before the first "," of the pattern combo's text; 0 when that is no
// number (its opening text "הצג הכל" among them): no pattern is chosen. The window
// hands the combo's text; a panel without it (a saved scan, a scan without the
// window) names the item, whose text is the combo's item at that position.
std::int32_t PatternCodeOf(const PanelReader& panel) {
    std::string text;
    // A shown text wins whenever its key exists, even when it is empty; the item number is used
    // only without that key.
    if (const std::string* shown = panel.find("Jcs_PatternCombo.Text")) {
        text = *shown;
    } else if (const ScannerControl* combo = FindScannerControl("Jcs_PatternCombo")) {
        // The fallback -1 keeps a missing combo from being taken for its first item. An item
        // outside the list leaves the text empty too, and so ends as code 0.
        const int item = panel.item("Jcs_PatternCombo", -1);
        if (item >= 0 && item < static_cast<int>(combo->Items.size())) text = combo->Items[static_cast<std::size_t>(item)];
    }
    std::int32_t code = 0;
    // A text beginning "12," gives 12. Without a comma find returns npos and the whole text is
    // tried.
    return TryStrToInt(text.substr(0, text.find(',')), code) ? code : 0;
}

// Groups are kept by position, because their list is fixed, while watch lists and sectors are kept
// by the text of the ticked items.
void ReadLists(const PanelReader& panel, ScanCriteria& c) {
    for (int i = 0; i < kScanGroupCount; ++i) c.Groups[i] = panel.box("GroupsListBox," + std::to_string(i));
    for (const auto& [list, out] : {std::pair{"PortfolioListBox", &c.WatchLists}, std::pair{"SectorsListBox", &c.Sectors}}) {
        for (int i = 0;; ++i) {
            const std::string key = std::string(list) + "," + std::to_string(i);
            const std::string* text = panel.find(key + ".Text");
            // The ".Text" key marks the end of the list, not the tick. A map without such keys,
            // like the one DefaultScanPanel builds, leaves both name lists empty.
            if (!text) break;
            if (panel.box(key)) out->push_back(*text);
        }
    }
    c.SectorsIsrDown = panel.box("SectorsIsr");
    c.SectorsBondsDown = panel.box("SectorsBonds");
    c.SectorsUsDown = panel.box("SectorsUs");
    c.SectorsFundsDown = panel.box("SectorsFunds");
}

// The reader is not const here because integer() may record a refusal. The combos are kept as item
// numbers, and a missing one reads as item 0.
void ReadGeneral(PanelReader& panel, ScanCriteria& c) {
    c.TrendM = panel.item("TrendM_Combo");
    c.TrendW = panel.item("TrendW_Combo");
    c.TrendD = panel.item("TrendD_Combo");
    // Box and figure are read independently, so the figure is filled in even when the filter is
    // off; users of the pair must test the box first.
    c.PriceLessThan = {panel.box("PriceLessThan_CB"), panel.decimal("PriceLessThan_Edit")};
    c.PriceMoreThan = {panel.box("PriceMoreThan_CB"), panel.decimal("PriceMoreThan_Edit")};
    c.DayChange = {panel.box("UpDownDayChange_CB"), panel.decimal("UpDownDayChange_Edit", "5")};
    c.ChangeFromOpen = {panel.box("UpDownDayChangeOpen_CB"), panel.decimal("UpDownDayChangeOpen_Edit", "5")};
    c.ChangeFromOpenChart = panel.item("UpDownDayChangeOpen_Combo");
    c.HighLowRange = {panel.box("VolCandleChangeOpen_CB"), panel.decimal("VolCandleChangeOpen_Edit", "5")};
    c.HighLowRangeChart = panel.item("VolCandleChangeOpen_Combo");
    c.Volume = panel.box("VolMoreThanCb");
    c.VolumeKind = panel.item("VolMoreThanCombo");
    // The edits are read only under a ticked box, so leftover text in an unused filter cannot
    // refuse the scan.
    if (c.Volume) {
        const std::string more = panel.text("VolMoreThanEdit", "1000");
        // An empty edit or exactly "0" switches this bound off, while "00" still leaves it on. The
        // text is tested before integer() because an empty edit means no limit here and must not
        // be refused. A missing edit gives "1000", so the lower bound is on.
        c.VolumeMinOn = !more.empty() && more != "0";
        if (c.VolumeMinOn) c.VolumeMin = panel.integer("VolMoreThanEdit", "1000", "מחזור מסחר ממוצע ב- גדול מ-");
        // A missing upper edit reads as empty, so unlike the lower bound this one is off by
        // default.
        const std::string less = panel.text("VolLessThanEdit");
        c.VolumeMaxOn = !less.empty() && less != "0";
        if (c.VolumeMaxOn) c.VolumeMax = panel.integer("VolLessThanEdit", "", "מחזור מסחר ממוצע ב- קטן מ-");
    }
    c.FarFromYearHigh = {panel.box("DistanceFar_YearCB"), panel.decimal("DistanceFar_YearEdit", "85")};
    c.CloseToYearHigh = {panel.box("DistanceClose_YearCB"), panel.decimal("DistanceClose_YearEdit", "5")};
    c.FarFromAllTimeHigh = {panel.box("DistanceFar_MaxCB"), panel.decimal("DistanceFar_MaxEdit", "85")};
    c.CloseToAllTimeHigh = {panel.box("DistanceClose_MaxCB"), panel.decimal("DistanceClose_MaxEdit", "5")};
    c.YearlyRecord = panel.box("YearlyRecord_CB");
    c.SequenceM = panel.item("RezefM_Combo");
    c.SequenceW = panel.item("RezefW_Combo");
    c.SequenceD = panel.item("RezefD_Combo");
    c.StrengthM = panel.item("KvtIndexM_Combo");
    c.StrengthW = panel.item("KvtIndexW_Combo");
    c.StrengthD = panel.item("KvtIndexD_Combo");
}

// The edit is read only when the box is ticked; otherwise Value keeps its initial value and bad
// text goes unnoticed. The caption is what the user sees in the refusal, so it has to name the
// right field.
IntegerBox ReadIntegerBox(PanelReader& panel, const char* box, const char* edit, const char* fallback,
                          const char* caption) {
    IntegerBox out;
    out.On = panel.box(box);
    if (out.On) out.Value = panel.integer(edit, fallback, caption);
    return out;
}

void ReadFundamentals(PanelReader& panel, ScanCriteria& c) {
    c.FinIsr = panel.box("FinIsrCb");
    c.FinUs = panel.box("FinUsCB");
    // These whole-number limits can refuse the scan, whereas the ratio limits further down are
    // decimals and cannot.
    c.MarketCapBigger = ReadIntegerBox(panel, "MCapBigger_CB", "MCapBigger_Edit", "1000", "שווי שוק גדול מ-");
    c.MarketCapLess = ReadIntegerBox(panel, "MCapLess_CB", "MCapLess_Edit", "1000", "שווי שוק קטן מ-");
    c.EquityBigger = ReadIntegerBox(panel, "HonBigger_CB", "HonBigger_Edit", "1000", "הון עצמי גדול מ-");
    c.EquityLess = ReadIntegerBox(panel, "HonLess_CB", "HonLess_Edit", "1000", "הון עצמי קטן מ-");
    c.PriceToBookBigger = {panel.box("PtoB_RatioBigger_CB"), panel.decimal("PtoB_RatioBigger_Edit", "1")};
    c.PriceToBookLess = {panel.box("PtoB_RatioLess_CB"), panel.decimal("PtoB_RatioLess_Edit", "1")};
    c.PriceToEarningsBigger = {panel.box("PriceEarning_RatioBigger_CB"),
                               panel.decimal("PriceEarning_RatioBigger_Edit", "1")};
    c.PriceToEarningsLess = {panel.box("PriceEarning_RatioLess_CB"), panel.decimal("PriceEarning_RatioLess_Edit", "1")};
    c.EquityToBalanceBigger = {panel.box("HonMaazan_RatioBigger_CB"), panel.decimal("HonMaazan_RatioBigger_Edit", "0.1")};
    c.EquityToBalanceLess = {panel.box("HonMaazan_RatioLess_CB"), panel.decimal("HonMaazan_RatioLess_Edit", "0.1")};
    c.NoDividend = panel.box("NoDiv_CB");
    c.FewDividends = panel.box("MinDiv_CB");
    c.ManyDividends = panel.box("MaxDiv_CB");
    c.DaysSinceDividend = ReadIntegerBox(panel, "DaysDiv_CB", "DaysDiv_Edit", "365", "ימים מאז דיווידנד אחרון");
    for (int i = 0; i < kUsFundamentalBoxes; ++i) {
        // Each stem gives three controls: for i = 2, "UsFin_dividend_ratio" with "_CB", "_Combo"
        // and "_Edit".
        const std::string stem = std::string("UsFin_") + kUsStems[i];
        // Relies on the two market cap stems standing first in kUsStems. Only they fall back to
        // 100; the others fall back to empty text, which counts as 0.
        const bool marketCap = i < 2;
        c.Us[i] = {panel.box(stem + "_CB"), panel.item(stem + "_Combo"),
                   panel.decimal(stem + "_Edit", marketCap ? "100" : "")};
    }
}

void ReadBondsAndFunds(const PanelReader& panel, ScanCriteria& c) {
    c.RedemptionItem = panel.item("turnover_type_Combo");
    c.LinkageItem = panel.item("linkage_type_Combo");
    c.TaxItem = panel.item("tax_COmbo");
    c.CouponFrequencyItem = panel.item("kupon_freq_Combo");
    c.MaalotItem = panel.item("Maalot_Rating_Combo");
    c.MidroogItem = panel.item("Midroog_Combo");
    // The ratings are carried both as item and as text. The text comes from a separate ".Text" key
    // and is empty when the panel has none, even if an item is chosen.
    c.MaalotText = panel.text("Maalot_Rating_Combo.Text");
    c.MidroogText = panel.text("Midroog_Combo.Text");
    // The "_CB" added here is taken off again by ReadRange, which expects a full box name.
    for (int i = 0; i < kBondRangeBoxes; ++i) c.BondRanges[i] = ReadRange(panel, std::string(kBondRangeStems[i]) + "_CB");
    for (int i = 0; i < 7; ++i) c.SharesExposure[i] = panel.box("StockHasifa" + std::to_string(i) + "_CB");
    // The forex boxes are marked by a digit and then letters, in item order: i = 0 reads
    // "ForexHasifa0_CB" and i = 3 reads "ForexHasifaC_CB". The share boxes above use the digits 0
    // to 6.
    constexpr const char* kForex = "0ABCDEF";
    for (int i = 0; i < 7; ++i) c.ForexExposure[i] = panel.box(std::string("ForexHasifa") + kForex[i] + "_CB");
    for (int i = 0; i < kFundRangeBoxes; ++i) c.FundRanges[i] = ReadRange(panel, kFundRangeBoxNames[i]);
    // These three switches select columns rather than securities; ScanContext copies them into its
    // row display.
    c.BondsColumns = panel.box("BondsCB");
    c.ReturnsColumns = panel.box("TsoaCB");
    c.BarColumns = panel.box("HLOCB");
}

// Setting i belongs to row i of StateFilterTable. An empty control name in a row means the filter
// has no such control, and the setting then keeps its initial value.
void ReadStateFilters(PanelReader& panel, ScanCriteria& c) {
    const auto table = StateFilterTable();
    for (int i = 0; i < kStateFilterCount; ++i) {
        const StateFilterControls& f = table[i];
        StateFilterSetting& s = c.StateFilters[i];
        s.On = panel.box(f.Box);
        if (!f.ParamCombo.empty()) s.Param = panel.item(f.ParamCombo, f.DefaultParam);
        if (!f.OptionCombo.empty()) s.Option = panel.item(f.OptionCombo, f.DefaultOption);
        if (f.Edit.empty()) continue;
        // A decimal level is read whether or not the filter is on, since it cannot be refused. A
        // whole-number level waits for a ticked box.
        if (!f.IntegerEdit) {
            s.Level = panel.decimal(f.Edit, f.DefaultEdit);
        } else if (s.On) {
            // Every whole-number filter other than Adx gets the MFI caption, so a new indicator
            // with such an edit needs a caption of its own here.
            const std::string caption = std::string(f.Indicator == StateIndicator::Adx ? "ADX 14" : "MFI 14") + " " +
                                        kPeriodCaptions[f.Period];
            s.Level = panel.integer(f.Edit, f.DefaultEdit, caption);
        }
    }
}

void ReadEventCriteria(const PanelReader& panel, ScanCriteria& c) {
    // One entry is pushed for each table row, ticked or not, which keeps Signals[i] in step with
    // SignalCriteria()[i]. The criteria must arrive with empty vectors, or the positions shift.
    for (const SignalCriterion& s : kSignals) c.Signals.push_back(panel.box(s.Box));
    c.CandlesWithoutConfirmation = panel.box("Jcs_NoConfCB");
    c.PatternCode = PatternCodeOf(panel);
    for (const BreakoutCriterion& b : kBreakouts) {
        BreakoutSetting s;
        s.On = panel.box(b.Box);
        s.Period = panel.item(b.PeriodCombo);
        // A criterion without a parameter combo has a single row of codes, so its Param is fixed
        // at 0. DefaultParam applies only when the combo is missing from the panel.
        s.Param = b.ParamCombo ? panel.item(b.ParamCombo, b.DefaultParam) : 0;
        // Param and Event are the two indexes into the criterion's Codes: for Bolinder_CB, param 1
        // with event 2 picks code 53. Either can be -1 when the panel's value is no number, so the
        // range must be checked before indexing.
        s.Event = panel.item(b.EventCombo);
        c.Breakouts.push_back(s);
    }
    c.CandleDaily = panel.box("JcsBol_Daily_CB");
    c.CandleWeekly = panel.box("JcsBol_Weekly_CB");
    c.CandleMonthly = panel.box("JcsBol_Monthly_CB");
    c.GreenCandle = panel.box("JcsBol_GreenCandle_CB");
    c.RedCandle = panel.box("JcsBol_RedCandle_CB");
    c.AboveBands = panel.box("JcsBol_AboveBol_CB");
    c.BelowBands = panel.box("JcsBol_BelowBol_CB");
    c.BuyersCandle = panel.box("JcsBol_BuyCandle_CB");
    c.SellersCandle = panel.box("JcsBol_SellCandle_CB");
    c.BuyPatternBelowBands = panel.box("JcsBol_BuyPattern_CB");
    c.SellPatternAboveBands = panel.box("JcsBol_SellPattern_CB");
    // Item 0 means no trade-status criterion; AnyEventCriterion counts the combo from item 1 on,
    // which also leaves out -1.
    c.TradeStatus = panel.item("TradeStatusCombo");
    c.Jump = panel.box("JmpGapCB");
    c.JumpCurrentChart = panel.item("JmpGapCurrentChart");
    c.JumpCurrentRate = panel.item("JmpGapCurrentRate");
    c.JumpPreviousChart = panel.item("JmpGapPreviousChart");
    // The only one of the jump combos whose fallback is not item 0; it matters just for a panel
    // without this control.
    c.JumpPreviousRate = panel.item("JmpGapPreviousRate", 4);
    c.JumpDirection = panel.item("JmpGapDir");
    c.JumpPercent = panel.decimal("JmpGapEdit", "5");
    c.ShortTermCandidate = panel.box("ShortTermCandidate_CB");
    c.QuickChart = panel.item("QuickFilter_Chart");
    c.QuickSignal = panel.item("QuickFilter_Signal");
    c.QuickVolume = panel.item("QuickFilter_Volume");
    c.QuickDaily = panel.item("QuickFilter_Daily");
    c.QuickWeekly = panel.item("QuickFilter_Weekly");
    c.QuickMonthly = panel.item("QuickFilter_Monthly");
}

}  // namespace

// The span views a static table, so it stays valid for the whole run of the program.
// DefaultScanPanel takes the number of group items from its size.
std::span<const char* const> ScanGroupNames() { return kGroupNames; }

// In the order of ScanCriteria::Signals, so both are walked with one index.
std::span<const SignalCriterion> SignalCriteria() { return kSignals; }

// In the order of ScanCriteria::Breakouts; the setting gives the chosen items and this table gives
// the codes they stand for.
std::span<const BreakoutCriterion> BreakoutCriteria() { return kBreakouts; }

// The refusal is looked at only after all readers have run. Since the first one is kept, the user
// hears of the earliest bad field in reading order: volume, then the fundamentals, then the state
// filters.
Result<ScanCriteria> ReadScanCriteria(const ScanPanelValues& values) {
    PanelReader panel(values);
    ScanCriteria c;
    ReadLists(panel, c);
    ReadGeneral(panel, c);
    ReadFundamentals(panel, c);
    ReadBondsAndFunds(panel, c);
    ReadStateFilters(panel, c);
    ReadEventCriteria(panel, c);
    if (panel.refusal()) return Error{*panel.refusal()};
    return c;
}

// Looks at the ticks alone; the chosen comparison and figure play no part.
bool AnyUsFundamentalBox(const ScanCriteria& c) {
    for (const UsFundamentalBox& box : c.Us)
        if (box.On) return true;
    return false;
}

// The boxes are separate fields, not an array, so a new Israeli fundamental filter has to be added
// to this list by hand. FinIsr does not count here.
bool AnyIsraeliFundamentalBox(const ScanCriteria& c) {
    return c.MarketCapBigger.On || c.MarketCapLess.On || c.EquityBigger.On || c.EquityLess.On ||
           c.PriceToBookBigger.On || c.PriceToBookLess.On || c.PriceToEarningsBigger.On || c.PriceToEarningsLess.On ||
           c.EquityToBalanceBigger.On || c.EquityToBalanceLess.On || c.NoDividend || c.FewDividends ||
           c.ManyDividends || c.DaysSinceDividend.On;
}

// A ticked box is enough: Jcs_PatternCb counts through Signals even when PatternCode is 0.
bool AnyEventCriterion(const ScanCriteria& c) {
    for (bool on : c.Signals)
        if (on) return true;
    for (const BreakoutSetting& b : c.Breakouts)
        if (b.On) return true;
    // The candle's period and colour boxes, the box for candles without confirmation and the
    // quick-filter combos are not counted, so none of them alone makes this true.
    return c.AboveBands || c.BelowBands || c.BuyersCandle || c.SellersCandle || c.BuyPatternBelowBands ||
           c.SellPatternAboveBands || c.Jump || c.ShortTermCandidate || c.TradeStatus >= 1;
}

}  // namespace kvt
