#include "chart/chart_settings_file.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

namespace {

using Memo = std::vector<std::string>;
using FieldRef = std::variant<std::uint8_t*, std::int32_t*, double*, std::string*, Memo*>;

struct KeyDef {
    const char* key;
    FieldRef (*field)(ChartSettings&);
};

#define KVT_KEY(text, member) \
    KeyDef { text, [](ChartSettings& s) -> FieldRef { return &s.member; } }
#define KVT_IND(text, member) KVT_KEY(text, ChartIndicators.member)
#define KVT_ALERT(text, member) KVT_KEY(text, Alerts.member)

// Every key of a per-chart file in write order: the first 163 also make a template,
// the last 32 are the alert keys.
const std::array<KeyDef, kChartSettingsKeyCount> kKeys{{
    KVT_IND("RSI DAYS", RsiDays),
    KVT_IND("RSI MAPARAM", RsiMaParam),
    KVT_IND("MACD SHORT DAYS", MacdShortDays),
    KVT_IND("MACD LONG DAYS", MacdLongDays),
    KVT_IND("MACD MA DAYS", MacdMaDays),
    KVT_IND("BOLINGER DAYS", BolDays),
    KVT_IND("BOLINGER DEVI", BolDevi),
    KVT_IND("ACCELERATION P1", AccelDays),
    KVT_IND("ACCELERATION FACTOR", AccelFactor),
    KVT_IND("ICHIMOKU P1", IchimokuP1),
    KVT_IND("ICHIMOKU P2", IchimokuP2),
    KVT_IND("ICHIMOKU P3", IchimokuP3),
    KVT_IND("ALLIGATOR P1A", AlligatorP1A),
    KVT_IND("ALLIGATOR P1B", AlligatorP1B),
    KVT_IND("ALLIGATOR P2A", AlligatorP2A),
    KVT_IND("ALLIGATOR P2B", AlligatorP2B),
    KVT_IND("ALLIGATOR P3A", AlligatorP3A),
    KVT_IND("ALLIGATOR P3B", AlligatorP3B),
    KVT_IND("ELDER DAYS", ElderDays),
    KVT_IND("ROC DAYS", RocDays),
    KVT_IND("ARMS DAYS", ArmsDays),
    KVT_IND("STOC DAYS", StocDays),
    KVT_IND("STOC D DAYS", StocDDays),
    KVT_IND("MA1 DAYS", Ma1Days),
    KVT_IND("MA2 DAYS", Ma2Days),
    KVT_IND("MA3 DAYS", Ma3Days),
    KVT_IND("MA LEAD DAYS", LeadMaDays),
    KVT_IND("MA LEAD DAYS To LEAD", LeadMaLead),
    KVT_IND("EMA1 DAYS", Ema1Days),
    KVT_IND("EMA2 DAYS", Ema2Days),
    KVT_IND("EMA3 DAYS", Ema3Days),
    KVT_IND("MA MAONMA 1ST DAYS", MaOnMaFirstDays),
    KVT_IND("MA MAONMA 2ND DAYS", MaOnMaSecondDays),
    KVT_IND("KELTNER MA DAYS", KeltnerMaDays),
    KVT_IND("KELTNER ATR DAYS", KeltnerAtrDays),
    KVT_IND("KELTNER ATR", KeltnerAtr),
    KVT_IND("JBB MA DAYS", JbbMaDays),
    KVT_IND("PRICECHANNEL DAYS1", PriceChannelDays1),
    KVT_IND("PRICECHANNEL DAYS2", PriceChannelDays2),
    KVT_IND("FORCE DAYS", ForceDays),
    KVT_IND("FORCE TYPE", ForceType),
    KVT_IND("VA DAYS", VaDays),
    KVT_IND("MFI DAYS", MfiDays),
    KVT_IND("ACDS DAYS", AcdsDays),
    KVT_IND("CMF DAYS", CmfDays),
    KVT_IND("WR DAYS", WrDays),
    KVT_IND("ATR DAYS", AtrDays),
    KVT_IND("OBOS DAYS", ObosDays),
    KVT_IND("DMI DAYS", DmiDays),
    KVT_IND("CCI DAYS", CciDays),
    KVT_IND("PSAR INC", PsarInc),
    KVT_IND("PSAR MAX", PsarMax),
    KVT_IND("VSTOP PERIOD", VstopPeriod),
    KVT_IND("VSTOP MFACTOR", VstopMFactor),
    KVT_IND("MA BANDS DAYS", MaBandsDays),
    KVT_IND("MA AUTO BANDS EMA", MaAutoBandsEma),
    KVT_IND("MA AUTO BANDS PERC", MaAutoBandsPerc),
    KVT_IND("MA ENV DAYS", MaEnvDays),
    KVT_IND("MA ENV STIYA", MaEnvStiya),
    KVT_IND("MA STD DAYS", MaStdDays),
    KVT_IND("HIGH LOW MA DAYS", HighLowMaDays),
    KVT_KEY("OSCI MIN", OsciMin),
    KVT_KEY("OSCI MAX", OsciMax),
    KVT_IND("VOLMA MA DAYS", VolMaDays),
    KVT_IND("ULTIMATE T1", UltimateT1),
    KVT_IND("ULTIMATE T2", UltimateT2),
    KVT_IND("ULTIMATE T3", UltimateT3),
    KVT_IND("DETRENDED MA", DetrendedMa),
    KVT_IND("AO P1", AoP1),
    KVT_IND("AC P1", AcP1),
    KVT_IND("AO P2", AoP2),
    KVT_IND("AC P2", AcP2),
    KVT_IND("SAFEZONE DAYS", SafeZoneDays),
    KVT_IND("SAFEZONE NUMOFDNPN", SafeZoneNumOfDnPn),
    KVT_IND("CHANDELIER DAYS", ChandelierDays),
    KVT_IND("CHANDELIER NUMOFATR", ChandelierNumOfAtr),
    KVT_IND("DARVAS PERCENTAGE", DarvasPercentage),
    KVT_IND("DARVAS CANDLES", DarvasCandles),
    KVT_IND("RSI", Rsi),
    KVT_IND("RSI S", RsiS),
    KVT_IND("MACD", Macd),
    KVT_IND("MACD HIS", MacdHis),
    KVT_IND("MA1", Ma1),
    KVT_IND("MA2", Ma2),
    KVT_IND("MA3", Ma3),
    KVT_IND("BOL", Bol),
    KVT_IND("BOL_O", BolO),
    KVT_IND("ACCEL", Accel),
    KVT_IND("ELDER", Elder),
    KVT_IND("OBV", Obv),
    KVT_IND("ROC", Roc),
    KVT_IND("STOC", Stoc),
    KVT_IND("STOC S", StocS),
    KVT_IND("FORCE", Force),
    KVT_IND("VA", Va),
    KVT_IND("ACDS", Acds),
    KVT_IND("MFI", Mfi),
    KVT_IND("CMF", Cmf),
    KVT_IND("WR", Wr),
    KVT_IND("ATR", Atr),
    KVT_IND("OBOS", Obos),
    KVT_IND("ATRIP", AtrIp),
    KVT_IND("ATRPERC", AtrPerc),
    KVT_IND("DMI", Dmi),
    KVT_IND("CCI", Cci),
    KVT_IND("PSAR", Psar),
    KVT_IND("VSTOP", Vstop),
    KVT_IND("ARMS", Arms),
    KVT_IND("MAONMA", MaOnMa),
    KVT_IND("KELTNER", Keltner),
    KVT_IND("JBB", Jbb),
    KVT_IND("PRICECHANNEL", PriceChannel),
    KVT_IND("EMA1", Ema1),
    KVT_IND("EMA2", Ema2),
    KVT_IND("EMA3", Ema3),
    KVT_IND("LEAD MA", LeadMa),
    KVT_IND("MA STD", MaStd),
    KVT_IND("HIGH LOW MA", HighLowMa),
    KVT_IND("MA BANDS", MaBands),
    KVT_IND("MA AUTO BANDS", MaAutoBands),
    KVT_IND("MA ENV", MaEnv),
    KVT_IND("VOL MA", VolMa),
    KVT_IND("ULTIMATE", Ultimate),
    KVT_IND("DETRENDED", Detrended),
    KVT_IND("AO", Ao),
    KVT_IND("AC", Ac),
    KVT_IND("SAFEZONE", SafeZone),
    KVT_IND("CHANDELIER", Chandelier),
    KVT_IND("ICHIMOKU", Ichimoku),
    KVT_IND("ICHIMOKUNARROW", IchimokuNarrow),
    KVT_IND("ALLIGATOR", Alligator),
    KVT_IND("VWAP", Vwap),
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

#undef KVT_ALERT
#undef KVT_IND
#undef KVT_KEY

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
        for (int i = 0; i < static_cast<int>(kKeys.size()); ++i) m.emplace(kKeys[i].key, i);
        return m;
    }();
    return index;
}

bool IsAlertKey(int index) { return index >= kChartTemplateKeyCount; }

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
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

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
        const auto second = rest.find('=');
        if (second != std::string_view::npos) rest = rest.substr(0, second);
    }
    out.value = rest;
    return true;
}

