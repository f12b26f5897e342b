/*
 * Turns a ChartSettings into the key=value lines of a settings file and back. One ordered key
 * list, kKeys, drives both directions: FieldAt maps a key to a pointer into the chart, FormatValue
 * writes through that pointer and ApplyValue reads through it. Save_PersonalGraph builds the lines
 * and picks the file, while Load_Defs_Graph and Load_Default_Defs share one line walker and differ
 * in which keys they accept and what they mend. Five alert levels are also kept in a file of their
 * own, which is read after the chart's file and so wins over it. The shared state is the global
 * DataFolder, CurrentDateTime and Settings.
 */
#include "chart/chart_settings_file.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "database/default_chart_settings_file.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/chart_indicators.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

namespace {

using Memo = std::vector<std::string>;
using FieldRef = std::variant<std::uint8_t*, std::int32_t*, double*, std::string*, Memo*>;

// Ties a key's text to a getter for its field. The text is what stands in the files, odd spellings
// such as "Aletrs" included, so changing a letter makes existing lines with the old spelling
// unknown to the readers.
struct KeyDef {
    const char* key;
    FieldRef (*field)(ChartSettings&);  // null for a key of the chart indicator table
};

// The lambda captures nothing, so it converts to the plain function pointer that KeyDef holds. The
// member's own type picks the FieldRef alternative, and with it the way the value is written and
// parsed; changing a field's type therefore changes its file format.
#define KVT_KEY(text, member) \
    KeyDef { text, [](ChartSettings& s) -> FieldRef { return &s.member; } }
#define KVT_IND(text, member) KVT_KEY(text, ChartIndicators.member)
#define KVT_ALERT(text, member) KVT_KEY(text, Alerts.member)
// A null getter sends FieldAt to RowFields, where the key text is looked up in the indicator
// table. Such a key has to be spelled the same in both places.
#define KVT_ROW(text) \
    KeyDef { text, nullptr }

// Every key of a per-chart file in write order: the first 163 also make a template,
// the last 32 are the alert keys.
const std::array<KeyDef, kChartSettingsKeyCount> kKeys{{
    KVT_ROW("RSI DAYS"),
    KVT_ROW("RSI MAPARAM"),
    KVT_ROW("MACD SHORT DAYS"),
    KVT_ROW("MACD LONG DAYS"),
    KVT_ROW("MACD MA DAYS"),
    KVT_ROW("BOLINGER DAYS"),
    KVT_ROW("BOLINGER DEVI"),
    KVT_ROW("ACCELERATION P1"),
    KVT_ROW("ACCELERATION FACTOR"),
    KVT_ROW("ICHIMOKU P1"),
    KVT_ROW("ICHIMOKU P2"),
    KVT_ROW("ICHIMOKU P3"),
    KVT_ROW("ALLIGATOR P1A"),
    KVT_ROW("ALLIGATOR P1B"),
    KVT_ROW("ALLIGATOR P2A"),
    KVT_ROW("ALLIGATOR P2B"),
    KVT_ROW("ALLIGATOR P3A"),
    KVT_ROW("ALLIGATOR P3B"),
    KVT_ROW("ELDER DAYS"),
    KVT_ROW("ROC DAYS"),
    KVT_ROW("ARMS DAYS"),
    KVT_ROW("STOC DAYS"),
    KVT_ROW("STOC D DAYS"),
    KVT_ROW("MA1 DAYS"),
    KVT_ROW("MA2 DAYS"),
    KVT_ROW("MA3 DAYS"),
    KVT_ROW("MA LEAD DAYS"),
    KVT_ROW("MA LEAD DAYS To LEAD"),
    KVT_ROW("EMA1 DAYS"),
    KVT_ROW("EMA2 DAYS"),
    KVT_ROW("EMA3 DAYS"),
    KVT_ROW("MA MAONMA 1ST DAYS"),
    KVT_ROW("MA MAONMA 2ND DAYS"),
    KVT_ROW("KELTNER MA DAYS"),
    KVT_ROW("KELTNER ATR DAYS"),
    KVT_ROW("KELTNER ATR"),
    KVT_ROW("JBB MA DAYS"),
    KVT_ROW("PRICECHANNEL DAYS1"),
    KVT_ROW("PRICECHANNEL DAYS2"),
    KVT_ROW("FORCE DAYS"),
    KVT_ROW("FORCE TYPE"),
    KVT_ROW("VA DAYS"),
    KVT_ROW("MFI DAYS"),
    KVT_ROW("ACDS DAYS"),
    KVT_ROW("CMF DAYS"),
    KVT_ROW("WR DAYS"),
    KVT_ROW("ATR DAYS"),
    KVT_ROW("OBOS DAYS"),
    KVT_ROW("DMI DAYS"),
    KVT_ROW("CCI DAYS"),
    KVT_ROW("PSAR INC"),
    KVT_ROW("PSAR MAX"),
    KVT_ROW("VSTOP PERIOD"),
    KVT_ROW("VSTOP MFACTOR"),
    KVT_ROW("MA BANDS DAYS"),
    KVT_ROW("MA AUTO BANDS EMA"),
    KVT_ROW("MA AUTO BANDS PERC"),
    KVT_ROW("MA ENV DAYS"),
    KVT_ROW("MA ENV STIYA"),
    KVT_ROW("MA STD DAYS"),
    KVT_ROW("HIGH LOW MA DAYS"),
    KVT_KEY("OSCI MIN", OsciMin),
    KVT_KEY("OSCI MAX", OsciMax),
    KVT_ROW("VOLMA MA DAYS"),
    KVT_ROW("ULTIMATE T1"),
    KVT_ROW("ULTIMATE T2"),
    KVT_ROW("ULTIMATE T3"),
    KVT_ROW("DETRENDED MA"),
    KVT_ROW("AO P1"),
    KVT_ROW("AC P1"),
    KVT_ROW("AO P2"),
    KVT_ROW("AC P2"),
    KVT_ROW("SAFEZONE DAYS"),
    KVT_ROW("SAFEZONE NUMOFDNPN"),
    KVT_ROW("CHANDELIER DAYS"),
    KVT_ROW("CHANDELIER NUMOFATR"),
    KVT_IND("DARVAS PERCENTAGE", DarvasPercentage),
    KVT_IND("DARVAS CANDLES", DarvasCandles),
    KVT_ROW("RSI"),
    KVT_ROW("RSI S"),
    KVT_ROW("MACD"),
    KVT_ROW("MACD HIS"),
    KVT_ROW("MA1"),
    KVT_ROW("MA2"),
    KVT_ROW("MA3"),
    KVT_ROW("BOL"),
    KVT_ROW("BOL_O"),
    KVT_ROW("ACCEL"),
    KVT_ROW("ELDER"),
    KVT_ROW("OBV"),
    KVT_ROW("ROC"),
    KVT_ROW("STOC"),
    KVT_ROW("STOC S"),
    KVT_ROW("FORCE"),
    KVT_ROW("VA"),
    KVT_ROW("ACDS"),
    KVT_ROW("MFI"),
    KVT_ROW("CMF"),
    KVT_ROW("WR"),
    KVT_ROW("ATR"),
    KVT_ROW("OBOS"),
    KVT_ROW("ATRIP"),
    KVT_ROW("ATRPERC"),
    KVT_ROW("DMI"),
    KVT_ROW("CCI"),
    KVT_ROW("PSAR"),
    KVT_ROW("VSTOP"),
    KVT_ROW("ARMS"),
    KVT_ROW("MAONMA"),
    KVT_ROW("KELTNER"),
    KVT_ROW("JBB"),
    KVT_ROW("PRICECHANNEL"),
    KVT_ROW("EMA1"),
    KVT_ROW("EMA2"),
    KVT_ROW("EMA3"),
    KVT_ROW("LEAD MA"),
    KVT_ROW("MA STD"),
    KVT_ROW("HIGH LOW MA"),
    KVT_ROW("MA BANDS"),
    KVT_ROW("MA AUTO BANDS"),
    KVT_ROW("MA ENV"),
    KVT_ROW("VOL MA"),
    KVT_ROW("ULTIMATE"),
    KVT_ROW("DETRENDED"),
    KVT_ROW("AO"),
    KVT_ROW("AC"),
    KVT_ROW("SAFEZONE"),
    KVT_ROW("CHANDELIER"),
    KVT_ROW("ICHIMOKU"),
    KVT_ROW("ICHIMOKUNARROW"),
    KVT_ROW("ALLIGATOR"),
    KVT_ROW("VWAP"),
    KVT_KEY("TIME KIND", PeriodName),
    KVT_KEY("GRAPH KIND", GraphKind),
    KVT_KEY("GRID LINES", GridLines),
    KVT_KEY("AUTO EXPORT", AutoExport),
    KVT_KEY("SHOW VOLUMES", ShowVolumes),
    KVT_KEY("Inday_CancelLastVolume", CancelExtremeVolumes),
    KVT_KEY("SHOW DIVSPLIT", DividendAdjusted),
    KVT_KEY("SKALA", ScaleMode),
    KVT_KEY("SHOWDIV", ShowDividends),
    KVT_KEY("FROM S DATE", FromDate),
    KVT_KEY("TIME FRAME", TimeFrameLabel),
    KVT_KEY("FUTURE AREA", FutureArea),
    KVT_KEY("CYCLES", Cycles),
    KVT_KEY("LOCAL MIN %", ScaleMinMargin),
    KVT_KEY("LOCAL MAX %", ScaleMaxMargin),
    KVT_KEY("FOUND MAX VOL", AutoVolumeScale),
    KVT_KEY("LOCAL MAX VOL", FixedMaxVolume),
    KVT_IND("JCS", JCS),
    KVT_IND("REZEF", REZEF),
    KVT_IND("BUYSIGNALS", BUYSIGNALS),
    KVT_IND("SELLSIGNALS", SELLSIGNALS),
    KVT_IND("BUYSIGNALSCLOSE", BUYSIGNALSCLOSE),
    KVT_IND("SELLSIGNALSCLOSE", SELLSIGNALSCLOSE),
    KVT_IND("TREND", TREND),
    KVT_IND("DARVAS", DARVAS),
    KVT_IND("MINMAXAREAS", MINMAXAREAS),
    KVT_KEY("CURSOR ON", CursorOn),
    KVT_KEY("CURSOR POS", CursorDate),
    KVT_KEY("SCALE SIDE", ScaleSide),
    KVT_KEY("PRICE TEUM", RelativeMode),
    KVT_KEY("WIDTH RATIO", WidthRatio),
    // ---- alert keys ----
    KVT_ALERT("Alerts Price Lvl", PriceLvl),
    KVT_ALERT("Alerts Price Lvl2", PriceLvl2),
    KVT_ALERT("Alerts Chg Lvl", ChgLvl),
    KVT_ALERT("Alerts Vol Lvl", VolLvl),
    KVT_ALERT("Alerts Rsi Lvl", RsiLvl),
    KVT_ALERT("Alerts Cci Lvl", CciLvl),
    KVT_ALERT("Alerts Stoc Lvl", StocLvl),
    KVT_ALERT("Aletrs Price Dir", PriceDir),
    KVT_ALERT("Aletrs Price Dir2", PriceDir2),
    KVT_ALERT("Alerts Chg Dir", ChgDir),
    KVT_ALERT("Alerts Vol Dir", VolDir),
    KVT_ALERT("Aletrs Rsi Dir", RsiDir),
    KVT_ALERT("Aletrs Rezef Dir", RezefDir),
    KVT_ALERT("Aletrs Vwap Dir", VwapDir),
    KVT_ALERT("Aletrs CCI Dir", CciDir),
    KVT_ALERT("Aletrs Stoc Dir", StocDir),
    KVT_ALERT("Aletrs Bol Dir", BolDir),
    KVT_ALERT("Aletrs Macd Dir", MacdDir),
    KVT_ALERT("Aletrs Ma Dir", MaDir),
    KVT_ALERT("Aletrs 2Ma Dir", TwoMaDir),
    KVT_ALERT("Aletrs Force Dir", ForceDir),
    KVT_ALERT("Alerts Rsi P", RsiP),
    KVT_ALERT("Alerts CCI P", CciP),
    KVT_ALERT("Alerts Stoc P", StocP),
    KVT_ALERT("Alerts Bol P1", BolP1),
    KVT_ALERT("Alerts Bol P2", BolP2),
    KVT_ALERT("Alerts Ma P", MaP),
    KVT_ALERT("Alerts Ma P1", MaP1),
    KVT_ALERT("Alerts Ma P2", MaP2),
    KVT_ALERT("Alerts Force P", ForceP),
    KVT_ALERT("Alerts Time Check", TimeCheck),
    KVT_ALERT("Alerts Memo", Memo),
}};

#undef KVT_ROW
#undef KVT_ALERT
#undef KVT_IND
#undef KVT_KEY

// These names are compared with key text in the code below. kMemoKey and kTimeKindKey must match
// their entries in kKeys exactly; kIchimokuColorKey has no entry there, which is why
// WalkSettingsLines handles it in a branch of its own.
constexpr const char* kMemoKey = "Alerts Memo";
constexpr const char* kTimeKindKey = "TIME KIND";
constexpr const char* kIchimokuColorKey = "ICHIMOKUCOLOR";

// The alert-level file: the two price levels, their directions and the change level.
constexpr std::array<const char*, 5> kAlertLevelKeys{
    "Alerts Price Lvl", "Alerts Price Lvl2", "Aletrs Price Dir", "Aletrs Price Dir2", "Alerts Chg Lvl"};

// Key -> index into kKeys.
const std::unordered_map<std::string_view, int>& KeyIndex() {
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        // The map's string views point at the literals in kKeys, so they stay valid for the whole
        // run. Every slot of kKeys needs a key: an array size larger than the number of entries
        // would leave a null pointer here, from which no string view can be made. If a key were
        // listed twice, emplace would keep the first index.
        for (int i = 0; i < static_cast<int>(kKeys.size()); ++i) m.emplace(kKeys[i].key, i);
        return m;
    }();
    return index;
}

