// Downloading and unpacking zipped history files from the demo server on
// loopback, as the chart job and the update do: the rate is files per second.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/sys/paths.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "update/server_download.h"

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
BENCHMARK(BM_DownloadHistoryFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
