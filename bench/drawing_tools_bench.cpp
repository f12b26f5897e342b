// The drawing tools' heavy paths: drawing a chart's tool file of 200 records over a
// painted 1280 x 800 daily chart (a usual mix, and twenty of every family), finding
// the tool under a click among 255 stored ones, and saving the 1280 x 800 picture
// as a GIF file.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_image_export.h"
#include "engine/stock_graph.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_renderer.h"
#include "engine/tool_store.h"
#include "platform/sys/gif_writer.h"
#include "platform/ui/canvas.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/tool_files.h"

namespace {

// Measures chart tool work on generated data, so the results do not depend on a user's files.
// ToolData builds one temporary folder on first use, in which three share numbers have the same
// bars but different tool files, so the number passed on picks the workload. PaintChart points the
// process-wide globals at that folder, paints the candles and returns the graph, its pictures and
// a matching request. The drawing and hit benchmarks work on that result directly, while the GIF
// ones first draw the usual mix onto it and keep only the picture.
constexpr std::int32_t kShare = 604611;
constexpr std::int32_t kHitShare = 604612;
constexpr std::int32_t kHeavyShare = 604613;

// Qt keeps references to argc and argv for the application's whole life, so they are static like
// the application itself. Repeated calls are harmless, as the static is constructed once.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "drawing_tools_bench";
    static char* argv[] = {name, nullptr};
    // Has to run before the application is constructed, which is when Qt picks its platform
    // plugin. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// Group 2 matches the group the histories are written under; the other fields stay zero.
kvt::SecurityRecord Share(std::int32_t number) {
    kvt::SecurityRecord share{};
    share.Group = 2;
    share.Number = number;
    return share;
}

// A data folder with a share's 1345 daily bars and two tool files: 200 records of
// every family on the chart's last year, and 255 lines and levels for the hit test.
class ToolData {
public:
    // Built on the first call and shared by the benchmarks after that. If the constructor throws,
    // the static stays unbuilt and the next call tries again.
    static const ToolData& Get() {
        static const ToolData data;
        return data;
    }
    const std::string& folder() const { return folder_.path(); }
    const std::vector<kvt::PriceBar>& bars() const { return bars_; }

private:
    ToolData() {
        const std::string& dir = folder();
        // Weekdays from January 2021, closes waving between 80 and 120.
        kvt::TDateTime day = kvt::EncodeDate(2021, 1, 3);
        // The counter counts bars, not calendar days: the inner loop steps over days numbered
        // above 5, so 1345 bars make 269 five-day weeks.
        for (int i = 0; i < 1345; ++i, day += 1) {
            while (kvt::DayOfWeek(day) > 5) day += 1;
            const double close = 100 + 15 * std::sin(i / 40.0) + 5 * std::sin(i / 7.0);
            // The low and high lie 1.5 either side of the close, so a bar spans 3 points and no
            // price goes above 121.5.
            bars_.push_back({static_cast<std::int32_t>(day), close - 0.5, close, close - 1.5, close + 1.5, 1000 + i});
        }
        if (!kvt::fixtures::WriteHistory(dir, 2, kShare, bars_) ||
            !kvt::fixtures::WriteHistory(dir, 2, kHitShare, bars_) ||
            !kvt::fixtures::WriteHistory(dir, 2, kHeavyShare, bars_))
            throw std::runtime_error("history failed");
        // Set before the tool files are written, because ToolFileName is given no folder.
        kvt::DataFolder = dir;
        // A chart's file as it grows in use: mostly lines and levels, a few of the
        // rest; and one with twenty of every family, each over the whole chart.
        const Mix usual{60, 20, 50, 20, 10, 10, 5, 5, 10, 10};
        // Values go by position in Mix, so reordering its fields changes the workload silently.
        // Both mixes add up to 200.
        const Mix heavy{20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
        if (!kvt::fixtures::WriteToolFile(kvt::ToolFileName(Share(kShare), 'D', 0), MixedTools(usual)) ||
            !kvt::fixtures::WriteToolFile(kvt::ToolFileName(Share(kHeavyShare), 'D', 0), MixedTools(heavy)) ||
            !kvt::fixtures::WriteToolFile(kvt::ToolFileName(Share(kHitShare), 'D', 0), HitTools()))
            throw std::runtime_error("tool files failed");
    }

    // Counts back from the newest bar: 0 is the last one, and back must stay below the number of
    // bars.
    const kvt::PriceBar& Bar(std::size_t back) const { return bars_[bars_.size() - 1 - back]; }

    // Runs from the low of an older bar to the high of a newer one. Both positions count
    // backwards, so from must not be less than to, or the unsigned difference below wraps round.
    kvt::fixtures::ToolFields Line(std::size_t from, std::size_t to, std::uint8_t kind) const {
        kvt::fixtures::ToolFields f;
        f.Kind = kind;
        f.Date1 = Bar(from).Date, f.Price1 = Bar(from).Low;
        f.Date2 = Bar(to).Date, f.Price2 = Bar(to).High;
        // Bars per price point along the line. Line(100, 60, 0) covers 40 bars and rises from
        // about 98.73 to 115.67, giving about 2.36.
        f.Extra1 = static_cast<double>(from - to) / (f.Price2 - f.Price1);
        f.Color = 0x0000C0;
        return f;
    }

    // How many records of each family a tool file holds.
    struct Mix {
        int Lines, Rulers, Levels, Retracements, Fans, GannBoxes, Cycles, TimeZones, Notes, Marks;
    };

    // The records of a mix, spread over the last 250 bars.
    std::vector<kvt::fixtures::ToolFields> MixedTools(const Mix& mix) const {
        std::vector<kvt::fixtures::ToolFields> tools;
        // Scatters the tools without repeating a position, since 37 and 200 share no factor: i =
        // 0, 1, 2 give 240, 203, 166. The result lies between 41 and 240, so even the largest
        // offset used below, 40, leaves a valid position of at least 1.
        const auto place = [](int i) { return static_cast<std::size_t>(240 - (i * 37) % 200); };
        for (int i = 0; i < mix.Lines; ++i) {
            // Every fifth line is of kind 1, the others of kind 0.
            auto line = Line(place(i), place(i) - 30, static_cast<std::uint8_t>(i % 5 == 4));
            line.Text = i % 3 == 1 ? "DASH" : "";
            tools.push_back(line);
        }
        for (int i = 0; i < mix.Rulers; ++i) {
            // Has the same kind as a plain line; the tag is what sets it apart.
            auto ruler = Line(place(i), place(i) - 20, 0);
            ruler.Tag = "P%";
            tools.push_back(ruler);
        }
        for (int i = 0; i < mix.Levels; ++i) {
            kvt::fixtures::ToolFields level;
            level.Price1 = level.Price2 = Bar(place(i)).Close;
            // Both the offset and the text follow i % 3, so the dotted levels are exactly those
            // with offset 2.
            level.Offset1 = level.Offset2 = i % 3;
            level.Text = i % 3 == 2 ? "DOT" : "";
            tools.push_back(level);
        }
        for (int i = 0; i < mix.Retracements; ++i) {
            auto fib = Line(place(i), place(i) - 30, 20);
            fib.Tag = i % 2 ? "FIB1111" : "FIB1000";
            // Replaces the bars per point set by Line with a third point, 10 bars newer than the
            // second: for i = 0 the points lie 240, 210 and 200 bars back.
            fib.Extra1 = Bar(place(i) - 40).Date, fib.Extra2 = Bar(place(i) - 40).Low;
            tools.push_back(fib);
        }
        for (int i = 0; i < mix.Fans; ++i) {
            auto fan = Line(place(i), place(i) - 30, 21);
            // Clears the bars per point that Line filled in; the boxes and cycles below do the
            // same.
            fan.Extra1 = 0;
            tools.push_back(fan);
        }
        for (int i = 0; i < mix.GannBoxes; ++i) {
            auto box = Line(place(i), place(i) - 30, 22);
            box.Tag = "1", box.Extra1 = 0;
            tools.push_back(box);
        }
        for (int i = 0; i < mix.Cycles; ++i) {
            auto cycles = Line(place(i), place(i) - 15, 27);
            cycles.Extra1 = 0;
            tools.push_back(cycles);
        }
        for (int i = 0; i < mix.TimeZones; ++i) {
            kvt::fixtures::ToolFields zones;
            zones.Kind = 28, zones.Date1 = Bar(place(i)).Date;
            tools.push_back(zones);
        }
        for (int i = 0; i < mix.Notes; ++i) {
            kvt::fixtures::ToolFields note;
            const auto& bar = Bar(place(i));
            // A carriage return ends each of the two text lines.
            note.Kind = 100, note.Date1 = bar.Date, note.Price1 = bar.High, note.Text = "note\rline two\r";
            // Here the extra fields hold a second position: the bar's low as the price and the
            // date 8 bars later.
            note.Extra1 = bar.Low, note.Extra2 = Bar(place(i) - 8).Date;
            tools.push_back(note);
        }
        for (int i = 0; i < mix.Marks; ++i) {
            kvt::fixtures::ToolFields mark;
            const auto& bar = Bar(place(i));
            mark.Kind = static_cast<std::uint8_t>(i % 2 ? 15 : 11);
            // The second price lies 5% under the close, on the same date.
            mark.Date1 = mark.Date2 = bar.Date, mark.Price1 = bar.Close, mark.Price2 = 0.95 * bar.Close;
            tools.push_back(mark);
        }
        return tools;
    }

    // 255 lines and levels; the clicked one is the last.
    std::vector<kvt::fixtures::ToolFields> HitTools() const {
        std::vector<kvt::fixtures::ToolFields> tools;
        for (std::size_t i = 0; i < 254; ++i) {
            if (i % 4 == 3) {
                kvt::fixtures::ToolFields level;
                // Only i % 4 == 3 gets here, so the prices run from 133 to 149, while the bars
                // stay below 122.
                level.Price1 = level.Price2 = 130 + i % 20;  // above the bars, away from the click
                tools.push_back(level);
            } else {
                // Starts 200 to 239 bars back and ends 121 to 150 back, so both ends are older
                // than the clicked bar at 100.
                tools.push_back(Line(200 + i % 40, 150 - i % 30, static_cast<std::uint8_t>(i % 2)));
            }
        }
        // BM_FindToolAtPoint255 derives its click from this line's first end, so the 100 here and
        // the 100 there must change together.
        tools.push_back(Line(100, 60, 0));
        return tools;
    }

    kvt::bench::BenchFolder folder_;
    std::vector<kvt::PriceBar> bars_;
};

// Owns the graph through a unique_ptr, so it can be moved but not copied.
struct PaintedChart {
    std::unique_ptr<kvt::TStockGraph> Graph;
    QImage Price{1280, 800, QImage::Format_RGB32};
    QImage Oscillator{1280, 200, QImage::Format_RGB32};
    kvt::StoredToolsRequest Request;
};

// The chart window's daily candle chart of the last year at 1280 x 800.
PaintedChart PaintChart(std::int32_t number) {
    EnsureGuiApplication();
    const ToolData& data = ToolData::Get();
    kvt::DataFolder = data.folder();
    // Noon on the last bar's day, which keeps the chart independent of the real clock.
    kvt::CurrentDateTime = data.bars().back().Date + 0.5;
    kvt::Settings = kvt::DefaultSettings();
    kvt::SetThemeColors(0);
    kvt::GraphCreateArgs args;
    args.Width = 1280;
    args.Height = 800;
    args.Display.PeriodName = "DAYS";
    args.Display.GraphKind = "CANDLES";
    args.Display.GridLines = 1;
    args.Display.ShowVolumes = 1;
    // A calendar year back. The oldest tool position, 240 bars, is 48 five-day weeks or 336 days,
    // so it falls inside the chart.
    args.Display.FromDate = data.bars().back().Date - 365;
    PaintedChart chart;
    chart.Graph = kvt::TStockGraph::Create(Share(number), args);
    kvt::Canvas canvas(chart.Price);
    kvt::FillBackground(canvas, 0, 0, 1280, 800);
    chart.Graph->Paint(canvas, 1, 0, 0, 1);
    chart.Request.Security = Share(number);
    // The dates come from the graph, not from args, so the request follows what the chart reports
    // as visible; the right bound is one day past the last bar.
    chart.Request.FromDate = chart.Graph->FirstVisibleDate();
    chart.Request.RightBoundDate = chart.Graph->LastVisibleDate() + 1;
    chart.Request.WindowWidth = 1280;
    chart.Request.WindowHeight = 800;
    chart.Request.OscillatorHeight = 200;
    return chart;
}

void DrawTools(benchmark::State& state, std::int32_t number) {
    PaintedChart chart = PaintChart(number);
    const QImage clean = chart.Price.copy();
    const kvt::LabelSpace cleanLabels = chart.Graph->Labels;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from the chart without tools. A plain assignment would share
        // pixels with clean, and Qt would then copy them at the first write, inside the timed
        // part.
        chart.Price = clean.copy();
        chart.Graph->Labels = cleanLabels;
        state.ResumeTiming();
        kvt::Canvas price(chart.Price);
        kvt::Canvas osc(chart.Oscillator);
        const auto fib = kvt::DrawStoredTools(*chart.Graph, price, osc, chart.Request);
        benchmark::DoNotOptimize(fib);
    }
    // Counted by reading the file back after the loop, so it is not timed; 200 is expected for
    // both mixes.
    state.counters["records"] = static_cast<double>(kvt::ReadToolFile(Share(number), 'D', 0).size());
}
BENCHMARK_CAPTURE(DrawTools, Usual200, kShare)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(DrawTools, EveryFamily200, kHeavyShare)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_FindToolAtPoint255(benchmark::State& state) {
    PaintedChart chart = PaintChart(kHitShare);
    const ToolData& data = ToolData::Get();
    // The same bar as Bar(100), which is private to ToolData.
    const kvt::PriceBar& target = data.bars()[data.bars().size() - 1 - 100];
    // The click misses the line's end slightly, 3 pixels to the left and 2 down, as a hand-made
    // click would.
    const int x = chart.Graph->DateToX(target.Date) - 3;
    const int y = chart.Graph->PriceToY(target.Low) + 2;
    const kvt::DateRange range{chart.Request.FromDate, chart.Request.RightBoundDate};
    kvt::ToolHit hit;
    for (auto _ : state) {
        hit = kvt::FindToolAtPoint(x, y, Share(kHitShare), 'D', 0, range, *chart.Graph, false);
        benchmark::DoNotOptimize(hit);
    }
    // Shows what the last search returned, so a run that found nothing or another tool can be told
    // from a good one.
    state.counters["code"] = hit.Code;
    state.counters["record"] = hit.Index;
}
BENCHMARK(BM_FindToolAtPoint255)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The picture of the chart with its tools, as a saved GIF: encoding alone, and
// encoding and writing the file (through a temp file and a rename).
QImage ChartWithTools() {
    PaintedChart chart = PaintChart(kShare);
    kvt::Canvas price(chart.Price);
    kvt::Canvas osc(chart.Oscillator);
    kvt::DrawStoredTools(*chart.Graph, price, osc, chart.Request);
    // The deep copy does not depend on the chart or on the two canvases, which go away on return.
    return chart.Price.copy();
}

void BM_EncodeGif1280x800(benchmark::State& state) {
    const QImage picture = ChartWithTools();
    // Only points into picture, which must outlive it. The stride is in pixels, not bytes: 5120
    // bytes a row divided by 4 gives 1280.
    const kvt::PixelImage pixels{picture.width(), picture.height(),
                                 reinterpret_cast<const std::uint32_t*>(picture.constBits()),
                                 picture.bytesPerLine() / 4};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto gif = kvt::EncodeGif(pixels);
        // A failed encoding shows up as a count of 0 bytes.
        bytes = gif ? gif->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeGif1280x800)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SaveBitmapAsGif1280x800(benchmark::State& state) {
    const QImage picture = ChartWithTools();
    // The name is appended without a separator, so the folder path has to end in one. Every
    // iteration writes to the same name.
    const std::string file = ToolData::Get().folder() + "chart.gif";
    for (auto _ : state) {
        const kvt::Status saved = kvt::SaveBitmapAsGif(picture, file);
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
}
BENCHMARK(BM_SaveBitmapAsGif1280x800)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