// The fields of the keys that the chart indicator table holds, by key index.
const std::array<IndicatorField, kChartSettingsKeyCount>& RowFields() {
    static const std::array<IndicatorField, kChartSettingsKeyCount> fields = [] {
        // Slots of keys with their own getter keep the default-constructed value, and FieldAt does
        // not look at them because it tests the getter first. The lookup by text happens once, on
        // first use; later calls go by index.
        std::array<IndicatorField, kChartSettingsKeyCount> f{};
        for (std::size_t i = 0; i < kKeys.size(); ++i)
            if (!kKeys[i].field) f[i] = FieldOfKey(kKeys[i].key);
        return f;
    }();
    return fields;
}

// The field of the chart that the key at `index` stores.
FieldRef FieldAt(int index, ChartSettings& chart) {
    // Both paths give a pointer into the caller's chart, so the result is valid only while that
    // chart lives and is not moved. The index must be within kKeys, since it is not checked here.
    if (kKeys[index].field) return kKeys[index].field(chart);
    ChartIndicatorSet& set = chart.ChartIndicators;
    return std::visit(
        [&set](auto field) -> FieldRef {
            // A key of the table that no row names: this list and the table
            // disagree, and every writer of a settings file stops here at once.
            if constexpr (std::is_same_v<decltype(field), std::monostate>)
                std::abort();
            else
                return &(set.*field);
        },
        RowFields()[index]);
}

