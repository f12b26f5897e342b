/*
 * Turns the palette's texts and button presses into changes of the caller's parameter block.
 * Whole-number texts go through ReadWhole, and its callers differ in what they do with zero, small
 * or unreadable input: keep the field, raise it or take a default. The button and typed-period
 * paths first resolve a text to a pointer into the block, where nullptr means the text names no
 * period, and then write through that pointer. Nothing is remembered here between calls: block,
 * caption and tick counter belong to the caller.
 */
#include "chart/tech_palette_logic.h"

#include "database/text_utils.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// A whole number in the text (surrounding blanks allowed).
bool ReadWhole(std::string_view text, std::int32_t& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return TryStrToInt(text, value);
}

// An Ichimoku or Alligator period: 0 takes the default, a negative or unreadable
// text keeps the period.
void ReadDefaulted(std::string_view text, std::int32_t& field, std::int32_t fallback) {
    std::int32_t v = 0;
    if (!ReadWhole(text, v) || v < 0) return;
    // With a fallback of 26, "0" stores 26, "30" stores 30 and "-4" never gets this far.
    field = v == 0 ? fallback : v;
}

}  // namespace

bool ReadTypedPeriod(std::string_view text, std::int32_t& period) {
    std::int32_t v = 0;
    if (!ReadWhole(text, v) || v < 1) return false;
    // The text is parsed into a local, so a refused one such as "0" leaves the caller's field
    // untouched and live block fields can be passed directly.
    period = v;
    return true;
}

void ReadPaletteControls(const PaletteControls& c, TechToolsBlock& b, std::string& toolCaption) {
    b.Ma1 = c.MaBoxes[0] ? 1 : 0;
    b.Ma2 = c.MaBoxes[1] ? 1 : 0;
    b.Ma3 = c.MaBoxes[2] ? 1 : 0;
    b.Ema1 = c.MaBoxes[3] ? 1 : 0;
    b.Ema2 = c.MaBoxes[4] ? 1 : 0;
    ReadTypedPeriod(c.RsiMaLabel, b.RsiMaParam);
    // With no boxed oscillator on, the caption comes back as it was passed in.
    toolCaption = PaletteToolCaption(b, toolCaption, /*loading=*/false);
    // MACD needs two bars for each average.
    std::int32_t* macd[3] = {&b.MacdShortDays, &b.MacdLongDays, &b.MacdMaDays};
    for (int i = 0; i < 3; ++i) {
        std::int32_t v = 0;
        // A readable "1", "0" or "-7" stores 2; only an unreadable text keeps the old value.
        if (ReadWhole(c.MacdEdits[static_cast<std::size_t>(i)], v)) *macd[i] = v < 2 ? 2 : v;
    }
    ReadTypedPeriod(c.BolDaysEdit, b.BolDays);
    const double devi = ParseNumber(c.BolStiyaEdit);
    // Unlike the periods, a refused width is not kept as it was: 0 or -2 stores 1.0.
    b.BolDevi = devi > 0 ? devi : 1.0;
    ReadDefaulted(c.IchimokuEdits[0], b.IchimokuP1, 9);
    ReadDefaulted(c.IchimokuEdits[1], b.IchimokuP2, 26);
    ReadDefaulted(c.IchimokuEdits[2], b.IchimokuP3, 52);
    // A text without a comma gives its number to both the period and the shift.
    std::int32_t* al[3][2] = {{&b.AlligatorP1A, &b.AlligatorP1B},
                              {&b.AlligatorP2A, &b.AlligatorP2B},
                              {&b.AlligatorP3A, &b.AlligatorP3B}};
    const std::int32_t defaults[3][2] = {{13, 8}, {8, 5}, {5, 3}};
    for (int i = 0; i < 3; ++i) {
        const std::string& text = c.AlligatorEdits[static_cast<std::size_t>(i)];
        const std::size_t comma = text.find(',');
        const std::string_view whole(text);
        // "13,8" splits into period 13 and shift 8. A lone "0" reaches both reads and so restores
        // both defaults, 13 and 8 in the first row.
        const std::string_view before = comma == std::string::npos ? whole : whole.substr(0, comma);
        const std::string_view after = comma == std::string::npos ? whole : whole.substr(comma + 1);
        ReadDefaulted(before, *al[i][0], defaults[i][0]);
        ReadDefaulted(after, *al[i][1], defaults[i][1]);
    }
}