// The lines of a settings file; empty when it is missing, unreadable or 0 bytes long.
std::vector<std::string> SettingsFileLines(const std::string& fileName) {
    if (FileSize(fileName) <= 0) return {};
    auto lines = ReadTextLines(fileName);
    return lines ? std::move(*lines) : std::vector<std::string>{};
}

void ApplyIchimokuColor(ChartIndicatorSet& ci, std::string_view value) {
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
        afterLine();
    }
}

// Reads the lines of one file into the chart as Load_Defs_Graph's reading step does.
void ReadSettingsLines(ChartSettings& chart, const std::vector<std::string>& lines, bool withAlerts) {
    ChartIndicatorSet& ci = chart.ChartIndicators;
    WalkSettingsLines(
        chart, lines,
        [&](int key, const KeyValue& kv) {
            if (!withAlerts && IsAlertKey(key)) return;
            if (kv.key == "TIME FRAME")
                chart.TimeFrameLabel = LeftCharacters(kv.value, 2);
            else
                ApplyValue(kKeys[key].field(chart), kv.value);
        },
        [&] {
            // A chart must never draw a parabolic SAR that does not move.
            if (ci.PsarInc == 0) ci.PsarInc = 0.02;
            if (ci.PsarMax == 0) ci.PsarMax = 0.2;
        });
}