// A stop parameter left at 0 takes its row's default: a chart must never draw a
// stop that does not move.
template <class T, class Owner>
void MendZero(ChartIndicatorSet& ci, T Owner::*field) {
    // Owner is deduced separately because a member inherited from a base has a pointer type naming
    // that base, not ChartIndicatorSet. The cast brings it to the derived form before the
    // DefaultOf lookup. Only an exact 0 is replaced; a negative value stays as read.
    if (ci.*field == 0) ci.*field = static_cast<T>(DefaultOf(static_cast<T ChartIndicatorSet::*>(field)));
}

// This test works by position, so the alert keys have to stay together at the end of kKeys. With
// 163 template keys, index 162 ("WIDTH RATIO") is a chart key and 163 ("Alerts Price Lvl") the
// first alert key.
bool IsAlertKey(int index) { return index >= kChartTemplateKeyCount; }

// The fields of the alert-level file's keys, in the file's order.
std::array<FieldRef, kAlertLevelKeys.size()> AlertLevelFields(ChartSettings& chart) {
    std::array<FieldRef, kAlertLevelKeys.size()> fields;
    // at() throws when a name in kAlertLevelKeys has no entry in kKeys, so renaming one of these
    // keys means changing both lists together.
    for (std::size_t i = 0; i < kAlertLevelKeys.size(); ++i) fields[i] = FieldAt(KeyIndex().at(kAlertLevelKeys[i]), chart);
    return fields;
}

