/*
 * Turns the chart settings controls into key=value lines, reads such lines back, and judges
 * whether a file holds a complete record. The key tables drive the writer, the checker and the
 * loader alike: an entry's position in its table is also the index of its value in
 * DefsGraphControls, and table order is the order of the written lines. GraphDefinesLines builds
 * the text that WriteGraphDefines puts in the file. LoadGraphDefines is lenient and does not call
 * GraphDefinesSound, so a caller that needs a whole record has to ask for that check itself.
 */
#include "database/default_chart_settings_file.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>

#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace kvt {

// The position of a text in its list is the item index held in Combos, so TIME FRAME item 5 stands
// for "1Y". Inserting or reordering texts changes what existing indexes mean, including those set
// in ShippedGraphDefines; the two must be changed together.
const std::array<DefsGraphCombo, 5> kDefsGraphCombos{{
    {"TIME KIND", "Defs_DWM_Combo", {"DAYS", "WEEKS", "MONTHS"}},
    {"GRAPH KIND", "Defs_BCL_Combo", {"BARS", "CANDLES", "CLOSING", "CANDLES4"}},
    {"TIME FRAME", "Defs_TimeFrame_Combo", {"1W", "2W", "1M", "3M", "6M", "1Y", "2Y", "5Y"}},
    {"SKALA", "Defs_SkalaType_Combo", {"0", "1", "2"}},
    {"SCALE SIDE", "Defs_SkalaSide_Combo", {"1", "2"}},
}};

const std::array<DefsGraphKey, 3> kDefsGraphChecks{{
    {"GRID LINES", "Defs_GridLines_Cb"},
    {"SHOW VOLUMES", "Defs_Volumes_Cb"},
    {"CHANGE PERCENT", "Defs_ChangePercent_CB"},
}};

// Entry i belongs to Switches[i]. The writer and loader run to a literal 27, so a new entry needs
// those loops, the Switches array and kDefsGraphLineCount changed as well.
const std::array<DefsGraphKey, 27> kDefsGraphSwitches{{
    {"MA1", "Defs_Ma1_Cb"},
    {"MA2", "Defs_Ma2_Cb"},
    {"MA3", "Defs_Ma3_Cb"},
    {"EMA1", "Defs_EMa1_Cb"},
    {"EMA2", "Defs_EMa2_Cb"},
    {"BOL", "Defs_Bol_Cb"},
    {"PSAR", "Defs_Psar_Cb"},
    {"RSI", "Defs_Rsi_Cb"},
    {"RSI S", "Defs_SRsi_Cb"},
    {"ROC", "Defs_Roc_Cb"},
    {"STOC", "Defs_Stochastics_Cb"},
    {"STOC S", "Defs_StochasticsSlow_Cb"},
    {"MACD", "Defs_Macd_Cb"},
    {"MACD HIS", "Defs_MacdHistograma_Cb"},
    {"ELDER", "Defs_Elder_Cb"},
    {"DMI", "Defs_Dmi_Cb"},
    {"CCI", "Defs_CCI_Cb"},
    {"FORCE", "Defs_Force_Cb"},
    {"OBV", "Defs_OBV_Cb"},
    {"MFI", "Defs_MFI_Cb"},
    {"CMF", "Defs_CMF_Cb"},
    {"WR", "Defs_WR_Cb"},
    {"ATR", "Defs_ATR_Cb"},
    {"ICHIMOKU", "Defs_Ichi_Cb"},
    {"ICHIMOKUNARROW", "Defs_IchiOvi_Cb"},
    {"ALLIGATOR", "Defs_Alligator_Cb"},
    {"SAFEZONE", "Defs_SafeZone_Cb"},
}};

// Entry i belongs to Values[i]. The first 20 entries get their shipped periods by position in
// ShippedGraphDefines, and the last two are written after the Alligator lines, so a new entry in
// the middle shifts both.
const std::array<DefsGraphKey, 29> kDefsGraphValues{{
    {"MA1 DAYS", "Defs_Ma1_Edit"},
    {"MA2 DAYS", "Defs_Ma2_Edit"},
    {"MA3 DAYS", "Defs_Ma3_Edit"},
    {"EMA1 DAYS", "Defs_EMa1_Edit"},
    {"EMA2 DAYS", "Defs_EMa2_Edit"},
    {"BOLINGER DAYS", "Defs_BolP1_Edit"},
    {"BOLINGER DEVI", "Defs_BolP2_Edit"},
    {"PSAR INC", "Defs_Psar1_Edit"},
    {"PSAR MAX", "Defs_Psar2_Edit"},
    {"RSI DAYS", "Defs_Rsi_Edit"},
    {"ROC DAYS", "Defs_Roc_Edit"},
    {"STOC DAYS", "Defs_Stochastics1_Edit"},
    {"STOC D DAYS", "Defs_Stochastics2_Edit"},
    {"MACD SHORT DAYS", "Defs_Macd1_Edit"},
    {"MACD LONG DAYS", "Defs_Macd2_Edit"},
    {"MACD MA DAYS", "Defs_Macd3_Edit"},
    {"ELDER DAYS", "Defs_Elder_Edit"},
    {"DMI DAYS", "Defs_Dmi_Edit"},
    {"CCI DAYS", "Defs_CCI_Edit"},
    {"FORCE DAYS", "Defs_Force_Edit"},
    {"MFI DAYS", "Defs_MFI_Edit"},
    {"CMF DAYS", "Defs_CMF_Edit"},
    {"WR DAYS", "Defs_WR_Edit"},
    {"ATR DAYS", "Defs_ATR_Edit"},
    {"ICHIMOKU P1", "Defs_Ichi_P1"},
    {"ICHIMOKU P2", "Defs_Ichi_P2"},
    {"ICHIMOKU P3", "Defs_Ichi_P3"},
    {"SAFEZONE DAYS", "Defs_SafeZone_P1"},
    {"SAFEZONE NUMOFDNPN", "Defs_SafeZone_P2"},
}};

