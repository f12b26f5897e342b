// The drawing pass as plain code: it walks the indicator table over a painted
// series, lays out the panes once between the price lines and the rest, and hands
// back legends, the band scale and the values of a value export, writing no file.
#include "engine/chart_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "engine/chart_indicators.h"
#include "engine/indicator_registry.h"
#include "engine/stock_graph.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"
#include "tests/engine/indicator_test_support.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// These tests run the drawing pass on one small fixture: a 200-bar demo graph, a white price
// image, a white oscillator image and a request that each test may alter before drawing. Draw
// sends the graph, the price canvas and the request through DrawChartIndicators, which gets the
// oscillator canvas only by calling the request's LayOutPanes. The tests then read the returned
// result and the call count, not the pixels. The last two tests draw nothing and check the
// indicator table against itself and the registry.
class ChartDrawing : public testing::Test {
protected:
    void SetUp() override {
        SetThemeColors(0);
        MakeFolders(folder_.file("Csv"));
        graph_ = test::ToGraph(test::DemoBars(200), 800, 400);
        price_.fill(Qt::white);
        oscillator_.fill(Qt::white);
        request_.PaneHeight = 100;
        request_.FontSize = 8;
        // RSI values lie within 0..100, so a low of -3 cannot come from an RSI pane; finding it in
        // a result shows the request's scale was passed through.
        request_.Scale = BandScale{-3, 7};
        // The callback captures the fixture and returns a reference to its canvas, so the request
        // must not outlive the fixture.
        request_.LayOutPanes = [this]() -> Canvas& {
            ++layouts_;
            return oscillatorCanvas_;
        };
    }

    // MA 20, EMA 10 and MACD 12/26/9 on, the RSI periods 14/5 (its switches left to the test).
    static ChartIndicatorSet FourIndicators() {
        ChartIndicatorSet set;
        set.Ma1 = set.Ema1 = set.Macd = 1;
        set.Ma1Days = 20;
        set.Ema1Days = 10;
        // Both RSI switches share this period: Rsi gives the legend "RSI 14/5", and RsiS an export
        // entry "_SRsi" with period 14.
        set.RsiDays = 14;
        set.RsiMaParam = 5;
        set.MacdShortDays = 12;
        set.MacdLongDays = 26;
        set.MacdMaDays = 9;
        return set;
    }
    ChartDrawingResult Draw(ChartIndicatorSet& set) { return DrawChartIndicators(*graph_, priceCanvas_, set, request_); }

    test::EngineStateScope state_;
    test::TempFolder folder_;
    // Members are built in declaration order and destroyed in reverse: the folder must exist
    // before its path is read here, and the data folder setting ends before the folder goes.
    test::DataFolderScope scope_{folder_.path()};
    std::unique_ptr<TStockGraph> graph_;
    QImage price_{900, 420, QImage::Format_RGB32};
    QImage oscillator_{900, 400, QImage::Format_RGB32};
    // The canvases stand after their images for the same reason, so each is gone before the image
    // it paints on.
    Canvas priceCanvas_{price_};
    Canvas oscillatorCanvas_{oscillator_};
    ChartDrawingRequest request_;
    int layouts_ = 0;
};

TEST_F(ChartDrawing, NothingOnLaysOutThePanesAndKeepsTheScale) {
    ChartIndicatorSet set;
    const ChartDrawingResult result = Draw(set);
    EXPECT_EQ(layouts_, 1);
    EXPECT_TRUE(result.Legends.empty());
    EXPECT_TRUE(result.Csv.empty());
    EXPECT_TRUE(result.Failures.empty());
    EXPECT_EQ(result.Scale.Low, -3);
    EXPECT_EQ(result.Scale.High, 7);
}

