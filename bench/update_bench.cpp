// Downloading and unpacking zipped history files from the demo server on
// loopback, as the chart job and the update do: the rate is files per second.
// Merging one day file of 20,000 securities into their histories. A whole update of
// a 20,000-security folder five trading days behind: the log-on update and the
// updates of the seven daily groups through the demo server, without pauses.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/status_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"
#include "update/day_merge.h"
#include "update/server_download.h"
#include "update/update_state.h"
#include "update/update_worker.h"

namespace {

constexpr int kFiles = 500;

// A demo data folder of 500 securities with five years of history each, served
// by the demo server; the workstation's side is a second, empty folder.
class Served {
public:
    static Served& Get() {
        static Served served;
        return served;
    }
    const std::string& client() const { return client_.path(); }
    // Server names ("group2/00001234.kvt") and the group folders they unpack into.
    const std::vector<std::pair<std::string, std::string>>& files() const { return files_; }
    std::string base() const { return server_->BaseUrl(); }

private:
    Served() {
        kvt::fixtures::DemoOptions options;
        options.Securities = kFiles;
        options.Years = 5;
        if (!kvt::fixtures::BuildDemoFolder(data_.path(), options)) throw std::runtime_error("demo folder failed");
        for (const char* group : {"1", "2", "3", "4", "5", "6", "9"}) {
            const std::string folder = std::string("Database/Group") + group + "/";
            for (const std::string& name : kvt::ListFolder(data_.path() + folder)) {
                if (name.size() != 12 || !name.ends_with(".kvt")) continue;
                if (files_.size() < kFiles)
                    files_.emplace_back(std::string("group") + group + "/" + name, client_.path() + folder);
            }
        }
        server_ = std::make_unique<kvt::DemoServer>(data_.path());
        if (server_->Start(0) < 0) throw std::runtime_error("demo server failed");
    }

