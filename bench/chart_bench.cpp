// The chart window's heavy paths on the demo data: opening a daily chart window
// (settings, build of the series, layout and the first painted chart with its
// drawing pass), the redraw of an open chart with five oscillator panes, with
// every indicator of the drawing pass on, and with the four signal options over
// the whole history, and the mouse tools: one preview step of a line being drawn
// and a click's hit test over a full tool file. Also the day cursor over every
// overlay, the start scroll bar's "-" key and the GIF of a chart picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/technical_tools_form.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "engine/chart_image_export.h"
#include "engine/stock_graph.h"
#include "chart/chart_output.h"
#include "engine/tool_store.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"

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

void WriteGeneralSettings(const std::vector<std::string>& lines) {
    if (!kvt::WriteTextLines(kvt::DefsGraphFileName(), lines)) throw std::runtime_error("DefsGraph.Dat failed");
}

// The general settings of a chart with five oscillator panes.
const std::vector<std::string> kFivePanes{"SHOW VOLUMES=1", "RSI=1", "RSI DAYS=14", "MACD=1", "MACD SHORT DAYS=12",
                                          "MACD LONG DAYS=26", "MACD MA DAYS=9", "STOC S=1", "STOC DAYS=14", "CCI=1",
                                          "CCI DAYS=20", "DMI=1", "DMI DAYS=14"};

std::unique_ptr<kvt::TGraphForm> OpenChart(const kvt::SecurityRecord& security) {
    auto form = std::make_unique<kvt::TGraphForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(1000, 660);
    form->LoadGraph(security, 1);
    return form;
}

// The visible bars and the sizes of the two images a redraw paints.
void SetRedrawCounters(benchmark::State& state, kvt::TGraphForm& form) {
    state.counters["bars"] = form.Graph ? form.Graph->LastVisible() - form.Graph->FirstVisible() + 1 : 0;
    state.counters["panes"] = form.PaneHeight > 0 ? form.OscillatorImage().height() / form.PaneHeight : 0;
    state.counters["price_px"] = form.PriceImage().width() * form.PriceImage().height();
    state.counters["osc_px"] = form.OscillatorImage().width() * form.OscillatorImage().height();
}