// Days back from now of the time-frame codes that fix the visible range; other
// codes (1D, the build's own 4Y, 8Y, 12, 20, and "") keep the date read.
bool TimeFrameDays(const std::string& code, int& days) {
    static const std::unordered_map<std::string, int> table{
        {"1W", 7},   {"2W", 14},  {"1M", 30},   {"3M", 90},   {"6M", 180},
        {"1Y", 365}, {"2Y", 730}, {"3Y", 1095}, {"5Y", 1825}, {"10", 3650}};
    auto it = table.find(code);
    if (it == table.end()) return false;
    days = it->second;
    return true;
}

// Whether the defaults pass may set this key's period: only while the chart does
// not show the indicator it belongs to.
bool DefaultApplies(std::string_view key, const ChartIndicatorSet& ci) {
    if (key == "MA1 DAYS") return !ci.Ma1;
    if (key == "MA2 DAYS") return !ci.Ma2;
    if (key == "MA3 DAYS") return !ci.Ma3;
    if (key == "EMA1 DAYS") return !ci.Ema1;
    if (key == "EMA2 DAYS") return !ci.Ema2;
    if (key == "EMA3 DAYS") return !ci.Ema3;
    if (key == "BOLINGER DAYS" || key == "BOLINGER DEVI") return !ci.Bol;
    if (key == "PSAR INC" || key == "PSAR MAX") return !ci.Psar;
    if (key == "VSTOP PERIOD" || key == "VSTOP MFACTOR") return !ci.Vstop;
    if (key == "RSI DAYS" || key == "RSI MAPARAM") return !ci.Rsi;
    if (key == "ROC DAYS") return !ci.Roc;
    if (key == "STOC DAYS" || key == "STOC D DAYS") return !(ci.Stoc && ci.StocS);
    if (key == "MACD SHORT DAYS" || key == "MACD LONG DAYS" || key == "MACD MA DAYS")
        return !ci.Macd && !ci.MacdHis;
    if (key == "ELDER DAYS") return !ci.Elder;
    if (key == "DMI DAYS") return !ci.Dmi;
    if (key == "CCI DAYS") return !ci.Cci;
    if (key == "FORCE DAYS" || key == "FORCE TYPE") return !ci.Force;
    return key == "ICHIMOKUNARROW";
}

Status WriteSettingsFile(const std::string& fileName, const std::vector<std::string>& lines) {
    const std::string folder = FolderOf(fileName);
    if (!folder.empty() && !FolderExists(folder)) MakeFolders(folder);
    return WriteTextLines(fileName, lines);
}

}  // namespace

std::string ChartSettingsFileName(const SecurityRecord& security, std::uint8_t configLetter) {
    std::string name;
    const std::string symbol = SafeFileName(security.Symbol.str());
    if (security.Number == kImportedChartNumber && !symbol.empty())
        name = "NLINES/YAHOO/" + symbol + ".ini";
    else if (security.Group == 7)
        name = "NLINES/" + IntToStr(security.Number) + "_" + IntToStr(security.IndexCode) + ".ini";
    else
        name = "NLINES/" + PadNumber8(security.Number) + ".ini";
    if (configLetter >= '2' && configLetter <= '9') name += static_cast<char>(configLetter);
    return DataFolder + name;
}

std::string AlertLevelFileName(std::int32_t number) {
    return DataFolder + "NLINES/" + IntToStr(number) + ".alr";
}

std::string ChartTemplateFileName(const std::string& name) { return DataFolder + "NLINES/Conf/" + name; }

std::string DefsGraphFileName() { return DataFolder + "DefsGraph.Dat"; }