// The text form of a field, chosen by its type and meant to be read back by ApplyValue. A switch
// counts as on only when it is exactly 1, so a byte holding 2 is written as "0". Each note line
// gets a closing "|", so the two lines "buy" and "wait" become "buy|wait|" and an empty note
// becomes an empty value.
std::string FormatValue(const FieldRef& field) {
    struct Visitor {
        std::string operator()(std::uint8_t* v) const { return *v == 1 ? "1" : "0"; }
        std::string operator()(std::int32_t* v) const { return IntToStr(*v); }
        std::string operator()(double* v) const { return FloatToStr(*v); }
        std::string operator()(std::string* v) const { return *v; }
        std::string operator()(Memo* v) const {
            std::string text;
            for (const auto& line : *v) text += line + "|";
            return text;
        }
    };
    return std::visit(Visitor{}, field);
}

// A note as stored: every "|" ends a line; a last line without one still counts.
Memo MemoFromValue(std::string_view value) {
    Memo lines;
    std::string current;
    for (char c : value) {
        if (c == '|') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it must be cleared before the
            // next line is collected.
            current.clear();
        } else {
            current += c;
        }
    }
    // "a||b" gives "a", an empty line and "b": empty lines between bars are kept, but the empty
    // rest after a closing "|" adds no line. That makes "a|b|" and "a|b" read alike.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