// Opening a daily chart window with volumes and two moving averages.
void BM_OpenDailyChartWindow(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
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
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(kFivePanes);
    auto form = OpenChart(data.share());
    if (form->OscillatorImage().height() != 5 * form->PaneHeight) {
        state.SkipWithError("five panes expected");
        return;
    }
    for (auto _ : state) {
        form->ReDrawGraph();
        benchmark::DoNotOptimize(form->OscillatorImage().constBits());
    }
    SetRedrawCounters(state, *form);
}
BENCHMARK(BM_RedrawFiveOscillators)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ReDrawGraph of an open daily chart with every indicator of the drawing pass on:
// all price-pane lines, bands and stops and the oscillator bands, at their
// default periods.
void BM_RedrawEveryIndicator(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    std::vector<std::string> lines{"SHOW VOLUMES=1"};
    for (const char* on :
         {"MA1", "MA2", "MA3", "EMA1", "EMA2", "EMA3", "VWAP", "RSI", "RSI S", "ROC", "OBV", "STOC", "STOC S", "DMI",
          "ELDER", "ACDS", "MACD", "MACD HIS", "BOL", "BOL_O", "ICHIMOKU", "ACCEL", "ALLIGATOR", "MAONMA", "LEAD MA",
          "MA STD", "HIGH LOW MA", "MA BANDS", "MA ENV", "KELTNER", "PRICECHANNEL", "FORCE", "VA", "MFI", "CMF", "WR",
          "ATR", "OBOS", "CCI", "PSAR", "VSTOP", "VOL MA", "ULTIMATE", "DETRENDED", "SAFEZONE", "CHANDELIER",
          "MA AUTO BANDS", "AO", "AC", "JBB"})
        lines.push_back(std::string(on) + "=1");
    for (const char* period :
         {"MA1 DAYS=5", "MA2 DAYS=13", "MA3 DAYS=26", "EMA1 DAYS=5", "EMA2 DAYS=13", "EMA3 DAYS=50", "RSI DAYS=13",
          "RSI MAPARAM=5", "ROC DAYS=13", "STOC DAYS=13", "STOC D DAYS=3", "DMI DAYS=14", "ELDER DAYS=13",
          "MACD SHORT DAYS=8", "MACD LONG DAYS=17", "MACD MA DAYS=9", "CCI DAYS=20", "BOLINGER DAYS=20",
          "BOLINGER DEVI=2", "ICHIMOKU P1=9", "ICHIMOKU P2=26", "ICHIMOKU P3=52", "ACCELERATION P1=20",
          "ACCELERATION FACTOR=0.001", "ALLIGATOR P1A=13", "ALLIGATOR P1B=8", "ALLIGATOR P2A=8", "ALLIGATOR P2B=5",
          "ALLIGATOR P3A=5", "ALLIGATOR P3B=3", "MA MAONMA 1ST DAYS=13", "MA MAONMA 2ND DAYS=5", "MA LEAD DAYS=13",
          "MA LEAD DAYS To LEAD=13", "MA STD DAYS=13", "HIGH LOW MA DAYS=13", "MA BANDS DAYS=13", "MA ENV DAYS=13",
          "MA ENV STIYA=5", "KELTNER MA DAYS=20", "KELTNER ATR DAYS=10", "KELTNER ATR=1.5", "PRICECHANNEL DAYS1=20",
          "PRICECHANNEL DAYS2=20", "MA AUTO BANDS EMA=20", "MA AUTO BANDS PERC=90", "JBB MA DAYS=13",
          "PSAR INC=0.02", "PSAR MAX=0.2", "FORCE DAYS=14", "MFI DAYS=14", "CMF DAYS=20", "VA DAYS=14", "WR DAYS=14",
          "ATR DAYS=14", "OBOS DAYS=14", "VSTOP PERIOD=20", "VSTOP MFACTOR=2", "VOLMA MA DAYS=14", "ULTIMATE T1=7",
          "ULTIMATE T2=14", "ULTIMATE T3=28", "DETRENDED MA=14", "AO P1=5", "AO P2=34", "AC P1=5", "AC P2=34",
          "SAFEZONE DAYS=20", "SAFEZONE NUMOFDNPN=2", "ACDS DAYS=5", "CHANDELIER DAYS=20", "CHANDELIER NUMOFATR=3"})
        lines.push_back(period);
    WriteGeneralSettings(lines);
    auto form = OpenChart(data.share());
    for (auto _ : state) {
        form->ReDrawGraph();
        benchmark::DoNotOptimize(form->OscillatorImage().constBits());
    }
    SetRedrawCounters(state, *form);
}
BENCHMARK(BM_RedrawEveryIndicator)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ReDrawGraph of an open daily chart over its whole history with the given settings.
void RedrawWholeHistory(benchmark::State& state, const std::vector<std::string>& settings) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(settings);
    auto form = OpenChart(data.share());
    form->FromDate = form->Graph->FirstDate();
    form->RangeChanged = 1;
    form->ReDrawGraph();
    for (auto _ : state) {
        form->ReDrawGraph();
        benchmark::DoNotOptimize(form->PriceImage().constBits());
    }
    SetRedrawCounters(state, *form);
}

