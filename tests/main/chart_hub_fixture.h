#pragma once
// A data folder with a few securities of every kind the open-chart hub treats
// apart, their history files, and a main window over it; every program-wide value
// the hub, the relay and the quick-open commands touch is put back afterwards, and
// the windows the test opened are closed with their downloads ended.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_window_hooks.h"
#include "chart/graph_form.h"
#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "database/strategy_chart.h"
#include "database/price_file_import.h"
#include "database/watch_list.h"
#include "main/control_form.h"
#include "main/screen_layouts.h"
#include "platform/sys/date_time.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_test.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt::test {

// The securities of the folder.
inline constexpr std::int32_t kTevaNumber = 1234;       // Tel Aviv share "TEVA"
inline constexpr std::int32_t kAppleNumber = 5555;      // foreign share "AAPL"
inline constexpr std::int32_t kMicrosoftNumber = 5556;  // foreign share "MSFT"
inline constexpr std::int32_t kEurJpyNumber = 19000001;
inline constexpr std::int32_t kNamedLikeTevaNumber = 7777;  // a share whose name is "1234"
inline constexpr std::int32_t kLongNameNumber = 4321;
inline constexpr std::int32_t kFundNumber = 2468;       // exchange-traded fund
inline constexpr std::int32_t kBondNumber = 3333;
inline constexpr std::int32_t kNoHistoryNumber = 8888;  // in the table, no history file
// The master file keeps 30 characters of a name and 15 of its suffix.
inline constexpr const char* kLongName = "חברה בעלת שם ארוך מאוד מאוד ש";
inline constexpr const char* kLongNameSuffix = "אינו נכנס כולו";

inline void WriteHubFolder(const TempFolder& folder) {
    using fixtures::IndexEntry;
    const std::vector<IndexEntry> entries = {
        {kEurJpyNumber, "EUR/JPY", 1, 4, "EURJPY"},
        {kTevaNumber, "טבע", 2, 1, "TEVA"},
        {kNamedLikeTevaNumber, "1234", 2, 1, "X7777"},
        {kLongNameNumber, kLongName, 2, 1, "LONG", kLongNameSuffix},
        {kNoHistoryNumber, "בלי היסטוריה", 2, 1, "NOHIST"},
        {kAppleNumber, "Apple", 3, 23, "AAPL"},
        {kMicrosoftNumber, "Microsoft", 3, 23, "MSFT"},
        {kBondNumber, "אג\"ח", 5, 1, "BOND"},
        {kFundNumber, "*קרן סל", 6, 1, "ETF", "", "", 18, 1334},
    };
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), entries));
    const auto bars = fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 7)), 60, 100.0);
    for (const IndexEntry& e : entries) {
        if (e.Number != kNoHistoryNumber) {
            ASSERT_TRUE(fixtures::WriteHistory(folder.path(), e.Group, e.Number, bars));
        }
    }
}

// The records of the chart windows a form holds, in creation order.
inline std::vector<SecurityRecord> OpenedCharts(TControlForm& form) {
    std::vector<SecurityRecord> out;
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* chart = dynamic_cast<TGraphForm*>(child->widget())) out.push_back(chart->Security);
    return out;
}

class ChartHubTest : public WindowTest {
protected:
    void SetUp() override {
        WriteHubFolder(folder);
        form = std::make_unique<TControlForm>();
        // Offline, general settings, no template: each test sets what it needs.
        Settings.UpdateServerMode = 0;
        Settings.OpenChartMode = 1;
        Settings.MainConfIntraday = 0;
        Settings.ChartWidth = 700;
        Settings.ChartHeight = 450;
        WorkOnline = 1;
        ChartTemplateName.clear();
        SkipTemplateOnce = 0;
        ExplicitPeriodRequested = 0;
        ChartsMaximized = 0;
        ChartPlacementMode = 0;
        ChartCommandCode = 0;
        ActiveChartId.clear();
        script.calls.clear();
    }
    void TearDown() override {
        form.reset();
        DeliverChartCommand = nullptr;
        LoadSecurityInPFWindow = nullptr;
        ChartTemplateName.clear();
        ExplicitPeriodRequested = 0;
        ChartCommandCode = 0;
        ActiveChartId.clear();
        ImportedSymbol.set("");
        StrategyChart.set(StrategyChartRecord{});
        // The windows the charts opened (reports, palettes) close and their
        // downloads end before the data folder is put back.
        WindowTest::TearDown();
    }
    std::vector<std::string> Messages() const { return script.messages(); }

    TempFolder folder;
    DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
};

}  // namespace kvt::test
