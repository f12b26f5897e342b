/*
 * Checks the block of technical tool settings: its memory layout, the two operations that reset
 * it, the loading of a block into the palette, and the lowest periods used for drawing.
 * Init_Params is the centre: it takes a pushed block, repairs zero average periods, stores the
 * result in the global TechToolsParams and fills a view with the texts and colours the palette
 * shows. Two global flags guard it, PaletteReady and PaletteSyncing, so the fixture sets them
 * before each test and restores the other shared settings afterwards.
 */
#include "chart/tech_tools_params.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"

namespace kvt {
namespace {

// Every switch on and every number set to a marker, so that a field the
// operations leave alone is easy to tell from one they set.
TechToolsBlock AllOn() {
    TechToolsBlock b;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&b);
    // The first 52 bytes of the block are its one-byte switches, so they can be set in a loop
    // without naming them. The layout test below guards this number; a switch added to the block
    // changes it here and in both counting loops.
    for (int i = 0; i < 52; ++i) bytes[i] = 1;
    b.CciDays = 77;
    b.WrDays = 78;
    b.AtrDays = 79;
    b.ObosDays = 80;
    b.ForceType = 2;
    b.MaAutoBandsEma = 81;
    b.MaAutoBandsSpare = 82;
    b.MaAutoBandsPerc = 83;
    // Unlike the markers above, this field has a default, so it shows whether an operation
    // replaced it with 5 or kept the 99.
    b.Ma1Days = 99;
    b.BolDevi = 9.5;
    return b;
}

class TechToolsParamsTest : public testing::Test {
protected:
    void SetUp() override {
        savedSettings = Settings;
        savedId = ActiveChartId;
        savedParams = TechToolsParams;
        // Init_Params refuses to work unless the palette is ready and not already loading, so both
        // flags start in the state that lets it run.
        PaletteReady = 1;
        PaletteSyncing = 0;
    }
    void TearDown() override {
        Settings = savedSettings;
        ActiveChartId = savedId;
        TechToolsParams = savedParams;
        PaletteReady = 0;
        PaletteSyncing = 0;
    }
    SettingsRecord savedSettings{};
    std::string savedId;
    TechToolsBlock savedParams;
};

TEST_F(TechToolsParamsTest, TheBlockHoldsItsFieldsInTheirOrderWithoutGaps) {
    // With 52 switches at offsets 0 to 51, the groups start at 52, 224, 272, 304 and 312, and
    // ForceType at 368. Four-byte numbers begin at multiples of 4 and doubles at multiples of 8,
    // so no padding is needed; a field added or moved between groups shifts the later offsets.
    EXPECT_EQ(offsetof(TechToolsBlock, Jbb), 51u);
    EXPECT_EQ(offsetof(TechToolsBlock, Ma1Days), 52u);
    EXPECT_EQ(offsetof(TechToolsBlock, BolDevi), 52u + 43 * 4);
    EXPECT_EQ(offsetof(TechToolsBlock, ForceDays), 52u + 43 * 4 + 6 * 8);
    EXPECT_EQ(offsetof(TechToolsBlock, VstopMFactor), 52u + 43 * 4 + 6 * 8 + 8 * 4);
    EXPECT_EQ(offsetof(TechToolsBlock, ForceType), 52u + 43 * 4 + 6 * 8 + 8 * 4 + 8 + 14 * 4);
}

TEST_F(TechToolsParamsTest, SetParamsToDefaultSetsTheDefaultsAndKeepsTheOthers) {
    // Starting with all switches on and marker numbers means each default has to be written by the
    // call and cannot be there by chance.
    TechToolsBlock b = AllOn();
    SetParamsToDefault(b);

    struct Case {
        const char* name;
        // Holds a copy read when the table is built, so the table has to come after the call.
        // Whole numbers are widened to double, which is exact at this size, to let both kinds
        // share one check.
        double value;
        double expected;
    };
    const Case cases[] = {
        {"Ma1Days", double(b.Ma1Days), 5},       {"Ma2Days", double(b.Ma2Days), 13},
        {"Ma3Days", double(b.Ma3Days), 26},      {"Ema3Days", double(b.Ema3Days), 50},
        {"RsiDays", double(b.RsiDays), 13},      {"RsiMaParam", double(b.RsiMaParam), 5},
        {"DmiDays", double(b.DmiDays), 14},      {"MacdShortDays", double(b.MacdShortDays), 8},
        {"MacdLongDays", double(b.MacdLongDays), 17}, {"MacdMaDays", double(b.MacdMaDays), 9},
        {"BolDays", double(b.BolDays), 20},      {"IchimokuP3", double(b.IchimokuP3), 52},
        {"AlligatorP1B", double(b.AlligatorP1B), 8}, {"AlligatorP3B", double(b.AlligatorP3B), 3},
        {"KeltnerAtrDays", double(b.KeltnerAtrDays), 10}, {"JbbMaDays", double(b.JbbMaDays), 13},
        {"BolDevi", b.BolDevi, 2.0},             {"AccelFactor", b.AccelFactor, 0.001},
        {"KeltnerAtr", b.KeltnerAtr, 1.5},       {"MaEnvStiya", b.MaEnvStiya, 5.0},
        {"PsarInc", b.PsarInc, 0.02},            {"PsarMax", b.PsarMax, 0.2},
        {"CmfDays", double(b.CmfDays), 20},      {"VstopPeriod", double(b.VstopPeriod), 20},
        {"VstopMFactor", b.VstopMFactor, 2.0},   {"UltimateT3", double(b.UltimateT3), 28},
        {"AoP2", double(b.AoP2), 34},            {"SafeZoneNumOfDnPn", double(b.SafeZoneNumOfDnPn), 2},
        {"AcdsDays", double(b.AcdsDays), 5},     {"ChandelierNumOfAtr", double(b.ChandelierNumOfAtr), 3},
        // Fields without a default keep what they held.
        {"CciDays", double(b.CciDays), 77},      {"WrDays", double(b.WrDays), 78},
        {"AtrDays", double(b.AtrDays), 79},      {"ObosDays", double(b.ObosDays), 80},
        {"ForceType", double(b.ForceType), 2},   {"MaAutoBandsEma", double(b.MaAutoBandsEma), 81},
        {"MaAutoBandsSpare", double(b.MaAutoBandsSpare), 82},
        {"MaAutoBandsPerc", double(b.MaAutoBandsPerc), 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.value, c.expected);
    }
    // Switches: all off but the accumulation/distribution line and the two ATR options.
    EXPECT_EQ(b.Ma1, 0);
    EXPECT_EQ(b.Rsi, 0);
    EXPECT_EQ(b.Jbb, 0);
    EXPECT_EQ(b.Acds, 1);
    EXPECT_EQ(b.AtrIp, 1);
    EXPECT_EQ(b.AtrPerc, 1);
    // Each switch is 0 or 1, so the sum counts those that are on. Exactly 3 means that no switch
    // besides the three checked above was left on.
    int on = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&b);
    for (int i = 0; i < 52; ++i) on += bytes[i];
    EXPECT_EQ(on, 3);
}