// With the four buy and sell signal options on, and without them for comparison.
void BM_RedrawFourSignalOptions(benchmark::State& state) {
    RedrawWholeHistory(state, {"SHOW VOLUMES=1", "BUYSIGNALS=1", "SELLSIGNALS=1", "BUYSIGNALSCLOSE=1",
                               "SELLSIGNALSCLOSE=1"});
}
BENCHMARK(BM_RedrawFourSignalOptions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RedrawWholeHistoryPlain(benchmark::State& state) { RedrawWholeHistory(state, {"SHOW VOLUMES=1"}); }
BENCHMARK(BM_RedrawWholeHistoryPlain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One mouse move while a line is being drawn on a 1280 x 800 chart with five
// oscillator panes: both images pasted back and saved whole, the rubber band drawn,
// and on every fifth move the price label and the status strip.
void BM_MousePreviewStep(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(kFivePanes);
    auto form = std::make_unique<kvt::TGraphForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(1280, 800);
    form->LoadGraph(data.share(), 1);
    if (form->OscillatorImage().height() != 5 * form->PaneHeight) {
        state.SkipWithError("five panes expected");
        return;
    }
    kvt::ToolCode = 1;
    kvt::ToolKind = 3;
    form->GraphImageMouseDown(kvt::MouseButton::Left, 200, 300);
    int x = 400;
    for (auto _ : state) {
        form->GraphImageMouseMove(x, 250 + (x % 100));
        x = x == 1100 ? 400 : x + 1;
        benchmark::DoNotOptimize(form->PriceImage().constBits());
    }
    kvt::ToolCode = 0;
    kvt::ToolKind = 0;
    SetRedrawCounters(state, *form);
}
BENCHMARK(BM_MousePreviewStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A left click on the chart that the hit test finds empty after looking at every
// one of 255 stored tools (lines with their rates over the visible bars, levels).
void BM_MouseClickHitTest255(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings({"SHOW VOLUMES=1"});
    auto form = OpenChart(data.share());
    const kvt::TStockGraph& g = *form->Graph;
    const std::string file = kvt::ToolFileName(form->Security, 'D', 0);
    kvt::RemoveFile(file);
    const std::int32_t first = g.FirstVisible(), span = g.LastVisible() - first;
    for (int i = 0; i < 255; ++i) {
        kvt::ChartToolRecord r{};
        const std::int32_t b1 = first + (i * 37) % std::max(1, span - 20);
        const double p1 = g.LowAt(b1), p2 = g.HighAt(b1 + 20);
        r.Price1 = p1;
        r.Price2 = i % 5 == 4 ? p1 : p2;
        if (i % 5 != 4) {
            r.Date1 = g.BarIndexToDate(b1);
            r.Date2 = g.BarIndexToDate(b1 + 20);
            r.Extra1 = p2 != p1 ? 20 / (p2 - p1) : 0;
        }
        if (!kvt::AppendToolRecord(r, form->Security, 'D', 0)) throw std::runtime_error("tool file failed");
    }
    form->ReDrawGraph();
    // Far above the prices: nothing there.
    const int x = form->PriceImage().width() / 2, y = 2;
    for (auto _ : state) {
        form->GraphImageMouseDown(kvt::MouseButton::Left, x, y);
        form->GraphImageMouseUp(kvt::MouseButton::Left, x, y);
        benchmark::DoNotOptimize(form->Hit);
    }
    state.counters["tools"] = static_cast<double>(kvt::ReadToolFile(form->Security, 'D', 0).size());
    state.counters["hit"] = form->Hit.Code;
    kvt::RemoveFile(file);
}
BENCHMARK(BM_MouseClickHitTest255)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- the day cursor, the start scroll bar and the picture ----

// Every overlay of the overlay and signal menus on (candle patterns, sequences and
// trend, Darvas boxes, min/max areas, the four signals).
const std::vector<std::string> kEveryOverlay{
    "SHOW VOLUMES=1", "JCS=1",           "REZEF=1",         "TREND=1",          "DARVAS=1",
    "DARVAS PERCENTAGE=5", "DARVAS CANDLES=3", "MINMAXAREAS=1", "BUYSIGNALS=1", "SELLSIGNALS=1",
    "BUYSIGNALSCLOSE=1", "SELLSIGNALSCLOSE=1"};

// An open chart over its whole history (about 1350 bars on the demo share) with
// every overlay on.
std::unique_ptr<kvt::TGraphForm> OpenWholeHistoryWithOverlays() {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(kEveryOverlay);
    auto form = OpenChart(data.share());
    form->FromDate = form->Graph->FirstDate();
    form->RangeChanged = 1;
    form->ReDrawGraph();
    return form;
}

// One step of the day cursor: the clean picture back, the stored tools and every
// overlay again, and the mark.
void BM_DrawTheCursorEveryOverlay(benchmark::State& state) {
    auto form = OpenWholeHistoryWithOverlays();
    form->CursorButClick();
    for (auto _ : state) {
        form->Draw_The_Cursor(1, -1, -1);
        benchmark::DoNotOptimize(form->PriceImage().constBits());
    }
    SetRedrawCounters(state, *form);
}
BENCHMARK(BM_DrawTheCursorEveryOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The start scroll bar's "-" key from the first day of a week (the weekend before
// it is probed day by day) with every overlay on: the probe and the one repaint.
void BM_StartScrollMinusKey(benchmark::State& state) {
    auto form = OpenWholeHistoryWithOverlays();
    kvt::TDateTime start = form->Graph->FirstDate() + 60;
    while (kvt::DayOfWeek(start) != 1) start += 1;  // a Sunday: Friday and Saturday lie behind it
    for (auto _ : state) {
        form->FromDate = start + 1;
        form->FromDateScrollBarKeyPress('-');
        benchmark::DoNotOptimize(form->FromDate);
    }
    SetRedrawCounters(state, *form);
}
BENCHMARK(BM_StartScrollMinusKey)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Saving a 1280x900 chart picture as a GIF file.
void BM_SaveGif1280x900(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(kFivePanes);
    auto form = std::make_unique<kvt::TGraphForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(1280, 900);
    form->LoadGraph(data.share(), 1);
    const QImage composed = kvt::ComposeChartPicture(form->PriceImage(), &form->OscillatorImage(), true);
    QImage picture(1280, 900, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, composed);
    }
    const std::string file = data.folder() + "bench-picture.GIF";
    for (auto _ : state) {
        if (!kvt::SaveBitmapAsGif(picture, file)) {
            state.SkipWithError("GIF not saved");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(kvt::FileSize(file));
}
BENCHMARK(BM_SaveGif1280x900)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- refresh and the technical-tools palette ----

// One refresh cycle of 25 open daily charts: each tick finds a quote that differs
// from its chart's last bar, merges it and repaints.
void BM_RefreshCycle25Charts(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    DemoData::Get();
    WriteGeneralSettings({"SHOW VOLUMES=1", "MA1=1", "MA1 DAYS=20", "RSI=1", "RSI DAYS=14"});
    std::vector<std::unique_ptr<kvt::TGraphForm>> charts;
    const auto tables = kvt::MasterTablesSnapshot();
    for (std::int32_t i = 1; i <= tables->SecurityCount && charts.size() < 25; ++i) {
        const kvt::SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
        if (s.Group != 2 || kvt::FileSize(kvt::GetHistoryFileName(s)) < 25 * 400) continue;
        auto form = OpenChart(s);
        if (form->Graph) charts.push_back(std::move(form));
    }
    if (charts.size() < 25) {
        state.SkipWithError("25 charts expected");
        return;
    }
    kvt::AutoUpdateOn = 1;
    double step = 0;
    for (auto _ : state) {
        // The day's quote moved: the last close differs from it by a step.
        state.PauseTiming();
        step += 0.01;
        for (auto& c : charts) c->Graph->SetLastClose(c->Graph->LastClose() + step);
        state.ResumeTiming();
        for (auto& c : charts) c->UpdateGraphTimerTimer();
    }
    kvt::AutoUpdateOn = 0;
    state.counters["charts"] = static_cast<double>(charts.size());
}
BENCHMARK(BM_RefreshCycle25Charts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rebuild of a 5-minute intraday chart after its tick file's stamp changed.
void BM_IntradayRebuildAfterStampChange(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    DemoData::Get();
    WriteGeneralSettings({"SHOW VOLUMES=1"});
    kvt::SecurityRecord index = kvt::FindSecurity("", 0, 1334, "", 1);
    index.SectorCode.set("IndayV");
    index.Group = 7;
    index.IndexCode = 5;
    index.Name.set("Inday 5m | " + index.Name.str());
    auto form = OpenChart(index);
    if (!form->Graph || !form->IsIntraday) {
        state.SkipWithError("intraday chart expected");
        return;
    }
    // The whole loaded range in view (up to ten days).
    form->FromDate = form->Graph->FirstDate();
    kvt::AutoUpdateOn = 1;
    for (auto _ : state) {
        form->DataFileStamp = -1;  // the watched file changed since the last build
        form->UpdateGraphTimerTimer();
    }
    kvt::AutoUpdateOn = 0;
    state.counters["bars"] = form->Graph->BarCount();
    state.counters["days"] = std::floor(form->Graph->EndDate()) - std::floor(form->Graph->FirstDate()) + 1;
}
BENCHMARK(BM_IntradayRebuildAfterStampChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A palette status update (an average's period stepped) with the active chart's redraw.
void BM_PaletteStatusUpdateWithRedraw(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    const DemoData& data = DemoData::Get();
    WriteGeneralSettings(kFivePanes);
    auto form = OpenChart(data.share());
    kvt::TTechnicalToolsForm palette;
    kvt::ActiveChartId = form->Hint();
    kvt::ChartHooks.ShowActiveChart = [&form] { form->FormShow(); };
    palette.MaBoxes[1]->setChecked(true);
    // The iterations step the period up and down in turn: each one changes what the
    // chart holds, so each redraws, and the average never grows past the chart's bars.
    // (Putting the period back before each step would leave the chart holding the
    // stepped value from the second iteration on, and it would skip the redraw.)
    // Each step is checked as it is taken: a run whose steps did not move the period
    // (and so redrew nothing) fails, whatever the number of iterations.
    std::int64_t steps = 0, stuck = 0;
    for (auto _ : state) {
        const bool up = steps % 2 == 0;
        const auto before = kvt::TechToolsParams.Ma2Days;
        palette.RepeatCode = up ? "MA2+" : "MA2-";
        palette.RepeatCounter = 0;  // every tick a step
        palette.MaTimerTimer();
        if (kvt::TechToolsParams.Ma2Days != before + (up ? 1 : -1)) ++stuck;
        ++steps;
    }
    kvt::ChartHooks.ShowActiveChart = nullptr;
    if (stuck > 0) state.SkipWithError("a step did not move the period");
    state.counters["ma2"] = kvt::TechToolsParams.Ma2Days;
}
BENCHMARK(BM_PaletteStatusUpdateWithRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
