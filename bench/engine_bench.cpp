// The chart engine's heavy paths: building a chart series object over ten years of
// daily history as days, weeks and months, over ten trading days of 5-minute
// intraday bars read from tick files, and over 60 days of 60-minute bars read from
// full-size real-time files; painting a full daily candle chart; and the pattern
// analyses over a whole series: the swing engine, the text export with its trend
// power column and the Point & Figure columns; each row of the indicator table on
// one repeated series and on series the processor has not just seen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "database/globals.h"
#include "database/price_codec.h"
#include "database/color_themes.h"
#include "database/intraday_files.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_registry.h"
#include "engine/overlay_painters.h"
#include "engine/pf_columns.h"
#include "engine/signal_rules.h"
#include "engine/stock_graph.h"
#include "engine/swing_trend.h"
#include "platform/sys/record_file.h"
#include "platform/ui/canvas.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace {

constexpr std::int32_t kShare = 604611;
constexpr std::int32_t kIndex = 1;

// A data folder with one share's ten-year history (2600 trading days, with a
// dividend file) and an index's tick files for the last fourteen calendar days,
// built once in a temporary folder and removed at exit.
class ChartData {
public:
    static const ChartData& Get() {
        static const ChartData data;
        return data;
    }
    const std::string& folder() const { return folder_.path(); }
    kvt::TDateTime now() const { return now_; }

private:
    ChartData() {
        std::vector<kvt::PriceBar> bars;
        kvt::TDateTime day = kvt::EncodeDate(2014, 1, 5);
        for (int i = 0; i < 2600; ++i, day += 1) {
            while (kvt::DayOfWeek(day) > 5) day += 1;
            const double close = 100 + (i * 37 % 101) / 10.0;
            bars.push_back({static_cast<std::int32_t>(day), close - 0.4, close, close - 1, close + 1, 1000 + i});
        }
        if (!kvt::fixtures::WriteHistory(folder(), 2, kShare, bars)) throw std::runtime_error("history failed");
        const kvt::DividendRecord dividends[] = {kvt::fixtures::MakeDividend(kShare, bars[2000].Date, 0.97),
                                                 kvt::fixtures::MakeDividend(kShare, bars[2400].Date, 0.98)};
        if (!kvt::fixtures::WriteDividendFile(folder(), 2, dividends)) throw std::runtime_error("dividends failed");

        // Trading Sunday to Thursday from 9:30 to 17:25, a tick every 10 seconds.
        now_ = kvt::EncodeDate(2024, 3, 4) + 18 / 24.0;
        const int today = kvt::DatePart(now_);
        for (int back = 0; back < 14; ++back) {
            const int d = today - back;
            if (kvt::DayOfWeek(d) > 5) continue;
            std::vector<kvt::fixtures::Tick> ticks;
            for (int m = 570; m < 1045; ++m)
                for (int s = 0; s < 6; ++s) ticks.push_back({m, 1800.0 + (m * 7 + s) % 50, 10 + s});
            if (!kvt::fixtures::WriteTickFile(folder(), d, kIndex, 1790, ticks)) throw std::runtime_error("ticks failed");
        }
    }

    kvt::bench::BenchFolder folder_;
    kvt::TDateTime now_ = 0;
};

kvt::GraphCreateArgs Args(const char* period) {
    kvt::GraphCreateArgs args;
    args.Width = 1000;
    args.Height = 600;
    args.Display.PeriodName = period;
    return args;
}

void LoadDaily(benchmark::State& state, const char* period) {
    const ChartData& data = ChartData::Get();
    kvt::DataFolder = data.folder();
    kvt::CurrentDateTime = data.now();
    kvt::SecurityRecord share{};
    share.Group = 2;
    share.Number = kShare;
    std::int32_t bars = 0;
    for (auto _ : state) {
        const auto graph = kvt::TStockGraph::Create(share, Args(period));
        bars = graph->BarCount();
        benchmark::DoNotOptimize(graph->Close.data());
    }
    state.counters["bars"] = bars;
}
BENCHMARK_CAPTURE(LoadDaily, Days, "DAYS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadDaily, Weeks, "WEEKS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadDaily, Months, "MONTHS")->Unit(benchmark::kMicrosecond);