    kvt::bench::BenchFolder data_;
    kvt::bench::BenchFolder client_;
    std::vector<std::pair<std::string, std::string>> files_;
    std::unique_ptr<kvt::DemoServer> server_;  // last: it stops before the folders go
};

void BM_DownloadHistoryFiles(benchmark::State& state) {
    Served& s = Served::Get();
    kvt::DataFolder = s.client();
    kvt::LoggingOn = 0;
    kvt::Settings.UpdateServerMode = 1;
    kvt::SiteBaseUrl.set(s.base());
    kvt::MainWindowHttp().Configure(1, 0);
    std::int64_t failed = 0;
    for (auto _ : state)
        for (const auto& [name, folder] : s.files())
            if (!kvt::MainDownloadServerFile(name, folder, "", true, true).ok()) ++failed;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.files().size()));
    state.counters["files"] = static_cast<double>(s.files().size());
    state.counters["failed"] = static_cast<double>(failed);
}
// One download of the 500 files per sample, seven samples: the median is the figure.
BENCHMARK(BM_DownloadHistoryFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// ---- One day of a whole market merged ----

constexpr int kMarket = 20000;

// 20,000 histories of 30 days in one group and the day file of the 31st day.
class MarketDay {
public:
    static MarketDay& Get() {
        static MarketDay day;
        return day;
    }
    const std::string& folder() const { return folder_.path(); }
    const std::string& dayFile() const { return dayFile_; }
    std::int32_t day() const { return day_; }
    // Cuts every history back to its 30 days.
    void Reset() const {
        for (int i = 1; i <= kMarket; ++i)
            if (::truncate(kvt::fixtures::HistoryPath(folder(), 2, i).c_str(), 30 * 25) != 0)
                throw std::runtime_error("truncate failed");
    }

private:
    MarketDay() {
        const std::string& dir = folder();
        std::vector<kvt::DayQuote> quotes;
        kvt::MakeFolders(dir + "Database/Group2/");
        for (int i = 1; i <= kMarket; ++i) {
            const auto bars = kvt::fixtures::MakeDailyBars(45300, 31, 10 + i % 500);
            day_ = bars.back().Date;
            const std::string bytes = kvt::fixtures::EncodeHistoryBytes(bars, 2, static_cast<std::uint64_t>(i));
            if (!kvt::fixtures::WriteNewFile(kvt::fixtures::HistoryPath(dir, 2, i), bytes.substr(0, 30 * 25)))
                throw std::runtime_error("history failed");
            quotes.push_back(kvt::fixtures::QuoteOfBar(i, bars.back()));
        }
        if (!kvt::fixtures::WriteDayFile(dir, day_, 2, quotes)) throw std::runtime_error("day file failed");
        dayFile_ = "Database/Days/" + kvt::BaseName(kvt::fixtures::DayFilePath(dir, day_, 2));
    }

    kvt::bench::BenchFolder folder_;
    std::string dayFile_;
    std::int32_t day_ = 0;
};

void BM_MergeDayFile(benchmark::State& state) {
    const MarketDay& m = MarketDay::Get();
    kvt::DataFolder = m.folder();
    kvt::LoggingOn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.Reset();
        state.ResumeTiming();
        if (!kvt::MergeDayFile(m.dayFile(), 2, m.day())) state.SkipWithError("merge failed");
    }
    state.SetItemsProcessed(state.iterations() * kMarket);
    state.counters["securities"] = kMarket;
}
BENCHMARK(BM_MergeDayFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The same day merged again: every bar is already stored.
void BM_MergeDayFileAgain(benchmark::State& state) {
    const MarketDay& m = MarketDay::Get();
    kvt::DataFolder = m.folder();
    kvt::LoggingOn = 0;
    m.Reset();
    kvt::MergeDayFile(m.dayFile(), 2, m.day());
    for (auto _ : state)
        if (!kvt::MergeDayFile(m.dayFile(), 2, m.day())) state.SkipWithError("merge failed");
    state.SetItemsProcessed(state.iterations() * kMarket);
}
BENCHMARK(BM_MergeDayFileAgain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// ---- A whole update over loopback ----

// A 20,000-security server folder and a workstation folder five trading days behind
// it (kept pristine; each run works on a copy).
class UpdatePair {
public:
    static UpdatePair& Get() {
        static UpdatePair pair;
        return pair;
    }
    const std::string& server() const { return server_.path(); }
    const std::string& pristine() const { return pristine_.path(); }
    const std::string& work() const { return work_.path(); }
    void ResetWork() const {
        std::error_code ec;
        std::filesystem::remove_all(work(), ec);
        std::filesystem::copy(pristine(), work(), std::filesystem::copy_options::recursive);
    }

private:
    UpdatePair() {
        kvt::fixtures::DemoOptions options;
        options.Securities = kMarket;
        options.HistoryDays = 120;
        options.ServerFor = 5;
        if (!kvt::fixtures::BuildDemoFolder(server(), options)) throw std::runtime_error("server folder failed");
        options.ServerFor = 0;
        options.Behind = 5;
        if (!kvt::fixtures::BuildDemoFolder(pristine(), options)) throw std::runtime_error("client folder failed");
    }

    kvt::bench::BenchFolder server_, pristine_, work_;
};

void BM_LogOnAndGroupUpdates(benchmark::State& state) {
    UpdatePair& pair = UpdatePair::Get();
    kvt::DemoServer server(pair.server());
    if (server.Start(0) < 0) throw std::runtime_error("demo server failed");
    const kvt::TDateTime now = kvt::fixtures::DemoLastDay() + kvt::EncodeTime(20, 0, 0);
    kvt::SetClock([now] { return now; });
    kvt::LoggingOn = 1;
    kvt::Settings.UpdateServerMode = 1;
    kvt::SiteBaseUrl.set(server.BaseUrl());
    kvt::DataServerBaseUrl.set(server.BaseUrl());
    kvt::UpdateWindowHttp().Configure(1, 0);
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pair.ResetWork();
        kvt::DataFolder = pair.work();
        kvt::CreateLogFiles();
        std::vector<kvt::UpdateRequest> requests;
        requests.push_back(kvt::MakeUpdateRequest(kvt::kUpdateKindLogOn));
        for (const int group : {1, 2, 3, 4, 5, 6, 9}) {
            kvt::UpdateRequest r = kvt::MakeUpdateRequest(group);
            r.StatusDays[group] = kvt::DatePart(kvt::ReadStatusFile(kvt::StatusFileName(group)));
            requests.push_back(r);
        }
        state.ResumeTiming();
        std::atomic<int> completed{0};
        kvt::UpdateCallbacks callbacks;
        callbacks.Closing = [&completed](const kvt::UpdateEnding& e) {
            if (e.End == kvt::UpdateEnd::Completed) ++completed;
        };
        kvt::FTPThread worker(callbacks, kvt::UpdateTiming::NoPauses());
        std::uint64_t last = 0;
        for (auto& r : requests) last = worker.Post(std::move(r));
        worker.Wait(last, 600000);
        failed += 8 - completed.load();
    }
    kvt::SetClock({});
    kvt::LoggingOn = 0;
    state.counters["securities"] = kMarket;
    state.counters["failed"] = static_cast<double>(failed);
}
// The update runs on the worker's thread: the time is the wall clock's, and the
// CPU figure counts every thread of the process.
BENCHMARK(BM_LogOnAndGroupUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

}  // namespace