int AverageIndex(std::string_view s) {
    // One trailing sign is dropped, so "MA1+" and "MA1" both give 0, while "MA1++" matches
    // nothing.
    if (s.size() > 1 && (s.back() == '+' || s.back() == '-')) s.remove_suffix(1);
    // This order must match the field arrays in RepeatPeriod and TargetPeriod, which are indexed
    // by the result.
    static constexpr std::string_view names[5] = {"MA1", "MA2", "MA3", "EMA1", "EMA2"};
    for (int i = 0; i < 5; ++i)
        if (s == names[i]) return i;
    return -1;
}

std::int32_t* RepeatPeriod(TechToolsBlock& b, std::string_view code) {
    // AverageIndex also accepts bare names, so the sign has to be demanded here.
    if (code.size() < 2 || (code.back() != '+' && code.back() != '-')) return nullptr;
    std::int32_t* fields[5] = {&b.Ma1Days, &b.Ma2Days, &b.Ma3Days, &b.Ema1Days, &b.Ema2Days};
    const int i = AverageIndex(code);
    return i < 0 ? nullptr : fields[i];
}

std::int32_t* TargetPeriod(TechToolsBlock& b, std::string_view target) {
    std::int32_t* fields[5] = {&b.Ma1Days, &b.Ma2Days, &b.Ma3Days, &b.Ema1Days, &b.Ema2Days};
    if (target == "RSI" || target == "SRSI") return &b.RsiDays;
    if (target == "STOC" || target == "SSTOC") return &b.StocDays;
    // The empty test must come first, because back() on an empty view is undefined. Signed codes
    // belong to RepeatPeriod.
    if (target.empty() || target.back() == '+' || target.back() == '-') return nullptr;
    const int i = AverageIndex(target);
    return i < 0 ? nullptr : fields[i];
}

bool RepeatTick(std::int32_t& counter, std::string_view code, TechToolsBlock& b) {
    // The counter must start at 0 for the first tick to step; it advances even when the code names
    // no period.
    ++counter;
    // The first step 25 ms after the press, then one every 125 ms.
    if (counter % 5 != 1) return false;
    std::int32_t* period = RepeatPeriod(b, code);
    if (!period) return false;
    if (code.back() == '+') {
        ++*period;
        return true;
    }
    // At the lower limit false is returned, so the caller sees no step.
    if (*period <= 1) return false;
    --*period;
    return true;
}

void StepOscillators(TechToolsBlock& b, int step) {
    struct Osc {
        std::uint8_t TechToolsBlock::*on;
        std::int32_t TechToolsBlock::*days;
        std::int32_t floor;  // goes down while above this
    };
    // DMI may reach 0: the drawing pass raises it to 2.
    static constexpr Osc list[] = {{&TechToolsBlock::Roc, &TechToolsBlock::RocDays, 1},
                                   {&TechToolsBlock::Dmi, &TechToolsBlock::DmiDays, 0},
                                   {&TechToolsBlock::Elder, &TechToolsBlock::ElderDays, 1},
                                   {&TechToolsBlock::Force, &TechToolsBlock::ForceDays, 1},
                                   {&TechToolsBlock::Mfi, &TechToolsBlock::MfiDays, 1},
                                   {&TechToolsBlock::Cci, &TechToolsBlock::CciDays, 1}};
    for (const Osc& o : list) {
        if (!(b.*o.on)) continue;
        std::int32_t& days = b.*o.days;
        // Only the sign of step counts. With ROC and DMI on and both at 1, a minus leaves RocDays
        // at 1 and takes DmiDays to 0.
        if (step > 0)
            ++days;
        else if (days > o.floor)
            --days;
    }
}

bool EnterTypedPeriod(std::string_view target, std::string_view text, TechToolsBlock& b) {
    std::int32_t* period = TargetPeriod(b, target);
    // The null test guards the dereference; false does not tell an unknown target from a refused
    // text.
    return period && ReadTypedPeriod(text, *period);
}

}  // namespace kvt
