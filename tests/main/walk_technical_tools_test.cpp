// The walk through every command of the technical-tools palette over an open demo
// chart: each box switches its indicator on the active chart, each step button
// moves its period, and the chart always holds the palette's block afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/graph_form.h"
#include "chart/tech_tools_params.h"
#include "chart/technical_tools_form.h"
#include "tests/main/walk_windows.h"

namespace kvt::test {
namespace {

constexpr std::int32_t kPaletteShare = 1334;

// The palette works through two globals that outlive a test, so this fixture puts both back after
// each language's run. The window size, the captured browser addresses and the closing of child
// windows come from WindowWalk.
class WalkTechnicalTools : public WindowWalk {
protected:
    void TearDown() override {
        // The palette is a local of the test body and is already destroyed here. The pointer is
        // cleared before the base TearDown, which closes the charts and processes events while
        // nothing may reach the dead palette through it.
        TechnicalToolsForm = nullptr;
        // The walk leaves its own values in this block, such as 33 typed for Ma1Days, and the next
        // test in the process would start from them.
        TechToolsParams = TechToolsBlock{};
        WindowWalk::TearDown();
    }
};

TEST_P(WalkTechnicalTools, EveryCommandReachesTheActiveChart) {
    TTechnicalToolsForm palette(form.get());
    TechnicalToolsForm = &palette;
    // In its dock beside the MDI area, as the program holds it.
    form->DockTechnicalPalette(&palette);
    form->OpenChart(kPaletteShare, 0, 0);
    // The chart window need not exist when OpenChart returns. Each round waits up to 30 seconds
    // for the background work, then lets the GUI thread handle what it posted. The loop ends at
    // the first child window, or after 100 rounds.
    for (int i = 0; i < 100 && form->mdiArea()->subWindowList().isEmpty(); ++i) {
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        QApplication::processEvents();
    }
    ASSERT_FALSE(form->mdiArea()->subWindowList().isEmpty());
    // The newest child window is last in the list. A widget of another type gives null from the
    // cast, and the QPointer turns null if the chart is deleted during the walk, so inStep can
    // notice it.
    QPointer<TGraphForm> chart(dynamic_cast<TGraphForm*>(form->mdiArea()->subWindowList().back()->widget()));
    ASSERT_TRUE(chart);
    palette.show();
    SaveWindowShot(palette, (std::string("technical-tools-") + Language() + ".png").c_str());

    // After every command the chart's switches are the palette's (the chart takes
    // the periods of the indicators that are on).
    using Switch = std::uint8_t TechToolsBlock::*;
    // Only switches listed here are compared by inStep, so a new indicator needs its entry as well
    // as its table row.
    static constexpr Switch kSwitches[] = {
        &TechToolsBlock::Ma1,  &TechToolsBlock::Ma2,   &TechToolsBlock::Ma3,      &TechToolsBlock::Ema1,
        &TechToolsBlock::Ema2, &TechToolsBlock::Roc,   &TechToolsBlock::Dmi,      &TechToolsBlock::Elder,
        &TechToolsBlock::Obv,  &TechToolsBlock::Psar,  &TechToolsBlock::Force,    &TechToolsBlock::Mfi,
        &TechToolsBlock::Cci,  &TechToolsBlock::Rsi,   &TechToolsBlock::RsiS,     &TechToolsBlock::Stoc,
        &TechToolsBlock::StocS, &TechToolsBlock::Macd, &TechToolsBlock::MacdHis,  &TechToolsBlock::Bol,
        &TechToolsBlock::BolO, &TechToolsBlock::Ichimoku, &TechToolsBlock::Alligator, &TechToolsBlock::Vwap};
    const auto inStep = [&] {
        ASSERT_TRUE(chart);
        for (const Switch on : kSwitches) EXPECT_EQ(chart->ChartIndicators.*on, TechToolsParams.*on);
    };
    // The returned check runs long after this call, so name and field are copied; the chart, the
    // palette and inStep are locals of the test body and are held by reference.
    const auto box = [&](const char* name, std::uint8_t TechToolsBlock::*field) {
        return [&, name, field] {
            inStep();
            const auto* b = palette.findChild<QCheckBox*>(name);
            ASSERT_NE(b, nullptr);
            // Compares the box with the chart's switch rather than with a fixed state, so the row
            // holds whether the click turned the indicator on or off.
            EXPECT_EQ(chart->ChartIndicators.*field != 0, b->isChecked()) << name;
        };
    };
    // Shared by all the step rows: a row's preparation stores the period and its check reads it,
    // so rows must run one at a time.
    std::int32_t before = 0;
    // With RocDays at 12, OsciPlus expects 13; OsciMinus then stores 13 and expects 12. The
    // palette's block must change even when the indicator is off.
    const auto step = [&](std::int32_t TechToolsBlock::*days, int by, Switch on = nullptr) {
        return WalkCommand{"", [&, days] { before = TechToolsParams.*days; },
                           [&, days, by, on] {
                               inStep();
                               EXPECT_EQ(TechToolsParams.*days, before + by);
                               // A null member pointer may not be applied, so it is tested first.
                               // The chart's own period is compared only while its indicator is
                               // on.
                               if (on && chart->ChartIndicators.*on) {
                                   EXPECT_EQ(chart->ChartIndicators.*days, before + by);
                               }
                           }};
    };
    // The row arrives as a copy with an empty name from step and leaves with the button's name.
    const auto named = [](const char* name, WalkCommand row) {
        row.name = name;
        return row;
    };
    // The average buttons step while held (the first step 25 ms after the press): a
    // click shorter than that leaves the period.
    const auto held = [&](std::int32_t TechToolsBlock::*days) { return step(days, 0); };

    // State carries from row to row, so order counts. If Roc starts off, the RocCB row turns it on
    // and the OsciPlus and OsciMinus checks then cover the chart's period too.
    const std::vector<WalkCommand> table = {
        {"Ma1CB", {}, box("Ma1CB", &TechToolsBlock::Ma1)},
        {"Ma2CB", {}, box("Ma2CB", &TechToolsBlock::Ma2)},
        {"Ma3CB", {}, box("Ma3CB", &TechToolsBlock::Ma3)},
        {"Ema1CB", {}, box("Ema1CB", &TechToolsBlock::Ema1)},
        {"Ema2CB", {}, box("Ema2CB", &TechToolsBlock::Ema2)},
        named("MA1Plus", held(&TechToolsBlock::Ma1Days)),
        named("MA1Minus", held(&TechToolsBlock::Ma1Days)),
        named("MA2Plus", held(&TechToolsBlock::Ma2Days)),
        named("MA2Minus", held(&TechToolsBlock::Ma2Days)),
        named("MA3Plus", held(&TechToolsBlock::Ma3Days)),
        named("MA3Minus", held(&TechToolsBlock::Ma3Days)),
        named("Ema1Plus", held(&TechToolsBlock::Ema1Days)),
        named("Ema1Minus", held(&TechToolsBlock::Ema1Days)),
        named("Ema2Plus", held(&TechToolsBlock::Ema2Days)),
        named("Ema2Minus", held(&TechToolsBlock::Ema2Days)),
        {"RocCB", {}, box("RocCB", &TechToolsBlock::Roc)},
        {"DmiCB", {}, box("DmiCB", &TechToolsBlock::Dmi)},
        {"ElderCB", {}, box("ElderCB", &TechToolsBlock::Elder)},
        {"ObvCb", {}, box("ObvCb", &TechToolsBlock::Obv)},
        {"PsarCb", {}, box("PsarCb", &TechToolsBlock::Psar)},
        {"ForceCb", {}, box("ForceCb", &TechToolsBlock::Force)},
        {"MfiCb", {}, box("MfiCb", &TechToolsBlock::Mfi)},
        {"CCIcb", {}, box("CCIcb", &TechToolsBlock::Cci)},
        named("OsciPlus", step(&TechToolsBlock::RocDays, 1, &TechToolsBlock::Roc)),
        named("OsciMinus", step(&TechToolsBlock::RocDays, -1, &TechToolsBlock::Roc)),
        {"RsiCB", {}, box("RsiCB", &TechToolsBlock::Rsi)},
        {"SRsiCb", {}, box("SRsiCb", &TechToolsBlock::RsiS)},
        named("RsiPlus", step(&TechToolsBlock::RsiDays, 1, &TechToolsBlock::Rsi)),
        named("RsiMinus", step(&TechToolsBlock::RsiDays, -1, &TechToolsBlock::Rsi)),
        {"StochaCB", {}, box("StochaCB", &TechToolsBlock::Stoc)},
        {"StochaSlowCB", {}, box("StochaSlowCB", &TechToolsBlock::StocS)},
        named("StochaPlus", step(&TechToolsBlock::StocDays, 1, &TechToolsBlock::Stoc)),
        named("StochaMin", step(&TechToolsBlock::StocDays, -1, &TechToolsBlock::Stoc)),
        {"Macd_CB", {}, box("Macd_CB", &TechToolsBlock::Macd)},
        {"MacdHis_CB", {}, box("MacdHis_CB", &TechToolsBlock::MacdHis)},
        {"MacdOkBut", [&] { palette.Macd_ShortMa_Edit->setText("10"); },
         [&] {
             inStep();
             EXPECT_EQ(chart->ChartIndicators.MacdShortDays, 10);
         }},
        {"BolCb", {}, box("BolCb", &TechToolsBlock::Bol)},
        {"BolOCb", {}, box("BolOCb", &TechToolsBlock::BolO)},
        {"BolOkBut", [&] { palette.Bol_Days_Edit->setText("25"); },
         [&] {
             inStep();
             EXPECT_EQ(chart->ChartIndicators.BolDays, 25);
         }},
        {"IchimokuCB", {}, box("IchimokuCB", &TechToolsBlock::Ichimoku)},
        {"Ichimoku_But", {}, inStep},
        {"AlligatorCB", {}, box("AlligatorCB", &TechToolsBlock::Alligator)},
        {"Alligator_But", {}, inStep},
        {"VwapCB", {}, box("VwapCB", &TechToolsBlock::Vwap)},
        // Typed days for the average whose button opened the pop-up.
        {"PU_EnterEdit", [&] {
             // Stands in for the click that opens the pop-up: it names the average that receives
             // the typed days, here Ma1Days.
             palette.PeriodTarget = "MA1";
             script.answerText("33");
         },
         [&] {
             inStep();
             EXPECT_EQ(chart->ChartIndicators.Ma1Days, 33);
         }},
        {"CleanBut", {},
         [&] {
             inStep();
             // Equal switches alone would also pass if nothing had been cleared, so two that had
             // their own rows earlier must read zero.
             EXPECT_EQ(chart->ChartIndicators.Rsi, 0);
             EXPECT_EQ(chart->ChartIndicators.Ma1, 0);
         }},
    };
    ExpectTableCoversWindow(palette, table);
    // The rows hold references to locals of this body, so the table must be walked before it
    // returns.
    Walk(palette, table);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkTechnicalTools, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
