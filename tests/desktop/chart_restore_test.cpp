// Two charts with indicators of their own, one from its settings file and one set
// by the palette, while the main window is minimised and brought back every way a
// user does it: each chart keeps its own indicators, and each chart's settings file
// holds them when the charts close. The window system shows every chart again on a
// restore; none of those shows may hand the active chart's indicators to another.
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_settings.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/technical_tools_form.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

// Counts the hides and shows the window system sends a chart.
class WindowSystemEvents : public QObject {
public:
    int hides = 0, shows = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->spontaneous() && event->type() == QEvent::Hide) ++hides;
        if (event->spontaneous() && event->type() == QEvent::Show) ++shows;
        return QObject::eventFilter(watched, event);
    }
};

class ChartRestore : public DesktopFixture {
protected:
    // The chart window of a security the main window opens, once it is built.
    TGraphForm* OpenChartOf(std::int32_t number) {
        Main()->OpenChart(number, 0, 0);
        Settle();
        TGraphForm* found = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            for (QWidget* w : Children())
                if (auto* chart = dynamic_cast<TGraphForm*>(w);
                    chart && chart->Security.Number == number && chart->Graph && chart->Building == 0)
                    found = chart;
            return found != nullptr;
        })) << "no chart of " << number;
        return found;
    }
};

TEST_P(ChartRestore, EveryChartKeepsItsIndicatorsAndItsSettingsFile) {
    ASSERT_TRUE(X().hasWindowManager());
    const auto shares = fixtures::demo::KnownTaShares();
    ASSERT_GE(shares.size(), 2u);
    const SecurityRecord fromFile = FindSecurity("", 0, shares[0].Number, "", 0);
    const SecurityRecord byPalette = FindSecurity("", 0, shares[1].Number, "", 0);
    // (The packed record's fields by value: a reference to one would be misaligned.)
    ASSERT_NE(std::int32_t{fromFile.Number}, 0);
    ASSERT_NE(std::int32_t{byPalette.Number}, 0);
    const std::string fileOfFirst = ChartSettingsFileName(fromFile, 0);
    const std::string fileOfSecond = ChartSettingsFileName(byPalette, 0);
    // Each chart reads its own settings file where it has one; the first has RSI in it.
    const std::uint8_t openMode = Settings.OpenChartMode;
    Settings.OpenChartMode = 1;
    MakeFolders(DataFolder + "NLINES/");
    ASSERT_TRUE(WriteTextLines(fileOfFirst, {"RSI=1", "RSI DAYS=14", "MACD=0"}));
    RemoveFile(fileOfSecond);

    QPointer<TGraphForm> first = OpenChartOf(fromFile.Number);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->ChartIndicators.Rsi, 1);
    ASSERT_EQ(first->ChartIndicators.Macd, 0);
    QPointer<TGraphForm> second = OpenChartOf(byPalette.Number);
    ASSERT_TRUE(second);
    // Side by side, both in view, each laid out again for its tile.
    Main()->M_Windows_VerticalClick();
    ASSERT_TRUE(WaitFor([&] { return !first->ResizingTimer.isActive() && !second->ResizingTimer.isActive(); }));
    // The palette's MACD box on the active chart, the second.
    Main()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->Frame()));
    if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
    ASSERT_TRUE(TechnicalToolsForm);
    ASSERT_EQ(ActiveChartId, second->Hint());
    ASSERT_EQ(second->ChartIndicators.Macd, 0);
    TechnicalToolsForm->ToggleBox(TTechnicalToolsForm::Box::Macd_CB);
    ASSERT_TRUE(WaitFor([&] { return second->ChartIndicators.Macd == 1; })) << "the palette did not reach the chart";
    ASSERT_EQ(second->ChartIndicators.Rsi, 0);
    const ChartIndicatorSet firstBefore = first->ChartIndicators, secondBefore = second->ChartIndicators;

    WindowSystemEvents seen;
    first->installEventFilter(&seen);
    second->installEventFilter(&seen);
    for (const auto& way : kMinimiseAndRestoreWays) {
        SCOPED_TRACE(way.name);
        seen.hides = seen.shows = 0;
        MinimiseBy(way.minimise);
        ASSERT_TRUE(WaitFor([this] { return Iconic(Main()); })) << "the main window was not minimised\n"
                                                              << DesktopState();
        // The program has taken the minimise in: its charts are hidden.
        EXPECT_TRUE(WaitFor([&] { return seen.hides >= 2; })) << seen.hides << " hides of the window system";
        RestoreBy(way.restore);
        ASSERT_TRUE(WaitFor([this] { return Shown(Main()); })) << "the main window did not come back\n"
                                                             << DesktopState();
        // Both charts are shown again by the window system.
        EXPECT_TRUE(WaitFor([&] { return seen.shows >= 2; })) << seen.shows << " shows of the window system";
        // For a second after, while the program answers the restore, no chart's
        // indicators change.
        EXPECT_FALSE(WaitFor(
            [&] { return !(first->ChartIndicators == firstBefore) || !(second->ChartIndicators == secondBefore); },
            1000))
            << "a chart's indicators changed";
        EXPECT_EQ(first->ChartIndicators.Rsi, 1);
        EXPECT_EQ(first->ChartIndicators.Macd, 0);
        EXPECT_EQ(second->ChartIndicators.Rsi, 0);
        EXPECT_EQ(second->ChartIndicators.Macd, 1);
        // The picture of the restored program, with KVT_SHOT_DIR set, for a look.
        SaveScreen(way.name);
    }
    first->removeEventFilter(&seen);
    second->removeEventFilter(&seen);

    // Closed, each chart's settings file holds what the chart showed before the
    // minimise.
    CloseChildren();
    ASSERT_TRUE(WaitFor([&] { return !first && !second; })) << "the charts did not close";
    for (const auto& [security, before] : {std::pair{fromFile, firstBefore}, std::pair{byPalette, secondBefore}}) {
        const std::string file = ChartSettingsFileName(security, 0);
        SCOPED_TRACE(file);
        // Read over what the chart showed: every indicator value the file holds is
        // that one.
        ChartSettings saved;
        saved.ChartIndicators = before;
        ASSERT_TRUE(Load_Defs_Graph(saved, file, true, security.Number));
        EXPECT_TRUE(saved.ChartIndicators == before);
        EXPECT_EQ(saved.ChartIndicators.Rsi, before.Rsi);
        EXPECT_EQ(saved.ChartIndicators.Macd, before.Macd);
    }
    RemoveFile(fileOfFirst);
    RemoveFile(fileOfSecond);
    Settings.OpenChartMode = openMode;
}

INSTANTIATE_TEST_SUITE_P(Languages, ChartRestore, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
