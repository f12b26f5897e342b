// The chart window's heavy paths on the demo data: opening a daily chart window
// (settings, build of the series, layout and the first painted chart with its
// drawing pass), and the redraw of an open chart with five oscillator panes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_folder.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "engine/stock_graph.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tools/fixtures/demo_folder.h"

namespace {

// The demo data folder (2000 securities, five years), built once in a temporary
// folder and removed at exit.
class DemoData {
public:
    static const DemoData& Get() {
        static const DemoData data;
        return data;
    }
    const std::string& folder() const { return folder_.path(); }
    const kvt::SecurityRecord& share() const { return share_; }

private:
    DemoData() {
        kvt::fixtures::DemoOptions options;
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) throw std::runtime_error("demo folder failed");
        kvt::DataFolder = folder();
        kvt::WlistFolder = folder() + "Wlist/";
        kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + kvt::EncodeTime(17, 30, 0);
        kvt::Settings = kvt::DefaultSettings();
        kvt::Settings.Language = 'H';
        kvt::Settings.FontSize = 8;
        kvt::Settings.NoFixedTimeRanges = 0;
        kvt::SetThemeColors(0);
        kvt::LoadMasterTables();
        // The share with the longest history among the first ones.
        const auto tables = kvt::MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const kvt::SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
            if (s.Group == 2 && kvt::FileSize(kvt::GetHistoryFileName(s)) > 25 * 1200) {
                share_ = s;
                break;
            }
        }
        if (share_.Number == 0) throw std::runtime_error("no share");
    }

    kvt::bench::BenchFolder folder_{"kvt-chart-bench"};
    kvt::SecurityRecord share_{};
};

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "chart_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

void WriteGeneralSettings(const std::vector<std::string>& lines) {
    if (!kvt::WriteTextLines(kvt::DefsGraphFileName(), lines)) throw std::runtime_error("DefsGraph.Dat failed");
}

std::unique_ptr<kvt::TGraphForm> OpenChart(const kvt::SecurityRecord& security) {
    auto form = std::make_unique<kvt::TGraphForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(1000, 660);
    form->LoadGraph(security, 1);
    return form;
}

// Opening a daily chart window with volumes and two moving averages.
void BM_OpenDailyChartWindow(benchmark::State& state) {
    EnsureApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings({"SHOW VOLUMES=1", "MA1=1", "MA1 DAYS=20", "MA2=1", "MA2 DAYS=50"});
    for (auto _ : state) {
        auto form = OpenChart(data.share());
        benchmark::DoNotOptimize(form->PriceImage().constBits());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDailyChartWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ReDrawGraph of an open daily chart with five oscillator panes.
void BM_RedrawFiveOscillators(benchmark::State& state) {
    EnsureApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings({"SHOW VOLUMES=1", "RSI=1", "RSI DAYS=14", "MACD=1", "MACD SHORT DAYS=12", "MACD LONG DAYS=26",
                          "MACD MA DAYS=9", "STOC S=1", "STOC DAYS=14", "CCI=1", "CCI DAYS=20", "DMI=1",
                          "DMI DAYS=14"});
    auto form = OpenChart(data.share());
    if (form->OscillatorImage().height() != 5 * form->PaneHeight) {
        state.SkipWithError("five panes expected");
        return;
    }
    for (auto _ : state) {
        form->ReDrawGraph();
        benchmark::DoNotOptimize(form->OscillatorImage().constBits());
    }
}
BENCHMARK(BM_RedrawFiveOscillators)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