TEST_F(ChartDrawing, LegendsStandInTableOrder) {
    ChartIndicatorSet set = FourIndicators();
    set.Rsi = 1;
    const ChartDrawingResult result = Draw(set);
    ASSERT_EQ(result.Legends.size(), 4u);
    const int x = graph_->PlotLeft + 3, d = PriceLegendRow::Step(8);
    // Both price legends share row 2, the second one step to the right. The oscillator legends go
    // by pane: with panes 100 high, the RSI's stands at 0 and the MACD's in the next pane at 101.
    const struct {
        const char* start;
        int x, y;
        bool oscillator;
        TColor color;
    } expected[] = {{"MA 20 : ", x, 2, false, LineColors[1]},
                    {"EMA1 10 : ", x + d, 2, false, LineColors[4]},
                    {"RSI 14/5 = ", x, 0, true, LineColors[1]},
                    {"MACD 12/26", x, 101, true, LineColors[1]}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].start);
        const ChartLegend& l = result.Legends[i];
        // A search that may match only at position 0 is a prefix test; the values that follow in
        // the text are left unchecked.
        EXPECT_EQ(l.Text.rfind(expected[i].start, 0), 0u) << l.Text;
        EXPECT_EQ(l.X, expected[i].x);
        EXPECT_EQ(l.Y, expected[i].y);
        EXPECT_EQ(l.OnOscillator, expected[i].oscillator);
        EXPECT_EQ(l.Color, expected[i].color);
    }
    // The RSI pane scales itself to its values within 0..100 and hands its scale on.
    EXPECT_GT(result.Scale.Low, 0);
    EXPECT_LT(result.Scale.High, 100);
    EXPECT_LT(result.Scale.Low, result.Scale.High);
}

TEST_F(ChartDrawing, ExportValuesComeBackAndNoFileIsWritten) {
    ChartIndicatorSet set = FourIndicators();
    set.RsiS = 1;
    EXPECT_TRUE(Draw(set).Csv.empty()) << "no export asked";

    request_.CsvExport = true;
    const ChartDrawingResult result = Draw(set);
    EXPECT_TRUE(ListFolder(folder_.file("Csv")).empty());
    ASSERT_EQ(result.Csv.size(), 4u);
    // The entries follow the order of the table, and MACD, which has three periods, is named by
    // its short one, 12.
    const std::pair<std::string, int> files[] = {{"_Ma", 20}, {"_Ema", 10}, {"_SRsi", 14}, {"_MACD", 12}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.Csv[i].Suffix, files[i].first);
        EXPECT_EQ(result.Csv[i].Period, files[i].second);
    }
    for (const IndicatorCsvValues& values : result.Csv) WriteIndicatorCsv(*graph_, values);
    // The expected order ignores case: "Ma20" precedes "MACD12" because '2' sorts before 'c',
    // while a plain byte comparison would put MACD first.
    EXPECT_EQ(ListFolder(folder_.file("Csv")),
              (std::vector<std::string>{"Demo share_Ema10.csv", "Demo share_Ma20.csv", "Demo share_MACD12.csv",
                                        "Demo share_SRsi14.csv"}));
}

TEST_F(ChartDrawing, RowsNameTheirSwitchesAndComputingRows) {
    std::vector<std::string_view> names;
    for (const ChartIndicator& row : ChartIndicatorTable()) {
        SCOPED_TRACE(row.Name);
        // Comparing addresses also catches a duplicate name, since one lookup cannot return both
        // rows.
        EXPECT_EQ(FindChartIndicator(row.Name), &row);
        EXPECT_FALSE(row.Switches.empty());
        EXPECT_TRUE(row.Switches.front().Draws);
        EXPECT_NE(row.Draw, nullptr);
        if (*row.Math) {
            EXPECT_NE(indicators::FindIndicator(row.Math), nullptr);
        }
    }
}

TEST_F(ChartDrawing, TheRegistryTakesItsParametersFromTheRows) {
    int shared = 0;
    for (const indicators::Indicator& math : indicators::IndicatorTable())
        for (const ChartIndicator& row : ChartIndicatorTable()) {
            // Rows with the same Math but another number of parameters are passed over, not
            // failed.
            if (math.Name != row.Math || math.Params.size() != row.Params.size()) continue;
            SCOPED_TRACE(std::string(row.Name) + " / " + std::string(math.Name));
            for (std::size_t k = 0; k < row.Params.size(); ++k) {
                EXPECT_EQ(math.Params[k].Name, row.Params[k].Name);
                EXPECT_EQ(math.Params[k].Default, row.Params[k].Default);
            }
            ++shared;
            break;
        }
    // The floor keeps the test from passing on nothing if names or parameter counts drift apart
    // and few pairs are left to compare.
    EXPECT_GE(shared, 30);
}

}  // namespace
}  // namespace kvt
