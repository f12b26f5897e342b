// Charts in the main window's area, each with indicators of its own: one from its
// settings file, one ticked in its strip, one ticked in the palette. Whether the
// charts stand side by side or maximised, opening another chart, activating one,
// Ctrl+Tab, closing the active chart and a visit to a five-minute period leave every
// chart, and its settings file after the close, as the user made it; the palette and
// the relay still reach the active chart, and it alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/tech_tools_params.h"
#include "chart/technical_tools_form.h"
#include "database/default_chart_settings_file.h"
#include "engine/chart_indicators.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/main/walk_fixture.h"
#include "tests/support/chart_settings_check.h"
#include "tests/support/wait_until.h"
#include "tools/fixtures/demo_names.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

enum class FrameState { Normal, Maximised };
enum class Step { OpenAnother, Activate, CtrlTab, CloseActive, FiveMinuteVisit };

struct Case {
    FrameState arrangement;
    Step step;
};

const char* StepName(Step step) {
    switch (step) {
        case Step::OpenAnother: return "open another";
        case Step::Activate: return "activate";
        case Step::CtrlTab: return "Ctrl+Tab";
        case Step::CloseActive: return "close the active";
        case Step::FiveMinuteVisit: return "five-minute visit";
    }
    return "";
}

// The main window over the demo folder with the technical-tools palette docked
// beside its area, offline, each chart reading its own settings file where it has
// one and the general settings as an installation ships them (every indicator off).
class ChartsKeepTheirOwn : public WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        if (HasFatalFailure()) return;
        palette_ = std::make_unique<TTechnicalToolsForm>(form.get());
        TechnicalToolsForm = palette_.get();
        form->DockTechnicalPalette(palette_.get());
        form->resize(1366, 740);
        online_ = WorkOnline.exchange(0);
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        Settings.NoFixedTimeRanges = 0;
        Settings.ChartWidth = 640;
        Settings.ChartHeight = 430;
        ChartPlacementMode = 0;
        ChartTemplateName.clear();
        const auto shares = fixtures::demo::KnownTaShares();
        ASSERT_GE(shares.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            shares_.push_back(FindSecurity("", 0, shares[i].Number, "", 0));
            ASSERT_NE(+shares_.back().Number, 0);
        }
    }
    void TearDown() override {
        if (form) form->mdiArea()->closeAllSubWindows();
        Flush();
        TechnicalToolsForm = nullptr;
        palette_.reset();
        ChartsMaximized = 0;
        TechToolsParams = TechToolsBlock{};
        WorkOnline = online_;
        WalkFixture::TearDown();
    }

    // Every chart closed and every settings file gone; the general settings as shipped.
    void StartAfresh() {
        form->mdiArea()->closeAllSubWindows();
        Flush();
        own_.clear();
        ChartsMaximized = 0;
        ActiveChartId.clear();
        ChartCommandCode = 0;
        TechToolsParams = TechToolsBlock{};
        MakeFolders(DataFolder + "NLINES/");
        for (const SecurityRecord& s : shares_) RemoveFile(ChartSettingsFileName(s, 0));
        DefsGraphControls shipped = ShippedGraphDefines();
        ASSERT_TRUE(WriteGraphDefines(DefsGraphFileName(), shipped));
    }
    void RunCase(const Case& c);

    static void Flush() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QMdiArea* Area() const { return form->mdiArea(); }
    static QMdiSubWindow* FrameOf(TGraphForm* chart) { return qobject_cast<QMdiSubWindow*>(chart->Frame()); }
    TGraphForm* Active() const {
        QMdiSubWindow* child = Area()->activeSubWindow();
        return child ? dynamic_cast<TGraphForm*>(child->widget()) : nullptr;
    }

    // Opens the chart of a security as the symbol box does and returns it, built.
    TGraphForm* Open(const SecurityRecord& s) {
        form->OpenChart(s.Number, 0, 0);
        Flush();
        for (QMdiSubWindow* child : Area()->subWindowList(QMdiArea::CreationOrder))
            if (auto* chart = dynamic_cast<TGraphForm*>(child->widget());
                chart && chart->Security.Number == s.Number && chart->Graph)
                return chart;
        ADD_FAILURE() << "no chart of " << s.Number << ": " << testing::PrintToString(script.messages());
        return nullptr;
    }

    // Every chart still open has the indicators it had.
    void ExpectEachHasItsOwn(const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [chart, security, own] : own_) {
            if (!chart) continue;
            SCOPED_TRACE(chart->Security.Symbol.str());
            EXPECT_TRUE(chart->ChartIndicators == own) << "the chart's indicators changed";
            EXPECT_EQ(chart->ChartIndicators.Rsi, own.Rsi);
            EXPECT_EQ(chart->ChartIndicators.Bol, own.Bol);
            EXPECT_EQ(chart->ChartIndicators.Ma1, own.Ma1);
            EXPECT_EQ(chart->ChartIndicators.Macd, own.Macd);
        }
    }
    // The active chart is the palette's: the block holds its indicators.
    void ExpectThePaletteShowsTheActive() {
        TGraphForm* active = Active();
        ASSERT_TRUE(active);
        EXPECT_EQ(FrameOf(active)->isMaximized(), arrangement_ == FrameState::Maximised);
        EXPECT_EQ(ActiveChartId, active->Hint());
        // Pulled into the chart, the block would change nothing.
        ChartIndicatorSet pulled = active->ChartIndicators;
        EXPECT_FALSE(PullTechToolsParams(TechToolsParams, pulled)) << "the palette holds another chart's block";
    }
    void Remember(TGraphForm* chart) { own_.push_back({chart, chart->Security, chart->ChartIndicators}); }
    ChartIndicatorSet& OwnOf(TGraphForm* chart) {
        for (Kept& kept : own_)
            if (kept.chart == chart) return kept.own;
        ADD_FAILURE() << "not a chart of the test";
        static ChartIndicatorSet none;
        return none;
    }

    // A tick in the palette and a relayed command reach the active chart alone.
    void ExpectThePaletteAndTheRelayReachTheActive() {
        TGraphForm* active = Active();
        ASSERT_TRUE(active);
        SCOPED_TRACE("palette and relay on " + active->Security.Symbol.str());
        const std::uint8_t stoc = active->ChartIndicators.Stoc;
        palette_->ToggleBox(TTechnicalToolsForm::Box::StochaCB);
        Flush();
        EXPECT_NE(active->ChartIndicators.Stoc, stoc) << "the palette did not reach the active chart";
        OwnOf(active).Stoc = active->ChartIndicators.Stoc;
        const std::uint8_t patterns = active->ChartIndicators.JCS;
        form->TB_CandlesClick();
        Flush();
        EXPECT_NE(active->ChartIndicators.JCS, patterns) << "the relay did not reach the active chart";
        OwnOf(active).JCS = active->ChartIndicators.JCS;
        ExpectEachHasItsOwn("after the palette's tick and the relayed command");
    }

    std::unique_ptr<TTechnicalToolsForm> palette_;
    std::vector<SecurityRecord> shares_;
    // Each chart of the test with the security it shows and the indicators it has.
    struct Kept {
        QPointer<TGraphForm> chart;
        SecurityRecord security;
        ChartIndicatorSet own;
    };
    std::vector<Kept> own_;
    std::uint8_t online_ = 0;
    FrameState arrangement_ = FrameState::Normal;
};