// Stores a value by the type of the field. A switch turns on only for the exact text "1" and any
// other text turns it off, whereas an integer that does not parse leaves the field as it was, so
// the earlier value or the initial one survives.
void ApplyValue(const FieldRef& field, std::string_view value) {
    struct Visitor {
        std::string_view value;
        void operator()(std::uint8_t* v) const { *v = value == "1" ? 1 : 0; }
        void operator()(std::int32_t* v) const {
            std::int32_t n;
            if (TryStrToInt(value, n)) *v = n;
        }
        void operator()(double* v) const { *v = ParseNumber(value); }
        void operator()(std::string* v) const { *v = std::string(value); }
        void operator()(Memo* v) const { *v = MemoFromValue(value); }
    };
    std::visit(Visitor{value}, field);
}

// Both views point into the line that was split, so they must not outlive it.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// Splits a line at its first "="; the value runs to the next "=", except for the
// alert note, which keeps the whole rest of the line so that a note holding "="
// survives. False for a line without "=".
bool SplitLine(std::string_view line, KeyValue& out) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    out.key = line.substr(0, eq);
    std::string_view rest = line.substr(eq + 1);
    if (out.key != kMemoKey) {
        // "RSI DAYS=14=x" gives the value "14", while "Alerts Memo=a=b|" keeps "a=b|".
        const auto second = rest.find('=');
        if (second != std::string_view::npos) rest = rest.substr(0, second);
    }
    out.value = rest;
    return true;
}

// The lines of a settings file; empty when it is missing, unreadable or 0 bytes long.
std::vector<std::string> SettingsFileLines(const std::string& fileName) {
    // The size test comes first, so callers can treat a missing file and an empty one alike: no
    // lines, nothing to apply.
    if (FileSize(fileName) <= 0) return {};
    auto lines = ReadTextLines(fileName);
    return lines ? std::move(*lines) : std::vector<std::string>{};
}

void ApplyIchimokuColor(ChartIndicatorSet& ci, std::string_view value) {
    // The code is turned into a colour while reading, with the theme in force at that moment; code
    // 2 gives white or black depending on it. Text that is no number, or a code without a colour,
    // leaves the chart's colour unchanged and the local colour unused.
    std::int32_t code;
    TColor color;
    if (TryStrToInt(value, code) && IchimokuColorForCode(code, Settings.ColorTheme, color))
        ci.IchimokuColor = color;
}

// Walks the key=value lines of a settings file: the Ichimoku colour by its code,
// every other known key through apply(key index, key and value); afterLine runs
// after each non-empty line (the readers' fixes of zero values).
template <class Apply, class AfterLine>
void WalkSettingsLines(ChartSettings& chart, const std::vector<std::string>& lines, Apply apply,
                       AfterLine afterLine) {
    // Lines are applied in file order, so the last of several lines with the same key decides.
    // Unknown keys and lines without "=" are skipped without an error.
    const auto& index = KeyIndex();
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        KeyValue kv;
        if (SplitLine(line, kv)) {
            if (kv.key == kIchimokuColorKey) {
                ApplyIchimokuColor(chart.ChartIndicators, kv.value);
            } else if (auto it = index.find(kv.key); it != index.end()) {
                apply(it->second, kv);
            }
        }
        // Runs for unknown keys and for lines without "=" too, so one non-empty line of any kind
        // is enough to mend a zero value. A file without such a line mends nothing.
        afterLine();
    }
}