TEST_F(TechToolsParamsTest, InitCbsSwitchesEverythingOffButTheAtrOptions) {
    TechToolsBlock b = AllOn();
    const TechToolsBlock before = b;
    Init_Cbs(b);
    // This is where the two resets differ: SetParamsToDefault leaves Acds on, Init_Cbs turns it
    // off, and both keep the ATR options.
    EXPECT_EQ(b.Acds, 0);
    EXPECT_EQ(b.AtrIp, 1);
    EXPECT_EQ(b.AtrPerc, 1);
    int on = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&b);
    for (int i = 0; i < 52; ++i) on += bytes[i];
    EXPECT_EQ(on, 2);
    // Periods and doubles unchanged.
    TechToolsBlock numbersOnly = before;
    Init_Cbs(numbersOnly);
    EXPECT_EQ(b, numbersOnly);
    // 99 and 9.5 are the values AllOn put in; SetParamsToDefault would have made them 5 and 2.0.
    EXPECT_EQ(b.Ma1Days, 99);
    EXPECT_EQ(b.BolDevi, 9.5);
}

TEST_F(TechToolsParamsTest, InitParamsReplacesZeroAveragePeriodsAndKeepsTheRest) {
    TechToolsBlock pushed;
    SetParamsToDefault(pushed);
    // A zero average period is replaced by that average's default, 13 for the second and 50 for
    // the third exponential one. Other numbers pass through as they are, even a zero.
    pushed.Ma2Days = 0;
    pushed.Ema3Days = 0;
    pushed.Rsi = 1;
    pushed.CciDays = 0;  // not an average: stays 0
    pushed.RsiDays = 21;
    TechToolsPaletteView view;
    ASSERT_TRUE(Init_Params(pushed, view));

    EXPECT_EQ(TechToolsParams.Ma2Days, 13);
    EXPECT_EQ(TechToolsParams.Ema3Days, 50);
    EXPECT_EQ(view.Shown.Ma2Days, 13);
    // Captions count from 0, so index 1 belongs to the second average. It shows the repaired 13
    // and not the 0 that was pushed.
    EXPECT_EQ(view.MaCaptions[1], "13");
    // Comparing whole blocks shows that the two repaired periods are the only difference, both in
    // the global block and in the one shown.
    TechToolsBlock expected = pushed;
    expected.Ma2Days = 13;
    expected.Ema3Days = 50;
    EXPECT_EQ(TechToolsParams, expected);
    EXPECT_EQ(view.Shown, expected);
    EXPECT_EQ(view.RsiLabel, "21");
    EXPECT_EQ(PaletteReady, 1);
}