void BM_LoadIntraday5Minutes(benchmark::State& state) {
    const ChartData& data = ChartData::Get();
    kvt::DataFolder = data.folder();
    kvt::CurrentDateTime = data.now();
    kvt::SecurityRecord index{};
    index.Group = 7;
    index.Number = kIndex;
    index.IndexCode = 5;
    index.SectorCode.set("IndayV");
    std::int32_t bars = 0;
    for (auto _ : state) {
        const auto graph = kvt::TStockGraph::Create(index, Args("DAYS"));
        bars = graph->BarCount();
        benchmark::DoNotOptimize(graph->Close.data());
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_LoadIntraday5Minutes)->Unit(benchmark::kMicrosecond);

// A real-time ("RtV") chart of a share in 60-minute bars over 60 trading days, each
// day's shares file full-size (every share of the market, about 6 MB): the demo
// folder's newest shares file stands for each of the 60 days.
class RtData {
public:
    static const RtData& Get() {
        static const RtData data;
        return data;
    }
    const std::string& folder() const { return folder_.path(); }
    const std::string& newestFile() const { return newest_; }
    kvt::TDateTime now() const { return now_; }
    std::int32_t share() const { return share_; }
    std::int64_t fileBytes() const { return bytes_; }

private:
    RtData() {
        kvt::fixtures::DemoOptions options;
        options.Years = 1;
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) throw std::runtime_error("demo folder failed");
        int day = kvt::fixtures::DemoLastDay();
        while (!std::filesystem::exists(kvt::fixtures::RtFilePath(folder(), day, kvt::kRtSharesSubtype))) --day;
        now_ = day + kvt::EncodeTime(17, 30, 0);
        newest_ = kvt::fixtures::RtFilePath(folder(), day, kvt::kRtSharesSubtype);
        bytes_ = static_cast<std::int64_t>(std::filesystem::file_size(newest_));

        // The share whose block lies in the middle of the file.
        const auto records = kvt::ReadRecords<kvt::RtRecord>(newest_);
        std::vector<std::int32_t> numbers;
        for (const kvt::RtRecord& r : records)
            if (r.Minute == kvt::kRtBlockHeaderMinute) numbers.push_back(r.Last);
        if (numbers.empty()) throw std::runtime_error("no real-time blocks");
        share_ = numbers[numbers.size() / 2];

        // The same file under the names of the 59 trading days before (links: the
        // reads come from the page cache either way).
        int placed = 1;
        for (int d = day - 1; placed < 60; --d) {
            if (kvt::DayOfWeek(d) > 5) continue;
            const std::string name = kvt::fixtures::RtFilePath(folder(), d, kvt::kRtSharesSubtype);
            std::error_code ec;
            std::filesystem::remove(name, ec);
            std::filesystem::create_hard_link(newest_, name, ec);
            if (ec && !std::filesystem::copy_file(newest_, name)) throw std::runtime_error("copy failed");
            ++placed;
        }
    }

    kvt::bench::BenchFolder folder_{"kvt-rt-bench"};
    std::string newest_;
    kvt::TDateTime now_ = 0;
    std::int32_t share_ = 0;
    std::int64_t bytes_ = 0;
};

// cold: every file counts as replaced before each chart (a new modification time),
// as after a data update; warm: the files stay as they are, as on a redraw.
void RtChart60Minutes(benchmark::State& state, bool cold) {
    const RtData& data = RtData::Get();
    kvt::DataFolder = data.folder();
    kvt::CurrentDateTime = data.now();
    kvt::SecurityRecord rt{};
    rt.Group = 7;
    rt.Number = data.share();
    rt.Subtype = kvt::kRtSharesSubtype;
    rt.IndexCode = 60;
    rt.SectorCode.set("RtV");
    std::int32_t bars = 0;
    std::int64_t stamp = 1'700'000'000;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            const timespec times[2] = {{stamp, 0}, {stamp, 0}};
            ++stamp;
            if (::utimensat(AT_FDCWD, data.newestFile().c_str(), times, 0) != 0) throw std::runtime_error("utimensat");
            state.ResumeTiming();
        }
        const auto graph = kvt::TStockGraph::Create(rt, Args("DAYS"));
        bars = graph->BarCount();
        benchmark::DoNotOptimize(graph->Close.data());
    }
    state.counters["bars"] = bars;
    state.counters["file_MB"] = static_cast<double>(data.fileBytes()) / 1e6;
}
BENCHMARK_CAPTURE(RtChart60Minutes, Warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RtChart60Minutes, Cold, true)->Unit(benchmark::kMillisecond);