// Reads the lines of one file into the chart as Load_Defs_Graph's reading step does.
void ReadSettingsLines(ChartSettings& chart, const std::vector<std::string>& lines, bool withAlerts) {
    ChartIndicatorSet& ci = chart.ChartIndicators;
    WalkSettingsLines(
        chart, lines,
        [&](int key, const KeyValue& kv) {
            // Alert keys are dropped here rather than in the walker, so the line still counts for
            // the mending step. AnalysisTemplateLines relies on this to build a chart without
            // alerts.
            if (!withAlerts && IsAlertKey(key)) return;
            // The cut to two characters is what makes "10Y" match the code "10" in TimeFrameDays.
            if (kv.key == "TIME FRAME")
                chart.TimeFrameLabel = LeftCharacters(kv.value, 2);
            else
                ApplyValue(FieldAt(key, chart), kv.value);
        },
        [&] {
            // An explicit "PSAR INC=0" is replaced straight after its line; a later line with
            // another value still overrides the default.
            MendZero(ci, &ChartIndicatorSet::PsarInc);
            MendZero(ci, &ChartIndicatorSet::PsarMax);
        });
}

// Days back from now of the time-frame codes that fix the visible range; other
// codes (1D, the build's own 4Y, 8Y, 12, 20, and "") keep the date read.
bool TimeFrameDays(const std::string& code, int& days) {
    // Lengths are plain day counts, with no calendar months or leap years: "3M" is 90 days and
    // "5Y" is 5 x 365 = 1825. For other codes the caller's days variable is left alone.
    static const std::unordered_map<std::string, int> table{
        {"1W", 7},   {"2W", 14},  {"1M", 30},   {"3M", 90},   {"6M", 180},
        {"1Y", 365}, {"2Y", 730}, {"3Y", 1095}, {"5Y", 1825}, {"10", 3650}};
    auto it = table.find(code);
    if (it == table.end()) return false;
    days = it->second;
    return true;
}

Status WriteSettingsFile(const std::string& fileName, const std::vector<std::string>& lines) {
    const std::string folder = FolderOf(fileName);
    // The folder is created on the first save. The result of MakeFolders is not looked at; the
    // status returned is that of the write itself.
    if (!folder.empty() && !FolderExists(folder)) MakeFolders(folder);
    return WriteTextLines(fileName, lines);
}

}  // namespace

std::string ChartSettingsFileName(const SecurityRecord& security, std::uint8_t configLetter) {
    std::string name;
    const std::string symbol = SafeFileName(security.Symbol.str());
    // The order of the tests matters: an imported chart is named by its symbol even if its group
    // is 7, and one whose symbol gives an empty name falls through to the number forms.
    if (security.Number == kImportedChartNumber && !symbol.empty())
        name = "NLINES/YAHOO/" + symbol + ".ini";
    else if (security.Group == 7)
        name = "NLINES/" + IntToStr(security.Number) + "_" + IntToStr(security.IndexCode) + ".ini";
    else
        name = "NLINES/" + PadNumber8(security.Number) + ".ini";
    // The digit goes after the extension, so number 273 of group 7 with IndexCode 5 and letter '3'
    // gives "NLINES/273_5.ini3". Any letter outside '2' to '9' means the base file.
    if (configLetter >= '2' && configLetter <= '9') name += static_cast<char>(configLetter);
    return DataFolder + name;
}

std::string AlertLevelFileName(std::int32_t number) {
    // The name holds only the number, neither IndexCode nor configuration letter, so all
    // configurations and bar lengths of one security share these levels.
    return DataFolder + "NLINES/" + IntToStr(number) + ".alr";
}

void CopyAlertLevels(const ChartSettings& from, ChartSettings& to) {
    // AlertLevelFields needs a mutable chart, so the const source is copied first. The copy must
    // live until the loop is done, because values points into it.
    ChartSettings source = from;
    const auto values = AlertLevelFields(source);
    const auto targets = AlertLevelFields(to);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit(
            [](auto* target, auto* value) {
                // visit compiles this for every pair of field types, and the test leaves only
                // equal pairs an assignment. Both arrays come from the same key list, so at run
                // time the types of a pair agree.
                if constexpr (std::is_same_v<decltype(target), decltype(value)>) *target = *value;
            },
            targets[i], values[i]);
}