// These are key stems, not whole keys: the writer, checker and loader append "A" for the part
// before the comma and "B" for the part after it.
const std::array<DefsGraphKey, 3> kDefsGraphAlligator{{
    {"ALLIGATOR P1", "Defs_Alligator_P1"},
    {"ALLIGATOR P2", "Defs_Alligator_P2"},
    {"ALLIGATOR P3", "Defs_Alligator_P3"},
}};

namespace {

// The value edits before the Alligator lines; the two SafeZone edits follow them.
constexpr int kValuesBeforeAlligator = 27;

std::string Line(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

}  // namespace

// Builds at most 5 + 3 + 27 + 1 + 27 + 6 + 2 + 2 = 73 lines. The controls come in by non-const
// reference because empty spread edits are filled in on the way.
std::vector<std::string> GraphDefinesLines(DefsGraphControls& c) {
    std::vector<std::string> lines;
    lines.reserve(kDefsGraphLineCount);
    for (int i = 0; i < 5; ++i) {
        const auto& combo = kDefsGraphCombos[i];
        const int item = c.Combos[i];
        // An index of -1, or one past the list, writes no line. On loading, a missing combo line
        // leaves the combo as it was, and GraphDefinesSound accepts the gap.
        if (item >= 0 && item < static_cast<int>(combo.values.size())) lines.push_back(Line(combo.key, combo.values[item]));
    }
    for (int i = 0; i < 3; ++i) lines.push_back(Line(kDefsGraphChecks[i].key, c.Checks[i] ? "1" : "0"));
    for (int i = 0; i < 27; ++i) lines.push_back(Line(kDefsGraphSwitches[i].key, c.Switches[i] ? "1" : "0"));
    lines.push_back(Line("ICHIMOKUCOLOR", IntToStr(c.IchiColor)));
    for (int i = 0; i < kValuesBeforeAlligator; ++i) lines.push_back(Line(kDefsGraphValues[i].key, c.Values[i]));
    for (int i = 0; i < 3; ++i) {
        const std::string key = kDefsGraphAlligator[i].key;
        // An edit of "13,8" under the stem "ALLIGATOR P1" becomes "ALLIGATOR P1A=13" and
        // "ALLIGATOR P1B=8".
        lines.push_back(Line(key + "A", ExtractField(c.Alligator[i], U',', 1)));
        lines.push_back(Line(key + "B", ExtractField(c.Alligator[i], U',', 2)));
    }
    for (int i = kValuesBeforeAlligator; i < 29; ++i) lines.push_back(Line(kDefsGraphValues[i].key, c.Values[i]));
    // The "0" is stored in the caller's controls too, so they agree with the file afterwards. A
    // spread line with no number would fail GraphDefinesSound.
    if (c.DownSpread.empty()) c.DownSpread = "0";
    if (c.UpSpread.empty()) c.UpSpread = "0";
    lines.push_back(Line("LOCAL MIN %", c.DownSpread));
    lines.push_back(Line("LOCAL MAX %", c.UpSpread));
    return lines;
}

DefsGraphControls ShippedGraphDefines() {
    DefsGraphControls c;
    c.Combos = {0, 0, 5, 0, 0};  // DAYS, BARS, 1Y, regular scale, scale on the left
    c.Checks = {0, 1, 0};        // volumes shown
    // MA 20/50/200, EMA 20/50, Bollinger 20 x 2, SAR 0.02/0.2, RSI 14, ROC 12,
    // stochastic 14/3, MACD 12/26/9, Elder 13, DMI 14, CCI 20, force 13.
    const char* periods[] = {"20", "50", "200", "20", "50", "20", "2",  "0.02", "0.2", "14",
                             "12", "14", "3",   "12", "26", "9",  "13", "14",   "20",  "13"};
    // Fills entries 0 to 19, MA1 DAYS to FORCE DAYS. Entries 20 to 28 keep the texts
    // DefsGraphControls starts with, such as 14 for MFI DAYS, and so do the Alligator edits and
    // the spreads.
    for (std::size_t i = 0; i < std::size(periods); ++i) c.Values[i] = periods[i];
    return c;
}

Status WriteGraphDefines(const std::string& fileName, DefsGraphControls& controls) {
    return WriteTextLines(fileName, GraphDefinesLines(controls));
}

// Collects the lines into a map first, then tests the keys table by table, so the order of lines
// in the file does not matter. Keys that no table knows are ignored.
bool GraphDefinesSound(const std::string& fileName) {
    constexpr std::size_t kMostBytes = 16 * 1024;  // the whole record is under 2 KiB
    const auto bytes = ReadWholeFile(fileName);
    // The size is tested before the text is split into lines, which keeps a large junk file from
    // being parsed.
    if (!bytes || bytes->empty() || bytes->size() > kMostBytes) return false;
    const auto lines = ReadTextLines(fileName);
    if (!lines) return false;
    std::map<std::string, std::string, std::less<>> values;
    for (const std::string& line : *lines) {
        if (line.empty()) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        // The split is at the first '=', so a value may itself contain one. When a key is
        // repeated, its last line counts.
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // A null result means the key is absent. That lets the combos pass without a line while the
    // number and flag tests reject it.
    const auto value = [&values](std::string_view key) -> const std::string* {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    // With above set the limit itself is refused: "0" fails as a period but passes as a spread,
    // where above is false.
    const auto number = [](const std::string* text, double least, bool above) {
        double n = 0;
        return text && TryStrToFloat(*text, n) && (above ? n > least : n >= least);
    };
    const auto flag = [](const std::string* text) { return text && (*text == "0" || *text == "1"); };
    // An absent combo key passes, but a present one must match a listed text exactly.
    for (const DefsGraphCombo& combo : kDefsGraphCombos)
        if (const std::string* text = value(combo.key);
            text && std::find(combo.values.begin(), combo.values.end(), *text) == combo.values.end())
            return false;
    for (const DefsGraphKey& check : kDefsGraphChecks)
        if (!flag(value(check.key))) return false;
    for (const DefsGraphKey& sw : kDefsGraphSwitches)
        if (!flag(value(sw.key))) return false;
    std::int32_t colour = -1;
    if (const std::string* text = value("ICHIMOKUCOLOR"); !text || !TryStrToInt(*text, colour) || colour < 0 ||
                                                          colour > 5)
        return false;
    for (const DefsGraphKey& edit : kDefsGraphValues)
        if (!number(value(edit.key), 0, true)) return false;
    for (const DefsGraphKey& alligator : kDefsGraphAlligator)
        for (const char* half : {"A", "B"})
            if (!number(value(std::string(alligator.key) + half), 0, true)) return false;
    return number(value("LOCAL MIN %"), 0, false) && number(value("LOCAL MAX %"), 0, false);
}

// Lines are applied one by one over the current controls, without a reset first. A key the file
// lacks therefore keeps its old value, and a repeated key generally ends with its last line.
bool LoadGraphDefines(const std::string& fileName, DefsGraphControls& c) {
    const auto lines = ReadTextLines(fileName);
    if (!lines) return false;
    for (const std::string& line : *lines) {
        if (line.empty()) continue;
        const std::string key = ExtractField(line, U'=', 1);
        const std::string value = ExtractField(line, U'=', 2);
        for (int i = 0; i < 5; ++i) {
            if (key != kDefsGraphCombos[i].key) continue;
            const auto& values = kDefsGraphCombos[i].values;
            for (int item = 0; item < static_cast<int>(values.size()); ++item)
                if (values[item] == value) c.Combos[i] = item;
        }
        for (int i = 0; i < 3; ++i) {
            if (key != kDefsGraphChecks[i].key) continue;
            // Other texts leave the check box unchanged, unlike the switches below, which any text
            // but "1" turns off.
            if (value == "1") c.Checks[i] = 1;
            else if (value == "0") c.Checks[i] = 0;
        }
        for (int i = 0; i < 27; ++i)
            if (key == kDefsGraphSwitches[i].key) c.Switches[i] = value == "1" ? 1 : 0;
        if (key == "ICHIMOKUCOLOR") {
            // A damaged colour line must not cost the lines after it.
            std::int32_t index;
            // The && order matters: index has no initial value and is compared only after the
            // conversion has succeeded. "7" and "abc" both give -1.
            c.IchiColor = TryStrToInt(value, index) && index >= 0 && index <= 5 ? index : -1;
        }
        for (int i = 0; i < 29; ++i)
            if (key == kDefsGraphValues[i].key) c.Values[i] = value;
        for (int i = 0; i < 3; ++i) {
            const std::string base = kDefsGraphAlligator[i].key;
            // The "A" line replaces the edit and the "B" line extends it, so A has to come first,
            // as the writer puts them: "13", then "13,8".
            if (key == base + "A") c.Alligator[i] = value;
            else if (key == base + "B") c.Alligator[i] += "," + value;
        }
        if (key == "LOCAL MIN %") c.DownSpread = value;
        if (key == "LOCAL MAX %") c.UpSpread = value;
    }
    return true;
}

}  // namespace kvt