// Painting needs a GUI application; the benchmark runs offscreen.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "engine_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// The chart window's daily candle chart of 1345 bars at 1280 x 800, with volumes
// and grid lines: the background, then the price chart.
kvt::GraphCreateArgs CandleChartArgs() {
    kvt::GraphCreateArgs args = Args("DAYS");
    args.Width = 1280;
    args.Height = 800;
    args.Display.GraphKind = "CANDLES";
    args.Display.GridLines = 1;
    args.Display.ShowVolumes = 1;
    return args;
}

void PaintChart(kvt::TStockGraph& graph, QImage& image) {
    kvt::Canvas canvas(image);
    kvt::FillBackground(canvas, 0, 0, image.width(), image.height());
    graph.Paint(canvas, 1, 0, 0, 1);
}

void PrepareCandleChart() {
    EnsureGuiApplication();
    const ChartData& data = ChartData::Get();
    kvt::DataFolder = data.folder();
    kvt::CurrentDateTime = data.now();
    kvt::Settings = kvt::DefaultSettings();
    kvt::SetThemeColors(0);
}

kvt::SecurityRecord Share() {
    kvt::SecurityRecord share{};
    share.Group = 2;
    share.Number = kShare;
    return share;
}

void BM_PaintDailyCandles(benchmark::State& state) {
    PrepareCandleChart();
    const auto graph = kvt::TStockGraph::Create(Share(), CandleChartArgs());
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        PaintChart(*graph, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = graph->BarCount();
}
BENCHMARK(BM_PaintDailyCandles)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadAndPaintDailyCandles(benchmark::State& state) {
    PrepareCandleChart();
    QImage image(1280, 800, QImage::Format_RGB32);
    std::int32_t bars = 0;
    for (auto _ : state) {
        const auto graph = kvt::TStockGraph::Create(Share(), CandleChartArgs());
        PaintChart(*graph, image);
        bars = graph->BarCount();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_LoadAndPaintDailyCandles)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// ---- the indicator table over 1350 bars, whole and row by row ----

// 1350 demo bars as the arrays the indicator math reads, with one output array per
// output of the widest row.
class IndicatorRun {
public:
    IndicatorRun() {
        for (const kvt::PriceBar& b : kvt::fixtures::DemoShareBars(1350)) {
            dates_.push_back(b.Date);
            open_.push_back(b.Open);
            high_.push_back(b.High);
            low_.push_back(b.Low);
            close_.push_back(b.Close);
            volume_.push_back(b.Volume);
        }
        outputs_.assign(8, std::vector<double>(close_.size()));
        spans_.assign(outputs_.begin(), outputs_.end());
    }
    kvt::indicators::Bars View() const { return {open_, high_, low_, close_, volume_, dates_}; }
    std::span<const kvt::indicators::Output> Outputs() const { return spans_; }
    std::size_t size() const { return close_.size(); }

private:
    std::vector<double> dates_, open_, high_, low_, close_;
    std::vector<std::int64_t> volume_;
    std::vector<std::vector<double>> outputs_;
    std::vector<kvt::indicators::Output> spans_;
};

// Every row of the indicator table with its chart defaults over 1350 bars.
void BM_IndicatorTable(benchmark::State& state) {
    const IndicatorRun run;
    const auto table = kvt::indicators::IndicatorTable();
    std::vector<std::vector<double>> params;
    for (const auto& row : table) params.push_back(row.Defaults());
    for (auto _ : state) {
        for (std::size_t r = 0; r < table.size(); ++r) table[r].Compute(run.View(), params[r], run.Outputs());
        benchmark::DoNotOptimize(run.Outputs().data());
    }
    state.counters["rows"] = static_cast<double>(table.size());
    state.counters["bars"] = static_cast<double>(run.size());
}
BENCHMARK(BM_IndicatorTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One row of the table per benchmark, labelled with its name.
void BM_IndicatorRow(benchmark::State& state) {
    const IndicatorRun run;
    const auto& row = kvt::indicators::IndicatorTable()[static_cast<std::size_t>(state.range(0))];
    const std::vector<double> params = row.Defaults();
    for (auto _ : state) {
        row.Compute(run.View(), params, run.Outputs());
        benchmark::DoNotOptimize(run.Outputs().data());
    }
    state.SetLabel(std::string(row.Name));
}
// A row runs in microseconds: a twentieth of a second is thousands of runs, and the
// 43 rows stay a small part of `make bench`.
BENCHMARK(BM_IndicatorRow)
    ->DenseRange(0, static_cast<int>(kvt::indicators::IndicatorTable().size()) - 1)
    ->MinTime(0.05)
    ->Unit(benchmark::kMicrosecond);

// 1350 bars of a random walk of its own seed: prices in whole cents, so that equal
// closes, highs and lows (ties) come up as in real data.
class RandomRun {
public:
    explicit RandomRun(unsigned seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> step(0, 0.015);
        std::uniform_real_distribution<double> part(0, 1);
        std::uniform_int_distribution<std::int64_t> volume(0, 500000);
        const auto cents = [](double v) { return std::round(v * 100) / 100; };
        double close = 20 + 80 * part(random);
        for (int i = 0; i < 1350; ++i) {
            const double open = cents(close * (1 + step(random) / 3));
            close = std::max(0.05, cents(close * (1 + step(random))));
            dates_.push_back(40000 + i);
            open_.push_back(open);
            close_.push_back(close);
            high_.push_back(cents(std::max(open, close) * (1 + std::fabs(step(random)) / 2)));
            low_.push_back(cents(std::min(open, close) * (1 - std::fabs(step(random)) / 2)));
            volume_.push_back(part(random) < 0.05 ? 0 : volume(random));
        }
    }
    kvt::indicators::Bars View() const { return {open_, high_, low_, close_, volume_, dates_}; }

private:
    std::vector<double> dates_, open_, high_, low_, close_;
    std::vector<std::int64_t> volume_;
};

// One row of the table on series the processor has not just seen, as a user moving
// from chart to chart computes it, against the same row on one series repeated
// (what BM_IndicatorRow times, where the processor learns the series' branches).
// An iteration is kRepeats runs on the repeated series to learn it, kRepeats more
// runs on it and one run on each of kSeries other series in turn; the time shown is
// that whole iteration. The per-run figures are counters: "unseen_us" a run on an
// unseen series, "repeated_us" a run on the repeated one and "vs_repeated" the first
// over the second (per repetition, so that the median over repetitions is the figure
// to read).
void BM_IndicatorRowUnseen(benchmark::State& state) {
    constexpr int kSeries = 24, kRepeats = 24;
    static const std::vector<RandomRun> runs = [] {
        std::vector<RandomRun> made;
        for (int k = 0; k <= kSeries; ++k) made.emplace_back(1000 + static_cast<unsigned>(k));
        return made;
    }();
    const IndicatorRun outputs;
    const auto& row = kvt::indicators::IndicatorTable()[static_cast<std::size_t>(state.range(0))];
    const std::vector<double> params = row.Defaults();
    using Clock = std::chrono::steady_clock;
    double unseen = 0, repeated = 0;
    for (auto _ : state) {
        for (int k = 0; k < kRepeats; ++k) row.Compute(runs[kSeries].View(), params, outputs.Outputs());
        const auto start = Clock::now();
        for (int k = 0; k < kRepeats; ++k) row.Compute(runs[kSeries].View(), params, outputs.Outputs());
        const auto middle = Clock::now();
        for (int k = 0; k < kSeries; ++k) row.Compute(runs[static_cast<std::size_t>(k)].View(), params, outputs.Outputs());
        const auto end = Clock::now();
        benchmark::DoNotOptimize(outputs.Outputs().data());
        unseen += std::chrono::duration<double>(end - middle).count() / kSeries;
        repeated += std::chrono::duration<double>(middle - start).count() / kRepeats;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["unseen_us"] = iterations > 0 ? unseen * 1e6 / iterations : 0;
    state.counters["repeated_us"] = iterations > 0 ? repeated * 1e6 / iterations : 0;
    state.counters["vs_repeated"] = repeated > 0 ? unseen / repeated : 0;
    state.SetLabel(std::string(row.Name));
}
// Each repetition is tens of iterations of 72 runs, a twentieth of a second.
BENCHMARK(BM_IndicatorRowUnseen)
    ->DenseRange(0, static_cast<int>(kvt::indicators::IndicatorTable().size()) - 1)
    ->MinTime(0.05)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// ---- analyses over a whole series ----

std::unique_ptr<kvt::PriceSeries> DemoSeries(std::size_t count) {
    auto series = std::make_unique<kvt::PriceSeries>();
    const auto bars = kvt::fixtures::DemoShareBars(count);
    series->Count = static_cast<std::int32_t>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        series->Date[i + 1] = bars[i].Date;
        series->Open[i + 1] = bars[i].Open;
        series->High[i + 1] = bars[i].High;
        series->Low[i + 1] = bars[i].Low;
        series->Close[i + 1] = bars[i].Close;
        series->Volume[i + 1] = bars[i].Volume;
    }
    return series;
}

// A daily chart of the demo bars, every bar visible.
std::unique_ptr<kvt::TStockGraph> DemoGraph(std::size_t count) {
    const auto series = DemoSeries(count);
    auto graph = std::make_unique<kvt::TStockGraph>();
    graph->Count = series->Count;
    for (std::int32_t i = 1; i <= series->Count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        graph->Dates[k] = series->Date[k];
        graph->Open[k] = series->Open[k];
        graph->High[k] = series->High[k];
        graph->Low[k] = series->Low[k];
        graph->Close[k] = series->Close[k];
        graph->Volume[k] = series->Volume[k];
    }
    graph->FirstVisibleBar = 1;
    graph->LastVisibleBar = graph->Count;
    graph->Security.Number = kShare;
    graph->Security.Name.set("Demo share");
    return graph;
}

// AnalyzeSwingTrend up to the last of 1350 bars, without and with a target analysis.
void BM_AnalyzeSwingTrend(benchmark::State& state) {
    const auto series = DemoSeries(1350);
    const auto mode = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        kvt::SwingTrendResult result;
        result.TargetMode = mode;
        benchmark::DoNotOptimize(kvt::AnalyzeSwingTrend(*series, series->Count, result));
        benchmark::DoNotOptimize(result);
    }
    state.counters["bars"] = series->Count;
}
BENCHMARK(BM_AnalyzeSwingTrend)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The text export of a daily chart of 1345 visible bars, each with its trend power.
void BM_ExportToText(benchmark::State& state) {
    const kvt::bench::BenchFolder folder("kvt-export-bench");
    const auto graph = DemoGraph(1345);
    const std::string file = folder.path() + "export.xls";
    for (auto _ : state) {
        if (!graph->ExportToText(file, 0, 1, 0)) state.SkipWithError("export failed");
    }
    state.counters["bars"] = graph->Count;
}
BENCHMARK(BM_ExportToText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The Point & Figure columns of 1350 bars with the price-table box and a reversal of 3.
void BM_BuildPFColumns(benchmark::State& state) {
    const auto series = DemoSeries(1350);
    auto table = std::make_unique<kvt::PFColumnTable>();
    for (auto _ : state) {
        if (!kvt::BuildPFColumns(*series, kvt::kPFBoxByPrice, 3, series->Date[1], series->Date[1350], 0, 0, *table)) {
            state.SkipWithError("columns not built");
            break;
        }
        benchmark::DoNotOptimize(table->Count);
    }
    state.counters["bars"] = series->Count;
    state.counters["columns"] = table->Count;
}
BENCHMARK(BM_BuildPFColumns)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The four buy and sell signal overlays of a daily chart whose 1345 bars are all
// visible, on a 1200 x 500 price image.
void BM_FourSignalOverlays(benchmark::State& state) {
    EnsureGuiApplication();
    kvt::Settings = kvt::DefaultSettings();
    kvt::SetThemeColors(0);
    const auto graph = DemoGraph(1345);
    graph->PlotWidth = 1140;
    graph->PlotHeight = 480;
    graph->FullWidth = 1200;
    graph->LayoutBars();
    graph->ComputeScaleRange(0, 0, 0);
    QImage image(1200, 500, QImage::Format_RGB32);
    kvt::Canvas canvas(image);
    for (auto _ : state) {
        kvt::DrawBuySignals(*graph, canvas, 1, 1, kvt::kBuyLetter, 'D');
        kvt::DrawSellSignals(*graph, canvas, 1, 1, kvt::kSellLetter, 'U');
        kvt::DrawSellSignals(*graph, canvas, 0, 0, kvt::kCloseLetter, 'D');
        kvt::DrawBuySignals(*graph, canvas, 0, 0, kvt::kCloseLetter, 'U');
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = graph->Count;
}
BENCHMARK(BM_FourSignalOverlays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