// The parts are joined without a separator, so kChartTemplateFolder has to end with its own.
std::string ChartTemplateFileName(const std::string& name) { return DataFolder + kChartTemplateFolder + name; }

std::string DefsGraphFileName() { return DataFolder + "DefsGraph.Dat"; }

std::vector<std::string> ChartSettingsLines(const ChartSettings& chart, bool forTemplate, bool intraday,
                                            std::int32_t intradayMinutes) {
    ChartSettings copy = chart;  // the accessors hand out pointers into a mutable object
    // A template stops before the alert keys simply by writing fewer entries, which again depends
    // on the order of kKeys.
    const int count = forTemplate ? kChartTemplateKeyCount : kChartSettingsKeyCount;
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const KeyDef& def = kKeys[i];
        std::string value;
        // Only an intraday template gets this form, for example "TIME KIND=INDAY|5" for 5-minute
        // bars. The chart's own file keeps PeriodName, as its file name already holds the bar
        // length.
        if (forTemplate && intraday && std::string_view(def.key) == kTimeKindKey)
            value = "INDAY|" + IntToStr(intradayMinutes);
        else
            value = FormatValue(FieldAt(i, copy));
        lines.push_back(std::string(def.key) + "=" + value);
    }
    return lines;
}

std::vector<std::string> AnalysisTemplateLines(const AnalysisTemplate& shipped) {
    DefsGraphControls general = ShippedGraphDefines();
    // Combos 0 and 2 are the period and the time frame; everything else stays as in the shipped
    // general settings.
    general.Combos[0] = shipped.Period;
    general.Combos[2] = shipped.TimeFrame;
    ChartSettings chart;
    // Passing the lines through the reader and writing them out again gives the complete template
    // key list in its usual order. Keys the general settings lack take the initial values of a new
    // ChartSettings.
    ReadSettingsLines(chart, GraphDefinesLines(general), false);
    return ChartSettingsLines(chart, true, false, 0);
}

Status Save_PersonalGraph(ChartSettings& chart, const SecurityRecord& security, std::uint8_t configLetter,
                          const std::string& templateName, bool scannerResultsShown) {
    const bool forTemplate = !templateName.empty();
    // A chart showing a scanner result carries the scan's presets, not the user's look.
    if (!forTemplate && scannerResultsShown) return Status::Ok();
    // The name is checked before a path is built from it, and a refused name ends the save with
    // nothing written, the alert levels included.
    if (forTemplate && !IsPlainFileName(templateName)) return Error{"שם קובץ לא חוקי"};

    // For group 7, IndexCode is the bar length in minutes; it is passed on below as
    // intradayMinutes.
    const bool intraday = security.Group == 7;
    const auto lines = ChartSettingsLines(chart, forTemplate, intraday, security.IndexCode);
    // A template goes straight to its own file, so the chart's file keeps its alerts.
    const std::string fileName =
        forTemplate ? ChartTemplateFileName(templateName) : ChartSettingsFileName(security, configLetter);
    Status status = WriteSettingsFile(fileName, lines);

    // Runs for a template save as well, and also when the write above failed, since the levels go
    // to a different file.
    if (chart.AlertLevelsChanged) {
        ChartSettings copy = chart;
        const auto fields = AlertLevelFields(copy);
        std::vector<std::string> levelLines;
        for (std::size_t i = 0; i < kAlertLevelKeys.size(); ++i)
            levelLines.push_back(std::string(kAlertLevelKeys[i]) + "=" + FormatValue(fields[i]));
        Status levels = WriteSettingsFile(AlertLevelFileName(security.Number), levelLines);
        // The flag is cleared only after a successful write, so a failed one is tried again at the
        // next save that gets this far.
        if (levels) chart.AlertLevelsChanged = 0;
        // The first error is the one reported; a failure of the level file shows only when the
        // main file was written.
        if (status && !levels) status = levels;
    }
    return status;
}