void ChartsKeepTheirOwn::RunCase(const Case& c) {
    StartAfresh();
    const SecurityRecord& fromFile = shares_[0];
    const SecurityRecord& byStrip = shares_[1];
    const SecurityRecord& byPalette = shares_[2];
    const SecurityRecord& another = shares_[3];
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(fromFile, 0), {"RSI=1", "RSI DAYS=14", "BOL=1", "MACD=0"}));
    ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(another, 0), {"RSI=1", "RSI DAYS=21", "MACD=1", "MA1=0"}));

    QPointer<TGraphForm> first = Open(fromFile);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->ChartIndicators.Rsi, 1);
    ASSERT_EQ(first->ChartIndicators.Bol, 1);
    if (c.arrangement == FrameState::Maximised) {
        // Maximised by its button: the charts opened after it open maximised.
        FrameOf(first)->showMaximized();
        Flush();
        ASSERT_EQ(ChartsMaximized, 1);
    }
    QPointer<TGraphForm> second = Open(byStrip);
    ASSERT_TRUE(second);
    ASSERT_EQ(Active(), second.data());
    ASSERT_EQ(second->ChartIndicators.Ma1, 0);
    second->Ma1CB->click();
    Flush();
    ASSERT_EQ(second->ChartIndicators.Ma1, 1);
    QPointer<TGraphForm> third = Open(byPalette);
    ASSERT_TRUE(third);
    ASSERT_EQ(Active(), third.data());
    ASSERT_EQ(third->ChartIndicators.Macd, 0);
    palette_->ToggleBox(TTechnicalToolsForm::Box::Macd_CB);
    Flush();
    ASSERT_EQ(third->ChartIndicators.Macd, 1);
    ASSERT_EQ(third->ChartIndicators.Rsi, 0);
    ASSERT_EQ(second->ChartIndicators.Rsi, 0);
    ASSERT_EQ(second->ChartIndicators.Macd, 0);
    // Maximised, the area shows the active chart maximised over the others.
    ASSERT_EQ(FrameOf(third)->isMaximized(), c.arrangement == FrameState::Maximised);
    for (TGraphForm* chart : {first.data(), second.data(), third.data()}) Remember(chart);
    ExpectEachHasItsOwn("opened");
    ExpectThePaletteShowsTheActive();

    switch (c.step) {
        case Step::OpenAnother: {
            QPointer<TGraphForm> fourth = Open(another);
            ASSERT_TRUE(fourth);
            EXPECT_EQ(Active(), fourth.data());
            EXPECT_EQ(FrameOf(fourth)->isMaximized(), c.arrangement == FrameState::Maximised);
            // Its own file's indicators.
            EXPECT_EQ(fourth->ChartIndicators.Rsi, 1);
            EXPECT_EQ(fourth->ChartIndicators.RsiDays, 21);
            EXPECT_EQ(fourth->ChartIndicators.Macd, 1);
            EXPECT_EQ(fourth->ChartIndicators.Ma1, 0);
            EXPECT_EQ(fourth->ChartIndicators.Bol, 0);
            Remember(fourth);
            ExpectEachHasItsOwn("another chart opened");
            break;
        }
        case Step::Activate:
            for (TGraphForm* chart : {first.data(), second.data(), third.data(), first.data()}) {
                SCOPED_TRACE(chart->Security.Symbol.str());
                Area()->setActiveSubWindow(FrameOf(chart));
                Flush();
                EXPECT_EQ(Active(), chart);
                ExpectEachHasItsOwn("activated");
                ExpectThePaletteShowsTheActive();
            }
            break;
        case Step::CtrlTab: {
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kBusyMachineMs));
            // The chart from the file is activated first: then Ctrl+Tab (and
            // Ctrl+Shift+Tab) goes back and forth between it and the palette's chart.
            Area()->setActiveSubWindow(FrameOf(first));
            Flush();
            std::vector<TGraphForm*> met;
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab}) {
                TGraphForm* before = Active();
                ASSERT_TRUE(before);
                QWidget* focused = QApplication::focusWidget();
                QWidget* keys = focused ? focused : before;
                const Qt::KeyboardModifiers held =
                    key == Qt::Key_Tab ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
                QTest::keyClick(keys, key, held);
                QTest::keyRelease(keys, Qt::Key_Control);
                Flush();
                EXPECT_NE(Active(), before) << "Ctrl+Tab moved to no other chart";
                met.push_back(Active());
                ExpectEachHasItsOwn("after Ctrl+Tab");
                ExpectThePaletteShowsTheActive();
            }
            EXPECT_EQ(met, (std::vector<TGraphForm*>{third, first, third, first}));
            break;
        }
        case Step::CloseActive:
            for (int close = 0; close < 2; ++close) {
                TGraphForm* active = Active();
                ASSERT_TRUE(active);
                FrameOf(active)->close();
                Flush();
                ExpectEachHasItsOwn("the active chart closed");
                ExpectThePaletteShowsTheActive();
            }
            break;
        case Step::FiveMinuteVisit:
            for (TGraphForm* chart : {third.data(), first.data(), second.data()}) {
                SCOPED_TRACE(chart->Security.Symbol.str());
                Area()->setActiveSubWindow(FrameOf(chart));
                Flush();
                chart->PU_5Min->trigger();
                // The minute chart is built once its day's file has been asked for.
                chart->IndayFetchTask.Finish();
                Flush();
                ASSERT_EQ(chart->IsIntraday, 1);
                ASSERT_EQ(chart->IntradayMinutes, 5);
                chart->PU_Daily->trigger();
                Flush();
                ASSERT_EQ(chart->IsIntraday, 0);
                EXPECT_EQ(FrameOf(chart)->isMaximized(), c.arrangement == FrameState::Maximised);
                ExpectEachHasItsOwn("back from five minutes");
                ExpectThePaletteShowsTheActive();
            }
            break;
    }
    ExpectThePaletteAndTheRelayReachTheActive();
    EXPECT_TRUE(script.messages().empty()) << testing::PrintToString(script.messages());

    // Closed, each chart's file holds the indicators it showed.
    Area()->closeAllSubWindows();
    Flush();
    for (const auto& [chart, security, own] : own_) {
        SCOPED_TRACE(security.Symbol.str());
        ExpectSettingsFileHolds(security, own);
    }
}

TEST_P(ChartsKeepTheirOwn, EveryChartAndItsFileAsTheUserMadeThem) {
    for (const FrameState arrangement : {FrameState::Normal, FrameState::Maximised})
        for (const Step step :
             {Step::OpenAnother, Step::Activate, Step::CtrlTab, Step::CloseActive, Step::FiveMinuteVisit}) {
            SCOPED_TRACE(std::string(arrangement == FrameState::Maximised ? "maximised, " : "normal, ") +
                         StepName(step));
            arrangement_ = arrangement;
            RunCase({arrangement, step});
            script.calls.clear();
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChartsKeepTheirOwn, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