std::vector<std::string> ChartSettingsLines(const ChartSettings& chart, bool forTemplate, bool intraday,
                                            std::int32_t intradayMinutes) {
    ChartSettings copy = chart;  // the accessors hand out pointers into a mutable object
    const int count = forTemplate ? kChartTemplateKeyCount : kChartSettingsKeyCount;
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const KeyDef& def = kKeys[i];
        std::string value;
        if (forTemplate && intraday && std::string_view(def.key) == kTimeKindKey)
            value = "INDAY|" + IntToStr(intradayMinutes);
        else
            value = FormatValue(def.field(copy));
        lines.push_back(std::string(def.key) + "=" + value);
    }
    return lines;
}

Status Save_PersonalGraph(ChartSettings& chart, const SecurityRecord& security, std::uint8_t configLetter,
                          const std::string& templateName, bool scannerResultsShown) {
    const bool forTemplate = !templateName.empty();
    // A chart showing a scanner result carries the scan's presets, not the user's look.
    if (!forTemplate && scannerResultsShown) return Status::Ok();
    if (forTemplate && !IsPlainFileName(templateName)) return Error{"שם קובץ לא חוקי"};

    const bool intraday = security.Group == 7;
    const auto lines = ChartSettingsLines(chart, forTemplate, intraday, security.IndexCode);
    // A template goes straight to its own file, so the chart's file keeps its alerts.
    const std::string fileName =
        forTemplate ? ChartTemplateFileName(templateName) : ChartSettingsFileName(security, configLetter);
    Status status = WriteSettingsFile(fileName, lines);

    if (chart.AlertLevelsChanged) {
        ChartSettings copy = chart;
        const auto& index = KeyIndex();
        std::vector<std::string> levelLines;
        for (const char* key : kAlertLevelKeys)
            levelLines.push_back(std::string(key) + "=" + FormatValue(kKeys[index.at(key)].field(copy)));
        Status levels = WriteSettingsFile(AlertLevelFileName(security.Number), levelLines);
        if (levels) chart.AlertLevelsChanged = 0;
        if (status && !levels) status = levels;
    }
    return status;
}

bool Load_Defs_Graph(ChartSettings& chart, const std::string& fileName, bool withAlerts,
                     std::int32_t securityNumber) {
    const auto lines = SettingsFileLines(fileName);
    if (lines.empty()) return false;
    ReadSettingsLines(chart, lines, withAlerts);
    ReadSettingsLines(chart, SettingsFileLines(AlertLevelFileName(securityNumber)), true);
    chart.AlertLevelsChanged = 0;

    int days = 0;
    if (TimeFrameDays(chart.TimeFrameLabel, days)) chart.FromDate = CurrentDateTime.load() - days;
    // Days outside 30000..1000000 are no dates a chart could show: the from-date
    // then starts at the first bar and the cursor at the last.
    const auto inRange = [](double day) { return day >= 30000 && day <= 1000000; };
    if (!inRange(chart.FromDate)) chart.FromDate = 0;
    if (!inRange(chart.CursorDate)) chart.CursorDate = 0;

    // An alert period left at 0 follows the chart's own indicator period.
    ChartAlertSettings& a = chart.Alerts;
    const ChartIndicatorSet& ci = chart.ChartIndicators;
    auto fill = [](std::int32_t& period, std::int32_t from) {
        if (period == 0) period = from;
    };
    fill(a.RsiP, ci.RsiDays);
    fill(a.StocP, ci.StocDays);
    fill(a.BolP1, ci.BolDays);
    if (a.BolP2 == 0) a.BolP2 = ci.BolDevi;
    fill(a.MacdP1, ci.MacdShortDays);
    fill(a.MacdP2, ci.MacdLongDays);
    fill(a.MacdP3, ci.MacdMaDays);
    fill(a.MaP, ci.Ma1Days);
    fill(a.CciP, ci.CciDays);
    fill(a.ForceP, ci.ForceDays);
    fill(a.MaP1, ci.Ma2Days);
    fill(a.MaP2, ci.Ma3Days);
    return true;
}

bool Load_Default_Defs(ChartSettings& chart, const std::string& fileName) {
    const auto lines = SettingsFileLines(fileName);
    if (lines.empty()) return false;
    ChartIndicatorSet& ci = chart.ChartIndicators;
    WalkSettingsLines(
        chart, lines,
        [&](int key, const KeyValue& kv) {
            if (DefaultApplies(kv.key, ci)) ApplyValue(kKeys[key].field(chart), kv.value);
        },
        [&] {
            if (ci.PsarInc == 0) ci.PsarInc = 0.02;
            if (ci.PsarMax == 0) ci.PsarMax = 0.2;
            if (ci.VstopPeriod == 0) ci.VstopPeriod = 20;
            if (ci.VstopMFactor == 0) ci.VstopMFactor = 2.0;
        });
    return true;
}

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
