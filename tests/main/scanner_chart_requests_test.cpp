// Charts opened by a double click in the scanner's results while they download
// their history first: each shows its own row's scan result (its presets, period
// and marks, the scan view on) however late its history arrives, whatever the
// trader does meanwhile: a double click on another row, a chart closed, a chart
// opened from the symbol box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMdiSubWindow>
#include <optional>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "engine/chart_flags.h"
#include "platform/ui/transparent_button.h"
#include "scanner/scan_result_table.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/held_history_fixture.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt::test {
namespace {

class ScannerChartRequests : public HeldHistoryTest {
protected:
    void SetUp() override {
        HeldHistoryTest::SetUp();
        ChartFromScanner = 0;
        ScanResultsView = 0;
        ScannerChartPresets = {};
        GoOnline();
        for (const std::int32_t number : {kTevaNumber, kAppleNumber, kMicrosoftNumber}) ServeHistory(number);
        form->M_More_SuperKvtClick();
        ASSERT_FALSE(ScannerWindows().empty());
        scanner = ScannerWindows().back();
        // The events download its opening started (the server has no events) is over.
        scanner->EventsDownloadTask.Finish();
        Flush();
        script.calls.clear();
        // Two results of an events scan: TEVA by event 95 (the Alligator, the
        // sequences and the trend) on the daily chart, Apple by event 52 (Bollinger
        // 20 x 2) on the weekly one.
        ScanGridMode = 0;
        std::vector<std::string> teva(kScanColumns), apple(kScanColumns);
        teva[0] = "95";
        teva[2] = "יומי";
        teva[9] = std::to_string(kTevaNumber);
        apple[0] = "52";
        apple[2] = "שבועי";
        apple[9] = std::to_string(kAppleNumber);
        scanner->ResultsList->SetBodyRows({teva, apple});
        ASSERT_EQ(scanner->ResultsList->Cells(9, 2), apple[9]);
    }
    void TearDown() override {
        HeldHistoryTest::TearDown();
        ChartFromScanner = 0;
        ScanResultsView = 0;
        ScannerChartPresets = {};
    }

    // The trader's double click on a row; the presets it handed to its chart.
    ScannerChartPresetsRecord DoubleClick(int row) {
        scanner->ResultsListClickCell(3, row);
        scanner->ResultsListDblClickCell(3, row);
        return ScannerChartPresets;
    }
    void CloseChartOf(std::int32_t number) {
        TGraphForm* chart = ChartOf(number);
        ASSERT_TRUE(chart);
        chart->parentWidget()->close();
        Flush();
        ASSERT_FALSE(ChartOf(number));
    }

    TSuperKvtForm* scanner = nullptr;
};

// What a chart shows of its row: the row's period and the indicators of its event
// (and not those of the other row), with the scan view's button down.
void ExpectTheRow(const TGraphForm& chart, const ScannerChartPresetsRecord& row) {
    EXPECT_EQ(chart.PeriodName, row.Period);
    EXPECT_TRUE(chart.SuperKvtBut->Down());
    const bool event95 = row.EventCode == 95;
    EXPECT_EQ(chart.ChartIndicators.Alligator, event95 ? 1 : 0);
    EXPECT_EQ(chart.ChartIndicators.REZEF, event95 ? 1 : 0);
    EXPECT_EQ(chart.ChartIndicators.Bol, event95 ? 0 : 1);
    if (!event95) {
        EXPECT_EQ(chart.ChartIndicators.BolDays, 20);
    }
}

TEST_F(ScannerChartRequests, EachChartShowsItsOwnRowWhateverComesMeanwhile) {
    enum class Meanwhile { OtherRow, ChartClosed, SymbolBox };
    const struct {
        const char* name;
        Meanwhile what;
    } cases[] = {
        {"a double click on the other row", Meanwhile::OtherRow},
        {"another chart closed", Meanwhile::ChartClosed},
        {"a chart opened from the symbol box", Meanwhile::SymbolBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->M_Windows_CloseClick();
        Flush();
        if (c.what == Meanwhile::ChartClosed) {
            form->OpenChart(kMicrosoftNumber, 0, 0);
            ASSERT_TRUE(ChartsDone());
            ASSERT_TRUE(ChartOf(kMicrosoftNumber));
        }
        Hold(kTevaNumber);
        const ScannerChartPresetsRecord first = DoubleClick(1);
        ASSERT_EQ(first.EventCode, 95);
        ASSERT_TRUE(HeldAskedFor());
        std::optional<ScannerChartPresetsRecord> second;
        switch (c.what) {
            case Meanwhile::OtherRow:
                second = DoubleClick(2);
                ASSERT_EQ(second->EventCode, 52);
                break;
            case Meanwhile::ChartClosed: CloseChartOf(kMicrosoftNumber); break;
            case Meanwhile::SymbolBox:
                form->SymbolCombo->setEditText(QStringLiteral("MSFT"));
                form->SymbolComboClick();
                break;
        }
        Release(kTevaNumber);
        ASSERT_TRUE(ChartsDone());
        Flush();

        const TGraphForm* teva = ChartOf(kTevaNumber);
        ASSERT_TRUE(teva && teva->Graph);
        {
            SCOPED_TRACE("the first row's chart");
            ExpectTheRow(*teva, first);
        }
        if (second) {
            const TGraphForm* apple = ChartOf(kAppleNumber);
            ASSERT_TRUE(apple && apple->Graph);
            SCOPED_TRACE("the other row's chart");
            ExpectTheRow(*apple, *second);
        }
        if (c.what == Meanwhile::SymbolBox) {
            // The symbol box's chart is no scan result.
            const TGraphForm* microsoft = ChartOf(kMicrosoftNumber);
            ASSERT_TRUE(microsoft && microsoft->Graph);
            EXPECT_FALSE(microsoft->SuperKvtBut->Down());
            EXPECT_EQ(microsoft->ChartIndicators.Alligator, 0);
            EXPECT_EQ(microsoft->ChartIndicators.Bol, 0);
        }
        // The scan view stays on for the scanner's chart's repaints.
        EXPECT_EQ(ChartFromScanner, 1);
        EXPECT_EQ(ScanResultsView, 1);
    }
}

}  // namespace
}  // namespace kvt::test