// Reads a chart's file and then settles what depends on other values: the levels, the visible
// range and the alert periods. With a missing or empty file it returns false and leaves the chart
// untouched, level file included.
bool Load_Defs_Graph(ChartSettings& chart, const std::string& fileName, bool withAlerts,
                     std::int32_t securityNumber) {
    const auto lines = SettingsFileLines(fileName);
    if (lines.empty()) return false;
    ReadSettingsLines(chart, lines, withAlerts);
    // Must come second so that its levels replace those of the chart's file. Alert keys are
    // accepted here even when withAlerts is false. A missing level file gives no lines and changes
    // nothing.
    ReadSettingsLines(chart, SettingsFileLines(AlertLevelFileName(securityNumber)), true);
    chart.AlertLevelsChanged = 0;

    int days = 0;
    // A known time frame overrides the stored date, so the range moves along with the current day:
    // with "1M" and a current value of 45000.5, FromDate becomes 44970.5. This has to precede the
    // range check, which then tests the final date.
    if (TimeFrameDays(chart.TimeFrameLabel, days)) chart.FromDate = CurrentDateTime.load() - days;
    // Days outside 30000..1000000 are no dates a chart could show: the from-date
    // then starts at the first bar and the cursor at the last.
    const auto inRange = [](double day) { return day >= 30000 && day <= 1000000; };
    if (!inRange(chart.FromDate)) chart.FromDate = 0;
    if (!inRange(chart.CursorDate)) chart.CursorDate = 0;

    // An alert period left at 0 follows the chart's own indicator period.
    ChartAlertSettings& a = chart.Alerts;
    const ChartIndicatorSet& ci = chart.ChartIndicators;
    // Works only once both files are read, as the indicator periods have to be final. With RsiP 0
    // and RsiDays 14 the alert uses 14; a stored 9 stays 9. If the indicator period is 0 too, the
    // alert period remains 0.
    auto fill = [](std::int32_t& period, std::int32_t from) {
        if (period == 0) period = from;
    };
    fill(a.RsiP, ci.RsiDays);
    fill(a.StocP, ci.StocDays);
    fill(a.BolP1, ci.BolDays);
    if (a.BolP2 == 0) a.BolP2 = ci.BolDevi;
    // The three MACD alert periods have no key in kKeys, so no file sets them; while they are 0
    // they are taken from the chart here.
    fill(a.MacdP1, ci.MacdShortDays);
    fill(a.MacdP2, ci.MacdLongDays);
    fill(a.MacdP3, ci.MacdMaDays);
    fill(a.MaP, ci.Ma1Days);
    fill(a.CciP, ci.CciDays);
    fill(a.ForceP, ci.ForceDays);
    // The numbers are shifted: the single-average alert follows the first average, while the short
    // and long averages of the two-average alert follow the second and third.
    fill(a.MaP1, ci.Ma2Days);
    fill(a.MaP2, ci.Ma3Days);
    return true;
}

// Applies a defaults file over the chart. Unlike Load_Defs_Graph it reads no level file, computes
// no dates and fills no alert periods, and it also mends the two VSTOP parameters.
bool Load_Default_Defs(ChartSettings& chart, const std::string& fileName) {
    const auto lines = SettingsFileLines(fileName);
    if (lines.empty()) return false;
    ChartIndicatorSet& ci = chart.ChartIndicators;
    WalkSettingsLines(
        chart, lines,
        [&](int key, const KeyValue& kv) {
            // DefaultsFileSets decides for each key whether this file may set it, and is handed
            // the indicator set as the earlier lines left it. A refused key keeps the chart's
            // value.
            if (DefaultsFileSets(kv.key, ci)) ApplyValue(FieldAt(key, chart), kv.value);
        },
        [&] {
            MendZero(ci, &ChartIndicatorSet::PsarInc);
            MendZero(ci, &ChartIndicatorSet::PsarMax);
            MendZero(ci, &ChartIndicatorSet::VstopPeriod);
            MendZero(ci, &ChartIndicatorSet::VstopMFactor);
        });
    return true;
}

// Gives the colour of a stored code. Only code 2 depends on the theme: white from theme 3 up,
// black below. For an unknown code it returns false and does not write color, so callers must test
// the result before using it.
bool IchimokuColorForCode(std::int32_t code, int colorTheme, TColor& color) {
    switch (code) {
        case 0: color = clGray; return true;
        case 1: color = clGreen; return true;
        case 2: color = colorTheme >= 3 ? clWhite : clBlack; return true;
        case 3: color = clBlue; return true;
        case 4: color = clRed; return true;
        case 5: color = kIchimokuYellow; return true;
        default: return false;
    }
}

}  // namespace kvt
