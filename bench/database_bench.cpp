// The database layer's heavy paths on a full market: loading the master table of
// 20,000 securities and finding securities in it by number, symbol and name; loading
// a long history as a daily, weekly or monthly series; and the latest quote of every
// security of a demo folder from its day files; importing a 10,000-line price file
// into the user chart's history file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_folder.h"
#include "database/price_file_import.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/price_series.h"
#include "database/quote_caches.h"
#include "platform/sys/date_time.h"
#include "platform/sys/save_file.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/random.h"

namespace {

// A full-market demo folder (master files only, plus one long history file),
// built once in a temporary folder and removed at exit.
class Market {
public:
    static const Market& Get() {
        static const Market market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    const std::string& historyFile() const { return historyFile_; }

private:
    Market() {
        kvt::fixtures::DemoOptions options;
        options.Securities = kvt::kMaxSecurities;
        options.Years = 0;
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) throw std::runtime_error("demo folder failed");
        // Ten years of a Tel Aviv share.
        const auto bars = kvt::fixtures::MakeDailyBars(40000, 2600, 1000.0);
        if (!kvt::fixtures::WriteHistory(folder(), 2, 604611, bars)) throw std::runtime_error("history failed");
        historyFile_ = kvt::fixtures::HistoryPath(folder(), 2, 604611);
    }

    kvt::bench::BenchFolder folder_;
    std::string historyFile_;
};

void BM_LoadMasterTables(benchmark::State& state) {
    kvt::DataFolder = Market::Get().folder();
    for (auto _ : state) kvt::LoadMasterTables();
    state.counters["securities"] = kvt::MasterTablesSnapshot()->SecurityCount;
}
BENCHMARK(BM_LoadMasterTables)->Unit(benchmark::kMillisecond);

struct Query {
    std::string name;
    std::int32_t number;
    std::string symbol;
    std::uint8_t hint;
};

// 100,000 lookups: a third each by number, by symbol (in mixed letter case) and
// by name, mostly without a hint; one in twenty asks for something absent.
std::vector<Query> MakeQueries(const kvt::MasterTables& tables) {
    kvt::fixtures::Random random(2024);
    std::vector<Query> queries;
    queries.reserve(100000);
    while (queries.size() < 100000) {
        const auto& s = tables.Securities[1 + static_cast<std::int32_t>(random.below(tables.SecurityCount))];
        Query q{"", 0, "", 0};
        const bool absent = random.chance(0.05);
        switch (queries.size() % 3) {
            case 0:
                q.number = absent ? 1 : s.Number;
                break;
            case 1:
                if (s.Symbol.empty() && !absent) continue;
                q.symbol = absent ? "QQQQQQQ" : s.Symbol.str();
                if (random.chance(0.5))
                    for (char& c : q.symbol) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                break;
            default:
                q.name = absent ? "אין כזה נייר" : s.Name.str();
                break;
        }
        q.hint = s.Group == 9 && random.chance(0.5) ? 9 : 0;
        queries.push_back(std::move(q));
    }
    return queries;
}

void BM_FindSecurity(benchmark::State& state) {
    kvt::DataFolder = Market::Get().folder();
    kvt::LoadMasterTables();
    const auto queries = MakeQueries(*kvt::MasterTablesSnapshot());
    for (auto _ : state) {
        for (const Query& q : queries)
            benchmark::DoNotOptimize(kvt::FindSecurity(q.name, 0, q.number, q.symbol, q.hint));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
    // Seconds per lookup (printed with an SI prefix, "n" for nanoseconds).
    state.counters["per_lookup"] =
        benchmark::Counter(static_cast<double>(queries.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindSecurity)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryFile(benchmark::State& state) {
    const std::string& path = Market::Get().historyFile();
    std::size_t bars = 0;
    for (auto _ : state) {
        const auto read = kvt::ReadHistoryFile(path, 2);
        bars = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["bars"] = static_cast<double>(bars);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bars));
}
BENCHMARK(BM_ReadHistoryFile)->Unit(benchmark::kMicrosecond);

// A demo folder of 2,000 securities with a year of history and the day files of
// its last days, plus one Tel Aviv share with 5,000 trading days and a dividend.
class QuoteMarket {
public:
    static const QuoteMarket& Get() {
        static const QuoteMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    static constexpr std::int32_t kLongNumber = 604699;

private:
    QuoteMarket() {
        kvt::fixtures::DemoOptions options;
        options.Securities = 2000;
        options.Years = 1;
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) throw std::runtime_error("demo folder failed");
        std::vector<kvt::PriceBar> bars;
        for (std::int32_t day = 38000; bars.size() < 5000; ++day) {
            if (kvt::DayOfWeek(day) > 5) continue;
            const double close = 100 + static_cast<double>(bars.size() % 97);
            bars.push_back(kvt::PriceBar{day, close - 1, close, close - 2, close + 2, 1000});
        }
        if (!kvt::fixtures::WriteHistory(folder(), 2, kLongNumber, bars)) throw std::runtime_error("history failed");
    }

    kvt::bench::BenchFolder folder_;
};

void BM_LoadPriceSeries(benchmark::State& state, const char* period) {
    kvt::DataFolder = QuoteMarket::Get().folder();
    auto series = std::make_unique<kvt::PriceSeries>();
    for (auto _ : state) {
        kvt::LoadPriceSeries(QuoteMarket::kLongNumber, 2, period, *series);
        benchmark::DoNotOptimize(series->Count);
    }
    state.counters["bars"] = series->Count;
}
BENCHMARK_CAPTURE(BM_LoadPriceSeries, DAYS, "DAYS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPriceSeries, WEEKS, "WEEKS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPriceSeries, MONTHS, "MONTHS")->Unit(benchmark::kMicrosecond);

// Sets the time of every file of the folder, as an extraction from zip entries
// gives them: whole seconds.
void StampFolderFiles(const std::string& folder, std::chrono::seconds fromNow) {
    using Clock = std::filesystem::file_time_type::clock;
    const auto when = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now()) + fromNow;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), when);
}

