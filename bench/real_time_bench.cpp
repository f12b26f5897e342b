// The real-time window over a demo data folder of 2,000 securities, against the demo
// server on loopback: a quote request to the shown quote (the request, the download
// thread, the reply and the display with its book), and today's market news read
// from a daily-news file of 2,000 records into the news grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/qt_bench_main.h"
#include "bench/bench_folder.h"
#include "bench/bench_market.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "platform/sys/markup_text.h"
#include "portfolio/down_thrd.h"
#include "portfolio/news.h"
#include "portfolio/real_time_form.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_news_files.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/server_download.h"
#include "update/update_state.h"

namespace {

class RealTimeMarket {
public:
    static RealTimeMarket& Get() {
        static RealTimeMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    std::int32_t share = 0;

private:
    RealTimeMarket() {
        kvt::bench::BuildBenchMarket(folder(), 2000, 14, "real_time_bench");
        const auto tables = kvt::MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount && share == 0; ++i)
            if (tables->security(i).Group == 2 &&
                !kvt::HistoryFileRelativePath(2, tables->security(i).Number).empty())
                share = tables->security(i).Number;
        std::vector<kvt::NewsDailyRecord> records;
        for (int i = 0; i < 2000; ++i)
            records.push_back(kvt::fixtures::MakeNewsDailyRecord(
                1000 + i, kvt::fixtures::DemoLastDay() + i / 3000.0,
                i % 7 == 3 ? "" : "<b>ידיעה</b> מספר " + std::to_string(i) + " & עדכון", "חברה " + std::to_string(i % 50)));
        if (!kvt::fixtures::WriteNewsDailyFile(folder() + kvt::kDailyNewsFile, records))
            throw std::runtime_error("news file failed");

    }
    kvt::bench::BenchFolder folder_{"kvt-real-time-bench"};
};

void BM_QuoteToDisplay(benchmark::State& state) {
    RealTimeMarket& market = RealTimeMarket::Get();
    kvt::DemoServer server(market.folder());
    if (server.Start(0) <= 0) {
        state.SkipWithError("the demo server did not start");
        return;
    }
    kvt::SiteBaseUrl.set(server.BaseUrl());
    kvt::FieldCode.set(kvt::fixtures::kDemoFieldCode);
    kvt::Settings.UpdateServerMode = 1;
    kvt::MainWindowHttp().Configure(1, 0);
    kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.5;
    kvt::TRealTimeForm form;
    kvt::RealTimeForm = &form;
    form.NrNumEdit->setText(QString::number(market.share));
    for (auto _ : state) {
        form.ButOkClick();
        kvt::DownThrd::WaitIdle(10000);
        benchmark::DoNotOptimize(form.BuyList->RowCount());
    }
    state.counters["levels"] = form.BuyList->RowCount() - 1;
    kvt::RealTimeForm = nullptr;
}
BENCHMARK(BM_QuoteToDisplay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AllNews2000(benchmark::State& state) {
    RealTimeMarket::Get();
    kvt::TRealTimeForm form;
    for (auto _ : state) {
        form.AllNewsButClick();
        benchmark::DoNotOptimize(form.NewsStringGrid->RowCount());
    }
    state.counters["rows"] = form.NewsStringGrid->RowCount() - 1;
}
BENCHMARK(BM_AllNews2000)->Unit(benchmark::kMillisecond);

// One headline of 1 MiB read for its markup: plain text, then the hostile forms (a
// "<" or "&" that never ends a tag or entity, and many "<" closed by one ">" at the
// end), each to stay within a small factor of the plain text.
void BM_HeadlineMarkup1MiB(benchmark::State& state) {
    constexpr std::size_t kSize = std::size_t{1} << 20;
    std::string headline;
    switch (state.range(0)) {
        case 0: state.SetLabel("plain"); headline.assign(kSize, 'a'); break;
        case 1: state.SetLabel("<"); headline.assign(kSize, '<'); break;
        case 2: state.SetLabel("&"); headline.assign(kSize, '&'); break;
        default: state.SetLabel("< then >"); headline.assign(kSize - 1, '<'); headline += '>'; break;
    }
    for (auto _ : state) benchmark::DoNotOptimize(kvt::ParseInlineMarkup(headline));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_HeadlineMarkup1MiB)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kvt::bench::RunQtBenchmarks(argc, argv, [] { kvt::DownThrd::Shutdown(); });
}
