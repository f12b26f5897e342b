// The other-lists page and the site synchronisation over a demo folder of 20,000
// securities: the largest market list built with its quotes (the rows the grid
// takes, from one master-table snapshot), and a 150-record list sent to the demo
// server on loopback and loaded back.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/bench_folder.h"
#include "bench/bench_market.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "platform/sys/paths.h"
#include "portfolio/fund_holdings.h"
#include "portfolio/other_lists.h"
#include "portfolio/site_sync.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "update/server_download.h"

namespace {

constexpr const char* kList = "רשימה של 150";

class TransferMarket {
public:
    static TransferMarket& Get() {
        static TransferMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    // The general group with the most members.
    std::string LargestGroup;
    std::size_t LargestRows = 0;

private:
    TransferMarket() {
        kvt::bench::BuildBenchMarket(folder(), 20000, 14, "portfolio_transfer_bench");
        kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.5;
        kvt::LoadLatestDayCache();
        const auto tables = kvt::MasterTablesSnapshot();
        for (const std::string& name : kvt::OtherListsComboItems('G')) {
            const std::size_t rows =
                kvt::BuildMarketList(*tables, 'G', name, [](const kvt::SecurityRecord&) { return kvt::MarketQuote{}; })
                    .Rows.size();
            if (rows > LargestRows) LargestRows = rows, LargestGroup = name;
        }
        int n = 0;
        for (std::int32_t i = 1; i <= tables->SecurityCount && n < 150; ++i) {
            const kvt::SecurityRecord& s = tables->security(i);
            if (s.Group != 2) continue;
            kvt::PortfolioRecord r{};
            r.TheNrNum = s.Number;
            r.TheMainSug = s.Group;
            r.TheSubSug = s.Subtype;
            r.TheStatus = 1;
            r.Amount = 100 + n;
            r.Enter_Price = 1000 + n;
            r.Enter_Date.set("01/06/2026");
            r.Remark.set("קנייה בפריצה, ת\"א 125");
            kvt::AddToWatchList(kList, kvt::WatchListAddMode::Append, r, 1, false);
            ++n;
        }
    }

    kvt::bench::BenchFolder folder_{"kvt-transfer-bench"};
};

void BM_LargestMarketList(benchmark::State& state) {
    TransferMarket& market = TransferMarket::Get();
    std::size_t rows = 0;
    for (auto _ : state) {
        const kvt::MarketList list = kvt::BuildMarketList(*kvt::MasterTablesSnapshot(), 'G', market.LargestGroup,
                                                          [](const kvt::SecurityRecord& s) { return kvt::MarketRowQuote(s, true); });
        rows = list.Rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LargestMarketList)->Unit(benchmark::kMillisecond);

void BM_SendAndLoad150(benchmark::State& state) {
    TransferMarket& market = TransferMarket::Get();
    kvt::bench::BenchFolder serverData{"kvt-transfer-server"};
    kvt::DemoServer server(serverData.path());
    if (server.Start(0) <= 0) {
        state.SkipWithError("no demo server");
        return;
    }
    kvt::SiteBaseUrl.set(server.BaseUrl());
    kvt::SiteUserName.set("bench");
    kvt::Settings.UpdateServerMode = 1;
    kvt::MainWindowHttp().Configure(1, 0);
    kvt::MakeFolders(market.folder() + "Database/Days");
    int failed = 0;
    for (auto _ : state) {
        failed += kvt::SendPortfolioRecordsToSite(kList);
        const kvt::SiteLoadResult r = kvt::LoadPortfoliosFromSite(kList);
        benchmark::DoNotOptimize(r.ListsWritten);
    }
    state.counters["records"] = static_cast<double>(kvt::CountWatchListRecords(kList));
    state.counters["failed"] = failed;
    server.Stop();
}
BENCHMARK(BM_SendAndLoad150)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 60 MiB reply of bare line ends (range 0) or of 2-byte lines (range 1), read by
// the site load (range 1: 0) or the fund-holdings reader (1): read a line at a time,
// neither keeps more than the file's bytes, and no list is written. Run one alone
// under /usr/bin/time -v for the peak memory; "maxrss_mb" is the process's peak so far.
void BM_HostileReply60MiB(benchmark::State& state) {
    constexpr std::size_t kBytes = std::size_t{60} << 20;
    kvt::bench::BenchFolder folder{"kvt-reply-bench"};
    const std::string file = folder.path() + "reply.kvt";
    {
        std::string body;
        body.reserve(kBytes);
        const std::string piece = state.range(0) == 0 ? "\n" : "x\n";
        while (body.size() < kBytes) body += piece;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(body.data(), 1, body.size(), out) != body.size()) state.SkipWithError("cannot write");
        if (out) std::fclose(out);
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "line ends" : "2-byte lines") +
                   (state.range(1) == 0 ? ", site load" : ", fund holdings"));
    std::size_t kept = 0;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            const kvt::SiteLoadResult r = kvt::ApplySitePortfoliosReply(file, "");
            kept = static_cast<std::size_t>(r.ListsWritten);
        } else {
            const kvt::FundHoldings h =
                kvt::ReadFundHoldingsFile(file, "5000", [](const kvt::SecurityRecord&) { return kvt::MarketQuote{}; });
            kept = h.Rows.size();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HostileReply60MiB)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