// GetLastQuote for every security of the demo folder, as a portfolio of 2,000 rows
// refreshes, at 12:00 of the day after the last trading day (so most walk back).
// With "ahead", the day files are stamped an hour ahead of the clock, as a user west
// of the server's zone receives them from zip entries stamped in the packer's local
// time; they are timed once the caches have seen them stand.
void BM_GetLastQuote(benchmark::State& state) {
    kvt::DataFolder = QuoteMarket::Get().folder();
    kvt::LoadMasterTables();
    kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 1 + kvt::EncodeTime(12, 0, 0);
    kvt::LoadForeignDayCache();
    kvt::LoadOptionsRtCache(kvt::fixtures::DemoLastDay() + 1);
    const auto tables = kvt::MasterTablesSnapshot();
    const bool intraday = state.range(0) != 0;
    const bool ahead = state.range(1) != 0;
    std::int64_t quoted = 0;
    const auto quoteAll = [&] {
        quoted = 0;
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const kvt::SecurityRecord& s = tables->Securities[i];
            const kvt::LastQuote q = kvt::GetLastQuote(s.Number, s.Group, s.Subtype,
                                                       static_cast<std::uint8_t>(s.IndexCode), s.Class, intraday, false);
            quoted += q.Last != 0;
        }
    };
    const std::string days = kvt::DataFolder + "Database/Days/";
    if (ahead) {
        StampFolderFiles(days, std::chrono::hours(1));
        quoteAll();
        // Whole-second stamps stand after two seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        quoteAll();
    }
    for (auto _ : state) {
        quoteAll();
        benchmark::DoNotOptimize(quoted);
    }
    if (ahead) StampFolderFiles(days, -std::chrono::hours(1));
    state.counters["securities"] = tables->SecurityCount;
    state.counters["quoted"] = static_cast<double>(quoted);
    kvt::InstallMasterTables(nullptr);
}
BENCHMARK(BM_GetLastQuote)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"intraday", "ahead"})
    ->Unit(benchmark::kMillisecond);

// A quote-site file of 10,000 daily lines (seven fields, the adjusted close apart
// from the close, so every line is scaled) imported into the user chart's history
// file, as the line-feed importer and as the one-record-per-line importer (which
// takes at most 7,500 records).
void BM_ImportCsvPriceFile(benchmark::State& state) {
    static const std::string source = [] {
        const std::string path = Market::Get().folder() + "prices.csv";
        std::string text = "Date,Open,High,Low,Close,Adj Close,Volume\n";
        int year = 0, month = 0, day = 0;
        for (int i = 0; i < 10000; ++i) {
            kvt::DecodeDate(30000 + i, year, month, day);
            char line[128];
            std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%.2f,%d\n", year, month, day,
                          100.0 + i % 50, 102.0 + i % 50, 99.0 + i % 50, 101.0 + i % 50, 50.5 + i % 50,
                          150000 + i);
            text += line;
        }
        if (!kvt::WriteFileAtomic(path, text)) throw std::runtime_error("price file failed");
        return path;
    }();
    kvt::DataFolder = Market::Get().folder();
    const bool perLine = state.range(0) != 0;
    int records = 0;
    for (auto _ : state) {
        const auto result = perLine ? kvt::ImportCsvPriceFile(source, kvt::UserChartFileName(), 1, false)
                                    : kvt::ImportLfCsvPriceFile(source, kvt::UserChartFileName(), 1, false);
        records = result.records;
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_ImportCsvPriceFile)->Arg(0)->Arg(1)->ArgName("perLine")->Unit(benchmark::kMillisecond);

}  // namespace