TEST_F(TechToolsParamsTest, InitParamsDoesNothingWhileThePaletteIsNotReady) {
    // Cleared first, because a block of defaults stored by mistake would then differ from it.
    TechToolsParams = TechToolsBlock{};
    PaletteReady = 0;
    TechToolsBlock pushed;
    SetParamsToDefault(pushed);
    TechToolsPaletteView view;
    bool shown = false;
    // A refused load returns false before anything happens: the show callback is not called and
    // the global block keeps its contents.
    EXPECT_FALSE(Init_Params(pushed, view, [&](const TechToolsPaletteView&) { shown = true; }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(TechToolsParams, TechToolsBlock{});
    EXPECT_EQ(PaletteReady, 0);
}

TEST_F(TechToolsParamsTest, ALoadStartedWhileThePaletteShowsTheBlockIsRefused) {
    TechToolsBlock first;
    SetParamsToDefault(first);
    first.Ma1Days = 30;
    TechToolsBlock second = first;
    second.Ma1Days = 40;
    TechToolsPaletteView view;
    // Starts as true, so it can only turn false if the callback ran and the inner load was
    // refused; syncingSeen starts at 0 for the same reason.
    bool nestedResult = true;
    std::uint8_t syncingSeen = 0;
    // The callback runs while PaletteSyncing is 1, the way an edit's change event could start
    // another load in the middle of this one. The inner call must return false, otherwise its 40
    // would replace the 30 being shown. The flag is back to 0 once the outer call returns.
    ASSERT_TRUE(Init_Params(first, view, [&](const TechToolsPaletteView&) {
        syncingSeen = PaletteSyncing;
        TechToolsPaletteView other;
        nestedResult = Init_Params(second, other);
    }));
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(syncingSeen, 1);
    EXPECT_EQ(PaletteSyncing, 0);
    EXPECT_EQ(PaletteReady, 1);
    EXPECT_EQ(TechToolsParams.Ma1Days, 30);
}

TEST_F(TechToolsParamsTest, ThePaletteCaptionFollowsTheActiveChartAndTheLanguage) {
    ActiveChartId = "טבע";
    TechToolsBlock b;
    SetParamsToDefault(b);
    TechToolsPaletteView view;
    Settings.Language = 'H';
    ASSERT_TRUE(Init_Params(b, view));
    EXPECT_EQ(view.Caption, "טבע - כלים טכניים");
    // The language is read on each load, so the same view gets a new caption without being created
    // again.
    Settings.Language = 'E';
    ASSERT_TRUE(Init_Params(b, view));
    EXPECT_EQ(view.Caption, "טבע - Tech. Tools tool-bar");
}

TEST_F(TechToolsParamsTest, TheOscillatorLabelShowsTheLastOscillatorThatIsOn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*set)(TechToolsBlock&);
        const char* expected;
    };
    // The oscillators are looked at in a fixed order and each one that is on overwrites the label,
    // with its period or with an empty text if it shows none. With Roc and Dmi on, 13 is written
    // first and then replaced by 14.
    const Case cases[] = {
        {"none keeps the text", [](TechToolsBlock&) {}, "old"},
        {"roc", [](TechToolsBlock& b) { b.Roc = 1; }, "13"},
        {"roc then dmi", [](TechToolsBlock& b) { b.Roc = b.Dmi = 1; }, "14"},
        {"obv empties", [](TechToolsBlock& b) { b.Obv = 1; }, ""},
        // Force comes before PSAR here, so PSAR empties it.
        {"force and psar", [](TechToolsBlock& b) { b.Force = b.Psar = 1; }, ""},
        {"force", [](TechToolsBlock& b) { b.Force = 1; b.ForceDays = 6; }, "6"},
        {"cci last", [](TechToolsBlock& b) { b.Force = b.Cci = 1; b.CciDays = 5; }, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TechToolsBlock b;
        SetParamsToDefault(b);
        c.set(b);
        TechToolsPaletteView view;
        // Text from an earlier load, which must survive when no oscillator is on.
        view.ToolCaption = "old";
        ASSERT_TRUE(Init_Params(b, view));
        EXPECT_EQ(view.ToolCaption, c.expected);
    }
}

TEST_F(TechToolsParamsTest, ThePaletteShowsTheNumbersAsItsEditsHoldThem) {
    TechToolsBlock b;
    SetParamsToDefault(b);
    b.BolDevi = 2.5;
    TechToolsPaletteView view;
    ASSERT_TRUE(Init_Params(b, view));
    // Doubles keep their decimals while whole numbers show none.
    EXPECT_EQ(view.BolStiyaEdit, "2.5");
    EXPECT_EQ(view.BolDaysEdit, "20");
    EXPECT_EQ(view.MacdLongMaEdit, "17");
    // Each of these edits joins two numbers with a comma; the second parts, 8 and 3, are the
    // defaults of AlligatorP1B and AlligatorP3B.
    EXPECT_EQ(view.AlligatorEdits[0], "13,8");
    EXPECT_EQ(view.AlligatorEdits[2], "5,3");
    EXPECT_EQ(view.IchimokuEdits[1], "26");
}

TEST_F(TechToolsParamsTest, TheFirstAverageTurnsGrayOnTheBlackTheme) {
    // Set to the known table because the view takes its colours from this global.
    LineColors = kDefaultLineColors;
    TechToolsBlock b;
    SetParamsToDefault(b);
    TechToolsPaletteView view;
    Settings.ColorTheme = 0;
    ASSERT_TRUE(Init_Params(b, view));
    // The averages count from 0 here but their colours start at entry 1 of the table, so average i
    // uses entry i + 1.
    EXPECT_EQ(view.MaFontColors[0], kDefaultLineColors[1]);
    EXPECT_EQ(view.MaFontColors[4], kDefaultLineColors[5]);
    Settings.ColorTheme = 3;
    ASSERT_TRUE(Init_Params(b, view));
    // Only the first average changes with the theme; the second keeps its own colour.
    EXPECT_EQ(view.MaFontColors[0], MakeTColor(128, 128, 128));
    EXPECT_EQ(view.MaFontColors[1], kDefaultLineColors[2]);
}

TEST_F(TechToolsParamsTest, DrawingRaisesPeriodsBelowTheirFloor) {
    const struct {
        const char* name;
        // A floor carries both the limit and the value to use below it. For most they are the
        // same, but CCI has a limit of 2 and a replacement of 5, so 1 becomes 5 while 2, 3 and 4
        // stay.
        PeriodFloor floor;
        std::int32_t period, want;
    } cases[] = {
        {"ATR 0", kAtrPeriodFloor, 0, 2},
        {"ATR 1", kAtrPeriodFloor, 1, 2},
        {"ATR -3", kAtrPeriodFloor, -3, 2},
        {"ATR 2", kAtrPeriodFloor, 2, 2},
        {"OBOS 1", kObosPeriodFloor, 1, 2},
        {"OBOS 9", kObosPeriodFloor, 9, 9},
        {"DMI 0", kDmiPeriodFloor, 0, 2},
        {"DMI 20", kDmiPeriodFloor, 20, 20},
        // CCI: only a period below 2 is raised, and it becomes 5.
        {"CCI 0", kCciPeriodFloor, 0, 5},
        {"CCI 1", kCciPeriodFloor, 1, 5},
        {"CCI 2", kCciPeriodFloor, 2, 2},
        {"CCI 3", kCciPeriodFloor, 3, 3},
        {"CCI 4", kCciPeriodFloor, 4, 4},
        {"CCI 13", kCciPeriodFloor, 13, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t period = c.period;
        // The period is changed in place, and the result tells whether it was: ATR 1 becomes 2 and
        // returns true, ATR 2 stays and returns false.
        EXPECT_EQ(RaisePeriod(period, c.floor), c.want != c.period);
        EXPECT_EQ(period, c.want);
    }
}

}  // namespace
}  // namespace kvt
